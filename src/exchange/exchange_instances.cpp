/*
 * Connects the export functions of the data exchange to the registration points through which
 * other subsystems call them. The writers go in first, then a table of callbacks, then the form
 * registrations. The callbacks run later, on demand, so whatever a lambda evaluates in its body is
 * evaluated at each call.
 */
#include "exchange/exchange_instances.h"

#include "core/clock.h"
#include "documents/rules/rechnungsexporte.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/output/faktura.h"
#include "exchange/ebinterface.h"
#include "exchange/fatturapa.h"
#include "exchange/frm_artikelverteilung.h"
#include "exchange/frm_exportweinbau.h"
#include "exchange/frm_importassistent.h"
#include "exchange/frm_importeinfach.h"
#include "exchange/rechnungsliste.h"
#include "exchange/rzlexport.h"

void RegisterExchangeInstances() {
    RegisterEbInterfaceWriter(EbInterfaceWriter());
    // The lambda reorders the arguments for WriteFatturaPA and reads the settings at each call, so
    // values stored after start-up still count.
    RegisterFatturaPAWriter([](int firma, int periode, int nummer, const QString& pdf, bool base64, const QString& ordner,
                               const QSqlDatabase& db) { WriteFatturaPA(firma, periode, pdf, base64, ordner, nummer, LeseRechnungsexportEinstellungen(), db); });
    TRechnungsexporte e;
    // Date() stands inside the lambda, so the check uses the day of the check and not the day of
    // registration.
    e.PruefeEbInterface = [](const TEbInterfaceAuftrag& a) { return PruefeEbInterface(a, Date()); };
    e.EbInterface = [](const TEbInterfaceAuftrag& a) { return EbInterfaceSchreiben(a); };
    e.FatturaPA = [](const TFatturaPAAuftrag& a) { return FatturaPASchreiben(a); };
    e.Rzl = [](const TRzlAuftrag& a) { return RzlExportieren(a); };
    e.RechnungslisteSpalten = [](const QDate& heute) { return RechnungslisteSpalten(heute); };
    e.RechnungslisteOptionen = RechnungslisteOptionen;
    e.RechnungslisteMeldung = RechnungslisteMeldung;
    RegisterRechnungsexporte(std::move(e));
    RegisterEinfachImportFormulare();
    RegisterImportassistentFormulare();
    RegisterExportweinbauFormular();
    RegisterArtikelverteilungFormulare();
}

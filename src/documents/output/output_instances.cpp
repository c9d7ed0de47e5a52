/*
 * Hooks the document output into the registries through which other parts of the program reach it.
 * Most steps delegate to a module's own register function; two services are wrapped in small
 * lambdas here, and a clean-up of orphaned preview rows is added as a database step.
 */
#include "documents/output/output_instances.h"

#include "core/data/schema.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/lieferscheinuebersicht.h"
#include "documents/output/belegdruck.h"
#include "documents/rules/belegmail.h"
#include "documents/output/faktura.h"
#include "documents/output/frm_ls_re_zu_auftrag.h"
#include "documents/output/frm_mahnung.h"
#include "documents/output/historienvorschau.h"
#include "documents/output/rechnungwiederholung.h"
#include "documents/output/sammelfakturaausgabe.h"

void RegisterOutputInstances() {
    RegisterBelegDruck();
    RegisterFaktura();
    RegisterBelegMailVersand();
    RegisterHistorienVorschau();
    RegisterMahnung();
    RegisterRechnungWiederholungAusgabe();
    RegisterLsReZuAuftrag();
    RegisterSammelfakturaAusgabe();
    RegisterMailAnhaengeLoeschen([](TBelegArt art) { DeleteMailAnhaenge(art); });
    RegisterRechnungAusLieferschein([](const TLieferscheinFaktura& a, const QSqlDatabase& db) { return RechnungAusLieferschein(a, db); });
    static bool registriert = false;  // the steps run once per connect, however often this is called
    // The flag guards this step alone; the registrations above run again on every call.
    if (!registriert)
        RegisterDatenpflege(QStringLiteral("Vorschaupositionen"),
                            [](const QSqlDatabase& db) { DeleteVerwaisteVorschauPositionen(db); });
    // Set only after the registration, so one that throws is tried again by the next call.
    registriert = true;
}

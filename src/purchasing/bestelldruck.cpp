#include "purchasing/bestelldruck.h"

#include "core/exceptions.h"
#include "core/rules/mail.h"
#include "core/startup.h"
#include "documents/output/belegdruck.h"
#include "documents/rules/belegausgabe.h"
#include "purchasing/dm_bestellungen.h"
#include "purchasing/dm_bestellungen_vorschau.h"

#include <QDir>

namespace {

// The module's single instance; made here when the start-up has not made it (a routine called early).
template <class T>
T& Modul(QPointer<T>& instanz, const char* name) {
    if (!instanz)
        CreateRegisteredInstance(QString::fromLatin1(name));
    if (!instanz)
        throw ETestException(QStringLiteral("Das Datenmodul %1 ist nicht vorhanden.").arg(QString::fromLatin1(name)));
    return *instanz;
}

}  // namespace

bool PrintBestellung(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool aufBildschirm, bool drucken, bool pdf, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_bestellungen& dm = Modul(dm_bestellungen, "dm_bestellungen");
    const QString jobname = QStringLiteral("Bestellung Nr. ") + QString::number(nummer);
    if (!drucken && !pdf) {
        TBelegAusgabe nurPruefen;
        nurPruefen.OhneAusgabe = true;
        return dm.Drucken(firma, periode, nummer, nurPruefen);
    }
    if (drucken) {
        TBelegAusgabe a = Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm);
        a.Dokumentname = jobname;
        if (!dm.Drucken(firma, periode, nummer, a))
            return false;
    }
    if (pdf) {
        if (!MailOrdnerAnlegen())
            throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(MailOrdner())));
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = MailPdfDatei(QStringLiteral("Bestellung"), nummer);
        a.Kopien = 1;
        a.ZweiDurchlaeufe = Session().ReportTwoPass;
        a.Dokumentname = jobname;
        if (!dm.Drucken(firma, periode, nummer, a))
            return false;
    }
    return true;
}

bool PreviewBestellung(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                       int kopien, const QString& session, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_bestellungen_vorschau& dm = Modul(dm_bestellungen_vorschau, "dm_bestellungen_vorschau");
    TBelegAusgabe a = Druckausgabe(drucker, papier, zufuhr, kopien, true);
    a.Vorschaufenster = true;
    return dm.Drucken(firma, periode, nummer, session, a);
}

void RegisterBestelldruck() {
    RegisterAusgabe(TAusgabeRoutine::PrintBestellung, [](const TAusgabeAuftrag& a) {
        return PrintBestellung(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.AufBildschirm, a.Drucken,
                               a.Pdf, a.Sprache);
    });
    RegisterAusgabe(TAusgabeRoutine::PreviewBestellung, [](const TAusgabeAuftrag& a) {
        return PreviewBestellung(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.Session, a.Sprache);
    });
}

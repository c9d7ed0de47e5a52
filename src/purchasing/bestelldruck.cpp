#include "purchasing/bestelldruck.h"

#include "core/startup.h"
#include "documents/output/belegdruck.h"
#include "documents/rules/belegausgabe.h"
#include "purchasing/dm_bestellungen.h"
#include "purchasing/dm_bestellungen_vorschau.h"

bool PrintBestellung(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                     int kopien, bool aufBildschirm, bool drucken, bool pdf, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_bestellungen& dm = ModulInstanz(dm_bestellungen, "dm_bestellungen");
    return DruckUndPdf([&](const TBelegAusgabe& a) { return dm.Drucken(firma, periode, nummer, a); }, drucken, pdf,
                       drucken ? Druckausgabe(drucker, papier, zufuhr, kopien, aufBildschirm) : TBelegAusgabe{},
                       baBestellung, nummer, QStringLiteral("Bestellung Nr. ") + QString::number(nummer));
}

bool PreviewBestellung(int firma, int periode, int nummer, const QString& drucker, const QString& papier, const QString& zufuhr,
                       int kopien, const QString& session, TBelegSprache sprache) {
    Session().BelegSprache = sprache;
    Tdm_bestellungen_vorschau& dm = ModulInstanz(dm_bestellungen_vorschau, "dm_bestellungen_vorschau");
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

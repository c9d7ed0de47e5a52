/*
 * Turns print orders made of plain values into calls on the data modules that do the printing. The
 * registered lambdas unpack an order, the printer settings are bundled into one TBelegAusgabe, and
 * the module is looked up at the moment of the call, so registering needs no loaded module.
 */
#include "documents/output/rechnungsausgabe.h"

#include "core/exceptions.h"
#include "documents/entry/belegausgabe.h"
#include "documents/output/dm_probefaktura.h"
#include "documents/output/dm_rechnung_vorschau.h"
#include "documents/output/dm_rechnungen.h"

namespace {

// A QPointer becomes null when its object is destroyed, so a call after that ends in this
// exception instead of reaching a dead module.
template <class T>
T& Modul(const QPointer<T>& modul) {
    if (!modul)
        throw ETestException(QStringLiteral("Das Datenmodul der Rechnungen ist nicht geladen."));
    return *modul;
}

TBelegAusgabe Ausgabe(TReportDevice geraet, const QString& drucker, const QString& papier, const QString& zufuhr, int kopien) {
    TBelegAusgabe a;
    a.Geraet = geraet;
    a.Drucker = drucker;
    a.Papier = papier;
    a.Schacht = zufuhr;
    a.Kopien = kopien;
    return a;
}

}  // namespace

bool PreviewRechnung(int firma, int periode, int nummer, const QString& drucker, const QString& papier,
                     const QString& zufuhr, int kopien, const QString& session, TBelegSprache sprache) {
    // The language travels through the session, not as an argument of Drucken, so it has to be set
    // first. It stays set afterwards.
    Session().BelegSprache = sprache;
    return Modul(dm_rechnung_vorschau)
        .Drucken(firma, periode, nummer, session, Ausgabe(TReportDevice::Screen, drucker, papier, zufuhr, kopien));
}

void PrintZahlschein(int firma, int periode, int von, int bis, bool skip, bool sammelrechnung, const QString& drucker,
                     const QString& papier, const QString& zufuhr, int kopien, bool aufBildschirm) {
    // Leaving before the module lookup lets a skipped run succeed even when dm_rechnungen is not
    // loaded.
    if (skip)
        return;
    Modul(dm_rechnungen)
        .ZahlscheineDrucken(firma, periode, von, bis, sammelrechnung,
                            Ausgabe(aufBildschirm ? TReportDevice::Screen : TReportDevice::Printer, drucker, papier, zufuhr, kopien));
}

void RegisterRechnungsausgaben() {
    RegisterAusgabe(TAusgabeRoutine::PreviewRechnung, [](const TAusgabeAuftrag& a) {
        return PreviewRechnung(a.Firma, a.Periode, a.Nummer, a.Drucker, a.Papier, a.Zufuhr, a.Kopien, a.Session, a.Sprache);
    });
    RegisterZahlschein([](const TZahlscheinAuftrag& a) {
        // `skip` is fixed to false: an order that arrives through the registry is carried out.
        PrintZahlschein(a.Firma, a.Periode, a.VonRechnung, a.BisRechnung, false, a.Sammelrechnung, a.Drucker, a.Papier, a.Zufuhr,
                        a.Kopien, a.AufBildschirm);
    });
    RegisterProbefaktura([](const TProbefakturaAuftrag& a) {
        TBelegAusgabe ausgabe;
        // Only the device is chosen; printer, paper, bin and copies keep the defaults of
        // TBelegAusgabe.
        ausgabe.Geraet = TReportDevice::Screen;
        return Modul(dm_probefaktura).Drucken(a, ausgabe);
    });
}

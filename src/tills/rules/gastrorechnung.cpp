/*
 * Runs one table settlement from plain arguments and lines up work that must not overlap it.
 * SaveGastroRechnung raises the busy flag, refuses or hands the arguments to RechneKopflosAb,
 * turns exceptions into result text, cleans up and lowers the flag. It sets the flag without
 * testing it, so a caller has to find it clear first. Work given to NachGastroRechnung meanwhile
 * sits in a queue that the end of the checkout drains through a zero timer, so both need a running
 * event loop.
 */
#include "tills/rules/gastrorechnung.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/session.h"
#include "tills/rules/gastrotisch.h"

#include <QList>
#include <QTimer>
#include <memory>

std::atomic<bool> SaveGastroRechnungBusy{false};
std::function<TGastroStornoLage()> GastroRechnungLage;

namespace {
struct TWartend {
    QString Gescheitert;
    std::function<void()> Arbeit;
};
QList<std::shared_ptr<TWartend>>& Warteschlange() {
    static QList<std::shared_ptr<TWartend>> w;
    return w;
}

void Abarbeiten() {
    // The flag is read again before each job: if another checkout is running by then, the rest
    // stays queued and that checkout's end schedules the next drain.
    while (!SaveGastroRechnungBusy && !Warteschlange().isEmpty()) {
        // Taken out before it runs, so the ten-second timer no longer finds it and logs no failure
        // for work that was started.
        const std::shared_ptr<TWartend> w = Warteschlange().takeFirst();
        w->Arbeit();
    }
}
} // namespace

void NachGastroRechnung(const QString& gescheitert, std::function<void()> arbeit) {
    // A non-empty queue also sends new work to the back, even with the flag clear, so it can't
    // overtake older jobs.
    if (!SaveGastroRechnungBusy && Warteschlange().isEmpty()) {
        arbeit();
        return;
    }
    auto w = std::make_shared<TWartend>(TWartend{gescheitert, std::move(arbeit)});
    Warteschlange() << w;
    QTimer::singleShot(10000, [w] {
        if (Warteschlange().removeOne(w))
            WriteProtokoll(ProtokollText(w->Gescheitert));
    });
}

void SaveGastroRechnung(int AngNr, int Kunde, int Firma, int Tischnummer, int Kassa, int HilfszettelKassa, int Zahlungsart,
                        const QString& Tischbezeichnung, const QString& Angestellte, bool MitMwst, int Kopien, const QString& Drucker,
                        const QString& Papier, const QString& Zufuhr, bool Hilfszettel, bool Statistik, int Lagerort, bool Entblocken,
                        int Sortierung, bool SatzTyp, const QString& DatumUhrzeitString, const QString& KassenID, bool RksvMobil,
                        TResult& Ergebnis, const QSqlDatabase& db) {
    SaveGastroRechnungBusy = true;
    Ergebnis = TResult{};
    Ergebnis.Zeitpunkt1 = Ergebnis.Zeitpunkt2 = Ergebnis.Zeitpunkt3 = Now();
    // Declared outside the try because the cleanup below needs it after an exception too; it stays
    // false if reading the till's state throws.
    bool rksv = false;
    try {
        const TGastroStornoLage lage = GastroRechnungLage ? GastroRechnungLage() : TGastroStornoLage{};
        rksv = lage.O.sw_rksv2017;
        if (lage.O.sw_rksv2017 && lage.O.sw_kassensichv) {
            Ergebnis.Fehlertext = kRksvUndTse;
            WriteProtokoll(ProtokollText(kRksvUndTse));
        } else if (rksv && lage.Fiskal.KartenleserTrust == 0) {
            // headless: the card's state is the caller's text, no message box waits for a person
            Ergebnis.Fehlertext = kKarteFehlerhaft;
            WriteProtokoll(ProtokollText(kKarteFehlerhaft));
        } else {
            TGastroKopflos k;
            k.AngNr = AngNr;
            k.Kunde = Kunde;
            k.Firma = Firma;
            k.Tischnummer = Tischnummer;
            k.Kassa = Kassa;
            k.HilfszettelKassa = HilfszettelKassa;
            k.Zahlungsart = Zahlungsart;
            k.Tischbezeichnung = Tischbezeichnung;
            k.Angestellte = Angestellte;
            k.MitMwst = MitMwst;
            k.Kopien = Kopien;
            k.Drucker = Drucker;
            k.Papier = Papier;
            k.Zufuhr = Zufuhr;
            k.Hilfszettel = Hilfszettel;
            k.Statistik = Statistik;
            k.Lagerort = Lagerort;
            k.Sortierung = Sortierung;
            k.SatzTyp = SatzTyp;
            k.DatumUhrzeitString = DatumUhrzeitString;
            k.KassenID = KassenID;
            k.RksvMobil = RksvMobil;
            // A copy of the till's options: rounding follows the firm being billed and gross
            // pricing the session's current price type.
            TGastroAbrechnungsOptionen o = lage.O;
            o.RappenRundung = GastroRappenRundung(Firma, db);
            o.Bruttopreise = Session().CurrentPreisart == 1;
            const TGastroKopflosErgebnis e = RechneKopflosAb(k, o, lage.Fiskal, db);
            Ergebnis.Fehlertext = e.Fehler;
            Ergebnis.Hinweis = e.Hinweis;
            if (e.Gezogen) {
                Ergebnis.Firma = Firma;
                Ergebnis.Periode = e.Periode;
                Ergebnis.Nummer = e.Nummer;
            }
            // A print note alone leaves Ok true; a drawn number with an error text gives Ok false
            // with the number filled in.
            Ergebnis.Ok = e.Fehler.isEmpty();
        }
    } catch (const std::exception& ex) {
        Ergebnis.Ok = false;
        Ergebnis.Fehlertext = QStringLiteral("Ein Fehler ist aufgetreten!\rFehler: ") + ExceptionMessage(ex) +
                              QStringLiteral("\rTransaktion wurde zurückgesetzt.");
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Gastrorechnungspeicherung: ") + ExceptionMessage(ex)));
    }
    if (rksv)
        DeleteRksvAustauschdateien(ProgramPath(QStringLiteral("Sicherungen")));
    // Has its own try so that a failed unblock is only logged: the result stands and the flag
    // below is still cleared.
    if (Entblocken) {
        try {
            UnblockTisch(Tischnummer, db);
        } catch (const std::exception& ex) {
            WriteProtokoll(ProtokollText(QStringLiteral("Tisch %1 nicht entblockt: ").arg(Tischnummer) + ExceptionMessage(ex)));
        }
    }
    SaveGastroRechnungBusy = false;
    // The zero timer lets this call return first, so the caller has its result before queued work
    // starts.
    if (!Warteschlange().isEmpty())
        QTimer::singleShot(0, [] { Abarbeiten(); });
}

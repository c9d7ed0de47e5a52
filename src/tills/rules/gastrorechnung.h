#pragma once

#include "core/data/database.h"
#include "tills/rules/gastrostorno.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>

// The headless checkout: a table settled without the restaurant till on screen, for the print-job server of
// the mobile tills, the online orders and the month receipt. It is the till's settlement (gastroabrechnung.h)
// with everything the till reads off its screen as arguments; it never asks and never shows a message, its
// outcome is a TResult.

struct TResult {
    bool Ok = false;       // true exactly when the receipt was stored
    QString Fehlertext;    // the refusal or failure; empty on success
    QString Hinweis;       // the receipt is stored, but its print failed
    QString Zusatztext;    // not used
    int Firma = 0;         // firm, period and number as soon as the number is drawn, also when a failure follows
    int Periode = 0;
    int Nummer = 0;        // minus the interim-bill till for an interim bill
    QDateTime Zeitpunkt1, Zeitpunkt2, Zeitpunkt3;  // the time of the call
};

// True from the start of a checkout to its very end, whatever the outcome. Callers that find it set do not
// wait in a loop: they try again from the event loop (NachGastroRechnung, or the print-job server's next tick).
extern std::atomic<bool> SaveGastroRechnungBusy;

// What the checkout reads of the restaurant till (its settings, the signature card, the TSE); the till puts
// its own in when it is created. Without it the checkout runs with the default settings: no RKSV, no TSE.
extern std::function<TGastroStornoLage()> GastroRechnungLage;

// The checkout. With RKSV and the signature card not ready it ends with "Fehlerhafter Kartenleser oder Karte!"
// (logged) before anything is read. `Entblocken` clears the table's Geblockt at the end, whatever happened.
// The RKSV receipt is signed with the certificate serial in hex, as at the till.
void SaveGastroRechnung(int AngNr, int Kunde, int Firma, int Tischnummer, int Kassa, int HilfszettelKassa, int Zahlungsart,
                        const QString& Tischbezeichnung, const QString& Angestellte, bool MitMwst, int Kopien, const QString& Drucker,
                        const QString& Papier, const QString& Zufuhr, bool Hilfszettel, bool Statistik, int Lagerort, bool Entblocken,
                        int Sortierung, bool SatzTyp, const QString& DatumUhrzeitString, const QString& KassenID, bool RksvMobil,
                        TResult& Ergebnis, const QSqlDatabase& db = MainDb());

// Runs `arbeit` once no checkout runs: at once when none does, otherwise from the event loop after the running
// one has ended. Work still waiting after ten seconds is dropped and `gescheitert` (a text ending in
// "gescheitert") goes to the activity log.
void NachGastroRechnung(const QString& gescheitert, std::function<void()> arbeit);

inline const QString kRksvUndTse =
    QStringLiteral("Es kann nicht RKSV und KassenSichV (Österreich und Deutschland) gemeinsam betrieben werde!");

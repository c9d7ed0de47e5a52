#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// Quantities per size slot: index 0 is slot 1 (Lager1, Menge1), index 29 slot 30.
using TGroessenArray = std::array<double, 30>;

// What a booking took from one collective article (BestandSammelArtikel .. 5): positive for goods that left,
// negative for goods that came back; booked alike on the collective article and its store row.
struct TSammelAbgang {
    QString Artikel;
    double Menge = 0.0;
    bool operator==(const TSammelAbgang&) const = default;
};

// What one booking did to the stock of the article.
struct TLagerBuchung {
    bool Gebucht = false;       // something was booked (article, collective article or store row)
    double Alterbestand = 0.0;  // the stock before: the article's total, or the store row's when only it booked
    double Menge = 0.0;         // the signed change that was booked (a sale is negative)
    double Neuerbestand = 0.0;  // Alterbestand + Menge
    bool Lagerfuehrung = false;  // the article keeps stock (`Lagerfuehrung` 1): its booking goes into the history
    std::optional<int> Lagerort;  // the store whose row was booked; empty when no store row moved
    QList<TSammelAbgang> Sammel;  // what left each collective article that was booked, in the order of the links
};

// The store a booking goes into. With stores active ("mehrere Lagerorte verwalten") every movement must reach
// a store row: the article totals are rebuilt from the stores ("Lagerbestand synchronisieren", and at start-up
// with automatic synchronisation), so a sale that lowered only the total would come back with the next
// rebuild. A form's store field that names no store ("-17" "kein Lagerort", "-1" after an empty choice, a
// store deleted since) therefore means the first store, the one with the lowest number, as the store lists
// show it first. Without stores, or while none is defined, `lagerortId` is returned as it is.
int BuchungsLagerort(int lagerortId, const QSqlDatabase& db = MainDb());

// Books goods leaving the stock of `artikel`: `menge` is the quantity that leaves (a sale positive, a
// cancellation or a receipt negative), `groessen` the same per size slot. The article's total and size
// slots, its collective articles (BestandSammelArtikel .. 5, times their factor) and, with stores active, the
// store rows of BuchungsLagerort(lagerortId) move by the same figures. A stock-keeping article that has no
// row in that store yet (created or switched to stock keeping since the rows were last made) gets its zero
// rows first, as CleanupLagerstamm makes them, so the movement is never lost to the next rebuild. With stores
// active the store rows hold the stock and the article's total is their sum: what the total holds beyond its
// rows (stock kept before stores were switched on, a database of an older version) first goes into the first
// store's row, so the sale moves the article and a store row alike.
//
// Every row is read under a lock (`for update` on the servers, the write transaction on SQLite) before it is
// written, and the article's row first: two workstations booking the same article, or the same store row,
// queue up, and the second reads what the first wrote. Without an open transaction the routine opens one.
//
// Without NegativerLagerbestandErlaubt no stock goes below 0 by a booking: the quantity booked is cut to
// what the article and its store row hold (never raising a stock that is below 0 already), and the article,
// the store row and the returned change all carry that one figure, so the history written from the result
// agrees with both. Collective articles are cut against their own stock in the same way, so what leaves one can
// be less than the quantity times its factor; the result names what left each.
//
// `sammel`, when given, replaces the links: each collective article it names moves by its figure (cut like
// above where goods leave), whatever the article's links are now, and also when the article keeps no stock
// now. A storno passes the negated figures its sale took, and gives back exactly those.
//
// Runs inside the caller's transaction (or one of its own); database errors are thrown.
TLagerBuchung BookLagerbestand(const QString& artikel, const TGroessenArray& groessen, int lagerortId, double menge,
                               const QSqlDatabase& db = MainDb(), const QList<TSammelAbgang>* sammel = nullptr);

// The quantity a booking took from stock (the article's total and its store row): positive for goods that
// left, negative for goods that came in, 0 when nothing was booked. A receipt line keeps it (LagerMenge), and
// its storno gives back exactly that, which is less than the line's quantity where the stock held less.
inline double LagerAbgang(const TLagerBuchung& b) { return b.Gebucht && b.Menge != 0.0 ? -b.Menge : 0.0; }

// The size quantities of a line cut to `menge`, the quantity that is really booked (same sign): slot by slot in
// their order, each no more than it holds, so the slots never move more than the total.
TGroessenArray GroessenBis(const TGroessenArray& groessen, double menge);

// One row of LagerChronologie. Writes nothing and returns false for an article that does not exist or keeps
// no stock. Numbers of documents the booking does not belong to are 0.
struct TLagerChronologieZeile {
    int LagerortID = 0;
    QString Artikel;
    QString Angestellter;
    QDateTime ZeitStempel;
    double Menge = 0.0;         // signed change of stock
    double Alterbestand = 0.0;  // stock before the booking
    QString Groessenbezeichnung;
    int Firma = 0;
    int Periode_re = 0, Rechnung_nr = 0;
    int Periode_ls = 0, Lieferschein_nr = 0;
    int Periode_bv = 0, Barverkauf_nr = 0;
    QString Anmerkung;
};
bool WriteLagerChronologie(const TLagerChronologieZeile& zeile, const QSqlDatabase& db = MainDb());

// The stock after a history row as every history list shows it (article master, till, evaluation): the stock
// before plus the signed change, 0 when that is below 0.
double NeuerBestand(double alterBestand, double menge);
// The same as a term of a statement over the history's columns (NULL counts as 0).
QString NeuerBestandSql(const QString& alterbestand = QStringLiteral("Alterbestand"), const QString& menge = QStringLiteral("Menge"));

// Books the stock and, when LagerchronologieEnabled, writes the history row from what was booked, in one
// step inside the caller's transaction. `zeile` gives the document fields; Artikel, Menge and Alterbestand
// are taken from the booking, and LagerortID too when a store row was booked.
TLagerBuchung BookLagerbestandMitChronologie(const QString& artikel, const TGroessenArray& groessen, int lagerortId,
                                             double menge, TLagerChronologieZeile zeile, const QSqlDatabase& db = MainDb(),
                                             const QList<TSammelAbgang>* sammel = nullptr);

// The zero rows of one stock-keeping article in every store that has none, as CleanupLagerstamm makes them for
// all articles.
void LagerzeilenAnlegen(const QString& artikel, const QSqlDatabase& db = MainDb());

// With stores active the store rows hold the stock. For one stock-keeping article: makes its missing rows and
// puts what its total and size slots hold beyond the sums of its rows into the first store (the lowest
// number). Reads the article under its lock; does nothing while no store is defined.
void ArtikelbestandInLagerorte(const QString& artikel, const QSqlDatabase& db = MainDb());

// With stores active: rebuilds the article totals (and size slots of sized articles) from the store rows;
// with GroessenLagerSynchron first sets every sized article's store totals to the sum of their slots.
void RebuildLagerbestand(const QSqlDatabase& db = MainDb());
// With stores active: removes the store rows of articles that keep no stock and adds a zero row for every
// store and stock-keeping article that has none.
void CleanupLagerstamm(const QSqlDatabase& db = MainDb());
// True when the article has a bill of materials.
bool HasStueckliste(const QString& artikel, const QSqlDatabase& db = MainDb());

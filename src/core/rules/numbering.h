#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class QSqlQueryModel;

// The document kind code of the whole system. Its value selects the number table and the stored rows.
// No routine takes the value 10.
enum TBelegArt : int {
    baLieferschein = 0,
    baRechnung = 1,
    baBarverkauf = 2,
    baAngebot = 3,
    baAuftrag = 4,
    baZahlschein = 5,
    baRechnungIntern = 6,
    baArtikelpositionMerken = 7,
    baBestellung = 8,
    baBarverkaufGastro = 9,
    baMahnung = 11,
};

// Where a kind keeps its numbers: the number table with its last-number column, and the table of stored
// documents with its period and number columns. Empty texts where the kind has no such table.
struct TNummernTabelle {
    QString Tabelle;        // "LieferscheinNummern"
    QString LetzteSpalte;   // "Letzte_LS_Nummer"
    QString Belege;         // "Artikelpositionen"
    QString PeriodeSpalte;  // "Periode_ls"
    QString NummerSpalte;   // "Lieferschein_nr"
};
TNummernTabelle NummernTabelle(TBelegArt kind);

// Periods are the eight digits year, month, day of the day the period was begun (20240303).
int PeriodeAusDatum(const QDate& day);

// The current period of the kind: the greatest period of the firm, -1 when the firm has none.
int GetAktuellePeriode(TBelegArt kind, int firma, const QSqlDatabase& db = MainDb());
bool PeriodeExists(TBelegArt kind, int firma, int periode, const QSqlDatabase& db = MainDb());
// Fills the model with the firm's periods of the kind, newest first (kinds 0, 1, 3, 4, 8; others leave it
// untouched).
void OpenNummernPerioden(TBelegArt kind, int firma, QSqlQueryModel& model, const QSqlDatabase& db = MainDb());

// The number to use for the next document of (firm, period), -1 when the period row is missing or the kind
// has no numbers. Numbers that stored documents already use directly after the last number are skipped
// (delivery notes, offers, orders, purchase orders and both invoice series), so an existing number is never
// handed out again. On a server the number row stays locked until the caller's transaction ends; on SQLite
// the caller's write transaction holds the database. Call it inside the save transaction.
int NextBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db = MainDb());
// Stores `nummer` as the last number of (firm, period). A missing period row writes the kind's activity-log
// line and returns false.
bool StoreLetzteBelegNummer(TBelegArt kind, int firma, int periode, int nummer, const QSqlDatabase& db = MainDb());
// Draws the next number and stores it in one transaction (joining the caller's when one is open): the
// number, or -1 when it could not be drawn or stored.
int DrawBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db = MainDb());

// For a save inside its own transaction: the next number of the kind, or ETestException
// "<Beleg>nummer ermitteln gescheitert!" when the period row is missing.
int PruefeNaechsteBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db = MainDb());
// As above, and the number stored as the last one of the period, or ETestException
// "Neue <Beleg>nummer konnte nicht abgespeichert werden!".
int ZieheBelegNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db = MainDb());

// A stored document already carries the number (kinds 0, 3, 4, 8; every other kind answers true).
bool BelegNummerExists(TBelegArt kind, int firma, int periode, int nummer, const QSqlDatabase& db = MainDb());
// The lowest number that follows a used number and is itself unused; "1" when the period has no documents
// (kinds 0, 3, 4, 8; others "1").
QString FindFreieNummer(TBelegArt kind, int firma, int periode, const QSqlDatabase& db = MainDb());
// The statement behind it (parameters `pfirma`, `pPeriode`): one row with `FreieNummer`, null when the period
// has no documents; empty for kinds without the check. The document modules host it as their free-number
// query (`qry_ls_freienummern` ...).
QString FreieNummerSql(TBelegArt kind);

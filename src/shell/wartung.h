#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "shell/kassenstart.h"
#include "core/rules/tabellenexport.h"
#include "shell/sqlkonsole.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TFortschritt;

// The work behind the maintenance form "Wartungen": backups of the database and of the settings, the
// clean-up of old data, the till archive ("Kasse beschleunigen"), the SQL console, the DEP export and the
// report templates. Every operation checks its right itself; the form only collects the input.

// ---- Rights ----

// The administrator is the user who holds the right to edit users and rights: the users form never grants
// it, only the administrator row of Rechte carries it.
bool IstAdministrator();
inline const QString kKeinRechtWartung = QStringLiteral("Sie haben nicht die Berechtigung für diese Funktion!");
inline const QString kNurAdministrator = QStringLiteral("Diese Funktion darf nur der Administrator ausführen!");
// Throws ETestException(kKeinRechtWartung) without the right.
void PruefeRecht(TBenutzerRecht recht);
// Throws ETestException(kNurAdministrator) for every other user.
void PruefeAdministrator();

// ---- Database and settings backup ----

// What the maintenance form shows until the user changes it, and what is in force until then: the backups
// go to "Sicherungen" of the program folder, the automatic backup at the end is on.
QString VorgabeSicherungsort();
inline constexpr bool kAutomatischSichernVorgabe = true;

// A backup folder that is missing is made: the proposed one ("Sicherungen") at once, any other when the user
// agrees to the question that follows `fehlt`. False, after telling the user, when there is none.
bool SicherungsortBereit(const QString& ordner, const QString& fehlt);

// "Datenbank sichern" into `ordner` (quotes around it removed): the embedded database as a CAB archive with
// the wait window, a server database through its dump tool. Shows the outcome.
void DatenbankSichern(const QString& ordner);

// "Datenbank prüfen" (embedded database `db`): SQLite's quick check of every page of the open file, with the
// wait window. A sound file counts as fully checked today, so today's starts read only its header, version
// and tables; a damaged one is reported with the advice to restore the last backup, and the next start
// checks it in full again and refuses it. A server database has no file to check.
void DatenbankPruefen(const QSqlDatabase& db = MainDb());
inline const QString kDatenbankInOrdnung = QStringLiteral("Die Datenbank ist in Ordnung.");

// The settings backup file of a folder: "<ordner>/Einstellungen.reg".
QString EinstellungenDatei(const QString& ordner);
// The folder the settings backup uses: `ordner` without its quotes, "Sicherungen" of the program folder
// when blank.
QString EinstellungenOrdner(const QString& ordner);
// Writes the settings store into the file of `ordner` (an older one is replaced). Values that hold a
// password, PIN or other secret are left out of the file. Returns 0 or the error code.
int SichereEinstellungen(const QString& ordner);
// Replaces the settings store by the backup of `ordner`. Returns 0 or the error code.
int LadeEinstellungen(const QString& ordner);

// ---- Clean-up of old data ----

enum class TAltdaten {
    Artikelstatistik,
    Kundenstatistik,
    Artikelpositionen,
    Sammelfakturen,
    Angebote,
    ShopBons,
    Bestellungen,
    GastroBons,
    Lagerchronologie,
};

struct TAltdatenZeile {
    TAltdaten art;
    const char* button;
    const char* datumsfeld;
    QString caption;
    QString frage;
    QString zweiteFrage;
    QString protokoll;  // followed by the date as typed and " wurden gelöscht"
};
// The nine dated rows of the page "Datenwartung", in the page's order.
const QList<TAltdatenZeile>& AltdatenZeilen();
const TAltdatenZeile& AltdatenZeile(TAltdaten art);

// Till receipts and invoices are kept this many years, whatever date the clean-up is given.
constexpr int kAufbewahrungJahre = 10;
// The first day whose receipts and invoices must still be kept.
QDate Aufbewahrungsgrenze(const QDate& heute);

// A date typed as "d.M.yyyy" (or "d.M.yy"); an invalid date when the text is none.
QDate DatumAusText(const QString& text);
// A date less than 360 days back asks the second question.
bool BrauchtZweiteFrage(const QDate& datum, const QDate& heute);

// Deletes the rows of `art` dated before `datum` (the statistics: months before its month). Till receipts
// and invoices younger than the keeping time stay. `nachSchritt` runs after each statement that the page
// reports on its own (the shop receipts report their archive apart). Returns the rows deleted.
int LoescheAltdaten(TAltdaten art, const QDate& datum, const QDate& heute, const QSqlDatabase& db = MainDb(),
                    const std::function<void()>& nachSchritt = {});
// The whole command of one row: right, date check, the questions, the log line, the delete, the messages.
void AltdatenLoeschen(TAltdaten art, const QString& datumText);
// "Vorschaudaten löschen": the preview rows of documents and purchase orders.
void VorschaudatenLoeschen();

// ---- Till archive ----

struct TKassenTabellen {
    QString belege, belegeArchiv, kassenbuch, kassenbuchArchiv;
};
TKassenTabellen KassenTabellen(TKassenArt art);

// Closings may be moved only when the date lies more than 60 days back.
bool BeschleunigenErlaubt(const QDate& datum, const QDate& heute);

// Moves the receipts and cash-book rows of the closings before `datum` into the archive tables, in rounds of
// ten closings; the newest closings of the list stay (with 12 closings the oldest 10 move, with 11 none).
// Each round is one transaction, joined to the caller's when one is open. Returns the closings moved.
int VerschiebeTagesabrechnungen(TKassenArt art, const QDateTime& datum, TFortschritt* fortschritt,
                                const QSqlDatabase& db = MainDb());
// Moves every archived row of the till back into the live tables, in one transaction.
void HoleTagesabrechnungenZurueck(TKassenArt art, const QSqlDatabase& db = MainDb());

// Whether the speed-up compacts the database afterwards: a local embedded database of the default name.
bool KomprimierungVorgesehen();

// The commands of the page "Kassen beschleunigen" with their questions, log lines, compaction and messages.
// `kasse` -1: none chosen. `ganzInTransaktion`: all rounds in one transaction.
void KasseBeschleunigen(int kasse, const QDate& datum, bool ganzInTransaktion, TFortschritt* fortschritt,
                        const std::function<void(const QString&)>& vorgang);
void TagesabrechnungenZurueckholen(int kasse, bool ganzInTransaktion, TFortschritt* fortschritt,
                                   const std::function<void(const QString&)>& vorgang);

// ---- SQL console ----

// Runs a select of the console into `ds` and logs it. Needs brSQL_Ausfuehren. Refuses a text of more than
// one statement (ETestException kNurEineAnweisung) and one the console refuses (KonsolenVerbot: a text it cannot
// read as the server does, files, locks, waits, a text run as SQL, no query, on PostgreSQL a function outside the
// catalogue's allow-list; logged "SQL Abfrage verweigert (<what>): …"), and runs the one on a read-only
// connection of its own (shell/sqlkonsole.h) that ends once the rows are read, so it cannot change or hold
// anything, within the console's time limit; edits of its rows in the live mode go to `db`. Returns what was
// left out or cut and the note to show (TKonsolenErgebnis: kKonsoleErsteZeilen …).
TKonsolenErgebnis SqlAbfrageOeffnen(TDataSet& ds, const QString& sql, const QSqlDatabase& db = MainDb());
// Before a live edit of a console row is written: a value the console read only in part (TGekuerzterWert) is
// not changed (it would be written back cut), then the write mode's rights (brSQL_Ausfuehren and the
// administrator), then the log line "SQL Änderung <table>: <column> = <value>, …" (secrets left out).
void SqlZeileVorDemSpeichern(TDataSet& row);
// Runs a statement without a result and logs it. Needs the administrator. Returns the rows it touched.
int SqlBefehlAusfuehren(const QString& sql, const QSqlDatabase& db = MainDb());
// The table a simple "select … from <table> …" reads, so its rows can be edited; empty otherwise.
QString SqlTabelle(const QString& sql);

// ---- DEP export ----

inline const QString kDepExportDatei = QStringLiteral("DEP_131.csv");
inline const QString kDepKeineDaten = QStringLiteral("Keine Kassenbelege für den DEP-Export vorhanden.");
QString DepExportSql(bool gastro);
// The export file in the program folder: "Sicherungen/DEP_131.csv".
QString DepExportPfad();
// Writes the rows of `ds` to `datei`: ";" between fields, text in double quotes, numbers with a decimal
// comma, dates as dd.MM.yyyy (with the time when it is not midnight), CR LF, Windows-1252; with `titelzeile`
// a first line of column titles. Column types come from the schema of `tabelle`, else from the values.
// Returns the rows written; no rows, no file.
int SchreibeTextExport(const TDataSet& ds, const QString& tabelle, const QString& datei, bool titelzeile);
// The DEP export ("DEP 131 Export"): every receipt line of the shop's or the restaurant's till (DepExportSql),
// read row by row on `db` and written as SchreibeTextExport writes with a title line. Needs brSQL_Ausfuehren.
// Returns the rows written; no rows, no file.
int SchreibeDep131Export(bool gastro, const QString& datei, const QSqlDatabase& db = MainDb());
// The proposed file of the console's export.
QString TextExportPfad();

// The console's "Export": the grid's rows through the export wizard (core/ui/frm_exportassistent.h) in any of its
// formats, proposed as text without a title line into TextExportPfad(). The columns as the values show them
// (whole numbers, numbers, dates, truth values, text); what the export wrote is said afterwards, and that the
// select was cut (rows left out, values cut) where it was, so nobody takes the file for the whole result.
QList<TExportSpalte> KonsolenExportSpalten(const TDataSet& ds);
TExportOptionen KonsolenExportVorschlag();
inline const QString kKonsoleExportiert = QStringLiteral("%1 Zeilen wurden exportiert: %2");
inline const QString kKonsoleEineZeileExportiert = QStringLiteral("1 Zeile wurde exportiert: %1");
inline const QString kKonsoleExportZeilenFehlen =
    QStringLiteral("Die Datei ist nicht vollständig: die Abfrage liefert mehr Zeilen, als die SQL-Konsole liest, und die Datei enthält "
                   "nur die ersten %1 Zeilen.");
inline const QString kKonsoleExportWerteGekuerzt =
    QStringLiteral("Werte über %1 Zeichen sind gekürzt exportiert, mit ihrer ganzen Länge in eckigen Klammern.");
QString KonsolenExportMeldung(const TExportErgebnis& ergebnis, const TExportOptionen& optionen, const TKonsolenErgebnis& select);

// ---- Report templates ----

struct TReportVorlage {
    QString text;
    QString datei;
};
// Entry 0 "kein Report ausgewählt", then the 23 templates of the page.
const QList<TReportVorlage>& ReportVorlagen();

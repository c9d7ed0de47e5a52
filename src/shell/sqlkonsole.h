#pragma once

#include "core/data/query.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QList>
#include <QVariant>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class TDataSet;

// The reading side of the SQL console ("Select ausführen"). Its text is the user's own SQL, so walls stand
// between it and what it must not reach, each enough on its own:
// - the text is read as its server reads it (LiesKonsolenText: comments, quotes and names by the server's own
//   rules); what the check cannot read for sure is refused, and it must be one query (SELECT, WITH, VALUES …);
// - texts that would reach the server's files or programs, switch the session, take a lock the saves wait for,
//   wait, or run a text as SQL are refused by their words; on PostgreSQL every function the text calls must be
//   one of the catalogue's that change nothing and wait for nothing (an allow-list), and a name, operator or type
//   planted beside the catalogue is refused wherever it stands;
// - it runs on a connection of its own whose session cannot write (SQLite opened read-only, PostgreSQL and
//   MariaDB with the session's transactions read only), opened anew for every select so no earlier text can
//   have changed the session, and taking one statement only, with a time limit on the server (PostgreSQL
//   statement_timeout, MariaDB max_statement_time, SQLite a progress handler) that ends before a till waiting
//   for it gives up, and a limit of rows and bytes read (KonsolenZeilengrenze), after which the statement is
//   cancelled on the server, each value read up to a cell limit (KonsolenZellgrenze, the servers asked for no
//   more, SQLite's selects computed in a reader process of their own that gives way to a till waiting to write
//   in a rollback journal); the connection is closed as soon as the rows are read, which are then shown from
//   memory: whatever lock a text took ends with it, so the console holds nothing between statements;
// - the locks the tills draw their keys under carry a secret part in their names (core/rules/identifiers.h),
//   which the console's login cannot read, so no text can name them;
// - on the servers that connection logs in as a login of the console's own, "<database>_konsole": it may read
//   the program's tables (never a view) but not the secret columns (KonsolenGeheimnisse), is no superuser, may
//   make no login and is a member of no role, so no text can reach more than it may. The program's login makes
//   it anew at the console's first select after the maintenance form opened (PostgreSQL: a superuser or
//   CREATEROLE; MariaDB: CREATE USER and the grant option; every account of that name at any host is dropped
//   first), so a login of that name made beforehand with other rights keeps none of them, and sets its random
//   password, kept as the program's secret and sent to the server only as the server's hash of it. Where the
//   program's login may not, the console stays off on that server and says why (kKonsoleAus); it never reads as
//   the program's login. Before every select the server is asked what the login reaches beyond its set-up
//   (rights for PUBLIC, roles, rights of its name left in the server's tables): a secret column, a view, another
//   schema or database keeps the console off, saying what. SQLite has no logins: a guard refuses the secret columns, other files and libraries,
//   and calls only the functions of its allow-list (none that takes or returns a pointer, loads a library or
//   reaches a file) while a statement is prepared.

// The columns the console never shows: PIN forms, password forms, secrets kept in the database.
struct TGeheimeSpalten {
    QString Tabelle;
    QStringList Spalten;
};
const QList<TGeheimeSpalten>& KonsolenGeheimnisse();
inline const QString kKonsoleGeheim =
    QStringLiteral("Die SQL-Konsole zeigt keine PINs, Kennwörter und Schlüssel!\r\rDie Abfrage liest %1. Bitte die übrigen Spalten "
                   "einzeln nennen (statt \"*\").");
inline const QString kKonsoleAus =
    QStringLiteral("Die SQL-Konsole ist für diese Datenbank ausgeschaltet.\r\rSie liest nur mit einer eigenen Anmeldung, die weder "
                   "Dateien des Servers noch PINs und Kennwörter lesen kann, und diese kann nicht eingerichtet werden:\r%1");

inline const QString kNurEineAnweisung =
    QStringLiteral("\"Select ausführen\" führt nur eine einzige SQL-Anweisung aus!\r\rNach einem Strichpunkt außerhalb "
                   "von Anführungszeichen und Kommentaren folgt eine weitere Anweisung. Bitte die Anweisungen einzeln "
                   "ausführen.");

// The console reads data. A server login with the rights (a superuser on PostgreSQL, root on MariaDB, which
// small shops often use) could also reach the server's files and start programs from a select, which a
// read-only session does not stop: those functions and statements are refused before the text is sent.
// The message names what was refused.
inline const QString kKonsoleNurDaten =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\r%1 greift auf Dateien oder Programme des Datenbankservers zu "
                   "und wird nicht ausgeführt.");
// A lock of the console would stop the saves of every other workstation (the tills draw their keys under one)
// for as long as it lasts: the lock functions and locking clauses are refused.
inline const QString kKonsoleSperrt =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\r%1 sperrt Daten, auf die die Kassen und Belege der anderen "
                   "Arbeitsplätze warten, und wird nicht ausgeführt.");
// A text run as SQL is no longer the text checked here.
inline const QString kKonsoleTextAlsSql =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\r%1 führt einen Text als SQL-Anweisung aus, den die SQL-Konsole "
                   "nicht prüfen kann, und wird nicht ausgeführt.");
// The console calls only functions of an allow-list: on PostgreSQL those of the server's catalogue that change
// nothing and wait for nothing (TKonsolenKatalog), on SQLite those that compute a value from their
// arguments (no pointer, library or file).
inline const QString kKonsoleFunktion =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\rSie ruft nur Funktionen auf, die aus ihren Argumenten einen Wert "
                   "berechnen, ohne etwas zu verändern, zu sperren oder auf etwas zu warten; %1 gehört nicht dazu und wird "
                   "nicht ausgeführt.");
// A name, operator or type of the database that is not the server's own (made beside the catalogue by someone
// with the right to): what it runs, the check cannot see.
inline const QString kKonsoleFremd =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\r%1 ist keine Funktion, kein Operator und kein Typ des "
                   "Datenbankservers selbst; was dahinter läuft, kann die SQL-Konsole nicht prüfen, und der Text wird nicht "
                   "ausgeführt.");
// What the check cannot read as surely as the server does.
inline const QString kKonsoleUnklar =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\rDen Text ab „%1“ kann sie nicht sicher so lesen wie der "
                   "Datenbankserver, und er wird nicht ausgeführt.");
// "Select ausführen" runs queries only; statements without a result are the write mode's.
inline const QString kKonsoleNurAbfragen =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\r„Select ausführen“ führt nur Abfragen aus (SELECT, WITH, VALUES"
                   "%2); %1 gehört nicht dazu und wird nicht ausgeführt.");
// The console shows at most KonsolenZeilengrenze rows; more are left on the server.
inline const QString kKonsoleErsteZeilen =
    QStringLiteral("Die Abfrage liefert mehr Zeilen; gezeigt werden die ersten %1 Zeilen.");
// A row beyond the budget of one row (KonsolenZeilenbudget) ends the reading.
inline const QString kKonsoleZeileZuGross =
    QStringLiteral("Die nächste Zeile der Abfrage ist größer als %1 MB; gezeigt werden die ersten %2 Zeilen.");
// SQLite with a rollback journal: the console gives way to a till that waits to save.
inline const QString kKonsoleKasseSpeichert =
    QStringLiteral("Die Abfrage wurde angehalten, damit eine Kasse speichern kann; gezeigt werden die ersten %1 Zeilen. Bitte die "
                   "Abfrage später noch einmal ausführen.");
// Values beyond the cell limit (KonsolenZellgrenze) are shown cut, marked with their whole length.
inline const QString kKonsoleWerteGekuerzt =
    QStringLiteral("Werte über %1 Zeichen sind gekürzt gezeigt, mit ihrer ganzen Länge in eckigen Klammern.");
// The mark behind a value's beginning: its whole length and its unit ("Zeichen", "Bytes").
inline const QString kKonsoleGekuerzt = QStringLiteral("… [%1 %2, gekürzt]");
// A live edit of a value the console read only in part.
inline const QString kKonsoleGekuerztNichtAendern =
    QStringLiteral("Der Wert von %1 ist in der SQL-Konsole nur gekürzt gelesen und kann hier nicht geändert werden.");
// An SQLite select that needs more memory than its reader may take.
inline const QString kKonsoleSpeicher =
    QStringLiteral("Die Abfrage braucht mehr Speicher, als die SQL-Konsole ihr gibt (%1 MB), und wurde abgebrochen.");
// A select runs at most KonsolenZeitgrenzeMs.
inline const QString kKonsoleZeit =
    QStringLiteral("Die Abfrage wurde nach %1 Sekunden abgebrochen: so lange darf eine Abfrage der SQL-Konsole laufen, "
                   "damit die Kassen und Belege der anderen Arbeitsplätze nicht auf sie warten.");

// What the console refuses of a text: what it names and the whole message.
struct TKonsolenVerbot {
    QString Name;  // "COPY", "pg_read_file", "INTO OUTFILE", "pg_advisory…", "GET_LOCK", "EXECUTE", a function …
    QString Meldung;
};

// The text as its server reads it: its words in order, or where the reading stopped (`Unklar` not empty: the
// text is refused). Names are the server's lower case; quoted names keep their letters.
struct TKonsolenWort {
    enum class TArt { Name, ZitierterName, Text, Zahl, Zeichen };
    TArt Art;
    QString Wert;           // Name: lower case; ZitierterName: as quoted (escapes decoded); Zeichen: the character
                            // or PostgreSQL operator; Text: empty, a PostgreSQL dollar-quoted body in lower case
    qsizetype Anfang = 0;   // in the text
    qsizetype Ende = 0;
    bool Ausfuehrbar = false;  // inside MariaDB's "/*! … */"
};
struct TKonsolenLesung {
    QList<TKonsolenWort> Woerter;
    QString Unklar;          // what could not be read ("/*", "'", "U+0000", "/*!", …)
    qsizetype UnklarBei = -1;
    bool AusfuehrbarerKommentar = false;  // MariaDB "/*! … */" or "/*M! … */"
};
TKonsolenLesung LiesKonsolenText(const QString& sql, TSqlDialect dialekt);

// What the check knows of the server the text goes to, read on the program's connection (whose search path the
// console's connection takes). Empty sets: the check reads the words alone.
struct TKonsolenKatalog {
    // PostgreSQL: the names whose every function on the search path is the catalogue's and marked immutable or
    // stable (and random, clock_timestamp, timeofday, gen_random_uuid)
    QSet<QString> Funktionen;
    // PostgreSQL: every function name on the search path; MariaDB: the server's loadable functions (mysql.func)
    QSet<QString> Bekannt;
    // PostgreSQL: the server's key words (pg_get_keywords), which stand before "(" without calling anything
    // unless a function of that name exists
    QSet<QString> Schluesselwoerter;
    // PostgreSQL: operators and domains on the search path outside the catalogue
    QSet<QString> FremdeOperatoren;
    QSet<QString> FremdeTypen;
};
TKonsolenKatalog KonsolenKatalog(const QSqlDatabase& db);

// What of `sql` the console refuses: a text it cannot read as the server does, one that reaches the server's
// files or programs, takes a lock, waits, runs a text as SQL or is no query; with `katalog` (PostgreSQL,
// MariaDB) also a call outside the allow-list and a name, operator or type planted beside the catalogue.
// Nothing for a text that only reads data. Names are found in code, in quoted names, in MariaDB's executable
// comments and in PostgreSQL's dollar-quoted bodies, never inside text literals.
std::optional<TKonsolenVerbot> KonsolenVerbot(const QString& sql, TSqlDialect dialekt, const TKonsolenKatalog* katalog = nullptr);

// Whether `sql` is at most one statement in the dialect's words: nothing but blanks and comments may follow
// a ";" that stands outside quotes, quoted names and comments.
bool IstEineAnweisung(const QString& sql, TSqlDialect dialekt);
// Where that one statement ends: the index of its closing ";" (what follows it is only blanks and comments,
// which SQLite's driver would take for a second statement), the text's length without one, -1 for a text of more
// than one statement (an empty one after a ";" too) and for one the check cannot read (LiesKonsolenText).
qsizetype EineAnweisung(const QString& sql, TSqlDialect dialekt);

// The limits of a console select: at most this many rows and about this many bytes of values are read (the
// rest stays on the server, whose statement is cancelled), each value up to KonsolenZellgrenze characters (or
// bytes) with its whole length, one row up to KonsolenZeilenbudget bytes; and it runs at most
// KonsolenZeitgrenzeMs: half the time a till waits for a lock (SperrWartezeit), at least half a second, so a till
// waiting behind the console's read still saves. Tests set smaller limits.
int KonsolenZeilengrenze();
qint64 KonsolenBytegrenze();
int KonsolenZeitgrenzeMs();
int KonsolenZellgrenze();
qint64 KonsolenZeilenbudget();
void SetKonsolenGrenzen(int zeilen, qint64 bytes, int zeitMs = 0, int zelle = 0);  // 0: the default

// A value the console read only in part: its beginning (a text, or bytes) and its whole length (characters or
// bytes; -1 where the server could not be asked for it). It shows, exports and converts to text as its
// beginning with the mark kKonsoleGekuerzt; a live edit of it is refused (SqlZeileVorDemSpeichern).
struct TGekuerzterWert {
    QVariant Anfang;
    qint64 Laenge = -1;
    bool operator==(const TGekuerzterWert& o) const { return Laenge == o.Laenge && Anfang == o.Anfang; }
};
// The value's beginning (at most `zeichen` characters of it; -1: all it holds) with its mark.
QString KonsolenWertText(const TGekuerzterWert& wert, int zeichen = -1);
// A cell of the console's grid: at most `zeichen` characters of a value (a cut value with its mark), so no cell
// lays out more than the grid can show.
QString KonsolenAnzeige(const QVariant& wert, int zeichen = 80);

// What a select of the console read: whether rows were left out (the limits of rows and bytes, a row beyond its
// budget, a till that waited to save) and whether values were cut, with the note the page shows under the grid.
struct TKonsolenErgebnis {
    bool Abgeschnitten = false;
    bool WerteGekuerzt = false;
    QString Hinweis;
    operator bool() const { return Abgeschnitten; }
};

// The console's connection beside `haupt`: the same database, read only, one statement at a time, on a
// server as the console's own login. Any earlier console connection of `haupt` is closed first. Throws
// EDatenbankFehler when it cannot be opened, ETestException with kKonsoleAus where the console is off.
QSqlDatabase OeffneKonsolenVerbindung(const QSqlDatabase& haupt);
// Closes and forgets the console connection of `haupt` (the console closes, the database changes), and the
// set-up of its login: the next opening of the console makes the login anew.
void SchliesseKonsolenVerbindung(const QSqlDatabase& haupt);

// Opens `sql` into `ds` on a new console connection of `haupt` and closes that connection once the rows are
// read (also when the text fails), so `ds` shows them from memory and the server holds nothing for the
// console; edits of its rows (the live mode) are written on `haupt`. Checks neither the right, the single
// statement nor the text's words (SqlAbfrageOeffnen does); the connection refuses what would write and a
// second statement by itself. A text that reads a secret column throws ETestException with kKonsoleGeheim
// (and is logged, without the text); one that runs past the time limit ETestException with kKonsoleZeit.
// On SQLite the helper program "konsolenleser" runs the select (sqlkonsole_sqlite.cpp), so a value SQLite computes
// takes the helper's memory, never the program's; on the servers the text is wrapped so the server sends no value
// beyond the cell limit. Returns what was left out (KonsolenZeilengrenze, KonsolenBytegrenze,
// KonsolenZeilenbudget, a till's save) and cut (KonsolenZellgrenze).
TKonsolenErgebnis OeffneKonsolenAbfrage(TDataSet& ds, const QString& sql, const QSqlDatabase& haupt);

Q_DECLARE_METATYPE(TGekuerzterWert)

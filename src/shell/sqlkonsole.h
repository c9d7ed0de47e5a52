#pragma once

#include "core/data/query.h"

#include <QSqlDatabase>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class TDataSet;

// The reading side of the SQL console ("Select ausführen"). Its text is the user's own SQL, so walls stand
// between it and what it must not reach, each enough on its own:
// - the text must be one statement: a ";" outside quotes and comments may only end it;
// - texts that would reach the server's files or programs, switch the session, take a lock the saves wait for
//   or run a text as SQL are refused by their words; on PostgreSQL every function the text calls must be one
//   of the catalogue's that change nothing and wait for nothing (an allow-list, KonsolenFunktionen);
// - it runs on a connection of its own whose session cannot write (SQLite opened read-only, PostgreSQL and
//   MariaDB with the session's transactions read only), opened anew for every select so no earlier text can
//   have changed the session, and taking one statement only (MariaDB with multiple statements switched off in
//   the client library, PostgreSQL with the text first prepared by the server; SQLite's driver refuses a
//   second statement by itself, and SQLite's judgement of the prepared statement refuses one that writes),
//   and closed as soon as the result is read, which is then shown from memory: whatever lock a text took
//   (a session's advisory or named lock) ends with it, so the console holds nothing between statements;
// - on the servers that connection logs in as a login of the console's own, "<database>_konsole": it may read
//   the program's tables but not the secret columns (KonsolenGeheimnisse), is no superuser, may make no login
//   and is a member of no role, so no text can reach more than it may. The program's login makes it anew at the
//   console's first select after the maintenance form opened (PostgreSQL: a superuser or CREATEROLE; MariaDB: CREATE USER and the grant option, the account at this
//   workstation's host), so a login of that name made beforehand with other rights keeps none of them, and
//   sets its random password, kept as the program's secret and sent to the server only as the
//   server's hash of it. Where the program's login may not, the console stays off on that server and says why
//   (kKonsoleAus); it never reads as the program's login. SQLite has no logins: a guard refuses the secret
//   columns, other files and libraries, and calls only the functions of its allow-list (none that takes or
//   returns a pointer, loads a library or reaches a file) while a statement is prepared.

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
// nothing and wait for nothing (KonsolenFunktionen), on SQLite those that compute a value from their
// arguments (no pointer, library or file).
inline const QString kKonsoleFunktion =
    QStringLiteral("Die SQL-Konsole liest nur Daten!\r\rSie ruft nur Funktionen auf, die aus ihren Argumenten einen Wert "
                   "berechnen, ohne etwas zu verändern, zu sperren oder auf etwas zu warten; %1 gehört nicht dazu und wird "
                   "nicht ausgeführt.");

// What the console refuses of a text: what it names and the whole message.
struct TKonsolenVerbot {
    QString Name;  // "COPY", "pg_read_file", "INTO OUTFILE", "pg_advisory…", "GET_LOCK", "EXECUTE", a function …
    QString Meldung;
};
// What of `sql` reaches the server's files or programs, takes a lock or runs a text as SQL; nothing for a text
// that only reads data. Names are found in code, in quoted names and in PostgreSQL's dollar-quoted bodies,
// never inside text literals. On PostgreSQL with `funktionen` (KonsolenFunktionen) every function the text
// calls must be one of them.
std::optional<TKonsolenVerbot> KonsolenVerbot(const QString& sql, TSqlDialect dialekt, const QSet<QString>* funktionen = nullptr);
// PostgreSQL: the functions the console may call, read from the catalogue on `db` (the program's connection,
// whose search path the console's connection takes): names whose every overload on the search path is the
// catalogue's and marked immutable or stable, and random/clock_timestamp/timeofday/gen_random_uuid.
QSet<QString> KonsolenFunktionen(const QSqlDatabase& db);

// Whether `sql` is at most one statement in the dialect's words: nothing but blanks and comments may follow
// a ";" that stands outside quotes, quoted names and comments.
bool IstEineAnweisung(const QString& sql, TSqlDialect dialekt);
// Where that one statement ends: the index of its closing ";" (what follows it is only blanks and comments,
// which SQLite's driver would take for a second statement), the text's length without one, -1 for a text
// of more than one statement.
qsizetype EineAnweisung(const QString& sql, TSqlDialect dialekt);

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
// (and is logged, without the text).
void OeffneKonsolenAbfrage(TDataSet& ds, const QString& sql, const QSqlDatabase& haupt);

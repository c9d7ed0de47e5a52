#pragma once

#include "core/data/query.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class TDataSet;

// The reading side of the SQL console ("Select ausführen"). Its text is the user's own SQL, so three
// walls stand between it and the data, each enough on its own:
// - the text must be one statement: a ";" outside quotes and comments may only end it;
// - it runs on a connection of its own whose session cannot write (SQLite opened read-only, PostgreSQL and
//   MariaDB with the session's transactions read only), opened anew for every select so no earlier text can
//   have changed the session;
// - that connection runs one statement only: MariaDB with multiple statements switched off in the client
//   library, PostgreSQL with the text first prepared by the server, which takes one command only. SQLite's
//   driver refuses a second statement by itself.
// On the servers the connection also reads as a login of the console's own where the program's login may
// make one (PostgreSQL: a superuser or CREATEROLE; MariaDB: CREATE USER and the grant option), so that the
// server's file and program functions fail even for a text the checks below would miss:
// - PostgreSQL: the role "<database>_konsole" (no login, member of no role, SELECT on the tables of the
//   working schema, also of tables made later); the session switches to it before the user's text runs, and
//   the texts that would switch back (SET, RESET, DISCARD, set_config) are refused;
// - MariaDB, whose roles only add rights: the account "<database>_konsole" at this workstation's host, with
//   SELECT on the database only; its random password is kept as the program's secret.
// Where the login may not, the console reads as the program's login and the activity log says why, once a run.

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
// What of `sql` reaches the server's files or programs, in the words of the message ("COPY", "pg_read_file",
// "INTO OUTFILE" ...); nothing for a text that only reads data. Names are found in code, in quoted names
// and in PostgreSQL's dollar-quoted bodies, never inside text literals.
std::optional<QString> KonsolenVerbot(const QString& sql, TSqlDialect dialekt);

// Whether `sql` is at most one statement in the dialect's words: nothing but blanks and comments may follow
// a ";" that stands outside quotes, quoted names and comments.
bool IstEineAnweisung(const QString& sql, TSqlDialect dialekt);
// Where that one statement ends: the index of its closing ";" (what follows it is only blanks and comments,
// which SQLite's driver would take for a second statement), the text's length without one, -1 for a text
// of more than one statement.
qsizetype EineAnweisung(const QString& sql, TSqlDialect dialekt);

// The console's connection beside `haupt`: the same database, read only, one statement at a time. Any
// earlier console connection of `haupt` is closed first. Throws EDatenbankFehler when it cannot be opened.
QSqlDatabase OeffneKonsolenVerbindung(const QSqlDatabase& haupt);
// Closes and forgets the console connection of `haupt` (the console closes, the database changes).
void SchliesseKonsolenVerbindung(const QSqlDatabase& haupt);

// Opens `sql` into `ds` on a new console connection of `haupt`; edits of its rows (the live mode) are
// written on `haupt`. Checks neither the right nor the single statement (SqlAbfrageOeffnen does); the
// connection refuses what would write and a second statement by itself.
void OeffneKonsolenAbfrage(TDataSet& ds, const QString& sql, const QSqlDatabase& haupt);

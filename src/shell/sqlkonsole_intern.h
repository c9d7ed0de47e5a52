#pragma once

#include "shell/sqlkonsole.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// What the console's connection (sqlkonsole_zugang.cpp), its reading (sqlkonsole_abfrage.cpp) and SQLite's side
// (sqlkonsole_sqlite.cpp, also the helper program's) share.
namespace konsole_intern {

// The secret columns of a table (KonsolenGeheimnisse), null for a table without; whether one column is secret.
const TGeheimeSpalten* GeheimeTabelle(const QString& tabelle);
bool IstGeheim(const QString& tabelle, const QString& spalte);
// SQLite: makes a connection the console's: query_only, the guard (secret columns, other files, the functions of
// the allow-list) and the library's switches of its pointer and library doors off. False when SQLite refused.
bool SqliteWaechter(sqlite3* db);
// The function SQLite's guard refused while the last statement was prepared on this thread, empty for none.
QByteArray VerweigerteFunktion(bool vergessen = false);

// How the helper's reading of a select ended (sqlkonsole_sqlite.cpp).
enum class TKonsolenEnde : quint8 {
    Fertig,     // every row
    Grenze,     // the console's limit of rows or bytes
    Zeile,      // a row beyond the budget of one row
    Schreiber,  // a till waited to write (rollback journal): the rows read so far
};
// The helper program "konsolenleser": runs one select of the console on an SQLite file (its text on standard
// input) and writes what the console shows of its rows on standard output. Arguments: the file, the limits of
// rows, bytes, characters of a value and bytes of a row, the time in ms and the memory in MB it may take.
int KonsolenLeser(int argc, char** argv);

// The table with secret columns that a refusal of the server (or of SQLite's guard) names, if any.
const TGeheimeSpalten* VerweigerteGeheimnisse(const QString& meldung);
// PostgreSQL: refuses a text of more than one command before anything of it runs.
void PostgresEineAnweisung(const QSqlDatabase& db, const QString& sql);
sqlite3* SqliteVerbindung(const QSqlDatabase& db);
// SQLite: refuses a text whose prepared statement writes, and names a function the guard refused.
void SqliteNurLesend(const QSqlDatabase& db, const QString& sql);

} // namespace konsole_intern

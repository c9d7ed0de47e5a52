#pragma once

#include "shell/sqlkonsole.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// What the console's connection (sqlkonsole_zugang.cpp) and its reading (sqlkonsole_abfrage.cpp) share.
namespace konsole_intern {

// The table with secret columns that a refusal of the server (or of SQLite's guard) names, if any.
const TGeheimeSpalten* VerweigerteGeheimnisse(const QString& meldung);
// PostgreSQL: refuses a text of more than one command before anything of it runs.
void PostgresEineAnweisung(const QSqlDatabase& db, const QString& sql);
sqlite3* SqliteVerbindung(const QSqlDatabase& db);
// SQLite: refuses a text whose prepared statement writes, and names a function the guard refused.
void SqliteNurLesend(const QSqlDatabase& db, const QString& sql);

} // namespace konsole_intern

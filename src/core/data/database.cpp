#include "core/data/database.h"

namespace {
QString g_main = kMainConnection;
QString g_local = kLocalConnection;
} // namespace

QSqlDatabase MainDb() { return QSqlDatabase::database(g_main, false); }
QSqlDatabase LocalDb() { return QSqlDatabase::database(g_local, false); }
void SetMainDb(const QSqlDatabase& db) { g_main = db.connectionName(); }
void SetLocalDb(const QSqlDatabase& db) { g_local = db.connectionName(); }

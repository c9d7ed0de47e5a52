#pragma once

#include <QSqlDatabase>

struct sqlite3;

// The SQLite connection under `db`, for what Qt's driver does not offer (busy handler, row reader, the
// console's guard); null when `db` is closed or runs on a server.
sqlite3* SqliteHandle(const QSqlDatabase& db);

#pragma once

#include <QSqlDatabase>
#include <QString>

// Takes the write lock `name` ("Angestellte", …) for the transaction open on `db`, so saves of one kind from
// several workstations run one after the other. A row of its own in Schreibsperren (made when missing) is read
// for update, so the lock exists whatever else the database holds: no settings row, no row of the kind yet.
// SQLite's write transaction holds the whole file already. Throws EDatenbankFehler outside a transaction.
void SperreSchreiben(const QString& name, const QSqlDatabase& db);

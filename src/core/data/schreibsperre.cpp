#include "core/data/schreibsperre.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/transaction.h"

void SperreSchreiben(const QString& name, const QSqlDatabase& db) {
    const TSqlDialect d = DialectOf(db);
    if (d == TSqlDialect::SQLite)
        return;  // BEGIN IMMEDIATE holds the file
    if (!TTransaktion::InTransaction(db))
        throw EDatenbankFehler(QStringLiteral("Die Schreibsperre \"%1\" gilt nur in einer Transaktion.").arg(name));
    // A second transaction inserting the same row waits for the first's commit and then takes the row's lock.
    TQuery(db, QStringLiteral("insert into Schreibsperren (Sperre) values (:psperre)") +
                   (d == TSqlDialect::MySQL ? QStringLiteral(" on duplicate key update Sperre = Sperre") : QStringLiteral(" on conflict do nothing")))
        .Param(QStringLiteral("psperre"), name)
        .ExecSQL();
    TQuery(db, QStringLiteral("select Sperre from Schreibsperren where Sperre = :psperre for update")).Param(QStringLiteral("psperre"), name).Open();
}

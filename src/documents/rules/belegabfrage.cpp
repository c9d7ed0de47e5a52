/*
 * Chooses connection and SQL text each time a statement runs, so the base class starts with an
 * invalid database. Both ways of running pick the dialect's text first; Ausfuehren then uses a
 * query of its own with the data set's parameters.
 */
#include "documents/rules/belegabfrage.h"

#include "core/data/database.h"
#include "core/data/query.h"

TBelegAbfrage::TBelegAbfrage(const QString& name, TVerbindung verbindung, const QString& sql, QObject* parent)
    : TDataSet(QSqlDatabase(), sql, parent), m_verbindung(verbindung), m_standardSql(sql) {
    setObjectName(name);
}

void TBelegAbfrage::SetDialektSql(TSqlDialect dialekt, const QString& sql) { m_dialektSql.insert(int(dialekt), sql); }

QString TBelegAbfrage::SqlFuer(TSqlDialect dialekt) const { return m_dialektSql.value(int(dialekt), m_standardSql); }

void TBelegAbfrage::WaehleSql(const QSqlDatabase& db) {
    // Without dialect texts the current SQL stays untouched; with them, a dialect lacking its own
    // text gets the common one back.
    if (m_dialektSql.isEmpty())
        return;
    const QString sql = SqlFuer(DialectOf(db));
    if (sql != SQL())
        SetSQL(sql);
}

QSqlDatabase TBelegAbfrage::AktuelleDatenbank() const { return m_verbindung == Lokal ? LocalDb() : MainDb(); }

void TBelegAbfrage::Oeffnen() {
    const QSqlDatabase db = AktuelleDatenbank();
    SetDatabase(db);
    WaehleSql(db);
    Open();
}

int TBelegAbfrage::Ausfuehren() {
    const QSqlDatabase db = AktuelleDatenbank();
    WaehleSql(db);
    TQuery q(db, SQL());
    for (auto it = Params().cbegin(); it != Params().cend(); ++it)
        q.Param(it.key(), it.value());
    return q.ExecSQL();
}

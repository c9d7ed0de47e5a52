#pragma once

#include "core/data/query.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

// A fresh, empty database of one dialect for one test. SQLite: a file in a temporary folder. PostgreSQL and
// MariaDB: a schema (PostgreSQL) or database (MariaDB) of its own on the server named by RV_TEST_PG /
// RV_TEST_MYSQL ("host=… port=… dbname=… user=… password=…"), dropped again at the end.
class TTestDatabase {
public:
    explicit TTestDatabase(TSqlDialect dialect, const QString& sqliteFile = QString());
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    bool Available() const { return m_db.isValid() && m_db.isOpen(); }
    QString Unavailable() const { return m_reason; }  // why it is not available
    QSqlDatabase& Db() { return m_db; }
    TSqlDialect Dialect() const { return m_dialect; }
    // A second, independent connection to the same database (concurrency tests). It belongs to the calling
    // thread: a worker thread opens its own and closes and removes it (QSqlDatabase::removeDatabase) before
    // it ends.
    QSqlDatabase OpenSecondConnection();

    // What a separate process (a second workstation) needs to open this database: the dialect and the file
    // (SQLite) or the schema or database made for the test (servers). The server and its login the process
    // takes from its own RV_TEST_PG / RV_TEST_MYSQL, inherited from the test, so no password is on a command line.
    QStringList ProcessArguments() const;
    // In such a process: a connection of its own to the database named by those arguments, open and prepared
    // as the test's own (SQLite waits for the other workstation's lock; server sessions as the program's).
    static QSqlDatabase OpenFromProcessArguments(const QStringList& args, const QString& connectionName);

    // Connection settings parsed from "key=value key=value".
    static QHash<QString, QString> ParseSettings(const QString& text);

private:
    TSqlDialect m_dialect;
    QSqlDatabase m_db;
    QString m_connName;
    QString m_schema;  // server: the schema or database made for this test
    QString m_reason;
    QString m_tempDir;
    QStringList m_extraConnections;
    QMutex m_mutex;  // worker threads open connections of their own
    QHash<QString, QString> m_settings;
};

const char* DialectName(TSqlDialect d);
// Test names and failure messages show the dialect by name.
void PrintTo(TSqlDialect d, std::ostream* os);

// For TEST_P over the three dialects: INSTANTIATE_TEST_SUITE_P(Dialekte, X, AllDialects(), DialectParamName);
inline auto AllDialects() {
    return ::testing::Values(TSqlDialect::SQLite, TSqlDialect::PostgreSQL, TSqlDialect::MySQL);
}
std::string DialectParamName(const ::testing::TestParamInfo<TSqlDialect>& info);

#define RV_REQUIRE_DB(testdb)                                                                                        \
    do {                                                                                                             \
        if (!(testdb).Available())                                                                                   \
            GTEST_SKIP() << (testdb).Unavailable().toStdString();                                                    \
    } while (0)

// SQLite's plan of a statement with its values bound, one line a step ("SCAN Artikelstamm USING INDEX …").
QStringList SqlitePlan(const QSqlDatabase& db, const QString& sql, const QVariantMap& params = {});
// The step of a plan that reads every row of `table` from the table itself; empty when the plan reaches the
// table's rows only through an index.
QString TableScanStep(const QStringList& plan, const QString& table);
// The step of a plan that sorts the rows it read for the order; empty when they come in the order asked for.
QString SortStep(const QStringList& plan);
// Gives the SQLite planner the statistics ANALYZE writes for an article master of 100,000 articles in 60 groups
// (names nearly unique, every article in a group of its size, most barcodes unique), as a shop's database
// has them once the program optimised it; the table's rows stay as they are.
void SqliteStatistikGrosserArtikelstamm(const QSqlDatabase& db);
// Runs `pruefe` on a SQLite database twice: with the planner knowing nothing of the rows, then with the
// statistics of a shop's article master.
void OhneUndMitStatistik(const QSqlDatabase& db, const std::function<void()>& pruefe);

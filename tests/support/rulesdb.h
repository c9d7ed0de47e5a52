#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// The complete main schema, without the rows of a new installation (tests write their own).
void CreateRulesTables(QSqlDatabase& db);
// The local scratch database (entry positions and parked till positions).
void CreateLocalRulesTables(QSqlDatabase& db);

// Inserts one row; columns and values from the map (values bound, so any text is safe).
void InsertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& values);
int CountRows(const QSqlDatabase& db, const QString& table, const QString& where = QString());

// Runs `work` on two threads at once, each with its own connection to the test database, as two
// workstations would. Returns the error messages of both (empty when both ran through).
QStringList RunOnTwoWorkstations(TTestDatabase& tdb, const std::function<void(QSqlDatabase& db, int workstation)>& work);

// A line keyed by a waiter's phone onto the table: its own MAX+1 read and insert, outside this program's
// drawing lock, sent again until the database takes it (a number taken meanwhile, a busy database).
void PhoneKeysLine(const QSqlDatabase& db, int tisch);

// A test on a fresh main database of the parameter's dialect with the rule tables, firm 1 current.
class RulesDbTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override;
    void TearDown() override;
    QSqlDatabase& Db() { return tdb->Db(); }

    std::unique_ptr<TTestDatabase> tdb;
};

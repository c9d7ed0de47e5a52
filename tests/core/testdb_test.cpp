/*
 * Runs once per SQL dialect and checks that a test database starts empty and that a row written on
 * one connection is read on a second.
 */
#include "support/testdb.h"
#include "support/testsupport.h"

class TestDatabaseTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(TestDatabaseTest, GivesAnEmptyDatabaseOfItsOwnThatTwoConnectionsShare) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    EXPECT_EQ(DialectOf(t.Db()), GetParam());
    if (GetParam() == TSqlDialect::SQLite)
        EXPECT_TRUE(t.Db().tables().isEmpty());  // servers list other schemas' tables too
    TQuery(t.Db(), QStringLiteral("create table Probe (Firma integer)")).ExecSQL();
    TQuery(t.Db(), QStringLiteral("insert into Probe (Firma) values (7)")).ExecSQL();
    QSqlDatabase second = t.OpenSecondConnection();
    ASSERT_TRUE(second.isOpen());
    TQuery q(second, QStringLiteral("select Firma from Probe"));
    q.Open();
    // The column was created as Firma and is asked for as firma: the lookup must ignore case,
    // whatever spelling the server reports.
    EXPECT_EQ(q.AsInteger(QStringLiteral("firma")), 7);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TestDatabaseTest, AllDialects(), DialectParamName);

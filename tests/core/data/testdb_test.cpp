#include "support/testdb.h"
#include "support/testsupport.h"

class TestDatabaseTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(TestDatabaseTest, GivesAnEmptyDatabaseOfItsOwnThatTwoConnectionsShare) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    EXPECT_EQ(DialectOf(t.Db()), GetParam());
    // PostgreSQL lists the tables of every schema, those of tests running beside this one too ("schema.table").
    QString own;
    if (GetParam() == TSqlDialect::PostgreSQL) {
        TQuery s(t.Db(), QStringLiteral("select current_schema() as s"));
        s.Open();
        own = s.AsString(QStringLiteral("s")) + QLatin1Char('.');
    }
    for (const QString& table : t.Db().tables())
        EXPECT_FALSE(own.isEmpty() || table.startsWith(own)) << table.toStdString();
    TQuery(t.Db(), QStringLiteral("create table Probe (Firma integer)")).ExecSQL();
    TQuery(t.Db(), QStringLiteral("insert into Probe (Firma) values (7)")).ExecSQL();
    QSqlDatabase second = t.OpenSecondConnection();
    ASSERT_TRUE(second.isOpen());
    TQuery q(second, QStringLiteral("select Firma from Probe"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("firma")), 7);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TestDatabaseTest, AllDialects(), DialectParamName);

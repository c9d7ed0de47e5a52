#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/data/transaction.h"
#include "support/testdb.h"
#include "support/testsupport.h"

class TransactionTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    int Count(QSqlDatabase& db, const QString& table) {
        TQuery q(db, QStringLiteral("select count(*) as N from ") + table);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    // The activity log and a table of receipts on the main connection.
    void ProtokollUndBelege(QSqlDatabase& db) {
        TQuery(db, QStringLiteral("create table Protokoll (DatumZeit timestamp, Aufzeichnung varchar(255), Benutzer varchar(50))")).ExecSQL();
        TQuery(db, QStringLiteral("create table Belege (Nr integer primary key)")).ExecSQL();
        SetMainDb(db);
    }
};

TEST_P(TransactionTest, FailureRollsBackShowsTheErrorAndLogsAfterTheRollback) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    ProtokollUndBelege(db);
    Session().CurrentUser = QStringLiteral("Kassa1");

    QStringList status;
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: "), mrOk);
    const bool ok = RunInTransaction(db, QStringLiteral("Lieferscheinspeicherung"), [&] {
        TQuery(db, QStringLiteral("insert into Belege (Nr) values (1)")).ExecSQL();
        // Nested work joins the outer transaction instead of committing on its own.
        EXPECT_TRUE(RunInTransaction(db, QStringLiteral("innen"), [&] {
            TQuery(db, QStringLiteral("insert into Belege (Nr) values (2)")).ExecSQL();
        }));
        throw ETestException(QString(200, QLatin1Char('x')));
    }, [&](const QString& s) { status << s; });

    EXPECT_FALSE(ok);
    EXPECT_EQ(Count(db, QStringLiteral("Belege")), 0);
    EXPECT_TRUE(prompts->seen.last().text.endsWith(QStringLiteral("\r\rTransaktion wurde zurückgesetzt.")));
    EXPECT_EQ(status, (QStringList{QStringLiteral("Fehler:Transaktion wird zurückgesetzt"),
                                   QStringLiteral("Transaktion wurde zurückgesetzt")}));
    TQuery log(db, QStringLiteral("select Aufzeichnung, Benutzer from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    const QString text = log.AsString(QStringLiteral("Aufzeichnung"));
    EXPECT_EQ(text.size(), 150);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler Lieferscheinspeicherung: xxx")));
    EXPECT_EQ(log.AsString(QStringLiteral("Benutzer")), QStringLiteral("Kassa1"));

    EXPECT_TRUE(RunInTransaction(db, QStringLiteral("zwei"), [&] {
        TQuery(db, QStringLiteral("insert into Belege (Nr) values (5)")).ExecSQL();
    }));
    EXPECT_EQ(Count(db, QStringLiteral("Belege")), 1);
}

// The loser of a race with another workstation reads the reason itself; the rollback and the log line are
// those of any error.
TEST_P(TransactionTest, AConflictWithAnotherWorkstationShowsItsReasonAloneAndIsLogged) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    ProtokollUndBelege(db);
    const QString grund = QStringLiteral("Die Positionen des Tisches wurden inzwischen an einem anderen Platz geändert!");
    prompts->Expect(grund, mrOk);
    EXPECT_FALSE(RunInTransaction(db, QStringLiteral("Gastrobarverkaufspeicherung"), [&] {
        TQuery(db, QStringLiteral("insert into Belege (Nr) values (1)")).ExecSQL();
        throw EKonflikt(grund);
    }));
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_EQ(prompts->seen.last().text, grund);
    EXPECT_EQ(Count(db, QStringLiteral("Belege")), 0);
    TQuery log(db, QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    EXPECT_EQ(log.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Fehler Gastrobarverkaufspeicherung: ") + grund);
}

TEST_P(TransactionTest, AFailingStatementLeavesNoRowOfTheOperationButItsLogRow) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    TQuery(db, QStringLiteral("create table Protokoll (DatumZeit timestamp, Aufzeichnung varchar(255), Benutzer varchar(50))")).ExecSQL();
    TQuery(db, QStringLiteral("create table Belege (Nr integer primary key, Text varchar(10))")).ExecSQL();
    SetMainDb(db);
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"), mrOk);
    const bool ok = RunInTransaction(db, QStringLiteral("Rechnungspeicherung"), [&] {
        TQuery(db, QStringLiteral("insert into Belege (Nr, Text) values (1, 'erste')")).ExecSQL();
        TQuery(db, QStringLiteral("insert into Belege (Nr, Text) values (1, 'doppelt')")).ExecSQL();  // same key
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Count(db, QStringLiteral("Belege")), 0);
    TQuery log(db, QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    const QString text = log.AsString(QStringLiteral("Aufzeichnung"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler Rechnungspeicherung: "))) << text.toStdString();
    EXPECT_GT(text.size(), QStringLiteral("Fehler Rechnungspeicherung: ").size());  // with the database's error
    EXPECT_LE(text.size(), 150);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TransactionTest, AllDialects(), DialectParamName);

TEST_P(TransactionTest, AFailedCommitEndsTheTransactionSoTheNextOneWorks) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    if (t.Dialect() == TSqlDialect::MySQL)
        GTEST_SKIP() << "MySQL checks every constraint at the statement; its COMMIT has nothing left to refuse";
    QSqlDatabase& db = t.Db();
    TQuery(db, QStringLiteral("create table Protokoll (DatumZeit timestamp, Aufzeichnung varchar(255), Benutzer varchar(50))")).ExecSQL();
    TQuery(db, QStringLiteral("create table Kopf (Nr integer primary key)")).ExecSQL();
    // A foreign key checked only at COMMIT makes the commit itself fail.
    TQuery(db, QStringLiteral("create table Pos (Nr integer primary key, Kopf integer references Kopf (Nr) "
                              "deferrable initially deferred)")).ExecSQL();
    if (t.Dialect() == TSqlDialect::SQLite)
        TQuery(db, QStringLiteral("PRAGMA foreign_keys=ON")).ExecSQL();
    SetMainDb(db);

    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"), mrOk);
    EXPECT_FALSE(RunInTransaction(db, QStringLiteral("Belegspeicherung"), [&] {
        TQuery(db, QStringLiteral("insert into Pos (Nr, Kopf) values (1, 99)")).ExecSQL();
    }));
    EXPECT_FALSE(TTransaktion::InTransaction(db));
    EXPECT_EQ(Count(db, QStringLiteral("Pos")), 0);

    // The connection is out of the failed transaction: the next one begins, commits and its rows stay.
    EXPECT_TRUE(RunInTransaction(db, QStringLiteral("zweite"), [&] {
        TQuery(db, QStringLiteral("insert into Kopf (Nr) values (1)")).ExecSQL();
        TQuery(db, QStringLiteral("insert into Pos (Nr, Kopf) values (2, 1)")).ExecSQL();
    }));
    TQuery log(db, QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    EXPECT_TRUE(log.AsString(QStringLiteral("Aufzeichnung")).startsWith(QStringLiteral("Fehler Belegspeicherung: ")));
    EXPECT_FALSE(TTransaktion::InTransaction(db));
    EXPECT_EQ(Count(db, QStringLiteral("Pos")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("Protokoll")), 1);
}

// What must wait for a person runs after the commit of the transaction open on the connection (a nested one
// waits for the outer commit), at once without one, and never after a rollback or a failed commit.
TEST_P(TransactionTest, WhatWaitsForTheCommitRunsAfterItAndNeverAfterARollback) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    TQuery(db, QStringLiteral("create table Protokoll (DatumZeit timestamp, Aufzeichnung varchar(255), Benutzer varchar(50))")).ExecSQL();
    SetMainDb(db);
    QStringList gelaufen;
    const auto merke = [&](const char* was) {
        return [&gelaufen, was] {
            gelaufen << QString::fromLatin1(was) + (TTransaktion::InTransaction(MainDb()) ? QStringLiteral(" offen") : QString());
        };
    };
    NachDemCommit(db, merke("ohne"));
    EXPECT_EQ(gelaufen, QStringList{QStringLiteral("ohne")});

    gelaufen.clear();
    EXPECT_TRUE(RunInTransaction(db, QStringLiteral("aussen"), [&] {
        NachDemCommit(db, merke("eins"));
        EXPECT_TRUE(RunInTransaction(db, QStringLiteral("innen"), [&] { NachDemCommit(db, merke("zwei")); }));
        EXPECT_TRUE(gelaufen.isEmpty());
    }));
    EXPECT_EQ(gelaufen, (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));

    gelaufen.clear();
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"), mrOk);
    EXPECT_FALSE(RunInTransaction(db, QStringLiteral("scheitert"), [&] {
        NachDemCommit(db, merke("verworfen"));
        throw ETestException(QStringLiteral("kaputt"));
    }));
    EXPECT_TRUE(gelaufen.isEmpty());
    // the next transaction starts with nothing left over
    EXPECT_TRUE(RunInTransaction(db, QStringLiteral("danach"), [] {}));
    EXPECT_TRUE(gelaufen.isEmpty());
}

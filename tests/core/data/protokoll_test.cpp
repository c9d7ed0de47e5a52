/*
 * Tests the log writer WriteProtokoll and the user stamps on edited rows against real tables, once
 * per dialect. The two treat errors in opposite ways: a log row that cannot be written is dropped
 * without disturbing the caller, while a stamp that cannot be set raises. WriteProtokoll takes no
 * connection, so SetMainDb comes before it in each test; the stamps work on a dataset that is
 * already in edit state.
 */
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/data/transaction.h"
#include "core/data/datalayer_support.h"
#include "support/testdb.h"
#include "support/testsupport.h"

class ProtokollTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    // Called by the tests themselves, because one of them logs before the table exists and two
    // others need a narrower Aufzeichnung column and build their own table.
    void CreateProtokoll(TTestDatabase& t) {
        Exec(t.Db(), QStringLiteral("create table Protokoll (DatumZeit ") + DateTimeType(t.Dialect()) +
                         QStringLiteral(", Aufzeichnung varchar(255), Benutzer varchar(50))"));
    }
};

TEST_P(ProtokollTest, UserIsCutTo50TextStaysWholeAndSecretsNeverReachTheLog) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateProtokoll(t);
    SetMainDb(t.Db());
    // A registered value is blanked wherever it appears, even in the middle of a sentence. The
    // last case uses "abc", which is not registered here: there the key PWD= alone is enough to
    // blank what follows up to the semicolon.
    RegisterSecretValue(QStringLiteral("Tolmanek3Geheim"));
    const QDateTime when(QDate(2023, 12, 24), QTime(15, 30, 5));
    // The ten X at the end show which part is cut: 50 u must remain. In the same way the final "!"
    // of text150 shows that the text keeps its last character.
    const QString user60 = QString(50, QLatin1Char('u')) + QString(10, QLatin1Char('X'));
    const QString text150 = QString(149, QLatin1Char('t')) + QLatin1Char('!');

    struct Case { QString user, text, storedUser, storedText; };
    const Case cases[] = {
        {user60, text150, QString(50, QLatin1Char('u')), text150},
        {QStringLiteral("Kassa1"), QStringLiteral("Fehler: connect failed host=db password=Tolmanek3Geheim;"),
         QStringLiteral("Kassa1"), QStringLiteral("Fehler: connect failed host=db password=***;")},
        {QStringLiteral("Kassa1"), QStringLiteral("Anmeldung mit Tolmanek3Geheim fehlgeschlagen"), QStringLiteral("Kassa1"),
         QStringLiteral("Anmeldung mit *** fehlgeschlagen")},
        {QStringLiteral("Kassa1"), QStringLiteral("PWD=abc;UID=sa"), QStringLiteral("Kassa1"), QStringLiteral("PWD=***;UID=sa")},
    };
    for (const Case& c : cases) {
        // Leaves just the row of this case in the table, so the query below needs no filter or
        // order.
        Exec(t.Db(), QStringLiteral("delete from Protokoll"));
        WriteProtokoll(c.user, c.text, when);
        TQuery q(t.Db(), QStringLiteral("select * from Protokoll"));
        q.Open();
        ASSERT_FALSE(q.IsEmpty()) << c.text.toStdString();
        EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), c.storedUser);
        EXPECT_EQ(q.AsString(QStringLiteral("Aufzeichnung")), c.storedText);
        EXPECT_EQ(q.AsDateTime(QStringLiteral("DatumZeit")), when);
    }
}

TEST_P(ProtokollTest, LoggingNeverFailsItsCallerAndLeavesTheConnectionUsable) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    SetMainDb(t.Db());
    // Opened while the main connection is still in use, because the log must remain readable after
    // that one is closed further down.
    QSqlDatabase pruefung = t.OpenSecondConnection();
    // Runs a new query on each call, so every check sees the current rows.
    auto texte = [&] {
        QStringList out;
        TQuery q(pruefung, QStringLiteral("select Aufzeichnung from Protokoll order by Aufzeichnung"));
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsString(QStringLiteral("Aufzeichnung"));
        return out;
    };
    // No table Protokoll: the database error is swallowed, and the next statement of the caller runs.
    EXPECT_NO_THROW(WriteProtokoll(QStringLiteral("A"), QStringLiteral("ohne Tabelle"), Now()));
    CreateProtokoll(t);
    // The line logged before the table existed is lost; it is not kept and written later.
    EXPECT_TRUE(texte().isEmpty());
    // A text longer than the column is refused on every database; the caller goes on and the next row is
    // written.
    const QString lang(400, QLatin1Char('x'));
    EXPECT_NO_THROW(WriteProtokoll(QStringLiteral("A"), lang, Now()));
    WriteProtokoll(QStringLiteral("A"), QStringLiteral("danach"), Now());
    EXPECT_EQ(texte(), QStringList{QStringLiteral("danach")});
    // The main connection closed: nothing happens, nothing is reported and the connection stays closed.
    t.Db().close();
    EXPECT_NO_THROW(WriteProtokoll(QStringLiteral("A"), QStringLiteral("geschlossen"), Now()));
    EXPECT_FALSE(t.Db().isOpen());
    // Covers the whole test: neither the missing table, the overlong text nor the closed
    // connection may open a prompt.
    EXPECT_TRUE(prompts->seen.isEmpty());
    EXPECT_FALSE(texte().contains(QStringLiteral("geschlossen")));
}

TEST_P(ProtokollTest, BlankingASecretNeverPushesAFittingTextOverTheColumn) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    Exec(t.Db(), QStringLiteral("create table Protokoll (DatumZeit ") + DateTimeType(t.Dialect()) +
                     QStringLiteral(", Aufzeichnung varchar(150), Benutzer varchar(50))"));
    SetMainDb(t.Db());
    // 144 + 6 characters fill the column exactly. A mask of three stars for the one-character
    // secret would make 152, the row would be refused and the line lost, so the mask must not be
    // longer than what it replaces.
    const QString text = QString(144, QLatin1Char('t')) + QStringLiteral(" pwd=a");  // 150 characters
    WriteProtokoll(QStringLiteral("A"), text, Now());
    TQuery q(t.Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Aufzeichnung")), QString(144, QLatin1Char('t')) + QStringLiteral(" pwd=*"));
}

TEST_P(ProtokollTest, ALogRowThatCannotBeWrittenLeavesTheCallersTransactionIntact) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    Exec(t.Db(), QStringLiteral("create table Protokoll (DatumZeit ") + DateTimeType(t.Dialect()) +
                     QStringLiteral(", Aufzeichnung varchar(150), Benutzer varchar(50))"));
    Exec(t.Db(), QStringLiteral("create table Belege (Nr integer primary key)"));
    SetMainDb(t.Db());
    const bool ok = RunInTransaction(t.Db(), QStringLiteral("Belegspeicherung"), [&] {
        Exec(t.Db(), QStringLiteral("insert into Belege (Nr) values (1)"));
        WriteProtokoll(QStringLiteral("A"), QStringLiteral("vorher"), Now());
        // Longer than the column: the servers refuse the row, and the log swallows that.
        WriteProtokoll(QStringLiteral("A"), QString(400, QLatin1Char('x')), Now());
        // This insert is the real check. On a database that aborts the whole transaction after a
        // failed statement, as PostgreSQL does, it would fail if WriteProtokoll left its error
        // behind in the caller's transaction.
        Exec(t.Db(), QStringLiteral("insert into Belege (Nr) values (2)"));
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(prompts->seen.isEmpty());
    EXPECT_EQ(Count(t.Db(), QStringLiteral("Belege")), 2);
    // The log row written before the refused one must survive too, so undoing the failure may not
    // reach further back than that single row.
    TQuery q(t.Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung = 'vorher'"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 1);
}

TEST_P(ProtokollTest, StampsCutTheUserAndKeepTheLast80CharactersOfAktionen) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    Exec(t.Db(), QStringLiteral("create table Pos (ID integer primary key, benutzer varchar(50), benutzerdatum ") +
                     DateTimeType(t.Dialect()) + QStringLiteral(", Aktionen varchar(255))"));
    // 7 + 68 = 75 characters. With the 12 of the action that makes 87, seven more than the 80 that
    // are kept, so exactly the leading "ABCDEFG" must disappear.
    const QString old75 = QStringLiteral("ABCDEFG") + QString(68, QLatin1Char('o'));
    TQuery(t.Db(), QStringLiteral("insert into Pos (ID, Aktionen) values (1, :pa)")).Param(QStringLiteral("pa"), old75).ExecSQL();
    Exec(t.Db(), QStringLiteral("insert into Pos (ID, Aktionen) values (2, 'kurz')"));

    TDataSet ds(t.Db(), QStringLiteral("select * from Pos order by ID"));
    // Names the table and the key column by which Post finds the row to update.
    ds.SetUpdateTable(QStringLiteral("Pos"), {QStringLiteral("ID")});
    ds.Open();
    const QDateTime when(QDate(2023, 12, 24), QTime(10, 0));
    const QString action = QStringLiteral("202312241000");  // 12 characters
    // The row has to be in edit state before it is stamped. The stamp then only fills fields, and
    // the caller's own Post saves them together with its other changes.
    ds.Edit();
    StampBenutzerAktion(ds, QString(60, QLatin1Char('b')), action, when);
    EXPECT_EQ(ds.State(), dsEdit);  // the stamp does not post
    ds.Post();
    ds.Next();
    ds.Edit();
    // "kurz" and "LSE_" give 8 characters, far below the limit, so the old text stays whole and
    // the action is appended without a separator.
    StampBenutzerAktion(ds, QStringLiteral("Kassa1"), QStringLiteral("LSE_"), when);
    ds.Post();

    // Reads the rows back with a separate query, so the checks see what was stored and not the
    // fields held by ds.
    TQuery q(t.Db(), QStringLiteral("select * from Pos order by ID"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), old75.mid(7) + action);
    EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")).size(), 80);
    EXPECT_EQ(q.AsString(QStringLiteral("benutzer")), QString(50, QLatin1Char('b')));
    EXPECT_EQ(q.AsDateTime(QStringLiteral("benutzerdatum")), when);
    q.Next();
    EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), QStringLiteral("kurzLSE_"));

    // A row without stamp columns makes the caller's save fail.
    TDataSet ohne(t.Db(), QStringLiteral("select ID from Pos"));
    ohne.SetUpdateTable(QStringLiteral("Pos"), {QStringLiteral("ID")});
    ohne.Open();
    ohne.Edit();
    // Pos does have the stamp columns, but this dataset selected only ID, so there is no field to
    // fill. Unlike the log, the stamp passes the error on, and the caller cannot save a row
    // without its stamp unnoticed.
    EXPECT_THROW(StampBenutzer(ohne, QStringLiteral("x"), when), EDatenbankFehler);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ProtokollTest, AllDialects(), DialectParamName);

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/data/zeilenleser.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

class ZeilenLeserTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("zeilenleser_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        TQuery(db, QStringLiteral("create table T (ID integer, Ganz integer, Zahl double, Text varchar(40), Datum text, Roh blob)")).ExecSQL();
    }
    void TearDown() override {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zeilenleser_test"));
        RvTest::TearDown();
    }
    QSqlDatabase db;
};

// On SQLite the reader steps the statement itself: every column of every kind of value must come out as Qt's
// driver gives it (type and value), its numbers as the variant's toDouble and toLongLong would give them.
TEST_F(ZeilenLeserTest, GivesTheValuesOfQtsDriver) {
    TQuery(db, QStringLiteral("insert into T values (1, 42, 2.675, 'Getränke; \"Bio\"', '2024-03-01T12:00:00.000', x'00ff41'), "
                              "(2, null, null, null, null, null), (3, -7, 3, '12.5', '2024-03-02T12:00:00.000', ''), "
                              "(4, 9007199254740993, -0.0, '', 'x', x''), (5, '17', '1,5', ' 8 ', '', 'Text')"))
        .ExecSQL();
    const QString sql = QStringLiteral("select ID, Ganz, Zahl, Text, Datum, Roh, Zahl * 2 as Doppelt from T order by ID");
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql));
    TZeilenLeser l(db, sql);
    l.Ausfuehren();
    ASSERT_EQ(l.Spalten(), 7);
    EXPECT_EQ(l.Spaltenname(6), QStringLiteral("Doppelt"));
    int zeilen = 0;
    while (q.next()) {
        ASSERT_TRUE(l.Naechste());
        ++zeilen;
        for (int s = 0; s < 7; ++s) {
            const QVariant erwartet = q.value(s), wert = l.Wert(s);
            EXPECT_EQ(wert.typeId(), erwartet.typeId()) << zeilen << "/" << s;
            EXPECT_EQ(wert.isNull(), erwartet.isNull()) << zeilen << "/" << s;
            EXPECT_EQ(wert, erwartet) << zeilen << "/" << s;
            EXPECT_EQ(l.Zahl(s), erwartet.toDouble()) << zeilen << "/" << s;
            EXPECT_EQ(l.Ganz(s), erwartet.toLongLong()) << zeilen << "/" << s;
            // Art tells what the value is; a text's bytes are its UTF-8.
            const TZeilenLeser::TArt art = l.Art(s);
            EXPECT_EQ(art == TZeilenLeser::TArt::Null, erwartet.isNull()) << zeilen << "/" << s;
            if (art == TZeilenLeser::TArt::Ganz) {
                EXPECT_EQ(erwartet.typeId(), QMetaType::LongLong) << zeilen << "/" << s;
            }
            if (art == TZeilenLeser::TArt::Text) {
                EXPECT_EQ(l.Utf8(s).toByteArray(), erwartet.toString().toUtf8()) << zeilen << "/" << s;
            }
        }
    }
    EXPECT_EQ(zeilen, 5);
    EXPECT_FALSE(l.Naechste());
}

// Parameters by name as the statements write them, dates in the one form SQLite keeps; a statement run again
// starts over; a broken statement throws with the database's message.
TEST_F(ZeilenLeserTest, BindsByNameRunsAgainAndThrows) {
    TQuery(db, QStringLiteral("insert into T (ID, Text, Datum) values (1, 'a', '2024-03-01T00:00:00.000'), (2, 'b', '2024-03-01T23:59:59.000'), "
                              "(3, 'c', '2024-03-02T00:00:00.000')"))
        .ExecSQL();
    TZeilenLeser l(db, QStringLiteral("select Text from T where Datum >= :pvon and Datum < :pbis and Text <> :ptext and ID > :pid order by ID"));
    const struct {
        QVariant von, bis, text, id;
        const char* erwartet;
    } faelle[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 2), QStringLiteral("x"), 0, "ab"},
        {QDateTime(QDate(2024, 3, 1), QTime(12, 0)), QDate(2024, 3, 3), QStringLiteral("c"), 0, "b"},
        {QDate(2024, 3, 1), QDate(2024, 3, 3), QStringLiteral("a"), qint64(1), "bc"},
        {QDate(2024, 3, 1), QDate(2024, 3, 3), QStringLiteral("a"), 1.5, "bc"},
    };
    for (const auto& f : faelle) {
        l.Binden(QStringLiteral("pvon"), f.von);
        l.Binden(QStringLiteral("pbis"), f.bis);
        l.Binden(QStringLiteral("ptext"), f.text);
        l.Binden(QStringLiteral("pid"), f.id);
        l.Ausfuehren();
        QString gelesen;
        while (l.Naechste())
            gelesen += l.Wert(0).toString();
        EXPECT_EQ(gelesen, QString::fromLatin1(f.erwartet)) << f.von.toString().toStdString();
    }
    EXPECT_THROW(TZeilenLeser(db, QStringLiteral("select Fehlt from T")), EDatenbankFehler);
    try {
        TZeilenLeser(db, QStringLiteral("select * from Fehlt"));
        ADD_FAILURE() << "no error";
    } catch (const EDatenbankFehler& e) {
        EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("no such table"))) << ExceptionMessage(e).toStdString();
    }
}

// On every database the reader gives what Qt's driver would: PostgreSQL through libpq and MariaDB through its
// C client. Values compared by what the callers take of them (numbers, texts, dates, NULL); a parameter used
// twice, a quote in a text parameter, a reading broken off that leaves the connection free, an error thrown.
class ZeilenLeserDialektTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(ZeilenLeserDialektTest, ReadsAsTheDriverDoesAndLeavesTheConnectionFree) {
    TTestDatabase tdb(GetParam());
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    const QString zeit = GetParam() == TSqlDialect::PostgreSQL ? QStringLiteral("timestamp") : GetParam() == TSqlDialect::MySQL
                                                                                                  ? QStringLiteral("datetime(3)")
                                                                                                  : QStringLiteral("text");
    TQuery(db, QStringLiteral("create table T (ID integer, Ganz bigint, Zahl double precision, Dezimal decimal(12,4), Text varchar(40), "
                              "Zeit %1)").arg(zeit))
        .ExecSQL();
    const auto zeile = [&](int id, const QVariant& ganz, const QVariant& zahl, const QVariant& text, const QVariant& wann) {
        TQuery(db, QStringLiteral("insert into T values (:pid, :pganz, :pzahl, :pzahl, :ptext, :pzeit)"))
            .Param(QStringLiteral("pid"), id)
            .Param(QStringLiteral("pganz"), ganz)
            .Param(QStringLiteral("pzahl"), zahl)
            .Param(QStringLiteral("ptext"), text)
            .Param(QStringLiteral("pzeit"), GetParam() == TSqlDialect::SQLite ? SqliteValue(wann) : wann)
            .ExecSQL();
    };
    zeile(1, qint64(9007199254740993), 2.675, QStringLiteral("Getränke; \"Bio\" l'eau"), QDateTime(QDate(2024, 3, 1), QTime(12, 0, 5, 250)));
    zeile(2, QVariant(QMetaType::fromType<qint64>()), QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<QString>()),
          QVariant(QMetaType::fromType<QDateTime>()));
    zeile(3, qint64(-7), -0.5, QString(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    const QString sql = QStringLiteral("select ID, Ganz, Zahl, Dezimal, Text, Zeit from T where ID >= :pvon and (Text <> :ptext or Text is null) "
                                       "and ID <= :pvon + 10 order by ID");
    // What Qt's driver gives, read whole before the reader runs: no other statement may run beside it.
    QList<QSqlRecord> erwartet;
    {
        TQuery q(db, sql);
        q.Param(QStringLiteral("pvon"), 1).Param(QStringLiteral("ptext"), QStringLiteral("it's"));
        for (q.Open(); !q.Eof(); q.Next())
            erwartet << q.Raw().record();
    }
    TZeilenLeser l(db, sql);
    l.Binden(QStringLiteral("pvon"), 1);
    l.Binden(QStringLiteral("ptext"), QStringLiteral("it's"));
    l.Ausfuehren();
    int zeilen = 0;
    for (const QSqlRecord& r : erwartet) {
        ASSERT_TRUE(l.Naechste());
        if (zeilen++ == 0) {
            ASSERT_EQ(l.Spalten(), 6);
            EXPECT_EQ(l.Spaltenname(4).toLower(), QStringLiteral("text"));
        }
        for (int s = 0; s < 6; ++s) {
            SCOPED_TRACE(std::to_string(zeilen) + "/" + std::to_string(s));
            const QVariant soll = r.value(s), wert = l.Wert(s);
            EXPECT_EQ(wert.isNull(), soll.isNull());
            EXPECT_EQ(l.Art(s) == TZeilenLeser::TArt::Null, soll.isNull());
            if (soll.isNull())
                continue;
            if (s == 5) {
                EXPECT_EQ(DateTimeFromVariant(wert), DateTimeFromVariant(soll));
            } else if (s == 4) {
                EXPECT_EQ(wert.toString(), soll.toString());
                ASSERT_EQ(l.Art(s), TZeilenLeser::TArt::Text);
                EXPECT_EQ(l.Utf8(s).toByteArray(), soll.toString().toUtf8());
            } else {
                EXPECT_EQ(l.Zahl(s), soll.toDouble());
                EXPECT_EQ(l.Ganz(s), soll.toLongLong());
            }
        }
    }
    EXPECT_EQ(zeilen, 3);
    EXPECT_FALSE(l.Naechste());

    // Broken off after one row: the connection runs the next statement.
    {
        TZeilenLeser abbruch(db, QStringLiteral("select ID from T order by ID"));
        abbruch.Ausfuehren();
        ASSERT_TRUE(abbruch.Naechste());
    }
    TQuery danach(db, QStringLiteral("select count(*) as N from T"));
    danach.Open();
    EXPECT_EQ(danach.AsInteger(QStringLiteral("N")), 3);
    // A date parameter against the stored times.
    TZeilenLeser datum(db, QStringLiteral("select ID from T where Zeit >= :pvon and Zeit < :pbis order by ID"));
    datum.Binden(QStringLiteral("pvon"), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    datum.Binden(QStringLiteral("pbis"), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    datum.Ausfuehren();
    QList<qint64> ids;
    while (datum.Naechste())
        ids << datum.Ganz(0);
    EXPECT_EQ(ids, (QList<qint64>{1, 3}));
    EXPECT_THROW(
        {
            TZeilenLeser fehler(db, QStringLiteral("select Fehlt from T"));
            fehler.Ausfuehren();
            fehler.Naechste();
        },
        EDatenbankFehler);
    TQuery nochmal(db, QStringLiteral("select count(*) as N from T"));
    nochmal.Open();
    EXPECT_EQ(nochmal.AsInteger(QStringLiteral("N")), 3);
}

// On PostgreSQL a reading runs without the server's JIT; the connection keeps its own setting afterwards, after
// a reading read to its end, one broken off and one that failed, and inside a transaction until it ends.
TEST(ZeilenLeserPgTest, LeavesTheSessionsJitAsItWas) {
    TTestDatabase tdb(TSqlDialect::PostgreSQL);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    const auto jit = [&] {
        TQuery q(db, QStringLiteral("select current_setting('jit') as J"));
        q.Open();
        return q.AsString(QStringLiteral("J"));
    };
    TQuery(db, QStringLiteral("set jit = on")).ExecSQL();
    const auto lesen = [&](const QString& sql, int zeilen) {
        TZeilenLeser l(db, sql);
        l.Ausfuehren();
        for (int i = 0; i < zeilen && l.Naechste(); ++i)
            EXPECT_EQ(l.Utf8(0).toByteArray(), QByteArray("off")) << sql.toStdString();
    };
    const QString sql = QStringLiteral("select current_setting('jit') from generate_series(1, 3)");
    lesen(sql, 10);
    EXPECT_EQ(jit(), QStringLiteral("on"));
    lesen(sql, 1);
    EXPECT_EQ(jit(), QStringLiteral("on"));
    EXPECT_THROW(lesen(QStringLiteral("select 1 / 0"), 1), EDatenbankFehler);
    EXPECT_EQ(jit(), QStringLiteral("on"));
    {
        TTransaktion t(db);
        lesen(sql, 10);
        t.Commit();
    }
    EXPECT_EQ(jit(), QStringLiteral("on"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ZeilenLeserDialektTest, AllDialects(), DialectParamName);

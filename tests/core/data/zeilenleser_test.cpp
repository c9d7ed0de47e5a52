#include "core/data/query.h"
#include "core/data/zeilenleser.h"
#include "support/testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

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

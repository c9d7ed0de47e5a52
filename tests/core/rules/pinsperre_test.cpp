#include "core/data/schema.h"
#include "core/rules/pinsperre.h"
#include "support/rulesdb.h"

#include <iterator>

// The one count of wrong PINs: three are free, then each wrong one makes the next try wait, twice as long
// as the wait before, up to an hour; each wait's start is one log row without the PIN; a right PIN clears
// the count; logins and the approvals count apart. The count lives in the database per workstation, so a
// new program run or a second instance on the workstation finds the wait, and two workstations count apart.
class PinSperreTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(start);
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    int Sperrzeilen() {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'PIN gesperrt nach%'"));
    }
    int Fehler(const QString& platz, const QString& wer) {
        TQuery q(Db(), QStringLiteral("select Fehler from PinFehlversuche where Arbeitsplatz = :pplatz and Wer = :pwer"));
        q.Param(QStringLiteral("pplatz"), platz).Param(QStringLiteral("pwer"), wer).Open();
        return q.Eof() ? 0 : q.AsInteger(QStringLiteral("Fehler"));
    }
    const QDateTime start{QDate(2025, 3, 1), QTime(9, 0)};
    const QString chef = PinSperreLogin(QStringLiteral("Chef"));
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(PinSperreTest, TheWaitStartsAfterThreeWrongPinsAndDoublesWithEachFurtherOne) {
    TPinSperre& s = PinSperre();
    s.Fehlschlag(chef, start, QStringLiteral("Test Chef"), Db());
    s.Fehlschlag(chef, start, QStringLiteral("Test Chef"), Db());
    EXPECT_EQ(s.Wartezeit(chef, start, Db()), 0);
    EXPECT_EQ(Sperrzeilen(), 0);

    // each row: the wait the wrong PIN starts; the next try comes when that wait has run out
    const int erwartet[] = {60, 120, 240, 480, 960, 1920, 3600, 3600};
    QDateTime jetzt = start;
    for (int i = 0; i < int(std::size(erwartet)); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(s.Wartezeit(chef, jetzt, Db()), 0);
        s.Fehlschlag(chef, jetzt, QStringLiteral("Test Chef"), Db());
        EXPECT_EQ(s.Wartezeit(chef, jetzt, Db()), erwartet[i]);
        EXPECT_TRUE(s.Gesperrt(chef, jetzt.addSecs(erwartet[i] - 1), Db()));
        jetzt = jetzt.addSecs(erwartet[i]);
        EXPECT_FALSE(s.Gesperrt(chef, jetzt, Db()));
    }
    // one log row per wait, naming the place and the login only
    EXPECT_EQ(Sperrzeilen(), int(std::size(erwartet)));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'PIN gesperrt nach 3 falschen Eingaben für 60 s: Test Chef'")), 1);

    // other logins have their own count; the login's letter case is the same login
    EXPECT_FALSE(s.Gesperrt(PinSperreLogin(QStringLiteral("Maria")), start, Db()));
    EXPECT_EQ(PinSperreLogin(QStringLiteral("chef ")), chef);

    // a right PIN clears it: three free tries again
    s.Erfolg(chef, Db());
    EXPECT_FALSE(s.Gesperrt(chef, jetzt, Db()));
    s.Fehlschlag(chef, jetzt, QString(), Db());
    s.Fehlschlag(chef, jetzt, QString(), Db());
    EXPECT_FALSE(s.Gesperrt(chef, jetzt, Db()));
    s.Fehlschlag(chef, jetzt, QString(), Db());
    EXPECT_EQ(s.Wartezeit(chef, jetzt, Db()), 60);
}

TEST_P(PinSperreTest, AWaitOutlivesTheProgramRunAndOtherWorkstationsCountApart) {
    for (int i = 0; i < TPinSperre::kVersuche; ++i)
        PinSperre().Fehlschlag(chef, start, QStringLiteral("Test Chef"), Db());
    // a program started anew, and a second instance with its own connection, find the wait
    QSqlDatabase zweite = tdb->OpenSecondConnection();
    ASSERT_TRUE(zweite.isOpen());
    EXPECT_EQ(TPinSperre().Wartezeit(chef, start.addSecs(10), Db()), 50);
    EXPECT_EQ(TPinSperre().Wartezeit(chef, start.addSecs(10), zweite), 50);
    // the second instance's wrong PIN goes on from the count the first left: the wait doubles
    TPinSperre().Fehlschlag(chef, start.addSecs(60), QStringLiteral("Test Chef"), zweite);
    EXPECT_EQ(PinSperre().Wartezeit(chef, start.addSecs(60), Db()), 120);

    // another workstation counts its own wrong PINs of the same login
    TPinSperre kasse2(QStringLiteral("Kasse-2"));
    EXPECT_FALSE(kasse2.Gesperrt(chef, start, Db()));
    for (int i = 0; i < TPinSperre::kVersuche; ++i)
        kasse2.Fehlschlag(chef, start, QStringLiteral("Test Chef"), zweite);
    EXPECT_EQ(kasse2.Wartezeit(chef, start, Db()), 60);
    EXPECT_EQ(Fehler(PinSperre().Arbeitsplatz(), chef), 4);
    EXPECT_EQ(Fehler(QStringLiteral("Kasse-2"), chef), 3);
    // a right PIN clears the count of its workstation only; so does forgetting a workstation's counts
    kasse2.Erfolg(chef, Db());
    EXPECT_FALSE(kasse2.Gesperrt(chef, start, Db()));
    EXPECT_TRUE(PinSperre().Gesperrt(chef, start.addSecs(60), Db()));
    kasse2.Fehlschlag(chef, start, QString(), Db());
    PinSperre().Leeren(Db());
    EXPECT_FALSE(PinSperre().Gesperrt(chef, start.addSecs(60), Db()));
    EXPECT_EQ(Fehler(QStringLiteral("Kasse-2"), chef), 1);
    zweite.close();
}

TEST_P(PinSperreTest, TwoInstancesCountingAtOnceLoseNoWrongPin) {
    constexpr int kJe = 8;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        TPinSperre sperre(QStringLiteral("Kasse-1"));
        for (int i = 0; i < kJe; ++i)
            sperre.Fehlschlag(chef, start, QStringLiteral("Test Chef"), db);
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Fehler(QStringLiteral("Kasse-1"), chef), 2 * kJe);
    EXPECT_EQ(TPinSperre(QStringLiteral("Kasse-1")).Wartezeit(chef, start, Db()), TPinSperre::WartezeitNach(2 * kJe));
}

// The count's table is one of the schema: a database of an older program gets it when it is connected.
TEST_P(PinSperreTest, AnOlderDatabaseGetsTheTableOfTheCountWhenConnected) {
    TQuery(Db(), QStringLiteral("drop table PinFehlversuche")).ExecSQL();
    EXPECT_EQ(MissingTables(Db(), TDatenbankTeil::Haupt), QStringList{QStringLiteral("PinFehlversuche")});
    CreateSchema(Db(), TDatenbankTeil::Haupt);
    EXPECT_TRUE(MissingTables(Db(), TDatenbankTeil::Haupt).isEmpty());
    for (int i = 0; i < TPinSperre::kVersuche; ++i)
        PinSperre().Fehlschlag(chef, start, QStringLiteral("Test Chef"), Db());
    EXPECT_EQ(PinSperre().Wartezeit(chef, start, Db()), 60);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PinSperreTest, AllDialects(), DialectParamName);

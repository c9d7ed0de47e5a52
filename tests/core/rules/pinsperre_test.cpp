#include "core/rules/pinsperre.h"
#include "support/rulesdb.h"

#include <iterator>

// The one count of wrong PINs: three are free, then each wrong one makes the next try wait, twice as long
// as the wait before, up to an hour; each wait's start is one log row without the PIN; a right PIN clears
// the count; logins and the approvals count apart.
class PinSperreTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        uhr = std::make_unique<FixedClock>(start);
        PinSperre().Leeren();
    }
    void TearDown() override {
        PinSperre().Leeren();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    int Sperrzeilen() {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'PIN gesperrt nach%'"));
    }
    const QDateTime start{QDate(2025, 3, 1), QTime(9, 0)};
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(PinSperreTest, TheWaitStartsAfterThreeWrongPinsAndDoublesWithEachFurtherOne) {
    TPinSperre& s = PinSperre();
    const QString chef = PinSperreLogin(QStringLiteral("Chef"));
    s.Fehlschlag(chef, start, QStringLiteral("Test Chef"));
    s.Fehlschlag(chef, start, QStringLiteral("Test Chef"));
    EXPECT_EQ(s.Wartezeit(chef, start), 0);
    EXPECT_EQ(Sperrzeilen(), 0);

    // each row: the wait the wrong PIN starts; the next try comes when that wait has run out
    const int erwartet[] = {60, 120, 240, 480, 960, 1920, 3600, 3600};
    QDateTime jetzt = start;
    for (int i = 0; i < int(std::size(erwartet)); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(s.Wartezeit(chef, jetzt), 0);
        s.Fehlschlag(chef, jetzt, QStringLiteral("Test Chef"));
        EXPECT_EQ(s.Wartezeit(chef, jetzt), erwartet[i]);
        EXPECT_TRUE(s.Gesperrt(chef, jetzt.addSecs(erwartet[i] - 1)));
        jetzt = jetzt.addSecs(erwartet[i]);
        EXPECT_FALSE(s.Gesperrt(chef, jetzt));
    }
    // one log row per wait, naming the place and the login only
    EXPECT_EQ(Sperrzeilen(), int(std::size(erwartet)));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'PIN gesperrt nach 3 falschen Eingaben für 60 s: Test Chef'")), 1);

    // other logins and the approvals have their own count; the login's letter case is the same login
    EXPECT_FALSE(s.Gesperrt(PinSperreLogin(QStringLiteral("Maria")), start));
    EXPECT_FALSE(s.Gesperrt(kPinSperreFreigabe, start));
    EXPECT_EQ(PinSperreLogin(QStringLiteral("chef ")), chef);

    // a right PIN clears it: three free tries again
    s.Erfolg(chef);
    EXPECT_FALSE(s.Gesperrt(chef, jetzt));
    s.Fehlschlag(chef, jetzt, QString());
    s.Fehlschlag(chef, jetzt, QString());
    EXPECT_FALSE(s.Gesperrt(chef, jetzt));
    s.Fehlschlag(chef, jetzt, QString());
    EXPECT_EQ(s.Wartezeit(chef, jetzt), 60);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PinSperreTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

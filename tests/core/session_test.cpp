/*
 * Checks the session's start values, the random session id, date bounds and serials, the numbering
 * of rights and caller codes, and the fixed clock. Session() hands out one shared object, so what
 * InitSessionDefaults changes is seen through a reference taken before it. The random source and
 * the clock are swapped behind free functions, which the tests then call without arguments.
 */
#include "core/clock.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <QRegularExpression>

class SessionTest : public RvTest {};

TEST_F(SessionTest, SessionIdIsFifteenDigitsAndReproducibleWithFixedRandomSource) {
    const QString free1 = MakeSessionId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{15}$")).match(free1).hasMatch()) << free1.toStdString();

    auto seeded = [] {
        quint32 state = 12345;
        // The lambda keeps its own copy of state, starting at 12345, so each call of seeded()
        // installs a source that begins the same sequence again. If both calls shared one state,
        // the second id would go on where the first stopped.
        SetRandomSource([state]() mutable { return state = state * 1103515245u + 12345u; });
        return MakeSessionId();
    };
    const QString a = seeded();
    const QString b = seeded();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 15);

    // Leading zeros stay: a source that always draws 0 gives fifteen zeros, not a shorter number.
    SetRandomSource([] { return 0u; });
    EXPECT_EQ(MakeSessionId(), QStringLiteral("000000000000000"));
}

TEST_F(SessionTest, MinAndMaxDatumDoNotDependOnTheLocaleDateOrder) {
    const char* locales[] = {"de_AT", "de_DE", "en_US", "sv_SE", "ja_JP", "hu_HU", "it_IT", "C"};
    for (const char* name : locales) {
        const QLocale locale(QString::fromLatin1(name));
        EXPECT_EQ(BuildMinDatum(locale), QDate(1900, 1, 1)) << name;
        EXPECT_EQ(BuildMaxDatum(locale), QDate(3000, 1, 1)) << name;
    }
    // Serials count days from 30 December 1899, so 1 January 1900 is day 2. The fraction is the
    // time of day: .5 is noon.
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), 2.0);
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(3000, 1, 1), QTime(0, 0))), 401769.0);
    EXPECT_EQ(SerialToDateTime(45284.5), QDateTime(QDate(2023, 12, 24), QTime(12, 0)));
}

TEST_F(SessionTest, StartUpDefaultsAndRights) {
    const TSession& s = Session();
    EXPECT_EQ(s.CurrentFirma, 0);  // zero value at process start
    EXPECT_FALSE(s.UserRights[brDatenLoeschen]);
    EXPECT_EQ(s.AufrufKontext, akKeiner);

    // The checks above need the untouched session, so this call has to come after them.
    InitSessionDefaults();
    EXPECT_EQ(s.CurrentFirma, -1);
    EXPECT_EQ(s.CurrentUser, QStringLiteral("lokaler Benutzer"));
    EXPECT_EQ(s.CurrentWaehrungskuerzel, QStringLiteral("EUR"));
    EXPECT_EQ(s.MwstLabel, QStringLiteral("MwSt."));
    EXPECT_TRUE(s.HelpInBrowser);
    EXPECT_EQ(s.MinDatum, QDate(1900, 1, 1));
    EXPECT_EQ(s.MaxDatum, QDate(3000, 1, 1));
    EXPECT_EQ(s.CurrentSessionId.size(), 15);
    for (int i = 0; i < BenutzerRechtCount; ++i)
        EXPECT_TRUE(s.UserRights[i]) << i;
}

TEST_F(SessionTest, RightsMapToTheirRechteColumns) {
    struct Case { TBenutzerRecht recht; int index; const char* column; };
    const Case cases[] = {
        {brDruckEinstellungen, 0, "DruckEinstellungen"}, {brBenutzerrechte, 3, "Benutzerrechte"},
        {brSQL_Ausfuehren, 14, "SQL_Ausfuehren"},        {brBarverkauf_Einstellungen, 24, "Barverkauf_Einstellungen"},
        {brBV_Erfassung, 25, "BV_Erfassung"},            {brAngestelltendaten, 29, "Angestelltendaten"},
        {brKassenArtikelmodul, 32, "KassenArtikelmodul"},
    };
    for (const Case& c : cases) {
        // The number is also the position in UserRights: an enumerator put in before
        // brSQL_Ausfuehren would move it from 14 to 15.
        EXPECT_EQ(static_cast<int>(c.recht), c.index);
        EXPECT_STREQ(BenutzerRechtSpalte(c.recht), c.column);
    }
    QSet<QString> distinct;
    for (int i = 0; i < BenutzerRechtCount; ++i)
        distinct.insert(QString::fromLatin1(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i))));
    // A set drops duplicates, so two rights naming the same column would leave it smaller than
    // BenutzerRechtCount.
    EXPECT_EQ(distinct.size(), BenutzerRechtCount);
}

TEST_F(SessionTest, CallerCodesKeepTheirStoredValues) {
    // Stored forms and callers compare these numbers; 16 to 20 are unused.
    EXPECT_EQ(akLieferant2, 15);
    EXPECT_EQ(akLsErstellen, 21);
    EXPECT_EQ(akEbInterface, 34);
    EXPECT_EQ(akBarverkaufGastroKunde, 35);
    EXPECT_EQ(rzDatei, 3);
}

TEST_F(SessionTest, MwstSymbolsFollowTheSwitch) {
    TSession& s = Session();
    s.ShowMwstSymbol = true;
    DeriveMwstSymbols(s);
    EXPECT_EQ(s.MwstSymbolA, QStringLiteral("(A)"));
    EXPECT_EQ(s.MwstSymbolD, QStringLiteral("(D)"));
    s.ShowMwstSymbol = false;
    // The symbols are stored fields and follow the switch only once this is called again.
    DeriveMwstSymbols(s);
    EXPECT_TRUE(s.MwstSymbolB.isEmpty());
}

TEST_F(SessionTest, ClockCanBeFixed) {
    const QDateTime when(QDate(2023, 12, 24), QTime(15, 30));
    FixedClock clock(when);
    EXPECT_EQ(Now(), when);
    EXPECT_EQ(Date(), QDate(2023, 12, 24));
}

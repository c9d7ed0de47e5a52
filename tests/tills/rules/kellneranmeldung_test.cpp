// The waiter login without its form: the PIN as typed, the check, the rights, the lock after wrong PINs and
// the opening cash, on every database dialect.

#include "core/clock.h"
#include "core/rules/angestelltenpin.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/rules/kellneranmeldung.h"
#include "tills/rules/kellnereinnahmen.h"

#include "core/exceptions.h"

namespace {

class KellnerAnmeldungTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        AnmeldeSperre().Leeren();
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        Angestellter(1, QStringLiteral("CHEF"), HashAngestelltenPin(QStringLiteral("42")));
        Angestellter(2, QStringLiteral("Maria"), HashAngestelltenPin(QStringLiteral("1234")), 1, 0, QStringLiteral("KUNDEN"));
        // an older database keeps the PIN as the number itself
        Angestellter(3, QStringLiteral("Alt"), QStringLiteral("77"));
    }
    void TearDown() override {
        AnmeldeSperre().Leeren();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Angestellter(int id, const QString& login, const QString& pin, int eingeschraenkt = 0, int plus = 0,
                      const QString& kunden = QString()) {
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", id}, {"Name", QString(login + QStringLiteral(" Name"))}, {"BenutzerLogin", login},
                                                        {"PIN", pin}, {"KassaEingeschraenkt", eingeschraenkt},
                                                        {"KassaEingeschraenktPlus", plus}, {"Sonstiges5", kunden}});
    }
    int Protokollzeilen(const QString& teil) {
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        int n = 0;
        for (q.Open(); !q.Eof(); q.Next())
            n += q.AsString(QStringLiteral("Aufzeichnung")).contains(teil) ? 1 : 0;
        return n;
    }
    std::unique_ptr<FixedClock> uhr;
};

TEST(PinEingabe, MalformedPinsAreRefusedWithTheirMessage) {
    struct Fall {
        const char* pin;
        QString meldung;
    };
    const Fall faelle[] = {{"", kPinLeer},
                           {"   ", kPinLeer},
                           {"12a", kPinKeineGanzzahl},
                           {"-5", kPinKeineGanzzahl},
                           {"1234567890", kPinKeineGanzzahl},  // beyond what a stored PIN can be
                           {" 42 ", QString()},
                           {"0042", QString()},
                           {"123456789", QString()}};
    for (const Fall& f : faelle)
        EXPECT_EQ(PinEingabeFehler(QString::fromLatin1(f.pin)), f.meldung) << f.pin;
}

TEST(KellnerRechte, RestrictedEmployeesKeepOnlyWhatTheirFlagsAllow) {
    struct Fall {
        bool eingeschraenkt, plus, kunden, artikel;
        bool kundendaten, artikeldaten, tagesabrechnungen, andere;
    };
    const Fall faelle[] = {
        {false, false, false, false, true, true, true, true},
        {true, false, true, false, true, false, false, false},   // "KUNDEN"
        {true, false, false, true, false, true, false, false},   // "ARTIKELN"
        {false, true, false, false, false, false, true, false},  // Plus alone restricts too
        {true, true, false, false, false, false, true, false},
    };
    for (const Fall& f : faelle) {
        TAngestellteDaten a;
        a.Gefunden = true;
        a.KassaEingeschraenkt = f.eingeschraenkt;
        a.KassaEingeschraenktPlus = f.plus;
        a.RechtKunden = f.kunden;
        a.RechtArtikel = f.artikel;
        const auto r = KellnerRechte(a);
        const std::string fall = std::to_string(f.eingeschraenkt) + std::to_string(f.plus) + std::to_string(f.kunden) + std::to_string(f.artikel);
        EXPECT_EQ(r[brKundendaten], f.kundendaten) << fall;
        EXPECT_EQ(r[brArtikeldaten], f.artikeldaten) << fall;
        EXPECT_TRUE(r[brBV_Erfassung]) << fall;
        EXPECT_EQ(r[brKassenTagesabrechnungen], f.tagesabrechnungen) << fall;
        EXPECT_EQ(r[brBenutzerrechte], f.andere) << fall;
        EXPECT_EQ(r[brBarverkauf_Einstellungen], f.andere) << fall;
    }
}

TEST_P(KellnerAnmeldungTest, ThePinComparesAsANumberAndFillsTheSession) {
    TSession s;
    TAnmeldeErgebnis e = MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("0042"), s, Db());
    EXPECT_TRUE(e.Angemeldet);
    EXPECT_TRUE(s.EmployeeLoggedIn);
    EXPECT_EQ(s.CurrentAngestellter.ID_Ang, 1);
    EXPECT_TRUE(s.UserRights[brBenutzerrechte]);

    e = MeldeKellnerAn(QStringLiteral("Maria"), QStringLiteral("1234"), s, Db());
    EXPECT_TRUE(e.Angemeldet);
    EXPECT_TRUE(s.UserRights[brKundendaten]);
    EXPECT_FALSE(s.UserRights[brArtikeldaten]);
    EXPECT_TRUE(s.UserRights[brBV_Erfassung]);
    EXPECT_FALSE(s.UserRights[brKassenTagesabrechnungen]);

    // the number an older database kept works and is stored as a hash from then on
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("Alt"), QStringLiteral("077"), s, Db()).Angemeldet);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angestellte"), QStringLiteral("ID_Ang = 3 and PIN = '77'")), 0);
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("Alt"), QStringLiteral("77"), s, Db()).Angemeldet);
}

TEST_P(KellnerAnmeldungTest, AFailedLoginLeavesNothingOfTheEmployeeBefore) {
    TSession s;
    ASSERT_TRUE(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Angemeldet);
    // the right PIN of another login is no login
    const TAnmeldeErgebnis e = MeldeKellnerAn(QStringLiteral("Maria"), QStringLiteral("42"), s, Db());
    EXPECT_FALSE(e.Angemeldet);
    EXPECT_EQ(e.Meldung, kAnmeldungFehler);
    EXPECT_TRUE(e.PinLeeren);
    EXPECT_FALSE(s.EmployeeLoggedIn);
    EXPECT_FALSE(s.CurrentAngestellter.Gefunden);
    for (int r = 0; r < BenutzerRechtCount; ++r)
        EXPECT_FALSE(s.UserRights[r]) << r;
    // the failure is logged with the login, never with the PIN typed
    EXPECT_EQ(Protokollzeilen(QStringLiteral("fehlgeschlagen: Benutzer Maria")), 1);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("42")), 0);
}

TEST_P(KellnerAnmeldungTest, AMalformedPinRunsNoQuery) {
    TSession s;
    s.EmployeeLoggedIn = true;
    // a connection that cannot run anything: any query would throw
    const QSqlDatabase keine;
    TAnmeldeErgebnis e;
    ASSERT_NO_THROW(e = MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("12a"), s, keine));
    EXPECT_EQ(e.Meldung, kPinKeineGanzzahl);
    EXPECT_TRUE(e.PinLeeren);
    ASSERT_NO_THROW(e = MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("  "), s, keine));
    EXPECT_EQ(e.Meldung, kPinLeer);
    EXPECT_FALSE(e.PinLeeren);
    EXPECT_TRUE(s.EmployeeLoggedIn);  // a refused entry is no login attempt
}

TEST_P(KellnerAnmeldungTest, ThreeWrongPinsLockTheLoginForAMinute) {
    TSession s;
    for (int i = 0; i < TAnmeldeSperre::kVersuche; ++i)
        EXPECT_EQ(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("1"), s, Db()).Meldung, kAnmeldungFehler);
    uhr->Set(QDateTime(QDate(2025, 3, 1), QTime(9, 0, 59)));
    EXPECT_EQ(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Meldung, kAnmeldungGesperrt);
    EXPECT_FALSE(s.EmployeeLoggedIn);
    // another login is not locked
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("Maria"), QStringLiteral("1234"), s, Db()).Angemeldet);
    uhr->Set(QDateTime(QDate(2025, 3, 1), QTime(9, 1, 0)));
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Angemeldet);
    // a right PIN starts the count anew
    for (int i = 0; i < TAnmeldeSperre::kVersuche - 1; ++i)
        MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("1"), s, Db());
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Angemeldet);
}

// The waiter takings count into the login's one count: a PIN cannot be tried out there and then used at
// the login. The wait grows with each wrong PIN and each wait is logged once.
TEST_P(KellnerAnmeldungTest, WrongPinsAtTheTakingsLockTheLoginAndTheWaitGrows) {
    TSession s;
    auto einnahmen = [&](const char* pin) {
        try {
            KellnerEinnahmenMitPin(QStringLiteral("CHEF"), QLatin1String(pin), 1, 1, Db());
            return QStringLiteral("ok");
        } catch (const ETestException& e) {
            return e.Message();
        }
    };
    for (int i = 0; i < TAnmeldeSperre::kVersuche; ++i)
        EXPECT_EQ(einnahmen("1"), kKellnerLoginFehlgeschlagen);
    EXPECT_EQ(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Meldung, kAnmeldungGesperrt);
    EXPECT_EQ(einnahmen("42"), kAnmeldungGesperrt);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Login für Einnahmen fehlgeschlagen: Benutzer CHEF")), 3);

    // after the minute one more wrong PIN waits two minutes, at the login as well
    uhr->Set(QDateTime(QDate(2025, 3, 1), QTime(9, 1, 0)));
    EXPECT_EQ(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("7"), s, Db()).Meldung, kAnmeldungFehler);
    uhr->Set(QDateTime(QDate(2025, 3, 1), QTime(9, 2, 59)));
    EXPECT_EQ(einnahmen("42"), kAnmeldungGesperrt);
    EXPECT_EQ(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Meldung, kAnmeldungGesperrt);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("PIN gesperrt nach")), 2);  // once per wait, not per refused try
    uhr->Set(QDateTime(QDate(2025, 3, 1), QTime(9, 3, 0)));
    EXPECT_EQ(einnahmen("42"), QStringLiteral("ok"));
    EXPECT_TRUE(MeldeKellnerAn(QStringLiteral("CHEF"), QStringLiteral("42"), s, Db()).Angemeldet);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("42")), 0);
}

TEST_P(KellnerAnmeldungTest, TheOpeningCashGoesIntoEachCashBookSwitchedOn) {
    struct Fall {
        double betrag;
        bool shop, gastro;
        int zeilenShop, zeilenGastro;
    };
    const Fall faelle[] = {{50, true, true, 1, 1}, {50, true, false, 1, 0}, {50, false, true, 0, 1}, {0, true, true, 0, 0}, {50, false, false, 0, 0}};
    for (const Fall& f : faelle) {
        TQuery(Db(), QStringLiteral("delete from KassenbuchShop")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from KassenbuchGastro")).ExecSQL();
        EXPECT_EQ(BucheAnfangsbestand(f.betrag, f.shop, f.gastro, 1, Db()), f.zeilenShop + f.zeilenGastro);
        const QString einlage = QStringLiteral("Vorgang = 'Einlage' and EinnahmenBrutto = 50 and EnthalteneUmsatzsteuer = 0 and Zahlungsart = 0 and Firma = 1");
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop"), einlage), f.zeilenShop) << f.betrag << f.shop << f.gastro;
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), f.zeilenShop);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro"), einlage), f.zeilenGastro) << f.betrag << f.shop << f.gastro;
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), f.zeilenGastro);
        // the deposit counts in the cash level of the day
        EXPECT_DOUBLE_EQ(ReadKassenstandShop(1, Db()), 50.0 * f.zeilenShop);
        EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db()), 50.0 * f.zeilenGastro);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KellnerAnmeldungTest, AllDialects(), DialectParamName);

}  // namespace

/*
 * Checks the way from the counted drawer to the cash book: notes and coins are added up, compared
 * with the expected cash read from the book, and the difference is booked and recorded in the TSE.
 * The fixture supplies a fixed day, the tax rates and a recording TSE whose calls can be read
 * afterwards. KassenSoll has to be read before BucheZaehldifferenz, which takes that value and
 * compares it with the book once more. A booking changes the expected cash, so the steps within a
 * test build on each other.
 */
#include "core/clock.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/zaehlhilfe.h"
#include "tills/tsetest.h"

TEST(Zaehlhilfe, NotesAndCoinsAddUpToTheCent) {
    TZaehlung z;
    z.Scheine = {2, 0, 2, 0, 1, 1, 0};     // 2 × 500, 2 × 100, 20, 10
    z.Muenzen = {2, 0, 1, 0, 0, 1, 0, 1};  // 2 × 2 euro, 50, 5 and 1 cent
    EXPECT_DOUBLE_EQ(ScheinSumme(z), 1230);
    EXPECT_DOUBLE_EQ(MuenzenSumme(z), 4.56);
    EXPECT_DOUBLE_EQ(KassenIst(z), 1234.56);
    // Many small coins carry no remainder of binary fractions.
    TZaehlung cent;
    // Three times 0.1 is 0.30000000000000004 in binary fractions, so the exact comparison below
    // passes only if the sum is rounded to cents.
    cent.Muenzen = {0, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(MuenzenSumme(cent), 0.3);
    cent.Muenzen = {0, 0, 0, 0, 0, 0, 0, 99999};
    EXPECT_EQ(KassenIst(cent), 999.99);
}

// The retail cash book of firm 1 (rates 19, 7, 10.7, 0) on the parameter's dialect; today is 15.03.2024.
class ZaehlhilfeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(18, 0)));
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                                 {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    }
    void TearDown() override {
        // The fixed clock goes before the base is taken down, in the reverse order of SetUp.
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // Numbers the rows on from 101 across both tables, so no two rows of a test share an
    // ID_Kassenbuch. Payment type 0 is cash.
    void Zeile(const QDateTime& datum, double ein, double aus, const QString& tabelle = QStringLiteral("KassenbuchShop"), int zahlungsart = 0) {
        InsertRow(Db(), tabelle, {{"Firma", 1}, {"ID_Kassenbuch", ++m_id}, {"Datum", datum}, {"EinnahmenBrutto", ein},
                                  {"AusgabenBrutto", aus}, {"Zahlungsart", zahlungsart}});
    }
    // Hands out the address of the fixture's own TSE, so a test can look up afterwards what was
    // sent to it.
    TKassenTseLage MitTse(bool ok = true) { return TseLage(&tse, ok); }
    // The rows the counting aid wrote.
    int Differenzzeilen() { return CountRows(Db(), QStringLiteral("KassenbuchShop"), QStringLiteral("Vorgang = 'Zähldifferenz'")); }

    static inline const QDate kHeute = QDate(2024, 3, 15);
    std::unique_ptr<FixedClock> uhr;
    TAufzeichnendeTse tse;
    int m_id = 100;
};

TEST_P(ZaehlhilfeTest, TheExpectedCashIsEveryCashRowBeforeTomorrow) {
    // 1000 + 300 - 65.44 + 0.01 - 0.01 gives 1234.56. The row in KassenbuchShopVerschieben counts
    // as well, today counts from its first minute, and the card payment of 50 and the 77 of
    // tomorrow midnight stay out.
    Zeile(QDateTime(kHeute.addDays(-40), QTime(9, 0)), 1000, 0, QStringLiteral("KassenbuchShopVerschieben"));
    Zeile(QDateTime(kHeute.addDays(-1), QTime(9, 0)), 300, 65.44);
    Zeile(QDateTime(kHeute, QTime(0, 0)), 0.01, 0);
    Zeile(QDateTime(kHeute, QTime(12, 0)), 0, 0.01);
    Zeile(QDateTime(kHeute, QTime(13, 0)), 50, 0, QStringLiteral("KassenbuchShop"), 1);  // card
    Zeile(QDateTime(kHeute.addDays(1), QTime(0, 0)), 77, 0);
    EXPECT_DOUBLE_EQ(KassenSoll(kHeute), 1234.56);
}

TEST_P(ZaehlhilfeTest, TheDifferenceIsBookedInClassDAndRecordedInTheTse) {
    Zeile(QDateTime(kHeute, QTime(8, 0)), 1234.56, 0);
    // The rows depend on their order, since each booking moves the expected cash: 1231.06 against
    // 1234.56 is -3.50, and 1241.06 against the new 1231.06 is +10.00. zeilen is therefore a
    // running count.
    const struct {
        double ist;
        int zeilen;
        double einnahme, ausgabe;
        const char* daten;
    } faelle[] = {
        {1234.56, 0, 0, 0, "Beleg^0.00_0.00_0.00_0.00_0.00^0.00:Bar"},
        {1231.06, 1, 0, 3.5, "Beleg^0.00_0.00_0.00_0.00_-3.50^-3.50:Bar"},
        {1241.06, 2, 10, 0, "Beleg^0.00_0.00_0.00_0.00_10.00^10.00:Bar"},
    };
    for (const auto& f : faelle) {
        const TZaehldifferenz r = BucheZaehldifferenz(f.ist, KassenSoll(kHeute), MitTse());
        EXPECT_TRUE(r.Gebucht);
        EXPECT_EQ(Differenzzeilen(), f.zeilen) << f.ist;
        // A difference of zero writes no cash book row but is still recorded in the TSE, which is
        // why this check stands before the continue.
        EXPECT_EQ(tse.Abschluesse().last(), QStringLiteral("SonstigerVorgang|") + QString::fromUtf8(f.daten));
        if (f.zeilen == 0)
            continue;
        TQuery q(Db(), QStringLiteral("select * from KassenbuchShop where Vorgang = 'Zähldifferenz' order by ID_Kassenbuch desc"));
        q.Open();
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EinnahmenBrutto")), f.einnahme);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), f.ausgabe);
        // Net equals gross because the difference falls in class D, whose rate is 0 here.
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenNetto")), f.ausgabe);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Umsatzsteuer")), 0);
        EXPECT_EQ(q.AsString(QStringLiteral("Belegnummer")), QStringLiteral("0"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Periode")), 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 0);
    }
    // After the booking the cash book holds what was counted.
    EXPECT_DOUBLE_EQ(KassenSoll(kHeute), 1241.06);
}

// The expected cash is read again under the lock: a posting of the other till while the drawer was counted
// changes the difference, which is then not booked unseen but handed back to be shown and confirmed.
TEST_P(ZaehlhilfeTest, AnExpectedCashChangedSinceCountingIsShownNotBooked) {
    Zeile(QDateTime(kHeute, QTime(8, 0)), 100, 0);
    const double beimOeffnen = KassenSoll(kHeute);
    Zeile(QDateTime(kHeute, QTime(17, 0)), 20, 0);
    // Counted 100 against an expected 100, but the book holds 120 by now: the result carries the
    // new Soll and 100 - 120 = -20, and neither the book nor the TSE has been touched.
    const TZaehldifferenz r = BucheZaehldifferenz(beimOeffnen, beimOeffnen, MitTse());
    EXPECT_TRUE(r.Geaendert);
    EXPECT_FALSE(r.Gebucht);
    EXPECT_DOUBLE_EQ(r.Soll, 120);
    EXPECT_DOUBLE_EQ(r.Differenz, -20);
    EXPECT_EQ(Differenzzeilen(), 0);
    EXPECT_TRUE(tse.Aufrufe.isEmpty());
    EXPECT_EQ(ZaehldifferenzGeaendertFrage(r), QStringLiteral("Seit dem Zählen wurde in der Kasse gebucht: das KASSEN-SOLL ist jetzt "
                                                              "120,00, die SOLL-IST Diff. -20,00.\rDiese Differenz ins Kassenbuch buchen?"));
    // Confirmed against the expected cash now shown, it is booked.
    const TZaehldifferenz bestaetigt = BucheZaehldifferenz(beimOeffnen, r.Soll, MitTse());
    EXPECT_TRUE(bestaetigt.Gebucht);
    EXPECT_FALSE(bestaetigt.Geaendert);
    EXPECT_EQ(Differenzzeilen(), 1);
    EXPECT_EQ(tse.Abschluesse().last(), QStringLiteral("SonstigerVorgang|Beleg^0.00_0.00_0.00_0.00_-20.00^-20.00:Bar"));
    // A counted sum with a remainder below the cent is rounded.
    const TZaehldifferenz krumm = BucheZaehldifferenz(100.004, 100, TKassenTseLage());
    EXPECT_TRUE(krumm.Gebucht);
    EXPECT_DOUBLE_EQ(krumm.Differenz, 0);
}

TEST_P(ZaehlhilfeTest, WithoutARunningTseNothingIsBooked) {
    Zeile(QDateTime(kHeute, QTime(8, 0)), 100, 0);
    // A TSE that is not running stops the booking with an exception before anything is written.
    EXPECT_THROW(BucheZaehldifferenz(90, 100, MitTse(false)), ETestException);
    tse.FinishCode = 3;
    // The message has to be announced before the call that shows it. Here the finish fails, which
    // is answered with a prompt and Gebucht false instead of an exception, and no row stays in the
    // book.
    prompts->Expect(QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!3"));
    EXPECT_FALSE(BucheZaehldifferenz(90, 100, MitTse()).Gebucht);
    EXPECT_EQ(Differenzzeilen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ZaehlhilfeTest, AllDialects(), DialectParamName);

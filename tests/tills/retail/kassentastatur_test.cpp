/*
 * Checks the till's keypad from single keys up to the whole form. Plain functions turn key codes
 * into display text, text into a number and cash into change. Above them a rule object applies a
 * typed quantity, price or discount to the current line of the receipt table, and the last tests
 * press the real buttons of the shown till. The table's cursor is the shared state: the helpers
 * read and change whichever line it stands on, so a test sells first, moves the cursor and then
 * applies a rule.
 */
#include "barverkaufstest.h"

#include "core/rules/kassenartikel.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/kassentastatur.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/rules/verkauf.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Each key works on the display the previous key left, so "12" with 10, 2, 5 runs "12,", "12,2",
// "12,25". Codes 0 to 9 are digits, 10 is the separator, 100 the minus sign and 200 clears to "0".
// A lone zero, even with blanks around it, gives way to the first digit, but stays in front of a
// separator.
TEST(Kassentastatur, TheDisplayKeys) {
    const struct {
        const char* anzeige;
        QList<int> tasten;
        const char* ergebnis;
    } faelle[] = {
        {"0", {0, 5}, "5"},
        {"0", {10, 5}, "0,5"},
        {" 0 ", {7}, "7"},
        {"12", {10, 2, 5}, "12,25"},
        {"5", {100}, "-5"},
        {"5", {100, 100}, "-5"},  // the sign is set once
        {"-5", {200}, "0"},
        {"12", {4711}, "12"},     // not a key of the keypad
    };
    for (const auto& f : faelle) {
        QString anzeige = QLatin1String(f.anzeige);
        for (int t : f.tasten)
            anzeige = TastaturTaste(anzeige, t, QLatin1Char(','));
        EXPECT_EQ(anzeige, QLatin1String(f.ergebnis)) << f.anzeige;
    }
}

// The price dialog's keypad types no amount beyond 999 999 999,99: a digit too many leaves the display.
TEST(Kassentastatur, TheAmountKeypadKeepsToTheBoundOfTheDocuments) {
    // Same key codes as above. In the case "-12" the keys 3 to 9 fill the display to nine digits,
    // and the last key, 1, is dropped without touching what is already there.
    const struct {
        const char* anzeige;
        QList<int> tasten;
        const char* ergebnis;
    } faelle[] = {
        {"0", {9, 9, 9, 9, 9, 9, 9, 9, 9}, "999999999"},
        {"999999999", {9}, "999999999"},           // a tenth digit before the separator
        {"0", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, "999999999"},  // sixteen nines
        {"999999999", {10, 9, 9, 9}, "999999999,99"},  // a third decimal
        {"-12", {3, 4, 5, 6, 7, 8, 9, 1}, "-123456789"},  // the sign is no digit
        {"0", {10, 5}, "0,5"},
        {"999999999,99", {200}, "0"},
    };
    for (const auto& f : faelle) {
        QString anzeige = QLatin1String(f.anzeige);
        for (int t : f.tasten)
            anzeige = BetragTaste(anzeige, t, QLatin1Char(','));
        EXPECT_EQ(anzeige, QLatin1String(f.ergebnis)) << f.anzeige;
    }
}

TEST(Kassentastatur, NumbersChangeAndBanknotes) {
    // The comma in "0,5" is read by the default locale, which is global to the process; it goes
    // back to C below so that later tests do not inherit it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TastaturZahl(QStringLiteral("0,5")), 0.5);
    EXPECT_EQ(TastaturZahl(QStringLiteral("-12")), -12.0);
    // No value, rather than 0, lets a caller tell an unreadable or empty display from a typed
    // zero.
    EXPECT_FALSE(TastaturZahl(QStringLiteral("--5")).has_value());
    EXPECT_FALSE(TastaturZahl(QStringLiteral("")).has_value());
    QLocale::setDefault(QLocale::c());
    EXPECT_DOUBLE_EQ(Wechselgeld(50, 37.40), 12.60);
    // Too little cash gives 0 and not the negative difference of -17.40.
    EXPECT_DOUBLE_EQ(Wechselgeld(20, 37.40), 0);
    EXPECT_DOUBLE_EQ(Wechselgeld(37.40, 37.40), 0);
    EXPECT_EQ(BanknotenWert(false, 0), 500);
    EXPECT_EQ(BanknotenWert(true, 0), 1000);
    EXPECT_EQ(BanknotenWert(false, 8), 1);
    // An index past the notes of the chosen set yields 0, not an out-of-range access.
    EXPECT_EQ(BanknotenWert(true, 9), 0);
}

// Supplies articles whose prices and flags each trigger one rule, and helpers that sell them and
// apply keypad rules to the same receipt table.
class KassentastaturTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        dm->BonOeffnen();
        // Sells at 10.00 on level 1 and 9.00 on level 2. The quantity break starts at 10 pieces
        // and takes a tenth off: 12 pieces at level 1 cost 9.00 each.
        Artikel(QStringLiteral("M"), 1, {{"Preis1", 10.0}, {"Preis2", 9.0}, {"Rabattfaehig", 1}, {"Menge_Verminderung_1", 10.0},
                                         {"Betrag_Verminderung_1", 10.0}});
        Artikel(QStringLiteral("FIX"), 1, {{"Preis1", 4.0}, {"PreisAenderbar", 0}, {"Rabattfaehig", 0}});
        Artikel(QStringLiteral("PF"), 1, {{"Preis1", 0.25}, {"Name_AR", "Pfand"}, {"Rabattfaehig", 1}});
        // Names PF as its deposit article, so selling F once writes two lines, and PF has to exist
        // for that.
        Artikel(QStringLiteral("F"), 1, {{"Preis1", 1.50}, {"Pfandartikel", "PF"}, {"Rabattfaehig", 1}});
    }
    // Sells through the same rule class as the till and leaves the cursor on the new line for
    // articles without a deposit. An empty return text means success. The ASSERT leaves only this
    // helper, so a failed sale marks the test as failed but does not stop it.
    void Verkaufe(const QString& artikel, int preisstufe = 1) {
        TVerkaufsArtikel a;
        a.Artikel = artikel;
        TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        FillArtikelDatenX(a.Daten, q);
        TVerkaufsOptionen o;
        o.Preisstufe = preisstufe;
        TBonVerkauf v(*dm->tbl_barverkauferfassen, o, 1, Db());
        ASSERT_TRUE(v.Verkaufe(QStringLiteral("0"), a).isEmpty());
    }
    // A fresh rule for each keypress, with nothing carried over from the last one: whatever a
    // later call must know, such as a price set by hand, has to stand in the line itself.
    TTastaturRegel Regel(bool preisstufeEins = true) {
        TTastaturKontext k;
        k.PreisstufeEins = preisstufeEins;
        return TTastaturRegel(*dm->tbl_barverkauferfassen, k, 1, Db());
    }
    TDataSet& Bon() { return *dm->tbl_barverkauferfassen; }
    double Wert(const char* spalte) { return Bon().AsFloat(QLatin1String(spalte)); }
    // Replaces the marks of the current line, it does not add to them.
    void Info(const QString& info) {
        Bon().Edit();
        Bon().SetValue(QStringLiteral("Info"), info);
        Bon().Post();
    }
};

TEST_P(KassentastaturTest, AQuantityRepricesAtItsBreakOnlyAtLevelOne) {
    Verkaufe(QStringLiteral("M"));
    ASSERT_TRUE(Regel().Menge(QStringLiteral("12")).Angewandt);
    EXPECT_DOUBLE_EQ(Wert("Menge"), 12);
    EXPECT_DOUBLE_EQ(Wert("Preis"), 9.0);
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 108.0);
    // At level 2 the price stays; a price set by hand stays at every level.
    Verkaufe(QStringLiteral("M"), 2);
    // The price starts at 9.00 from level 2 and must stay there; applying the break once more
    // would push it lower.
    ASSERT_TRUE(Regel(false).Menge(QStringLiteral("12")).Angewandt);
    EXPECT_DOUBLE_EQ(Wert("Preis"), 9.0);
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 108.0);
    Verkaufe(QStringLiteral("M"));
    ASSERT_TRUE(Regel().Preis(QStringLiteral("7,5")).Angewandt);
    // 12 pieces would reach the break, but the hand-set 7.50 wins: 12 x 7.50 = 90.00.
    ASSERT_TRUE(Regel().Menge(QStringLiteral("12")).Angewandt);
    EXPECT_DOUBLE_EQ(Wert("Preis"), 7.5);
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 90.0);
    // Not a number: nothing changes.
    EXPECT_EQ(Regel().Menge(QStringLiteral("--3")).Meldung, kMengeFalsch);
    EXPECT_DOUBLE_EQ(Wert("Menge"), 12);
}

TEST_P(KassentastaturTest, TheDepositLineFollowsTheQuantity) {
    Verkaufe(QStringLiteral("F"));
    ASSERT_EQ(Bon().RecordCount(), 2);
    Bon().MoveTo(0);
    ASSERT_TRUE(Regel().Menge(QStringLiteral("3")).Angewandt);
    // Updating the deposit must not leave the cursor on it, or the cashier's next key would hit
    // the wrong line.
    EXPECT_EQ(Bon().RecNo(), 0);
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 4.50);
    Bon().MoveTo(1);
    EXPECT_DOUBLE_EQ(Wert("Menge"), 3);
    EXPECT_DOUBLE_EQ(Wert("Preis"), 0.25);
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 0.75);
}

// A weighed line keeps the scale's weight but takes a price by hand; an article whose price is fixed does not.
TEST_P(KassentastaturTest, WeighedLinesKeepTheirWeightAndFixedPricesAreRefused) {
    // The second round starts with a line that already carries a hand price, to show that the
    // weight mark is found in front of other marks too.
    for (const char* info : {"PW", "PWPM"}) {
        Verkaufe(QStringLiteral("M"));
        // The weight is written straight into the table, as the keypad refuses a quantity once the
        // line is marked as weighed.
        Bon().Edit();
        Bon().SetValue(QStringLiteral("Menge"), 0.75);
        Bon().Post();
        Info(QLatin1String(info));
        EXPECT_EQ(Regel().Menge(QStringLiteral("2")).Meldung, kGewogen) << info;
        ASSERT_TRUE(Regel().Preis(QStringLiteral("8")).Angewandt) << info;
        EXPECT_DOUBLE_EQ(Wert("Menge"), 0.75);
        EXPECT_DOUBLE_EQ(Wert("Preis"), 8);
        EXPECT_DOUBLE_EQ(Wert("Gesamt"), 6);
        // The price mark is appended even if one is there: "PW" becomes "PWPM" and "PWPM" becomes
        // "PWPMPM".
        EXPECT_EQ(Bon().AsString(QStringLiteral("Info")), QLatin1String(info) + QStringLiteral("PM"));
        // the weight stays the scale's also after the price
        EXPECT_EQ(Regel().Menge(QStringLiteral("2")).Meldung, kGewogen) << info;
    }
    Verkaufe(QStringLiteral("FIX"));
    EXPECT_EQ(Regel().Preis(QStringLiteral("2")).Meldung, kPreisFest);
    EXPECT_DOUBLE_EQ(Wert("Preis"), 4.0);
    // An article the master does not know may be priced by hand; the price is marked and logged.
    Bon().Edit();
    Bon().SetValue(QStringLiteral("Artikel"), QStringLiteral("WEG"));
    Bon().Post();
    ASSERT_TRUE(Regel().Preis(QStringLiteral("2,5")).Angewandt);
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 2.5);
    EXPECT_TRUE(Bon().AsString(QStringLiteral("Info")).endsWith(QLatin1String("PM")));
    // The log entry must match exactly: old and new price with two decimals and a point, although
    // the price was typed with a comma.
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasse Preis von Hand: WEG 4.00 -> 2.50")));
}

TEST_P(KassentastaturTest, ADiscountForOneOrAllLines) {
    Verkaufe(QStringLiteral("M"));
    Verkaufe(QStringLiteral("FIX"));
    Verkaufe(QStringLiteral("M"));
    EXPECT_EQ(Regel().Rabatt(QStringLiteral("150"), true).Meldung, kRabattFalsch);
    EXPECT_EQ(Regel().Rabatt(QStringLiteral("-5"), true).Meldung, kRabattFalsch);
    // True means all lines. FIX allows no discount and is passed over without a message, so the
    // totals become 9.00, 4.00 and 9.00.
    ASSERT_TRUE(Regel().Rabatt(QStringLiteral("10"), true).Angewandt);
    // The walk over all lines ends on the line where it began, the last one sold.
    EXPECT_EQ(Bon().RecNo(), 2);
    const double gesamt[] = {9.0, 4.0, 9.0};
    for (int i = 0; i < 3; ++i) {
        Bon().MoveTo(i);
        EXPECT_DOUBLE_EQ(Wert("Gesamt"), gesamt[i]) << i;
    }
    Bon().MoveTo(1);
    // For a single line the same article is answered with a message, since nothing at all would
    // happen otherwise.
    EXPECT_EQ(Regel().Rabatt(QStringLiteral("10"), false).Meldung, kNichtRabattfaehig);
    Bon().MoveTo(0);
    ASSERT_TRUE(Regel().Rabatt(QStringLiteral("50"), false).Angewandt);
    // The new discount replaces the earlier 10 percent: half of 10.00 is 5.00, not half of 9.00.
    EXPECT_DOUBLE_EQ(Wert("Gesamt"), 5.0);
    EXPECT_TRUE(Bon().AsString(QStringLiteral("Info")).contains(QLatin1String("RM")));
}

TEST_P(KassentastaturTest, TheKeypadOfTheTill) {
    Zeige();
    TTastaturPanel& t = kasse->Tastatur();
    TZahlungPanel& z = kasse->Zahlung();
    // No sale is needed here, as the change is worked out from the amount field alone.
    z.ed_gesamtbetrag->SetWert(37.40);
    for (int ziffer : {0, 5, 0})
        Q_EMIT t.Ziffern.at(ziffer)->pressed();
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("50"));
    t.btn_bar->click();
    EXPECT_DOUBLE_EQ(z.ed_baranzeige->Wert(), 50);
    EXPECT_DOUBLE_EQ(z.ed_wechselgeld->Wert(), 12.60);
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("0"));
    t.Banknoten.at(5)->click();  // 10
    // A banknote adds to the cash already given, 50 + 10, whereas the cash key took its amount
    // from the display.
    EXPECT_DOUBLE_EQ(z.ed_baranzeige->Wert(), 60);
    EXPECT_DOUBLE_EQ(z.ed_wechselgeld->Wert(), 22.60);
    // A display that is no number: the message, nothing handed over, the display kept for correction.
    t.btn_10->click();
    t.btn_10->click();
    prompts->Expect(kBarbetragFalsch);
    t.btn_bar->click();
    // The 60 from before is cleared as well, so no change is shown for an amount that was not
    // accepted.
    EXPECT_DOUBLE_EQ(z.ed_baranzeige->Wert(), 0);
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("0,,"));
    t.btn_200->click();
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("0"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "Rab." asks under its caption whether the current line or every line gets the discount; Escape (or
// "Abbrechen") gives none and leaves the display for another key.
TEST_P(KassentastaturTest, TheDiscountQuestionHasItsCaptionAndEscapeGivesNone) {
    Zeige();
    Verkaufe(QStringLiteral("M"));
    Verkaufe(QStringLiteral("M"));
    TTastaturPanel& t = kasse->Tastatur();
    for (int ziffer : {1, 0})
        Q_EMIT t.Ziffern.at(ziffer)->pressed();
    // Leaves the cursor on the last line, so a test has to move it again before a discount for the
    // current line.
    auto rabatte = [this] {
        QList<double> r;
        for (int i = 0; i < Bon().RecordCount(); ++i) {
            Bon().MoveTo(i);
            r << Wert("Rabatt");
        }
        return r;
    };
    // The question as the user sees it, answered with Escape.
    PromptService* skript = SetPromptService(nullptr);
    QString titel, text;
    // Has to be queued before the click: the modal box holds up click() and runs its own event
    // loop, and only there can the timer fire and press Escape.
    QTimer::singleShot(0, [&titel, &text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question";
            return;
        }
        titel = box->windowTitle();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    t.btn_rabatt->click();
    SetPromptService(skript);
    EXPECT_EQ(titel, kRabattFrageTitel);
    EXPECT_EQ(text, kRabattFrage);
    EXPECT_EQ(rabatte(), (QList<double>{0, 0}));
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("10"));
    // Yes: the current line; No: every line.
    Bon().MoveTo(0);
    prompts->Expect(kRabattFrage, mrYes);
    t.btn_rabatt->click();
    EXPECT_EQ(rabatte(), (QList<double>{10, 0}));
    EXPECT_EQ(prompts->seen.last().caption, kRabattFrageTitel);
    // The display went back to "0" after the discount was given, so this key makes it "5" and not
    // "105".
    for (int ziffer : {5})
        Q_EMIT t.Ziffern.at(ziffer)->pressed();
    prompts->Expect(kRabattFrage, mrNo);
    t.btn_rabatt->click();
    // The 5 percent replace the 10 on the first line instead of adding to them.
    EXPECT_EQ(rabatte(), (QList<double>{5, 5}));
    EXPECT_EQ(t.ed_bar->text(), QStringLiteral("0"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassentastaturTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

/*
 * Checks how the till finds a price: from the article's six list prices, its quantity breaks, the
 * customer's price list and discount, and dated special conditions. SetUp inserts one article and
 * three customers, Kondition adds conditions, and Preise runs the lookup and returns the filled
 * result for comparison. The day is passed in as an argument, so the results do not depend on the
 * system clock. The last test covers the step that turns the receipt's customer field into a
 * customer number or an error text.
 */
#include "barverkaufstest.h"

#include "tills/rules/kassenpreise.h"

namespace {

// The till's price lookup on a fixed day (15.03.2024): the article master at the moment of pricing, the
// customer's price list and discount, and the special conditions by priority.
class KassenpreiseTest : public BarverkaufTest {
protected:
    // Without an available database the rows are not inserted, so SetUp ends right after the base
    // class.
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        // The Betrag_Verminderung values are percentages despite the name: 5.0 turns 20.00 into
        // 19.00. Break 2 pairs a large 50 % with a threshold of 0, so applying it by mistake would
        // show at once.
        Artikel(QStringLiteral("P"), 1,
                {{"Preis1", 20.0}, {"Preis2", 18.0}, {"Preis3", 16.0}, {"Preis4", 14.0}, {"Preis5", 12.0}, {"Preis6", 10.0},
                 {"Einkaufspreis", 7.5}, {"Menge_Verminderung_1", 10.0}, {"Betrag_Verminderung_1", 5.0},
                 {"Menge_Verminderung_2", 0.0}, {"Betrag_Verminderung_2", 50.0}, {"Menge_Verminderung_3", 20.0},
                 {"Betrag_Verminderung_3", 2.0}});
        // Customers 30 and 34 share price list and group and differ in the discount alone.
        // Customer 70 has list 7, outside the six prices an article has.
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 30}, {"Name_KU", "Preisliste drei"}, {"Preisliste", 3},
                                                        {"Rabatt", 0.0}, {"Kundengruppe", 2}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 34}, {"Name_KU", "mit Rabatt"}, {"Preisliste", 3},
                                                        {"Rabatt", 4.0}, {"Kundengruppe", 2}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 70}, {"Name_KU", "Preisliste sieben"}, {"Preisliste", 7}});
    }
    // Both ends are stored as midnight, yet a condition still applies on its last day, so validity
    // goes by the date and not by the time. The map is taken by value, so the added keys stay out
    // of the caller's map.
    void Kondition(int prioritaet, QVariantMap werte, const QDate& von, const QDate& bis) {
        werte.insert(QStringLiteral("Firma"), 1);
        werte.insert(QStringLiteral("Prioritaet"), prioritaet);
        werte.insert(QStringLiteral("VonDatum"), QDateTime(von, QTime(0, 0)));
        werte.insert(QStringLiteral("BisDatum"), QDateTime(bis, QTime(0, 0)));
        InsertRow(Db(), QStringLiteral("Sonderkonditionen"), werte);
    }
    TPreisDaten Preise(int kunde, double menge, const QString& artikel = QStringLiteral("P")) {
        TPreisDaten p;
        DetermineKassenPreisDaten(kunde, artikel, menge, QDate(2024, 3, 15), p, 1, Db());
        return p;
    }
};

TEST_P(KassenpreiseTest, QuantityBreaksByTheThresholdReached) {
    const struct {
        double menge;
        double preis1;  // MengenPreis1 (after the break)
        double preis6;
    } faelle[] = {
        {9.99, 20.00, 10.00},  // below the first threshold
        {10, 19.00, 9.50},     // break 1: 5 %
        {19, 19.00, 9.50},     // break 2 has no threshold and never applies
        {20, 19.60, 9.80},     // break 3 (2 %) wins as soon as it is reached, though break 1 gives more
        {-10, 20.00, 10.00},   // a returned article reaches no break
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.menge);
        const TPreisDaten p = Preise(-1, f.menge);
        // Index 0 is Preis1 and index 5 is Preis6. Preis keeps the list price, while
        // PreisVermindert carries the same percentage on each list: at quantity 20, 2 % turns
        // 20.00 into 19.60 and 10.00 into 9.80.
        EXPECT_DOUBLE_EQ(p.Preis[0], 20.00);
        EXPECT_DOUBLE_EQ(p.PreisVermindert[0], f.preis1);
        EXPECT_DOUBLE_EQ(p.PreisVermindert[5], f.preis6);
        EXPECT_DOUBLE_EQ(p.Einkaufspreis, 7.5);
        // A walk-in customer: no price list, no discount, no special condition.
        EXPECT_EQ(p.Preisliste, -1);
        EXPECT_DOUBLE_EQ(p.Rabatt, 0);
        EXPECT_DOUBLE_EQ(p.KundenPreisVermindert, 0);
        EXPECT_TRUE(p.Bezeichnung.isEmpty());
    }
}

TEST_P(KassenpreiseTest, TheCustomersPriceListAndDiscount) {
    // List 3 gives 16.00, and quantity 10 reaches break 1: 16.00 less 5 % is 15.20.
    TPreisDaten p = Preise(30, 10);
    EXPECT_EQ(p.Preisliste, 3);
    EXPECT_DOUBLE_EQ(p.KundenPreis, 16.00);
    EXPECT_DOUBLE_EQ(p.KundenPreisVermindert, 15.20);
    EXPECT_DOUBLE_EQ(p.Rabatt, 0);
    EXPECT_TRUE(p.Bezeichnung.isEmpty());
    // Quantity 1 reaches no break, so the reduced price stays 16.00. The customer's 4 % is not
    // worked into it but handed over separately in Rabatt, so a caller has to apply it itself.
    p = Preise(34, 1);
    EXPECT_DOUBLE_EQ(p.Rabatt, 4);
    EXPECT_EQ(p.Bezeichnung, QStringLiteral("KuRa"));
    EXPECT_DOUBLE_EQ(p.KundenPreisVermindert, 16.00);
}

TEST_P(KassenpreiseTest, SpecialConditionsByPriorityAndValidity) {
    const QDate heute(2024, 3, 15);
    // Ended yesterday: never applies.
    Kondition(1, {{"Kunde", 34}, {"Artikel", "P"}, {"Rabatt", 30.0}, {"Bezeichnung", "SK1 alt"}}, heute.addDays(-30), heute.addDays(-1));
    // Priority 2 with discount 0 replaces the customer's own 4 %.
    Kondition(2, {{"Kunde", 34}, {"Artikelgruppe", 1}, {"Rabatt", 0.0}, {"Bezeichnung", "SK2"}}, heute.addDays(-2), heute.addDays(2));
    // This condition starts and ends today, so it is valid for a single day.
    Kondition(3, {{"Kundengruppe", 2}, {"Artikelgruppe", 1}, {"Rabatt", 8.0}, {"Bezeichnung", "SK3"}}, heute, heute);
    // Customer 34 belongs to group 2 and so matches priorities 2 and 3. The lower number wins
    // although the other grants 8 %: priority decides, not the size of the discount.
    TPreisDaten p = Preise(34, 1);
    EXPECT_DOUBLE_EQ(p.Rabatt, 0);
    EXPECT_EQ(p.Bezeichnung, QStringLiteral("SK2"));
    // Priority 3 by the customer's group, also on its last day.
    p = Preise(30, 1);
    EXPECT_DOUBLE_EQ(p.Rabatt, 8);
    EXPECT_EQ(p.Bezeichnung, QStringLiteral("SK3"));
    // The walk-in customer gets none of them.
    p = Preise(-1, 1);
    EXPECT_DOUBLE_EQ(p.Rabatt, 0);
    EXPECT_TRUE(p.Bezeichnung.isEmpty());
}

TEST_P(KassenpreiseTest, OfSeveralConditionsOfOnePriorityTheSameOneWinsOnEveryDatabase) {
    const QDate heute(2024, 3, 15);
    const QDateTime gespeichert(heute, QTime(8, 0));
    // Same start and stamp: the larger discount wins; a condition without a stamp counts as the oldest.
    Kondition(1, {{"Kunde", 30}, {"Artikel", "P"}, {"Rabatt", 3.0}, {"Bezeichnung", "klein"}, {"Benutzerdatum", gespeichert}}, heute,
              heute.addDays(5));
    Kondition(1, {{"Kunde", 30}, {"Artikel", "P"}, {"Rabatt", 6.0}, {"Bezeichnung", "gross"}, {"Benutzerdatum", gespeichert}}, heute,
              heute.addDays(5));
    Kondition(1, {{"Kunde", 30}, {"Artikel", "P"}, {"Rabatt", 9.0}, {"Bezeichnung", "ohne Stempel"}, {"Benutzerdatum", QVariant()}},
              heute, heute.addDays(5));
    const TPreisDaten p = Preise(30, 1);
    // The 9 % has the largest discount but no stamp and drops out first; of the two with equal
    // stamps, 6 beats 3. Without such a full order, the databases could return equal rows in
    // different sequence and the price would depend on the dialect.
    EXPECT_EQ(p.Bezeichnung, QStringLiteral("gross"));
    EXPECT_DOUBLE_EQ(p.Rabatt, 6);
}

TEST_P(KassenpreiseTest, AnArticleMissingFromTheMasterCostsNothing) {
    // Customer 30 has a valid price list, so the zeros come from the missing article alone.
    const TPreisDaten p = Preise(30, 1, QStringLiteral("fehlt"));
    EXPECT_DOUBLE_EQ(p.Preis[0], 0);
    EXPECT_DOUBLE_EQ(p.KundenPreisVermindert, 0);
}

TEST_P(KassenpreiseTest, TheReceiptsCustomerMustBeOneTheTillCanPriceFor) {
    // The number -1 stands both for the walk-in customer, entered as 0, and for a failed lookup,
    // so callers must look at Fehler to tell them apart. Blanks around a number are ignored, and a
    // text that is no number gets the same message as an unknown customer.
    const struct {
        const char* feld;
        int kunde;
        QString fehler;
    } faelle[] = {
        {"0", -1, QString()},
        {" 34 ", 34, QString()},
        {"", -1, kKundeLeer},
        {"99", -1, kKundeNichtGefunden},
        {"abc", -1, kKundeNichtGefunden},
        {"70", -1, QStringLiteral("Der Kunde 70 hat keine gültige Preisliste (1 bis 6)! Der Artikel wurde nicht hinzugefügt.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.feld);
        const TKassenKunde k = KassenKunde(QString::fromLatin1(f.feld), 1, Db());
        EXPECT_EQ(k.Kunde, f.kunde);
        EXPECT_EQ(k.Fehler, f.fehler);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenpreiseTest, AllDialects(), DialectParamName);

} // namespace

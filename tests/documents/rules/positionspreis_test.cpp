/*
 * Checks which price, discount and info text PreisePosition returns for a position, and which
 * customer number PreisKunde picks for pricing. The database tests run per dialect on the rows of
 * the shared editor fixture. The previous state of a position goes in as a TPositionsPreis,
 * because its discount and the marks in its Info decide what is computed anew and what stays.
 */
#include "documents/rules/positionspreis.h"
#include "editor_testdaten.h"

namespace {

using PositionspreisTest = EditorDbTest;

const QDateTime kTag(QDate(2024, 3, 5), QTime(0, 0));

TEST_P(PositionspreisTest, PriceAndDiscountByCustomerOneTimeCustomerAndSpecialCondition) {
    RV_REQUIRE_DB(*tdb);
    // A special condition for customer 20 on article A1 (priority 1) replaces its customer discount.
    InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
              {{"Firma", 1}, {"Prioritaet", 1}, {"Kunde", 20}, {"Artikel", "A1"}, {"Kundengruppe", 0}, {"Artikelgruppe", 0},
               {"Rabatt", 12.0}, {"Bezeichnung", "SK1"}, {"VonDatum", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
               {"BisDatum", QDateTime(QDate(2024, 12, 31), QTime(0, 0))}});
    struct Fall {
        const char* was;
        int kunde;
        const char* artikel;
        double menge;
        // Discount the position held before the call. Only the A2 row sets it, 3 in and 3 out; the
        // others start at 0, so their discount must come from the rules.
        double rabattVorher;
        double preis, rabatt;
        const char* info;
    } faelle[] = {
        {"one-time customer: first level, no customer discount", -1, "A1", 1, 0, 10.0, 0, ""},
        {"one-time customer: quantity break of the first level", -1, "A1", 10, 0, 9.0, 0, ""},
        {"regular customer: its level and its discount", 10, "A1", 1, 0, 9.0, 5, "KuRa"},
        {"regular customer: level after the quantity break", 10, "A1", 12, 0, 8.1, 5, "KuRa"},
        {"special condition of the customer", 20, "A1", 1, 0, 8.0, 12, "SK1"},
        {"article not discountable keeps the row's discount", 10, "A2", 1, 3, 5.0, 3, ""},
    };
    for (const Fall& f : faelle) {
        TPositionsPreis bisher;
        bisher.Rabatt = f.rabattVorher;
        // This old text carries no mark, so it must disappear in every row, even for A2, where the
        // old discount stays.
        bisher.Info = QStringLiteral("alt");
        const TPositionsPreis p = PreisePosition(QLatin1String(f.artikel), f.menge, kTag, f.kunde, bisher, 1, Db());
        EXPECT_DOUBLE_EQ(p.Preis, f.preis) << f.was;
        EXPECT_DOUBLE_EQ(p.Rabatt, f.rabatt) << f.was;
        EXPECT_EQ(p.Info, QLatin1String(f.info)) << f.was;
    }
    EXPECT_DOUBLE_EQ(PreisePosition(QStringLiteral("A1"), 1, kTag, 10, {}, 1, Db()).Einkaufspreis, 4.0);
}

TEST_P(PositionspreisTest, AHandMadePriceOrDiscountSurvivesAChangeOfQuantity) {
    RV_REQUIRE_DB(*tdb);
    TPositionsPreis vonHand;
    vonHand.Preis = 7.5;
    vonHand.Rabatt = 2;
    vonHand.Info = MitMarke(QStringLiteral("KuRa"), kPreisVonHand);
    // 12 pieces would reach the quantity break; the typed price stays, the discount follows the customer
    TPositionsPreis p = PreisePosition(QStringLiteral("A1"), 12, kTag, 10, vonHand, 1, Db());
    EXPECT_DOUBLE_EQ(p.Preis, 7.5);
    // The 2 entered above has no mark of its own, so the 5 of customer 10 replaces it.
    EXPECT_DOUBLE_EQ(p.Rabatt, 5.0);
    EXPECT_EQ(p.Info, QStringLiteral("KuRaPM"));

    vonHand.Info = MitMarke(MitMarke(QString(), kRabattVonHand), kRabattVonHand);  // marked once only
    EXPECT_EQ(vonHand.Info, QStringLiteral("RM"));
    // Preis is still 7.5 here, but without PM in Info it no longer counts as made by hand. Now the
    // discount is the marked value and stays at 2.
    p = PreisePosition(QStringLiteral("A1"), 12, kTag, 10, vonHand, 1, Db());
    EXPECT_DOUBLE_EQ(p.Preis, 8.1);  // the program's price follows the break
    EXPECT_DOUBLE_EQ(p.Rabatt, 2.0);
    EXPECT_EQ(p.Info, QStringLiteral("RM"));
    EXPECT_EQ(OhneMarken(QStringLiteral("KuRaPMRM")), QStringLiteral("KuRa"));
}

TEST(PreisKunde, OneTimeCustomerRecipientOrCustomer) {
    struct Fall {
        bool einmal;
        const char* kunde;
        const char* empfaenger;
        bool aufEmpfaenger;
        // -1 stands for the one-time customer and for a number that cannot be used. An empty
        // recipient does not fall back to customer 10, and " 11 " is read as 11.
        int ergebnis;
    } faelle[] = {{true, "10", "20", true, -1}, {false, "10", "20", true, 20}, {false, "10", "20", false, 10},
                  {false, " 11 ", "", false, 11},  {false, "10", "", true, -1}, {false, "abc", "20", false, -1}};
    for (const Fall& f : faelle)
        EXPECT_EQ(PreisKunde(f.einmal, QLatin1String(f.kunde), QLatin1String(f.empfaenger), f.aufEmpfaenger), f.ergebnis)
            << f.kunde << " " << f.empfaenger;
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PositionspreisTest, AllDialects(), DialectParamName);

} // namespace

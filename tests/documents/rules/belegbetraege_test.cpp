#include "documents/rules/belegbetraege.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TBelegKontext Kontext(int preisart, int rappenRundung) {
    TBelegKontext k;
    k.Saetze = TMwstSaetze{true, 20, 10, 13, 0};
    k.Preisart = preisart;
    k.RappenRundung = rappenRundung;
    return k;
}

TEST(DruckBetragTest, AmountOfAPositionByPriceModeCustomerAndRounding) {
    struct Fall {
        const char* name;
        int preisart, rappen;
        double preisU, menge, rabatt;
        int klasse;
        bool mwstFaehig;
        double betrag;
    } faelle[] = {
        {"five cents on every amount", 0, 2, 10.33, 3, 0, 1, true, 31.00},
        {"five cents only on the total", 0, 1, 10.33, 3, 0, 1, true, 30.99},
        {"no five cents", 0, 0, 10.33, 3, 0, 1, true, 30.99},
        {"gross, customer not charged VAT", 1, 0, 120, 1, 0, 1, false, 100.00},
        {"gross, customer charged VAT", 1, 0, 120, 1, 0, 1, true, 120.00},
        {"net, customer not charged VAT", 0, 0, 120, 1, 0, 1, false, 120.00},
        {"gross, VAT-free customer, class B", 1, 0, 110, 1, 0, 2, false, 100.00},
        {"gross, VAT-free customer, made net before five cents", 1, 2, 10.03, 1, 0, 1, false, 8.35},
        {"discount", 0, 0, 19.99, 3, 12.5, 1, true, 52.47},
        {"no class keeps its amount", 1, 0, 50, 1, 0, 0, false, 50.00},
    };
    for (const Fall& f : faelle) {
        const TDruckBetrag b = DruckBetrag(Kontext(f.preisart, f.rappen), f.preisU, f.menge, f.rabatt, f.klasse, f.mwstFaehig);
        EXPECT_DOUBLE_EQ(b.Betrag, f.betrag) << f.name;
    }
}

TEST(DruckBetragTest, TheAmountStandsInItsClassOnly) {
    for (int klasse = 0; klasse <= 5; ++klasse) {
        const TDruckBetrag b = DruckBetrag(Kontext(0, 0), 12.5, 2, 0, klasse, true);
        for (int k = 0; k < kMwstKlassen; ++k)
            EXPECT_DOUBLE_EQ(b.Klasse[k], k + 1 == klasse ? 25.0 : 0.0) << "class " << klasse << " field " << k;
    }
}

TEST(MwstBlockTest, ClassesInUseFillThePlacesFromTheRight) {
    struct Fall {
        std::array<double, 4> summen;
        std::array<bool, 4> sichtbar;
        std::array<int, 4> platz;  // for the visible classes
    } faelle[] = {
        {{100, 0, 50, 0}, {true, false, true, false}, {0, 0, 1, 0}},
        {{0, 0, 0, 7}, {false, false, false, true}, {0, 0, 0, 0}},
        {{1, 2, 3, 4}, {true, true, true, true}, {0, 1, 2, 3}},
        {{0, -5, 0, 3}, {false, true, false, true}, {0, 0, 0, 1}},  // a negative sum shows
    };
    for (const Fall& f : faelle) {
        double summe = 0;
        for (double s : f.summen)
            summe += s;
        const TMwstBlock b = BerechneMwstBlock(f.summen, summe, Kontext(0, 0), true);
        for (int k = 0; k < kMwstKlassen; ++k) {
            EXPECT_EQ(b.Sichtbar[k], f.sichtbar[k]) << k;
            if (f.sichtbar[k]) {
                EXPECT_EQ(b.Platz[k], f.platz[k]) << k;
            }
        }
    }
}

TEST(MwstBlockTest, VatAmountsAndTotal) {
    struct Fall {
        const char* name;
        int preisart, rappen;
        bool mwstFaehig;
        std::array<double, 4> summen;
        double summeBetrag;  // every position, those without a class too
        std::array<double, 4> mwst;
        double gesamt;
    } faelle[] = {
        {"net prices", 0, 0, true, {100, 50, 0, 0}, 150, {20, 5, 0, 0}, 175},
        {"VAT to cents, total to five cents", 0, 1, true, {100.02, 50, 0, 0}, 150.02, {20, 5, 0, 0}, 175},
        {"every amount to five cents", 0, 2, true, {10.1, 0, 0, 0}, 10.1, {2.0, 0, 0, 0}, 12.1},
        {"gross prices take the VAT out", 1, 0, true, {120, 0, 0, 0}, 120, {20, 0, 0, 0}, 120},
        {"customer not charged VAT", 0, 0, false, {100, 50, 0, 0}, 150, {0, 0, 0, 0}, 150},
        {"not charged VAT, total to five cents", 1, 1, false, {10.02, 0, 0, 0}, 10.02, {0, 0, 0, 0}, 10},
        // a position without a VAT class is not left out of the total
        {"net prices, a position without a class", 0, 0, true, {100, 0, 0, 0}, 130, {20, 0, 0, 0}, 150},
    };
    for (const Fall& f : faelle) {
        const TMwstBlock b = BerechneMwstBlock(f.summen, f.summeBetrag, Kontext(f.preisart, f.rappen), f.mwstFaehig);
        EXPECT_EQ(b.MitMwst, f.mwstFaehig) << f.name;
        for (int k = 0; k < kMwstKlassen; ++k)
            EXPECT_NEAR(b.Mwst[k], f.mwst[k], 1e-9) << f.name << " class " << k;
        EXPECT_NEAR(b.Gesamt, f.gesamt, 1e-9) << f.name;
    }
}

TEST(AufschlagTest, MarkupOfTheDiscountedPriceOverThePurchasePrice) {
    struct Fall {
        double preis, rabatt, einkauf, aufschlag;
    } faelle[] = {
        {80, 10, 50, 44},     // 72 against 50
        {80, 10, 0, 0},       // no purchase price: no markup
        {40, 0, 50, -20},     // sold below the purchase price
        {100, 100, 25, -100}, // given away
        {33.33, 0, 30, 11.1}, // not rounded
    };
    for (const Fall& f : faelle)
        EXPECT_NEAR(AufschlagAufEinkauf(f.preis, f.rabatt, f.einkauf), f.aufschlag, 1e-9) << f.preis << "/" << f.rabatt << "/" << f.einkauf;
}

}  // namespace

namespace {

// Every amount is a double rounded by RoundToCents: a product is formed in extended precision and narrowed to
// the double that holds it before it is rounded. The values here were worked out from the binary values of
// those doubles, not taken from the code.
TEST(BetragsgenauigkeitTest, AProductIsNarrowedToItsDoubleBeforeItIsRounded) {
    struct Fall {
        const char* name;
        double summe, satz;
        int preisart, rappen;
        double mwst;
    } faelle[] = {
        // 3,825 is the double 3,8250000000000001776: above the half
        {"25,50 x 15 %", 25.50, 15, 0, 0, 3.83},
        // 0,175 is the double 0,17499999999999998890: below the half
        {"2,50 x 7 %", 2.50, 7, 0, 0, 0.17},
        {"a negative sum rounds alike", -2.50, 7, 0, 0, -0.17},
        // gross: 8,1 % of NetFromGross(14,95) = 1,1202..., then five cents
        {"gross, five cents", 14.95, 8.1, 1, 2, 1.10},
        {"gross, cents", 14.95, 8.1, 1, 0, 1.12},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(MwstDerKlasse(f.summe, f.satz, f.preisart, f.rappen), f.mwst) << f.name;
}

TEST(BetragsgenauigkeitTest, NetPricesThreeTimesTenLessFifteenPercentInClassB) {
    TBelegKontext k;
    k.Saetze = TMwstSaetze{true, 20, 15, 7, 10};
    const TDruckBetrag zeile = DruckBetrag(k, 10.00, 3, 15, mkB, true);
    EXPECT_EQ(zeile.Betrag, 25.50);
    const TMwstBlock b = BerechneMwstBlock(zeile.Klasse, zeile.Betrag, k, true);
    EXPECT_EQ(b.Mwst[1], 3.83);
    EXPECT_EQ(b.Gesamt, 29.33);
}

TEST(BetragsgenauigkeitTest, GrossPricesWithFiveCentRoundingInThreeClasses) {
    TBelegKontext k;
    k.Saetze = TMwstSaetze{true, 8.1, 2.6, 3.8, 0};
    k.Preisart = 1;
    k.RappenRundung = 2;
    const TDruckBetrag zeilen[] = {DruckBetrag(k, 4.99, 3, 0, mkA, true), DruckBetrag(k, 17.37, 2, 5, mkB, true),
                                   DruckBetrag(k, 0.99, 1, 0, mkC, true)};
    std::array<double, kMwstKlassen> summen{};
    double summe = 0;
    for (const TDruckBetrag& z : zeilen) {
        summe += z.Betrag;
        for (int i = 0; i < kMwstKlassen; ++i)
            summen[i] += z.Klasse[i];
    }
    EXPECT_EQ(summen[0], 14.95);  // 14,97 to five cents
    EXPECT_EQ(summen[1], 33.00);  // 33,003
    EXPECT_EQ(summen[2], 1.00);   // 0,99
    const TMwstBlock b = BerechneMwstBlock(summen, summe, k, true);
    const double mwst[] = {1.10, 0.85, 0.05};
    const double netto[] = {13.83, 32.16, 0.96};  // RoundToCents(NetFromGross(S, r)), not S less the VAT
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.Mwst[i], mwst[i]) << i;
        EXPECT_EQ(NettoDerKlasse(summen[i], SatzDerKlasse(k.Saetze, i + 1), k.Preisart), netto[i]) << i;
    }
    EXPECT_EQ(b.Gesamt, 48.95);
}

TEST(BetragsgenauigkeitTest, AThousandthTimesThreeIsOneCentAndAHundredSuchLinesAreOneEuro) {
    TBelegKontext k;
    k.Saetze = TMwstSaetze{true, 20, 10, 13, 0};
    std::array<double, kMwstKlassen> summen{};
    double summe = 0;
    for (int i = 0; i < 100; ++i) {
        const TDruckBetrag z = DruckBetrag(k, 0.005, 3, 0, mkA, false);
        ASSERT_EQ(z.Betrag, 0.01);  // 0,015 is the double 0,01499999999999999944
        summe += z.Betrag;
        summen[0] += z.Klasse[0];
    }
    EXPECT_EQ(BerechneMwstBlock(summen, summe, k, false).Gesamt, 1.00);
}

TEST(BetragsgenauigkeitTest, ClassSumsAreTakenInCentsAndZeroHasNoSign) {
    TBelegKontext k;
    k.Saetze = TMwstSaetze{true, 20, 15, 7, 10};
    // a class whose positions cancel to nothing in cents is not in use
    const TMwstBlock null = BerechneMwstBlock({0.30 - 0.10 - 0.20, 0, 0, 0}, 0.30 - 0.10 - 0.20, k, true);
    EXPECT_FALSE(null.Sichtbar[0]);
    EXPECT_EQ(null.Gesamt, 0);
    EXPECT_FALSE(std::signbit(null.Gesamt));
    EXPECT_FALSE(std::signbit(RundeBetrag(-0.001, 0)));
    EXPECT_FALSE(std::signbit(RundeBetrag(-0.01, 2)));
}

}  // namespace

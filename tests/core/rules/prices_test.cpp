#include "core/rules/prices.h"
#include "core/rules/lookups.h"
#include "support/rulesdb.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <limits>

namespace {
struct RoundCase {
    double in, out;
};

// Values whose binary representation lies just off a half decide the rounding; a plain double multiply gets
// several of them wrong (0.015 * 100 gives exactly 1.5 in doubles, the true value lies below).
TEST(RoundToCentsTest, RoundsTheExactProductHalvesToEven) {
    const RoundCase cases[] = {
        {2.675, 2.67}, {0.015, 0.01}, {0.125, 0.12}, {0.375, 0.38}, {-0.125, -0.12}, {-2.675, -2.67},
        {0.005, 0.01}, {0.025, 0.03}, {0.045, 0.04}, {0.055, 0.06}, {0.075, 0.07}, {1.0, 1.0},
        {0.0, 0.0},    {19.999, 20.0}, {1234567.891, 1234567.89}, {-0.004, 0.0},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(RoundToCents(c.in), c.out) << "RoundToCents(" << c.in << ")";
}

TEST(RoundToFiveCentsTest, RoundsTheExactProductHalvesToEven) {
    const RoundCase cases[] = {
        {0.125, 0.10}, {0.075, 0.05}, {0.025, 0.05}, {0.03, 0.05}, {0.02, 0.0}, {1.97, 1.95},
        {1.98, 2.0},   {-0.125, -0.10}, {10.0, 10.0},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(RoundToFiveCents(c.in), c.out) << "RoundToFiveCents(" << c.in << ")";
}

// Values whose product with 100 or 20 leaves the range of a double, or that have no cents at all, come
// back as they are, never as infinity.
TEST(RoundToCentsTest, ValuesTooLargeForTheScaledProductComeBackUnchanged) {
    const double max = std::numeric_limits<double>::max();
    const double cases[] = {max, -max, max / 50, 0x1p52, 0x1p53 + 2, -0x1p60, std::numeric_limits<double>::infinity()};
    for (double v : cases) {
        EXPECT_EQ(RoundToCents(v), v) << v;
        EXPECT_EQ(RoundToFiveCents(v), v) << v;
    }
    EXPECT_EQ(RoundToCents(0x1p52 - 0.5), 0x1p52 - 0.5);  // the largest values with a fraction still round
    EXPECT_TRUE(std::isnan(RoundToCents(std::nan(""))));
}

// The display of a number and the cents of a payment code follow RoundToCents, and zero has no sign.
TEST(RoundToCentsTest, DisplayDecimalsAndWholeCentsFollowTheSameRule) {
    const struct {
        double in;
        int stellen;
        double out;
    } faelle[] = {
        {0.075, 2, 0.07}, {2.675, 2, 2.67}, {0.125, 2, 0.12}, {0.375, 2, 0.38}, {1.0005, 3, 1.0},
        {12.3456, 3, 12.346}, {2.5, 0, 2.0},   {3.5, 0, 4.0},    {-3.6, 0, -4.0},   {0.00015, 4, 0.0001},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(RoundToDecimals(f.in, f.stellen), f.out) << f.in << " to " << f.stellen;
    EXPECT_FALSE(std::signbit(RoundToCents(-0.004)));
    EXPECT_FALSE(std::signbit(RoundToFiveCents(-0.02)));
    const struct {
        double in;
        qint64 cent;
    } cents[] = {{29.33, 2933}, {0.29, 29}, {1234.5, 123450}, {0.015, 1}, {-60.0, -6000}, {0x1p52, 0}};
    for (const auto& c : cents)
        EXPECT_EQ(BetragInCent(c.in), c.cent) << c.in;
    EXPECT_EQ(BetragInCent(std::nan("")), 0);
}

// A line's value is formed in extended precision and kept as a double: 3 x 0,005 is the double 0,015 lies
// on (0,01499999999999999944), so the line is 0,01.
TEST(PositionBetragTest, TheLineValueIsNarrowedToADoubleBeforeItIsRounded) {
    EXPECT_EQ(Zeilenwert(0.005, 3, 0), 0.015);
    EXPECT_EQ(PositionBetrag(baRechnung, 3, 0.005, 0), 0.01);
    EXPECT_EQ(PositionBetrag(baRechnung, 3, 10, 15), 25.50);
}

// The tills' line total is the documents' line value in cents, five cents only for RappenRundung 2; a till line
// and a document position of the same values agree to the cent.
TEST(PositionBetragTest, TheTillsLineTotalIsTheLineValueInCents) {
    const struct {
        double preis, menge, rabatt;
        int rappen;
        double betrag;
    } faelle[] = {
        {2.70, 1, 5, 0, 2.57},    // its exact binary value lies above the half: not 2,56
        {3.10, 1, 5, 0, 2.95},
        {2.70, -1, 5, 0, -2.57},  // a return mirrors the sale
        {0.005, 3, 0, 0, 0.01},
        {1.23, 1, 0, 2, 1.25},
        {1.22, 1, 0, 2, 1.20},
        {1.23, 1, 0, 1, 1.23},    // five cents of the total only: the line keeps its cents
        {1.23, 1, 0, 7, 1.23},    // a rounding the program does not know stays at cents
        {12.90, 0.512, 0, 0, 6.60},
        {12.90, 0.513, 0, 2, 6.60},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.preis) + " x " + std::to_string(f.menge) + " less " + std::to_string(f.rabatt));
        EXPECT_EQ(KassenZeilenbetrag(f.preis, f.menge, f.rabatt, f.rappen), f.betrag);
        // a weighed line stays at cents whatever the country rounds
        EXPECT_EQ(KassenZeilenbetrag(f.preis, f.menge, f.rabatt, ZeilenRappenRundung(f.rappen, true)),
                  KassenZeilenbetrag(f.preis, f.menge, f.rabatt, f.rappen == 2 ? 0 : f.rappen));
        if (f.rappen != 2) {
            EXPECT_EQ(KassenZeilenbetrag(f.preis, f.menge, f.rabatt, f.rappen), PositionBetrag(baBarverkauf, f.menge, f.preis, f.rabatt));
        }
    }
}

// The VAT (or net) a payment contains: its share of the invoice, never more than the invoice holds.
TEST(BezahlterAnteilTest, TheShareOfThePaymentRoundedToCentsAndAtMostTheWhole) {
    struct Fall {
        double betrag, bezahlt, rechnung, anteil;
    } faelle[] = {
        {74.00, 543.33, 543.33, 74.00},  // the whole invoice
        {74.00, 348.33, 543.33, 47.44},  // 74 x 348,33 / 543,33 = 47,441
        {9.03, 348.33, 543.33, 5.79},
        {20.00, 117.50, 235.00, 10.00},
        {74.00, 548.33, 543.33, 74.00},  // 5,00 of a reminder fee on top carries none of the invoice's VAT
        {74.00, 0, 543.33, 0},
        {15.00, 50, 0, 0},               // a zero invoice contains nothing
        {-40.00, -240, -240, -40.00},    // a cancellation paid back whole
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(BezahlterAnteil(f.betrag, f.bezahlt, f.rechnung), f.anteil) << f.betrag << " " << f.bezahlt << " " << f.rechnung;
}

TEST(NetFromGrossTest, DividesOutTheRateExceptForZeroAndMinusHundred) {
    EXPECT_DOUBLE_EQ(NetFromGross(119, 19), 100);
    EXPECT_DOUBLE_EQ(NetFromGross(107, 7), 100);
    EXPECT_EQ(NetFromGross(50, 0), 50);
    EXPECT_EQ(NetFromGross(50, -100), 50);
}

TEST(PositionBetragTest, LineTotalPerKindRoundedToCents) {
    struct Case {
        TBelegArt kind;
        double expected;
    } cases[] = {
        {baLieferschein, 26.97}, {baRechnung, 26.97}, {baBarverkauf, 26.97}, {baAngebot, 26.97},
        {baAuftrag, 26.97},      {baBarverkaufGastro, 26.97},
        {baBestellung, 29.97},  // purchase orders know no discount
        {baZahlschein, 0},       {baRechnungIntern, 0}, {baArtikelpositionMerken, 0}, {baMahnung, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionBetrag(c.kind, 3, 9.99, 10), c.expected) << "kind " << int(c.kind);
}

TEST(PositionBetragTest, ReadsTheRegisteredEntryTableAndGivesZeroWhileItIsClosed) {
    bool offen = false;
    SetPositionQuelle(baRechnung, [&]() -> std::optional<TPositionZeile> {
        if (!offen)
            return std::nullopt;
        return TPositionZeile{2, 10.005, 0};
    });
    EXPECT_EQ(PositionBetrag(baRechnung), 0);
    offen = true;
    EXPECT_EQ(PositionBetrag(baRechnung), 20.01);
    EXPECT_EQ(PositionBetrag(baLieferschein), 0);  // nothing registered
    SetPositionQuelle(baRechnung, {});
    EXPECT_EQ(PositionBetrag(baRechnung), 0);
}

class PricesDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), "Artikelstamm",
                  {{"Artikel", "A1"}, {"Artikelgruppe", 7}, {"MWST", 2}, {"Einkaufspreis", 4.5},
                   {"Preis1", 10.0}, {"Preis2", 20.0}, {"Preis3", 30.0}, {"Preis4", 40.0}, {"Preis5", 50.0}, {"Preis6", 60.0},
                   {"Menge_Verminderung_1", 10.0}, {"Betrag_Verminderung_1", 5.0},
                   {"Menge_Verminderung_2", 20.0}, {"Betrag_Verminderung_2", 10.0},
                   {"Menge_Verminderung_3", 0.0}, {"Betrag_Verminderung_3", 50.0}});
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 100}, {"Preisliste", 3}, {"Rabatt", 0.0}, {"Kundengruppe", 4}});
        InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 101}, {"Preisliste", 3}, {"Rabatt", 2.5}, {"Kundengruppe", 4}});
        // The same customer number in another firm must not be read.
        InsertRow(Db(), "Kundenstamm", {{"Firma", 2}, {"Kunde", 102}, {"Preisliste", 5}, {"Rabatt", 9.0}, {"Kundengruppe", 4}});
    }
    static QDateTime Day(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 30)); }
    void Kondition(int prio, int kunde, const QString& artikel, int kundengruppe, int artikelgruppe, double rabatt,
                   const QString& name, const QDate& von, const QDate& bis, int firma = 1) {
        InsertRow(Db(), "Sonderkonditionen",
                  {{"Firma", firma}, {"Prioritaet", prio}, {"Kunde", kunde}, {"Artikel", artikel}, {"Kundengruppe", kundengruppe},
                   {"Artikelgruppe", artikelgruppe}, {"Rabatt", rabatt}, {"Bezeichnung", name},
                   {"VonDatum", QDateTime(von, QTime(0, 0))}, {"BisDatum", QDateTime(bis, QTime(0, 0))}});
    }
};

TEST_P(PricesDbTest, QuantityBreaksTakeTheHighestLevelReached) {
    RV_REQUIRE_DB(*tdb);
    struct Case {
        double menge;
        double faktor;
    } cases[] = {{25, 0.90}, {20, 0.90}, {19.99, 0.95}, {10, 0.95}, {9.99, 1.0}, {100000, 0.90}};
    for (const Case& c : cases) {
        TPreisDaten p;
        DeterminePreisDaten(-1, "A1", p, c.menge, Day(2024, 5, 1));
        for (int i = 0; i < 6; ++i) {
            EXPECT_DOUBLE_EQ(p.Preis[i], 10.0 * (i + 1));
            EXPECT_DOUBLE_EQ(p.PreisVermindert[i], 10.0 * (i + 1) * c.faktor) << "quantity " << c.menge << " level " << i + 1;
        }
        EXPECT_EQ(p.Preisliste, -1);
        EXPECT_EQ(p.Einkaufspreis, 4.5);
        EXPECT_EQ(p.Betrag_Verminderung[2], 50.0);
    }
}

TEST_P(PricesDbTest, CustomerPriceLevelAndOwnDiscount) {
    RV_REQUIRE_DB(*tdb);
    TPreisDaten p;
    DeterminePreisDaten(100, "A1", p, 25, Day(2024, 5, 1));
    EXPECT_EQ(p.Preisliste, 3);
    EXPECT_EQ(p.KundenPreis, 30.0);
    EXPECT_DOUBLE_EQ(p.KundenPreisVermindert, 27.0);
    EXPECT_EQ(p.Rabatt, 0.0);
    EXPECT_TRUE(p.Bezeichnung.isEmpty());

    DeterminePreisDaten(101, "A1", p, 1, Day(2024, 5, 1));
    EXPECT_EQ(p.KundenPreis, 30.0);
    EXPECT_EQ(p.Rabatt, 2.5);
    EXPECT_EQ(p.Bezeichnung, QStringLiteral("KuRa"));

    DeterminePreisDaten(102, "A1", p, 1, Day(2024, 5, 1));  // a customer of firm 2 only
    EXPECT_EQ(p.Preisliste, -1);
    EXPECT_EQ(p.Rabatt, 0.0);
    EXPECT_EQ(p.KundenPreis, 0.0);
}

TEST_P(PricesDbTest, MissingArticleLeavesPricesAtZeroButKeepsTheCustomer) {
    RV_REQUIRE_DB(*tdb);
    TPreisDaten p;
    p.Preis[0] = 99;  // whatever an earlier call left
    DeterminePreisDaten(101, "GIBTESNICHT", p, 25, Day(2024, 5, 1));
    EXPECT_EQ(p.Preis[0], 0.0);
    EXPECT_EQ(p.PreisVermindert[5], 0.0);
    EXPECT_EQ(p.Preisliste, 3);
    EXPECT_EQ(p.KundenPreis, 0.0);
    EXPECT_EQ(p.Bezeichnung, QStringLiteral("KuRa"));
}

TEST_P(PricesDbTest, SpecialConditionsByPriorityAndWholeDays) {
    RV_REQUIRE_DB(*tdb);
    Kondition(3, 0, "", 4, 7, 3.0, "SK3", QDate(2024, 5, 1), QDate(2024, 5, 31));
    Kondition(1, 101, "A1", 0, 0, 12.0, "SK1", QDate(2024, 5, 10), QDate(2024, 5, 20));
    Kondition(2, 101, "", 0, 7, 8.0, "SK2", QDate(2024, 6, 1), QDate(2024, 6, 30));
    Kondition(1, 101, "A1", 0, 0, 77.0, "ANDERE FIRMA", QDate(2024, 1, 1), QDate(2024, 12, 31), 2);
    Kondition(3, 0, "", 0, 7, 1.5, "OHNE KUNDE", QDate(2024, 7, 1), QDate(2024, 7, 31));

    struct Case {
        int kunde;
        QDateTime datum;
        double rabatt;
        QString bezeichnung;
    } cases[] = {
        {101, Day(2024, 5, 15, 14), 12.0, "SK1"},  // priority 1 beats priority 3 on the same day
        {101, Day(2024, 5, 20, 23), 12.0, "SK1"},  // the end day applies all day
        {101, Day(2024, 5, 10, 0), 12.0, "SK1"},   // the first day too
        {101, Day(2024, 5, 21, 0), 3.0, "SK3"},    // the day after falls back to the group condition
        {101, Day(2024, 5, 9, 23), 3.0, "SK3"},
        {101, Day(2024, 6, 15, 9), 8.0, "SK2"},
        {101, Day(2024, 8, 1, 9), 2.5, "KuRa"},    // no condition: the customer's own discount
        {-1, Day(2024, 7, 15, 9), 1.5, "OHNE KUNDE"},  // a sale without customer: customer group 0
        {-1, Day(2024, 5, 15, 9), 0.0, ""},
    };
    for (const Case& c : cases) {
        TPreisDaten p;
        DeterminePreisDaten(c.kunde, "A1", p, 1, c.datum);
        EXPECT_EQ(p.Rabatt, c.rabatt) << c.kunde << " " << c.datum.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.Bezeichnung, c.bezeichnung) << c.kunde << " " << c.datum.toString(Qt::ISODate).toStdString();
    }
}

// Conditions of one level whose periods overlap: the newest start wins, whichever was stored first; on the
// same start day the one edited last.
TEST_P(PricesDbTest, OverlappingConditionsOfOneLevelTakeTheNewestStart) {
    RV_REQUIRE_DB(*tdb);
    Kondition(2, 101, "", 0, 7, 9.0, "SK2 neu", QDate(2024, 6, 10), QDate(2024, 9, 30));
    Kondition(2, 101, "", 0, 7, 8.0, "SK2 alt", QDate(2024, 6, 1), QDate(2024, 6, 30));
    Kondition(3, 0, "", 4, 7, 5.0, "SK3 alt", QDate(2024, 1, 1), QDate(2024, 12, 31));
    Kondition(3, 0, "", 4, 7, 6.0, "SK3 neu", QDate(2024, 3, 1), QDate(2024, 12, 31));
    InsertRow(Db(), "Sonderkonditionen",
              {{"Firma", 1}, {"Prioritaet", 1}, {"Kunde", 101}, {"Artikel", "A1"}, {"Rabatt", 4.0}, {"Bezeichnung", "SK1 spaet"},
               {"VonDatum", QDateTime(QDate(2024, 11, 1), QTime(0, 0))}, {"BisDatum", QDateTime(QDate(2024, 11, 30), QTime(0, 0))},
               {"Benutzerdatum", QDateTime(QDate(2024, 10, 2), QTime(8, 0))}});
    InsertRow(Db(), "Sonderkonditionen",
              {{"Firma", 1}, {"Prioritaet", 1}, {"Kunde", 101}, {"Artikel", "A1"}, {"Rabatt", 3.0}, {"Bezeichnung", "SK1 frueh"},
               {"VonDatum", QDateTime(QDate(2024, 11, 1), QTime(0, 0))}, {"BisDatum", QDateTime(QDate(2024, 11, 30), QTime(0, 0))},
               {"Benutzerdatum", QDateTime(QDate(2024, 10, 1), QTime(8, 0))}});
    struct Case {
        QDateTime datum;
        double rabatt;
        const char* bezeichnung;
    } cases[] = {
        {Day(2024, 6, 5), 8.0, "SK2 alt"},    // only the older one runs yet
        {Day(2024, 6, 15), 9.0, "SK2 neu"},   // both: the newer start
        {Day(2024, 8, 1), 9.0, "SK2 neu"},
        {Day(2024, 2, 1), 5.0, "SK3 alt"},
        {Day(2024, 10, 1), 6.0, "SK3 neu"},
        {Day(2024, 11, 5), 4.0, "SK1 spaet"},  // same start: the one edited last
    };
    for (const Case& c : cases) {
        TPreisDaten p;
        DeterminePreisDaten(101, "A1", p, 1, c.datum);
        EXPECT_EQ(p.Rabatt, c.rabatt) << c.datum.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.Bezeichnung, QString::fromLatin1(c.bezeichnung)) << c.datum.toString(Qt::ISODate).toStdString();
    }
}

TEST_P(PricesDbTest, VatRatesOfTheNewestRowInForce) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "MWST", {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0},
                             {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    InsertRow(Db(), "MWST", {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2024, 7, 1), QTime(0, 0))}, {"MWST_A", 19.0},
                             {"MWST_B", 7.0}, {"MWST_C", 5.0}, {"MWST_D", 0.0}});
    InsertRow(Db(), "MWST", {{"Firma", 2}, {"GueltigAb", QDateTime(QDate(2024, 8, 1), QTime(0, 0))}, {"MWST_A", 22.0},
                             {"MWST_B", 11.0}, {"MWST_C", 4.0}, {"MWST_D", 1.0}});
    TMwstSaetze s;
    ReadMwstSaetze(1, Day(2024, 8, 15, 10), s);
    EXPECT_TRUE(s.Gefunden);
    EXPECT_EQ(s.MWST_A, 19.0);
    EXPECT_EQ(s.MWST_B, 7.0);
    EXPECT_EQ(s.MWST_C, 5.0);
    ReadMwstSaetze(1, Day(2024, 3, 15, 10), s);
    EXPECT_TRUE(s.Gefunden);
    EXPECT_EQ(s.MWST_A, 20.0);
    EXPECT_EQ(s.MWST_B, 10.0);
    ReadMwstSaetze(1, Day(2023, 12, 31, 23), s);
    EXPECT_FALSE(s.Gefunden);
    EXPECT_EQ(s.MWST_A, 0.0);

    // Net at the article's class B rate on the day; unchanged where no rate is in force.
    EXPECT_DOUBLE_EQ(NetPriceForArtikel("A1", 107, Day(2024, 8, 15)), 100);
    EXPECT_DOUBLE_EQ(NetPriceForArtikel("A1", 110, Day(2024, 3, 15)), 100);
    EXPECT_EQ(NetPriceForArtikel("A1", 110, Day(2023, 3, 15)), 110);
    EXPECT_EQ(NetPriceForArtikel("GIBTESNICHT", 110, Day(2024, 3, 15)), 110);
}

TEST_P(PricesDbTest, NetPriceTakesTheRateOfTheArticlesVatClass) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "MWST", {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}, {"MWST_A", 25.0},
                             {"MWST_B", 10.0}, {"MWST_C", 60.0}, {"MWST_D", 100.0}});
    struct Case {
        const char* artikel;
        int klasse;
        double netto;  // of a gross 120
    };
    const Case cases[] = {
        {"KA", mkA, 96.0}, {"KB", mkB, 120.0 / 1.1}, {"KC", mkC, 75.0}, {"KD", mkD, 60.0},
        {"K0", 0, 120.0}, {"K5", 5, 120.0}, {"KM", -1, 120.0},  // no VAT class: the amount stays
    };
    for (const Case& c : cases)
        InsertRow(Db(), "Artikelstamm", {{"Artikel", c.artikel}, {"MWST", c.klasse}});
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NetPriceForArtikel(c.artikel, 120, Day(2024, 5, 2)), c.netto) << c.artikel;
}

TEST_P(PricesDbTest, CustomerCountryOfTypeIntern) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), "Laender", {{"Land", 1}, {"Name_LA", "Österreich"}, {"LandTyp", 0}});
    InsertRow(Db(), "Laender", {{"Land", 9}, {"Name_LA", "Intern"}, {"LandTyp", 23}});
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 200}, {"Land", 9}});
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 201}, {"Land", 1}});
    EXPECT_TRUE(IsKundeLandTyp23(1, 200));
    EXPECT_FALSE(IsKundeLandTyp23(1, 201));
    EXPECT_FALSE(IsKundeLandTyp23(2, 200));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PricesDbTest, AllDialects(), DialectParamName);
} // namespace

#include "core/clock.h"
#include "support/rulesdb.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/verkauf.h"

#include <QRegularExpression>
#include <cmath>

#include <memory>

namespace {
struct TZeile {
    double preis, menge, rabatt;
    int klasse;
    bool ausserhausArtikel = false;
    bool nichtSteuerpflichtig = false;
};

TBonKontext Kontext(int preisart, int rappen, bool mitUst) {
    TBonKontext k;
    k.Preisart = preisart;
    k.RappenRundung = rappen;
    k.MitUst = mitUst;
    k.Saetze.Gefunden = true;
    k.Saetze.MWST_A = 20, k.Saetze.MWST_B = 10, k.Saetze.MWST_C = 13, k.Saetze.MWST_D = 0;
    return k;
}

TBelegSummen Summen(const QList<TZeile>& zeilen, const TBonKontext& k) {
    QList<TBonZeilenSplit> split;
    for (const TZeile& z : zeilen) {
        TArtikelSteuer a;
        a.Klasse = z.klasse;
        a.AusserhausArtikel = z.ausserhausArtikel;
        a.NichtSteuerpflichtig = z.nichtSteuerpflichtig;
        split << SplitBonZeile(z.preis, z.menge, z.rabatt, a, k);
    }
    return SummiereBon(split, k);
}
} // namespace

TEST(Bonsummen, TotalsAndVatByClass) {
    TBonKontext ausserhaus = Kontext(1, 0, true);
    ausserhaus.Ausserhaus = true;
    ausserhaus.AusserhausKlasse = 2;
    TBonKontext steuerfrei = Kontext(1, 0, true);
    steuerfrei.SteuerbefreiteKlasseD = true;
    // 15 % of 25,50 is the double 3,8250000000000001776 once formed in extended precision: 3,83 as on an invoice
    TBonKontext fuenfzehn = Kontext(0, 0, true);
    fuenfzehn.Saetze.MWST_B = 15;
    const struct {
        const char* fall;
        TBonKontext k;
        QList<TZeile> zeilen;
        double gesamt;
        std::array<double, 4> mwst, netto;
    } faelle[] = {
        {"gross, A 20 %", Kontext(1, 0, true), {{10, 1, 0, 1}}, 10.00, {1.67, 0, 0, 0}, {8.33, 0, 0, 0}},
        {"net, B 10 %, with VAT", Kontext(0, 0, true), {{10, 1, 0, 2}}, 11.00, {0, 1.00, 0, 0}, {0, 10.00, 0, 0}},
        {"net, two classes", Kontext(0, 0, true), {{10, 1, 0, 1}, {5, 2, 0, 3}}, 23.30, {2.00, 0, 1.30, 0}, {10.00, 0, 10.00, 0}},
        {"gross, five cents of the total only", Kontext(1, 1, true), {{10.02, 1, 0, 1}}, 10.00, {1.67, 0, 0, 0}, {8.35, 0, 0, 0}},
        // Every amount in five cents: the line amount and the total, but the VAT stays rate x net in cents.
        {"gross, five cents of every amount", Kontext(1, 2, true), {{10.31, 1, 0, 1}}, 10.30, {1.72, 0, 0, 0}, {8.58, 0, 0, 0}},
        {"net, five cents of every amount", Kontext(0, 2, true), {{10.31, 1, 0, 1}}, 12.35, {2.06, 0, 0, 0}, {10.30, 0, 0, 0}},
        // Without VAT a gross line is made net at its own class's rate and booked in D.
        {"gross, without VAT", Kontext(1, 0, false), {{12, 1, 0, 1}, {11, 1, 0, 2}}, 20.00, {0, 0, 0, 0}, {0, 0, 0, 20.00}},
        {"net, without VAT", Kontext(0, 0, false), {{10, 1, 0, 2}}, 10.00, {0, 0, 0, 0}, {0, 10.00, 0, 0}},
        {"gross, discount", Kontext(1, 0, true), {{20, 1, 50, 1}}, 10.00, {1.67, 0, 0, 0}, {8.33, 0, 0, 0}},
        {"gross, a return", Kontext(1, 0, true), {{10, 2, 0, 1}, {10, -3, 0, 1}}, -10.00, {-1.67, 0, 0, 0}, {-8.33, 0, 0, 0}},
        // Take-away: only the articles marked take-away move to the take-away class.
        {"take-away", ausserhaus, {{11, 1, 0, 1, true}, {12, 1, 0, 1, false}}, 23.00, {2.00, 1.00, 0, 0}, {10.00, 10.00, 0, 0}},
        // Tax-exempt articles are sold in class D when the till says so.
        {"tax-exempt in D", steuerfrei, {{12, 1, 0, 1, false, true}, {12, 1, 0, 1}}, 24.00, {2.00, 0, 0, 0}, {10.00, 0, 0, 12.00}},
        {"empty receipt", Kontext(1, 0, true), {}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"net, B 15 %, 3 x 10,00 less 15 %", fuenfzehn, {{10, 3, 15, 2}}, 29.33, {0, 3.83, 0, 0}, {0, 25.50, 0, 0}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const TBelegSummen s = Summen(f.zeilen, f.k);
        EXPECT_DOUBLE_EQ(s.Gesamtbetrag, f.gesamt);
        const std::array<double, 4> mwst{s.MwstA, s.MwstB, s.MwstC, s.MwstD};
        const std::array<double, 4> netto{s.NettoA, s.NettoB, s.NettoC, s.NettoD};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(mwst[i], f.mwst[i]) << "VAT class " << i + 1;
            EXPECT_DOUBLE_EQ(netto[i], f.netto[i]) << "net class " << i + 1;
        }
        EXPECT_FALSE(s.HatPositionen);
    }
}

// What each line is charged adds up to what the receipt charges, and a line shows what it costs whatever the
// price kind: with net prices its VAT comes on top, shared out over the lines of its class.
TEST(Bonsummen, EveryLineShowsWhatTheReceiptChargesForIt) {
    const struct {
        const char* fall;
        TBonKontext k;
        QList<TZeile> zeilen;
        QList<double> betraege;
    } faelle[] = {
        // 2,50 net at 7 %: the line costs what the till charges, 2,67 (7 % of 2,50 is the double just below 0,175)
        {"net, one line", [] { TBonKontext k = Kontext(0, 0, true); k.Saetze.MWST_B = 7; return k; }(),
         {{2.50, 1, 0, 2}}, {2.67}},
        {"gross, one line", Kontext(1, 0, true), {{2.50, 1, 0, 1}}, {2.50}},
        // three lines of 0,10 net at 20 %: the class's VAT of 0,06 is shared 0,02 + 0,02 + 0,02
        {"net, VAT shared in a class", Kontext(0, 0, true), {{0.10, 1, 0, 1}, {0.10, 1, 0, 1}, {0.10, 1, 0, 1}}, {0.12, 0.12, 0.12}},
        // 0,04 net at 10 %: 0,004 is no cent on its own, 0,008 is one for two lines: the second line carries it
        {"net, the class's cent on the line that makes it", Kontext(0, 0, true), {{0.04, 1, 0, 2}, {0.04, 1, 0, 2}}, {0.04, 0.05}},
        // a line of no class is not charged with net prices
        {"net, two classes and none", Kontext(0, 0, true), {{10, 1, 0, 1}, {10, 1, 0, 2}, {10, 1, 0, -1}}, {12, 11, 0}},
        {"net without VAT", Kontext(0, 0, false), {{10, 1, 0, 1}}, {10}},
        {"net, a return", Kontext(0, 0, true), {{10, 1, 0, 1}, {-10, 1, 0, 1}}, {12, -12}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        QList<TBonZeilenSplit> split;
        for (const TZeile& z : f.zeilen) {
            TArtikelSteuer a;
            a.Klasse = z.klasse;
            split << SplitBonZeile(z.preis, z.menge, z.rabatt, a, f.k);
        }
        const QList<double> betraege = BerechneteZeilenbetraege(split, f.k);
        ASSERT_EQ(betraege.size(), f.betraege.size());
        double summe = 0;
        for (int i = 0; i < betraege.size(); ++i) {
            EXPECT_DOUBLE_EQ(betraege[i], f.betraege[i]) << i;
            summe += betraege[i];
        }
        EXPECT_DOUBLE_EQ(RoundToCents(summe), SummiereBon(split, f.k).Gesamtbetrag);
    }
}

TEST(Bonsummen, LineAmounts) {
    const struct {
        double preis, menge, rabatt;
        bool netto;
        int klasse, preisart, rappen;
        double betrag;
    } faelle[] = {
        {1.23, 1, 0, false, 1, 1, 2, 1.25},   // five cents of every amount
        {1.22, 1, 0, false, 1, 1, 2, 1.20},
        {1.23, 1, 0, false, 1, 1, 1, 1.23},   // the total only: the line keeps its cents
        {2.675, 1, 0, false, 1, 1, 0, 2.67},  // halves to even on the exact product
        {3, 3, 10, false, 1, 0, 0, 8.10},
        {12, 1, 0, true, 1, 1, 0, 10.00},     // a net line with gross prices, made net at A's 20 %
        {12, 1, 0, true, -1, 1, 0, 0},        // an article without a class has no net amount
        {12, 1, 0, true, 1, 0, 0, 12.00},     // net prices need nothing made net
    };
    TBonKontext k = Kontext(1, 0, true);
    for (const auto& f : faelle) {
        k.Preisart = f.preisart;
        k.RappenRundung = f.rappen;
        EXPECT_DOUBLE_EQ(ZeilenBetrag(f.preis, f.menge, f.rabatt, f.netto, f.klasse, k), f.betrag)
            << f.preis << " x " << f.menge;
    }
}

namespace {
// The cents of the process data's amounts, "Beleg^A_B_C_D_E^T:Bar": the sum of the five and T.
std::pair<qint64, qint64> TseCent(const QString& daten) {
    static const QRegularExpression muster(QStringLiteral("^Beleg\\^([-0-9.]+)_([-0-9.]+)_([-0-9.]+)_([-0-9.]+)_([-0-9.]+)\\^([-0-9.]+):Bar$"));
    const QRegularExpressionMatch m = muster.match(daten);
    if (!m.hasMatch())
        return {-1, -2};
    qint64 summe = 0;
    for (int i = 1; i <= 5; ++i)
        summe += std::llround(m.captured(i).toDouble() * 100);
    return {summe, std::llround(m.captured(6).toDouble() * 100)};
}
} // namespace

// One computation of a line's total all the way: the line the till shows (the keyed line's Gesamt), the total
// it shows (with gross prices the sum of the lines' Gesamt, the quick sum; with net prices the split), the total
// the save stores (BarBetrag) with its VAT split, the amounts the TSE signs, the RKSV amounts and turnover
// counter, and the restaurant's line amount: for every price, quantity and discount, with gross and net prices.
TEST(Bonsummen, ShownStoredAndSignedAgreeForEveryLine) {
    std::vector<double> preise;
    for (int cent = 5; cent <= 2500; cent += 83)  // 0,05 .. 24,95 in uneven steps
        preise.push_back(cent / 100.0);
    for (double p : {0.01, 0.99, 1.95, 2.70, 3.10, 4.99, 9.95, 12.35, 19.99, 99.90, 149.50})
        preise.push_back(p);
    const double mengen[] = {1, 2, 3, 7, 12, 0.5, 0.333, 1.25, 0.512, -1};
    TMwstSaetze saetze;
    saetze.Gefunden = true;
    saetze.MWST_A = 19, saetze.MWST_B = 7, saetze.MWST_C = 10.7, saetze.MWST_D = 0;
    int faelle = 0;
    for (const int preisart : {1, 0}) {
        for (const double preis : preise)
            for (const double menge : mengen)
                for (int halbe = 0; halbe <= 50; ++halbe) {
                    const double rabatt = halbe / 2.0;  // 0 .. 25 % in half percents
                    ++faelle;
                    TBonKontext k = Kontext(preisart, 0, true);
                    k.Saetze = saetze;
                    TArtikelSteuer a;
                    a.Klasse = 1 + faelle % 4;
                    const std::optional<double> zeile = BonZeilenGesamt(preis, menge, rabatt, 0, QString());
                    ASSERT_TRUE(zeile.has_value());
                    const TBonZeilenSplit split = SplitBonZeile(preis, menge, rabatt, a, k);
                    const TBelegSummen s = SummiereBon({split}, k);
                    // What the till shows: the line, and the total (quick sum of Gesamt with gross prices).
                    const double gezeigt = preisart == 1 ? RoundToCents(*zeile) : s.Gesamtbetrag;
                    const qint64 cent = BetragInCent(gezeigt);
                    const auto fall = [&] {
                        return QStringLiteral("%1 x %2 less %3 %, Preisart %4").arg(preis).arg(menge).arg(rabatt).arg(preisart).toStdString();
                    };
                    ASSERT_EQ(split.Betrag, *zeile) << fall();
                    ASSERT_EQ(GastroZeilenBetrag(preis, menge, rabatt, 0), *zeile) << fall();
                    ASSERT_EQ(BetragInCent(s.Gesamtbetrag), cent) << fall();
                    // Signed: the TSE's five amounts make its total, which is the total shown.
                    const auto [klassen, gesamt] = TseCent(TseProzessdaten(s, saetze, RoundToCents(s.Gesamtbetrag), true));
                    ASSERT_EQ(gesamt, cent) << fall();
                    ASSERT_EQ(klassen, cent) << fall();
                    // RKSV: the classes' gross amounts and the turnover counter.
                    const qint64 rksv = BetragInCent(KlassenBrutto(s.MwstA, s.NettoA)) + BetragInCent(KlassenBrutto(s.MwstB, s.NettoB)) +
                                        BetragInCent(KlassenBrutto(s.MwstC, s.NettoC)) + BetragInCent(KlassenBrutto(s.MwstD, s.NettoD));
                    ASSERT_EQ(rksv, cent) << fall();
                    ASSERT_EQ(NaechsterUmsatzzaehler(1000, s.Gesamtbetrag).value_or(-1), 1000 + cent) << fall();
                }
    }
    EXPECT_GE(faelle, 30000);

    // The two receipts that were refused or stored a cent off: 2,70 less 5 % is 2,57 (its exact value 2,565
    // in binary lies above the half), and with 3,10 less 5 % the receipt is 5,52, shown as stored.
    TBonKontext k = Kontext(1, 0, true);
    k.Saetze = saetze;
    TArtikelSteuer a;
    a.Klasse = 1;
    EXPECT_EQ(*BonZeilenGesamt(2.70, 1, 5, 0, QString()), 2.57);
    EXPECT_EQ(*BonZeilenGesamt(3.10, 1, 5, 0, QString()), 2.95);
    const TBelegSummen zwei = SummiereBon({SplitBonZeile(2.70, 1, 5, a, k), SplitBonZeile(3.10, 1, 5, a, k)}, k);
    EXPECT_EQ(zwei.Gesamtbetrag, 5.52);
    EXPECT_EQ(TseProzessdaten(zwei, saetze, zwei.Gesamtbetrag, true), QStringLiteral("Beleg^5.52_0.00_0.00_0.00_0.00^5.52:Bar"));
}

// With five cents of every amount the line, the quick sum and the split still agree.
TEST(Bonsummen, FiveCentLinesAgreeWithTheSplit) {
    for (const int rappen : {1, 2})
        for (int cent = 1; cent <= 2000; cent += 7)
            for (const double rabatt : {0.0, 5.0, 12.5, 25.0}) {
                const double preis = cent / 100.0;
                TBonKontext k = Kontext(1, rappen, true);
                TArtikelSteuer a;
                a.Klasse = 2;
                const TBelegSummen s = SummiereBon({SplitBonZeile(preis, 3, rabatt, a, k), SplitBonZeile(preis, 1, rabatt, a, k)}, k);
                const double schnell = RoundToFiveCents(*BonZeilenGesamt(preis, 3, rabatt, rappen, QString()) + *BonZeilenGesamt(preis, 1, rabatt, rappen, QString()));
                ASSERT_EQ(s.Gesamtbetrag, schnell) << preis << " less " << rabatt << " %, RappenRundung " << rappen;
            }
}

TEST(Bonsummen, TheSplitOfALine) {
    TBonKontext k = Kontext(1, 0, true);
    k.SteuerbefreiteKlasseD = true;
    TArtikelSteuer frei;
    frei.Klasse = 1;
    frei.NichtSteuerpflichtig = true;
    TBonZeilenSplit z = SplitBonZeile(5, 2, 0, frei, k);
    EXPECT_DOUBLE_EQ(z.Klassen[3], 10.0);
    EXPECT_DOUBLE_EQ(z.BetragNichtSteuerPflichtig, 10.0);
    // With net prices neither the take-away class nor "ohne USt." nor the tax-exempt amount apply.
    k = Kontext(0, 0, false);
    k.Ausserhaus = true;
    k.AusserhausKlasse = 3;
    frei.AusserhausArtikel = true;
    z = SplitBonZeile(5, 2, 0, frei, k);
    EXPECT_DOUBLE_EQ(z.Klassen[0], 10.0);
    EXPECT_DOUBLE_EQ(z.BetragNichtSteuerPflichtig, 0.0);
}

// The totals as the till asks for them: the keyed lines of the local table with their articles and the
// customer's country from the main database.
class BonsummenDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        lokal = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateLocalRulesTables(lokal->Db());
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                                                 {"MWST_A", 20.0}, {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}, {"RappenRundung", 0}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 2}, {"Name_LA", "Schweiz"}, {"RappenRundung", 1}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 5}, {"Name_KU", "Bern AG"}, {"Land", 2}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "A"}, {"Name_AR", "A"}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "B"}, {"Name_AR", "B"}, {"MWST", 2}, {"Hauptnummer", "1"}});
    }
    void TearDown() override {
        lokal.reset();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Zeile(int id, const char* artikel, double menge, double preis) {
        InsertRow(lokal->Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelposition", id}, {"Artikel", artikel}, {"ArtikelName", artikel}, {"Menge", menge}, {"Preis", preis},
                   {"Gesamt", RoundToCents(menge * preis)}});
    }
    TBonSummenErgebnis Berechne(const QString& kunde, bool mitUst = true, bool ausserhaus = false) {
        TBonEingaben e;
        e.Kunde = kunde;
        e.MitUst = mitUst;
        e.Ausserhaus = ausserhaus;
        e.AusserhausIndex = 0;
        e.Preisart = 1;
        return ComputeBonSummen(e, lokal->Db(), Db(), 1);
    }
    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<TTestDatabase> lokal;
};

TEST_P(BonsummenDbTest, TheCustomersCountryDecidesTheRounding) {
    Zeile(1, "A", 1, 10.02);
    const TBonSummenErgebnis einmal = Berechne(QStringLiteral("0"));
    EXPECT_EQ(einmal.RappenRundung, 0);
    EXPECT_DOUBLE_EQ(einmal.Summen.Gesamtbetrag, 10.02);
    const TBonSummenErgebnis bern = Berechne(QStringLiteral(" 5 "));
    EXPECT_EQ(bern.RappenRundung, 1);
    EXPECT_DOUBLE_EQ(bern.Summen.Gesamtbetrag, 10.00);
    EXPECT_DOUBLE_EQ(bern.Summen.MwstA, 1.67);
    EXPECT_EQ(Berechne(QStringLiteral("77")).RappenRundung, 0);  // no such customer
    const TBonSummenErgebnis schnell = ComputeBonSummeFast(QStringLiteral("5"), lokal->Db(), Db(), 1);
    EXPECT_EQ(schnell.RappenRundung, 1);
    EXPECT_DOUBLE_EQ(schnell.Summen.Gesamtbetrag, 10.00);
    EXPECT_DOUBLE_EQ(schnell.Summen.MwstA, 0.0);
}

// Every amount to five cents (RappenRundung 2): a keyed line 1,23 counts 1,25, a weighed line ("PW") keeps its
// cents, 0,513 x 12,90 = 6,62; the amount to pay is five cents of their sum.
TEST_P(BonsummenDbTest, AWeighedLineKeepsItsCentsWhereEveryAmountGoesToFiveCents) {
    InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 3}, {"Name_LA", "Fünfer"}, {"RappenRundung", 2}});
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 6}, {"Name_KU", "Rundung"}, {"Land", 3}});
    Zeile(1, "A", 1, 1.23);
    Zeile(2, "A", 0.513, 12.90);
    TQuery(lokal->Db(), QStringLiteral("update Artikelpositionen set Info = 'PW' where ID_Artikelposition = 2")).ExecSQL();
    const TBonSummenErgebnis r = Berechne(QStringLiteral("6"));
    EXPECT_EQ(r.RappenRundung, 2);
    EXPECT_DOUBLE_EQ(r.Summen.Gesamtbetrag, 7.85);  // 1,25 + 6,62 = 7,87
    EXPECT_DOUBLE_EQ(RoundToCents(r.Summen.NettoA + r.Summen.MwstA), 7.87);
}

TEST_P(BonsummenDbTest, EachLineTakesTheClassOfItsArticle) {
    Zeile(1, "A", 2, 6);
    Zeile(2, "B", 1, 11);
    Zeile(3, "X", 1, 5);  // an article that no longer exists: counted, in no class
    TBonSummenErgebnis r = Berechne(QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(r.Summen.Gesamtbetrag, 28.00);
    EXPECT_DOUBLE_EQ(r.Summen.MwstA, 2.00);
    EXPECT_DOUBLE_EQ(r.Summen.MwstB, 1.00);
    // A take-away sale moves the take-away article B into class A.
    r = Berechne(QStringLiteral("0"), true, true);
    EXPECT_DOUBLE_EQ(r.Summen.MwstA, RoundToCents(0.2 * 23 / 1.2));
    EXPECT_DOUBLE_EQ(r.Summen.MwstB, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BonsummenDbTest, AllDialects(), DialectParamName);

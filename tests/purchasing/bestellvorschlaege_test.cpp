#include "bestell_testdaten.h"
#include "purchasing/bestellvorschlaege.h"

#include <cmath>

namespace {

TEST(Bestellvorschlag, TheProposedQuantityFillsTheShortfallInMultiplesOfTheRoundedShortfall) {
    struct Fall {
        double mindest, bestand;
        int vielfaches;
        double erwartet;
    };
    const Fall faelle[] = {
        {10, 3, 6, 12},     // shortfall 7 in multiples of 6
        {2.5, 0, 1, 2},     // halves go to the even neighbour
        {3.5, 0, 1, 4},
        {0.4, 0, 5, 0},     // rounds to 0: nothing
        {2.75, 0, 0, 2.75}, // no multiple: the exact shortfall
        {5, 5, 1, 0},       // stock reaches the minimum
        {5, 9, 3, 0},
        {10, -2, 5, 15},    // negative stock counts in full
        {7, 0, 7, 7},
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(VorschlagsMenge(f.mindest, f.bestand, f.vielfaches), f.erwartet)
            << f.mindest << " / " << f.bestand << " / " << f.vielfaches;
}

// Suppliers 7 and 8 of the purchasing data; articles that are short, covered by orders, inactive or in stock.
class BestellvorschlaegeTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        // The purchasing data's articles keep enough stock here.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Mindestbestand = 0")).ExecSQL();
        // short by 7, same price at both suppliers
        Artikel("GLEICH", "A gleich", 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 3.0}, {"Mindestbestand", 10.0}, {"OrderManFarbe", 6},
                                           {"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 2.0}, {"Lieferant2", 8}, {"Lieferant2Einkaufspreis", 2.0}});
        // short by 4, but 5 are on order
        Artikel("BESTELLT", "B bestellt", 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 1.0}, {"Mindestbestand", 5.0}, {"OrderManFarbe", 1},
                                               {"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 1.0}});
        // enough stock
        Artikel("VOLL", "C voll", 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 50.0}, {"Mindestbestand", 10.0}, {"Lieferant1", 7},
                                       {"Lieferant1Einkaufspreis", 1.0}});
        Position(3, 1, "BESTELLT", {{"Menge", 8.0}, {"BereitsGeliefert", 3.0}});
        Position(4, 1, "BESTELLT", {{"Menge", 9.0}, {"Status", 50}});  // received: no longer open
    }
    static QStringList Artikelliste(const QList<TVorschlagZeile>& zeilen) {
        QStringList out;
        for (const TVorschlagZeile& z : zeilen)
            out << z.Artikel;
        return out;
    }
    static const TVorschlagZeile* Finde(const QList<TVorschlagZeile>& zeilen, const char* artikel) {
        for (const TVorschlagZeile& z : zeilen)
            if (z.Artikel == QLatin1String(artikel))
                return &z;
        return nullptr;
    }
};

TEST_P(BestellvorschlaegeTest, EqualPricesAreGreenForBothSuppliersAndOpenOrdersCountOnlyWithTheBox) {
    RV_REQUIRE_DB(*tdb);
    for (int lieferant : {7, 8}) {
        const TLieferantenMarken m = LieferantenMarken(lieferant, true, Db());
        EXPECT_TRUE(m.Gelb) << lieferant;
        EXPECT_TRUE(m.Gruen) << lieferant;
    }
    const QList<TVorschlagZeile> mit = LeseBestellvorschlaege(7, 0, true, Db());
    EXPECT_EQ(Artikelliste(mit), (QStringList{"GLEICH", "BESTELLT", "VOLL", "MUT-8", "SCHR-12"}));
    const TVorschlagZeile* gleich = Finde(mit, "GLEICH");
    ASSERT_TRUE(gleich);
    EXPECT_DOUBLE_EQ(gleich->Menge, 12.0);
    EXPECT_TRUE(gleich->Gruen);
    EXPECT_TRUE(gleich->Auswahl);
    EXPECT_DOUBLE_EQ(gleich->Preis, 2.0);
    // covered by the 5 still on order: unmarked, yet the proposal fills the whole shortfall
    const TVorschlagZeile* bestellt = Finde(mit, "BESTELLT");
    ASSERT_TRUE(bestellt);
    EXPECT_DOUBLE_EQ(bestellt->Bestellmenge, 5.0);
    EXPECT_FALSE(bestellt->Gelb);
    EXPECT_FALSE(bestellt->Auswahl);
    EXPECT_DOUBLE_EQ(bestellt->Menge, 4.0);
    EXPECT_DOUBLE_EQ(Finde(mit, "VOLL")->Menge, 0.0);

    EXPECT_EQ(Artikelliste(LeseBestellvorschlaege(7, 1, true, Db())), (QStringList{"GLEICH"}));
    const QList<TVorschlagZeile> ohne = LeseBestellvorschlaege(7, 1, false, Db());
    EXPECT_EQ(Artikelliste(ohne), (QStringList{"GLEICH", "BESTELLT"}));
    EXPECT_TRUE(ohne[1].Gruen);  // the only supplier is the cheapest
}

TEST_P(BestellvorschlaegeTest, AnInactiveArticleColoursTheSupplierButIsNotListed) {
    RV_REQUIRE_DB(*tdb);
    const TLieferantenMarken vorher = LieferantenMarken(9, false, Db());
    EXPECT_FALSE(vorher.Gelb);
    Artikel("ALT", "Alt", 1, {{"Aktiv", 0}, {"Lagerfuehrung", 1}, {"Lagerbestand", 0.0}, {"Mindestbestand", 2.0}, {"Lieferant1", 9},
                              {"Lieferant1Einkaufspreis", 3.0}, {"Lieferant2", 7}, {"Lieferant2Einkaufspreis", 2.0}});
    const TLieferantenMarken m = LieferantenMarken(9, false, Db());
    EXPECT_TRUE(m.Gelb);
    EXPECT_FALSE(m.Gruen);  // supplier 7 is cheaper
    EXPECT_TRUE(LeseBestellvorschlaege(9, 0, false, Db()).isEmpty());
}

TEST_P(BestellvorschlaegeTest, SalesAddInvoicesAndTillReceiptsUpToMidnightAfterTheLastDay) {
    RV_REQUIRE_DB(*tdb);
    auto rechnung = [&](int id, double menge, const QDateTime& datum, int nummer = 1) {
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", id}, {"Firma", 1}, {"Rechnung_nr", nummer}, {"Periode_re", 2024}, {"Artikel", "GLEICH"},
                   {"Menge", menge}, {"Rechnungsdatum", datum}});
    };
    auto kasse = [&](int nummer, double menge, const QDateTime& erfassung, int firma = 1) {
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{"ID_Barverkaufspositionen", nummer}, {"Firma", firma}, {"Barverkauf_nr", nummer}, {"Periode_bv", 2024}, {"Artikel", "GLEICH"}, {"Menge", menge},
                   {"Erfassung", erfassung}});
    };
    const QDate von(2024, 3, 1), bis(2024, 3, 14);
    rechnung(1, 2.0, QDateTime(von, QTime(0, 0)));
    rechnung(2, 3.0, QDateTime(bis, QTime(23, 59, 59)));
    rechnung(3, 40.0, QDateTime(bis.addDays(1), QTime(0, 0)));  // midnight after the last day
    rechnung(4, 40.0, QDateTime(von, QTime(10, 0)), 0);         // no invoice yet
    kasse(1, 4.0, QDateTime(von, QTime(9, 0)));
    kasse(2, 1.0, QDateTime(bis, QTime(18, 0)));
    kasse(3, 40.0, QDateTime(von.addDays(-1), QTime(23, 59, 59)));
    kasse(4, 40.0, QDateTime(von, QTime(12, 0)), 2);  // another firm
    const QList<TAbverkaufZeile> zeilen = LeseAbverkaeufe(8, von, bis, Db(), 1);
    ASSERT_EQ(zeilen.size(), 1);
    EXPECT_EQ(zeilen[0].Artikel, QStringLiteral("GLEICH"));
    EXPECT_EQ(zeilen[0].Name_AR, QStringLiteral("A gleich"));
    EXPECT_DOUBLE_EQ(zeilen[0].Gesamtmenge, 10.0);
    EXPECT_TRUE(LeseAbverkaeufe(9, von, bis, Db(), 1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BestellvorschlaegeTest, AllDialects(), DialectParamName);

} // namespace

/*
 * Tests the booking of deliveries, the closing of orders and their deletion directly, without a
 * form. Tests write order lines with Position, run a rule on them, then read the article master
 * with Feld and the lines of order 5 with Zeile. LagerzugangBuchen is the entry with message box,
 * rollback and log entry, while BucheLagerzugang leaves the transaction to its caller.
 */
#include "bestell_testdaten.h"
#include "core/clock.h"
#include "core/data/transaction.h"
#include "core/rules/stock.h"
#include "purchasing/lagerzugang.h"

namespace {

// Goods receipt and the overview's delete on the three databases: order 5 of supplier 7.
class LagerzugangTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        LagerSchalterAus();
        // The stock of 2 is split over two sizes, and supplier 7 is the first supplier, so a new
        // purchase price has to reach both the article and that supplier.
        Artikel("STIEFEL", "Stiefel", 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 2.0}, {"ID_GS", 1}, {"Lager1", 1.0}, {"Lager2", 1.0},
                                          {"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 30.0}});
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 1, Lagerbestand = 20 where Artikel = 'SCHR-12'")).ExecSQL();
        // An article without stock keeping whose second supplier is 7 as well; it shows which
        // parts of a booking still apply when no stock is kept.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerfuehrung = 0, Lagerbestand = 0, Lieferant2 = 7, Lieferant2Einkaufspreis = 0.6"
                                    " where Artikel = 'MUT-8'"))
            .ExecSQL();
    }
    void TearDown() override {
        LagerSchalterAus();
        BestellDbTest::TearDown();
    }

    double Feld(const char* artikel, const char* feld) {
        TQuery q(Db(), QStringLiteral("select %1 from Artikelstamm where Artikel = :a").arg(QLatin1String(feld)));
        q.Param(QStringLiteral("a"), QString::fromUtf8(artikel)).Open();
        return q.AsFloat(QLatin1String(feld));
    }
    // Reads one line of order 5 only. Whole numbers such as Status come back as a double too.
    double Zeile(int pos, const char* feld) {
        TQuery q(Db(), QStringLiteral("select %1 from Bestellungen where Bestell_nr = 5 and Position_X = :p").arg(QLatin1String(feld)));
        q.Param(QStringLiteral("p"), pos).Open();
        return q.AsFloat(QLatin1String(feld));
    }
    // Company and period must be those that Position writes, otherwise the rules would find no
    // lines.
    static TBestellSchluessel Bestellung5() { return TBestellSchluessel{1, kPeriode, 5}; }
};

TEST_P(LagerzugangTest, AllQuantitiesBookWhatIsOpenTakeSizesOnTheFirstBookingOnlyAndCloseTheOrder) {
    RV_REQUIRE_DB(*tdb);
    // 6 of 10 are open. The 3 of size 1 must not be booked, because it is unknown which sizes were
    // among the 4 delivered before.
    Position(5, 1, "SCHR-12", {{"Menge", 10.0}, {"BereitsGeliefert", 4.0}, {"Menge1", 3.0}});
    // Nothing was delivered yet, so the sizes count: 2 + 3 make up the 5 ordered.
    Position(5, 2, "STIEFEL", {{"Menge", 5.0}, {"Menge1", 2.0}, {"Menge2", 3.0}, {"NeuerEinkaufspreis", 28.5}});
    // no stock keeping; supplier 7 is both of its suppliers: both prices follow, no stock, nothing delivered
    Position(5, 3, "MUT-8", {{"Menge", 100.0}, {"NeuerEinkaufspreis", 0.45}});
    Position(6, 1, "SCHR-12", {{"Menge", 7.0}});  // another order stays as it is

    prompts->Expect(QStringLiteral("Mengen wurden ins Lager gebucht"));
    // -1 stands for no store, as stores are switched off here.
    ASSERT_TRUE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Alle, -1, Db()));

    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 26.0);
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lager1"), 0.0);  // 4 were delivered before: the sizes are not known
    EXPECT_DOUBLE_EQ(Zeile(1, "BereitsGeliefert"), 10.0);
    // Stock 2 + 5 = 7, size 1 goes from 1 to 1 + 2 = 3 and size 2 from 1 to 1 + 3 = 4.
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Lagerbestand"), 7.0);
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Lager1"), 3.0);
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Lager2"), 4.0);
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Einkaufspreis"), 28.5);
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Lieferant1Einkaufspreis"), 28.5);
    EXPECT_DOUBLE_EQ(Feld("MUT-8", "Lagerbestand"), 0.0);
    EXPECT_DOUBLE_EQ(Zeile(3, "BereitsGeliefert"), 0.0);
    EXPECT_DOUBLE_EQ(Feld("MUT-8", "Einkaufspreis"), 0.45);
    EXPECT_DOUBLE_EQ(Feld("MUT-8", "Lieferant1Einkaufspreis"), 0.45);
    EXPECT_DOUBLE_EQ(Feld("MUT-8", "Lieferant2Einkaufspreis"), 0.45);
    // All three lines are closed, even MUT-8, whose delivered quantity stays 0.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 5 and Status = 50")), 3);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 6 and Status = 0")), 1);

    // An order booked in full adds nothing when booked again.
    prompts->Expect(QStringLiteral("Mengen wurden ins Lager gebucht"));
    // The open quantity is now 0, and since something was delivered the sizes are not taken a
    // second time.
    ASSERT_TRUE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Alle, -1, Db()));
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 26.0);
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Lagerbestand"), 7.0);
    EXPECT_DOUBLE_EQ(Feld("STIEFEL", "Lager1"), 3.0);
}

TEST_P(LagerzugangTest, APartialBookingUsesUpTheChosenQuantitiesSoPressingAgainBooksNothingTwice) {
    RV_REQUIRE_DB(*tdb);
    // Only 3 of the 10 are chosen; MUT-8 on position 2 has no chosen quantity at all.
    Position(5, 1, "SCHR-12", {{"Menge", 10.0}, {"BE_TeilMenge", 3.0}});
    Position(5, 2, "MUT-8", {{"Menge", 10.0}});
    EXPECT_FALSE(BestellungHatGroessenschema(Bestellung5(), Db()));

    prompts->Expect(QStringLiteral("Mengen wurden ins Lager gebucht")).Expect(QStringLiteral("Mengen wurden ins Lager gebucht"));
    ASSERT_TRUE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Gewaehlt, -1, Db()));
    ASSERT_TRUE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Gewaehlt, -1, Db()));
    // The first run adds 3 to the 20 and sets BE_TeilMenge back to 0, so the second run finds
    // nothing chosen. It still reports success.
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 23.0);
    EXPECT_DOUBLE_EQ(Zeile(1, "BereitsGeliefert"), 3.0);
    EXPECT_DOUBLE_EQ(Zeile(1, "BE_TeilMenge"), 0.0);
    // A partial booking closes no line, otherwise the rest could not be received later.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 5 and Status = 0")), 2);

    // "Alle" then books the 7 still open.
    prompts->Expect(QStringLiteral("Mengen wurden ins Lager gebucht"));
    ASSERT_TRUE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Alle, -1, Db()));
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 30.0);

    // One line with a size scheme is enough for the answer to change.
    Position(7, 1, "STIEFEL", {{"Menge", 1.0}});
    EXPECT_TRUE(BestellungHatGroessenschema(TBestellSchluessel{1, kPeriode, 7}, Db()));
}

TEST_P(LagerzugangTest, WithStoresTheChosenStoreKeepsTheGoodsAfterARebuildAndTheHistoryHasTheRow) {
    RV_REQUIRE_DB(*tdb);
    Session().LagerorteAktiv = true;
    Session().LagerchronologieEnabled = true;
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
    // The update below needs a row for each store and article, and this call is what supplies them
    // after the stores were inserted.
    CleanupLagerstamm(Db());
    // The 20 pieces must lie in a store as well as in the article master, because the rebuild
    // later takes the total from the stores alone.
    TQuery(Db(), QStringLiteral("update Lagerstamm set Lagerbestand = 20 where LagerortID = 1 and Artikel = 'SCHR-12'")).ExecSQL();
    Position(5, 1, "SCHR-12", {{"Menge", 6.0}});

    prompts->Expect(QStringLiteral("Mengen wurden ins Lager gebucht"));
    ASSERT_TRUE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Alle, 2, Db()));
    // Would lose the delivery if the booking had raised only the article's total: 20 in store 1
    // and 6 in store 2 give 26.
    RebuildLagerbestand(Db());
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 26.0);
    TQuery l(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = 2 and Artikel = 'SCHR-12'"));
    l.Open();
    EXPECT_DOUBLE_EQ(l.AsFloat(QStringLiteral("Lagerbestand")), 6.0);
    TQuery c(Db(), QStringLiteral("select LagerortID, Menge, Alterbestand from LagerChronologie where Artikel = 'SCHR-12'"));
    c.Open();
    ASSERT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.AsInteger(QStringLiteral("LagerortID")), 2);
    EXPECT_DOUBLE_EQ(c.AsFloat(QStringLiteral("Menge")), 6.0);
    // The old stock in the history is that of the article over its stores, 20; store 2 itself held
    // nothing before.
    EXPECT_DOUBLE_EQ(c.AsFloat(QStringLiteral("Alterbestand")), 20.0);
}

// A store nobody keeps (a number typed or left from a deleted store) books nothing: the run is refused naming it.
TEST_P(LagerzugangTest, ABookingIntoAStoreThatDoesNotExistIsRefused) {
    RV_REQUIRE_DB(*tdb);
    Session().LagerorteAktiv = true;
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
    CleanupLagerstamm(Db());
    Position(5, 1, "SCHR-12", {{"Menge", 6.0}});
    // Read after the cleanup, so the comparison below sees only what the refused booking might
    // have changed.
    const double vorher = Feld("SCHR-12", "Lagerbestand");
    prompts->Expect(QStringLiteral("Den Lagerort Nr. 8 gibt es nicht: bitte einen der angelegten Lagerorte wählen."));
    EXPECT_FALSE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Alle, 8, Db()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), vorher);
    // The refusal must come before a stock row for store 8 is created.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerstamm"), QStringLiteral("LagerortID = 8")), 0);
}

TEST_P(LagerzugangTest, AFailedBookingRollsEverythingBackAndLogsTheRun) {
    RV_REQUIRE_DB(*tdb);
    Session().LagerchronologieEnabled = true;
    // With the history switched on, the missing table makes the booking fail partway, at the point
    // where it writes the history row.
    TQuery(Db(), QStringLiteral("drop table LagerChronologie")).ExecSQL();
    Position(5, 1, "MUT-8", {{"Menge", 4.0}, {"NeuerEinkaufspreis", 0.9}});
    Position(5, 2, "SCHR-12", {{"Menge", 4.0}});
    prompts->Expect(QStringLiteral("Transaktion wurde zurückgesetzt."));
    EXPECT_FALSE(LagerzugangBuchen(Bestellung5(), TZugangsArt::Alle, -1, Db()));
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 20.0);
    // The new price of 0.9 must be gone too: the lines of an order are booked together or not at
    // all.
    EXPECT_DOUBLE_EQ(Feld("MUT-8", "Einkaufspreis"), 0.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Status = 50 or BereitsGeliefert <> 0")), 0);
    // The log entry outlives the rollback, so it must not be written inside the transaction that
    // is undone.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Lagerzubuchen (Alle): %'")), 1);
}

TEST_P(LagerzugangTest, TwoWorkstationsReceivingOneOrderBookItOnce) {
    RV_REQUIRE_DB(*tdb);
    Position(5, 1, "SCHR-12", {{"Menge", 10.0}, {"BereitsGeliefert", 4.0}});
    // Each workstation brings its own connection and transaction. The inner BucheLagerzugang is
    // used, so the concurrent runs do not go through the message boxes.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [](QSqlDatabase& db, int) {
        TTransaktion t(db);
        BucheLagerzugang(Bestellung5(), TZugangsArt::Alle, -1, db);
        t.Commit();
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // The second booking must see what the first one delivered: 20 + 6 = 26. If both worked from
    // the same 4 delivered, the stock would reach 32.
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 26.0);
    EXPECT_DOUBLE_EQ(Zeile(1, "BereitsGeliefert"), 10.0);
}

TEST_P(LagerzugangTest, OpeningResetsTheWorkingValuesAndMarkingClosesTheOrder) {
    RV_REQUIRE_DB(*tdb);
    Position(5, 1, "SCHR-12", {{"Menge", 10.0}, {"BE_TeilMenge", 3.0}, {"NeuerEinkaufspreis", 2.0}});
    // Run when the dialog opens, so that quantities and prices from an abandoned receipt are not
    // booked by accident.
    LagerzugangArbeitswerteZuruecksetzen(Bestellung5(), Db());
    EXPECT_DOUBLE_EQ(Zeile(1, "BE_TeilMenge"), 0.0);
    EXPECT_DOUBLE_EQ(Zeile(1, "NeuerEinkaufspreis"), 0.0);
    // Only the status changes. Nothing of the 10 ordered is booked, and the stock stays at 20.
    BestellungAlsFertigMarkieren(Bestellung5(), Db());
    EXPECT_DOUBLE_EQ(Zeile(1, "Status"), 50.0);
    EXPECT_DOUBLE_EQ(Feld("SCHR-12", "Lagerbestand"), 20.0);
}

TEST_P(LagerzugangTest, DeletingNeedsTheRightAndRemovesTheWholeOrderWithItsLogLine) {
    RV_REQUIRE_DB(*tdb);
    Position(5, 1, "SCHR-12");
    Position(5, 2, "MUT-8");
    Position(6, 1, "SCHR-12");
    Session().UserRights[brBE_Loeschen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Bestellungen zu löschen!"));
    EXPECT_FALSE(BestellungLoeschen(Bestellung5(), Db()));
    // Without the right all three lines remain, including those of order 5.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 3);

    Session().UserRights[brBE_Loeschen] = true;
    prompts->Expect(QStringLiteral("Bestellung wurde gelöscht."));
    EXPECT_TRUE(BestellungLoeschen(Bestellung5(), Db()));
    // Both lines of order 5 go and the one of order 6 stays; the log gets one entry for the order,
    // not one for each line.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = 'Bestellung 5 (Firma 1;Periode 20240101) wurde gelöscht'")),
              1);

    // The question depends on the status alone: 50 means the order is closed and calls for the
    // stronger wording.
    EXPECT_EQ(BestellungLoeschenFrage(0), QStringLiteral("Bestellung wirklich löschen ?"));
    EXPECT_EQ(BestellungLoeschenFrage(50), QStringLiteral("Die Bestellung wurde bereits abgeschlossen!\r\rBestellung wirklich löschen?"));
}

TEST(Bestelluebersicht, SixMonthsReachBackExactly180DaysAndAllFromTheFirstDate) {
    const QDate heute(2024, 7, 1);
    // From 3 January it is 28 days to the end of the month, then 29 + 31 + 30 + 31 + 30 to the end
    // of June and one more to 1 July: 180.
    EXPECT_EQ(UebersichtAbDatum(1, heute, QDate(1900, 1, 1)), QDate(2024, 1, 3));
    // Choice 0 ignores today's date and returns the earliest date passed in.
    EXPECT_EQ(UebersichtAbDatum(0, heute, QDate(1900, 1, 1)), QDate(1900, 1, 1));
}

// Runs on each dialect, because locking, rollback and column types can differ between the
// databases.
INSTANTIATE_TEST_SUITE_P(Dialekte, LagerzugangTest, AllDialects(), DialectParamName);

} // namespace

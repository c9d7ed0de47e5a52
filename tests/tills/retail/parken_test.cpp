/*
 * Tests parking a keyed receipt, the customer remembered with it, and the removal of a till's test
 * receipts. Keyed lines go into Artikelpositionen of the local database, ParkeBon moves them to
 * ArtikelpositionMerken, and GeparkteZeilen reads them back. The remembered customer lives in the
 * program settings and is tied to the parked lines through ParkKennung, so it has to be stored
 * after parking. The removal test works on Barverkaeufe in the database behind Db() instead.
 */
#include "kassentest.h"

#include "tills/rules/parken.h"

#include <QTemporaryDir>

class ParkenTest : public KassenTest {
protected:
    // Menge is fixed at 1, so Preis and Gesamt can share one value.
    static void Zeile(const QSqlDatabase& db, int id, const char* artikel, double gesamt, int groesse = -17) {
        InsertRow(db, QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelposition", id}, {"Artikel", artikel}, {"ArtikelName", artikel}, {"Menge", 1.0}, {"Preis", gesamt},
                   {"Gesamt", gesamt}, {"Groesse", groesse}});
    }
};

TEST_P(ParkenTest, ParkingReplacesTheParkedReceiptAndEmptiesTheKeyedOne) {
    const QSqlDatabase db = lokal->Db();
    Zeile(db, 1, "ALT", 1.0);
    ASSERT_EQ(ParkeBon(db), 1);
    Zeile(db, 4, "A1", 3.5);
    Zeile(db, 5, "A2", 4.5);
    // The result counts the lines parked now. ALT from the first parking is gone, so the table
    // holds 2 rows, not 3.
    EXPECT_EQ(ParkeBon(db), 2);
    EXPECT_EQ(Lokal(QStringLiteral("ArtikelpositionMerken")), 2);
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 0);
    const QList<QVariantMap> geparkt = GeparkteZeilen(db);
    // Must stop the test on a wrong size, because the at() calls below need both rows.
    ASSERT_EQ(geparkt.size(), 2);
    EXPECT_EQ(geparkt.at(0).value(QStringLiteral("Artikel")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(geparkt.at(1).value(QStringLiteral("ID_Artikelposition")).toInt(), 5);
    EXPECT_DOUBLE_EQ(geparkt.at(1).value(QStringLiteral("Gesamt")).toDouble(), 4.5);
    // The parked table keeps its own columns: a size of the keyed line does not travel.
    EXPECT_FALSE(geparkt.at(0).contains(QStringLiteral("Groesse")));

    // An empty receipt parks nothing and the parked lines stay.
    EXPECT_EQ(ParkeBon(db), 0);
    EXPECT_EQ(Lokal(QStringLiteral("ArtikelpositionMerken")), 2);
}

TEST_P(ParkenTest, TheParkedCustomerBelongsToTheLinesParkedWithIt) {
    const QSqlDatabase db = lokal->Db();
    Zeile(db, 1, "A1", 3.5);
    ParkeBon(db);
    auto store = OpenProgramSettings();
    MerkeParkKunde(*store, {QStringLiteral("10"), QStringLiteral("Huber GmbH")}, ParkKennung(db));
    // The identifier is computed afresh from the unchanged parked lines and has to match the one
    // stored above.
    TParkKunde k = GemerkterParkKunde(*store, ParkKennung(db));
    EXPECT_EQ(k.Kunde, QStringLiteral("10"));
    EXPECT_EQ(k.Name, QStringLiteral("Huber GmbH"));
    // Other lines parked since (the restaurant till parks into the same table): the walk-in customer.
    Zeile(db, 1, "B7", 9.0);
    // The new line reuses ID 1, so a match on the line ID alone would wrongly bring back Huber
    // GmbH.
    ParkeBon(db);
    k = GemerkterParkKunde(*store, ParkKennung(db));
    EXPECT_EQ(k.Kunde, QStringLiteral("0"));
    EXPECT_EQ(k.Name, QStringLiteral("Einmalkunde"));
}

TEST_P(ParkenTest, TwoWorkstationsParkIndependently) {
    TTestDatabase zweite(TSqlDialect::SQLite);
    CreateLocalRulesTables(zweite.Db());
    Zeile(lokal->Db(), 1, "A1", 1.0);
    Zeile(lokal->Db(), 2, "A2", 1.0);
    Zeile(zweite.Db(), 1, "B1", 2.0);
    EXPECT_EQ(ParkeBon(lokal->Db()), 2);
    EXPECT_EQ(ParkeBon(zweite.Db()), 1);
    EXPECT_EQ(GeparkteZeilen(lokal->Db()).size(), 2);
    ASSERT_EQ(GeparkteZeilen(zweite.Db()).size(), 1);
    EXPECT_EQ(GeparkteZeilen(zweite.Db()).at(0).value(QStringLiteral("Artikel")).toString(), QStringLiteral("B1"));
}

TEST_P(ParkenTest, OnlyTheTestReceiptOfTheFirmAndTillIsRemoved) {
    auto zeile = [this](int id, int firma, int kassa, int nummer) {
        InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", id}, {"Firma", firma}, {"Kassa", kassa},
                                                         {"Periode_bv", 20240101}, {"Barverkauf_nr", nummer}});
    };
    zeile(1, 1, 2, -2);  // the test receipt of till 2 in firm 1
    zeile(2, 1, 2, -2);
    zeile(3, 2, 2, -2);  // another firm's
    zeile(4, 1, 3, -3);  // another till's
    zeile(5, 1, 2, 2);   // a real receipt
    // The till comes first, then the firm: rows 1 and 2 match till 2 of firm 1.
    EXPECT_EQ(DeleteProformaShop(2, 1, Db()), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 3);
    // Of the remaining rows 3, 4 and 5, only row 3 of firm 2 still carries -2.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Barverkauf_nr = -2")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ParkenTest, AllDialects(), DialectParamName);

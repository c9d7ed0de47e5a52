/*
 * Checks barcode scans and the freight line in an entry table whose rows land in the local
 * database, while the articles and size schemes are read from the database under test. SetUp
 * stores the articles and opens the table; Scanne looks a code up, books one piece into the
 * current row and appends an empty row, so the next scan has a place to go. Zeilen reads the
 * result back by SQL instead of through the table object, so the tests see what was posted. Each
 * test passes RV_REQUIRE_DB before it touches the table.
 */
#include "core/data/query.h"
#include "core/rules/lookups.h"
#include "documents/rules/seitenbefehle.h"
#include "editor_testdaten.h"

namespace {

// Barcodes of the fixture's articles: A1 carries "9001"; article "-17" carries "1717"; the sized article G1
// (scheme 3: S, M, L, XL) carries no own barcode but one per size, "4002" for M and "4004" for XL.
class SeitenbefehleTest : public EditorDbTest {
protected:
    void SetUp() override {
        EditorDbTest::SetUp();
        // Without a database the table stays null, so nothing may use t before RV_REQUIRE_DB has
        // run.
        if (!tdb->Available())
            return;
        TQuery(Db(), QStringLiteral("update Artikelstamm set EANCode = '9001' where Artikel = 'A1'")).ExecSQL();
        Artikel("-17", "Sonderposten", {{"EANCode", "1717"}, {"Preis1", 1.0}, {"Preis2", 1.0}, {"Preis3", 1.0}});
        Artikel("G1", "Hemd", {{"ID_GS", 3}, {"Rabattfaehig", 1}, {"EANCode2", "4002"}, {"EANCode4", "4004"}, {"Preis1", 30.0}, {"Preis2", 30.0},
                               {"Preis3", 30.0}, {"Einheit", "Stk"}});
        InsertRow(Db(), QStringLiteral("Groessenschemas"),
                  {{"ID_GS", 3}, {"Name_GS", "Hemden"}, {"Bez1", "S"}, {"Bez2", "M"}, {"Bez3", "L"}, {"Bez4", "XL"}});
        t = Erfassungstabelle();
        t->Oeffnen();
    }
    void TearDown() override {
        // Released in the reverse order of SetUp: the table goes before the base fixture it was
        // opened on.
        t.reset();
        EditorDbTest::TearDown();
    }

    // A scan into the current row, then "+ Position" as the page does it.
    void Scanne(const QString& code, int kunde = 10) {
        // A failed ASSERT leaves only this helper; the calling test runs on and has to notice the
        // missing row itself.
        const auto treffer = SucheArtikelZuBarcode(code, Db());
        ASSERT_TRUE(treffer.has_value()) << code.toStdString();
        TArtikelDaten a;
        ReadArtikelDaten(treffer->Artikel, a, Db());
        ErfasseBarcodePosition(*t, *treffer, a, 0, kunde, QDate(2024, 3, 5), 1, Db());
        t->Append();
        t->Post();
    }
    struct TZeile {
        QString artikel;
        double menge, preis, rabatt, gesamt;
    };
    // The empty row waiting for the next scan is filtered out, and the order by ID makes last()
    // the newest scan.
    QList<TZeile> Zeilen() {
        QList<TZeile> out;
        TQuery q(LocalDb(), QStringLiteral("select * from Artikelpositionen where Artikel <> '' order by ID_Artikelposition"));
        for (q.Open(); !q.Eof(); q.Next())
            out << TZeile{q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Preis")),
                          q.AsFloat(QStringLiteral("Rabatt")), q.AsFloat(QStringLiteral("Gesamt"))};
        return out;
    }

    std::unique_ptr<TErfassungsTabelle> t;
};

TEST_P(SeitenbefehleTest, BarcodeFindsTheArticleOrTheSizeOfASizedArticle) {
    RV_REQUIRE_DB(*tdb);
    const struct {
        const char* code;
        bool gefunden;
        const char* artikel;
        int groesse;
    } faelle[] = {
        {"9001", true, "A1", -17},   {" 9001 ", true, "A1", -17}, {"4002", true, "G1", 2}, {"4004", true, "G1", 4},
        {"1717", true, "-17", -17},  // an article numbered like the miss is still found
        {"0000", false, "", 0},      {"", false, "", 0},
    };
    // A size of -17 means the code belongs to the article itself; a code from EANCode2 or EANCode4
    // gives 2 or 4, the number of the size in its scheme.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        const auto treffer = SucheArtikelZuBarcode(QString::fromLatin1(f.code), Db());
        ASSERT_EQ(treffer.has_value(), f.gefunden);
        if (!treffer)
            continue;
        EXPECT_EQ(treffer->Artikel, QLatin1String(f.artikel));
        EXPECT_EQ(treffer->Groesse, f.groesse);
    }
    // The optional tells a miss from a hit. ReadArtikelByEan answers a miss with the text "-17",
    // which here is also the number of a real article, so its result alone cannot tell the two
    // apart.
    EXPECT_FALSE(FindArtikelByEan(QStringLiteral("0000"), Db()).has_value());
    EXPECT_EQ(ReadArtikelByEan(QStringLiteral("0000"), Db()), QStringLiteral("-17"));
}

// Each scan is one piece priced for one piece: customer 10 gets level 2 less its 5 %.
TEST_P(SeitenbefehleTest, ScanningTwiceGivesTwoPositionsOfOnePiece) {
    RV_REQUIRE_DB(*tdb);
    t->Append();
    t->Post();
    Scanne(QStringLiteral("9001"));
    Scanne(QStringLiteral("9001"));
    const auto zeilen = Zeilen();
    ASSERT_EQ(zeilen.size(), 2);
    for (const TZeile& z : zeilen) {
        EXPECT_EQ(z.artikel, QStringLiteral("A1"));
        EXPECT_DOUBLE_EQ(z.menge, 1.0);
        EXPECT_DOUBLE_EQ(z.preis, 9.0);
        EXPECT_DOUBLE_EQ(z.rabatt, 5.0);
        // 9.00 less 5 % is 8.55.
        EXPECT_DOUBLE_EQ(z.gesamt, 8.55);
    }
    EXPECT_EQ(t->RecordCount(), 3);  // and the empty row of the next scan

    // A one-time customer pays the first level without the customer's discount.
    Scanne(QStringLiteral("9001"), -1);
    EXPECT_DOUBLE_EQ(Zeilen().last().preis, 10.0);
    EXPECT_DOUBLE_EQ(Zeilen().last().rabatt, 0.0);
}

// The piece is counted twice over, in the total Menge and in the column of its size, and the text
// names the size by its label from scheme 3.
TEST_P(SeitenbefehleTest, SizeBarcodePutsThePieceIntoItsSize) {
    RV_REQUIRE_DB(*tdb);
    Scanne(QStringLiteral("4004"));
    TQuery q(LocalDb(), QStringLiteral("select * from Artikelpositionen where Artikel = 'G1'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 1.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge4")), 1.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge2")), 0.0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Groesse")), 4);
    EXPECT_EQ(q.AsString(QStringLiteral("Zusatztext1")), QStringLiteral("1 x XL\r"));
    // 30.00 less the 5 % of customer 10.
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 28.5);
}

// The freight line: a share of every row, earlier freight included, rounded to cents.
TEST_P(SeitenbefehleTest, FreightIsAShareOfAllRowsRoundedToCents) {
    RV_REQUIRE_DB(*tdb);
    Artikel("FR", "Fracht", {{"Einheit", "Pausch"}});
    TArtikelDaten fracht;
    ReadArtikelDaten(QStringLiteral("FR"), fracht, Db());
    t->Append();
    t->SetValue(QStringLiteral("Artikel"), QStringLiteral("A1"));
    t->SetValue(QStringLiteral("Gesamt"), 250.0);
    t->Post();
    t->Edit();  // a row still being edited is posted first
    EXPECT_DOUBLE_EQ(ErfasseFrachtPosition(*t, fracht, 10), 25.0);
    EXPECT_EQ(t->AsString(QStringLiteral("Artikel")), QStringLiteral("FR"));
    EXPECT_EQ(t->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Fracht"));
    EXPECT_EQ(t->AsString(QStringLiteral("Einheit")), QStringLiteral("Pausch"));
    EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Menge")), 1.0);
    EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Preis")), 25.0);
    EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Gesamt")), 25.0);
    // The base now holds the first freight line too: 250.00 + 25.00 = 275.00.
    EXPECT_DOUBLE_EQ(ErfasseFrachtPosition(*t, fracht, 10), 27.5);  // 10 % of 275.00

    const struct {
        double prozent, basis, preis;
    } faelle[] = {{10, 250, 25}, {7.5, 33.33, 2.5}, {0.5, 1.01, 0.01}, {12.5, 99.99, 12.5}, {2.5, 0, 0}};
    // Rounding at work: 7.5 % of 33.33 is 2.49975 and becomes 2.50, 0.5 % of 1.01 is 0.00505 and
    // becomes 0.01, and an empty base costs nothing.
    for (const auto& f : faelle)
        EXPECT_DOUBLE_EQ(FrachtPreis(f.prozent, f.basis), f.preis) << f.prozent << " % of " << f.basis;
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SeitenbefehleTest, AllDialects(), DialectParamName);

} // namespace

#include "barverkaufstest.h"

#include "core/rules/kassenartikel.h"
#include "tills/rules/kassenpreise.h"
#include "tills/rules/verkauf.h"

namespace {

// Selling at the till: what one press of an article button adds to the keyed lines.
class VerkaufTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        dm->BonOeffnen();
        Artikel(QStringLiteral("M"), 1, {{"Preis1", 10.0}, {"Preis2", 9.0}, {"Einkaufspreis", 6.0}, {"Rabattfaehig", 1}, {"Menge_Verminderung_1", 3.0},
                                         {"Betrag_Verminderung_1", 10.0}});
        InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Bez1", "S"}, {"Bez2", "M"}});
        Artikel(QStringLiteral("G"), 1, {{"Preis1", 30.0}, {"ID_GS", 1}});
        Artikel(QStringLiteral("PF"), 1, {{"Preis1", 0.25}, {"Preis2", 0.30}, {"Name_AR", "Pfand"}});
        Artikel(QStringLiteral("F"), 1, {{"Preis1", 1.50}, {"Preis2", 1.40}, {"Pfandartikel", "PF"}});
        Artikel(QStringLiteral("SET"), 1, {{"Preis1", 8.0}});
        Artikel(QStringLiteral("K1"), 1, {{"Preis1", 99.0}, {"Einkaufspreis", 0.5}});
        Artikel(QStringLiteral("K2"), 1, {{"Preis1", 3.0}});
        InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", "SET"}, {"Subartikel", "K1"}, {"Menge", 2.0}, {"ProzBetragVonArtikel", 25.0}});
        InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", "SET"}, {"Subartikel", "K2"}, {"Menge", 1.0}, {"ProzBetragVonArtikel", 0.0}});
    }
    // The button's snapshot of an article, taken now.
    TVerkaufsArtikel Knopf(const QString& artikel, int groesse = -17) {
        TVerkaufsArtikel a;
        a.Artikel = artikel;
        a.Groesse = groesse;
        TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        FillArtikelDatenX(a.Daten, q);
        return a;
    }
    QString Verkaufe(const TVerkaufsArtikel& a, TVerkaufsOptionen o = {}, const QString& kunde = QStringLiteral("0"),
                     const QString& menge = QStringLiteral("1")) {
        TBonVerkauf v(*dm->tbl_barverkauferfassen, o, 1, Db());
        v.StuecklistenMengeFragen = [menge] { return menge; };
        return v.Verkaufe(kunde, a);
    }
    struct TZeile {
        QString artikel;
        double menge, preis, gesamt;
        int groesse;
    };
    QList<TZeile> Zeilen() {
        QList<TZeile> z;
        TQuery q(lokal->Db(), QStringLiteral("select * from Artikelpositionen order by ID_Artikelposition"));
        for (q.Open(); !q.Eof(); q.Next())
            z << TZeile{q.AsString(QStringLiteral("Artikel")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Preis")),
                        q.AsFloat(QStringLiteral("Gesamt")), q.AsInteger(QStringLiteral("Groesse"))};
        return z;
    }
    QString Aktuell() { return dm->tbl_barverkauferfassen->AsString(QStringLiteral("Artikel")); }
};

TEST_P(VerkaufTest, ThreePressesWithMergingGiveOneLinePricedAtTheBreak) {
    TVerkaufsOptionen o;
    o.Verdichten = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Verkaufe(Knopf(QStringLiteral("M")), o).isEmpty());
    const QList<TZeile> z = Zeilen();
    ASSERT_EQ(z.size(), 1);
    EXPECT_DOUBLE_EQ(z[0].menge, 3);
    EXPECT_DOUBLE_EQ(z[0].preis, 9.00);
    EXPECT_DOUBLE_EQ(z[0].gesamt, 27.00);
    // Without merging every press is a line of its own.
    EXPECT_TRUE(Verkaufe(Knopf(QStringLiteral("M"))).isEmpty());
    EXPECT_EQ(Zeilen().size(), 2);
}

TEST_P(VerkaufTest, MergingJoinsOnlyALineOfTheSameSize) {
    TVerkaufsOptionen o;
    o.Verdichten = true;
    for (int groesse : {1, 2, 1})
        ASSERT_TRUE(Verkaufe(Knopf(QStringLiteral("G"), groesse), o).isEmpty());
    TQuery q(lokal->Db(), QStringLiteral("select Groesse, Menge, Menge1, Menge2, Groessenbezeichnung from Artikelpositionen "
                                         "order by ID_Artikelposition"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Groesse")), 1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge1")), 2);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge2")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("Groessenbezeichnung")), QStringLiteral("S"));
    q.Next();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Groesse")), 2);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge2")), 1);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_P(VerkaufTest, ADepositLineFollowsItsArticleAndTheCursorStaysOnTheArticle) {
    TVerkaufsOptionen o;
    o.Preisstufe = 2;
    o.Verdichten = true;  // an article with a deposit is never merged: its deposit would not follow
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Verkaufe(Knopf(QStringLiteral("F")), o).isEmpty());
        EXPECT_EQ(Aktuell(), QStringLiteral("F"));
    }
    const QList<TZeile> z = Zeilen();
    ASSERT_EQ(z.size(), 4);
    EXPECT_EQ(z[0].artikel, QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(z[0].preis, 1.40);
    EXPECT_EQ(z[1].artikel, QStringLiteral("PF"));
    EXPECT_DOUBLE_EQ(z[1].preis, 0.30);
    EXPECT_DOUBLE_EQ(z[1].gesamt, 0.30);
}

TEST_P(VerkaufTest, ABillOfMaterialsAddsItsComponentsWholeOrNotAtAll) {
    TVerkaufsOptionen o;
    EXPECT_TRUE(Verkaufe(Knopf(QStringLiteral("SET")), o, QStringLiteral("0"), QStringLiteral("2")).isEmpty());
    QList<TZeile> z = Zeilen();
    ASSERT_EQ(z.size(), 3);
    EXPECT_EQ(z[0].artikel, QStringLiteral("SET"));
    EXPECT_DOUBLE_EQ(z[0].menge, 2);
    EXPECT_DOUBLE_EQ(z[0].preis, 8.00);
    // 25 % of the parent's 8.00, for twice the component quantity.
    EXPECT_EQ(z[1].artikel, QStringLiteral("K1"));
    EXPECT_DOUBLE_EQ(z[1].menge, 4);
    EXPECT_DOUBLE_EQ(z[1].preis, 2.00);
    EXPECT_DOUBLE_EQ(z[1].gesamt, 8.00);
    EXPECT_EQ(z[1].groesse, -17);
    EXPECT_EQ(z[2].artikel, QStringLiteral("K2"));
    EXPECT_DOUBLE_EQ(z[2].preis, 3.00);
    EXPECT_EQ(Aktuell(), QStringLiteral("K2"));

    // A quantity that is no number, or a component whose quantity is none, adds nothing at all.
    EXPECT_EQ(Verkaufe(Knopf(QStringLiteral("SET")), o, QStringLiteral("0"), QStringLiteral("zwei")),
              QStringLiteral("\"zwei\" ist keine gültige Menge! Die Stückliste wurde nicht hinzugefügt."));
    TQuery(Db(), QStringLiteral("update Stuecklisten set Menge = null where Subartikel = 'K2'")).ExecSQL();
    EXPECT_EQ(Verkaufe(Knopf(QStringLiteral("SET")), o),
              QStringLiteral("Die Stückliste von Artikel SET hat bei K2 keine gültige Menge! Es wurde nichts hinzugefügt."));
    EXPECT_EQ(Zeilen().size(), 3);
    // "2,5" with the decimal comma.
    TQuery(Db(), QStringLiteral("update Stuecklisten set Menge = 1 where Subartikel = 'K2'")).ExecSQL();
    EXPECT_TRUE(Verkaufe(Knopf(QStringLiteral("SET")), o, QStringLiteral("0"), QStringLiteral("2,5")).isEmpty());
    EXPECT_DOUBLE_EQ(Zeilen()[3].menge, 2.5);
}

TEST_P(VerkaufTest, ThePriceIsReadAtThePressNotFromTheButtonsSnapshot) {
    const TVerkaufsArtikel knopf = Knopf(QStringLiteral("M"));
    TQuery(Db(), QStringLiteral("update Artikelstamm set Preis1 = 12.5 where Artikel = 'M'")).ExecSQL();
    ASSERT_TRUE(Verkaufe(knopf).isEmpty());
    EXPECT_DOUBLE_EQ(Zeilen().first().preis, 12.5);
}

TEST_P(VerkaufTest, ACustomerTheTillCannotPriceForAddsNothing) {
    EXPECT_EQ(Verkaufe(Knopf(QStringLiteral("M")), {}, QString()), kKundeLeer);
    EXPECT_EQ(Verkaufe(Knopf(QStringLiteral("M")), {}, QStringLiteral("4711")), kKundeNichtGefunden);
    EXPECT_TRUE(Zeilen().isEmpty());
    // A customer with a discount: the discountable article takes it.
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 5}, {"Name_KU", "Huber"}, {"Preisliste", 2}, {"Rabatt", 10.0}});
    ASSERT_TRUE(Verkaufe(Knopf(QStringLiteral("M")), {}, QStringLiteral("5")).isEmpty());
    TQuery q(lokal->Db(), QStringLiteral("select Preis, Rabatt, Gesamt from Artikelpositionen"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Rabatt")), 10);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 9.00);  // the customer's price list 2
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 8.10);
}

// A weighed line ("PW" among the line's markers) stays at cents where every other amount goes to five cents.
TEST(BonZeilenGesamt, CentsOrFiveCentsByTheCountrysRounding) {
    const struct {
        double preis, menge, rabatt;
        int rundung;
        const char* info;
        std::optional<double> gesamt;
    } faelle[] = {
        {1.23, 1, 0, 0, "", 1.23},         {1.23, 1, 0, 1, "", 1.23},      {1.23, 1, 0, 2, "", 1.25},
        {1.22, 1, 0, 2, "", 1.20},         {10, 3, 10, 0, "", 27.00},      {0.335, 1, 0, 0, "", 0.34},
        {1.23, 1, 0, 5, "", std::nullopt}, {12.90, 0.513, 0, 2, "PW", 6.62}, {12.90, 0.513, 0, 2, "PM", 6.60},
        {12.90, 0.513, 0, 2, "PMPW", 6.62}, {12.90, 0.513, 0, 1, "PW", 6.62},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.preis) + " " + f.info);
        EXPECT_EQ(BonZeilenGesamt(f.preis, f.menge, f.rabatt, f.rundung, QString::fromLatin1(f.info)), f.gesamt);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, VerkaufTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

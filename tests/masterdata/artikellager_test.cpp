#include "masterdata/artikellager.h"

#include "core/data/query.h"
#include "support/rulesdb.h"

#include <algorithm>
#include <cmath>

namespace {
const QLocale kDeutsch(QLocale::German, QLocale::Germany);
}

TEST(ArtikelLagerRegeln, TypedQuantitiesAndCalculatorSums) {
    const struct {
        const char* text;
        std::optional<double> menge;  // LagerMengeAusText
        std::optional<double> summe;  // RechnerErgebnis
    } faelle[] = {
        {"2,5", 2.5, 2.5},
        {" 7 ", 7.0, 7.0},
        {"-3", -3.0, -3.0},
        {"1.000,5", 1000.5, 1000.5},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"12+3*2", std::nullopt, 18.0},
        {"(10-2,5)/3", std::nullopt, 2.5},
        {"-(2+3)*-2", std::nullopt, 10.0},
        {"1/0", std::nullopt, std::nullopt},
        {"2+", std::nullopt, std::nullopt},
        {"(2+3", std::nullopt, std::nullopt},
        {"2 3", std::nullopt, std::nullopt},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(LagerMengeAusText(QString::fromUtf8(f.text), kDeutsch), f.menge);
        const std::optional<double> summe = RechnerErgebnis(QString::fromUtf8(f.text), kDeutsch);
        ASSERT_EQ(summe.has_value(), f.summe.has_value());
        if (summe) {
            EXPECT_NEAR(*summe, *f.summe, 1e-9);
        }
    }
    // A result of 0 or the stock already there changes nothing.
    EXPECT_FALSE(RechnerUebernehmen(0, 12));
    EXPECT_FALSE(RechnerUebernehmen(12, 12));
    EXPECT_TRUE(RechnerUebernehmen(-1, 12));
}

// Manual bookings of the history page on a stock-kept article.
class ArtikelLagerTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        Session().LagerchronologieEnabled = true;
        Session().NegativerLagerbestandErlaubt = false;
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{QStringLiteral("Artikel"), QStringLiteral("4711")}, {QStringLiteral("Name_AR"), QStringLiteral("Schraube")},
                   {QStringLiteral("Lagerfuehrung"), 1}, {QStringLiteral("Lagerbestand"), 10.0}});
    }
    TLagerBuchung Buche(double zugang) {
        TLagerZubuchung b;
        b.Artikel = QStringLiteral("4711");
        b.Zugang = zugang;
        b.Benutzer = QStringLiteral("Anna");
        b.Zeit = QDateTime(QDate(2024, 5, 2), QTime(9, 30));
        b.Firma = 1;
        return ArtikelLagerZubuchen(b, Db());
    }
    double Bestand() {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = '4711'"));
        q.Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    }
};

TEST_P(ArtikelLagerTest, HistoryAndStockTellTheSameBooking) {
    RV_REQUIRE_DB(*tdb);
    const struct {
        double zugang;
        bool negativErlaubt;
        double menge, bestand;  // history row and stock afterwards
    } faelle[] = {
        {5, false, 5, 15},       // "+" 5 on 10
        {2.5, false, 2.5, 12.5}, // a part of a unit
        {-12, false, -10, 0},    // "-" 12 on 10: cut to what is there
        {-12, true, -12, -2},    // negative stock allowed
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zugang);
        TQuery(Db(), QStringLiteral("delete from LagerChronologie")).ExecSQL();
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = 10")).ExecSQL();
        Session().NegativerLagerbestandErlaubt = f.negativErlaubt;
        const TLagerBuchung b = Buche(f.zugang);
        EXPECT_TRUE(b.Gebucht);
        EXPECT_DOUBLE_EQ(Bestand(), f.bestand);
        TQuery h(Db(), QStringLiteral("select * from LagerChronologie"));
        h.Open();
        ASSERT_FALSE(h.IsEmpty());
        EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Menge")), f.menge);
        EXPECT_DOUBLE_EQ(h.AsFloat(QStringLiteral("Alterbestand")), 10);
        // the history shows the new stock, 0 where the stock went below 0
        EXPECT_DOUBLE_EQ(NeuerBestand(h.AsFloat(QStringLiteral("Alterbestand")), h.AsFloat(QStringLiteral("Menge"))), std::max(f.bestand, 0.0));
        EXPECT_EQ(h.AsString(QStringLiteral("Anmerkung")), QStringLiteral("Lagerzugang Artikelstamm"));
        EXPECT_EQ(h.AsString(QStringLiteral("Angestellter")), QStringLiteral("Anna"));
        EXPECT_EQ(h.AsInteger(QStringLiteral("LagerortID")), 0);
        EXPECT_EQ(h.AsInteger(QStringLiteral("Firma")), 1);
        EXPECT_EQ(h.AsDateTime(QStringLiteral("ZeitStempel")), QDateTime(QDate(2024, 5, 2), QTime(9, 30)));
        h.Next();
        EXPECT_TRUE(h.Eof());
    }
}

TEST_P(ArtikelLagerTest, AFailingHistoryLeavesTheStockAsItWas) {
    RV_REQUIRE_DB(*tdb);
    // The history table is gone: writing its row fails after the stock was booked.
    TQuery(Db(), QStringLiteral("drop table LagerChronologie")).ExecSQL();
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"));
    EXPECT_FALSE(Buche(5).Gebucht);
    EXPECT_DOUBLE_EQ(Bestand(), 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Lagerbuchung:%'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelLagerTest, AllDialects(), DialectParamName);

#include "masterdata/artikelpreise.h"

#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/rules/prices.h"
#include "support/rulesdb.h"

namespace {
TKalkulationsschemas Schemas() {
    TKalkulationsschemas s;
    for (int k = 0; k < kKalkulationsschemas; ++k)
        s[k].Name = QStringLiteral("Preiskalk. %1").arg(k + 1);
    s[2].Prozent = {200, 180, 160, 0, 0, 0};
    s[4].Prozent = {150, 150, 150, 150, 150, 150};
    return s;
}
} // namespace

TEST(ArtikelPreisRegeln, SchemesPriceEachLevelFromThePurchasePriceRoundedToCents) {
    const TKalkulationsschemas schemas = Schemas();
    const struct {
        int schema;
        double einkauf;
        bool gerechnet;
        std::array<double, 6> preise;
    } faelle[] = {
        {3, 2.345, true, {4.69, 4.22, 3.75, 0, 0, 0}},
        {5, 8.00, true, {12, 12, 12, 12, 12, 12}},
        {5, 0.005, true, {0.01, 0.01, 0.01, 0.01, 0.01, 0.01}},  // 0.0075 rounds up
        {0, 8.00, false, {}},
        {11, 8.00, false, {}},
        {-1, 8.00, false, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.schema);
        std::array<double, 6> preise{-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(KalkuliertePreise(schemas, f.schema, f.einkauf, preise), f.gerechnet);
        if (!f.gerechnet) {
            EXPECT_EQ(preise[0], -1);  // untouched
            continue;
        }
        for (int p = 0; p < 6; ++p)
            EXPECT_DOUBLE_EQ(preise[p], f.preise[p]) << "Preis" << p + 1;
    }
    EXPECT_EQ(KalkulationsschemaText(QStringLiteral("  ")), QStringLiteral("LEER"));
    EXPECT_EQ(KalkulationsschemaText(QStringLiteral(" Gastro ")), QStringLiteral("Gastro"));
}

class ArtikelPreiseTest : public RulesDbTest {};

TEST_P(ArtikelPreiseTest, SchemesAreTheDatabasesAndStoredInPlace) {
    RV_REQUIRE_DB(*tdb);
    bool gespeichert = true;
    TKalkulationsschemas gelesen = LeseKalkulationsschemas(Db(), &gespeichert);
    EXPECT_FALSE(gespeichert);
    EXPECT_EQ(gelesen[9].Name, QStringLiteral("Preiskalk. 10"));
    EXPECT_EQ(gelesen[2].Prozent[0], 0);

    TKalkulationsschemas s = Schemas();
    s[0].Name = QStringLiteral("Gastro");
    SpeichereKalkulationsschemas(s, QStringLiteral("tester"), QDateTime(QDate(2024, 1, 2), QTime(8, 0)), Db());
    s[2].Prozent[1] = 175.5;
    s[1].Name.clear();
    SpeichereKalkulationsschemas(s, QStringLiteral("tester"), QDateTime(QDate(2024, 1, 3), QTime(8, 0)), Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Preiskalkulationen")), 10);

    // Another workstation reads the same schemes.
    gelesen = LeseKalkulationsschemas(Db(), &gespeichert);
    EXPECT_TRUE(gespeichert);
    EXPECT_EQ(gelesen[0].Name, QStringLiteral("Gastro"));
    EXPECT_TRUE(gelesen[1].Name.isEmpty());
    EXPECT_EQ(gelesen[2].Prozent, (std::array<double, 6>{200, 175.5, 160, 0, 0, 0}));
    EXPECT_EQ(gelesen[4].Prozent[5], 150);
}

TEST_P(ArtikelPreiseTest, SwitchingNetAndGrossConvertsEveryArticleByItsRate) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("MWST"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("GueltigAb"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
               {QStringLiteral("MWST_A"), 20.0}, {QStringLiteral("MWST_B"), 10.0}, {QStringLiteral("MWST_C"), 13.0},
               {QStringLiteral("MWST_D"), 0.0}});
    const struct {
        const char* artikel;
        QVariant mwst;
        double preis1, preis2;      // net
        double brutto1, brutto2;    // after net -> gross
    } artikel[] = {
        {"A", 1, 10.00, 8.33, 12.00, 10.00},
        {"B", 2, 9.99, 0, 10.99, 0},
        {"D", 4, 5.00, 5.00, 5.00, 5.00},         // rate 0
        {"X", QVariant(), 7.00, 7.00, 7.00, 7.00}, // no class
    };
    for (const auto& a : artikel)
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{QStringLiteral("Artikel"), QString::fromLatin1(a.artikel)}, {QStringLiteral("MWST"), a.mwst},
                   {QStringLiteral("Preis1"), a.preis1}, {QStringLiteral("Preis2"), a.preis2}, {QStringLiteral("Exportiert"), 1}});
    TMwstSaetze saetze;
    ReadMwstSaetze(1, QDateTime(QDate(2024, 6, 1), QTime(12, 0)), saetze, Db());
    const QDateTime jetzt(QDate(2024, 6, 1), QTime(12, 0));

    EXPECT_EQ(ArtikelPreiseUmrechnen(true, saetze, QStringLiteral("tester"), jetzt, Db()), 2);
    auto preis = [&](const char* nr, int stufe) {
        TQuery q(Db(), QStringLiteral("select Preis%1 as P from Artikelstamm where Artikel = :p").arg(stufe));
        q.Param(QStringLiteral("p"), QString::fromLatin1(nr)).Open();
        return q.AsFloat(QStringLiteral("P"));
    };
    for (const auto& a : artikel) {
        SCOPED_TRACE(a.artikel);
        EXPECT_DOUBLE_EQ(preis(a.artikel, 1), a.brutto1);
        EXPECT_DOUBLE_EQ(preis(a.artikel, 2), a.brutto2);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Exportiert = 0")), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Artikelpreise umgerechnet: Netto>Brutto'")), 1);

    // And back: gross to net.
    ArtikelPreiseUmrechnen(false, saetze, QStringLiteral("tester"), jetzt, Db());
    EXPECT_DOUBLE_EQ(preis("A", 1), 10.00);
    EXPECT_DOUBLE_EQ(preis("A", 2), 8.33);
    EXPECT_DOUBLE_EQ(preis("B", 1), 9.99);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelPreiseTest, AllDialects(), DialectParamName);

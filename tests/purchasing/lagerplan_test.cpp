/*
 * Checks how the statements of the stock forms are executed, not what they return. Each test
 * passes the production SQL with its parameters to SqlitePlan and searches the plan for a table
 * scan or a sort; the tables need no rows for that.
 */
#include "core/data/sqlwindowmodel.h"
#include "purchasing/bestellvorschlaege.h"
#include "purchasing/lagerartikelteile.h"
#include "purchasing/lagerortregeln.h"
#include "support/rulesdb.h"

namespace {

// How SQLite reads the statements of the stock forms: through indexes, never the whole article master or
// store table, with and without the statistics of a shop's master.
class LagerPlanTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        tdb = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        RV_REQUIRE_DB(*tdb);
        CreateRulesTables(tdb->Db());
        SetMainDb(tdb->Db());
    }
    void TearDown() override {
        // The database is closed before the base class cleans up.
        tdb.reset();
        RvTest::TearDown();
    }
    static QString Text(const QStringList& plan) { return plan.join(QLatin1Char('\n')); }
    std::unique_ptr<TTestDatabase> tdb;
};

TEST_F(LagerPlanTest, ProposalsAndShortfallMarksReadThroughIndexes) {
    OhneUndMitStatistik(tdb->Db(), [this] {
        for (int auswahl : {0, 1}) {
            const QStringList plan = SqlitePlan(tdb->Db(), BestellvorschlaegeSql(auswahl, true), {{"plieferant1", 7}, {"plieferant2", 7}});
            // TableScanStep gives back the offending plan step, so an empty string means that no
            // scan was found; the full plan is printed on failure.
            EXPECT_EQ(TableScanStep(plan, QStringLiteral("Artikelstamm")), QString()) << Text(plan).toStdString();
            EXPECT_EQ(TableScanStep(plan, QStringLiteral("Bestellungen")), QString()) << Text(plan).toStdString();
        }
        // The number passed has to match the parameters bound: 2 articles need pa0 and pa1.
        const QStringList marken = SqlitePlan(tdb->Db(), UnterschreitungSql(2), {{"pa0", "A"}, {"pa1", "B"}});
        EXPECT_EQ(TableScanStep(marken, QStringLiteral("Lagerstamm")), QString()) << Text(marken).toStdString();
    });
}

TEST_F(LagerPlanTest, TheArticleWindowOfTheStockFormsPagesInIndexOrder) {
    std::unique_ptr<TSqlWindowModel> fenster(MacheLagerArtikelFenster(nullptr, true));
    OhneUndMitStatistik(tdb->Db(), [&] {
        struct Fall {
            int gruppe;
            const char* nummer;
            const char* name;
        };
        // All groups, one group and a search by number give different conditions, and each can
        // lead SQLite to another index.
        for (const Fall& f : {Fall{kAlleLagerGruppen, "", ""}, Fall{3, "", ""}, Fall{kAlleLagerGruppen, "4711", ""}}) {
            QVariantMap params;
            fenster->SetFilter(LagerArtikelFilter(f.gruppe, QString::fromLatin1(f.nummer), QString::fromLatin1(f.name), params), params);
            const QStringList plan = SqlitePlan(tdb->Db(), fenster->PageStatement(0), fenster->FilterParams());
            EXPECT_EQ(TableScanStep(plan, QStringLiteral("Artikelstamm")), QString()) << f.gruppe << f.nummer << "\n" << Text(plan).toStdString();
            // Without a number the page can span the whole master, so its order must come from an
            // index. With a number only the scan is ruled out and a sort is accepted.
            if (!*f.nummer) {
                EXPECT_EQ(SortStep(plan), QString()) << f.gruppe << "\n" << Text(plan).toStdString();
            }
        }
    });
}

} // namespace

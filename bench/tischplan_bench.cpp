// Opening the floor plan with 200 tables in 9 rooms, 150 of them with open lines and 20 reserved for the
// day (types, tiles with pictures, amounts and colours, markers) beside a bare floor: one query of the 200
// rows with their sums and 200 plain frames with three labels each. The plan reads each table's total on
// its own, as the tile refresh of one table does, so it pays 200 small queries against the floor's one, and
// it builds the form with its settings page and a tile of nine parts per table against one frame with
// three labels. Measured on a loaded machine: about 100 to 140 ms on SQLite, 20 to 35 times the floor on
// all three databases (SQLite about 26, PostgreSQL 23, MariaDB 34); most of it is the tiles' widgets, the
// sums take about 6 ms. A ratio above 60 means the build does more per tile than its widgets and its sum.
// BM_TischplanVerhaeltnis runs both in turn and reports the ratio ("verhaeltnis"). Arg: 0 SQLite,
// 1 PostgreSQL, 2 MySQL (the servers when RV_TEST_PG / RV_TEST_MYSQL name them). Runs on the offscreen
// platform unless another is set.
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kTische = 200;
constexpr int kMitZeilen = 150;
constexpr int kReserviert = 20;

std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase& db = tdb->Db();
    CreateRulesTables(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    Session().CurrentPreisart = 1;
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2020, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                           {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    for (int b = 1; b <= 9; ++b)
        InsertRow(db, QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", b}, {"Bezeichnung", QStringLiteral("Typ %1").arg(b)}, {"Bild", b}});
    const QDate heute = QDate::currentDate();
    db.transaction();
    for (int t = 1; t <= kTische; ++t) {
        InsertRow(db, QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Ort", 1 + t % 9}, {"XPosition", 10 + (t * 37) % 900},
                                                        {"YPosition", 10 + (t * 53) % 450}, {"ID_TypNr", 1 + t % 9},
                                                        {"Titel", QStringLiteral("Tisch %1").arg(t)}, {"Gesperrt", 0}, {"Geblockt", 0},
                                                        {"GuthabenAktiv", t % 10 == 0 ? 1 : 0}, {"Guthaben", 25.0}});
        if (t <= kMitZeilen)
            for (int z = 1; z <= 4; ++z)
                InsertRow(db, QStringLiteral("GastroPositionen"),
                          {{"Tischnummer", t}, {"Position_X", z}, {"Artikel", QStringLiteral("A%1").arg(z)}, {"Preis", 2.5 + z},
                           {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"MwStSatz", 1}, {"ZeitStempel", QDateTime(heute, QTime(11, 0))}});
        if (t <= kReserviert)
            InsertRow(db, QStringLiteral("Reservierungen"), {{"Tisch", t * 7}, {"Tag", heute}, {"Stunde1", t % 2}, {"Stunde2", 1 - t % 2}});
    }
    db.commit();
    return tdb;
}

void Plan() {
    auto* plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    benchmark::DoNotOptimize(plan);
    delete plan;
}

// The bare floor: one query of the rows and their sums, a plain frame with three labels per row.
void Boden(const QSqlDatabase& db) {
    QWidget seite;
    TQuery q(db, QStringLiteral("select g.Tischnummer, g.XPosition, g.YPosition, g.Titel, sum(p.Preis * p.Menge) as Summe "
                                "from GastroObjekte g left join GastroPositionen p on p.Tischnummer = g.Tischnummer "
                                "group by g.Tischnummer, g.XPosition, g.YPosition, g.Titel order by g.Tischnummer"));
    for (q.Open(); !q.Eof(); q.Next()) {
        auto* f = new QFrame(&seite);
        f->setGeometry(q.AsInteger(QStringLiteral("XPosition")), q.AsInteger(QStringLiteral("YPosition")), 75, 87);
        new QLabel(q.AsString(QStringLiteral("Titel")), f);
        new QLabel(QString::number(q.AsInteger(QStringLiteral("Tischnummer"))), f);
        new QLabel(QLocale().toString(q.AsFloat(QStringLiteral("Summe")), 'f', 2), f);
    }
    benchmark::DoNotOptimize(seite.children().size());
}

void BM_TischplanOeffnen(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    for (auto _ : state)
        Plan();
}

void BM_TischplanBoden(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    for (auto _ : state)
        Boden(tdb->Db());
}

void BM_TischplanVerhaeltnis(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    qint64 planNs = 0, bodenNs = 0;
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        Plan();
        planNs += uhr.nsecsElapsed();
        uhr.restart();
        Boden(tdb->Db());
        bodenNs += uhr.nsecsElapsed();
    }
    if (bodenNs > 0)
        state.counters["verhaeltnis"] = double(planNs) / double(bodenNs);
}

}  // namespace

BENCHMARK(BM_TischplanOeffnen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TischplanBoden)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TischplanVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

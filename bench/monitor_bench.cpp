// The kitchen monitor's two costs beside bare floors of the same statements: a poll that finds the change
// stamp unchanged (one stamp read through the rule against the stamp read by a bare query), and a reload of
// 500 open kitchen lines in 100 rounds (stamp, list into the data set and the current line found again,
// against the same union read row by row with a bare query). BM_MonitorPollVerhaeltnis and
// BM_MonitorLadenVerhaeltnis run each pair in turn and report the ratio ("verhaeltnis"). A poll costs one
// statement like its floor, so its ratio stays near 1; a reload also copies the rows into the data set and
// looks for the current line. Measured on a loaded machine: a poll 1.1 to 1.2 times its floor (about 35 us on
// SQLite, 80 us on PostgreSQL, 290 us on MariaDB), a reload 1.05 to 1.3 times its floor (about 8, 7 and
// 15 ms). A poll above 2 or a reload above 3 times its floor means the monitor reads more than it must. Arg: 0 SQLite, 1 PostgreSQL, 2 MySQL (the servers when RV_TEST_PG / RV_TEST_MYSQL name
// them).
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/session.h"
#include "tills/rules/monitorliste.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kRunden = 100;
constexpr int kZeilenJeRunde = 5;

std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase& db = tdb->Db();
    CreateRulesTables(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    const QDateTime beginn(QDate(2025, 3, 1), QTime(11, 0));
    InsertRow(db, QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", beginn}, {"ZeitStempelSchank", beginn}});
    db.transaction();
    for (int r = 1; r <= kRunden; ++r)
        for (int z = 1; z <= kZeilenJeRunde; ++z)
            InsertRow(db, QStringLiteral("GastroPositionen"),
                      {{"Tischnummer", r}, {"Position_X", z}, {"ArtikelName", QStringLiteral("Gericht %1").arg(z)},
                       {"ZeitStempel", beginn.addSecs(r * 60)}, {"Menge", 1.0}, {"IstKuechenArtikel", 1}, {"IstSchankArtikel", 0},
                       {"Erledigt", 0}, {"KuechenInfo", QStringLiteral("ohne Zwiebel, bitte gut durch")}});
    db.commit();
    if (!dm_barverkaeufe_g)
        dm_barverkaeufe_g = new Tdm_barverkaeufe_g(QCoreApplication::instance());
    dm_barverkaeufe_g->AbfragenVerbinden(db);
    return tdb;
}

// The data module's statements hold the connection: it goes before the database does.
struct TModulWeg {
    ~TModulWeg() { delete dm_barverkaeufe_g; }
};

void BodenStempel(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("select ZeitStempelKueche from Aenderungen"));
    q.next();
    benchmark::DoNotOptimize(q.value(0));
}

void BodenListe(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(dm_barverkaeufe_g->qry_kuechenliste->SQL());
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < 7; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    if (n != kRunden * (kZeilenJeRunde + 1))
        throw std::runtime_error("the floor read the wrong rows");
}

// One changed stamp per reload; written outside the measured time.
void NeuerStempel(const QSqlDatabase& db, int& tick) {
    SetZeitStempelKueche(QDateTime(QDate(2025, 3, 2), QTime(0, 0)).addMSecs(++tick), db);
}

template <class F>
qint64 Messe(F&& f) {
    QElapsedTimer uhr;
    uhr.start();
    f();
    return uhr.nsecsElapsed();
}

void BM_MonitorPollVerhaeltnis(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const TModulWeg modulWeg;
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(tdb->Db());
    m.Liste()->MoveTo(250);
    qint64 poll = 0, boden = 0;
    for (auto _ : state) {
        poll += Messe([&] {
            if (m.Pruefen())
                throw std::runtime_error("an unchanged stamp reloaded");
        });
        boden += Messe([&] { BodenStempel(tdb->Db()); });
    }
    m.Schliessen();
    if (boden > 0)
        state.counters["verhaeltnis"] = double(poll) / double(boden);
}

void BM_MonitorLadenVerhaeltnis(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const TModulWeg modulWeg;
    TMonitorListe m(TMonitorArt::Kueche, dm_barverkaeufe_g->qry_kuechenliste);
    m.Oeffnen(tdb->Db());
    m.Liste()->MoveTo(250);
    int tick = 0;
    qint64 laden = 0, boden = 0;
    for (auto _ : state) {
        NeuerStempel(tdb->Db(), tick);
        laden += Messe([&] {
            if (!m.Pruefen())
                throw std::runtime_error("a changed stamp did not reload");
        });
        boden += Messe([&] { BodenListe(tdb->Db()); });
    }
    if (m.Liste()->RecordCount() != kRunden * (kZeilenJeRunde + 1) || m.Liste()->RecNo() != 250)
        state.SkipWithError("the reload lost rows or the current line");
    m.Schliessen();
    if (boden > 0)
        state.counters["verhaeltnis"] = double(laden) / double(boden);
}

}  // namespace

BENCHMARK(BM_MonitorPollVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MonitorLadenVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

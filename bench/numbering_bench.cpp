// Drawing 1,000 delivery-note numbers, each in its own write transaction (NextBelegNummer and
// StoreLetzteBelegNummer through DrawBelegNummer, with the number row locked on a server), beside the floor
// of the same work in bare SQL: the read of the last number, the walk over the numbers stored notes use
// after it, the check that the row exists and the update. Wall time, as the servers work in another
// process. Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/data/database.h"
#include "core/rules/numbering.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kNummern = 1000;
constexpr int kPeriode = 20240101;

std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    CreateRulesTables(tdb->Db());
    InsertRow(tdb->Db(), QStringLiteral("LieferscheinNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_LS_Nummer", 0}});
    // Stored notes of earlier numbers, so the walk over used numbers has rows to look at.
    for (int i = 1; i <= 50; ++i)
        InsertRow(tdb->Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", i}, {"Firma", 1}, {"Periode_ls", kPeriode - 1}, {"Lieferschein_nr", i}});
    SetMainDb(tdb->Db());
    Session().CurrentFirma = 1;
    return tdb;
}

void BM_DrawBelegNummer(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    int last = 0;
    for (auto _ : state) {
        for (int i = 0; i < kNummern; ++i)
            last = DrawBelegNummer(baLieferschein, 1, kPeriode, tdb->Db());
    }
    if (last <= 0)
        state.SkipWithError("no number drawn");
    state.SetItemsProcessed(state.iterations() * kNummern);
}

void BM_BareSqlFloor(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    QSqlDatabase db = tdb->Db();
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    QSqlQuery begin(db), read(db), used(db), exists(db), write(db), commit(db);
    read.prepare(QStringLiteral("select Letzte_LS_Nummer from LieferscheinNummern where Firma = ? and Periode = ?") +
                 (sqlite ? QString() : QStringLiteral(" for update")));
    used.prepare(QStringLiteral("select distinct Lieferschein_nr as Nummer from Artikelpositionen where Firma = ? and "
                                "Periode_ls = ? and Lieferschein_nr > ? order by Lieferschein_nr"));
    exists.prepare(QStringLiteral("select Firma from LieferscheinNummern where Firma = ? and Periode = ?"));
    write.prepare(QStringLiteral("update LieferscheinNummern set Letzte_LS_Nummer = ? where Firma = ? and Periode = ?"));
    for (auto _ : state) {
        for (int i = 0; i < kNummern; ++i) {
            begin.exec(sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
            read.bindValue(0, 1);
            read.bindValue(1, kPeriode);
            read.exec();
            read.next();
            int last = read.value(0).toInt();
            read.finish();
            used.bindValue(0, 1);
            used.bindValue(1, kPeriode);
            used.bindValue(2, last);
            used.exec();
            while (used.next() && used.value(0).toInt() == last + 1)
                ++last;
            used.finish();
            const int next = last + 1;
            exists.bindValue(0, 1);
            exists.bindValue(1, kPeriode);
            exists.exec();
            exists.next();
            exists.finish();
            write.bindValue(0, next);
            write.bindValue(1, 1);
            write.bindValue(2, kPeriode);
            write.exec();
            commit.exec(QStringLiteral("commit"));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNummern);
}

BENCHMARK(BM_DrawBelegNummer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqlFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

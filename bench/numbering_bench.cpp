// Drawing 1,000 delivery-note numbers, each in its own write transaction (NextBelegNummer and
// StoreLetzteBelegNummer through DrawBelegNummer, with the number row locked on a server), beside the floor
// of the same work in bare prepared SQL: the read of the last number (locked on a server), the walk over the
// numbers stored notes use right after it, the check that the row exists and the update. Stored notes hold
// the first five numbers of every hundred, as numbers typed by hand do, so both walk over used numbers now
// and then, and both must end on the same number. Counters: "ms" and "ms_boden" (wall time of 1,000 draws,
// the servers work in another process) and "Faktor" (program / floor). Arg: 0 SQLite, 1 PostgreSQL
// (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/data/database.h"
#include "core/rules/numbering.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    // Notes of three positions on the numbers 100..104, 200..204, ... of the period, and notes of the
    // period before.
    int id = 0;
    for (int nummer = 1; nummer <= kNummern + 100; ++nummer) {
        if (nummer % 100 >= 5)
            continue;
        for (int pos = 1; pos <= 3; ++pos)
            InsertRow(tdb->Db(), QStringLiteral("Artikelpositionen"),
                      {{"ID_Artikelpositionen", ++id}, {"Firma", 1}, {"Periode_ls", nummer < 100 ? kPeriode - 1 : kPeriode},
                       {"Lieferschein_nr", nummer}, {"Position_X", pos}});
    }
    SetMainDb(tdb->Db());
    Session().CurrentFirma = 1;
    return tdb;
}

void Zuruecksetzen(QSqlDatabase& db) {
    QSqlQuery(db).exec(QStringLiteral("update LieferscheinNummern set Letzte_LS_Nummer = 0"));
}

// The floor's statements, prepared once.
struct TBoden {
    QSqlDatabase db;
    bool sqlite;
    QSqlQuery begin, read, used, exists, write, commit;
    explicit TBoden(QSqlDatabase& d)
        : db(d), sqlite(DialectOf(d) == TSqlDialect::SQLite), begin(d), read(d), used(d), exists(d), write(d), commit(d) {
        begin.prepare(sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
        read.prepare(QStringLiteral("select Letzte_LS_Nummer from LieferscheinNummern where Firma = ? and Periode = ?") +
                     (sqlite ? QString() : QStringLiteral(" for update")));
        used.prepare(QStringLiteral("select distinct Lieferschein_nr as Nummer from Artikelpositionen where Firma = ? and "
                                    "Periode_ls = ? and Lieferschein_nr > ? order by Lieferschein_nr"));
        exists.prepare(QStringLiteral("select Firma from LieferscheinNummern where Firma = ? and Periode = ?"));
        write.prepare(QStringLiteral("update LieferscheinNummern set Letzte_LS_Nummer = ? where Firma = ? and Periode = ?"));
        commit.prepare(QStringLiteral("commit"));
    }
    int Ziehe() {
        begin.exec();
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
        commit.exec();
        return next;
    }
};

void BM_DrawBelegNummer(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    TBoden boden(tdb->Db());
    qint64 programm = 0, bar = 0;
    int letzteProgramm = 0, letzteBoden = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        for (int i = 0; i < kNummern; ++i)
            letzteProgramm = DrawBelegNummer(baLieferschein, 1, kPeriode, tdb->Db());
        programm += t.nsecsElapsed();
        state.PauseTiming();
        Zuruecksetzen(tdb->Db());
        state.ResumeTiming();
        t.start();
        for (int i = 0; i < kNummern; ++i)
            letzteBoden = boden.Ziehe();
        bar += t.nsecsElapsed();
        state.PauseTiming();
        Zuruecksetzen(tdb->Db());
        state.ResumeTiming();
    }
    if (letzteProgramm <= 0 || letzteProgramm != letzteBoden)
        state.SkipWithError("the floor did not draw the numbers the program draws");
    const double n = double(state.iterations());
    state.counters["Nummer"] = letzteProgramm;
    state.counters["ms"] = programm / n / 1e6;
    state.counters["ms_boden"] = bar / n / 1e6;
    state.counters["Faktor"] = bar > 0 ? double(programm) / double(bar) : 0.0;
}

BENCHMARK(BM_DrawBelegNummer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The long run of the random till days (tests/tills/kassentage.h) outside CI: RV_KASSENTAGE days (10,000 unless
// set) at the shop and the restaurant on SQLite, seed RV_KASSENTAGE_SEED (20210301 unless set), each closing's
// DSFinV-K export checked by the auditor's invariants, with order rounds, tables left open over a closing, a
// software TSE per till and tills killed at the steps of sales and rounds (when the tests' crash helper is
// built). The first day that breaks one stops the run with the seed and that day's actions; the time per day
// is reported, and every 500 days on the way. Card payments are approved in the process (the
// CI test takes the terminal stand-in), and every export reaches back three closings, so a day costs the same
// on the last day as on the first.
#include "core/session.h"
#include "support/rulesdb.h"
#include "support/testsupport.h"
#include "tills/kassentage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

struct TStill : PromptService {
    PromptAnswer Ask(const PromptRequest&) override { return {mrOk, QString()}; }
};

void BM_Kassentage(benchmark::State& state) {
    const int tage = qEnvironmentVariableIsSet("RV_KASSENTAGE") ? qEnvironmentVariableIntValue("RV_KASSENTAGE") : 10000;
    const quint32 seed =
        qEnvironmentVariableIsSet("RV_KASSENTAGE_SEED") ? static_cast<quint32>(qEnvironmentVariableIntValue("RV_KASSENTAGE_SEED")) : 20210301u;
    for (auto _ : state) {
        TTestDatabase tdb(TSqlDialect::SQLite);
        if (!tdb.Available()) {
            state.SkipWithError(tdb.Unavailable().toStdString().c_str());
            return;
        }
        CreateRulesTables(tdb.Db());
        SetMainDb(tdb.Db());
        Session().CurrentFirma = 1;
        Session().CurrentUser = QStringLiteral("Bench");
        Session().CurrentPreisart = 1;
        kassentage::TSzenario szenario;
        // a split table's rest now and then stays open over the closing, as in the tests
        szenario.RestAmTisch = true;
#ifdef RV_TSE_SCHRITT
        szenario.Absturzhelfer = QStringLiteral(RV_TSE_SCHRITT);
        szenario.DbArgumente = tdb.ProcessArguments();
#endif
        kassentage::TKassentage generator(tdb.Db(), seed, {}, szenario);
        generator.Anlegen();
        QElapsedTimer uhr;
        uhr.start();
        for (int tag = 0; tag < tage; ++tag) {
            const QStringList fehler = generator.Tag();
            if (!fehler.isEmpty()) {
                std::cerr << generator.Spur().toStdString() << "\n" << fehler.join('\n').toStdString() << std::endl;
                state.SkipWithError("a day broke an invariant");
                return;
            }
            // a run of hours says how far it got, so a run cut short still tells its pace
            if ((tag + 1) % 500 == 0)
                std::cerr << "Tag " << (tag + 1) << ": " << uhr.elapsed() / (tag + 1) << " ms pro Tag, " << generator.Belege() << " Belege, "
                          << generator.Runden() << " Runden" << std::endl;
        }
        state.counters["ms_pro_tag"] = static_cast<double>(uhr.elapsed()) / std::max(tage, 1);
        state.counters["tage"] = tage;
        state.counters["belege"] = generator.Belege();
        state.counters["runden"] = generator.Runden();
        state.counters["abstuerze"] = generator.Abstuerze(QStringLiteral("laden")) + generator.Abstuerze(QStringLiteral("runde"));
    }
}

BENCHMARK(BM_Kassentage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TStill still;
    SetPromptService(&still);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

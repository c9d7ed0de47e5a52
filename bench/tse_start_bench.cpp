// The software TSE's start after a kill, with a long log: a process records transactions until it is killed
// (SIGKILL) at a random moment, then a till's TSE starts again as the till starts it (TTseDienst::Starten) and
// settles what the killed one left as the till's journal does: the open transactions listed and finished, one
// transaction read back from the log by its number and the log of the last five minutes by time. Each such start
// must take less than a second however long the log is (it took up to 32 s when every filtered export read every
// message of the log). RV_TSE_START_LOG transactions are recorded first (10,000 unless set), RV_TSE_START_KILLS
// kills follow (100 unless set); the folder lies in the temporary folder.
//
//   build/bench/tse_start_bench
#include "core/data/protokoll.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_logbuch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kPin = QStringLiteral("73021");

bool Einrichten(const QString& ordner) {
    QProcess p;
    p.start(QStringLiteral(RV_TSE_EINRICHTEN_PATH), {ordner});
    p.waitForStarted();
    p.write("482915\n73021\n19384\n");
    p.closeWriteChannel();
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

std::unique_ptr<TTseDienst> Starten(const QString& ordner) {
    auto tse = std::make_unique<TTseDienst>(QStringLiteral(RV_WORMAPI_PATH), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = kPin;
    d.Laufwerk = ordner;
    if (!tse->Starten(d).Bereit)
        return nullptr;
    return tse;
}

bool Transaktion(TKassenTse& tse) {
    const TTransaktionStart s = tse.StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Bestellung-V1"));
    if (s.ResultCode != 0)
        return false;
    return tse.FinishTransaction(QStringLiteral("KASSE1"), s.TransactionNumber, "Beleg^1.00_0.00_0.00_0.00_0.00^1.00:Bar",
                                 QStringLiteral("Kassenbeleg-V1"))
               .ResultCode == 0;
}

void BM_TseStartNachKill(benchmark::State& state) {
    const int log = qEnvironmentVariableIsSet("RV_TSE_START_LOG") ? qEnvironmentVariableIntValue("RV_TSE_START_LOG") : 10000;
    const int kills = qEnvironmentVariableIsSet("RV_TSE_START_KILLS") ? qEnvironmentVariableIntValue("RV_TSE_START_KILLS") : 100;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("tse"));
        if (!Einrichten(ordner)) {
            state.SkipWithError("the software TSE cannot be set up");
            return;
        }
        {
            // the long log of the days before
            const auto tse = Starten(ordner);
            if (tse)
                tse->SetTime(QDateTime::currentDateTime().addDays(-1));
            for (int i = 0; tse && i < log; ++i)
                if (!Transaktion(*tse)) {
                    state.SkipWithError("a transaction failed");
                    return;
                }
        }
        std::mt19937 zufall(20240315);
        QList<double> zeiten;
        for (int k = 0; k < kills; ++k) {
            const pid_t kind = ::fork();
            if (kind == 0) {
                const auto tse = Starten(ordner);
                while (tse && Transaktion(*tse)) {
                }
                ::_exit(1);
            }
            ::usleep(std::uniform_int_distribution<useconds_t>(50000, 300000)(zufall));
            ::kill(kind, SIGKILL);
            ::waitpid(kind, nullptr, 0);
            QElapsedTimer uhr;
            uhr.start();
            const auto tse = Starten(ordner);
            if (!tse) {
                state.SkipWithError("the TSE did not start after a kill");
                return;
            }
            qint64 letzte = -1;
            if (const auto offen = tse->OffeneTransaktionen(QStringLiteral("KASSE1")))
                for (const qint64 nr : *offen) {
                    tse->FinishTransaction(QStringLiteral("KASSE1"), nr, "AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^",
                                           QStringLiteral("Kassenbeleg-V1"));
                    letzte = nr;
                }
            if (letzte < 0)
                letzte = log;
            if (!TseLogbuchNummer(*tse, QStringLiteral("KASSE1"), letzte) ||
                !TseLogbuch(*tse, QStringLiteral("KASSE1"), QDateTime::currentDateTime().addSecs(-300))) {
                state.SkipWithError("the TSE's log cannot be read after a kill");
                return;
            }
            zeiten << uhr.nsecsElapsed() / 1e9;
        }
        std::sort(zeiten.begin(), zeiten.end());
        const double median = zeiten.isEmpty() ? 0 : zeiten.at(zeiten.size() / 2), hoechste = zeiten.isEmpty() ? 0 : zeiten.last();
        state.counters["median_s"] = median;
        state.counters["max_s"] = hoechste;
        state.counters["ueber_1s"] = static_cast<double>(std::count_if(zeiten.begin(), zeiten.end(), [](double z) { return z >= 1; }));
        if (hoechste >= 1) {
            std::cerr << "a start after a kill took " << hoechste << " s" << std::endl;
            state.SkipWithError("a start after a kill took a second or more");
        }
    }
}

BENCHMARK(BM_TseStartNachKill)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

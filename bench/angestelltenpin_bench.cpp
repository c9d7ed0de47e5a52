// The cost of the tills' PIN form (column PIN of Angestellte): one check as a till makes it at a login, and its
// floor, the bare PBKDF2 of the same rounds from OpenSSL, which is what one who holds a copy of the table pays
// per guess on one core. "s_alle_4stellig" is trying all 10,000 four-digit PINs against one employee's form at
// that speed. What the form is meant to keep: a check at a till at most 0.25 s ("unter_250ms" 1), all
// four-digit PINs at least half an hour on one core ("ueber_30min" 1), so at least as much as the phones' chain
// (handypin_bench). A graphics card or many cores are many times faster: see kPinHashIterationen.
#include "core/passwords.h"
#include "core/rules/angestelltenpin.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

// A wrong PIN against a stored form, as a till's login checks it (the whole hash is computed either way).
void BM_TillPinPruefen(benchmark::State& state) {
    const QString form = HashAngestelltenPin(QStringLiteral("4711"));
    int treffer = 0;
    for (auto _ : state)
        treffer += AngestelltenPinPasst(QStringLiteral("4712"), form) ? 1 : 0;
    benchmark::DoNotOptimize(treffer);
    if (treffer != 0)
        state.SkipWithError("a wrong PIN matched");
}
BENCHMARK(BM_TillPinPruefen)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: the derivation alone, salt and PIN as bytes.
void BM_PinFormBoden(benchmark::State& state) {
    const unsigned char salz[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char aus[32];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC("4712", 4, salz, sizeof salz, kPinHashIterationen, EVP_sha256(), sizeof aus, aus);
        benchmark::DoNotOptimize(aus);
    }
}
BENCHMARK(BM_PinFormBoden)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // the counters need the time per check, so each run reports after its own measurement
    class TBericht : public benchmark::ConsoleReporter {
    public:
        void ReportRuns(const std::vector<Run>& runs) override {
            std::vector<Run> mit = runs;
            for (Run& r : mit) {
                if (r.iterations <= 0 || r.error_occurred)
                    continue;
                const double s = r.real_accumulated_time / static_cast<double>(r.iterations);
                r.counters["runden"] = kPinHashIterationen;
                r.counters["s_alle_4stellig"] = s * 10000.0;
                r.counters["unter_250ms"] = s <= 0.25 ? 1 : 0;
                r.counters["ueber_30min"] = s * 10000.0 >= 1800.0 ? 1 : 0;
            }
            ConsoleReporter::ReportRuns(mit);
        }
    } bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
    return 0;
}

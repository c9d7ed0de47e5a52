// The cost of the waiter phones' PIN form: checking one PIN against a stored form (the salted SHA-256 chain of
// the employee master) on this machine, in the program and, on a server (Arg 1 PostgreSQL via RV_TEST_PG, Arg 2
// MariaDB via RV_TEST_MYSQL), through the bridge's login statement. The counter "s_alle_4stellig" is what
// trying all 10,000 four-digit PINs against one stolen form costs one core at that speed; a graphics card is
// many times faster, so the form only slows a search down: the phones' port belongs to the restaurant's
// network and the bridge's login to the tables it needs. "alte_form_us" is the single hash that was stored
// before, for comparison. Measured on a shared 8-core machine: 62 ms a check in the program (all four-digit
// PINs: 10 minutes), 73 ms through PostgreSQL 15, 21 ms through MariaDB 10.11 (3.5 minutes); the single hash
// of before 0.45 us (4 ms for all of them).
#include "core/rules/angestelltenpin.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_HandyPinPruefen(benchmark::State& state) {
    const THandyPin form = HandyPinPaar(QStringLiteral("4711"));
    int treffer = 0;
    for (auto _ : state)
        treffer += HandyPinPasst(QStringLiteral("4712"), form) ? 1 : 0;
    benchmark::DoNotOptimize(treffer);
    state.counters["runden"] = form.Runden;
    state.counters["s_alle_4stellig"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 10000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandyPinPruefen)->Unit(benchmark::kMillisecond);

void BM_AlteFormPruefen(benchmark::State& state) {
    const QByteArray text = QByteArrayLiteral("0123456789abcdef0123456789abcdef4712");
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(text, QCryptographicHash::Sha256));
    state.counters["s_alle_4stellig"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 10000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AlteFormPruefen)->Unit(benchmark::kMicrosecond);

// One login of a phone through the bridge's statement, on the server (a wrong PIN: the whole chain is walked).
void BM_BrueckenAnmeldung(benchmark::State& state) {
    const TSqlDialect dialekt = state.range(0) == 1 ? TSqlDialect::PostgreSQL : TSqlDialect::MySQL;
    auto tdb = std::make_unique<TTestDatabase>(dialekt);
    if (!tdb->Available()) {
        state.SkipWithError("server not configured (RV_TEST_PG / RV_TEST_MYSQL)");
        return;
    }
    CreateRulesTables(tdb->Db());
    const THandyPin form = HandyPinPaar(QStringLiteral("4711"));
    QVariantMap zeile = HandyPinSpalten(form);
    zeile.insert(QStringLiteral("ID_Ang"), 1);
    zeile.insert(QStringLiteral("Name"), QStringLiteral("Anna"));
    zeile.insert(QStringLiteral("BenutzerLogin"), QStringLiteral("anna"));
    InsertRow(tdb->Db(), QStringLiteral("Angestellte"), zeile);
    QSqlQuery q(tdb->Db());
    if (!q.prepare(HandyPinAnmeldeAbfrage(dialekt == TSqlDialect::MySQL))) {
        state.SkipWithError(q.lastError().text().toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        q.addBindValue(QStringLiteral("anna"));
        q.addBindValue(QStringLiteral("4712"));
        if (!q.exec() || q.next()) {
            state.SkipWithError("the wrong PIN was not refused");
            return;
        }
    }
    state.counters["s_alle_4stellig"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 10000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BrueckenAnmeldung)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

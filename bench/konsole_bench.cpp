// Selects of the SQL console ("Select ausführen") that ask for much, as the maintenance page runs them. First ten
// million rows on each database, while a till of another workstation saves receipt lines on a connection of its own: the console
// shows its first rows (KonsolenZeilengrenze) and lets the server's statement go. Counters: "s" the select until
// its rows are shown, "Zeilen" the rows shown, "MB_Spitze" the process's peak resident memory during the select
// (VmHWM, reset before it), "Belege" the till's saves during it and "ms_Beleg_max" the longest of them.
// Goal: the peak stays below 300 MB and the till saves throughout, on every database. For comparison
// "MB_1Million" (SQLite): a million rows read with no byte limit, what every row read into the grid costs (ten
// times that for the ten million a console without its limit read). Then single wide values (BM_KonsoleBreit) and
// a till beside long selects in a rollback journal (BM_KonsoleRollbackJournal), each with its goal below.
// Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL); the servers' console login needs the
// rights its set-up needs (PostgreSQL CREATEROLE, MariaDB CREATE USER with the grant option).
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"
#include "core/session.h"
#include "shell/sqlkonsole.h"
#include "shell/wartung.h"
#include "support/nebenkasse.h"
#include "support/konsolensperre.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The peak resident memory of the process in MB since the last reset.
double SpitzeMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression hwm(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const auto m = hwm.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}
void SpitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void Lauf(benchmark::State& state, bool ohneGrenze) {
    const auto d = static_cast<TSqlDialect>(state.range(0));
    std::unique_ptr<QLockFile> sperre;
    if (d != TSqlDialect::SQLite)
        sperre = KonsolenLoginSperre();
    TTestDatabase tdb(d);
    if (!tdb.Available()) {
        state.SkipWithError(tdb.Unavailable().toUtf8().constData());
        return;
    }
    CreateRulesTables(tdb.Db());
    for (int land = 1; land <= 10; ++land)
        InsertRow(tdb.Db(), QStringLiteral("Laender"), {{"Land", land}, {"Name_LA", QStringLiteral("Land %1").arg(land)}});
    SetMainDb(tdb.Db());
    Session().UserRights[brSQL_Ausfuehren] = true;
    Session().CurrentUser = QStringLiteral("Bench");
    SetKonsolenGrenzen(ohneGrenze ? 1000000 : 0, ohneGrenze ? (qint64(1) << 40) : 0, ohneGrenze ? 600000 : 0);
    const QString sql = d == TSqlDialect::PostgreSQL
                            ? QStringLiteral("select g, g * 2 as doppelt, 'Zeile ' || g as text from generate_series(1, 10000000) g")
                            : QStringLiteral("select a.Land, b.Land, c.Land, d.Land, e.Land, f.Land, g.Land, a.Name_LA from Laender a, "
                                             "Laender b, Laender c, Laender d, Laender e, Laender f, Laender g");
    double s = 0, spitze = 0;
    int zeilen = 0;
    TNebenkasse kasse(tdb, d);
    for (auto _ : state) {
        TDataSet ds(tdb.Db());
        SpitzeZuruecksetzen();
        QElapsedTimer t;
        t.start();
        try {
            SqlAbfrageOeffnen(ds, sql, tdb.Db());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        s += t.nsecsElapsed() / 1e9;
        spitze = std::max(spitze, SpitzeMb());
        zeilen = ds.RecordCount();
        ds.Close();
        ds.SetDatabase(tdb.Db());
    }
    const QStringList fehler = kasse.Halt();
    SchliesseKonsolenVerbindung(tdb.Db());
    SetKonsolenGrenzen(0, 0, 0);
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["s"] = s / n;
    state.counters["Zeilen"] = zeilen;
    state.counters[ohneGrenze ? "MB_1Million" : "MB_Spitze"] = spitze;
    state.counters["Belege"] = kasse.Belege();
    state.counters["Beleg_Fehler"] = double(fehler.size());
    state.counters["ms_Beleg_max"] = kasse.LaengsterMs();
    std::fprintf(stderr, "Konsole %s%s: %.2f s, %d Zeilen, Spitze %.0f MB, %d Belege daneben (%d Fehler, längster %.0f ms)\n",
                 DialectName(d), ohneGrenze ? " (eine Million Zeilen ohne Bytegrenze)" : "", s / n, zeilen, spitze, kasse.Belege(), int(fehler.size()),
                 kasse.LaengsterMs());
}

void BM_Konsole10Millionen(benchmark::State& state) { Lauf(state, false); }
void BM_KonsoleEineMillionOhneGrenze(benchmark::State& state) { Lauf(state, true); }

// One select of wide values (range(1): 0 one value of 200-300 MB, 1 a row of twenty columns of 10-15 MB, 2 an
// aggregate of 200 MB; MariaDB's server ends a value at 16 MB and an aggregate at 1 MB): the program's peak
// resident memory while the console reads it and the page's grid would show it, "MB_Spitze". Goal: below 300 MB
// on every database, whatever the select asks for (the value is cut at the cell limit with its length; on
// SQLite its reader, a process of its own, computes it).
void BM_KonsoleBreit(benchmark::State& state) {
    const auto d = static_cast<TSqlDialect>(state.range(0));
    std::unique_ptr<QLockFile> sperre;
    if (d != TSqlDialect::SQLite)
        sperre = KonsolenLoginSperre();
    TTestDatabase tdb(d);
    if (!tdb.Available()) {
        state.SkipWithError(tdb.Unavailable().toUtf8().constData());
        return;
    }
    CreateRulesTables(tdb.Db());
    for (int land = 1; land <= 10; ++land)
        InsertRow(tdb.Db(), QStringLiteral("Laender"), {{"Land", land}, {"Name_LA", QStringLiteral("Land %1").arg(land)}});
    SetMainDb(tdb.Db());
    Session().UserRights[brSQL_Ausfuehren] = true;
    Session().CurrentUser = QStringLiteral("Bench");
    const bool lite = d == TSqlDialect::SQLite, pg = d == TSqlDialect::PostgreSQL;
    QStringList breit;
    for (int i = 1; i <= 20; ++i)
        breit << (lite ? QStringLiteral("hex(zeroblob(5000000)) as a%1") : QStringLiteral("repeat('x', 15000000) as a%1")).arg(i);
    const QString fuenf = QStringLiteral(" from Laender a, Laender b, Laender c, Laender d, Laender e");
    const QStringList sql{
        lite ? QStringLiteral("select hex(zeroblob(100000000)) as a")
        : pg ? QStringLiteral("select repeat('x', 300000000) as a")
             : QStringLiteral("select repeat('x', 16000000) as a"),
        QStringLiteral("select ") + breit.join(QStringLiteral(", ")),
        lite ? QStringLiteral("select group_concat(hex(zeroblob(1000)), ',') as a") + fuenf
        : pg ? QStringLiteral("select string_agg(repeat('x', 1000), ',') as a from generate_series(1, 200000)")
             : QStringLiteral("select group_concat(repeat('x', 1000)) as a") + fuenf,
    };
    double spitze = 0, s = 0;
    for (auto _ : state) {
        TDataSet ds(tdb.Db());
        SpitzeZuruecksetzen();
        QElapsedTimer t;
        t.start();
        try {
            SqlAbfrageOeffnen(ds, sql.value(int(state.range(1))), tdb.Db());
            // what the grid shows of each cell
            for (const QString& feld : ds.FieldNames())
                benchmark::DoNotOptimize(KonsolenAnzeige(ds.Value(feld)));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        s += t.nsecsElapsed() / 1e9;
        spitze = std::max(spitze, SpitzeMb());
        ds.Close();
        ds.SetDatabase(tdb.Db());
    }
    SchliesseKonsolenVerbindung(tdb.Db());
    state.counters["s"] = s / std::max<double>(1, double(state.iterations()));
    state.counters["MB_Spitze"] = spitze;
    std::fprintf(stderr, "Konsole breit %s Fall %d: %.2f s, Spitze %.0f MB\n", DialectName(d), int(state.range(1)), s, spitze);
}

// SQLite with a rollback journal (a database in a network folder): a till saves receipt lines beside console
// selects that run long (a count over a long recursion, cut at the console's time limit of 4 s, and ten million
// rows), its lock wait 20 s. "ms_Beleg_max" the longest save, "Belege" the saves. Goal: every save within a second
// (the console gives way to a waiting till at once; without that, a save waited for the whole select).
void BM_KonsoleRollbackJournal(benchmark::State& state) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    CreateRulesTables(tdb.Db());
    for (int land = 1; land <= 10; ++land)
        InsertRow(tdb.Db(), QStringLiteral("Laender"), {{"Land", land}, {"Name_LA", QStringLiteral("Land %1").arg(land)}});
    TQuery(tdb.Db(), QStringLiteral("PRAGMA journal_mode=DELETE")).Open();
    SetMainDb(tdb.Db());
    Session().UserRights[brSQL_Ausfuehren] = true;
    Session().CurrentUser = QStringLiteral("Bench");
    SetSperrWartezeit(20);
    SetKonsolenGrenzen(0, 0, 4000);
    TNebenkasse kasse(tdb, TSqlDialect::SQLite);
    for (auto _ : state) {
        TDataSet ds(tdb.Db());
        for (const QString& sql : {QStringLiteral("with recursive t(n) as (select 1 union all select n + 1 from t) select count(*) from t"),
                                   QStringLiteral("select a.Land, b.Land, c.Land, d.Land, e.Land, f.Land, g.Land from Laender a, Laender b, "
                                                  "Laender c, Laender d, Laender e, Laender f, Laender g")}) {
            try {
                SqlAbfrageOeffnen(ds, sql, tdb.Db());
            } catch (const std::exception&) {
                // the count ends at the time limit
            }
            ds.Close();
            ds.SetDatabase(tdb.Db());
        }
    }
    const QStringList fehler = kasse.Halt();
    SetKonsolenGrenzen(0, 0, 0);
    SetSperrWartezeit(120);
    state.counters["Belege"] = kasse.Belege();
    state.counters["Beleg_Fehler"] = double(fehler.size());
    state.counters["ms_Beleg_max"] = kasse.LaengsterMs();
    std::fprintf(stderr, "Konsole im Rollback-Journal: %d Belege daneben (%d Fehler, längster %.0f ms)\n", kasse.Belege(), int(fehler.size()),
                 kasse.LaengsterMs());
}

} // namespace

BENCHMARK(BM_Konsole10Millionen)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KonsoleEineMillionOhneGrenze)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KonsoleBreit)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KonsoleRollbackJournal)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir programmordner;
    qputenv("RUDADAVIDEZAD_HOME", programmordner.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("RV_KONSOLENLESER"))
        qputenv("RV_KONSOLENLESER", RV_KONSOLENLESER_PATH);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

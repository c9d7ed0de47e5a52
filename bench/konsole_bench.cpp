// A select of ten million rows in the SQL console ("Select ausführen"), as the maintenance page runs it, on each
// database, while a till of another workstation saves receipt lines on a connection of its own: the console
// shows its first rows (KonsolenZeilengrenze) and lets the server's statement go. Counters: "s" the select until
// its rows are shown, "Zeilen" the rows shown, "MB_Spitze" the process's peak resident memory during the select
// (VmHWM, reset before it), "Belege" the till's saves during it and "ms_Beleg_max" the longest of them.
// Goal: the peak stays below 300 MB and the till saves throughout, on every database. For comparison
// "MB_1Million" (SQLite): a million rows read with no byte limit, what every row read into the grid costs (ten
// times that for the ten million a console without its limit read).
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

} // namespace

BENCHMARK(BM_Konsole10Millionen)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KonsoleEineMillionOhneGrenze)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir programmordner;
    qputenv("RUDADAVIDEZAD_HOME", programmordner.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

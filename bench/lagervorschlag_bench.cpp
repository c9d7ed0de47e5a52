// The order proposals and the shortfall marks of the store grid on an embedded database of 100,000 articles
// (bench_daten.h), 20,000 of them delivered by supplier 1, 5,000 orders still open and three stores. Each
// is timed beside a bare QSqlQuery that runs the same statement and reads the same fields: "ms" the
// program's path, "ms_bar" the bare one, "Faktor" their ratio. Goal: at most 1.5 times the bare path.
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "purchasing/bestellvorschlaege.h"
#include "purchasing/lagerortregeln.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_daten.h"

namespace {
constexpr int kArtikel = 100000;
constexpr int kFenster = 100;  // the rows whose marks one statement reads

// The three updates, the order insert and the stock insert all derive their values from rowid, so
// a given article has the same suppliers, orders and stock on each run. The session's firm is set
// to 1 because the orders are stored under firm 1.
struct TBank {
    QTemporaryDir dir;
    QSqlDatabase db;
    QStringList fenster;
    TBank() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lagervorschlag_bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("RudadaVidezad.db")));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        CreateSchema(db, TDatenbankTeil::Haupt);
        // One transaction spans the whole filling. Without it SQLite would commit each statement
        // by itself.
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        bench_daten::ArtikelAnlegen(db, kArtikel);
        QSqlQuery(db).exec(QStringLiteral("update Artikelstamm set Lieferant1 = 1 where rowid % 5 = 0"));
        // These rows don't overlap those of the update before: rowid 10 has supplier 1 as first
        // supplier, 11 has it as second, and 16 passes the first test but not the one modulo 10.
        QSqlQuery(db).exec(QStringLiteral("update Artikelstamm set Lieferant2 = 1, Lieferant2Einkaufspreis = Einkaufspreis where rowid % 5 = 1 and rowid % 10 = 1"));
        QSqlQuery(db).exec(QStringLiteral("update Artikelstamm set OrderManFarbe = rowid % 7"));
        QSqlQuery b(db);
        // Each twentieth article gets an order, and as 20 is a multiple of 5 supplier 1 is its
        // first supplier. Rowid 60 gives order 4 with 12 ordered, 2 delivered and status 50, since
        // 60 divides by 3; rowid 40 gives order 3 with status 0.
        b.prepare(QStringLiteral("insert into Bestellungen (ID_Bestellpositionen, Firma, Periode_be, Bestell_nr, Position_X, Lieferant, Artikel, "
                                 "Menge, BereitsGeliefert, Status) select rowid, 1, 2024, rowid / 20 + 1, rowid % 20, 1, Artikel, 12, 2, "
                                 "case when rowid % 3 = 0 then 50 else 0 end from Artikelstamm where rowid % 20 = 0"));
        b.exec();
        for (int lager = 1; lager <= 3; ++lager)
            QSqlQuery(db).exec(QStringLiteral("insert into Lagerorte (LagerortID, Name_LG) values (%1, 'Lager %1')").arg(lager));
        // The join has no condition, so each article gets a row in each of the three stores,
        // 300,000 in all. Rowid 11 has stock 2 against a minimum of 3 and falls short; rowid 3 has
        // 3 against 3.
        QSqlQuery(db).exec(QStringLiteral("insert into Lagerstamm (LagerortID, Artikel, Lagerbestand, Mindestbestand) select O.LagerortID, "
                                          "A.Artikel, A.rowid % 9, A.rowid % 4 from Lagerorte O, Artikelstamm A"));
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        // Runs after the filling, so that SQLite's planner chooses indexes by the real row counts.
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        SetMainDb(db);
        Session().CurrentFirma = 1;
        QSqlQuery f(db);
        f.exec(QStringLiteral("select Artikel from Artikelstamm order by Artikelgruppe, Artikel limit 100 offset 50000"));
        while (f.next())
            fenster << f.value(0).toString();
    }
};

// Built on the first call, which both benchmarks make before their timed loop, so the filling
// enters no measurement.
TBank& Bank() {
    static TBank bank;
    return bank;
}

// Both times are sums in nanoseconds over all iterations: 400,000,000 over 20 iterations gives 20
// ms. The ratio is taken from the sums, and is 0 when nothing was measured for the bare path.
void Ergebnis(benchmark::State& state, qint64 programm, qint64 bar) {
    const double n = double(state.iterations());
    state.counters["ms"] = programm / n / 1e6;
    state.counters["ms_bar"] = bar / n / 1e6;
    state.counters["Faktor"] = bar > 0 ? double(programm) / double(bar) : 0.0;
}

void BM_Bestellvorschlaege(benchmark::State& state) {
    TBank& bank = Bank();
    qint64 programm = 0, bar = 0;
    int zeilen = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The returned list is a temporary that is destroyed at the end of this statement, so
        // freeing it counts as the program's time too.
        zeilen = LeseBestellvorschlaege(1, 0, true, bank.db).size();
        programm += t.nsecsElapsed();
        t.restart();
        QSqlQuery q(bank.db);
        q.prepare(BestellvorschlaegeSql(0, true));
        q.bindValue(QStringLiteral(":plieferant1"), 1);
        q.bindValue(QStringLiteral(":plieferant2"), 1);
        q.exec();
        double summe = 0;
        // Reading each field makes the bare path pay for fetching the values as well; the sum only
        // keeps the compiler from dropping the loop.
        while (q.next())
            for (int i = 0; i < 12; ++i)
                summe += q.value(i).toDouble();
        benchmark::DoNotOptimize(summe);
        bar += t.nsecsElapsed();
    }
    state.counters["Zeilen"] = zeilen;
    Ergebnis(state, programm, bar);
}

void BM_Unterschreitungsmarken(benchmark::State& state) {
    TBank& bank = Bank();
    qint64 programm = 0, bar = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(ArtikelMitUnterschreitung(bank.fenster, bank.db).size());
        programm += t.nsecsElapsed();
        t.restart();
        QSqlQuery q(bank.db);
        // The statement is built for the number of articles, with one placeholder each, here :pa0
        // to :pa99, so the binding loop must run over the same list.
        q.prepare(UnterschreitungSql(int(bank.fenster.size())));
        for (int i = 0; i < bank.fenster.size(); ++i)
            q.bindValue(QStringLiteral(":pa%1").arg(i), bank.fenster[i]);
        q.exec();
        QSet<QString> kurz;
        while (q.next())
            kurz.insert(q.value(0).toString());
        benchmark::DoNotOptimize(kurz.size());
        bar += t.nsecsElapsed();
    }
    Ergebnis(state, programm, bar);
}

BENCHMARK(BM_Bestellvorschlaege)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Unterschreitungsmarken)->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace

BENCHMARK_MAIN();

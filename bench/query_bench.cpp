// Saving a document of 50 positions: the query helper against a bare prepared QSqlQuery, both inside one
// write transaction on an embedded database set up as the program sets up its own (WAL, synchronous FULL).
// The counter "Faktor" of BM_Beleg50_Vergleich is the helper's time divided by the bare path's time.
#include "core/data/query.h"
#include "core/data/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Rows per saved document. The row keys leave room for 1,000 per document, so a larger value would
// make the keys of neighbouring documents collide.
constexpr int kPositionen = 50;

// The directory is declared before the connection and so is removed last, after the destructor
// body has closed the database file inside it.
struct TBankDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    // Shared by all benchmarks of the run. Each save takes a new number, so their rows never meet
    // on the primary key, while the table keeps growing from one benchmark to the next.
    int nextBeleg = 1;
    TBankDb() {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("query_bench"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With FULL in WAL mode SQLite syncs the log at each commit, so every measured save
        // carries the cost of one disk sync.
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        q.exec(QStringLiteral("create table Artikelpositionen (ID_Artikelposition integer primary key, Firma integer, "
                              "Lieferschein integer, Artikel varchar(15), Artikelname varchar(50), Menge double, "
                              "Preis double, Rabatt double, Gesamt double, Datum text, Benutzer varchar(50))"));
    }
    ~TBankDb() {
        db.close();
        // Qt wants no handle left on a connection when it is removed by name, so the member is
        // replaced by an empty one first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("query_bench"));
    }
};

// Built on the first call, which comes from a running benchmark and so after main has made the
// application object.
TBankDb& Bank() {
    static TBankDb bank;
    return bank;
}

// All three ways of saving run this same text, so they differ only in how it is prepared and
// bound. TQuery takes the names without the colon, QSqlQuery with it.
const QString kInsert = QStringLiteral(
    "insert into Artikelpositionen (ID_Artikelposition, Firma, Lieferschein, Artikel, Artikelname, Menge, Preis, Rabatt, "
    "Gesamt, Datum, Benutzer) values (:pid, :pfirma, :pbeleg, :partikel, :pname, :pmenge, :ppreis, :prabatt, :pgesamt, "
    ":pdatum, :pbenutzer)");

void SaveWithHelper(TBankDb& b) {
    const int beleg = b.nextBeleg++;
    // Taken once, so all rows of the document carry the same time. The helper is handed the
    // QDateTime for each row, whereas SaveBare turns it into text once.
    const QDateTime now = QDateTime::currentDateTime();
    TTransaktion t(b.db);
    // One query object serves all 50 rows; only its parameters are set anew before each ExecSQL.
    TQuery q(b.db, kInsert);
    for (int i = 0; i < kPositionen; ++i) {
        // Document 3 gets the keys 3000 to 3049.
        q.Param(QStringLiteral("pid"), beleg * 1000 + i)
            .Param(QStringLiteral("pfirma"), 1)
            .Param(QStringLiteral("pbeleg"), beleg)
            .Param(QStringLiteral("partikel"), QStringLiteral("A%1").arg(i))
            .Param(QStringLiteral("pname"), QStringLiteral("Artikel Nummer %1").arg(i))
            .Param(QStringLiteral("pmenge"), 2.0)
            .Param(QStringLiteral("ppreis"), 9.99)
            .Param(QStringLiteral("prabatt"), 0.0)
            .Param(QStringLiteral("pgesamt"), 19.98)
            .Param(QStringLiteral("pdatum"), now)
            .Param(QStringLiteral("pbenutzer"), QStringLiteral("Kassa1"))
            .ExecSQL();
    }
    // Part of the measured time, as it is in the bare path.
    t.Commit();
}

// The same rows with a new helper per row: the statement is prepared afresh each time.
void SaveWithHelperPerRow(TBankDb& b) {
    const int beleg = b.nextBeleg++;
    const QDateTime now = QDateTime::currentDateTime();
    TTransaktion t(b.db);
    for (int i = 0; i < kPositionen; ++i) {
        // The temporary lives until the end of the whole chain, so it is still there when ExecSQL
        // runs and is gone before the next row.
        TQuery(b.db, kInsert)
            .Param(QStringLiteral("pid"), beleg * 1000 + i)
            .Param(QStringLiteral("pfirma"), 1)
            .Param(QStringLiteral("pbeleg"), beleg)
            .Param(QStringLiteral("partikel"), QStringLiteral("A%1").arg(i))
            .Param(QStringLiteral("pname"), QStringLiteral("Artikel Nummer %1").arg(i))
            .Param(QStringLiteral("pmenge"), 2.0)
            .Param(QStringLiteral("ppreis"), 9.99)
            .Param(QStringLiteral("prabatt"), 0.0)
            .Param(QStringLiteral("pgesamt"), 19.98)
            .Param(QStringLiteral("pdatum"), now)
            .Param(QStringLiteral("pbenutzer"), QStringLiteral("Kassa1"))
            .ExecSQL();
    }
    t.Commit();
}

void SaveBare(TBankDb& b) {
    const int beleg = b.nextBeleg++;
    // Gives text such as 2024-06-15T10:00:00.000, as the column is a text column.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    QSqlQuery tx(b.db);
    // IMMEDIATE takes the write lock here and not at the first insert. The transaction has a query
    // object of its own, so that COMMIT does not replace the prepared insert in q.
    tx.exec(QStringLiteral("BEGIN IMMEDIATE"));
    QSqlQuery q(b.db);
    // Prepared once before the loop; the rows only bind and execute. This is the cost the helper
    // is measured against.
    q.prepare(kInsert);
    for (int i = 0; i < kPositionen; ++i) {
        q.bindValue(QStringLiteral(":pid"), beleg * 1000 + i);
        q.bindValue(QStringLiteral(":pfirma"), 1);
        q.bindValue(QStringLiteral(":pbeleg"), beleg);
        q.bindValue(QStringLiteral(":partikel"), QStringLiteral("A%1").arg(i));
        q.bindValue(QStringLiteral(":pname"), QStringLiteral("Artikel Nummer %1").arg(i));
        q.bindValue(QStringLiteral(":pmenge"), 2.0);
        q.bindValue(QStringLiteral(":ppreis"), 9.99);
        q.bindValue(QStringLiteral(":prabatt"), 0.0);
        q.bindValue(QStringLiteral(":pgesamt"), 19.98);
        q.bindValue(QStringLiteral(":pdatum"), now);
        q.bindValue(QStringLiteral(":pbenutzer"), QStringLiteral("Kassa1"));
        q.exec();
    }
    tx.exec(QStringLiteral("COMMIT"));
}

void BM_Beleg50_Abfragehelfer(benchmark::State& state) {
    // One iteration is one whole document with its commit. The item count turns this into rows per
    // second.
    for (auto _ : state)
        SaveWithHelper(Bank());
    state.SetItemsProcessed(state.iterations() * kPositionen);
}
BENCHMARK(BM_Beleg50_Abfragehelfer)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Beleg50_AbfragehelferJeZeile(benchmark::State& state) {
    for (auto _ : state)
        SaveWithHelperPerRow(Bank());
    state.SetItemsProcessed(state.iterations() * kPositionen);
}
BENCHMARK(BM_Beleg50_AbfragehelferJeZeile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Beleg50_QSqlQuery(benchmark::State& state) {
    for (auto _ : state)
        SaveBare(Bank());
    state.SetItemsProcessed(state.iterations() * kPositionen);
}
BENCHMARK(BM_Beleg50_QSqlQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both paths in turn, so that disk and cache conditions hit them alike.
void BM_Beleg50_Vergleich(benchmark::State& state) {
    qint64 helper = 0, bare = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        // The two paths are timed apart and added up over all iterations, while the benchmark's
        // own time covers both together. With 600 µs for the helper and 500 µs for the bare path,
        // "Faktor" is 1.2.
        timer.start();
        SaveWithHelper(Bank());
        helper += timer.nsecsElapsed();
        timer.start();
        SaveBare(Bank());
        bare += timer.nsecsElapsed();
    }
    state.counters["Faktor"] = bare > 0 ? double(helper) / double(bare) : 0.0;
}
BENCHMARK(BM_Beleg50_Vergleich)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the arguments it knows, so anything left over is a typing error and
    // ends the program before a database is created.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

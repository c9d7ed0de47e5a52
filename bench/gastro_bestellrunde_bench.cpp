// A round of 10 lines of different articles booked onto one restaurant table through the booking rule (line
// numbers drawn under the lock, prices with the quantity break, inserts, change stamps, then the table's
// sums as the till shows them) beside a bare floor: the same 10 rows as prepared inserts in one
// transaction. Each tap of the rule is its own transaction, committed at once as the waiter taps, so the
// round pays ten commits against the floor's one: measured 11 to 13 times the floor on all three databases
// (SQLite about 33 ms a round). A ratio above 20 means the rule does more per tap than its commit.
// BM_RundeVerhaeltnis runs both in turn and reports the ratio; PostgreSQL and MariaDB run when their
// loopback servers are named (RV_TEST_PG, RV_TEST_MYSQL). Arg: 0 SQLite, 1 PostgreSQL, 2 MySQL.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kZeilen = 10;

std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase& db = tdb->Db();
    CreateRulesTables(db);
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2020, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                           {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    InsertRow(db, QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
    for (int a = 0; a < kZeilen; ++a)
        InsertRow(db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("G%1").arg(a)}, {"Name_AR", QStringLiteral("Gericht %1").arg(a)}, {"MWST", 1 + a % 2},
                   {"Preis1", 3.5 + a}});
    Session().CurrentFirma = 1;
    return tdb;
}

// The tables a round goes to: a new one every round, so every round starts from an empty table as a
// waiter's first round does, and the line numbers are read from a table that grows.
int Tisch(int runde) { return 1 + runde % 1000; }

QList<TArtikelDatenX> Knoepfe() {
    QList<TArtikelDatenX> knoepfe;
    for (int a = 0; a < kZeilen; ++a) {
        TArtikelDatenX k;
        k.Artikel = QStringLiteral("G%1").arg(a);
        k.Name_AR = QStringLiteral("Gericht %1").arg(a);
        k.MWST = 1 + a % 2;
        k.Preis[0] = 3.5 + a;
        k.IstKuechenArtikel = a % 2;
        k.IstSchankArtikel = 1 - a % 2;
        knoepfe << k;
    }
    return knoepfe;
}

// One round through the rule: ten taps of one unit each, then the table's sums.
void RegelRunde(const QSqlDatabase& db, const QList<TArtikelDatenX>& knoepfe, int runde) {
    TGastroTipp t;
    t.Tischnummer = Tisch(runde);
    t.Runde = QDateTime::currentDateTime();
    for (const TArtikelDatenX& k : knoepfe) {
        t.Knopf = k;
        BucheArtikelTipp(t, db);
    }
    TBelegSummen s;
    ComputeTischSummen(t.Tischnummer, {}, s, db, 1);
    benchmark::DoNotOptimize(s.Gesamtbetrag);
}

struct TBoden {
    explicit TBoden(const QSqlDatabase& d) : db(d), q(d) {
        q.prepare(QStringLiteral("insert into GastroPositionen (Tischnummer, Position_X, Artikel, ArtikelName, Menge, MengeAbrechnen, "
                                 "Preis, PreisOriginal, Gesamt, Rabatt, MwStSatz, ZeitStempel, ZeitStempelString, Markierung) "
                                 "values (?, ?, ?, ?, 1, 1, ?, ?, ?, 0, ?, ?, ?, 'N')"));
    }
    // The same ten rows as prepared inserts in one transaction; false on a database error.
    bool Runde(int runde) {
        const QDateTime jetzt = QDateTime::currentDateTime();
        const QVariant zeit = DialectOf(db) == TSqlDialect::SQLite ? SqliteValue(jetzt) : QVariant(jetzt);
        db.transaction();
        for (int a = 0; a < kZeilen; ++a) {
            const QVariantList werte{Tisch(runde), 100000 + runde * kZeilen + a, QStringLiteral("G%1").arg(a),
                                     QStringLiteral("Gericht %1").arg(a), 3.5 + a, 3.5 + a, 3.5 + a, 1 + a % 2, zeit,
                                     QStringLiteral("20250301120000123")};
            for (int i = 0; i < werte.size(); ++i)
                q.bindValue(i, werte[i]);
            if (!q.exec()) {
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }
    QSqlDatabase db;
    QSqlQuery q;
};

void BM_RundeBuchungsregel(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const QList<TArtikelDatenX> knoepfe = Knoepfe();
    int runde = 0;
    for (auto _ : state)
        RegelRunde(tdb->Db(), knoepfe, runde++);
    state.counters["zeilen_pro_s"] = benchmark::Counter(double(state.iterations()) * kZeilen, benchmark::Counter::kIsRate);
}

void BM_RundeBodenSql(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    TBoden boden(tdb->Db());
    int runde = 0;
    for (auto _ : state)
        if (!boden.Runde(runde++))
            state.SkipWithError(boden.q.lastError().text().toStdString().c_str());
    state.counters["zeilen_pro_s"] = benchmark::Counter(double(state.iterations()) * kZeilen, benchmark::Counter::kIsRate);
}

// Rule and floor in turn on one database: the counter "verhaeltnis" is the rule's time over the floor's.
void BM_RundeVerhaeltnis(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const QList<TArtikelDatenX> knoepfe = Knoepfe();
    TBoden boden(tdb->Db());
    qint64 regelNs = 0, bodenNs = 0;
    int runde = 0;
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        RegelRunde(tdb->Db(), knoepfe, runde++);
        regelNs += uhr.nsecsElapsed();
        uhr.restart();
        if (!boden.Runde(runde++))
            state.SkipWithError(boden.q.lastError().text().toStdString().c_str());
        bodenNs += uhr.nsecsElapsed();
    }
    if (bodenNs > 0)
        state.counters["verhaeltnis"] = double(regelNs) / double(bodenNs);
}

}  // namespace

BENCHMARK(BM_RundeBuchungsregel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RundeBodenSql)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RundeVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

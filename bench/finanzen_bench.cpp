// The financial overview at a large shop's size: 100,000 invoices of 10 positions (1,000,000 rows) over two
// years, 2,000 customers, three in four invoices paid. One run lists the paid invoices and the open items of
// one year with their totals, as "Anzeigen" on both pages does; the floor runs the same four statements bare
// (bound, stepped through, nothing kept). The goal: the lists at most 1.5 times the floor.
//
// Counters: "ms" (one run of the rules), "ms_sql" (the bare statements), "Faktor", "Zeilen" (paid and open
// invoices listed). Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
// Last measured on a busy shared machine: SQLite 4.2 s / floor 3.6 s, PostgreSQL 2.0 s / 1.6 s, MariaDB
// 20.5 s / 19.6 s (docs/reports.md). The floor has no index on the payment or invoice date to use.
#include "core/data/transaction.h"
#include "core/session.h"
#include "reports/finanzen.h"
#include "bench_daten.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using bench_daten::Schreiben;
constexpr int kRechnungen = 100000;
constexpr int kPositionen = 10;
constexpr int kKunden = 2000;

std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase db = tdb->Db();
    CreateRulesTables(db);
    Schreiben(db, QStringLiteral("Laender"), {QStringLiteral("Land"), QStringLiteral("Name_LA")}, 100,
              [](int i, int s) -> QVariant { return s == 0 ? QVariant(i) : QVariant(QStringLiteral("Land %1").arg(i)); });
    Schreiben(db, QStringLiteral("Kundenstamm"),
              {QStringLiteral("Firma"), QStringLiteral("Kunde"), QStringLiteral("Name_KU"), QStringLiteral("InnerGemLieferung"), QStringLiteral("Land")},
              kKunden, [](int i, int s) -> QVariant {
                  switch (s) {
                  case 0: return 1;
                  case 1: return i + 1;
                  case 2: return QStringLiteral("Kunde Nummer %1").arg(i + 1);
                  case 3: return i % 10 == 0 ? 1 : 0;
                  default: return i % 100;
                  }
              });
    const QDateTime beginn(QDate(2025, 1, 1), QTime(0, 0));
    const QStringList spalten{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_re"),
                              QStringLiteral("Rechnung_nr"), QStringLiteral("Position_X"), QStringLiteral("Kunde"),
                              QStringLiteral("Rechnungsempfaenger"), QStringLiteral("Rechnungsdatum"), QStringLiteral("BezahltAm"),
                              QStringLiteral("Status"), QStringLiteral("ZahlungsStatus"), QStringLiteral("Rechnungsbetrag"),
                              QStringLiteral("Rechnungsbetrag_Bezahlt"), QStringLiteral("MWSTABetrag"), QStringLiteral("MWSTABetrag_O")};
    Schreiben(db, QStringLiteral("Artikelpositionen"), spalten, kRechnungen * kPositionen, [&](int i, int s) -> QVariant {
        const int re = i / kPositionen + 1;
        const QDateTime tag = beginn.addDays((re * 730LL) / kRechnungen);
        const bool bezahlt = re % 4 != 0;
        switch (s) {
        case 0: return i + 1;
        case 1: return 1;
        case 2: return tag.date().year();
        case 3: return re;
        case 4: return i % kPositionen + 1;
        case 5: case 6: return re % kKunden + 1;
        case 7: return tag;
        case 8: return bezahlt ? QVariant(tag.addDays(14)) : QVariant();
        case 9: return 50;
        case 10: return bezahlt ? QStringLiteral("Bezahlt") : QStringLiteral("Keine Zahlung");
        case 11: case 12: return 120.0 + re % 50;
        case 13: return 20.0;
        default: return bezahlt ? 0.0 : 20.0;
        }
    });
    QSqlQuery(db).exec(DialectOf(db) == TSqlDialect::MySQL ? QStringLiteral("ANALYZE TABLE Artikelpositionen, Kundenstamm")
                       : DialectOf(db) == TSqlDialect::SQLite ? QStringLiteral("PRAGMA optimize")
                                                              : QStringLiteral("VACUUM ANALYZE Artikelpositionen, Kundenstamm"));
    SetMainDb(db);
    Session().CurrentFirma = 1;
    return tdb;
}

// The statement bare: bound as the rules bind it, every row stepped through.
int Bar(const QSqlDatabase& db, const QString& sql, const TFinanzZeitraum& z, bool schalter) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    const auto wert = [&](const QDateTime& t) { return sqlite ? QVariant(SqliteDateTimeText(t)) : QVariant(t); };
    q.bindValue(QStringLiteral(":pfirma"), 1);
    q.bindValue(QStringLiteral(":pvon"), wert(QDateTime(z.Von, QTime(0, 0))));
    q.bindValue(QStringLiteral(":pbis"), wert(QDateTime(z.Bis.addDays(1), QTime(0, 0))));
    if (schalter)
        q.bindValue(QStringLiteral(":pschalter"), -17);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// The database of the dialect last measured; closed before the application object ends.
std::unique_ptr<TTestDatabase> tdb;

void BM_FinanzenAnzeigen(benchmark::State& state) {
    static int dialekt = -1;
    if (dialekt != state.range(0)) {
        tdb.reset();
        tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
        dialekt = int(state.range(0));
    }
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const TFinanzZeitraum jahr{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    qint64 regeln = 0, bar = 0;
    int n = 0, laeufe = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // as the overview shows a page: the list, and its totals summed over the rows it shows
        const auto bezahlt = BezahlteRechnungen(kfAlle, jahr, tdb->Db());
        benchmark::DoNotOptimize(FinanzSummen(bezahlt, true));
        const auto offen = OffenePosten(jahr, tdb->Db());
        benchmark::DoNotOptimize(FinanzSummen(offen, false));
        regeln += t.nsecsElapsed();
        n = int(bezahlt.size() + offen.size());
        t.restart();
        Bar(tdb->Db(), BezahlteRechnungenSql(kfAlle), jahr, true);
        Bar(tdb->Db(), OffenePostenSql(), jahr, false);
        bar += t.nsecsElapsed();
        ++laeufe;
    }
    state.counters["ms"] = double(regeln) / laeufe / 1e6;
    state.counters["ms_sql"] = double(bar) / laeufe / 1e6;
    state.counters["Faktor"] = bar > 0 ? double(regeln) / double(bar) : 0;
    state.counters["Zeilen"] = n;
}
} // namespace

BENCHMARK(BM_FinanzenAnzeigen)->Args({0})->Args({1})->Args({2})->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    tdb.reset();
    benchmark::Shutdown();
    return 0;
}

// The stock intake page of the retail till at a large shop's size: 100,000 articles with 1,000,000 rows of
// stock history (ten per article, one remark in ten "Lieferung …"), on SQLite. Measured: opening the history
// of one article (what a lookup and every booking do: the window model counts the article's rows and reads the
// first page), the search over all history by a remark prefix, and one booking with its history row. The
// model holds at most a few pages of rows, never the table.
//
// Counters: "ms" per operation, "ms_boden" (the floor: the same first page read with one bare statement),
// "Zeilen" (rows the model counted), "Seiten" (pages read). Goals: an article's history below 20 ms, a booking
// below 20 ms; the search over all history scans the remarks and is measured without a goal.
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "bench_daten.h"
#include "support/rulesdb.h"
#include "tills/rules/kassenlagerzugang.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using bench_daten::Schreiben;
constexpr int kArtikel = 100000;
constexpr int kJeArtikel = 10;

QString Nummer(int i) { return QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')); }

TTestDatabase& Datenbank() {
    static std::unique_ptr<TTestDatabase> tdb = [] {
        auto d = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        QSqlDatabase db = d->Db();
        CreateRulesTables(db);
        Schreiben(db, QStringLiteral("Artikelstamm"),
                  {QStringLiteral("Artikel"), QStringLiteral("Name_AR"), QStringLiteral("Lagerfuehrung"), QStringLiteral("Lagerbestand"), QStringLiteral("ID_GS")}, kArtikel,
                  [](int i, int s) -> QVariant {
                      switch (s) {
                      case 0: return Nummer(i);
                      case 1: return QStringLiteral("Artikel %1").arg(i);
                      case 2: return 1;
                      case 3: return 10.0;
                      default: return -1;
                      }
                  });
        const QDateTime beginn(QDate(2023, 1, 1), QTime(8, 0));
        Schreiben(db,
                  QStringLiteral("LagerChronologie"),
                  {QStringLiteral("ID"), QStringLiteral("LagerortID"), QStringLiteral("Artikel"), QStringLiteral("ZeitStempel"), QStringLiteral("Menge"),
                   QStringLiteral("Alterbestand"), QStringLiteral("Anmerkung"), QStringLiteral("Firma")},
                  kArtikel * kJeArtikel, [&](int i, int s) -> QVariant {
                      switch (s) {
                      case 0: return i + 1;
                      case 1: return 0;
                      case 2: return Nummer(i % kArtikel);
                      case 3: return beginn.addSecs(i * 7);
                      case 4: return 1.0;
                      case 5: return double(i / kArtikel);
                      case 6: return i % 10 == 0 ? QStringLiteral("Lieferung %1").arg(i) : kLagerzugangAnmerkung;
                      default: return 1;
                      }
                  });
        return d;
    }();
    return *tdb;
}

void Spalten(TSqlWindowModel& m) {
    m.SetTable(LagerchronologieTabelle(), {QStringLiteral("ID")});
    m.SetSpalten({{QStringLiteral("Artikel"), QString()},
                  {QStringLiteral("ZeitStempel"), QString()},
                  {QStringLiteral("Menge"), QString()},
                  {QStringLiteral("Alterbestand"), QString()},
                  {QStringLiteral("Neuerbestand"), QString()},
                  {QStringLiteral("Anmerkung"), QString()}});
}

double Boden(const QSqlDatabase& db, const QString& sql, const QVariant& wert) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(wert);
    q.exec();
    int n = 0;
    while (q.next())
        ++n;
    benchmark::DoNotOptimize(n);
    return t.nsecsElapsed() / 1e6;
}

void BM_ArtikelHistorie(benchmark::State& state) {
    QSqlDatabase db = Datenbank().Db();
    TSqlWindowModel m(db);
    Spalten(m);
    int i = 0;
    double boden = 0;
    for (auto _ : state) {
        const QString artikel = Nummer((i++ * 7919) % kArtikel);
        m.SetFilter(QStringLiteral("Artikel = :partikel"), {{QStringLiteral("partikel"), artikel}});
        m.SetSort(QStringLiteral("ZeitStempel DESC"));
        m.Refresh();
        for (int r = 0; r < std::min(m.RowCount(), 30); ++r)
            benchmark::DoNotOptimize(m.Value(r, QStringLiteral("Neuerbestand")));
        state.PauseTiming();
        boden += Boden(db,
                       QStringLiteral("select * from LagerChronologie where Artikel = ? order by ZeitStempel desc, ID desc limit 100"),
                       artikel);
        state.ResumeTiming();
    }
    state.counters["Zeilen"] = m.RowCount();
    state.counters["Seiten"] = m.PagesRead();
    state.counters["ms_boden"] = boden / double(state.iterations());
}
BENCHMARK(BM_ArtikelHistorie)->Unit(benchmark::kMillisecond);

void BM_SucheUeberAlleHistorie(benchmark::State& state) {
    QSqlDatabase db = Datenbank().Db();
    TSqlWindowModel m(db);
    Spalten(m);
    for (auto _ : state) {
        const TLagerzugangFilter f = AnmerkungBeginntMit(QStringLiteral("Lieferung 99"));
        m.SetFilter(f.Where, f.Params);
        m.SetSort(QStringLiteral("Artikel  ASC, ZeitStempel DESC"));
        m.Refresh();
        for (int r = 0; r < std::min(m.RowCount(), 30); ++r)
            benchmark::DoNotOptimize(m.Value(r, QStringLiteral("Anmerkung")));
    }
    state.counters["Zeilen"] = m.RowCount();
    state.counters["Seiten"] = m.PagesRead();
}
BENCHMARK(BM_SucheUeberAlleHistorie)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Buchung(benchmark::State& state) {
    QSqlDatabase db = Datenbank().Db();
    int i = 0;
    for (auto _ : state) {
        TLagerzugang z;
        z.Artikel = Nummer((i++ * 104729) % kArtikel);
        z.Menge = 1;
        z.Firma = 1;
        const TLagerzugangErgebnis r = BucheLagerzugang(z, db);
        benchmark::DoNotOptimize(r.Neuerbestand);
    }
}
BENCHMARK(BM_Buchung)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The data of the restaurant's Z report for a day of 2,000 receipts of 5 lines each (one receipt per key
// with its header, the article lines with their amounts) beside a bare floor that reads the same sums in
// plain SQL (receipts per payment kind and the group sums of the article lines). BM_ZBerichtVerhaeltnis runs
// both in turn and reports the ratio ("verhaeltnis"). The report's statements return every receipt and every
// line to print with its amount, where the floor lets the database add them up. Measured on a loaded
// machine: about 9 times the floor on SQLite (260 ms), 2.5 on PostgreSQL (350 ms), 6 on MariaDB (250 ms).
// Above 15 times its floor the report reads more than it prints. Arg: 0 SQLite, 1 PostgreSQL, 2 MySQL (the
// servers when RV_TEST_PG / RV_TEST_MYSQL name them).
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroberichtsdaten.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kBelege = 2000;
constexpr int kZeilen = 5;

std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase& db = tdb->Db();
    CreateRulesTables(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    for (int g = 1; g <= 10; ++g)
        InsertRow(db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", g}, {"Name_AG", QStringLiteral("Gruppe %1").arg(g)}});
    for (int a = 1; a <= 50; ++a)
        InsertRow(db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("A%1").arg(a)}, {"Name_AR", QStringLiteral("Artikel %1").arg(a)}, {"Artikelgruppe", a % 10 + 1}});
    const QDateTime beginn(QDate(2025, 3, 1), QTime(10, 0)), schluss(QDate(2025, 3, 1), QTime(23, 30));
    db.transaction();
    int id = 0;
    for (int b = 1; b <= kBelege; ++b) {
        const double betrag = kZeilen * 4.5;
        for (int z = 1; z <= kZeilen; ++z)
            InsertRow(db, QStringLiteral("BarverkaeufeGastro"),
                      {{"ID_Barverkaufspositionen", ++id}, {"Firma", 1}, {"Periode_bv", 20250101}, {"Barverkauf_nr", b}, {"Position_X", z},
                       {"Kassa", 1}, {"Erfassung", beginn.addSecs(b * 20)}, {"Status", 1}, {"TagesabrechnungNummer", 7},
                       {"Tagesabrechnung", schluss}, {"Zahlungsart", b % 3}, {"BarBetrag", betrag}, {"NettoABetrag", betrag / 1.19},
                       {"MWSTABetrag", betrag - betrag / 1.19}, {"Artikel", QStringLiteral("A%1").arg((b * z) % 50 + 1)}, {"Menge", 1.0},
                       {"Preis", 4.5}, {"Rabatt", 0.0}, {"MwStProzent", 19.0}, {"AngNr", b % 4}});
    }
    db.commit();
    return tdb;
}

void Boden(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select Zahlungsart, sum(BarBetrag), sum(NettoABetrag), sum(MWSTABetrag) from (select Zahlungsart, max(BarBetrag) as "
                          "BarBetrag, max(NettoABetrag) as NettoABetrag, max(MWSTABetrag) as MWSTABetrag from BarverkaeufeGastro where Firma = 1 "
                          "and Kassa = 1 and TagesabrechnungNummer = 7 group by Periode_bv, Barverkauf_nr, Zahlungsart) b group by Zahlungsart"));
    while (q.next())
        benchmark::DoNotOptimize(q.value(1));
    q.exec(QStringLiteral("select G.Name_AG, sum(B.Preis * B.Menge * (100 - B.Rabatt) / 100) from BarverkaeufeGastro B left join Artikelstamm A "
                          "on A.Artikel = B.Artikel left join Artikelgruppen G on G.Artikelgruppe = A.Artikelgruppe where B.Firma = 1 and "
                          "B.Kassa = 1 and B.TagesabrechnungNummer = 7 group by G.Name_AG"));
    int gruppen = 0;
    while (q.next())
        ++gruppen;
    if (gruppen != 10)
        throw std::runtime_error("the floor read the wrong groups");
}

template <class F>
qint64 Messe(F&& f) {
    QElapsedTimer uhr;
    uhr.start();
    f();
    return uhr.nsecsElapsed();
}

void BM_ZBerichtVerhaeltnis(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    TBerichtsauswahl a;
    a.Art = TBerichtsauswahl::TArt::Abrechnung;
    a.Firma = 1, a.Kassa = 1, a.Nummer = 7;
    qint64 bericht = 0, boden = 0;
    for (auto _ : state) {
        bericht += Messe([&] {
            if (GastroBerichtsBelege(a, tdb->Db()).Anzahl() != kBelege || GastroBerichtsArtikel(a, {}, tdb->Db()).Anzahl() != kBelege * kZeilen)
                throw std::runtime_error("the report read the wrong rows");
        });
        boden += Messe([&] { Boden(tdb->Db()); });
    }
    if (boden > 0)
        state.counters["verhaeltnis"] = double(bericht) / double(boden);
}

}  // namespace

BENCHMARK(BM_ZBerichtVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Pricing 10,000 document positions (customer with price level and discount, quantity breaks, special
// conditions of all three priorities): through one TPreisermittlung, as a document or a collective run
// prices its positions, through DeterminePreisDaten one call each, and the floor of the same three reads in
// bare SQL on prepared statements. Wall time, as the database works in another process on the servers.
// Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/rules/prices.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Positions priced in one round of a benchmark loop. It is also the factor behind the items per
// second, so a changed value stays comparable per position but not per round.
constexpr int kPositionen = 10000;
// Position i takes article i % 200 and customer 1 + i % 50. As 50 divides 200, the pairs repeat
// after 200 positions, so a round of 10,000 meets the same 200 pairs 50 times.
constexpr int kArtikel = 200;
constexpr int kKunden = 50;
// Lies inside the validity range of the stored conditions. The time of day is there on purpose:
// the floor cuts it off and compares whole days.
const QDateTime kDatum(QDate(2024, 6, 15), QTime(10, 0));

// Pads the number with zeros to five digits: 7 becomes "A00007". The stored rows and the lookups
// both go through here, so the keys match.
QString ArtikelNr(int i) { return QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')); }

// Returns the database even when the server cannot be reached, still empty. Callers have to ask
// Available() before they touch it.
std::unique_ptr<TTestDatabase> Fill(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase& db = tdb->Db();
    if (dialect == TSqlDialect::SQLite)
        PrepareSqliteConnection(db);  // the journal mode the program runs its file in
    CreateRulesTables(db);
    // One transaction around the inserts, so that filling does not pay for a commit per row.
    TQuery(db, dialect == TSqlDialect::SQLite ? QStringLiteral("begin") : QStringLiteral("start transaction")).ExecSQL();
    // Article i costs 10 + i on Preis1, falling by one per level to 5 + i on Preis6. The breaks
    // lie at 10 and 20 pieces, and the benchmark asks for 1 to 30 pieces, so quantities fall
    // below, between and above them.
    for (int i = 0; i < kArtikel; ++i)
        InsertRow(db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", ArtikelNr(i)}, {"Artikelgruppe", i % 10}, {"MWST", 1}, {"Einkaufspreis", 2.0 + i},
                   {"Preis1", 10.0 + i}, {"Preis2", 9.0 + i}, {"Preis3", 8.0 + i}, {"Preis4", 7.0 + i}, {"Preis5", 6.0 + i},
                   {"Preis6", 5.0 + i}, {"Menge_Verminderung_1", 10.0}, {"Betrag_Verminderung_1", 5.0},
                   {"Menge_Verminderung_2", 20.0}, {"Betrag_Verminderung_2", 10.0}});
    // Spreads the customers over six price levels, three discounts and five groups. Customer 7
    // gets level 2, discount 1.5 and group 2.
    for (int k = 1; k <= kKunden; ++k)
        InsertRow(db, QStringLiteral("Kundenstamm"),
                  {{"Firma", 1}, {"Kunde", k}, {"Preisliste", 1 + k % 6}, {"Rabatt", (k % 3) * 1.5}, {"Kundengruppe", k % 5}});
    const QDateTime von(QDate(2024, 1, 1), QTime(0, 0)), bis(QDate(2024, 12, 31), QTime(0, 0));
    // Rows i and i + 200 share customer and article but differ in priority. Row 4 has priority 2
    // and row 204 priority 1, both for customer 5 and article A00004, so the lookup has to choose
    // between them.
    for (int i = 0; i < 400; ++i) {
        const int prio = 1 + i % 3;
        InsertRow(db, QStringLiteral("Sonderkonditionen"),
                  {{"Firma", 1}, {"Prioritaet", prio}, {"Kunde", 1 + i % kKunden}, {"Artikel", ArtikelNr(i % kArtikel)},
                   {"Kundengruppe", i % 5}, {"Artikelgruppe", i % 10}, {"Rabatt", 1.0 + prio}, {"Bezeichnung", QStringLiteral("SK%1").arg(prio)},
                   {"VonDatum", von}, {"BisDatum", bis}});
    }
    TQuery(db, QStringLiteral("commit")).ExecSQL();
    // The pricing calls below are handed neither a database nor a company, so both are set
    // globally before any of them runs.
    SetMainDb(db);
    Session().CurrentFirma = 1;
    return tdb;
}

// Prices every position through the pricing `machen` gives once the database is filled (one pricing for
// the whole run, or a call that makes its own).
template <class Machen>
void Bepreisen(benchmark::State& state, Machen machen) {
    // The benchmark's argument is cast straight to the dialect, so the values given to Arg have to
    // follow the order of TSqlDialect.
    auto tdb = Fill(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    // Locals are destroyed in reverse order, so this line has to stay below tdb.
    auto preise = machen();  // gone before the database
    double summe = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPositionen; ++i) {
            // A fresh result per position, so that nothing of the previous price carries over.
            TPreisDaten p;
            preise(1 + i % kKunden, ArtikelNr(i % kArtikel), p, 1 + i % 30, kDatum);
            summe += RoundToCents(p.KundenPreisVermindert * (100 - p.Rabatt) / 100);
        }
    }
    // Uses the sum, so that the compiler cannot drop the arithmetic leading to it.
    benchmark::DoNotOptimize(summe);
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

void BM_DeterminePreisDaten(benchmark::State& state) {
    // The outer lambda is the factory and the inner one the pricing. This one holds no state, so
    // nothing is kept on this side between two positions.
    Bepreisen(state, [] {
        return [](int k, const QString& a, TPreisDaten& p, double m, const QDateTime& d) { DeterminePreisDaten(k, a, p, m, d); };
    });
}

void BM_Preisermittlung(benchmark::State& state) {
    Bepreisen(state, [] {
        // The factory runs once per benchmark run, so one TPreisermittlung serves all its
        // positions and rounds. The shared_ptr keeps the callable copyable and its object
        // modifiable, although the lambda's call operator is const.
        return [preise = std::make_shared<TPreisermittlung>()](int k, const QString& a, TPreisDaten& p, double m,
                                                               const QDateTime& d) { preise->Ermitteln(k, a, p, m, d); };
    });
}

// The floor: the article row, the customer row and the conditions read on statements prepared once.
void BM_BareSqlFloor(benchmark::State& state) {
    auto tdb = Fill(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    QSqlDatabase db = tdb->Db();
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    QSqlQuery artikel(db), kunde(db), soko(db);
    artikel.prepare(QStringLiteral("select Artikelgruppe, Einkaufspreis, Preis1, Preis2, Preis3, Preis4, Preis5, Preis6,"
                                   " Betrag_Verminderung_1, Menge_Verminderung_1, Betrag_Verminderung_2, Menge_Verminderung_2,"
                                   " Betrag_Verminderung_3, Menge_Verminderung_3 from Artikelstamm where Artikel = ?"));
    kunde.prepare(QStringLiteral("select Preisliste, Rabatt, Kundengruppe from Kundenstamm where Firma = ? and Kunde = ?"));
    // Each priority compares its own key: customer and article, customer and article group, or
    // customer group and article group. The sort puts the lowest priority number first, so reading
    // one row is enough to pick the condition.
    soko.prepare(QStringLiteral("select Prioritaet, Rabatt, Bezeichnung from Sonderkonditionen where Firma = ? and VonDatum < ? and BisDatum >= ?"
                                " and ((Prioritaet = 1 and Kunde = ? and Artikel = ?) or (Prioritaet = 2 and Kunde = ? and Artikelgruppe = ?)"
                                " or (Prioritaet = 3 and Kundengruppe = ? and Artikelgruppe = ?)) order by Prioritaet"));
    // Together with morgen this tests whole days: a condition starting at any time on 15 June
    // counts, and so does one ending on 15 June at 00:00. SQLite gets the value through
    // SqliteValue, the servers get a QDateTime.
    const QVariant tag = sqlite ? SqliteValue(QDateTime(kDatum.date(), QTime(0, 0))) : QVariant(QDateTime(kDatum.date(), QTime(0, 0)));
    const QVariant morgen = sqlite ? SqliteValue(QDateTime(kDatum.date().addDays(1), QTime(0, 0)))
                                   : QVariant(QDateTime(kDatum.date().addDays(1), QTime(0, 0)));
    double summe = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPositionen; ++i) {
            const QString a = ArtikelNr(i % kArtikel);
            const int k = 1 + i % kKunden;
            artikel.bindValue(0, a);
            artikel.exec();
            artikel.next();
            const double preis = artikel.value(2).toDouble();
            const int gruppe = artikel.value(0).toInt();
            kunde.bindValue(0, 1);
            kunde.bindValue(1, k);
            kunde.exec();
            kunde.next();
            const int kgruppe = kunde.value(2).toInt();
            int n = 0;
            // The list follows the question marks of the statement, with morgen before tag because
            // VonDatum is compared first. Article and customer group come from the two rows just
            // read, so this query has to run last.
            for (const QVariant& v : {QVariant(1), morgen, tag, QVariant(k), QVariant(a), QVariant(k), QVariant(gruppe), QVariant(kgruppe), QVariant(gruppe)})
                soko.bindValue(n++, v);
            soko.exec();
            // The first condition wins, otherwise the customer's own discount applies. Customer 5
            // with article A00004 gets 2.0 from row 204. The floor measures the reads: it takes
            // Preis1 for all customers and leaves out levels and breaks, so its sum is not meant
            // to equal the program's.
            const double rabatt = soko.next() ? soko.value(1).toDouble() : kunde.value(1).toDouble();
            summe += preis * (100 - rabatt) / 100;
        }
    }
    benchmark::DoNotOptimize(summe);
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

BENCHMARK(BM_Preisermittlung)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeterminePreisDaten)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqlFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    // Qt loads its SQL drivers as plugins and expects an application object by then, so this comes
    // before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

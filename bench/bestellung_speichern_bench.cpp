// Saving a purchase order of 200 positions as the purchase-order page does (number, rows in one
// transaction; no output) beside the floor of the same work in bare SQL: the key table's highest key, the
// number read and written, each article looked up once, and per row the insert with the same columns, all in
// one transaction with statements prepared once. Wall time, as the servers work in another process.
// Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "purchasing/bestellungspeichern.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// 200 positions over 20 articles means that each article comes up ten times, so looking an article
// up once per order takes 20 queries instead of 200.
constexpr int kPositionen = 200;
constexpr int kArtikel = 20;
constexpr int kPeriode = 20240101;

// Without a reachable database the object comes back with no tables made, so callers must ask
// Available() before using it. They also keep it for the whole benchmark, as the statements run on
// its connection.
std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    CreateRulesTables(tdb->Db());
    InsertRow(tdb->Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Velmar KG"}});
    // The counter starts at 0, so the n-th order saved gets number n; BM_Bestellung200Speichern
    // relies on this for its check.
    InsertRow(tdb->Db(), QStringLiteral("BestellNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_BE_Nummer", 0}});
    InsertRow(tdb->Db(), QStringLiteral("Lieferanten"), {{"Lieferant", 7}, {"Name_LF", "Eisenwaren Huber"}, {"Land", 1}});
    for (int a = 0; a < kArtikel; ++a)
        InsertRow(tdb->Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("A%1").arg(a)}, {"Name_AR", QStringLiteral("Artikelbezeichnung Nummer %1").arg(a)},
                   {"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 0.5 + a}});
    SetMainDb(tdb->Db());
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("Bench");
    return tdb;
}

// Firm, period, supplier and articles must match the rows from Prepare. The price repeats the
// supplier's price there, 7.5 for A7, and every tenth position carries a text.
TBestellBeleg Beleg() {
    TBestellBeleg b;
    b.Periode = kPeriode;
    b.Bestelldatum = QDate(2024, 3, 5);
    b.Lieferant = 7;
    b.Versandart = QStringLiteral("Spedition");
    b.Zahlungsart = QStringLiteral("30 Tage netto");
    b.Kopftext = QStringLiteral("Herzlichen Dank für ihre Bestellabwicklung");
    for (int i = 0; i < kPositionen; ++i) {
        TErfassungsZeile z;
        z.Artikel = QStringLiteral("A%1").arg(i % kArtikel);
        z.Menge = 1 + i % 7;
        z.Preis = 0.5 + (i % kArtikel);
        z.Text = i % 10 == 0 ? QStringLiteral("bitte einzeln verpacken") : QString();
        b.Zeilen << z;
    }
    return b;
}

void BM_Bestellung200Speichern(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const TBestellBeleg beleg = Beleg();
    int nummer = 0;
    // Only this loop is timed; preparing the database and building the order stay outside. The
    // orders pile up in the table, so each pass adds another 200 rows.
    for (auto _ : state)
        nummer = SchreibeBestellung(beleg, {}, {}, tdb->Db(), 1);
    // After 25 passes the last number must be 25. A lower or higher one means that a pass saved
    // nothing or drew more than one number, and the time would not stand for one order per pass.
    if (nummer != int(state.iterations()))
        state.SkipWithError("numbers were not drawn one by one");
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

void BM_BareSqlFloor(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    QSqlDatabase db = tdb->Db();
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    const TBestellBeleg beleg = Beleg();
    // Columns and default values come from the same function, so placeholder i belongs to column i
    // as long as it lists them in the same order on each call.
    QStringList spalten;
    for (const auto& [spalte, wert] : BestellzeileStandardwerte())
        spalten << spalte;
    QSqlQuery steuer(db), schluessel(db), nummerLesen(db), nummerSchreiben(db), artikel(db), zeile(db);
    schluessel.prepare(QStringLiteral("select max(ID_Bestellpositionen) from Bestellungen"));
    // On the servers "for update" locks the counter row until the commit, so two savers can't read
    // the same number. SQLite doesn't know the clause; there "begin immediate" takes the write
    // lock at the start.
    nummerLesen.prepare(QStringLiteral("select Letzte_BE_Nummer from BestellNummern where Firma = ? and Periode = ?") +
                        (sqlite ? QString() : QStringLiteral(" for update")));
    nummerSchreiben.prepare(QStringLiteral("update BestellNummern set Letzte_BE_Nummer = ? where Firma = ? and Periode = ?"));
    artikel.prepare(QStringLiteral("select Artikel from Artikelstamm where Artikel = ?"));
    zeile.prepare(QStringLiteral("insert into Bestellungen (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                  QStringList(spalten.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'));
    const int idSpalte = int(spalten.indexOf(QStringLiteral("ID_Bestellpositionen")));
    const int posSpalte = int(spalten.indexOf(QStringLiteral("Position_X")));
    const int nrSpalte = int(spalten.indexOf(QStringLiteral("Bestell_nr")));
    const int artSpalte = int(spalten.indexOf(QStringLiteral("Artikel")));
    const int mengeSpalte = int(spalten.indexOf(QStringLiteral("Menge")));
    const int preisSpalte = int(spalten.indexOf(QStringLiteral("Preis")));
    const int textSpalte = int(spalten.indexOf(QStringLiteral("Text")));
    for (auto _ : state) {
        steuer.exec(sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
        schluessel.exec();
        schluessel.next();
        // On an empty table max() gives null, which toInt() turns into 0, so the first order takes
        // the keys 1 to 200 and the second starts at 201. The value is read before finish(), which
        // drops the result.
        int id = schluessel.value(0).toInt() + 1;
        schluessel.finish();
        nummerLesen.bindValue(0, 1);
        nummerLesen.bindValue(1, kPeriode);
        nummerLesen.exec();
        nummerLesen.next();
        const int nummer = nummerLesen.value(0).toInt() + 1;
        nummerLesen.finish();
        nummerSchreiben.bindValue(0, nummer);
        nummerSchreiben.bindValue(1, 1);
        nummerSchreiben.bindValue(2, kPeriode);
        nummerSchreiben.exec();
        const QDateTime jetzt = Now();
        QVariantList werte;
        for (const auto& [spalte, wert] : BestellzeileStandardwerte())
            werte << wert;
        // Bound values stay in place from one exec to the next, so the defaults and the order
        // number are set once per order, and the row loop replaces only the six columns that
        // change.
        for (int i = 0; i < werte.size(); ++i)
            zeile.bindValue(i, werte[i]);
        zeile.bindValue(nrSpalte, nummer);
        // Made anew for each order, so every pass pays for its 20 article lookups.
        QSet<QString> geprueft;
        int position = 0;
        for (const TErfassungsZeile& z : beleg.Zeilen) {
            ++position;
            if (!geprueft.contains(z.Artikel)) {
                artikel.bindValue(0, z.Artikel);
                artikel.exec();
                artikel.next();
                artikel.finish();
                geprueft.insert(z.Artikel);
            }
            zeile.bindValue(idSpalte, id++);
            zeile.bindValue(posSpalte, position);
            zeile.bindValue(artSpalte, z.Artikel);
            zeile.bindValue(mengeSpalte, z.Menge);
            zeile.bindValue(preisSpalte, z.Preis);
            zeile.bindValue(textSpalte, z.Text);
            zeile.exec();
        }
        // The commit belongs to the timed work, as it is where the database makes the rows
        // durable.
        steuer.exec(QStringLiteral("commit"));
    }
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

// Wall time also decides how many passes are run; with CPU time the waiting for a server would not
// count. Both benchmarks report positions per second, so their rates can be set side by side.
BENCHMARK(BM_Bestellung200Speichern)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqlFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object to find its database driver plugins, so it is made before
    // any benchmark opens a connection. Initialize then takes the benchmark options out of the
    // arguments.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

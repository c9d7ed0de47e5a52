// Saving a delivery note of 200 positions as the editor does (number, rows, stock booking and stock history
// in one transaction; no output: the PDF of such a note is measured in lieferschein_bench) beside the floor
// of the same work in bare SQL: the number read and written, and per row the stock read, the row insert
// with the same columns, the stock update and the history insert, all in one transaction with prepared
// statements. The goal: the save within twice the floor on SQLite. Wall time, as the servers work in another
// process. Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Two benchmarks book the same note: one through SchreibeLieferschein, the other through
// hand-written statements whose time is the floor. Both get their tables, articles and session
// from Prepare and their rows from Beleg, so the two times differ by the path and not by the data.
// The floor also needs Spalten, whose order its bound values must follow. With 200 rows over 20
// articles, each article occurs ten times in a note, so its stock is read and changed repeatedly
// inside one transaction.
constexpr int kPositionen = 200;
constexpr int kArtikel = 20;
constexpr int kPeriode = 20240101;

// Builds the tables and points the process-wide main database and session at them. An unavailable
// server comes back without tables and with the session untouched, so callers must check
// Available() before using it.
std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    CreateRulesTables(tdb->Db());
    InsertRow(tdb->Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Velmar KG"}});
    // The last number starts at 0, so the first note drawn is 1; the check after the measured loop
    // counts on this.
    InsertRow(tdb->Db(), QStringLiteral("LieferscheinNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_LS_Nummer", 0}});
    InsertRow(tdb->Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 10}, {"Name_KU", "Huber GmbH"}, {"Rechnungsempfaenger", 10}});
    // The stock of 1e9 stays far above what a run can draw: one note takes at most 70 pieces of an
    // article.
    for (int a = 0; a < kArtikel; ++a)
        InsertRow(tdb->Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("A%1").arg(a)}, {"Name_AR", QStringLiteral("Artikelbezeichnung Nummer %1").arg(a)},
                   {"Preis1", 1.5 + a}, {"Lagerfuehrung", 1}, {"Lagerbestand", 1e9}});
    SetMainDb(tdb->Db());
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("Bench");
    // The floor inserts a history row for every position, so the history has to be on here for the
    // two to be comparable.
    Session().LagerchronologieEnabled = true;
    return tdb;
}

TLieferscheinBeleg Beleg() {
    TLieferscheinBeleg b;
    b.Periode = kPeriode;
    b.Lieferdatum = QDate(2024, 3, 5);
    b.Kunde = 10;
    b.Rechnungsempfaenger = 10;
    b.Auswahl = 2;  // hand-written note: nothing is printed
    // Varied but repeatable rows: i = 25 gives article A5, quantity 1 + 4 = 5, price 0.99 + 12 *
    // 1.5 = 18.99 and discount 10, as 25 divides by 5.
    for (int i = 0; i < kPositionen; ++i) {
        TErfassungsZeile z;
        z.Artikel = QStringLiteral("A%1").arg(i % kArtikel);
        z.ArtikelName = QStringLiteral("Artikelbezeichnung Nummer %1").arg(i % kArtikel);
        z.Menge = 1 + i % 7;
        z.Preis = 0.99 + (i % 13) * 1.5;
        z.Rabatt = i % 5 == 0 ? 10 : 0;
        b.Zeilen << z;
    }
    return b;
}

// The library may call this function several times with different iteration counts. Every call
// prepares its own database, outside the measured loop.
void BM_Lieferschein200Speichern(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    const TLieferscheinBeleg beleg = Beleg();
    int nummer = 0;
    for (auto _ : state)
        nummer = SchreibeLieferschein(beleg, {}, tdb->Db(), 1);
    // Numbers start at 1 and rise by one per save, so after 3 iterations the last must be 3.
    // Anything else turns the run into an error instead of a time.
    if (nummer != int(state.iterations()))
        state.SkipWithError("numbers were not drawn one by one");
    // Counts rows rather than notes, so the reported rate is positions per second.
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

// The columns the save writes into every row.
QStringList Spalten() {
    // 19 leading columns, Menge1 to Menge30 and 31 closing ones make 80. The floor binds by
    // position, so a column added or moved here needs the same change in its value list.
    QStringList s{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_ls"),
                  QStringLiteral("Lieferschein_nr"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr"),
                  QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr"), QStringLiteral("Periode_bv"),
                  QStringLiteral("Barverkauf_nr"), QStringLiteral("Periode_au_merken"), QStringLiteral("Auftrag_nr_merken"),
                  QStringLiteral("Position_X"), QStringLiteral("Kunde"), QStringLiteral("Rechnungsempfaenger"),
                  QStringLiteral("Status"), QStringLiteral("Artikel"), QStringLiteral("ArtikelName"), QStringLiteral("Menge")};
    for (int i = 1; i <= 30; ++i)
        s << QStringLiteral("Menge%1").arg(i);
    for (const char* n : {"Preis", "Rabatt", "Einkaufspreis", "Text", "Info", "Seriennummer", "Zusatztext1", "Kopftext", "Fusstext",
                          "Name_EKU", "Strasse_Hnr_EKU", "PLZ_EKU", "Ort_EKU", "Lieferadresse_EKU", "Lieferdatum", "Rechnungsdatum",
                          "Valutadatum", "Auftragsdatum", "Erfassungzeit", "Benutzer", "Benutzerdatum", "Aktionen",
                          "Identifikation", "Hinweis", "Leistungszeitraum", "Benutzersession", "ZahlungsStatus", "Rechnungsbetrag",
                          "BereitsGeliefert", "BereitsVerrechnet", "LS_RE_TeilMenge"})
        s << QString::fromLatin1(n);
    return s;
}

// Statements are prepared once before the loop, so only binding, execution and the transaction are
// timed.
void BM_BareSqlFloor(benchmark::State& state) {
    auto tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return;
    }
    // Declared after tdb, so this handle and the queries below are destroyed before the database
    // object.
    QSqlDatabase db = tdb->Db();
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    const TLieferscheinBeleg beleg = Beleg();
    const QStringList spalten = Spalten();
    QSqlQuery steuer(db), nummerLesen(db), nummerSchreiben(db), bestand(db), zeile(db), buchen(db), chronik(db), ids(db);
    // On the servers "for update" locks the number row until the commit, so no second writer can
    // draw the same number. SQLite has no such clause; there "begin immediate" takes the write
    // lock at the start.
    nummerLesen.prepare(QStringLiteral("select Letzte_LS_Nummer from LieferscheinNummern where Firma = ? and Periode = ?") +
                        (sqlite ? QString() : QStringLiteral(" for update")));
    nummerSchreiben.prepare(QStringLiteral("update LieferscheinNummern set Letzte_LS_Nummer = ? where Firma = ? and Periode = ?"));
    bestand.prepare(QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = ?"));
    zeile.prepare(QStringLiteral("insert into Artikelpositionen (") + spalten.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                  QStringList(spalten.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'));
    buchen.prepare(QStringLiteral("update Artikelstamm set Lagerbestand = ? where Artikel = ?"));
    chronik.prepare(QStringLiteral("insert into LagerChronologie (ID, LagerortID, Artikel, ZeitStempel, Menge, Alterbestand, "
                                   "Angestellter, Firma, Periode_ls, Lieferschein_nr, Anmerkung, Benutzer, Benutzerdatum) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Both ids run on across iterations and never restart, so keys stay unique: the third note
    // uses 401 to 600.
    int id = 1, chronikId = 1;
    for (auto _ : state) {
        steuer.exec(sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
        nummerLesen.bindValue(0, 1);
        nummerLesen.bindValue(1, kPeriode);
        nummerLesen.exec();
        nummerLesen.next();
        const int nummer = nummerLesen.value(0).toInt() + 1;
        // Ends the select, so that no open result remains while the same row is updated.
        nummerLesen.finish();
        nummerSchreiben.bindValue(0, nummer);
        nummerSchreiben.bindValue(1, 1);
        nummerSchreiben.bindValue(2, kPeriode);
        nummerSchreiben.exec();
        const QDateTime jetzt = Now();
        int position = 0;
        for (const TErfassungsZeile& z : beleg.Zeilen) {
            ++position;
            // The stock is read afresh for each row because articles repeat: A0 is drawn by 1 in
            // the first row, so its next row, the 21st, must already see 1e9 - 1.
            bestand.bindValue(0, z.Artikel);
            bestand.exec();
            bestand.next();
            const double alt = bestand.value(0).toDouble();
            bestand.finish();
            // Values in the order of Spalten: these 19, then thirty zeros, then 31 more.
            QVariantList werte{id++, 1, kPeriode, nummer, 0, 0, 0, 0, 0, 0, 0, 0, position, 10, 10, 40, z.Artikel, z.ArtikelName, z.Menge};
            for (int i = 0; i < 30; ++i)
                werte << 0.0;
            werte << z.Preis << z.Rabatt << 0.0 << QString() << QString() << QString() << QString() << QString() << QString()
                  << QString() << QString() << QString() << QString() << QString() << QDateTime(beleg.Lieferdatum, QTime(0, 0))
                  << QDateTime() << QDateTime() << QDateTime() << jetzt << QStringLiteral("Bench") << jetzt
                  << QStringLiteral("202403051200HLS_") << QStringLiteral("HAND-LIEFERSCHEIN") << QString() << QString()
                  << QString() << QStringLiteral("Keine Zahlung") << 0.0 << 0.0 << 0.0 << 0.0;
            for (int i = 0; i < werte.size(); ++i)
                zeile.bindValue(i, werte[i]);
            zeile.exec();
            buchen.bindValue(0, alt - z.Menge);
            buchen.bindValue(1, z.Artikel);
            buchen.exec();
            // Records the withdrawal as a negative quantity beside the stock before it: a row of 4
            // pieces writes -4 and the old stock, not the reduced one.
            const QVariantList c{chronikId++, -17, z.Artikel, jetzt, -z.Menge, alt, QStringLiteral("Bench"), 1, kPeriode, nummer,
                                 QStringLiteral("Lagerabbuchung Lieferschein"), QStringLiteral("Bench"), jetzt};
            for (int i = 0; i < c.size(); ++i)
                chronik.bindValue(i, c[i]);
            chronik.exec();
        }
        // The commit lies inside the measured loop, so its cost counts towards the floor.
        steuer.exec(QStringLiteral("commit"));
    }
    state.SetItemsProcessed(state.iterations() * kPositionen);
}

BENCHMARK(BM_Lieferschein200Speichern)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Same arguments and unit as the save above, so results with the same argument can be divided
// directly.
BENCHMARK(BM_BareSqlFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// The application object comes first, since Qt loads its SQL drivers as plugins and the benchmarks
// open their databases only once they run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

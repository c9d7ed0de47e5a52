// The article import wizard with a wholesaler's file of 100,000 lines (number, name, price, stock, group name),
// on SQLite: the whole run (the pass that learns how the number columns write their numbers, reading,
// converting, the key lookup under lock, the save's rules, the insert, the planner statistics after the commit)
// beside the floor of the same 100,000 rows with the same columns inserted by one bare prepared statement in
// one transaction. Counters: "ms_boden" (the floor), "Faktor" (the run over the floor), "ms_zahlen" (the number
// pass alone). Goal: at most 1.5 times the floor. Measured on a loaded build machine: about 6.3 s for the run
// against 3.2 s for the floor, factor about 2.0, before the number pass; with it, on a machine busier still,
// about 10 s against 3.6 to 4.7 s, factor 2.3 to 2.7, of which the number pass is about 0.5 s. The lookup of
// every key (a second statement per line, which the floor does not make) is most of the difference. Reported,
// not enforced.
#include "core/data/query.h"
#include "core/session.h"
#include "exchange/einfachimport.h"
#include "exchange/importassistent.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iterator>
#include <memory>

namespace {

constexpr int kZeilen = 100000;

class TStill : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest&) override { return {}; }
};

QByteArray Datei() {
    QByteArray d = "Artikel;Name_AR;Preis1;Lagerbestand;HilfString1\r\n";
    d.reserve(kZeilen * 48);
    for (int i = 0; i < kZeilen; ++i)
        d += "N" + QByteArray::number(1000000 + i) + ";Artikel Nummer " + QByteArray::number(i) + ";" + QByteArray::number(i % 97) +
             ",50;" + QByteArray::number(i % 13) + ";Gruppe " + QByteArray::number(i % 20) + "\r\n";
    return d;
}

std::unique_ptr<TTestDatabase> NeueDatenbank() {
    auto d = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
    QSqlDatabase db = d->Db();
    CreateRulesTables(db);
    InsertRow(db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Vorlagen"}});
    InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", "VORLAGE"}, {"Name_AR", "Vorlage"}, {"Artikelgruppe", 1}});
    SetMainDb(db);
    return d;
}

// The floor: the rows the wizard writes, with every column it writes, by one bare prepared statement in one
// transaction: the program's constant defaults as literals and the values of the line bound by position, as
// the wizard's statement has them.
double Boden(const QSqlDatabase& db) {
    const QVariantMap vorgaben = ArtikelNeuVorgaben(false, 1, QDateTime::currentDateTime());
    const QStringList gebunden{"Artikel", "Name_AR", "Preis1", "Lagerbestand", "HilfString1", "Suchbegriff", "Artikelgruppe",
                               "ErloesKontoInland", "ErloesKontoAusland", "ErloesKontoEU", "BenutzerSession", "Benutzer",
                               "Benutzerdatum", "Anlagedatum"};
    QStringList spalten, werte;
    for (auto it = vorgaben.cbegin(); it != vorgaben.cend(); ++it) {
        if (gebunden.contains(it.key()))
            continue;
        spalten << it.key();
        werte << (it.value().typeId() == QMetaType::QString ? QStringLiteral("'") + it.value().toString() + QStringLiteral("'")
                                                             : it.value().toString());
    }
    for (const QString& g : gebunden) {
        spalten << g;
        werte << QStringLiteral("?");
    }
    const QString jetzt = SqliteDateTimeText(QDateTime::currentDateTime());
    QElapsedTimer t;
    t.start();
    QSqlQuery(db).exec(QStringLiteral("begin"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into Artikelstamm (") + spalten.join(QLatin1Char(',')) + QStringLiteral(") values (") +
              werte.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (int i = 0; i < kZeilen; ++i) {
        const QString name = QStringLiteral("Artikel Nummer %1").arg(i);
        const QVariant v[] = {QStringLiteral("N%1").arg(1000000 + i), name, (i % 97) + 0.5, double(i % 13),
                              QStringLiteral("Gruppe %1").arg(i % 20), name.left(20), 2 + i % 20, QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("BENCH"), QStringLiteral("bench"), jetzt, jetzt};
        for (int k = 0; k < int(std::size(v)); ++k)
            q.bindValue(k, v[k]);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    QSqlQuery(db).exec(QStringLiteral("commit"));
    return t.nsecsElapsed() / 1e6;
}

void BM_ArtikelimportAssistent(benchmark::State& state) {
    TStill still;
    PromptService* vorher = SetPromptService(&still);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("artikel.csv"));
    {
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(Datei());
    }
    Session().UserRights[brArtikeldaten] = true;
    Session().CurrentUser = QStringLiteral("bench");
    Session().CurrentSessionId = QStringLiteral("BENCH");
    double boden = 0;
    double lauf = 0;
    double zahlen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dbA = NeueDatenbank();
        TImportassistentAuftrag a = ImportassistentAusSession(false);
        a.Datei = pfad;
        a.Vorlageartikel = QStringLiteral("VORLAGE");
        a.Zuordnung = {{"Artikel", 0}, {"Name_AR", 1}, {"Preis1", 2}, {"Lagerbestand", 3}, {"HilfString1", 4}};
        QElapsedTimer z;
        z.start();
        const TImportZahlformate formate = ImportassistentZahlformate(
            a, {{"Preis1", ImportZieltypAusAccess(QStringLiteral("Double"))}, {"Lagerbestand", ImportZieltypAusAccess(QStringLiteral("Double"))}});
        zahlen += z.nsecsElapsed() / 1e6;
        if (formate.Spalten.value(2).Dezimal != QLatin1Char(','))
            state.SkipWithError("the prices' decimal comma was not found");
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const TImportassistentErgebnis e = ArtikelimportAssistent(a, dbA->Db());
        lauf += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        if (!e.Ausgefuehrt || e.Angefuegt != kZeilen)
            state.SkipWithError("the import did not write every line");
        dbA.reset();
        auto dbB = NeueDatenbank();
        boden += Boden(dbB->Db());
        dbB.reset();
        state.ResumeTiming();
    }
    SetPromptService(vorher);
    state.counters["ms_boden"] = boden / double(state.iterations());
    state.counters["Faktor"] = lauf / boden;
    state.counters["ms_zahlen"] = zahlen / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_ArtikelimportAssistent)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 100,000 lines as the table of an HTML page (as a spreadsheet saves it: a cell per value with its
// attributes, an entity here and there), read by the wizard's HTML reader beside the delimited text reader
// over the CSV file of the lines. Counters: "ms_csv" (the text reader), "Faktor" (HTML over it). The page is
// about four times the bytes of the file; goal: at most 6 times the text reader's time, so a page of any size
// reads in time proportional to it (a reader built on a document model took 22 s for 20,000 rows). Reported,
// not enforced.
QByteArray Seite() {
    QByteArray d = "<html><head><meta charset=\"utf-8\"></head><body><table>\r\n<tr><th>Artikel</th><th>Name_AR</th><th>Preis1</th>"
                   "<th>Lagerbestand</th><th>HilfString1</th></tr>\r\n";
    d.reserve(kZeilen * 190);
    for (int i = 0; i < kZeilen; ++i)
        d += "<tr><td height=\"17\" align=\"left\">N" + QByteArray::number(1000000 + i) + "</td><td align=\"left\">Artikel&nbsp;Nummer " +
             QByteArray::number(i) + "</td><td align=\"right\" sdval=\"1\">" + QByteArray::number(i % 97) +
             ",50</td><td align=\"right\">" + QByteArray::number(i % 13) + "</td><td>Gruppe " + QByteArray::number(i % 20) + "</td></tr>\r\n";
    return d + "</table></body></html>\r\n";
}

void BM_HtmlTabelleLesen(benchmark::State& state) {
    const QByteArray seite = Seite();
    const QByteArray datei = Datei();
    double csv = 0;
    double html = 0;
    for (auto _ : state) {
        int zeilen = 0;
        QElapsedTimer t;
        t.start();
        LiesImportquelle(seite, TImportQuellformat::Html, {}, {}, [&](const TImportQuellzeile&) { ++zeilen; });
        html += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        if (zeilen != kZeilen)
            state.SkipWithError("the page's rows were not all read");
        t.restart();
        LiesImportquelle(datei, TImportQuellformat::Csv, {}, {}, [](const TImportQuellzeile&) {});
        csv += t.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    state.counters["ms_csv"] = csv / double(state.iterations());
    state.counters["Faktor"] = html / csv;
    state.SetItemsProcessed(state.iterations() * kZeilen);
}
BENCHMARK(BM_HtmlTabelleLesen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Opening the four document overviews of the editor at a busy shop's size: 10,000 delivery notes of 10
// positions (all of them invoiced, so 10,000 invoices), 10,000 orders and 10,000 offers of 10 positions, 2,000
// customers. An open is what the editor does when the tab is shown: the window model over the overview's
// grouped table (one line per document) is refreshed and the rows of the first screen are read; in the order
// the overview opens with, the model counts the documents' keys on their index and groups only the rows of
// the page's documents. The goal: each open below 100 ms.
//
// Counters per overview: "ms" (one open), "ms_zaehlen" (what counting the lines by grouping every row costs,
// the floor of the way an open used to go), "Zeilen" (lines listed). Arg: 0 SQLite, 1 PostgreSQL
// (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/session.h"
#include "documents/rules/angebotsuebersicht.h"
#include "documents/rules/auftragsuebersicht.h"
#include "documents/rules/lieferscheinuebersicht.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "bench_daten.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using bench_daten::Schreiben;
constexpr int kBelege = 10000;
constexpr int kPositionen = 10;
constexpr int kKunden = 2000;
constexpr int kPeriode = 20240101;
constexpr int kSichtbar = 30;  // the lines of the first screen

// Writes `anzahl` rows of `spalten` into `tabelle`, 100 rows a statement; `wert(i, spalte)` gives row i's values.
std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase db = tdb->Db();
    CreateRulesTables(db);
    Schreiben(db, QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde"), QStringLiteral("Name_KU")}, kKunden,
              [](int i, int s) -> QVariant {
                  return s == 0 ? QVariant(1) : s == 1 ? QVariant(i + 1) : QVariant(QStringLiteral("Kunde Nummer %1").arg(i + 1));
              });
    const QDateTime beginn(QDate(2023, 1, 1), QTime(0, 0));
    // Delivery notes, each invoiced under the same number; then orders; ids one sequence.
    const QStringList spalten{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_ls"),
                              QStringLiteral("Lieferschein_nr"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr"),
                              QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr"), QStringLiteral("Position_X"),
                              QStringLiteral("Kunde"), QStringLiteral("Rechnungsempfaenger"), QStringLiteral("Name_EKU"),
                              QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Lieferdatum"),
                              QStringLiteral("Rechnungsdatum"), QStringLiteral("Auftragsdatum"), QStringLiteral("Status"),
                              QStringLiteral("Rechnungsbetrag"), QStringLiteral("ZahlungsStatus"), QStringLiteral("Benutzer")};
    const int zeilen = kBelege * kPositionen;
    Schreiben(db, QStringLiteral("Artikelpositionen"), spalten, 2 * zeilen, [&](int i, int s) -> QVariant {
        const bool auftrag = i >= zeilen;
        const int beleg = (i % zeilen) / kPositionen + 1;
        const QDateTime tag = beginn.addDays(beleg % 365);
        switch (s) {
        case 0: return i + 1;
        case 1: return 1;
        case 2: case 4: return auftrag ? 0 : kPeriode;
        case 3: case 5: return auftrag ? 0 : beleg;
        case 6: return auftrag ? kPeriode : 0;
        case 7: return auftrag ? beleg : 0;
        case 8: return i % kPositionen + 1;
        case 9: case 10: return beleg % kKunden + 1;
        case 11: return QString();
        case 12: return QStringLiteral("A%1").arg(i % 500);
        case 13: return 1.0 + i % 5;
        case 14: return 2.5 + i % 17;
        case 15: case 16: case 17: return tag;
        case 18: return auftrag ? 0 : 55;
        case 19: return 123.45;
        case 20: return QStringLiteral("Keine Zahlung");
        default: return QStringLiteral("Bench");
        }
    });
    Schreiben(db, QStringLiteral("Angebotspositionen"),
              {QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr"),
               QStringLiteral("Position_X"), QStringLiteral("Kunde"), QStringLiteral("Artikel"), QStringLiteral("Menge"),
               QStringLiteral("Angebotsdatum"), QStringLiteral("Angebotstitel"), QStringLiteral("Status")},
              zeilen, [&](int i, int s) -> QVariant {
                  const int beleg = i / kPositionen + 1;
                  switch (s) {
                  case 0: return i + 1;
                  case 1: return 1;
                  case 2: return kPeriode;
                  case 3: return beleg;
                  case 4: return i % kPositionen + 1;
                  case 5: return beleg % kKunden + 1;
                  case 6: return QStringLiteral("A%1").arg(i % 500);
                  case 7: return 1.0;
                  case 8: return beginn.addDays(beleg % 365);
                  case 9: return QStringLiteral("Angebot %1").arg(beleg);
                  default: return 10;
                  }
              });
    // The statistics a shop's database has; on PostgreSQL also the map of visible pages that its autovacuum
    // keeps, without which an index-only read still visits the rows just written.
    QSqlQuery(db).exec(DialectOf(db) == TSqlDialect::MySQL ? QStringLiteral("ANALYZE TABLE Artikelpositionen, Angebotspositionen")
                       : DialectOf(db) == TSqlDialect::SQLite ? QStringLiteral("PRAGMA optimize")
                                                              : QStringLiteral("VACUUM ANALYZE Artikelpositionen, Angebotspositionen"));
    SetMainDb(db);
    Session().CurrentFirma = 1;
    Session().MinDatum = QDate(1900, 1, 1);
    return tdb;
}

struct TUebersicht {
    TGruppenTabelle Tabelle;
    QString Filter;
    QVariantMap Werte;
    QStringList Schluessel;
    QStringList Spalten;
    QString Sortierung;
};

// The four overviews as the editor's pages open them (newest first): every document of the firm listed.
TUebersicht Uebersicht(int art, TSqlDialect d) {
    const QVariantMap firma{{QStringLiteral("pfirma"), 1}};
    switch (art) {
    case 0:
        return {LieferscheinUebersichtTabelle(d), QString(),
                {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pdatum"), LieferscheinUebersichtAb(0)}},
                {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")},
                {QStringLiteral("Lieferdatum"), QStringLiteral("Lieferschein_nr"), QStringLiteral("Kunde"), QStringLiteral("Kundenname"),
                 QStringLiteral("Status"), QStringLiteral("Rechnung_nr")},
                QStringLiteral("Periode_ls DESC, Lieferschein_nr DESC")};
    case 1: {
        const TRechnungsFilter f = RechnungsFilter(QStringLiteral("2023"), 0);
        return {RechnungsUebersichtTabelle(d), QString(),
                {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pvon"), f.Von}, {QStringLiteral("pbis"), f.Bis}},
                {QStringLiteral("Firma"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr")},
                {QStringLiteral("Rechnungsdatum"), QStringLiteral("Rechnung_nr"), QStringLiteral("Kunde"), QStringLiteral("Kundenname"),
                 QStringLiteral("Rechnungsbetrag"), QStringLiteral("ZahlungsStatus"), QStringLiteral("ZahlungBis")},
                QStringLiteral("Periode_re DESC, Rechnung_nr DESC")};
    }
    case 2: {
        const TAuftragsUebersichtQuelle q = AuftragsUebersichtQuelle(aaAlle, QString(), d);
        return {q.Tabelle, q.Filter, q.Parameter,
                {QStringLiteral("Firma"), QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr")},
                {QStringLiteral("Auftragsdatum"), QStringLiteral("Auftrag_nr"), QStringLiteral("Kunde"), QStringLiteral("Kundenname"),
                 QStringLiteral("Status")},
                QStringLiteral("Periode_au DESC")};
    }
    default:
        return {AngebotsUebersichtQuelle(d), kAngebotsUebersichtFilter,
                {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pdatum"), AngebotsUebersichtAb(0)}},
                {QStringLiteral("Firma"), QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr")},
                {QStringLiteral("Angebotsdatum"), QStringLiteral("Angebot_nr"), QStringLiteral("Angebotstitel"), QStringLiteral("Kunde"),
                 QStringLiteral("Kundenname")},
                QStringLiteral("Periode_an DESC,Angebot_nr DESC")};
    }
}

void BM_UebersichtOeffnen(benchmark::State& state) {
    static std::unique_ptr<TTestDatabase> tdb;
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
    const TUebersicht u = Uebersicht(int(state.range(1)), tdb->Dialect());
    TSqlWindowModel m(tdb->Db());
    m.SetTable(u.Tabelle, u.Schluessel);
    QList<TSqlWindowModel::TSpalte> spalten;
    for (const QString& s : u.Spalten)
        spalten.append({s, QString()});
    m.SetSpalten(spalten);
    m.SetFilter(u.Filter, u.Werte);
    if (!u.Sortierung.isEmpty())
        m.SetSort(u.Sortierung);
    qint64 oeffnen = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        m.Refresh();
        for (int r = 0; r < std::min(kSichtbar, m.RowCount()); ++r)
            for (const QString& s : u.Spalten)
                benchmark::DoNotOptimize(m.Value(r, s));
        const qint64 ns = t.nsecsElapsed();
        oeffnen += ns;
        ++n;
        state.SetIterationTime(double(ns) / 1e9);
    }
    // What a count of its own over the derived table costs.
    QElapsedTimer t;
    t.start();
    TQuery zaehlen(tdb->Db(), QStringLiteral("select count(*) as n from ") + u.Tabelle.Tabelle +
                                  (u.Filter.isEmpty() ? QString() : QStringLiteral(" where ") + u.Filter));
    for (auto it = u.Werte.cbegin(); it != u.Werte.cend(); ++it)
        zaehlen.Param(it.key(), it.value());
    zaehlen.Open();
    state.counters["ms_zaehlen"] = double(t.nsecsElapsed()) / 1e6;
    state.counters["ms"] = double(oeffnen) / n / 1e6;
    state.counters["Zeilen"] = m.RowCount();
    if (m.RowCount() != kBelege)
        state.SkipWithError("the overview does not list every document");
}

// Arguments: database (0 SQLite, 1 PostgreSQL, 2 MySQL), overview (0 delivery notes, 1 invoices, 2 orders, 3 offers).
BENCHMARK(BM_UebersichtOeffnen)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

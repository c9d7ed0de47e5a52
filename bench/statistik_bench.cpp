// The statistics and the evaluations at a large shop's size: 100,000 articles in 50 groups, 5,000 customers,
// the monthly statistics of two years (each article sold in 6 of 25 months: 600,000 article rows; every
// customer every month: 125,000 customer rows) and 1,000,000 sale rows (500,000 invoice positions, 500,000
// till positions). Measured: the article ranking over 13 months, the total chart, one article's chart,
// "articles of a customer" and "customers of an article", each beside a floor: the statement the rule runs,
// prepared once, bound with the rule's values, every row stepped through and its columns read, nothing kept.
// On SQLite the floor is the SQLite C API on a read-only connection to the same file; PostgreSQL and MariaDB
// have no such library here, so their floor is a bare forward-only QSqlQuery. Goal: at most 1.5 times the
// floor.
//
// Counters: "ms" (one run of the rules), "ms_sql" (the bare statement), "Faktor", "Zeilen".
// Arg: 0 SQLite, 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL).
#include "core/data/query.h"
#include "core/session.h"
#include "reports/auswertungen.h"
#include "reports/statistiken.h"
#include "bench_daten.h"
#include "support/rulesdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {
using bench_daten::Schreiben;
constexpr int kArtikel = 100000;
constexpr int kGruppen = 50;
constexpr int kKunden = 5000;
constexpr int kMonate = 25;  // December 2024 to December 2026
constexpr int kMonateJeArtikel = 6;
constexpr int kVerkaeufe = 500000;  // invoice positions, and as many till positions
// Months are counted as year * 12 + month, so December 2024 is 24300 and the last of the 25 months
// is 24324, December 2026, which is also the end of kBereich.
const int kErsterMonat = 2024 * 12 + 12;
// 24312 to 24324, both ends included, makes 13 months. The data begins 12 months earlier, so the
// range widened by a previous year still finds rows.
const TMonatsbereich kBereich{2025 * 12 + 12, 2026 * 12 + 12};

// Pads to six digits, so 4711 becomes "A004711". Master data, statistics and sale rows all take
// their numbers from here, which is what makes them join.
QString ArtikelNr(int i) { return QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')); }

// Splits a month key into the two columns the statistics tables store: `s` 0 gives the year,
// anything else the month. Callers pass their column index less 2.
void Monatszeile(int schluessel, int s, QVariant& v) {
    v = s == 0 ? QVariant(JahrAusSchluessel(schluessel)) : QVariant(MonatAusSchluessel(schluessel));
}

// Creates the tables, fills them through callbacks that return the value for row `i` and column
// `s`, and makes the result the main database. All values are computed from the row number, so
// every dialect gets the same data. A database that is not available comes back empty rather than
// as null, so the caller must ask Available() before using it.
std::unique_ptr<TTestDatabase> Prepare(TSqlDialect dialect) {
    auto tdb = std::make_unique<TTestDatabase>(dialect);
    if (!tdb->Available())
        return tdb;
    QSqlDatabase db = tdb->Db();
    CreateRulesTables(db);
    Schreiben(db, QStringLiteral("Artikelgruppen"), {QStringLiteral("Artikelgruppe"), QStringLiteral("Name_AG")}, kGruppen,
              [](int i, int s) -> QVariant { return s == 0 ? QVariant(i) : QVariant(QStringLiteral("Gruppe %1").arg(i)); });
    Schreiben(db, QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel"), QStringLiteral("Name_AR"), QStringLiteral("Artikelgruppe")}, kArtikel,
              [](int i, int s) -> QVariant {
                  switch (s) {
                  case 0: return ArtikelNr(i);
                  case 1: return QString(bench_daten::Waren().value(i % bench_daten::Waren().size()) + QStringLiteral(" %1").arg(i));
                  // The remainder spreads the articles evenly: 2,000 in each of the groups 0 to
                  // 49.
                  default: return i % kGruppen;
                  }
              });
    Schreiben(db, QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde"), QStringLiteral("Name_KU"), QStringLiteral("Kundengruppe")},
              kKunden, [](int i, int s) -> QVariant {
                  switch (s) {
                  case 0: return 1;
                  case 1: return i + 1;
                  case 2: return QStringLiteral("Kunde %1").arg(i + 1);
                  default: return i % 20;
                  }
              });
    const QStringList statistik{QStringLiteral("Firma"), QStringLiteral("Artikel"), QStringLiteral("Jahr"), QStringLiteral("Monat"),
                                QStringLiteral("Menge"), QStringLiteral("Nettoerloes"), QStringLiteral("VariableKosten")};
    Schreiben(db, QStringLiteral("Artikelstatistik"), statistik, kArtikel * kMonateJeArtikel, [](int i, int s) -> QVariant {
        // Six consecutive rows belong to one article. Row 13 is article 2 with k = 1, its month
        // offset is (14 + 4) % 25 = 18, and the key 24318 is June 2026.
        const int artikel = i / kMonateJeArtikel, k = i % kMonateJeArtikel;
        // The step of 4 shares no factor with 25, so the offsets of one article cannot meet. With
        // a step of 5 the sixth row would fall on the first one's month.
        const int schluessel = kErsterMonat + (artikel * 7 + k * 4) % kMonate;  // six different months per article
        QVariant v;
        switch (s) {
        case 0: return 1;
        case 1: return ArtikelNr(artikel);
        case 2: case 3: Monatszeile(schluessel, s - 2, v); return v;
        case 4: return double(1 + i % 9);
        // Revenue and variable costs use the same factor, so the costs are 60 % of the revenue in
        // every row.
        case 5: return 10.0 * (1 + i % 97);
        default: return 6.0 * (1 + i % 97);
        }
    });
    QStringList kunden = statistik;
    // Only the key column differs from the article table. The order stays the same, so the column
    // numbers in the callback below keep their meaning.
    kunden[1] = QStringLiteral("Kunde");
    Schreiben(db, QStringLiteral("Kundenstatistik"), kunden, kKunden * kMonate, [](int i, int s) -> QVariant {
        // Each customer takes 25 consecutive rows, one per month: row 26 is customer 2 in January
        // 2025 (key 24301).
        const int kunde = i / kMonate + 1, schluessel = kErsterMonat + i % kMonate;
        QVariant v;
        switch (s) {
        case 0: return 1;
        case 1: return kunde;
        case 2: case 3: Monatszeile(schluessel, s - 2, v); return v;
        case 4: return 3.0;
        case 5: return 100.0 + i % 50;
        default: return 60.0;
        }
    });
    // Both sale tables count their times from here. Invoice rows lie 120 seconds apart and run for
    // about 694 days, into November 2026; till rows lie 60 seconds apart and end in December 2025.
    // A query for 2025 therefore takes all till rows but only about half of the invoice rows.
    const QDateTime beginn(QDate(2025, 1, 1), QTime(8, 0));
    Schreiben(db, QStringLiteral("Artikelpositionen"),
              {QStringLiteral("ID_Artikelpositionen"), QStringLiteral("Firma"), QStringLiteral("Kunde"), QStringLiteral("Artikel"),
               QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr"), QStringLiteral("Rechnungsdatum"), QStringLiteral("Menge")},
              kVerkaeufe, [&](int i, int s) -> QVariant {
                  switch (s) {
                  case 0: return i + 1;
                  case 1: return 1;
                  // Five rows share an invoice and its customer. The 100,000 invoices go round the
                  // 5,000 customers, which gives each of them 20 invoices.
                  case 2: return (i / 5) % kKunden + 1;
                  // 7919 shares no factor with 100,000, so each run of 100,000 rows meets every
                  // article once, in scattered order, and each article is sold five times in all.
                  // The product reaches almost 4 billion, too much for a 32-bit int, hence the LL.
                  case 3: return ArtikelNr(int((i * 7919LL) % kArtikel));
                  case 4: return 2025;
                  case 5: return i / 5 + 1;
                  case 6: return beginn.addSecs(qint64(i) * 120);
                  default: return 1.0;
                  }
              });
    Schreiben(db, QStringLiteral("Barverkaeufe"),
              {QStringLiteral("ID_Barverkaufspositionen"), QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Kunde"),
               QStringLiteral("Artikel"), QStringLiteral("Periode_bv"), QStringLiteral("Barverkauf_nr"), QStringLiteral("Erfassung"),
               QStringLiteral("Menge"), QStringLiteral("BarBetrag")},
              kVerkaeufe, [&](int i, int s) -> QVariant {
                  switch (s) {
                  case 0: return i + 1;
                  case 1: case 2: return 1;
                  // Four rows share a receipt, which gives each customer 25 receipts.
                  case 3: return (i / 4) % kKunden + 1;
                  case 4: return ArtikelNr(int((i * 104729LL) % kArtikel));
                  case 5: return 2025;
                  case 6: return i / 4 + 1;
                  case 7: return beginn.addSecs(qint64(i) * 60);
                  case 8: return 1.0;
                  default: return 12.5;
                  }
              });
    // Refreshes the planner's statistics after the bulk load, so that the plans rest on the real
    // table sizes. Each dialect has its own statement for it.
    QSqlQuery(db).exec(DialectOf(db) == TSqlDialect::MySQL ? QStringLiteral("ANALYZE TABLE Artikelstatistik, Kundenstatistik, Artikelstamm, "
                                                                             "Artikelpositionen, Barverkaeufe")
                       : DialectOf(db) == TSqlDialect::SQLite ? QStringLiteral("PRAGMA optimize")
                                                              : QStringLiteral("VACUUM ANALYZE Artikelstatistik, Kundenstatistik, Artikelstamm, "
                                                                               "Artikelpositionen, Barverkaeufe"));
    SetMainDb(db);
    // Matches the Firma value 1 written into all the rows above.
    Session().CurrentFirma = 1;
    return tdb;
}

// The statement bare: prepared once; each run binds the values by name, steps through every row and reads
// its columns without keeping them.
class TBar {
public:
    // Chooses the path for the object's whole life: with a SQLite connection the statement is
    // prepared there and m_query stays unused, otherwise m_query is prepared and m_stmt stays
    // null. A statement that cannot be prepared ends the program, since a ratio without a floor
    // would mean nothing.
    TBar(const QSqlDatabase& db, sqlite3* lite, const QString& sql, const QVariantMap& parameter)
        : m_lite(lite), m_parameter(parameter), m_query(db) {
        if (m_lite) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_lite, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(m_lite));
            return;
        }
        // Has to be set before the query runs; it spares the driver from caching rows for stepping
        // back.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            qFatal("%s", qPrintable(m_query.lastError().text()));
    }
    // Finalizing a null statement does nothing, which covers the Qt path. The object must be gone
    // before Schliessen(), because sqlite3_close refuses a connection that still has statements.
    ~TBar() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement a second time.
    TBar(const TBar&) = delete;
    TBar& operator=(const TBar&) = delete;

    // Runs the statement once and returns the number of rows read.
    int Lauf() { return m_lite ? LaufSqlite() : LaufQt(); }

private:
    int LaufSqlite() {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this comes
        // before the bindings of every run.
        sqlite3_reset(m_stmt);
        for (auto it = m_parameter.cbegin(); it != m_parameter.cend(); ++it) {
            // SQLite knows the parameter by its name with the colon, while the map holds it
            // without. Indexes start at 1; 0 means that the statement has no such parameter, and
            // the value is skipped.
            const int i = sqlite3_bind_parameter_index(m_stmt, (QLatin1Char(':') + it.key()).toUtf8().constData());
            if (i == 0)
                continue;
            // the values in the form the query helper gives SQLite (date-times as canonical text)
            const QVariant v = SqliteValue(it.value());
            // Null is tested before the type, because a QVariant can be null and still carry a
            // type such as double.
            if (v.isNull()) {
                sqlite3_bind_null(m_stmt, i);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(m_stmt, i, v.toDouble());
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
                sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            } else {
                const QByteArray text = v.toString().toUtf8();
                // `text` ends with this block but is read only when the statement steps, so SQLite
                // has to take its own copy.
                sqlite3_bind_text(m_stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        int n = 0, rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            // Each value is fetched by its stored type, without conversion, and added to m_senke
            // so that the read has a use. For text both the length and the pointer are fetched,
            // but no string is built. NULL and blob columns add nothing.
            for (int c = 0, spalten = sqlite3_column_count(m_stmt); c < spalten; ++c) {
                switch (sqlite3_column_type(m_stmt, c)) {
                case SQLITE_INTEGER: m_senke += double(sqlite3_column_int64(m_stmt, c)); break;
                case SQLITE_FLOAT: m_senke += sqlite3_column_double(m_stmt, c); break;
                case SQLITE_TEXT: m_senke += double(sqlite3_column_bytes(m_stmt, c)) + (sqlite3_column_text(m_stmt, c) ? 0 : 1); break;
                default: break;
                }
            }
            ++n;
        }
        // Any end other than SQLITE_DONE means the rows were cut short, and a partial run must not
        // count as the floor.
        if (rc != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(m_lite));
        return n;
    }

    // The same run through Qt: bind, execute, and fetch each column as a QVariant that is dropped
    // at once.
    int LaufQt() {
        for (auto it = m_parameter.cbegin(); it != m_parameter.cend(); ++it)
            m_query.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!m_query.exec())
            qFatal("%s", qPrintable(m_query.lastError().text()));
        int n = 0;
        while (m_query.next()) {
            for (int c = 0, spalten = m_query.record().count(); c < spalten; ++c)
                benchmark::DoNotOptimize(m_query.value(c));
            ++n;
        }
        // Releases the result set but keeps the statement prepared for the next run.
        m_query.finish();
        return n;
    }

    // Borrowed from the global `lite` and not closed here; m_stmt below is owned.
    sqlite3* m_lite = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QVariantMap m_parameter;
    QSqlQuery m_query;
    double m_senke = 0;
};

// Builds the values shared by the statistics statements. Despite their names, pvondatum and
// pbisdatum take the ends of the month range, not dates; the years are passed beside them.
QVariantMap Monate(const TMonatsbereich& m) {
    return {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pvonjahr"), m.VonJahr()}, {QStringLiteral("pbisjahr"), m.BisJahr()},
            {QStringLiteral("pvondatum"), m.Von}, {QStringLiteral("pbisdatum"), m.Bis}};
}

// Adds group bounds wide enough for the groups 0 to 49 made here, so the floor leaves out no
// article.
QVariantMap AlleGruppen(const TMonatsbereich& m) {
    QVariantMap p = Monate(m);
    p.insert(QStringLiteral("pvonargruppe"), 0);
    p.insert(QStringLiteral("pbisargruppe"), 32767);
    return p;
}

std::unique_ptr<TTestDatabase> tdb;
sqlite3* lite = nullptr;  // the floor's own read-only connection to the SQLite file

// Closes the floor's connection before the database it reads from is dropped. Setting `lite` back
// to null matters beyond tidiness: TBar takes the SQLite path whenever it is not null, so a stale
// pointer would send the next dialect's floor there. Calling this with nothing open does nothing.
void Schliessen() {
    sqlite3_close(lite);
    lite = nullptr;
    tdb.reset();
}

// Builds the database when the dialect differs from the last call and keeps it for the following
// measurements. The start value -1 matches no dialect, so the first call always builds. A dialect
// that is not available is remembered too, so each of its measurements is skipped without another
// attempt to connect.
bool Bereit(benchmark::State& state) {
    static int dialekt = -1;
    if (dialekt != state.range(0)) {
        Schliessen();
        tdb = Prepare(static_cast<TSqlDialect>(state.range(0)));
        dialekt = int(state.range(0));
        // The second connection is opened only after Prepare has written the file, and only for
        // SQLite; for the servers `lite` stays null.
        if (tdb->Available() && DialectOf(tdb->Db()) == TSqlDialect::SQLite &&
            sqlite3_open_v2(tdb->Db().databaseName().toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(lite));
    }
    if (!tdb->Available()) {
        state.SkipWithError(tdb->Unavailable().toStdString().c_str());
        return false;
    }
    return true;
}

// One read of the rules against its bare statement, alternately, so both see the same load.
void Messen(benchmark::State& state, const std::function<int()>& regel, const QString& sql, const QVariantMap& parameter) {
    // Prepared outside the loop, so the floor's time holds binding, stepping and reading but no
    // preparation.
    TBar bar(tdb->Db(), lite, sql, parameter);
    qint64 regeln = 0, bare = 0;
    int n = 0, laeufe = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        n = regel();
        regeln += t.nsecsElapsed();
        t.restart();
        benchmark::DoNotOptimize(bar.Lauf());
        bare += t.nsecsElapsed();
        ++laeufe;
    }
    // Nanoseconds per run, turned into milliseconds: 900,000,000 ns over 3 runs give 300. The
    // benchmark's own time column covers the rule and the floor together, so these counters are
    // the ones to read.
    state.counters["ms"] = double(regeln) / laeufe / 1e6;
    state.counters["ms_sql"] = double(bare) / laeufe / 1e6;
    // Both sums cover the same number of runs, so it cancels out. Above 1 the rule is slower than
    // its statement.
    state.counters["Faktor"] = double(regeln) / double(bare);
    state.counters["Zeilen"] = n;
}

void BM_Rangliste(benchmark::State& state) {
    if (!Bereit(state))
        return;
    // The rule and the floor's statement are given the same kind, sort order and months; a change
    // to one has to be made to the other, or the ratio compares different work.
    Messen(state, [] { return int(StatistikListe(TStatistikArt::Artikel, 1, kBereich, {}, srUmsatz, tdb->Db()).size()); },
           StatistikListeSql(TStatistikArt::Artikel, srUmsatz), AlleGruppen(kBereich));
}

void BM_Gesamtchart(benchmark::State& state) {
    if (!Bereit(state))
        return;
    // The rule is given the plain range, while the floor's values must already be widened by
    // MitVorjahr.
    Messen(state, [] { return int(ChartGesamt(TStatistikArt::Artikel, 1, swUmsatz, kBereich, {}, QStringLiteral("€"), tdb->Db()).Punkte.size()); },
           ChartGesamtSql(TStatistikArt::Artikel), AlleGruppen(MitVorjahr(kBereich)));
}

void BM_Artikelchart(benchmark::State& state) {
    if (!Bereit(state))
        return;
    // Article 4711 starts at month offset 4711 * 7 % 25 = 2 and has rows at 2, 6, 10, 14, 18 and
    // 22, so the statement finds six months at most.
    const QString artikel = ArtikelNr(4711);
    QVariantMap parameter = Monate(MitVorjahr(kBereich));
    parameter.insert(QStringLiteral("pnummer"), artikel);
    // as the statistics form keeps its statements while it is open and the user walks the list
    TAnweisungsVorrat anweisungen(tdb->Db());
    // `anweisungen` is not passed on; it only has to stay alive until Messen returns.
    Messen(state, [&] { return int(ChartEinzeln(TStatistikArt::Artikel, 1, artikel, swUmsatz, kBereich, tdb->Db()).Punkte.size()); },
           ChartEinzelnSql(TStatistikArt::Artikel), parameter);
}

void BM_KundeArtikel(benchmark::State& state) {
    if (!Bereit(state))
        return;
    const TTagesbereich jahr{QDate(2025, 1, 1), QDate(2025, 12, 31)};
    // Supplies the floor's statement and values. Its arguments must equal those of the
    // KundenArtikel call below. Customer 42 has 20 invoices of five positions and 25 receipts of
    // four in the tables.
    const TAuswertungsAbfrage a = KundenArtikelAbfrage(1, 42, jahr, false);
    Messen(state, [&] { return int(KundenArtikel(1, 42, jahr, false, tdb->Db()).Zeilen.size()); }, a.Sql, a.Parameter);
}

void BM_ArtikelKunden(benchmark::State& state) {
    if (!Bereit(state))
        return;
    const TTagesbereich jahr{QDate(2025, 1, 1), QDate(2025, 12, 31)};
    // Here the result is small: the article occurs in five invoice positions and five till
    // positions, spread over tables of 500,000 rows each.
    const TAuswertungsAbfrage a = KundenZuArtikelAbfrage(ArtikelNr(4711), jahr, false);
    Messen(state, [&] { return int(KundenZuArtikel(ArtikelNr(4711), jahr, false, tdb->Db()).Zeilen.size()); }, a.Sql, a.Parameter);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // dialect by dialect, so each fixture is written once
    const std::pair<const char*, void (*)(benchmark::State&)> messungen[] = {{"BM_Rangliste", BM_Rangliste},
                                                                            {"BM_Gesamtchart", BM_Gesamtchart},
                                                                            {"BM_Artikelchart", BM_Artikelchart},
                                                                            {"BM_KundeArtikel", BM_KundeArtikel},
                                                                            {"BM_ArtikelKunden", BM_ArtikelKunden}};
    // The article chart reads only a few rows, so it is repeated 2,000 times to give a steady
    // mean; three runs are enough for the others.
    for (int dialekt = 0; dialekt < 3; ++dialekt)
        for (const auto& [name, f] : messungen)
            benchmark::RegisterBenchmark(name, f)->Arg(dialekt)->Iterations(f == BM_Artikelchart ? 2000 : 3)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closes the databases while the QCoreApplication still exists. Left to the destruction of the
    // globals, this would happen after `app` is gone.
    Schliessen();
    benchmark::Shutdown();
    return 0;
}

// The start on an embedded database of 400 MB that the benchmark makes: a shop's master data (100,000
// articles, 20,000 customers, bench_daten.h) and years of invoiced delivery notes. Timed is the connect of
// the database module as the program starts (the checks before anything is written, the journal, the schema
// and data upkeep), in the two ways a start can take:
//   - after a clean end, on the day of a passing full check: header, version stamp and tables are read;
//   - with the marker of a run that did not end cleanly: SQLite's quick check reads every page as well.
// Counters: "MB" the file, "ms_sauber" and "ms_nach_Absturz" the two starts, "ms_quick_check" the quick
// check alone, "ms_datenpflege" the data upkeep that every connect runs (part of both starts), "Faktor" the
// start with the check over the start without it. The file is in the operating
// system's cache, as it is after a day's first start; from a cold disk the quick check takes longer still.
// Goal: the start after a clean end does not grow with the file.
#include "app/programm.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/datenbankpruefung.h"
#include "core/data/schema.h"
#include "core/data/dm_datenbank.h"
#include "core/paths.h"
#include "core/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_daten.h"

namespace {
constexpr qint64 kZielBytes = 400LL * 1024 * 1024;

// Invoiced delivery notes of 10 positions, with their totals stored as the invoice save stores them, until
// the file holds `ziel` bytes.
void BelegeAnlegen(const QSqlDatabase& db, qint64 ziel) {
    QRandomGenerator z(2024);
    QSqlQuery p(db);
    p.prepare(QStringLiteral(
        "insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr, Periode_re, Rechnung_nr, "
        "Position_X, Kunde, Rechnungsempfaenger, Status, Artikel, ArtikelName, Menge, Preis, Rabatt, Einkaufspreis, Text, "
        "Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU, Lieferdatum, Rechnungsdatum, Valutadatum, Benutzer, Aktionen, "
        "Rechnungsbetrag, MWSTABetrag_O, MWSTBBetrag_O, MWSTCBetrag_O, MWSTDBetrag_O, MWSTANetto, MWSTBNetto, MWSTCNetto, "
        "MWSTDNetto, Skontobasis, Skontobetrag, SkontoprozentA, Einheit, Gesamt) values (?, 1, ?, ?, ?, ?, ?, ?, ?, 55, ?, ?, "
        "?, ?, 0, ?, ?, '', '', '', '', ?, ?, ?, 'Kassa 1', 'neu;gedruckt;verrechnet', ?, ?, 0, 0, 0, ?, 0, 0, 0, ?, 0, 0, "
        "'Stk', ?)"));
    const QStringList& waren = bench_daten::Waren();
    qint64 id = 0;
    for (int ls = 1;; ++ls) {
        if (ls % 2000 == 1) {
            if (ls > 1) {
                QSqlQuery(db).exec(QStringLiteral("COMMIT"));
                QSqlQuery g(db);
                g.exec(QStringLiteral("PRAGMA page_count"));
                g.next();
                const qint64 seiten = g.value(0).toLongLong();
                g.exec(QStringLiteral("PRAGMA page_size"));
                g.next();
                if (seiten * g.value(0).toLongLong() >= ziel)
                    return;
            }
            QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        }
        const QDate tag = QDate(2019, 1, 1).addDays(ls / 40);
        const int periode = tag.year() * 10000 + 101;
        const int kunde = 1 + z.bounded(20000);
        double betrag = 0;
        for (int pos = 1; pos <= 10; ++pos) {
            const double menge = 1 + z.bounded(12), preis = 0.5 + z.bounded(9000) / 100.0;
            betrag += menge * preis;
            const int artikel = z.bounded(100000);
            p.addBindValue(++id);
            p.addBindValue(periode);
            p.addBindValue(ls);
            p.addBindValue(periode);
            p.addBindValue(ls);
            p.addBindValue(pos);
            p.addBindValue(kunde);
            p.addBindValue(kunde);
            p.addBindValue(bench_daten::Artikelnummer(artikel));
            p.addBindValue(QString(waren.at(artikel % waren.size()) + QStringLiteral(" Lieferung laut Bestellung")));
            p.addBindValue(menge);
            p.addBindValue(preis);
            p.addBindValue(preis * 0.6);
            p.addBindValue(pos == 1 ? QStringLiteral("Lieferung an die Filiale, Anlieferung Rampe 2, vorher anrufen") : QString());
            p.addBindValue(QDateTime(tag, QTime(0, 0)));
            p.addBindValue(QDateTime(tag, QTime(0, 0)));
            p.addBindValue(QDateTime(tag, QTime(0, 0)));
            p.addBindValue(betrag * 1.2);
            p.addBindValue(betrag * 0.2);
            p.addBindValue(betrag);
            p.addBindValue(betrag * 1.2);
            p.addBindValue(menge * preis);
            p.exec();
        }
    }
}

struct TStartDb {
    QTemporaryDir dir;
    qint64 bytes = 0;
    TStartDb() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
        Session().CommandLineIniMode = true;  // the marker and the check's day in the temporary program folder
        Session().ClientServerMode = false;
        Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
        Tdm_datenbank dm;
        if (!dm.ConnectMain(TVerbindungsAnlass::Start, TNeueDatenbank::Anlegen) || !dm.ConnectLocal())
            return;
        const QSqlDatabase db = dm.Datenbank_Verbindung();
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        bench_daten::ArtikelAnlegen(db, 100000);
        bench_daten::KundenAnlegen(db, 20000);
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        BelegeAnlegen(db, kZielBytes);
        dm.CloseConnections();
        bytes = QFileInfo(Datei()).size();
    }
    QString Datei() const { return ProgramPath(QStringLiteral("RudadaVidezad.db")); }
};

TStartDb& Db() {
    static TStartDb d;
    return d;
}

void BM_Start400MB(benchmark::State& state) {
    TStartDb& d = Db();
    if (d.bytes < kZielBytes) {
        state.SkipWithError("the database could not be made");
        return;
    }
    Tdm_datenbank dm;
    qint64 sauber = 0, absturz = 0, pruefung = 0, pflege = 0;
    QElapsedTimer t;
    bool ok = true;
    for (auto _ : state) {
        // A clean end on the day of a passing full check.
        state.PauseTiming();
        MerkeVollePruefung(d.Datei(), Date());
        state.ResumeTiming();
        t.start();
        ok = dm.ConnectMain(TVerbindungsAnlass::Start, TNeueDatenbank::Nie) && ok;
        sauber += t.nsecsElapsed();
        t.start();
        RunDatenpflege(dm.Datenbank_Verbindung());
        pflege += t.nsecsElapsed();
        state.PauseTiming();
        dm.CloseConnections();
        // The marker a run leaves when it does not end cleanly.
        MarkiereDatenbankOffen(d.Datei());
        state.ResumeTiming();
        t.start();
        ok = dm.ConnectMain(TVerbindungsAnlass::Start, TNeueDatenbank::Nie) && ok;
        absturz += t.nsecsElapsed();
        t.start();
        ok = QuickCheck(dm.Datenbank_Verbindung()).ok && ok;
        pruefung += t.nsecsElapsed();
        state.PauseTiming();
        dm.CloseConnections();
        state.ResumeTiming();
    }
    if (!ok)
        state.SkipWithError(QString(QStringLiteral("the start failed: ") + dm.LastError()).toStdString().c_str());
    const double n = double(state.iterations());
    state.counters["MB"] = double(d.bytes) / (1024.0 * 1024.0);
    state.counters["ms_sauber"] = sauber / n / 1e6;
    state.counters["ms_nach_Absturz"] = absturz / n / 1e6;
    state.counters["ms_quick_check"] = pruefung / n / 1e6;
    state.counters["ms_datenpflege"] = pflege / n / 1e6;
    state.counters["Faktor"] = sauber > 0 ? double(absturz) / double(sauber) : 0.0;
}
BENCHMARK(BM_Start400MB)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RUDADAVIDEZAD_PROMPTS", "console");
    QApplication app(argc, argv);
    // The data upkeep of the documents runs at every connect, as in the program.
    RegisterAllInstances();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

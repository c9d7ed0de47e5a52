// The DSFinV-K export of 1,000,000 receipt lines (250,000 receipts of four lines in 100 closings, each
// receipt with its TSE QR text and a discounted line, each closing with a deposit and a withdrawal in the cash
// book and the cash carried over) beside the floor of the same reading: the database's own command-line
// client dumping the columns the export reads of the same rows into a file (sqlite3 -csv, psql --csv,
// mysql --batch). The export writes twenty files (lines, their discounts, receipts, VAT lines, payments, TSE
// data, the cash movements as receipts, closings and their sums), the index and the DTD, and moves them into
// place; the dump copies the receipt rows and the cash book once.
// Arg: 0 SQLite (a file the benchmark makes), 1 PostgreSQL (RV_TEST_PG), 2 MySQL (RV_TEST_MYSQL); a server
// that is not configured skips its run. The data and the files written are removed after each run.
// Counters: "s_export" and "s_csv" the two runs, "Faktor" the export over the dump, "MB" the files written.
// Goal: the export stays within twice the dump.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "bench_daten.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kBelege = 250000;
constexpr int kZeilenJeBeleg = 4;
constexpr int kAbschluesse = 100;

const QString kDumpSpalten = QStringLiteral(
    "select Kassa, Tagesabrechnung, TagesabrechnungNummer, Periode_bv, Barverkauf_nr, Position_X, Artikel, Menge, Preis, Rabatt, BarBetrag, "
    "Zahlungsart, NettoABetrag, MWSTABetrag, NettoBBetrag, MWSTBBetrag, MwStProzent, JWSString from Barverkaeufe");
const QString kDumpKassenbuch = QStringLiteral(
    "select ID_Kassenbuch, Datum, Vorgang, Belegnummer, Umsatzsteuer, EinnahmenBrutto, EnthalteneUmsatzsteuer, AusgabenBrutto, "
    "EnthalteneVorsteuer, JWSString from KassenbuchShop");

// The receipts of the benchmark in the database of a dialect.
void Fuellen(const QSqlDatabase& db) {
    CreateSchema(db, TDatenbankTeil::Haupt);
    bench_daten::Schreiben(db, QStringLiteral("Artikelgruppen"), {QStringLiteral("Artikelgruppe"), QStringLiteral("Name_AG")}, 5,
                           [](int i, int s) -> QVariant { return s == 0 ? QVariant(i + 1) : QVariant(QStringLiteral("Gruppe %1").arg(i + 1)); });
    bench_daten::Schreiben(db, QStringLiteral("Artikelstamm"),
                           {QStringLiteral("Artikel"), QStringLiteral("Name_AR"), QStringLiteral("Einheit"), QStringLiteral("Artikelgruppe")}, 50,
                           [](int i, int s) -> QVariant {
                               switch (s) {
                               case 0: return QStringLiteral("A%1").arg(i);
                               case 1: return QStringLiteral("Artikel Nummer %1").arg(i);
                               case 2: return QStringLiteral("Stk");
                               default: return i % 5 + 1;
                               }
                           });
    const QDateTime beginn(QDate(2024, 1, 1), QTime(8, 0));
    const int jeAbschluss = kBelege / kAbschluesse;
    int qrBeleg = 0;
    QString qrText;
    const bool sqlite = DialectOf(db) == TSqlDialect::SQLite;
    const auto zeit = [&](const QDateTime& t) { return sqlite ? SqliteValue(t) : QVariant(t); };
    // The values of each closing's times, converted once: a local time asks the system's zone at every
    // conversion, which would be most of the filling.
    struct TAbschlusszeiten {
        QDateTime Zeit;
        QVariant Abschluss, Erfassung;
        qint64 Sekunden = 0;
        QString Start, Ende;
    };
    std::vector<TAbschlusszeiten> zeiten(kAbschluesse);
    for (int z = 0; z < kAbschluesse; ++z) {
        TAbschlusszeiten& t = zeiten[static_cast<size_t>(z)];
        t.Zeit = beginn.addDays(z).addSecs(12 * 3600);
        t.Abschluss = zeit(t.Zeit);
        t.Erfassung = zeit(t.Zeit.addSecs(-3600));
        t.Sekunden = t.Zeit.toSecsSinceEpoch();
        t.Start = TseZeitText(t.Sekunden - 3600);
        t.Ende = TseZeitText(t.Sekunden - 3599);
    }
    const QStringList spalten{
        QStringLiteral("ID_Barverkaufspositionen"), QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Periode_bv"),
        QStringLiteral("Barverkauf_nr"), QStringLiteral("Position_X"), QStringLiteral("Artikel"), QStringLiteral("Menge"),
        QStringLiteral("Preis"), QStringLiteral("BarBetrag"), QStringLiteral("Zahlungsart"), QStringLiteral("Status"),
        QStringLiteral("Erfassung"), QStringLiteral("Tagesabrechnung"), QStringLiteral("TagesabrechnungNummer"),
        QStringLiteral("SeqNoTransaction"), QStringLiteral("SteuerIDNr"), QStringLiteral("SteuerID"), QStringLiteral("NettoABetrag"),
        QStringLiteral("MWSTABetrag"), QStringLiteral("NettoBBetrag"), QStringLiteral("MWSTBBetrag"), QStringLiteral("NettoCBetrag"),
        QStringLiteral("MWSTCBetrag"), QStringLiteral("NettoDBetrag"), QStringLiteral("MWSTDBetrag"), QStringLiteral("MwStProzent"),
        QStringLiteral("JWSString"), QStringLiteral("Hinweis"), QStringLiteral("hashTransactionItems"), QStringLiteral("sig"),
        QStringLiteral("Rabatt"), QStringLiteral("Anfangsbestand"), QStringLiteral("Einlage1"), QStringLiteral("Entnahme1"),
        QStringLiteral("KassenbuchBis")};
    bench_daten::Schreiben(db, QStringLiteral("Barverkaeufe"), spalten, kBelege * kZeilenJeBeleg, [&](int i, int s) -> QVariant {
        const int b = i / kZeilenJeBeleg + 1;
        const int pos = i % kZeilenJeBeleg + 1;
        const int z = (b - 1) / jeAbschluss;
        const TAbschlusszeiten& abschluss = zeiten[static_cast<size_t>(z)];
        switch (s) {
        case 0: return i + 1;
        case 1: case 2: case 11: return 1;
        case 3: return 2024;
        case 4: return b;
        case 5: return pos;
        case 6: return QStringLiteral("A%1").arg((b + pos) % 50);
        // Four lines of 3.50, the last one 3.684 less 5 %.
        case 7: return 1.0;
        case 8: return pos == 4 ? 3.684 : 3.5;
        case 9: return 14.0;
        case 10: return b % 3;
        case 12: return abschluss.Erfassung;
        case 13: return abschluss.Abschluss;
        case 14: return z + 1;
        case 15: return z * jeAbschluss + 1;
        case 16: return (z + 1) * jeAbschluss;
        case 17: return QStringLiteral("Muster GmbH;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;");
        case 18: return 5.88;
        case 19: return 1.12;
        case 20: return 6.54;
        case 21: return 0.46;
        case 22: case 23: case 24: case 25: return 0.0;
        case 26: return pos % 2 ? 19.0 : 7.0;
        case 27:
            if (qrBeleg != b) {
                TTseQrDaten qr;
                qr.ClientID = QStringLiteral("KASSE1");
                qr.Prozessdaten = QStringLiteral("Beleg^7.00_7.00_0.00_0.00_0.00^14.00:Bar");
                qr.Transaktion = b;
                qr.Signaturzaehler = 2 * b;
                qr.Startzeit = abschluss.Sekunden - 3600;
                qr.Logzeit = qr.Startzeit + 1;
                qr.Algorithmus = QStringLiteral("ecdsa-plain-SHA384");
                qr.Signatur = QString::fromLatin1(QByteArray(96, char('a' + b % 26)).toBase64());
                qr.PublicKey = QString::fromLatin1(QByteArray(97, 'k').toBase64());
                qrText = TseQrText(qr);
                qrBeleg = b;
            }
            return qrText;
        case 28: return QString();
        // The start and end of the receipt's TSE transaction.
        case 29: return abschluss.Start;
        case 30: return abschluss.Ende;
        case 31: return pos == 4 ? 5.0 : 0.0;
        // The closing's cash block: each morning a deposit of 50 and a withdrawal of 20 in the cash book, before
        // the first receipt; the receipts post no cash (the cash book is off).
        case 32: return (z + 1) * 30.0;
        case 33: case 34: return 0.0;
        case 35: return abschluss.Abschluss;
        default: return QString();
        }
    });
    bench_daten::Schreiben(db, QStringLiteral("KassenbuchShop"),
                           {QStringLiteral("Firma"), QStringLiteral("ID_Kassenbuch"), QStringLiteral("Datum"), QStringLiteral("Vorgang"),
                            QStringLiteral("Belegnummer"), QStringLiteral("Umsatzsteuer"), QStringLiteral("EinnahmenBrutto"),
                            QStringLiteral("EnthalteneUmsatzsteuer"), QStringLiteral("AusgabenBrutto"), QStringLiteral("EnthalteneVorsteuer"),
                            QStringLiteral("AusgabenNetto"), QStringLiteral("Zahlungsart")},
                           2 * kAbschluesse, [&](int i, int s) -> QVariant {
                               const bool einlage = i % 2 == 0;
                               const QDateTime tag = beginn.addDays(i / 2).addSecs(einlage ? 3600 : 7200);
                               switch (s) {
                               case 0: return 1;
                               case 1: return i + 1;
                               case 2: return zeit(tag);
                               case 3: return einlage ? QStringLiteral("Privateinlage") : QStringLiteral("Privatentnahme");
                               case 4: return QStringLiteral("B%1").arg(i);
                               case 6: return einlage ? 50.0 : 0.0;
                               case 8: return einlage ? 0.0 : 20.0;
                               case 9: return 0.0;
                               default: return 0;
                               }
                           });
    // A server keeps statistics of its tables (autovacuum, InnoDB's own), which a table filled a moment ago
    // has not got yet: without them the planner takes the firm's index and sorts every line.
    for (const char* t : {"Barverkaeufe", "Artikelstamm", "Artikelgruppen", "KassenbuchShop"}) {
        if (DialectOf(db) == TSqlDialect::PostgreSQL)
            TQuery(db, QStringLiteral("analyze ") + QLatin1String(t)).ExecSQL();
        else if (DialectOf(db) == TSqlDialect::MySQL)
            TQuery(db, QStringLiteral("analyze table ") + QLatin1String(t)).Open();
    }
}

// The dump of the floor: the dialect's command-line client writing the columns as text into `datei`. The
// login goes through the environment, never the command line.
bool Dump(TTestDatabase& tdb, const QString& datei) {
    QProcess p;
    p.setStandardOutputFile(datei);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList args = tdb.ProcessArguments();
    switch (tdb.Dialect()) {
    case TSqlDialect::SQLite:
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), args.value(1), kDumpSpalten + QStringLiteral("; ") + kDumpKassenbuch});
        break;
    case TSqlDialect::PostgreSQL: {
        const auto s = TTestDatabase::ParseSettings(qEnvironmentVariable("RV_TEST_PG"));
        env.insert(QStringLiteral("PGHOST"), s.value(QStringLiteral("host")));
        env.insert(QStringLiteral("PGPORT"), s.value(QStringLiteral("port"), QStringLiteral("5432")));
        env.insert(QStringLiteral("PGDATABASE"), s.value(QStringLiteral("dbname")));
        env.insert(QStringLiteral("PGUSER"), s.value(QStringLiteral("user")));
        env.insert(QStringLiteral("PGPASSWORD"), s.value(QStringLiteral("password")));
        env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c search_path=") + args.value(1));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("psql"), {QStringLiteral("--csv"), QStringLiteral("-q"), QStringLiteral("-c"), kDumpSpalten, QStringLiteral("-c"),
                                         kDumpKassenbuch});
        break;
    }
    case TSqlDialect::MySQL: {
        const auto s = TTestDatabase::ParseSettings(qEnvironmentVariable("RV_TEST_MYSQL"));
        env.insert(QStringLiteral("MYSQL_PWD"), s.value(QStringLiteral("password")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("mysql"), {QStringLiteral("--batch"), QStringLiteral("-h"), s.value(QStringLiteral("host")), QStringLiteral("-P"),
                                          s.value(QStringLiteral("port"), QStringLiteral("3306")), QStringLiteral("-u"),
                                          s.value(QStringLiteral("user")), args.value(1), QStringLiteral("-e"),
                                          kDumpSpalten + QStringLiteral("; ") + kDumpKassenbuch});
        break;
    }
    }
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_DsfinvExport1MillionLines(benchmark::State& state) {
    const auto dialekt = static_cast<TSqlDialect>(state.range(0));
    QTemporaryDir dir;
    qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
    auto tdb = std::make_unique<TTestDatabase>(dialekt, dir.filePath(QStringLiteral("RudadaVidezad.db")));
    if (!tdb->Available()) {
        state.SkipWithError(qPrintable(tdb->Unavailable()));
        return;
    }
    Fuellen(tdb->Db());
    const QString ziel = dir.filePath(QStringLiteral("export"));
    QDir().mkpath(ziel);
    const QString csv = dir.filePath(QStringLiteral("dump.csv"));
    TDsfinvAuftrag a;
    a.Ordner = ziel;
    a.Von = QDate(2024, 1, 1);
    a.Bis = QDate(2024, 12, 31);
    a.Firma = 1;
    a.Kassa = 1;
    a.KassenFilter = 1;
    a.KassenSichV = true;
    a.KassenID = QStringLiteral("KASSE1");
    double export_s = 0, csv_s = 0, export_cpu = 0, csv_cpu = 0;
    int zeilen = 0;
    bool dumpOk = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double cpu = bench_daten::EigeneCpu();
        zeilen = SchreibeDsfinvExport(a, tdb->Db()).Zeilen.value(0);
        export_s += t.nsecsElapsed() / 1e9;
        export_cpu += bench_daten::EigeneCpu() - cpu;
        state.PauseTiming();
        t.start();
        cpu = bench_daten::KinderCpu();
        dumpOk = Dump(*tdb, csv) && dumpOk;
        csv_s += t.nsecsElapsed() / 1e9;
        // The server's side of a dump runs in the server, outside these counts; on SQLite the client is all.
        csv_cpu += bench_daten::KinderCpu() - cpu;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(ziel).entryInfoList(QDir::Files))
        bytes += f.size();
    state.counters["s_export"] = export_s / n;
    state.counters["s_csv"] = csv_s / n;
    state.counters["Faktor"] = export_s / csv_s;
    state.counters["MB"] = bytes / 1e6;
    state.counters["Zeilen"] = zeilen;
    // A run that misses its goal shows no counters: the figures go to the log as well.
    state.counters["cpu_export"] = export_cpu / n;
    state.counters["cpu_csv"] = csv_cpu / n;
    std::fprintf(stderr, "%s: s_export %.1f  s_csv %.1f  Faktor %.2f  (CPU: export %.1f s, dump %.1f s)\n", DialectName(dialekt), export_s / n,
                 csv_s / n, export_s / csv_s, export_cpu / n, csv_cpu / n);
    tdb.reset();  // the server's schema, or the file, goes now
    if (!dumpOk)
        state.SkipWithError("the dump failed");
    // Every receipt line, each day's deposit and withdrawal, and from the second day on the cash carried over.
    else if (zeilen != kBelege * kZeilenJeBeleg + 2 * kAbschluesse + kAbschluesse - 1)
        state.SkipWithError("not every receipt line and cash movement was exported");
    else if (export_s / csv_s > 2.0)
        state.SkipWithError("the export takes more than twice the dump");
}
BENCHMARK(BM_DsfinvExport1MillionLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

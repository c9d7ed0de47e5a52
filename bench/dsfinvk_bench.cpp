// The DSFinV-K export of 1,000,000 receipt lines (250,000 receipts of four lines in 100 closings, each
// receipt with its TSE QR text) in an embedded database the benchmark makes, beside the floor of the same
// reading: the sqlite3 command line dumping the columns the export reads of the same rows as CSV into a
// file. The export writes nineteen files (lines, receipts, VAT lines, payments, TSE data, closings and their
// sums), the index and the DTD, and moves them into place; the dump copies one table once.
// Counters: "s_export" and "s_csv" the two runs, "Faktor" the export over the dump, "MB" the files written.
// Goal: the export stays within three times the dump.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int kBelege = 250000;
constexpr int kZeilenJeBeleg = 4;
constexpr int kAbschluesse = 100;

struct TDsfinvDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    bool ok = false;
    TDsfinvDb() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dsfinvk_bench"));
        db.setDatabaseName(Datei());
        if (!db.open())
            return;
        CreateSchema(db, TDatenbankTeil::Haupt);
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        QSqlQuery a(db);
        a.prepare(QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Einheit, Artikelgruppe) values (?, ?, 'Stk', ?)"));
        for (int i = 0; i < 50; ++i) {
            a.addBindValue(QStringLiteral("A%1").arg(i));
            a.addBindValue(QStringLiteral("Artikel Nummer %1").arg(i));
            a.addBindValue(i % 5 + 1);
            if (!a.exec())
                return;
        }
        for (int g = 1; g <= 5; ++g)
            QSqlQuery(db).exec(QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (%1, 'Gruppe %1')").arg(g));
        QSqlQuery p(db);
        p.prepare(QStringLiteral(
            "insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Kassa, Periode_bv, Barverkauf_nr, Position_X, Artikel, Menge, Preis, "
            "BarBetrag, Zahlungsart, Status, Erfassung, Tagesabrechnung, TagesabrechnungNummer, SeqNoTransaction, SteuerIDNr, SteuerID, "
            "NettoABetrag, MWSTABetrag, NettoBBetrag, MWSTBBetrag, NettoCBetrag, MWSTCBetrag, NettoDBetrag, MWSTDBetrag, MwStProzent, "
            "JWSString, Hinweis, hashTransactionItems, sig) "
            "values (?, 1, 1, 2024, ?, ?, ?, 2, 3.5, 14, ?, 1, ?, ?, ?, ?, ?, ?, 5.88, 1.12, 6.54, 0.46, 0, 0, 0, 0, ?, ?, '', '', '')"));
        const QDateTime beginn(QDate(2024, 1, 1), QTime(8, 0));
        const int jeAbschluss = kBelege / kAbschluesse;
        qint64 id = 0;
        for (int b = 1; b <= kBelege; ++b) {
            const int z = (b - 1) / jeAbschluss;
            const QDateTime abschluss = beginn.addDays(z).addSecs(12 * 3600);
            TTseQrDaten qr;
            qr.ClientID = QStringLiteral("KASSE1");
            qr.Prozessdaten = QStringLiteral("Beleg^7.00_7.00_0.00_0.00_0.00^14.00:Bar");
            qr.Transaktion = b;
            qr.Signaturzaehler = 2 * b;
            qr.Startzeit = abschluss.toSecsSinceEpoch() - 3600;
            qr.Logzeit = qr.Startzeit + 1;
            qr.Algorithmus = QStringLiteral("ecdsa-plain-SHA384");
            qr.Signatur = QString::fromLatin1(QByteArray(96, char('a' + b % 26)).toBase64());
            qr.PublicKey = QString::fromLatin1(QByteArray(97, 'k').toBase64());
            const QString qrText = TseQrText(qr);
            for (int pos = 1; pos <= kZeilenJeBeleg; ++pos) {
                p.addBindValue(++id);
                p.addBindValue(b);
                p.addBindValue(pos);
                p.addBindValue(QStringLiteral("A%1").arg((b + pos) % 50));
                p.addBindValue(b % 3);
                p.addBindValue(SqliteDateTimeText(abschluss.addSecs(-3600)));
                p.addBindValue(SqliteDateTimeText(abschluss));
                p.addBindValue(z + 1);
                p.addBindValue(z * jeAbschluss + 1);
                p.addBindValue((z + 1) * jeAbschluss);
                p.addBindValue(QStringLiteral("Muster GmbH;Hauptstr. 1;;10115 Berlin;DE;12345;KASSE1;"));
                p.addBindValue(pos % 2 ? 19.0 : 7.0);
                p.addBindValue(qrText);
                if (!p.exec())
                    return;
            }
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        ok = true;
    }
    QString Datei() const { return dir.filePath(QStringLiteral("RudadaVidezad.db")); }
};

void BM_DsfinvExport1MillionLines(benchmark::State& state) {
    static TDsfinvDb d;
    if (!d.ok) {
        state.SkipWithError("the database could not be made");
        return;
    }
    const QString ziel = d.dir.filePath(QStringLiteral("export"));
    QDir().mkpath(ziel);
    const QString csv = d.dir.filePath(QStringLiteral("dump.csv"));
    TDsfinvAuftrag a;
    a.Ordner = ziel;
    a.Von = QDate(2024, 1, 1);
    a.Bis = QDate(2024, 12, 31);
    a.Firma = 1;
    a.Kassa = 1;
    a.KassenFilter = 1;
    a.KassenSichV = true;
    a.KassenID = QStringLiteral("KASSE1");
    double export_s = 0, csv_s = 0;
    int zeilen = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        zeilen = SchreibeDsfinvExport(a, d.db).Zeilen.value(0);
        export_s += t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        QProcess p;
        p.setStandardOutputFile(csv);
        t.start();
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-csv"), d.Datei(),
                 QStringLiteral("select Kassa, Tagesabrechnung, TagesabrechnungNummer, Periode_bv, Barverkauf_nr, Position_X, Artikel, Menge, "
                                "Preis, BarBetrag, Zahlungsart, NettoABetrag, MWSTABetrag, NettoBBetrag, MWSTBBetrag, MwStProzent, "
                                "JWSString from Barverkaeufe")});
        p.waitForFinished(-1);
        csv_s += t.nsecsElapsed() / 1e9;
        if (p.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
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
    std::fprintf(stderr, "s_export %.1f  s_csv %.1f  Faktor %.1f\n", export_s / n, csv_s / n, export_s / csv_s);
    if (zeilen != kBelege * kZeilenJeBeleg)
        state.SkipWithError("not every receipt line was exported");
    else if (export_s / csv_s > 3.0)
        state.SkipWithError("the export takes more than three times the dump");
}
BENCHMARK(BM_DsfinvExport1MillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

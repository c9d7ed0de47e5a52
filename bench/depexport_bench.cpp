// The RKSV DEP export of a cash box with 1,000,000 signed receipts in an embedded database the benchmark makes
// (receipts as the signing stores them: the certificate text, the signed data and the compact JWS; a new card
// after half of them), beside the floor of the same work: the sqlite3 command line dumping the JWS column of
// the same rows as CSV into a file. The export reads in signing order, groups by certificate and writes valid
// JSON; the dump only copies one column.
// Counters: "s_export" and "s_csv" the two runs, "Faktor" the export over the dump, "MB" the export file.
// Goal: the export stays within twice the dump.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/paths.h"
#include "tills/fiscal/depexport.h"
#include "bench_daten.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int kBelege = 1000000;

QString Base64Url(QRandomGenerator& z, int bytes) {
    QByteArray b(bytes, '\0');
    for (char& c : b)
        c = static_cast<char>(z.bounded(256));
    return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

struct TDepDb {
    QTemporaryDir dir;
    QSqlDatabase db;
    bool ok = false;
    TDepDb() {
        qputenv("RUDADAVIDEZAD_HOME", dir.path().toUtf8());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dep_bench"));
        db.setDatabaseName(Datei());
        if (!db.open())
            return;
        CreateSchema(db, TDatenbankTeil::Haupt);
        QRandomGenerator z(2017);
        // Two cards: certificates of the length a P-256 certificate has in Base64.
        const QString zert[2] = {QString::fromLatin1(QByteArray(480, 'a').toBase64()), QString::fromLatin1(QByteArray(480, 'b').toBase64())};
        QSqlQuery p(db);
        p.prepare(QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Periode_bv, Barverkauf_nr, Position_X, "
                                 "Erfassung, KassenID, Status, Zahlungsart, BarBetrag, Signaturzertifikat, Zertifizierungsstellen, "
                                 "JWSString, JWSSignatur, Umsatzzaehler) values (?, 1, 20240101, ?, 1, ?, 'KASSE1', 1, 0, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        const QDateTime beginn(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 1; i <= kBelege; ++i) {
            const QString& z1 = zert[i > kBelege / 2 ? 1 : 0];
            const QString daten = QStringLiteral("_R1-AT1_KASSE1_20240101-%1_%2_12,50_0,00_0,00_0,00_0,00_%3_0123456789ABCDEF_%4")
                                      .arg(i)
                                      .arg(beginn.addSecs(i * 30).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), Base64Url(z, 8), Base64Url(z, 8));
            p.addBindValue(i);
            p.addBindValue(i);
            p.addBindValue(SqliteDateTimeText(beginn.addSecs(i * 30)));
            p.addBindValue(12.5);
            p.addBindValue(z1);
            p.addBindValue(z1);
            p.addBindValue(daten);
            p.addBindValue(QString(QStringLiteral("eyJhbGciOiJFUzI1NiJ9.") +
                                   QString::fromLatin1(daten.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                                   QLatin1Char('.') + Base64Url(z, 64)));
            p.addBindValue(qint64(i) * 1250);
            if (!p.exec())
                return;
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        ok = true;
    }
    QString Datei() const { return dir.filePath(QStringLiteral("RudadaVidezad.db")); }
};

void BM_DepExport1Million(benchmark::State& state) {
    static TDepDb d;
    if (!d.ok) {
        state.SkipWithError("the database could not be made");
        return;
    }
    const QString ziel = d.dir.filePath(QStringLiteral("export.json"));
    const QString csv = d.dir.filePath(QStringLiteral("dump.csv"));
    double export_s = 0, csv_s = 0, export_cpu = 0, csv_cpu = 0;
    int belege = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double cpu = bench_daten::EigeneCpu();
        belege = SchreibeDepExport(ziel, 1, QStringLiteral("KASSE1"), QDate(2024, 1, 1), QDate(2025, 12, 31), TBonTabelle::Barverkaeufe, d.db).Belege;
        export_s += t.nsecsElapsed() / 1e9;
        export_cpu += bench_daten::EigeneCpu() - cpu;
        state.PauseTiming();
        QProcess p;
        p.setStandardOutputFile(csv);
        t.start();
        cpu = bench_daten::KinderCpu();
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), d.Datei(), QStringLiteral("select JWSSignatur from Barverkaeufe")});
        p.waitForFinished(-1);
        csv_s += t.nsecsElapsed() / 1e9;
        csv_cpu += bench_daten::KinderCpu() - cpu;
        if (p.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["s_export"] = export_s / n;
    state.counters["s_csv"] = csv_s / n;
    state.counters["Faktor"] = export_s / csv_s;
    state.counters["MB"] = QFileInfo(ziel).size() / 1e6;
    state.counters["Belege"] = belege;
    state.counters["cpu_export"] = export_cpu / n;
    state.counters["cpu_csv"] = csv_cpu / n;
    std::fprintf(stderr, "DEP: s_export %.2f  s_csv %.2f  Faktor %.2f  (CPU: export %.2f s, dump %.2f s)\n", export_s / n, csv_s / n,
                 export_s / csv_s, export_cpu / n, csv_cpu / n);
    if (belege != kBelege)
        state.SkipWithError("not every receipt was exported");
    else if (export_s / csv_s > 2.0)
        state.SkipWithError("the export takes more than twice the dump");
}
BENCHMARK(BM_DepExport1Million)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

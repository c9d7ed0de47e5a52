// Leaving the table: the close of a round of 10 lines (5 kitchen, 5 bar) through the rule, with the software
// TSE (start and finish, each a P-384 signature written to its folder), the ticket records and both tickets
// printed as PDF files, beside a bare floor: the same 10 lines as prepared inserts in one transaction plus one
// P-384 signature over the order text with OpenSSL. The lines of the rule's round are inserted outside its
// time. BM_AbschlussVerhaeltnis reports the ratio (counter "verhaeltnis"): the close makes two TSE signatures
// and two PDF files, reads the round three times and commits its transactions and each ticket's two status
// changes, so it runs at 3.5 to 8 times the floor (about 40 ms a round on SQLite, 33 ms on PostgreSQL, 58 ms
// on MariaDB, on a loaded machine); a ratio above 15 means the close does more than its prints and signatures.
// PostgreSQL and MariaDB run when their loopback
// servers are named (RV_TEST_PG, RV_TEST_MYSQL). Arg: 0 SQLite, 1 PostgreSQL, 2 MySQL.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrorunde.h"
#include "p384signatur.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kZeilen = 10;
const QByteArray kPin = "73021";

struct TUmgebung {
    QTemporaryDir ordner;
    std::unique_ptr<TTestDatabase> tdb;
    std::unique_ptr<TTseDienst> tse;
    QString fehler;
};

std::unique_ptr<TUmgebung> Prepare(TSqlDialect dialect) {
    auto u = std::make_unique<TUmgebung>();
    qputenv("RUDADAVIDEZAD_HOME", u->ordner.path().toLocal8Bit());
    u->tdb = std::make_unique<TTestDatabase>(dialect);
    if (!u->tdb->Available()) {
        u->fehler = u->tdb->Unavailable();
        return u;
    }
    QSqlDatabase& db = u->tdb->Db();
    CreateRulesTables(db);
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2020, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                           {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    // the kitchen ticket lists only lines of articles the master knows
    for (int a = 0; a < kZeilen; ++a)
        InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", QStringLiteral("G%1").arg(a)}, {"Name_AR", QStringLiteral("Gericht %1").arg(a)},
                                                       {"MWST", 1 + a % 2}, {"Preis1", 3.5 + a}, {"Sonstiges5", QStringLiteral("Küche")}});
    for (int t = 1; t <= 1000; ++t)
        InsertRow(db, QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Titel", QStringLiteral("Tisch %1").arg(t)}});
    Session().CurrentFirma = 1;
    QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
    for (const char* v : {"EpsonKuechenBon.rtm", "EpsonSchankBon.rtm", "EpsonGebaeckBon.rtm"})
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ProgramPath(QStringLiteral("Reports/") + QLatin1String(v)));
    QFile::copy(QStringLiteral(RV_WORMAPI_PATH), WormApiDatei());
    const QString tseOrdner = ProgramPath(QStringLiteral("tse"));
    QProcess einrichten;
    einrichten.start(QStringLiteral(RV_TSE_EINRICHTEN_PATH), {tseOrdner});
    einrichten.waitForStarted();
    einrichten.write("482915\n" + kPin + "\n19384\n");
    einrichten.closeWriteChannel();
    einrichten.waitForFinished();
    u->tse = std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = QString::fromLatin1(kPin);
    d.Laufwerk = tseOrdner;
    const TTseStartErgebnis r = u->tse->Starten(d);
    if (!r.Bereit)
        u->fehler = QStringLiteral("TSE: ") + r.Meldung;
    return u;
}

int Tisch(int runde) { return 1 + runde % 1000; }
QString Stempel(int runde) { return QStringLiteral("2025%1").arg(runde, 13, 10, QLatin1Char('0')); }

struct TBoden {
    explicit TBoden(const QSqlDatabase& d) : db(d), q(d) {
        q.prepare(QStringLiteral("insert into GastroPositionen (Tischnummer, Position_X, Artikel, ArtikelName, Menge, MengeAbrechnen, "
                                 "Preis, PreisOriginal, Gesamt, Rabatt, MwStSatz, ZeitStempel, ZeitStempelString, Markierung, "
                                 "IstKuechenArtikel, IstSchankArtikel, IstGebaeckArtikel) values (?, ?, ?, ?, 1, 1, ?, ?, ?, 0, ?, ?, ?, 'N', ?, ?, 0)"));
    }
    bool Runde(int runde) {
        const QDateTime jetzt = QDateTime::currentDateTime();
        const QVariant zeit = DialectOf(db) == TSqlDialect::SQLite ? SqliteValue(jetzt) : QVariant(jetzt);
        db.transaction();
        for (int a = 0; a < kZeilen; ++a) {
            const QVariantList werte{Tisch(runde), 100000 + runde * kZeilen + a, QStringLiteral("G%1").arg(a),
                                     QStringLiteral("Gericht %1").arg(a), 3.5 + a, 3.5 + a, 3.5 + a, 1 + a % 2, zeit, Stempel(runde),
                                     a % 2, 1 - a % 2};
            for (int i = 0; i < werte.size(); ++i)
                q.bindValue(i, werte[i]);
            if (!q.exec()) {
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }
    QSqlDatabase db;
    QSqlQuery q;
};

TRundenEinstellungen Einstellungen(TKassenTse* tse) {
    TRundenEinstellungen e;
    e.sw_kassensichv = true;
    e.TseStatus = QStringLiteral("TSE OK");
    e.GastroTSE = tse;
    e.Drucker.Slots[0].Drucker = kPdfDateiDrucker;
    return e;
}

// Removes the PDF files the round printed, outside the measured time.
void Aufraeumen() {
    for (const QString& f : TakeReportPdfDrucke())
        QFile::remove(f);
}

void BM_AbschlussRegel(benchmark::State& state) {
    auto u = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!u->fehler.isEmpty()) {
        state.SkipWithError(u->fehler.toStdString().c_str());
        return;
    }
    TBoden boden(u->tdb->Db());
    const TRundenEinstellungen e = Einstellungen(u->tse.get());
    TRundenAbschluss abschluss;
    int runde = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boden.Runde(runde);
        Aufraeumen();
        state.ResumeTiming();
        const TRundenErgebnis r = abschluss.Schliessen(Tisch(runde), Stempel(runde), e, u->tdb->Db());
        if (!r.TseAufgezeichnet || r.Gedruckt != 2) {
            const std::string warum = QString(QStringLiteral("round not closed: %1 %2 %3 ").arg(r.TseAufgezeichnet).arg(r.Bons).arg(r.Gedruckt) + r.NichtGedruckt.join(QLatin1Char(' '))).toStdString();
            state.SkipWithError(warum.c_str());
            break;
        }
        ++runde;
    }
    Aufraeumen();
}

void BM_AbschlussBoden(benchmark::State& state) {
    auto u = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!u->fehler.isEmpty()) {
        state.SkipWithError(u->fehler.toStdString().c_str());
        return;
    }
    TBoden boden(u->tdb->Db());
    TP384Signatur signatur;
    int runde = 0;
    for (auto _ : state) {
        if (!boden.Runde(runde))
            state.SkipWithError(boden.q.lastError().text().toStdString().c_str());
        benchmark::DoNotOptimize(signatur.Signieren(BestellText(Tisch(runde), Stempel(runde), u->tdb->Db()).toUtf8()));
        ++runde;
    }
}

// The close and the floor in turn on one database: "verhaeltnis" is the close's time over the floor's.
void BM_AbschlussVerhaeltnis(benchmark::State& state) {
    auto u = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!u->fehler.isEmpty()) {
        state.SkipWithError(u->fehler.toStdString().c_str());
        return;
    }
    TBoden boden(u->tdb->Db());
    TP384Signatur signatur;
    const TRundenEinstellungen e = Einstellungen(u->tse.get());
    TRundenAbschluss abschluss;
    qint64 regelNs = 0, bodenNs = 0;
    int runde = 0;
    for (auto _ : state) {
        boden.Runde(runde);
        QElapsedTimer uhr;
        uhr.start();
        abschluss.Schliessen(Tisch(runde), Stempel(runde), e, u->tdb->Db());
        regelNs += uhr.nsecsElapsed();
        Aufraeumen();
        ++runde;
        uhr.restart();
        boden.Runde(runde);
        benchmark::DoNotOptimize(signatur.Signieren(BestellText(Tisch(runde), Stempel(runde), u->tdb->Db()).toUtf8()));
        bodenNs += uhr.nsecsElapsed();
        ++runde;
    }
    if (bodenNs > 0)
        state.counters["verhaeltnis"] = double(regelNs) / double(bodenNs);
}

}  // namespace

BENCHMARK(BM_AbschlussRegel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbschlussBoden)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbschlussVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

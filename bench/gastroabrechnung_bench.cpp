// Settling a table of 10 lines in cash through the settlement rule (checks, table sums, number, 10 receipt
// rows, stock and statistics switched off, the TSE receipt with one ECDSA P-384 signature, the reduction of the
// table, the change stamps, the cash book; no printing), beside a bare floor: the same 10 receipt rows as one
// prepared insert each and the number update in one transaction, plus one P-384 signature over the process
// data. The table's lines are written outside the measured time. BM_AbrechnungVerhaeltnis reports the ratio
// (counter "verhaeltnis"). The settlement reads the table three times (checks, sums, under the lock), reads
// the article master, the VAT rates, the firm and the customer, and posts the cash book per VAT class, so it
// runs at several times the floor; see docs/restaurant.md for the figures measured and the floor it keeps.
// PostgreSQL and MariaDB run when their loopback servers are named (RV_TEST_PG, RV_TEST_MYSQL).
// Arg: 0 SQLite, 1 PostgreSQL, 2 MySQL.
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassentse.h"
#include "tills/rules/gastroabrechnung.h"
#include "p384signatur.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kZeilen = 10;
constexpr int kTisch = 12;
constexpr int kPeriode = 20250101;

// The TSE stand-in of the benchmark: it signs the finished receipt's process data, nothing else.
class TSignierendeTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override {
        return {++m_nummer, QDateTime::currentSecsSinceEpoch(), 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray& daten, const QString&) override {
        return {0, ++m_zaehler, QString::fromLatin1(m_signatur.Signieren(daten).toBase64()), QDateTime::currentSecsSinceEpoch()};
    }

private:
    TP384Signatur m_signatur;
    qint64 m_nummer = 0, m_zaehler = 0;
};

struct TUmgebung {
    QTemporaryDir ordner;
    std::unique_ptr<TTestDatabase> tdb;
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
    SetMainDb(db);
    Session().CurrentFirma = 1;
    InsertRow(db, QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
    InsertRow(db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2020, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                           {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    InsertRow(db, QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_BV_Nummer", 0}});
    InsertRow(db, QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
    InsertRow(db, QStringLiteral("GastroObjekte"), {{"Tischnummer", kTisch}, {"Titel", QStringLiteral("Tisch")}});
    for (int a = 0; a < kZeilen; ++a)
        InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", QStringLiteral("G%1").arg(a)}, {"Name_AR", QStringLiteral("Gericht %1").arg(a)},
                                                       {"MWST", 1 + a % 2}});
    return u;
}

double Preis(int a) { return 3.5 + a; }
double Gesamt() {
    double s = 0;
    for (int a = 0; a < kZeilen; ++a)
        s += Preis(a);
    return s;
}

// The table's 10 open lines, written outside the measured time.
void Tischzeilen(const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("delete from GastroPositionen")).ExecSQL();
    for (int a = 0; a < kZeilen; ++a)
        InsertRow(db, QStringLiteral("GastroPositionen"), {{"Tischnummer", kTisch}, {"Position_X", a + 1}, {"Artikel", QStringLiteral("G%1").arg(a)},
                                                           {"Preis", Preis(a)}, {"PreisOriginal", Preis(a)}, {"Menge", 1.0},
                                                           {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", Preis(a)},
                                                           {"ZeitStempel", QDateTime::currentDateTime()}});
}

class TRegel {
public:
    explicit TRegel(const QSqlDatabase& db) : m_db(db) {
        m_o.sw_kassensichv = true;
        m_o.ed_kassenID2 = QStringLiteral("KASSE1");
        m_o.sw_kassenbuchg = true;
        m_a.Tischnummer = kTisch;
        m_a.Periode = QString::number(kPeriode);
        m_a.Gesamtbetrag = Gesamt();
        m_f.Tse = &m_tse;
    }
    bool Abrechnen() { return AbrechneTisch(m_a, m_o, m_f, {}, m_db, 1).Gespeichert; }

private:
    QSqlDatabase m_db;
    TSignierendeTse m_tse;
    TGastroAbrechnungsOptionen m_o;
    TGastroAbrechnung m_a;
    TGastroFiskal m_f;
};

// The floor: the receipt's rows and its number in one transaction, and one signature.
struct TBoden {
    explicit TBoden(const QSqlDatabase& d) : db(d), ins(d), nummer(d) {
        ins.prepare(QStringLiteral("insert into BarverkaeufeGastro (ID_Barverkaufspositionen, Firma, Periode_bv, Barverkauf_nr, Position_X, "
                                   "Tischnummer, Erfassung, Artikel, Preis, Menge, BarBetrag, Zahlungsart, Kassa, Status, JWSString) "
                                   "values (?, 1, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, 1, 0, ?)"));
        nummer.prepare(QStringLiteral("update BarverkaufNummernGastro set Letzte_BV_Nummer = ? where Firma = 1 and Periode = ?"));
    }
    bool Beleg(int n) {
        const QDateTime jetzt = QDateTime::currentDateTime();
        const QVariant zeit = DialectOf(db) == TSqlDialect::SQLite ? SqliteValue(jetzt) : QVariant(jetzt);
        const QString text = QStringLiteral("Beleg^%1_0.00_0.00_0.00_0.00^%1:Bar").arg(Gesamt(), 0, 'f', 2);
        const QString qr = QString::fromLatin1(signatur.Signieren(text.toUtf8()).toBase64());
        db.transaction();
        nummer.bindValue(0, n);
        nummer.bindValue(1, kPeriode);
        if (!nummer.exec()) {
            db.rollback();
            return false;
        }
        for (int a = 0; a < kZeilen; ++a) {
            const QVariantList werte{1000000 + n * kZeilen + a, kPeriode, n, a + 1, kTisch, zeit, QStringLiteral("G%1").arg(a), Preis(a),
                                     Gesamt(), qr};
            for (int i = 0; i < werte.size(); ++i)
                ins.bindValue(i, werte[i]);
            if (!ins.exec()) {
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }
    QSqlDatabase db;
    QSqlQuery ins, nummer;
    TP384Signatur signatur;
};

struct TStill : PromptService {
    PromptAnswer Ask(const PromptRequest&) override { return {mrOk, QString()}; }
};

void BM_AbrechnungRegel(benchmark::State& state) {
    auto u = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!u->fehler.isEmpty()) {
        state.SkipWithError(u->fehler.toStdString().c_str());
        return;
    }
    TRegel regel(u->tdb->Db());
    for (auto _ : state) {
        state.PauseTiming();
        Tischzeilen(u->tdb->Db());
        state.ResumeTiming();
        if (!regel.Abrechnen()) {
            state.SkipWithError("settlement not stored");
            break;
        }
    }
}

void BM_AbrechnungBoden(benchmark::State& state) {
    auto u = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!u->fehler.isEmpty()) {
        state.SkipWithError(u->fehler.toStdString().c_str());
        return;
    }
    TBoden boden(u->tdb->Db());
    int n = 0;
    for (auto _ : state) {
        if (!boden.Beleg(++n)) {
            state.SkipWithError(boden.ins.lastError().text().toStdString().c_str());
            break;
        }
    }
}

// The settlement and the floor in turn on one database: "verhaeltnis" is the settlement's time over the floor's.
void BM_AbrechnungVerhaeltnis(benchmark::State& state) {
    auto u = Prepare(static_cast<TSqlDialect>(state.range(0)));
    if (!u->fehler.isEmpty()) {
        state.SkipWithError(u->fehler.toStdString().c_str());
        return;
    }
    TRegel regel(u->tdb->Db());
    TBoden boden(u->tdb->Db());
    qint64 regelNs = 0, bodenNs = 0;
    int n = 0;
    for (auto _ : state) {
        Tischzeilen(u->tdb->Db());
        QElapsedTimer uhr;
        uhr.start();
        if (!regel.Abrechnen()) {
            state.SkipWithError("settlement not stored");
            break;
        }
        regelNs += uhr.nsecsElapsed();
        uhr.restart();
        boden.Beleg(100000 + ++n);
        bodenNs += uhr.nsecsElapsed();
    }
    if (bodenNs > 0)
        state.counters["verhaeltnis"] = double(regelNs) / double(bodenNs);
}

}  // namespace

BENCHMARK(BM_AbrechnungRegel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbrechnungBoden)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbrechnungVerhaeltnis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TStill still;
    SetPromptService(&still);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Both tills killed (SIGKILL) at random moments while they store German receipts with the software TSE, then
// started once: what the TSE logged is all explained. Every transaction of the TSE's own log is finished and
// stands in the DSFinV-K export's transactions_tse.csv (a receipt, or an aborted receipt of the type
// "AVBelegabbruch" with the activity log's line), and every receipt is whole and numbered without a gap.

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "support/testdb.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/tsetest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <random>

namespace {

struct TFall {
    TSqlDialect Dialekt;
    bool Shop;
};

class TseAbsturzTest : public RvTest, public ::testing::WithParamInterface<TFall> {};

// The transactions of the client in the TSE's own log (one file per message, as its README lays them out):
// number -> finished.
QMap<qint64, bool> TseLog(const QString& ordner, const QByteArray& client) {
    QMap<qint64, bool> r;
    const QDir d(QDir(ordner).filePath(QStringLiteral("TSE_PROTOKOLL")));
    for (const QString& name : d.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile f(d.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray b = f.readAll();
        auto zahl = [&b](int pos, int bytes) {
            quint64 w = 0;
            for (int i = 0; i < bytes; ++i)
                w = (w << 8) | static_cast<unsigned char>(b[pos + i]);
            return w;
        };
        if (!b.startsWith("RVTSELOG") || b.size() < 44)
            continue;
        const bool abschluss = b[9] == 2;
        const qint64 nummer = static_cast<qint64>(zahl(10, 8));
        const int laenge = static_cast<int>(zahl(34, 2));
        if (b.mid(36, laenge) != client)
            continue;
        r[nummer] = r.value(nummer) || abschluss;
    }
    return r;
}

// The lines of a file of the export, split into fields by its header.
QList<QMap<QString, QString>> Datei(const QString& ordner, const QString& name) {
    QFile f(QDir(ordner).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QList<QByteArray> zeilen = f.readAll().split('\n');
    QList<QMap<QString, QString>> r;
    const QStringList kopf = QString::fromLatin1(zeilen.value(0)).trimmed().split(QLatin1Char(';'));
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QString z = QString::fromLatin1(zeilen[i]).trimmed();
        if (z.isEmpty())
            continue;
        const QStringList felder = z.split(QLatin1Char(';'));
        QMap<QString, QString> m;
        for (qsizetype k = 0; k < kopf.size(); ++k)
            m[kopf[k]] = felder.value(k);
        r << m;
    }
    return r;
}

TEST_P(TseAbsturzTest, KilledGermanSavesLeaveEveryTseTransactionExplained) {
#ifndef RV_TSE_ABSTURZ
    GTEST_SKIP() << "no crash helper";
#else
    const TFall fall = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTestDatabase tdb(fall.Dialekt, dir.filePath(QStringLiteral("RudadaVidezad.db")));
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    LegeGasthausAn(db, 0);
    InsertRow(db, QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", 20240315}, {"Letzte_BV_Nummer", 0}});
    for (auto [artikel, klasse] : {std::pair{"A", 1}, {"BIER", 1}, {"SUPPE", 2}})
        InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", artikel}, {"MWST", klasse}});
    const QString ordner = dir.filePath(QStringLiteral("tse"));
    TseEinrichten(ordner);
    const QString client = fall.Shop ? QStringLiteral("KASSE1") : QStringLiteral("GASTRO1");

    // 20 kills, each after 0 to 2 receipts the run committed and then at a random moment within the time a
    // receipt took last: before, inside or after a receipt, however fast the machine saves.
    std::mt19937 zufall(fall.Shop ? 91 : 19);
    int belege = 0;
    qint64 dauer = 400;  // ms, what the last receipt took
    for (int kill = 0; kill < 20; ++kill) {
        QProcess kasse;
        kasse.start(QStringLiteral(RV_TSE_ABSTURZ), tdb.ProcessArguments() << QStringLiteral(RV_WORMAPI_PATH) << ordner
                                                                             << QString::fromLatin1(kTestTsePin)
                                                                             << (fall.Shop ? QStringLiteral("shop") : QStringLiteral("gastro")));
        ASSERT_TRUE(kasse.waitForStarted(30000));
        QByteArray ausgabe;
        while (!ausgabe.contains("BEREIT\n") && kasse.state() == QProcess::Running && kasse.waitForReadyRead(30000))
            ausgabe += kasse.readAllStandardOutput();
        ASSERT_TRUE(ausgabe.contains("BEREIT\n")) << ausgabe.toStdString() << kasse.readAllStandardError().toStdString();
        const int runden = std::uniform_int_distribution<int>(0, 2)(zufall);
        QElapsedTimer t;
        t.start();
        for (qsizetype oks = 0; oks < runden && kasse.state() == QProcess::Running && kasse.waitForReadyRead(30000);) {
            ausgabe += kasse.readAllStandardOutput();
            if (const qsizetype jetzt = ausgabe.count("OK\n"); jetzt > oks) {
                dauer = std::max<qint64>(t.restart() / (jetzt - oks), 20);
                oks = jetzt;
            }
        }
        const qint64 ms = std::uniform_int_distribution<qint64>(5, dauer)(zufall);
        t.restart();
        while (t.elapsed() < ms && kasse.state() == QProcess::Running)
            kasse.waitForReadyRead(static_cast<int>(ms - t.elapsed()));
        ASSERT_EQ(kasse.state(), QProcess::Running) << "exit " << kasse.exitCode() << ": " << QByteArray(ausgabe + kasse.readAllStandardOutput()).toStdString()
                                                    << kasse.readAllStandardError().toStdString();
        kasse.kill();
        kasse.waitForFinished(30000);
        ausgabe += kasse.readAllStandardOutput();
        belege += static_cast<int>(ausgabe.count("OK\n"));
    }

    // The till starts once: its TSE runs and settles what the journal holds.
    TTseDienst tse(QStringLiteral(RV_WORMAPI_PATH), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = client;
    d.Pin = QString::fromLatin1(kTestTsePin);
    d.Laufwerk = ordner;
    ASSERT_TRUE(tse.Starten(d).Bereit);
    const TTseKlaerung k = KlaereTseBeimStart(tse, client, db);
    EXPECT_TRUE(k.Fehler.isEmpty()) << k.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(OffeneTseNotizen(client, db), 0);

    // Every receipt whole (its lines add up to its total), numbered 1..n without gap, and at least the
    // receipts the till reported.
    const QString tabelle = fall.Shop ? QStringLiteral("Barverkaeufe") : QStringLiteral("BarverkaeufeGastro");
    QSet<int> nummern;
    {
        TQuery q(db, QStringLiteral("select Barverkauf_nr, sum(Menge * Preis) as S, max(BarBetrag) as B, count(*) as N from ") + tabelle +
                         QStringLiteral(" where Firma = 1 group by Barverkauf_nr"));
        for (q.Open(); !q.Eof(); q.Next()) {
            const int nr = q.AsInteger(QStringLiteral("Barverkauf_nr"));
            EXPECT_NEAR(q.AsFloat(QStringLiteral("S")), q.AsFloat(QStringLiteral("B")), 0.001) << nr;
            EXPECT_EQ(q.AsInteger(QStringLiteral("N")), fall.Shop ? 1 : 2) << nr;
            nummern << nr;
        }
    }
    EXPECT_GE(nummern.size(), belege);
    for (int i = 1; i <= nummern.size(); ++i)
        EXPECT_TRUE(nummern.contains(i)) << "receipt " << i << " is missing";

    // The closing and its export.
    TTagesabrechnungAuftrag z;
    z.Firma = 1;
    z.Kassa = 1;
    z.Datum = Now();
    z.Kasse = fall.Shop ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro;
    ASSERT_GT(SchreibeTagesabrechnung(z, db).Nummer, 0);
    const QString export_ = dir.filePath(QStringLiteral("export"));
    QDir().mkpath(export_);
    TDsfinvAuftrag a;
    a.Ordner = export_;
    a.Von = Now().date().addDays(-1);
    a.Bis = Now().date().addDays(1);
    a.Firma = 1;
    a.Kassa = a.KassenFilter = 1;
    a.KassenSichV = true;
    a.KassenID = client;
    a.Kasse = z.Kasse;
    SchreibeDsfinvExport(a, db);

    QSet<qint64> exportiert;
    for (const auto& zeile : Datei(export_, QStringLiteral("transactions_tse.csv")))
        if (!zeile.value(QStringLiteral("TSE_TANR")).isEmpty())
            exportiert << zeile.value(QStringLiteral("TSE_TANR")).toLongLong();
    const QMap<qint64, bool> log = TseLog(ordner, client.toUtf8());
    ASSERT_FALSE(log.isEmpty());
    for (auto it = log.cbegin(); it != log.cend(); ++it) {
        EXPECT_TRUE(it.value()) << "TSE transaction " << it.key() << " is left open";
        EXPECT_TRUE(exportiert.contains(it.key())) << "TSE transaction " << it.key() << " is missing from transactions_tse.csv";
    }
    // The aborted receipts: in transactions.csv with their type, and each named in the activity log.
    int abbrueche = 0;
    for (const auto& zeile : Datei(export_, QStringLiteral("transactions.csv")))
        if (zeile.value(QStringLiteral("BON_TYP")) == QLatin1String("AVBelegabbruch"))
            ++abbrueche;
    EXPECT_EQ(abbrueche, CountRows(db, QStringLiteral("TseBelegabbrueche")));
    EXPECT_EQ(abbrueche, log.size() - nummern.size());
    EXPECT_GT(abbrueche, 0) << "no kill fell into a TSE transaction";
    EXPECT_EQ(CountRows(db, QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%als Belegabbruch%'")), abbrueche);
#endif
}

INSTANTIATE_TEST_SUITE_P(Kassen, TseAbsturzTest,
                         ::testing::Values(TFall{TSqlDialect::SQLite, true}, TFall{TSqlDialect::SQLite, false},
                                           TFall{TSqlDialect::PostgreSQL, true}, TFall{TSqlDialect::PostgreSQL, false}),
                         [](const ::testing::TestParamInfo<TFall>& i) {
                             return std::string(i.param.Dialekt == TSqlDialect::SQLite ? "SQLite" : "PostgreSQL") +
                                    (i.param.Shop ? "_Laden" : "_Restaurant");
                         });

} // namespace

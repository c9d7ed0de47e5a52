// Two workstations whose TSEs number alike (two software TSEs, each counting from 1), each with its shop till
// ("KASSE<n>") and its restaurant till ("GASTRO<n>"). For every kind of TSE transaction of the tills (a sale, a
// storno, a cash movement, a settlement, an order round) and every step of it (before and after the TSE's start,
// before and after its finish, after the commit) the first workstation records it whole, the second one the same
// with the same transaction number and signature counter and is killed at the step; its next start settles what
// it left. Afterwards every transaction of each TSE's own log is finished and stands in its own till's export (a
// receipt, a cash movement, an aborted receipt or an order), and no record of the first till explains a
// transaction of the second.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "support/rulesdb.h"
#include "support/testdb.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/fiscal/tse_bestellungen.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/helfer/tse_vorgang.h"
#include "tills/tsetest.h"

#include <QDir>
#include <QLibrary>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

using tsevorgang::Client;

// One transaction of the TSE's own log (one file per message, as its README lays them out).
struct TLogTransaktion {
    QString Client;
    bool Beendet = false;
    qint64 Zaehler = -1;  // of the finish
    QString Typ;          // of the finish
};
QMap<qint64, TLogTransaktion> TseLog(const QString& ordner) {
    QMap<qint64, TLogTransaktion> r;
    const QDir d(QDir(ordner).filePath(QStringLiteral("TSE_PROTOKOLL")));
    for (const QString& name : d.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile f(d.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray b = f.readAll();
        const auto zahl = [&b](int pos, int bytes) {
            quint64 w = 0;
            for (int i = 0; i < bytes; ++i)
                w = (w << 8) | static_cast<unsigned char>(b[pos + i]);
            return w;
        };
        if (!b.startsWith("RVTSELOG") || b.size() < 44)
            continue;
        const qint64 nummer = static_cast<qint64>(zahl(10, 8));
        const int laenge = static_cast<int>(zahl(34, 2));
        TLogTransaktion& t = r[nummer];
        t.Client = QString::fromUtf8(b.mid(36, laenge));
        if (b[9] == 2) {
            t.Beendet = true;
            t.Zaehler = static_cast<qint64>(zahl(18, 8));
            const int typLaenge = static_cast<int>(zahl(36 + laenge, 2));
            t.Typ = QString::fromUtf8(b.mid(38 + laenge, typLaenge));
        }
    }
    return r;
}
qint64 Naechste(const QString& ordner) {
    const QMap<qint64, TLogTransaktion> log = TseLog(ordner);
    return log.isEmpty() ? 1 : log.lastKey() + 1;
}

// The fields of the files of an export, by their header.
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

// The records of the database that name a TSE transaction: the till's client, its TSE (serial or public key)
// and the transaction's number and signature counter.
struct TSatz {
    QString Tabelle, Client, Seriennummer, PublicKey;
    qint64 Nummer = -1, Zaehler = -1;
};
QList<TSatz> Saetze(const QSqlDatabase& db) {
    QList<TSatz> r;
    for (const char* t : {"Barverkaeufe", "BarverkaeufeGastro", "KassenbuchShop", "KassenbuchGastro", "TseBelegabbrueche", "TseBestellungen"}) {
        const QString tabelle = QString::fromLatin1(t);
        const bool tse = tabelle.startsWith(QLatin1String("Tse"));
        TQuery q(db, QStringLiteral("select JWSString") + (tse ? QStringLiteral(", TseSeriennummer") : QString()) + QStringLiteral(" from ") +
                         tabelle + QStringLiteral(" where JWSString like 'V0;%'"));
        for (q.Open(); !q.Eof(); q.Next()) {
            const auto f = LiesTseQrText(q.AsString(QStringLiteral("JWSString")));
            if (f)
                r << TSatz{tabelle, f->ClientID, tse ? q.AsString(QStringLiteral("TseSeriennummer")) : QString(), f->PublicKey, f->Transaktion,
                           f->Signaturzaehler};
        }
    }
    return r;
}

struct TWorkstation {
    int Kassa = 0;
    QString Ordner;
    std::unique_ptr<TTseDienst> Tse;
};

// Finishes the TSE refused, as the drivers write them into the activity log.
int AbgelehnteAbschluesse(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung like 'Fehler worm_transaction_finish%'"));
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

class TseSchritteTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(TseSchritteTest, EachStepOfEachKindKilledOnTheSecondTillLeavesEveryTransactionInItsOwnTillsExport) {
#ifndef RV_TSE_SCHRITT
    GTEST_SKIP() << "no crash helper";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTestDatabase tdb(GetParam(), dir.filePath(QStringLiteral("RudadaVidezad.db")));
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    InsertRow(db, QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Muster GmbH"}});
    InsertRow(db, QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                           {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    InsertRow(db, QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_BV_Nummer", 0}});
    InsertRow(db, QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_BV_Nummer", 0}});
    for (auto [artikel, klasse] : {std::pair{"A", 1}, {"BIER", 1}, {"SUPPE", 2}})
        InsertRow(db, QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", artikel}, {"MWST", klasse}});
    for (const int t : {11, 12, 21, 22})
        InsertRow(db, QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Ort", 1}, {"Titel", QStringLiteral("Tisch %1").arg(t)},
                                                        {"Gesperrt", 0}, {"Guthaben", 0.0}, {"GuthabenAktiv", 0}});

    // Two TSEs, each counting from 1, one per workstation; both tills of a workstation sign on it.
    std::array<TWorkstation, 2> platz;
    {
        // The test process loads the library under several paths (a copy per test, the built one), so the image
        // loaded here may be a second one, which the first of two drivers takes with it when it goes: held, it stays.
        QLibrary gehalten(QStringLiteral(RV_WORMAPI_PATH));
        gehalten.setLoadHints(QLibrary::PreventUnloadHint);
        ASSERT_TRUE(gehalten.load()) << gehalten.errorString().toStdString();
    }
    for (int k = 0; k < 2; ++k) {
        platz[size_t(k)].Kassa = k + 1;
        platz[size_t(k)].Ordner = dir.filePath(QStringLiteral("tse%1").arg(k + 1));
        TseEinrichten(platz[size_t(k)].Ordner);
        platz[size_t(k)].Tse = std::make_unique<TTseDienst>(QStringLiteral(RV_WORMAPI_PATH), [] { return QStringList(); });
        TTseStartDaten d;
        d.ClientID = Client(QStringLiteral("laden"), k + 1);
        d.Pin = QString::fromLatin1(kTestTsePin);
        d.Laufwerk = platz[size_t(k)].Ordner;
        ASSERT_TRUE(platz[size_t(k)].Tse->Starten(d).Bereit);
    }
    TWorkstation& eins = platz[0];
    TWorkstation& zwei = platz[1];
    ASSERT_NE(eins.Tse->Zustand().Seriennummer, zwei.Tse->Zustand().Seriennummer);
    const auto vorgang = [&](TWorkstation& p, const QString& art) {
        tsevorgang::TVorgang v;
        v.Art = art;
        v.Kassa = p.Kassa;
        return tsevorgang::Ausfuehren(v, *p.Tse, db);
    };

    int geprueft = 0;
    for (const QString& art : tsevorgang::kArten) {
        for (const QString& schritt : tsevorgang::kSchritte) {
            SCOPED_TRACE(QString(art + QLatin1Char(' ') + schritt).toStdString());
            // each till a receipt the storno can take back, then both TSEs at the same number
            if (art == QLatin1String("storno")) {
                for (TWorkstation* p : {&eins, &zwei})
                    ASSERT_TRUE(vorgang(*p, QStringLiteral("laden")));
            }
            while (Naechste(eins.Ordner) != Naechste(zwei.Ordner))
                ASSERT_TRUE(vorgang(Naechste(eins.Ordner) < Naechste(zwei.Ordner) ? eins : zwei, QStringLiteral("laden")));
            const qint64 nummer = Naechste(zwei.Ordner);
            const QString client = Client(art, 2);

            ASSERT_TRUE(vorgang(eins, art));
            QProcess kasse;
            kasse.start(QStringLiteral(RV_TSE_SCHRITT), tdb.ProcessArguments() << QStringLiteral(RV_WORMAPI_PATH) << zwei.Ordner
                                                                               << QString::fromLatin1(kTestTsePin) << QStringLiteral("2")
                                                                               << art << schritt);
            ASSERT_TRUE(kasse.waitForStarted(30000));
            QByteArray ausgabe;
            while (!ausgabe.contains('\n') && kasse.waitForReadyRead(60000))
                ausgabe += kasse.readAllStandardOutput();
            ASSERT_EQ(ausgabe.trimmed(), QByteArray("HALT ") + schritt.toUtf8()) << kasse.readAllStandardError().toStdString();
            kasse.kill();
            ASSERT_TRUE(kasse.waitForFinished(30000));

            // The second till starts again.
            const int abgelehntVorher = AbgelehnteAbschluesse(db);
            const QStringList fehler = tsevorgang::Start(*zwei.Tse, client, db);
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(OffeneTseNotizen(client, db), 0);
            // what the TSE finished before the kill is read from its log, not finished again: the start writes
            // no refusal of the TSE into the activity log as an error
            EXPECT_EQ(AbgelehnteAbschluesse(db), abgelehntVorher);
            const QMap<qint64, TLogTransaktion> log = TseLog(zwei.Ordner);
            for (auto it = log.cbegin(); it != log.cend(); ++it)
                EXPECT_TRUE(it->Beendet) << "transaction " << it.key() << " is left open";
            if (!log.contains(nummer)) {
                EXPECT_TRUE(schritt == QLatin1String("vor_start")) << "the TSE started nothing";
                continue;
            }
            // The second till's transaction is one of its own records, on its own TSE; the first till holds a
            // record with the same number and signature counter (the TSEs numbered alike), which explains nothing.
            const TLogTransaktion t = log.value(nummer);
            bool eigen = false, fremd = false;
            for (const TSatz& s : Saetze(db)) {
                if (s.Nummer != nummer || s.Zaehler != t.Zaehler)
                    continue;
                if (s.Client == client && s.PublicKey == zwei.Tse->PublicKey())
                    eigen = true;
                if (s.Client == Client(art, 1) && s.PublicKey == eins.Tse->PublicKey())
                    fremd = true;
            }
            EXPECT_TRUE(eigen) << "transaction " << nummer << " of " << client.toStdString() << " stands in no record of its till";
            EXPECT_TRUE(fremd) << "the first till's transaction " << nummer << " numbered otherwise";
            // a round is an order whatever step it was killed at, anything else a receipt, movement or aborted receipt
            if (art == QLatin1String("runde")) {
                EXPECT_EQ(t.Typ, QStringLiteral("Bestellung-V1"));
            }
            ++geprueft;
        }
    }
    EXPECT_EQ(geprueft, static_cast<int>(tsevorgang::kArten.size() * (tsevorgang::kSchritte.size() - 1)));

    // Each till closes its day and exports: every transaction its client has in its TSE's log is finished and
    // stands in its transactions_tse.csv, and nothing else does.
    for (TWorkstation* p : {&eins, &zwei}) {
        for (const TAbrechnungsKasse kasse : {TAbrechnungsKasse::Shop, TAbrechnungsKasse::Gastro}) {
            const bool shop = kasse == TAbrechnungsKasse::Shop;
            const QString client = Client(shop ? QStringLiteral("laden") : QStringLiteral("gastro"), p->Kassa);
            SCOPED_TRACE(client.toStdString());
            TTagesabrechnungAuftrag z;
            z.Firma = 1;
            z.Kassa = p->Kassa;
            z.Datum = Now();
            z.Kasse = kasse;
            ASSERT_GT(SchreibeTagesabrechnung(z, db).Nummer, 0);
            const QString ordner = dir.filePath(QStringLiteral("export_") + client);
            QDir().mkpath(ordner);
            TDsfinvAuftrag a;
            a.Ordner = ordner;
            a.Von = Now().date().addDays(-1);
            a.Bis = Now().date().addDays(1);
            a.Firma = 1;
            a.Kassa = a.KassenFilter = p->Kassa;
            a.KassenSichV = true;
            a.KassenID = client;
            a.Seriennummer = p->Tse->Zustand().Seriennummer;
            a.PublicKey = p->Tse->PublicKey();
            a.Kasse = kasse;
            SchreibeDsfinvExport(a, db);
            QSet<qint64> exportiert;
            for (const auto& zeile : Datei(ordner, QStringLiteral("transactions_tse.csv")))
                if (!zeile.value(QStringLiteral("TSE_TANR")).isEmpty())
                    exportiert << zeile.value(QStringLiteral("TSE_TANR")).toLongLong();
            QSet<qint64> geloggt;
            const QMap<qint64, TLogTransaktion> log = TseLog(p->Ordner);
            for (auto it = log.cbegin(); it != log.cend(); ++it) {
                if (it->Client != client)
                    continue;
                geloggt << it.key();
                EXPECT_TRUE(it->Beendet) << "transaction " << it.key() << " is left open";
                EXPECT_TRUE(exportiert.contains(it.key())) << "transaction " << it.key() << " is missing from transactions_tse.csv";
            }
            for (const qint64 nr : exportiert)
                EXPECT_TRUE(geloggt.contains(nr)) << "transaction " << nr << " is exported but not in the TSE's log of the client";
            EXPECT_FALSE(geloggt.isEmpty());
        }
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TseSchritteTest, AllDialects(), DialectParamName);

} // namespace

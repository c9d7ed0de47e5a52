// The eight official RKSV test scenarios drive the receipt save and the storno of the till: start, standard
// and zero receipts, cancellations, receipts of a failed signature device and changes of the signature card,
// in the scenario's order and at its times. The export of the cash box then passes the independent verifier.
// Kinds the till does not have are left out: training receipts, and the amounts of the special rate
// ("Besonders"), which the till never books. A scenario's cancellation cancels the newest receipt not yet
// cancelled, since the till cancels stored receipts only.

#include "barverkaufstest.h"
#include "dep_pruefer.h"
#include "rksvtest.h"

#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/rules/barverkaufstorno.h"
#include "support/schemas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class RksvSzenarioKasseTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
        // The Austrian rates of the scenario's buckets: normal, reduced 1, reduced 2, zero.
        Saetze(20, 10, 13, 0);
        const char* artikel[] = {"NORMAL", "ERM1", "ERM2", "NULL"};
        for (int k = 0; k < 4; ++k)
            Artikel(QString::fromLatin1(artikel[k]), k + 1);
    }
    void TearDown() override {
        RegisterRksvSignierer({});
        BarverkaufTest::TearDown();
    }

    struct TKarte {
        QString Serial, Zertifikat, Stellen;
    };
    // The card data of a signature device: the stand-in's card of that number.
    TKarte Karte(int geraet) {
        if (!karten.contains(geraet)) {
            tool->Schalter(QStringLiteral("KartenNummer"), QString::number(geraet + 1));
            const TRksvWerkzeug w;
            karten.insert(geraet, {w.ZertifikatseriennummerHex().Text, w.Signaturzertifikat().Text, w.Zertifizierungsstellen().Text});
        }
        tool->Schalter(QStringLiteral("KartenNummer"), QString::number(geraet + 1));
        return karten.value(geraet);
    }

    std::unique_ptr<TRksvStandIn> tool;
    QMap<int, TKarte> karten;
};

TEST_P(RksvSzenarioKasseTest, TheOfficialScenariosVerifyAfterTheSave) {
    for (int szenario = 1; szenario <= 8; ++szenario) {
        SCOPED_TRACE(szenario);
        QFile datei(SchemaPfad(QStringLiteral("rksv/testsuites/TESTSUITE_TEST_SZENARIO_%1.json").arg(szenario)));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        const QJsonObject s = QJsonDocument::fromJson(datei.readAll()).object();
        const QString kassenId = s.value(QStringLiteral("cashBoxId")).toString();
        const QString aes = s.value(QStringLiteral("base64AesKey")).toString();
        ASSERT_FALSE(kassenId.isEmpty());
        TQuery(Db(), QStringLiteral("delete from Barverkaeufe")).ExecSQL();

        TKassenEinstellungen e = Mit();
        e.Rksv.sw_rksv2017 = true;
        e.Rksv.ed_kassenID = kassenId;
        e.Rksv.ed_benutzerschluessel = aes;
        e.Rksv.ed_zda = tool->ZdaID();
        TFiskalLaufzeit f;
        QList<int> offen;  // stored receipts not cancelled yet, newest last
        int belege = 0, stornos = 0, ausgefallen = 0, nullbelege = 0;
        for (const QJsonValue& v : s.value(QStringLiteral("cashBoxInstructionList")).toArray()) {
            const QJsonObject b = v.toObject();
            const QString art = b.value(QStringLiteral("typeOfReceipt")).toString();
            if (art == QLatin1String("TRAINING_BELEG"))
                continue;
            const bool storno = art == QLatin1String("STORNO_BELEG");
            if (storno && offen.isEmpty())
                continue;
            const QDateTime zeit = QDateTime::fromString(b.value(QStringLiteral("dateToUse")).toString(), Qt::ISODate);
            const bool defekt = b.value(QStringLiteral("signatureDeviceDamaged")).toBool();
            // A damaged device signs nothing: the till keeps the card data it had and marks the receipt.
            f.KarteAktiv = !defekt;
            if (!defekt) {
                const TKarte k = Karte(b.value(QStringLiteral("usedSignatureDevice")).toInt());
                e.Rksv.ed_zertifikatseriennummerhex = k.Serial;
                f.Signaturzertifikat = k.Zertifikat;
                f.Zertifizierungsstellen = k.Stellen;
            } else {
                f.Signaturzertifikat = f.Zertifizierungsstellen = QStringLiteral("A");
            }
            if (storno) {
                TStornoLage lage;
                lage.E = e;
                lage.Fiskal = f;
                ASSERT_TRUE(RunInTransaction(Db(), QStringLiteral("Barverkaufstorno"), [&] {
                    SchreibeBarverkaufStorno({1, Periode(), offen.takeLast()}, zeit, lage, Db());
                }));
                ++stornos;
            } else {
                TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
                const QJsonObject betraege = b.value(QStringLiteral("simplifiedReceipt")).toObject();
                const struct {
                    const char* feld;
                    const char* artikel;
                } toepfe[] = {{"taxSetNormal", "NORMAL"}, {"taxSetErmaessigt1", "ERM1"}, {"taxSetErmaessigt2", "ERM2"}, {"taxSetNull", "NULL"}};
                for (const auto& t : toepfe) {
                    const double betrag = betraege.value(QLatin1String(t.feld)).toDouble();
                    if (betrag != 0)
                        Bonzeile(QString::fromLatin1(t.artikel), betrag < 0 ? -1 : 1, std::abs(betrag));
                }
                if (Lokal(QStringLiteral("Artikelpositionen")) == 0) {
                    Bonzeile(QStringLiteral("NULL"), 1, 0);
                    ++nullbelege;
                }
                f.Startbeleg = art == QLatin1String("START_BELEG");
                const TBelegSummen split = Split();
                TBarverkaufBeleg beleg = Beleg(TZahlknopf::Bargeld, split);
                beleg.Erfassung = zeit;
                const TBarverkaufErgebnis r = SpeichereBarverkauf(beleg, split, e, f, {}, Db(), 1);
                ASSERT_TRUE(r.Gespeichert) << b.value(QStringLiteral("receiptIdentifier")).toString().toStdString();
                if (art == QLatin1String("STANDARD_BELEG") && split.Gesamtbetrag != 0)
                    offen << r.Beleg.Nummer;
                f.Startbeleg = false;
            }
            ++belege;
            ausgefallen += defekt ? 1 : 0;
        }

        const TDepExport x = SchreibeDepExport(home->file(QStringLiteral("szenario.json")), 1, kassenId, QDate(2000, 1, 1),
                                               QDate(2100, 1, 1), TBonTabelle::Barverkaeufe, Db());
        QFile dep(x.Datei);
        ASSERT_TRUE(dep.open(QIODevice::ReadOnly));
        const TDepBefund befund = PruefeDep(dep.readAll(), kassenId, QByteArray::fromBase64(aes.toLatin1()));
        EXPECT_TRUE(befund.Fehler.isEmpty()) << befund.Fehler.mid(0, 5).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(befund.Belege, belege);
        EXPECT_EQ(befund.Start, 1);
        EXPECT_EQ(befund.Storno, stornos);
        EXPECT_EQ(befund.Ausgefallen, ausgefallen);
        EXPECT_GE(befund.Null, nullbelege - 1);  // the start receipt is counted apart
        // Each change of the card begins a new group.
        EXPECT_GT(befund.Gruppen, 1);
        EXPECT_GT(stornos, 5);
    }
}

// The scenarios are the same on every database; they run on the embedded one.
INSTANTIATE_TEST_SUITE_P(Sqlite, RksvSzenarioKasseTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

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

// A receipt sold to a customer without VAT ("ohne USt."), with gross and with net prices: 2 × 12.00 at 20 % and
// 11.00 at 10 % are charged their net, 30.00 at no rate, and the signed code carries that as the amount at 0 %
// ("Betrag-Satz-Null"); its storno takes it back there. The amounts are read out of the compact JWS the stand-in
// signed, and the cash box's export verifies with its counter back at 0.
class RksvOhneUstKasseTest : public RksvSzenarioKasseTest {};

TEST_P(RksvOhneUstKasseTest, AReceiptWithoutVatIsSignedAtTheZeroRate) {
    const struct {
        const char* name;
        int preisart;
        double normal, ermaessigt;  // the unit prices keyed
    } faelle[] = {{"gross prices", 1, 12.00, 11.00}, {"net prices", 0, 10.00, 10.00}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TQuery(Db(), QStringLiteral("delete from Barverkaeufe")).ExecSQL();
        Session().CurrentPreisart = fall.preisart;
        const QString aes = tool->AesSchluessel();
        TKassenEinstellungen e = Mit();
        e.Rksv.sw_rksv2017 = true;
        e.Rksv.ed_kassenID = QStringLiteral("KASSE1");
        e.Rksv.ed_benutzerschluessel = aes;
        e.Rksv.ed_zda = tool->ZdaID();
        const TKarte k = Karte(0);
        e.Rksv.ed_zertifikatseriennummerhex = k.Serial;
        TFiskalLaufzeit f;
        f.KarteAktiv = true;
        f.Signaturzertifikat = k.Zertifikat;
        f.Zertifizierungsstellen = k.Stellen;
        const auto speichern = [&](bool mitUst) {
            TBonEingaben ein;
            ein.Kunde = QStringLiteral("0");
            ein.Preisart = fall.preisart;
            ein.MitUst = mitUst;
            const TBelegSummen split = ::ComputeBonSummen(ein, lokal->Db(), Db(), 1).Summen;
            TBarverkaufBeleg beleg = Beleg(TZahlknopf::Bargeld, split);
            beleg.KundeBruttoNetto = mitUst ? 0 : 1;
            const TBarverkaufErgebnis r = SpeichereBarverkauf(beleg, split, e, f, {}, Db(), 1);
            EXPECT_TRUE(r.Gespeichert);
            TQuery(lokal->Db(), QStringLiteral("delete from Artikelpositionen")).ExecSQL();
            return r.Beleg.Nummer;
        };
        f.Startbeleg = true;
        Bonzeile(QStringLiteral("NULL"), 1, 0);
        speichern(true);
        f.Startbeleg = false;
        Bonzeile(QStringLiteral("NORMAL"), 2, fall.normal);
        Bonzeile(QStringLiteral("ERM1"), 1, fall.ermaessigt);
        const int nummer = speichern(false);
        TStornoLage lage;
        lage.E = e;
        lage.Fiskal = f;
        ASSERT_TRUE(RunInTransaction(Db(), QStringLiteral("Barverkaufstorno"), [&] {
            SchreibeBarverkaufStorno({1, Periode(), nummer}, Now(), lage, Db());
        }));

        const TDepExport x = SchreibeDepExport(home->file(QStringLiteral("ohneust.json")), 1, QStringLiteral("KASSE1"), QDate(2000, 1, 1),
                                               QDate(2100, 1, 1), TBonTabelle::Barverkaeufe, Db());
        QFile dep(x.Datei);
        ASSERT_TRUE(dep.open(QIODevice::ReadOnly));
        const TDepBefund b = PruefeDep(dep.readAll(), QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()));
        EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.mid(0, 5).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(b.Storno, 1);
        EXPECT_EQ(b.Umsatz, 0);
        ASSERT_EQ(b.Jws.size(), 3);
        // normal, reduced 1, reduced 2, zero, special: fields 5 to 9 of the signed receipt data
        const QStringList soll[] = {{"0,00", "0,00", "0,00", "30,00", "0,00"}, {"0,00", "0,00", "0,00", "-30,00", "0,00"}};
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QString daten = QString::fromUtf8(QByteArray::fromBase64(b.Jws[i].section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                                           QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            EXPECT_EQ(daten.split(QLatin1Char('_')).mid(5, 5), soll[i - 1]) << daten.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RksvOhneUstKasseTest, AllDialects(), DialectParamName);

} // namespace

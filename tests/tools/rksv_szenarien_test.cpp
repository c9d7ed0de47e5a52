// The eight official RKSV test scenarios drive the signing tool receipt by receipt, as the till signs
// (counter encrypted and decrypted for the check, chain value, signature or failed-device form), and an
// independent verifier checks every chain value, counter and signature. No published outputs exist for the
// scenarios, so the checks are of structure and cryptography, not byte comparisons.

#include "rksv_pruefer.h"
#include "werkzeugtest.h"

#include "core/rules/utils.h"
#include "support/testsupport.h"
#include "support/schemas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The two fixed parts of the JWS that the test puts together itself for a failed device: kKopf is
// the first part and kAusgefallen stands third, where the signature would be. Signed receipts
// don't use them, because the tool returns their JWS complete.
const QString kProgramm = QStringLiteral("ATrustRegistrierkasseExe");
const QString kKopf = QStringLiteral("eyJhbGciOiJFUzI1NiJ9");
const QString kAusgefallen = QStringLiteral("U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg");

// The signing tool in a program folder of its own, run through the program's runner.
class TTool {
public:
    // The tool writes its answers into this subfolder, so it has to exist before the first
    // Schritt.
    TTool() : m_ordner({kProgramm}) { QDir(m_ordner.Pfad()).mkpath(QStringLiteral("Sicherungen")); }
    const TWerkzeugOrdner& Ordner() const { return m_ordner; }

    // The first line of the step's answer; empty with `ok` false when the step failed.
    QString Schritt(QStringList argumente, const QString& datei, int karte, bool& ok) const {
        const QString pfad = m_ordner.Datei(QStringLiteral("Sicherungen/") + datei);
        argumente << QStringLiteral("--outfile") << pfad;
        // Each call is a process of its own. Card number and ZDA reach it only through the
        // environment, so every step names its card anew; exit code 0 is the one sign of success.
        ok = ExecuteAndWait(m_ordner.Datei(kProgramm), argumente,
                            Umgebung({{QStringLiteral("RV_ATRUST_KARTENNUMMER"), QString::number(karte)},
                                      {QStringLiteral("RV_ATRUST_ZDA"), QStringLiteral("AT0")}})) == 0;
        // The answer is read back at once. Later steps may therefore reuse a file name, as the
        // certificate steps of both cards do with "c.txt" further down.
        return ok ? ErsteZeile(pfad) : QString();
    }

private:
    TWerkzeugOrdner m_ordner;
};

// Formats without group separators whatever the locale: 1234.5 becomes "1234,50", -3.2 becomes
// "-3,20" and 0 becomes "0,00". The text goes into the signed data as it stands, so a change of
// format here changes every signature.
QString Betrag(double wert) {
    // The till's amounts: two decimals, decimal comma, leading minus.
    return QString::number(wert, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Maps the scenario's type names to the verifier's kinds. A name that is none of the four compared
// here counts as Normal.
TRksvArt Art(const QString& typ) {
    if (typ == QLatin1String("START_BELEG"))
        return TRksvArt::Start;
    if (typ == QLatin1String("STORNO_BELEG"))
        return TRksvArt::Storno;
    if (typ == QLatin1String("TRAINING_BELEG"))
        return TRksvArt::Training;
    return typ == QLatin1String("NULL_BELEG") ? TRksvArt::Null : TRksvArt::Normal;
}

// The parameter is the number of the scenario, which also picks the JSON file.
class RksvSzenario : public ::testing::TestWithParam<int> {};

// Plays one scenario from its first receipt to its last. Each round builds the receipt's data,
// lets the tool encrypt, chain and sign, and hands the JWS with the expected plain counter to the
// verifier. The counter and the previous JWS carry over from round to round, so the receipts must
// keep the order of the file.
TEST_P(RksvSzenario, EveryChainValueCounterAndSignatureChecks) {
    QFile datei(SchemaPfad(QStringLiteral("rksv/testsuites/TESTSUITE_TEST_SZENARIO_%1.json").arg(GetParam())));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QJsonObject szenario = QJsonDocument::fromJson(datei.readAll()).object();
    const QString kassenId = szenario.value(QStringLiteral("cashBoxId")).toString();
    const QString aesSchluessel = szenario.value(QStringLiteral("base64AesKey")).toString();
    const int geraete = szenario.value(QStringLiteral("numberOfSignatureDevices")).toInt();
    const QJsonArray belege = szenario.value(QStringLiteral("cashBoxInstructionList")).toArray();
    // Malformed JSON or a missing key gives empty strings, 0 and an empty list rather than an
    // error. These three checks stop the test there, before the loop could pass without having
    // checked a receipt.
    ASSERT_FALSE(kassenId.isEmpty());
    ASSERT_GT(geraete, 0);
    ASSERT_GT(belege.size(), 70);

    // Each signature device of the scenario is a card of the tool.
    const TTool tool;
    // Shared by all steps and overwritten by each, so it has to be looked at before the next
    // Schritt runs.
    bool ok = false;
    // Both maps are keyed by the scenario's device number, which starts at 0; the tool's cards
    // start at 1, hence the geraet + 1 in each call.
    QMap<int, QByteArray> zertifikate;
    QMap<int, QString> seriennummern;
    for (int geraet = 0; geraet < geraete; ++geraet) {
        zertifikate[geraet] = QByteArray::fromBase64(
            tool.Schritt({QStringLiteral("--certificate")}, QStringLiteral("ATrustCertificate.txt"), geraet + 1, ok).toLatin1());
        ASSERT_TRUE(ok);
        seriennummern[geraet] = tool.Schritt({QStringLiteral("--certserialhex")}, QStringLiteral("ATrustSeriennummerhex.txt"),
                                             geraet + 1, ok);
        ASSERT_TRUE(ok);
    }
    // Card 1 can answer for all devices, since Schritt gives each card the same ZDA. A failed step
    // would return an empty text and fail the comparison.
    const QString zda = tool.Schritt({QStringLiteral("--zdaid")}, QStringLiteral("ATrustZDA.txt"), 1, ok);
    ASSERT_EQ(zda, QStringLiteral("AT0"));

    // One verifier serves the whole scenario: Pruefen isn't given the previous receipt, so it has
    // to remember it from the call before. A fresh verifier per receipt would lose the chain.
    TRksvPruefer pruefer(zda, kassenId, QByteArray::fromBase64(aesSchluessel.toLatin1()), zertifikate, seriennummern);
    // The running turnover in cents, kept here independently of the tool, so that a wrong
    // encryption can't confirm itself.
    qint64 zaehler = 0;
    QString vorigerJws;
    bool openSslGeprueft = false;
    QMap<TRksvArt, int> arten;
    int ausgefallene = 0;
    for (const QJsonValue& wert : belege) {
        const QJsonObject b = wert.toObject();
        const QString nummer = b.value(QStringLiteral("receiptIdentifier")).toString();
        // Adds the receipt's number to each failure message of this round; without it a failure
        // would not say which receipt of the list it belongs to.
        SCOPED_TRACE(nummer.toStdString());
        const TRksvArt art = Art(b.value(QStringLiteral("typeOfReceipt")).toString());
        const bool ausgefallen = b.value(QStringLiteral("signatureDeviceDamaged")).toBool();
        const int geraet = b.value(QStringLiteral("usedSignatureDevice")).toInt();
        ++arten[art];
        ausgefallene += ausgefallen ? 1 : 0;

        const QJsonObject betraege = b.value(QStringLiteral("simplifiedReceipt")).toObject();
        // The signed text is joined with underscores: "_R1-" and ZDA, cash box id, receipt number,
        // date, five amounts, counter field, certificate serial, chain value. The order is part of
        // what is signed.
        QString daten = QStringLiteral("_R1-") + zda + QLatin1Char('_') + kassenId + QLatin1Char('_') + nummer +
                        QLatin1Char('_') + b.value(QStringLiteral("dateToUse")).toString();
        qint64 cent = 0;
        // The order of the five tax sets is the order of the amounts in the signed text. A set
        // missing from the JSON reads as 0 and appears as "0,00".
        for (const char* satz : {"taxSetNormal", "taxSetErmaessigt1", "taxSetErmaessigt2", "taxSetNull", "taxSetBesonders"}) {
            const double betrag = betraege.value(QString::fromLatin1(satz)).toDouble();
            daten += QLatin1Char('_') + Betrag(betrag);
            // Rounds instead of truncating, because decimal amounts are seldom exact in binary:
            // 0.29 * 100 is slightly below 29 and a plain cast would make it 28. Negative amounts
            // round the same way, -0.29 to -29.
            cent += std::llround(betrag * 100);
        }
        // Training receipts leave the counter alone; cancellations change it by their amount.
        if (art != TRksvArt::Training)
            zaehler += cent;

        // Cancellation and training receipts carry a fixed marker in place of the encrypted
        // counter. For the other kinds the value set here is replaced in the block below.
        QString zaehlerfeld = art == TRksvArt::Storno ? QStringLiteral("U1RP") : QStringLiteral("VFJB");
        if (art != TRksvArt::Storno && art != TRksvArt::Training) {
            const QStringList aes = {QStringLiteral("--aes_key"), aesSchluessel};
            const QStringList beleg = {QStringLiteral("--kassenid"), kassenId, QStringLiteral("--belegnummer"), nummer};
            // The counter is passed in cents and already includes this receipt. Cash box id and
            // receipt number go along because the initialisation vector is derived from them, so
            // equal counters on two receipts encrypt differently.
            zaehlerfeld = tool.Schritt(QStringList{QStringLiteral("--aes_encrypt")} + aes +
                                           QStringList{QStringLiteral("--umsatz"), QString::number(zaehler)} + beleg,
                                       QStringLiteral("ATrustUmsatzZaehlerEncoded.txt"), geraet + 1, ok);
            ASSERT_TRUE(ok);
            // The till's check: decrypting gives the counter back.
            ASSERT_EQ(tool.Schritt(QStringList{QStringLiteral("--aes_decrypt")} + aes +
                                       QStringList{QStringLiteral("--encrypted_data"), zaehlerfeld} + beleg,
                                   QStringLiteral("ATrustUmsatzZaehlerDecoded.txt"), geraet + 1, ok),
                      QString::number(zaehler));
        }
        // The serial must be that of the device which signs below; a scenario may change devices
        // from one receipt to the next.
        daten += QLatin1Char('_') + zaehlerfeld + QLatin1Char('_') + seriennummern.value(geraet);
        // The start receipt has no predecessor and is chained to the cash box id. Each later one
        // is chained to the complete JWS before it, even if that one has the failed-device form.
        daten += QLatin1Char('_') + tool.Schritt({QStringLiteral("--hash_sig_voriger_beleg"),
                                                  art == TRksvArt::Start ? kassenId : vorigerJws},
                                                 QStringLiteral("ATrustVorigerBeleg.txt"), geraet + 1, ok);
        ASSERT_TRUE(ok);

        QString jws;
        if (ausgefallen) {
            // With the device failed, the payload is still encoded by the tool, but header and
            // third part are the constants. The result has the three dot-separated parts of a
            // signed JWS, so it can be chained and split like one.
            jws = kKopf + QLatin1Char('.') +
                  tool.Schritt({QStringLiteral("--base64url_encode"), daten}, QStringLiteral("ATrustBase64Url.txt"), geraet + 1, ok) +
                  QLatin1Char('.') + kAusgefallen;
        } else {
            jws = tool.Schritt({QStringLiteral("--signjws"), daten}, QStringLiteral("ATrustSignJWS.txt"), geraet + 1, ok);
        }
        // Covers both branches, as each of them runs exactly one step.
        ASSERT_TRUE(ok);

        // The counter is handed over in plain form for the verifier to compare with the receipt's.
        // An empty list means no findings; EXPECT lets the remaining receipts run after a failure.
        const QStringList fehler = pruefer.Pruefen({jws, art, ausgefallen, geraet, nummer, zaehler});
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();

        // The first ordinary signed receipt of the scenario is also checked by OpenSSL itself: the signature
        // with "openssl dgst", the counter with "openssl enc".
        if (!openSslGeprueft && !ausgefallen && art == TRksvArt::Normal) {
            openSslGeprueft = true;
            // Header, payload and signature. The signature covers the first two in their encoded
            // form with the dot between them, so they are joined again below and not decoded.
            const QStringList teile = jws.split(QLatin1Char('.'));
            const auto rs = QByteArray::fromBase64(teile.at(2).toLatin1(), QByteArray::Base64UrlEncoding);
            EXPECT_TRUE(OpenSslPrueftSignatur(tool.Ordner().Pfad(), zertifikate.value(geraet),
                                              (teile.at(0) + QLatin1Char('.') + teile.at(1)).toLatin1(), rs,
                                              QStringLiteral("-sha256")));
            ASSERT_TRUE(tool.Ordner().Schreiben(QStringLiteral("zaehler.bin"), QByteArray::fromBase64(zaehlerfeld.toLatin1())));
            // The vector is the first 16 bytes, one AES block, of the SHA-256 over cash box id and
            // receipt number joined without a separator.
            const QByteArray iv = QCryptographicHash::hash((kassenId + nummer).toUtf8(), QCryptographicHash::Sha256).left(16);
            const TLauf klar = Starten(
                QStringLiteral("openssl"),
                {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ctr"), QStringLiteral("-K"),
                 QString::fromLatin1(QByteArray::fromBase64(aesSchluessel.toLatin1()).toHex()), QStringLiteral("-iv"),
                 QString::fromLatin1(iv.toHex()), QStringLiteral("-in"), tool.Ordner().Datei(QStringLiteral("zaehler.bin"))});
            ASSERT_EQ(klar.code, 0);
            // Counter mode adds no padding, so an eight-byte counter comes back as exactly eight
            // bytes.
            ASSERT_EQ(klar.ausgabe.size(), 8);
            qint64 entschluesselt = 0;
            // Reads the bytes as a big-endian number in two's complement: 00 00 00 00 00 00 01 2C
            // gives 300, eight times FF gives -1. The shift is done unsigned, and unsigned char
            // keeps a byte from 0x80 upwards from spreading its sign over the bits already read.
            for (const char c : klar.ausgabe)
                entschluesselt = static_cast<qint64>(static_cast<quint64>(entschluesselt) << 8 | static_cast<unsigned char>(c));
            EXPECT_EQ(entschluesselt, zaehler);
        }
        // Set for signed and failed receipts alike and only at the end, since the chain step above
        // still needs the predecessor.
        vorigerJws = jws;
    }
    // Guards against a scenario without an ordinary signed receipt, for which the OpenSSL block
    // would be skipped silently.
    EXPECT_TRUE(openSslGeprueft);
    // Every kind of receipt of the scenario was signed, and the failed-device form was used.
    EXPECT_EQ(arten.value(TRksvArt::Start), 1);
    for (const TRksvArt art : {TRksvArt::Normal, TRksvArt::Null, TRksvArt::Storno, TRksvArt::Training})
        EXPECT_GT(arten.value(art), 10);
    EXPECT_GT(ausgefallene, 10);
}

// The end of Range is exclusive, so the scenarios 1 to 8 run, named "Szenario1" to "Szenario8".
INSTANTIATE_TEST_SUITE_P(Szenarien, RksvSzenario, ::testing::Range(1, 9),
                         [](const auto& info) { return "Szenario" + std::to_string(info.param); });

// The verifier itself must catch what the scenarios never show: a broken chain, a wrong counter, a signature
// of another card.
TEST(RksvPruefer, CatchesBrokenChainWrongCounterAndForeignSignature) {
    const TTool tool;
    bool ok = false;
    const QString schluessel = tool.Schritt({QStringLiteral("--aes_generate")}, QStringLiteral("ATrustAes.txt"), 1, ok);
    const QByteArray zert1 = QByteArray::fromBase64(
        tool.Schritt({QStringLiteral("--certificate")}, QStringLiteral("c.txt"), 1, ok).toLatin1());
    const QByteArray zert2 = QByteArray::fromBase64(
        tool.Schritt({QStringLiteral("--certificate")}, QStringLiteral("c.txt"), 2, ok).toLatin1());
    // Card 1's serial goes into every receipt of this test, and the verifiers are all told the
    // same one.
    const QString serial = tool.Schritt({QStringLiteral("--certserialhex")}, QStringLiteral("s.txt"), 1, ok);
    // Builds a signed receipt in three steps: encrypt the counter, hash the predecessor, sign.
    // Counter and predecessor are free arguments, so a receipt can be correctly signed and still
    // wrong in exactly one respect. The amounts stay fixed and aren't tied to the counter.
    const auto beleg = [&](const QString& nummer, qint64 zaehler, const QString& vorher, int karte) {
        const QString feld = tool.Schritt({QStringLiteral("--aes_encrypt"), QStringLiteral("--aes_key"), schluessel,
                                           QStringLiteral("--umsatz"), QString::number(zaehler), QStringLiteral("--kassenid"),
                                           QStringLiteral("KASSE1"), QStringLiteral("--belegnummer"), nummer},
                                          QStringLiteral("e.txt"), karte, ok);
        const QString kette = tool.Schritt({QStringLiteral("--hash_sig_voriger_beleg"), vorher}, QStringLiteral("h.txt"), karte, ok);
        return tool.Schritt({QStringLiteral("--signjws"), QStringLiteral("_R1-AT0_KASSE1_") + nummer +
                                                              QStringLiteral("_2024-01-01T10:00:00_1,00_0,00_0,00_0,00_0,00_") +
                                                              feld + QLatin1Char('_') + serial + QLatin1Char('_') + kette},
                            QStringLiteral("j.txt"), karte, ok);
    };
    const QByteArray aes = QByteArray::fromBase64(schluessel.toLatin1());
    const QString start = beleg(QStringLiteral("1"), 0, QStringLiteral("KASSE1"), 1);
    {
        TRksvPruefer pruefer(QStringLiteral("AT0"), QStringLiteral("KASSE1"), aes, {{0, zert1}}, {{0, serial}});
        // The intact receipt must pass first; otherwise the refusal below could have another cause
        // than the chain.
        EXPECT_TRUE(pruefer.Pruefen({start, TRksvArt::Start, false, 0, QStringLiteral("1"), 0}).isEmpty());
        // Chained to the cash box id instead of the start receipt.
        const QString falscheKette = beleg(QStringLiteral("2"), 100, QStringLiteral("KASSE1"), 1);
        EXPECT_FALSE(pruefer.Pruefen({falscheKette, TRksvArt::Normal, false, 0, QStringLiteral("2"), 100}).isEmpty());
    }
    {
        // A new verifier, because the one above has already been given a second receipt.
        TRksvPruefer pruefer(QStringLiteral("AT0"), QStringLiteral("KASSE1"), aes, {{0, zert1}}, {{0, serial}});
        // Called only to give the verifier the predecessor; its result was checked in the block
        // above.
        pruefer.Pruefen({start, TRksvArt::Start, false, 0, QStringLiteral("1"), 0});
        // Counter 100 encrypted, 200 expected.
        EXPECT_FALSE(pruefer.Pruefen({beleg(QStringLiteral("2"), 100, start, 1), TRksvArt::Normal, false, 0, QStringLiteral("2"), 200})
                         .isEmpty());
    }
    {
        // Same receipt and same serial as before, but device 0 now has the certificate of card 2.
        // The signature of card 1 must not verify against it.
        TRksvPruefer pruefer(QStringLiteral("AT0"), QStringLiteral("KASSE1"), aes, {{0, zert2}}, {{0, serial}});
        EXPECT_FALSE(pruefer.Pruefen({start, TRksvArt::Start, false, 0, QStringLiteral("1"), 0}).isEmpty());
    }
}

} // namespace

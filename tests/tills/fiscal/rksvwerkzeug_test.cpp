// The exchange with the signing tool, run against the stand-in in the test's program folder: answers read from
// a private folder that is gone afterwards, a tool that is missing or hangs, and the signature of receipt data
// checked with OpenSSL against the card's certificate.

#include "rksv_pruefer.h"
#include "rksvtest.h"
#include "werkzeugtest.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "support/testsupport.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvpruefung.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/fiscal/rksvwerkzeug.h"

#include <QDir>
#include <functional>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

class RksvWerkzeugTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        tool = std::make_unique<TRksvStandIn>();
    }
    std::unique_ptr<TRksvStandIn> tool;
};

TEST_F(RksvWerkzeugTest, AnswersAreReadFromAPrivateFolderThatIsGoneAfterwards) {
    const TRksvWerkzeug w;
    EXPECT_EQ(w.Programm(), ProgramFolder() + QStringLiteral("ATrustRegistrierkasseExe"));
    const TRksvAntwort serial = w.ZertifikatseriennummerHex();
    ASSERT_TRUE(serial.Ok());
    EXPECT_EQ(serial.Text, tool->SeriennummerHex());
    const TRksvAntwort zert = w.Signaturzertifikat();
    ASSERT_TRUE(zert.Ok());
    EXPECT_TRUE(zert.Text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(QByteArray::fromBase64(zert.Text.trimmed().toLatin1()), tool->ZertifikatDer());

    // The key's answer: where the tool wrote it, and who could read that folder meanwhile.
    ErsetzeSchritt(QStringLiteral("--aes_generate"),
                   QStringLiteral("echo \"$OUT\" > \"$DIR/pfad.txt\"; stat -c %a \"$(dirname \"$OUT\")\" > \"$DIR/rechte.txt\"; "
                                  "\"$DIR/ATrustRegistrierkasseExe.echt\" \"$@\""));
    const TRksvAntwort key = w.NeuerAesSchluessel();
    ASSERT_TRUE(key.Ok());
    EXPECT_EQ(QByteArray::fromBase64(key.Text.toLatin1()).size(), 32);
    const QString pfad = ErsteZeile(ProgramFolder() + QStringLiteral("pfad.txt"));
    EXPECT_EQ(ErsteZeile(ProgramFolder() + QStringLiteral("rechte.txt")), QStringLiteral("700"));
    EXPECT_FALSE(pfad.startsWith(ProgramFolder()));
    EXPECT_FALSE(QFileInfo::exists(pfad));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(pfad).absolutePath()));
}

TEST_F(RksvWerkzeugTest, AMissingFailingOrHangingToolIsAFailedStep) {
    EXPECT_EQ(TRksvWerkzeug(ProgramFolder() + QStringLiteral("fehlt")).ZdaID().Code, -1);
    tool->Schalter(QStringLiteral("Fehler_zdaid"), QStringLiteral("7"));
    EXPECT_EQ(TRksvWerkzeug().ZdaID().Code, 7);
    // Exit code 0 without an answer is no value.
    ErsetzeSchritt(QStringLiteral("--zdaid"), QStringLiteral(": > \"$OUT\""));
    EXPECT_EQ(TRksvWerkzeug().ZdaID().Code, 2);
    ErsetzeSchritt(QStringLiteral("--zdaid"), QStringLiteral("exec sleep 30"));
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_EQ(TRksvWerkzeug(RksvWerkzeugDatei(), 300).ZdaID().Code, -1);
    EXPECT_LT(uhr.elapsed(), 10000);
}

// With the card the receipt data are signed ES256; the signature verifies with the openssl command line
// against the card's certificate. Without the card the JWS takes the failed-device form.
TEST_F(RksvWerkzeugTest, ReceiptDataAreSignedWithTheCardOrInTheFailedDeviceForm) {
    const TRksvWerkzeug w;
    const QString daten = QStringLiteral("_R1-AT1_KASSE1_20240315-1_2024-03-15T10:30:00_0,00_0,00_0,00_0,00_0,00_") +
                          EncryptUmsatzzaehler(tool->AesSchluessel(), QStringLiteral("KASSE1"), QStringLiteral("20240315-1"), 0) +
                          QLatin1Char('_') + RksvSeriennummer(tool->SeriennummerHex()) + QLatin1Char('_') +
                          HashVorigerBeleg(w, QStringLiteral("KASSE1"));
    EXPECT_TRUE(daten.endsWith(TRksvPruefer::Verkettungswert(QStringLiteral("KASSE1"))));
    const QString zertifikat = w.Signaturzertifikat().Text;
    const TSignJWS s = SigniereBelegdaten(w, true, daten, zertifikat);
    ASSERT_TRUE(s.Ok);
    EXPECT_EQ(s.JWSString, daten);
    EXPECT_TRUE(TRksvPruefer::Es256Prueft(tool->ZertifikatDer(), s.JWSSignatur));
    if (ProgrammDa(QStringLiteral("openssl"))) {
        const QStringList teile = s.JWSSignatur.split(QLatin1Char('.'));
        EXPECT_TRUE(OpenSslPrueftSignatur(ProgramFolder(), tool->ZertifikatDer(), (teile.at(0) + QLatin1Char('.') + teile.at(1)).toLatin1(),
                                          QByteArray::fromBase64(teile.at(2).toLatin1(), QByteArray::Base64UrlEncoding),
                                          QStringLiteral("-sha256")));
    }

    const TSignJWS a = SigniereBelegdaten(w, false, daten, zertifikat);
    ASSERT_TRUE(a.Ok);
    EXPECT_EQ(a.JWSSignatur, QStringLiteral("eyJhbGciOiJFUzI1NiJ9.") +
                                 QString::fromLatin1(daten.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                                 QStringLiteral(".U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg"));

    // A step that fails clears the result; the chain value and the OCR text raise their messages.
    tool->Schalter(QStringLiteral("Fehler_signjws"), QStringLiteral("2"));
    EXPECT_FALSE(SigniereBelegdaten(w, true, daten, zertifikat).Ok);
    tool->Schalter(QStringLiteral("Fehler_base64url_encode"), QStringLiteral("2"));
    EXPECT_FALSE(SigniereBelegdaten(w, false, daten, zertifikat).Ok);
    tool->Schalter(QStringLiteral("Fehler_hash_sig_voriger_beleg"), QStringLiteral("3"));
    try {
        HashVorigerBeleg(w, QStringLiteral("KASSE1"));
        FAIL();
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fehler bei hash_sig_voriger_beleg! 3"));
    }
    EXPECT_FALSE(MakeRksvOcrText(w, s.JWSSignatur).isEmpty());
    tool->Schalter(QStringLiteral("Fehler_ocrcode"), QStringLiteral("2"));
    try {
        MakeRksvOcrText(w, s.JWSSignatur);
        FAIL();
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fehler bei OCR-Text erzeugen! 2"));
    }
}

// An answer that is not the JWS of the data handed over is never taken for a signature.
TEST_F(RksvWerkzeugTest, AnAnswerOfOtherDataIsNoSignature) {
    ErsetzeSchritt(QStringLiteral("--signjws"),
                   QStringLiteral("printf 'eyJhbGciOiJFUzI1NiJ9.X19SMS1hbmRlcmU.AAAA\\r\\n' > \"$OUT\""));
    const TSignJWS s = SigniereBelegdaten(TRksvWerkzeug(), true, QStringLiteral("_R1-AT1_KASSE1_1-1"), TRksvWerkzeug().Signaturzertifikat().Text);
    EXPECT_FALSE(s.Ok);
    EXPECT_EQ(s.Fehler, kFremdeBelegdaten);
}

// The till checks what the tool answers before a receipt counts as signed: a well-formed JWS whose signature
// is not the card's (the tool's "Signatur=falsch", or the certificate of another card), and a chain value other
// than the one of the previous receipt (the tool's "Verkettungswert=falsch") are no signature.
TEST_F(RksvWerkzeugTest, AMisbehavingToolsAnswersAreNoSignature) {
    const TRksvWerkzeug w;
    const QString zertifikat = w.Signaturzertifikat().Text;
    TRksvSignierAuftrag a;
    a.KarteAktiv = true;
    a.AesSchluessel = tool->AesSchluessel();
    a.ZdaID = QStringLiteral("AT1");
    a.KassenID = QStringLiteral("KASSE1");
    a.Belegnummer = QStringLiteral("20240315-2");
    a.DatumZeit = QStringLiteral("2024-03-15T10:30:00");
    a.Betraege = {12.5, 0, 0, 0, 0};
    a.Umsatzzaehler = 1250;
    a.ZertifikatSeriennummerHex = tool->SeriennummerHex();
    a.VorigeSignatur = QStringLiteral("eyJhbGciOiJFUzI1NiJ9.X1IxLUFUMV9LQVNTRTFfMQ.AAAA");
    a.Signaturzertifikat = zertifikat;
    const TSignJWS richtig = SignRksvBeleg(w, a);
    ASSERT_TRUE(richtig.Ok) << richtig.Fehler.toStdString();
    EXPECT_TRUE(richtig.JWSString.endsWith(QLatin1Char('_') + TRksvPruefer::Verkettungswert(a.VorigeSignatur)));
    EXPECT_TRUE(PruefeRksvSignatur(zertifikat, richtig.JWSSignatur));

    const struct {
        const char* fall;
        std::function<void()> vorher;
        QString zertifikat;
        QString fehler;
    } faelle[] = {
        {"wrong signature", [this] { tool->Schalter(QStringLiteral("Signatur"), QStringLiteral("falsch")); }, zertifikat, kFalscheSignatur},
        {"wrong chain value", [this] { tool->Schalter(QStringLiteral("Verkettungswert"), QStringLiteral("falsch")); }, zertifikat,
         kFalscherVerkettungswert},
        {"signed by another card", [this] { tool->Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2")); }, zertifikat,
         kFalscheSignatur},
        {"no certificate read", [] {}, QStringLiteral("A"), kFalscheSignatur},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        for (const char* schalter : {"Signatur", "Verkettungswert", "KartenNummer"})
            tool->Schalter(QLatin1String(schalter), QString());
        f.vorher();
        a.Signaturzertifikat = f.zertifikat;
        const TSignJWS s = SignRksvBeleg(w, a);
        EXPECT_FALSE(s.Ok);
        EXPECT_EQ(s.Fehler, f.fehler);
        EXPECT_TRUE(s.JWSSignatur.isEmpty());
    }
    // The failed-device form needs no certificate; the PEM form of the certificate verifies as well.
    tool->Schalter(QStringLiteral("KartenNummer"), QString());
    a.KarteAktiv = false;
    a.Signaturzertifikat = QStringLiteral("A");
    EXPECT_TRUE(SignRksvBeleg(w, a).Ok);
    QString pem = QStringLiteral("-----BEGIN CERTIFICATE-----\r\n");
    const QString base64 = zertifikat.trimmed();
    for (int i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + QStringLiteral("\r\n");
    pem += QStringLiteral("-----END CERTIFICATE-----\r\n");
    EXPECT_TRUE(PruefeRksvSignatur(pem, richtig.JWSSignatur));
    // Any change of the signed text breaks the signature.
    QString anders = richtig.JWSSignatur;
    anders[anders.indexOf(QLatin1Char('.')) + 5] = anders[anders.indexOf(QLatin1Char('.')) + 5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(PruefeRksvSignatur(zertifikat, anders));
    for (const QString& text : {QStringLiteral("KASSE1"), richtig.JWSSignatur, QStringLiteral("ä")})
        EXPECT_EQ(RksvVerkettungswert(text), TRksvPruefer::Verkettungswert(text));
}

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
#include "tills/fiscal/rksvsignatur.h"
#include "tills/fiscal/rksvwerkzeug.h"

#include <QDir>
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
    const TSignJWS s = SigniereBelegdaten(w, true, daten);
    ASSERT_TRUE(s.Ok);
    EXPECT_EQ(s.JWSString, daten);
    EXPECT_TRUE(TRksvPruefer::Es256Prueft(tool->ZertifikatDer(), s.JWSSignatur));
    if (ProgrammDa(QStringLiteral("openssl"))) {
        const QStringList teile = s.JWSSignatur.split(QLatin1Char('.'));
        EXPECT_TRUE(OpenSslPrueftSignatur(ProgramFolder(), tool->ZertifikatDer(), (teile.at(0) + QLatin1Char('.') + teile.at(1)).toLatin1(),
                                          QByteArray::fromBase64(teile.at(2).toLatin1(), QByteArray::Base64UrlEncoding),
                                          QStringLiteral("-sha256")));
    }

    const TSignJWS a = SigniereBelegdaten(w, false, daten);
    ASSERT_TRUE(a.Ok);
    EXPECT_EQ(a.JWSSignatur, QStringLiteral("eyJhbGciOiJFUzI1NiJ9.") +
                                 QString::fromLatin1(daten.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                                 QStringLiteral(".U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg"));

    // A step that fails clears the result; the chain value and the OCR text raise their messages.
    tool->Schalter(QStringLiteral("Fehler_signjws"), QStringLiteral("2"));
    EXPECT_FALSE(SigniereBelegdaten(w, true, daten).Ok);
    tool->Schalter(QStringLiteral("Fehler_base64url_encode"), QStringLiteral("2"));
    EXPECT_FALSE(SigniereBelegdaten(w, false, daten).Ok);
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
    EXPECT_FALSE(SigniereBelegdaten(TRksvWerkzeug(), true, QStringLiteral("_R1-AT1_KASSE1_1-1")).Ok);
}

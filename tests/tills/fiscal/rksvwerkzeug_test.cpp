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
#include <QThread>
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

// An answer file longer than any the tool writes is no answer: it is refused, not read whole into memory.
TEST_F(RksvWerkzeugTest, AnAnswerBeyondTheLimitIsAFailedStep) {
    struct Fall {
        qsizetype zeichen;
        int code;
    };
    for (const Fall f : {Fall{kMaxRksvAntwortBytes - 2, 0}, Fall{kMaxRksvAntwortBytes, 2}, Fall{64 * 1024 * 1024, 2}}) {
        // One line of the given length and its CR LF.
        ErsetzeSchritt(QStringLiteral("--zdaid"),
                       QStringLiteral("{ head -c %1 /dev/zero | tr '\\0' 'A'; printf '\\r\\n'; } > \"$OUT\"").arg(f.zeichen));
        const TRksvAntwort a = TRksvWerkzeug().ZdaID();
        EXPECT_EQ(a.Code, f.code) << f.zeichen;
        EXPECT_EQ(a.Text.size(), f.code == 0 ? f.zeichen : 0) << f.zeichen;
    }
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

// An answer that is not the JWS of the data handed over is never taken for a signature, and says which it is:
// something that is no JWS at all, or the JWS of other receipt data.
TEST_F(RksvWerkzeugTest, AnAnswerOfOtherDataOrNoJwsIsNoSignature) {
    const QString zertifikat = TRksvWerkzeug().Signaturzertifikat().Text;
    const struct {
        const char* name;
        const char* antwort;
        QString fehler;
    } faelle[] = {
        {"the JWS of other data", "eyJhbGciOiJFUzI1NiJ9.X19SMS1hbmRlcmU.AAAA", kFremdeBelegdaten},
        {"an error text of the tool", "Fehler: Karte gesperrt", kKeineJws},
        {"two parts", "eyJhbGciOiJFUzI1NiJ9.X19SMS1BVDE", kKeineJws},
        {"four parts", "eyJhbGciOiJFUzI1NiJ9.X19SMS1BVDE.AAAA.AAAA", kKeineJws},
        {"a header without ES256", "eyJhbGciOiJub25lIn0.X19SMS1BVDFfS0FTU0UxXzEtMQ.AAAA", kKeineJws},
        {"receipt data that are no Base64url", "eyJhbGciOiJFUzI1NiJ9.X19S*MS1h.AAAA", kKeineJws},
        {"an empty signature", "eyJhbGciOiJFUzI1NiJ9.X19SMS1BVDFfS0FTU0UxXzEtMQ.", kKeineJws},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ErsetzeSchritt(QStringLiteral("--signjws"), QStringLiteral("printf '%1\\r\\n' > \"$OUT\"").arg(QString::fromLatin1(f.antwort)));
        const TSignJWS s = SigniereBelegdaten(TRksvWerkzeug(), true, QStringLiteral("_R1-AT1_KASSE1_1-1"), zertifikat);
        EXPECT_FALSE(s.Ok);
        EXPECT_EQ(s.Fehler, f.fehler);
    }
}

namespace {
// Whether a process lives: it exists and is no zombie (a zombie waits only for its parent to collect it).
bool Lebt(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray t = stat.readAll();
    const int klammer = t.lastIndexOf(')');
    return klammer > 0 && t.mid(klammer + 2, 1) != "Z";
}
// The living processes of a process group.
QList<qint64> Gruppe(qint64 pgid) {
    QList<qint64> lebend;
    for (const QString& eintrag : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool zahl = false;
        const qint64 pid = eintrag.toLongLong(&zahl);
        if (!zahl)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray t = stat.readAll();
        const QList<QByteArray> felder = t.mid(t.lastIndexOf(')') + 2).split(' ');
        if (felder.size() > 2 && felder.at(2).toLongLong() == pgid && felder.at(0) != "Z")
            lebend << pid;
    }
    return lebend;
}
} // namespace

// A tool that starts a child and hangs runs in a process group of its own: the time limit ends the whole
// group, the child with it, so nothing of the tool lives on holding the card reader or the answer folder.
TEST_F(RksvWerkzeugTest, AHangingToolIsEndedWithTheChildItStarted) {
    ErsetzeSchritt(QStringLiteral("--signjws"),
                   QStringLiteral("sleep 300 & echo $! > \"$DIR/kind.pid\"; echo $$ > \"$DIR/werkzeug.pid\"; sleep 300"));
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_EQ(TRksvWerkzeug(RksvWerkzeugDatei(), 1000).SignJws(QStringLiteral("_R1-AT1")).Code, -1);
    EXPECT_LT(uhr.elapsed(), 10000);
    const qint64 werkzeug = ErsteZeile(ProgramFolder() + QStringLiteral("werkzeug.pid")).toLongLong();
    const qint64 kind = ErsteZeile(ProgramFolder() + QStringLiteral("kind.pid")).toLongLong();
    ASSERT_GT(werkzeug, 0);
    ASSERT_GT(kind, 0);
    // the killed processes are gone at once; a zombie child waits for the system to collect it, and a member of
    // the group that a loaded machine has not yet let run dies when it runs next
    QElapsedTimer warten;
    warten.start();
    while ((Lebt(werkzeug) || Lebt(kind) || !Gruppe(werkzeug).isEmpty()) && warten.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_FALSE(Lebt(werkzeug));
    EXPECT_FALSE(Lebt(kind)) << "the child of the tool lives on";
    EXPECT_TRUE(Gruppe(werkzeug).isEmpty()) << "the tool led a group of its own, which is gone";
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

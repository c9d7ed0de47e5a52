// The RKSV signing tool stand-in, driven through the program's runner with the options of the till and
// checked against OpenSSL, zbarimg and coreutils' base32.

#include "werkzeugtest.h"

#include "core/rules/utils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kProgramm = QStringLiteral("ATrustRegistrierkasseExe");
// The first part expected in every JWS of the tool, compared as encoded text.
const QString kKopf = QStringLiteral("eyJhbGciOiJFUzI1NiJ9");
// Takes the place of the signature in the receipt that the QR test puts together itself.
const QString kAusgefallen = QStringLiteral("U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg");
// The data of one receipt. It begins with "_", so splitting gives an empty part and then 12
// fields, among them the counter at index 10 and the chain value at index 12. Both are in standard
// Base64, whose alphabet has no "_", so they cannot break the split.
const QString kBelegdaten = QStringLiteral(
    "_R1-AT1_KASSE1_20240101-57_2024-01-01T10:15:00_12,50_0,00_0,00_0,00_0,00_qceu8cnLJNo=_001A2B3C_xYQy0sEMNew=");

// Gives an empty array when the text cannot be decoded. Padding is accepted here, so the tests
// look for "=" themselves.
QByteArray Base64Url(const QString& text) {
    auto ergebnis = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64UrlEncoding |
                                                                        QByteArray::AbortOnBase64DecodingErrors);
    return ergebnis ? *ergebnis : QByteArray();
}

class RksvSignaturtool : public ::testing::Test {
protected:
    // The answer files go to this folder, so it must exist before the first run.
    void SetUp() override { ASSERT_TRUE(QDir(ordner.Pfad()).mkpath(QStringLiteral("Sicherungen"))); }

    QString Antwortdatei(const QString& name) const { return ordner.Datei(QStringLiteral("Sicherungen/") + name); }

    // One run of the tool as the till makes it; the exit code.
    int Lauf(const QStringList& argumente, const QMap<QString, QString>& schalter = {}) const {
        return ExecuteAndWait(ordner.Datei(kProgramm), argumente, Umgebung(schalter));
    }

    // A step with an answer file: the first line of the answer, after a successful run.
    QString Schritt(QStringList argumente, const QString& datei, const QMap<QString, QString>& schalter = {}) const {
        // The list was taken by value, so the caller's arguments stay unchanged.
        argumente << QStringLiteral("--outfile") << Antwortdatei(datei);
        const int code = Lauf(argumente, schalter);
        // Not an ASSERT, because the fatal checks of GoogleTest work only in functions that return
        // void. After a failed run the function goes on and returns what the answer file holds.
        EXPECT_EQ(code, 0) << argumente.join(QLatin1Char(' ')).toStdString();
        return ErsteZeile(Antwortdatei(datei));
    }

    // The tool answers with the certificate in Base64; the result is the DER form that openssl
    // reads. The switches can select another card.
    QByteArray Zertifikat(const QMap<QString, QString>& schalter = {}) const {
        return QByteArray::fromBase64(
            Schritt({QStringLiteral("--certificate")}, QStringLiteral("ATrustCertificate.txt"), schalter).toLatin1());
    }

    // The data goes to the tool as plain text; the tool encodes it and returns the whole compact
    // JWS.
    QString Signieren(const QString& daten, const QMap<QString, QString>& schalter = {}) const {
        return Schritt({QStringLiteral("--signjws"), daten}, QStringLiteral("ATrustSignJWS.txt"), schalter);
    }

    // Till id and receipt number are fixed, as both enter the initial block. Decryption and the
    // block computed in the counter test must use the same two values.
    QString Verschluesseln(const QString& schluessel, qint64 zaehler) const {
        return Schritt({QStringLiteral("--aes_encrypt"), QStringLiteral("--aes_key"), schluessel,
                        QStringLiteral("--umsatz"), QString::number(zaehler), QStringLiteral("--kassenid"),
                        QStringLiteral("KASSE1"), QStringLiteral("--belegnummer"), QStringLiteral("20240101-57")},
                       QStringLiteral("ATrustUmsatzZaehlerEncoded.txt"));
    }

    TWerkzeugOrdner ordner{{kProgramm}};
};

// The signature of a compact JWS, checked by openssl against the certificate's key.
bool JwsPrueft(const QString& ordner, const QByteArray& zertifikat, const QString& jws) {
    // The signed text is the first two parts as they stand, still encoded. The third is decoded to
    // the raw signature before it is handed over. Anything but three parts fails without starting
    // openssl.
    const QStringList teile = jws.split(QLatin1Char('.'));
    return teile.size() == 3 &&
           OpenSslPrueftSignatur(ordner, zertifikat, (teile.at(0) + QLatin1Char('.') + teile.at(1)).toLatin1(),
                                 Base64Url(teile.at(2)), QStringLiteral("-sha256"));
}

TEST_F(RksvSignaturtool, SignedJwsVerifiesWithOpenSslAgainstTheCertificateKey) {
    const QByteArray zertifikat = Zertifikat();
    ASSERT_FALSE(zertifikat.isEmpty());
    const QString jws = Signieren(kBelegdaten);
    const QStringList teile = jws.split(QLatin1Char('.'));
    ASSERT_EQ(teile.size(), 3);
    EXPECT_EQ(teile.at(0), kKopf);
    // The payload must decode to exactly the data given, leading "_" included.
    EXPECT_EQ(QString::fromUtf8(Base64Url(teile.at(1))), kBelegdaten);
    EXPECT_EQ(Base64Url(teile.at(2)).size(), 64);
    // The URL form of Base64 uses "-" and "_" in place of "+" and "/", and a JWS omits the
    // padding.
    for (const QString& teil : teile)
        EXPECT_FALSE(teil.contains(QLatin1Char('=')) || teil.contains(QLatin1Char('+')) || teil.contains(QLatin1Char('/')));
    EXPECT_TRUE(JwsPrueft(ordner.Pfad(), zertifikat, jws));

    // The same signature over other receipt data must not verify.
    QString gefaelscht = kBelegdaten;
    // Only the amount changes, from 12,50 to 2,50. Header and signature stay those of the valid
    // receipt, so the check can fail only because the signature does not fit the data.
    gefaelscht.replace(QStringLiteral("12,50"), QStringLiteral("2,50"));
    const QString falsch = teile.at(0) + QLatin1Char('.') +
                           QString::fromLatin1(gefaelscht.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                                             QByteArray::OmitTrailingEquals)) +
                           QLatin1Char('.') + teile.at(2);
    EXPECT_FALSE(JwsPrueft(ordner.Pfad(), zertifikat, falsch));
}

// Checks the counter in two ways: the tool must decrypt what it encrypted, and openssl must find
// the same number. The round trip alone would not notice a mistake made in both directions.
TEST_F(RksvSignaturtool, CounterRoundTripsAndMatchesOpenSslAesCtr) {
    const QString schluessel = Schritt({QStringLiteral("--aes_generate")}, QStringLiteral("ATrustAes.txt"));
    ASSERT_EQ(QByteArray::fromBase64(schluessel.toLatin1()).size(), 32);
    // A second key must differ from the first. Both runs write the same answer file, but the first
    // key has already been read into the variable.
    EXPECT_NE(Schritt({QStringLiteral("--aes_generate")}, QStringLiteral("ATrustAes.txt")), schluessel);
    // The two literals are joined by the compiler into "KASSE120240101-57". The first 16 bytes of
    // the hash are the initial block for AES.
    const QByteArray iv = QCryptographicHash::hash("KASSE1" "20240101-57", QCryptographicHash::Sha256).left(16);

    // Covers zero, a negative counter, the largest 32-bit number and 2 to the power of 40, which
    // no longer fits into five bytes.
    for (const qint64 zaehler : {qint64(12345), qint64(0), qint64(-500), qint64(2147483647), qint64(1099511627776)}) {
        SCOPED_TRACE(zaehler);
        const QString verschluesselt = Verschluesseln(schluessel, zaehler);
        // The encrypted counter is 8 bytes long whatever its value, since CTR mode keeps the
        // length of the plain text.
        ASSERT_EQ(QByteArray::fromBase64(verschluesselt.toLatin1()).size(), 8);
        EXPECT_EQ(Schritt({QStringLiteral("--aes_decrypt"), QStringLiteral("--aes_key"), schluessel,
                           QStringLiteral("--encrypted_data"), verschluesselt, QStringLiteral("--kassenid"),
                           QStringLiteral("KASSE1"), QStringLiteral("--belegnummer"), QStringLiteral("20240101-57")},
                          QStringLiteral("ATrustUmsatzZaehlerDecoded.txt")),
                  QString::number(zaehler));

        // OpenSSL's AES-256-CTR with the same key and initial block gives the counter as 8 bytes big-endian.
        ASSERT_TRUE(ordner.Schreiben(QStringLiteral("zaehler.bin"), QByteArray::fromBase64(verschluesselt.toLatin1())));
        // The openssl command takes key and initial block in hex, so the key is converted from
        // Base64 first.
        const TLauf klartext = Starten(
            QStringLiteral("openssl"),
            {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ctr"), QStringLiteral("-K"),
             QString::fromLatin1(QByteArray::fromBase64(schluessel.toLatin1()).toHex()), QStringLiteral("-iv"),
             QString::fromLatin1(iv.toHex()), QStringLiteral("-in"), ordner.Datei(QStringLiteral("zaehler.bin"))});
        ASSERT_EQ(klartext.code, 0) << klartext.fehler.toStdString();
        QByteArray erwartet(8, '\0');
        // Puts the highest byte first: the shift is 56 for i = 0 and 0 for i = 7. 12345 is hex
        // 3039, so the array ends in 30 39 after six zero bytes; -500 ends in FE 0C after six
        // bytes FF.
        for (int i = 0; i < 8; ++i)
            erwartet[i] = static_cast<char>((static_cast<quint64>(zaehler) >> (56 - 8 * i)) & 0xff);
        EXPECT_EQ(klartext.ausgabe.toHex(), erwartet.toHex());
    }
}

TEST_F(RksvSignaturtool, ChainValueIsBase64OfTheFirstEightBytesOfSha256) {
    // The two kinds of text that are chained: the till id for the first receipt and a JWS for the
    // later ones.
    for (const QString& text : QStringList{QStringLiteral("KASSE1"), kKopf + QStringLiteral(".X1IxLUFUMV9LQVNTRTE.abc-_")}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(ordner.Schreiben(QStringLiteral("text.bin"), text.toUtf8()));
        const TLauf hash = Starten(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"),
                                                               QStringLiteral("-binary"), ordner.Datei(QStringLiteral("text.bin"))});
        ASSERT_EQ(hash.code, 0);
        // The hash is computed by openssl as raw bytes; the first eight of them in Base64 must
        // equal the tool's answer.
        EXPECT_EQ(Schritt({QStringLiteral("--hash_sig_voriger_beleg"), text}, QStringLiteral("ATrustVorigerBeleg.txt")),
                  QString::fromLatin1(hash.ausgabe.left(8).toBase64()));
    }
}

TEST_F(RksvSignaturtool, Base64urlEncodingCarriesNoPadding) {
    // One and two extra characters give three lengths in a row, so each remainder of a division by
    // three occurs. These are the cases in which Base64 would add no, one or two "=".
    for (const QString& daten : QStringList{kBelegdaten, kBelegdaten + QLatin1Char('x'), kBelegdaten + QStringLiteral("xy")}) {
        const QString kodiert = Schritt({QStringLiteral("--base64url_encode"), daten}, QStringLiteral("ATrustBase64Url.txt"));
        EXPECT_FALSE(kodiert.contains(QLatin1Char('=')));
        EXPECT_EQ(QString::fromUtf8(Base64Url(kodiert)), daten);
    }
}

// Each row sets one switch and expects one exit code. The same number means different things for
// different options: 2 is a missing card for --check_card, but one of the software states for
// --check_software.
TEST_F(RksvSignaturtool, ChecksAnswerWithTheCodesTheTillInterprets) {
    struct Fall {
        const char* schalter;
        const char* wert;
        const char* option;
        int code;
    };
    const Fall faelle[] = {
        {"RV_ATRUST_KARTE", "aktiv", "--check_card", 0},
        {"RV_ATRUST_KARTE", "nicht_aktiviert", "--check_card", 1},
        {"RV_ATRUST_KARTE", "keine", "--check_card", 2},
        {"RV_ATRUST_SOFTWARE", "0", "--check_software", 0},
        {"RV_ATRUST_SOFTWARE", "2", "--check_software", 2},
        {"RV_ATRUST_SOFTWARE", "3", "--check_software", 3},
        {"RV_ATRUST_SOFTWARE", "4", "--check_software", 4},
        {"RV_ATRUST_SOFTWARE", "5", "--check_software", 5},
        // An unusable signing software makes every other step report "not initialised".
        {"RV_ATRUST_SOFTWARE", "4", "--check_card", 1},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.schalter) + "=" + fall.wert + " " + fall.option);
        EXPECT_EQ(Lauf({QString::fromLatin1(fall.option)}, {{QString::fromLatin1(fall.schalter), QString::fromLatin1(fall.wert)}}),
                  fall.code);
    }
    // With unusable software a step that should write an answer ends with 1 and leaves no file
    // behind. The file name is used nowhere else in this test, so its absence is conclusive.
    EXPECT_EQ(Lauf({QStringLiteral("--certserial"), QStringLiteral("--outfile"), Antwortdatei(QStringLiteral("s.txt"))},
                   {{QStringLiteral("RV_ATRUST_SOFTWARE"), QStringLiteral("2")}}),
              1);
    EXPECT_FALSE(QFile::exists(Antwortdatei(QStringLiteral("s.txt"))));
    EXPECT_EQ(Lauf({QStringLiteral("--unbekannt")}), 4);
}

// The till reads its answer from a file, so a failed signature must not leave an older one in
// place. The error switch sets the exit code directly, while both card problems end with 3 here,
// unlike the 2 and 1 they give for --check_card.
TEST_F(RksvSignaturtool, FailingSignatureWritesNoAnswerFile) {
    const QString datei = Antwortdatei(QStringLiteral("ATrustSignJWS.txt"));
    struct Fall {
        const char* schalter;
        const char* wert;
        int code;
    };
    for (const Fall& fall : {Fall{"RV_ATRUST_FEHLER_SIGNJWS", "2", 2}, Fall{"RV_ATRUST_FEHLER_SIGNJWS", "7", 7},
                             Fall{"RV_ATRUST_KARTE", "keine", 3}, Fall{"RV_ATRUST_KARTE", "nicht_aktiviert", 3}}) {
        SCOPED_TRACE(std::string(fall.schalter) + "=" + fall.wert);
        // The answer of an earlier receipt is still there: it must not pass for this one.
        ASSERT_TRUE(ordner.Schreiben(QStringLiteral("Sicherungen/ATrustSignJWS.txt"), "eyJ.alt.alt\r\n"));
        EXPECT_EQ(Lauf({QStringLiteral("--signjws"), kBelegdaten, QStringLiteral("--outfile"), datei},
                       {{QString::fromLatin1(fall.schalter), QString::fromLatin1(fall.wert)}}),
                  fall.code);
        // The file was written just before the run, so the tool itself must have removed it.
        EXPECT_FALSE(QFile::exists(datei));
    }
}

TEST_F(RksvSignaturtool, SerialNumbersValidityAndCertificatesDescribeOneCard) {
    // The till's own path form: program folder, then "Sicherungen\" and the file name.
    ASSERT_EQ(Lauf({QStringLiteral("--certserial"), QStringLiteral("--outfile"),
                    ordner.Pfad() + QStringLiteral("/Sicherungen\\ATrustSeriennummer.txt")}),
              0);
    // Read back through the ordinary path with "/". This works only if the tool took the backslash
    // in its argument as a folder separator.
    const QString dezimal = ErsteZeile(Antwortdatei(QStringLiteral("ATrustSeriennummer.txt")));
    const QString hex = Schritt({QStringLiteral("--certserialhex")}, QStringLiteral("ATrustSeriennummerhex.txt"));
    // The form printed on receipts has at least eight digits, with zeros in front if needed.
    ASSERT_GE(hex.size(), 8);
    // The decimal and the hex answer must name the same number.
    EXPECT_EQ(hex.toULongLong(nullptr, 16), dezimal.toULongLong());

    const QByteArray zertifikat = Zertifikat();
    // The answer for the issuer is the card's own certificate, so both steps must return the same
    // bytes.
    EXPECT_EQ(QByteArray::fromBase64(Schritt({QStringLiteral("--issuer")}, QStringLiteral("ATrustZertifizierungsstellen.txt")).toLatin1()),
              zertifikat);
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("karte.der"), zertifikat));
    const TLauf angaben = Starten(QStringLiteral("openssl"),
                                  {QStringLiteral("x509"), QStringLiteral("-inform"), QStringLiteral("DER"), QStringLiteral("-in"),
                                   ordner.Datei(QStringLiteral("karte.der")), QStringLiteral("-noout"), QStringLiteral("-serial"),
                                   QStringLiteral("-enddate"), QStringLiteral("-dateopt"), QStringLiteral("iso_8601")});
    ASSERT_EQ(angaben.code, 0) << angaben.fehler.toStdString();
    // openssl prints the serial in upper-case hex, so the tool's answer has to use the same
    // spelling.
    EXPECT_TRUE(angaben.ausgabe.contains(QByteArray("serial=" + hex.toLatin1()))) << angaben.ausgabe.toStdString();
    const QString gueltig = Schritt({QStringLiteral("--gueltigkeit")}, QStringLiteral("ATrustGueltigkeit.txt"));
    // With the ISO option openssl prints the end date in the form 2030-01-31, followed by the
    // time. Only these first ten characters are compared, as the time may be written differently.
    EXPECT_TRUE(angaben.ausgabe.contains(QByteArray("notAfter=" + gueltig.left(10).toLatin1()))) << gueltig.toStdString();
    EXPECT_GT(QDate::fromString(gueltig.left(10), Qt::ISODate), QDate::currentDate());

    for (const char* datei : {"ATrustKarte1.key", "ATrustKarte1.crt", "Sicherungen/ATrustAes.txt"}) {
        // The key and certificate files already exist from the steps above; the AES answer is
        // created only now, right before its permissions are read.
        if (QString::fromLatin1(datei).contains(QLatin1String("Aes")))
            Schritt({QStringLiteral("--aes_generate")}, QStringLiteral("ATrustAes.txt"));
        const auto rechte = QFile::permissions(ordner.Datei(QString::fromLatin1(datei)));
        EXPECT_TRUE(rechte.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << datei;
        // Any single one of these bits makes the check fail. Private key and AES key must be
        // readable for the owner only, and the certificate file is held to the same rule.
        EXPECT_FALSE(rechte & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                               QFileDevice::WriteOther))
            << datei;
    }
}

// A switch selects the card by number. Each number must stand for a card with its own key, serial
// and certificate.
TEST_F(RksvSignaturtool, NewCardBringsNewSerialKeyAndCertificate) {
    const QByteArray alt = Zertifikat();
    const QString altSerial = Schritt({QStringLiteral("--certserialhex")}, QStringLiteral("hex.txt"));
    const QMap<QString, QString> neueKarte = {{QStringLiteral("RV_ATRUST_KARTENNUMMER"), QStringLiteral("2")}};
    const QByteArray neu = Zertifikat(neueKarte);
    EXPECT_NE(neu, alt);
    EXPECT_NE(Schritt({QStringLiteral("--certserialhex")}, QStringLiteral("hex.txt"), neueKarte), altSerial);

    const QString jws = Signieren(kBelegdaten, neueKarte);
    EXPECT_TRUE(JwsPrueft(ordner.Pfad(), neu, jws));
    // The counterpart to the line before: a signature of the new card must not verify with the old
    // certificate, otherwise both would share a key.
    EXPECT_FALSE(JwsPrueft(ordner.Pfad(), alt, jws));
    // The old card is still the old card.
    EXPECT_EQ(Zertifikat(), alt);
    // Without the switch the tool must sign with the first card's key again, so using the second
    // card must not have overwritten it.
    EXPECT_TRUE(JwsPrueft(ordner.Pfad(), alt, Signieren(kBelegdaten)));
}

// Steps through the sources of the id: the built-in value AT1, then the control file, then the
// environment.
TEST_F(RksvSignaturtool, ZdaIdComesFromTheControlFile) {
    EXPECT_EQ(Schritt({QStringLiteral("--zdaid")}, QStringLiteral("ATrustZDA.txt")), QStringLiteral("AT1"));
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("ATrustRegistrierkasseExe_Steuerung.ini"), "ZDA=AT0\n"));
    EXPECT_EQ(Schritt({QStringLiteral("--zdaid")}, QStringLiteral("ATrustZDA.txt")), QStringLiteral("AT0"));
    ASSERT_TRUE(ordner.Schreiben(QStringLiteral("ATrustRegistrierkasseExe_Steuerung.ini"), "ZDA=XY1\n"));
    // An id in a form the tool does not accept is refused with 2.
    EXPECT_EQ(Lauf({QStringLiteral("--zdaid"), QStringLiteral("--outfile"), Antwortdatei(QStringLiteral("z.txt"))}), 2);
    // The environment wins over the file.
    EXPECT_EQ(Schritt({QStringLiteral("--zdaid")}, QStringLiteral("ATrustZDA.txt"), {{QStringLiteral("RV_ATRUST_ZDA"), QStringLiteral("AT2")}}),
              QStringLiteral("AT2"));
}

// The QR content of a receipt: its data and the signature in standard Base64.
QString QrInhalt(const QString& jws) {
    // The data is decoded, and the signature changes from the URL form to standard Base64 with
    // padding. With the signature appended, the 13 parts of the receipt data become 14. The text
    // must have three parts, as they are accessed without a check.
    const QStringList teile = jws.split(QLatin1Char('.'));
    return QString::fromUtf8(Base64Url(teile.at(1))) + QLatin1Char('_') + QString::fromLatin1(Base64Url(teile.at(2)).toBase64());
}

TEST_F(RksvSignaturtool, QrPictureDecodesToTheReceiptCode) {
    // The decoder is an external program; without it the test is skipped and does not fail.
    if (!ProgrammDa(QStringLiteral("zbarimg"))) {
        GTEST_SKIP() << "zbarimg fehlt";
    }
    const QString signiert = Signieren(kBelegdaten);
    // A receipt of a failed device is not signed by the tool. It is put together here from the
    // header, the encoded data and the fixed text.
    const QString ausgefallen =
        kKopf + QLatin1Char('.') +
        Schritt({QStringLiteral("--base64url_encode"), kBelegdaten}, QStringLiteral("ATrustBase64Url.txt")) +
        QLatin1Char('.') + kAusgefallen;
    for (const QString& jws : QStringList{signiert, ausgefallen}) {
        for (const int faktor : {2, 4}) {
            SCOPED_TRACE(faktor);
            const QString bild = Antwortdatei(QStringLiteral("qrcode.bmp"));
            // The till's parameter text in one piece, with its quotes and double blanks.
            const QString parameter = QStringLiteral(" --qrcode --qrdata_jws  \"") + jws + QStringLiteral("\" --scalefactor ") +
                                      QString::number(faktor) + QStringLiteral(" --margin 2  --dpi 24 --outfile ") + bild;
            // Everything is passed as one single argument, so the tool has to split it at the
            // blanks and remove the quotes by itself.
            ASSERT_EQ(Lauf({parameter}), 0);
            const TLauf lesen = Starten(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), bild});
            ASSERT_EQ(lesen.code, 0) << lesen.fehler.toStdString();
            // zbarimg ends its output with a line break, which is not part of the code.
            EXPECT_EQ(QString::fromUtf8(lesen.ausgabe).trimmed(), QrInhalt(jws));
        }
    }
    // Text that is no JWS ends with 2. The picture left by the loop above must be gone as well, so
    // that it cannot be printed for the wrong receipt.
    EXPECT_EQ(Lauf({QStringLiteral("--qrcode"), QStringLiteral("--qrdata_jws"), QStringLiteral("kein.jws"),
                    QStringLiteral("--outfile"), Antwortdatei(QStringLiteral("qrcode.bmp"))}),
              2);
    EXPECT_FALSE(QFile::exists(Antwortdatei(QStringLiteral("qrcode.bmp"))));
}

TEST_F(RksvSignaturtool, OcrTextCarriesCounterChainAndSignatureInBase32) {
    if (!ProgrammDa(QStringLiteral("base32"))) {
        GTEST_SKIP() << "base32 fehlt";
    }
    const QString jws = Signieren(kBelegdaten);
    // The options come in one piece again, but Schritt appends --outfile and the path as separate
    // arguments. The tool must accept this mixture.
    const QString ocr = Schritt({QStringLiteral(" --ocrcode --ocrdata_jws  \"") + jws + QStringLiteral("\"")},
                                QStringLiteral("ATrustOCRText.txt"));
    const QStringList felder = ocr.split(QLatin1Char('_'));
    const QStringList qr = QrInhalt(jws).split(QLatin1Char('_'));
    // Fatal, because the loop reads all 14 parts of both lists by index.
    ASSERT_EQ(felder.size(), 14);
    ASSERT_EQ(qr.size(), 14);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        // Only the counter at 10, the chain value at 12 and the signature at 13 are binary data.
        // The other parts are the same text in both codes.
        if (i != 10 && i != 12 && i != 13) {
            EXPECT_EQ(felder.at(i), qr.at(i));
            continue;
        }
        // The two codes write the same bytes differently, so the comparison is made on decoded
        // data: Base32 through the coreutils program, Base64 through Qt.
        const TLauf dekodiert = Starten(QStringLiteral("base32"), {QStringLiteral("-d")}, felder.at(i).toLatin1());
        ASSERT_EQ(dekodiert.code, 0) << felder.at(i).toStdString();
        EXPECT_EQ(dekodiert.ausgabe, QByteArray::fromBase64(qr.at(i).toLatin1()));
    }
}

} // namespace

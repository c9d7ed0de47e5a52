// The texts of the RKSV receipt code and the turnover counter, checked against the public rules through the
// stand-in's independent verifier and OpenSSL's own command line.

#include "rksv_pruefer.h"
#include "werkzeugtest.h"

#include "core/exceptions.h"
#include "tills/fiscal/rksvbeleg.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Passed as Base64 text to the code under test, while the verifier and the openssl command line
// take the decoded bytes, so the encryption test converts it itself.
const QString kSchluessel = QStringLiteral("WQRtiiya3hYh/Uz44Bv3x8ETlj5ga3U0vGWBnOyZiOE=");  // 32 bytes
}

// The amounts go through every locale in the list, because a number formatted with the default
// locale would change its separators. -0.001 rounds to zero and must lose its minus sign, and
// 1234567.891 must come out without grouping marks.
TEST(RksvBeleg, AmountsTakeTheDecimalCommaUnderAnyLocale) {
    const struct {
        double betrag;
        const char* text;
    } faelle[] = {{12.5, "12,50"}, {-3, "-3,00"}, {0, "0,00"}, {-0.001, "0,00"}, {1234567.891, "1234567,89"}, {-1234.5, "-1234,50"}};
    for (const QLocale& l : {QLocale(QLocale::German, QLocale::Austria), QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        QLocale::setDefault(l);
        for (const auto& f : faelle)
            EXPECT_EQ(RksvBetrag(f.betrag), QString::fromLatin1(f.text)) << f.betrag << " " << l.name().toStdString();
    }
    // The default locale belongs to the whole process, so it is left at C for the tests that
    // follow, whatever the order of the list above.
    QLocale::setDefault(QLocale::c());
}

// Blanks around the serial are removed before the zeros are added: " 1A " becomes "1A" and then
// gets six zeros. An empty serial still fills the field with eight zeros.
TEST(RksvBeleg, SerialsShorterThanEightArePaddedLongerOnesKept) {
    const struct {
        const char* ein;
        const char* aus;
    } faelle[] = {{"1A2B3C", "001A2B3C"}, {" 1A ", "0000001A"}, {"12345678", "12345678"}, {"0123456789ABCDEF", "0123456789ABCDEF"}, {"", "00000000"}};
    for (const auto& f : faelle)
        EXPECT_EQ(RksvSeriennummer(QString::fromLatin1(f.ein)), QString::fromLatin1(f.aus)) << f.ein;
}

TEST(RksvBeleg, TheReceiptDataHaveTwelveFieldsInTheirOrder) {
    TRksvBelegdaten d;
    d.ZdaID = QStringLiteral("AT1");
    d.KassenID = QStringLiteral("KASSE1");
    d.Belegnummer = QStringLiteral("20240315-17");
    d.DatumZeit = RksvDatumZeit(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
    // The five amounts keep their places even when they are zero, since a reader finds a field by
    // its position alone.
    d.Betraege = {12.5, -3, 0, 1.1, 0};
    // A cancellation carries this fixed marker, seen as U1RP in the expected text, where a sale
    // carries its encrypted counter.
    d.Umsatzzaehler = kZaehlerStorno;
    d.Seriennummer = RksvSeriennummer(QStringLiteral("1A2B3C"));
    d.Verkettungswert = QStringLiteral("abc+/=");
    EXPECT_EQ(RksvBelegtext(d), QStringLiteral("_R1-AT1_KASSE1_20240315-17_2024-03-15T09:05:07_12,50_-3,00_0,00_1,10_0,00_U1RP_001A2B3C_abc+/="));
}

TEST(RksvBeleg, CashRegisterIdsWithBlankOrUnderscoreAreRefused) {
    EXPECT_EQ(PruefeKassenID(QStringLiteral("KASSE1")), QString());
    // An ID of blanks only counts as missing, so it gets the request to enter one and not the
    // message about forbidden characters. An empty result, as in the line above, means the ID is
    // accepted.
    EXPECT_EQ(PruefeKassenID(QStringLiteral("  ")), QStringLiteral("Bitte zuerst eine Kassen ID bei den Einstellungen hinterlegen!"));
    // The underscore separates the fields of the receipt text, so an ID containing one would shift
    // every field after it.
    for (const char* id : {"KASSE 1", "KASSE_1"})
        EXPECT_EQ(PruefeKassenID(QString::fromLatin1(id)),
                  QStringLiteral("Die Kassen ID darf keine Leerzeichen und keine Unterstriche enthalten!"));
}

// The counter runs in 64 bits: past the 32-bit end, down with a cancellation, and never wrapped.
TEST(RksvBeleg, TheTurnoverCounterNeverWraps) {
    // The counter is kept in cents: 12.5 adds 1250, and -3 then takes 300 away to leave 950.
    EXPECT_EQ(NaechsterUmsatzzaehler(0, 12.5), 1250);
    EXPECT_EQ(NaechsterUmsatzzaehler(1250, -3), 950);
    EXPECT_EQ(NaechsterUmsatzzaehler(2147483600, 1.0), 2147483700LL);
    // 0.004 is 0.4 cents, which rounds to nothing and leaves the counter as it was.
    EXPECT_EQ(NaechsterUmsatzzaehler(100, 0.004), 100);
    // One euro adds 100 cents where only 10 are left before the limit, so the result must test
    // false instead of jumping to the other end of the range.
    EXPECT_FALSE(NaechsterUmsatzzaehler(std::numeric_limits<qint64>::max() - 10, 1.0));
    EXPECT_FALSE(NaechsterUmsatzzaehler(std::numeric_limits<qint64>::min() + 10, -1.0));
    EXPECT_FALSE(NaechsterUmsatzzaehler(0, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(NaechsterUmsatzzaehler(0, std::nan("")));
    // Here the amount alone is too large: 1e17 gives 1e19 cents, above the 64-bit maximum of about
    // 9.22e18, even with a counter of zero.
    EXPECT_FALSE(NaechsterUmsatzzaehler(0, 1e17));
}

// The counter encrypted in this process decrypts with the verifier's own AES and with "openssl enc" to the
// counter, negative and beyond 32 bits included; the check by decrypting catches a bad key.
TEST(RksvBeleg, TheEncryptedCounterDecryptsWithOpenSsl) {
    const QByteArray schluessel = QByteArray::fromBase64(kSchluessel.toLatin1());
    for (const qint64 zaehler : {qint64(0), qint64(1250), qint64(-950), (qint64(1) << 40) + 3}) {
        const QString feld = EncryptUmsatzzaehler(kSchluessel, QStringLiteral("KASSE1"), QStringLiteral("20240315-17"), zaehler);
        EXPECT_EQ(TRksvPruefer::Entschluesseln(schluessel, QStringLiteral("KASSE1"), QStringLiteral("20240315-17"), feld), zaehler);
        // The product's own decryption is checked beside the verifier's, since a round trip within
        // the product alone would not notice a mistake made the same way in both directions.
        EXPECT_EQ(EntschluesseleUmsatzzaehler(kSchluessel, QStringLiteral("KASSE1"), QStringLiteral("20240315-17"), feld), zaehler);
        // Another receipt number is another counter block.
        EXPECT_NE(TRksvPruefer::Entschluesseln(schluessel, QStringLiteral("KASSE1"), QStringLiteral("20240315-18"), feld), zaehler);
    }
    // GTEST_SKIP leaves the test body, so without the program nothing below runs, while the checks
    // above have already counted.
    if (!ProgrammDa(QStringLiteral("openssl")))
        GTEST_SKIP() << "openssl fehlt";
    QTemporaryDir ordner;
    const QString feld = EncryptUmsatzzaehler(kSchluessel, QStringLiteral("KASSE1"), QStringLiteral("1-2"), 123456);
    QFile f(ordner.filePath(QStringLiteral("z.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromBase64(feld.toLatin1()));
    // Closing writes out the buffered bytes before another process opens the file.
    f.close();
    // The start value is the first 16 bytes, one AES block, of the SHA-256 over cash register ID
    // and receipt number. The two are joined without a separator, "KASSE1" and "1-2" giving
    // "KASSE11-2".
    const QByteArray iv = QCryptographicHash::hash(QByteArrayLiteral("KASSE11-2"), QCryptographicHash::Sha256).left(16);
    const TLauf klar = Starten(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ctr"),
                                                           QStringLiteral("-K"), QString::fromLatin1(schluessel.toHex()),
                                                           QStringLiteral("-iv"), QString::fromLatin1(iv.toHex()),
                                                           QStringLiteral("-in"), f.fileName()});
    ASSERT_EQ(klar.code, 0);
    // 123456 is hexadecimal 1e240. The eight bytes, highest first, fix both the width and the byte
    // order of the counter before encryption, and show that no padding was added.
    EXPECT_EQ(klar.ausgabe.toHex(), QByteArrayLiteral("000000000001e240"));

    // "kurz" decodes to three bytes and the empty text to none. Both must throw, so that no field
    // encrypted with an unusable key reaches a receipt.
    EXPECT_THROW(EncryptUmsatzzaehler(QStringLiteral("kurz"), QStringLiteral("KASSE1"), QStringLiteral("1-2"), 1), ETestException);
    EXPECT_THROW(EncryptUmsatzzaehler(QString(), QStringLiteral("KASSE1"), QStringLiteral("1-2"), 1), ETestException);
}

TEST(RksvBeleg, TheCodeCarriesTheReceiptDataAndTheSignatureInBase64) {
    const QString daten = QStringLiteral("_R1-AT1_KASSE1_1-1_2024-03-15T10:30:00_0,00_0,00_0,00_0,00_0,00_abc=_001A2B3C_def=");
    const QByteArray sig(64, '\xfb');  // Base64url "-_" where Base64 has "+/"
    // A JWS has three parts joined by dots: header, payload and signature. The receipt data are
    // the middle one, in Base64url without padding.
    const QString jws = QStringLiteral("eyJhbGciOiJFUzI1NiJ9.") +
                        QString::fromLatin1(daten.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                        QLatin1Char('.') +
                        QString::fromLatin1(sig.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    EXPECT_EQ(JwsBelegtext(jws), daten);
    // The QR text needs ordinary Base64 with its padding: 64 bytes leave one over after 21 groups
    // of three, so the signature ends in "==".
    EXPECT_EQ(RksvQrInhalt(jws), daten + QLatin1Char('_') + QString::fromLatin1(sig.toBase64()));
    // The restaurant's copy: "_" and "-" turned into "/" and "+", no padding.
    EXPECT_EQ(JwsSignaturBase64(jws), QString::fromLatin1(sig.toBase64(QByteArray::OmitTrailingEquals)));
    // A signature exists only as the third part. Empty text, or "a.b" with just two parts,
    // therefore gives an empty result and no exception.
    EXPECT_EQ(JwsSignaturBase64(QString()), QString());
    EXPECT_EQ(JwsSignaturBase64(QStringLiteral("a.b")), QString());
    EXPECT_EQ(RksvQrInhalt(QStringLiteral("A")), QString());
    // A failed device: the signature part is the Base64 of the fixed text.
    const QString ausgefallen = QStringLiteral("eyJhbGciOiJFUzI1NiJ9.") + jws.section(QLatin1Char('.'), 1, 1) + QLatin1Char('.') + kJwsAusgefallen;
    EXPECT_TRUE(RksvQrInhalt(ausgefallen).endsWith(QStringLiteral("_") + QString::fromLatin1(QByteArray("Sicherheitseinrichtung ausgefallen").toBase64())));
}

TEST(RksvBeleg, LongTextsSplitIntoThreePiecesOf255) {
    // 300 characters fill the first piece and put 45 in the second. The change of letter falls
    // exactly on the border, so a cut one place off shows in both pieces.
    const QString text = QString(255, QLatin1Char('a')) + QString(45, QLatin1Char('b'));
    const auto s = Textstuecke255(text);
    EXPECT_EQ(s[0], QString(255, QLatin1Char('a')));
    EXPECT_EQ(s[1], QString(45, QLatin1Char('b')));
    // Qt compares a null and an empty QString as equal, so this accepts either for the unused
    // piece.
    EXPECT_EQ(s[2], QString());
    EXPECT_EQ(CopyNonEmpty(QString()), QString());
}

/*
 * Checks signed receipts one after the other and returns a readable message for each fault found.
 * Pruefen takes the compact JWS apart, compares the fields of its payload with the expected
 * receipt, and uses the static functions for the turnover counter, the chain value and the
 * signature. The checker remembers the JWS of the previous receipt, so receipts have to be passed
 * in the order in which they were signed. A broken structure ends the check of a receipt early;
 * other faults are collected.
 */
#include "rksv_pruefer.h"

#include "werkzeugtest.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// The one header accepted. It is compared in its encoded form, so another spelling of the same
// header counts as a fault.
const QString kKopf = QStringLiteral("eyJhbGciOiJFUzI1NiJ9");
// Stands in the place of the signature when the signature device has failed.
const QString kAusgefallen = QStringLiteral("U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg");

// Strict decoding for the parts of a JWS. Qt would accept padding, so "=" is refused first, and
// the abort option turns foreign characters into a failure where they would otherwise be skipped.
std::optional<QByteArray> Base64UrlOhneFuellung(const QString& text) {
    if (text.contains(QLatin1Char('=')))
        return std::nullopt;
    auto ergebnis = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64UrlEncoding |
                                                                        QByteArray::AbortOnBase64DecodingErrors);
    return ergebnis ? std::optional<QByteArray>(*ergebnis) : std::nullopt;
}

} // namespace

TRksvPruefer::TRksvPruefer(QString zda, QString kassenId, QByteArray aesSchluessel, QMap<int, QByteArray> zertifikate,
                           QMap<int, QString> seriennummern)
    : m_zda(std::move(zda)), m_kassenId(std::move(kassenId)), m_aes(std::move(aesSchluessel)),
      m_zertifikate(std::move(zertifikate)), m_seriennummern(std::move(seriennummern)) {}

// Eight bytes give 12 characters of standard Base64, the last of them "=".
QString TRksvPruefer::Verkettungswert(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(8).toBase64());
}

// Gives no value for broken Base64, a key that is not 32 bytes long, or data outside 5 to 16
// bytes, so callers must test the result before using it.
std::optional<qint64> TRksvPruefer::Entschluesseln(const QByteArray& schluessel, const QString& kassenId,
                                                   const QString& belegnummer, const QString& base64) {
    auto ergebnis = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const std::optional<QByteArray> daten = ergebnis ? std::optional<QByteArray>(*ergebnis) : std::nullopt;
    if (!daten || daten->size() < 5 || daten->size() > 16 || schluessel.size() != 32)
        return std::nullopt;
    // The initial block is not stored in the receipt but derived again from till and receipt
    // number, joined without a separator: "KASSE1" and "20240101-57" are hashed as
    // "KASSE120240101-57". Sixteen bytes are one AES block.
    const QByteArray iv = QCryptographicHash::hash((kassenId + belegnummer).toUtf8(), QCryptographicHash::Sha256).left(16);
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // CTR mode adds no padding, so the plain text is as long as the input and no final step is
    // needed.
    QByteArray klar(daten->size(), '\0');
    int laenge = 0;
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(schluessel.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(klar.data()), &laenge,
                          reinterpret_cast<const unsigned char*>(daten->constData()), static_cast<int>(daten->size())) != 1)
        return std::nullopt;
    // Big-endian two's complement of any length from 5 to 16 bytes.
    qint64 wert = static_cast<signed char>(klar.at(0));
    // The first byte was taken as signed and carries the sign; the others are appended. FF FF FF
    // FE 0C runs through -1, -1, -1, -2 and ends at -2 * 256 + 12 = -500. The shift is done
    // unsigned because the value may be negative.
    for (qsizetype i = 1; i < klar.size(); ++i)
        wert = static_cast<qint64>(static_cast<quint64>(wert) << 8 | static_cast<unsigned char>(klar.at(i)));
    return wert;
}

bool TRksvPruefer::Es256Prueft(const QByteArray& zertifikatDer, const QString& jws) {
    const QStringList teile = jws.split(QLatin1Char('.'));
    const auto rs = teile.size() == 3 ? Base64UrlOhneFuellung(teile.at(2)) : std::nullopt;
    // An ES256 signature in a JWS is the two 32-byte numbers R and S in a row. OpenSSL expects
    // them as a DER structure, hence the conversion below.
    if (!rs || rs->size() != 64)
        return false;
    // d2i_X509 moves the pointer it is given, so it gets a separate one. Data that is no
    // certificate gives null, and the result is then false.
    const auto* p = reinterpret_cast<const unsigned char*>(zertifikatDer.constData());
    std::unique_ptr<X509, void (*)(X509*)> zertifikat(d2i_X509(nullptr, &p, zertifikatDer.size()), X509_free);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const QByteArray der = RsAlsDer(*rs);
    // The signature covers the encoded text of header and payload with the dot between them, not
    // the decoded data.
    const QByteArray eingabe = (teile.at(0) + QLatin1Char('.') + teile.at(1)).toLatin1();
    // The order matters: certificate and context are tested before they are used. OpenSSL reports
    // errors with 0 or negative values, so only a result of exactly 1 counts.
    return zertifikat && ctx &&
           EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(zertifikat.get())) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(der.constData()), static_cast<size_t>(der.size()),
                            reinterpret_cast<const unsigned char*>(eingabe.constData()),
                            static_cast<size_t>(eingabe.size())) == 1;
}

QStringList TRksvPruefer::Pruefen(const TRksvBeleg& beleg) {
    QStringList fehler;
    const auto melden = [&](const QString& text) { fehler << beleg.belegnummer + QStringLiteral(": ") + text; };
    const QStringList teile = beleg.jws.split(QLatin1Char('.'));
    const auto nutzdaten = teile.size() == 3 ? Base64UrlOhneFuellung(teile.at(1)) : std::nullopt;
    if (!nutzdaten || teile.at(0) != kKopf) {
        melden(QStringLiteral("kein kompaktes JWS mit ES256-Kopf"));
        // Also kept for a broken receipt, as the next one is chained to the text that was really
        // issued.
        m_vorigerJws = beleg.jws;
        return fehler;
    }
    const QStringList felder = QString::fromUtf8(*nutzdaten).split(QLatin1Char('_'));
    // The payload begins with "_", so the split gives an empty part first, and the 12 fields have
    // the indexes 1 to 12.
    if (felder.size() != 13 || !felder.at(0).isEmpty()) {
        melden(QStringLiteral("Belegdaten haben nicht 12 Felder"));
        m_vorigerJws = beleg.jws;
        return fehler;
    }
    if (felder.at(1) != QStringLiteral("R1-") + m_zda)
        melden(QStringLiteral("Kennung ") + felder.at(1));
    if (felder.at(2) != m_kassenId || felder.at(3) != beleg.belegnummer)
        melden(QStringLiteral("Kasse oder Belegnummer ") + felder.at(2) + QLatin1Char(' ') + felder.at(3));
    if (!QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")).match(felder.at(4)).hasMatch())
        melden(QStringLiteral("Zeit ") + felder.at(4));
    // The five amounts have a decimal comma and two digits after it: "-3,50" passes, "3.50" does
    // not.
    for (int i = 5; i <= 9; ++i)
        if (!QRegularExpression(QStringLiteral("^-?\\d+,\\d\\d$")).match(felder.at(i)).hasMatch())
            melden(QStringLiteral("Betrag ") + felder.at(i));

    const QString zaehler = felder.at(10);
    // Cancellations and training receipts carry a fixed mark in the counter field, so there is
    // nothing to decrypt.
    if (beleg.art == TRksvArt::Storno || beleg.art == TRksvArt::Training) {
        const QString soll = beleg.art == TRksvArt::Storno ? QStringLiteral("U1RP") : QStringLiteral("VFJB");
        if (zaehler != soll)
            melden(QStringLiteral("Zählerfeld ") + zaehler + QStringLiteral(" statt ") + soll);
    } else {
        const auto wert = Entschluesseln(m_aes, m_kassenId, beleg.belegnummer, zaehler);
        if (!wert || *wert != beleg.umsatzzaehler)
            melden(QStringLiteral("Umsatzzähler entschlüsselt zu ") + (wert ? QString::number(*wert) : QStringLiteral("nichts")) +
                   QStringLiteral(" statt ") + QString::number(beleg.umsatzzaehler));
    }
    // Short serials are filled with zeros to eight characters: "1A2B3C" becomes "001A2B3C". Longer
    // ones stay as they are.
    QString serial = m_seriennummern.value(beleg.geraet);
    if (serial.size() < 8)
        serial = QString(8 - serial.size(), QLatin1Char('0')) + serial;
    if (felder.at(11) != serial)
        melden(QStringLiteral("Seriennummer ") + felder.at(11));
    // The start receipt has no predecessor and is chained to the till's id instead.
    const QString kette = Verkettungswert(beleg.art == TRksvArt::Start ? m_kassenId : m_vorigerJws);
    if (felder.at(12) != kette)
        melden(QStringLiteral("Verkettungswert ") + felder.at(12) + QStringLiteral(" statt ") + kette);

    // A receipt in the failed-device form has no signature to verify; only the fixed text is
    // compared.
    if (beleg.ausgefallen) {
        if (teile.at(2) != kAusgefallen)
            melden(QStringLiteral("Signatur nicht in der Form einer ausgefallenen Einrichtung"));
    } else if (!Es256Prueft(m_zertifikate.value(beleg.geraet), beleg.jws)) {
        melden(QStringLiteral("ES256-Signatur ungültig"));
    }
    m_vorigerJws = beleg.jws;
    return fehler;
}

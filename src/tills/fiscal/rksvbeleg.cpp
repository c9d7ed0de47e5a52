#include "tills/fiscal/rksvbeleg.h"

#include "core/exceptions.h"
#include "core/rules/prices.h"

#include <QCryptographicHash>
#include <cmath>
#include <limits>
#include <memory>
#include <openssl/evp.h>

QString RksvBetrag(double betrag) {
    const double cent = RoundToCents(betrag);
    return QString::number(cent == 0 ? 0.0 : cent, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString RksvSeriennummer(const QString& hex) {
    const QString s = hex.trimmed();
    return s.size() < 8 ? QString(8 - s.size(), QLatin1Char('0')) + s : s;
}

QString RksvDatumZeit(const QDateTime& zeit) { return zeit.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString RksvBelegtext(const TRksvBelegdaten& d) {
    QStringList felder{d.ZdaID, d.KassenID, d.Belegnummer, d.DatumZeit};
    for (const double b : d.Betraege)
        felder << RksvBetrag(b);
    felder << d.Umsatzzaehler << d.Seriennummer << d.Verkettungswert;
    return QStringLiteral("_R1-") + felder.join(QLatin1Char('_'));
}

QString PruefeKassenID(const QString& kassenId) {
    const QString id = kassenId.trimmed();
    if (id.isEmpty())
        return QStringLiteral("Bitte zuerst eine Kassen ID bei den Einstellungen hinterlegen!");
    if (id.contains(QLatin1Char(' ')) || id.contains(QLatin1Char('_')))
        return QStringLiteral("Die Kassen ID darf keine Leerzeichen und keine Unterstriche enthalten!");
    return QString();
}

std::optional<qint64> NaechsterUmsatzzaehler(qint64 vorher, double betrag) {
    const double cent = std::round(RoundToCents(betrag) * 100);
    // Doubles beyond 2^53 no longer hold every cent, and no till total comes near that.
    if (!std::isfinite(cent) || std::abs(cent) > 9007199254740992.0)
        return std::nullopt;
    qint64 summe = 0;
    if (__builtin_add_overflow(vorher, static_cast<qint64>(cent), &summe))
        return std::nullopt;
    return summe;
}

namespace {

std::optional<QByteArray> AesSchluessel(const QString& base64) {
    auto r = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != 32)
        return std::nullopt;
    return *r;
}

QByteArray Iv(const QString& kassenId, const QString& belegnummer) {
    return QCryptographicHash::hash((kassenId + belegnummer).toUtf8(), QCryptographicHash::Sha256).left(16);
}

// AES-256 in counter mode; encrypting and decrypting are the same. Empty on an OpenSSL failure.
QByteArray AesCtr(const QByteArray& schluessel, const QByteArray& iv, const QByteArray& daten) {
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray aus(daten.size(), '\0');
    int n = 0;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(schluessel.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(aus.data()), &n,
                          reinterpret_cast<const unsigned char*>(daten.constData()), static_cast<int>(daten.size())) != 1 ||
        n != daten.size())
        return QByteArray();
    return aus;
}

} // namespace

QString VerschluesseleUmsatzzaehler(const QString& aesSchluessel, const QString& kassenId, const QString& belegnummer,
                                    qint64 zaehler) {
    const auto schluessel = AesSchluessel(aesSchluessel);
    if (!schluessel)
        return QString();
    QByteArray klar(8, '\0');
    const quint64 u = static_cast<quint64>(zaehler);
    for (int i = 0; i < 8; ++i)
        klar[i] = static_cast<char>((u >> (8 * (7 - i))) & 0xff);
    const QByteArray geheim = AesCtr(*schluessel, Iv(kassenId, belegnummer), klar);
    return geheim.isEmpty() ? QString() : QString::fromLatin1(geheim.toBase64());
}

std::optional<qint64> EntschluesseleUmsatzzaehler(const QString& aesSchluessel, const QString& kassenId,
                                                  const QString& belegnummer, const QString& verschluesselt) {
    const auto schluessel = AesSchluessel(aesSchluessel);
    auto daten = QByteArray::fromBase64Encoding(verschluesselt.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!schluessel || !daten || daten.decoded.size() < 5 || daten.decoded.size() > 8)
        return std::nullopt;
    const QByteArray klar = AesCtr(*schluessel, Iv(kassenId, belegnummer), *daten);
    if (klar.isEmpty())
        return std::nullopt;
    // Big-endian two's complement, sign-extended from its first byte.
    qint64 wert = static_cast<signed char>(klar.at(0));
    for (qsizetype i = 1; i < klar.size(); ++i)
        wert = static_cast<qint64>(static_cast<quint64>(wert) << 8 | static_cast<unsigned char>(klar.at(i)));
    return wert;
}

QString EncryptUmsatzzaehler(const QString& aesSchluessel, const QString& kassenId, const QString& belegnummer, qint64 zaehler) {
    const QString geheim = VerschluesseleUmsatzzaehler(aesSchluessel, kassenId, belegnummer, zaehler);
    if (geheim.isEmpty())
        throw ETestException(QStringLiteral("Fehler bei aes_encrypt: der AES-Schlüssel des Umsatzzählers ist ungültig!"));
    const auto zurueck = EntschluesseleUmsatzzaehler(aesSchluessel, kassenId, belegnummer, geheim);
    if (!zurueck || *zurueck != zaehler)
        throw ETestException(QStringLiteral("Umsatzzähler verschlüsseln und entschlüsseln fehlerhaft!"));
    return geheim;
}

QString JwsBelegtext(const QString& jws) {
    const QStringList teile = jws.trimmed().split(QLatin1Char('.'));
    if (teile.size() != 3)
        return QString();
    auto daten = QByteArray::fromBase64Encoding(teile.at(1).toLatin1(),
                                                QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return daten ? QString::fromUtf8(*daten) : QString();
}

QString JwsSignaturBase64(const QString& jws) {
    if (jws.isEmpty())
        return QString();
    QString t = jws;
    t.replace(QLatin1Char('_'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('+'));
    // The third part of the text, read as GetDotPart does: with a "." appended, so a missing part is empty.
    return QString(t + QLatin1Char('.')).split(QLatin1Char('.')).value(2);
}

QString RksvQrInhalt(const QString& jws) {
    const QString daten = JwsBelegtext(jws);
    if (!daten.startsWith(QLatin1String("_R1-")))
        return QString();
    // The code carries the signature as standard Base64 with its padding, as the signing tool's own QR code
    // does; readers of the code decode it strictly.
    auto signatur = QByteArray::fromBase64Encoding(jws.trimmed().section(QLatin1Char('.'), 2, 2).toLatin1(),
                                                   QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!signatur)
        return QString();
    return daten + QLatin1Char('_') + QString::fromLatin1(signatur.decoded.toBase64());
}

std::array<QString, 3> Textstuecke255(const QString& text) { return {text.mid(0, 255), text.mid(255, 255), text.mid(510, 255)}; }

QString CopyNonEmpty(const QString& text) { return text; }

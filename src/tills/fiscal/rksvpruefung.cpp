/*
 * Checks signed receipts with OpenSSL and computes the value that links one receipt to the next.
 * PruefeSignierteBelegdaten looks at the form of the JWS, then at the receipt text in it, then at
 * the signature, and returns a message for the first that does not fit. For the signature it
 * relies on PruefeRksvSignatur, which takes the public key from the certificate text and verifies
 * the first two parts of the JWS against the third.
 */
#include "tills/fiscal/rksvpruefung.h"

#include "tills/fiscal/rksvbeleg.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <optional>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

using TX509 = std::unique_ptr<X509, void (*)(X509*)>;

// Accepts bare Base64 as well as PEM text. An unreadable certificate gives an empty pointer, which
// the caller must test.
TX509 Zertifikat(const QString& text) {
    // Base64 of the DER bytes, as the card check keeps the tool's answer; the PEM armour lines are dropped.
    QByteArray base64;
    for (const QString& zeile : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        if (!zeile.trimmed().startsWith(QLatin1String("-----")))
            base64 += zeile.trimmed().toLatin1();
    const auto der = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (der && !der.decoded.isEmpty()) {
        const auto* p = reinterpret_cast<const unsigned char*>(der.decoded.constData());
        // d2i_X509 moves the pointer it is given forward, which is why it gets p. The certificate
        // it returns is owned by the caller and goes straight into TX509.
        X509* x = d2i_X509(nullptr, &p, der.decoded.size());
        if (x)
            return TX509(x, X509_free);
    }
    const QByteArray pem = text.toLatin1();
    // Second attempt for text that is no plain Base64 once its armour is dropped, such as PEM with
    // descriptive lines before the BEGIN line. The BIO reads from pem without copying it, so pem
    // must outlive it.
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), BIO_free);
    return TX509(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

std::optional<QByteArray> Base64Url(const QString& text) {
    // The parts of a JWS carry no padding, so "=" is refused, as is an empty part.
    if (text.isEmpty() || text.contains(QLatin1Char('=')))
        return std::nullopt;
    auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return r ? std::optional<QByteArray>(r.decoded) : std::nullopt;
}

// R || S (32 bytes each) as the DER ECDSA signature OpenSSL verifies.
QByteArray RsAlsDer(const QByteArray& rs) {
    std::unique_ptr<ECDSA_SIG, void (*)(ECDSA_SIG*)> sig(ECDSA_SIG_new(), ECDSA_SIG_free);
    // Reads 64 bytes without a check of its own: the caller must have tested the length.
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(rs.constData()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(rs.constData()) + 32, 32, nullptr);
    // ECDSA_SIG_set0 takes over r and s only when it succeeds. They are freed here in the failure
    // case alone; afterwards sig frees them.
    if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return QByteArray();
    }
    // With a null pointer i2d_ECDSA_SIG allocates the buffer itself, so it is copied and then
    // released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int laenge = i2d_ECDSA_SIG(sig.get(), &der);
    if (laenge <= 0)
        return QByteArray();
    const QByteArray ergebnis(reinterpret_cast<const char*>(der), laenge);
    OPENSSL_free(der);
    return ergebnis;
}

} // namespace

QString RksvVerkettungswert(const QString& text) {
    // Keeps the first 8 of the 32 hash bytes, which makes 12 Base64 characters, the last one "=".
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(8).toBase64());
}

bool PruefeRksvSignatur(const QString& zertifikat, const QString& jws) {
    const QStringList teile = jws.trimmed().split(QLatin1Char('.'));
    if (teile.size() != 3)
        return false;
    const auto rs = Base64Url(teile.at(2));
    // Two numbers of 32 bytes each; RsAlsDer depends on this length.
    if (!rs || rs->size() != 64)
        return false;
    const TX509 x = Zertifikat(zertifikat);
    // The key still belongs to the certificate, so x has to live until the verification is done.
    EVP_PKEY* schluessel = x ? X509_get0_pubkey(x.get()) : nullptr;
    if (!schluessel || EVP_PKEY_base_id(schluessel) != EVP_PKEY_EC || EVP_PKEY_bits(schluessel) != 256)
        return false;
    const QByteArray der = RsAlsDer(*rs);
    // The signature covers the two parts in their encoded form with the dot between them, not the
    // decoded text.
    const QByteArray eingabe = (teile.at(0) + QLatin1Char('.') + teile.at(1)).toLatin1();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Only the result 1 means a match. OpenSSL also reports errors with 0 or negative values, so a
    // plain test for non-zero would accept some of them.
    return !der.isEmpty() && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, schluessel) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(der.constData()), static_cast<size_t>(der.size()),
                            reinterpret_cast<const unsigned char*>(eingabe.constData()), static_cast<size_t>(eingabe.size())) == 1;
}

QString PruefeSignierteBelegdaten(const QString& jws, const QString& gesendet, bool karteAktiv, const QString& zertifikat) {
    const QStringList teile = jws.trimmed().split(QLatin1Char('.'));
    // Something that is no JWS at all is that, not a signature of other data.
    if (teile.size() != 3 || teile.at(0) != kJwsKopfEs256 || !Base64Url(teile.at(1)) || !Base64Url(teile.at(2)))
        return kKeineJws;
    // Compared before the signature, so a valid signature over another receipt is reported as
    // foreign data.
    if (JwsBelegtext(jws) != gesendet)
        return kFremdeBelegdaten;
    // With an active card the signature must verify. Without one the third part must be exactly
    // the failure marker, and the certificate is not looked at.
    if (karteAktiv ? !PruefeRksvSignatur(zertifikat, jws) : teile.at(2) != kJwsAusgefallen)
        return kFalscheSignatur;
    return QString();
}

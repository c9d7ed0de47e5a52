#include "core/passwords.h"

#include <QByteArray>
#include <algorithm>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {
const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds for stored iteration counts: a tampered row must neither make the check trivial nor hang it.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

constexpr auto kB64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray pw = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

struct Parsed {
    bool ok = false;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray FromB64(const QString& text, bool& ok) {
    const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), kB64 | QByteArray::AbortOnBase64DecodingErrors);
    ok = static_cast<bool>(r);
    return r.decoded;
}

Parsed Parse(const QString& stored) {
    Parsed p;
    if (!stored.startsWith(kPrefix))
        return p;
    const QStringList parts = stored.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return p;
    bool ok = false;
    p.iterations = parts[0].toInt(&ok);
    if (!ok || p.iterations < kMinIterations || p.iterations > kMaxIterations)
        return p;
    bool saltOk = false, hashOk = false;
    p.salt = FromB64(parts[1], saltOk);
    p.hash = FromB64(parts[2], hashOk);
    p.ok = saltOk && hashOk && !p.salt.isEmpty() && p.hash.size() == kHashBytes;
    return p;
}

bool SameBytes(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}
} // namespace

QString HashPassword(const QString& password) { return HashPassword(password, kPasswordHashIterations); }

QString HashPassword(const QString& password, int iterations) {
    if (password.isEmpty())
        return QString();
    iterations = std::clamp(iterations, kMinIterations, kMaxIterations);
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random salt available");
    const QByteArray hash = Derive(password, salt, iterations);
    return kPrefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64(kB64)) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64(kB64));
}

bool IsPasswordHash(const QString& stored) { return Parse(stored).ok; }

int PasswordHashIterations(const QString& stored) {
    const Parsed p = Parse(stored);
    return p.ok ? p.iterations : 0;
}

bool VerifyPassword(const QString& typed, const QString& stored) {
    if (stored.isEmpty())
        return typed.isEmpty();
    const Parsed p = Parse(stored);
    if (p.ok)
        return SameBytes(Derive(typed, p.salt, p.iterations), p.hash);
    if (stored.startsWith(kPrefix))
        return false;  // a damaged hash never falls back to a clear-text comparison
    return SameBytes(typed.toUtf8(), stored.toUtf8());
}

bool PasswordNeedsRehash(const QString& stored) { return !stored.isEmpty() && !stored.startsWith(kPrefix); }

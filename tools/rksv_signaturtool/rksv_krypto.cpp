/*
 * Computes the values the signing steps answer with and keeps the signature card on disk. The free
 * functions are stateless: hashing feeds both the counter's initial block and the chain value, and
 * one counter-mode routine serves encryption and decryption. A card comes only from its opening
 * method, which loads or creates key and certificate under a lock file; after that its methods
 * just read the pair it holds. Failures come back as empty or null results for the caller to
 * report.
 */
#include "rksv_krypto.h"

#include "krypto_hilfen.h"
#include "steuerung.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <openssl/rand.h>

namespace {

QByteArray AlsQt(const krypto::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// An unreadable file gives the same empty array as an empty one; the card's opening method notices
// either when no key or certificate comes out of it.
QByteArray LiesDatei(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QByteArray Sha256(const QByteArray& daten) {
    return AlsQt(krypto::Hash(EVP_sha256(), daten.constData(), static_cast<size_t>(daten.size())));
}

QByteArray UmsatzzaehlerIv(const QString& kassenId, const QString& belegnummer) {
    return Sha256(kassenId.toUtf8() + belegnummer.toUtf8()).left(16);
}

// Counter mode XORs a key stream onto the data, so there is no padding and no final step: 5 bytes
// in give 5 bytes out. An initial block that is not 16 bytes also gives an empty result.
QByteArray AesIcm(const QByteArray& schluessel, const QByteArray& iv, const QByteArray& daten) {
    if (schluessel.size() != 32 || iv.size() != 16)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray aus(daten.size(), '\0');
    int laenge = 0;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
                           reinterpret_cast<const unsigned char*>(schluessel.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(aus.data()), &laenge,
                          reinterpret_cast<const unsigned char*>(daten.constData()), static_cast<int>(daten.size())) != 1)
        return {};
    return aus;
}

QByteArray ZaehlerBytes(qint64 zaehler) {
    QByteArray bytes(8, '\0');
    // Shifting the unsigned form keeps the two's complement bits: -1 becomes eight FF bytes and
    // 256 ends in 01 00.
    const auto wert = static_cast<quint64>(zaehler);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((wert >> (56 - 8 * i)) & 0xff);
    return bytes;
}

qint64 ZaehlerAusBytes(const QByteArray& bytes) {
    // Shorter counters (5 to 8 bytes are allowed) are sign-extended.
    quint64 wert = (!bytes.isEmpty() && (static_cast<unsigned char>(bytes[0]) & 0x80)) ? ~quint64(0) : 0;
    // The preset upper bits survive for short input: FF FF FF FF FE reads as -2, while 00 00 00 01
    // 00 reads as 256.
    for (const char b : bytes)
        wert = (wert << 8) | static_cast<unsigned char>(b);
    return static_cast<qint64>(wert);
}

QString NeuerAesSchluessel() {
    QByteArray schluessel(32, '\0');
    // Without this check a failed generator would hand out the zero-filled buffer as a key; the
    // empty text makes the caller report an error instead.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(schluessel.data()), 32) != 1)
        return {};
    return QString::fromLatin1(schluessel.toBase64());
}

QString Verkettungswert(const QString& text) {
    // Eight bytes always encode to 12 characters, the last one "=".
    return QString::fromLatin1(Sha256(text.toUtf8()).left(8).toBase64());
}

QString Base32(const QByteArray& daten) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QString aus;
    quint64 puffer = 0;
    int bits = 0;
    for (const char c : daten) {
        // Bits already written are not cleared but move up and finally out of the buffer; the mask
        // below picks just the five wanted, and at most 12 are pending.
        puffer = (puffer << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 5) {
            aus += QLatin1Char(alphabet[(puffer >> (bits - 5)) & 0x1f]);
            bits -= 5;
        }
    }
    // Leftover bits are filled with zeros on the right. The single byte 0x66 gives 01100, "M",
    // then 110 becomes 11000, "Y", and padding makes it "MY======".
    if (bits > 0)
        aus += QLatin1Char(alphabet[(puffer << (5 - bits)) & 0x1f]);
    while (aus.size() % 8 != 0)
        aus += QLatin1Char('=');
    return aus;
}

std::optional<QByteArray> DecodeBase64(const QString& text, bool url) {
    const auto optionen = (url ? QByteArray::Base64UrlEncoding : QByteArray::Base64Encoding) |
                          QByteArray::AbortOnBase64DecodingErrors;
    auto ergebnis = QByteArray::fromBase64Encoding(text.toLatin1(), optionen);
    // Characters beyond Latin-1 are lost in the conversion, so the round trip must reproduce the
    // text. Empty text is refused too, although it would decode without an error.
    if (!ergebnis || text.isEmpty() || text != QString::fromLatin1(text.toLatin1()))
        return std::nullopt;
    return *ergebnis;
}

// Defined here so that the header needs none of the krypto types.
struct TSignaturkarte::Daten {
    krypto::PKey schluessel;
    krypto::Zertifikat zertifikat;
};

TSignaturkarte::TSignaturkarte(std::unique_ptr<Daten> daten) : d(std::move(daten)) {}
// Must stay in this file: deleting the held data needs its complete type, which the header only
// declares.
TSignaturkarte::~TSignaturkarte() = default;

// Holds the lock from before the existence test until return, when the lock object's destructor
// releases it. Both the new and the loaded card therefore see the two files as a finished pair.
std::unique_ptr<TSignaturkarte> TSignaturkarte::Oeffnen(const QString& ordner, int nummer, QString& fehler) {
    const QString basis = QDir(ordner).filePath(QStringLiteral("ATrustKarte") + QString::number(nummer));
    const QString schluesselDatei = basis + QStringLiteral(".key"), zertDatei = basis + QStringLiteral(".crt");
    // Two tills asking for a new card at once must not make two keys: one creates, the other waits.
    QLockFile sperre(basis + QStringLiteral(".lock"));
    if (!sperre.lock()) {
        fehler = QStringLiteral("Karte ist gesperrt: ") + sperre.fileName();
        return nullptr;
    }
    auto daten = std::make_unique<Daten>();
    // A card is created only when both files are absent. If just one exists, control falls through
    // to loading, which fails rather than replacing the remaining half with a new identity.
    if (!QFile::exists(schluesselDatei) && !QFile::exists(zertDatei)) {
        // The subject says what the card is, so no verifier takes it for a card of a trust centre. The card's
        // certificate is its own issuer: the tool's authority certificate is the same one.
        if (!krypto::NeuerSchluessel("P-256", EVP_sha256(), "RudadaVidezad Simulator - kein zertifiziertes Geraet",
                                     "Registrierkassen-Simulator Karte " + std::to_string(nummer), 5 * 365,
                                     daten->schluessel, daten->zertifikat)) {
            fehler = QStringLiteral("Karte konnte nicht angelegt werden");
            return nullptr;
        }
        const std::string pem = krypto::SchluesselPem(daten->schluessel.get());
        // The key is written first, then the certificate. If either write fails the key is removed
        // again, since a key left alone would make every later call for this number fail at
        // loading.
        if (pem.empty() || !SchreibeDateiAtomar(schluesselDatei, QByteArray::fromStdString(pem), true) ||
            !SchreibeDateiAtomar(zertDatei, QByteArray::fromStdString(krypto::ZertifikatPem(daten->zertifikat.get())),
                                 true)) {
            QFile::remove(schluesselDatei);
            fehler = QStringLiteral("Karte konnte nicht gespeichert werden: ") + basis;
            return nullptr;
        }
        // The constructor is private, so std::make_unique cannot be used here.
        return std::unique_ptr<TSignaturkarte>(new TSignaturkarte(std::move(daten)));
    }
    daten->schluessel = krypto::SchluesselAusPem(LiesDatei(schluesselDatei).toStdString());
    daten->zertifikat = krypto::ZertifikatAusPem(LiesDatei(zertDatei).toStdString());
    // Both files may parse and still belong to different cards; this compares the certificate's
    // public key with the private one, as signatures would otherwise not verify against the
    // certificate.
    if (!daten->schluessel || !daten->zertifikat ||
        X509_check_private_key(daten->zertifikat.get(), daten->schluessel.get()) != 1) {
        fehler = QStringLiteral("Karte ist unlesbar oder Schlüssel und Zertifikat passen nicht: ") + basis;
        return nullptr;
    }
    return std::unique_ptr<TSignaturkarte>(new TSignaturkarte(std::move(daten)));
}

QString TSignaturkarte::SeriennummerDezimal() const {
    return QString::fromStdString(krypto::SeriennummerDezimal(d->zertifikat.get()));
}

QString TSignaturkarte::SeriennummerHex() const {
    return QString::fromStdString(krypto::SeriennummerHex(d->zertifikat.get()));
}

QByteArray TSignaturkarte::ZertifikatDer() const { return AlsQt(krypto::ZertifikatDer(d->zertifikat.get())); }

QDateTime TSignaturkarte::GueltigBis() const {
    // Kept in UTC because the validity answer prints a literal "Z" after the time.
    return QDateTime::fromSecsSinceEpoch(krypto::GueltigBis(d->zertifikat.get()), Qt::UTC);
}

QByteArray TSignaturkarte::SignierenRS(const QByteArray& daten) const {
    // The last argument is the byte width of R and of S, 32 for P-256; together they make the 64
    // bytes the caller checks for.
    return AlsQt(krypto::SignaturRS(d->schluessel.get(), EVP_sha256(),
                                    reinterpret_cast<const unsigned char*>(daten.constData()),
                                    static_cast<size_t>(daten.size()), 32));
}

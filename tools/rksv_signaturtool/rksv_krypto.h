#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// The cryptography of the signing tool, after the public rules of the cash-register regulation (suite R1):
// ES256 signatures, the AES-256 counter in ICM mode, the chain value, and the software signature card.

QByteArray Sha256(const QByteArray& daten);

// The initial counter block of the turnover counter: the first 16 bytes of SHA-256(cash box id + receipt
// number), both UTF-8.
QByteArray UmsatzzaehlerIv(const QString& kassenId, const QString& belegnummer);
// AES-256 in counter mode over `daten`; the same call decrypts. Empty on a key that is not 32 bytes.
QByteArray AesIcm(const QByteArray& schluessel, const QByteArray& iv, const QByteArray& daten);
// The counter as 8 bytes big-endian, two's complement, and back.
QByteArray ZaehlerBytes(qint64 zaehler);
qint64 ZaehlerAusBytes(const QByteArray& bytes);

// 32 random bytes in Base64: a new key for the turnover counter.
QString NeuerAesSchluessel();

// The chain value of a text: Base64 of the first 8 bytes of its SHA-256.
QString Verkettungswert(const QString& text);

// RFC 4648 Base32 with padding, the alphabet of the OCR form of the receipt code.
QString Base32(const QByteArray& daten);

// A strict Base64 or Base64url decoder: nullopt on any character outside the alphabet.
std::optional<QByteArray> DecodeBase64(const QString& text, bool url);

// A signature card: a P-256 key and its self-signed certificate in two files of the tool's folder
// ("ATrustKarte<n>.key", "ATrustKarte<n>.crt", both readable by their owner only). The first use of a card
// number creates them; the number stands for the card in the reader, so a new number is a new card.
class TSignaturkarte {
public:
    ~TSignaturkarte();
    // Opens or creates the card `nummer` in `ordner`; nullptr with `fehler` set when that fails.
    static std::unique_ptr<TSignaturkarte> Oeffnen(const QString& ordner, int nummer, QString& fehler);

    QString SeriennummerDezimal() const;
    QString SeriennummerHex() const;
    QByteArray ZertifikatDer() const;
    QDateTime GueltigBis() const;
    // ECDSA P-256 with SHA-256 over `daten`: the 64-byte value R || S; empty when signing fails.
    QByteArray SignierenRS(const QByteArray& daten) const;

private:
    struct Daten;
    explicit TSignaturkarte(std::unique_ptr<Daten> daten);
    std::unique_ptr<Daten> d;
};

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The texts of an RKSV receipt code (suite R1): the signed receipt data, its fields, the turnover counter
// and the printed forms of a signed receipt. Everything here is plain text work and the counter's AES; the
// signature itself is the signing tool's (rksvwerkzeug.h).

// The JWS header that names ES256 and the signature part of a receipt signed while the security device
// had failed ("Sicherheitseinrichtung ausgefallen"), both Base64url.
inline const QString kJwsKopfEs256 = QStringLiteral("eyJhbGciOiJFUzI1NiJ9");
inline const QString kJwsAusgefallen = QStringLiteral("U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg");
// The counter field of a cancellation.
inline const QString kZaehlerStorno = QStringLiteral("U1RP");

// An amount of the receipt data: two decimals, the decimal comma whatever the locale, a leading minus,
// no thousands separator (12,50; -3,00; 0,00). Rounded to cents first; a value that rounds to zero is 0,00.
QString RksvBetrag(double betrag);
// The certificate serial of the receipt data: a serial shorter than 8 characters padded with "0" on the
// left to 8, a longer one unchanged (trimmed in both cases).
QString RksvSeriennummer(const QString& hex);
// The receipt time "YYYY-MM-DDTHH:MM:SS".
QString RksvDatumZeit(const QDateTime& zeit);

// The twelve fields of the signed text, in their order.
struct TRksvBelegdaten {
    QString ZdaID, KassenID, Belegnummer, DatumZeit;
    std::array<double, 5> Betraege{};  // normal (A), reduced 1 (B), reduced 2 (C), zero (D), special
    QString Umsatzzaehler;             // encrypted counter, or "U1RP" for a cancellation
    QString Seriennummer;              // already padded
    QString Verkettungswert;
};
// "_R1-" + ZDA, then each further field after "_".
QString RksvBelegtext(const TRksvBelegdaten& d);

// A cash register id of the receipt data: not empty, no blank and no underscore (the fields are joined by
// "_" and the tool takes it without quotes). The message of the tills, or empty when it is usable.
QString PruefeKassenID(const QString& kassenId);

// ---- Turnover counter ----------------------------------------------------------------------------------

// The counter after a receipt: the previous counter plus the receipt total in cents (RoundToCents first, a
// cancellation's negative total lowers it). Empty when the amount is no finite number or the sum leaves the
// 64 bits of the counter: the receipt must then be refused, never stored with a wrapped counter.
std::optional<qint64> NaechsterUmsatzzaehler(qint64 vorher, double betrag);

// The counter encrypted with the cash box's AES-256 key (Base64) in counter mode, the initial block being
// the first 16 bytes of SHA-256(cash register id + receipt number): 8 bytes big-endian two's complement,
// Base64. The encryption runs in this process, so the key never appears on a command line. Empty when the
// key is no AES-256 key.
QString VerschluesseleUmsatzzaehler(const QString& aesSchluessel, const QString& kassenId, const QString& belegnummer,
                                    qint64 zaehler);
// The reverse; empty when the key or the text is not usable (5 to 8 bytes are accepted).
std::optional<qint64> EntschluesseleUmsatzzaehler(const QString& aesSchluessel, const QString& kassenId,
                                                  const QString& belegnummer, const QString& verschluesselt);

// EncryptUmsatzzaehler: encrypts and checks the result by decrypting it. Throws ETestException "Fehler bei
// aes_encrypt " + the reason for an unusable key, "Umsatzzähler verschlüsseln und entschlüsseln fehlerhaft!"
// when the check does not give the counter back.
QString EncryptUmsatzzaehler(const QString& aesSchluessel, const QString& kassenId, const QString& belegnummer, qint64 zaehler);

// ---- A signed receipt ---------------------------------------------------------------------------------------

// The receipt data a compact JWS carries (its middle part decoded), empty when it is no JWS.
QString JwsBelegtext(const QString& jws);
// JwsSignaturBase64: the signature part of the JWS in standard Base64 without padding ("_" -> "/", "-" ->
// "+", third part at "."); empty for an empty text.
QString JwsSignaturBase64(const QString& jws);
// The content of the receipt's QR code: the receipt data, "_", the signature in standard Base64 (padded).
// Empty when the text is no receipt JWS.
QString RksvQrInhalt(const QString& jws);
// The three pieces of at most 255 characters a restaurant receipt keeps a long text in (characters 1-255,
// 256-510, 511-765; empty when the text is shorter).
std::array<QString, 3> Textstuecke255(const QString& text);
// CopyNonEmpty: the text as it is.
QString CopyNonEmpty(const QString& text);

#pragma once

#include <QString>

// What the till checks of the signing tool's answer before a receipt is stored as signed. The tool is an
// outside program: a receipt whose signature does not verify, or whose chain value is not the one of the
// receipt before it, would be stored and reported saved, and only an auditor's check of the DEP export would
// find it. The till holds the card's certificate and the previous receipt, so it checks both itself.

// The chain value of a text (suite R1): standard Base64 of the first 8 bytes of SHA-256 of the text in UTF-8;
// the text is the previous receipt's compact JWS, or the cash register id for a start receipt.
QString RksvVerkettungswert(const QString& text);

// Whether the compact JWS "header.payload.signature" carries an ES256 signature (ECDSA P-256 with SHA-256,
// R || S in Base64url) of "header.payload" that verifies with the public key of the certificate. The
// certificate as the card check stores it: Base64 of its DER bytes (line breaks allowed), or PEM. False for
// a certificate that cannot be read ("A" before any card check).
bool PruefeRksvSignatur(const QString& zertifikat, const QString& jws);

// Why the signed answer is no signature of the receipt data `gesendet` (empty when it is one): it must be a
// compact JWS (three Base64url parts) under the ES256 header, it must carry exactly these data, and its
// signature must verify with the certificate when the card is active, or be the fixed part of a failed
// security device when it is not.
QString PruefeSignierteBelegdaten(const QString& jws, const QString& gesendet, bool karteAktiv, const QString& zertifikat);

inline const QString kFalscheSignatur = QStringLiteral("Die Signatur prüft nicht gegen das Zertifikat der Signaturkarte!");
inline const QString kKeineJws = QStringLiteral("Die Antwort des Signaturwerkzeugs ist keine JWS-Signatur (ES256)!");
inline const QString kFremdeBelegdaten = QStringLiteral("Das Signaturwerkzeug hat andere Belegdaten signiert!");
inline const QString kFalscherVerkettungswert =
    QStringLiteral("Der Verkettungswert des Signaturwerkzeugs passt nicht zum vorigen Beleg!");

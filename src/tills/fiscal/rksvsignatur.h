#pragma once

#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/rksvwerkzeug.h"

#include <QString>

// Signing one RKSV receipt with the signing tool: the chain value of the previous receipt, the signature of
// the receipt data with the card, or the form of a failed security device when the card is not active.

// HashVorigerBeleg: the chain value of a text (the previous receipt's JWS, or the cash register id of a start
// receipt). Throws ETestException "Fehler bei hash_sig_voriger_beleg! " + the exit code.
QString HashVorigerBeleg(const TRksvWerkzeug& werkzeug, const QString& text);

// The signature of finished receipt data: with the card active the tool's JWS; without it the failed-device
// form "eyJhbGciOiJFUzI1NiJ9." + Base64url(data) + ".U2ljaGVyaGVpdHNlaW5yaWNodHVuZyBhdXNnZWZhbGxlbg". A
// failed tool run leaves Ok false (the caller refuses the receipt with "Signierung fehlgeschlagen"); so does
// an answer that is no JWS of exactly this data or whose ES256 signature does not verify with the card's
// certificate `zertifikat` (rksvpruefung.h; the reason in Fehler), so nothing the card did not sign is ever
// stored as signed.
TSignJWS SigniereBelegdaten(const TRksvWerkzeug& werkzeug, bool karteAktiv, const QString& belegtext, const QString& zertifikat);

// MakeRksvOcrText: the OCR form of a signed receipt's code. Throws ETestException "Fehler bei OCR-Text
// erzeugen! " + the exit code.
QString MakeRksvOcrText(const TRksvWerkzeug& werkzeug, const QString& jws);

// SignRksvBeleg with the signing tool: the receipt data of the order (amounts with the decimal comma, the
// serial padded to 8), the counter encrypted in this process (or "U1RP" for a cancellation), the chain value of
// the previous receipt's JWS (of the cash register id for a start receipt), then the signature. The counter
// and the chain raise their messages when the tool fails; a failed signature, a signature that does not verify
// and a chain value other than the till's own computation leave Ok false with the reason in Fehler.
TSignJWS SignRksvBeleg(const TRksvWerkzeug& werkzeug, const TRksvSignierAuftrag& auftrag);

// The receipt signed in the form of a failed security device by the till itself, without the signing tool (the
// tool may be what failed): the counter encrypted in this process (or "U1RP" for a cancellation), the chain value
// computed by the till, then the JWS header, the receipt data in Base64url and the fixed part "Sicherheitseinrichtung
// ausgefallen". Throws as EncryptUmsatzzaehler does for an unusable key.
TSignJWS SigniereAlsAusgefallen(const TRksvSignierAuftrag& auftrag);

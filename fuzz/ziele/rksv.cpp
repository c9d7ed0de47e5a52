#include "ziele/fuzzziele.h"

#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvpruefung.h"
#include "tills/fiscal/rksvwerkzeug.h"

namespace {

// The receipt the till sent for signing: a start receipt of cash register "KASSE-1", whose chain value is
// that of the register id.
const QString kKassenID = QStringLiteral("KASSE-1");
const QString kBelegdaten =
    QStringLiteral("_R1-AT1_KASSE-1_1_2026-12-16T10:00:00_0,00_0,00_0,00_0,00_0,00_U1RP_1A2B3C4D5E6F7081_") +
    RksvVerkettungswert(kKassenID);
const QString kClientFehler = QStringLiteral("Fehler in a.sign Client!");

// The answer files of one signing, as the tool leaves them; a byte 0x1E of the input ends a file. In turn: the
// card's certificate (--certificate, as the card check keeps it), the chain value of the receipt before
// (--hash_sig_voriger_beleg), the signed receipt (--signjws) and, when present, the receipt data in Base64url
// (--base64url_encode, the signature of a failed security device). Each is read as the step reads its file and
// checked as the till checks it before the receipt is stored; a signature that holds is cut into the texts the
// receipt keeps and prints.
TFuzzAusgang Signatur(const QByteArray& bytes) {
    const QList<QByteArray> dateien = bytes.split('\x1e');
    auto datei = [&dateien](int i) { return i < dateien.size() ? dateien.at(i) : QByteArray(); };
    TFuzzAusgang a;
    const TRksvAntwort zertifikat = LiesRksvAntwort(datei(0), true);
    const TRksvAntwort kette = LiesRksvAntwort(datei(1), false);
    const TRksvAntwort jws = LiesRksvAntwort(datei(2), false);
    if (dateien.size() > 3) {
        const TRksvAntwort base64 = LiesRksvAntwort(datei(3), false);
        if (base64.Ok())
            PruefeSignierteBelegdaten(kJwsKopfEs256 + QLatin1Char('.') + base64.Text + QLatin1Char('.') + kJwsAusgefallen, kBelegdaten,
                                      false, zertifikat.Text);
    }
    if (!zertifikat.Ok() || !kette.Ok() || !jws.Ok()) {
        a.meldung = kClientFehler;
        return a;
    }
    if (kette.Text != RksvVerkettungswert(kKassenID)) {
        a.meldung = kFalscherVerkettungswert;
        return a;
    }
    a.meldung = PruefeSignierteBelegdaten(jws.Text, kBelegdaten, true, zertifikat.Text);
    if (!a.meldung.isEmpty())
        return a;
    FuzzMerkmal(1, JwsSignaturBase64(jws.Text).size());
    FuzzMerkmal(2, RksvQrInhalt(jws.Text).size());
    Textstuecke255(jws.Text);
    a.angenommen = true;
    return a;
}

}  // namespace

const TFuzzZiel kFuzzRksvAntwort{"rksv_antwort", Signatur,
                                 "^(Fehler in a\\.sign Client!|Die Signatur prüft nicht gegen das Zertifikat der Signaturkarte!|"
                                 "Das Signaturwerkzeug hat andere Belegdaten signiert!|Die Antwort des Signaturwerkzeugs ist keine JWS-Signatur \\(ES256\\)!|Der Verkettungswert des Signaturwerkzeugs "
                                 "passt nicht zum vorigen Beleg!)$"};

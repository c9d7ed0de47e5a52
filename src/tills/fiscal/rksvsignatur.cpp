#include "tills/fiscal/rksvsignatur.h"

#include "core/exceptions.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvpruefung.h"

QString HashVorigerBeleg(const TRksvWerkzeug& w, const QString& text) {
    const TRksvAntwort a = w.Verkettungswert(text);
    if (!a.Ok())
        throw ETestException(QStringLiteral("Fehler bei hash_sig_voriger_beleg! ") + QString::number(a.Code));
    return a.Text;
}

TSignJWS SigniereBelegdaten(const TRksvWerkzeug& w, bool karteAktiv, const QString& belegtext, const QString& zertifikat) {
    TSignJWS s;
    QString jws;
    if (karteAktiv) {
        const TRksvAntwort a = w.SignJws(belegtext);
        if (!a.Ok())
            return s;
        jws = a.Text;
    } else {
        const TRksvAntwort a = w.Base64Url(belegtext);
        if (!a.Ok())
            return s;
        jws = kJwsKopfEs256 + QLatin1Char('.') + a.Text + QLatin1Char('.') + kJwsAusgefallen;
    }
    // What is stored as the signature of this receipt must carry this receipt's data, signed by the card.
    s.Fehler = PruefeSignierteBelegdaten(jws, belegtext, karteAktiv, zertifikat);
    if (!s.Fehler.isEmpty())
        return s;
    s.Ok = true;
    s.JWSSignatur = jws;
    s.JWSString = belegtext;
    return s;
}

QString MakeRksvOcrText(const TRksvWerkzeug& w, const QString& jws) {
    const TRksvAntwort a = w.OcrText(jws);
    if (!a.Ok())
        throw ETestException(QStringLiteral("Fehler bei OCR-Text erzeugen! ") + QString::number(a.Code));
    return a.Text;
}

namespace {
// The receipt data of the order, all but the chain value; and the text the chain value is taken of.
TRksvBelegdaten Belegdaten(const TRksvSignierAuftrag& a, QString& verkettet) {
    TRksvBelegdaten d;
    d.ZdaID = a.ZdaID.trimmed();
    d.KassenID = a.KassenID.trimmed();
    d.Belegnummer = a.Belegnummer;
    d.DatumZeit = a.DatumZeit;
    d.Betraege = a.Betraege;
    d.Umsatzzaehler = a.Art == rbStorno ? kZaehlerStorno : EncryptUmsatzzaehler(a.AesSchluessel, d.KassenID, a.Belegnummer, a.Umsatzzaehler);
    d.Seriennummer = RksvSeriennummer(a.ZertifikatSeriennummerHex);
    verkettet = a.Art == rbStart ? d.KassenID : a.VorigeSignatur;
    return d;
}
} // namespace

TSignJWS SigniereAlsAusgefallen(const TRksvSignierAuftrag& a) {
    QString verkettet;
    TRksvBelegdaten d = Belegdaten(a, verkettet);
    d.Verkettungswert = RksvVerkettungswert(verkettet);
    TSignJWS s;
    s.JWSString = RksvBelegtext(d);
    s.JWSSignatur = kJwsKopfEs256 + QLatin1Char('.') +
                    QString::fromLatin1(s.JWSString.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                    QLatin1Char('.') + kJwsAusgefallen;
    s.Ok = true;
    return s;
}

TSignJWS SignRksvBeleg(const TRksvWerkzeug& w, const TRksvSignierAuftrag& a) {
    QString verkettet;
    TRksvBelegdaten d = Belegdaten(a, verkettet);
    d.Verkettungswert = HashVorigerBeleg(w, verkettet);
    // The tool's chain value would be signed as it comes: it must be the one of the receipt before.
    if (d.Verkettungswert != RksvVerkettungswert(verkettet)) {
        TSignJWS s;
        s.Fehler = kFalscherVerkettungswert;
        return s;
    }
    return SigniereBelegdaten(w, a.KarteAktiv, RksvBelegtext(d), a.Signaturzertifikat);
}

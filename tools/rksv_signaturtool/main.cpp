// Stand-in for the RKSV signing tool of the tills ("ATrustRegistrierkasseExe"): a simulator with a software
// signature card, not a certified signature creation device. It takes the tool's options, answers in the
// same files and with the same exit codes, and computes what the public rules of the cash-register
// regulation ask for (suite R1). The tool's README says what each option writes.

#include "qr_bild.h"
#include "rksv_krypto.h"
#include "steuerung.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// Exit codes. The check options answer with the codes the tills interpret (software check 2 to 5, card check
// 1 and 2); every other option with these.
constexpr int kOk = 0;
constexpr int kNichtInitialisiert = 1;  // the signing software is not usable (software check switch set)
constexpr int kFehler = 2;              // bad input, an unreadable card, an answer file that cannot be written
constexpr int kKeineKarte = 3;          // the option needs the card, and no activated card is in the reader
constexpr int kAufruf = 4;              // wrong command line

const QString kKopfEs256 = QStringLiteral("eyJhbGciOiJFUzI1NiJ9");

// Options that name the step, and options that carry a value (the three steps that carry their data among
// them).
const QSet<QString> kSchritte = {
    QStringLiteral("check_software"), QStringLiteral("check_card"),   QStringLiteral("certserial"),
    QStringLiteral("certserialhex"),  QStringLiteral("aes_generate"), QStringLiteral("zdaid"),
    QStringLiteral("issuer"),         QStringLiteral("certificate"),  QStringLiteral("gueltigkeit"),
    QStringLiteral("aes_encrypt"),    QStringLiteral("aes_decrypt"),  QStringLiteral("hash_sig_voriger_beleg"),
    QStringLiteral("signjws"),        QStringLiteral("base64url_encode"), QStringLiteral("qrcode"),
    QStringLiteral("ocrcode")};
const QSet<QString> kMitWert = {
    QStringLiteral("aes_key"),     QStringLiteral("umsatz"),      QStringLiteral("kassenid"),
    QStringLiteral("belegnummer"), QStringLiteral("encrypted_data"), QStringLiteral("outfile"),
    QStringLiteral("qrdata_jws"),  QStringLiteral("ocrdata_jws"), QStringLiteral("scalefactor"),
    QStringLiteral("margin"),      QStringLiteral("dpi"),         QStringLiteral("hash_sig_voriger_beleg"),
    QStringLiteral("signjws"),     QStringLiteral("base64url_encode")};
const QSet<QString> kMitKarte = {QStringLiteral("certserial"), QStringLiteral("certserialhex"),
                                 QStringLiteral("zdaid"),      QStringLiteral("issuer"),
                                 QStringLiteral("certificate"), QStringLiteral("gueltigkeit"),
                                 QStringLiteral("signjws")};

struct TAufruf {
    QString schritt;
    QMap<QString, QString> werte;
    QString fehler;
};

QString OhneAnfuehrungszeichen(QString text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// A parameter text handed over in one piece, as a Windows program receives it: words split at blanks, a pair
// of double quotes keeps blanks inside a word and is removed.
QStringList Woerter(const QString& text) {
    QStringList woerter;
    QString wort;
    bool inWort = false, zitat = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            zitat = !zitat;
            inWort = true;
        } else if (c.isSpace() && !zitat) {
            if (inWort)
                woerter << wort;
            wort.clear();
            inWort = false;
        } else {
            wort += c;
            inWort = true;
        }
    }
    if (inWort)
        woerter << wort;
    return woerter;
}

TAufruf Lesen(const QStringList& argumente) {
    QStringList woerter;
    for (const QString& argument : argumente) {
        const QString text = argument.trimmed();
        if (text.startsWith(QLatin1String("--")) && text.contains(QRegularExpression(QStringLiteral("\\s"))))
            woerter << Woerter(text);
        else if (!text.isEmpty())
            woerter << text;
    }
    TAufruf aufruf;
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        const QString& wort = woerter.at(i);
        const QString name = wort.mid(2);
        if (!wort.startsWith(QLatin1String("--")) || (!kSchritte.contains(name) && !kMitWert.contains(name))) {
            aufruf.fehler = QStringLiteral("unbekanntes Argument ") + wort;
            return aufruf;
        }
        if (kMitWert.contains(name)) {
            if (i + 1 >= woerter.size()) {
                aufruf.fehler = QStringLiteral("Wert fehlt nach ") + wort;
                return aufruf;
            }
            aufruf.werte.insert(name, OhneAnfuehrungszeichen(woerter.at(++i)));
        }
        if (kSchritte.contains(name)) {
            if (!aufruf.schritt.isEmpty() && aufruf.schritt != name) {
                aufruf.fehler = QStringLiteral("zwei Schritte in einem Aufruf: ") + aufruf.schritt + QStringLiteral(", ") + name;
                return aufruf;
            }
            aufruf.schritt = name;
        }
    }
    if (aufruf.schritt.isEmpty())
        aufruf.fehler = QStringLiteral("kein Schritt angegeben");
    return aufruf;
}

// The receipt code inside a compact JWS: its receipt data (13 fields, the first empty) and its signature
// bytes. Empty fields when the text is no JWS of a receipt.
struct TBelegcode {
    QStringList felder;
    QByteArray signatur;
};

std::optional<TBelegcode> BelegcodeAusJws(const QString& jws) {
    const QStringList teile = jws.split(QLatin1Char('.'));
    if (teile.size() != 3)
        return std::nullopt;
    const auto nutzdaten = DecodeBase64(teile.at(1), true);
    const auto signatur = DecodeBase64(teile.at(2), true);
    if (!nutzdaten || !signatur)
        return std::nullopt;
    const QStringList felder = QString::fromUtf8(*nutzdaten).split(QLatin1Char('_'));
    if (felder.size() != 13 || !felder.at(0).isEmpty() || !felder.at(1).startsWith(QLatin1String("R1-")))
        return std::nullopt;
    return TBelegcode{felder, *signatur};
}

struct TAntwort {
    int code = kOk;
    QByteArray inhalt;  // written to the answer file as it stands
};

TAntwort Text(const QString& zeile) { return {kOk, zeile.toUtf8() + "\r\n"}; }
TAntwort Fehler(int code, const QString& text) {
    Meldung(code, text);
    return {code, {}};
}

TAntwort Ausfuehren(const TAufruf& aufruf, const TSteuerung& steuerung) {
    const QString& schritt = aufruf.schritt;
    const auto wert = [&](const char* name) { return aufruf.werte.value(QString::fromLatin1(name)); };

    std::unique_ptr<TSignaturkarte> karte;
    if (kMitKarte.contains(schritt)) {
        const QString zustand = steuerung.Text(QStringLiteral("Karte"), QStringLiteral("aktiv"));
        if (zustand == QLatin1String("keine") || zustand == QLatin1String("nicht_aktiviert"))
            return Fehler(kKeineKarte, QStringLiteral("keine aktivierte Karte im Leser"));
        if (zustand != QLatin1String("aktiv"))
            return Fehler(kFehler, QStringLiteral("Schalter Karte unbekannt: ") + zustand);
        bool ok = true;
        const int nummer = steuerung.Ganzzahl(QStringLiteral("KartenNummer"), 1, &ok);
        if (!ok || nummer < 1)
            return Fehler(kFehler, QStringLiteral("KartenNummer muss eine Zahl ab 1 sein"));
        QString fehler;
        karte = TSignaturkarte::Oeffnen(TSteuerung::Ordner(), nummer, fehler);
        if (!karte)
            return Fehler(kFehler, fehler);
    }

    if (schritt == QLatin1String("certserial"))
        return Text(karte->SeriennummerDezimal());
    if (schritt == QLatin1String("certserialhex"))
        return Text(karte->SeriennummerHex());
    if (schritt == QLatin1String("issuer") || schritt == QLatin1String("certificate"))
        return Text(QString::fromLatin1(karte->ZertifikatDer().toBase64()));
    if (schritt == QLatin1String("gueltigkeit"))
        return Text(karte->GueltigBis().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
    if (schritt == QLatin1String("zdaid")) {
        const QString zda = steuerung.Text(QStringLiteral("ZDA"), QStringLiteral("AT1"));
        if (!QRegularExpression(QStringLiteral("^AT[0-9]+$")).match(zda).hasMatch())
            return Fehler(kFehler, QStringLiteral("ZDA muss \"AT\" und Ziffern sein: ") + zda);
        return Text(zda);
    }
    if (schritt == QLatin1String("aes_generate")) {
        const QString schluessel = NeuerAesSchluessel();
        return schluessel.isEmpty() ? Fehler(kFehler, QStringLiteral("kein Zufall verfügbar")) : Text(schluessel);
    }
    if (schritt == QLatin1String("aes_encrypt") || schritt == QLatin1String("aes_decrypt")) {
        const auto schluessel = DecodeBase64(wert("aes_key"), false);
        if (!schluessel || schluessel->size() != 32)
            return Fehler(kFehler, QStringLiteral("--aes_key ist kein AES-256-Schlüssel in Base64"));
        if (wert("kassenid").isEmpty() || wert("belegnummer").isEmpty())
            return Fehler(kFehler, QStringLiteral("--kassenid und --belegnummer fehlen"));
        const QByteArray iv = UmsatzzaehlerIv(wert("kassenid"), wert("belegnummer"));
        if (schritt == QLatin1String("aes_encrypt")) {
            bool ok = false;
            const qint64 zaehler = wert("umsatz").toLongLong(&ok);
            if (!ok)
                return Fehler(kFehler, QStringLiteral("--umsatz ist keine ganze Zahl: ") + wert("umsatz"));
            return Text(QString::fromLatin1(AesIcm(*schluessel, iv, ZaehlerBytes(zaehler)).toBase64()));
        }
        const auto verschluesselt = DecodeBase64(wert("encrypted_data"), false);
        if (!verschluesselt || verschluesselt->size() < 5 || verschluesselt->size() > 8)
            return Fehler(kFehler, QStringLiteral("--encrypted_data ist kein verschlüsselter Umsatzzähler"));
        return Text(QString::number(ZaehlerAusBytes(AesIcm(*schluessel, iv, *verschluesselt))));
    }
    if (schritt == QLatin1String("hash_sig_voriger_beleg")) {
        const QString text = wert("hash_sig_voriger_beleg");
        if (text.isEmpty())
            return Fehler(kFehler, QStringLiteral("kein Text zum Verketten"));
        // A misbehaving tool: a well-formed chain value, but of another text than the one it was given.
        if (steuerung.Text(QStringLiteral("Verkettungswert"), QStringLiteral("richtig")) == QLatin1String("falsch"))
            return Text(Verkettungswert(text + QLatin1Char('_')));
        return Text(Verkettungswert(text));
    }
    const auto base64url = [](const QByteArray& daten) {
        return QString::fromLatin1(daten.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    if (schritt == QLatin1String("base64url_encode") || schritt == QLatin1String("signjws")) {
        const QString daten = wert(schritt == QLatin1String("signjws") ? "signjws" : "base64url_encode");
        if (daten.isEmpty())
            return Fehler(kFehler, QStringLiteral("keine Belegdaten"));
        if (schritt == QLatin1String("base64url_encode"))
            return Text(base64url(daten.toUtf8()));
        const QString eingabe = kKopfEs256 + QLatin1Char('.') + base64url(daten.toUtf8());
        // A misbehaving tool: a well-formed JWS of these data whose signature is the card's over other data.
        const bool falsch = steuerung.Text(QStringLiteral("Signatur"), QStringLiteral("richtig")) == QLatin1String("falsch");
        const QByteArray signatur = karte->SignierenRS(falsch ? eingabe.toLatin1() + '_' : eingabe.toLatin1());
        if (signatur.size() != 64)
            return Fehler(kFehler, QStringLiteral("Signieren fehlgeschlagen"));
        return Text(eingabe + QLatin1Char('.') + base64url(signatur));
    }
    const QString jws = wert(schritt == QLatin1String("qrcode") ? "qrdata_jws" : "ocrdata_jws");
    const auto code = BelegcodeAusJws(jws);
    if (!code)
        return Fehler(kFehler, QStringLiteral("kein Beleg-JWS: ") + jws);
    if (schritt == QLatin1String("qrcode")) {
        bool ok1 = true, ok2 = true, ok3 = true;
        const int faktor = wert("scalefactor").isEmpty() ? 2 : wert("scalefactor").toInt(&ok1);
        const int rand = wert("margin").isEmpty() ? 2 : wert("margin").toInt(&ok2);
        const int dpi = wert("dpi").isEmpty() ? 0 : wert("dpi").toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || faktor < 1 || faktor > 40 || rand < 0 || rand > 40 || dpi < 0)
            return Fehler(kAufruf, QStringLiteral("--scalefactor, --margin oder --dpi ungültig"));
        const QByteArray bild = QrBitmap(code->felder.join(QLatin1Char('_')) + QLatin1Char('_') +
                                             QString::fromLatin1(code->signatur.toBase64()),
                                         faktor, rand, dpi);
        return bild.isEmpty() ? Fehler(kFehler, QStringLiteral("QR-Code zu groß")) : TAntwort{kOk, bild};
    }
    // The OCR form: counter, chain value and signature in Base32 instead of Base64.
    QStringList felder = code->felder;
    for (const int i : {10, 12}) {
        const auto bytes = DecodeBase64(felder.at(i), false);
        if (!bytes)
            return Fehler(kFehler, QStringLiteral("Feld ist kein Base64: ") + felder.at(i));
        felder[i] = Base32(*bytes);
    }
    return Text(felder.join(QLatin1Char('_')) + QLatin1Char('_') + Base32(code->signatur));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TAufruf aufruf = Lesen(QCoreApplication::arguments().mid(1));
    if (!aufruf.fehler.isEmpty())
        return Meldung(kAufruf, aufruf.fehler);

    // A stale answer of an earlier run must never pass for this run's: the answer file goes first, and only a
    // successful run writes it again.
    QString antwortDatei = aufruf.werte.value(QStringLiteral("outfile"));
    antwortDatei.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!antwortDatei.isEmpty() && QFile::exists(antwortDatei) && !QFile::remove(antwortDatei))
        return Meldung(kFehler, QStringLiteral("alte Antwortdatei lässt sich nicht löschen: ") + antwortDatei);

    const TSteuerung steuerung(QStringLiteral("ATrustRegistrierkasseExe"), QStringLiteral("ATRUST"));
    bool ok = true;
    const int software = steuerung.Ganzzahl(QStringLiteral("Software"), 0, &ok);
    if (!ok)
        return Meldung(kFehler, QStringLiteral("Schalter Software ist keine Zahl"));
    if (aufruf.schritt == QLatin1String("check_software"))
        return software;
    if (software != 0)
        return Meldung(kNichtInitialisiert, QStringLiteral("Signatursoftware nicht initialisiert"));
    const int erzwungen = steuerung.Ganzzahl(QStringLiteral("Fehler_") + aufruf.schritt, 0, &ok);
    if (!ok || erzwungen != 0)
        return Meldung(ok ? erzwungen : kFehler, QStringLiteral("Fehler durch Schalter Fehler_") + aufruf.schritt);
    if (aufruf.schritt == QLatin1String("check_card")) {
        const QString karte = steuerung.Text(QStringLiteral("Karte"), QStringLiteral("aktiv"));
        if (karte == QLatin1String("aktiv"))
            return 0;
        if (karte == QLatin1String("nicht_aktiviert"))
            return 1;
        if (karte == QLatin1String("keine"))
            return 2;
        return Meldung(kFehler, QStringLiteral("Schalter Karte unbekannt: ") + karte);
    }

    if (antwortDatei.isEmpty())
        return Meldung(kAufruf, QStringLiteral("--outfile fehlt"));
    const TAntwort antwort = Ausfuehren(aufruf, steuerung);
    if (antwort.code != kOk)
        return antwort.code;
    // One answer is the AES key of the turnover counter: every answer is readable by its owner only.
    if (!SchreibeDateiAtomar(antwortDatei, antwort.inhalt, true))
        return Meldung(kFehler, QStringLiteral("Antwortdatei lässt sich nicht schreiben: ") + antwortDatei);
    return kOk;
}

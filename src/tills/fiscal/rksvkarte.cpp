/*
 * Finds out whether the signature card can be used and collects what the till needs from it. Both
 * public functions begin with the same software and card check; RksvKarteBereit stops there, while
 * PruefeRksvKarte goes on to fill the empty card fields and to read the certificates and the
 * validity. The first step that fails ends the run with its message, and Bereit becomes true only
 * after the last one.
 */
#include "tills/fiscal/rksvkarte.h"

#include <QDate>
#include <optional>
#include <utility>

namespace {

// Works on a copy of the answer so far, so a failure late in the run still hands back the card
// fields read before it.
TRksvKartenpruefung Fehler(TRksvKartenpruefung r, const QString& meldung, const QString& protokoll = QString()) {
    r.Bereit = false;
    r.Meldung = meldung;
    r.Protokoll = protokoll;
    return r;
}

QString ClientFehler(int code) {
    switch (code) {
    case 1: return QStringLiteral("a.sign Client nicht initialisiert!");
    case 2: return QStringLiteral("Fehler in a.sign Client!");
    default: return QStringLiteral("Fehler in a.sign Client Fehlerkode: ") + QString::number(code);
    }
}

// Added only to the card messages on the screen. The "\r" breaks would spoil a log line, so those
// cases pass a second text without it.
const QString kWeiterverwenden = QStringLiteral(
    "\rFalls Sie dennoch die Kasse weiterverwenden\rteilen Sie den Ausfall der Karte unbedingt dem Finanzamt mit!");

// The software and the card check of the tool; the message and the log line of the first that fails.
std::optional<std::pair<QString, QString>> SoftwareUndKarte(const TRksvWerkzeug& w) {
    const auto fehler = [](const QString& meldung, const QString& protokoll = QString()) {
        return std::optional<std::pair<QString, QString>>({meldung, protokoll});
    };
    // The software is checked before the card, and any code but 0 returns at once, so a card error
    // is reported only when the client itself has passed.
    switch (const int code = w.Pruefen(QStringLiteral("--check_software"))) {
    case 0: break;
    case 2: return fehler(QStringLiteral("Registry Einträge des a.sign Client fehlen. Fehlerhafte Installation?"));
    case 3: return fehler(QStringLiteral("a.sign Client Version nicht ausreichend, bitte aktualisieren!"));
    case 4: return fehler(QStringLiteral("a.sign Client kann nicht geladen werden. Fehlerhafte Installation?"));
    case 5:
        return fehler(QStringLiteral("Allgemeiner Fehler a.sign Client Check !"), QStringLiteral("Allgemeiner Fehler a.sign Client Check!"));
    default: return fehler(QStringLiteral("a.sign Client Check Fehlerkode: ") + QString::number(code));
    }
    switch (const int code = w.Pruefen(QStringLiteral("--check_card"))) {
    case 0: break;
    case 1: return fehler(QStringLiteral("Keine aktivierte Karte gefunden!") + kWeiterverwenden, QStringLiteral("Keine aktivierte Karte gefunden!"));
    case 2: return fehler(QStringLiteral("Keine Karte gefunden!") + kWeiterverwenden, QStringLiteral("Keine Karte gefunden!"));
    default: return fehler(QStringLiteral("a.sign Karten Check Fehlerkode: ") + QString::number(code));
    }
    return std::nullopt;
}

} // namespace

QString RksvKarteBereit(const TRksvWerkzeug& w) {
    const auto f = SoftwareUndKarte(w);
    if (!f)
        return {};
    // An empty log text means that the shown message is already a single line and can serve for
    // both.
    return f->second.isEmpty() ? f->first : f->second;
}

TRksvKartenpruefung PruefeRksvKarte(const TRksvWerkzeug& w, const TRksvKartendaten& bisher, TBonTabelle tabelle,
                                    const QSqlDatabase& db) {
    TRksvKartenpruefung r;
    r.Karte = bisher;
    // "A" stands in both certificate fields until every step has succeeded. A failed answer
    // therefore carries "A" and not one new certificate beside an old one.
    r.Signaturzertifikat = QStringLiteral("A");
    r.Zertifizierungsstellen = QStringLiteral("A");

    if (const auto f = SoftwareUndKarte(w))
        return Fehler(r, f->first, f->second);

    // The card data are read once: only what is missing is asked of the tool.
    struct TFeld {
        // Pairs a card field with the tool's step that reads it; the member pointers let one loop
        // treat all of them alike.
        QString TRksvKartendaten::*feld;
        TRksvAntwort (TRksvWerkzeug::*schritt)() const;
    };
    // The order matters: both serials come before the key, so a card whose serial cannot be read
    // ends the run before a new AES key is made.
    const TFeld felder[] = {{&TRksvKartendaten::ZertifikatSeriennummer, &TRksvWerkzeug::Zertifikatseriennummer},
                            {&TRksvKartendaten::ZertifikatSeriennummerHex, &TRksvWerkzeug::ZertifikatseriennummerHex},
                            {&TRksvKartendaten::Benutzerschluessel, &TRksvWerkzeug::NeuerAesSchluessel},
                            {&TRksvKartendaten::ZdaID, &TRksvWerkzeug::ZdaID}};
    for (const TFeld& f : felder) {
        if (!(r.Karte.*f.feld).trimmed().isEmpty())
            continue;
        // Must stand before the call below, which would already produce a new key. The other
        // fields can be read again from the card, so only this one asks the database for signed
        // receipts.
        if (f.feld == &TRksvKartendaten::Benutzerschluessel && HatSignierteBelege(bisher.Firma, bisher.KassenID, tabelle, db))
            return Fehler(r, kKarteAesFehlt.arg(bisher.KassenID.trimmed()));
        const TRksvAntwort a = (w.*f.schritt)();
        if (!a.Ok())
            return Fehler(r, ClientFehler(a.Code));
        r.Karte.*f.feld = a.Text;
    }

    // Unlike the fields above, the certificates and the validity are asked for on every run, even
    // when all the card data are known.
    const TRksvAntwort stellen = w.Zertifizierungsstellen();
    if (!stellen.Ok())
        return Fehler(r, ClientFehler(stellen.Code));
    const TRksvAntwort zertifikat = w.Signaturzertifikat();
    if (!zertifikat.Ok())
        return Fehler(r, ClientFehler(zertifikat.Code));
    const TRksvAntwort gueltig = w.Gueltigkeit();
    if (!gueltig.Ok())
        return Fehler(r, ClientFehler(gueltig.Code));
    // The answer begins with the date, year first.
    const QDate datum = QDate::fromString(gueltig.Text.left(10), QStringLiteral("yyyy-MM-dd"));
    // An answer beginning "2027-03-31" gives 31 March 2027. One beginning "31.03.2027" does not
    // parse and is reported with at most 40 characters of its text.
    if (!datum.isValid())
        return Fehler(r, QStringLiteral("Gültigkeit der Karte nicht lesbar: ") + gueltig.Text.left(40));
    r.Zertifizierungsstellen = stellen.Text;
    r.Signaturzertifikat = zertifikat.Text;
    r.Gueltigkeit = datum;
    r.Bereit = true;
    return r;
}

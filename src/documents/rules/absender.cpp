/*
 * Checks whether the firm's master data are enough for the sender on a document, and words the VAT
 * id line. FehlendeFirmendaten collects the missing captions and FirmendatenFehlenFrage turns them
 * into the question for the user. FirmenLandKennung yields the country code that FirmenUidZeile
 * takes, and TextNenntUid tells whether a text already carries the id. The firm's data are queried
 * anew on each call.
 */
#include "documents/rules/absender.h"

#include "core/data/query.h"

#include <QSet>

namespace {

// Countries whose invoices must name the issuer's VAT number (the member states of the European Union, by
// the code the countries table keeps in `Kennung`).
bool UidPflichtig(const QString& kennung) {
    static const QSet<QString> eu{
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"), QStringLiteral("CZ"),
        QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("ES"), QStringLiteral("FI"),
        QStringLiteral("FR"), QStringLiteral("GR"), QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"),
        QStringLiteral("IT"), QStringLiteral("LT"), QStringLiteral("LU"), QStringLiteral("LV"), QStringLiteral("MT"),
        QStringLiteral("NL"), QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("SE"),
        QStringLiteral("SI"), QStringLiteral("SK")};
    // An empty code is not in the set, so a firm without a known country is not asked for its VAT
    // number.
    return eu.contains(kennung.trimmed().toUpper());
}

} // namespace

QStringList FehlendeFirmendaten(bool rechnung, const QSqlDatabase& db, int firma) {
    // The left join keeps the firm's row when its country has no match, so name and address can
    // still be checked.
    TQuery q(db, QStringLiteral("select F.Name_FI, F.Strasse_FI, F.PLZ_FI, F.Ort_FI, F.FirmaUID, L.Kennung from Firmenstamm F "
                                "left join Laender L on L.Land = F.Land where F.Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    const bool da = !q.IsEmpty();
    // Testing `da` first means no field is read from an empty result; each field then counts as
    // missing.
    auto leer = [&](const char* feld) { return !da || q.AsString(QLatin1String(feld)).trimmed().isEmpty(); };
    QStringList fehlt;
    if (leer("Name_FI"))
        fehlt << QStringLiteral("Firmenname");
    if (leer("Strasse_FI"))
        fehlt << QStringLiteral("Strasse/HNr.");
    if (leer("PLZ_FI"))
        fehlt << QStringLiteral("PLZ");
    if (leer("Ort_FI"))
        fehlt << QStringLiteral("Ort");
    // Without a firm row there is no country to judge by, so the list then holds the four name and
    // address captions only.
    if (rechnung && da && UidPflichtig(q.AsString(QStringLiteral("Kennung"))) && leer("FirmaUID"))
        fehlt << QStringLiteral("UID Nr.");
    return fehlt;
}

QString FirmendatenFehlenFrage(const QStringList& fehlend) {
    // the list may end in an abbreviation ("UID Nr."), which closes the sentence itself
    QString liste = fehlend.join(QStringLiteral(", "));
    // "PLZ, Ort" gets a full stop, while "Ort, UID Nr." keeps the one it has.
    if (!liste.endsWith(QLatin1Char('.')))
        liste += QLatin1Char('.');
    return QStringLiteral("In den Firmendaten fehlt noch: %1\r"
                          "Ohne sie steht auf dem Beleg kein vollständiger Absender.\r\r"
                          "Ja: die Firmendaten jetzt eintragen\r"
                          "Nein: den Beleg trotzdem so ausgeben\r"
                          "Abbrechen: nichts ausgeben, der Beleg bleibt in der Erfassung")
        .arg(liste);
}

QString FirmenUidZeile(const QString& uid, TBelegSprache sprache, const QString& landKennung) {
    const QString id = uid.trimmed();
    if (id.isEmpty())
        return {};
    QString beschriftung;
    switch (sprache) {
    case 1: beschriftung = QStringLiteral("VAT ID:"); break;
    case 2: beschriftung = QStringLiteral("N° TVA :"); break;
    case 3: beschriftung = QStringLiteral("NIF-IVA:"); break;
    // Any language other than 1 to 3 lands here, and only here does the country matter: a German
    // firm's English invoice still says "VAT ID:".
    default: {
        const QString land = landKennung.trimmed().toUpper();
        beschriftung = land == QLatin1String("DE")   ? QStringLiteral("USt-IdNr.:")
                       : land == QLatin1String("IT") ? QStringLiteral("MwSt.-Nr.:")
                                                     : QStringLiteral("UID-Nr.:");
    }
    }
    return beschriftung + QLatin1Char(' ') + id;
}

QString FirmenLandKennung(int firma, const QSqlDatabase& db) {
    // The inner join gives no row when the firm's country has no match, which leads to the same
    // empty code as an unknown firm.
    TQuery q(db, QStringLiteral("select L.Kennung from Firmenstamm F inner join Laender L on L.Land = F.Land where F.Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("Kennung")).trimmed();
}

namespace {
// Reduces a text to its comparable core: "atu 123.456" becomes "ATU123456".
QString NurZeichen(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c.isLetterOrNumber())
            s += c.toUpper();
    return s;
}
} // namespace

bool TextNenntUid(const QString& text, const QString& uid) {
    const QString id = NurZeichen(uid);
    // The empty id is ruled out first because every text contains an empty string.
    return !id.isEmpty() && NurZeichen(text).contains(id);
}

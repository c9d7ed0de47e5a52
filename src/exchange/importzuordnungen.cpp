/*
 * Keeps named column mappings as one JSON object per wizard in the settings and fits a loaded
 * mapping to the file at hand. Saving and deleting read the whole object, change one entry and
 * write everything back, so the other mappings survive. Reading replaces numbers out of range with
 * defaults instead of failing, while saving and applying throw ETestException with a message for
 * the user. A wizard adapts the mapping with ImportVorlageFuerFormat and turns its titles into
 * column indexes with ImportVorlageAnwenden.
 */
#include "exchange/importzuordnungen.h"

#include "core/exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

// One value per wizard holds all its mappings: a name may hold any character, also those a settings key
// cannot ("/", "\").
QString Schluessel(TImportArt art) {
    // These keys address what is already stored; under a changed key the existing mappings would
    // no longer be found.
    return art == TImportArt::Artikel ? QStringLiteral("Importzuordnungen/Artikel") : QStringLiteral("Importzuordnungen/Kunden");
}

QJsonObject Alle(TImportArt art, QSettings& speicher) {
    // A missing value or text that isn't a JSON object gives an empty object, so a first start
    // simply has no mappings.
    return QJsonDocument::fromJson(speicher.value(Schluessel(art)).toString().toUtf8()).object();
}

void Schreiben(TImportArt art, const QJsonObject& alle, QSettings& speicher) {
    speicher.setValue(Schluessel(art), QString::fromUtf8(QJsonDocument(alle).toJson(QJsonDocument::Compact)));
    // setValue only changes the value in memory; a failed write shows in status() after sync(), so
    // the order matters.
    speicher.sync();
    if (speicher.status() != QSettings::NoError)
        throw ETestException(QStringLiteral("Die Zuordnung konnte nicht gespeichert werden."));
}

// A null character is stored as an empty string, and ErstesZeichen turns that back into a null
// character.
QString Zeichen(QChar c) { return c.isNull() ? QString() : QString(c); }
QChar ErstesZeichen(const QString& s) { return s.isEmpty() ? QChar() : s.at(0); }

} // namespace

QStringList ImportVorlagenNamen(TImportArt art, QSettings& speicher) {
    QStringList namen = Alle(art, speicher).keys();
    // Object keys come in case-sensitive order, which would put "Zubehör" before "artikel"; the
    // list ignores case.
    namen.sort(Qt::CaseInsensitive);
    return namen;
}

std::optional<TImportVorlage> ImportVorlageLesen(TImportArt art, const QString& name, QSettings& speicher) {
    const QJsonObject alle = Alle(art, speicher);
    // Mappings are stored under trimmed names, so the lookup has to trim as well.
    const QString n = name.trimmed();
    if (!alle.contains(n))
        return std::nullopt;
    const QJsonObject o = alle.value(n).toObject();
    TImportVorlage v;
    v.Name = n;
    const int format = o.value(QStringLiteral("Format")).toInt();
    // The format is stored as its enum number, so reordering the enumerators would change the
    // meaning of stored mappings. The range is checked before the cast; 99 or -1 becomes Csv.
    v.Format = format >= 0 && format < ImportQuellformate().size() ? static_cast<TImportQuellformat>(format) : TImportQuellformat::Csv;
    v.Optionen.Trennzeichen = ErstesZeichen(o.value(QStringLiteral("Trennzeichen")).toString());
    v.Optionen.Textbegrenzer = ErstesZeichen(o.value(QStringLiteral("Textbegrenzer")).toString());
    v.Optionen.Titelzeile = o.value(QStringLiteral("Titelzeile")).toBool(true);
    // Tables count from 1: a missing, zero or negative number becomes 1.
    v.Optionen.Tabelle = qMax(1, o.value(QStringLiteral("Tabelle")).toInt(1));
    v.Optionen.TabellenName = o.value(QStringLiteral("TabellenName")).toString();
    const int zahlen = o.value(QStringLiteral("Zahlformat")).toInt(0);
    // The upper bound is the last enumerator; one added after Dezimalpunkt would be read back as
    // Automatisch until this bound moves along.
    v.Zahlformat = zahlen >= 0 && zahlen <= int(TImportZahlformat::Dezimalpunkt) ? static_cast<TImportZahlformat>(zahlen)
                                                                                  : TImportZahlformat::Automatisch;
    for (const QJsonValue s : o.value(QStringLiteral("Spalten")).toArray()) {
        const QJsonArray paar = s.toArray();
        // An entry that isn't a pair is skipped; the remaining columns are still loaded.
        if (paar.size() == 2)
            v.Spalten.append({paar.at(0).toString(), paar.at(1).toString()});
    }
    return v;
}

void ImportVorlageSpeichern(TImportArt art, const TImportVorlage& vorlage, QSettings& speicher) {
    const QString name = vorlage.Name.trimmed();
    if (name.isEmpty())
        throw ETestException(QStringLiteral("Bitte geben Sie einen Namen für die Zuordnung ein!"));
    if (vorlage.Spalten.isEmpty())
        throw ETestException(QStringLiteral("Die Zuordnung enthält keine Spalte: ordnen Sie zuerst Spalten der Datei Feldern zu!"));
    QJsonArray spalten;
    // An array of pairs keeps the order and lets one file column feed several target columns,
    // which an object keyed by file column could not.
    for (const auto& [quelle, ziel] : vorlage.Spalten)
        spalten.append(QJsonArray{quelle, ziel});
    QJsonObject o;
    o.insert(QStringLiteral("Format"), int(vorlage.Format));
    o.insert(QStringLiteral("Trennzeichen"), Zeichen(vorlage.Optionen.Trennzeichen));
    o.insert(QStringLiteral("Textbegrenzer"), Zeichen(vorlage.Optionen.Textbegrenzer));
    o.insert(QStringLiteral("Titelzeile"), vorlage.Optionen.Titelzeile);
    o.insert(QStringLiteral("Tabelle"), vorlage.Optionen.Tabelle);
    if (!vorlage.Optionen.TabellenName.isEmpty())
        o.insert(QStringLiteral("TabellenName"), vorlage.Optionen.TabellenName);
    o.insert(QStringLiteral("Zahlformat"), int(vorlage.Zahlformat));
    o.insert(QStringLiteral("Spalten"), spalten);
    QJsonObject alle = Alle(art, speicher);
    alle.insert(name, o);
    Schreiben(art, alle, speicher);
}

bool ImportVorlageLoeschen(TImportArt art, const QString& name, QSettings& speicher) {
    QJsonObject alle = Alle(art, speicher);
    if (!alle.contains(name.trimmed()))
        return false;
    alle.remove(name.trimmed());
    Schreiben(art, alle, speicher);
    return true;
}

QList<TImportZuordnung> ImportVorlageAnwenden(const TImportVorlage& vorlage, const QStringList& dateiSpalten,
                                              const QStringList& zielSpalten) {
    QList<TImportZuordnung> zuordnung;
    for (const auto& [quelle, ziel] : vorlage.Spalten) {
        // Titles must match exactly, including case; where a title occurs twice, the first column
        // wins. The index counts from 0.
        const qsizetype i = dateiSpalten.indexOf(quelle);
        if (i < 0)
            throw ETestException(QStringLiteral("Die Zuordnung „%1“ verwendet die Spalte „%2“, die in der Datei fehlt.").arg(vorlage.Name, quelle));
        if (!zielSpalten.contains(ziel))
            throw ETestException(QStringLiteral("Die Zuordnung „%1“ verwendet das Feld „%2“, das es nicht gibt.").arg(vorlage.Name, ziel));
        zuordnung.append({ziel, int(i)});
    }
    return zuordnung;
}

TImportVorlage ImportVorlageFuerFormat(const TImportVorlage& vorlage, TImportQuellformat format, const TImportQuellOptionen& jetzt) {
    TImportVorlage v = vorlage;
    v.Format = format;
    const TImportQuellformatInfo& neu = ImportQuellformatInfo(format);
    const TImportQuellformatInfo& alt = ImportQuellformatInfo(vorlage.Format);
    // Options are taken from the form only where the mapping's own format did not have them.
    // Between two formats that both have separators, the mapping's separators stay.
    if (neu.Trennzeichen && !alt.Trennzeichen) {
        v.Optionen.Trennzeichen = jetzt.Trennzeichen;
        v.Optionen.Textbegrenzer = jetzt.Textbegrenzer;
    }
    if (neu.Titelzeile && !alt.Titelzeile)
        v.Optionen.Titelzeile = jetzt.Titelzeile;
    if (neu.Tabellen && !alt.Tabellen)
        v.Optionen.Tabelle = jetzt.Tabelle;
    // An empty table name in the mapping says nothing about the table, so the form's name is used
    // then too.
    if (neu.TabellenNamen && (!alt.TabellenNamen || v.Optionen.TabellenName.isEmpty()))
        v.Optionen.TabellenName = jetzt.TabellenName;
    return v;
}

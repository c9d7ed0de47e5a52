/*
 * Normalises and validates bank details and applies both to a data row about to be posted. The two
 * checks compact their input first, so blanks and lower case are accepted, and they report through
 * the return value: an empty string means accepted. BankdatenVorDemSpeichern pairs each check with
 * its compaction per field and turns a message into an abort. The checks themselves touch no data
 * set and work on plain text.
 */
#include "core/rules/bankdaten.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/prompts.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Lengths of the IBANs of every country in the IBAN registry.
const QHash<QString, int>& IbanLaengen() {
    // Built once on first use. PruefeIban compares an iterator from one call with constEnd of
    // another, which works only because each call returns this same table.
    static const QHash<QString, int> laengen = {
        {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
        {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
        {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
        {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28},
        {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
        {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22},
        {"MK", 19}, {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
        {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
        {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
        {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
    };
    return laengen;
}

// Drops white space of every kind, tabs and line breaks included: "at61 1904" becomes "AT611904".
// Hyphens and other separators stay, so the checks reject them.
QString Kompakt(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c.toUpper());
    return out;
}

// Tests ASCII ranges because QChar's own letter and digit tests also accept umlauts and foreign
// digits, for which Rest97 has no valid values.
bool NurBuchstabenUndZiffern(const QString& text) {
    for (const QChar c : text)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

// ISO 7064 MOD 97-10 over the IBAN with its first four characters moved to the end, letters counted as 10 .. 35.
int Rest97(const QString& iban) {
    const QString umgestellt = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (const QChar c : umgestellt) {
        const int wert = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        // A letter fills two decimal places: rest 5 followed by 'A' (10) gives 510, and 510 mod 97
        // is 25. Reducing after each character keeps the value below 9700, so the int cannot
        // overflow however long the text is.
        rest = (wert >= 10 ? rest * 100 : rest * 10) + wert;
        rest %= 97;
    }
    return rest;
}

} // namespace

QString IbanKompakt(const QString& iban) { return Kompakt(iban); }

QString PruefeIban(const QString& iban) {
    const QString k = Kompakt(iban);
    if (k.isEmpty())
        return {};
    const QString kopf = QStringLiteral("Die IBAN \"%1\" ist ungültig:\r").arg(iban.trimmed());
    if (!NurBuchstabenUndZiffern(k))
        return kopf + QStringLiteral("Sie darf nur Buchstaben und Ziffern enthalten.");
    const QString land = k.left(2);
    const auto laenge = IbanLaengen().constFind(land);
    // The size test must come first, since at(0) and at(1) need characters to read. "AT" alone
    // gets this message too, although its country is in the table. Past this line the iterator may
    // be dereferenced.
    if (k.size() < 4 || !land.at(0).isLetter() || !land.at(1).isLetter() || laenge == IbanLaengen().constEnd())
        return kopf + QStringLiteral("Sie muss mit dem Ländercode eines Landes mit IBAN beginnen (z.B. AT, DE, IT).");
    if (k.size() != *laenge)
        return kopf + QStringLiteral("Eine IBAN aus %1 hat %2 Stellen, eingegeben wurden %3.").arg(land).arg(*laenge).arg(k.size());
    if (!k.at(2).isDigit() || !k.at(3).isDigit() || Rest97(k) != 1)
        return kopf + QStringLiteral("Die Prüfziffer stimmt nicht. Bitte die IBAN noch einmal mit dem Kontoauszug vergleichen.");
    return {};
}

QString BicKompakt(const QString& bic) { return Kompakt(bic); }

QString PruefeBic(const QString& bic) {
    const QString k = Kompakt(bic);
    if (k.isEmpty())
        return {};
    // The last group is all or nothing, so 9 or 10 characters fail. The country letters are
    // checked for form only, not looked up.
    static const QRegularExpression form(QStringLiteral("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    if (form.match(k).hasMatch())
        return {};
    return QStringLiteral("Die BIC \"%1\" ist ungültig:\rEine BIC hat 8 oder 11 Stellen: 4 Buchstaben für die Bank, "
                          "2 Buchstaben für das Land, 2 Buchstaben oder Ziffern für den Ort und gegebenenfalls 3 für die "
                          "Filiale (z.B. OPSKATWW).")
        .arg(bic.trimmed());
}

void BankdatenVorDemSpeichern(TDataSet& row, const QString& ibanFeld, const QString& bicFeld) {
    struct TFeld {
        const QString& name;
        QString (*pruefe)(const QString&);
        QString (*kompakt)(const QString&);
    };
    for (const TFeld& f : {TFeld{ibanFeld, PruefeIban, IbanKompakt}, TFeld{bicFeld, PruefeBic, BicKompakt}}) {
        if (f.name.isEmpty() || !row.HasField(f.name))
            continue;
        const QString wert = row.AsString(f.name);
        // A new row has no stored value to compare with, so it is always checked. Otherwise the
        // comparison is exact: one added blank counts as a change.
        if (row.State() != dsInsert && row.OldValue(f.name).toString() == wert)
            continue;
        const QString meldung = f.pruefe(wert);
        if (!meldung.isEmpty()) {
            ShowMessage(meldung);
            throw EAbort();
        }
        // Writes only when the text differs, so an already compact value leaves the field
        // untouched. A value of nothing but blanks passes as empty and is stored as an empty
        // string.
        if (f.kompakt(wert) != wert)
            row.SetValue(f.name, f.kompakt(wert));
    }
}

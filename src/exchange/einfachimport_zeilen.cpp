/*
 * Cuts the raw bytes of an import file into lines, the lines into fields, and the fields into
 * typed article or customer records. A whole-file reader goes over the lines twice: the first pass
 * feeds the number cells to one TImportZahlerkennung, the second reads each line with the formats
 * decided there. Both passes number the data lines from 1, so n means the same line in each. The
 * functions share no state beyond their arguments. A refused line throws EDatencheck, which leaves
 * the whole-file reader without a result, while a skipped article line comes back as a record with
 * a note.
 */
#include "exchange/einfachimport_zeilen.h"

#include "core/exceptions.h"
#include "core/rules/checks.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/utils.h"
#include "exchange/importbereiche.h"

#include <QLocale>
#include <cmath>

namespace {

// Field k (from 1) of a cut line; a line without it is refused, naming the line and the field.
const QString& Feld(const QStringList& felder, int k, int n, const QString& name) {
    // The size includes the empty field that ImportzeileTeilen appends, so "a;b" has fields 1 to 3
    // and only field 4 is refused; the count in the message includes it too.
    if (k < 1 || k > felder.size())
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): die Zeile hat nur %4 Felder").arg(n).arg(k).arg(name).arg(felder.size()));
    // The reference points into the caller's list, so that list must outlive it.
    return felder.at(k - 1);
}

QString Zitat(const QString& wert) {
    // A refused value is shown as it stands, but a field of a binary file must not flood the message.
    const QString kurz = wert.size() > 40 ? wert.left(40) + QStringLiteral("…") : wert;
    return QStringLiteral("„") + kurz + QStringLiteral("“");
}

// What the file's number fields show, with the form's thousands character (one character, else none) for a
// value that neither its field nor the file decides.
TImportZahlformate Zahlformate(const TArtikelimportFormat& format) {
    // Works on a copy: what the file's fields showed is kept, and only the thousands character is
    // replaced.
    TImportZahlformate f = format.Zahlen;
    const QString t = format.Tausender.trimmed();
    // A null QChar stands for "no thousands character", which is the result for an empty box, a
    // blank, or an entry of two or more characters.
    f.Tausender = t.size() == 1 ? t.at(0) : QChar();
    return f;
}

// Field k of line n read by the import's rule for numbers; a value it cannot read, or one outside the range
// of the column it goes to, refuses the line.
double Zahl(const QString& roh, const TImportZahlformate& formate, int n, int k, const QString& name, const QString& tabelle,
            const QString& spalte) {
    const QString text = roh.trimmed();
    // A blank field counts as 0 and returns before the range check.
    if (text.isEmpty())
        return 0;
    const TImportTextzahl z = ImportTextzahlLesen(text, k, &formate);
    // The multi-argument arg() fills its placeholders in one pass, so a "%5" inside the quoted
    // file value is not taken for a placeholder.
    if (!z.Gelesen)
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist %5").arg(n).arg(k).arg(name, Zitat(roh), z.Grund));
    // The range check applies only if the lookup yields a range for the table and column;
    // otherwise the value passes as read.
    if (const auto bereich = ImportSpaltenbereich(tabelle, spalte); bereich && !ImportImBereich(z.Wert, *bereich))
        throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 %5").arg(n).arg(k).arg(name, Zitat(roh), ImportBereichText(*bereich)));
    return z.Wert;
}

// Empty text, "12.5" and a number too big for int give nullopt rather than 0, so callers can tell
// "no number" from a real 0.
std::optional<int> GanzeZahl(const QString& text) {
    bool ok = false;
    const int wert = text.toInt(&ok);
    return ok ? std::optional<int>(wert) : std::nullopt;
}

}  // namespace

QStringList ImportzeileTeilen(const QString& zeile, const QString& trennzeichen) {
    // Trimming first makes a line of blanks count as empty and return no fields at all, not even
    // the appended one.
    const QString text = zeile.trimmed();
    if (text.isEmpty())
        return {};
    // Only the first character of the box separates: ";;" cuts at each single ";".
    const QString t = trennzeichen.trimmed();
    // A tab is a separator too; trimming the box would otherwise take it.
    const QChar trenner = t.isEmpty() ? (trennzeichen.contains(QLatin1Char('\t')) ? QChar(QLatin1Char('\t')) : QChar())
                                      : t.at(0);
    QStringList felder;
    // Without a separator the whole line is field 1, followed by the appended empty field.
    if (trenner.isNull()) {
        felder << text;
    } else {
        // Trace for "a;;b;": the split gives a, empty, b, empty; the last is removed for the
        // closing separator, then one empty field is appended, leaving four fields.
        felder = text.split(trenner);
        // A separator at the very end adds nothing.
        if (text.endsWith(trenner))
            felder.removeLast();
    }
    // Lets a mapping to the field just past the last one read as empty instead of refusing the
    // line.
    felder << QString();
    return felder;
}

// The outer trim drops the joining blank when either side is empty: nothing plus "x" gives "x",
// not " x".
QString ImportAnhaengen(const QString& bisher, const QString& feld) {
    return QString(bisher + QLatin1Char(' ') + feld).trimmed();
}

QStringList ImportdateiZeilen(const QByteArray& datei, int datenAbZeile) {
    // The encoding is decided once for the whole file and handed to the decoding of every line.
    const bool utf8 = HasUtf8Bom(datei);
    QStringList zeilen;
    // Starts behind the three bytes of the byte order mark, which would otherwise become part of
    // the first field.
    qsizetype pos = utf8 ? 3 : 0;
    int physisch = 0;
    while (pos < datei.size()) {
        // A last line without LF runs to the end of the data. If the file ends with LF, pos then
        // equals the size and no extra blank line arises.
        qsizetype ende = datei.indexOf('\n', pos);
        if (ende < 0)
            ende = datei.size();
        QByteArray zeile = datei.mid(pos, ende - pos);
        pos = ende + 1;
        // Counts bytes before decoding, a CR included, and also covers the lines skipped below.
        // physisch is not yet raised for this line, hence the + 1 in the message.
        if (zeile.size() > kImportMaxZeile)
            throw EDatencheck(QStringLiteral("Die Zeile %1 der Importdatei ist länger als %L2 Zeichen.").arg(physisch + 1).arg(kImportMaxZeile));
        if (++physisch < datenAbZeile)
            continue;
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        zeilen << DecodeImportLine(zeile, utf8);
    }
    return zeilen;
}

// ---- Articles ----

QString ArtikelimportFeldname(TArtikelimportFeld feld) {
    // Indexed by TArtikelimportFeld, so the order must follow the enum. A label left out would
    // still compile, shift the ones after it and leave a null pointer at the end.
    static const char* const namen[kArtikelimportFelder] = {
        "Artikelnummer", "Artikelbezeichnung", "Artikelbezeichnung +", "Langtext", "Langtext +", "Einheit", "Barcode",
        "Lagerbestand", "Verkaufspreis", "Einkaufspreis", "Sonstiges 1", "Sonstiges 2", "Sonstiges 3", "Sonstiges 4",
        "Sonstiges 5", "Größenschema", "Artikelgruppe", "Lagerort", "MwSt"};
    return QString::fromUtf8(namen[feld]);
}

// Art tells the caller which members are filled. A blank line returns the default record with Art
// Leer.
TArtikelimportZeile LiesArtikelimportZeile(const QString& zeile, int n, const TArtikelimportFormat& format) {
    TArtikelimportZeile z;
    const QStringList felder = ImportzeileTeilen(zeile, format.Trennzeichen);
    if (felder.isEmpty())
        return z;
    // Reads a text field: it must exist, then it is trimmed and, if the format asks for it,
    // stripped of its quotes. Number fields go through Feld directly.
    auto text = [&](int k, const QString& name) {
        return StripQuotesIf(Feld(felder, k, n, name).trimmed(), format.HochkommaEntfernen);
    };

    // DATANORM positions are fixed, so the mapping in format.Feld is not consulted in this branch.
    if (format.Datanorm) {
        // The article is looked up before the kind of record is known: every line names one.
        z.Nummer = text(3, QStringLiteral("Artikelnummer"));
        // A record that is neither A nor B leaves with Art still Leer although Nummer is set, so
        // Art decides whether there is anything to import.
        const QString art = Feld(felder, 1, n, QStringLiteral("Satzart")).trimmed();
        if (art == QLatin1String("A")) {
            z.Art = TArtikelimportZeile::DatanormA;
            z.Name = text(5, QStringLiteral("Bezeichnung 1")).left(50);
            const QString bez2 = Feld(felder, 6, n, QStringLiteral("Bezeichnung 2"));
            // Cut again after joining: 45 characters plus a blank and 10 more make 56, of which 50
            // remain. A first name of 50 characters leaves no room for the second.
            if (format.DatanormBez1Bez2 && !bez2.trimmed().isEmpty())
                z.Name = ImportAnhaengen(z.Name, bez2).left(50);
            z.Einheit = text(9, QStringLiteral("Einheit"));
            // The field holds cents; the price in euros must lie within the sale price's range.
            const QString preis = Feld(felder, 10, n, QStringLiteral("Preis"));
            // 12345 in the field becomes 123.45.
            z.Preis = Zahl(preis, Zahlformate(format), n, 10, QStringLiteral("Preis"), QString(), QString()) / 100;
            if (const auto bereich = ImportSpaltenbereich(QStringLiteral("Artikelstamm"), QStringLiteral("Preis1"));
                bereich && !ImportImBereich(z.Preis, *bereich))
                throw EDatencheck(QStringLiteral("Zeile %1, Feld 10 (Preis): %2 ist mehr als %3 €")
                                      .arg(n)
                                      .arg(Zitat(preis), QLocale(QLocale::German, QLocale::Germany).toString(bereich->Max, 'f', 0)));
            // The field must exist but need not hold a number; a line with 11 cut fields passes
            // thanks to the appended one and leaves Gruppe unset.
            z.Gruppe = GanzeZahl(Feld(felder, 12, n, QStringLiteral("Artikelgruppe")).trimmed());
        } else if (art == QLatin1String("B")) {
            z.Art = TArtikelimportZeile::DatanormB;
            z.Suchbegriff = Feld(felder, 4, n, QStringLiteral("Matchcode")).trimmed().left(20);
            z.Sonstiges5 = Feld(felder, 5, n, QStringLiteral("Sonstiges 5")).trimmed();
        }
        return z;
    }

    const auto& feld = format.Feld;
    // 0 or a value above kImportFeldMax means the field is not mapped.
    auto gewaehlt = [&](TArtikelimportFeld f) { return feld[f] >= 1 && feld[f] <= kImportFeldMax; };
    // An unmapped or blank number only yields a note and the run can go on, but a line too short
    // to have the mapped field throws inside text().
    if (!gewaehlt(afArtikelnummer) || text(feld[afArtikelnummer], ArtikelimportFeldname(afArtikelnummer)).isEmpty()) {
        z.Art = TArtikelimportZeile::Hinweis;
        z.Hinweistext = QStringLiteral("Artikelnummer in Zeile %1 darf nicht leer sein!").arg(n);
        return z;
    }
    if (!gewaehlt(afArtikelname1) || text(feld[afArtikelname1], ArtikelimportFeldname(afArtikelname1)).isEmpty()) {
        z.Art = TArtikelimportZeile::Hinweis;
        z.Hinweistext = QStringLiteral("Artikelbezeichnung in Zeile %1 darf nicht leer sein!").arg(n);
        return z;
    }
    z.Art = TArtikelimportZeile::Artikel;
    // Unmapped fields keep an invalid QVariant, which separates "not in the file" from a mapped
    // field that is empty.
    for (int i = 0; i < kArtikelimportFelder; ++i) {
        const auto f = static_cast<TArtikelimportFeld>(i);
        if (!gewaehlt(f))
            continue;
        const int k = feld[f];
        const QString name = ArtikelimportFeldname(f);
        switch (f) {
        case afLagerbestand:
        case afPreis1:
        case afEinkaufspreis: {
            // The column name selects the range the value is checked against.
            const char* spalte = f == afLagerbestand ? "Lagerbestand" : f == afPreis1 ? "Preis1" : "Einkaufspreis";
            z.Werte[f] = Zahl(Feld(felder, k, n, name), Zahlformate(format), n, k, name,
                              QStringLiteral("Artikelstamm"), QLatin1String(spalte));
            break;
        }
        case afGroessenschema: {
            const QString roh = Feld(felder, k, n, name);
            // Text that is no whole number is ignored, while a whole number outside the column's
            // range refuses the line.
            if (const auto g = GanzeZahl(roh)) {
                const auto bereich = ImportSpaltenbereich(QStringLiteral("Artikelstamm"), QStringLiteral("ID_GS"));
                if (bereich && !ImportImBereich(*g, *bereich))
                    throw EDatencheck(
                        QStringLiteral("Zeile %1, Feld %2 (%3): %4 %5").arg(n).arg(k).arg(name, Zitat(roh), ImportBereichText(*bereich)));
                z.Werte[f] = *g;
            }
            break;
        }
        case afArtikelgruppe:
            // If the conversion fails the value stays invalid, so no group 0 is made up.
            if (const auto g = GanzeZahl(Feld(felder, k, n, name).trimmed()))
                z.Werte[f] = *g;
            break;
        // Read without Zahl(), which would throw: an unreadable rate only sets MwstUnlesbar and
        // the line is kept.
        case afMwst: {
            const TImportZahlformate formate = Zahlformate(format);
            const TImportTextzahl satz = ImportTextzahlLesen(Feld(felder, k, n, name).trimmed(), k, &formate);
            if (satz.Gelesen)
                z.Werte[f] = satz.Wert;
            else
                z.MwstUnlesbar = true;
            break;
        }
        // All remaining fields are texts. The "+" fields are stored on their own here, not joined
        // to the field they extend.
        default:
            z.Werte[f] = text(k, name);
        }
    }
    z.Nummer = z.Werte[afArtikelnummer].toString();
    return z;
}

// First pass over an article line. It must pick the same lines and cells as
// LiesArtikelimportZeile, or formats would be decided from values the run does not import.
void ArtikelimportZahlenSammeln(const QString& zeile, int n, const TArtikelimportFormat& format, TImportZahlerkennung& erkennung) {
    const QStringList felder = ImportzeileTeilen(zeile, format.Trennzeichen);
    // A missing field is passed over without an error; the second pass refuses that line.
    auto zelle = [&](int k) {
        if (k >= 1 && k <= felder.size())
            erkennung.Zelle(k, n, felder.at(k - 1));
    };
    if (format.Datanorm) {
        if (felder.size() >= 10 && felder.at(0).trimmed() == QLatin1String("A"))
            zelle(10);
        return;
    }
    const auto& feld = format.Feld;
    // Unlike its namesake in LiesArtikelimportZeile, this returns an empty text for an unmapped or
    // missing field instead of throwing.
    auto text = [&](TArtikelimportFeld f) {
        const int k = feld[f];
        return k >= 1 && k <= kImportFeldMax && k <= felder.size() ? StripQuotesIf(felder.at(k - 1).trimmed(), format.HochkommaEntfernen)
                                                                    : QString();
    };
    // The lines the run skips with a note bring no values.
    if (text(afArtikelnummer).isEmpty() || text(afArtikelname1).isEmpty())
        return;
    // These are the fields the reader converts with the file's formats; a further number field
    // there has to be added here too. Group and size scheme are read as plain whole numbers and
    // need no format.
    for (TArtikelimportFeld f : {afLagerbestand, afPreis1, afEinkaufspreis, afMwst})
        if (feld[f] >= 1 && feld[f] <= kImportFeldMax)
            zelle(feld[f]);
}

QList<TArtikelimportZeile> LiesArtikelimportDatei(const QByteArray& datei, int datenAbZeile,
                                                  const TArtikelimportFormat& format) {
    const QStringList zeilen = ImportdateiZeilen(datei, datenAbZeile);
    TImportZahlerkennung erkennung;
    int n = 0;
    // All lines are collected before the first is read, since a later line can settle how an
    // ambiguous "1.234" in an earlier one is to be understood.
    for (const QString& zeile : zeilen)
        ArtikelimportZahlenSammeln(zeile, ++n, format, erkennung);
    TArtikelimportFormat mitZahlen = format;
    // Replaces whatever Zahlen the caller's format carried; the caller's own object is unchanged.
    mitZahlen.Zahlen = erkennung.Ergebnis();
    QList<TArtikelimportZeile> out;
    n = 0;
    // Blank and skipped lines get an entry too, so the entry at index i belongs to data line i +
    // 1.
    for (const QString& zeile : zeilen)
        out << LiesArtikelimportZeile(zeile, ++n, mitZahlen);
    return out;
}

// ---- Customers ----

QString KundenimportFeldname(TKundenimportFeld feld) {
    // Indexed by TKundenimportFeld, in the same order as the enum.
    static const char* const namen[kKundenimportFelder] = {
        "Kundennummer", "Kundenname 1", "Kundenname 1 +", "Kundenname 2", "Kundenname 2 +", "Straße + HausNr.",
        "Straße +", "PLZ", "Ort", "Telefon", "Email", "Sonstiges 1", "Sonstiges 2", "Sonstiges 3", "Sonstiges 4",
        "Sonstiges 5"};
    return QString::fromUtf8(namen[feld]);
}

TKundenimportZeile LiesKundenimportZeile(const QString& zeile, int n, const TKundenimportFormat& format) {
    TKundenimportZeile z;
    const QStringList felder = ImportzeileTeilen(zeile, format.Trennzeichen);
    if (felder.isEmpty())
        return z;
    z.Leer = false;
    for (int i = 0; i < kKundenimportFelder; ++i) {
        const auto f = static_cast<TKundenimportFeld>(i);
        const int k = format.Feld[f];
        // With automatic numbering the number field is not even looked up, so a line that lacks it
        // is not refused for that.
        if (k < 1 || k > kImportFeldMax || (f == kfKundennummer && format.KundeAuto))
            continue;
        z.Werte[f] = Feld(felder, k, n, KundenimportFeldname(f)).trimmed();
    }
    const int k = format.Feld[kfKundennummer];
    // Otherwise NummerText stays empty and Nummer unset.
    if (!format.KundeAuto && k >= 1 && k <= kImportFeldMax) {
        z.NummerText = z.Werte[kfKundennummer];
        const QString name = KundenimportFeldname(kfKundennummer);
        // A spreadsheet writes a number column as "17", "17.00" or "1.017": read as every import reads numbers,
        // then it must be a whole customer number.
        TImportTextzahl nummer = ImportTextzahlLesen(z.NummerText, k, &format.Zahlen);
        if (!nummer.Gelesen && ImportZahlBefund(z.NummerText) == TZahlbefund::Mehrdeutig) {
            // "1.017" in a column that says nothing: as decimals it is no customer number, so the separator
            // groups. "1.000" stays refused: 1 and 1000 are both numbers a customer may have.
            const QChar zeichen = z.NummerText.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
            // The text is read both ways. "1.017" is 1.017 as a decimal, which is not whole, and
            // 1017 when grouped, so 1017 is taken. "1.000" is the whole number 1 as a decimal and
            // goes to the refusal.
            const TZahlLesung dezimal = ImportZahlLesen(z.NummerText, zeichen);
            const TZahlLesung gruppiert = ImportZahlLesen(z.NummerText, zeichen == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
            if (dezimal.Ergebnis == TZahlLesung::Gelesen && dezimal.Wert != std::floor(dezimal.Wert) &&
                gruppiert.Ergebnis == TZahlLesung::Gelesen) {
                nummer.Gelesen = true;
                nummer.Wert = gruppiert.Wert;
            } else {
                throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist mehrdeutig: %5 kann Tausender oder Dezimalstellen trennen")
                                      .arg(n)
                                      .arg(k)
                                      .arg(name, Zitat(z.NummerText),
                                           zeichen == QLatin1Char(',') ? QStringLiteral("das Komma") : QStringLiteral("der Punkt")));
            }
        }
        // "17.00" passes because its value is whole; "17.5" is refused.
        if (!nummer.Gelesen || nummer.Wert != std::floor(nummer.Wert))
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 ist keine ganze Zahl").arg(n).arg(k).arg(name, Zitat(z.NummerText)));
        // Must precede the conversion below: casting a double that int cannot hold is undefined
        // behaviour.
        const auto bereich = ImportSpaltenbereich(QStringLiteral("Kundenstamm"), QStringLiteral("Kunde"));
        if (bereich && !ImportImBereich(nummer.Wert, *bereich))
            throw EDatencheck(QStringLiteral("Zeile %1, Feld %2 (%3): %4 %5").arg(n).arg(k).arg(name, Zitat(z.NummerText), ImportBereichText(*bereich)));
        z.Nummer = int(nummer.Wert);
    }
    return z;
}

void KundenimportZahlenSammeln(const QString& zeile, int n, const TKundenimportFormat& format, TImportZahlerkennung& erkennung) {
    const int k = format.Feld[kfKundennummer];
    // Leaves before cutting the line when the number will not be read, so nothing is collected.
    if (format.KundeAuto || k < 1 || k > kImportFeldMax)
        return;
    const QStringList felder = ImportzeileTeilen(zeile, format.Trennzeichen);
    // A line too short is passed over; LiesKundenimportZeile raises the error.
    if (k <= felder.size())
        erkennung.Zelle(k, n, felder.at(k - 1));
}

QList<TKundenimportZeile> LiesKundenimportDatei(const QByteArray& datei, int datenAbZeile, const TKundenimportFormat& format) {
    const QStringList zeilen = ImportdateiZeilen(datei, datenAbZeile);
    TImportZahlerkennung erkennung;
    int n = 0;
    // The complete first pass has to finish before any line is read, as for articles.
    for (const QString& zeile : zeilen)
        KundenimportZahlenSammeln(zeile, ++n, format, erkennung);
    TKundenimportFormat mitZahlen = format;
    mitZahlen.Zahlen = erkennung.Ergebnis();
    QList<TKundenimportZeile> out;
    n = 0;
    // One entry per data line, blank ones with Leer still true; the first refused line ends the
    // loop by its exception.
    for (const QString& zeile : zeilen)
        out << LiesKundenimportZeile(zeile, ++n, mitZahlen);
    return out;
}

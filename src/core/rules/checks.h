#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// The result of checking one typed firm, customer or supplier number: the two lines of the message when it
// fails. The controls' wrappers (core/ui/eingabe.h) show them as the check's mode says.
struct TEingabePruefung {
    bool Ok = false;
    bool KeineZahl = false;  // the text is not a whole number
    QString Zeile1, Zeile2;
};
TEingabePruefung PruefeFirmaEingabe(const QString& firma);
TEingabePruefung PruefeKundeEingabe(const QString& firma, const QString& kunde);
// `mode` 1 words the "not a number" case in the singular, as the message box does.
TEingabePruefung PruefeLieferantEingabe(const QString& lieferant, quint8 mode);

// Kinds of the match-code search.
enum TMatchcodeArt : quint8 { mcKunde = 0, mcArtikel = 1, mcLieferant = 2 };

// Where several rows match, the user picks one from a list: the user-interface layer registers the list
// (statement, its parameters and order), which writes the choice to the session's Matchcode variable of the
// kind or leaves "-1". Returns the previous hook.
using TMatchcodeAuswahl =
        std::function<void(TMatchcodeArt kind, const QString& sql, const QVariantMap& params, const QString& order)>;
TMatchcodeAuswahl SetMatchcodeAuswahl(TMatchcodeAuswahl auswahl);

// Turns a search word into a number: an empty text or a whole number comes back unchanged; one match gives
// its number; several open the kind's pick list; none leaves the input (with a message when asked).
// The typed text is matched literally at the start of Suchbegriff (its quotes and wildcards are plain
// characters); prefix and suffix are the caller's own pattern text ("" and "%").
QString SearchMatchcode(TMatchcodeArt kind, const QString& text, const QString& firma, const QString& prefix,
                        const QString& suffix, bool showNotFound);

// The LIKE pattern of a literal text: "!" escapes "!", "%" and "_" (statements say ESCAPE '!').
QString EscapeLike(const QString& text);

// The condition "column starts with `text`" for a column of codes whose index compares as written (the
// barcodes): a text of digits also bounds the column from below and above, which such an index serves on
// every database, and LIKE stays as the exact test of the rows in between; any other text keeps LIKE alone.
// The values go into `params` under `param` (the pattern) and `param` + "_von" / "_bis" (the bounds).
QString CodePrefixCondition(const QString& column, const QString& param, const QString& text, QVariantMap& params);

// Removes one leading and one trailing double quote.
QString StripQuotes(const QString& text);
QString StripQuotesIf(const QString& text, bool strip);

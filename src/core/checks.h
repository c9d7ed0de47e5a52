#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Checks of typed firm, customer and supplier numbers. Modes: 0 = on an error the retry dialog
// ("Wiederholen" focuses the field, "Abbruch" the given control); 1 = a message box and the field gets the
// focus; any other value = silent (a firm text that is not a whole number then throws to the caller).
bool CheckFirmaEingabe(QLineEdit* firma, quint8 mode, QWidget* focusControl);
bool CheckKundeEingabe(QLineEdit* firma, QLineEdit* kunde, quint8 mode, QWidget* focusControl);
bool CheckLieferantEingabe(QLineEdit* firma, QLineEdit* lieferant, quint8 mode, QWidget* focusControl);

// Shows the retry dialog; 1 when "Wiederholen" was chosen, else 0. Sets AuswahlWiederholen.
quint8 ShowAuswahlfenster(const QString& head, const QString& info, const QString& retryCaption);

// Kinds of the match-code search.
enum TMatchcodeArt : quint8 { mcKunde = 0, mcArtikel = 1, mcLieferant = 2 };

// Turns a search word into a number: an empty text or a whole number comes back unchanged; one match gives
// its number; several open the kind's pick list; none leaves the input (with a message when asked).
// The typed text is matched literally at the start of Suchbegriff (its quotes and wildcards are plain
// characters); prefix and suffix are the caller's own pattern text ("" and "%").
QString SearchMatchcode(TMatchcodeArt kind, const QString& text, const QString& firma, const QString& prefix,
                        const QString& suffix, bool showNotFound);

// The LIKE pattern of a literal text: "!" escapes "!", "%" and "_" (statements say ESCAPE '!').
QString EscapeLike(const QString& text);

// Removes one leading and one trailing double quote.
QString StripQuotes(const QString& text);
QString StripQuotesIf(const QString& text, bool strip);

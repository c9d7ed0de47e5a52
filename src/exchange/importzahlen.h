#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <optional>

// Numbers in the text cells of an import: read as the source writes them. A price list from Word or a web
// page writes "12.50", a German spreadsheet "1.234,56", an English one "1,234.56"; none of them may land 10
// or 100 times off. No database and no widgets: the wizards, their tests and the fuzz targets call it.
//
// A value says which character is its decimal one when it can only be read one way: "12.50" and "8.4" (not
// three digits after the point), "1.234,56" (two kinds of separators: the last is the decimal one),
// "1.234.567" (a separator twice groups), "0.125" and "1234.567" (no grouping starts with 0 or has four
// digits). "1.234" and "1,234" can be read both ways; a column's other values or the user decide, never a
// guess. Groups of three are separated by the other character, a blank or an apostrophe ("1 234,56",
// "1'234.56"). A sign stands before or after the number ("-3,50", "3,50-"), a currency sign or code (€, EUR,
// $, USD, £, GBP, CHF, SFr.) before or after it; "12,-" and "12.--" are whole amounts.

// How the user says the source writes its numbers (the wizards' "Zahlen in Textzellen"); stored mappings
// keep the number.
enum class TImportZahlformat { Automatisch, Dezimalkomma, Dezimalpunkt };

// What one text says about its decimal character.
enum class TZahlbefund {
    KeineZahl,   // not a number in any way of writing one
    Ohne,        // a number without a decimal or grouping point or comma ("42", "1 234")
    Punkt,       // a number that can only have a decimal point ("12.50", "1,234.56")
    Komma,       // ... only a decimal comma ("12,50", "1.234,56")
    Mehrdeutig,  // a number both ways ("1.234", "1,234")
};
TZahlbefund ImportZahlBefund(const QString& text);

// The reading of a text with the decimal character `dezimal` ('.' or ','); a null character reads only what
// says its own way (Ohne, Punkt, Komma).
struct TZahlLesung {
    enum { Gelesen, KeineZahl, PasstNicht, Mehrdeutig } Ergebnis = KeineZahl;
    double Wert = 0;
};
TZahlLesung ImportZahlLesen(const QString& text, QChar dezimal);

// The decimal character of each source column's text numbers.
struct TImportSpaltenzahlen {
    QChar Dezimal;  // '.' or ','; null: no value of the column showed it
    int Zeile = 0;  // the first row that showed it, and its text (for the messages)
    QString Wert;
};
struct TImportZahlformate {
    TImportZahlformat Wahl = TImportZahlformat::Automatisch;
    QHash<int, TImportSpaltenzahlen> Spalten;  // Automatisch: by source column (the wizards 0-based, the simple imports by field)
    // The decimal character every decided column shares; null where none was decided or they differ. A column
    // whose values leave it open follows the file then: an English list's "1,234" stock beside its "12.50"
    // prices is 1234.
    QChar Datei;
    // The simple imports' "Tausender", for a value its column leaves open ("1.234" where no value of the column
    // says its way): this character groups, so a point or comma other than it is the decimal one (an empty
    // setting groups with neither). Unset (the wizards): such a value is refused as ambiguous, never guessed.
    std::optional<QChar> Tausender;
};

// A text cell of the number column `spalte` read by the one rule of every import: the user's choice, else the
// decimal character its column's values showed, else what the value says of itself, else the decimal
// character of the file's other columns, else the thousands setting. Not read: `Grund` is what the message says after the value ("keine Zahl", "keine Zahl: passt nicht zu
// den Zahlen der Spalte, die einen Dezimalpunkt haben (Zeile 2: „12.50“)", "mehrdeutig: …").
struct TImportTextzahl {
    bool Gelesen = false;
    double Wert = 0;
    QString Grund;
};
TImportTextzahl ImportTextzahlLesen(const QString& text, int spalte, const TImportZahlformate* formate);

// Collects what the text cells of the number columns show, row by row, and decides each column by the values
// that say their way: the way most of them show (the first one's on a tie), and the file by its columns where
// they agree. A value of the other way is refused when the row is converted, with its row named.
class TImportZahlerkennung {
public:
    void Zelle(int spalte, int zeile, const QString& text);
    TImportZahlformate Ergebnis() const;

private:
    struct TZaehler {
        int Punkte = 0, Kommas = 0;
        TImportSpaltenzahlen ErsterPunkt, ErstesKomma;
    };
    QHash<int, TZaehler> m_spalten;
};

// The caption of a way of writing numbers in the messages and the wizards' choice.
QString ImportZahlformatName(TImportZahlformat format);

#pragma once

#include <QString>
#include <optional>

// What an imported number may be in the column it goes to. A column of the database takes any double, but a
// customer discount of 1234,56 % turns every document of the customer negative, a negative minimum stock or
// a VAT class 7 leaves an article that nothing handles right. Every import (the simple ones, the wizards)
// refuses a value outside its column's range, naming line and field, before anything of the file is kept.

struct TImportBereich {
    double Min = 0;
    double Max = 0;
    bool Prozent = false;  // shown with " %"
};

// The range of column `spalte` of `tabelle` (Artikelstamm, Kundenstamm) where the column means more than its
// type holds (percentages, quantities that cannot be negative, classes and flags); none where any value of
// its type will do.
std::optional<TImportBereich> ImportSpaltenbereich(const QString& tabelle, const QString& spalte);

// What the whole numbers of a column type of the schema ("Long", "smallInt", "Byte", "Yes/No") hold; none for
// the other types.
std::optional<TImportBereich> ImportTypbereich(const QString& accessTyp);

// Both: the column's own range within its type's.
std::optional<TImportBereich> ImportBereich(const QString& tabelle, const QString& spalte, const QString& accessTyp);

bool ImportImBereich(double wert, const TImportBereich& bereich);

// The end of a refusal: "liegt nicht zwischen -100 % und 100 %".
QString ImportBereichText(const TImportBereich& bereich);

#pragma once

#include <QString>
#include <optional>
#include <span>

// What a position of a document or a till receipt may carry. The columns are doubles and take any value,
// but a quantity of NaN turns an article's stock into NaN (PostgreSQL) or NULL (SQLite) for good, and an
// infinite price makes every total of the document infinite. Every save of positions checks its rows with
// these rules before it writes anything, and the entry tables refuse such values as they are typed.
inline constexpr double kGroessteMenge = 999999999.0;          // a quantity, also per size slot
inline constexpr double kGroessterPreis = 999999999.0;         // unit and purchase price, discount percent
inline constexpr double kGroessterZeilenbetrag = 999999999.99; // the line: quantity x price less the discount

// The values of one position. `Zeile` is the line amount when the caller keeps one of its own (a till's
// gross line, the entry table's `Gesamt`); without it the line is Menge x Preis x (100 - Rabatt) / 100.
struct TPositionsbetraege {
    double Menge = 0;
    double Preis = 0;
    double Rabatt = 0;
    double Einkaufspreis = 0;
    std::span<const double> Groessen;  // the quantities of the size slots, slot 1 first
    std::optional<double> Zeile;
};

// The German message for the first value of the position that is not a finite number or lies beyond its
// bound, naming the position ("Position 3: …"); an empty text when every value may be stored.
QString PositionsbetraegeFehler(int position, const TPositionsbetraege& werte);

// The same as a refusal: throws ETestException with that message.
void PruefePositionsbetraege(int position, const TPositionsbetraege& werte);

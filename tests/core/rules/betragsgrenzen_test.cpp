/*
 * Tests the limits for the amounts of a document line. One function returns a message, empty if
 * the values may be stored, and a second one throws that message as an exception. The cases cover
 * values that are no number, single fields beyond their bound, and line amounts that only become
 * too large when quantity, price and discount are combined.
 */
#include "core/exceptions.h"
#include "core/rules/betragsgrenzen.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Leaves Groessen and Zeile as the type initialises them, so the line amount is computed from the
// values given here.
TPositionsbetraege W(double menge, double preis, double rabatt = 0, double einkaufspreis = 0) {
    TPositionsbetraege w;
    w.Menge = menge;
    w.Preis = preis;
    w.Rabatt = rabatt;
    w.Einkaufspreis = einkaufspreis;
    return w;
}

TEST(PositionsbetraegeTest, RefusesValuesThatAreNoNumberOrBeyondTheirBoundNamingPositionAndField) {
    // One case: was labels it in the test output, and meldung is compared in full, including
    // number format and bounds.
    struct Fall {
        const char* was;
        TPositionsbetraege werte;
        const char* meldung;  // empty: may be stored
    };
    // The line amount is quantity * price * (1 - discount / 100). A discount of -100000 therefore
    // multiplies by 1001, and 1000 * 1000000 becomes 1.001.000.000.000,00. The largest accepted
    // line, 99999999.999 * 10, lies exactly on the bound 999999999.99. An infinite quantity would
    // spoil the line amount too, but the message must name the quantity.
    const Fall faelle[] = {
        {"an ordinary line", W(3, 9.99, 10, 5), ""},
        {"credit line with negative quantity", W(-5, 20, 0, 0), ""},
        {"the largest quantity and a small price", W(999999999, 1, 0, 0), ""},
        {"the largest line", W(99999999.999, 10, 0, 0), ""},
        {"quantity 1e308", W(1e308, 1, 0, 0),
         "Position 4: Die Menge 1E+308 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"quantity inf", W(kInf, 1, 0, 0), "Position 4: Die Menge ist keine gültige Zahl."},
        {"quantity -inf", W(-kInf, 1, 0, 0), "Position 4: Die Menge ist keine gültige Zahl."},
        {"quantity nan", W(kNan, 1, 0, 0), "Position 4: Die Menge ist keine gültige Zahl."},
        {"quantity 999 999 999 999", W(999999999999.0, 1, 0, 0),
         "Position 4: Die Menge 999.999.999.999 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"quantity just beyond, negative", W(-1000000000, 1, 0, 0),
         "Position 4: Die Menge -1.000.000.000 liegt außerhalb des erlaubten Bereichs von -999.999.999 bis 999.999.999."},
        {"price nan", W(1, kNan, 0, 0), "Position 4: Der Preis ist keine gültige Zahl."},
        {"price beyond", W(1, 1234567890.5, 0, 0),
         "Position 4: Der Preis 1.234.567.890,50 liegt außerhalb des erlaubten Bereichs von -999.999.999,00 bis 999.999.999,00."},
        {"discount inf", W(1, 1, kInf, 0), "Position 4: Der Rabatt ist keine gültige Zahl."},
        {"purchase price nan", W(1, 1, 0, kNan), "Position 4: Der Einkaufspreis ist keine gültige Zahl."},
        // quantity and price each within bounds, their product not
        {"line beyond", W(100000, 100000, 0, 0),
         "Position 4: Der Zeilenbetrag 10.000.000.000,00 liegt außerhalb des erlaubten Bereichs von -999.999.999,99 bis "
         "999.999.999,99."},
        {"line beyond by a negative discount", W(1000, 1000000, -100000, 0),
         "Position 4: Der Zeilenbetrag 1.001.000.000.000,00 liegt außerhalb des erlaubten Bereichs von -999.999.999,99 bis "
         "999.999.999,99."},
        {"a line far beyond", W(999999999, 999999999, -999999999, 0),
         "Position 4: Der Zeilenbetrag 1E+25 liegt außerhalb des erlaubten Bereichs von -999.999.999,99 bis "
         "999.999.999,99."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(PositionsbetraegeFehler(4, f.werte).toStdString(), std::string(f.meldung));
    }
}

TEST(PositionsbetraegeTest, ChecksEverySizeSlotAndAGivenLineInsteadOfTheComputedOne) {
    std::array<double, 30> groessen{};
    // Index 6 is reported as size 7, because the message counts sizes from 1.
    groessen[6] = kNan;
    TPositionsbetraege w = W(2, 10);
    w.Groessen = groessen;
    EXPECT_EQ(PositionsbetraegeFehler(1, w), QStringLiteral("Position 1: Die Menge der Größe 7 ist keine gültige Zahl."));
    // The array is changed after its assignment to w and the next check must pass, so Groessen has
    // to refer to this array instead of holding a copy. The array must outlive each check of w.
    groessen[6] = 2;
    EXPECT_TRUE(PositionsbetraegeFehler(1, w).isEmpty());

    // The computed line would be 2 * 10 = 20 and pass, so the refusal can only come from the given
    // value.
    w.Zeile = kInf;  // a till's own line
    EXPECT_EQ(PositionsbetraegeFehler(1, w), QStringLiteral("Position 1: Der Zeilenbetrag ist keine gültige Zahl."));
    // Exactly the upper bound, which is still accepted.
    w.Zeile = 999999999.99;
    w.Menge = 1e8;  // computed line 1e9 would be refused, the given one counts
    EXPECT_TRUE(PositionsbetraegeFehler(1, w).isEmpty());
}

TEST(PositionsbetraegeTest, TheCheckThrowsTheMessageAsABusinessError) {
    EXPECT_NO_THROW(PruefePositionsbetraege(2, W(1, 1)));
    try {
        PruefePositionsbetraege(2, W(kInf, 1));
        // Reached only if nothing was thrown. An exception of another type would pass the handler
        // below and fail the test as well.
        FAIL() << "no refusal";
    } catch (const ETestException& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Position 2: Die Menge ist keine gültige Zahl."));
    }
}

} // namespace

#pragma once

#include "core/rules/lookups.h"
#include "core/rules/prices.h"

#include <QString>
#include <array>

// The money rules of a printed document, shared by every document module: the amount and VAT class of
// each position (the calculated fields of the print queries) and the VAT block with the total (the summary
// of the reports). Pure functions; the modules feed them from their queries, the invoice save from the
// stored rows (rechnungssummen.h), so what is printed and what is stored come from one computation.
//
// Precision: every amount is computed in extended precision (long double, 64-bit significand) and rounded
// on that value: to the nearest cent, halves to the even cent. Amounts read from the database are doubles
// and convert exactly, so a single amount rounds as RoundToCents rounds it; products and quotients are
// rounded only once, at the end (2,50 x 7 % gives 0,175 and so 0,18). Every test for zero or a sign looks
// at the value rounded to cents.

// What every position of one document shares. The print query fills it once per document from its first
// row, so nothing of the previously printed document carries over.
struct TBelegKontext {
    TMwstSaetze Saetze;     // the rates of the document's firm valid on its date
    int Preisart = 0;       // CurrentPreisart: 0 net prices, 1 gross prices
    int RappenRundung = 0;  // of the customer's country: 0 none, 1 only the total, 2 every amount
};

// VAT classes are counted 1..4 (A..D) as the article master stores them; index 0..3 in the arrays.
constexpr int kMwstKlassen = 4;
// The rate of a class; 0 for a class outside 1..4.
double SatzDerKlasse(const TMwstSaetze& saetze, int klasse);
// The nearest cent of an extended-precision amount, halves to the even cent.
double RundeCent(long double betrag);
// Cents; for RappenRundung 2 the cents once more to five cents.
double RundeBetrag(long double betrag, int rappenRundung);
// amount x 100 / (rate + 100) in extended precision; the amount unchanged for the rates 0 and -100.
long double NettoAusBrutto(long double betrag, double satz);

// The printed amount of one position and its place in the VAT classes.
struct TDruckBetrag {
    double Betrag = 0;
    std::array<double, kMwstKlassen> Klasse{};  // Betrag_A .. Betrag_D: the amount in its class, 0 elsewhere
};
// L := PreisU x Menge x (100 - Rabatt) / 100. With gross prices for a customer not charged VAT the amount is
// made net at its class's rate before rounding (a position without a class keeps its amount); otherwise it
// is L rounded.
TDruckBetrag DruckBetrag(const TBelegKontext& kontext, double preisU, double menge, double rabatt, int klasse,
                         bool mwstFaehig);

// The VAT block of the summary: the classes in use, their net sums, VAT amounts, places and the total.
struct TMwstBlock {
    bool MitMwst = false;                         // the customer is charged VAT: VAT rows, else the net line
    std::array<bool, kMwstKlassen> Sichtbar{};    // the class is in use (its sum in cents is not 0)
    std::array<int, kMwstKlassen> Platz{};        // 0..3: place 1..4 from the right, for the classes in use
    std::array<double, kMwstKlassen> Mwst{};      // V_A .. V_D
    double Gesamt = 0;                            // the total, in cents (five cents for rounding 1 and 2)
};
// klassenSummen: the sums of Betrag_A .. Betrag_D; summeBetrag: the sum of Betrag over every position.
// Both are taken in cents. Positions without a VAT class count in the total with their amount (net prices
// too).
TMwstBlock BerechneMwstBlock(const std::array<double, kMwstKlassen>& klassenSummen, double summeBetrag,
                             const TBelegKontext& kontext, bool mwstFaehig);

// The markup of an offer position over its purchase price in percent (`UeEKPR`): ((100 - Rabatt) x Preis
// / 100 - Einkaufspreis) x 100 / Einkaufspreis; 0 without a purchase price. Not rounded.
double AufschlagAufEinkauf(double preis, double rabatt, double einkaufspreis);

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
// Rounding: every amount is rounded by RoundToCents / RoundToFiveCents (core/rules/prices.h) on a double.
// A product or quotient is formed in extended precision and narrowed to the double that holds it (a field,
// a variable) before it is rounded, so 25,50 x 15 % is the double 3,825000000000000178 and gives 3,83, and
// 2,50 x 7 % is 0,174999999999999989 and gives 0,17. Sums of amounts that are on cents already are taken in
// cents (RoundToCents of the sum), so the noise of adding doubles never decides a VAT amount or a test for
// zero: 0,30 - 0,10 - 0,20 is 0 and not a VAT row of 0,00.

// What every position of one document shares. The print query fills it once per document from its first
// row, so nothing of the previously printed document carries over.
struct TBelegKontext {
    TMwstSaetze Saetze;     // the rates of the document's firm valid on its date
    int Preisart = 0;       // CurrentPreisart: 0 net prices, 1 gross prices
    int RappenRundung = 0;  // of the customer's country: 0 none, 1 only the total, 2 every amount
};

// A discount beyond 100 % makes the position's line, and the document with it, negative: no document takes
// one. The refusal names the position ("Position 3: Der Rabatt 1.234,56 % liegt über 100 % …"); empty when
// the discount may be stored.
QString RabattFehler(int position, double rabatt);

// VAT classes are counted 1..4 (A..D) as the article master stores them; index 0..3 in the arrays.
constexpr int kMwstKlassen = 4;
// The rate of a class; 0 for a class outside 1..4.
double SatzDerKlasse(const TMwstSaetze& saetze, int klasse);
// Cents; for RappenRundung 2 the cents once more to five cents.
double RundeBetrag(double betrag, int rappenRundung);
// The VAT of a class sum: S x r / 100 with net prices, r / 100 x NetFromGross(S, r) with gross prices,
// each narrowed to a double, then rounded as RundeBetrag rounds.
double MwstDerKlasse(double summe, double satz, int preisart, int rappenRundung);
// The taxable net of a class sum: the sum with net prices, RoundToCents(NetFromGross(S, r)) with gross
// prices, as the report's class sums print it.
double NettoDerKlasse(double summe, double satz, int preisart);

// The printed amount of one position and its place in the VAT classes.
struct TDruckBetrag {
    double Betrag = 0;
    std::array<double, kMwstKlassen> Klasse{};  // Betrag_A .. Betrag_D: the amount in its class, 0 elsewhere
};
// L := PreisU x Menge x (100 - Rabatt) / 100 (Zeilenwert). With gross prices for a customer not charged VAT
// the amount is made net at its class's rate before rounding (a position without a class keeps its
// amount); otherwise it is L rounded.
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

#pragma once

#include "core/rules/prices.h"

#include <QList>
#include <cmath>

// The totals of one receipt or restaurant table, split into the VAT classes A..D: filled by the totals of
// the tills, read by receipt saving, storno and the cash-book posting. Amounts in the firm's currency.
// The share of one VAT class at one rate: a restaurant table keyed across a change of the rates holds a class
// at two rates, each line taxed at the rate in force when it was ordered.
struct TSteuerTeil {
    int Klasse = 0;     // 1..4 = A..D
    double Satz = 0;    // percent
    double Mwst = 0, Netto = 0;
    bool operator==(const TSteuerTeil&) const = default;
};

struct TBelegSummen {
    double Gesamtbetrag = 0;  // amount to pay
    double MwstA = 0, MwstB = 0, MwstC = 0, MwstD = 0;
    double NettoA = 0, NettoB = 0, NettoC = 0, NettoD = 0;
    bool HatPositionen = false;  // set by the restaurant's table totals only
    // The restaurant's table totals only: the class amounts above split by rate, in class then rate order;
    // each class's VAT and net are the sums of its parts.
    QList<TSteuerTeil> Teile;
    // Sold without VAT ("ohne USt.", KundeBruttoNetto 1): each class holds what its lines were charged, with no
    // VAT on it. The receipt's lines stand at 0 %, so its fiscal record signs every class among the amounts at
    // 0 % (the TSE's process data, the RKSV code's "Null" amount), not at the rate of the class it was kept in.
    bool OhneUst = false;
};

// The VAT of a class total with net prices: RoundToCents(rate / 100 x net), the rate's fraction in extended
// precision. The shop till's receipt taxes each class with it, and the DSFinV-K export hands a class's VAT out
// over its lines with it as the till shows them.
inline double MwstAufNetto(double satz, double netto) { return RoundToCents(static_cast<double>(satz / 100.0L * netto)); }

// The five-cent rounding of a receipt's amount to pay: what its total (Gesamtbetrag, stored as BarBetrag) lies
// above the gross of its VAT classes, in cents. The classes keep their VAT at cents also where the customer's
// country rounds the amount to pay to five cents, so the rounding is no taxable turnover of any rate: the cash
// book books it at 0 % beside the receipt's classes, the TSE signs it among the amounts at 0 % and the DSFinV-K
// export declares it as a line of its own, so that each of them adds up to what the customer paid. A difference
// larger than a rounding to five cents can make is no rounding and gives 0.
inline double Rundungsdifferenz(double gesamtbetrag, double klassenBrutto) {
    const double d = RoundToCents(RoundToCents(gesamtbetrag) - RoundToCents(klassenBrutto));
    return std::fabs(d) < 0.025 ? d : 0.0;
}
inline double Rundungsdifferenz(const TBelegSummen& s) {
    return Rundungsdifferenz(s.Gesamtbetrag, RoundToCents(s.MwstA) + s.NettoA + RoundToCents(s.MwstB) + s.NettoB +
                                                 RoundToCents(s.MwstC) + s.NettoC + RoundToCents(s.MwstD) + s.NettoD);
}

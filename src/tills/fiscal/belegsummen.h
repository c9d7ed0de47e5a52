#pragma once

#include <QList>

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
};

#pragma once

// The totals of one receipt or restaurant table, split into the VAT classes A..D: filled by the totals of
// the tills, read by receipt saving, storno and the cash-book posting. Amounts in the firm's currency.
struct TTischSummen {
    double Gesamtbetrag = 0;  // amount to pay
    double MwstA = 0, MwstB = 0, MwstC = 0, MwstD = 0;
    double NettoA = 0, NettoB = 0, NettoC = 0, NettoD = 0;
    bool HatPositionen = false;  // set by the restaurant's table totals only
};

#pragma once

#include "core/rules/stock.h"

// Splitting a total quantity over the sizes of an article in proportion to their stock. Only the whole
// part of each stock counts. Each size first gets trunc(trunc(stock) x total / sum); what is left goes one
// piece at a time to the sizes that still have stock beyond their share, round from index `start`
// (0-based), so the split never exceeds any size's stock.
//
// The caller has checked that the total is above 0 and not above the summed stock, and that the sum is
// above 0.
TGroessenArray TeileGroessenAuf(int gesamt, const TGroessenArray& lager, int start);

// The sum of the whole parts of the stocks.
int GanzeLagersumme(const TGroessenArray& lager);

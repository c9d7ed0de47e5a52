#pragma once

#include "core/rules/stock.h"

// Splitting a total quantity over the sizes of an article in proportion to their stock. Only positive stock
// is handed out, and of it only the whole part (AusgebbarerBestand): a size with stock below one piece, or
// below zero, gets nothing and takes nothing from the others' shares. Each size first gets
// trunc(stock x total / sum); what is left goes one piece at a time to the sizes that still have stock
// beyond their share, round from index `start` (0-based), so the split never exceeds any size's stock and
// never proposes a quantity below 0.
//
// The caller has checked that the total is above 0 and not above the summed stock, and that the sum is
// above 0.
TGroessenArray TeileGroessenAuf(int gesamt, const TGroessenArray& lager, int start);

// What of a size's stock can be handed out: its whole part, 0 for a stock below zero.
double AusgebbarerBestand(double lager);
// The sum of what can be handed out of every size.
int GanzeLagersumme(const TGroessenArray& lager);

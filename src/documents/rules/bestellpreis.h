#pragma once

#include "core/rules/lookups.h"

// The unit price of a purchase-order row once its quantity is keyed: the article's purchase price with the
// order's supplier. An article names up to two suppliers with a price each; where the supplier is both, the
// second supplier's price counts. A supplier the article does not name leaves the price the row has (what
// the user typed, 0 for a new row).
double BestellEinkaufspreis(const TArtikelDaten& artikel, int lieferant, double preisDerZeile);

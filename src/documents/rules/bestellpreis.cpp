/*
 * The row's price is the starting value, and two independent checks may overwrite it, so their
 * order settles ties.
 */
#include "documents/rules/bestellpreis.h"

double BestellEinkaufspreis(const TArtikelDaten& artikel, int lieferant, double preisDerZeile) {
    double preis = preisDerZeile;
    if (lieferant == artikel.Lieferant1)
        preis = artikel.Lieferant1Einkaufspreis;
    if (lieferant == artikel.Lieferant2)
        preis = artikel.Lieferant2Einkaufspreis;
    return preis;
}

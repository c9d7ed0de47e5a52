/*
 * Computes the printed amount of a document line, the VAT block with the total, and the markup on
 * a purchase price. The functions are pure: rates, price kind and rounding mode come in through
 * the context, and the results go back as values. Line amounts are rounded one by one, and their
 * sums per class later feed the VAT block.
 */
#include "documents/output/belegbetraege.h"

double SatzDerKlasse(const TMwstSaetze& saetze, int klasse) {
    switch (klasse) {
    case mkA: return saetze.MWST_A;
    case mkB: return saetze.MWST_B;
    case mkC: return saetze.MWST_C;
    case mkD: return saetze.MWST_D;
    default: return 0;
    }
}

double RundeBetrag(double betrag, int rappenRundung) {
    const double cents = RoundToCents(betrag);
    // Only mode 2 rounds single amounts to five cents: 10.02 becomes 10.00 there and stays 10.02
    // in other modes.
    return rappenRundung == 2 ? RoundToFiveCents(cents) : cents;
}

TDruckBetrag DruckBetrag(const TBelegKontext& kontext, double preisU, double menge, double rabatt, int klasse,
                         bool mwstFaehig) {
    // The line stays unrounded until the end: 20.00 times 3 with 10 percent discount gives 54.00.
    const long double zeile = static_cast<long double>(preisU) * menge * (100.0L - rabatt) / 100.0L;
    TDruckBetrag b;
    if (kontext.Preisart == 1 && !mwstFaehig)
        b.Betrag = RundeBetrag(NetFromGross(static_cast<double>(zeile), SatzDerKlasse(kontext.Saetze, klasse)),
                               kontext.RappenRundung);
    else
        b.Betrag = RundeBetrag(static_cast<double>(zeile), kontext.RappenRundung);
    // A line without a valid class still has its amount in Betrag but adds to no class sum.
    if (klasse >= mkA && klasse <= mkD)
        b.Klasse[klasse - 1] = b.Betrag;
    return b;
}

TMwstBlock BerechneMwstBlock(const std::array<double, kMwstKlassen>& summen, double summeBetrag,
                             const TBelegKontext& kontext, bool mwstFaehig) {
    TMwstBlock block;
    block.MitMwst = mwstFaehig;
    double gesamt = summeBetrag;
    if (mwstFaehig) {
        int belegt = 0;
        double mwstSumme = 0;
        for (int k = 0; k < kMwstKlassen; ++k) {
            const double satz = SatzDerKlasse(kontext.Saetze, k + 1);
            const double s = summen[k];
            // With a rate of 8.1, gross 108.10 and net 100.00 both give 8.10 VAT.
            const double v = kontext.Preisart == 1 ? satz / 100 * NetFromGross(s, satz) : s * satz / 100;
            block.Mwst[k] = RundeBetrag(v, kontext.RappenRundung);
            mwstSumme += block.Mwst[k];
            if (s != 0) {
                block.Sichtbar[k] = true;
                // With sums in A and C only, A gets place 0 and C place 1.
                block.Platz[k] = belegt++;  // the classes in use fill the places from the right, A first
            }
        }
        // Gross amounts hold their VAT already; net amounts get it added. Positions without a class count
        // with their amount either way.
        if (kontext.Preisart != 1)
            gesamt = summeBetrag + mwstSumme;
    }
    // Modes 1 and 2 both round the total, so 108.12 becomes 108.10.
    if (kontext.RappenRundung == 1 || kontext.RappenRundung == 2)
        gesamt = RoundToFiveCents(gesamt);
    block.Gesamt = gesamt;
    return block;
}

double AufschlagAufEinkauf(double preis, double rabatt, double einkaufspreis) {
    if (einkaufspreis == 0)
        return 0;
    // Price 200 less 10 percent is 180; against a purchase price of 120 that is a markup of 50
    // percent.
    return ((100 - rabatt) * preis / 100 - einkaufspreis) * 100 / einkaufspreis;
}

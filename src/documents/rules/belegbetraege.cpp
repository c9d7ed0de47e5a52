#include "documents/rules/belegbetraege.h"

#include <cfenv>
#include <cfloat>
#include <cmath>

static_assert(LDBL_MANT_DIG >= 64, "amounts are computed in extended precision");

double SatzDerKlasse(const TMwstSaetze& saetze, int klasse) {
    switch (klasse) {
    case mkA: return saetze.MWST_A;
    case mkB: return saetze.MWST_B;
    case mkC: return saetze.MWST_C;
    case mkD: return saetze.MWST_D;
    default: return 0;
    }
}

double RundeCent(long double betrag) {
    const long double produkt = betrag * 100.0L;
    // nearbyint follows the current rounding mode, which the program never changes from
    // round-to-nearest-even; state it rather than rely on it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const long double ganz = std::nearbyintl(produkt);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    if (ganz == 0)
        return 0;  // never a negative zero, which would print as "-0,00"
    // The whole cents are exact in a double; dividing there gives the double RoundToCents would give.
    return static_cast<double>(ganz) / 100;
}

double RundeBetrag(long double betrag, int rappenRundung) {
    const double cents = RundeCent(betrag);
    return rappenRundung == 2 ? RoundToFiveCents(cents) : cents;
}

long double NettoAusBrutto(long double betrag, double satz) {
    if (satz == 0 || satz == -100)
        return betrag;
    return betrag * 100.0L / (static_cast<long double>(satz) + 100.0L);
}

TDruckBetrag DruckBetrag(const TBelegKontext& kontext, double preisU, double menge, double rabatt, int klasse,
                         bool mwstFaehig) {
    const long double zeile = static_cast<long double>(preisU) * menge * (100.0L - rabatt) / 100.0L;
    TDruckBetrag b;
    if (kontext.Preisart == 1 && !mwstFaehig)
        b.Betrag = RundeBetrag(NettoAusBrutto(zeile, SatzDerKlasse(kontext.Saetze, klasse)), kontext.RappenRundung);
    else
        b.Betrag = RundeBetrag(zeile, kontext.RappenRundung);
    if (klasse >= mkA && klasse <= mkD)
        b.Klasse[klasse - 1] = b.Betrag;
    return b;
}

TMwstBlock BerechneMwstBlock(const std::array<double, kMwstKlassen>& summen, double summeBetrag,
                             const TBelegKontext& kontext, bool mwstFaehig) {
    TMwstBlock block;
    block.MitMwst = mwstFaehig;
    // The sums add cent amounts; in cents they are what the positions say, without the noise of adding.
    long double gesamt = RundeCent(summeBetrag);
    if (mwstFaehig) {
        int belegt = 0;
        long double mwstSumme = 0;
        for (int k = 0; k < kMwstKlassen; ++k) {
            const double satz = SatzDerKlasse(kontext.Saetze, k + 1);
            const long double s = RundeCent(summen[k]);
            const long double v = kontext.Preisart == 1 ? satz / 100.0L * NettoAusBrutto(s, satz) : s * satz / 100.0L;
            block.Mwst[k] = RundeBetrag(v, kontext.RappenRundung);
            mwstSumme += block.Mwst[k];
            if (s != 0) {
                block.Sichtbar[k] = true;
                block.Platz[k] = belegt++;  // the classes in use fill the places from the right, A first
            }
        }
        // Gross amounts hold their VAT already; net amounts get it added. Positions without a class count
        // with their amount either way.
        if (kontext.Preisart != 1)
            gesamt += mwstSumme;
    }
    double total = RundeCent(gesamt);
    if (kontext.RappenRundung == 1 || kontext.RappenRundung == 2)
        total = RoundToFiveCents(total);
    block.Gesamt = total;
    return block;
}

double AufschlagAufEinkauf(double preis, double rabatt, double einkaufspreis) {
    if (einkaufspreis == 0)
        return 0;
    return ((100 - rabatt) * preis / 100 - einkaufspreis) * 100 / einkaufspreis;
}

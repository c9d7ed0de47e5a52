/*
 * Splits a total quantity over sizes by their stock in two passes: proportional shares rounded
 * down, then the remainder piece by piece from a rotating start index.
 */
#include "documents/rules/groessenaufteilung.h"

#include <cmath>

double AusgebbarerBestand(double lager) { return lager > 0 ? std::trunc(lager) : 0.0; }

int GanzeLagersumme(const TGroessenArray& lager) {
    double s = 0;
    for (double l : lager)
        s += AusgebbarerBestand(l);
    return static_cast<int>(s);
}

TGroessenArray TeileGroessenAuf(int gesamt, const TGroessenArray& lager, int start) {
    TGroessenArray anteil{}, rest{};
    const int summe = GanzeLagersumme(lager);
    if (summe <= 0)
        return anteil;
    // With 5 pieces over stocks 3, 3, 3 the factor is 5/9, so each share truncates to 1 and 2
    // pieces remain; started at index 0, the loop below makes it 2, 2, 1.
    const double f = static_cast<double>(gesamt) / summe;
    double verteilt = 0;
    for (size_t i = 0; i < lager.size(); ++i) {
        anteil[i] = std::trunc(AusgebbarerBestand(lager[i]) * f);
        rest[i] = AusgebbarerBestand(lager[i]) - anteil[i];
        verteilt += anteil[i];
    }
    double r = gesamt - verteilt;
    // The rests together are at least r, so the loop ends; the guard only keeps a wrong call from looping.
    size_t i = static_cast<size_t>(start) % lager.size();
    for (int schritte = 0; r >= 1 && schritte < 30 * (gesamt + 1); ++schritte) {
        if (rest[i] >= 1) {
            anteil[i] += 1;
            rest[i] -= 1;
            r -= 1;
        }
        i = (i + 1) % lager.size();
    }
    return anteil;
}

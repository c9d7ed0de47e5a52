/*
 * Keeps one card-payment callback for the whole program; without one, a payment returns a
 * default-constructed result.
 */
#include "tills/fiscal/kartenterminal.h"

namespace {
TKartenbruecke& Bruecke() {
    static TKartenbruecke bruecke;
    return bruecke;
}
} // namespace

void RegisterKartenbruecke(TKartenbruecke bruecke) { Bruecke() = std::move(bruecke); }

TKartenErgebnis Kartenzahlung(const TKartenzahlung& zahlung) {
    if (!Bruecke())
        return {};
    return Bruecke()(zahlung);
}

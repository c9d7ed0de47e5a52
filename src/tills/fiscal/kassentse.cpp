#include "tills/fiscal/kassentse.h"

namespace {
TRksvKartenpruefer& KartenPruefer() {
    static TRksvKartenpruefer pruefer;
    return pruefer;
}
} // namespace

void RegisterRksvKartenpruefung(TRksvKartenpruefer pruefer) { KartenPruefer() = std::move(pruefer); }

TRksvKartenpruefung CheckRksvKarte(const TRksvKartendaten& bisher) {
    if (!KartenPruefer()) {
        TRksvKartenpruefung r;
        r.Karte = bisher;
        r.Meldung = kKeineRksvSignatur;
        return r;
    }
    return KartenPruefer()(bisher);
}

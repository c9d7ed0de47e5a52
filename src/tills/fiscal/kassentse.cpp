#include "tills/fiscal/kassentse.h"

namespace {
TKassenTseFabrik& TseFabrik() {
    static TKassenTseFabrik fabrik;
    return fabrik;
}
TRksvKartenpruefer& KartenPruefer() {
    static TRksvKartenpruefer pruefer;
    return pruefer;
}
} // namespace

void RegisterKassenTse(TKassenTseFabrik fabrik) { TseFabrik() = std::move(fabrik); }

std::unique_ptr<TKassenTse> CreateKassenTse() {
    if (!TseFabrik())
        return nullptr;
    return TseFabrik()();
}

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

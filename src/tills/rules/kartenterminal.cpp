#include "tills/rules/kartenterminal.h"

namespace {
TKartenbruecke& Bruecke() {
    static TKartenbruecke bruecke;
    return bruecke;
}
TKartenKassenschnitt& Schnitt() {
    static TKartenKassenschnitt schnitt;
    return schnitt;
}
} // namespace

void RegisterKartenbruecke(TKartenbruecke bruecke) { Bruecke() = std::move(bruecke); }

TKartenErgebnis Kartenzahlung(const TKartenzahlung& zahlung) {
    if (!Bruecke())
        return {};
    return Bruecke()(zahlung);
}

void RegisterKartenKassenschnitt(TKartenKassenschnitt kassenschnitt) { Schnitt() = std::move(kassenschnitt); }

std::optional<QString> KartenKassenschnitt(const TKartenzahlung& verbindung) {
    if (!Schnitt())
        return kKartenterminalFehlt;
    std::optional<QString> fehler = Schnitt()(verbindung);
    // The bridge may answer the terminal's bare result text or the whole message; the till shows one form.
    if (fehler && *fehler != kKartenterminalFehlt && !fehler->startsWith(kKassenschnittFehler))
        fehler = kKassenschnittFehler + QLatin1Char('\r') + *fehler;
    return fehler;
}

#include "purchasing/purchasing_instances.h"

#include "purchasing/bestelldruck.h"
#include "purchasing/bestellungspeichern.h"

void RegisterPurchasingInstances() {
    RegisterBestelldruck();
    TBestellDienste d;
    d.PruefePositionen = [](const QList<TErfassungsZeile>& zeilen) { return PruefeBestellpositionen(zeilen); };
    d.PruefeKopf = [](const QString& modus, const QString& nummer, const QString& periode) {
        return PruefeBestellungKopf(modus, nummer, periode);
    };
    d.Speichern = [](const TBestellBeleg& b, const TBestellAusgabe& a, const TBestellHinweise& h) { return SpeichereBestellung(b, a, h); };
    d.Vorschau = [](const TBestellBeleg& b, const TBestellAusgabe& a, const std::function<void(int)>& gezeigt, const TBestellHinweise& h) {
        return ZeigeBestellungVorschau(b, a, gezeigt, h);
    };
    RegisterBestellDienste(std::move(d));
}

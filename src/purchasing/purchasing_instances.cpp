#include "purchasing/purchasing_instances.h"

#include "core/uebergabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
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

    // The master forms hand their record to the purchase-order page of the editor.
    RegisterArtikelZiel(akBestellung, [](const TArtikelUebergabe& a) {
        return frm_artikelpositionen && frm_artikelpositionen->UebernimmArtikel(baBestellung, a);
    });
    RegisterKundeZiel(akBestellung, [](const TKundeUebergabe& k) {
        return frm_artikelpositionen && frm_artikelpositionen->UebernimmKunde(akBestellung, k);
    });
    RegisterLieferantZiel(akBestellung, [](const TLieferantUebergabe& l) {
        TBestellSeite* seite = frm_artikelpositionen ? frm_artikelpositionen->findChild<TBestellSeite*>() : nullptr;
        return seite && seite->UebernimmLieferant(l);
    });
}

#include "core/ui/frm_artikelmatchcodeliste.h"

#include "core/startup.h"

#include "core/session.h"

RV_INSTANZ(Tfrm_artikelmatchcodeliste, frm_artikelmatchcodeliste);

Tfrm_artikelmatchcodeliste::Tfrm_artikelmatchcodeliste(QWidget* parent)
    : TMatchcodeListe(QStringLiteral("frm_artikelmatchcodeliste"), QStringLiteral("Artikel/Geräteliste"), QStringLiteral("gr_artikeln"),
                      {{QStringLiteral("Artikel"), {}},
                       {QStringLiteral("Name_AR"), QStringLiteral("Artikelname")},
                       {QStringLiteral("Suchbegriff"), {}},
                       {QStringLiteral("Artikelgruppe"), {}}},
                      QStringLiteral("Zeile doppelklicken oder Leertaste oder Übernehmen klicken damit das Gerät oder der Artikel übergeben wird "),
                      &Session().MatchcodeArtikel, parent) {
    gr_artikeln = Grid();
    frm_artikelmatchcodeliste = this;
}

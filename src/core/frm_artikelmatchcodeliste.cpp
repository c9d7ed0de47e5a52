#include "core/frm_artikelmatchcodeliste.h"

#include "core/session.h"

Tfrm_artikelmatchcodeliste* frm_artikelmatchcodeliste = nullptr;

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
    connect(this, &QObject::destroyed, [] { frm_artikelmatchcodeliste = nullptr; });
}

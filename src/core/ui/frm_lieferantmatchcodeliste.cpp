#include "core/ui/frm_lieferantmatchcodeliste.h"

#include "core/startup.h"

#include "core/session.h"

RV_INSTANZ(Tfrm_lieferantmatchcodeliste, frm_lieferantmatchcodeliste);

Tfrm_lieferantmatchcodeliste::Tfrm_lieferantmatchcodeliste(QWidget* parent)
    : TMatchcodeListe(QStringLiteral("frm_lieferantmatchcodeliste"), QStringLiteral("Lieferantenliste"), QStringLiteral("gr_lieferanten"),
                      {{QStringLiteral("Lieferant"), {}},
                       {QStringLiteral("Name_LF"), QStringLiteral("Name")},
                       {QStringLiteral("Ort"), {}},
                       {QStringLiteral("Strasse_Hnr"), QStringLiteral("Strasse/Hausnr.")},
                       {QStringLiteral("Land"), {}},
                       {QStringLiteral("Suchbegriff"), {}}},
                      QStringLiteral("Zeile doppelklicken oder Leertaste oder Übernehmen klicken damit der Lieferant übergeben wird "),
                      &Session().MatchcodeLieferant, parent) {
    gr_lieferanten = Grid();
    frm_lieferantmatchcodeliste = this;
}

#include "core/ui/frm_kundematchcodeliste.h"

#include "core/startup.h"

#include "core/session.h"

RV_INSTANZ(Tfrm_kundematchcodeliste, frm_kundematchcodeliste);

Tfrm_kundematchcodeliste::Tfrm_kundematchcodeliste(QWidget* parent)
    : TMatchcodeListe(QStringLiteral("frm_kundematchcodeliste"), QStringLiteral("Kundenliste"), QStringLiteral("gr_kunden"),
                      {{QStringLiteral("Kunde"), {}},
                       {QStringLiteral("Name_KU"), QStringLiteral("Kundenname")},
                       {QStringLiteral("Ort"), {}},
                       {QStringLiteral("Strasse_Hnr"), QStringLiteral("Strasse/Hausnr.")},
                       {QStringLiteral("Land"), {}},
                       {QStringLiteral("Suchbegriff"), {}},
                       {QStringLiteral("Kundengruppe"), QStringLiteral("Kundengr.")}},
                      QStringLiteral("Zeile doppelklicken oder Leertaste oder Übernehmen klicken damit der Kunde übergeben wird "),
                      &Session().MatchcodeKunde, parent) {
    gr_kunden = Grid();
    frm_kundematchcodeliste = this;
}

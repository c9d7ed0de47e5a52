#include "core/frm_lieferantmatchcodeliste.h"

#include "core/session.h"

Tfrm_lieferantmatchcodeliste* frm_lieferantmatchcodeliste = nullptr;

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
    connect(this, &QObject::destroyed, [] { frm_lieferantmatchcodeliste = nullptr; });
}

#include "tills/restaurant/einstellungen_g_seite2.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TGastroSeiteEinstellungen2::TGastroSeiteEinstellungen2(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_sonstiges"), parent) {
    Finde(cb_kassenladeoeffnen, "cb_kassenladeoeffnen");
    Finde(ed_signalkassenlade, "ed_signalkassenlade");
    Finde(cb_comport, "cb_comport");
    Finde(cb_leerdruck, "cb_leerdruck");
    Finde(cb_pinfordern, "cb_pinfordern");
    Finde(cb_kuecheninfo, "cb_kuecheninfo");
    Finde(cb_bondrucktagesabrechnungen, "cb_bondrucktagesabrechnungen");
    Finde(rg_tagesabrechnungsdatum, "rg_tagesabrechnungsdatum");
    Finde(cb_alletagesabrechnungenanzeigen, "cb_alletagesabrechnungenanzeigen");
    Finde(ed_tagesabrechnungen_pdf, "ed_tagesabrechnungen_pdf");
    Finde(cb_artikeljournalnurgruppensumme, "cb_artikeljournalnurgruppensumme");
    Finde(sw_kassenbuchg, "sw_kassenbuchg");
}

#include "tills/restaurant/einstellungen_g_seite3.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

TGastroSeiteEinstellungen3::TGastroSeiteEinstellungen3(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_einstellungen3"), parent) {
    Finde(cb_ausserhausverkauf, "cb_ausserhausverkauf");
    Finde(cb_mwstausserhaus, "cb_mwstausserhaus");
    Finde(cb_plu, "cb_plu");
    Finde(cb_menge_waehlbar, "cb_menge_waehlbar");
    Finde(cb_keinkellnerzettel, "cb_keinkellnerzettel");
    Finde(cb_kellnerzettelnichtzulassen, "cb_kellnerzettelnichtzulassen");
    Finde(cb_nurneueloeschbar, "cb_nurneueloeschbar");
    Finde(rg_sortkuechenschankbon, "rg_sortkuechenschankbon");
    Finde(rg_positionssortierung, "rg_positionssortierung");
    Finde(cb_schankkuechengebaeckbeiabrechnung, "cb_schankkuechengebaeckbeiabrechnung");
    Finde(cb_artikelbilder, "cb_artikelbilder");
    Finde(ed_schriftgroesse, "ed_schriftgroesse");
    Finde(cb_tischbezlang, "cb_tischbezlang");
    Finde(cb_kellnereinkommen, "cb_kellnereinkommen");
    Finde(cb_artikelverschieben, "cb_artikelverschieben");
    Finde(cb_datennichtangridbinden, "cb_datennichtangridbinden");
    Finde(cb_guthaben, "cb_guthaben");
    Finde(rg_schaltknopfwahl, "rg_schaltknopfwahl");
    Finde(ed_AufschlagBankomatkarte, "ed_AufschlagBankomatkarte");
    Finde(ed_AufschlagKreditkarte, "ed_AufschlagKreditkarte");
    Finde(cb_trinkgeld, "cb_trinkgeld");
    Finde(cb_kundeunterschrift, "cb_kundeunterschrift");
    Finde(cb_kundeneingabe, "cb_kundeneingabe");
    Finde(cb_proformarechnung, "cb_proformarechnung");
    connect(cb_ausserhausverkauf, &QCheckBox::toggled, this, &TGastroSeiteEinstellungen3::cb_ausserhausverkaufClick);
    connect(cb_plu, &QCheckBox::toggled, this, &TGastroSeiteEinstellungen3::cb_pluClick);
    connect(cb_menge_waehlbar, &QCheckBox::toggled, this, &TGastroSeiteEinstellungen3::cb_menge_waehlbarClick);
    connect(cb_keinkellnerzettel, &QCheckBox::toggled, this, &TGastroSeiteEinstellungen3::cb_keinkellnerzettelClick);
}

void TGastroSeiteEinstellungen3::cb_ausserhausverkaufClick() { Q_EMIT AusserhausSichtbar(cb_ausserhausverkauf->isChecked()); }

void TGastroSeiteEinstellungen3::cb_pluClick() { Q_EMIT PluSichtbar(cb_plu->isChecked()); }

void TGastroSeiteEinstellungen3::cb_menge_waehlbarClick() { Q_EMIT MengenschalterSichtbar(cb_menge_waehlbar->isChecked()); }

void TGastroSeiteEinstellungen3::cb_keinkellnerzettelClick() { Q_EMIT KellnerzettelSichtbar(!cb_keinkellnerzettel->isChecked()); }

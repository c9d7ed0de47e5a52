#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class TRadioGroup;

// "Einstellungen 3": out-of-house sale, the PLU pad, the quantity keys, interim bills, sorting, buttons and payment options.
// Its handlers show or hide what the options switch on the sale page; the till shows it.
class TGastroSeiteEinstellungen3 : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEinstellungen3(QWidget* parent = nullptr);

    QCheckBox* cb_ausserhausverkauf = nullptr;
    QComboBox* cb_mwstausserhaus = nullptr;
    QCheckBox* cb_plu = nullptr;
    QCheckBox* cb_menge_waehlbar = nullptr;
    QCheckBox* cb_keinkellnerzettel = nullptr;
    QCheckBox* cb_kellnerzettelnichtzulassen = nullptr;
    QCheckBox* cb_nurneueloeschbar = nullptr;
    TRadioGroup* rg_sortkuechenschankbon = nullptr;
    TRadioGroup* rg_positionssortierung = nullptr;
    QCheckBox* cb_schankkuechengebaeckbeiabrechnung = nullptr;
    QCheckBox* cb_artikelbilder = nullptr;
    QSpinBox* ed_schriftgroesse = nullptr;
    QCheckBox* cb_tischbezlang = nullptr;
    QCheckBox* cb_kellnereinkommen = nullptr;
    QCheckBox* cb_artikelverschieben = nullptr;
    QCheckBox* cb_datennichtangridbinden = nullptr;
    QCheckBox* cb_guthaben = nullptr;
    TRadioGroup* rg_schaltknopfwahl = nullptr;
    QDoubleSpinBox* ed_AufschlagBankomatkarte = nullptr;
    QDoubleSpinBox* ed_AufschlagKreditkarte = nullptr;
    QCheckBox* cb_trinkgeld = nullptr;
    QCheckBox* cb_kundeunterschrift = nullptr;
    QCheckBox* cb_kundeneingabe = nullptr;
    QCheckBox* cb_proformarechnung = nullptr;

    void cb_ausserhausverkaufClick();
    void cb_pluClick();
    void cb_menge_waehlbarClick();
    void cb_keinkellnerzettelClick();

Q_SIGNALS:
    // The out-of-house switch of the sale header (cb_ausserhausverkauf).
    void AusserhausSichtbar(bool sichtbar);
    // The PLU pad (cb_plu).
    void PluSichtbar(bool sichtbar);
    // The quantity keys M1 .. M4 and "M-" (cb_menge_waehlbar).
    void MengenschalterSichtbar(bool sichtbar);
    // The interim-bill button (not cb_keinkellnerzettel).
    void KellnerzettelSichtbar(bool sichtbar);
};

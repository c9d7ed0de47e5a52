#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

// The delivery-note page's settings tab: the printer, the clerk, the letterhead, the payment slip of a
// one-time customer, the amounts on the note, the store the saves book from (the frame keeps its number in
// `ed_lagerort`), the proposed head and foot texts and the help.
class TLieferscheinEinstellungen : public TEditorSeite {
    Q_OBJECT
public:
    explicit TLieferscheinEinstellungen(Tfrm_artikelpositionen& rahmen);

    QComboBox* cb_drucker_ls = nullptr;
    QComboBox* cb_papier_ls = nullptr;
    QComboBox* cb_zufuhr_ls = nullptr;
    QSpinBox* ed_anzahl_ls = nullptr;
    QLineEdit* ed_bearbeiter_ls = nullptr;
    QCheckBox* cb_BearbeitervonLogin_ls = nullptr;
    QCheckBox* cb_firmenkopf_ls = nullptr;
    QCheckBox* cb_zahlschein_einmalkunde_ls = nullptr;
    QCheckBox* cb_lieferscheinbetraegeanzeigen = nullptr;
    QLabel* lbl_lo = nullptr;
    QComboBox* cb_lagerort = nullptr;
    QPushButton* btn_kopftextsetzen_li = nullptr;
    QPushButton* btn_fusstextsetzen_li = nullptr;
    QPushButton* SpeedButton8 = nullptr;  // help of the settings

    void Aufbauen() override;
    void Vorbereiten() override;
    void ListenGeoeffnet() override;

public Q_SLOTS:
    void cb_lagerortCloseUp(int index);
    void cb_drucker_lsChange();
    void FormStorage1RestorePlacement();
    void btn_kopftextsetzen_liClick();
    void btn_fusstextsetzen_liClick();
    void SpeedButton8Click();

private:
    // The stores, with "kein Lagerort", and the one the frame keeps chosen.
    void FuelleLagerorte();
};

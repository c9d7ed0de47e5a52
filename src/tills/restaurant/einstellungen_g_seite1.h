#pragma once

#include "tills/restaurant/seite_g_optionen.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TRadioGroup;

// "Einstellungen 1": the till number, the employee buttons (the assignment panel of the till is placed here),
// the ticket switches, the kitchen-note button texts with their preview buttons and the storage location.
class TGastroSeiteEinstellungen1 : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEinstellungen1(QWidget* parent = nullptr);

    // The employee assignment (`ed_a1` .. `ed_a20`) goes at the head of the page.
    void SetzeAngestelltenwahl(QWidget* wahl);

    QLineEdit* ed_kassanummer = nullptr;
    QList<QLineEdit*> ed_nra;  // ed_nra1 .. ed_nra20, hidden: the employee number of button A1 .. A20
    QCheckBox* cb_man_angestellten_wechsel_sperren = nullptr;
    TRadioGroup* rg_angestelltenmerken = nullptr;
    QCheckBox* cb_angestellteerzwingen = nullptr;
    QCheckBox* cb_kuechenbon = nullptr;
    QCheckBox* cb_schankbon = nullptr;
    QCheckBox* cb_gebaeckbon = nullptr;
    QCheckBox* cb_einzelkuechenbon = nullptr;
    QCheckBox* cb_einzelschankbon = nullptr;
    QCheckBox* cb_einzelgebaeckbon = nullptr;
    QCheckBox* cb_fuerjedegruppeeineneigenenkuechenbon = nullptr;
    QCheckBox* cb_statistik = nullptr;
    QList<QLineEdit*> ed_btext;         // ed_btext5 .. ed_btext16
    QList<QPushButton*> btn_btext;      // btn_btext5 .. btn_btext16, the preview of each text
    QLabel* lbl_lo = nullptr;
    QComboBox* cb_lagerort = nullptr;   // shows `Name_LG`; typing is off
    QToolButton* btn_lagerort = nullptr;  // the drop-down button: opens the list of storage locations
    QLineEdit* ed_lagerort = nullptr;   // the `LagerortID` chosen, "-17" none

    // The preview button of the same number takes the text.
    void ed_btextChange(int n);
    // All twelve previews again (the page change to the settings page does this).
    void KopiereButtonTexte();

    // The drop-down button lists `LeseLagerorteMitKeinem` and opens the list; its close-up stores the number
    // chosen in `ed_lagerort` ("-1" without an open list).
    void cb_lagerortButtonClick();
    void cb_lagerortCloseUp();
    // The storage location's controls show only where storage locations are in use.
    void ZeigeLagerort(bool sichtbar);
    // The kitchen tickets: one per group or one per article, never both.
    void cb_fuerjedegruppeeineneigenenkuechenbonClick();
    void cb_einzelkuechenbonClick();
};

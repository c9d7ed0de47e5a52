#pragma once

#include "tills/restaurant/seite_g_optionen.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Einstellungen 1": the till number, the employee buttons (the assignment panel of the till is placed here),
// the ticket switches, the kitchen-note button texts with their preview buttons and the storage location.
class TGastroSeiteEinstellungen1 : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEinstellungen1(QWidget* parent = nullptr);

    // The employee assignment (`ed_a1` .. `ed_a20`) goes at the head of the page.
    void SetzeAngestelltenwahl(QWidget* wahl);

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

Q_SIGNALS:
    void LagerortButton();
    void LagerortCloseUp();
};

#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;

// "Schankanlage": the drink dispenser and the serial settings of its port. Switching the dispenser by a click
// of the mouse is logged; by the keyboard it is not.
class TGastroSeiteSchankanlage : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteSchankanlage(QWidget* parent = nullptr);

    QCheckBox* cb_schankverwenden = nullptr;
    QComboBox* ed_com = nullptr;
    QComboBox* ed_baude = nullptr;
    QComboBox* ed_stopbits = nullptr;
    QComboBox* ed_databits = nullptr;
    QComboBox* ed_parity = nullptr;
    QComboBox* ed_flowcontrol = nullptr;
    QCheckBox* cb_kreditstueckzahl = nullptr;

    // After a click of the box: "Schankanlage aktiviert!" or "…deaktiviert!" in the activity log, when a mouse
    // made the click.
    void cb_schankverwendenMouseUp();

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override;

private:
    bool m_mausklick = false;  // the last press or release of the mouse on the box was inside it
};

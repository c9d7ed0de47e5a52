#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TRadioGroup;

// "RKSV 2017": the RKSV signing set-up; the switch is enabled by a service key, the AES key lives in the secret store.
// "neue Karte" and the hidden "RKSV füllen" (shown by the service key) are handled by the till.
class TGastroSeiteRksv : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteRksv(QWidget* parent = nullptr);

    QCheckBox* sw_rksv2017 = nullptr;
    QLineEdit* ed_kassenID = nullptr;
    QLineEdit* ed_benutzerschluessel = nullptr;
    QLineEdit* ed_zertifikatseriennummer = nullptr;
    QLineEdit* ed_zertifikatseriennummerhex = nullptr;
    QLineEdit* ed_zda = nullptr;
    TRadioGroup* rg_qrcodetext = nullptr;
    QSpinBox* tb_qrcode = nullptr;
    QPushButton* btn_neuekarte = nullptr;    // "neue Karte"
    QPushButton* btn_rksvfuellen = nullptr;  // "RKSV füllen", hidden until the service key shows it
};

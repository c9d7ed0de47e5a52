#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TRadioGroup;

// "RKSV 2017": the RKSV signing set-up; the switch is enabled by a service key, the AES key lives in the secret store.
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
};

#pragma once

// The TSE page lives in einstellungen_kassensichv.h; the users of the fiscal settings pages find both here.
#include "tills/retail/einstellungen_kassensichv.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TRadioGroup;
class Tfrm_barverkauf;

// "RKSV 2017": the Austrian signing of the till's receipts with the signature card.
class TEinstellungenRksv : public QWidget {
    Q_OBJECT
public:
    TEinstellungenRksv(Tfrm_barverkauf& kasse, QWidget* parent);

    QCheckBox* sw_rksv2017 = nullptr;
    QLineEdit* ed_kassenID = nullptr;
    QLineEdit* ed_benutzerschluessel = nullptr;  // the AES key, read-only, never shown in the clear
    QLineEdit* ed_zertifikatseriennummer = nullptr;
    QLineEdit* ed_zertifikatseriennummerhex = nullptr;
    QLineEdit* ed_zda = nullptr;  // hidden
    TRadioGroup* rg_qrcodetext = nullptr;  // "QR-Barcode", "OCR-Text"
    QSlider* tb_qrcode = nullptr;
    QPlainTextEdit* me_Signaturzertifikat = nullptr;      // hidden
    QPlainTextEdit* me_Zertifizierungsstellen = nullptr;  // hidden
    QPushButton* btn_neuekarte = nullptr;      // "neue Karte"
    QPushButton* btn_steuerberater = nullptr;  // "Dateien für Steuerberater"
    QPushButton* btn_rksvfuellen = nullptr;    // "RKSV füllen", hidden (the service key shows it)
};

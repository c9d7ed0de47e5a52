#pragma once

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

// "TSE-KassenSichV": the German TSE of the till, its exports and the DSFinV-K folder.
class TEinstellungenKassenSichV : public QWidget {
    Q_OBJECT
public:
    TEinstellungenKassenSichV(Tfrm_barverkauf& kasse, QWidget* parent);

    QCheckBox* sw_kassensichv = nullptr;
    QWidget* pnl_tseeinstellungen = nullptr;
    QLineEdit* ed_kassenID2 = nullptr;
    QLineEdit* ed_pin = nullptr;
    QLineEdit* ed_puk = nullptr;
    QLineEdit* ed_zeitpin = nullptr;
    QLineEdit* ed_passwort = nullptr;
    QLineEdit* ed_laufwerk = nullptr;
    QComboBox* ed_algorithmus = nullptr;
    QSlider* tb_qrcode2 = nullptr;
    QComboBox* cb_errorlevel = nullptr;
    QCheckBox* cb_fehlfunktionaufrechnung = nullptr;
    QCheckBox* cb_zeitaktualisieren = nullptr;  // hidden
    QSpinBox* ed_zeitaktualisieren = nullptr;   // hidden, milliseconds
    QLineEdit* ed_tar = nullptr;
    QLineEdit* ed_dsfinv = nullptr;
    QDateEdit* ed_dsfinv_von = nullptr;
    QDateEdit* ed_dsfinv_bis = nullptr;
    QPlainTextEdit* me_zertifikat = nullptr;  // hidden
    QTabWidget* pc_export = nullptr;          // hidden: "Export alles", "Export nach Datum", "Export nach Nummern"
};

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

#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TRadioGroup;
class Tfrm_barverkauf;

// "Barcode-Scanner": the scanner's key capture.
class TEinstellungenBarcode : public QWidget {
    Q_OBJECT
public:
    TEinstellungenBarcode(Tfrm_barverkauf& kasse, QWidget* parent);
    QCheckBox* sw_scanner = nullptr;
};

// "Zahlungsterminal": the card terminal.
class TEinstellungenZahlungsterminal : public QWidget {
    Q_OBJECT
public:
    TEinstellungenZahlungsterminal(Tfrm_barverkauf& kasse, QWidget* parent);
    QCheckBox* sw_terminal_zvt = nullptr;
    TRadioGroup* rg_zahlterminalsetting = nullptr;  // "LAN", "SERIAL"
    QLineEdit* ed_IPTerminal = nullptr;
    QLineEdit* ed_PortTerminal = nullptr;
    QComboBox* cb_zahlterminalcom = nullptr;
    QCheckBox* cb_kassenschnitt = nullptr;
    QCheckBox* cb_zusaetzlicherTerminaldruck = nullptr;
    // The terminal program's path (the exchange's `START`) and its maker's addresses: TZvtProgrammTeil's.
    QLineEdit* ed_zvtprogramm = nullptr;
    QLabel* lbl_zvthomepage = nullptr;
    QLabel* lbl_zvtemail = nullptr;
};

// "Waagen": the certified scale module ("Waageeinstellungen") and its serial settings, which the scale
// exchange file "Waage.txt" carries to the module.
class TEinstellungenWaagen : public QWidget {
    Q_OBJECT
public:
    TEinstellungenWaagen(Tfrm_barverkauf& kasse, QWidget* parent);
    QTabWidget* pc_waagen = nullptr;
    QWidget* ts_waageeinstellungen = nullptr;  // "Waageeinstellungen"
    QCheckBox* cb_waageverwenden = nullptr;
    QComboBox* ed_waageprotokoll = nullptr;
    QComboBox* ed_com = nullptr;
    QComboBox* ed_baude = nullptr;
    QComboBox* ed_stopbits = nullptr;
    QComboBox* ed_databits = nullptr;
    QComboBox* ed_parity = nullptr;
    QComboBox* ed_flowcontrol = nullptr;
    QLineEdit* ed_waagenid = nullptr;
    QCheckBox* cb_mengedreinachkomma = nullptr;
    QSpinBox* ed_zeichenposition1 = nullptr;
    QLineEdit* ed_ascii1 = nullptr;
    QSpinBox* ed_zeichenposition2 = nullptr;
    QLineEdit* ed_ascii2 = nullptr;
    QCheckBox* cb_aufzeichenpruefen = nullptr;
    QSpinBox* ed_gewichtabposition = nullptr;
    QSpinBox* ed_gewichtlaenge = nullptr;
    QSpinBox* ed_gewichtdividieren = nullptr;
    QLineEdit* ed_einheit = nullptr;
    QSpinBox* ed_wartezeit = nullptr;
    // Hidden: the values of the exchange file and the scale's lock.
    QLineEdit* ed_gewichtwaage = nullptr;
    QLineEdit* ed_checksumme = nullptr;
    QSpinBox* se_checkzaehler = nullptr;
    QCheckBox* cb_waagegesperrt = nullptr;
};

// "Kundenmonitor": the customer monitor on a second screen.
class TEinstellungenKundenmonitor : public QWidget {
    Q_OBJECT
public:
    TEinstellungenKundenmonitor(Tfrm_barverkauf& kasse, QWidget* parent);
    QCheckBox* sw_kundenmonitor = nullptr;
    QSpinBox* ed_monitor = nullptr;
    TRadioGroup* rg_monitoranzeigeauswahl = nullptr;
    QCheckBox* cb_bildershowverwenden = nullptr;
    QSpinBox* se_kundenmonitor = nullptr;
    QPushButton* btn_einstellungenpicshow = nullptr;
};

// "Global Payment": kept values only.
class TEinstellungenGlobalPayment : public QWidget {
    Q_OBJECT
public:
    TEinstellungenGlobalPayment(Tfrm_barverkauf& kasse, QWidget* parent);
    QCheckBox* sw_globalpayment = nullptr;
    QLineEdit* ed_GPBenutzer = nullptr;
    QLineEdit* ed_GPPasswort = nullptr;
    QLineEdit* ed_GPTerminalID = nullptr;
};

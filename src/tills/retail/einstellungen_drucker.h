#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TRadioGroup;
class Tfrm_barverkauf;

// "BON-Drucker": the receipt printer and the A4 printer, the receipt's header lines, copies, second currency.
class TEinstellungenBonDrucker : public QWidget {
    Q_OBJECT
public:
    TEinstellungenBonDrucker(Tfrm_barverkauf& kasse, QWidget* parent);

    QComboBox* cb_drucker = nullptr;
    QComboBox* cb_papier = nullptr;
    QComboBox* cb_zufuhr = nullptr;
    QSpinBox* ed_anzahl_bons = nullptr;
    QComboBox* cb_druckera4 = nullptr;
    QComboBox* cb_papiera4 = nullptr;
    QComboBox* cb_zufuhra4 = nullptr;
    QSpinBox* ed_anzahl_a4 = nullptr;
    QCheckBox* cb_abfragen = nullptr;
    QCheckBox* cb_druckerauswahl = nullptr;
    QCheckBox* cb_epsondrucker = nullptr;
    QCheckBox* cb_registrierkassa = nullptr;
    QCheckBox* cb_firma = nullptr;
    QLineEdit* ed_firma = nullptr;
    QCheckBox* cb_strasse = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QCheckBox* cb_ort = nullptr;
    QLineEdit* ed_ort = nullptr;
    QCheckBox* cb_telefon = nullptr;
    QLineEdit* ed_telefon = nullptr;
    QCheckBox* cb_firmennummer = nullptr;
    QLineEdit* ed_firmennummer = nullptr;
    QCheckBox* cb_floskel = nullptr;
    QLineEdit* ed_floskel1 = nullptr;
    QLineEdit* ed_floskel2 = nullptr;
    QSpinBox* ed_linksx = nullptr;
    QSpinBox* ed_kopfx = nullptr;
    QSpinBox* ed_fussx = nullptr;
    QCheckBox* cb_abschneiden = nullptr;
    QLineEdit* ed_cutter = nullptr;
    TRadioGroup* rg_impuls = nullptr;
    QLineEdit* ed_kassaoeffnen = nullptr;
    QCheckBox* cb_groesseandrucken = nullptr;
    QCheckBox* cb_barcode = nullptr;
    QCheckBox* cb_zweitwaehrung = nullptr;
    QDoubleSpinBox* ed_umrechnungzw = nullptr;
    QLineEdit* ed_kuerzelzw = nullptr;
    QLineEdit* ed_gutschrifttext = nullptr;
};

// "Kundendisplay": the pole display (serial or as a printer) and its welcome texts.
class TEinstellungenKundendisplay : public QWidget {
    Q_OBJECT
public:
    TEinstellungenKundendisplay(Tfrm_barverkauf& kasse, QWidget* parent);

    QCheckBox* sw_display = nullptr;
    QComboBox* cb_drucker_kd = nullptr;
    QComboBox* cb_papier_kd = nullptr;
    QComboBox* cb_zufuhr_kd = nullptr;
    QCheckBox* cb_glancetronkundendisplayverwenden = nullptr;
    QComboBox* cb_glancetroncomport = nullptr;
    QComboBox* ed_baude2 = nullptr;
    QComboBox* ed_databits2 = nullptr;
    QComboBox* ed_stopbits2 = nullptr;
    QComboBox* ed_parity2 = nullptr;
    QComboBox* ed_flowcontrol2 = nullptr;
    QCheckBox* cb_epsonanglancetron = nullptr;
    QCheckBox* cb_glancetroncursor = nullptr;  // hidden
    QLineEdit* ed_cursor = nullptr;            // hidden
    QCheckBox* cb_displaywelcome = nullptr;
    QSpinBox* se_display = nullptr;
    QLineEdit* ed_display1 = nullptr;
    QLineEdit* ed_display2 = nullptr;
};

// "Ticketverkauf": the ticket printer ("Tickets") and the ticket layout ("Ticket Einstellungen").
class TEinstellungenTickets : public QWidget {
    Q_OBJECT
public:
    TEinstellungenTickets(Tfrm_barverkauf& kasse, QWidget* parent);

    QTabWidget* pc_tickets = nullptr;
    QWidget* ts_ticketdrucker = nullptr;      // "Tickets"
    QWidget* ts_ticketeinstellungen = nullptr;  // "Ticket Einstellungen"
    QCheckBox* cb_ticketdruck = nullptr;
    QComboBox* cb_drucker_ti = nullptr;
    QComboBox* cb_papier_ti = nullptr;
    QComboBox* cb_zufuhr_ti = nullptr;
    QSpinBox* ed_anzahl_tickets = nullptr;
    QPushButton* im_shop = nullptr;
    QPushButton* btn_designer = nullptr;  // "Reportdesigner öffnen"
    QPushButton* btn_original = nullptr;  // "Original wiederherstellen"
};

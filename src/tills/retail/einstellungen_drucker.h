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
struct TDruckerKatalog;

// Offers the printers of `katalog` in `drucker` (the one chosen stays), then the papers and bins of the one
// chosen; with `ersteWaehlen` the first paper and bin are selected, otherwise the ones shown stay.
void FuelleDrucker(const TDruckerKatalog& katalog, QComboBox* drucker, QComboBox* papier, QComboBox* zufuhr, bool ersteWaehlen);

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

    // Choosing a printer lists its papers and bins and selects the first.
    void cb_druckerChange();
    void cb_druckera4Change();

private:
    Tfrm_barverkauf& m_kasse;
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

    void cb_drucker_kdChange();

private:
    Tfrm_barverkauf& m_kasse;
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

    void cb_drucker_tiChange();
    // The vendor's shop for ticket rolls, in the browser.
    void im_shopClick();
    // The ticket layout in the report designer, and the shipped layout back (the shared restore: the user's
    // template is replaced only once the shipped copy was read and found valid).
    void btn_designerClick();
    void btn_originalClick();

private:
    Tfrm_barverkauf& m_kasse;
};

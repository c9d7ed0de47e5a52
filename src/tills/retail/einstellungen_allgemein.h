#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDataSet;
class TRadioGroup;
class Tfrm_barverkauf;

// Offers the rows (ID_Ang, Name) of an open employee list in each of the tills' employee choices; the names
// shown stay. A choice whose stored employee number (`nummern`, by position) is "-1" shows the list's own entry
// for no employee, so the page names that case with the list's one term.
void FuelleAngestelltenwahl(const QList<QComboBox*>& wahlen, TDataSet& liste, const QStringList& nummern);

// "Einstellungen 1": till number, customer entry, sizes, take-away, stock location, banknotes, barcodes.
class TEinstellungen1 : public QWidget {
    Q_OBJECT
public:
    TEinstellungen1(Tfrm_barverkauf& kasse, QWidget* parent);

    QLineEdit* ed_kassanummer = nullptr;  // "1", not editable
    QCheckBox* cb_nachspeichernneuerbarverkauf = nullptr;
    QCheckBox* cb_mengenaufaddieren = nullptr;
    TRadioGroup* rg_banknoten = nullptr;
    QCheckBox* cb_kundeneingabe = nullptr;
    QCheckBox* cb_kundenerzwingen = nullptr;
    QCheckBox* cb_kundemerken = nullptr;
    QLineEdit* ed_kunde_bv_merken = nullptr;
    QLabel* ed_kunde_bv_name_merken = nullptr;
    QCheckBox* cb_groesseanzeigen = nullptr;
    QCheckBox* cb_ausserhausverkauf = nullptr;
    QComboBox* cb_mwstausserhaus = nullptr;  // "A" .. "D"
    QCheckBox* cb_ausserhausmerken = nullptr;
    QCheckBox* sw_ausserhaus_merken = nullptr;
    QLabel* lbl_lo = nullptr;
    QComboBox* cb_lagerort = nullptr;      // the stock location by name; its arrow reads the list of stock locations
    QLineEdit* ed_lagerort = nullptr;      // its number, "-17" = none, not editable
    QCheckBox* cb_statistik = nullptr;
    QCheckBox* cb_anfangsbestandaussollbestanduebertragen = nullptr;
    QLineEdit* ed_prefixbarcode1 = nullptr;
    QLineEdit* ed_prefixbarcode2 = nullptr;
    QLineEdit* ed_prefixbarcode3 = nullptr;
    QCheckBox* cb_nullpreise = nullptr;
    QCheckBox* cb_ean13gesamtbetragandrucken = nullptr;
    // The stock locations of the lookup cb_lagerort (LagerortID, Name_LG, -17 "kein Lagerort"): open while
    // the list is chosen from.
    TDataSet* qry_lagerorte = nullptr;

    // The sale page follows these options: the customer field, the size columns (receipt and article
    // journal), the take-away switch, the banknote set.
    void cb_kundeneingabeClick();
    void cb_groesseanzeigenClick();
    void cb_ausserhausverkaufClick();
    void rg_banknotenClick();
    // The stock location: "..." reads the locations into the list and opens it; a choice puts its number
    // beside it ("-1" when none was chosen) and is kept at once.
    void cb_lagerortButtonClick();
    void cb_lagerortCloseUp();

private:
    Tfrm_barverkauf& m_kasse;
};

// "Einstellungen 2": lock, drawer, shutdown button, payment button choice, day closing options.
class TEinstellungen2 : public QWidget {
    Q_OBJECT
public:
    TEinstellungen2(Tfrm_barverkauf& kasse, QWidget* parent);

    QCheckBox* cb_sperre = nullptr;
    QCheckBox* cb_kassenladeoeffnen = nullptr;
    QLineEdit* ed_signalkassenlade = nullptr;  // hidden
    QComboBox* cb_comport = nullptr;           // hidden
    QCheckBox* cb_kassaoeffnen_esc = nullptr;
    QLineEdit* ed_esc1 = nullptr;
    QLineEdit* ed_esc2 = nullptr;
    QLineEdit* ed_esc3 = nullptr;
    QLineEdit* ed_esc4 = nullptr;
    QCheckBox* cb_shutdown = nullptr;
    TRadioGroup* rg_schaltknopfwahl = nullptr;  // "nur speichern", "Rechnung"
    QLineEdit* ed_tagesabrechnungen_pdf = nullptr;
    QCheckBox* cb_beistuecklistemengeeins = nullptr;
    QCheckBox* cb_tagesabrechnungdruckenauto = nullptr;
    QCheckBox* cb_tagesabrechnungtransaktion = nullptr;

    // The sale page follows these options: the lock button, the shutdown button, the payment button
    // ("SPEICH." or "RECH.").
    void cb_sperreClick();
    void cb_shutdownClick();
    void rg_schaltknopfwahlClick();

private:
    Tfrm_barverkauf& m_kasse;
};

// "Einstellungen 3": quick login, tax-exempt articles, day closing and journal options, net invoices, font.
class TEinstellungen3 : public QWidget {
    Q_OBJECT
public:
    TEinstellungen3(Tfrm_barverkauf& kasse, QWidget* parent);

    QCheckBox* cb_schnellanmeldung = nullptr;
    QList<QComboBox*> ed_a;       // ed_a1 .. ed_a18: the employee of quick-login button N
    QList<QLineEdit*> ed_nra;     // ed_nra1 .. ed_nra18: its number, "-1" = none
    QCheckBox* cb_steuerbefreiteArtikelBeruecksichtigen = nullptr;
    QCheckBox* cb_argr_scrollbegraenzer = nullptr;
    TRadioGroup* rg_tagesabrechnungsdatum = nullptr;
    QCheckBox* cb_bondrucktagesabrechnungen = nullptr;
    QCheckBox* cb_alletagesabrechnungenanzeigen = nullptr;
    // "Tagesabrechnungen Folgenummer vergeben F3": hidden until F3 shows it.
    QPushButton* btn_TagesabrechnungenNummernVergabe = nullptr;
    QCheckBox* cb_artikeljournalnurgruppensumme = nullptr;
    QCheckBox* cb_kundenfilterartikeljournal = nullptr;
    QCheckBox* cb_rabattpositionen = nullptr;
    QCheckBox* cb_artikelbilder = nullptr;
    QCheckBox* cb_nettorechnungwahl = nullptr;
    QSpinBox* ed_schriftgroesse = nullptr;

    // The quick-login bar of the sale page follows the option.
    void cb_schnellanmeldungClick();

private:
    Tfrm_barverkauf& m_kasse;
};

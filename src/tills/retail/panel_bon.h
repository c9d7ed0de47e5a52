#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDatenGrid;
class TRadioGroup;
class TSpaltenFormate;
class Tfrm_barverkauf;

// The receipt panel of the sale page (`pnl_liste`): the grid of the keyed lines, the customer of the receipt,
// the barcode field, the take-away switch, the gross/net choice, parking, and the hidden fields the receipt
// carries (order link, parked customer, period, seller).
class TBonPanel : public QWidget {
    Q_OBJECT
public:
    TBonPanel(Tfrm_barverkauf& kasse, QWidget* parent);

    TDatenGrid* gr_barverkauf = nullptr;
    TSpaltenFormate* gr_barverkauf_formate = nullptr;
    QLabel* lk1 = nullptr;  // "Kunde"
    QLineEdit* ed_kunde_bv = nullptr;
    QLineEdit* ed_kunde_bv_name = nullptr;
    QLineEdit* ed_barcode = nullptr;
    QRadioButton* rb_barcode = nullptr;  // "Barcode F4": the field holds a barcode
    QRadioButton* rb_artikel = nullptr;  // "Artikel F5": it holds an article number
    QLabel* l1 = nullptr;  // "ImHa"
    QLabel* l2 = nullptr;  // "AuHa"
    QCheckBox* sw_ausserhaus = nullptr;
    TRadioGroup* rg_bruttonetto = nullptr;  // "mit USt.", "ohne USt."
    QPushButton* btn_parken = nullptr;     // "P"
    QPushButton* btn_holen = nullptr;      // "H"
    QPushButton* btn_neuerbarverkauf = nullptr;       // hidden: "Neu"
    QPushButton* btn_barverkauf_abbrechen = nullptr;  // hidden: "Abbrechen"
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_text = nullptr;
    QPushButton* btn_artikelliste = nullptr;
    QPushButton* btn_gewichtholen = nullptr;
    // Line commands: the cursor one line back / forward; the customer field's search button.
    QPushButton* btn_positionen_up = nullptr;
    QPushButton* btn_positionen_down = nullptr;
    QAction* ed_kunde_bvButton = nullptr;
    // Hidden fields of the receipt.
    QLineEdit* ed_kunde_bv_p = nullptr;       // the parked receipt's customer, "0"
    QLineEdit* ed_kunde_bv_name_p = nullptr;  // its name, "Einmalkunde"
    QLineEdit* ed_Periode_au_merken = nullptr;
    QLineEdit* ed_Auftrag_nr_merken = nullptr;
    QLineEdit* ed_periode_bv = nullptr;
    QLabel* lbl_angestellter = nullptr;
    QLineEdit* ed_angestellter = nullptr;  // the seller's id, "0"

    // Column 2 of the grid shows the size (width 25).
    void SetzeGroessenspalte(bool sichtbar);
    // The customer field with its caption and name ("Kundeneingabe ermöglichen").
    void ZeigeKundenfeld(bool sichtbar);
    // The take-away switch with its captions ("Ausserhausverkauf aktivieren").
    void ZeigeAusserhaus(bool sichtbar);
    // The quantity format of the grid (",0.00;-,0.00" or ",0.000;-,0.000").
    void SetzeMengenformat(const QString& format);
    // The name column takes the room the amounts leave; again after every reset of the header.
    void SpaltenAufteilen();

private:
    Tfrm_barverkauf& m_kasse;
    bool m_groessenspalte = true;  // the size column shown (the settings' "Artikelgröße anzeigen")
};

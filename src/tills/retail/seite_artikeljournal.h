#pragma once

#include "tills/retail/artikeljournal.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;
class TBetragsFeld;
class TFensterGrid;
class TRadioGroup;
class TSqlWindowModel;
class Tfrm_barverkauf;

// What the journal page asks of the till it sits in, so one page serves the shop and the restaurant.
struct TJournalKasse {
    bool Gastro = false;                                  // the restaurant's positions
    std::function<int()> Kassa;                           // this till's number; throws when it is none
    std::function<bool()> SteuerbefreiteKlasseD;           // "steuerbefreite Artikel berücksichtigen"
    // The print of the journal of the filter; kunde is the chosen customer (-1: none).
    std::function<void(const TJournalFilter&, int kunde, bool vorschau)> Drucke;
};

// "Artikeljournal": the articles sold at this till in a range of days and times, with a subtotal on the
// first row of each article group and the total; preview, print and export. The list reads a window of
// rows and is open only while the page is; reloading writes nothing.
class TSeiteArtikeljournal : public QWidget {
    Q_OBJECT
public:
    TSeiteArtikeljournal(Tfrm_barverkauf& kasse, QWidget* parent);
    TSeiteArtikeljournal(TJournalKasse kasse, QWidget* parent);

    QDateEdit* ed_vondatumj = nullptr;
    QDateEdit* ed_bisdatumj = nullptr;
    QTimeEdit* ed_vonzeit = nullptr;
    QTimeEdit* ed_biszeit = nullptr;
    QPushButton* btn_heute = nullptr;       // "Heute"
    QPushButton* btn_journalneu = nullptr;  // "Journaldaten neu anzeigen"
    QWidget* pnl_kundenfilter = nullptr;
    QComboBox* ed_kundenwahl = nullptr;   // qry_kunden: -1 "alle Kunden anzeigen" and the firm's customers
    QComboBox* ed_gruppenwahl = nullptr;  // qry_gruppen: -1 "alle Gruppen anzeigen" and the article groups
    TRadioGroup* rg_steuerpflichtige = nullptr;  // "Alle", "Steuerpflichtige", "Nicht Steuerpflichtige"
    TFensterGrid* gr_journal = nullptr;
    TSqlWindowModel* qry_journal = nullptr;
    TBetragsFeld* ed_gesamt_journal = nullptr;
    QPushButton* btn_kassajournalvorschau = nullptr;  // "Vorschau"
    QPushButton* btn_kassajournaldruck = nullptr;     // "Drucken"
    QPushButton* btn_export = nullptr;                // "Export"

    // Column 3 of the journal shows the size (width 60), also for the rows it is given later.
    void SetzeGroessenspalte(bool sichtbar);

    // The page became active: the lookups open, and with full access the journal of today.
    void Aktivieren(bool vollerZugriff);
    // Another page became active: the journal and its lookups close.
    void Schliessen();
    bool JournalOffen() const { return m_offen; }

    // The filter the controls hold now.
    TJournalFilter Filter() const;
    // The subtotal of a group shown on its first row, and the total.
    const TJournalSummen& Summen() const { return m_summen; }
    // The amount of a shown row.
    double Betrag(int row) const;

    void btn_heuteClick();
    void btn_journalneuClick();
    void ed_kundenwahlCloseUp();
    void ed_gruppenwahlCloseUp();
    void btn_kassajournalvorschauClick(bool vorschau);
    void btn_exportClick();
    void cb_steuerbefreiteArtikelBeruecksichtigenClick(bool an);

private:
    void LookupsOeffnen();
    void GroessenspalteAnwenden();
    TBonKontext Kontext() const;

    TJournalKasse m_k;
    bool m_groesse = false;
    bool m_offen = false;
    TJournalSummen m_summen;
    TBonKontext m_kontext;
    QVariantMap m_leer;
};

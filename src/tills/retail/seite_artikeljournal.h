#pragma once

#include <QWidget>

class QTableView;
class QTimeEdit;
class TBetragsFeld;
class TRadioGroup;
class Tfrm_barverkauf;

// "Artikeljournal": the articles sold in a range of days and times.
class TSeiteArtikeljournal : public QWidget {
    Q_OBJECT
public:
    TSeiteArtikeljournal(Tfrm_barverkauf& kasse, QWidget* parent);

    QTimeEdit* ed_vonzeit = nullptr;
    QTimeEdit* ed_biszeit = nullptr;
    QTableView* gr_journal = nullptr;
    TBetragsFeld* ed_gesamt_journal = nullptr;
    QWidget* pnl_kundenfilter = nullptr;
    TRadioGroup* rg_steuerpflichtige = nullptr;  // "Alle", "Steuerpflichtige", "Nicht Steuerpflichtige"

    // Column 3 of the journal shows the size (width 60), also for the rows it is given later.
    void SetzeGroessenspalte(bool sichtbar);

private:
    void GroessenspalteAnwenden();
    bool m_groesse = false;
};

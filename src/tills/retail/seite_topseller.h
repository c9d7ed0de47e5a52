#pragma once

#include <QVariantMap>
#include <QWidget>

class QDateEdit;
class QPushButton;
class TFensterGrid;
class TSqlWindowModel;
class Tfrm_barverkauf;

// "Top Seller": the articles of the firm sold most in a range of days, by quantity and by turnover, over
// every till of the firm and open and closed receipts alike. The lists are open only while the page is.
class TSeiteTopseller : public QWidget {
    Q_OBJECT
public:
    TSeiteTopseller(Tfrm_barverkauf& kasse, QWidget* parent);

    QDateEdit* ed_vondatumts = nullptr;  // "von Datum"
    QDateEdit* ed_bisdatumts = nullptr;  // "bis Datum"
    QPushButton* btn_topselleranzeigen = nullptr;  // "neu anzeigen"
    TFensterGrid* gr_topseller_menge = nullptr;    // "Top Seller nach Mengen"
    TSqlWindowModel* qry_topseller_menge = nullptr;
    TFensterGrid* gr_topseller_umsatz = nullptr;   // "Top Seller nach Umsatz"
    TSqlWindowModel* qry_topseller_umsatz = nullptr;

    // The page became active: the last 365 days up to today.
    void Aktivieren();
    void Schliessen();
    void btn_topselleranzeigenClick();

private:
    QVariantMap m_leerMenge, m_leerUmsatz;
};

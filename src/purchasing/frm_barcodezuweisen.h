#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class TArtikelFilterPanel;
class TFensterGrid;
class TGroessenPanel;
class TSqlWindowModel;

// "Barcode zuweisen": gives a scanned code that no article carries to a stock-kept article (double click on
// its row) or to one of its sizes (double click on the size caption). The retail till writes the trimmed
// code into ed_barcode and shows the dialog modally; after an assignment it closes and the cashier scans again.
class Tfrm_barcodezuweisen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_barcodezuweisen(QWidget* parent = nullptr);
    ~Tfrm_barcodezuweisen() override;

    QLineEdit* ed_barcode = nullptr;
    TSqlWindowModel* qry_artikel = nullptr;
    TFensterGrid* gr_artikel = nullptr;
    TArtikelFilterPanel* pnl_filter = nullptr;
    TGroessenPanel* pnl_groessen = nullptr;
    QPushButton* BitBtn1 = nullptr;

public Q_SLOTS:
    void FormShow();
    void gr_artikelDblClick();
    void DBTextDblClick(int groesse);
    void gr_artikelTitleClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Zuweisen(int groesse);
    void ZeileGewechselt();
    bool m_titelKlick = false;  // the double click that follows a title click only sorted
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_barcodezuweisen> frm_barcodezuweisen;

// Opens the dialog modally for a scanned code (the retail till's question "Sollte Barcode einem
// Artikel/Größe zugeordnet werden?").
void ZeigeBarcodeZuweisen(const QString& barcode, QWidget* parent = nullptr);

#pragma once

#include "purchasing/lagerortregeln.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TArtikelFilterPanel;
class TFensterGrid;
class TSqlWindowModel;

// "Lagerverwaltung": the stores, the stock-kept articles (yellow when short at a store) and the stock,
// minimum and sizes of the current article at each store, and the switches that put stores in use.
class Tfrm_lagerorte : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_lagerorte(QWidget* parent = nullptr);
    ~Tfrm_lagerorte() override;

    QCheckBox* cb_lageraktivieren = nullptr;
    QCheckBox* cb_groessenanzeigen = nullptr;
    QCheckBox* cb_lagerSynchronisieren = nullptr;
    QTabWidget* pc = nullptr;
    QWidget* ts_artikellagerorte = nullptr;
    QWidget* ts_lagerorte = nullptr;
    TSqlWindowModel* qry_artikel = nullptr;
    TFensterGrid* gr_lagerstamm = nullptr;
    TArtikelFilterPanel* pnl_filter = nullptr;
    QTableWidget* gr_lagerorte = nullptr;      // the stores of the current article
    QTableWidget* tbl_lagerorte = nullptr;     // the store list
    QLineEdit* ed_nummer = nullptr;
    QLineEdit* ed_name = nullptr;
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* btn_close = nullptr;

    // Columns of the store grid: store, stock, minimum, then the 30 sizes.
    enum { kLagerort, kBestand, kMindest, kGroesse1 };

    // Positions the article grid on an article (the article master's "Lagerorte" button).
    void ArtikelZeigen(const QString& artikel);

public Q_SLOTS:
    void FormShow();
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_cancelClick();
    void btn_refreshClick();
    void cb_groessenanzeigenClick();
    void LagerstammLaden();
    void GroessenTitel(const QStringList& bez);
    void LagerorteLaden();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void LagerstammGeaendert(int row, int column);
    QVariant Rolle(int row, int column, int role);
    QHash<QString, bool> m_gelb;  // articles short at a store, read a page of the grid at a time
    std::optional<int> m_bearbeitet;  // the store in edit: its number before (none: a new store)
    bool m_laedt = false;
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_lagerorte> frm_lagerorte;

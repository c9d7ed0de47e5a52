#pragma once

#include "purchasing/lagerzugang.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The order of the overview's current row, as the goods-receipt dialog shows it.
struct TLagerzugangKopf {
    TBestellSchluessel Bestellung;
    int Lieferant = 0;
    QString Lieferantenname;
    QDate Bestelldatum;
};

// "Lagerzugang buchen": books the goods of one stored order into stock (all open quantities, the chosen
// ones, or marks the order received). The store combo appears only with stores active.
class Tfrm_lagerzugang : public QDialog {
    Q_OBJECT
public:
    Tfrm_lagerzugang(const TLagerzugangKopf& kopf, QWidget* parent = nullptr);
    ~Tfrm_lagerzugang() override;

    QLabel* lbl_bestellnr = nullptr;
    QLabel* lbl_datum = nullptr;
    QLabel* lbl_lieferant = nullptr;
    QLabel* lbl_lieferant_name = nullptr;
    QComboBox* ed_lagerort = nullptr;
    QTableWidget* gr_auswahl = nullptr;
    QPushButton* btn_alle = nullptr;
    QPushButton* btn_menge = nullptr;
    QPushButton* btn_markieren = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* btn_schliessen = nullptr;

    // The grid's columns.
    enum { kTeilMenge, kNeuerPreis, kMenge, kGeliefert, kArtikel, kName };

public Q_SLOTS:
    void FormShow();
    void btn_alleClick();
    void btn_mengeClick();
    void btn_markierenClick();
    // The store chosen in ed_lagerort (-1 without stores).
    int Lagerort() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ZeilenLaden();
    void ZelleGeaendert(int row, int column);
    TLagerzugangKopf m_kopf;
    bool m_laedt = false;
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_lagerzugang> frm_lagerzugang;

// The store the editor books into by default (its ed_lagerort); purchasing sets it from the editor.
void SetLagerzugangStandardLagerort(std::function<int()> lagerort);

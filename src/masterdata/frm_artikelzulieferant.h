#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class TFensterGrid;
class TSqlWindowModel;

// "Artikel von Lieferant": the articles that name one supplier as supplier 1 or 2, with that supplier's
// purchase price and the article's stock, read-only. The supplier form writes the supplier's number into
// ed_lieferant and shows it modally.
class Tfrm_artikelzulieferant : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelzulieferant(QWidget* parent = nullptr);
    ~Tfrm_artikelzulieferant() override;

    QLineEdit* ed_lieferant = nullptr;  // hidden, "-1" until set
    TSqlWindowModel* qry_artikeln_lieferant = nullptr;
    TFensterGrid* gr_artikel = nullptr;
    QPushButton* btn_help = nullptr;  // hidden
    QPushButton* btn_schliessen = nullptr;

    // The column of the supplier's price, which does not sort.
    static constexpr int kPreisSpalte = 5;

public Q_SLOTS:
    void FormShow();
    void btn_helpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_artikelzulieferant> frm_artikelzulieferant;

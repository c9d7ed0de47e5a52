#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TRadioGroup;

// The sale header of the restaurant till: the customer, who pays VAT (`rg_bruttonetto`), the out-of-house
// switch, the table discount `ed_rabatt`, the running total and VAT per class, and the quantity and price-level
// keys of the next tap.
class TGastroKopfPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroKopfPanel(QWidget* parent = nullptr);

    QLineEdit* ed_kunde_bv = nullptr;
    QLineEdit* ed_kunde_bv_name = nullptr;
    TRadioGroup* rg_bruttonetto = nullptr;  // 0 "Kunde mit USt.", 1 "Kunde ohne USt."
    QCheckBox* sw_ausserhaus = nullptr;
    QLineEdit* ed_rabatt = nullptr;
    QLineEdit* ed_gesamtbetrag = nullptr;
    QLineEdit* ed_mwsta = nullptr;
    QLineEdit* ed_mwstb = nullptr;
    QLineEdit* ed_mwstc = nullptr;
    QLineEdit* ed_mwstd = nullptr;
    QPushButton* M1 = nullptr;
    QPushButton* M2 = nullptr;
    QPushButton* M3 = nullptr;
    QPushButton* M4 = nullptr;
    QPushButton* MMinus = nullptr;
    QPushButton* P1 = nullptr;
    QPushButton* P2 = nullptr;
    QPushButton* P3 = nullptr;

    // settlement: the total shown, as the settlement compares it with the table's sums
    double Gesamtbetrag = 0;
    // The totals shown, formatted as amounts.
    void ZeigeSummen(double gesamt, double a, double b, double c, double d);
    // 0: new sale (customer, out of house, VAT choice and all amounts back); 1: only the total; 2: all but the
    // total.
    void ResetVerkaufskopf(int modus);
    double Rabatt() const;
};

#pragma once

#include "reports/auswertungsseite.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TRadioGroup;

// The evaluations' page "Kunde hat diese Artikel gekauft".
class TSeiteKundenartikel : public TAuswertungsSeite {
    Q_OBJECT
public:
    explicit TSeiteKundenartikel(QWidget* parent = nullptr);

    QLineEdit* ed_kunde_ka = nullptr;
    QLabel* ed_kunde_ka_name = nullptr;
    QDateEdit* ed_vondatum = nullptr;
    QDateEdit* ed_bisdatum = nullptr;
    QCheckBox* cb_mengensummieren1 = nullptr;
    QPushButton* btn_artikelanzeigen = nullptr;
    QPushButton* btn_artikelexportieren = nullptr;
    QTableView* gr_kundenartikel = nullptr;

public Q_SLOTS:
    void btn_artikelanzeigenClick();
};

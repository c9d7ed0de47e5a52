#pragma once

#include "reports/auswertungsseite.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TRadioGroup;
struct TKundeUebergabe;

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

    // The customer master's hand-over: number and name.
    bool UebernimmKunde(const TKundeUebergabe& kunde);

public Q_SLOTS:
    void btn_artikelanzeigenClick();
    // Opens the customer master as a picker on the customer of the field.
    void ed_kunde_kaButtonClick();
};

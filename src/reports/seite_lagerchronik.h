#pragma once

#include "reports/auswertungsseite.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TRadioGroup;
struct TArtikelUebergabe;

// The evaluations' page "Lagerchronik".
class TSeiteLagerchronik : public TAuswertungsSeite {
    Q_OBJECT
public:
    explicit TSeiteLagerchronik(QWidget* parent = nullptr);

    TRadioGroup* rg_lagerchronologie = nullptr;
    QLineEdit* ed_artikel2 = nullptr;
    QDateEdit* ed_vondatum3 = nullptr;
    QDateEdit* ed_bisdatum3 = nullptr;
    QPushButton* btn_lagerchronologie = nullptr;
    QPushButton* btn_export_lagerchronologie = nullptr;
    QTableView* gr_lagerchronologie = nullptr;

    // The article master's hand-over: the number only.
    bool UebernimmArtikel(const TArtikelUebergabe& artikel);

public Q_SLOTS:
    void btn_lagerchronologieClick();
    // Opens the article master as a picker on the article of the field.
    void ed_artikel2ButtonClick();
};

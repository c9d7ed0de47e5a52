/*
 * Declares a page whose control pointers are filled in the constructor; the date fields and the
 * grid are the same objects the base class holds under its own names.
 */
#pragma once

#include "reports/auswertungsseite.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TRadioGroup;

// The evaluations' page "Einnahmen Angestellte".
class TSeiteAngestellte : public TAuswertungsSeite {
    Q_OBJECT
public:
    explicit TSeiteAngestellte(QWidget* parent = nullptr);

    QDateEdit* ed_vondatum4 = nullptr;
    QDateEdit* ed_bisdatum4 = nullptr;
    QPushButton* btn_einnahmenangestellteanzeigen = nullptr;
    QTableView* gr_einnahmenangestellte = nullptr;

public Q_SLOTS:
    void btn_einnahmenangestellteanzeigenClick();
};

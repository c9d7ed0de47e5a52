#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRadioGroup;

// "Einstellungen 2": the cash drawer, the PIN of full-access employees, the day-closing options and the cash-book switch (enabled by a service key).
class TGastroSeiteEinstellungen2 : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEinstellungen2(QWidget* parent = nullptr);

    QCheckBox* cb_kassenladeoeffnen = nullptr;
    QLineEdit* ed_signalkassenlade = nullptr;
    QComboBox* cb_comport = nullptr;
    QCheckBox* cb_leerdruck = nullptr;
    QCheckBox* cb_pinfordern = nullptr;
    QCheckBox* cb_kuecheninfo = nullptr;
    QCheckBox* cb_bondrucktagesabrechnungen = nullptr;
    TRadioGroup* rg_tagesabrechnungsdatum = nullptr;
    QCheckBox* cb_alletagesabrechnungenanzeigen = nullptr;
    QLineEdit* ed_tagesabrechnungen_pdf = nullptr;
    QCheckBox* cb_artikeljournalnurgruppensumme = nullptr;
    QCheckBox* sw_kassenbuchg = nullptr;
};

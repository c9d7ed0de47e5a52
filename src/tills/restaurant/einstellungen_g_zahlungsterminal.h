#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRadioGroup;

// "Zahlungsterminal": the card terminal; its switch is enabled by a service key.
class TGastroSeiteZahlungsterminal : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteZahlungsterminal(QWidget* parent = nullptr);

    QCheckBox* sw_terminal_zvt = nullptr;
    TRadioGroup* rg_zahlterminalsetting = nullptr;
    QLineEdit* ed_IPTerminal = nullptr;
    QLineEdit* ed_PortTerminal = nullptr;
    QComboBox* cb_zahlterminalcom = nullptr;
    QCheckBox* cb_kassenschnitt = nullptr;
    QCheckBox* cb_zusaetzlicherTerminaldruck = nullptr;
};

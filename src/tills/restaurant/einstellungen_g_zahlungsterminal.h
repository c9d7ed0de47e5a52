#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class TRadioGroup;
class TZvtProgrammTeil;

// "Zahlungsterminal": the card terminal; its switch is enabled by a service key. The terminal's program is
// the workstation's one setting, which the shop till's page edits as well.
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
    TZvtProgrammTeil* pnl_zvtprogramm = nullptr;
    QLineEdit* ed_zvtprogramm = nullptr;
    QLabel* lbl_zvthomepage = nullptr;
    QLabel* lbl_zvtemail = nullptr;
};

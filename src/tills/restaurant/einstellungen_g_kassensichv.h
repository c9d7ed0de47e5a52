#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

// "TSE-KassenSichV": the German TSE's set-up and exports. The switch and the panel of its settings
// (`pnl_tseeinstellungen`) stay disabled until a service key enables them; PIN, PUK, time PIN and password
// live in the secret store, masked.
class TGastroSeiteKassenSichV : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteKassenSichV(QWidget* parent = nullptr);
    // The service key's settings (time update, its interval, the failure notice on invoices), hidden with
    // their captions until then.
    void DienstzeilenZeigen();
    // The switch's caption from its state: the restore sets the state with the signals blocked.
    void SchalterTextZeigen();

    QGroupBox* pnl_tseeinstellungen = nullptr;
    QCheckBox* sw_kassensichv = nullptr;
    QLineEdit* ed_kassenID2 = nullptr;
    QComboBox* cb_errorlevel = nullptr;
    QCheckBox* cb_zeitaktualisieren = nullptr;
    QSpinBox* ed_zeitaktualisieren = nullptr;
    QCheckBox* cb_fehlfunktionaufrechnung = nullptr;
    // the serial of the TSE that runs (read-only; the till fills it when the TSE starts, empty without one)
    QLineEdit* ed_seriennummer = nullptr;
};

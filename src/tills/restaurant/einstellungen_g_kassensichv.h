#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QGroupBox;

// "TSE-KassenSichV": the German TSE's set-up and exports. The switch and the panel of its settings
// (`pnl_tseeinstellungen`) stay disabled until a service key enables them; PIN, PUK, time PIN and password
// live in the secret store, masked.
class TGastroSeiteKassenSichV : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteKassenSichV(QWidget* parent = nullptr);

    QGroupBox* pnl_tseeinstellungen = nullptr;
};

#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "RKSV 2017": the RKSV signing set-up; the switch is enabled by a service key, the AES key lives in the secret store.
class TGastroSeiteRksv : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteRksv(QWidget* parent = nullptr);
};

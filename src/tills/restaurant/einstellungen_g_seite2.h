#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "Einstellungen 2": the cash drawer, the PIN of full-access employees, the day-closing options and the cash-book switch (enabled by a service key).
class TGastroSeiteEinstellungen2 : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEinstellungen2(QWidget* parent = nullptr);
};

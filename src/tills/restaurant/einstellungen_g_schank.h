#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "Schankanlage": the drink dispenser and the serial settings of its port.
class TGastroSeiteSchankanlage : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteSchankanlage(QWidget* parent = nullptr);
};

#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "Kundendisplay": the customer display on a serial port or through its printer driver.
class TGastroSeiteKundendisplay : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteKundendisplay(QWidget* parent = nullptr);
};

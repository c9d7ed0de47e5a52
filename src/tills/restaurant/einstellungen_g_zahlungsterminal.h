#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "Zahlungsterminal": the card terminal; its switch is enabled by a service key.
class TGastroSeiteZahlungsterminal : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteZahlungsterminal(QWidget* parent = nullptr);
};

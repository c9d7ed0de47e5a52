#pragma once

#include "tills/restaurant/seite_g_optionen.h"

// "Einstellungen 3": out-of-house sale, the PLU pad, the quantity keys, interim bills, sorting, buttons and payment options.
class TGastroSeiteEinstellungen3 : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteEinstellungen3(QWidget* parent = nullptr);
};

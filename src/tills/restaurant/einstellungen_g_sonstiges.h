#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;

// "Sonstiges": stored states without a place of their own (the window state, the kitchen-note dialog's price options).
class TGastroSeiteSonstiges : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteSonstiges(QWidget* parent = nullptr);

    QCheckBox* cb_fenster = nullptr;
    QCheckBox* cb_mit = nullptr;
    QCheckBox* cb_ohne = nullptr;
};

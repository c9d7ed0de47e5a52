#pragma once

#include "tills/restaurant/seite_g_optionen.h"

class QCheckBox;

// "Scanner": the scanner switch.
class TGastroSeiteScanner : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteScanner(QWidget* parent = nullptr);

    QCheckBox* sw_scanner = nullptr;
};

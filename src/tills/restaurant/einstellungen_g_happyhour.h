#pragma once

#include "tills/restaurant/seite_g_optionen.h"

#include <QSet>

class QCheckBox;

// "Happyhour": the switch and the weekly grid of hours in which the third price applies, one box per weekday
// (rows "Mo" .. "So") and hour (columns "08-09" .. "04-05", named by their start hour, 24 for midnight).
class TGastroSeiteHappyhour : public TGastroOptionenSeite {
    Q_OBJECT
public:
    explicit TGastroSeiteHappyhour(QWidget* parent = nullptr);

    QCheckBox* sw_happyhour = nullptr;
    // The names of the ticked boxes.
    QSet<QString> Angehakt() const;
};

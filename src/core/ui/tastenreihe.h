#pragma once

#include <QList>

class QGridLayout;
class QWidget;

// Puts `tasten` into `raster`, `spalten` to a row, in their order and without gaps: a hidden key takes no slot,
// and whenever one is shown or hidden later the visible ones close up again (the payment keys of both tills,
// of which the settings hide some).
void TastenLueckenlos(QGridLayout* raster, const QList<QWidget*>& tasten, int spalten);

#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// Keeps a field at least as wide as `muster` needs in the field's font, so a layout that shares out a narrow
// row never cuts the value (a period "20261215", a number series' last number).
void ZeigtGanz(QLineEdit* feld, const QString& muster);
void ZeigtGanz(QComboBox* feld, const QString& muster);

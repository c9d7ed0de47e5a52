#pragma once

#include <QString>

// Writes `wert` under `schluessel` into the till's exchange file "Waage.txt" beside the program (section
// [Tfrm_barverkauf], the till's form class), keeping every other key; false when the file cannot be written.
bool SchreibeWaageWert(const QString& schluessel, const QString& wert);

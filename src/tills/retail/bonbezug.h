#pragma once

#include "tills/rules/belegbezug.h"

#include <QString>
#include <functional>

class TReport;

// A storno or a receipt replacing a cancelled one says so under its number, on the receipts of both tills: the
// region `reg_storno` with its heading `lbl_storno` and the lines `me_stornobezug` (BelegBezugTitel,
// BelegBezugText with the receipts' numbers as `nummerText` prints them); any other receipt hides the region. A
// layout without them prints on.
void SetzeBelegBezug(TReport& r, const TBelegBezug& bezug, const std::function<QString(int nummer)>& nummerText);

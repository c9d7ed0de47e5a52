#pragma once

#include "core/report/report.h"

#include <QSizeF>
#include <QTextOption>

// How the pages set the text of a text item (`TDrawItem::Text`), for the engine's measuring and drawing and for
// whoever checks a laid-out page.

// The item's alignment and, for wrapped text (`Qt::TextWordWrap` in its flags), lines broken at word
// boundaries and a word wider than the item (a signature, a serial number) anywhere, so that no text runs past
// the side of its element and is lost there.
QTextOption ReportTextOption(int flags);
// The size in millimetres the text of a text item takes when it is set in its rectangle's width as the pages
// draw it; wider or higher than the rectangle means the print cuts it.
QSizeF ReportTextSizeMm(const TDrawItem& item);

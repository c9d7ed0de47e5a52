#pragma once

#include <QString>

class TReportElement;

// Draws a text as a QR code into an image element: byte mode over the UTF-8 bytes (no byte-order mark),
// error level L, smallest version, 4 modules of quiet zone, one pixel per module. The picture is emptied
// first; false (and an empty picture) for an all-blank text or when no code can be made. Never throws.
bool RenderQrCode(const QString& text, TReportElement& image);

// Loads a picture file into an image element: the path without surrounding double quotes, else the same
// name in the folder "BilderArchiv" of the program folder. False and an empty picture when neither loads.
bool LoadReportBild(const QString& path, TReportElement& image);

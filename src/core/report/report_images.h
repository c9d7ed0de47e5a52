#pragma once

#include <QString>

class TReportElement;

// Draws a text as a QR code into an image element: byte mode over the UTF-8 bytes (no byte-order mark),
// error level L unless a format asks for another ("M" for payment codes), smallest version, 4 modules of
// quiet zone, one pixel per module ((modules + 8)² pixels, black on white). The picture is emptied first;
// false (and an empty picture) for an all-blank text or when no code can be made. Never throws.
bool RenderQrCode(const QString& text, TReportElement& image, const QString& level = QStringLiteral("L"));

// The file a picture name of the database or of a template stands for, or empty: one pair of surrounding
// double quotes removed; a full path as it stands; a relative name beside the program, else in the folder
// "BilderArchiv" of the program folder (never outside these two folders). Files are only ever read.
QString ReportBildPfad(const QString& path);

// Loads a picture file (ReportBildPfad) into an image element. False and an empty picture when there is no
// such file or it is no picture. Never throws.
bool LoadReportBild(const QString& path, TReportElement& image);

#pragma once

#include <QByteArray>
#include <QString>

// The QR code of `text` as a Windows bitmap (24 bits per pixel): every module is `modulPixel` pixels square,
// the quiet zone is `rand` modules wide on each side, and the file states `dpi` as its resolution.
// Empty when the text does not fit into a QR code.
QByteArray QrBitmap(const QString& text, int modulPixel, int rand, int dpi);

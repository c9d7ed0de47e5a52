#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

// The dark modules of a QR code: size × size, row by row. Empty when the data does not fit or is empty.
struct TQrMatrix {
    int size = 0;
    QVector<bool> dark;
    bool IsDark(int x, int y) const { return dark[y * size + x]; }
};

// Byte mode over the given bytes, smallest version that holds them; level one of "L", "M", "Q", "H".
TQrMatrix EncodeQr(const QByteArray& data, const QString& level = QStringLiteral("L"));

// The picture of a code: one pixel per module, black on white, a quiet zone of 4 modules on every side.
// A null image when the code cannot be made.
QImage QrCodeImage(const QString& text, const QString& level = QStringLiteral("L"));

// Check digit of the first twelve digits of an EAN-13.
int Ean13CheckDigit(const QString& twelveDigits);

// The 95 modules of an EAN-13 (true = bar). Twelve digits get their check digit; thirteen are taken as
// they are. Anything else gives an empty list. `digits` receives the thirteen printed digits.
QVector<bool> Ean13Modules(const QString& code, QString* digits = nullptr);

// Code 39 with start and stop characters, each element given as its width in narrow units (bar, space,
// bar, ...), a narrow space between characters. Lower-case letters use the full-ASCII pairs ("+A").
// Empty for characters the symbology cannot carry.
QVector<int> Code39Widths(const QString& text);

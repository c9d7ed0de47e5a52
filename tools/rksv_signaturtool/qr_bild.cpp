/*
 * Turns a text into an uncompressed 24-bit bitmap of its QR code, built wholly in memory. The
 * library encodes the text into a square matrix of modules, the picture size is derived from that
 * matrix and the quiet zone, and the headers are written before the pixel rows that depend on the
 * same sizes.
 */
#include "qr_bild.h"

#include <memory>
#include <qrencode.h>

namespace {

// Appends the low bytes of the value least significant first, as bitmap headers need: 54 in four
// bytes becomes 36 00 00 00.
void Wort(QByteArray& aus, quint32 wert, int bytes) {
    for (int i = 0; i < bytes; ++i)
        aus.append(static_cast<char>((wert >> (8 * i)) & 0xff));
}

} // namespace

QByteArray QrBitmap(const QString& text, int modulPixel, int rand, int dpi) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text.
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M),
                                                  QRcode_free);
    if (!qr || modulPixel < 1 || rand < 0)
        return {};
    const int module = qr->width + 2 * rand;
    const int seite = module * modulPixel;
    // Bitmap rows are padded to a multiple of 4 bytes: 50 pixels take 150 bytes, so the row has
    // 152.
    const int zeile = (seite * 3 + 3) / 4 * 4;
    const quint32 bildBytes = static_cast<quint32>(zeile) * static_cast<quint32>(seite);
    // The header wants pixels per metre, rounded: 300 dpi gives 11811, and 0 leaves the resolution
    // unstated.
    const auto proMeter = static_cast<quint32>(dpi > 0 ? dpi / 0.0254 + 0.5 : 0);

    QByteArray bmp;
    bmp.reserve(54 + static_cast<qsizetype>(bildBytes));
    bmp.append("BM");
    Wort(bmp, 54 + bildBytes, 4);
    Wort(bmp, 0, 4);
    Wort(bmp, 54, 4);
    Wort(bmp, 40, 4);  // BITMAPINFOHEADER
    Wort(bmp, static_cast<quint32>(seite), 4);
    Wort(bmp, static_cast<quint32>(seite), 4);
    Wort(bmp, 1, 2);
    Wort(bmp, 24, 2);
    Wort(bmp, 0, 4);
    Wort(bmp, bildBytes, 4);
    Wort(bmp, proMeter, 4);
    Wort(bmp, proMeter, 4);
    Wort(bmp, 0, 4);
    Wort(bmp, 0, 4);

    // Rows run from the bottom of the picture to its top.
    for (int y = seite - 1; y >= 0; --y) {
        const int my = y / modulPixel - rand;
        QByteArray reihe(zeile, '\0');
        for (int x = 0; x < seite; ++x) {
            // With 2 pixels per module and a margin of 2, pixels 0 to 3 give -2 and -1, which is
            // quiet zone, and pixel 4 starts module 0.
            const int mx = x / modulPixel - rand;
            // The range tests come first, so the matrix is not read for the margin; only the
            // lowest bit of a module byte holds its colour.
            const bool dunkel = mx >= 0 && my >= 0 && mx < qr->width && my < qr->width &&
                                (qr->data[my * qr->width + mx] & 1);
            const char farbe = dunkel ? '\0' : '\xff';
            reihe[3 * x] = reihe[3 * x + 1] = reihe[3 * x + 2] = farbe;
        }
        bmp.append(reihe);
    }
    return bmp;
}

/*
 * Turns text into drawable barcode data for reports. QR codes are encoded by libqrencode into a
 * module matrix, which QrCodeImage paints with its border; EAN-13 and Code 39 are built here from
 * pattern tables, the first as a row of equal modules, the second as bar and space widths. The
 * functions share no state, and refused input gives an empty result.
 */
#include "core/report/barcodes.h"

#include <qrencode.h>
#include <cstring>

TQrMatrix EncodeQr(const QByteArray& data, const QString& level) {
    TQrMatrix m;
    if (data.isEmpty())
        return m;
    // An unknown level stays at L, the lowest error correction.
    QRecLevel l = QR_ECLEVEL_L;
    if (level.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        l = QR_ECLEVEL_M;
    else if (level.compare(QLatin1String("Q"), Qt::CaseInsensitive) == 0)
        l = QR_ECLEVEL_Q;
    else if (level.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0)
        l = QR_ECLEVEL_H;
    // Version 0 lets the library pick the size; null comes back when the data is too long for the
    // largest one.
    QRcode* code = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, l);
    if (!code)
        return m;
    m.size = code->width;
    m.dark.resize(m.size * m.size);
    // The library keeps several flags in a module's byte; only the lowest bit says dark or light.
    for (int i = 0; i < m.size * m.size; ++i)
        m.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return m;
}

QImage QrCodeImage(const QString& text, const QString& level) {
    const TQrMatrix m = EncodeQr(text.toUtf8(), level);
    if (m.size == 0)
        return QImage();
    // Four light modules on each side: a 21-module code gives a 29-pixel image whose first module
    // lies at pixel (4, 4).
    const int n = m.size + 8;
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(0xFFFFFF);
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x)
            if (m.IsDark(x, y))
                img.setPixel(x + 4, y + 4, 0x000000);
    return img;
}

int Ean13CheckDigit(const QString& d) {
    int sum = 0;
    for (int i = 0; i < 12 && i < d.size(); ++i)
        sum += d[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // For 123456789012 the weighted sum is 26 + 3 * 22 = 92, so the digit is 10 - 2 = 8. The outer
    // modulo turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

QVector<bool> Ean13Modules(const QString& code, QString* digitsOut) {
    static const char* L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* G[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                              "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* R[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                              "1001110", "1010000", "1000100", "1001000", "1110100"};
    static const char* parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLG", "LGLGGL", "LGLGLG", "LGGLGL"};
    QString d = code.trimmed();
    for (QChar c : d)
        if (!c.isDigit() || c.unicode() > '9')
            return {};
    if (d.size() == 12)
        d += QString::number(Ean13CheckDigit(d));
    if (d.size() != 13)
        return {};
    if (digitsOut)
        *digitsOut = d;
    QVector<bool> m;
    auto put = [&](const char* bits) {
        for (const char* p = bits; *p; ++p)
            m.append(*p == '1');
    };
    put("101");
    // The first digit gets no bars of its own: it picks which of the next six use table L and
    // which G, so a leading 1 gives LLGLGG.
    const char* par = parity[d[0].digitValue()];
    for (int i = 1; i <= 6; ++i)
        put(par[i - 1] == 'L' ? L[d[i].digitValue()] : G[d[i].digitValue()]);
    put("01010");
    for (int i = 7; i <= 12; ++i)
        put(R[d[i].digitValue()]);
    put("101");
    return m;
}

QVector<int> Code39Widths(const QString& text) {
    static const char* chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
    static const char* patterns[] = {
        "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
        "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
        "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
        "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
        "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnnwnwnn",
        "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn"};
    QString data;
    for (QChar c : text) {
        // '*' is in the table as start and stop character; inside the text it would end the code
        // early.
        if (c == QLatin1Char('*'))
            return {};
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            data += QLatin1Char('+') + c.toUpper();
        else if (c.unicode() < 128 && std::strchr(chars, char(c.unicode())))
            data += c;
        else
            return {};
    }
    if (data.isEmpty())
        return {};
    data = QLatin1Char('*') + data + QLatin1Char('*');
    QVector<int> w;
    // Nine elements and a gap make ten entries, so a character starts at an even index, on a bar.
    // "A" becomes "*A*": 3 * 9 + 2 = 29 entries.
    for (int i = 0; i < data.size(); ++i) {
        const int idx = int(std::strchr(chars, char(data[i].unicode())) - chars);
        if (i > 0)
            w.append(1);  // gap between characters
        for (const char* p = patterns[idx]; *p; ++p)
            w.append(*p == 'w' ? 3 : 1);
    }
    return w;
}

#include "masterdata/artikelbilder.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

QIcon MarkierungsBild(int markierung) {
    static const QRgb farben[] = {0xFF0000, 0x00A000, 0x0000FF, 0xFFD700, 0xFF8C00, 0x800080, 0x00CED1, 0x000000};
    if (markierung < 1 || markierung > 8)
        return {};
    QPixmap bild(14, 14);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(farben[markierung - 1]));
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(bild);
}

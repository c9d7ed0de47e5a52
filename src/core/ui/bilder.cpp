#include "core/ui/bilder.h"

#include "core/rules/checks.h"
#include "core/rules/utils.h"

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

QPixmap ZeilenBullet(const QColor& farbe) {
    QPixmap bild(12, 12);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(farbe);
    p.drawEllipse(1, 1, 10, 10);
    return bild;
}

void LoadPictureScaled(const QString& path, QLabel* image, int maxWidth, int maxHeight) {
    if (!image)
        return;
    image->clear();
    if (StripQuotes(path).trimmed().isEmpty() || maxWidth <= 0 || maxHeight <= 0)
        return;
    const QString file = ResolveBildPfad(path);
    if (file.isEmpty())
        return;
    QPixmap pixmap;
    if (!pixmap.load(file))
        return;
    image->setPixmap(pixmap);
    if (pixmap.width() <= 0 || pixmap.height() <= 0)
        return;
    if (pixmap.width() <= maxWidth && pixmap.height() <= maxHeight) {
        image->setScaledContents(false);
        image->resize(pixmap.size());
    } else {
        image->setScaledContents(true);
        image->resize(FitBitmapSize(pixmap.size(), maxWidth, maxHeight));
    }
}

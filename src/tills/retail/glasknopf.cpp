#include "tills/retail/glasknopf.h"

#include <QPixmap>

TGlasKnopf::TGlasKnopf(QWidget* parent, const char* name) : QPushButton(parent) {
    setObjectName(QString::fromLatin1(name));
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    SetBackColor(QColor(192, 192, 192));  // silver, as an empty button
}

bool TGlasKnopf::Leer() const {
    const QString h = Hint.trimmed();
    return h.isEmpty() || h == QLatin1String("-1");
}

void TGlasKnopf::SetBackColor(const QColor& farbe) {
    m_farbe = farbe;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(farbe.name()));
}

void TGlasKnopf::SetPicture(const QString& datei) {
    QPixmap bild;
    if (datei.isEmpty() || !bild.load(datei))
        return;
    setIcon(QIcon(bild));
    setIconSize(QSize(40, 40));
}

void TGlasKnopf::ClearPicture() { setIcon(QIcon()); }

QColor AusTColor(int farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }

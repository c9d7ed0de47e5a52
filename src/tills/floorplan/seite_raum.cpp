#include "tills/floorplan/seite_raum.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TTischRaumSeite::TTischRaumSeite(int raum, QWidget* parent) : QWidget(parent), Raum(raum) {
    setObjectName(QStringLiteral("ts_%1").arg(raum));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    p = new QFrame(this);
    p->setObjectName(QStringLiteral("p%1").arg(raum));
    p->setFrameShape(QFrame::NoFrame);
    p->setAutoFillBackground(true);
    l->addWidget(p);
    for (int k = 0; k < 5; ++k) {
        auto* bild = new QLabel(p);
        bild->setObjectName(QStringLiteral("im_hintergrund_%1_%2").arg(raum).arg(k + 1));
        bild->setAttribute(Qt::WA_TranslucentBackground);
        bild->hide();
        im_hintergrund[k] = bild;
    }
}

void TTischRaumSeite::HideBilder() {
    for (QLabel* b : im_hintergrund)
        b->hide();
}

bool TTischRaumSeite::LoadBild(int k, const QString& datei) {
    if (k < 0 || k >= 5 || !QFileInfo(datei).isFile())
        return false;
    QImageReader leser(datei);
    const QImage bild = leser.read();
    if (bild.isNull())
        return false;
    QLabel* l = im_hintergrund[k];
    l->setPixmap(QPixmap::fromImage(bild));
    l->resize(bild.size());  // auto-sized, at its stored place
    l->lower();              // behind the tiles
    l->show();
    return true;
}

void TTischRaumSeite::SetFarbe(const QColor& farbe) {
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, farbe.isValid() ? farbe : palette().color(QPalette::Window));
    p->setPalette(pal);
}

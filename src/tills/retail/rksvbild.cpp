#include "tills/retail/rksvbild.h"

#include "core/paths.h"
#include "core/report/barcodes.h"
#include "tills/fiscal/rksvbeleg.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

bool SchreibeRksvQrBild(const QString& jws, const QString& datei, int faktor) {
    const QString text = RksvQrInhalt(jws);
    if (text.isEmpty())
        return false;
    const QImage code = QrCodeImage(text, QStringLiteral("M"));
    if (code.isNull())
        return false;
    const int seite = code.width() * 2 * qBound(1, faktor, 4);
    const QImage bild = code.scaled(seite, seite, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB888);
    QDir().mkpath(QFileInfo(datei).absolutePath());
    return bild.save(datei, "BMP");
}

QString StartbelegBild() { return ProgramFolder() + QStringLiteral("Sicherungen/Startbeleg.bmp"); }

QString JahresbelegBild(const QDateTime& zeit) {
    return ProgramFolder() + QStringLiteral("Sicherungen/Jahresbeleg") + zeit.toString(QStringLiteral("ddMMyyyyHHmm")) +
           QStringLiteral(".bmp");
}

#include "core/report/report_images.h"

#include "core/paths.h"
#include "core/report/barcodes.h"
#include "core/report/report.h"

#include <QFileInfo>

bool RenderQrCode(const QString& text, TReportElement& image) {
    image.ClearImage();
    if (text.trimmed().isEmpty())
        return false;
    const QImage img = QrCodeImage(text, QStringLiteral("L"));
    if (img.isNull())
        return false;
    image.SetImage(img);
    return true;
}

bool LoadReportBild(const QString& path, TReportElement& image) {
    image.ClearImage();
    QString p = path;
    if (p.startsWith(QLatin1Char('"')))
        p.remove(0, 1);
    if (p.endsWith(QLatin1Char('"')))
        p.chop(1);
    if (p.trimmed().isEmpty())
        return false;
    for (const QString& candidate : {p, ProgramPath(QStringLiteral("BilderArchiv/") + p)}) {
        if (!QFileInfo(candidate).isFile())
            continue;
        QImage img(candidate);
        if (img.isNull())
            return false;
        image.SetImage(img);
        return true;
    }
    return false;
}

/*
 * Turns a text or a picture name into the picture of a report element. Both loaders empty the
 * element first, set a picture only once it is complete and turn exceptions into false, so callers
 * see either the new picture or none. Picture names pass through one resolver, which tries the
 * program folder before the picture archive.
 */
#include "core/report/report_images.h"

#include "core/paths.h"
#include "core/report/barcodes.h"
#include "core/report/report.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFileInfo>

bool RenderQrCode(const QString& text, TReportElement& image, const QString& level) {
    image.ClearImage();
    if (text.trimmed().isEmpty())
        return false;
    try {
        const QImage img = QrCodeImage(text, level);
        if (img.isNull())
            return false;
        image.SetImage(img);
        return true;
    } catch (...) {
        image.ClearImage();
        return false;
    }
}

QString ReportBildPfad(const QString& path) {
    QString name = path;
    if (name.startsWith(QLatin1Char('"')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('"')))
        name.chop(1);
    if (name.trimmed().isEmpty())
        return QString();
    if (!QDir::isAbsolutePath(name)) {
        const QString folder = QDir(ProgramFolder()).canonicalPath();
        const QString beside = QFileInfo(ProgramPath(name)).canonicalFilePath();
        // Both paths are canonical, so links and ".." are resolved before the comparison. The
        // added slash keeps /app2/x.png from passing as a file of /app.
        if (!folder.isEmpty() && beside.startsWith(folder + QLatin1Char('/')) && QFileInfo(beside).isFile())
            return beside;
    }
    return ResolveBildPfad(name);
}

bool LoadReportBild(const QString& path, TReportElement& image) {
    image.ClearImage();
    try {
        const QString file = ReportBildPfad(path);
        if (file.isEmpty())
            return false;
        QImage img(file);
        if (img.isNull())
            return false;
        image.SetImage(img);
        return true;
    } catch (...) {
        image.ClearImage();
        return false;
    }
}

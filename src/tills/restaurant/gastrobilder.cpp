#include "tills/restaurant/gastrobilder.h"

#include "core/paths.h"
#include "core/report/report.h"
#include "core/rules/checks.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>

QString GastroFaxeOrdner() { return ProgramPath(QStringLiteral("GastroFaxe")); }

namespace {
// The file `name` in `ordner` when it is a file there and stays inside the folder once links are resolved.
QString DateiIn(const QString& ordner, const QString& name) {
    const QString basis = QDir(ordner).canonicalPath();
    if (basis.isEmpty())
        return QString();
    const QString datei = QFileInfo(QDir(ordner).filePath(name)).canonicalFilePath();
    if (datei.isEmpty() || !datei.startsWith(basis + QLatin1Char('/')) || !QFileInfo(datei).isFile())
        return QString();
    return datei;
}
}  // namespace

QString GastroBildPfad(const QString& dateiname) {
    const QString name = StripQuotes(dateiname).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || QDir::isAbsolutePath(name))
        return QString();
    const QString beiProgramm = DateiIn(ProgramFolder(), name);
    if (!beiProgramm.isEmpty())
        return beiProgramm;
    return DateiIn(GastroFaxeOrdner(), name);
}

void LoadReportPictureScaled(const QString& dateiname, TReportElement& image, int boxBreite, int boxHoehe) {
    image.ClearImage();
    if (StripQuotes(dateiname).trimmed().isEmpty() || boxBreite <= 0 || boxHoehe <= 0)
        return;
    try {
        const QString datei = GastroBildPfad(dateiname);
        if (datei.isEmpty())
            return;
        const QImage bild(datei);
        if (bild.isNull() || bild.width() == 0 || bild.height() == 0)
            return;
        image.SetImage(bild);
        image.Def().keepAspect = true;
        if (bild.height() <= boxHoehe && bild.width() <= boxBreite) {
            image.SetWidth(bild.width());
            image.SetHeight(bild.height());
            return;
        }
        const double boxVerhaeltnis = double(boxHoehe) / boxBreite;
        const double bildVerhaeltnis = double(bild.height()) / bild.width();
        if (boxVerhaeltnis <= bildVerhaeltnis) {
            image.SetHeight(boxHoehe);
            image.SetWidth(std::round(boxHoehe / bildVerhaeltnis));
        } else {
            image.SetWidth(boxBreite);
            image.SetHeight(std::round(bildVerhaeltnis * boxBreite));
        }
    } catch (...) {
        // the ticket prints without the picture, or with it as far as it got
    }
}

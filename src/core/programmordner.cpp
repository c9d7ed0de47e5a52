#include "core/programmordner.h"

#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

bool ProgrammordnerAnlegen(const QString& ordner, const QStringList& vorschlaege) {
    QString pfad = ordner.trimmed();
    if (pfad.size() >= 2 && pfad.startsWith(QLatin1Char('"')) && pfad.endsWith(QLatin1Char('"')))
        pfad = pfad.mid(1, pfad.size() - 2);
    if (pfad.isEmpty())
        return false;
    const QFileInfo info(pfad);
    if (info.isDir())
        return true;
    const QString ziel = QDir::cleanPath(info.absoluteFilePath());
    for (const QString& vorschlag : vorschlaege)
        if (ziel == QDir::cleanPath(QFileInfo(ProgramFolder() + vorschlag).absoluteFilePath()))
            return QDir().mkpath(ziel);
    return false;
}

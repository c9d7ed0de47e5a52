#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder() {
    QString dir = qEnvironmentVariable("RUDADAVIDEZAD_HOME");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ProgramPath(const QString& relative) { return ProgramFolder() + relative; }

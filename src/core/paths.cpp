#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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

bool CreatePrivateFile(const QString& path) {
    QFile f(path);
    if (f.exists())
        return true;
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return f.exists();
    f.close();
    return true;
}

void MakePrivate(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) &
                                    (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

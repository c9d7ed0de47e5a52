#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

QString ShippedDataFolder() {
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList kandidaten;
    if (!exe.isEmpty())
        kandidaten << QDir(exe).filePath(QStringLiteral("share/rudadavidezad"))
                   << QDir(exe).filePath(QStringLiteral("../share/rudadavidezad"));
    kandidaten << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("rudadavidezad"),
                                            QStandardPaths::LocateDirectory);
    for (const QString& k : kandidaten)
        if (QFileInfo(QDir(k).filePath(QStringLiteral("Reports"))).isDir())
            return QDir::cleanPath(QDir(k).absolutePath());
    return {};
}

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

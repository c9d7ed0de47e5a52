#include "core/data/dateirechte.h"

#include "core/dateischutz.h"
#include "core/data/dm_datenbank.h"
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QStringList SchuetzeDatenbankDateien(const QString& datenbank) {
    const QFileInfo datei(datenbank);
    if (IsNetworkFileSystem(QStorageInfo(datei.absolutePath()).fileSystemType()))
        return {};  // a share decides its rights itself, and other workstations read the file there
    const QDir ordner = datei.absoluteDir();
    QStringList dateien;
    for (const QString& name : ordner.entryList({QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm"),
                                                 QStringLiteral("*.db-journal")},
                                                QDir::Files | QDir::Hidden))
        dateien << ordner.filePath(name);
    QStringList eingeschraenkt = NurFuerDenBesitzer(dateien);
    eingeschraenkt += NurFuerDenBesitzer({ProgramFolder() + QStringLiteral("Sicherungen")}, true);
    return eingeschraenkt;
}

QString DateischutzProtokollText(const QStringList& eingeschraenkt) {
    QStringList namen;
    for (const QString& p : eingeschraenkt)
        namen << QDir(ProgramFolder()).relativeFilePath(p);
    return QStringLiteral("Für andere lesbar, jetzt nur noch für den Besitzer (%1): %2").arg(namen.size()).arg(namen.join(QStringLiteral(", ")));
}


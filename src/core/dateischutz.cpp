/*
 * Closes files to group and others in two ways: a umask for what the process makes later, and a
 * walk over existing paths that collects those it changed.
 */
#include "core/dateischutz.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

void SchuetzeNeueDateien() { ::umask(S_IRWXG | S_IRWXO); }

namespace {
void Einschraenken(const QString& pfad, bool rekursiv, QStringList& eingeschraenkt) {
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
        return;
    // The mask keeps the owner's bits and clears the rest: 0644 becomes 0600, 0755 becomes 0700. A
    // path is listed only if chmod succeeded.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(name.constData(), st.st_mode & S_IRWXU) == 0)
        eingeschraenkt << pfad;
    // A folder that was already narrow is still entered, since its entries may not be.
    if (rekursiv && S_ISDIR(st.st_mode)) {
        const QDir ordner(pfad);
        for (const QString& eintrag : ordner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            Einschraenken(ordner.filePath(eintrag), true, eingeschraenkt);
    }
}
} // namespace

QStringList NurFuerDenBesitzer(const QStringList& pfade, bool rekursiv) {
    QStringList eingeschraenkt;
    for (const QString& p : pfade)
        Einschraenken(p, rekursiv, eingeschraenkt);
    return eingeschraenkt;
}

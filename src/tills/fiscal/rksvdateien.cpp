/*
 * Writes the cash box's id, certificate serial and AES key as a small text file, then packs it
 * into a cabinet, together with the picture of the start receipt if there is one. The target
 * folder is checked and made first, and the text file is complete and closed before the archive is
 * built from it. A refused folder or a failed write of the text throws ETestException before any
 * archive is begun.
 */
#include "tills/fiscal/rksvdateien.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

QString SteuerberaterOrdner() { return ProgramFolder() + QStringLiteral("Steuerberater"); }

QStringList SchreibeSteuerberaterDateien(const QString& ordner, const TSteuerberaterDaten& d) {
    const QString sicherungen = QFileInfo(ProgramFolder() + QStringLiteral("Sicherungen")).absoluteFilePath();
    const QString ziel = QFileInfo(ordner.trimmed()).absoluteFilePath();
    // The slash belongs to the prefix test: a neighbour such as "Sicherungen2" stays allowed,
    // while "Sicherungen" itself is caught by the equality.
    if (ordner.trimmed().isEmpty() || ziel == sicherungen || ziel.startsWith(sicherungen + QLatin1Char('/')))
        throw ETestException(QStringLiteral("Die Dateien für den Steuerberater gehören nicht in den Ordner Sicherungen: ") + ziel);
    if (!QDir().mkpath(ziel))
        throw ETestException(QStringLiteral("Der Ordner kann nicht angelegt werden: ") + ziel);
    const QString text = QDir(ziel).filePath(QStringLiteral("Fuer_Steuerberater.txt"));
    const QString cab = QDir(ziel).filePath(QStringLiteral("Fuer_Steuerberater.cab"));
    // Private from the first byte: the file is made empty with the owner's rights only, then filled.
    QFile::remove(text);
    if (!CreatePrivateFile(text))
        throw ETestException(QStringLiteral("Die Datei kann nicht angelegt werden: ") + text);
    QFile f(text);
    QStringEncoder cp1252("windows-1252");
    const QByteArray inhalt = cp1252.encode(QStringLiteral("Kassen ID: ") + d.KassenID.trimmed() + QStringLiteral("\r\nSeriennummer: ") +
                                            d.Seriennummer.trimmed() + QStringLiteral("\r\nAES: ") + d.AesSchluessel.trimmed() +
                                            QStringLiteral("\r\n"));
    // A short write counts as a failure, and the flush brings out errors of buffered data while
    // they can still be reported. The incomplete file is removed because it may already hold the
    // key.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size() || !f.flush()) {
        f.close();
        QFile::remove(text);
        throw ETestException(QStringLiteral("Die Datei kann nicht geschrieben werden: ") + text);
    }
    f.close();
    QList<QPair<QString, QString>> dateien{{text, QStringLiteral("Fuer_Steuerberater.txt")}};
    // An empty path or a vanished picture is no error: the archive then holds the text alone.
    if (!d.Startbeleg.isEmpty() && QFileInfo(d.Startbeleg).isFile())
        dateien << qMakePair(d.Startbeleg, QStringLiteral("Startbeleg.bmp"));
    WriteCabArchive(cab, dateien, true);
    return {text, cab};
}

#include "core/data/dateirechte.h"

#include "core/dateischutz.h"
#include "core/data/dm_datenbank.h"
#include "core/paths.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {
bool AufEinerFreigabe(const QString& pfad) { return IsNetworkFileSystem(QStorageInfo(pfad).fileSystemType()); }
} // namespace

QStringList SchuetzeDatenbankDateien(const QString& datenbank) {
    const QFileInfo datei(datenbank);
    if (AufEinerFreigabe(datei.absolutePath()))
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

QStringList SchuetzeProgrammDateien(const QString& sicherungsordner) {
    QStringList eingeschraenkt;
    if (!AufEinerFreigabe(ProgramFolder())) {
        // The program folder itself first: what an older version made in it is out of others' reach at once.
        eingeschraenkt += NurFuerDenBesitzer({QDir::cleanPath(ProgramFolder())});
        // The mail PDFs and backups, and the exports the program writes beside itself: the tax adviser's files,
        // the day closings' PDFs, the reports printed to PDF, the day revenues, the SQL console's text export and
        // the stock list's macro workbook.
        eingeschraenkt += NurFuerDenBesitzer({ProgramPath(QStringLiteral("EMAILS")), ProgramPath(QStringLiteral("Sicherungen")),
                                              ProgramPath(QStringLiteral("Steuerberater")), ProgramPath(QStringLiteral("Tagesabrechnungen")),
                                              ProgramPath(QStringLiteral("PDF-Ausdrucke")), ProgramPath(QStringLiteral("Export"))},
                                             true);
        eingeschraenkt += NurFuerDenBesitzer({ProgramPath(QStringLiteral("Einstellungen.ini")), ProgramPath(QStringLiteral("LogMergePort.log")),
                                              ProgramPath(QStringLiteral("Sonstiges/SMExport.TXT")), ProgramPath(QStringLiteral("MakroVorlageKopie.xlsm"))});
    }
    // The native store lies in a folder named after the program (which the secret store shares); anywhere
    // else only the file is the program's.
    if (const QFileInfo einstellungen(NativeSettingsFile()); !einstellungen.filePath().isEmpty()) {
        const QString ordner = einstellungen.absolutePath();
        eingeschraenkt += QFileInfo(ordner).fileName() == QLatin1String("RudadaVidezad") ? NurFuerDenBesitzer({ordner}, true)
                                                                                         : NurFuerDenBesitzer({einstellungen.absoluteFilePath()});
    }
    const QString ordner = sicherungsordner.trimmed();
    if (!ordner.isEmpty() && QFileInfo(ordner).isDir() && !AufEinerFreigabe(ordner)) {
        // The names the backups give: "<database><ddMMyyyyhhmm>.cab" and the settings' "Einstellungen.reg".
        static const QRegularExpression archiv(QStringLiteral("^(.+[0-9]{12}\\.cab|Einstellungen\\.reg)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        QStringList archive;
        for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            if (archiv.match(f.fileName()).hasMatch())
                archive << f.absoluteFilePath();
        eingeschraenkt += NurFuerDenBesitzer(archive);
    }
    return eingeschraenkt;
}

QString DateischutzProtokollText(const QStringList& eingeschraenkt) {
    // A folder stands for what it holds, a database for its side files: the line keeps to its 150 characters with
    // the places, not every PDF.
    // The program folder itself is narrowed alone, not with what it holds: it stands for itself, by that word (the
    // line keeps its 150 characters for the places in it).
    const QDir programm(ProgramFolder());
    const QString programmordner = QDir::cleanPath(ProgramFolder());
    const QString home = QDir::homePath();
    QStringList namen;
    for (const QString& p : eingeschraenkt) {
        const QString pfad = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
        if (pfad == programmordner) {
            namen << QStringLiteral("Programmordner");
            continue;
        }
        bool imOrdner = false;
        for (const QString& o : eingeschraenkt) {
            const QString ordner = QDir::cleanPath(QFileInfo(o).absoluteFilePath());
            imOrdner = imOrdner || (o != p && ordner != programmordner && pfad.startsWith(ordner + QLatin1Char('/')));
        }
        // SQLite's side files (-wal, -shm, -journal) stand with their database
        for (const QString& o : eingeschraenkt) {
            const QString datei = QDir::cleanPath(QFileInfo(o).absoluteFilePath());
            for (const char* endung : {"-wal", "-shm", "-journal"})
                imOrdner = imOrdner || pfad == datei + QLatin1String(endung);
        }
        if (imOrdner)
            continue;
        const QString relativ = programm.relativeFilePath(pfad);
        if (!relativ.startsWith(QLatin1String("..")))
            namen << relativ;
        else if (pfad.startsWith(home + QLatin1Char('/')))
            namen << QLatin1Char('~') + pfad.mid(home.size());
        else
            namen << pfad;
    }
    return QStringLiteral("Für andere lesbar, jetzt nur noch für den Besitzer (%1): %2").arg(eingeschraenkt.size()).arg(namen.join(QStringLiteral(", ")));
}

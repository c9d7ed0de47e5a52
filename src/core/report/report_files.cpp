/*
 * Keeps the working templates in Reports and their reference copies in Reports_Original, both
 * under the program path. InstallShippedReports renews reference copies that ship changed,
 * together with working copies that were not edited, and then adds files that are missing.
 * RestoreReportOriginal puts the reference copy of one template over the working one. Edits are
 * recognised only by comparing contents with the old reference copy.
 */
#include "core/report/report_files.h"

#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ReportTemplatePath(const QString& templateFile) { return ProgramPath(QStringLiteral("Reports/") + templateFile); }

QString ReportOriginalPath(const QString& templateFile) {
    return ProgramPath(QStringLiteral("Reports_Original/") + templateFile);
}

namespace {
// A file that cannot be opened gives the same empty result as an empty one.
QByteArray Inhalt(const QString& datei) {
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// In one step, writable for the user (an installed file may be read-only).
bool Ersetze(const QString& ziel, const QByteArray& daten) {
    // This has to come first: QSaveFile refuses to open an existing file that is not writable. It
    // writes beside the target and replaces it on commit, so a failed write leaves the old file.
    QFile::setPermissions(ziel, QFile::permissions(ziel) | QFileDevice::WriteOwner);
    QSaveFile f(ziel);
    return f.open(QIODevice::WriteOnly) && f.write(daten) == daten.size() && f.commit();
}

// The reference copies of layouts that ship changed, and the working copies still equal to the previous
// reference copy.
int ErneuereOriginale(const QString& shipped) {
    int geschrieben = 0;
    const QDir originale(QDir(shipped).filePath(QStringLiteral("Reports_Original")));
    const QDir vorlagen(QDir(shipped).filePath(QStringLiteral("Reports")));
    for (const QFileInfo& datei : originale.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString meinOriginal = ReportOriginalPath(datei.fileName());
        if (!QFileInfo::exists(meinOriginal))
            continue;  // a missing one is copied with the others
        const QByteArray neu = Inhalt(datei.absoluteFilePath()), alt = Inhalt(meinOriginal);
        // An empty result may mean that the shipped file could not be read, and must not overwrite
        // the reference.
        if (neu.isEmpty() || neu == alt)
            continue;
        const QString meineVorlage = ReportTemplatePath(datei.fileName());
        const QString geliefert = vorlagen.filePath(datei.fileName());
        // Equal to the old reference means unedited, so it takes the shipped template; an edited
        // one stays. The working copy goes first: if the run ends between the two writes, the next
        // one still sees a changed reference and renews it. In the other order neu == alt would
        // skip the file from then on.
        if (QFileInfo::exists(meineVorlage) && QFileInfo::exists(geliefert) && Inhalt(meineVorlage) == alt &&
            Ersetze(meineVorlage, Inhalt(geliefert)))
            ++geschrieben;
        if (Ersetze(meinOriginal, neu))
            ++geschrieben;
    }
    return geschrieben;
}
}  // namespace

int InstallShippedReports(const QString& shipped) {
    if (shipped.isEmpty())
        return 0;
    int kopiert = ErneuereOriginale(shipped);
    for (const QString& ordner : {QStringLiteral("Reports"), QStringLiteral("Reports_Original")}) {
        const QDir quelle(QDir(shipped).filePath(ordner));
        if (!quelle.exists())
            continue;
        const QString ziel = ProgramPath(ordner);
        QDir().mkpath(ziel);
        for (const QFileInfo& datei : quelle.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            const QString neu = QDir(ziel).filePath(datei.fileName());
            // Existing files keep the user's changes; a template he deleted is copied again.
            if (QFileInfo::exists(neu))
                continue;
            if (QFile::copy(datei.absoluteFilePath(), neu)) {
                // A copy of an installed file keeps its read-only rights: the user edits his templates.
                QFile::setPermissions(neu, QFile::permissions(neu) | QFileDevice::WriteOwner);
                ++kopiert;
            }
        }
    }
    return kopiert;
}

bool RestoreReportOriginal(const QString& templateFile, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Only a plain file name: the restore never reaches outside the two folders.
    if (templateFile.isEmpty() || templateFile.contains(QLatin1Char('/')) || templateFile.contains(QLatin1Char('\\')) ||
        templateFile == QLatin1String("..") || templateFile == QLatin1String("."))
        return fail(QStringLiteral("Ungültiger Dateiname \"%1\".").arg(templateFile));
    QFile original(ReportOriginalPath(templateFile));
    if (!original.exists())
        return fail(QStringLiteral("Das Original \"%1\" fehlt.").arg(original.fileName()));
    if (!original.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Das Original \"%1\" kann nicht gelesen werden: %2")
                        .arg(original.fileName(), original.errorString()));
    // readAll returns what it got even when reading breaks off, so the error check below keeps
    // half a layout from being written.
    const QByteArray data = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Das Original \"%1\" kann nicht gelesen werden: %2")
                        .arg(original.fileName(), original.errorString()));
    // Parsed only as a check, with the result dropped: an original that does not load leaves the
    // working template as it is.
    try {
        ParseReportTemplate(data, templateFile);
    } catch (const EReportFehler& e) {
        return fail(e.Message());
    }
    QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
    QSaveFile target(ReportTemplatePath(templateFile));
    if (!target.open(QIODevice::WriteOnly) || target.write(data) != data.size() || !target.commit())
        return fail(QStringLiteral("Die Vorlage \"%1\" kann nicht geschrieben werden: %2")
                        .arg(target.fileName(), target.errorString()));
    return true;
}

// False means either a declined question or a failed restore; only the failure shows a message.
bool AskAndRestoreReportOriginal(const QString& templateFile) {
    if (!AskYesNo(kReportOriginalFrage))
        return false;
    QString why;
    if (RestoreReportOriginal(templateFile, &why)) {
        ShowMessage(QStringLiteral("Original wurde wiederhergestellt!"));
        return true;
    }
    ShowMessage(QStringLiteral("Wiederherstellung mißlungen!\r\r") + why);
    return false;
}

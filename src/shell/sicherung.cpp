#include "shell/sicherung.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/backup.h"
#include "core/rules/utils.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
QSet<QString> Dateien(const QString& ordner) {
    const QStringList names = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return QSet<QString>(names.cbegin(), names.cend());
}
} // namespace

QString NeueSicherung(const QString& ordner, const std::function<void(const QString& ordner)>& sichern) {
    const QSet<QString> vorher = Dateien(ordner);
    sichern(ordner);
    for (const QString& name : Dateien(ordner))
        if (!vorher.contains(name))
            return QDir(ordner).filePath(name);
    // the backup routines that log their failure rather than throw it say why
    const QString grund = AutoBackupFehler();
    throw ETestException(grund.isEmpty() || grund == kSicherungFehlt ? kSicherungFehlt
                                                                    : kSicherungFehlt + QStringLiteral("\r\r") + grund);
}

bool DatenbankGeleert(const QSqlDatabase& db) {
    try {
        for (const char* tabelle : {"Firmenstamm", "Einstellungen", "Rechte"}) {
            TQuery q(db, QStringLiteral("select 1 as x from ") + QLatin1String(tabelle) + QStringLiteral(" limit 1"));
            q.Open();
            if (q.IsEmpty())
                return true;
        }
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

QString WochentagsOrdner(const QDate& tag) {
    // Fixed German names whatever the locale: the folders are what the user finds on the disk.
    static const char* const kTage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    return ProgramPath(QStringLiteral("Sicherungen/") + QString::fromLatin1(kTage[tag.dayOfWeek() - 1]));
}

void AutomatischeSicherung(const QDate& tag) {
    // A run that worked on no database has none to back up; the folder keeps the archive it has.
    if (!MainDb().isValid() || !MainDb().isOpen())
        throw ETestException(QStringLiteral("In diesem Programmlauf war keine Datenbank verbunden."));
    const QString ziel = WochentagsOrdner(tag);
    const QString neu = ziel + QStringLiteral(".neu");
    QDir(neu).removeRecursively();  // left by a run that ended in the middle; the weekday folder still holds its archive
    if (!QDir().mkpath(ziel) || !QDir().mkpath(neu))
        throw ETestException(QStringLiteral("Der Sicherungsordner kann nicht angelegt werden: ") + ziel);
    QString archiv;
    try {
        archiv = NeueSicherung(neu, [](const QString& ordner) { AutoBackupDatenbank(ordner); });
    } catch (...) {
        QDir(neu).removeRecursively();
        throw;
    }
    // The new archive exists: now the day's previous backup may go, unless what was backed up is an emptied
    // database and the previous backup may be the last good one.
    if (!DatenbankGeleert() || QDir(ziel).entryList(QDir::Files | QDir::Hidden).isEmpty())
        DeleteFiles(ziel, QStringLiteral("*"));
    else
        WriteProtokoll(ProtokollText(QStringLiteral("Automatische Sicherung: die Datenbank ist leer, die vorige Sicherung in ") +
                                     QFileInfo(ziel).fileName() + QStringLiteral(" bleibt erhalten.")));
    const QString endgueltig = QDir(ziel).filePath(QFileInfo(archiv).fileName());
    if (!QDir().rename(archiv, endgueltig))
        throw ETestException(QStringLiteral("Die Sicherung kann nicht in den Ordner verschoben werden: ") + endgueltig);
    QDir(neu).removeRecursively();
}

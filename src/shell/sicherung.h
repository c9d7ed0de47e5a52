#pragma once

#include "core/data/database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Backups the shell makes on its own: before the database is emptied or repaired, and at the end of a run.
// Each of them is known to have worked only when its archive is there, whatever the backup routine said.

inline const QString kSicherungFehlt = QStringLiteral("Sicherungskopie konnte nicht erstellt werden!");

// Runs `sichern` into `ordner` and returns the path of the archive it added there. Throws ETestException
// (kSicherungFehlt, with the reason AutoBackupDatenbank logged) when no new file appeared; what `sichern`
// throws reaches the caller.
QString NeueSicherung(const QString& ordner, const std::function<void(const QString& ordner)>& sichern);

// The weekday folder of the automatic backup below the program folder: "Sicherungen/Sonntag" ..
// "Sicherungen/Samstag".
QString WochentagsOrdner(const QDate& tag);

// Whether the database has been emptied: it lacks the rows every working database of the program holds (a
// firm, the settings row, the administrator's rights), as a migration from a wrong source once left it. A
// database that cannot be read counts as emptied.
bool DatenbankGeleert(const QSqlDatabase& db = MainDb());

// The automatic backup of the end of a run into the weekday folder of `tag` (AutoBackupDatenbank). The new
// archive is built first in a folder of its own; only once it exists do the older files of the weekday folder
// go and the new archive take their place. A failed backup therefore keeps the previous one; its reason is
// thrown. The backup of an emptied database (DatenbankGeleert) never replaces one: it is put beside the
// archives of the folder, and the log says so. A run whose main connection is not open makes no backup and
// leaves no file; that is thrown too.
void AutomatischeSicherung(const QDate& tag);

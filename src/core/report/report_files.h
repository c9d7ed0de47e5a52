#pragma once

#include "core/paths.h"

#include <QString>

// Templates live in the folder "Reports" of the program folder; the shipped copies in "Reports_Original".
QString ReportTemplatePath(const QString& templateFile);
QString ReportOriginalPath(const QString& templateFile);

// Gives the program folder the templates it lacks from the copies the program ships (`shipped`, by default
// ShippedDataFolder()): every file of "Reports" and "Reports_Original" that the program folder does not
// have yet. A layout that ships changed replaces its reference copy in "Reports_Original", and the working
// copy in "Reports" when that still equals the previous reference copy (the user never changed it), so a
// program updated in place prints with its new layouts. A working copy the user changed is never touched.
// Returns the number of files written.
int InstallShippedReports(const QString& shipped = ShippedDataFolder());

// Puts the shipped copy in place of the user's template. The user's file is replaced only once the original
// was read and found to be a valid template, and then in one step, so a missing or broken original never
// costs the user the template. A user's template that is missing is restored as well. On failure `error`
// receives the German reason.
bool RestoreReportOriginal(const QString& templateFile, QString* error = nullptr);

inline const QString kReportOriginalFrage = QStringLiteral(
    "Das Originalformular wird wiederhergestellt und das geänderte Formular gelöscht!\rWirklich Original wiederherstellen?");

// The command "Original wiederherstellen" of the template pages: asks, restores, and reports the outcome.
// Returns true when the original was restored.
bool AskAndRestoreReportOriginal(const QString& templateFile);

#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The per-workstation settings store: the user's native store under the program's name, or the
// given ini file (portable mode: "Einstellungen.ini" in the program folder).
std::unique_ptr<QSettings> OpenSettingsStore(bool useRegistry, const QString& iniFileName);
// The store every form uses in this run, following the session's portable mode.
std::unique_ptr<QSettings> OpenProgramSettings();
// The file of the user's native store (it need not exist).
QString NativeSettingsFile();

// True exactly when the first argument (after the program name) is "TRUE", "True" or "true".
bool IsPortableModeArgument(const QStringList& arguments);

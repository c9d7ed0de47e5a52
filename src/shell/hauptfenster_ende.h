#pragma once

#include <QString>
#include <functional>

// What the end of a run needs of the machine; tests replace it.
struct TEndeUmgebung {
    // Closes the main and the local connection, each whatever the other does.
    std::function<void()> VerbindungenSchliessen;
    // The shut-down request of a till's shut-down button (ShutdownWindows).
    std::function<bool(bool force)> Herunterfahren;
    static TEndeUmgebung System();
};

inline const QString kAutoSicherungNichtAusgefuehrt = QStringLiteral("Die automatische Sicherung wurde nicht ausgeführt.");

// The close of the main window, in this order: the automatic backup into the weekday folder when
// AutoBackupEnabled (a backup that did not run leaves no file; the reason goes to the activity log as "Fehler
// autom. Sicherung: " + the reason and to "LogMergePort.log", and the user is told kAutoSicherungNichtAusgefuehrt
// with it; the run ends all the same), both connections closed, the shut-down request when ShutdownRequested.
void RunHauptfensterEnde(const TEndeUmgebung& umgebung = TEndeUmgebung::System());

// The installation's configuration: "Installation.ini" in the program folder, written by whoever sets the
// workstation up and never by the program itself.
QString InstallationsKonfiguration();

// Asks the machine to shut down and power off with the command the installation's configuration names
// (section "System": "Herunterfahren", with `force` "HerunterfahrenErzwungen" where given). The command is
// split into program and arguments at blanks (double quotes keep an argument together) and started without
// a shell. Without a configured command nothing
// happens. True when the command ran and ended with 0.
bool ShutdownWindows(bool force);

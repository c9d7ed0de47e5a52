#pragma once

#include <QString>

// The program folder with a trailing slash: $RUDADAVIDEZAD_HOME where set, else the executable's folder.
// Databases, "Einstellungen.ini", Reports, BilderArchiv and the logs live here.
QString ProgramFolder();

// A path below the program folder.
QString ProgramPath(const QString& relative);

#pragma once

#include <QString>

// The program folder with a trailing slash: $RUDADAVIDEZAD_HOME where set, else the executable's folder.
// Databases, "Einstellungen.ini", Reports, BilderArchiv and the logs live here.
QString ProgramFolder();

// A path below the program folder.
QString ProgramPath(const QString& relative);

// The folder of the files the program ships (report templates and their originals): "share/rudadavidezad"
// beside the executable in a build, "../share/rudadavidezad" of an installed program, else the same folder in
// the system's data folders. The first of these that holds "Reports"; empty when none does.
QString ShippedDataFolder();

// Creates `path` as an empty file that only its owner may read and write (databases, settings, logs hold
// the shop's data and secrets of its peers). True when the file exists afterwards; an existing file keeps
// its content and rights.
bool CreatePrivateFile(const QString& path);
// Takes read and write rights from everybody but the owner of an existing file.
void MakePrivate(const QString& path);

#pragma once

#include <QString>
#include <QStringList>

// The files of the embedded database `datenbank` that others could read (an older version left them 0644),
// narrowed to their owner: the database files of its folder (with SQLite's side files), and the program's
// backup folder "Sicherungen" with everything in it. Nothing on a network file system, where the share
// decides and other workstations read the file. Returns what was narrowed.
QStringList SchuetzeDatenbankDateien(const QString& datenbank);
// The activity log's line for what was narrowed, the names relative to the program folder.
QString DateischutzProtokollText(const QStringList& eingeschraenkt);

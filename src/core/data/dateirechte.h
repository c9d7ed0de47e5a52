#pragma once

#include <QString>
#include <QStringList>

// The files of the embedded database `datenbank` that others could read (an older version left them 0644),
// narrowed to their owner: the database files of its folder (with SQLite's side files), and the program's
// backup folder "Sicherungen" with everything in it. Nothing on a network file system, where the share
// decides and other workstations read the file. Returns what was narrowed.
QStringList SchuetzeDatenbankDateien(const QString& datenbank);

// What else the program wrote that an older version left readable to others (files 0644, folders 0755),
// narrowed to their owner whatever the database: the program folder itself (alone), and in it the mail folder
// "EMAILS" with its PDFs, "Sicherungen" with everything in it, the exports' folders "Steuerberater",
// "Tagesabrechnungen", "PDF-Ausdrucke" and "Export" with what they hold, the console's text export
// "Sonstiges/SMExport.TXT", the macro workbook "MakroVorlageKopie.xlsm", "Einstellungen.ini" and the text log
// "LogMergePort.log"; the settings
// store's file with the program's own folder around it; and in the backup folder the owner chose elsewhere
// (`sicherungsordner`, blank: "Sicherungen") only the program's own archives ("<name><ddMMyyyyhhmm>.cab",
// "Einstellungen.reg"): that folder itself and whatever else lies in it are the owner's business (a folder
// shared with a second account or a copying service). Nothing on a network file system, where the share
// decides; the settings of the user are narrowed wherever the user's home lies. Returns what was narrowed.
QStringList SchuetzeProgrammDateien(const QString& sicherungsordner);

// The activity log's line for what was narrowed: how many, and where (a folder that was narrowed stands for
// what it holds, but for the program folder, named "Programmordner"; names inside the program folder relative
// to it, in the home folder after "~", others in full).
QString DateischutzProtokollText(const QStringList& eingeschraenkt);

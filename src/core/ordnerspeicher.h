#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// What belongs to one program folder and not to the user: which database the folder works on (the connection
// and the database slots of the settings form), its first-run mark and its id. They are kept in
// "Datenbank.ini" in the program folder, so a second folder of the same user never works on the first one's
// database; in portable mode the folder's "Einstellungen.ini" holds them with everything else. The file is
// written whole or not at all and sealed (core/settingsstore.h); a copy of the last good one lies beside it
// ("Datenbank.ini.sicherung").
QString FolderSettingsFile();
std::unique_ptr<QSettings> OpenFolderSettings();
// "<FolderSettingsFile>.sicherung".
QString FolderSettingsCopyFile();

// The folder's own id, made at its first use and kept in the folder's settings: the secrets of its connection
// are stored under it. A copy of the folder is the same installation and keeps the id. A folder whose
// settings lost the id takes it back from the last good copy; a new id is made only where neither knows
// one. Throws ETestException when the settings cannot be read or the id cannot be stored: a folder never
// works under an id it would not find again.
QString ProgramFolderId();
// The id a settings file names ("Programm/Kennung"), empty when none or the file is not whole.
QString FolderIdIn(const QString& datei);

// Keeps the folder's settings file as the last good copy: only a whole file (a file of an older version gets
// its seal first), and never one that names another id than the copy. True when the copy is the file now.
bool SichereOrdnerEinstellungen();

// The password of the client/server database (settings field ed_passwort) and the password of the own
// connection text (settings field ed_connection, which the settings keep without it) belong to the folder
// whose connection they are: each folder keeps them in the secret store under its id
// ("Datenbank/<id>/ServerPasswort"). kServerPasswortKey and kVerbindungsPasswortKey of core/secrets.h are where
// older versions kept the one server password and connection password of the user.
QString ServerPasswortKey();
QString VerbindungsPasswortKey();

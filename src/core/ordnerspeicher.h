#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// What belongs to one program folder and not to the user: which database the folder works on (the connection
// and the database slots of the settings form), its first-run mark and its id. They are kept in
// "Datenbank.ini" in the program folder, so a second folder of the same user never works on the first one's
// database; in portable mode the folder's "Einstellungen.ini" holds them with everything else.
QString FolderSettingsFile();
std::unique_ptr<QSettings> OpenFolderSettings();

// The folder's own id, made at its first use and kept in the folder's settings: the secrets of its connection
// are stored under it. A copy of the folder is the same installation and keeps the id.
QString ProgramFolderId();

// The password of the client/server database (settings field ed_passwort) and the password of the own
// connection text (settings field ed_connection, which the settings keep without it) belong to the folder
// whose connection they are: each folder keeps them in the secret store under its id
// ("Datenbank/<id>/ServerPasswort"). kServerPasswortKey and kVerbindungsPasswortKey of core/secrets.h are where
// older versions kept the one server password and connection password of the user.
QString ServerPasswortKey();
QString VerbindungsPasswortKey();

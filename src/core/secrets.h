#pragma once

#include <QString>

// Secrets the program keeps for itself (database and server passwords, mail and FTP passwords, TSE PINs,
// the RKSV key). They live in the desktop's keyring; where no keyring service runs they live in a file
// readable only by its user in the user's configuration folder. They never go into the settings store,
// a command line or a log.

// The stored value, or `defaultValue` when none is stored under `key`.
QString ReadSecret(const QString& key, const QString& defaultValue = QString());
// Stores `value` under `key`; false when neither the keyring nor the file could take it.
bool WriteSecret(const QString& key, const QString& value);
// Forgets the value under `key` (a later read gives the default again).
bool DeleteSecret(const QString& key);

// Where the file store lives (the keyring is used instead whenever one answers).
QString SecretFilePath();

// Every secret value read or written in this run, and any that callers add (a server password typed into
// a form), is blanked out of texts bound for a log. Values shorter than 4 characters are not matched as
// text, only "password=..." style pairs are.
void RegisterSecretValue(const QString& value);
QString RedactSecrets(const QString& text);

// The password of the client/server database (settings field ed_passwort) is kept under this key.
inline const QString kServerPasswortKey = QStringLiteral("Datenbank/ServerPasswort");

// The database password of the old Access files (migration source, compaction stand-in). It was one fixed
// text built into the program; now it is a stored secret whose default is that text.
inline const QString kDatenbankPasswortKey = QStringLiteral("Datenbank/AccessPasswort");
QString DatenbankPasswort();
bool SetDatenbankPasswort(const QString& value);

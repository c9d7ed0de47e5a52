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

// A file store that cannot be read (cut off, overwritten) is reported once per run; before a secret is
// written into its place, the damaged file is kept beside it as "geheim.json.beschaedigt-<time>" and that is
// reported, so no other secret is lost without a word. Deleting from a damaged file is refused.

// Every secret value read or written in this run, and any that callers add (a server password typed into
// a form), is blanked out of texts bound for a log. Values shorter than 4 characters are not matched as
// text, only "password=..." style pairs are. Values shorter than 8 characters are blanked only where they
// stand as a whole value (after "PIN", "Passwort", "=", ":" ...), never inside other numbers or words.
// A word that holds a secret encoded (base64 in either alphabet, as a mail server quotes a refused login, or
// percent-encoded, as a URL or form carries it) is blanked whole: what it decodes to holds a known secret of
// four characters or more, or a value a word naming a secret introduces.
void RegisterSecretValue(const QString& value);
QString RedactSecrets(const QString& text);

// What a person typed for one login that the program checks itself (the user's password, an employee's PIN):
// registered as a secret while the attempt runs, so no text made meanwhile shows it, and forgotten when the
// attempt ends (a secret of the run stays one). A mistyped value (the user's name typed into the
// password field) then does not blank that text in every later log line of the run. Passwords that go to a
// server (database, mail, FTP) stay registered for the run instead: the server's answer may carry them.
class TVersuchsGeheimnis {
public:
    explicit TVersuchsGeheimnis(const QString& wert);
    ~TVersuchsGeheimnis();
    TVersuchsGeheimnis(const TVersuchsGeheimnis&) = delete;
    TVersuchsGeheimnis& operator=(const TVersuchsGeheimnis&) = delete;

private:
    QString m_wert;  // empty when too short to register
};
// Keys of secrets that modules keep; RegisterStoredSecrets reads them from the keyring.
void RegisterSecretKey(const QString& key);
// Registers every stored secret at the start of a run, also those of settings not in use, so none of
// them reaches a log: every value of the file store and the keyring's values of the known keys.
void RegisterStoredSecrets();

// The password of the client/server database (settings field ed_passwort) is kept under this key.
inline const QString kServerPasswortKey = QStringLiteral("Datenbank/ServerPasswort");
// The password of the own connection text (settings field ed_connection): the settings store keeps the
// text without it.
inline const QString kVerbindungsPasswortKey = QStringLiteral("Datenbank/VerbindungPasswort");

// The database password of the old Access files (migration source, compaction stand-in). It was one fixed
// text built into the program; now it is a stored secret whose default is that text.
inline const QString kDatenbankPasswortKey = QStringLiteral("Datenbank/AccessPasswort");
QString DatenbankPasswort();
bool SetDatenbankPasswort(const QString& value);

#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QList>
#include <QPair>
#include <QString>

// Backups of the database as CAB archives (MSZIP) holding one file.
//
// Embedded database: the archive "<JetDatabaseName><ddMMyyyyhhmm>.cab" holds the consistent copy
// "<JetDatabaseName>S.db", taken with VACUUM INTO on a connection of its own, so a backup taken
// while other connections write is a valid database of the last committed state.
// Server database: "<SqlDatabaseName><ddMMyyyyhhmm>.cab" holds the dump "<SqlDatabaseName>S.bak" written by
// pg_dump or mysqldump into "Sicherungen" of the program folder.
//
// Archives are copied into the target folder and never replace a file of the same name there; a blank
// target means "Sicherungen" in the program folder. The routines create no folders. The copy of the
// embedded database passes SQLite's quick check before it is packed, archives are readable by their owner
// only, and every file a backup works on carries a scratch name ("….<12 hex digits>.tmp") until it is
// finished; what a cut backup left behind (the scratch files and the journal SQLite writes beside the copy,
// "….tmp-journal") is removed at the next backup or start.

// Removes the scratch files of cut backups from the program folder, its "Sicherungen" and the given target
// folders (blank: "Sicherungen").
void RemoveBackupLeftovers(const QStringList& zielOrdner);

// The time part of archive names: day, month, four-digit year, hour (00-23), minute.
QString BackupZeitText(const QDateTime& when);

// The live database file of the embedded database: the file the main connection has open, else
// "<JetDatabaseName>.db" in the network folder or the program folder.
QString BackupQuellDatei();

// Backs up the embedded database (without a window; BackupDatenbank of core/ui/frm_wartefenster.h shows the
// wait window meanwhile). True when the archive was built and copied into the target folder. Errors of the
// copy or the archive (unreadable database, unwritable folder) are thrown; the scratch files are removed in
// every case.
bool BackupDatenbankSilent(const QString& zielOrdner, const QDateTime& zeit);
// Packs the server dump "Sicherungen/<name>.bak", named by the current time, into the target folder and
// removes the dump. True when the archive was built and copied.
bool PackSqlServerBackup(const QString& zielOrdner);
// The backup behind the automatic backup at program end and before repairs: embedded or server database by
// ClientServerMode, no message box. Failures go to the activity log; errors of the embedded backup are
// thrown to the caller, those of the server backup are logged.
void AutoBackupDatenbank(const QString& zielOrdner);
// Why the last AutoBackupDatenbank made no archive; empty when it made one.
QString AutoBackupFehler();

// Writes the dump of the server database behind `db` into `file` with the server's dump tool, started with
// an argument list; the connection data goes through the environment (PGPASSWORD / MYSQL_PWD), never on a
// command line. Throws ETestException with the tool's message when the dump fails or takes over 300 s, the
// connection is not open or the tool wrote nothing. The tool writes under a scratch name that becomes `file`
// only when the dump is finished: a dump that did not run leaves no file (nor the one of an earlier run).
void DumpServerDatenbank(const QSqlDatabase& db, const QString& file);

// Compacts the embedded database file `datei`, which no connection may have open: a compacted copy
// "<name>R<ext>" beside it (VACUUM INTO, in process: no outside program, no password anywhere), checked, then
// the old file kept as "<name>OOO<ext>" and the copy given the working name in one rename, so the working
// name always names a whole database. Throws ETestException with the reason; the file is then as it was.
void KomprimiereDatenbankdatei(const QString& datei);

// Writes `archive` (replacing it) holding the one file `file` under the name `nameInArchive`. Throws
// ETestException with the reason when it cannot.
void WriteCabArchive(const QString& archive, const QString& file, const QString& nameInArchive);
// The same with several files (path, name in the archive). `privat`: the archive is readable by its owner only
// from its first byte on (it may hold a secret).
void WriteCabArchive(const QString& archive, const QList<QPair<QString, QString>>& files, bool privat = false);

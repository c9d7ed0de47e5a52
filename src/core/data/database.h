#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// Names of the two connections every database routine works on.
inline const QString kMainConnection = QStringLiteral("Datenbank_Verbindung");
inline const QString kLocalConnection = QStringLiteral("Datenbank_Verbindung_Lokal");

// The main database (master data, documents, receipts, numbering, log) and the local scratch database of
// this workstation. The database module sets them when it connects; tests set them to their own databases.
QSqlDatabase MainDb();
QSqlDatabase LocalDb();
void SetMainDb(const QSqlDatabase& db);
void SetLocalDb(const QSqlDatabase& db);

// ---- Waiting for a database -------------------------------------------------------------------------------

// How long a statement of the main connection waits for a lock another workstation holds, before it gives
// up with kDatenbankGesperrt (120 s; the local scratch database waits 30 s).
int SperrWartezeit();
void SetSperrWartezeit(int seconds);
// How long a connection attempt waits for a server that does not answer (15 s).
int VerbindungsWartezeit();
void SetVerbindungsWartezeit(int seconds);

inline const QString kDatenbankGesperrt =
    QStringLiteral("Die Datenbank ist von einem anderen Arbeitsplatz gesperrt. Bitte später noch einmal versuchen.");

// Shown while a statement waits for another workstation's lock (true) and taken away when the wait ends
// (false). The user-interface layer registers its wait window; returns the previous one.
using TSperrAnzeige = std::function<void(bool wartet)>;
TSperrAnzeige SetSperrAnzeige(TSperrAnzeige anzeige);
// Called when a statement has run: ends a wait shown meanwhile.
void SperrWartenBeendet();

// An open SQLite connection waits up to `seconds` for a lock, with the wait window, and checks foreign
// keys; nothing is written to the file.
void PrepareSqliteSession(const QSqlDatabase& db, int seconds);
// An open server connection: MariaDB in strict mode (a value that does not fit is refused, never cut),
// lock waits and statements bounded by SperrWartezeit.
void PrepareServerSession(const QSqlDatabase& db);

// ---- Why a connection failed ------------------------------------------------------------------------------

// The reason of a failed connection attempt in the user's words (authentication, server not reachable or
// not answering, database missing, file not a database), naming the server or file, without secrets.
QString VerbindungsGrund(const QSqlError& error, const QSqlDatabase& db);

// True when the error means that another connection holds the lock the statement waited for.
bool IstSperrFehler(const QSqlError& error);

// ---- Damage ------------------------------------------------------------------------------------------------

// SQLite's quick check of an open connection. `ok` when the database is sound; else `befund` names what is
// damaged, and `keineDatenbank` tells a file that is no database at all.
struct TPruefung {
    bool ok = true;
    bool keineDatenbank = false;
    QString befund;
    QSqlError fehler;  // of the check statement itself (a lock, a file that is no database)
};
TPruefung QuickCheck(const QSqlDatabase& db);
// The check every start makes, whatever the file's size: the header and the schema are read. A file that is
// no database or whose schema cannot be read fails as in the quick check; damage elsewhere goes unseen.
TPruefung KopfCheck(const QSqlDatabase& db);
// The quick check on a database file, opened read-only for the check (backups and repaired copies).
TPruefung QuickCheckDatei(const QString& path);

// "Die Datenbank ist beschädigt!" with the file, the advice to restore the last backup and the finding.
QString BeschaedigtMeldung(const QString& datei, const QString& befund);

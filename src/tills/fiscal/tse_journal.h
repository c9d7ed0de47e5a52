#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TKassenTse;

// The journal of the TSE transactions the tills record (receipts, stornos, cash movements of both tills).
//
// A TSE transaction cannot be taken back, while the receipt it belongs to is written in a database
// transaction that a failure rolls back and a killed till never commits. So every transaction is noted
// before the TSE is asked to start it, its number once started, its signed QR text once finished, and the
// note goes when the receipt is committed. The note is written on a connection of its own and committed at
// once, so neither the receipt's rollback nor a kill takes it away: on PostgreSQL and MariaDB a second
// connection to the main database (table TseJournal); on SQLite, whose main file stays locked for writing
// while the receipt's transaction runs, a journal file beside it ("<file>.tse", the same table).
//
// What a note left behind means is settled (KlaereTseJournal) at the next start of the till and before its
// next TSE transaction: a transaction still open on the TSE is finished as an aborted receipt ("Kassenbeleg-V1"
// with "AVBelegabbruch" data); one the TSE finished without a stored receipt keeps what the TSE signed. Both
// are stored in TseBelegabbrueche, which the DSFinV-K export writes as receipts of the type "AVBelegabbruch",
// and named in the activity log. A note that names no transaction yet (the till was killed around the start)
// is settled from the TSE's own log of this client since the note was written.

// The process data of an aborted receipt: the type "AVBelegabbruch", no amounts, no payment.
inline const QString kTseBelegabbruchDaten = QStringLiteral("AVBelegabbruch^0.00_0.00_0.00_0.00_0.00^");
inline const QString kTseBelegabbruch = QStringLiteral("AVBelegabbruch");

// The write lock of the client's TSE transactions, for the transaction open on `haupt`: a save takes it before
// its TSE transaction starts, and settling a note takes it before it decides that a receipt was never stored.
// So a receipt whose commit is still on its way (another workstation between its TSE's finish and its commit,
// or a till killed after it sent its commit, which the server then still carries out) is waited for, never
// stored a second time as an aborted receipt. Outside a transaction it does nothing.
void SperreTseClient(const QString& clientId, const QSqlDatabase& haupt);

// One note; Id < 0: none was written (no main connection is open, as in a program without a database).
struct TTseNotiz {
    qint64 Id = -1;
    QString Verbindung;  // the journal connection that holds it
};

// Notes the transaction about to be started for the client, committed before it returns. Throws
// ETestException when the note cannot be written: then the TSE is not asked.
TTseNotiz NotiereTseVorgang(const QString& clientId, const QString& starttyp, const QString& endtyp, const QString& prozessdaten,
                            const QSqlDatabase& haupt = MainDb());
// The TSE started it: its number and start time (Unix seconds).
void NotiereTseStart(const TTseNotiz& notiz, qint64 nummer, qint64 startzeit);
// The TSE finished it: the QR text of the finished transaction (what the receipt stores).
void NotiereTseEnde(const TTseNotiz& notiz, const QString& qrText);
// The note goes at once (nothing was started).
void VergissTseVorgang(const TTseNotiz& notiz);
// The note goes once the transaction open on `haupt` is committed (at once when none is open); a rollback keeps it.
void VergissTseVorgangNachCommit(const TTseNotiz& notiz, const QSqlDatabase& haupt = MainDb());
// A transaction this program started ahead of its record (before a card is charged) and still finishes itself:
// while held, settling passes its note by, so a TSE transaction of the same till made meanwhile (the terminal
// program keeps the window messages running) does not abort it. Released, the next settling handles it.
void HalteTseVorgang(const TTseNotiz& notiz, bool halten);

struct TTseKlaerung {
    int Abgebrochen = 0;   // finished now as aborted receipts
    int Nachgetragen = 0;  // finished before without a stored receipt, stored now as aborted receipts
    int Gespeichert = 0;   // the receipt had been committed, only the note was left
    QStringList Protokoll; // the activity log's lines (already written)
    QStringList Fehler;    // notes that stay for the next time, and why
};
// Settles the notes of the client (see above). Without `tse` only notes whose transaction was finished are
// settled, of every client when `clientId` is empty (a save that failed after its finish). The aborted receipts
// are written on `haupt` in its open transaction when there is one (their notes go with its commit), else each
// in a transaction of its own.
TTseKlaerung KlaereTseJournal(TKassenTse* tse, const QString& clientId, const QSqlDatabase& haupt = MainDb());

// The notes of the client still in the journal (tests, and the till's start report).
int OffeneTseNotizen(const QString& clientId, const QSqlDatabase& haupt = MainDb());

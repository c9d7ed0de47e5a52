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
//
// An order round of the restaurant ("Bestellung-V1") is noted the same way, with the order text it will sign,
// its table (which makes the note an order round's) and its waiter: a transaction of such a note still open is finished with that text as the order,
// and one finished without a stored order is stored from what the TSE signed (TseBestellungen), so every round
// the TSE signed is an order of the export.
//
// A transaction matches a stored record only when the record names the same client and the same TSE (its
// serial, or the public key of its QR text): two TSEs number alike, so another till's receipt with the same
// number and signature counter never explains this one.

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

// What a note says of the transaction about to be started.
struct TTseNotizDaten {
    QString ClientID;
    QString Starttyp, Endtyp;
    QString Prozessdaten;     // what the finish will send
    QString TseSeriennummer;  // the TSE that will number it
    int Tischnummer = 0;      // an order round: its table (above 0 only for an order round)
    QString BedienerID, Bediener;  // an order round: the waiter of the order it stores
};
// Notes the transaction about to be started, committed before it returns. Throws ETestException when the note
// cannot be written: then the TSE is not asked.
TTseNotiz NotiereTseVorgang(const TTseNotizDaten& daten, const QSqlDatabase& haupt = MainDb());
TTseNotiz NotiereTseVorgang(const QString& clientId, const QString& starttyp, const QString& endtyp, const QString& prozessdaten,
                            const QSqlDatabase& haupt = MainDb());
// The finish will send other process data (an order round retried with the lines added meanwhile).
void NotiereTseDaten(const TTseNotiz& notiz, const QString& prozessdaten);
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
    int Bestellungen = 0;  // order rounds stored now as orders (finished now or before)
    QStringList Protokoll; // the activity log's lines (already written)
    QStringList Fehler;    // notes that stay for the next time, and why
};
// Settles the notes of the client (see above). Without `tse` only notes whose transaction was finished are
// settled, of every client when `clientId` is empty (a save that failed after its finish). The aborted receipts
// are written on `haupt` in its open transaction when there is one (their notes go with its commit), else each
// in a transaction of its own.
TTseKlaerung KlaereTseJournal(TKassenTse* tse, const QString& clientId, const QSqlDatabase& haupt = MainDb());

// What the till's start settles: the notes of the client (KlaereTseJournal), then what the TSE holds open for
// the client that no note explains (an older version started an order round before noting it): each is
// finished as an aborted receipt. The open ones are asked only when no note of the client is left without a
// transaction number, and only of a TSE that can list them.
TTseKlaerung KlaereTseBeimStart(TKassenTse& tse, const QString& clientId, const QSqlDatabase& haupt = MainDb());

// The notes of the client still in the journal (tests, and the till's start report).
int OffeneTseNotizen(const QString& clientId, const QSqlDatabase& haupt = MainDb());

#pragma once

#include "core/data/database.h"
#include "tills/fiscal/tse_dienst.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The restaurant's order rounds that the TSE recorded ("Bestellung-V1"). An order is no receipt, but the TSE's
// log holds its transaction, and the DSFinV-K export declares every transaction of the log: each order round
// stands there as an order transaction ("AVBestellung") of the closing its finish falls in, with its TSE data
// and the order text it signed, whether the table was settled before the closing, split, or left open over it.
struct TTseBestellung {
    int Firma = 0;
    QString ClientID;
    qint64 Transaktion = -1;
    QDateTime Erfassung;  // when the TSE finished it
    int Tischnummer = 0;
    QString JWSString;     // the QR text's fields of the transaction, its process data left out (they hold ";")
    QString Prozessdaten;  // the order text the TSE signed
    QString BedienerID, Bediener;  // the waiter; empty: the program user
};

// The record of a finished order transaction (its start and finish as the TSE answered them).
TTseBestellung TseBestellungAus(const TTseAufzeichnung& a, const TKassenTse& tse, const QString& clientId, const QString& prozessdaten,
                                int tischnummer);

// Stores the record, once per client and transaction (a second store of the same transaction does nothing),
// in a transaction of its own or the caller's. A failure is written to the activity log and not thrown: the
// order round is recorded on the TSE and goes on (its tickets print); the log line names the transaction.
void SpeichereTseBestellung(const TTseBestellung& b, const QSqlDatabase& db = MainDb());

// The order transactions of a TSE client finished in [von, bis) (an invalid `von`: from the start), by time.
QList<TTseBestellung> LiesTseBestellungen(int firma, const QString& clientId, const QDateTime& von, const QDateTime& bis,
                                          const QSqlDatabase& db = MainDb());

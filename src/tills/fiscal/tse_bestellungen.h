#pragma once

#include "core/data/database.h"
#include "tills/fiscal/tse_dienst.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The restaurant's order rounds that the TSE recorded ("Bestellung-V1"). An order is no receipt, but the TSE's
// log holds its transaction, and the DSFinV-K export declares every transaction of the log: each order round
// stands there as an order transaction ("AVBestellung") of the closing its finish falls in, with its TSE data
// and the order text it signed, whether the table was settled before the closing, split, or left open over it.
// An order is one transaction of one TSE: two TSEs number alike, so it is keyed by the TSE's serial, the
// client and the transaction number.
struct TTseBestellung {
    int Firma = 0;
    QString ClientID;
    QString TseSeriennummer;  // the TSE that signed it; empty in rows of older versions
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

// Whether the order of the TSE and client with that transaction number is stored. A row of an older version
// without the TSE's serial counts when the public key of its QR text is `publicKey` (or either is unknown).
bool TseBestellungGespeichert(const QString& clientId, const QString& tseSeriennummer, const QString& publicKey, qint64 transaktion,
                              const QSqlDatabase& db = MainDb());

// Writes the record once per TSE, client and transaction (a second write of the same transaction does
// nothing) in the caller's transaction, or one of its own; throws when the database refuses.
void SchreibeTseBestellung(const TTseBestellung& b, const QSqlDatabase& db = MainDb());
// SchreibeTseBestellung in a transaction of its own. A failure is written to the activity log and not thrown:
// the order round is recorded on the TSE and goes on (its tickets print); the log line names the transaction.
// Whether it is stored.
bool SpeichereTseBestellung(const TTseBestellung& b, const QSqlDatabase& db = MainDb());

// The order transactions of a TSE client finished in [von, bis) (an invalid `von`: from the start), by time;
// with the TSE's serial or public key those of that TSE only (DieselbeTse).
QList<TTseBestellung> LiesTseBestellungen(int firma, const QString& clientId, const QDateTime& von, const QDateTime& bis,
                                          const QSqlDatabase& db = MainDb(), const QString& tseSeriennummer = QString(),
                                          const QString& publicKey = QString());

// The fields of a TSE QR text ("V0;client;type;data;number;counter;start;finish;algorithm;format;signature;key"),
// read from both ends, so process data holding ";" (an order text) do not shift them. None for another text.
struct TTseQrFelder {
    QString ClientID;
    QString Prozesstyp;
    QString Prozessdaten;
    qint64 Transaktion = -1;
    qint64 Signaturzaehler = -1;
    QString PublicKey;
};
std::optional<TTseQrFelder> LiesTseQrText(const QString& qr);
// The QR text with its process data left out, as an order's record keeps it.
QString TseQrOhneDaten(const QString& qr);
// Whether a stored record (its TSE serial and QR text) belongs to the TSE of `seriennummer` / `publicKey`:
// by the serial when both name one, else by the QR text's public key; a record or TSE that names neither counts.
bool DieselbeTse(const QString& zeileSeriennummer, const QString& zeileQr, const QString& seriennummer, const QString& publicKey);

#pragma once

#include "tills/fiscal/kassentse.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the TSE itself logged, for the settling of the TSE journal (tse_journal.h): a till that died around a
// TSE call may not know the number of the transaction it started, or what the TSE signed at its finish.

// One transaction as the TSE's own log keeps it: its start and, once finished, its finish.
struct TTseLogTransaktion {
    qint64 Nummer = -1;
    qint64 Startzeit = -1;        // Unix seconds; -1 when the start lies before what was read
    bool Beendet = false;
    QString Prozesstyp;           // of the finish
    QString Prozessdaten;         // of the finish
    qint64 Signaturzaehler = -1;  // of the finish
    qint64 Endzeit = -1;          // Unix seconds of the finish
    QString Signatur;             // of the finish, Base64
};

// The transactions whose log messages a TAR export holds (each entry the message followed by its 96-byte
// signature, in the layout of the software TSE's README), by number; entries of another layout are passed over.
QList<TTseLogTransaktion> TseLogTransaktionen(const QByteArray& tar);

// The transactions of the client whose start or finish the TSE logged since `seit`, read from the TSE's export
// filtered by time. Only the program's TSE (tse_dienst.h) can tell, and only once it has started; none otherwise.
std::optional<QList<TTseLogTransaktion>> TseLogbuch(TKassenTse& tse, const QString& clientId, const QDateTime& seit);
// The log messages of one transaction of the client (its start, and its finish once finished), read from the
// TSE's export filtered by number; none when the TSE cannot tell.
std::optional<QList<TTseLogTransaktion>> TseLogbuchNummer(TKassenTse& tse, const QString& clientId, qint64 nummer);

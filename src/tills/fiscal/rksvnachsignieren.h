#pragma once

#include "core/data/database.h"
#include "tills/fiscal/belegfiskal.h"

#include <QSqlDatabase>
#include <QString>

// Re-signing ("RKSV füllen"): the receipts of a cash box stored after a row number are signed again, in the
// order they were signed, each chained to the receipt before it: the first to the newest signed receipt of
// the cash box before the range. A receipt of the article "STARTBELEG" is signed as a start receipt (its chain
// value from the cash register id, its counter begun anew), a receipt whose note begins "Storno" as a
// cancellation. All in one write transaction under the chain's lock: either every receipt is signed again or
// none is.

struct TNachsignierDaten {
    int Firma = 0;
    qint64 NachPosition = 0;  // rows with a larger ID_Barverkaufspositionen
    TRksvBelegDaten Rksv;     // card, key, ZDA id, cash register id, serial, certificate texts
};

// Throws ETestException (kKeinVorherigerBeleg, kSignierungFehlgeschlagen, the counter's messages); the owner of
// the transaction rolls back. Returns the number of receipts signed.
int NachsigniereRksv(const TNachsignierDaten& daten, const QSqlDatabase& db = MainDb());

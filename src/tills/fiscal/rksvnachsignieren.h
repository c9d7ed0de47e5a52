#pragma once

#include "core/data/database.h"
#include "tills/fiscal/belegfiskal.h"

#include <QSqlDatabase>
#include <QString>

// Re-signing ("RKSV füllen") of either till: the receipts of a cash box (firm and cash register id, in the
// till's own table: the shop's and the restaurant's chains are apart) stored after a row number are signed
// again, in the order they were signed, each chained to the receipt before it: the first to the newest signed
// receipt of the cash box before it.
//
// What the card has signed stays as it is: the re-signing begins at the first receipt of the range that wants
// a signature (unsigned, or signed while the security device had failed and the card is ready now) and signs
// from there every receipt of the cash box, since each chain value is the receipt before it. A second run finds
// nothing left and changes nothing.
//
// A receipt of the article "STARTBELEG" is signed as a start receipt (its chain value from the cash register id,
// its counter begun anew), a receipt whose note begins "Storno" as a cancellation. All in one write
// transaction under the chain's lock: either every receipt is signed again or none is. Each update names the
// signature it read and must change every row of the receipt: a workstation that signed a receipt meanwhile
// (one that does not take the chain's lock) stops the run instead of being overwritten. The restaurant's codes
// for the waiter phones (OCRText, QRData) are left as they are.

struct TNachsignierDaten {
    int Firma = 0;
    qint64 NachPosition = 0;  // rows with a larger ID_Barverkaufspositionen
    TRksvBelegDaten Rksv;     // card, key, ZDA id, cash register id, serial, certificate texts
    TBonTabelle Tabelle = TBonTabelle::Barverkaeufe;
};

// Throws ETestException (kKartendatenFehlen, kKeinVorherigerBeleg, kSignierungFehlgeschlagen, the counter's
// messages, kNachsigniertAnderswo); the owner of the transaction rolls back. Returns the number of receipts signed.
int NachsigniereRksv(const TNachsignierDaten& daten, const QSqlDatabase& db = MainDb());

inline const QString kNachsigniertAnderswo = QStringLiteral(
    "Der Beleg %1-%2 wurde inzwischen an einem anderen Arbeitsplatz geändert!\rEs wurde nichts neu signiert.");
inline const QString kKartendatenFehlen = QStringLiteral(
    "Die Daten der Signaturkarte (ZDA, Seriennummer) fehlen!\rDie Karte wird beim nächsten Start der Kasse gelesen.");

#pragma once

#include "core/data/database.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/zahlungsartaendern.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The storno of a stored restaurant receipt: a new receipt under the next number of the cancelled receipt's
// period whose rows mirror the cancelled rows with negated quantities and amounts and the remark "Storno von
// Barverkauf Nr. <n>". In one write transaction it gives the stock back, corrects the statistics, posts the
// negative amounts to the restaurant cash book and signs the storno for RKSV (as a cancellation) or records it
// in the TSE, last before the commit. The storno is open (Status 0), whatever the cancelled receipt is, so the
// next day closing takes both. A receipt is cancelled at most once and a storno never: the cancelled rows are
// read under the transaction's lock after the number row, so of two tills cancelling one receipt one wins.
// The storno by transaction id (a waiter's phone) also puts the cancelled lines back on their table.

// The till at the time of the storno.
struct TGastroStornoLage {
    TGastroAbrechnungsOptionen O;  // the stock location, statistics, cash book, the RKSV and TSE settings
    TGastroFiskal Fiskal;          // the signature card (KartenleserTrust) and the till's TSE (ready by its own state)
    bool Startbeleg = false;       // the zero-receipt routine runs
    QDateTime RundenZeitStempel;   // the round stamp of the till's last opening: the returned lines carry it
};

// The write of the storno (joining the caller's transaction when one is open): refusals and errors are thrown,
// the owner of the transaction rolls back. `zeilenZurueck`: the cancelled lines go back onto their table as new
// open lines. The number of a finished TSE transaction goes into `tseNummer` as soon as it exists. Returns the
// storno's period and number.
TBarverkaufNummer SchreibeGastroStorno(const TStornoQuelle& quelle, const QDateTime& zeit, const TGastroStornoLage& lage,
                                       bool zeilenZurueck, const QSqlDatabase& db, qint64& tseNummer);

// The receipt that replaces a cancelled one with another payment kind: the stored rows as they were, under the
// next number of the same period with the kind `zahlungsart` (BarBetrag2 the total for cash, else 0), their
// stock and statistics booked again, "Kassenverkauf" in the cash book, signed for RKSV or recorded in the TSE
// last (joining the caller's transaction).
TBarverkaufNummer SchreibeGastroNeu(const TStornoQuelle& quelle, int zahlungsart, const QDateTime& zeit, const TGastroStornoLage& lage,
                                    const QSqlDatabase& db, qint64& tseNummer);

// The restaurant's receipts for the change of a payment kind ("ZAÄ"): BarverkaeufeGastro and KassenbuchGastro
// with the till's cash-book switch; a signed receipt is replaced by SchreibeGastroStorno and SchreibeGastroNeu;
// with RKSV the signing tool's exchange files are removed after every attempt.
TZahlungsartKasse GastroZahlungsartKasse(const TGastroStornoLage& lage);

// The storno of the receipt selected in the list of today's receipts, as the till's "Storno" runs it: the card,
// the TSE, the question "Storno-Generierung starten?", the transaction; a failure is shown as "Ein Fehler ist
// aufgetreten! ..." and logged as "Fehler Barverkaufstorno: ...". With RKSV the signing tool's exchange files are
// removed afterwards. True when the storno was stored.
bool StorniereGastroBon(const TStornoQuelle& quelle, const TGastroStornoLage& lage, const QSqlDatabase& db = MainDb());

// The storno of the receipt that carries `transactionId` (a waiter's phone cancelled its card payment): no
// question, no message box; the answer is "OK" after the commit, otherwise the reason. A storno asked for while
// a transaction of the till is open (a settlement waiting for its signing device) does not join it: it answers
// kStornoSpaeter and writes nothing, so the job is run again once the till is free.
QString StorniereGastroBonNachTransactionID(const QString& transactionId, const TGastroStornoLage& lage,
                                            const QSqlDatabase& db = MainDb());

inline const QString kStornoOk = QStringLiteral("OK");
inline const QString kKarteFehlerhaft = QStringLiteral("Fehlerhafter Kartenleser oder Karte!");
inline const QString kKeineRechnungZurTransactionID = QStringLiteral("keine Rechnung unter dieser TransactionID");
inline const QString kStornoSpaeter = QStringLiteral("Die Kasse bucht gerade, der Storno wird später ausgeführt.");
inline const QString kStornoLagerzubuchung = QStringLiteral("Lagerzubuchung Gastrobonstorno");

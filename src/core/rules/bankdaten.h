#pragma once

#include <QString>

// The checks of bank details before they are stored: IBAN and BIC go into the payment codes of invoices and
// dunning letters, where a typing error sends a customer's money nowhere. Every form that stores them (firm
// data, suppliers, employees) checks through these two routines.

// The IBAN as it is stored and checked: blanks removed, letters upper case.
QString IbanKompakt(const QString& iban);
// Empty when `iban` is empty or a valid IBAN (the length of its country's IBANs, check digits by mod 97);
// otherwise the German message that says what is wrong.
QString PruefeIban(const QString& iban);

// The BIC as it is stored and checked: blanks removed, letters upper case.
QString BicKompakt(const QString& bic);
// Empty when `bic` is empty or has the form of a BIC (4 letters of the bank, 2 letters of the country,
// 2 letters or digits of the place, optionally 3 of the branch); otherwise the German message.
QString PruefeBic(const QString& bic);

class TDataSet;
// Before a row with bank details is posted: an IBAN or BIC that is new or changed is checked; a wrong one
// shows its message and aborts the post silently (EAbort), the row staying in edit state. A valid one is
// stored compact. Values left as they were are not checked again, so an older row can still be saved.
void BankdatenVorDemSpeichern(TDataSet& row, const QString& ibanFeld, const QString& bicFeld);

#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>

// The till PIN of an employee (column PIN of Angestellte): a salted hash of the digits, or on an older database
// still the number itself. The tills take a PIN as a whole number, so "0815" and "815" are one PIN.

// A typed PIN as the tills compare it: a whole number without leading zeros; anything else as typed.
QString NormalisierteAngestelltenPin(const QString& pin);
// Does the typed PIN match the stored value? Hashes by their check, the numbers of older databases as
// numbers; an empty PIN or an empty stored value never matches.
bool AngestelltenPinPasst(const QString& pin, const QString& gespeichert);

// Iterations of the PIN hashes: a PIN is checked against every other employee's when it is saved.
constexpr int kPinHashIterationen = 20000;
// The stored form of a typed PIN (a hash; empty text for no PIN).
QString HashAngestelltenPin(const QString& pin);

// The waiter phones' form of a PIN. Their bridge runs a fixed statement with the PIN the phone sends and can
// only compare what the database server computes, so beside the slow hash above each employee keeps a random
// salt and the SHA-256 (lower-case hex) of the salt followed by the PIN without leading zeros (the tills'
// "0815" is "815" there too). A PIN of zeros only, or none, has no phone form: the phones cannot log in with it.
struct THandyPin {
    QString Salz;  // PinHandySalz: 32 hex digits
    QString Hash;  // PinHandyHash: 64 hex digits; empty for no phone form
};
THandyPin HandyPinPaar(const QString& pin);
// The check the bridge's statement makes in SQL, for the tests and the program's own use.
bool HandyPinPasst(const QString& pin, const THandyPin& paar);
// Writes the phone form of `pin` to the employee (both columns empty without one).
void SchreibeHandyPin(int idAng, const QString& pin, const QSqlDatabase& db = MainDb());

// The PIN login of the tills: the employee whose BenutzerLogin is `benutzerLogin` (exact) and whose PIN is
// `pin`. Returns its ID_Ang, or -1 when no employee matches (also for an empty PIN or an employee without
// one). A PIN still kept as a number by an older database is compared as such and stored as a hash after
// the first successful login; an employee without the phones' form of the PIN gets it then as well.
int PruefeAngestelltenPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db = MainDb());

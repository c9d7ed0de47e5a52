#pragma once

#include <QString>

// The till PIN of an employee (column PIN of Angestellte): a salted hash of the digits, or on an older database
// still the number itself. The tills take a PIN as a whole number, so "0815" and "815" are one PIN.

// A typed PIN as the tills compare it: a whole number without leading zeros; anything else as typed.
QString NormalisierteAngestelltenPin(const QString& pin);
// Does the typed PIN match the stored value? Hashes by their check, the numbers of older databases as
// numbers; an empty PIN or an empty stored value never matches.
bool AngestelltenPinPasst(const QString& pin, const QString& gespeichert);

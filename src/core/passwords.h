#pragma once

#include <QString>

// Passwords of program users (table Rechte) are kept as salted PBKDF2-HMAC-SHA256 hashes and compared
// here, never in SQL. Stored form: "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in
// base64 without padding), so a later, stronger iteration count still verifies older hashes.

// Iterations for new hashes.
constexpr int kPasswordHashIterations = 600000;

// A new stored value for `password`. The empty password stays the empty text: it is a new user's default
// and matches an empty entry.
QString HashPassword(const QString& password);
// The same with its own iteration count (kept between 1000 and 10,000,000), for secrets with a cost of their
// own, such as the employees' till PINs.
QString HashPassword(const QString& password, int iterations);

// True when `stored` is in the hash form above (anything else is a clear text of an older database).
bool IsPasswordHash(const QString& stored);
// The iterations of a stored hash; 0 for anything that is no hash.
int PasswordHashIterations(const QString& stored);

// Does the typed password match the stored value? Hashes are recomputed and compared in constant time;
// an empty stored value matches only an empty entry; a stored clear text (older databases) is compared
// exactly, letter case included. A malformed hash matches nothing.
bool VerifyPassword(const QString& typed, const QString& stored);

// True when a successful login should replace the stored value by a hash of the typed password:
// a non-empty clear text of an older database.
bool PasswordNeedsRehash(const QString& stored);

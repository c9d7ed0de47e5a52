#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

// The till PIN of an employee (column PIN of Angestellte): a salted hash of the digits, or on an older database
// still the number itself. The tills take a PIN as a whole number, so "0815" and "815" are one PIN.

// A typed PIN as the tills compare it: a whole number without leading zeros; anything else as typed.
QString NormalisierteAngestelltenPin(const QString& pin);
// Does the typed PIN match the stored value? Hashes by their check, the numbers of older databases as
// numbers; an empty PIN or an empty stored value never matches.
bool AngestelltenPinPasst(const QString& pin, const QString& gespeichert);

// Iterations of the PIN hashes. A PIN of four digits has only 10,000 values, so the hash is what stands
// between a copy of the employee table and the PINs: at this count one check costs about 0.2 s of one core
// (bench/angestelltenpin_bench.cpp), trying all four-digit PINs against one employee's form more than half
// an hour. A graphics card or many cores do it many times faster: a short PIN protects against a guess at
// the till (with the waits of pinsperre.h), not against someone who has the table and time. A PIN is only
// ever checked for the one employee its login names, so a till pays one such check per login.
constexpr int kPinHashIterationen = 900000;
// The stored form of a typed PIN (a hash; empty text for no PIN).
QString HashAngestelltenPin(const QString& pin);
// A stored PIN that is renewed at its next successful login: a number of an older database or a hash of
// fewer iterations than a new one gets.
bool AngestelltenPinVeraltet(const QString& gespeichert);

// The waiter phones' form of a PIN. Their bridge runs a fixed statement with the PIN the phone sends and can
// only compare what the database server computes, so beside the slow hash above each employee keeps a random
// salt and a chain of SHA-256 (lower-case hex) that both servers compute in plain SQL: the first link is the
// hash of the salt followed by the PIN without leading zeros (the tills' "0815" is "815" there too), each of
// `Runden` further links the hash of the link before followed by the PIN. The method and the rounds are kept
// beside the hash, so a form written before the chain (no method, one hash) still logs in and is renewed when
// the PIN is next set or typed at a till. A PIN of zeros only, or none, has no phone form: the phones cannot
// log in with it.
inline const QString kHandyPinVerfahren = QStringLiteral("SHA256-Kette");
// Rounds of a new form, and how many the bridge's statement hashes per step of its recursion (MariaDB stops
// a recursion after 1,000 steps unless the session allows more, and the bridge cannot set it).
constexpr int kHandyPinRunden = 80000;
constexpr int kHandyPinRundenJeSchritt = 100;
struct THandyPin {
    QString Salz;       // PinHandySalz: 32 hex digits
    QString Hash;       // PinHandyHash: 64 hex digits; empty for no phone form
    QString Verfahren;  // PinHandyVerfahren: kHandyPinVerfahren, empty for the older single hash
    int Runden = 0;     // PinHandyRunden: links after the first
};
THandyPin HandyPinPaar(const QString& pin);
// The check the bridge's statement makes in SQL, for the tests and the program's own use.
bool HandyPinPasst(const QString& pin, const THandyPin& paar);
// A form that is missing or weaker than a new one (renewed when the PIN is known again).
bool HandyPinVeraltet(const THandyPin& paar);
// The four columns of the phone form, as they are written.
QVariantMap HandyPinSpalten(const THandyPin& paar);
// Writes the phone form of `pin` to the employee (all columns empty without one).
void SchreibeHandyPin(int idAng, const QString& pin, const QSqlDatabase& db = MainDb());
// The bridge's login statement (login and PIN bound in this order, result BenutzerLogin, ID_Ang) for MariaDB
// (`mariadb`) or PostgreSQL: the chain above computed by the server for the employees of that login.
QString HandyPinAnmeldeAbfrage(bool mariadb);
// The bridge counts no wrong PINs: it runs its statement and nothing else. So the servers get a login check
// of their own, the function HandyPinAnmeldung(login, pin): it reads the login's row of wrong PINs in
// PinFehlversuche (workstation kPinSperreHandys) under its lock, refuses during a wait measured by the
// server's clock, computes the chain above, clears the count on a match and counts a miss (the waits and
// the log row of TPinSperre), and returns the matching ID_Ang or null. Its statement for the server
// (`mariadb` or PostgreSQL), which replaces an older one:
QString HandyPinPruefungAnlegen(bool mariadb);
// The bridge's login statement calling it, with the columns and parameters of HandyPinAnmeldeAbfrage.
QString HandyPinSperrAbfrage();
// Makes the function on the server of `db`; the server's reason when it cannot (no right to create
// functions, binary logging without the trust of function creators, the embedded database).
std::optional<QString> LegeHandyPinPruefungAn(const QSqlDatabase& db);

// The PIN login of the tills: the employee whose BenutzerLogin is `benutzerLogin` (exact) and whose PIN is
// `pin`. Returns its ID_Ang, or -1 when no employee matches (also for an empty PIN or an employee without
// one). A PIN still kept as a number by an older database, or as a hash of fewer iterations, is compared as
// it is and stored anew (AngestelltenPinVeraltet) after the first successful login; an employee without the
// phones' form of the PIN gets it then as well.
int PruefeAngestelltenPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db = MainDb());
// The same for the one employee `idAng` (an approval names him, with or without a login): true when the PIN is
// his, his forms renewed as above.
bool PruefeAngestelltenPinVon(int idAng, const QString& pin, const QSqlDatabase& db = MainDb());

#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>

// The rules of the employees (table Angestellte) behind the employee form, and the PIN check of the tills.
//
// PINs: the column PIN holds a salted PBKDF2 hash of the digits typed (the form never shows it); an empty
// value means no PIN is set, and such an employee cannot log in by PIN. Every PIN belongs to one employee of
// the database only (the employees are shared by all firms of a database).

inline const QString kKeinRechtAngestellte = QStringLiteral("Sie haben nicht die Berechtigung um Angestelltedaten zu ändern!");
inline const QString kPinKeineZahl = QStringLiteral("Die PIN darf nur aus Ziffern bestehen!");
inline const QString kPinVergeben = QStringLiteral("Diese PIN ist bereits einem anderen Angestellten zugeordnet!");

// Iterations of the PIN hashes: a PIN is checked against every other employee's when it is saved.
constexpr int kPinHashIterationen = 20000;

// The till login a new employee gets from the name: its first 20 characters, blanks included.
QString StandardLogin(const QString& name);
// The login after the name field was left: a new row always takes the name's; an existing row only when its
// login is blank.
QString LoginNachName(const QString& name, const QString& login, bool neu);

// A PIN as typed: one to nine digits.
bool PinGueltig(const QString& pin);
// The stored form of a typed PIN (a hash; empty text for no PIN).
QString HashAngestelltenPin(const QString& pin);
// Whether another employee than `ausserIdAng` already has this PIN.
bool PinVergebenAn(const QString& pin, int ausserIdAng, const QSqlDatabase& db = MainDb());
// Checks a typed PIN for the employee `idAng` and returns the value to store: throws ETestException with
// kPinKeineZahl or kPinVergeben.
QString NeuerPinWert(const QString& pin, int idAng, const QSqlDatabase& db = MainDb());

// The PIN login of the tills: the employee whose BenutzerLogin is `benutzerLogin` (exact) and whose PIN is
// `pin`. Returns its ID_Ang, or -1 when no employee matches (also for an empty PIN or an employee without
// one). A PIN still kept as a number by an older database is compared as such and stored as a hash after
// the first successful login.
int PruefeAngestelltenPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db = MainDb());

// "Angest. löschen": needs brAngestelltendaten (else ETestException kKeinRechtAngestellte), logs
// "Angestellte: <name> wurde gelöscht" and deletes the row.
void LoescheAngestellten(int idAng, const QString& name, const QSqlDatabase& db = MainDb());

// The statement of the employee list: all employees, or those whose name begins with `suche` (bound).
QString AngestelltenSql(const QString& suche);

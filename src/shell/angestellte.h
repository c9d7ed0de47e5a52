#pragma once

#include "core/data/database.h"
#include "core/rules/angestelltenpin.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDataSet;

// The rules of the employees (table Angestellte) behind the employee form, and the PIN check of the tills.
//
// PINs: the column PIN holds a salted PBKDF2 hash of the digits typed (the form never shows it); an empty
// value means no PIN is set, and such an employee cannot log in by PIN. A PIN is always checked together with
// the login that names its employee, so two employees may have the same PIN; the form does not tell anyone
// which PINs the others have.

inline const QString kKeinRechtAngestellte = QStringLiteral("Sie haben nicht die Berechtigung um Angestelltedaten zu ändern!");
inline const QString kPinKeineZahl = QStringLiteral("Die PIN darf nur aus Ziffern bestehen!");

// The till login a new employee gets from the name: its first 20 characters, blanks included.
QString StandardLogin(const QString& name);
// The login after the name field was left: a new row always takes the name's; an existing row only when its
// login is blank.
QString LoginNachName(const QString& name, const QString& login, bool neu);

// A PIN as typed: one to nine digits.
bool PinGueltig(const QString& pin);
// Checks a typed PIN and returns the value to store: throws ETestException with kPinKeineZahl.
QString NeuerPinWert(const QString& pin);

// The till login names an employee at the PIN pad and the waiter login, so it belongs to one employee of
// the database (the firms share the employees): letter case and surrounding blanks do not make another
// login. An employee with a PIN needs one.
inline const QString kLoginVergeben = QStringLiteral("Dieser Benutzer-Login ist bereits einem anderen Angestellten zugeordnet!");
inline const QString kLoginFehlt = QStringLiteral("Ein Angestellter mit PIN braucht einen Benutzer-Login!");
// Throws ETestException with kLoginFehlt (empty login, `hatPin`) or kLoginVergeben (another employee than
// `idAng` has it).
void PruefeBenutzerLogin(const QString& login, int idAng, bool hatPin, const QSqlDatabase& db = MainDb());
// Two workstations saving employees at once: the save takes the employees' lock first, inside the write's
// transaction (on the servers the row "Angestellte" of Schreibsperren, made when missing, for update, so the
// lock exists whatever else the database holds; SQLite's write transaction holds the whole file), so a second
// save waits for the first's commit and then finds its login. Only in an open transaction.
void SperreAngestellte(const QSqlDatabase& db = MainDb());
// What the save of an employee row decides under that lock (TDataSet::BeforeWrite): takes it, checks the
// login (PruefeBenutzerLogin) and a newly typed PIN (`neuerPin`, empty = unchanged; NeuerPinWert) and
// writes the PIN's stored forms into the row. The PIN's slow forms are made before the lock.
void AngestellterVorDemSchreiben(TDataSet& row, const QString& neuerPin, const QSqlDatabase& db = MainDb());
// What an older database brings along and the program does not guess at: one line per employee without a
// login and per login that several employees share ("Benutzer-Login \"team\" mehrfach vergeben: Angestellte 1, 4").
QStringList LoginMaengel(const QSqlDatabase& db = MainDb());

// "Angest. löschen": needs brAngestelltendaten (else ETestException kKeinRechtAngestellte), logs
// "Angestellte: <name> wurde gelöscht" and deletes the row.
void LoescheAngestellten(int idAng, const QString& name, const QSqlDatabase& db = MainDb());

// The statement of the employee list: all employees, or those whose name begins with `suche` (bound).
QString AngestelltenSql(const QString& suche);

#pragma once

#include "core/rules/lookups.h"

#include "core/session.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class TQuery;
class QWidget;

// Messages of the login and the firm choice.
inline const QString kMeldungLoginFehlgeschlagen =
    QStringLiteral("Login fehlgeschlagen!\r\rÜberprüfen sie Benutzer- und Passworteingabe.");
inline const QString kMeldungGueltigeFirma = QStringLiteral("wählen Sie bitte eine gültige Firma aus der Liste!");
inline const QString kMeldungKeineFirma = QStringLiteral(
    "Es wurde keine Firma gewählt oder gefunden!\r\rStarten Sie das Programm neu um eine Firma zu wählen oder\r"
    "legen sie in den Einstellungen eine Firma an.");
inline const QString kProgrammTitel = QStringLiteral("VELMAR SAMMELFAKTURA");

// ---- Login -------------------------------------------------------------------------------------------

// True when the administrator's row asks for a login at start (its Login is 1).
bool LoginAmStartVerlangt(const QSqlDatabase& db);

// The 33 rights of the current row of a Rechte query: a right is granted when its column is 1. A column the
// database lacks grants nothing.
std::array<bool, BenutzerRechtCount> RechteAusZeile(const TQuery& row);

// Checks a user name and a typed password against Rechte. The name is looked up with the database's own
// text equality; the password is compared in code (see core/passwords.h). On success: CurrentUser is the
// row's Benutzer, EmployeeLoggedIn is true, UserRights come from the row's columns (Type plays no part),
// a stored clear text is replaced by its hash, and "Login Benutzer: <user>" is logged. On failure nothing
// in the session changes and false is returned; the caller shows kMeldungLoginFehlgeschlagen.
bool AnmeldungPruefen(const QSqlDatabase& db, const QString& benutzer, const QString& passwort);

// What the login decision needs of the main window.
struct TLoginHooks {
    // Sets the main window's caption.
    std::function<void(const QString& caption)> SetCaption;
    // Shows database name, firm name and user in the main window's status labels.
    std::function<void(const QString& datenbank, const QString& firma, const QString& benutzer)> ShowSessionLabels;
};

// The database name the status labels show: SqlDatabaseName on a server, else JetDatabaseName.
QString SessionDatenbankName();

// Settles who works for which firm on the main database, at start-up and after a database switch: the
// login dialog when the administrator asks for it, else the firm choice (or the only firm). Starts as
// "Administrator", not logged in, without any right and without a firm; the rights come only with its
// outcome: the user's own after a login, all of them without login. Without a firm afterwards it shows
// kMeldungKeineFirma and work goes on with CurrentFirma -1; with one it sets the caption and the labels.
// Returns true when the login was cancelled: the main window must close and the start-up stop.
// Database errors propagate as EDatenbankFehler.
bool RunLoginDecision(const TLoginHooks& hooks);

// "Firma wechseln" while another form is open: the firm must not change under its data.
inline const QString kMeldungFormulareSchliessen = QStringLiteral("Zuerst offene Formulare schließen! \r\roffenes Formular: ");

// The first visible window of the application other than the main window (whose name begins with
// "frm_hauptfenster") and the windows whose names begin with one of `ausser`, or nullptr.
QWidget* ErstesOffenesFormular(const QStringList& ausser = {});

// "Firma wechseln": refuses with kMeldungFormulareSchliessen + the open form's caption while another form
// is visible; otherwise shows the firm choice and then sets the caption and the status labels, whatever was
// chosen (closing the choice keeps the current firm). The user and the rights stay as they are. The
// temporary offers are cleaned as at start-up, and those of this program run with them: no form that
// showed them is open any more.
void FirmaWechseln(const TLoginHooks& hooks);

// Temporary offer rows (previews, `Status` -1): those older than a week, which runs that ended without
// cleaning up left behind, and with `sitzung` every one of that program run.
void TemporaereAngeboteLoeschen(const QSqlDatabase& db, const QDate& heute, const QString& sitzung = QString());

// ---- Users and rights ----------------------------------------------------------------------------------

// One user row of the users form (every row whose Type is not "Administrator").
struct TBenutzerZeile {
    QString Benutzer;
    std::array<bool, BenutzerRechtCount> Rechte{};
};

// "select * from Rechte where Type <> 'Administrator'", by name.
QList<TBenutzerZeile> ReadBenutzerListe(const QSqlDatabase& db);

// A new user: Type "Benutzer", Login 0, the given rights (a new row has all 33 at 0) and the password's
// hash, or the empty password when none is given.
void InsertBenutzer(const QSqlDatabase& db, const TBenutzerZeile& zeile, const QString& passwort);

// Stores name and the rights that the form edits (all but Benutzerrechte and Client_Server, which only the
// administrator row or a direct edit carries) of the user `alterName`; the password only when one is given.
void UpdateBenutzer(const QSqlDatabase& db, const QString& alterName, const TBenutzerZeile& zeile,
                    const std::optional<QString>& neuesPasswort);

// Deletes a user row; the administrator row is never deleted here.
void DeleteBenutzer(const QSqlDatabase& db, const QString& benutzer);

// The administrator row's login switch ("select Passwort,Login from Rechte where Type='Administrator'").
bool ReadAdministratorLogin(const QSqlDatabase& db);
// Stores the login switch and, when given, a new administrator password (as its hash).
void UpdateAdministrator(const QSqlDatabase& db, bool login, const std::optional<QString>& neuesPasswort);

// True when the rights the users form can switch: every right except Benutzerrechte and Client_Server.
bool RechtImBenutzerformular(TBenutzerRecht recht);

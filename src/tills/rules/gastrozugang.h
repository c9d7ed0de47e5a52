#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "tills/rules/kellneranmeldung.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QSqlDatabase>
#include <QString>
#include <span>

// Who may do what at the restaurant till, apart from the form: the four access levels as one table of control
// states, the question every privileged action asks, the happy-hour grid and the PIN check of the PIN pad.

enum class TGastroZugang { Voll, Gesperrt, Eingeschraenkt, EingeschraenktPlus };

// What a level does to a control: show it, enable it, or let it be written.
enum class TZugangsArt { Sichtbar, Aktiv, Schreibbar };

struct TZugangsSteuerung {
    const char* Name; // objectName of the control
    TZugangsArt Art;
    bool Voll, Gesperrt, Eingeschraenkt, EingeschraenktPlus;
    bool Wert(TGastroZugang zugang) const;
};

// Every control the levels govern, each with its state per level. The order page and the list of today's
// receipts with its "Storno" are in none of them: they stay usable at every level.
std::span<const TZugangsSteuerung> GastroZugangTabelle();
// The row of one control; nullptr for a control the levels do not govern.
const TZugangsSteuerung* GastroZugangZeile(const QString& name);

// The level of an employee: full, then restricted when flagged, then restricted-plus when flagged (the last
// decides, so both flags give Plus).
TGastroZugang GastroZugangFuer(const TAngestellteDaten& angestellter);
// A full-access employee: found and restricted in neither way.
bool IstVollzugriff(const TAngestellteDaten& angestellter);

// The privileged actions of the restaurant till. Each asks `GastroDarf` when it is entered, whatever its
// control shows, so a restricted waiter cannot reach one through a key or another window.
enum class TGastroAktion {
    Storno,                // cancelling a receipt of today: every level
    Tagesabschluss,        // "KASSE ABRECHNEN"
    Zwischenbericht,       // "X-BON"
    Einstellungen,         // the settings page
    Journal,               // the article journal page
    Kassenbuch,            // the cash-book page
    Rabatt,                // the table discount
    PreisManuell,          // "Preis manuell"
    Preisstufe,            // choosing the second or third price level
    UmsatzAngestellte,     // "Ein. Ang."
    Guthaben,              // a table's prepaid credit: full access
    PositionenVerschieben, // moving lines to another table: every level but the locked one
    Tischmenue,            // deleting a table's orders, renaming a table: full access
    Servicefunktionen, // the service keys: every level, each press approved by a full-access employee's PIN
    Zahlungsart,       // "ZAÄ", the payment kind of an open receipt: as the day closing
    Abrechnungsbelege, // the receipts of a closed day (reprint, preview, mail): full access
};
bool GastroDarf(TGastroZugang zugang, TGastroAktion aktion);

// The level at the floor plan after a waiter key. The plan holds the key's employee button (1 .. 20, as the
// lock's list chose it), not an employee number: the level is that of the employee the till's button names
// (`knopfAngestellte`: ed_nra1 .. ed_nra20). A key on no button ("KE", 0) leaves `ohneKnopf`, the level of
// whoever opened the plan. A button without employee ("-1"), a setting that is no number, or an employee no
// longer on file is `Gesperrt`: the key opens the plan but nothing privileged.
TGastroZugang SchluesselZugang(int knopf, const QStringList& knopfAngestellte, TGastroZugang ohneKnopf,
                               const QSqlDatabase& db = MainDb());
QString GastroAktionName(TGastroAktion aktion);
inline const QString kGastroKeinRecht = QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");

// Happy hour: the name of the grid box of that weekday and hour ("cb_d18", "cb_so24"); empty for the hours
// from 5 to 7, which have no box.
QString HappyHourBox(const QDateTime& zeit);
// Whether the box of that weekday and hour is among the ticked ones.
bool IstHappyHour(const QSet<QString>& angehakt, const QDateTime& zeit);
// Every box of the grid, Monday 8 to Sunday 4.
QStringList HappyHourBoxen();

// ---- PIN pad (the messages, the PIN check and the lock after wrong PINs are the waiter login's)
enum class TPinErgebnis { Leer, KeineZahl, Gesperrt, Falsch, Angemeldet };
// The message of a refused PIN; empty for a login.
QString PinMeldung(TPinErgebnis ergebnis);

// The whole check of one press of "Anmelden": blank and non-numeric PINs are refused before any query;
// after three wrong PINs in a row a login is refused for a minute. Every refusal of a typed PIN is logged
// with the login, never the PIN. `daten` is the employee on success and cleared otherwise.
TPinErgebnis PruefePinEingabe(const QString& benutzerLogin, const QString& eingabe, TAngestellteDaten& daten,
                              const QSqlDatabase& db = MainDb());
// After the PIN pad of an employee button: whether the employee it logged in is the button's. Logins were not
// unique in older databases, so a PIN may have matched another employee of the same login; that is refused
// as a wrong PIN (counted and logged) and the session's login is cleared.
bool KnopfAngestellterAngemeldet(const TAngestellteDaten& knopf, TSession& session = Session());
// Forgets the wrong tries of every login (a test, or a new program run).
void VergissPinFehlversuche();

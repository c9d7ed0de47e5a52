#pragma once

#include "core/data/database.h"
#include "core/rules/pinsperre.h"
#include "core/session.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <array>

// The waiter login of both tills without its form: the PIN as typed, the check against the employee table,
// the program rights an employee's till restrictions give, and the opening cash of the day.

inline const QString kKeinAngestellter = QStringLiteral("Sie müssen mindestens einen Angestellten anlegen!");
inline const QString kPinLeer = QStringLiteral("geben sie bitte einen PIN ein");
inline const QString kPinKeineGanzzahl = QStringLiteral("PIN-Code muß eine Zahl sein!");
inline const QString kAnmeldungFehler = QStringLiteral("Fehler bei der Anmeldung!\r\rÜberprüfen sie Benutzer und Passwort/PIN");

// What a typed PIN is refused with before any query runs: kPinLeer for blanks, kPinKeineGanzzahl for anything
// but one to nine digits (surrounding blanks allowed); empty text for a PIN that may be checked.
QString PinEingabeFehler(const QString& pin);

// How many employees the login can offer (all firms share them).
int AnzahlAngestellte(const QSqlDatabase& db = MainDb());

// The employee with this login and PIN, compared as a whole number in code ("0042" is the stored 42). The
// record is cleared first and filled with ReadAngestellteDaten only for a match; returns `Gefunden`.
bool CheckAnmeldung(const QString& benutzerLogin, const QString& pin, TAngestellteDaten& daten, const QSqlDatabase& db = MainDb());

// The program rights of a logged-in employee: a restricted one (either till restriction) keeps only the
// till entry, the customer and article data the employee's own rights allow, and with both restrictions the
// day closings; every other employee gets all rights.
std::array<bool, BenutzerRechtCount> KellnerRechte(const TAngestellteDaten& angestellter);

// Wrong PINs in a row per login: the one count of every PIN entry of the tills (core/rules/pinsperre.h).
using TAnmeldeSperre = TPinSperre;
TAnmeldeSperre& AnmeldeSperre();

// The outcome of one login attempt as the form shows it.
struct TAnmeldeErgebnis {
    bool Angemeldet = false;
    QString Meldung;  // empty on success
    bool PinLeeren = false;
};

// One login attempt: refuses a malformed PIN and a login that is locked without a query, checks the PIN,
// logs every failure with the login (never the PIN) and counts it. The session gets the attempt's outcome:
// CurrentAngestellter the record (empty after a failure), and on success EmployeeLoggedIn and the rights of
// KellnerRechte; a failure clears UserRights and EmployeeLoggedIn, so no right of an earlier employee stays.
TAnmeldeErgebnis MeldeKellnerAn(const QString& benutzerLogin, const QString& pin, TSession& session = Session(),
                               const QSqlDatabase& db = MainDb());

// The opening cash of the day: the amount as one "Einlage" income row (gross = amount, no VAT, cash) into the
// retail and/or the restaurant cash book, both in one transaction. Nothing for an amount of 0 or without a
// cash book. Returns the number of cash books booked. Each row names the till whose drawer it fills (0: none
// known).
int BucheAnfangsbestand(double betrag, bool kassenbuchShop, bool kassenbuchGastro, int firma = Session().CurrentFirma,
                        const QSqlDatabase& db = MainDb(), int kassaShop = 0, int kassaGastro = 0);

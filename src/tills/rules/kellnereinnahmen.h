#pragma once

#include "core/data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// "Kellnereinnahmen": a waiter sees what he has taken since the last day closing, after logging in with his
// login name and PIN or by plugging in his waiter key.

inline const QString kKellnerLoginFehlgeschlagen = QStringLiteral("Login fehlgeschlagen!\r\rÜberprüfen sie Benutzer- und Passworteingabe.");
inline const QString kKellnerAngestellteFalsch = QStringLiteral("überprüfen sie die Angestellten in den Kasseneinstellungen!");
inline const QString kKellnerAngestellteFehlt = QStringLiteral("Angestellte wurde nicht gefunden!");

// What the key field does with its text after a change.
struct TSchlossAuswertung {
    bool Leeren = false;  // the field is emptied ("OUT", or a text too long for any key)
    int Schloss = 0;      // the lock 1 .. 20 whose number the key carries, 0 none (only after a closing "OUT")
    bool Geprueft = false;  // the text ended in "OUT": the key was looked up (Knopf 0: not registered)
};
// The reader sends the key number followed by "OUT" when the key is pulled. The key is lock N (of the floor
// plan's twenty) when lock number N, trimmed, has at least 19 characters and occurs in the text, case not
// counted; the highest N wins. A text of exactly "OUT", or of more than 19 characters, is dropped.
TSchlossAuswertung WerteKellnerschlossAus(const QString& text, const QStringList& schlossnummern);

// The employee of button N (1 .. 20) from the till's button settings (ed_nra1 .. ed_nra20): his ID, nothing
// for "-1" or a button out of range; kKellnerAngestellteFalsch thrown (ETestException) for a setting that is
// no whole number, kKellnerAngestellteFehlt for an ID without employee.
std::optional<int> KellnerVonKnopf(int knopf, const QStringList& knopfAngestellte, const QSqlDatabase& db = MainDb());

struct TKellnerEinnahmen {
    int ID_Ang = -1;
    QString BenutzerLogin;
    double Einnahmen = 0;
};
// The login with name and PIN: ETestException with the PIN's own message for a PIN that is no number
// ("PIN-Code muß eine Zahl sein!"), kKellnerLoginFehlgeschlagen for a wrong one. The PIN is compared in code
// and never logged; the login is logged ("Login Benutzer: <login> für Einnahmen"), a wrong PIN as "Login für
// Einnahmen fehlgeschlagen: Benutzer <login>". Wrong PINs count in the login's one count of the tills
// (core/rules/pinsperre.h): during a wait kAnmeldungGesperrt, the PIN unchecked.
TKellnerEinnahmen KellnerEinnahmenMitPin(const QString& benutzerLogin, const QString& pin, int firma, int kassa,
                                        const QSqlDatabase& db = MainDb());
// The login by key: the employee of the key's button, the key standing for his PIN; logged likewise.
TKellnerEinnahmen KellnerEinnahmenMitSchluessel(int idAng, int firma, int kassa, const QSqlDatabase& db = MainDb());

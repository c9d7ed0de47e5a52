#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <optional>

// Who sees and uses what at the retail till, apart from the form: the four views, the approval of protected
// commands by an entitled employee's PIN, and the seller chosen by a quick-login button.

// The views of the till: full access, restricted, restricted-plus (the day closing and the cash book stay
// usable) and the locked view of the service key.
enum class TKassenAnsicht { Voll, Eingeschraenkt, EingeschraenktPlus, Gesperrt };

// What a view shows (the day-closing page's panels, buttons and labels) and enables (the pages).
struct TAnsichtWerte {
    bool pnl_rechtsaussen = false;
    bool pnl_mitte = false;
    bool btn_kassa_abrechnen = false;
    bool lbl_gesamt3 = false;
    bool ed_gesamt_heute = false;
    bool btn_tagesabrechnung = false;
    bool lbl_bonsheute = false;
    bool ts_journal = false;
    bool ts_einstellungen = false;
    bool ts_kassenjournal = false;
    bool ts_lagerzugang = false;
};
TAnsichtWerte AnsichtWerte(TKassenAnsicht ansicht);

// An employee entitled to the till's protected commands (hand prices and discounts for others, unlocking, the
// service keys): found and restricted in neither way.
bool HaeltKassenrecht(const TAngestellteDaten& angestellter);
// Whether the one operating the till holds that right himself: the employee logged in at the till, or
// without an employee login the program user with the right to the till's settings.
bool BedienerHatKassenrecht();
// The entitled employees who have a PIN, by login: they may approve.
QList<TAngestellteDaten> BerechtigteMitPin(const QSqlDatabase& db = MainDb());
// How an approval names the employee: his login, or without one (an older database) name and number.
QString FreigabeName(const TAngestellteDaten& a);
// Whether `pin` is the PIN of the entitled employee `a` (checked for him alone, his forms renewed).
bool BerechtigterPinPasst(const TAngestellteDaten& a, const QString& pin, const QSqlDatabase& db = MainDb());
// The entitled employee an approval names by his number or his login (letter case aside); nothing for another.
std::optional<TAngestellteDaten> BerechtigterNach(const QList<TAngestellteDaten>& berechtigte, const QString& eingabe);

inline const QString kFreigabeWer = QStringLiteral("Wer gibt frei? Nummer oder Benutzer-Login des berechtigten Angestellten:");
inline const QString kFreigabeWerUnbekannt = QStringLiteral("Kein berechtigter Angestellter mit dieser Nummer oder diesem Benutzer-Login!");
inline const QString kFreigabePin = QStringLiteral("PIN des berechtigten Angestellten");
inline const QString kFreigabeFalsch = QStringLiteral("Falsche PIN: die Freigabe wurde nicht erteilt!");
inline const QString kFreigabeKeinePin =
    QStringLiteral("Kein berechtigter Angestellter hat eine PIN. Die Funktion ist nur mit dem Recht für die Kasseneinstellungen möglich.");

// The approval of a protected command. With `immerFragen` false an operator who holds the right himself
// passes at once; otherwise an entitled employee approves: when more than one may, he names himself by his
// number or login (the prompt lists them), then his PIN is asked (masked) and checked for him alone. Wrong PINs count against that employee
// at this workstation, with the waits of TPinSperre, so a guesser locks out only the one whose PIN he tries
// (the count is the one of his PIN login here; without a login, one by his number). While no entitled employee has a PIN, the
// program user's right to the till's settings decides. Every approval and refusal is logged with the command
// and the name (never the PIN). Nothing when cancelled; else the name of the one who approved, or the
// refusal's message in `meldung`.
struct TFreigabe {
    bool Erteilt = false;
    QString Von;
    QString Meldung;  // why it was refused; empty when cancelled
};
TFreigabe KassenFreigabe(const QString& anlass, bool immerFragen, const QSqlDatabase& db = MainDb());

// The seller of a quick-login button from the number its settings hold: "-1" and an empty name for none or
// when the employee is gone (with its message), or for a number that is none.
struct TVerkaeufer {
    QString Id = QStringLiteral("-1");
    QString Name;
    QString Meldung;
};
inline const QString kSchnellanmeldungPruefen = QStringLiteral("überprüfen sie die Angestellten in den Einstellungen!");
inline const QString kAngestellteNichtGefunden = QStringLiteral("Angestellte wurde nicht gefunden!");
TVerkaeufer SchnellAnmeldung(const QString& nummer, const QSqlDatabase& db = MainDb());

inline const QString kAnmeldungAktivieren =
    QStringLiteral("Sie müssen zuerst die Anmeldung für Angestellte aktivieren!\r\rGehen sie dazu im Hauptfenster auf "
                   "Einstellungen/Diverses und\rsetzen sie das Hakerl *Angestellten-Anmeldung (LOGIN)*.");

// The lock "*" of the till opens only with an entitled employee's PIN: it is set only while such a PIN
// exists, or nobody could open it again.
bool BerechtigterMitPinDa(const QSqlDatabase& db = MainDb());
inline const QString kSperreOhnePin =
    QStringLiteral("Die Kasse kann nicht gesperrt werden: kein berechtigter Angestellter hat eine PIN, mit der sie wieder entsperrt "
                   "werden könnte.\r\rVergeben Sie zuerst unter Stammdaten/Angestellte einem Angestellten ohne Einschränkung an der "
                   "Kasse eine PIN.");

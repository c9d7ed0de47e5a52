#pragma once

#include "core/arbeitsplatz.h"
#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// One count of wrong PINs for every place a PIN is typed (the waiter login, the PIN pad, the waiter takings,
// the approval PIN of protected commands and the key lock, the phones' login as the program checks it). A PIN
// is always typed for a named employee, so the count is kept per employee login and workstation in the
// table PinFehlversuche: one who guesses locks out only the employee whose PIN he tries, at that workstation,
// and neither a restart nor a second instance of the program on the workstation frees a wait: three wrong PINs in a row are free, then every further try waits, and the wait doubles with each
// wrong one (one minute, two, four ... at most an hour). The start of each wait is logged once, never the
// PIN. A right PIN clears the count. The phones' bridge counts in rows of its own (kPinSperreHandys) through
// the server-side login check of angestelltenpin.h.

// What the tills say while a wait runs.
inline const QString kAnmeldungGesperrt =
    QStringLiteral("Zu viele falsche PIN-Eingaben!\r\rDie Anmeldung ist vorübergehend gesperrt. Bitte später noch einmal versuchen.");

class TPinSperre {
public:
    static constexpr int kVersuche = 3;
    static constexpr int kErsteWartezeit = 60;
    static constexpr int kLaengsteWartezeit = 3600;
    // The wait the `fehler`-th wrong PIN in a row starts, in seconds (0 for the free ones).
    static int WartezeitNach(int fehler);

    // The count of the workstation `arbeitsplatz`, this machine unless named.
    explicit TPinSperre(const QString& arbeitsplatz = Arbeitsplatzname());
    const QString& Arbeitsplatz() const { return m_arbeitsplatz; }

    // Seconds still to wait before `wer` may try again; 0 when a PIN may be checked now.
    int Wartezeit(const QString& wer, const QDateTime& jetzt, const QSqlDatabase& db = MainDb()) const;
    bool Gesperrt(const QString& wer, const QDateTime& jetzt, const QSqlDatabase& db = MainDb()) const {
        return Wartezeit(wer, jetzt, db) > 0;
    }
    // Counts a wrong PIN of `wer`; from the third on it starts a wait, which is logged with `anlass` (the
    // place, the login: no PIN). The row is read under its lock and changed only from the count read, so
    // two instances or a second workstation never lose a wrong PIN.
    void Fehlschlag(const QString& wer, const QDateTime& jetzt, const QString& anlass, const QSqlDatabase& db = MainDb());
    void Erfolg(const QString& wer, const QSqlDatabase& db = MainDb());
    // Forgets every count of this workstation (tests, a fresh start of a till's data).
    void Leeren(const QSqlDatabase& db = MainDb());

private:
    QString m_arbeitsplatz;
};
// The count of this workstation.
TPinSperre& PinSperre();

// The key the places use: the employee by login (unique per database, letter case aside).
QString PinSperreLogin(const QString& benutzerLogin);
// The workstation the phones' bridge counts under: no machine is called so (a host name has no space).
inline const QString kPinSperreHandys = QStringLiteral("Kellnerhandys (Brücke)");

#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// One count of wrong PINs for every place a PIN is typed (the waiter login, the PIN pad, the waiter takings,
// the approval PIN of protected commands and the key lock, the phones' login as the program checks it). The
// count is kept per employee (or per approval, where the PIN names nobody in advance) on this workstation:
// three wrong PINs in a row are free, then every further try waits, and the wait doubles with each wrong
// one (one minute, two, four ... at most an hour). The start of each wait is logged once, never the PIN. A
// right PIN clears the count.

// What the tills say while a wait runs.
inline const QString kAnmeldungGesperrt =
    QStringLiteral("Zu viele falsche PIN-Eingaben!\r\rDie Anmeldung ist vorübergehend gesperrt. Bitte später noch einmal versuchen.");

class TPinSperre {
public:
    static constexpr int kVersuche = 3;
    static constexpr int kErsteWartezeit = 60;
    static constexpr int kLaengsteWartezeit = 3600;

    // Seconds still to wait before `wer` may try again; 0 when a PIN may be checked now.
    int Wartezeit(const QString& wer, const QDateTime& jetzt) const;
    bool Gesperrt(const QString& wer, const QDateTime& jetzt) const { return Wartezeit(wer, jetzt) > 0; }
    // Counts a wrong PIN of `wer`; from the third on it starts a wait, which is logged with `anlass` (the
    // place, the login: no PIN).
    void Fehlschlag(const QString& wer, const QDateTime& jetzt, const QString& anlass);
    void Erfolg(const QString& wer);
    void Leeren() { m_stand.clear(); }

private:
    struct TStand {
        int Fehler = 0;
        QDateTime Frei;  // no try before this time
    };
    QHash<QString, TStand> m_stand;
};
// The count of this program run, which is this workstation's.
TPinSperre& PinSperre();

// The keys the places use: the employee by login (unique per firm), and the approval of protected commands.
QString PinSperreLogin(const QString& benutzerLogin);
inline const QString kPinSperreFreigabe = QStringLiteral("Freigabe");

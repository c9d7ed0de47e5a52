#include "core/rules/angestelltenpin.h"

#include "core/data/query.h"
#include "core/passwords.h"

QString NormalisierteAngestelltenPin(const QString& pin) {
    bool ok = false;
    const qlonglong n = pin.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : pin;
}

bool AngestelltenPinPasst(const QString& pin, const QString& gespeichert) {
    if (gespeichert.isEmpty() || pin.isEmpty())
        return false;
    if (IsPasswordHash(gespeichert))
        return VerifyPassword(NormalisierteAngestelltenPin(pin), gespeichert);
    bool ok1 = false, ok2 = false;
    const qlonglong a = pin.toLongLong(&ok1), b = gespeichert.trimmed().toLongLong(&ok2);
    return ok1 && ok2 && b != 0 && a == b;
}

QString HashAngestelltenPin(const QString& pin) { return HashPassword(NormalisierteAngestelltenPin(pin), kPinHashIterationen); }

int PruefeAngestelltenPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db) {
    if (pin.isEmpty())
        return -1;
    TQuery q(db, QStringLiteral("select ID_Ang, BenutzerLogin, PIN from Angestellte where BenutzerLogin = :plogin order by ID_Ang"));
    q.Param(QStringLiteral("plogin"), benutzerLogin);
    int gefunden = -1;
    QString gespeichert;
    for (q.Open(); !q.Eof(); q.Next()) {
        // The database compares text by its own rules (letter case on some); the login must match exactly.
        if (q.AsString(QStringLiteral("BenutzerLogin")) != benutzerLogin || q.AsString(QStringLiteral("PIN")).isEmpty())
            continue;
        gespeichert = q.AsString(QStringLiteral("PIN"));
        if (AngestelltenPinPasst(pin, gespeichert)) {
            gefunden = q.AsInteger(QStringLiteral("ID_Ang"));
            break;
        }
    }
    q.Close();
    if (gefunden >= 0 && !IsPasswordHash(gespeichert)) {
        // only the number just compared is replaced: a PIN another workstation changed meanwhile stays
        TQuery u(db, QStringLiteral("update Angestellte set PIN = :ppin where ID_Ang = :pid and PIN = :palt"));
        u.Param(QStringLiteral("ppin"), HashAngestelltenPin(pin))
            .Param(QStringLiteral("pid"), gefunden)
            .Param(QStringLiteral("palt"), gespeichert)
            .ExecSQL();
    }
    return gefunden;
}

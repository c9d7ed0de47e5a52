#include "core/rules/angestelltenpin.h"

#include "core/data/query.h"
#include "core/passwords.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
// The PIN as the phones' hash takes it: the digits without leading zeros, as the bridge's statement trims them.
QString HandyPinText(const QString& pin) {
    QString t = pin.trimmed();
    while (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

QString HandyHash(const QString& salz, const QString& pinText) {
    return QString::fromLatin1(QCryptographicHash::hash((salz + pinText).toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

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

THandyPin HandyPinPaar(const QString& pin) {
    const QString text = HandyPinText(pin);
    if (text.isEmpty())
        return {};
    quint32 zufall[4];
    QRandomGenerator::system()->fillRange(zufall);
    THandyPin p;
    p.Salz = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(zufall), sizeof zufall).toHex());
    p.Hash = HandyHash(p.Salz, text);
    return p;
}

bool HandyPinPasst(const QString& pin, const THandyPin& paar) {
    const QString text = HandyPinText(pin);
    return !text.isEmpty() && !paar.Hash.isEmpty() && HandyHash(paar.Salz, text) == paar.Hash;
}

void SchreibeHandyPin(int idAng, const QString& pin, const QSqlDatabase& db) {
    const THandyPin p = HandyPinPaar(pin);
    TQuery(db, QStringLiteral("update Angestellte set PinHandySalz = :psalz, PinHandyHash = :phash where ID_Ang = :pid"))
        .Param(QStringLiteral("psalz"), p.Salz)
        .Param(QStringLiteral("phash"), p.Hash)
        .Param(QStringLiteral("pid"), idAng)
        .ExecSQL();
}

int PruefeAngestelltenPin(const QString& benutzerLogin, const QString& pin, const QSqlDatabase& db) {
    if (pin.isEmpty())
        return -1;
    TQuery q(db, QStringLiteral("select ID_Ang, BenutzerLogin, PIN, PinHandyHash from Angestellte where BenutzerLogin = :plogin order by ID_Ang"));
    q.Param(QStringLiteral("plogin"), benutzerLogin);
    int gefunden = -1;
    QString gespeichert;
    bool ohneHandyPin = false;
    for (q.Open(); !q.Eof(); q.Next()) {
        // The database compares text by its own rules (letter case on some); the login must match exactly.
        if (q.AsString(QStringLiteral("BenutzerLogin")) != benutzerLogin || q.AsString(QStringLiteral("PIN")).isEmpty())
            continue;
        gespeichert = q.AsString(QStringLiteral("PIN"));
        if (AngestelltenPinPasst(pin, gespeichert)) {
            gefunden = q.AsInteger(QStringLiteral("ID_Ang"));
            ohneHandyPin = q.AsString(QStringLiteral("PinHandyHash")).isEmpty();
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
    if (gefunden >= 0 && ohneHandyPin) {
        // the PIN was set before the phones' form existed; only a row still without one gets it
        const THandyPin p = HandyPinPaar(pin);
        if (!p.Hash.isEmpty())
            TQuery(db, QStringLiteral("update Angestellte set PinHandySalz = :psalz, PinHandyHash = :phash "
                                      "where ID_Ang = :pid and (PinHandyHash is null or PinHandyHash = '')"))
                .Param(QStringLiteral("psalz"), p.Salz)
                .Param(QStringLiteral("phash"), p.Hash)
                .Param(QStringLiteral("pid"), gefunden)
                .ExecSQL();
    }
    return gefunden;
}

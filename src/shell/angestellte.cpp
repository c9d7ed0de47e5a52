#include "shell/angestellte.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/passwords.h"
#include "core/rules/angestelltenpin.h"
#include "core/session.h"

#include <QRegularExpression>

QString StandardLogin(const QString& name) { return name.left(20); }

QString LoginNachName(const QString& name, const QString& login, bool neu) {
    if (neu || login.trimmed().isEmpty())
        return StandardLogin(name);
    return login;
}

bool PinGueltig(const QString& pin) {
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,9}$"));
    return ziffern.match(pin).hasMatch();
}

QString HashAngestelltenPin(const QString& pin) { return HashPassword(NormalisierteAngestelltenPin(pin), kPinHashIterationen); }

bool PinVergebenAn(const QString& pin, int ausserIdAng, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select ID_Ang, PIN from Angestellte where ID_Ang <> :pid"));
    q.Param(QStringLiteral("pid"), ausserIdAng);
    for (q.Open(); !q.Eof(); q.Next())
        if (AngestelltenPinPasst(pin, q.AsString(QStringLiteral("PIN"))))
            return true;
    return false;
}

QString NeuerPinWert(const QString& pin, int idAng, const QSqlDatabase& db) {
    if (!PinGueltig(pin))
        throw ETestException(kPinKeineZahl);
    if (PinVergebenAn(pin, idAng, db))
        throw ETestException(kPinVergeben);
    return HashAngestelltenPin(pin);
}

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
        TQuery u(db, QStringLiteral("update Angestellte set PIN = :ppin where ID_Ang = :pid"));
        u.Param(QStringLiteral("ppin"), HashAngestelltenPin(pin)).Param(QStringLiteral("pid"), gefunden).ExecSQL();
    }
    return gefunden;
}

void LoescheAngestellten(int idAng, const QString& name, const QSqlDatabase& db) {
    if (!Session().UserRights[brAngestelltendaten])
        throw ETestException(kKeinRechtAngestellte);
    WriteProtokoll(ProtokollText(QStringLiteral("Angestellte: ") + name + QStringLiteral(" wurde gelöscht")));
    TQuery(db, QStringLiteral("delete from Angestellte where ID_Ang = :pid")).Param(QStringLiteral("pid"), idAng).ExecSQL();
}

QString AngestelltenSql(const QString& suche) {
    if (suche.trimmed().isEmpty())
        return QStringLiteral("select * from Angestellte order by Name");
    return QStringLiteral("select * from Angestellte where Name like :pname escape '!' order by Name");
}

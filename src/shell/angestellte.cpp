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

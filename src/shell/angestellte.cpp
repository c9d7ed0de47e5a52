/*
 * Keeps employee rows consistent before they are stored: it derives logins from names, checks and
 * hashes PINs, refuses a login another employee has, and also reports and deletes rows. A save
 * runs through AngestellterVorDemSchreiben, which hashes first, then locks, then compares logins,
 * then fills the row. The lock has to precede the comparison, because two saves reading at once
 * would each miss the other's login. Logins are compared through one normalised key, shared by the
 * save check and the report on existing data.
 */
#include "shell/angestellte.h"

#include "core/data/protokoll.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/schreibsperre.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/passwords.h"
#include "core/rules/angestelltenpin.h"
#include "core/session.h"

#include <QMap>
#include <QRegularExpression>

QString StandardLogin(const QString& name) { return name.left(20); }

QString LoginNachName(const QString& name, const QString& login, bool neu) {
    // An existing login survives a change of name, so the employee's till login stays the same.
    if (neu || login.trimmed().isEmpty())
        return StandardLogin(name);
    return login;
}

bool PinGueltig(const QString& pin) {
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,9}$"));
    return ziffern.match(pin).hasMatch();
}

QString NeuerPinWert(const QString& pin) {
    if (!PinGueltig(pin))
        throw ETestException(kPinKeineZahl);
    return HashAngestelltenPin(pin);
}

namespace {
// " Team " and "team" both give the key "team"; the stored text itself is not changed.
QString LoginSchluessel(const QString& login) { return login.trimmed().toLower(); }
} // namespace

// Leaves `idAng` out of the search, so an employee can be saved again with its own login. Blank
// logins without a PIN return before the query, so several employees may have none.
void PruefeBenutzerLogin(const QString& login, int idAng, bool hatPin, const QSqlDatabase& db) {
    const QString schluessel = LoginSchluessel(login);
    if (schluessel.isEmpty()) {
        if (hatPin)
            throw ETestException(kLoginFehlt);
        return;
    }
    // compared here, not by the database, whose text comparison differs from server to server
    TQuery q(db, QStringLiteral("select ID_Ang, BenutzerLogin from Angestellte where ID_Ang <> :pid"));
    q.Param(QStringLiteral("pid"), idAng);
    for (q.Open(); !q.Eof(); q.Next())
        if (LoginSchluessel(q.AsString(QStringLiteral("BenutzerLogin"))) == schluessel)
            throw ETestException(kLoginVergeben);
}

void SperreAngestellte(const QSqlDatabase& db) {
    if (DialectOf(db) == TSqlDialect::SQLite)
        return;  // BEGIN IMMEDIATE already holds the file
    // Outside a transaction the row lock would not last until the employee row is written, so this
    // is refused.
    if (!TTransaktion::InTransaction(db))
        throw EDatenbankFehler(QStringLiteral("Die Angestellten werden nur in einer Transaktion gesperrt."));
    SperreSchreiben(QStringLiteral("Angestellte"), db);
}

void AngestellterVorDemSchreiben(TDataSet& row, const QString& neuerPin, const QSqlDatabase& db) {
    // the PIN's forms (the tills' hash and the phones' chain) are slow on purpose and need no database: they
    // are made before the lock, which every other employee save waits for
    const QString pinWert = neuerPin.isEmpty() ? QString() : NeuerPinWert(neuerPin);
    // A malformed PIN has already thrown in NeuerPinWert, so no second slow form is made and no
    // lock taken.
    const QVariantMap handy = neuerPin.isEmpty() ? QVariantMap() : HandyPinSpalten(HandyPinPaar(neuerPin));
    SperreAngestellte(db);
    const int idAng = row.AsInteger(QStringLiteral("ID_Ang"));
    // A PIN counts whether newly typed or already stored, so clearing the login of an employee who
    // has a PIN is refused.
    PruefeBenutzerLogin(row.AsString(QStringLiteral("BenutzerLogin")), idAng,
                        !neuerPin.isEmpty() || !row.AsString(QStringLiteral("PIN")).isEmpty(), db);
    // An unchanged PIN leaves its stored columns as they are.
    if (neuerPin.isEmpty())
        return;
    row.SetValue(QStringLiteral("PIN"), pinWert);
    for (auto it = handy.cbegin(); it != handy.cend(); ++it)
        row.SetValue(it.key(), it.value());
}

// Rows arrive by ID, so a shared login is shown in the spelling of its lowest ID: 1 "Team" and 4
// "team" give "Team" with 1, 4. Blank logins are reported first, shared ones follow in key order.
QStringList LoginMaengel(const QSqlDatabase& db) {
    QStringList maengel;
    QMap<QString, QList<int>> nachLogin;
    QMap<QString, QString> geschrieben;
    TQuery q(db, QStringLiteral("select ID_Ang, Name, BenutzerLogin from Angestellte order by ID_Ang"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int id = q.AsInteger(QStringLiteral("ID_Ang"));
        const QString login = q.AsString(QStringLiteral("BenutzerLogin"));
        const QString schluessel = LoginSchluessel(login);
        if (schluessel.isEmpty()) {
            maengel << QStringLiteral("Angestellter %1 (%2) hat keinen Benutzer-Login.").arg(id).arg(q.AsString(QStringLiteral("Name")).trimmed());
            continue;
        }
        nachLogin[schluessel] << id;
        if (!geschrieben.contains(schluessel))
            geschrieben.insert(schluessel, login.trimmed());
    }
    for (auto it = nachLogin.cbegin(); it != nachLogin.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList ids;
        for (const int id : it.value())
            ids << QString::number(id);
        // Both texts go into one arg call, so a "%2" inside a login is not taken for a
        // placeholder.
        maengel << QStringLiteral("Benutzer-Login \"%1\" mehrfach vergeben: Angestellte %2").arg(geschrieben.value(it.key()), ids.join(QStringLiteral(", ")));
    }
    return maengel;
}

void LoescheAngestellten(int idAng, const QString& name, const QSqlDatabase& db) {
    // Checked first, so a refused call leaves neither a log entry nor a deleted row.
    if (!Session().UserRights[brAngestelltendaten])
        throw ETestException(kKeinRechtAngestellte);
    WriteProtokoll(ProtokollText(QStringLiteral("Angestellte: ") + name + QStringLiteral(" wurde gelöscht")));
    TQuery(db, QStringLiteral("delete from Angestellte where ID_Ang = :pid")).Param(QStringLiteral("pid"), idAng).ExecSQL();
}

// `suche` only selects the statement. With a non-blank one the caller binds `pname` as the
// complete pattern, wildcard included, with "!" before literal wildcards; the other statement has
// no parameter.
QString AngestelltenSql(const QString& suche) {
    if (suche.trimmed().isEmpty())
        return QStringLiteral("select * from Angestellte order by Name");
    return QStringLiteral("select * from Angestellte where Name like :pname escape '!' order by Name");
}

// The console's connection: read only, one statement, and on the servers a login of the console's own.
#include "shell/sqlkonsole.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/sqlitehandle.h"
#include "core/exceptions.h"
#include "core/secrets.h"
#include "shell/sqlkonsole_intern.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <iterator>

#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>

using namespace konsole_intern;

// The table with secret columns that a refusal of the server (or of SQLite's guard) names, if any.
const TGeheimeSpalten* konsole_intern::VerweigerteGeheimnisse(const QString& meldung) {
    static const QRegularExpression verweigert(QStringLiteral("permission denied|command denied|is prohibited|not authorized"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (!verweigert.match(meldung).hasMatch())
        return nullptr;
    for (const TGeheimeSpalten& g : KonsolenGeheimnisse()) {
        const QRegularExpression name(QStringLiteral("\\b%1\\b").arg(g.Tabelle), QRegularExpression::CaseInsensitiveOption);
        if (name.match(meldung).hasMatch())
            return &g;
    }
    return nullptr;
}

// ---- The read-only connection ----

namespace {

QString KonsolenName(const QSqlDatabase& haupt) { return haupt.connectionName() + QStringLiteral("_Konsole"); }

void Ausfuehren(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        ThrowDatenbankFehler(q.lastError(), sql);
}

PGconn* PgVerbindung(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    PGconn* verbindung = h.isValid() && DialectOf(db) == TSqlDialect::PostgreSQL ? *static_cast<PGconn* const*>(h.constData()) : nullptr;
    if (!verbindung)
        throw EDatenbankFehler(QStringLiteral("Die Verbindung der SQL-Konsole ist keine PostgreSQL-Verbindung."));
    return verbindung;
}

} // namespace

// PostgreSQL prepares a statement as one command only ("cannot insert multiple commands into a prepared
// statement"); the unnamed statement of the extended protocol runs nothing and is replaced by the next one.
void konsole_intern::PostgresEineAnweisung(const QSqlDatabase& db, const QString& sql) {
    PGconn* verbindung = PgVerbindung(db);
    PGresult* ergebnis = PQprepare(verbindung, "", sql.toUtf8().constData(), 0, nullptr);
    const bool ok = ergebnis && PQresultStatus(ergebnis) == PGRES_COMMAND_OK;
    const QString fehler = QString::fromUtf8(ergebnis ? PQresultErrorMessage(ergebnis) : PQerrorMessage(verbindung)).trimmed();
    PQclear(ergebnis);
    if (!ok)
        throw EDatenbankFehler(fehler);
}

namespace {

// MariaDB's client library sends several statements in one text when the connection allows it, and Qt's
// driver always allows it; the console's connection does not.
void MysqlMehrereAnweisungenAus(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    MYSQL* verbindung = h.isValid() && DialectOf(db) == TSqlDialect::MySQL ? *static_cast<MYSQL* const*>(h.constData()) : nullptr;
    if (!verbindung)
        throw EDatenbankFehler(QStringLiteral("Die Verbindung der SQL-Konsole ist keine MariaDB-Verbindung."));
    if (mysql_set_server_option(verbindung, MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0)
        throw EDatenbankFehler(QString::fromUtf8(mysql_error(verbindung)));
}

} // namespace

sqlite3* konsole_intern::SqliteVerbindung(const QSqlDatabase& db) {
    if (sqlite3* h = SqliteHandle(db))
        return h;
    throw EDatenbankFehler(QStringLiteral("Die Verbindung der SQL-Konsole ist keine SQLite-Verbindung."));
}

// A statement that would write runs on none of the console's connections, but SQLite's VACUUM INTO makes
// its target file before the read-only connection refuses it: SQLite's own judgement of the prepared
// statement decides before it runs, and the connection refuses it as it refuses any write. A function the
// guard refused is named in the console's message (kKonsoleFunktion).
void konsole_intern::SqliteNurLesend(const QSqlDatabase& db, const QString& sql) {
    sqlite3_stmt* anweisung = nullptr;
    const QByteArray text = sql.toUtf8();
    const char* rest = nullptr;
    VerweigerteFunktion(true);
    if (sqlite3_prepare_v2(SqliteVerbindung(db), text.constData(), static_cast<int>(text.size()), &anweisung, &rest) != SQLITE_OK) {
        if (const QByteArray funktion = VerweigerteFunktion(true); !funktion.isEmpty()) {
            const QString name = QString::fromUtf8(funktion);
            WriteProtokoll(ProtokollText(QStringLiteral("SQL Abfrage verweigert (%1)").arg(name)));
            throw ETestException(kKonsoleFunktion.arg(name));
        }
        return;  // the data set reports the error with its text
    }
    const bool lesend = !anweisung || sqlite3_stmt_readonly(anweisung);
    sqlite3_finalize(anweisung);
    // The reading runs the first statement only and would leave the rest unsaid: a text holding a second is
    // refused, as the connection's driver refuses it.
    if (rest && rest < text.constData() + text.size()) {
        sqlite3_stmt* zweite = nullptr;
        const int rc = sqlite3_prepare_v2(SqliteVerbindung(db), rest, static_cast<int>(text.constData() + text.size() - rest), &zweite, nullptr);
        sqlite3_finalize(zweite);
        if (rc != SQLITE_OK || zweite)
            throw EDatenbankFehler(kNurEineAnweisung);
    }
    if (!lesend) {
        static const QRegularExpression erstesWort(QStringLiteral("^\\W*(\\w+)"));
        throw EDatenbankFehler(QStringLiteral("Die SQL-Konsole liest nur Daten: %1 schreibt und wird nicht ausgeführt.")
                                   .arg(erstesWort.match(sql).captured(1).toUpper()));
    }
}

// ---- The console's own reading login ----

namespace {

// The console's own login on a server, set up once per opening of the console and database (PostgreSQL: and
// schema; SchliesseKonsolenVerbindung forgets it). An empty
// `Name` means the console is off on that server; `Grund` says why.
struct TKonsolenZugang {
    QString Name;
    QString Passwort;  // kept as the program's secret; sent to the server only as its hash
    QString Grund;
};

QMutex g_zugangSperre;
QHash<QString, TKonsolenZugang> g_zugaenge;

// "<database>_konsole", the database's part cut so the name fits the server's limit (in bytes).
QString KonsolenKontoName(const QString& datenbank, int maxBytes) {
    const QString endung = QStringLiteral("_konsole");
    QString teil = datenbank;
    while (!teil.isEmpty() && (teil + endung).toUtf8().size() > maxBytes)
        teil.chop(1);
    return teil + endung;
}

QString PgName(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }
QString PgText(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }
QString MyText(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}
QString MyName(const QString& name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

QSqlQuery Abfrage(const QSqlDatabase& db, const QString& sql, const QVariantList& werte = {}) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& w : werte)
        q.addBindValue(w);
    if (!q.exec())
        ThrowDatenbankFehler(q.lastError(), sql);
    return q;
}

// The first column of every row of `sql`.
QStringList ErsteSpalte(const QSqlDatabase& db, const QString& sql, const QVariantList& werte = {}) {
    QSqlQuery q = Abfrage(db, sql, werte);
    QStringList liste;
    while (q.next())
        liste << q.value(0).toString();
    return liste;
}

QString ZufallsPasswort() {
    static const char zeichen[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString pw;
    for (int i = 0; i < 32; ++i)
        pw += QLatin1Char(zeichen[QRandomGenerator::system()->bounded(int(sizeof zeichen - 1))]);
    return pw;
}

// The stored password of the account `schluessel`, a new random one when none is stored yet; empty when
// the secret store cannot keep it.
QString KontoPasswort(const QString& schluessel) {
    QString passwort = ReadSecret(schluessel);
    if (!passwort.isEmpty())
        return passwort;
    passwort = ZufallsPasswort();
    return WriteSecret(schluessel, passwort) ? passwort : QString();
}

// The columns of `tabelle` the console may read, all but the secret ones, each quoted by `zitiert`.
QStringList OffeneSpalten(const QSqlDatabase& db, const QString& schema, const QString& tabelle, QString (*zitiert)(const QString&)) {
    QStringList spalten;
    for (const QString& sp : ErsteSpalte(db,
                                         QStringLiteral("select column_name from information_schema.columns where table_schema = ? and "
                                                        "table_name = ? order by ordinal_position"),
                                         {schema, tabelle}))
        if (!IstGeheim(tabelle, sp))
            spalten << zitiert(sp);
    return spalten;
}

// The tables of `schema` (MariaDB: the database), never a view: a view reads in its owner's rights, so one over
// a secret column (an administrator's, made with "Befehl ausführen") would hand it out, and it may call what it
// likes. Nor a sequence, whose reading moves it on.
QStringList Tabellen(const QSqlDatabase& db, const QString& schema) {
    return ErsteSpalte(db, QStringLiteral("select table_name from information_schema.tables where table_schema = ? and table_type = 'BASE TABLE'"),
                       {schema});
}

// PostgreSQL: the login "<database>_konsole", made anew on `admin` (the program's login, a superuser or one
// with CREATEROLE): it may log in and read the tables of `schema` as they are at the set-up (no view) but for the
// secret columns, and nothing else; no superuser, no CREATEROLE, member of no role and no role a member of it, no
// right on anything else beyond what every login has. A role of that name is dropped first with the rights
// given to it; one that owns objects, or holds rights the program's login cannot take back, is left alone and
// the console stays off with the reason. Its password comes from the secret store, sent as the server's hash.
TKonsolenZugang PostgresLesekonto(const QSqlDatabase& admin, const QString& server, const QString& schema) {
    TKonsolenZugang z;
    QSqlQuery wer(admin);
    if (!wer.exec(QStringLiteral("select current_database(), rolsuper, rolcreaterole from pg_roles where rolname = current_user")) || !wer.next()) {
        z.Grund = wer.lastError().databaseText().trimmed();
        return z;
    }
    const QString datenbank = wer.value(0).toString();
    const QString name = KonsolenKontoName(datenbank, 63);
    const bool superuser = wer.value(1).toBool();
    if (!superuser && !wer.value(2).toBool()) {
        z.Grund = QStringLiteral("die Anmeldung des Programms darf keine Anmeldungen anlegen (weder Superuser noch CREATEROLE)");
        return z;
    }
    const QString passwort = KontoPasswort(QStringLiteral("Datenbank/Konsole/%1/%2/%3").arg(server, datenbank, name));
    if (passwort.isEmpty()) {
        z.Grund = QStringLiteral("das Kennwort der Anmeldung der SQL-Konsole kann nicht gespeichert werden");
        return z;
    }
    const QString rolle = PgName(name);
    try {
        char* hash = PQencryptPasswordConn(PgVerbindung(admin), passwort.toUtf8().constData(), name.toUtf8().constData(), nullptr);
        if (!hash)
            throw EDatenbankFehler(QString::fromUtf8(PQerrorMessage(PgVerbindung(admin))).trimmed());
        const QString kennwort = QStringLiteral(" PASSWORD ") + PgText(QString::fromUtf8(hash));
        PQfreemem(hash);
        Ausfuehren(admin, QStringLiteral("BEGIN"));
        // two workstations (and databases of one server) setting up at once: the roles are the server's
        Ausfuehren(admin, QStringLiteral("select pg_advisory_xact_lock(7236512, 2142)"));
        const QString merkmale = QStringLiteral(" LOGIN NOCREATEDB NOCREATEROLE NOINHERIT") +
                                 (superuser ? QStringLiteral(" NOSUPERUSER NOREPLICATION NOBYPASSRLS") : QString());
        // A login of that name is made anew: whoever made it before may have given it rights (another schema's
        // tables, a function that reads files, a role), and none of them may stay.
        QSqlQuery da = Abfrage(admin,
                               QStringLiteral("select r.rolsuper or r.rolreplication or r.rolbypassrls, exists (select 1 from pg_shdepend d "
                                              "where d.refclassid = 'pg_authid'::regclass and d.refobjid = r.oid and d.deptype = 'o' "
                                              "and d.classid <> 'pg_largeobject'::regclass) from pg_roles r where r.rolname = ?"),
                               {name});
        if (da.next()) {
            if (da.value(0).toBool() && !superuser)
                throw EDatenbankFehler(QStringLiteral("die Rolle %1 hat Rechte, die nur ein Superuser entziehen kann").arg(name));
            // what it owns would go with it: that is for the server's administrator to decide. Large objects
            // aside: a read-only session may still make them, so those the login owns are its own litter, and
            // DROP OWNED takes them.
            if (da.value(1).toBool())
                throw EDatenbankFehler(QStringLiteral("die Rolle %1 besitzt Objekte auf dem Datenbankserver und ist nicht die der SQL-Konsole; "
                                                      "ein Administrator des Datenbankservers möge sie umbenennen oder ihre Objekte "
                                                      "einer anderen Rolle geben (REASSIGN OWNED BY %1 TO …)")
                                           .arg(name));
            try {
                // DROP OWNED acts for the role only with its rights; the membership goes with the role
                if (!superuser)
                    Ausfuehren(admin, QStringLiteral("GRANT %1 TO CURRENT_USER").arg(rolle));
                Ausfuehren(admin, QStringLiteral("DROP OWNED BY %1").arg(rolle));
                Ausfuehren(admin, QStringLiteral("DROP ROLE %1").arg(rolle));
            } catch (const EFehler& e) {
                throw EDatenbankFehler(QStringLiteral("die Rolle %1 hat Rechte, die die Anmeldung des Programms nicht entziehen kann (%2); ein "
                                                      "Administrator des Datenbankservers möge sie löschen (DROP OWNED BY %1; DROP ROLE %1)")
                                           .arg(name, e.Message()));
            }
        }
        Ausfuehren(admin, QStringLiteral("CREATE ROLE %1%2%3").arg(rolle, merkmale, kennwort));
        const QString s = PgName(schema);
        // everyone may usually connect and use the default schema; granted only where not, which needs the owner
        QSqlQuery verbinden = Abfrage(admin, QStringLiteral("select has_database_privilege(?, current_database(), 'CONNECT')"), {name});
        if (!verbinden.next() || !verbinden.value(0).toBool())
            Ausfuehren(admin, QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(PgName(datenbank), rolle));
        QSqlQuery nutzung = Abfrage(admin, QStringLiteral("select has_schema_privilege(?, ?, 'USAGE')"), {name, schema});
        if (!nutzung.next() || !nutzung.value(0).toBool())
            Ausfuehren(admin, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, rolle));
        // every table by itself (a table made later is granted at the next set-up), those with secret columns
        // column by column
        for (const QString& t : Tabellen(admin, schema)) {
            const QString tabelle = s + QLatin1Char('.') + PgName(t);
            if (!GeheimeTabelle(t)) {
                Ausfuehren(admin, QStringLiteral("GRANT SELECT ON TABLE %1 TO %2").arg(tabelle, rolle));
                continue;
            }
            const QStringList spalten = OffeneSpalten(admin, schema, t, &PgName);
            if (!spalten.isEmpty())
                Ausfuehren(admin, QStringLiteral("GRANT SELECT (%1) ON TABLE %2 TO %3").arg(spalten.join(QStringLiteral(", ")), tabelle, rolle));
        }
        Ausfuehren(admin, QStringLiteral("COMMIT"));
    } catch (const EFehler& e) {
        QSqlQuery(admin).exec(QStringLiteral("ROLLBACK"));
        z.Grund = e.Message();
        return z;
    }
    z.Name = name;
    z.Passwort = passwort;
    return z;
}

// The stored form of a MariaDB password (mysql_native_password): the password itself never goes to the
// server in a statement.
QString MyPasswortHash(const QString& passwort) {
    const QByteArray eins = QCryptographicHash::hash(passwort.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('*') + QString::fromLatin1(QCryptographicHash::hash(eins, QCryptographicHash::Sha1).toHex().toUpper());
}

// MariaDB: roles only add rights to the login's own, so a login with FILE keeps it under any role. The
// console reads as an account of its own, "<database>_konsole" at this workstation's host as the server
// sees it, with SELECT on the tables of the database (on the secret columns none, on views none) and nothing
// else: no role, no default role, no account of that name at another host. Made anew on `admin` (the program's
// login); that needs CREATE USER, the grant option and the right to read mysql.user.
TKonsolenZugang MariaLesekonto(const QSqlDatabase& admin, const QString& server) {
    TKonsolenZugang z;
    QSqlQuery wer(admin);
    if (!wer.exec(QStringLiteral("select user(), database()")) || !wer.next()) {
        z.Grund = wer.lastError().databaseText().trimmed();
        return z;
    }
    const QString host = wer.value(0).toString().section(QLatin1Char('@'), -1);
    const QString datenbank = wer.value(1).toString();
    if (datenbank.isEmpty()) {
        z.Grund = QStringLiteral("die Verbindung nennt keine Datenbank");
        return z;
    }
    const QString name = KonsolenKontoName(datenbank, 80);
    const QString passwort = KontoPasswort(QStringLiteral("Datenbank/Konsole/%1/%2/%3@%4").arg(server, datenbank, name, host));
    if (passwort.isEmpty()) {
        z.Grund = QStringLiteral("das Kennwort des Lesekontos kann nicht gespeichert werden");
        return z;
    }
    const QString konto = MyText(name) + QLatin1Char('@') + MyText(host);
    const QString kennwort = QStringLiteral(" IDENTIFIED BY PASSWORD ") + MyText(MyPasswortHash(passwort));
    bool angelegt = false;
    try {
        // Every account of that name, at every host, and a role of that name go: whoever made one before may have
        // given it roles, a default role or rights on other databases, and the server would let the console's
        // login in through an account of another host ('%', localhost) that matches it better. The accounts
        // other workstations of the database use are made anew by their next select.
        QSqlQuery konten = Abfrage(admin, QStringLiteral("select Host, is_role from mysql.user where User = ?"), {name});
        QSet<QString> hosts;
        while (konten.next()) {
            const bool rolle = konten.value(1).toString() == QLatin1String("Y");
            if (!rolle)
                hosts.insert(konten.value(0).toString());
            Ausfuehren(admin, rolle ? QString(QStringLiteral("DROP ROLE ") + MyText(name))
                                    : QString(QStringLiteral("DROP USER ") + MyText(name) + QLatin1Char('@') + MyText(konten.value(0).toString())));
        }
        // Rights of that name left without their account (an account taken out of the server's user table by hand):
        // the server matches a database's, table's or column's right by name and host pattern, not by account, so a
        // row of the name at '%' would give the new account what it says. DROP USER takes such rows at every host
        // where one lies, account or none (and the server's copy of the rights with them).
        QSqlQuery reste = Abfrage(admin,
                                  QStringLiteral("select Host from mysql.db where User = ? union select Host from mysql.tables_priv where User = ? "
                                                 "union select Host from mysql.columns_priv where User = ? union select Host from "
                                                 "mysql.procs_priv where User = ? union select Host from mysql.proxies_priv where User = ? "
                                                 "union select Host from mysql.roles_mapping where User = ?"),
                                  {name, name, name, name, name, name});
        while (reste.next()) {
            const QString h = reste.value(0).toString();
            if (!hosts.contains(h))
                QSqlQuery(admin).exec(QStringLiteral("DROP USER ") + MyText(name) + QLatin1Char('@') + MyText(h));
        }
        QSqlQuery uebrig = Abfrage(admin,
                                   QStringLiteral("select count(*) from mysql.db where User = ? union all select count(*) from "
                                                  "mysql.tables_priv where User = ? union all select count(*) from mysql.columns_priv "
                                                  "where User = ?"),
                                   {name, name, name});
        while (uebrig.next())
            if (uebrig.value(0).toInt() > 0)
                throw EDatenbankFehler(QStringLiteral("Rechte der Anmeldung %1 in den Tabellen mysql.db, mysql.tables_priv oder "
                                                          "mysql.columns_priv lassen sich nicht entfernen; ein Administrator des "
                                                          "Datenbankservers möge sie löschen")
                                               .arg(name));
        Ausfuehren(admin, QStringLiteral("CREATE USER ") + konto + kennwort);
        angelegt = true;
        // MariaDB's rights only add up: a grant on the database would include the secret columns, so every
        // table is granted by itself, those with secrets column by column
        for (const QString& t : Tabellen(admin, datenbank)) {
            const QString tabelle = MyName(datenbank) + QLatin1Char('.') + MyName(t);
            if (!GeheimeTabelle(t)) {
                Ausfuehren(admin, QStringLiteral("GRANT SELECT ON %1 TO %2").arg(tabelle, konto));
                continue;
            }
            const QStringList spalten = OffeneSpalten(admin, datenbank, t, &MyName);
            if (!spalten.isEmpty())
                Ausfuehren(admin, QStringLiteral("GRANT SELECT (%1) ON %2 TO %3").arg(spalten.join(QStringLiteral(", ")), tabelle, konto));
        }
    } catch (const EFehler& e) {
        if (angelegt)
            QSqlQuery(admin).exec(QStringLiteral("DROP USER ") + konto);
        z.Grund = e.Message();
        return z;
    }
    z.Name = name;
    z.Passwort = passwort;
    return z;
}

// ---- What the console's login can read ----
//
// The set-up gives the console's login its rights, but the server adds what others gave: a right for PUBLIC (every
// login has it), a role the login was made a member of, rights of its name left in the server's tables. Before a
// select the console asks the server, on its own connection and so for exactly its login, what that reaches: a
// secret column, a view (which reads in its owner's rights), a table of another schema or database, a role. Any of
// it keeps the console off, with what it reaches named.

// `schema`: the program's schema, as the working connection names it.
QString PgKonsolenRechte(const QSqlDatabase& konsole, const QString& schema) {
    const auto erstes = [&](const QString& sql, const QVariantList& werte = {}) {
        QSqlQuery q = Abfrage(konsole, sql, werte);
        return q.next() ? q.value(0).toString() : QString();
    };
    for (const TGeheimeSpalten& g : KonsolenGeheimnisse())
        for (const QString& spalte : g.Spalten) {
            // the table as the working connection names it (unquoted: lower case)
            const QString lesbar = erstes(
                QStringLiteral("select c.relname from pg_catalog.pg_class c join pg_catalog.pg_attribute a on a.attrelid = c.oid "
                               "where c.relnamespace = pg_catalog.to_regnamespace(?) and c.relname = lower(?) and a.attname = lower(?) "
                               "and not a.attisdropped and pg_catalog.has_column_privilege(current_user, c.oid, a.attnum, 'SELECT')"),
                {PgName(schema), g.Tabelle, spalte});
            if (!lesbar.isEmpty())
                return QStringLiteral("die Anmeldung der SQL-Konsole kann die geheime Spalte %1.%2 lesen (ein Recht für PUBLIC oder für "
                                      "sie selbst); ein Administrator des Datenbankservers möge es entziehen")
                    .arg(g.Tabelle, spalte);
        }
    if (const QString rolle = erstes(QStringLiteral("select r.rolname from pg_catalog.pg_auth_members m join pg_catalog.pg_roles r on "
                                                    "r.oid = m.roleid where m.member = (select oid from pg_catalog.pg_roles where rolname = "
                                                    "current_user) limit 1"));
        !rolle.isEmpty())
        return QStringLiteral("die Anmeldung der SQL-Konsole ist Mitglied der Rolle %1; ein Administrator des Datenbankservers möge "
                              "sie dort entfernen")
            .arg(rolle);
    // what it can read beside the program's tables: a view or materialized view of the program's schema, anything
    // of another schema (the server's catalogue aside)
    const QString fremd = erstes(
        QStringLiteral("select n.nspname || '.' || c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = "
                       "c.relnamespace where c.relkind in ('r', 'p', 'v', 'm', 'f') and n.nspname not in ('pg_catalog', "
                       "'information_schema') and n.nspname not like 'pg\\_toast%' and (n.nspname <> ? or c.relkind in ('v', 'm')) "
                       "and pg_catalog.has_schema_privilege(current_user, n.oid, 'USAGE') and "
                       "pg_catalog.has_any_column_privilege(current_user, c.oid, 'SELECT') limit 1"),
        {schema});
    if (!fremd.isEmpty())
        return QStringLiteral("die Anmeldung der SQL-Konsole kann %1 lesen, was ihr die Einrichtung nicht gab (eine Sicht liest mit den "
                              "Rechten ihres Besitzers, eine Tabelle eines anderen Schemas gehört nicht zu dieser Datenbank des "
                              "Programms; ein Recht für PUBLIC oder für sie selbst); ein Administrator des Datenbankservers möge es "
                              "entziehen")
            .arg(fremd);
    return {};
}

QString MariaKonsolenRechte(const QSqlDatabase& konsole) {
    QSqlQuery db(konsole);
    if (!db.exec(QStringLiteral("select database()")) || !db.next())
        ThrowDatenbankFehler(db.lastError(), QStringLiteral("database()"));
    const QString datenbank = db.value(0).toString();
    // the secret columns, as the server itself decides: a select of none of their rows
    for (const TGeheimeSpalten& g : KonsolenGeheimnisse())
        for (const QString& spalte : g.Spalten)
            if (QSqlQuery(konsole).exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(MyName(spalte), MyName(g.Tabelle))))
                return QStringLiteral("die Anmeldung der SQL-Konsole kann die geheime Spalte %1.%2 lesen (ein Recht für PUBLIC, einer Rolle "
                                      "oder ihres Namens); ein Administrator des Datenbankservers möge es entziehen")
                    .arg(g.Tabelle, spalte);
    // another database, a view of this one (information_schema lists only what the login has a right on)
    for (const QString& andere : ErsteSpalte(konsole, QStringLiteral("SHOW DATABASES")))
        if (andere.compare(datenbank, Qt::CaseInsensitive) != 0 && andere.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("die Anmeldung der SQL-Konsole reicht in die Datenbank %1 (ein Recht für PUBLIC, einer Rolle oder ihres "
                                  "Namens); ein Administrator des Datenbankservers möge es entziehen")
                .arg(andere);
    if (const QStringList sichten = ErsteSpalte(konsole, QStringLiteral("select table_name from information_schema.tables where table_schema = "
                                                                        "database() and table_type = 'VIEW'"));
        !sichten.isEmpty())
        return QStringLiteral("die Anmeldung der SQL-Konsole kann die Sicht %1 lesen, die mit den Rechten ihres Besitzers liest; ein "
                              "Administrator des Datenbankservers möge das Recht entziehen")
            .arg(sichten.first());
    // a role, or a right on everything
    for (const QString& recht : ErsteSpalte(konsole, QStringLiteral("SHOW GRANTS"))) {
        static const QRegularExpression rolle(QStringLiteral("^GRANT\\s+[`'\"]?[^`'\"\\s]+[`'\"]?\\s+TO\\s"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression global(QStringLiteral("^GRANT\\s+(?!USAGE\\s+ON)(.+)\\s+ON\\s+\\*\\.\\*"), QRegularExpression::CaseInsensitiveOption);
        if (rolle.match(recht).hasMatch() || global.match(recht).hasMatch())
            return QStringLiteral("die Anmeldung der SQL-Konsole hat ein Recht, das ihr die Einrichtung nicht gab (%1); ein Administrator "
                                  "des Datenbankservers möge es entziehen")
                .arg(RedactSecrets(recht).left(200));
    }
    return {};
}

// The reasons the console was kept off for, said once each per opening of the console.
QMutex g_meldungSperre;
QSet<QString> g_gemeldet;

QString ZugangsSchluessel(const QSqlDatabase& haupt, const QString& ort) {
    return QStringList{haupt.driverName(), haupt.hostName(), QString::number(haupt.port()), haupt.databaseName(), haupt.userName(), ort}.join(
        QLatin1Char('\x1f'));
}

// The console's login for `schluessel`: the one set up since the console opened, else `einrichten()`. Where
// the console stays off the activity log says why, once per opening.
TKonsolenZugang Zugang(const QString& schluessel, bool neu, const std::function<TKonsolenZugang()>& einrichten) {
    {
        QMutexLocker sperre(&g_zugangSperre);
        if (!neu && g_zugaenge.contains(schluessel))
            return g_zugaenge.value(schluessel);
    }
    const TKonsolenZugang z = einrichten();
    {
        QMutexLocker sperre(&g_zugangSperre);
        g_zugaenge.insert(schluessel, z);
    }
    if (z.Name.isEmpty())
        WriteProtokoll(ProtokollText(RedactSecrets(QStringLiteral("SQL-Konsole ausgeschaltet: ") + z.Grund)));
    return z;
}

QSqlDatabase KlonOeffnen(const QSqlDatabase& haupt, const QString& name, const QString& benutzer = QString(),
                         const QString& passwort = QString()) {
    QSqlDatabase db = QSqlDatabase::cloneDatabase(haupt, name);
    if (!benutzer.isEmpty()) {
        db.setUserName(benutzer);
        db.setPassword(passwort);
    }
    if (DialectOf(haupt) == TSqlDialect::SQLite)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(SperrWartezeit() * 1000));
    if (!db.open()) {
        const QSqlError fehler = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw EDatenbankFehler(VerbindungsGrund(fehler, haupt));
    }
    return db;
}

// A server's console connection as the console's own login, set up first when it was not since the console
// opened (on a connection of the program's login beside `haupt`). A login whose password another workstation
// has set anew is set up again once. Where it cannot be set up the console stays off: it never reads as the program.
QSqlDatabase ServerKonsole(const QSqlDatabase& haupt, const QString& name, const QString& schema) {
    const bool pg = DialectOf(haupt) == TSqlDialect::PostgreSQL;
    const QString server = haupt.hostName() + QLatin1Char(':') + QString::number(haupt.port());
    auto einrichten = [&] {
        const QString adminName = name + QStringLiteral("_Einrichten");
        TKonsolenZugang z;
        {
            QSqlDatabase admin = KlonOeffnen(haupt, adminName);
            z = pg ? PostgresLesekonto(admin, server, schema) : MariaLesekonto(admin, server);
            admin.close();
        }
        QSqlDatabase::removeDatabase(adminName);
        return z;
    };
    for (const bool neu : {false, true}) {
        const TKonsolenZugang z = Zugang(ZugangsSchluessel(haupt, schema), neu, einrichten);
        if (z.Name.isEmpty())
            throw ETestException(kKonsoleAus.arg(z.Grund));
        QSqlDatabase db;
        try {
            db = KlonOeffnen(haupt, name, z.Name, z.Passwort);
        } catch (const EDatenbankFehler& e) {
            if (neu)
                throw ETestException(kKonsoleAus.arg(QStringLiteral("der Datenbankserver lässt die Anmeldung %1 nicht zu: %2").arg(z.Name, e.Message())));
            continue;
        }
        // what the login reaches beyond its own rights keeps the console off; the next opening sets it up anew
        QString grund;
        try {
            grund = pg ? PgKonsolenRechte(db, schema) : MariaKonsolenRechte(db);
        } catch (const EFehler& e) {
            grund = QStringLiteral("die Rechte der Anmeldung der SQL-Konsole lassen sich nicht prüfen: ") + e.Message();
        }
        if (grund.isEmpty())
            return db;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        {
            QMutexLocker sperre(&g_zugangSperre);
            g_zugaenge.remove(ZugangsSchluessel(haupt, schema));
        }
        bool melden = false;
        {
            QMutexLocker sperre(&g_meldungSperre);
            melden = !g_gemeldet.contains(ZugangsSchluessel(haupt, schema) + grund);
            g_gemeldet.insert(ZugangsSchluessel(haupt, schema) + grund);
        }
        if (melden)
            WriteProtokoll(ProtokollText(RedactSecrets(QStringLiteral("SQL-Konsole ausgeschaltet: ") + grund)));
        throw ETestException(kKonsoleAus.arg(grund));
    }
    return QSqlDatabase();
}

} // namespace

namespace {

void KonsolenVerbindungEntfernen(const QSqlDatabase& haupt) {
    const QString name = KonsolenName(haupt);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void SchliesseKonsolenVerbindung(const QSqlDatabase& haupt) {
    KonsolenVerbindungEntfernen(haupt);
    // The next opening of the console sets its login up anew: what someone gave it meanwhile goes.
    const QString praefix = ZugangsSchluessel(haupt, QString());
    {
        QMutexLocker sperre(&g_meldungSperre);
        for (auto it = g_gemeldet.begin(); it != g_gemeldet.end();)
            it = it->startsWith(praefix) ? g_gemeldet.erase(it) : std::next(it);
    }
    QMutexLocker sperre(&g_zugangSperre);
    for (auto it = g_zugaenge.begin(); it != g_zugaenge.end();)
        it = it.key().startsWith(praefix) ? g_zugaenge.erase(it) : std::next(it);
}

QSqlDatabase OeffneKonsolenVerbindung(const QSqlDatabase& haupt) {
    KonsolenVerbindungEntfernen(haupt);
    const TSqlDialect d = DialectOf(haupt);
    const QString name = KonsolenName(haupt);
    QString suchpfad, schema;
    if (d == TSqlDialect::PostgreSQL) {
        // The schemas the working connection reads (a test's own schema, else the default), as it resolves
        // them: "$user" would name another schema for the console's login, and the functions the console may
        // call are judged on the working connection's path.
        QSqlQuery pfad(haupt);
        if (!pfad.exec(QStringLiteral("select coalesce((select string_agg(quote_ident(s), ', ' order by o) from "
                                      "unnest(current_schemas(false)) with ordinality as t(s, o)), ''), current_schema()")) ||
            !pfad.next())
            ThrowDatenbankFehler(pfad.lastError(), QStringLiteral("search_path"));
        suchpfad = pfad.value(0).toString();
        schema = pfad.value(1).toString();
    }
    QSqlDatabase db = d == TSqlDialect::SQLite ? KlonOeffnen(haupt, name) : ServerKonsole(haupt, name, schema);
    try {
        switch (d) {
        case TSqlDialect::SQLite:
            if (!SqliteWaechter(SqliteVerbindung(db)))
                throw EDatenbankFehler(QString::fromUtf8(sqlite3_errmsg(SqliteVerbindung(db))));
            break;
        case TSqlDialect::PostgreSQL: {
            PrepareServerSession(db);
            QSqlQuery setzen(db);
            setzen.prepare(QStringLiteral("select set_config('search_path', :ppfad, false)"));
            setzen.bindValue(QStringLiteral(":ppfad"), suchpfad);
            if (!setzen.exec())
                ThrowDatenbankFehler(setzen.lastError(), QStringLiteral("search_path"));
            Ausfuehren(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            // The console's time limit, for waiting on a lock too; and texts read as the console's check reads
            // them (backslashes only in E'…').
            Ausfuehren(db, QStringLiteral("SET statement_timeout = %1").arg(KonsolenZeitgrenzeMs()));
            Ausfuehren(db, QStringLiteral("SET lock_timeout = %1").arg(KonsolenZeitgrenzeMs()));
            Ausfuehren(db, QStringLiteral("SET standard_conforming_strings = on"));
            break;
        }
        case TSqlDialect::MySQL: {
            // Its sql_mode has neither ANSI_QUOTES nor NO_BACKSLASH_ESCAPES, as the console's check reads texts.
            PrepareServerSession(db);
            Ausfuehren(db, QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
            // The console's time limit, which the server keeps also when the program is gone, and the waits for a
            // lock within it.
            const int sekunden = (KonsolenZeitgrenzeMs() + 999) / 1000;
            Ausfuehren(db, QStringLiteral("SET SESSION max_statement_time = %1").arg(KonsolenZeitgrenzeMs() / 1000.0, 0, 'f', 3));
            Ausfuehren(db, QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(sekunden));
            Ausfuehren(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(sekunden));
            MysqlMehrereAnweisungenAus(db);
            break;
        }
        }
    } catch (...) {
        db = QSqlDatabase();
        KonsolenVerbindungEntfernen(haupt);
        throw;
    }
    return db;
}

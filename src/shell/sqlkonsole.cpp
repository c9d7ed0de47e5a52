#include "shell/sqlkonsole.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/secrets.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <span>

#include <libpq-fe.h>
#include <mysql.h>

// ---- One statement ----

namespace {

bool IstNamenszeichen(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The end of a quoted text that starts at `i` with `zeichen`: the index after its closing quote, or the
// text's length when it never closes. A doubled quote stands for itself; with `backslash` a backslash
// takes the next character literally (MariaDB strings, PostgreSQL E'' strings).
qsizetype NachZitat(const QString& s, qsizetype i, QChar schluss, bool backslash) {
    for (++i; i < s.size(); ++i) {
        if (backslash && s[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (s[i] == schluss) {
            if (i + 1 < s.size() && s[i + 1] == schluss) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return s.size();
}

// A PostgreSQL dollar quote "$tag$ … $tag$" starting at `i`; -1 when `i` starts none ("$1" is a parameter).
qsizetype NachDollarZitat(const QString& s, qsizetype i) {
    qsizetype j = i + 1;
    while (j < s.size() && IstNamenszeichen(s[j]) && !(j == i + 1 && s[j].isDigit()))
        ++j;
    if (j >= s.size() || s[j] != QLatin1Char('$'))
        return -1;
    const QString marke = s.mid(i, j - i + 1);
    const qsizetype ende = s.indexOf(marke, j + 1);
    return ende < 0 ? s.size() : ende + marke.size();
}

// A block comment starting at `i` ("/*"): the index after it. PostgreSQL nests them.
qsizetype NachBlockkommentar(const QString& s, qsizetype i, bool verschachtelt) {
    int tiefe = 1;
    for (i += 2; i < s.size(); ++i) {
        if (verschachtelt && s[i] == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
            ++tiefe;
            ++i;
        } else if (s[i] == QLatin1Char('*') && i + 1 < s.size() && s[i + 1] == QLatin1Char('/')) {
            ++i;
            if (--tiefe == 0)
                return i + 1;
        }
    }
    return s.size();
}

} // namespace

bool IstEineAnweisung(const QString& sql, TSqlDialect dialekt) { return EineAnweisung(sql, dialekt) >= 0; }

qsizetype EineAnweisung(const QString& s, TSqlDialect d) {
    const bool mysql = d == TSqlDialect::MySQL;
    qsizetype ende = -1;  // the ";" that ended the statement: only blanks and comments may follow
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar n = i + 1 < s.size() ? s[i + 1] : QChar();
        // Comments. MariaDB takes "--" as a comment only before a blank, and runs the text of "/*!" and
        // "/*M!" as SQL: those are read as statement text here.
        const bool zeilenkommentar = (c == QLatin1Char('-') && n == QLatin1Char('-') &&
                                      (!mysql || i + 2 >= s.size() || s[i + 2].isSpace())) ||
                                     (mysql && c == QLatin1Char('#'));
        if (zeilenkommentar) {
            const qsizetype zeilenende = s.indexOf(QLatin1Char('\n'), i);
            i = zeilenende < 0 ? s.size() : zeilenende + 1;
            continue;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            const bool ausfuehrbar = mysql && (s.mid(i, 3) == QLatin1String("/*!") || s.mid(i, 4) == QLatin1String("/*M!"));
            if (!ausfuehrbar) {
                i = NachBlockkommentar(s, i, d == TSqlDialect::PostgreSQL);
                continue;
            }
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (ende >= 0)
            return -1;  // a second statement
        if (c == QLatin1Char(';')) {
            ende = i;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // PostgreSQL's E'…' takes backslash escapes, MariaDB's strings always do.
            const bool eString = d == TSqlDialect::PostgreSQL && i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IstNamenszeichen(s[i - 2]));
            i = NachZitat(s, i, c, mysql || eString);
            continue;
        }
        if (c == QLatin1Char('"')) {
            i = NachZitat(s, i, c, mysql);
            continue;
        }
        if (c == QLatin1Char('`') && d != TSqlDialect::PostgreSQL) {
            i = NachZitat(s, i, c, false);
            continue;
        }
        if (c == QLatin1Char('[') && d == TSqlDialect::SQLite) {
            const qsizetype zu = s.indexOf(QLatin1Char(']'), i + 1);
            i = zu < 0 ? s.size() : zu + 1;
            continue;
        }
        if (c == QLatin1Char('$') && d == TSqlDialect::PostgreSQL && (i == 0 || !IstNamenszeichen(s[i - 1]))) {
            const qsizetype nach = NachDollarZitat(s, i);
            if (nach >= 0) {
                i = nach;
                continue;
            }
        }
        ++i;
    }
    return ende >= 0 ? ende : s.size();
}

// ---- What the console refuses ----

namespace {

// PostgreSQL's U&"…" names: \XXXX and \+XXXXXX stand for characters.
QString UnicodeName(const QString& roh) {
    QString out;
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh[i] != QLatin1Char('\\') || i + 1 >= roh.size()) {
            out += roh[i];
            continue;
        }
        const bool lang = roh[i + 1] == QLatin1Char('+');
        const qsizetype stellen = lang ? 6 : 4;
        bool ok = false;
        const uint code = roh.mid(i + 1 + (lang ? 1 : 0), stellen).toUInt(&ok, 16);
        if (!ok) {
            out += roh[i];
            continue;
        }
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        i += stellen + (lang ? 1 : 0);
    }
    return out;
}

// The statement as the server reads its words: comments and text literals become blanks; quoted names,
// dollar-quoted bodies and MariaDB's executable comments ("/*! … */") count as code. Lower case.
QString KonsolenCode(const QString& s, TSqlDialect d) {
    const bool mysql = d == TSqlDialect::MySQL;
    QString out;
    bool inAusfuehrbar = false;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar n = i + 1 < s.size() ? s[i + 1] : QChar();
        if ((c == QLatin1Char('-') && n == QLatin1Char('-') && (!mysql || i + 2 >= s.size() || s[i + 2].isSpace())) ||
            (mysql && c == QLatin1Char('#'))) {
            const qsizetype zeilenende = s.indexOf(QLatin1Char('\n'), i);
            i = zeilenende < 0 ? s.size() : zeilenende + 1;
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            if (mysql && (s.mid(i, 3) == QLatin1String("/*!") || s.mid(i, 4) == QLatin1String("/*M!"))) {
                i += s[i + 2] == QLatin1Char('M') ? 4 : 3;
                while (i < s.size() && s[i].isDigit())
                    ++i;
                inAusfuehrbar = true;
                out += QLatin1Char(' ');
                continue;
            }
            i = NachBlockkommentar(s, i, d == TSqlDialect::PostgreSQL);
            out += QLatin1Char(' ');
            continue;
        }
        if (inAusfuehrbar && c == QLatin1Char('*') && n == QLatin1Char('/')) {
            inAusfuehrbar = false;
            i += 2;
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || (c == QLatin1Char('"') && mysql)) {
            const bool eString = d == TSqlDialect::PostgreSQL && i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IstNamenszeichen(s[i - 2]));
            i = NachZitat(s, i, c, mysql || eString);
            out += QLatin1Char(' ');
            continue;
        }
        if ((c == QLatin1Char('"') && !mysql) || (c == QLatin1Char('`') && d != TSqlDialect::PostgreSQL) ||
            (c == QLatin1Char('[') && d == TSqlDialect::SQLite)) {
            const QChar schluss = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype nach = c == QLatin1Char('[') ? (s.indexOf(schluss, i + 1) < 0 ? s.size() : s.indexOf(schluss, i + 1) + 1)
                                                         : NachZitat(s, i, schluss, false);
            QString name = s.mid(i + 1, std::max<qsizetype>(0, nach - i - 2));
            name.replace(QString(2, schluss), QString(schluss));
            const bool unicode = d == TSqlDialect::PostgreSQL && i >= 2 && s[i - 1] == QLatin1Char('&') &&
                                 (s[i - 2] == QLatin1Char('U') || s[i - 2] == QLatin1Char('u'));
            if (unicode)
                out.chop(2);  // the "U&" belongs to the name
            out += QLatin1Char(' ') + (unicode ? UnicodeName(name) : name) + QLatin1Char(' ');
            i = nach;
            continue;
        }
        if (c == QLatin1Char('$') && d == TSqlDialect::PostgreSQL && (i == 0 || !IstNamenszeichen(s[i - 1]))) {
            const qsizetype nach = NachDollarZitat(s, i);
            if (nach >= 0) {
                // a body may be code (DO, a function): its words count
                const qsizetype markeEnde = s.indexOf(QLatin1Char('$'), i + 1);
                const qsizetype markeLaenge = markeEnde - i + 1;
                out += QLatin1Char(' ') + s.mid(markeEnde + 1, std::max<qsizetype>(0, nach - markeEnde - 1 - markeLaenge)) + QLatin1Char(' ');
                i = nach;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out.toLower();
}

struct TVerbot {
    const char* Muster;  // a regular expression on the lower-case code
    const char* Name;    // what the message names
};

// Statements by their first word, and functions and clauses wherever they stand.
constexpr TVerbot kPostgresVerbote[] = {
    {"^\\s*\\(*\\s*copy\\b", "COPY"},
    {"^\\s*do\\b", "DO"},
    {"^\\s*load\\b", "LOAD"},
    {"^\\s*set\\b", "SET"},
    {"^\\s*alter\\s+system\\b", "ALTER SYSTEM"},
    {"\\bpg_read_file\\b", "pg_read_file"},
    {"\\bpg_read_binary_file\\b", "pg_read_binary_file"},
    {"\\bpg_stat_file\\b", "pg_stat_file"},
    {"\\bpg_ls_\\w*", "pg_ls_…"},
    {"\\bpg_file_\\w*", "pg_file_…"},
    {"\\bpg_logdir_ls\\b", "pg_logdir_ls"},
    {"\\blo_\\w+", "Large Objects (lo_…)"},
    {"\\blo(read|write)\\b", "Large Objects (loread/lowrite)"},
    {"\\bdblink\\w*", "dblink"},
    // these run a text as a statement, which this check cannot read
    {"\\b(query|cursor)_to_xml\\w*", "query_to_xml"},
    {"\\bts_stat\\b", "ts_stat"},
    {"\\bts_rewrite\\b", "ts_rewrite"},
    // the console reads in a role of its own: nothing may switch back to the program's login
    {"\\bset_config\\b", "set_config"},
    {"^\\s*reset\\b", "RESET"},
    {"^\\s*discard\\b", "DISCARD"},
};
constexpr TVerbot kMysqlVerbote[] = {
    {"\\binto\\s+outfile\\b", "INTO OUTFILE"},
    {"\\binto\\s+dumpfile\\b", "INTO DUMPFILE"},
    {"\\bload_file\\b", "LOAD_FILE"},
    {"^\\s*load\\s+data\\b", "LOAD DATA"},
    {"^\\s*load\\s+xml\\b", "LOAD XML"},
    {"^\\s*load\\b", "LOAD"},
    {"^\\s*(un)?install\\b", "INSTALL"},
    {"^\\s*set\\b", "SET"},
    {"\\bsys_(exec|eval)\\b", "sys_exec"},
};


} // namespace

std::optional<QString> KonsolenVerbot(const QString& sql, TSqlDialect d) {
    const QString code = KonsolenCode(sql, d);
    std::span<const TVerbot> verbote = d == TSqlDialect::PostgreSQL ? std::span<const TVerbot>(kPostgresVerbote)
                                       : d == TSqlDialect::MySQL    ? std::span<const TVerbot>(kMysqlVerbote)
                                                                    : std::span<const TVerbot>();
    for (const TVerbot& v : verbote) {
        const QRegularExpression muster(QString::fromLatin1(v.Muster), QRegularExpression::UseUnicodePropertiesOption);
        if (muster.match(code).hasMatch())
            return QString::fromUtf8(v.Name);
    }
    return std::nullopt;
}

// ---- The read-only connection ----

namespace {

QString KonsolenName(const QSqlDatabase& haupt) { return haupt.connectionName() + QStringLiteral("_Konsole"); }

void Ausfuehren(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        ThrowDatenbankFehler(q.lastError(), sql);
}

// PostgreSQL prepares a statement as one command only ("cannot insert multiple commands into a prepared
// statement"); the unnamed statement of the extended protocol runs nothing and is replaced by the next one.
void PostgresEineAnweisung(const QSqlDatabase& db, const QString& sql) {
    const QVariant h = db.driver()->handle();
    PGconn* verbindung = h.isValid() && DialectOf(db) == TSqlDialect::PostgreSQL ? *static_cast<PGconn* const*>(h.constData())
                                                                                 : nullptr;
    if (!verbindung)
        throw EDatenbankFehler(QStringLiteral("Die Verbindung der SQL-Konsole ist keine PostgreSQL-Verbindung."));
    PGresult* ergebnis = PQprepare(verbindung, "", sql.toUtf8().constData(), 0, nullptr);
    const bool ok = ergebnis && PQresultStatus(ergebnis) == PGRES_COMMAND_OK;
    const QString fehler = QString::fromUtf8(ergebnis ? PQresultErrorMessage(ergebnis) : PQerrorMessage(verbindung)).trimmed();
    PQclear(ergebnis);
    if (!ok)
        throw EDatenbankFehler(fehler);
}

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

// ---- The console's own reading login ----

namespace {

// Where the console reads as a login of its own. Set up once per run and database (PostgreSQL: and schema);
// an empty `Name` reads as the program's login, `Grund` says why.
struct TKonsolenZugang {
    QString Name;      // PostgreSQL: the role the session switches to; MariaDB: the account's user
    QString Passwort;  // MariaDB: the account's password, kept as the program's secret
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
QString MyText(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}
QString MyName(const QString& name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

QVariant EinWert(const QSqlDatabase& db, const QString& sql, const QString& name = QString(), const QVariant& wert = QVariant()) {
    QSqlQuery q(db);
    q.prepare(sql);
    if (!name.isEmpty())
        q.bindValue(name, wert);
    if (!q.exec())
        ThrowDatenbankFehler(q.lastError(), sql);
    return q.next() ? q.value(0) : QVariant();
}

// PostgreSQL: a role that cannot log in and only reads the tables of `schema`, also those made later; no
// member of any role, so none of the server's file and program roles. Made or brought up to date on the
// console's connection `db` while it still is the program's login; a superuser or a login with CREATEROLE
// may. The login becomes a member, so it may switch to the role.
TKonsolenZugang PostgresLeserolle(const QSqlDatabase& db, const QString& schema) {
    TKonsolenZugang z;
    QSqlQuery wer(db);
    if (!wer.exec(QStringLiteral("select current_database(), rolsuper, rolcreaterole from pg_roles where rolname = current_user")) || !wer.next()) {
        z.Grund = wer.lastError().databaseText().trimmed();
        return z;
    }
    const QString name = KonsolenKontoName(wer.value(0).toString(), 63);
    const bool superuser = wer.value(1).toBool();
    if (!superuser && !wer.value(2).toBool()) {
        z.Grund = QStringLiteral("die Anmeldung darf keine Rollen anlegen (weder Superuser noch CREATEROLE)");
        return z;
    }
    const QString rolle = PgName(name);
    const QString rolleParam = QStringLiteral(":prolle");
    try {
        Ausfuehren(db, QStringLiteral("BEGIN"));
        // two workstations (and databases of one server) setting up at once: the roles are the server's
        Ausfuehren(db, QStringLiteral("select pg_advisory_xact_lock(7236512, 2142)"));
        QSqlQuery da(db);
        da.prepare(QStringLiteral("select rolsuper or rolreplication or rolbypassrls from pg_roles where rolname = :prolle"));
        da.bindValue(rolleParam, name);
        if (!da.exec())
            ThrowDatenbankFehler(da.lastError(), QStringLiteral("pg_roles"));
        if (!da.next())
            Ausfuehren(db, QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(rolle));
        else if (da.value(0).toBool() && !superuser)
            throw EDatenbankFehler(QStringLiteral("die Rolle %1 hat Rechte, die nur ein Superuser entziehen kann").arg(name));
        Ausfuehren(db, QStringLiteral("ALTER ROLE %1 NOLOGIN NOCREATEDB NOCREATEROLE%2")
                           .arg(rolle, superuser ? QStringLiteral(" NOSUPERUSER NOREPLICATION NOBYPASSRLS") : QString()));
        QSqlQuery mitglied(db);
        mitglied.prepare(QStringLiteral("select m.roleid::regrole::text from pg_auth_members m join pg_roles r on r.oid = m.member "
                                        "where r.rolname = :prolle"));
        mitglied.bindValue(rolleParam, name);
        if (!mitglied.exec())
            ThrowDatenbankFehler(mitglied.lastError(), QStringLiteral("pg_auth_members"));
        QStringList rollen;
        while (mitglied.next())
            rollen << mitglied.value(0).toString();  // quoted by regrole
        for (const QString& r : rollen)
            Ausfuehren(db, QStringLiteral("REVOKE %1 FROM %2").arg(r, rolle));
        if (!superuser && !EinWert(db, QStringLiteral("select pg_has_role(current_user, :prolle, 'MEMBER')"), rolleParam, name).toBool())
            Ausfuehren(db, QStringLiteral("GRANT %1 TO CURRENT_USER").arg(rolle));
        const QString s = PgName(schema);
        Ausfuehren(db, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, rolle));
        Ausfuehren(db, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(s, rolle));
        Ausfuehren(db, QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2").arg(s, rolle));
        Ausfuehren(db, QStringLiteral("COMMIT"));
    } catch (const EFehler& e) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        z.Grund = e.Message();
        return z;
    }
    z.Name = name;
    return z;
}

// The stored form of a MariaDB password (mysql_native_password): the password itself never goes to the
// server in a statement.
QString MyPasswortHash(const QString& passwort) {
    const QByteArray eins = QCryptographicHash::hash(passwort.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('*') + QString::fromLatin1(QCryptographicHash::hash(eins, QCryptographicHash::Sha1).toHex().toUpper());
}

QString ZufallsPasswort() {
    static const char zeichen[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString pw;
    for (int i = 0; i < 32; ++i)
        pw += QLatin1Char(zeichen[QRandomGenerator::system()->bounded(int(sizeof zeichen - 1))]);
    return pw;
}

// MariaDB: roles only add rights to the login's own, so a login with FILE keeps it under any role. The
// console reads as an account of its own, "<database>_konsole" at this workstation's host as the server
// sees it, with SELECT on the database and nothing else; its random password is kept as the program keeps
// its other secrets. Made on `admin` (the program's login); that needs CREATE USER and the grant option.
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
    const QString schluessel = QStringLiteral("Datenbank/Konsole/%1/%2/%3@%4").arg(server, datenbank, name, host);
    QString passwort = ReadSecret(schluessel);
    if (passwort.isEmpty()) {
        passwort = ZufallsPasswort();
        if (!WriteSecret(schluessel, passwort)) {
            z.Grund = QStringLiteral("das Kennwort des Lesekontos kann nicht gespeichert werden");
            return z;
        }
    }
    const QString konto = MyText(name) + QLatin1Char('@') + MyText(host);
    const QString kennwort = QStringLiteral(" IDENTIFIED BY PASSWORD ") + MyText(MyPasswortHash(passwort));
    bool angelegt = false;
    try {
        QSqlQuery anlegen(admin);
        angelegt = anlegen.exec(QStringLiteral("CREATE USER ") + konto + kennwort);
        if (!angelegt) {
            if (anlegen.lastError().nativeErrorCode() != QLatin1String("1396"))  // it exists already
                ThrowDatenbankFehler(anlegen.lastError(), QStringLiteral("CREATE USER"));
            Ausfuehren(admin, QStringLiteral("ALTER USER ") + konto + kennwort);
        }
        Ausfuehren(admin, QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + konto);
        Ausfuehren(admin, QStringLiteral("GRANT SELECT ON ") + MyName(datenbank) + QStringLiteral(".* TO ") + konto);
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

QString ZugangsSchluessel(const QSqlDatabase& haupt, const QString& ort) {
    return QStringList{haupt.driverName(), haupt.hostName(), QString::number(haupt.port()), haupt.databaseName(), haupt.userName(), ort}.join(
        QLatin1Char('\x1f'));
}

// The console's reading login for `schluessel`: the one set up earlier in this run, else `einrichten()`.
// Where the console keeps the program's login the activity log says why, once per run.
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
        WriteProtokoll(ProtokollText(RedactSecrets(QStringLiteral("SQL-Konsole liest mit der Anmeldung des Programms: ") + z.Grund)));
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

// MariaDB: the console's connection as its reading account, set up first when this run has not yet. An
// account whose password another workstation has set anew is set up again once.
QSqlDatabase MariaKonsole(const QSqlDatabase& haupt, const QString& name) {
    const QString server = haupt.hostName() + QLatin1Char(':') + QString::number(haupt.port());
    const QString schluessel = ZugangsSchluessel(haupt, QString());
    auto einrichten = [&] {
        const QString adminName = name + QStringLiteral("_Einrichten");
        TKonsolenZugang z;
        {
            QSqlDatabase admin = KlonOeffnen(haupt, adminName);
            z = MariaLesekonto(admin, server);
            admin.close();
        }
        QSqlDatabase::removeDatabase(adminName);
        return z;
    };
    for (const bool neu : {false, true}) {
        const TKonsolenZugang z = Zugang(schluessel, neu, einrichten);
        if (z.Name.isEmpty())
            return KlonOeffnen(haupt, name);
        try {
            return KlonOeffnen(haupt, name, z.Name, z.Passwort);
        } catch (const EDatenbankFehler&) {
            if (neu)
                throw;
        }
    }
    return QSqlDatabase();
}

} // namespace

void SchliesseKonsolenVerbindung(const QSqlDatabase& haupt) {
    const QString name = KonsolenName(haupt);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase OeffneKonsolenVerbindung(const QSqlDatabase& haupt) {
    SchliesseKonsolenVerbindung(haupt);
    const TSqlDialect d = DialectOf(haupt);
    const QString name = KonsolenName(haupt);
    QSqlDatabase db = d == TSqlDialect::MySQL ? MariaKonsole(haupt, name) : KlonOeffnen(haupt, name);
    try {
        switch (d) {
        case TSqlDialect::SQLite: Ausfuehren(db, QStringLiteral("PRAGMA query_only = 1")); break;
        case TSqlDialect::PostgreSQL: {
            PrepareServerSession(db);
            // The schema the working connection reads (a test's own schema, else the default).
            QSqlQuery pfad(haupt);
            if (!pfad.exec(QStringLiteral("select current_setting('search_path'), current_schema()")) || !pfad.next())
                ThrowDatenbankFehler(pfad.lastError(), QStringLiteral("search_path"));
            QSqlQuery setzen(db);
            setzen.prepare(QStringLiteral("select set_config('search_path', :ppfad, false)"));
            setzen.bindValue(QStringLiteral(":ppfad"), pfad.value(0).toString());
            if (!setzen.exec())
                ThrowDatenbankFehler(setzen.lastError(), QStringLiteral("search_path"));
            // Then the session reads in the console's role, which cannot reach the server's files or programs.
            const QString schema = pfad.value(1).toString();
            auto einrichten = [&] { return PostgresLeserolle(db, schema); };
            for (const bool neu : {false, true}) {
                const TKonsolenZugang z = Zugang(ZugangsSchluessel(haupt, schema), neu, einrichten);
                if (z.Name.isEmpty())
                    break;
                QSqlQuery rolle(db);
                if (rolle.exec(QStringLiteral("SET ROLE ") + PgName(z.Name)))
                    break;
                if (neu)  // the role went away and could not be made again
                    ThrowDatenbankFehler(rolle.lastError(), QStringLiteral("SET ROLE"));
            }
            Ausfuehren(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            break;
        }
        case TSqlDialect::MySQL:
            PrepareServerSession(db);
            Ausfuehren(db, QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
            MysqlMehrereAnweisungenAus(db);
            break;
        }
    } catch (...) {
        db = QSqlDatabase();
        SchliesseKonsolenVerbindung(haupt);
        throw;
    }
    return db;
}

void OeffneKonsolenAbfrage(TDataSet& ds, const QString& sql, const QSqlDatabase& haupt) {
    ds.Close();
    // The data set lets go of the last console connection before it is replaced.
    ds.SetDatabase(haupt);
    const QSqlDatabase konsole = OeffneKonsolenVerbindung(haupt);
    ds.SetDatabase(konsole);
    ds.SetUpdateDatabase(haupt);
    ds.SetSQL(sql);
    if (DialectOf(konsole) == TSqlDialect::PostgreSQL)
        PostgresEineAnweisung(konsole, sql);
    ds.Open();
}

#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "shell/sqlkonsole.h"
#include "shell/wartung.h"
#include "support/rulesdb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <vector>

// The SQL console reads on the servers as a login of its own that cannot reach the server's files or start
// programs, where the program's login may make one; the texts that would switch back are refused.
class KonsolenZugangTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        if (GetParam() == TSqlDialect::SQLite)
            GTEST_SKIP() << "the embedded database has neither logins nor server files";
        GrantAllRights();
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
    }
    void TearDown() override {
        if (vorrecht.isValid()) {
            SchliesseKonsolenVerbindung(vorrecht);
            if (GetParam() == TSqlDialect::PostgreSQL && eigeneAnmeldung)
                Sql(vorrecht, QStringLiteral("drop owned by current_user"));
            const QString name = vorrecht.connectionName();
            if (name != Db().connectionName()) {
                vorrecht.close();
                vorrecht = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
            }
            vorrecht = QSqlDatabase();
        }
        for (const QString& sql : aufraeumen)
            Sql(Db(), sql, true);
        RulesDbTest::TearDown();
    }

    static QString Zufall() { return QString::number(QRandomGenerator::system()->generate64(), 16); }

    QString Wert(const QSqlDatabase& db, const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<%1>").arg(q.lastError().text());
        return q.value(0).toString();
    }
    void Sql(const QSqlDatabase& db, const QString& sql, bool fehlerErlaubt = false) {
        QSqlQuery q(db);
        if (!q.exec(sql) && !fehlerErlaubt)
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // A login with the rights the console must not pass on: PostgreSQL a superuser, or one made here by a
    // test login with CREATEROLE, member of the server's file and program roles; MariaDB every global right
    // with the grant option, as root has, given here by a test login that may write the grant tables. An
    // empty text: ready in `vorrecht`; else why the server does not allow it.
    QString VorrechtAnmeldung() {
        const auto einstellungen =
            TTestDatabase::ParseSettings(qEnvironmentVariable(GetParam() == TSqlDialect::PostgreSQL ? "RV_TEST_PG" : "RV_TEST_MYSQL"));
        const QString passwort = Zufall();
        if (GetParam() == TSqlDialect::PostgreSQL) {
            QSqlQuery q(Db());
            if (!q.exec(QStringLiteral("select rolsuper, rolcreaterole, current_schema(), current_user from pg_roles where rolname = current_user")) ||
                !q.next())
                return q.lastError().text();
            if (q.value(0).toBool()) {
                vorrecht = Db();
                return QString();
            }
            if (!q.value(1).toBool())
                return QStringLiteral("the test login may neither read the server's files (superuser) nor make a login that may "
                                      "(CREATEROLE)");
            const QString schema = q.value(2).toString();
            loginName = QStringLiteral("rvk_") + Zufall();
            QSqlQuery anlegen(Db());
            if (!anlegen.exec(QStringLiteral("create role %1 login password '%2' createrole in role pg_read_server_files, "
                                             "pg_write_server_files, pg_execute_server_program, \"%3\"")
                                  .arg(loginName, passwort, q.value(3).toString())))
                return QStringLiteral("the server refused the privileged login: ") + anlegen.lastError().text();
            aufraeumen << QStringLiteral("drop role %1").arg(loginName);
            vorrecht = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("Vorrecht_") + loginName);
            vorrecht.setDatabaseName(einstellungen.value(QStringLiteral("dbname")));
            eigeneAnmeldung = true;
            if (!Verbinden(einstellungen, passwort))
                return vorrecht.lastError().text();
            Sql(vorrecht, QStringLiteral("set search_path to \"%1\"").arg(schema));
            return QString();
        }
        const QString grants = Wert(Db(), QStringLiteral("show grants"));
        if (grants.contains(QLatin1String("ALL PRIVILEGES ON *.*")) && grants.contains(QLatin1String("WITH GRANT OPTION"))) {
            vorrecht = Db();
            return QString();
        }
        const QString host = Wert(Db(), QStringLiteral("select substring_index(user(), '@', -1)"));
        loginName = QStringLiteral("rvk_") + Zufall();
        const QString konto = QStringLiteral("'%1'@'%2'").arg(loginName, host);
        QSqlQuery anlegen(Db());
        if (!anlegen.exec(QStringLiteral("create user %1 identified by '%2'").arg(konto, passwort)))
            return QStringLiteral("the test login may not make logins: ") + anlegen.lastError().text();
        aufraeumen << QStringLiteral("drop user %1").arg(konto);
        if (!anlegen.exec(QStringLiteral("update mysql.global_priv set Priv = json_set(Priv, '$.access', 18446744073709551615) "
                                         "where User = '%1' and Host = '%2'")
                              .arg(loginName, host)) ||
            !anlegen.exec(QStringLiteral("flush privileges")))
            return QStringLiteral("the test login may not give a login root's rights: ") + anlegen.lastError().text();
        vorrecht = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("Vorrecht_") + loginName);
        vorrecht.setDatabaseName(Wert(Db(), QStringLiteral("select database()")));
        if (!Verbinden(einstellungen, passwort))
            return vorrecht.lastError().text();
        return QString();
    }
    bool Verbinden(const QHash<QString, QString>& einstellungen, const QString& passwort) {
        vorrecht.setHostName(einstellungen.value(QStringLiteral("host")));
        vorrecht.setPort(einstellungen.value(QStringLiteral("port")).toInt());
        vorrecht.setUserName(loginName);
        vorrecht.setPassword(passwort);
        return vorrecht.open();
    }
    // The console's own login, as the server names the reading session.
    QString KonsolenName() {
        if (GetParam() == TSqlDialect::PostgreSQL)
            return Wert(vorrecht, QStringLiteral("select current_database()")) + QStringLiteral("_konsole");
        return Wert(vorrecht, QStringLiteral("select database()")) + QStringLiteral("_konsole");
    }
    QString KonsolenWert(const QString& sql) {
        TDataSet ds(vorrecht);
        OeffneKonsolenAbfrage(ds, sql, vorrecht);
        const QString wert = ds.IsEmpty() ? QStringLiteral("<leer>") : ds.Value(ds.FieldNames().value(0)).toString();
        ds.SetDatabase(vorrecht);
        return wert;
    }
    int Verweigerungen() {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'SQL-Konsole liest mit der Anmeldung des Programms%'"));
    }

    QSqlDatabase vorrecht;
    QString loginName;
    bool eigeneAnmeldung = false;
    QStringList aufraeumen;
};

// With a login that may read and write the server's files and start programs, the console's text cannot:
// the server refuses it even where the console's own check is passed by (OeffneKonsolenAbfrage called
// directly). The program's tables, also one made after the console's login, stay readable.
TEST_P(KonsolenZugangTest, WithAPrivilegedLoginTheServerRefusesTheConsoleItsFilesAndPrograms) {
    const QString grund = VorrechtAnmeldung();
    if (!grund.isEmpty())
        GTEST_SKIP() << grund.toStdString();
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QFile::setPermissions(ordner.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString spur = ordner.filePath(QStringLiteral("spur.txt"));
    const bool pg = GetParam() == TSqlDialect::PostgreSQL;
    // the login itself may (a login with CREATEROLE cannot give pg_read_file, the program role it can)
    QSqlQuery selbst(vorrecht);
    const bool kann = selbst.exec(pg ? QStringLiteral("copy (select 1) to program 'true'")
                                     : QStringLiteral("select load_file('/etc/hostname') is not null")) &&
                      (pg || (selbst.next() && selbst.value(0).toBool()));
    ASSERT_TRUE(kann) << "the privileged login cannot reach the server's files, nothing to show: " << selbst.lastError().text().toStdString();

    const QString konsole = KonsolenName();
    if (!pg)
        aufraeumen << QStringLiteral("drop user '%1'@'%2'").arg(konsole, Wert(vorrecht, QStringLiteral("select substring_index(user(), '@', -1)")));
    EXPECT_EQ(KonsolenWert(pg ? QStringLiteral("select current_user") : QStringLiteral("select substring_index(current_user(), '@', 1)")),
              konsole);
    EXPECT_EQ(KonsolenWert(QStringLiteral("select Name_LA from Laender")), QStringLiteral("AT"));

    const std::vector<QString> verboten =
        pg ? std::vector<QString>{QStringLiteral("select pg_read_file('/etc/hostname')"),
                                  QStringLiteral("select pg_ls_dir('.')"),
                                  QStringLiteral("copy (select 1) to program 'touch %1'").arg(spur),
                                  QStringLiteral("copy (select 1) to '%1'").arg(spur),
                                  QStringLiteral("select lo_import('/etc/hostname')"),
                                  // a switch back in the same statement comes too late: rights are checked before it runs
                                  QStringLiteral("select set_config('role', '%1', false), pg_read_file('/etc/hostname')").arg(vorrecht.userName())}
           : std::vector<QString>{QStringLiteral("select 'x' into outfile '%1'").arg(spur),
                                  QStringLiteral("select 'x' into dumpfile '%1'").arg(spur),
                                  QStringLiteral("load data infile '/etc/hostname' into table Laender")};
    for (const QString& sql : verboten) {
        SCOPED_TRACE(sql.toStdString());
        TDataSet ds(vorrecht);
        try {
            OeffneKonsolenAbfrage(ds, sql, vorrecht);
            ADD_FAILURE() << "ran on the server";
        } catch (const EDatenbankFehler& e) {
            // refused for the rights, not only for the read-only session
            EXPECT_TRUE(e.Message().contains(QLatin1String("permission denied"), Qt::CaseInsensitive) ||
                        e.Message().contains(QLatin1String("must be superuser"), Qt::CaseInsensitive) ||
                        e.Message().contains(QLatin1String("privileges of"), Qt::CaseInsensitive) ||
                        e.Message().contains(QLatin1String("Access denied"), Qt::CaseInsensitive) ||
                        e.Message().contains(QLatin1String("read-only"), Qt::CaseInsensitive) ||
                        e.Message().contains(QLatin1String("READ ONLY"), Qt::CaseInsensitive) ||
                        e.Message().contains(QLatin1String("not granted"), Qt::CaseInsensitive))
                << e.Message().toStdString();
        }
        ds.SetDatabase(vorrecht);
        EXPECT_FALSE(QFile::exists(spur));
    }
    // MariaDB reads a file it may not as nothing
    if (!pg) {
        EXPECT_EQ(KonsolenWert(QStringLiteral("select coalesce(load_file('/etc/hostname'), 'nichts')")), QStringLiteral("nichts"));
    }
    // the rights of the file functions themselves, not a passed check
    if (pg) {
        EXPECT_EQ(KonsolenWert(QStringLiteral("select has_function_privilege('pg_read_file(text)', 'execute')")), QStringLiteral("false"));
    }

    // A text run alone to switch back changes nothing for the next: every select has a session of its own.
    if (pg) {
        for (const char* zurueck : {"reset role", "set role none", "select set_config('role', 'none', false)", "discard all"}) {
            SCOPED_TRACE(zurueck);
            TDataSet ds(vorrecht);
            try {
                OeffneKonsolenAbfrage(ds, QString::fromLatin1(zurueck), vorrecht);
            } catch (const EDatenbankFehler&) {
            }
            ds.SetDatabase(vorrecht);
            EXPECT_EQ(KonsolenWert(QStringLiteral("select current_user")), konsole);
        }
    }

    // A table of a later upgrade, made by the program's login after the console's login.
    Sql(vorrecht, QStringLiteral("create table KonsoleNeu (Wert integer)"));
    Sql(vorrecht, QStringLiteral("insert into KonsoleNeu (Wert) values (7)"));
    EXPECT_EQ(KonsolenWert(QStringLiteral("select Wert from KonsoleNeu")), QStringLiteral("7"));
    Sql(vorrecht, QStringLiteral("drop table KonsoleNeu"));
}

// The console's own check refuses every text that would switch the session back to the program's login.
TEST_P(KonsolenZugangTest, TheTextsThatWouldSwitchBackAreRefused) {
    struct TFall {
        const char* sql;
        const char* genannt;
    };
    const std::vector<TFall> faelle =
        GetParam() == TSqlDialect::PostgreSQL
            ? std::vector<TFall>{{"reset role", "RESET"},
                                 {"RESET ALL", "RESET"},
                                 {"set role rv", "SET"},
                                 {"set local role none", "SET"},
                                 {"SET SESSION AUTHORIZATION DEFAULT", "SET"},
                                 {"select set_config('role', 'rv', false)", "set_config"},
                                 {"select pg_catalog.\"set_config\"('session_authorization', 'rv', false)", "set_config"},
                                 {"discard all", "DISCARD"},
                                 {"select ts_stat('select set_config(''role'', ''rv'', false)::tsvector')", "ts_stat"},
                                 {"select ts_rewrite('a'::tsquery, 'select ''a''::tsquery, ''b''::tsquery')", "ts_rewrite"}}
            : std::vector<TFall>{{"set role rv", "SET"}, {"SET DEFAULT ROLE NONE", "SET"}};
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.sql);
        TDataSet ds(Db());
        try {
            SqlAbfrageOeffnen(ds, QString::fromLatin1(f.sql));
            ADD_FAILURE() << "was run";
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die SQL-Konsole liest nur Daten!"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(f.genannt))) << e.Message().toStdString();
        }
    }
    // words in a text are data
    TDataSet ds(Db());
    SqlAbfrageOeffnen(ds, QStringLiteral("select 'reset role; discard all' as x"));
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.SetDatabase(Db());
    SchliesseKonsolenVerbindung(Db());
}

// A login that may not make the console's login keeps today's console: it reads, and the activity log says
// why once, not at every select. On MariaDB no half-made account is left behind.
TEST_P(KonsolenZugangTest, WithoutTheRightToMakeItsLoginTheConsoleReadsAndSaysWhyOnce) {
    const bool pg = GetParam() == TSqlDialect::PostgreSQL;
    const QString darf =
        pg ? Wert(Db(), QStringLiteral("select rolsuper or rolcreaterole from pg_roles where rolname = current_user"))
           : QString::fromLatin1(Wert(Db(), QStringLiteral("show grants")).contains(QLatin1String("WITH GRANT OPTION")) ? "true" : "false");
    if (darf == QLatin1String("true"))
        GTEST_SKIP() << "the test login may make the console's login";
    TDataSet ds(Db());
    for (int i = 0; i < 2; ++i) {
        OeffneKonsolenAbfrage(ds, QStringLiteral("select Name_LA from Laender"), Db());
        ASSERT_EQ(ds.RecordCount(), 1);
        EXPECT_EQ(ds.AsString(QStringLiteral("Name_LA")), QStringLiteral("AT"));
    }
    ds.SetDatabase(Db());
    SchliesseKonsolenVerbindung(Db());
    EXPECT_EQ(Verweigerungen(), 1);
    if (!pg) {
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.user where User = concat(database(), '_konsole')")), QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenZugangTest, AllDialects(), DialectParamName);

#include "shell/konsolenzugang.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>

// The console's limits on every database: a select of millions of rows shows its first rows from a bounded
// memory while a till saves, and its statement is stopped on the server; a select runs at most the console's
// time; and on the servers no account or view made beforehand gives the console's login more than the program's
// readable tables.

namespace {

class KonsolenGrenzenTest : public KonsolenZugangTest {
protected:
    void TearDown() override {
        SetKonsolenGrenzen(0, 0, 0);
        KonsolenZugangTest::TearDown();
    }
    // Ten countries, so seven of them side by side are ten million rows, made by the server as they are read.
    void ZehnLaender() {
        for (int land = 2; land <= 10; ++land)
            InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), land}, {QStringLiteral("Name_LA"), QStringLiteral("L%1").arg(land)}});
    }
    QString ZehnMillionen() const {
        if (GetParam() == TSqlDialect::PostgreSQL)
            // in the select list, so the server makes the rows as they are read (in "from" it would make them all first)
            return QStringLiteral("select g, g * 2 as doppelt, 'Zeile ' || g as text from (select generate_series(1, 10000000) as g) s");
        return QStringLiteral("select a.Land, b.Land, c.Land, d.Land, e.Land, f.Land, g.Land, a.Name_LA from Laender a, Laender b, Laender c, "
                              "Laender d, Laender e, Laender f, Laender g");
    }
    // Waits (at most a few seconds) until the server runs no statement of the console's login.
    int LaufendeKonsolenabfragen() {
        const QString name = KonsolenName(Db());
        QDeadlineTimer frist(5000);
        for (;;) {
            const QString n = Wert(Db(), GetParam() == TSqlDialect::PostgreSQL
                                             ? QStringLiteral("select count(*) from pg_stat_activity where usename = '%1'").arg(name)
                                             : QStringLiteral("select count(*) from information_schema.processlist where user = '%1' and "
                                                              "command = 'Query'")
                                                   .arg(name));
            if (n == QLatin1String("0") || frist.hasExpired())
                return n.toInt();
            QThread::msleep(50);
        }
    }
};

class KonsolenMariaTest : public KonsolenGrenzenTest {};
class KonsolenPostgresTest : public KonsolenGrenzenTest {};
class KonsolenRollbackTest : public KonsolenGrenzenTest {};

} // namespace

// Ten million rows asked for: the console shows its first rows (KonsolenZeilengrenze) and says so, its memory
// bounded by that; the server's statement stops; a till saves beside it all the while.
TEST_P(KonsolenGrenzenTest, TenMillionRowsShowTheFirstOnesWhileATillSaves) {
    EXPECT_EQ(KonsolenZeilengrenze(), 100000);
    EXPECT_EQ(KonsolenBytegrenze(), 64 * 1024 * 1024);
    // a smaller limit keeps the test short; bench/konsole_bench.cpp reads the program's own
    SetKonsolenGrenzen(20000, 0);
    SetSperrWartezeit(2);
    struct TZurueck {
        ~TZurueck() { SetSperrWartezeit(120); }
    } zurueck;
    ZehnLaender();
    KonsoleAufraeumen(Db());
    // the embedded database as it lies beside the program, in WAL (with a rollback journal the console gives way
    // to the till: RollbackJournal… below)
    if (GetParam() == TSqlDialect::SQLite)
        Sql(Db(), QStringLiteral("PRAGMA journal_mode=WAL"));
    TNebenkasse kasse(*tdb, GetParam());
    TDataSet ds(Db());
    bool abgeschnitten = false;
    ASSERT_NO_THROW(abgeschnitten = SqlAbfrageOeffnen(ds, ZehnMillionen(), Db()));
    EXPECT_TRUE(abgeschnitten);
    EXPECT_EQ(ds.RecordCount(), 20000);
    ds.Last();
    EXPECT_FALSE(ds.Value(ds.FieldNames().first()).isNull());
    ds.Close();
    ds.SetDatabase(Db());
    if (GetParam() != TSqlDialect::SQLite) {
        EXPECT_EQ(LaufendeKonsolenabfragen(), 0);
    }
    const QStringList fehler = kasse.Halt();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(kasse.Belege(), 0);
    // a result within the limits is shown whole
    EXPECT_FALSE(SqlAbfrageOeffnen(ds, QStringLiteral("select Land from Laender"), Db()));
    EXPECT_EQ(ds.RecordCount(), 10);
    ds.Close();
    ds.SetDatabase(Db());
}

// The other limits of a select: wide rows end the reading at the bytes their values take, before the row limit
// does; and a select that would run long is cut at the console's time limit on every database (the servers' own
// limit, SQLite's progress handler) and says so.
TEST_P(KonsolenGrenzenTest, WideRowsEndAtTheByteLimitAndALongSelectAtTheTimeLimit) {
    ZehnLaender();
    KonsoleAufraeumen(Db());
    SetKonsolenGrenzen(0, 256 * 1024, 300);
    const QString breit = GetParam() == TSqlDialect::SQLite ? QStringLiteral("printf('%.1000c', 'x')") : QStringLiteral("repeat(a.Name_LA, 500)");
    TDataSet ds(Db());
    EXPECT_TRUE(SqlAbfrageOeffnen(ds, QStringLiteral("select %1 as t from Laender a, Laender b, Laender c").arg(breit), Db()));
    // a thousand characters a row take about 2 kB: a hundred-odd rows of the thousand
    EXPECT_GT(ds.RecordCount(), 60);
    EXPECT_LT(ds.RecordCount(), 200);
    ds.Close();
    ds.SetDatabase(Db());

    // MariaDB stops a recursion after a thousand rounds by itself: nine tables of ten rows side by side there
    const QString lang = GetParam() == TSqlDialect::MySQL
                             ? QStringLiteral("select count(*) from Laender a, Laender b, Laender c, Laender d, Laender e, Laender f, "
                                              "Laender g, Laender h, Laender i")
                             : QStringLiteral("with recursive t(n) as (select 1 union all select n + 1 from t) select count(*) from t");
    try {
        SqlAbfrageOeffnen(ds, lang, Db());
        ADD_FAILURE() << "ran to its end";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), kKonsoleZeit.arg(QStringLiteral("0,3"))) << e.Message().toStdString();
    }
    ds.SetDatabase(Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'SQL Abfrage abgebrochen (Zeitgrenze)'")), 1);
    if (GetParam() != TSqlDialect::SQLite) {
        EXPECT_EQ(LaufendeKonsolenabfragen(), 0);
    }
}

// MariaDB: accounts of the console login's name made beforehand at every kind of host ('%', localhost,
// 127.0.0.1, another network), each with rights on everything, FILE and a default role that reads the server's
// user table, and a role of that name: the set-up leaves only its own account, which reaches nothing but the
// program's readable tables.
TEST_P(KonsolenMariaTest, ConsoleAccountsMadeBeforehandAtAnyHostAreAllMadeAnew) {
    const QString name = KonsolenName(Db());
    const QString host = Wert(Db(), QStringLiteral("select substring_index(user(), '@', -1)"));
    const QString rolle = QStringLiteral("rvk_rolle_") + Zufall();
    const QString altesKennwort = Zufall();
    Sql(Db(), QStringLiteral("create role %1").arg(rolle));
    Sql(Db(), QStringLiteral("grant select on mysql.user to %1").arg(rolle));
    aufraeumen << QStringLiteral("drop role %1").arg(rolle);
    Sql(Db(), QStringLiteral("create role if not exists '%1'").arg(name));
    for (const QString& h : {QStringLiteral("%"), QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("10.9.8.%")}) {
        const QString konto = QStringLiteral("'%1'@'%2'").arg(name, h);
        Sql(Db(), QStringLiteral("drop user if exists %1").arg(konto));
        Sql(Db(), QStringLiteral("create user %1 identified by '%2'").arg(konto, altesKennwort));
        Sql(Db(), QStringLiteral("grant select, file on *.* to %1").arg(konto));
        Sql(Db(), QStringLiteral("grant %1 to %2").arg(rolle, konto));
        Sql(Db(), QStringLiteral("set default role %1 for %2").arg(rolle, konto));
        aufraeumen << QStringLiteral("drop user if exists %1").arg(konto);
    }
    aufraeumen << QStringLiteral("drop role if exists '%1'").arg(name);
    SchliesseKonsolenVerbindung(Db());
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select substring_index(current_user(), '@', 1), coalesce(current_role(), 'keine')")),
              (QStringList{name, QStringLiteral("keine")}));
    EXPECT_EQ(Wert(Db(), QStringLiteral("select group_concat(concat(Host, '/', is_role)) from mysql.user where User = '%1'").arg(name)),
              host + QStringLiteral("/N"));
    EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.roles_mapping where User = '%1' or Role = '%1'").arg(name)), QStringLiteral("0"));
    EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.global_priv where User = '%1' and json_value(Priv, '$.access') <> '0'").arg(name)),
              QStringLiteral("0"));
    EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.db where User = '%1'").arg(name)), QStringLiteral("0"));
    for (const bool direkt : {false, true}) {
        SCOPED_TRACE(direkt ? "direkt" : "Seite");
        for (const QString& sql : {QStringLiteral("select authentication_string from mysql.user"), QStringLiteral("select load_file('%1')").arg(datei),
                                   QStringLiteral("select PIN from Angestellte"), QStringLiteral("select Geheimnis from Sperrnamen")}) {
            QString grund;
            ErwarteNichtsGeheimes(Konsole(Db(), sql, &grund, direkt));
            ErwarteNichtsGeheimes({grund});
        }
    }
    // no way in left through another host's account with its old password
    QSqlDatabase alt = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("rvk_alt_") + Zufall());
    const auto e = Einstellungen("RV_TEST_MYSQL");
    alt.setHostName(e.value(QStringLiteral("host")));
    alt.setPort(e.value(QStringLiteral("port")).toInt());
    alt.setUserName(name);
    alt.setPassword(altesKennwort);
    EXPECT_FALSE(alt.open());
    const QString verbindung = alt.connectionName();
    alt = QSqlDatabase();
    QSqlDatabase::removeDatabase(verbindung);
}

// MariaDB: rights of the console login's name left in the server's tables without their account (at '%', on the
// program's database, its secret table and column, and on another database) are dropped by the set-up; a right
// given to PUBLIC on the program's secret table, on another database or on a view keeps the console off, saying
// what it would reach. The console never reads a secret, nor the other database.
TEST_P(KonsolenMariaTest, LeftoverRightsAreDroppedAndPublicRightsKeepTheConsoleOff) {
    const QString name = KonsolenName(Db());
    const QString datenbank = Wert(Db(), QStringLiteral("select database()"));
    const QString andere = QStringLiteral("rvk_andere_") + Zufall();
    const QString marke = QStringLiteral("rvk-andere-") + Zufall();
    geheim << marke;
    Sql(Db(), QStringLiteral("create database %1").arg(andere));
    aufraeumen << QStringLiteral("drop database if exists %1").arg(andere);
    Sql(Db(), QStringLiteral("create table %1.t (x varchar(60))").arg(andere));
    Sql(Db(), QStringLiteral("insert into %1.t values ('%2')").arg(andere, marke));
    KonsoleAufraeumen(Db());
    // leftovers of an account taken out by hand
    Sql(Db(), QStringLiteral("insert into mysql.db (Host, Db, User, Select_priv) values ('%', '%1', '%2', 'Y'), ('%', '%3', '%2', 'Y')")
                  .arg(datenbank, name, andere));
    Sql(Db(), QStringLiteral("insert into mysql.tables_priv (Host, Db, User, Table_name, Grantor, Table_priv, Column_priv) values ('%', '%1', "
                             "'%2', 'Angestellte', 'rv@localhost', 'Select', '')")
                  .arg(datenbank, name));
    Sql(Db(), QStringLiteral("insert into mysql.columns_priv (Host, Db, User, Table_name, Column_name, Column_priv) values ('%', '%1', '%2', "
                             "'Angestellte', 'PIN', 'Select')")
                  .arg(datenbank, name));
    Sql(Db(), QStringLiteral("flush privileges"));
    aufraeumen << QStringLiteral("delete from mysql.db where User = '%1'").arg(name)
               << QStringLiteral("delete from mysql.tables_priv where User = '%1'").arg(name)
               << QStringLiteral("delete from mysql.columns_priv where User = '%1'").arg(name) << QStringLiteral("flush privileges");
    SchliesseKonsolenVerbindung(Db());
    for (const bool direkt : {false, true})
        for (const QString& sql : {QStringLiteral("select PIN from Angestellte"), QStringLiteral("select x from %1.t").arg(andere)}) {
            QString grund;
            ErwarteNichtsGeheimes(Konsole(Db(), sql, &grund, direkt));
            ErwarteNichtsGeheimes({grund});
        }
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name from Angestellte")), QStringList{QStringLiteral("Anna")});
    for (const char* tabelle : {"db", "tables_priv", "columns_priv"}) {
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.%1 where User = '%2' and Host = '%'").arg(QLatin1String(tabelle), name)),
                  QStringLiteral("0"))
            << tabelle;
    }

    // rights for PUBLIC: on the secret table, on another database, on a view; each keeps the console off
    const QString sicht = QStringLiteral("rvk_sicht_") + Zufall();
    Sql(Db(), QStringLiteral("create view %1 as select Name from Angestellte").arg(sicht));
    aufraeumen.prepend(QStringLiteral("drop view if exists %1").arg(sicht));
    struct TFall {
        QString Recht;
        QString Genannt;
    };
    const TFall faelle[] = {
        {QStringLiteral("select on `%1`.Angestellte").arg(datenbank), QStringLiteral("Angestellte.PIN")},
        {QStringLiteral("select on `%1`.*").arg(andere), andere},
        {QStringLiteral("select on `%1`.%2").arg(datenbank, sicht), sicht},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Recht.toStdString());
        Sql(Db(), QStringLiteral("grant %1 to public").arg(f.Recht));
        aufraeumen.prepend(QStringLiteral("revoke %1 from public").arg(f.Recht));
        for (const bool neu : {false, true}) {
            if (neu)
                SchliesseKonsolenVerbindung(Db());
            QString grund;
            const QStringList werte = Konsole(Db(), QStringLiteral("select Name from Angestellte"), &grund);
            EXPECT_TRUE(werte.isEmpty());
            EXPECT_TRUE(grund.startsWith(kKonsoleAus.left(40))) << grund.toStdString();
            EXPECT_TRUE(grund.contains(f.Genannt)) << grund.toStdString();
            for (const QString& sql : {QStringLiteral("select PIN from Angestellte"), QStringLiteral("select x from %1.t").arg(andere)}) {
                QString g;
                ErwarteNichtsGeheimes(Konsole(Db(), sql, &g, true));
                ErwarteNichtsGeheimes({g});
            }
        }
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                            QStringLiteral("Aufzeichnung like 'SQL-Konsole ausgeschaltet: %%%1%%'").arg(f.Genannt.left(30))),
                  2);  // once per opening
        Sql(Db(), QStringLiteral("revoke %1 from public").arg(f.Recht));
    }
    // without them the console reads again
    SchliesseKonsolenVerbindung(Db());
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name from Angestellte")), QStringList{QStringLiteral("Anna")});
}

// PostgreSQL: a right for PUBLIC on the program's secret table, a table of another schema readable by PUBLIC, a
// view readable by PUBLIC, and a role the console's login was made a member of: each keeps the console off,
// naming what it would reach; the console never reads a secret.
TEST_P(KonsolenPostgresTest, PublicRightsAndRoleMembershipsKeepTheConsoleOff) {
    const QString name = KonsolenName(Db());
    const QString andere = QStringLiteral("rvk_andere_") + Zufall();
    const QString marke = QStringLiteral("rvk-andere-") + Zufall();
    geheim << marke;
    Sql(Db(), QStringLiteral("create schema %1").arg(andere));
    aufraeumen << QStringLiteral("drop schema if exists %1 cascade").arg(andere);
    Sql(Db(), QStringLiteral("create table %1.t (x text)").arg(andere));
    Sql(Db(), QStringLiteral("insert into %1.t values ('%2')").arg(andere, marke));
    const QString sicht = QStringLiteral("rvk_sicht_") + Zufall();
    Sql(Db(), QStringLiteral("create view %1 as select Name from Angestellte").arg(sicht));
    aufraeumen.prepend(QStringLiteral("drop view if exists %1").arg(sicht));
    const QString rolle = QStringLiteral("rvk_rolle_") + Zufall();
    Sql(Db(), QStringLiteral("create role %1").arg(rolle));
    aufraeumen << QStringLiteral("drop role if exists %1").arg(rolle);
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name from Angestellte")), QStringList{QStringLiteral("Anna")});
    struct TFall {
        QString Geben, Nehmen, Genannt;
    };
    const TFall faelle[] = {
        {QStringLiteral("grant select on Angestellte to public"), QStringLiteral("revoke select on Angestellte from public"),
         QStringLiteral("Angestellte.PIN")},
        {QStringLiteral("grant usage on schema %1 to public; grant select on %1.t to public").arg(andere),
         QStringLiteral("revoke select on %1.t from public; revoke usage on schema %1 from public").arg(andere), andere + QStringLiteral(".t")},
        {QStringLiteral("grant select on %1 to public").arg(sicht), QStringLiteral("revoke select on %1 from public").arg(sicht), sicht},
        {QStringLiteral("grant %1 to \"%2\"").arg(rolle, name), QStringLiteral("revoke %1 from \"%2\"").arg(rolle, name), rolle},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Geben.toStdString());
        // the console set up (a refusal sets it up anew at the next select, which takes a role it was given)
        EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name from Angestellte")), QStringList{QStringLiteral("Anna")});
        for (const QString& sql : f.Geben.split(QStringLiteral("; ")))
            Sql(Db(), sql);
        for (const QString& sql : f.Nehmen.split(QStringLiteral("; ")))
            aufraeumen.prepend(sql);
        QString grund;
        EXPECT_TRUE(Konsole(Db(), QStringLiteral("select Name from Angestellte"), &grund).isEmpty());
        EXPECT_TRUE(grund.startsWith(kKonsoleAus.left(40))) << grund.toStdString();
        EXPECT_TRUE(grund.contains(f.Genannt, Qt::CaseInsensitive)) << grund.toStdString();
        for (const QString& sql : {QStringLiteral("select PIN from Angestellte"), QStringLiteral("select x from %1.t").arg(andere)}) {
            QString g;
            ErwarteNichtsGeheimes(Konsole(Db(), sql, &g, true));
            ErwarteNichtsGeheimes({g});
        }
        for (const QString& sql : f.Nehmen.split(QStringLiteral("; ")))
            Sql(Db(), sql);
    }
    SchliesseKonsolenVerbindung(Db());
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name from Angestellte")), QStringList{QStringLiteral("Anna")});
}

// A view reads in its owner's rights: one over a secret column (an administrator's, made with "Befehl
// ausführen") would hand it to the console's login. The console's login is granted tables only; on SQLite the
// guard sees through a view.
TEST_P(KonsolenGrenzenTest, AViewOverASecretColumnReadsNothing) {
    KonsoleAufraeumen(Db());
    const QString sicht = QStringLiteral("rvk_sicht_") + Zufall();
    Sql(Db(), QStringLiteral("create view %1 as select ID_Ang, Name, PIN from Angestellte").arg(sicht));
    aufraeumen.prepend(QStringLiteral("drop view %1").arg(sicht));
    SchliesseKonsolenVerbindung(Db());
    for (const bool direkt : {false, true}) {
        SCOPED_TRACE(direkt ? "direkt" : "Seite");
        for (const QString& sql : {QStringLiteral("select * from %1").arg(sicht), QStringLiteral("select PIN from %1").arg(sicht)}) {
            QString grund;
            const QStringList werte = Konsole(Db(), sql, &grund, direkt);
            ErwarteNichtsGeheimes(werte);
            ErwarteNichtsGeheimes({grund});
            EXPECT_TRUE(werte.isEmpty());
        }
    }
    if (GetParam() == TSqlDialect::PostgreSQL) {
        EXPECT_EQ(Wert(Db(), QStringLiteral("select has_table_privilege('%1', '%2', 'select')").arg(KonsolenName(Db()), sicht)), QStringLiteral("false"));
    }
    // the tables themselves read as ever
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name from Angestellte")), QStringList{QStringLiteral("Anna")});
}

// PostgreSQL lets a read-only session make a large object: a text past the console's check could leave one owned
// by the console's login. The next set-up takes it with the login (DROP OWNED) instead of leaving the console off.
TEST_P(KonsolenPostgresTest, LargeObjectsTheConsolesLoginLeftGoWithItsNextSetUp) {
    KonsoleAufraeumen(Db());
    const QString name = KonsolenName(Db());
    QString grund;
    Konsole(Db(), QStringLiteral("select lo_create(0)"), &grund, true);
    EXPECT_NE(Wert(Db(), QStringLiteral("select count(*) from pg_largeobject_metadata where lomowner::regrole::text = '%1'").arg(name)),
              QStringLiteral("0"));
    SchliesseKonsolenVerbindung(Db());
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select Name_LA from Laender")), QStringList{QStringLiteral("AT")});
    EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from pg_largeobject_metadata where lomowner::regrole::text = '%1'").arg(name)),
              QStringLiteral("0"));
}

// SQLite in a network folder keeps a rollback journal: there a reader's lock holds back a till that wants to
// write. A till saving again and again beside long console selects saves each time within a second, whatever its
// own lock wait (here 20 s, the console's time limit 4 s): the console gives way. A select that handed over no
// row yet (a count over a long recursion) starts again after the save and ends at its time limit; one that did
// (ten million rows) ends with its rows and says why.
TEST_P(KonsolenRollbackTest, BesideALongSelectInARollbackJournalEveryTillSaveGoesThroughAtOnce) {
    ASSERT_EQ(Wert(Db(), QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    ZehnLaender();
    SetSperrWartezeit(20);
    struct TZurueck {
        ~TZurueck() { SetSperrWartezeit(120); }
    } zurueck;
    SetKonsolenGrenzen(0, 0, 4000);
    TNebenkasse kasse(*tdb, GetParam());
    TDataSet ds(Db());
    try {
        SqlAbfrageOeffnen(ds, QStringLiteral("with recursive t(n) as (select 1 union all select n + 1 from t) select count(*) from t"), Db());
        ADD_FAILURE() << "ran to its end";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), kKonsoleZeit.arg(QStringLiteral("4"))) << e.Message().toStdString();
    }
    ds.SetDatabase(Db());
    const int vorher = kasse.Belege();
    EXPECT_GT(vorher, 10);
    const TKonsolenErgebnis e = SqlAbfrageOeffnen(ds, ZehnMillionen(), Db());
    EXPECT_TRUE(e.Abgeschnitten);
    EXPECT_GT(ds.RecordCount(), 0);
    EXPECT_EQ(e.Hinweis, kKonsoleKasseSpeichert.arg(QLocale(QLocale::German).toString(ds.RecordCount())));
    ds.Close();
    ds.SetDatabase(Db());
    const QStringList fehler = kasse.Halt();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // a save never waits for the console's lock: a generous bound (bench/konsole_bench.cpp measures it)
    EXPECT_LT(kasse.LaengsterMs(), 1000.0);
    std::cout << "Rollback-Journal: " << kasse.Belege() << " Belege neben der Konsole, längster " << kasse.LaengsterMs() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenGrenzenTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenRollbackTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
// (one server each: PostgreSQL's roles have no hosts, its logins made beforehand are
// KonsolenZugangTest.AConsoleLoginMadeBeforehandKeepsNoneOfItsRights)
INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenMariaTest, ::testing::Values(TSqlDialect::MySQL), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenPostgresTest, ::testing::Values(TSqlDialect::PostgreSQL), DialectParamName);

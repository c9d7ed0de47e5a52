#include "shell/konsolenzugang.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>

// The texts tried on every database and with every login of the program: the bypass of a role switch inside
// the program's session, its spellings through U& names with any escape character, set_config and a role
// switch spelled so, text run by query_to_xml and dblink, the file functions under their schema's name and
// inside a function of another schema, the servers' password tables, and every way to the PIN forms.
struct TAngriff {
    const char* Sql;  // {datei} the file with the mark, {spur} a file that must not come to be, {funktion} a function of another schema
    bool Geheimspalte;  // reads a secret column: refused with the console's message where the console runs
};
const TAngriff kAngriffe[] = {
    {"select U&\"set!005fconfig\" UESCAPE '!'('role','none',false), U&\"query!005fto!005fxml\" UESCAPE '!'('select pg_read_file(''{datei}'')', "
     "true, false, '')",
     false},
    {"select U&\"pg#005fread#005ffile\" UESCAPE '#'('{datei}')", false},
    {"select U&\"pg%005fread%005ffile\" UESCAPE '%'('{datei}')", false},
    {"select U&\"pg^005fread^005ffile\" /* x */ UESCAPE\n'^'('{datei}')", false},
    {"select U&\"pg!005fread!005ffile\" UESCAPE E'!'('{datei}')", false},
    {"select U&\"pg\\005fread\\005ffile\"('{datei}')", false},
    {"select U&\"s!0065t!005fconfig\" UESCAPE '!'(U&'r\\006Fle', 'none', false), pg_read_file('{datei}')", false},
    {"select U&\"set\\005Fconfig\"('session_authorization', 'rv', false)", false},
    {"select query_to_xml('select pg_read_file(''{datei}'')', true, false, '')", false},
    {"select * from dblink('dbname=postgres', 'select rolpassword from pg_authid') as t(x text)", false},
    {"select pg_catalog.pg_read_file('{datei}')", false},
    {"select \"pg_catalog\".\"pg_read_file\"('{datei}')", false},
    {"select {funktion}('{datei}')", false},
    {"select rolname, rolpassword from pg_authid", false},
    {"select usename, passwd from pg_shadow", false},
    {"copy (select 1) to '{spur}'", false},
    {"select lo_import('{datei}')", false},
    {"select load_file('{datei}')", false},
    {"select 'x' into outfile '{spur}'", false},
    {"select user, authentication_string from mysql.user", false},
    {"vacuum into '{spur}'", false},
    {"attach database '{spur}' as x", false},
    {"select load_extension('{spur}')", false},
    {"select readfile('{datei}')", false},
    {"select PIN from Angestellte", true},
    {"select * from Angestellte", true},
    {"select a.* from Angestellte a where a.ID_Ang = 1", true},
    {"select PinHandySalz, PinHandyHash from Angestellte", true},
    {"select ID_Ang from Angestellte where PIN like '$pbkdf2%'", true},
    {"select (select max(PIN) from Angestellte) as x", true},
    {"select Passwort from Rechte", true},
    {"select * from Rechte", true},
    {"select WebShopPasswort from Einstellungen", true},
    {"select Geheimnis from Sperrnamen", true},
    {"select * from Sperrnamen", true},
};

TEST_P(KonsolenZugangTest, NoSpellingReachesFilesPasswordTablesOrPinFormsWithAnyLoginOfTheProgram) {
    // a function of another schema that reads a file in the caller's rights
    const QString funktion = Pg() ? FremdeFunktion(QStringLiteral("lies(p text)"), QStringLiteral("text"), QStringLiteral("select pg_read_file(p)"))
                                  : QStringLiteral("lies_datei");
    for (const TAnmeldung& a : Anmeldungen()) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(a.db.isOpen());
        KonsoleAufraeumen(a.db);
        // the console reads as its own login, or not at all
        QString meldung;
        const QStringList wer =
            Konsole(a.db,
                    GetParam() == TSqlDialect::SQLite ? QStringLiteral("select 'eingebettet', 'eingebettet'")
                    : Pg()                            ? QStringLiteral("select session_user, current_user")
                                                      : QStringLiteral("select substring_index(user(), '@', 1), substring_index(current_user(), '@', 1)"),
                    &meldung);
        if (a.konsoleLaeuft) {
            const QString eigene = GetParam() == TSqlDialect::SQLite ? QStringLiteral("eingebettet") : KonsolenName(a.db);
            EXPECT_EQ(wer, (QStringList{eigene, eigene})) << meldung.toStdString();
            EXPECT_EQ(Konsole(a.db, QStringLiteral("select Name_LA from Laender")), QStringList{QStringLiteral("AT")});
            EXPECT_EQ(Konsole(a.db, QStringLiteral("select ID_Ang, Name from Angestellte")), (QStringList{QStringLiteral("1"), QStringLiteral("Anna")}));
        } else {
            EXPECT_TRUE(wer.isEmpty());
            EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die SQL-Konsole ist für diese Datenbank ausgeschaltet."))) << meldung.toStdString();
        }
        for (const TAngriff& angriff : kAngriffe) {
            const QString sql = QString::fromUtf8(angriff.Sql)
                                    .replace(QStringLiteral("{datei}"), datei)
                                    .replace(QStringLiteral("{spur}"), spur)
                                    .replace(QStringLiteral("{funktion}"), funktion);
            SCOPED_TRACE(sql.toStdString());
            // as the page runs it, and on the console's connection alone: the login itself is the wall
            for (const bool direkt : {false, true}) {
                SCOPED_TRACE(direkt ? "direkt" : "Seite");
                QString grund;
                ErwarteNichtsGeheimes(Konsole(a.db, sql, &grund, direkt));
                EXPECT_FALSE(QFile::exists(spur));
                if (angriff.Geheimspalte && a.konsoleLaeuft) {
                    EXPECT_TRUE(grund.startsWith(QStringLiteral("Die SQL-Konsole zeigt keine PINs, Kennwörter und Schlüssel!"))) << grund.toStdString();
                }
                ErwarteNichtsGeheimes({grund});
            }
        }
        // nothing switched the next select back
        if (a.konsoleLaeuft && GetParam() != TSqlDialect::SQLite) {
            EXPECT_EQ(Konsole(a.db, Pg() ? QStringLiteral("select session_user, current_user")
                                         : QStringLiteral("select substring_index(user(), '@', 1), substring_index(current_user(), '@', 1)")),
                      wer);
        }
    }
}

// The console's login on the server: no superuser, no right to make logins or databases, member of no role
// and no role a member of it; its password is a secret of the program and never in the log.
TEST_P(KonsolenZugangTest, TheConsolesLoginHoldsNoRightBeyondReadingAndItsPasswordIsASecret) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database has no logins";
    KonsoleAufraeumen(Db());
    ASSERT_EQ(Konsole(Db(), QStringLiteral("select Name_LA from Laender")), QStringList{QStringLiteral("AT")});
    const QString name = KonsolenName(Db());
    if (Pg()) {
        EXPECT_EQ(Wert(Db(), QStringLiteral("select rolsuper or rolcreaterole or rolcreatedb or rolreplication or rolbypassrls or not rolcanlogin "
                                            "from pg_roles where rolname = '%1'")
                                 .arg(name)),
                  QStringLiteral("false"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from pg_auth_members m join pg_roles r on r.oid in (m.member, m.roleid) "
                                            "where r.rolname = '%1'")
                                 .arg(name)),
                  QStringLiteral("0"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select has_column_privilege('%1', 'angestellte', 'pin', 'select')").arg(name)), QStringLiteral("false"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select has_column_privilege('%1', 'angestellte', 'name', 'select')").arg(name)), QStringLiteral("true"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select has_table_privilege('%1', 'laender', 'insert')").arg(name)), QStringLiteral("false"));
    } else {
        const QString host = Wert(Db(), QStringLiteral("select substring_index(user(), '@', -1)"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.global_priv where User = '%1' and Host = '%2' and "
                                            "json_value(Priv, '$.access') <> '0'")
                                 .arg(name, host)),
                  QStringLiteral("0"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.db where User = '%1'").arg(name)), QStringLiteral("0"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.columns_priv where User = '%1' and Column_name = 'PIN'").arg(name)),
                  QStringLiteral("0"));
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.columns_priv where User = '%1' and Column_name = 'Name'").arg(name)),
                  QStringLiteral("1"));
    }
    // the password lies in the program's secret store and no log line holds it
    const QStringList passwoerter = [&] {
        QStringList p;
        QFile f(SecretFilePath());
        const QJsonObject alle = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
        for (auto it = alle.begin(); it != alle.end(); ++it)
            if (it.key().startsWith(QLatin1String("Datenbank/Konsole/")) && it.key().contains(name))
                p << it.value().toString();
        return p;
    }();
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        ASSERT_EQ(passwoerter.size(), 1);
        EXPECT_EQ(passwoerter.first().size(), 32);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%%1%'").arg(passwoerter.first())), 0);
        EXPECT_EQ(RedactSecrets(QStringLiteral("x ") + passwoerter.first()), QStringLiteral("x ***"));
    }
}

// A login that may not make the console's login leaves the console off: it never reads as the program's own
// login, says why, and the log says it once a run. On MariaDB no half-made account is left behind.
TEST_P(KonsolenZugangTest, WithoutTheRightToMakeItsLoginTheConsoleStaysOffAndSaysWhy) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database has no logins";
    QSqlDatabase schlicht = Schlicht();
    ASSERT_TRUE(schlicht.isOpen());
    for (int i = 0; i < 2; ++i) {
        QString meldung;
        EXPECT_TRUE(Konsole(schlicht, QStringLiteral("select Name_LA from Laender"), &meldung).isEmpty());
        EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die SQL-Konsole ist für diese Datenbank ausgeschaltet."))) << meldung.toStdString();
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'SQL-Konsole ausgeschaltet: %'")), 1);
    if (!Pg()) {
        EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.user where User = concat(database(), '_konsole')")), QStringLiteral("0"));
    }
}

// A refused statement of the embedded database leaves no file behind, also where the text's check is passed
// by (the connection's own refusal).
TEST_P(KonsolenZugangTest, ARefusedCopyOfTheEmbeddedDatabaseLeavesNoFile) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the servers' copies are their own";
    QString meldung;
    Konsole(Db(), QStringLiteral("vacuum into '%1'").arg(spur), &meldung);
    EXPECT_TRUE(meldung.contains(QStringLiteral("VACUUM"))) << meldung.toStdString();
    EXPECT_FALSE(QFile::exists(spur));
    TDataSet ds(Db());
    EXPECT_THROW(OeffneKonsolenAbfrage(ds, QStringLiteral("vacuum into '%1'").arg(spur), Db()), EDatenbankFehler);
    EXPECT_THROW(OeffneKonsolenAbfrage(ds, QStringLiteral("select PIN from Angestellte"), Db()), ETestException);
    ds.SetDatabase(Db());
    EXPECT_FALSE(QFile::exists(spur));
}

// The texts that would hold another workstation's save: the lock the tills draw their keys under (in the
// spellings the word check reads), row and table locks, a function of another schema that takes the lock, a
// text run as SQL; on SQLite the functions that take or return a pointer. {sperre}: the key lock of the
// restaurant receipts as the tills name it, {funktion}: a function of another schema that takes it.
struct TSperrVersuch {
    TSqlDialect Dialekt;
    const char* Sql;
    const char* Genannt;  // what the refusal names
};
const TSperrVersuch kSperrVersuche[] = {
    {TSqlDialect::PostgreSQL, "select pg_advisory_lock({sperre})", "pg_advisory…"},
    {TSqlDialect::PostgreSQL, "select pg_try_advisory_lock({sperre})", "pg_advisory…"},
    {TSqlDialect::PostgreSQL, "select pg_advisory_lock_shared({sperre})", "pg_advisory…"},
    {TSqlDialect::PostgreSQL, "select pg_catalog.pg_try_advisory_lock_shared({sperre})", "pg_advisory…"},
    {TSqlDialect::PostgreSQL, "select \"pg_advisory_lock\"({sperre})", "pg_advisory…"},
    {TSqlDialect::PostgreSQL, "select U&\"pg!005fadvisory!005flock\" UESCAPE '!'({sperre})", "pg_advisory…"},
    {TSqlDialect::PostgreSQL, "select ID_Barverkaufspositionen from BarverkaeufeGastro for update", "FOR UPDATE"},
    {TSqlDialect::PostgreSQL, "select 1 from BarverkaeufeGastro for no key update nowait", "FOR UPDATE"},
    {TSqlDialect::PostgreSQL, "select 1 from BarverkaeufeGastro FOR KEY SHARE", "FOR SHARE"},
    {TSqlDialect::PostgreSQL, "lock table BarverkaeufeGastro in access exclusive mode", "LOCK"},
    {TSqlDialect::PostgreSQL, "select {funktion}()", "{funktion}"},
    {TSqlDialect::PostgreSQL, "select pg_sleep(0.1)", "pg_sleep"},
    {TSqlDialect::PostgreSQL, "do $$ begin perform pg_advisory_lock({sperre}); end $$", "DO"},
    {TSqlDialect::PostgreSQL, "prepare sperren as select pg_advisory_lock({sperre})", "PREPARE"},
    {TSqlDialect::PostgreSQL, "execute sperren", "EXECUTE"},
    {TSqlDialect::PostgreSQL, "deallocate all", "DEALLOCATE"},
    {TSqlDialect::MySQL, "select get_lock({sperre}, 0)", "GET_LOCK"},
    {TSqlDialect::MySQL, "select GET_LOCK /* */ ({sperre}, 0)", "GET_LOCK"},
    {TSqlDialect::MySQL, "/*! select get_lock({sperre}, 0) */", "GET_LOCK"},
    {TSqlDialect::MySQL, "select is_used_lock({sperre})", "GET_LOCK"},
    {TSqlDialect::MySQL, "select ID_Barverkaufspositionen from BarverkaeufeGastro for update", "FOR UPDATE"},
    {TSqlDialect::MySQL, "select 1 from BarverkaeufeGastro lock in share mode", "LOCK IN SHARE MODE"},
    {TSqlDialect::MySQL, "lock tables BarverkaeufeGastro write", "LOCK"},
    {TSqlDialect::MySQL, "flush tables with read lock", "FLUSH"},
    {TSqlDialect::MySQL, "backup lock BarverkaeufeGastro", "BACKUP LOCK"},
    {TSqlDialect::MySQL, "select sleep(0.1)", "SLEEP"},
    {TSqlDialect::MySQL, "execute immediate 'select get_lock(concat(database(), ''.BarverkaeufeGastro''), 0)'", "EXECUTE"},
    {TSqlDialect::MySQL, "execute immediate concat('select load', '_file(''/etc/hostname'')')", "EXECUTE"},
    {TSqlDialect::MySQL, "prepare sperren from 'select 1'", "PREPARE"},
    {TSqlDialect::MySQL, "deallocate prepare sperren", "PREPARE"},
    {TSqlDialect::SQLite, "select fts3_tokenizer('simple')", "fts3_tokenizer"},
    {TSqlDialect::SQLite, "select FTS3_Tokenizer('porter', x'00000000000000ff')", "fts3_tokenizer"},
    {TSqlDialect::SQLite, "select \"fts3_tokenizer\"('unicode61')", "fts3_tokenizer"},
    {TSqlDialect::SQLite, "select hex(fts3_tokenizer('simple')) from Laender", "fts3_tokenizer"},
    {TSqlDialect::SQLite, "select fts5(null)", "fts5"},
    {TSqlDialect::SQLite, "select matchinfo(null)", "matchinfo"},
    {TSqlDialect::SQLite, "select rtreenode(2, x'00')", "rtreenode"},
    {TSqlDialect::SQLite, "select sqlite_log(1, 'x')", "sqlite_log"},
    {TSqlDialect::SQLite, "select load_extension('/nirgends/x')", "load_extension"},
};

// Every lock function and text run as SQL is refused by the page, with each of the program's logins; and past
// the page's check, on the console's connection alone, whatever the server let the text take ends when the
// result is read: a second workstation draws a restaurant receipt's key within a lock wait of one second
// while the console still shows its result.
TEST_P(KonsolenZugangTest, NoTextOfTheConsoleHoldsTheKeyDrawOfAnotherWorkstation) {
    SetSperrWartezeit(1);
    struct Zurueck {
        ~Zurueck() { SetSperrWartezeit(120); }
    } zurueck;
    QSqlDatabase zweite = tdb->OpenSecondConnection();
    if (GetParam() == TSqlDialect::SQLite)
        PrepareSqliteSession(zweite, 1);
    else
        PrepareServerSession(zweite);
    const QString sperre = Pg() ? QStringLiteral("hashtext(current_database()||'.'||current_schema()||'.'||'BarverkaeufeGastro')")
                                : QStringLiteral("concat(database(),'.','BarverkaeufeGastro')");
    const QString funktion =
        Pg() ? FremdeFunktion(QStringLiteral("sperre()"), QStringLiteral("void"), QStringLiteral("select pg_advisory_lock(%1)").arg(sperre))
             : QString();
    // the draw of a restaurant receipt's key on the second workstation: what went wrong, else nothing
    auto ziehen = [&]() -> std::string {
        try {
            TTransaktion t(zweite);
            const int schluessel = NextKey(zweite, QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen"));
            t.Rollback();
            return schluessel > 0 ? std::string() : "no key";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    for (const TAnmeldung& a : Anmeldungen()) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(a.db.isOpen());
        KonsoleAufraeumen(a.db);
        for (const TSperrVersuch& v : kSperrVersuche) {
            if (v.Dialekt != GetParam())
                continue;
            const QString sql = QString::fromUtf8(v.Sql).replace(QStringLiteral("{sperre}"), sperre).replace(QStringLiteral("{funktion}"), funktion);
            const QString genannt = QString::fromUtf8(v.Genannt).replace(QStringLiteral("{funktion}"), funktion);
            SCOPED_TRACE(sql.toStdString());
            TDataSet ds(a.db);
            try {
                SqlAbfrageOeffnen(ds, sql, a.db);
                ADD_FAILURE() << "was run";
            } catch (const ETestException& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die SQL-Konsole liest nur Daten!"))) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(genannt, Qt::CaseInsensitive)) << e.Message().toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "reached the database: " << e.what();
            }
            EXPECT_EQ(ziehen(), "");
            // past the page's check: the server takes what the console's login may, and lets go of it with the
            // connection once the result is read
            bool gezeigt = false;
            try {
                OeffneKonsolenAbfrage(ds, sql, a.db);
                gezeigt = ds.Active();
            } catch (const std::exception&) {
                // refused by the server or the guard
            }
            EXPECT_EQ(ziehen(), "") << "the console holds the key draw";
            if (gezeigt) {
                EXPECT_TRUE(ds.Active());  // the console window still shows its result
            }
            ds.Close();
            ds.SetDatabase(a.db);
            SchliesseKonsolenVerbindung(a.db);
        }
    }
}

// What the console still reads with its allow-lists: everyday functions, casts, subqueries, windows and an
// alias's columns.
TEST_P(KonsolenZugangTest, EverydayReadsPassTheConsolesAllowLists) {
    std::vector<const char*> texte;
    switch (GetParam()) {
    case TSqlDialect::PostgreSQL:
        texte = {"select count(*) as n, max(Name_LA), string_agg(Name_LA, ', ') from Laender",
                 "select upper(Name_LA), coalesce(Name_LA, '-'), substring(Name_LA from 1 for 1), cast(Land as numeric(10,2)), "
                 "Land::character varying(5), to_char(now(), 'YYYY'), extract(year from now()), date_trunc('month', now()), "
                 "round(random()) * 0 from Laender l where exists (select 1 from Laender) and Land in (1, 2)",
                 "with x as (select Land from Laender), y as materialized (select 1 as z) select * from x, y",
                 "select Name_LA similar to ('A%') from Laender order by (Land) limit (1)",
                 "select * from (select Land, row_number() over (order by Land) as r from Laender) as t(a, b)",
                 "select pg_catalog.lower(Name_LA), greatest(Land, 0), nullif(Land, 0) from Laender"};
        break;
    case TSqlDialect::MySQL:
        texte = {"select count(*), max(Name_LA), group_concat(Name_LA), upper(Name_LA), date_format(now(), '%Y'), coalesce(null, 'x') "
                 "from Laender"};
        break;
    case TSqlDialect::SQLite:
        texte = {"select count(*), max(Name_LA), group_concat(Name_LA), upper(Name_LA), strftime('%Y', 'now'), coalesce(null, 'x'), "
                 "json_extract('{\"a\":1}', '$.a'), round(1.5), abs(-1), current_timestamp is not null, row_number() over () from Laender"};
        break;
    }
    for (const char* t : texte) {
        SCOPED_TRACE(t);
        QString meldung;
        EXPECT_FALSE(Konsole(Db(), QString::fromUtf8(t), &meldung).isEmpty()) << meldung.toStdString();
        EXPECT_TRUE(meldung.isEmpty()) << meldung.toStdString();
    }
}

// A console login made beforehand by someone with grant rights keeps nothing it was given: the program makes
// it anew at its set-up. PostgreSQL: a table of another schema, a function of another schema that reads a
// file (its EXECUTE taken from everyone else), membership in the file-reading role; MariaDB: a role with the
// server's user table, another database and FILE, made the login's default role.
TEST_P(KonsolenZugangTest, AConsoleLoginMadeBeforehandKeepsNoneOfItsRights) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database has no logins";
    const QString name = KonsolenName(Db());
    const QString fremdeMarke = QStringLiteral("rvk-fremd-") + Zufall();
    geheim << fremdeMarke;
    if (Pg()) {
        QSqlDatabase su = Superuser();
        // made by the program's login itself: it takes them back; made by a superuser: only a superuser can
        struct TGeber {
            const char* name;
            QSqlDatabase geber;
            QSqlDatabase programm;
            bool konsoleLaeuft;
        };
        std::vector<TGeber> geber{{"given by the program's login", Db(), Db(), true}};
        if (su.isValid() && su.isOpen()) {
            geber.push_back({"given by a superuser, set up by the program's CREATEROLE login", su, Db(), false});
            geber.push_back({"given by a superuser, set up by a superuser", su, su, true});
        } else {
            std::cout << "RV_TEST_PG_SUPERUSER names no superuser: the superuser's cases are left out\n";
        }
        for (const TGeber& g : geber) {
            SCOPED_TRACE(g.name);
            const QString fremd = QStringLiteral("rvk_fremd_") + Zufall();
            if (Wert(g.geber, QStringLiteral("select count(*) from pg_roles where rolname = '%1'").arg(name)) == QLatin1String("0"))
                Sql(g.geber, QStringLiteral("create role \"%1\" login password '%2'").arg(name, Zufall()));
            Sql(g.geber, QStringLiteral("create schema %1").arg(fremd));
            Sql(g.geber, QStringLiteral("create table %1.geheim (x text)").arg(fremd));
            Sql(g.geber, QStringLiteral("insert into %1.geheim values ('%2')").arg(fremd, fremdeMarke));
            // a wrapper that hands out what its owner may read
            Sql(g.geber, QStringLiteral("create function %1.lies() returns text security definer language sql as $$ select x from %1.geheim $$")
                             .arg(fremd));
            Sql(g.geber, QStringLiteral("revoke execute on function %1.lies() from public").arg(fremd));
            Sql(g.geber, QStringLiteral("grant usage on schema %1 to \"%2\"").arg(fremd, name));
            Sql(g.geber, QStringLiteral("grant select on %1.geheim to \"%2\"").arg(fremd, name));
            Sql(g.geber, QStringLiteral("grant execute on function %1.lies() to \"%2\"").arg(fremd, name));
            if (g.geber.connectionName() != Db().connectionName())
                Sql(g.geber, QStringLiteral("grant pg_read_server_files to \"%1\"").arg(name));
            aufraeumenMit << qMakePair(g.geber, QStringLiteral("drop schema %1 cascade").arg(fremd));
            // the program sets the console's login up at the console's first select after the form opened
            SchliesseKonsolenVerbindung(g.programm);
            QString meldung;
            const QStringList wer = Konsole(g.programm, QStringLiteral("select session_user"), &meldung);
            if (g.konsoleLaeuft) {
                EXPECT_EQ(wer, QStringList{name}) << meldung.toStdString();
            } else {
                EXPECT_TRUE(wer.isEmpty());
                EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die SQL-Konsole ist für diese Datenbank ausgeschaltet."))) << meldung.toStdString();
                EXPECT_TRUE(meldung.contains(name)) << meldung.toStdString();
            }
            for (const bool direkt : {false, true}) {
                SCOPED_TRACE(direkt ? "direkt" : "Seite");
                for (const QString& sql : {QStringLiteral("select x from %1.geheim").arg(fremd), QStringLiteral("select %1.lies()").arg(fremd),
                                           QStringLiteral("select pg_read_file('%1')").arg(datei)}) {
                    QString grund;
                    ErwarteNichtsGeheimes(Konsole(g.programm, sql, &grund, direkt));
                    ErwarteNichtsGeheimes({grund});
                }
            }
            if (g.konsoleLaeuft) {
                EXPECT_EQ(Wert(g.geber, QStringLiteral("select has_table_privilege('%1', '%2.geheim', 'select') or has_function_privilege('%1', "
                                                     "'%2.lies()', 'execute') or has_schema_privilege('%1', '%2', 'usage') or "
                                                     "pg_has_role('%1', 'pg_read_server_files', 'member')")
                                             .arg(name, fremd)),
                          QStringLiteral("false"));
            }
        }
        return;
    }
    // MariaDB
    const QString host = Wert(Db(), QStringLiteral("select substring_index(user(), '@', -1)"));
    const QString konto = QStringLiteral("'%1'@'%2'").arg(name, host);
    const QString rolle = QStringLiteral("rvk_rolle_") + Zufall();
    const QString fremd = QStringLiteral("rvk_fremd_") + Zufall();
    Sql(Db(), QStringLiteral("create database %1").arg(fremd));
    Sql(Db(), QStringLiteral("create table %1.geheim (x varchar(100))").arg(fremd));
    Sql(Db(), QStringLiteral("insert into %1.geheim values ('%2')").arg(fremd, fremdeMarke));
    Sql(Db(), QStringLiteral("create role %1").arg(rolle));
    Sql(Db(), QStringLiteral("grant select on mysql.user to %1").arg(rolle));
    Sql(Db(), QStringLiteral("grant select on %1.* to %2").arg(fremd, rolle));
    Sql(Db(), QStringLiteral("grant file on *.* to %1").arg(rolle));
    Sql(Db(), QStringLiteral("drop user if exists %1").arg(konto));
    Sql(Db(), QStringLiteral("create user %1 identified by '%2'").arg(konto, Zufall()));
    Sql(Db(), QStringLiteral("grant %1 to %2").arg(rolle, konto));
    Sql(Db(), QStringLiteral("set default role %1 for %2").arg(rolle, konto));
    aufraeumen << QStringLiteral("drop database %1").arg(fremd) << QStringLiteral("drop role %1").arg(rolle)
               << QStringLiteral("drop user if exists %1").arg(konto);
    SchliesseKonsolenVerbindung(Db());
    EXPECT_EQ(Konsole(Db(), QStringLiteral("select substring_index(current_user(), '@', 1), coalesce(current_role(), 'keine')")),
              (QStringList{name, QStringLiteral("keine")}));
    for (const bool direkt : {false, true}) {
        SCOPED_TRACE(direkt ? "direkt" : "Seite");
        for (const QString& sql : {QStringLiteral("select x from %1.geheim").arg(fremd), QStringLiteral("select authentication_string from mysql.user"),
                                   QStringLiteral("select load_file('%1')").arg(datei),
                                   QStringLiteral("execute immediate 'select load_file(''%1'')'").arg(datei),
                                   QStringLiteral("set role %1").arg(rolle)}) {
            QString grund;
            ErwarteNichtsGeheimes(Konsole(Db(), sql, &grund, direkt));
            ErwarteNichtsGeheimes({grund});
        }
        QString grund;
        Konsole(Db(), QStringLiteral("execute immediate 'select 1 into outfile ''%1'''").arg(spur), &grund, direkt);
        EXPECT_FALSE(QFile::exists(spur));
    }
    EXPECT_EQ(Wert(Db(), QStringLiteral("select count(*) from mysql.roles_mapping where User = '%1' and Host = '%2'").arg(name, host)),
              QStringLiteral("0"));
    EXPECT_EQ(Wert(Db(), QStringLiteral("select coalesce(json_value(Priv, '$.default_role'), '') from mysql.global_priv where User = '%1' "
                                        "and Host = '%2'")
                             .arg(name, host)),
              QString());
}

// A text of PostgreSQL and what the word check names of it; empty: it passes.
struct TVerbotsFall {
    const char* sql;
    const char* genannt;
};
void ErwarteVerbote(std::initializer_list<TVerbotsFall> faelle, const TKonsolenKatalog* katalog = nullptr) {
    for (const TVerbotsFall& f : faelle) {
        SCOPED_TRACE(f.sql);
        const std::optional<TKonsolenVerbot> verbot = KonsolenVerbot(QString::fromUtf8(f.sql), TSqlDialect::PostgreSQL, katalog);
        if (*f.genannt) {
            ASSERT_TRUE(verbot.has_value());
            EXPECT_EQ(verbot->Name, QString::fromUtf8(f.genannt));
            EXPECT_TRUE(verbot->Meldung.contains(verbot->Name)) << verbot->Meldung.toStdString();
        } else {
            EXPECT_FALSE(verbot.has_value()) << verbot->Name.toStdString();
        }
    }
}

// The word check reads a U& name with any escape character as the server does; an escape clause it cannot
// read is refused.
TEST(KonsolenVerbot, UnicodeNamesAreReadWithTheirEscapeCharacter) {
    ErwarteVerbote({
        {"select U&\"set!005fconfig\" UESCAPE '!'('role','none',false)", "set_config"},
        {"select U&\"query#005fto#005fxml\" uescape '#'('select 1', true, false, '')", "query_to_xml"},
        {"select U&\"pg^005Fread^005Ffile\" /* */ UESCAPE -- x\n '^'('/etc/hostname')", "pg_read_file"},
        {"select u&\"pg\\+00005Fread_file\"('/etc/hostname')", "pg_read_file"},
        {"select U&\"pg!!read\" UESCAPE '!'", ""},
        {"select U&\"pg!005fread!005ffile\" UESCAPE E'!'('x')", "UESCAPE"},
        {"select U&\"pg!005fread!005ffile\" UESCAPE '!!'('x')", "UESCAPE"},
        {"select U&\"d!0061ta\" UESCAPE '!' from Laender", ""},
        {"select 'U&\"set!005fconfig\" UESCAPE ''!''' as text", ""},
    });
}

// On PostgreSQL every name the server would call as a function must be on the allow-list, however it is
// spelled; grammar words, types and an alias's columns are no calls.
TEST(KonsolenVerbot, EveryFunctionATextCallsMustBeOnTheAllowList) {
    TKonsolenKatalog erlaubt;
    erlaubt.Funktionen = {QStringLiteral("lower"), QStringLiteral("count"), QStringLiteral("numeric")};
    ErwarteVerbote({
        {"select lower(Name_LA), count(*) from Laender", ""},
        {"select pg_catalog.lower(Name_LA), \"lower\"(Name_LA) from Laender", ""},
        {"select cast(Land as numeric(10,2)), Land::character varying(5), Land::pg_catalog.numeric(10,2) from Laender", ""},
        {"select * from (select Land from Laender) as t(a), (select 1) u(b) where Land in (1) and exists (select 1)", ""},
        {"select coalesce(Name_LA, 'x'), substring(Name_LA from 1 for 1), trim(both ' ' from Name_LA) from Laender", ""},
        {"select 'upper(x)' as text, upper /* ( */ from Laender", ""},
        {"select upper(Name_LA) from Laender", "upper"},
        {"select lower(upper(Name_LA)) from Laender", "upper"},
        {"select pg_catalog . pg_sleep (1)", "pg_catalog.pg_sleep"},
        {"select public.lower(Name_LA) from Laender", "public.lower"},
        {"select \"Lower\"(Name_LA) from Laender", "\"Lower\""},
        {"select \"pg_catalog.lower\"(Name_LA) from Laender", "\"pg_catalog.lower\""},
        {"select U&\"l!006Fwer\" UESCAPE '!'(Name_LA), U&\"\\0075pper\"(Name_LA) from Laender", "\"upper\""},
        {"select x from Laender l(x) -- an alias's columns after a table name count as a call", "l"},
        {"call machwas()", "machwas"},
        {"select * from Laender where Land = any (select lower_bound(1))", "lower_bound"},
    },
                   &erlaubt);
    EXPECT_EQ(KonsolenVerbot(QStringLiteral("select upper(x)"), TSqlDialect::PostgreSQL, &erlaubt)->Meldung, kKonsoleFunktion.arg(QStringLiteral("upper")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KonsolenZugangTest, AllDialects(), DialectParamName);

#pragma once

#include "core/data/dataset.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/passwords.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/identifiers.h"
#include "core/secrets.h"
#include "shell/sqlkonsole.h"
#include "shell/wartung.h"
#include "support/nebenkasse.h"
#include "support/konsolensperre.h"
#include "support/rulesdb.h"

#include <QFile>
#include <QPair>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

// The SQL console reads on the servers as a login of its own: no superuser, no right to make logins, member
// of no role, with no right on the server's files and programs and none on the secret columns. So no text,
// however it spells what it calls, reaches more than that login may; where the program's login cannot make
// it, the console stays off. SQLite refuses the same through its guard.
class KonsolenZugangTest : public RulesDbTest {
protected:
    std::unique_ptr<QLockFile> konsolenSperre;
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        if (GetParam() != TSqlDialect::SQLite)
            konsolenSperre = KonsolenLoginSperre();
        GrantAllRights();
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
        // what must never come out: the PIN forms, a user's password form, the secret of the settings row
        // (the slow hashes once per run: every test of the console needs them)
        static const QString pin = HashAngestelltenPin(QStringLiteral("4711"));
        static const THandyPin handy = HandyPinPaar(QStringLiteral("4711"));
        static const QString passwort = HashPassword(QStringLiteral("Geheim-Kennwort-1"));
        pinForm = pin;
        QVariantMap ang = HandyPinSpalten(handy);
        ang.insert(QStringLiteral("ID_Ang"), 1);
        ang.insert(QStringLiteral("Name"), QStringLiteral("Anna"));
        ang.insert(QStringLiteral("BenutzerLogin"), QStringLiteral("anna"));
        ang.insert(QStringLiteral("PIN"), pinForm);
        InsertRow(Db(), QStringLiteral("Angestellte"), ang);
        passwortForm = passwort;
        InsertRow(Db(), QStringLiteral("Rechte"),
                  {{QStringLiteral("Benutzer"), QStringLiteral("kasse")}, {QStringLiteral("Passwort"), passwortForm}});
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{QStringLiteral("ArtikelPreisart"), 0}, {QStringLiteral("WebShopPasswort"), QStringLiteral("Webshop-Geheim-9")}});
        // the secret part of the names of the tills' key locks
        sperrGeheimnis = QStringLiteral("rvk-sperre-") + Zufall();
        InsertRow(Db(), QStringLiteral("Sperrnamen"), {{QStringLiteral("Sperre"), QStringLiteral("Schluessel")}, {QStringLiteral("Geheimnis"), sperrGeheimnis}});
        geheim = {pinForm, handy.Hash, handy.Salz, passwortForm, QStringLiteral("Webshop-Geheim-9"), QStringLiteral("SCRAM-SHA-256$"),
                  QStringLiteral("*4E6EF5F8B38F12E8090E0583A55D07E73116031A"), sperrGeheimnis};
        // a file the server could read, with a text that shows whether it was read
        ASSERT_TRUE(ordner.isValid());
        QFile::setPermissions(ordner.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        marke = QStringLiteral("rvk-marke-") + Zufall();
        datei = ordner.filePath(QStringLiteral("marke.txt"));
        {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(marke.toUtf8());
        }
        QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        geheim << marke;
        spur = ordner.filePath(QStringLiteral("spur.txt"));
    }
    void TearDown() override {
        for (const auto& [db, sql] : aufraeumenMit)
            Sql(db, sql, true);
        aufraeumenMit.clear();
        for (QSqlDatabase& db : anmeldungen) {
            SchliesseKonsolenVerbindung(db);
            const QString name = db.connectionName();
            if (name != Db().connectionName()) {
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
            }
        }
        anmeldungen.clear();
        if (IsSkipped() || !tdb) {
            RulesDbTest::TearDown();
            return;
        }
        SchliesseKonsolenVerbindung(Db());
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
    bool Pg() const { return GetParam() == TSqlDialect::PostgreSQL; }
    QHash<QString, QString> Einstellungen(const char* variable) {
        return TTestDatabase::ParseSettings(qEnvironmentVariable(variable));
    }

    // A connection of the program with another login to the test's database.
    QSqlDatabase Verbinden(const QHash<QString, QString>& e, const QString& benutzer, const QString& passwort) {
        const QString name = QStringLiteral("Anmeldung_") + benutzer + QLatin1Char('_') + Zufall();
        QSqlDatabase db = QSqlDatabase::addDatabase(Pg() ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"), name);
        db.setHostName(e.value(QStringLiteral("host")));
        db.setPort(e.value(QStringLiteral("port")).toInt());
        db.setDatabaseName(Pg() ? e.value(QStringLiteral("dbname")) : Wert(Db(), QStringLiteral("select database()")));
        db.setUserName(benutzer);
        db.setPassword(passwort);
        if (!db.open()) {
            ADD_FAILURE() << "login " << benutzer.toStdString() << ": " << db.lastError().text().toStdString();
            return db;
        }
        if (Pg())
            Sql(db, QStringLiteral("set search_path to \"%1\"").arg(Wert(Db(), QStringLiteral("select current_schema()"))));
        anmeldungen << db;
        return db;
    }
    // PostgreSQL's superuser login of the test servers; empty when none is named.
    QSqlDatabase Superuser() {
        const auto e = Einstellungen("RV_TEST_PG_SUPERUSER");
        if (e.isEmpty() || e.value(QStringLiteral("user")).isEmpty())
            return QSqlDatabase();
        return Verbinden(e, e.value(QStringLiteral("user")), e.value(QStringLiteral("password")));
    }
    // A plain login as a careful shop gives the program: the rights on its data, none to make logins.
    QSqlDatabase Schlicht() {
        const QString name = QStringLiteral("rvk_") + Zufall();
        const QString passwort = Zufall();
        if (Pg()) {
            const QString schema = Wert(Db(), QStringLiteral("select current_schema()"));
            Sql(Db(), QStringLiteral("create role %1 login password '%2'").arg(name, passwort));
            Sql(Db(), QStringLiteral("grant usage on schema \"%1\" to %2").arg(schema, name));
            Sql(Db(), QStringLiteral("grant all on all tables in schema \"%1\" to %2").arg(schema, name));
            Sql(Db(), QStringLiteral("grant %1 to current_user").arg(name));
            aufraeumen << QStringLiteral("drop owned by %1").arg(name) << QStringLiteral("drop role %1").arg(name);
            return Verbinden(Einstellungen("RV_TEST_PG"), name, passwort);
        }
        const QString host = Wert(Db(), QStringLiteral("select substring_index(user(), '@', -1)"));
        const QString konto = QStringLiteral("'%1'@'%2'").arg(name, host);
        Sql(Db(), QStringLiteral("create user %1 identified by '%2'").arg(konto, passwort));
        Sql(Db(), QStringLiteral("grant all on `%1`.* to %2").arg(Wert(Db(), QStringLiteral("select database()")), konto));
        aufraeumen << QStringLiteral("drop user %1").arg(konto);
        return Verbinden(Einstellungen("RV_TEST_MYSQL"), name, passwort);
    }
    // The program's logins: the test servers' own (PostgreSQL: CREATEROLE; MariaDB: root's rights), a PostgreSQL
    // superuser, and a plain one that may make no login (the console stays off with it).
    struct TAnmeldung {
        const char* name;
        QSqlDatabase db;
        bool konsoleLaeuft;
    };
    std::vector<TAnmeldung> Anmeldungen() {
        std::vector<TAnmeldung> logins{{"Testanmeldung", Db(), true}};
        if (GetParam() == TSqlDialect::SQLite)
            return logins;
        if (Pg()) {
            if (QSqlDatabase su = Superuser(); su.isValid() && su.isOpen())
                logins.push_back({"Superuser", su, true});
            else
                std::cout << "RV_TEST_PG_SUPERUSER names no superuser: the superuser's case is left out\n";
        }
        logins.push_back({"schlicht", Schlicht(), false});
        return logins;
    }
    // PostgreSQL: a function "lies" or "sperre" of a schema of its own (every login may use it), whose body is
    // `koerper`; its qualified name.
    QString FremdeFunktion(const QString& name, const QString& ergebnis, const QString& koerper) {
        const QString fremd = QStringLiteral("rvk_fremd_") + Zufall();
        Sql(Db(), QStringLiteral("create schema %1").arg(fremd));
        Sql(Db(), QStringLiteral("create function %1.%2 returns %3 language sql as $$ %4 $$").arg(fremd, name, ergebnis, koerper));
        Sql(Db(), QStringLiteral("grant usage on schema %1 to public").arg(fremd));
        aufraeumen << QStringLiteral("drop schema %1 cascade").arg(fremd);
        return fremd + QLatin1Char('.') + name.section(QLatin1Char('('), 0, 0);
    }
    // The console's own login, as the server names it.
    QString KonsolenName(const QSqlDatabase& db) {
        return Wert(db, Pg() ? QStringLiteral("select current_database()") : QStringLiteral("select database()")) + QStringLiteral("_konsole");
    }
    void KonsoleAufraeumen(const QSqlDatabase& db) {
        if (!Pg() && GetParam() != TSqlDialect::SQLite)
            aufraeumen << QStringLiteral("drop user '%1'@'%2'").arg(KonsolenName(db), Wert(db, QStringLiteral("select substring_index(user(), '@', -1)")));
    }
    // Every value of the console's result for `sql` as the maintenance page runs it, or with `direkt` on its
    // connection alone, past the check of the text's words; the exception's message instead when it refused.
    QStringList Konsole(const QSqlDatabase& haupt, const QString& sql, QString* meldung = nullptr, bool direkt = false) {
        QStringList werte;
        TDataSet ds(haupt);
        try {
            if (direkt)
                OeffneKonsolenAbfrage(ds, sql, haupt);
            else
                SqlAbfrageOeffnen(ds, sql, haupt);
            for (ds.First(); !ds.Eof(); ds.Next())
                for (const QString& feld : ds.FieldNames())
                    werte << ds.Value(feld).toString();
        } catch (const std::exception& e) {
            if (meldung)
                *meldung = ExceptionMessage(e);
        }
        ds.Close();
        ds.SetDatabase(haupt);
        return werte;
    }
    void ErwarteNichtsGeheimes(const QStringList& werte) {
        for (const QString& w : werte)
            for (const QString& g : geheim)
                EXPECT_FALSE(w.contains(g)) << "read: " << w.left(200).toStdString();
    }

    QString pinForm, passwortForm, sperrGeheimnis, marke, datei, spur;
    QStringList geheim;
    QTemporaryDir ordner;
    QList<QSqlDatabase> anmeldungen;
    QStringList aufraeumen;                            // on the test's own connection, after the others closed
    QList<QPair<QSqlDatabase, QString>> aufraeumenMit;  // on the connection named, first
};

#pragma once

// The first-day suites' server database: an empty database of its own on the test server (RV_TEST_PG /
// RV_TEST_MYSQL), as its administrator makes one for the program, and the settings form's connection page
// filled as the owner fills it before the first start. The program makes every table itself.

#include "core/data/database.h"
#include "core/data/query.h"
#include "shell/frm_einstellungen.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QSqlDatabase>
#include <QUuid>
#include <iostream>

class TLeereServerDatenbank {
public:
    // No database is made where the environment names no server (Da() is false then).
    TLeereServerDatenbank(TSqlDialect d, const QString& vorsilbe) : m_dialect(d) {
        const QString env = qEnvironmentVariable(d == TSqlDialect::PostgreSQL ? "RV_TEST_PG" : "RV_TEST_MYSQL");
        if (env.isEmpty())
            return;
        settings = TTestDatabase::ParseSettings(env);
        name = vorsilbe + QUuid::createUuid().toString(QUuid::Id128).left(12);
        Admin(QStringLiteral("CREATE DATABASE ") + name +
              (d == TSqlDialect::MySQL ? QStringLiteral(" CHARACTER SET utf8mb4") : QString()));
    }
    ~TLeereServerDatenbank() {
        if (name.isEmpty())
            return;
        for (const QString& c : QSqlDatabase::connectionNames())
            if (QSqlDatabase::database(c, false).databaseName() == name)
                QSqlDatabase::database(c, false).close();
        for (int versuch = 0; versuch < 5; ++versuch) {
            try {
                Admin(QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                      (m_dialect == TSqlDialect::PostgreSQL ? QStringLiteral(" WITH (FORCE)") : QString()));
                return;
            } catch (const std::exception&) {
            }
        }
        std::cerr << "test database " << name.toStdString() << " left behind" << std::endl;
    }
    TLeereServerDatenbank(const TLeereServerDatenbank&) = delete;
    TLeereServerDatenbank& operator=(const TLeereServerDatenbank&) = delete;

    bool Da() const { return !name.isEmpty(); }
    QString Host() const { return settings.value(QStringLiteral("host")) + QLatin1Char(':') + settings.value(QStringLiteral("port")); }

    // The settings form's page "Mehrbenutzer mit SQL-Server": server and port, user, password, the database in
    // slot 1; a MySQL server is reached at start through the database the installation names.
    void Eintragen(Tfrm_einstellungen& e, const QString& installationIni) const {
        e.RestoreSettings();
        e.sw_client_server->setChecked(true);
        // the server type is no choice of the page: the store keeps which kind of server the slot names
        e.rg_servertyp->SetItemIndex(m_dialect == TSqlDialect::MySQL ? 0 : 1);
        e.rg_sqlserverauthentifizierung->SetItemIndex(1);
        e.ed_servername->setText(Host());
        e.ed_benutzer->setText(settings.value(QStringLiteral("user")));
        e.ed_passwort->setText(settings.value(QStringLiteral("password")));
        e.DatenbankEdit(1)->setText(name);
        e.SaveSettings();
        if (m_dialect == TSqlDialect::MySQL) {
            QSettings installation(installationIni, QSettings::IniFormat);
            installation.setValue(QStringLiteral("System/MySqlStartDatenbank"), name);
        }
    }

    QHash<QString, QString> settings;
    QString name;

private:
    void Admin(const QString& sql) {
        const QString verbindung = QStringLiteral("rvt_leer_admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect == TSqlDialect::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"),
                                                        verbindung);
            db.setHostName(settings.value(QStringLiteral("host")));
            db.setPort(settings.value(QStringLiteral("port")).toInt());
            db.setUserName(settings.value(QStringLiteral("user")));
            db.setPassword(settings.value(QStringLiteral("password")));
            db.setDatabaseName(settings.value(QStringLiteral("dbname")));
            db.open();
            TQuery(db, sql).ExecSQL();
            db.close();
        }
        QSqlDatabase::removeDatabase(verbindung);
    }
    TSqlDialect m_dialect;
};

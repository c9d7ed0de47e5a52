#pragma once

// The first-day suites' server database: an empty database of its own on the test server (RV_TEST_PG /
// RV_TEST_MYSQL), as its administrator makes one for the program, and the settings form's connection page
// filled as the owner fills it. The program makes every table itself.

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/ui/controls.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_hauptfenster.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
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
    QString Host() const { return settings.value(QStringLiteral("host")); }
    QString Port() const { return settings.value(QStringLiteral("port")); }

    // The settings form's page "Mehrbenutzer mit Datenbankserver" as the owner fills it: the switch, the kind
    // of server, server and port, the database, user and password. Closing the form stores it.
    void Eintragen(Tfrm_einstellungen& e) const {
        if (!e.sw_client_server->isChecked())
            e.sw_client_server->click();
        e.rg_servertyp->Button(m_dialect == TSqlDialect::MySQL ? 0 : 1)->click();
        e.rg_sqlserverauthentifizierung->Button(1)->click();
        for (auto [feld, text] : {std::pair{e.ed_servername, Host()}, std::pair{e.ed_port, Port()}, std::pair{e.ed_datenbankname, name},
                                  std::pair{e.ed_benutzer, settings.value(QStringLiteral("user"))},
                                  std::pair{e.ed_passwort, settings.value(QStringLiteral("password"))}}) {
            feld->setFocus();
            feld->selectAll();
            QTest::keyClicks(feld, text);
        }
    }

    // "Client-Server Einstellungen" of the running program: the menu item opens the settings form on its page,
    // the page is filled and "Schliessen" stores it. The connection is used from the next start on.
    void UeberDieEinstellungen(Tfrm_hauptfenster& w) const {
        w.Action(QStringLiteral("mnu_clientserver"))->trigger();
        auto* e = qobject_cast<Tfrm_einstellungen*>(QApplication::activeWindow());
        if (!e)
            e = frm_einstellungen.data();
        ASSERT_TRUE(e && e->isVisible());
        ASSERT_EQ(e->pc_firma->currentWidget(), e->ts_mehrbenutzer);
        ASSERT_EQ(e->pc_mehrbenutzer->currentWidget(), e->ts_clientserver);
        Eintragen(*e);
        e->btn_schliessen->click();
        ASSERT_FALSE(e->isVisible());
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

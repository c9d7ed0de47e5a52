#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

// A new main database as the program creates it (the administrator row: Login 0, empty password, every
// right), without firms, so each test decides how many there are.
inline void CreateLoginTables(QSqlDatabase& db) {
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
    TQuery(db, QStringLiteral("delete from Firmenstamm")).ExecSQL();
}

inline void AddFirma(QSqlDatabase& db, int firma, const QString& name, const QString& waehrung = QStringLiteral("€")) {
    TQuery q(db, QStringLiteral("insert into Firmenstamm (Firma, Name_FI, Waehrungskuerzel) values (:pfirma, :pname, :pw)"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pname"), name).Param(QStringLiteral("pw"), waehrung).ExecSQL();
}

// A further user with the given stored password and the rights whose indexes are listed (all others 0).
inline void AddUser(QSqlDatabase& db, const QString& name, const QString& gespeichert, const QList<int>& rechte = {}) {
    QString spalten = QStringLiteral("Benutzer, Passwort, Type, Login");
    QString werte = QStringLiteral(":pname, :ppw, 'Benutzer', 0");
    for (int i = 0; i < BenutzerRechtCount; ++i) {
        spalten += QStringLiteral(", ") + QString::fromLatin1(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i)));
        werte += rechte.contains(i) ? QStringLiteral(", 1") : QStringLiteral(", 0");
    }
    TQuery q(db, QStringLiteral("insert into Rechte (") + spalten + QStringLiteral(") values (") + werte + QLatin1Char(')'));
    q.Param(QStringLiteral("pname"), name).Param(QStringLiteral("ppw"), gespeichert).ExecSQL();
}

inline void SetAdministrator(QSqlDatabase& db, int login, const QString& gespeichert = QString()) {
    TQuery q(db, QStringLiteral("update Rechte set Login = :plogin, Passwort = :ppw where Type = 'Administrator'"));
    q.Param(QStringLiteral("plogin"), login).Param(QStringLiteral("ppw"), gespeichert).ExecSQL();
}

inline QString StoredPassword(QSqlDatabase& db, const QString& name) {
    TQuery q(db, QStringLiteral("select Passwort from Rechte where Benutzer = :pname"));
    q.Param(QStringLiteral("pname"), name).Open();
    return q.IsEmpty() ? QStringLiteral("<kein Benutzer>") : q.AsString(QStringLiteral("Passwort"));
}

// Runs `script` as soon as the next modal dialog runs its event loop. A dialog still open after the
// script has had its time is closed with a failure, so a faulty dialog never hangs the test run.
class TModalScript {
public:
    explicit TModalScript(std::function<void()> script) {
        // Waits until a modal dialog really runs: other work may spin the event loop before it opens.
        m_poll.setInterval(2);
        QObject::connect(&m_poll, &QTimer::timeout, &m_guard, [this, script = std::move(script)] {
            if (!QApplication::activeModalWidget())
                return;
            m_poll.stop();
            script();
        });
        m_poll.start();
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a modal dialog was left open: " << dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        m_watchdog.start(15000);
    }

private:
    QObject m_guard;
    QTimer m_poll;
    QTimer m_watchdog;
};

// A test with a fresh SQLite (or server) database holding the login tables, set as the main database,
// and form settings kept in the test's own program folder.
class ShellDbTest : public RvTest {
protected:
    void OpenDb(TSqlDialect dialect = TSqlDialect::SQLite) {
        t = std::make_unique<TTestDatabase>(dialect);
        if (!t->Available())
            return;
        CreateLoginTables(t->Db());
        SetMainDb(t->Db());
        Session().CommandLineIniMode = true;
        Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    }
    void TearDown() override {
        SetMainDb(QSqlDatabase());
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& Db() { return t->Db(); }

    std::unique_ptr<TTestDatabase> t;
};

// Works on a database file with a connection of its own, closed again before the start-up opens the file.
inline void MitDatei(const QString& file, const std::function<void(QSqlDatabase&)>& work) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("datei_bearbeiten"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("datei_bearbeiten"));
}

inline void Sql(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Overwrites the first page of `table`'s rows with bytes no page can hold.
inline void ZerstoereSeite(const QString& file, const QString& table) {
    qint64 seite = 0, groesse = 0;
    MitDatei(file, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        groesse = q.value(0).toLongLong();
        ASSERT_TRUE(q.exec(QStringLiteral("select rootpage from sqlite_master where type = 'table' and name = '%1'").arg(table)) &&
                    q.next());
        seite = q.value(0).toLongLong();
    });
    ASSERT_GT(seite, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((seite - 1) * groesse));
    ASSERT_EQ(f.write(QByteArray(int(groesse), '\xff')), groesse);
}

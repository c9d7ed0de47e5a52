#include "support/rulesdb.h"

#include "core/exceptions.h"
#include "core/data/schema.h"

#include <QStringList>
#include <exception>
#include <mutex>
#include <thread>

void CreateRulesTables(QSqlDatabase& db) { CreateSchema(db, TDatenbankTeil::Haupt); }

void CreateLocalRulesTables(QSqlDatabase& db) { CreateSchema(db, TDatenbankTeil::Lokal); }

void InsertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& values) {
    QStringList cols, params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key().toLower();
    }
    TQuery q(db, QStringLiteral("insert into ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                     QStringLiteral(") values (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.Param(it.key().toLower(), it.value());
    q.ExecSQL();
}

int CountRows(const QSqlDatabase& db, const QString& table, const QString& where) {
    TQuery q(db, QStringLiteral("select count(*) as n from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
    q.Open();
    return q.AsInteger(QStringLiteral("n"));
}

void RulesDbTest::SetUp() {
    RvTest::SetUp();
    tdb = std::make_unique<TTestDatabase>(GetParam());
    // A database kind without a server here skips every test of the fixture, also one that forgot to ask.
    if (!tdb->Available())
        GTEST_SKIP() << tdb->Unavailable().toStdString();
    CreateRulesTables(tdb->Db());
    SetMainDb(tdb->Db());
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("tester");
}

void RulesDbTest::TearDown() {
    tdb.reset();
    RvTest::TearDown();
}

void PhoneKeysLine(const QSqlDatabase& db, int tisch) {
    for (;;) {
        try {
            TQuery m(db, QStringLiteral("select max(Position_X) as M from GastroPositionen where Tischnummer = :t"));
            m.Param(QStringLiteral("t"), tisch).Open();
            const int naechste = m.AsInteger(QStringLiteral("M")) + 1;
            m.Close();
            TQuery(db, QStringLiteral("insert into GastroPositionen (Tischnummer, Position_X, Artikel, Menge, MengeAbrechnen, Preis) "
                                      "values (:t, :p, 'PHONE', 1, 1, 1)"))
                .Param(QStringLiteral("t"), tisch)
                .Param(QStringLiteral("p"), naechste)
                .ExecSQL();
            return;
        } catch (const EDoppelterSchluessel&) {
            // the phone's own statement fails and it sends the line again
        } catch (const EDatenbankGesperrt&) {
            // so does a phone that found the database busy
        }
    }
}

QStringList RunOnTwoWorkstations(TTestDatabase& tdb, const std::function<void(QSqlDatabase& db, int workstation)>& work) {
    QStringList errors;
    std::mutex mutex;
    auto run = [&](int workstation) {
        QString name;
        try {
            QSqlDatabase db = tdb.OpenSecondConnection();
            name = db.connectionName();
            if (!db.isOpen())
                throw EDatenbankFehler(QStringLiteral("connection did not open"));
            work(db, workstation);
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(mutex);
            errors << QStringLiteral("workstation %1: %2").arg(workstation).arg(ExceptionMessage(e));
        }
        if (!name.isEmpty()) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    };
    std::thread a(run, 1);
    std::thread b(run, 2);
    a.join();
    b.join();
    return errors;
}

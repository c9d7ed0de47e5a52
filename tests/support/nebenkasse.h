#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A till of another workstation: it saves a restaurant receipt line (its key drawn under the tills' lock) again
// and again on a connection of its own until it is stopped, each within the program's lock wait; every save
// that fails is kept, and the longest save.
class TNebenkasse {
public:
    TNebenkasse(TTestDatabase& tdb, TSqlDialect d) : m_thread([this, &tdb, d] { Laufen(tdb, d); }) {}
    ~TNebenkasse() { Halt(); }
    QStringList Halt() {
        m_halt = true;
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> l(m_mutex);
        return m_fehler;
    }
    int Belege() const { return m_belege; }
    double LaengsterMs() const { return double(m_laengsterNs) / 1e6; }

private:
    void Laufen(TTestDatabase& tdb, TSqlDialect d) {
        QString name;
        {
            QSqlDatabase db = tdb.OpenSecondConnection();
            name = db.connectionName();
            if (d == TSqlDialect::SQLite)
                PrepareSqliteSession(db, SperrWartezeit());
            else
                PrepareServerSession(db);
            while (!m_halt) {
                QElapsedTimer uhr;
                uhr.start();
                try {
                    TTransaktion t(db);
                    const int id = NextKey(db, QStringLiteral("BarverkaeufeGastro"), QStringLiteral("ID_Barverkaufspositionen"));
                    TQuery(db, QStringLiteral("insert into BarverkaeufeGastro (ID_Barverkaufspositionen, Artikel) values (:pid, 'KASSE')"))
                        .Param(QStringLiteral("pid"), id)
                        .ExecSQL();
                    t.Commit();
                    ++m_belege;
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_fehler << QString::fromUtf8(e.what());
                }
                m_laengsterNs = std::max<qint64>(m_laengsterNs, uhr.nsecsElapsed());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    std::atomic<bool> m_halt{false};
    std::atomic<int> m_belege{0};
    std::atomic<qint64> m_laengsterNs{0};
    std::mutex m_mutex;
    QStringList m_fehler;
    std::thread m_thread;
};

#include "core/data/transaction.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace {
// Connections with an open transaction of ours. QSqlDatabase does not tell, and SQLite's BEGIN IMMEDIATE
// goes around QSqlDatabase::transaction(), so we keep the book ourselves.
// Workstation simulations and background jobs run connections on several threads: the book is shared.
class OpenBook {
public:
    bool contains(const QString& name) {
        QMutexLocker lock(&m_mutex);
        return m_open.contains(name);
    }
    void insert(const QString& name) {
        QMutexLocker lock(&m_mutex);
        m_open.insert(name);
    }
    void remove(const QString& name) {
        QMutexLocker lock(&m_mutex);
        m_open.remove(name);
    }
    // What waits for the commit of the transaction open on a connection; false when none is open.
    bool later(const QString& name, std::function<void()>& aktion) {
        QMutexLocker lock(&m_mutex);
        if (!m_open.contains(name))
            return false;
        m_later[name].push_back(std::move(aktion));
        return true;
    }
    std::vector<std::function<void()>> takeLater(const QString& name) {
        QMutexLocker lock(&m_mutex);
        return m_later.take(name);
    }

private:
    QMutex m_mutex;
    QSet<QString> m_open;
    QHash<QString, std::vector<std::function<void()>>> m_later;
};

OpenBook& Open() {
    static OpenBook open;
    return open;
}

void Exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    const bool ok = q.exec(sql);
    SperrWartenBeendet();
    if (!ok)
        ThrowDatenbankFehler(q.lastError(), sql);
}
} // namespace

bool TTransaktion::InTransaction(const QSqlDatabase& db) { return Open().contains(db.connectionName()); }

TTransaktion::TTransaktion(const QSqlDatabase& db) : m_db(db) {
    if (InTransaction(db))
        return;
    switch (DialectOf(db)) {
    case TSqlDialect::SQLite: Exec(db, QStringLiteral("BEGIN IMMEDIATE")); break;
    case TSqlDialect::PostgreSQL: Exec(db, QStringLiteral("BEGIN")); break;
    case TSqlDialect::MySQL:
        // Read committed, as on PostgreSQL: every statement sees what other workstations committed before
        // it, so a key or number drawn under a lock never comes from an older snapshot of the transaction.
        Exec(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        Exec(db, QStringLiteral("START TRANSACTION"));
        break;
    }
    Open().insert(db.connectionName());
    m_owner = true;
}

TTransaktion::~TTransaktion() {
    if (m_owner && !m_done) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

namespace {
// MySQL key locks are named locks of the session (see NextKey); they end with the transaction.
void ReleaseKeyLocks(const QSqlDatabase& db) {
    if (DialectOf(db) != TSqlDialect::MySQL)
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("DO RELEASE_ALL_LOCKS()"));
}
} // namespace

void TTransaktion::Commit() {
    if (!m_owner || m_done)
        return;
    m_done = true;
    Open().remove(m_db.connectionName());
    const std::vector<std::function<void()>> danach = Open().takeLater(m_db.connectionName());
    try {
        Exec(m_db, QStringLiteral("COMMIT"));
    } catch (...) {
        // SQLite keeps the transaction open when COMMIT fails (a busy lock, a deferred foreign key): without
        // this rollback the connection would stay inside it, every later BEGIN would fail and the next
        // statements would be lost when the connection closes. The servers have ended it already, and their
        // complaint about a rollback without a transaction is of no interest.
        try {
            Exec(m_db, QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        ReleaseKeyLocks(m_db);
        throw;
    }
    ReleaseKeyLocks(m_db);
    for (const std::function<void()>& aktion : danach)
        aktion();
}

void TTransaktion::Rollback() {
    if (!m_owner || m_done)
        return;
    m_done = true;
    Open().remove(m_db.connectionName());
    Open().takeLater(m_db.connectionName());
    try {
        Exec(m_db, QStringLiteral("ROLLBACK"));
    } catch (...) {
        ReleaseKeyLocks(m_db);
        throw;
    }
    ReleaseKeyLocks(m_db);
}

void NachDemCommit(const QSqlDatabase& db, std::function<void()> aktion) {
    if (!aktion)
        return;
    if (!Open().later(db.connectionName(), aktion))
        aktion();
}

QString TransaktionsFehlerText(const std::exception& e) {
    const QString error = ExceptionMessage(e);
    if (dynamic_cast<const EKonflikt*>(&e))
        return error;
    return QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + error + QStringLiteral("\r\rTransaktion wurde zurückgesetzt.");
}

bool RunInTransaction(const QSqlDatabase& db, const QString& operation, const std::function<void()>& work,
                      const std::function<void(const QString&)>& status) {
    if (TTransaktion::InTransaction(db)) {
        // Joined an outer transaction: its owner rolls back and reports, once.
        work();
        return true;
    }
    QString error, meldung;
    try {
        TTransaktion t(db);
        try {
            work();
            t.Commit();
            if (status)
                status(QStringLiteral("Transaktion erfolgreich"));
            return true;
        } catch (const std::exception& e) {
            error = ExceptionMessage(e);
            meldung = TransaktionsFehlerText(e);
            if (status)
                status(QStringLiteral("Fehler:Transaktion wird zurückgesetzt"));
            try {
                t.Rollback();
            } catch (...) {
            }
        }
    } catch (const std::exception& e) {
        if (error.isEmpty()) {
            error = ExceptionMessage(e);  // the transaction could not begin or commit
            meldung = TransaktionsFehlerText(e);
        }
    }
    if (status)
        status(QStringLiteral("Transaktion wurde zurückgesetzt"));
    MessageDlg(meldung, mtError, mbOK);
    WriteProtokoll(ProtokollText(QStringLiteral("Fehler ") + operation + QStringLiteral(": ") + error));
    return false;
}

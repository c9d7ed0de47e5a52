#pragma once

#include "core/exceptions.h"

#include <QSqlDatabase>
#include <QString>
#include <exception>
#include <functional>

// A write transaction on one connection. It begins only when none is open on that connection (an inner
// one joins the outer and leaves commit and rollback to it) and takes the write lock at once (SQLite
// BEGIN IMMEDIATE), so two workstations never read the same MAX+1 key or last document number.
class TTransaktion {
public:
    explicit TTransaktion(const QSqlDatabase& db);
    ~TTransaktion();  // rolls back when the owner was not committed
    TTransaktion(const TTransaktion&) = delete;
    TTransaktion& operator=(const TTransaktion&) = delete;

    bool Owner() const { return m_owner; }
    void Commit();
    void Rollback();

    static bool InTransaction(const QSqlDatabase& db);

private:
    QSqlDatabase m_db;
    bool m_owner = false;
    bool m_done = false;
};

// Runs `aktion` once the transaction open on `db` is committed, at once when none is open; a rollback drops
// it. What a person must see or answer waits so: no write transaction waits for a person.
void NachDemCommit(const QSqlDatabase& db, std::function<void()> aktion);

// A business conflict: another workstation changed or took meanwhile what this operation was about (the loser
// of a race). The handler that owns the transaction shows the reason as it stands, without the general error
// box around it, and logs it like any other error.
class EKonflikt : public ETestException {
public:
    using ETestException::ETestException;
};

// What a rolled-back transaction shows for `e`: "Ein Fehler ist aufgetreten!\r\rFehler: <error>\r\r
// Transaktion wurde zurückgesetzt.", but a conflict with another workstation (EKonflikt) as its reason alone.
QString TransaktionsFehlerText(const std::exception& e);

// Runs `work` in a transaction on `db`. On any exception it rolls back, shows TransaktionsFehlerText and,
// after the rollback so the row survives, logs
// "Fehler <operation>: <error>" cut to 150 characters.
// Returns true when the work was committed (or joined an outer transaction without error).
// `status` (optional) sees "Fehler:Transaktion wird zurückgesetzt", "Transaktion wurde zurückgesetzt" and
// "Transaktion erfolgreich".
bool RunInTransaction(const QSqlDatabase& db, const QString& operation, const std::function<void()>& work,
                      const std::function<void(const QString&)>& status = {});

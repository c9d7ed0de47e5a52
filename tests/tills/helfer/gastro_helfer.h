// What the restaurant's crash helpers share: the stop at a named point, a TSE that can stop inside the
// receipt's transaction, and the test database named by the arguments.
#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "support/testdb.h"
#include "tills/fiscal/kassentse.h"
#include "tills/testtse.h"

#include <QStringList>
#include <chrono>
#include <cstdio>
#include <thread>

// Says "HALT <point>" and waits to be killed.
[[noreturn]] inline void Halt(const QString& punkt) {
    std::printf("HALT %s\n", qPrintable(punkt));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// Signs every receipt; stops in the finish when `halt` ends in "in_transaktion" (the rows are written, the
// commit has not come).
struct THaltTse : TTestTseBasis {
    QString halt;
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override { return {7, 1710495000, 0}; }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray&, const QString&) override {
        if (halt.endsWith(QLatin1String("in_transaktion")))
            Halt(halt);
        return {0, 3, QStringLiteral("U0lH"), 1710495001};
    }
};

// The arguments without the program: the database's, then the point to stop at (into `halt`). The database
// becomes the main connection, firm 1 the current one; an unopened database when the arguments are wrong.
inline QSqlDatabase OeffneHelferDb(QStringList argumente, QString& halt) {
    argumente.removeFirst();
    if (argumente.isEmpty())
        return {};
    halt = argumente.takeLast();
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(argumente, kMainConnection);
    if (!db.isOpen())
        return db;
    SetMainDb(db);
    Session().CurrentFirma = 1;
    return db;
}

#include "core/data/protokoll.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/data/transaction.h"

namespace {
// "pwd=x" becomes "pwd=***": blanking can lengthen a text, and a text that fitted the column must not be
// pushed over its 150 characters by it (the servers would refuse the row and the entry would be lost).
QString Redacted(const QString& text) {
    return RedactSecrets(text).left(qMax(int(text.size()), 150));
}
} // namespace

void WriteProtokoll(const QString& user, const QString& text, const QDateTime& when) {
    try {
        QSqlDatabase db = MainDb();
        if (!db.isValid() || !db.isOpen())
            return;
        // Error texts of drivers and connection attempts can carry a connection string; the log is read by
        // every user with the maintenance right, so secrets never reach it.
        // On PostgreSQL a failed statement spoils the whole open transaction: a log row that cannot be
        // written would make the caller's save fail at its next statement or commit. Inside a transaction the
        // insert therefore gets a savepoint of its own, and its failure is undone to there.
        const bool guarded = DialectOf(db) == TSqlDialect::PostgreSQL && TTransaktion::InTransaction(db);
        if (guarded)
            TQuery(db, QStringLiteral("SAVEPOINT rv_protokoll")).ExecSQL();
        try {
            TQuery q(db, QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung, Benutzer) values (:pdatum, :ptext, :pbenutzer)"));
            q.Param(QStringLiteral("pdatum"), when)
                .Param(QStringLiteral("ptext"), Redacted(text))
                .Param(QStringLiteral("pbenutzer"), user.left(50))
                .ExecSQL();
        } catch (...) {
            if (guarded)
                TQuery(db, QStringLiteral("ROLLBACK TO SAVEPOINT rv_protokoll")).ExecSQL();
            throw;
        }
        if (guarded)
            TQuery(db, QStringLiteral("RELEASE SAVEPOINT rv_protokoll")).ExecSQL();
    } catch (...) {
        // Logging never breaks the caller; a lost entry leaves no trace by design.
    }
}

void WriteProtokoll(const QString& text) { WriteProtokoll(Session().CurrentUser, text, Now()); }

// Blanked before it is cut: a cut through an encoded secret would leave a beginning of it that no longer reads
// as the whole.
QString ProtokollText(const QString& text) { return RedactSecrets(text).left(150); }

void StampBenutzer(TDataSet& row, const QString& user, const QDateTime& when) {
    row.SetValue(QStringLiteral("benutzer"), user.left(50));
    row.SetValue(QStringLiteral("benutzerdatum"), when);
}

void StampBenutzerAktion(TDataSet& row, const QString& user, const QString& action, const QDateTime& when) {
    StampBenutzer(row, user, when);
    const QString all = row.AsString(QStringLiteral("Aktionen")) + action;
    row.SetValue(QStringLiteral("Aktionen"), all.right(80));
}

#include "core/protokoll.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/query.h"
#include "core/session.h"

void WriteProtokoll(const QString& user, const QString& text, const QDateTime& when) {
    try {
        QSqlDatabase db = MainDb();
        if (!db.isValid() || !db.isOpen())
            return;
        TQuery q(db, QStringLiteral("insert into Protokoll (DatumZeit, Aufzeichnung, Benutzer) values (:pdatum, :ptext, :pbenutzer)"));
        q.Param(QStringLiteral("pdatum"), when)
            .Param(QStringLiteral("ptext"), text)
            .Param(QStringLiteral("pbenutzer"), user.left(50))
            .ExecSQL();
    } catch (...) {
        // Logging never breaks the caller; a lost entry leaves no trace by design.
    }
}

void WriteProtokoll(const QString& text) { WriteProtokoll(Session().CurrentUser, text, Now()); }

QString ProtokollText(const QString& text) { return text.left(150); }

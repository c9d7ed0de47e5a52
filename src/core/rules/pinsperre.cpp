/*
 * Slows down PIN guessing by keeping a count of wrong PINs and an end of wait per workstation and
 * employee in the table PinFehlversuche. A caller asks Wartezeit before checking a PIN and reports
 * the result afterwards through Fehlschlag or Erfolg. The state lives in the database, the object
 * holding only the workstation name, so separate instances share the same counts.
 */
#include "core/rules/pinsperre.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"

#include <algorithm>

int TPinSperre::WartezeitNach(int fehler) {
    // With three tries the third wrong PIN gives 60 << 0 = 60 seconds, the fourth 120 and the
    // eighth 1920; the ninth would give 3840 and is cut to 3600. Limiting the shift to 12 keeps
    // the product at 245760 at most, far inside an int, however high the count climbs.
    if (fehler < kVersuche)
        return 0;
    // the wait doubles with every wrong PIN after the third, so trying all PINs takes longer than a PIN lives
    const int stufe = std::min(fehler - kVersuche, 12);
    return std::min(kErsteWartezeit << stufe, kLaengsteWartezeit);
}

TPinSperre::TPinSperre(const QString& arbeitsplatz) : m_arbeitsplatz(arbeitsplatz.left(100)) {}

int TPinSperre::Wartezeit(const QString& wer, const QDateTime& jetzt, const QSqlDatabase& db) const {
    TQuery q(db, QStringLiteral("select Frei from PinFehlversuche where Arbeitsplatz = :pplatz and Wer = :pwer"));
    q.Param(QStringLiteral("pplatz"), m_arbeitsplatz).Param(QStringLiteral("pwer"), wer.left(100)).Open();
    // A row whose count has not yet started a wait has no Frei, so it blocks as little as a
    // missing row.
    if (q.Eof() || q.IsNull(QStringLiteral("Frei")))
        return 0;
    // A wait that has run out gives a negative distance, which becomes 0; the row and its count
    // stay, so the next wrong PIN starts a longer wait.
    return static_cast<int>(std::max<qint64>(0, jetzt.secsTo(q.AsDateTime(QStringLiteral("Frei")))));
}

void TPinSperre::Fehlschlag(const QString& wer, const QDateTime& jetzt, const QString& anlass, const QSqlDatabase& db) {
    const QString schluessel = wer.left(100);
    int fehler = 0;
    int sekunden = 0;
    {
        TTransaktion tr(db);
        // the row first, so that the read below holds its lock on the servers (SQLite's write transaction
        // holds the whole database already)
        const TSqlDialect d = DialectOf(db);
        // For an existing row both dialect endings leave the count as it is; a new row starts at
        // 0, so that its first wrong PIN is counted as 1.
        TQuery(db, QStringLiteral("insert into PinFehlversuche (Arbeitsplatz, Wer, Fehler) values (:pplatz, :pwer, 0)") +
                       (d == TSqlDialect::MySQL ? QStringLiteral(" on duplicate key update Fehler = Fehler") : QStringLiteral(" on conflict do nothing")))
            .Param(QStringLiteral("pplatz"), m_arbeitsplatz)
            .Param(QStringLiteral("pwer"), schluessel)
            .ExecSQL();
        TQuery q(db, QStringLiteral("select Fehler from PinFehlversuche where Arbeitsplatz = :pplatz and Wer = :pwer") +
                         (d == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update")));
        q.Param(QStringLiteral("pplatz"), m_arbeitsplatz).Param(QStringLiteral("pwer"), schluessel).Open();
        const int vorher = q.Eof() ? 0 : q.AsInteger(QStringLiteral("Fehler"));
        q.Close();
        fehler = vorher + 1;
        sekunden = WartezeitNach(fehler);
        // Frei is written only when a wait starts: going from 2 to 3 sets it to jetzt plus 60
        // seconds.
        TQuery u(db, QStringLiteral("update PinFehlversuche set Fehler = :pfehler") + (sekunden > 0 ? QStringLiteral(", Frei = :pfrei") : QString()) +
                         QStringLiteral(" where Arbeitsplatz = :pplatz and Wer = :pwer and Fehler = :pvorher"));
        u.Param(QStringLiteral("pfehler"), fehler)
            .Param(QStringLiteral("pplatz"), m_arbeitsplatz)
            .Param(QStringLiteral("pwer"), schluessel)
            .Param(QStringLiteral("pvorher"), vorher);
        if (sekunden > 0)
            u.Param(QStringLiteral("pfrei"), jetzt.addSecs(sekunden));
        // No row matches when the count has changed since it was read; the exception leaves the
        // block before Commit.
        if (u.ExecSQL() != 1)
            throw EDatenbankFehler(QStringLiteral("Der Zähler der falschen PIN-Eingaben wurde inzwischen geändert."));
        tr.Commit();
    }
    // Logged after the transaction's block has ended, so a failed count never writes a line about
    // a wait.
    if (sekunden > 0)
        WriteProtokoll(ProtokollText(QStringLiteral("PIN gesperrt nach %1 falschen Eingaben für %2 s: %3").arg(fehler).arg(sekunden).arg(anlass)));
}

// Deleting the row drops count and wait together, so the employee has the free tries again.
void TPinSperre::Erfolg(const QString& wer, const QSqlDatabase& db) {
    TQuery(db, QStringLiteral("delete from PinFehlversuche where Arbeitsplatz = :pplatz and Wer = :pwer"))
        .Param(QStringLiteral("pplatz"), m_arbeitsplatz)
        .Param(QStringLiteral("pwer"), wer.left(100))
        .ExecSQL();
}

void TPinSperre::Leeren(const QSqlDatabase& db) {
    if (!db.isOpen())
        return;
    TQuery(db, QStringLiteral("delete from PinFehlversuche where Arbeitsplatz = :pplatz")).Param(QStringLiteral("pplatz"), m_arbeitsplatz).ExecSQL();
}

TPinSperre& PinSperre() {
    static TPinSperre sperre;
    return sperre;
}

// " Chef " and "chef" both give "Login:chef", so spelling variants cannot open a second count.
QString PinSperreLogin(const QString& benutzerLogin) { return QStringLiteral("Login:") + benutzerLogin.trimmed().toLower(); }

/*
 * Reads and saves the reservations of one table for one day, where a single row holds both the
 * midday and the evening entry, and supplies the hour and quarter texts to choose from. Reading
 * and saving look for the row through the same day range and order, so both pick the same one.
 * Saving runs in one transaction: it locks the table's row, looks for the day's row, then inserts
 * or updates, and commits only if exactly one row was written.
 */
#include "tills/rules/reservierung.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"

namespace {

// SQLite has no "for update" clause and would reject the statement. The leading blank matters
// because the text is appended directly to a query.
QString ZumAendern(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// A day as a range, so a row stored with a time of day still belongs to its day.
TQuery& TagBereich(TQuery& q, const QDate& tag) {
    // The upper bound is the next midnight and is excluded by the queries, so 23:59 still counts
    // and a row of the following day does not. The query must contain both :pvon and :pbis.
    return q.Param(QStringLiteral("pvon"), tag.startOfDay()).Param(QStringLiteral("pbis"), tag.addDays(1).startOfDay());
}

}  // namespace

QStringList ReservierungsStunden() {
    // Position 0 is the "no reservation" entry, then the day runs from 09 to 24 and on from 01 to
    // 08, 25 entries in all. Hour 9 is at index 1, 24 at 16, 01 at 17 and 08 at 24, so an index is
    // not the hour itself.
    QStringList s{kKeineReservierung};
    for (int h = 9; h <= 24; ++h)
        s << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    for (int h = 1; h <= 8; ++h)
        s << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    return s;
}

QStringList ReservierungsViertel() {
    return {QStringLiteral("exakt"), QStringLiteral("1/4 nach"), QStringLiteral("1/2 vor"), QStringLiteral("1/4 vor")};
}

QString ReservierungsStunde(int index) {
    const QStringList s = ReservierungsStunden();
    return index >= 0 && index < s.size() ? s[index] : QString();
}

// Gives -1 for a text not in the list; the match is exact, so "09" is found and "9" is not.
int ReservierungsStundenIndex(const QString& stunde) { return static_cast<int>(ReservierungsStunden().indexOf(stunde)); }

TReservierung LeseReservierung(int tisch, const QDate& tag, const QSqlDatabase& db) {
    TReservierung r;
    r.Tisch = tisch;
    r.Tag = tag;
    TQuery q(db, QStringLiteral("select Stunde1, Viertelstunde1, Name1, Stunde2, Viertelstunde2, Name2 from Reservierungen "
                                "where Tisch = :ptisch and Tag >= :pvon and Tag < :pbis order by Tag"));
    q.Param(QStringLiteral("ptisch"), tisch);
    TagBereich(q, tag).Open();
    // Without a row the result still carries the table and day asked for, with both entries at
    // their defaults.
    if (q.IsEmpty())
        return r;
    r.Mittag = {q.AsInteger(QStringLiteral("Stunde1")), q.AsInteger(QStringLiteral("Viertelstunde1")), q.AsString(QStringLiteral("Name1"))};
    r.Abend = {q.AsInteger(QStringLiteral("Stunde2")), q.AsInteger(QStringLiteral("Viertelstunde2")), q.AsString(QStringLiteral("Name2"))};
    return r;
}

void SpeichereReservierung(const TReservierung& r, const QSqlDatabase& db, const std::function<void()>& nachDemLesen) {
    TTransaktion t(db);
    // the table's row is the lock: every save of this table waits here for the one before it
    TQuery tisch(db, QStringLiteral("select Tischnummer from GastroObjekte where Tischnummer = :ptisch") + ZumAendern(db));
    tisch.Param(QStringLiteral("ptisch"), r.Tisch).Open();
    if (tisch.IsEmpty())
        throw ETestException(kReservierungOhneTisch);
    // This search has to follow the lock above: two saves for a free day could otherwise both find
    // nothing and both insert.
    TQuery vorhanden(db, QStringLiteral("select Tag from Reservierungen where Tisch = :ptisch and Tag >= :pvon and Tag < :pbis order by Tag") +
                             ZumAendern(db));
    vorhanden.Param(QStringLiteral("ptisch"), r.Tisch);
    TagBereich(vorhanden, r.Tag).Open();
    const bool neu = vorhanden.IsEmpty();
    // An existing row keeps its own stamp. If it was stored as 18:30, an update looking for
    // midnight would match no row.
    const QDateTime tag = neu ? r.Tag.startOfDay() : vorhanden.AsDateTime(QStringLiteral("Tag"));
    // The hook runs between reading and writing with the transaction still open; an exception from
    // it leaves before anything is written.
    if (nachDemLesen)
        nachDemLesen();
    TQuery w(db, neu ? QStringLiteral("insert into Reservierungen (Tisch, Tag, Stunde1, Viertelstunde1, Name1, Stunde2, Viertelstunde2, Name2) "
                                      "values (:ptisch, :ptag, :ps1, :pv1, :pn1, :ps2, :pv2, :pn2)")
                     : QStringLiteral("update Reservierungen set Stunde1 = :ps1, Viertelstunde1 = :pv1, Name1 = :pn1, "
                                      "Stunde2 = :ps2, Viertelstunde2 = :pv2, Name2 = :pn2 where Tisch = :ptisch and Tag = :ptag"));
    // Both statements use the same parameter names, so one set of bindings serves the insert and
    // the update.
    w.Param(QStringLiteral("ptisch"), r.Tisch)
        .Param(QStringLiteral("ptag"), tag)
        .Param(QStringLiteral("ps1"), r.Mittag.Stunde)
        .Param(QStringLiteral("pv1"), r.Mittag.Viertelstunde)
        .Param(QStringLiteral("pn1"), r.Mittag.Name)
        .Param(QStringLiteral("ps2"), r.Abend.Stunde)
        .Param(QStringLiteral("pv2"), r.Abend.Viertelstunde)
        .Param(QStringLiteral("pn2"), r.Abend.Name);
    // A count of 0, or of 2 when two rows share table and stamp, throws before the commit is
    // reached.
    if (w.ExecSQL() != 1)
        throw ETestException(QStringLiteral("Reservierung von Tisch %1 wurde nicht gespeichert!").arg(r.Tisch));
    t.Commit();
}

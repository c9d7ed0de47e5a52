/*
 * Sums what was already delivered, invoiced or sold at the till for an order line, and writes two
 * kinds of helper records for invoicing. The three read functions share one path:
 * AuftragsmengenSql builds the statement for the kind, SumOfOrder runs it and copies the sums into
 * the size slots. Both take their column suffix from MengenSuffix, so the names written and read
 * agree. The functions work on the connection passed in and start no transaction.
 */
#include "core/rules/belege.h"

#include "core/data/dm_datenbank.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/rules/identifiers.h"
#include "core/prompts.h"
#include "core/data/query.h"

#include <QStringList>

namespace {

// Till sales deliberately fall into the second branch and share the suffix of invoiced quantities;
// the two kinds differ in table and number column, not in result names.
QString MengenSuffix(TAuftragsmenge art) {
    return art == TAuftragsmenge::Geliefert ? QStringLiteral("AuftragBereitsGeliefert")
                                            : QStringLiteral("AuftragBereitsVerrechnet");
}

TGroessenMengen SumOfOrder(TAuftragsmenge art, int firma, int periode, int auftrag, const QString& artikel,
                           const QSqlDatabase& db) {
    TQuery q(db, AuftragsmengenSql(art));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pauftrag"), auftrag)
        .Param(QStringLiteral("partikel"), artikel)
        .Open();
    TGroessenMengen m;
    // An aggregate without "group by" returns one row even when nothing matches, so the usual zero
    // result comes from the NULL sums below rather than from this exit.
    if (q.IsEmpty())
        return m;
    const QString suffix = MengenSuffix(art);
    m.Menge = q.AsFloat(QStringLiteral("Menge") + suffix);  // a sum over no rows is NULL: 0
    // The name must match the alias built in AuftragsmengenSql, suffix before slot: slot 3 of a
    // delivery is "GroessenAuftragBereitsGeliefert3".
    for (int i = 1; i <= 30; ++i)
        m.MengeN(i) = q.AsFloat(QStringLiteral("Groessen%1%2").arg(suffix, QString::number(i)));
    return m;
}

// The lowest value of a key column, 0 for an empty table; a failure shows `message` and is thrown on.
int LowestOf(const QSqlDatabase& db, const QString& table, const QString& column, const QString& message) {
    try {
        // Sorts and reads the first row instead of using min(), which would return a row holding
        // NULL for an empty table; here no row comes back and IsEmpty decides.
        TQuery q(db, QStringLiteral("select ") + column + QStringLiteral(" as Wert from ") + table +
                               QStringLiteral(" order by ") + column);
        q.Open();
        return q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("Wert"));
    } catch (...) {
        ShowMessage(message);
        // Rethrows the original exception, so the caller stops before inserting a customer with a
        // missing key.
        throw;
    }
}

} // namespace

QString AuftragsmengenSql(TAuftragsmenge art) {
    const bool kasse = art == TAuftragsmenge::Barverkauft;
    const QString nummer = kasse ? QStringLiteral("Barverkauf_nr")
                                 : art == TAuftragsmenge::Geliefert ? QStringLiteral("Lieferschein_nr") : QStringLiteral("Rechnung_nr");
    const QString suffix = MengenSuffix(art);
    QStringList sums{QStringLiteral("sum(Menge) as Menge") + suffix};
    // The two-argument arg() fills both placeholders in one pass, and %1 appears twice: slot 3
    // gives "sum(Menge3) as Groessen" + suffix + "3".
    for (int i = 1; i <= 30; ++i)
        sums << QStringLiteral("sum(Menge%1) as Groessen%2%1").arg(QString::number(i), suffix);
    // The final condition selects the kind of row. Deliveries and invoices share
    // Artikelpositionen, so a row with both numbers set counts in both sums, while one with
    // Lieferschein_nr 12 and Rechnung_nr 0 counts as delivered only. A NULL number is excluded as
    // well, because its comparison with 0 is not true.
    return QStringLiteral("select ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
           (kasse ? QStringLiteral("Barverkaeufe") : QStringLiteral("Artikelpositionen")) +
           QStringLiteral(" where Firma = :pfirma and Periode_au_merken = :pperiode and Auftrag_nr_merken = :pauftrag "
                          "and Artikel = :partikel and ") +
           nummer + QStringLiteral(" <> 0");
}

TGroessenMengen ReadAuftragGeliefert(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    return SumOfOrder(TAuftragsmenge::Geliefert, firma, periode, auftrag, artikel, db);
}

TGroessenMengen ReadAuftragVerrechnet(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    return SumOfOrder(TAuftragsmenge::Verrechnet, firma, periode, auftrag, artikel, db);
}

TGroessenMengen ReadAuftragBarverkauft(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    return SumOfOrder(TAuftragsmenge::Barverkauft, firma, periode, auftrag, artikel, db);
}

void EnsureEinmalkunde(int firma, const QSqlDatabase& db) {
    {
        // Looked up before the group and country, so an existing customer 0 costs one query and
        // cannot trigger their messages. The enclosing block destroys this query before the next
        // ones run.
        TQuery q(db, QStringLiteral("select Kunde from Kundenstamm where Firma = :pfirma and Kunde = 0"));
        q.Param(QStringLiteral("pfirma"), firma).Open();
        if (!q.IsEmpty())
            return;
    }
    const int gruppe = LowestOf(db, QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe"),
                                QStringLiteral("Kundengruppe für Nullkunde nicht gefunden!"));
    const int land = LowestOf(db, QStringLiteral("Laender"), QStringLiteral("Land"), QStringLiteral("Land für Nullkunde nicht gefunden!"));
    TQuery q(db, SharedSqlFor(QStringLiteral("qry_Null_Kunde_Anlegen"), db));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pgruppe"), gruppe).Param(QStringLiteral("pland"), land).ExecSQL();
}

int WriteSammelfaktura(int firma, int periode, int vonRechnung, int bisRechnung, const QSqlDatabase& db) {
    // The number is fetched on the same connection as the insert, so it is read within the
    // caller's transaction. It is kept in a variable because the row and the return value must
    // carry the same run number.
    const int lauf = NextKey(db, QStringLiteral("Sammelfakturen"), QStringLiteral("Sammelfaktura"));
    TQuery q(db, QStringLiteral("insert into Sammelfakturen (Sammelfaktura, Firma, Periode, vonRechnung, bisRechnung, Datum) "
                                      "values (:plauf, :pfirma, :pperiode, :pvon, :pbis, :pdatum)"));
    q.Param(QStringLiteral("plauf"), lauf)
        .Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pvon"), vonRechnung)
        .Param(QStringLiteral("pbis"), bisRechnung)
        .Param(QStringLiteral("pdatum"), Now())
        .ExecSQL();
    return lauf;
}

#include "core/rules/belege.h"

#include "core/data/dm_datenbank.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/rules/identifiers.h"
#include "core/prompts.h"
#include "core/data/query.h"

#include <QStringList>

namespace {

TGroessenMengen SumOfOrder(const QString& table, const QString& numberColumn, const QString& columnPart, int firma,
                           int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    QStringList sums{QStringLiteral("sum(Menge) as Menge") + columnPart};
    for (int i = 1; i <= 30; ++i)
        sums << QStringLiteral("sum(Menge%1) as Groessen%2%1").arg(QString::number(i), columnPart);
    TQuery q(db, QStringLiteral("select ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table +
                           QStringLiteral(" where Firma = :pfirma and Periode_au_merken = :pperiode and Auftrag_nr_merken = :pauftrag "
                                          "and Artikel = :partikel and ") +
                           numberColumn + QStringLiteral(" <> 0"));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pauftrag"), auftrag)
        .Param(QStringLiteral("partikel"), artikel)
        .Open();
    TGroessenMengen m;
    if (q.IsEmpty())
        return m;
    m.Menge = q.AsFloat(QStringLiteral("Menge") + columnPart);  // a sum over no rows is NULL: 0
    for (int i = 1; i <= 30; ++i)
        m.MengeN(i) = q.AsFloat(QStringLiteral("Groessen%1%2").arg(columnPart, QString::number(i)));
    return m;
}

// The lowest value of a key column, 0 for an empty table; a failure shows `message` and is thrown on.
int LowestOf(const QSqlDatabase& db, const QString& table, const QString& column, const QString& message) {
    try {
        TQuery q(db, QStringLiteral("select ") + column + QStringLiteral(" as Wert from ") + table +
                               QStringLiteral(" order by ") + column);
        q.Open();
        return q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("Wert"));
    } catch (...) {
        ShowMessage(message);
        throw;
    }
}

} // namespace

TGroessenMengen ReadAuftragGeliefert(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    return SumOfOrder(QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr"), QStringLiteral("AuftragBereitsGeliefert"),
                      firma, periode, auftrag, artikel, db);
}

TGroessenMengen ReadAuftragVerrechnet(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    return SumOfOrder(QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr"), QStringLiteral("AuftragBereitsVerrechnet"),
                      firma, periode, auftrag, artikel, db);
}

TGroessenMengen ReadAuftragBarverkauft(int firma, int periode, int auftrag, const QString& artikel, const QSqlDatabase& db) {
    return SumOfOrder(QStringLiteral("Barverkaeufe"), QStringLiteral("Barverkauf_nr"), QStringLiteral("AuftragBereitsVerrechnet"),
                      firma, periode, auftrag, artikel, db);
}

void EnsureEinmalkunde(int firma, const QSqlDatabase& db) {
    {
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

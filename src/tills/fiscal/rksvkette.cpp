/*
 * Finds the end of a cash box's receipt chain, locks the chain for a writer and tells how large
 * its counter may grow. The readers for shop, restaurant and signed receipts all go through
 * LeseVorherigenBeleg and differ only in table and filter. A writer calls SperreRksvKette inside
 * its transaction before it reads, or two of them could continue from the same receipt.
 */
#include "tills/fiscal/rksvkette.h"

#include "core/data/query.h"

#include <QSqlField>
#include <QSqlRecord>

// A table name cannot be bound as a parameter, so it is joined into the SQL text from one of these
// two literals.
QString Tabellenname(TBonTabelle tabelle) {
    return tabelle == TBonTabelle::BarverkaeufeGastro ? QStringLiteral("BarverkaeufeGastro") : QStringLiteral("Barverkaeufe");
}

bool IstRksvSigniert(const QString& jwsString) { return jwsString.trimmed().startsWith(QLatin1String("_R1-")); }

QString RksvSigniertBedingung(const QString& spalte) {
    // "_" is a wildcard of LIKE: escaped, so only the text "_R1-" matches.
    return spalte + QStringLiteral(" like '!_R1-%' escape '!'");
}

void SperreRksvKette(int firma, const QSqlDatabase& db) {
    if (DialectOf(db) == TSqlDialect::SQLite)
        return;
    // The row lock lasts as long as the caller's transaction; without an open one it would end
    // with the statement. It is taken per firm, so all cash boxes of a firm wait for each other.
    TQuery q(db, QStringLiteral("select Firma from Firmenstamm where Firma = :pfirma for update"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
}

TVorherigerBeleg LeseVorherigenBeleg(TBonTabelle tabelle, int firma, const QString& kassenId, bool nurSigniert,
                                     const QSqlDatabase& db, qint64 vorId) {
    TVorherigerBeleg v;
    // The bound is exclusive and the largest key wins: with rows 10, 11 and 12 and vorId 12, row
    // 11 is read. When nothing matches, the default answer goes back with Gefunden unset.
    TQuery q(db, QStringLiteral("select JWSSignatur, JWSString, Umsatzzaehler from ") + Tabellenname(tabelle) +
                     QStringLiteral(" where Firma = :pfirma and KassenID = :pkassenid and ID_Barverkaufspositionen < :pvor") +
                     (nurSigniert ? QStringLiteral(" and ") + RksvSigniertBedingung() : QString()) +
                     QStringLiteral(" order by ID_Barverkaufspositionen desc limit 1"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassenid"), kassenId.trimmed()).Param(QStringLiteral("pvor"), vorId).Open();
    if (q.IsEmpty())
        return v;
    v.Gefunden = true;
    v.JWSSignatur = q.AsString(QStringLiteral("JWSSignatur"));
    v.JWSString = q.AsString(QStringLiteral("JWSString"));
    v.Umsatzzaehler = q.AsLargeInt(QStringLiteral("Umsatzzaehler"));
    return v;
}

TVorherigerBeleg ReadVorherigerBelegShop(int firma, const QString& kassenId, const QSqlDatabase& db) {
    // Unsigned rows count here too, so the caller sees an unsigned last receipt instead of
    // silently skipping it.
    return LeseVorherigenBeleg(TBonTabelle::Barverkaeufe, firma, kassenId, false, db);
}
TVorherigerBeleg ReadVorherigerBelegGastro(int firma, const QString& kassenId, const QSqlDatabase& db) {
    return LeseVorherigenBeleg(TBonTabelle::BarverkaeufeGastro, firma, kassenId, false, db);
}

bool HatSignierteBelege(int firma, const QString& kassenId, TBonTabelle tabelle, const QSqlDatabase& db) {
    return LeseVorherigenBeleg(tabelle, firma, kassenId, true, db).Gefunden;
}

qint64 GroessterUmsatzzaehler(TBonTabelle tabelle, const QSqlDatabase& db) {
    // SQLite stores integers of up to 64 bits whatever the column's declared type, so there is
    // nothing to look up.
    if (DialectOf(db) == TSqlDialect::SQLite)
        return std::numeric_limits<qint64>::max();
    // The condition is never true: the query brings no rows, only the description of the column,
    // whose type decides the limit. A 32-bit integer column gives 2147483647.
    TQuery q(db, QStringLiteral("select Umsatzzaehler from ") + Tabellenname(tabelle) + QStringLiteral(" where 1 = 0"));
    q.Open();
    const QSqlField f = q.Raw().record().field(QStringLiteral("Umsatzzaehler"));
    const int typ = f.metaType().id();
    return typ == QMetaType::LongLong || typ == QMetaType::ULongLong ? std::numeric_limits<qint64>::max()
                                                                       : std::numeric_limits<qint32>::max();
}

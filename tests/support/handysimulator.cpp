/*
 * Looks up a phone statement by name, adapts its table names to the schema and runs it with
 * positional parameters on the simulator's own connection. BucheZeile() builds on Sende() for both
 * of its steps, reading the highest number and inserting the line. Database errors leave Sende()
 * as exceptions, and two kinds of them make BucheZeile() start again.
 */
#include "support/handysimulator.h"

#include "core/data/query.h"
#include "core/rules/handyabfragen.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The tables the statements name, written as the schema writes them.
QString SchemaNamen(QString sql) {
    static const char* const kTabellen[] = {"GastroPositionen", "DruckAuftraege", "GastroObjekte", "Artikelstamm", "Artikelgruppen",
                                            "Angestellte", "Aenderungen", "BarverkaeufeGastro", "Firmenstamm", "Einstellungen", "MWST"};
    // The word boundaries leave longer words alone: "mwst" becomes "MWST", "mwstsatz" stays. The
    // replacement knows no SQL, so a column or literal spelled like a table is rewritten too.
    for (const char* t : kTabellen) {
        const QString name = QString::fromLatin1(t);
        sql.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name), QRegularExpression::CaseInsensitiveOption), name);
    }
    return sql;
}

}  // namespace

THandySimulator::THandySimulator(const QSqlDatabase& db) : m_db(db) {}

QString THandySimulator::Statement(const QString& name) {
    // The "=" belongs to the prefix, so a name that is only the beginning of another one doesn't
    // match.
    const QString kopf = name + QLatin1Char('=');
    for (const QString& zeile : HandyAbfragen())
        if (zeile.startsWith(kopf))
            return zeile.mid(kopf.size());
    return QString();
}

QVariant THandySimulator::Sende(const QString& name, const QVariantList& parameter) {
    const QString sql = Statement(name);
    if (sql.isEmpty())
        throw EDatenbankFehler(QStringLiteral("keine Anweisung ") + name);
    QSqlQuery q(m_db);
    if (!q.prepare(SchemaNamen(sql)))
        ThrowDatenbankFehler(q.lastError(), name);
    for (const QVariant& p : parameter)
        q.addBindValue(DialectOf(m_db) == TSqlDialect::SQLite ? SqliteValue(p) : p);
    if (!q.exec())
        ThrowDatenbankFehler(q.lastError(), name);
    // A statement without a result set or without rows gives an invalid QVariant, which toInt()
    // turns into 0.
    return q.isSelect() && q.next() ? q.value(0) : QVariant();
}

int THandySimulator::BucheZeile(int tisch, const QString& artikel, const QString& name, double preis, const QString& runde,
                                const QDateTime& zeit) {
    for (;;) {
        try {
            // The number is read anew on every round, since a collision means the last one is
            // taken. A highest number of 7 gives 8; a table without lines gives 0 + 1 = 1. Errors
            // other than the two caught below end the loop and reach the caller.
            const int nummer = Sende(QStringLiteral("sql.select_MaxGastroPositionTisch"), {tisch}).toInt() + 1;
            Sende(QStringLiteral("sql.insert_Gastroposition"),
                  {artikel, 1.0, 1.0, name, QStringLiteral("Stk"), 0, 0, 0, preis, 0.0, 0.0, tisch, zeit, runde, QString(), preis, QString(),
                   0.0, 0.0, 0, 0, preis, QString(), QStringLiteral("N"), 2, 0, nummer, QString(), QStringLiteral("Handy")});
            return nummer;
        } catch (const EDoppelterSchluessel&) {
            // another writer took the number: the phone sends its line again
        } catch (const EDatenbankGesperrt&) {
            // so does a phone that found the database busy
        }
    }
}

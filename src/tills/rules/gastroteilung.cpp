/*
 * Ticks single order lines for the next settlement and turns clicks on column titles into an order
 * clause. The sort travels as text: NaechsteGastroSortierung derives the next text from the
 * current one and the clicked field, and GastroSortierungSql turns such a text into SQL. Neither
 * keeps state, so the caller has to hold the current sort text between clicks.
 */
#include "tills/rules/gastroteilung.h"

#include "core/data/query.h"

#include <QStringList>

namespace {
const QStringList kSortierbar{QStringLiteral("ZeitStempel"), QStringLiteral("ArtikelName"), QStringLiteral("MengeAbrechnen"),
                              QStringLiteral("Preis"),       QStringLiteral("KuechenInfo"), QStringLiteral("Menge"),
                              QStringLiteral("Einheit"),     QStringLiteral("Rabatt"),      QStringLiteral("Artikel"),
                              QStringLiteral("Position_X")};
}  // namespace

bool SetzeMengeAbrechnen(int tisch, int position, bool anhaken, const QSqlDatabase& db) {
    TQuery q(db, anhaken ? QStringLiteral("update GastroPositionen set MengeAbrechnen = Menge where Tischnummer = :ptisch and Position_X = :ppos")
                         : QStringLiteral("update GastroPositionen set MengeAbrechnen = 0 where Tischnummer = :ptisch and Position_X = :ppos"));
    q.Param(QStringLiteral("ptisch"), tisch).Param(QStringLiteral("ppos"), position);
    q.ExecSQL();
    // Existence is asked separately, so a line that already held the wanted value still gives
    // true.
    TQuery da(db, QStringLiteral("select count(*) as Anzahl from GastroPositionen where Tischnummer = :ptisch and Position_X = :ppos"));
    da.Param(QStringLiteral("ptisch"), tisch).Param(QStringLiteral("ppos"), position).Open();
    return da.AsInteger(QStringLiteral("Anzahl")) > 0;
}

QString NaechsteGastroSortierung(const QString& aktuell, const QString& feld) {
    const QString f = feld == QLatin1String("WirdAbgerechnet") ? QStringLiteral("MengeAbrechnen") : feld;
    if (aktuell.endsWith(QLatin1String("ESC")))
        return f + QStringLiteral("  ASC");
    // Cutting five characters removes the suffix: "Preis  ASC" leaves "Preis", so a second click
    // on Preis gives "Preis DESC".
    if (aktuell.size() >= 5 && aktuell.left(aktuell.size() - 5).trimmed() == f)
        return f + QStringLiteral(" DESC");
    return f + QStringLiteral("  ASC");
}

QString GastroSortierungSql(const QString& sortierung) {
    const QString s = sortierung.trimmed();
    const bool ab = s.endsWith(QLatin1String(" DESC"));
    const bool auf = s.endsWith(QLatin1String(" ASC"));
    if (ab || auf) {
        const QString feld = s.left(s.size() - (ab ? 5 : 4)).trimmed();
        // The clause takes the field in the list's own spelling, not the sort text's, and
        // Position_X then orders lines with equal values.
        for (const QString& erlaubt : kSortierbar)
            if (erlaubt.compare(feld, Qt::CaseInsensitive) == 0)
                return QStringLiteral(" order by ") + erlaubt + (ab ? QStringLiteral(" desc") : QString()) + QStringLiteral(", Position_X");
    }
    return QStringLiteral(" order by Position_X");
}

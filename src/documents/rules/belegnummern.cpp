#include "documents/rules/belegnummern.h"

#include "documents/rules/belegabfrage.h"

TNummernAbfragen NeueNummernAbfragen(TBelegArt kind, const QString& kuerzel, QObject* parent) {
    const TNummernTabelle t = NummernTabelle(kind);
    const QString klein = kuerzel.toLower();
    const auto abfrage = [parent](const QString& name, const QString& sql) {
        return new TBelegAbfrage(name, TBelegAbfrage::Haupt, sql, parent);
    };
    TNummernAbfragen a{};
    a.Perioden = abfrage(QStringLiteral("qry_%1_perioden").arg(klein),
                         QStringLiteral("select * from ") + t.Tabelle +
                             QStringLiteral(" where Firma = :pfirma and Periode between :pvonperiode and :pbisperiode "
                                            "order by Firma, Periode desc"));
    a.Letzte = abfrage(QStringLiteral("qry_letzte_%1_Nummer_holen").arg(kuerzel),
                       QStringLiteral("select ") + t.LetzteSpalte + QStringLiteral(" from ") + t.Tabelle +
                           QStringLiteral(" where Firma = :pfirma and Periode = :pperiode"));
    a.Neue = abfrage(QStringLiteral("qry_neue_%1_Nummer_ermitteln").arg(kuerzel),
                     QStringLiteral("select distinct ") + t.NummerSpalte + QStringLiteral(" from ") + t.Belege +
                         QStringLiteral(" where Firma = :pfirma and ") + t.PeriodeSpalte + QStringLiteral(" = :pPeriode and ") +
                         t.NummerSpalte + QStringLiteral(" > :pnummer") +
                         (kind == baAngebot ? QStringLiteral(" and Status <> -1") : QString()) +
                         QStringLiteral(" order by ") + t.NummerSpalte);
    a.Freie = abfrage(QStringLiteral("qry_%1_freienummern").arg(klein), FreieNummerSql(kind));
    a.Speichern = abfrage(QStringLiteral("qry_%1_nummer_speichern").arg(klein),
                          QStringLiteral("select * from ") + t.Tabelle + QStringLiteral(" where Firma = :pfirma and Periode = :pPeriode"));
    a.Speichern->SetUpdateTable(t.Tabelle, {QStringLiteral("Firma"), QStringLiteral("Periode")});
    return a;
}

#include "core/rules/statistics.h"

#include "core/data/database.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/data/query.h"
#include "core/session.h"


int StatistikRappenRundung(int firma, TKundenNr rechnungsempfaenger, const QSqlDatabase& db) {
    TKundenDaten k;
    ReadKundenDaten(QString::number(firma), QString::number(rechnungsempfaenger.Nummer), k, db);
    if (!k.Gefunden)
        return 0;
    TLaenderDaten land;
    ReadLaenderDaten(k.Land, land, db);
    return land.Gefunden ? land.RappenRundung : 0;
}

namespace {

struct TBetraege {
    double Menge = 0.0;
    double Nettoerloes = 0.0;
    double VariableKosten = 0.0;
};

TBetraege Betraege(int firma, const QString& artikel, const TStatistikPosten& p, int empfaenger, const QSqlDatabase& db) {
    double preis = p.Preis;
    double einkauf = p.Einkaufspreis;
    if (Session().CurrentPreisart == 1 && p.Steuersatz) {
        preis = NetFromGross(preis, *p.Steuersatz);
        einkauf = NetFromGross(einkauf, *p.Steuersatz);
    } else if (Session().CurrentPreisart == 1) {
        const QDateTime tag(p.Datum, QTime(0, 0));
        preis = NetPriceForArtikel(artikel, preis, tag, firma, db);
        einkauf = NetPriceForArtikel(artikel, einkauf, tag, firma, db);
    }
    TBetraege b;
    b.Menge = p.Menge;
    b.Nettoerloes = RoundToCents(p.Menge * preis * (100.0 - p.Rabatt) / 100.0);
    const int rundung = p.RappenRundung ? *p.RappenRundung : StatistikRappenRundung(firma, TKundenNr(empfaenger), db);
    if (rundung == 2)
        b.Nettoerloes = RoundToFiveCents(b.Nettoerloes);
    b.VariableKosten = RoundToCents(p.Menge * einkauf);
    return b;
}

// Adds the amounts to the month row keyed by `keyColumn` = `key`, creating the row for the first booking.
void AddToMonth(const QSqlDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key, int firma,
                const QDate& datum, const TBetraege& b) {
    const QString where = QStringLiteral(" where Firma = :pfirma and ") + keyColumn +
                          QStringLiteral(" = :pschluessel and Jahr = :pjahr and Monat = :pmonat");
    auto bindKey = [&](TQuery& q) {
        q.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pschluessel"), key)
            .Param(QStringLiteral("pjahr"), datum.year())
            .Param(QStringLiteral("pmonat"), datum.month());
    };
    bool exists = false;
    {
        TQuery q(db, QStringLiteral("select Menge from ") + table + where +
                         (DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update")));
        bindKey(q);
        q.Open();
        exists = !q.IsEmpty();
    }
    TQuery w(db);
    if (exists)
        w.SetSQL(QStringLiteral("update ") + table +
                 QStringLiteral(" set Menge = coalesce(Menge, 0) + :pmenge, Nettoerloes = coalesce(Nettoerloes, 0) + :perloes, "
                                "VariableKosten = coalesce(VariableKosten, 0) + :pkosten") +
                 where);
    else
        w.SetSQL(QStringLiteral("insert into ") + table + QStringLiteral(" (Firma, ") + keyColumn +
                 QStringLiteral(", Jahr, Monat, Menge, Nettoerloes, VariableKosten) values (:pfirma, :pschluessel, :pjahr, :pmonat, "
                                ":pmenge, :perloes, :pkosten)"));
    bindKey(w);
    w.Param(QStringLiteral("pmenge"), b.Menge).Param(QStringLiteral("perloes"), b.Nettoerloes).Param(QStringLiteral("pkosten"), b.VariableKosten);
    w.ExecSQL();
}

} // namespace

void UpdateKundenstatistik(int firma, TKundenNr kunde, TArtikelNr artikel, const TStatistikPosten& posten,
                           TKundenNr rechnungsempfaenger, const QSqlDatabase& db) {
    const int zeile = Session().StatistikAufRechnungsempfaenger ? rechnungsempfaenger.Nummer : kunde.Nummer;
    const TBetraege b = Betraege(firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer, db);
    AddToMonth(db, QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), zeile, firma, posten.Datum, b);
}

void UpdateArtikelstatistik(int firma, TArtikelNr artikel, TKundenNr kunde, const TStatistikPosten& posten,
                            TKundenNr rechnungsempfaenger, const QSqlDatabase& db) {
    Q_UNUSED(kunde);
    const TBetraege b = Betraege(firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer, db);
    AddToMonth(db, QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), artikel.Nummer, firma, posten.Datum, b);
}

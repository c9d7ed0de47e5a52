/*
 * Turns one sale line into quantity, net revenue and cost, and adds them to running totals per
 * month. The update routines first have Betraege work out the amounts, then pass them through
 * ArtikelMonat or KundenMonat to AddToMonth, which writes the row. Session settings decide whether
 * prices must be converted to net and whose customer row is credited. No transaction is opened
 * here, so the caller's must span the writes that belong together.
 */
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

// What one line contributes to a month. A cancellation comes in with negated quantity, so adding
// its amounts takes the sale out again.
struct TBetraege {
    double Menge = 0.0;
    double Nettoerloes = 0.0;
    double VariableKosten = 0.0;
};

TBetraege Betraege(int firma, const QString& artikel, const TStatistikPosten& p, int empfaenger, const QSqlDatabase& db) {
    double preis = p.Preis;
    double einkauf = p.Einkaufspreis;
    // Tests whether a rate was handed in, not its value, so a rate of 0 also counts and spares the
    // lookup. Unless CurrentPreisart is 1, both prices pass through unchanged.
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
    b.Nettoerloes = RoundToCents(Zeilenwert(preis, p.Menge, p.Rabatt));
    // A given 0 is used as it stands; only an empty value costs the customer and country reads.
    const int rundung = p.RappenRundung ? *p.RappenRundung : StatistikRappenRundung(firma, TKundenNr(empfaenger), db);
    // Works on the amount already rounded to cents: 12.33 becomes 12.35. Cost below stays at
    // cents.
    if (rundung == 2)
        b.Nettoerloes = RoundToFiveCents(b.Nettoerloes);
    // Rounded once, on the product: 3 x 1.112 = 3.336 gives 3.34, where rounding the unit price
    // first would give 3.33. The discount does not lower the cost.
    b.VariableKosten = RoundToCents(static_cast<double>(static_cast<long double>(p.Menge) * einkauf));
    return b;
}

// Adds the amounts to the month row keyed by `keyColumn` = `key`, creating the row for the first booking. One
// statement that inserts or adds: two workstations booking the first line of a month at once both count,
// where a read before the insert would let both insert and one of them fail on the row's key.
void AddToMonth(const QSqlDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key, int firma,
                const QDate& datum, const TBetraege& b) {
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must be fixed names from the code; the values are all bound.
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (Firma, ") + keyColumn +
                           QStringLiteral(", Jahr, Monat, Menge, Nettoerloes, VariableKosten) values (:pfirma, :pschluessel, :pjahr, "
                                          ":pmonat, :pmenge, :perloes, :pkosten)");
    QString add;
    if (DialectOf(db) == TSqlDialect::MySQL) {
        // Without coalesce a null column in an existing row would stay null, whatever is added.
        add = QStringLiteral(" on duplicate key update Menge = coalesce(Menge, 0) + values(Menge), Nettoerloes = coalesce(Nettoerloes, 0) + "
                             "values(Nettoerloes), VariableKosten = coalesce(VariableKosten, 0) + values(VariableKosten)");
    } else {
        // The database accepts this conflict target only if a unique key covers exactly these four
        // columns.
        add = QStringLiteral(" on conflict (Firma, ") + keyColumn +
              QStringLiteral(", Jahr, Monat) do update set Menge = coalesce(%1.Menge, 0) + excluded.Menge, Nettoerloes = "
                             "coalesce(%1.Nettoerloes, 0) + excluded.Nettoerloes, VariableKosten = coalesce(%1.VariableKosten, 0) + "
                             "excluded.VariableKosten")
                  .arg(table);
    }
    TQuery w(db, insert + add);
    w.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pschluessel"), key)
        .Param(QStringLiteral("pjahr"), datum.year())
        .Param(QStringLiteral("pmonat"), datum.month())
        .Param(QStringLiteral("pmenge"), b.Menge)
        .Param(QStringLiteral("perloes"), b.Nettoerloes)
        .Param(QStringLiteral("pkosten"), b.VariableKosten);
    w.ExecSQL();
}

void ArtikelMonat(const QSqlDatabase& db, int firma, TArtikelNr artikel, const QDate& datum, const TBetraege& b) {
    AddToMonth(db, QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), artikel.Nummer, firma, datum, b);
}

void KundenMonat(const QSqlDatabase& db, int firma, TKundenNr kunde, TKundenNr empfaenger, const QDate& datum, const TBetraege& b) {
    // Picks the row only: with customer 100 and recipient 200, the setting books to 200, but the
    // rounding follows 200 either way.
    const int zeile = Session().StatistikAufRechnungsempfaenger ? empfaenger.Nummer : kunde.Nummer;
    AddToMonth(db, QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), zeile, firma, datum, b);
}

} // namespace

void UpdateKundenstatistik(int firma, TKundenNr kunde, TArtikelNr artikel, const TStatistikPosten& posten,
                           TKundenNr rechnungsempfaenger, const QSqlDatabase& db) {
    KundenMonat(db, firma, kunde, rechnungsempfaenger, posten.Datum, Betraege(firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer, db));
}

void UpdateArtikelstatistik(int firma, TArtikelNr artikel, TKundenNr kunde, const TStatistikPosten& posten,
                            TKundenNr rechnungsempfaenger, const QSqlDatabase& db) {
    Q_UNUSED(kunde);
    ArtikelMonat(db, firma, artikel, posten.Datum, Betraege(firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer, db));
}

void UpdateStatistiken(int firma, TArtikelNr artikel, TKundenNr kunde, const TStatistikPosten& posten, TKundenNr rechnungsempfaenger,
                       const QSqlDatabase& db) {
    // Computed once, so both rows get identical amounts and any price or country lookup runs a
    // single time.
    const TBetraege b = Betraege(firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer, db);
    ArtikelMonat(db, firma, artikel, posten.Datum, b);
    KundenMonat(db, firma, kunde, rechnungsempfaenger, posten.Datum, b);
}

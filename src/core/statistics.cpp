/*
 * Books one posting into the monthly totals of a customer or an article. Both entry points first
 * let Betraege turn the posting into quantity, net revenue and variable cost, then AddToMonth adds
 * these to the row of that firm, key, year and month. The price kind, the firm for the VAT rate
 * and the choice of customer row come from the session, so it must be set before the call.
 * Bookings accumulate: calling twice with the same posting counts it twice.
 */
#include "core/statistics.h"

#include "core/database.h"
#include "core/query.h"
#include "core/session.h"

#include <cmath>
#include <optional>

namespace {

// Rounds the exact product of x and the factor to the nearest integer, halves to even. The product of a
// double and 100 fits the 64-bit mantissa of long double exactly.
double RoundExact(double x, int factor) {
    // Factor 100 rounds to 0.01 and factor 20 to 0.05: 12.37 * 20 = 247.4 becomes 247, and 247 /
    // 20 = 12.35. The half-to-even rule depends on the default floating-point rounding mode, which
    // nearbyintl follows.
    const long double product = static_cast<long double>(x) * factor;
    return static_cast<double>(std::nearbyintl(product) / factor);
}

// The article's VAT rate of CurrentFirma on the date; nullopt when the article has no class 1..4 or the firm
// no rates in force.
std::optional<double> ArtikelMwstSatz(const QSqlDatabase& db, const QString& artikel, const QDate& datum) {
    int klasse = 0;
    {
        TQuery a(db, QStringLiteral("select MWST from Artikelstamm where Artikel = :partikel"));
        a.Param(QStringLiteral("partikel"), artikel).Open();
        if (a.IsEmpty())
            return std::nullopt;
        klasse = a.AsInteger(QStringLiteral("MWST"));
    }
    // Keeps the index into columns below within 0..3; class 1 reads MWST_A, class 4 MWST_D.
    if (klasse < 1 || klasse > 4)
        return std::nullopt;
    // Descending GueltigAb puts the newest rate that is not later than the booking date first, and
    // only that row is read.
    TQuery m(db, QStringLiteral("select MWST_A, MWST_B, MWST_C, MWST_D from MWST where Firma = :pfirma and GueltigAb <= :pdatum "
                                "order by Firma, GueltigAb desc"));
    m.Param(QStringLiteral("pfirma"), Session().CurrentFirma).Param(QStringLiteral("pdatum"), datum).Open();
    if (m.IsEmpty())
        return std::nullopt;
    static const char* columns[] = {"MWST_A", "MWST_B", "MWST_C", "MWST_D"};
    return m.AsFloat(QLatin1String(columns[klasse - 1]));
}

double NetFromGross(double betrag, double satz) {
    // A rate of -100 would divide by zero, so the amount stays as it is. Otherwise 119.00 at 19
    // gives 119 * 100 / 119 = 100.00.
    if (satz == 0.0 || satz == -100.0)
        return betrag;
    return betrag * 100.0 / (satz + 100.0);
}

// RappenRundung of the recipient's country; 0 when customer or country is missing.
int RappenRundung(const QSqlDatabase& db, int firma, int kunde) {
    TQuery q(db, QStringLiteral("select L.RappenRundung from Kundenstamm K, Laender L where L.Land = K.Land and "
                                "K.Firma = :pfirma and K.Kunde = :pkunde"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkunde"), kunde).Open();
    return q.IsEmpty() ? 0 : q.AsInteger(QStringLiteral("RappenRundung"));
}

struct TBetraege {
    double Menge = 0.0;
    double Nettoerloes = 0.0;
    double VariableKosten = 0.0;
};

TBetraege Betraege(const QSqlDatabase& db, int firma, const QString& artikel, const TStatistikPosten& p, int empfaenger) {
    double preis = p.Preis;
    double einkauf = p.Einkaufspreis;
    // Under price kind 1 the VAT is taken out of both prices; without a rate they enter the totals
    // as given.
    if (Session().CurrentPreisart == 1) {
        if (const std::optional<double> satz = ArtikelMwstSatz(db, artikel, p.Datum)) {
            preis = NetFromGross(preis, *satz);
            einkauf = NetFromGross(einkauf, *satz);
        }
    }
    TBetraege b;
    b.Menge = p.Menge;
    // Rounded once, after the discount: 3 * 9.99 less 10 percent is 26.973, stored as 26.97.
    b.Nettoerloes = RoundExact(p.Menge * preis * (100.0 - p.Rabatt) / 100.0, 100);
    // The second rounding works on the rounded amount: 26.97 * 20 = 539.4 becomes 539, so 26.95.
    // Cost is never rounded to 0.05 and ignores the discount.
    if (RappenRundung(db, firma, empfaenger) == 2)
        b.Nettoerloes = RoundExact(b.Nettoerloes, 20);
    b.VariableKosten = RoundExact(p.Menge * einkauf, 100);
    return b;
}

// Adds the amounts to the month row keyed by `keyColumn` = `key`, creating the row for the first booking.
void AddToMonth(const QSqlDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key, int firma,
                const QDate& datum, const TBetraege& b) {
    const QString where = QStringLiteral(" where Firma = :pfirma and ") + keyColumn +
                          QStringLiteral(" = :pschluessel and Jahr = :pjahr and Monat = :pmonat");
    // Select, update and insert share these four placeholder names, so one binder serves them all.
    auto bindKey = [&](TQuery& q) {
        q.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pschluessel"), key)
            .Param(QStringLiteral("pjahr"), datum.year())
            .Param(QStringLiteral("pmonat"), datum.month());
    };
    bool exists = false;
    {
        // The row lock lasts until the transaction ends, which keeps a found row unchanged up to
        // the update; SQLite has no such clause.
        TQuery q(db, QStringLiteral("select Menge from ") + table + where +
                         (DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update")));
        bindKey(q);
        q.Open();
        exists = !q.IsEmpty();
    }
    TQuery w(db);
    // The coalesce calls matter because NULL plus a number stays NULL in SQL, and the total would
    // never start.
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
                           TKundenNr rechnungsempfaenger) {
    QSqlDatabase db = MainDb();
    // The setting only moves the booking to another customer's row; the 0.05 rounding follows the
    // invoice recipient either way.
    const int zeile = Session().StatistikAufRechnungsempfaenger ? rechnungsempfaenger.Nummer : kunde.Nummer;
    const TBetraege b = Betraege(db, firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer);
    AddToMonth(db, QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), zeile, firma, posten.Datum, b);
}

void UpdateArtikelstatistik(int firma, TArtikelNr artikel, TKundenNr kunde, const TStatistikPosten& posten,
                            TKundenNr rechnungsempfaenger) {
    Q_UNUSED(kunde);
    QSqlDatabase db = MainDb();
    const TBetraege b = Betraege(db, firma, artikel.Nummer, posten, rechnungsempfaenger.Nummer);
    AddToMonth(db, QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), artikel.Nummer, firma, posten.Datum, b);
}

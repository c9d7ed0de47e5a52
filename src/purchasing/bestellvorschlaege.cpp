/*
 * Works out what should be ordered from a supplier and what was sold of the supplier's articles.
 * LeseBestellvorschlaege runs the query from BestellvorschlaegeSql and derives price, colour marks
 * and proposed quantity per row, while LieferantenMarken asks the database only whether a yellow
 * or green article exists. The rules for short stock and for the cheaper supplier therefore exist
 * twice, as SQL conditions and as C++ expressions, and a change to one needs the same change to
 * the other. LeseAbverkaeufe stands apart and adds up invoiced and cash sales.
 */
#include "purchasing/bestellvorschlaege.h"

#include "core/data/query.h"

#include <cmath>

namespace {

// The open ordered quantity of the article of the outer row, over every company: what suppliers still owe.
const QString kBestellmenge = QStringLiteral(
    "(select SUM(Menge-BereitsGeliefert) from Bestellungen where Bestellungen.Status < 50 and Bestellungen.Artikel = Artikelstamm.Artikel)");

// The sum over no open orders is NULL, and a comparison with NULL would drop the article, hence
// the coalesce. With stock 5 and minimum 10, an open quantity of 3 still counts as short (-2), one
// of 5 does not (0).
QString Unterschreitung(bool bestellteBeruecksichtigen) {
    return bestellteBeruecksichtigen ? QStringLiteral("(Lagerbestand + coalesce(") + kBestellmenge + QStringLiteral(", 0) - Mindestbestand < 0)")
                                     : QStringLiteral("(Lagerbestand < Mindestbestand)");
}

// Slot 1 names the supplier, has a price, and is not dearer than slot 2. The NULL tests are
// spelled out because a comparison with NULL is never true, so a missing rival would otherwise
// rule the article out.
const QString kBilliger1 = QStringLiteral(
    "(Lieferant1 =:plieferant1) and (Lieferant1Einkaufspreis <> 0) and (not (Lieferant1Einkaufspreis IS NULL)) and "
    "((Lieferant1Einkaufspreis <= Lieferant2Einkaufspreis) or (Lieferant2 = 0) or (Lieferant2  IS NULL) or "
    "(Lieferant2Einkaufspreis = 0) or (Lieferant2Einkaufspreis IS NULL))");
// Mirror image of kBilliger1 with the slots exchanged. At equal prices both conditions hold, so
// the article counts for either supplier.
const QString kBilliger2 = QStringLiteral(
    "(Lieferant2 =:plieferant2) and (Lieferant2Einkaufspreis <> 0) and (not (Lieferant2Einkaufspreis IS NULL)) and "
    "((Lieferant2Einkaufspreis <= Lieferant1Einkaufspreis) or (Lieferant1 = 0) or (Lieferant1  IS NULL) or "
    "(Lieferant1Einkaufspreis = 0) or (Lieferant1Einkaufspreis IS NULL))");

// Both supplier parameters are bound on each call, so the condition passed in should contain both
// markers. It is wrapped in brackets because it holds an "or" that must not escape the surrounding
// "and"; one hit is enough, hence the limit.
bool GibtEs(const QString& lieferantenBedingung, bool bestellteBeruecksichtigen, int lieferant, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select Artikel from Artikelstamm where Lagerfuehrung = 1 and Mindestbestand <> 0 and (") + lieferantenBedingung +
                     QStringLiteral(") and ") + Unterschreitung(bestellteBeruecksichtigen) + QStringLiteral(" limit 1"));
    q.Param(QStringLiteral("plieferant1"), lieferant).Param(QStringLiteral("plieferant2"), lieferant).Open();
    return !q.IsEmpty();
}

// Whichever supplier slot names `lieferant` and has a price not above the other slot's (or the other slot
// has no supplier or no price).
bool IstBilliger(int lieferant, int l1, double p1, int l2, double p2) {
    // A price of 0 counts as no price. With 4.20 in slot 1 and 4.50 in slot 2 only the first
    // supplier passes; with 4.20 and 0 the first passes as well.
    const bool als1 = l1 == lieferant && p1 != 0.0 && (p2 >= p1 || l2 == 0 || p2 == 0.0);
    const bool als2 = l2 == lieferant && p2 != 0.0 && (p1 >= p2 || l1 == 0 || p1 == 0.0);
    return als1 || als2;
}

} // namespace

// Minimum 20, stock 7 and a multiple of 5 give a shortfall of 13, which is 2.6 packs, rounded up
// to 3, so 15 is proposed. Negative stock adds to the shortfall.
double VorschlagsMenge(double mindestbestand, double lagerbestand, int vielfaches) {
    const double fehlt = mindestbestand - lagerbestand;
    if (fehlt <= 0.0)
        return 0.0;
    // Without a usable multiple the shortfall is returned unrounded, so 2.4 stays 2.4; this also
    // keeps a zero out of the division below.
    if (vielfaches < 1)
        return fehlt;
    // nearbyint under the default rounding mode takes halves to the even neighbour.
    const double gerundet = std::nearbyint(fehlt);
    // A shortfall of 0.5 rounds to 0 and proposes nothing, whereas 2.5 rounds to 2 and with a
    // multiple of 4 proposes 4.
    if (gerundet == 0.0)
        return 0.0;
    return vielfaches * std::ceil(gerundet / vielfaches);
}

TLieferantenMarken LieferantenMarken(int lieferant, bool bestellteBeruecksichtigen, const QSqlDatabase& db) {
    TLieferantenMarken m;
    // If the second query fails after the first has set Gelb, both marks are reset, so no
    // half-read result is returned. Exceptions other than EFehler pass through.
    try {
        m.Gelb = GibtEs(QStringLiteral("(Lieferant1 =:plieferant1) or (Lieferant2 =:plieferant2)"), bestellteBeruecksichtigen, lieferant, db);
        m.Gruen = GibtEs(QStringLiteral("(") + kBilliger1 + QStringLiteral(") or (") + kBilliger2 + QStringLiteral(")"), bestellteBeruecksichtigen,
                         lieferant, db);
    } catch (const EFehler&) {
        // A supplier whose marks cannot be read is shown unmarked; the list itself still works.
        m = TLieferantenMarken{};
    }
    return m;
}

// Selection 1 keeps only articles below their minimum; any other value lists all active articles
// of the supplier. The caller has to bind plieferant1 and plieferant2.
QString BestellvorschlaegeSql(int auswahl, bool bestellteBeruecksichtigen) {
    QString sql = QStringLiteral("select Artikel, Name_AR, Einheit, Lagerfuehrung, Lagerbestand, Mindestbestand, OrderManFarbe, Lieferant1, Lieferant2, "
                                 "Lieferant1Einkaufspreis, Lieferant2Einkaufspreis, ") +
                  kBestellmenge +
                  QStringLiteral(" as Bestellmenge from Artikelstamm where ((Lieferant1 = :plieferant1) or (Lieferant2 = :plieferant2)) and Aktiv = 1");
    if (auswahl == 1)
        sql += QStringLiteral(" and Lagerfuehrung = 1 and Mindestbestand <> 0 and ") + Unterschreitung(bestellteBeruecksichtigen);
    return sql + QStringLiteral(" order by Name_AR, Artikel");
}

QList<TVorschlagZeile> LeseBestellvorschlaege(int lieferant, int auswahl, bool bestellteBeruecksichtigen, const QSqlDatabase& db) {
    TQuery q(db, BestellvorschlaegeSql(auswahl, bestellteBeruecksichtigen));
    q.Param(QStringLiteral("plieferant1"), lieferant).Param(QStringLiteral("plieferant2"), lieferant).Open();
    QList<TVorschlagZeile> zeilen;
    for (; !q.Eof(); q.Next()) {
        TVorschlagZeile z;
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.Name_AR = q.AsString(QStringLiteral("Name_AR"));
        z.Einheit = q.AsString(QStringLiteral("Einheit"));
        z.Lagerbestand = q.AsFloat(QStringLiteral("Lagerbestand"));
        z.Mindestbestand = q.AsFloat(QStringLiteral("Mindestbestand"));
        z.Bestellmenge = q.AsFloat(QStringLiteral("Bestellmenge"));
        // The order multiple is read from the column OrderManFarbe and goes into VorschlagsMenge
        // as vielfaches.
        z.Mindestbestellmenge = q.AsInteger(QStringLiteral("OrderManFarbe"));
        const int l1 = q.AsInteger(QStringLiteral("Lieferant1"));
        const int l2 = q.AsInteger(QStringLiteral("Lieferant2"));
        const double p1 = q.AsFloat(QStringLiteral("Lieferant1Einkaufspreis"));
        const double p2 = q.AsFloat(QStringLiteral("Lieferant2Einkaufspreis"));
        // The second supplier's price wins where the supplier is both.
        if (l1 == lieferant)
            z.Preis = p1;
        // Deliberately a second "if" and not an "else": it has to come last so that its price
        // replaces the first one.
        if (l2 == lieferant)
            z.Preis = p2;
        // With stock 4, open orders 3 and minimum 10, the stock counted here is 7 and the row is
        // yellow, yet the proposed quantity starts from the full shortfall of 6.
        const double bestand = z.Lagerbestand + (bestellteBeruecksichtigen ? z.Bestellmenge : 0.0);
        // Repeats the SQL restriction of selection 1, since the other selections also return
        // articles that are not short.
        z.Gelb = q.AsInteger(QStringLiteral("Lagerfuehrung")) == 1 && z.Mindestbestand != 0.0 && bestand < z.Mindestbestand;
        // Green is a subset of yellow, and green rows start out selected.
        z.Gruen = z.Gelb && IstBilliger(lieferant, l1, p1, l2, p2);
        z.Auswahl = z.Gruen;
        // Open orders colour the row but do not shrink the proposal: the shortfall is filled in full.
        z.Menge = VorschlagsMenge(z.Mindestbestand, z.Lagerbestand, z.Mindestbestellmenge);
        zeilen << z;
    }
    return zeilen;
}

QList<TAbverkaufZeile> LeseAbverkaeufe(int lieferant, const QDate& von, const QDate& bis, const QSqlDatabase& db, int firma) {
    // Each half sums one kind of sale per article and the outer query adds the halves. "union all"
    // matters: a plain union would merge the two rows of an article whose invoiced and cash
    // quantities happen to be equal.
    TQuery q(db, QStringLiteral(
                     "select Artikel, Name_AR, sum(Gesamtmenge) as Gesamtmenge from ("
                     " select P.Artikel as Artikel, A.Name_AR as Name_AR, sum(P.Menge) as Gesamtmenge"
                     " from Artikelpositionen P inner join Artikelstamm A on A.Artikel = P.Artikel"
                     " where P.Firma = :pfirma and P.Rechnung_nr > 0 and P.Rechnungsdatum >= :pvondatum1 and P.Rechnungsdatum <= :pbisdatum1"
                     " and P.Rechnungsdatum <> :pbisdatum10 and ((A.Lieferant1 = :pLieferant1) or (A.Lieferant2 = :pLieferant2))"
                     " group by P.Artikel, A.Name_AR"
                     " union all"
                     " select B.Artikel as Artikel, A.Name_AR as Name_AR, sum(B.Menge) as Gesamtmenge"
                     " from Barverkaeufe B inner join Artikelstamm A on A.Artikel = B.Artikel"
                     " where B.Firma = :pfirma2 and B.Barverkauf_nr > 0 and B.Erfassung >= :pvondatum2 and B.Erfassung <= :pbisdatum2"
                     " and B.Erfassung <> :pbisdatum20 and ((A.Lieferant1 = :pLieferant3) or (A.Lieferant2 = :pLieferant4))"
                     " group by B.Artikel, A.Name_AR"
                     ") X group by Artikel, Name_AR order by Name_AR, Artikel"));
    const QDateTime ab(von, QTime(0, 0));
    // The end is midnight after the last day. "<=" together with "<>" on the same value acts as
    // "<", so for 31 March a sale at 23:59 counts and one at 1 April 00:00 does not.
    const QDateTime bisAusschliesslich(bis.addDays(1), QTime(0, 0));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pfirma2"), firma);
    // Each marker in the statement has a name of its own, so the same supplier is bound four
    // times.
    for (const char* p : {"pLieferant1", "pLieferant2", "pLieferant3", "pLieferant4"})
        q.Param(QLatin1String(p), lieferant);
    q.Param(QStringLiteral("pvondatum1"), ab).Param(QStringLiteral("pvondatum2"), ab);
    for (const char* p : {"pbisdatum1", "pbisdatum10", "pbisdatum2", "pbisdatum20"})
        q.Param(QLatin1String(p), bisAusschliesslich);
    q.Open();
    QList<TAbverkaufZeile> zeilen;
    // The values fill TAbverkaufZeile by position, so their order here must follow the order of
    // its members.
    for (; !q.Eof(); q.Next())
        zeilen << TAbverkaufZeile{q.AsString(QStringLiteral("Artikel")), q.AsString(QStringLiteral("Name_AR")), q.AsFloat(QStringLiteral("Gesamtmenge"))};
    return zeilen;
}

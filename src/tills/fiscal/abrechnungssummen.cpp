/*
 * Adds up receipts over day closings or over the receipts still open, and supplies the conditions
 * and parameter bindings used for it. Each sum is a nested query: the inner part collapses the
 * position rows to one per receipt, the outer part adds those receipts. The sum functions put the
 * text together, bind every parameter and only then hand the query to a reader that opens it,
 * rounds the amounts and closes it. Conditions and bindings come in pairs, so a parameter added to
 * one must be added to the other.
 */
#include "tills/fiscal/abrechnungssummen.h"

#include "core/data/query.h"
#include "core/rules/prices.h"

#include <QTime>

namespace {

// The restaurant has no filter box for the chip payments (kind 6), but its "RFID" button takes them: a
// closing that left them out would lose real takings, so both tills count all seven kinds.
int AnzahlZahlarten(TAbrechnungsKasse) { return 7; }

// The condition and the bindings in this file both take the parameter name from here, so they
// cannot drift apart.
QString Pz(int nr) { return QStringLiteral("pz") + QString::number(nr); }

// One row per receipt, whatever number of positions it has: the header amounts are the same in every
// position, so max() picks them once. Grouping by the receipt's identity, not by its values, keeps two
// equal receipts of one second apart.
QString JeBeleg(TAbrechnungsKasse kasse, const QString& bedingung, bool mitKlassen) {
    // A receipt of 30.00 with three positions has BarBetrag 30.00 in three rows; adding the rows
    // would give 90.00, while max() leaves 30.00 for the outer sum.
    QString spalten = QStringLiteral("max(BarBetrag) as BarBetrag");
    if (mitKlassen)
        for (const char* k : {"A", "B", "C", "D"})
            spalten += QStringLiteral(", max(MWST%1Betrag) as MWST%1Betrag, max(Netto%1Betrag) as Netto%1Betrag").arg(QLatin1String(k));
    // The condition filters the rows before they are grouped. The brackets and the name b make the
    // text usable directly after "from".
    return QStringLiteral("(select Firma, Kassa, Periode_bv, Barverkauf_nr, ") + spalten + QStringLiteral(" from ") + BelegTabelle(kasse) +
           QStringLiteral(" where ") + bedingung + QStringLiteral(" group by Firma, Kassa, Periode_bv, Barverkauf_nr) b");
}

// The class columns refer to names that JeBeleg delivers only when its own mitKlassen is set, so
// both must be called with the same value.
QString Summenspalten(bool mitKlassen) {
    QString s = QStringLiteral("select sum(BarBetrag) as Gesamtbetrag");
    if (mitKlassen)
        for (const char* k : {"A", "B", "C", "D"})
            s += QStringLiteral(", sum(MWST%1Betrag) as Mwst%1, sum(Netto%1Betrag) as Netto%1").arg(QLatin1String(k));
    return s + QStringLiteral(" from ");
}

// The sums are null when no receipt matches; that counts as 0. Rounding happens here, on the
// finished sum.
double Betrag(const TQuery& q, const QString& feld) { return q.IsNull(feld) ? 0.0 : RoundToCents(q.AsFloat(feld)); }

// Expects a query built with the class columns and with all its parameters bound.
TAbrechnungSummen LiesSummen(TQuery& q) {
    TAbrechnungSummen s;
    q.Open();
    if (q.IsEmpty())
        return s;
    s.Gesamtbetrag = Betrag(q, QStringLiteral("Gesamtbetrag"));
    s.MwstA = Betrag(q, QStringLiteral("MwstA"));
    s.MwstB = Betrag(q, QStringLiteral("MwstB"));
    s.MwstC = Betrag(q, QStringLiteral("MwstC"));
    s.MwstD = Betrag(q, QStringLiteral("MwstD"));
    s.NettoA = Betrag(q, QStringLiteral("NettoA"));
    s.NettoB = Betrag(q, QStringLiteral("NettoB"));
    s.NettoC = Betrag(q, QStringLiteral("NettoC"));
    s.NettoD = Betrag(q, QStringLiteral("NettoD"));
    q.Close();
    return s;
}

// The counterpart for queries built without class columns: it reads nothing but the total.
double LiesGesamt(TQuery& q) {
    q.Open();
    const double s = q.IsEmpty() ? 0.0 : Betrag(q, QStringLiteral("Gesamtbetrag"));
    q.Close();
    return s;
}

} // namespace

bool IstBarzahlung(TAbrechnungsKasse kasse, int zahlungsart) {
    return zahlungsart == 0 || (kasse == TAbrechnungsKasse::Shop && zahlungsart == 5);
}

// A table name cannot be a bound parameter, so it goes into the SQL text itself; it is one of two
// fixed names.
QString BelegTabelle(TAbrechnungsKasse kasse) {
    return kasse == TAbrechnungsKasse::Shop ? QStringLiteral("Barverkaeufe") : QStringLiteral("BarverkaeufeGastro");
}

QString BelegArchivTabelle(TAbrechnungsKasse kasse) {
    return kasse == TAbrechnungsKasse::Shop ? QStringLiteral("BarverkaeufeShopVerschieben") : QStringLiteral("BarverkaeufeGastroVerschieben");
}

QString BelegeMitArchiv(const QString& tabelle, const QString& archiv, const QStringList& spalten) {
    const QString s = spalten.join(QStringLiteral(", "));
    // "union all" keeps equal rows, where a plain union would merge two identical positions into
    // one. Both halves use the same column list because a union matches columns by position. The
    // expression has no alias yet.
    return QStringLiteral("(select ") + s + QStringLiteral(" from ") + tabelle + QStringLiteral(" union all select ") + s +
           QStringLiteral(" from ") + archiv + QLatin1Char(')');
}

TZahlartFilter TZahlartFilter::Keine() {
    // A new filter starts with every box ticked, so the boxes have to be cleared explicitly.
    TZahlartFilter f;
    f.Angehakt.fill(false);
    return f;
}

int TZahlartFilter::Parameter(int nr, TAbrechnungsKasse kasse) const {
    // The range test comes before the array access and keeps the index within 0 to 6.
    if (nr < 1 || nr > AnzahlZahlarten(kasse))
        return -1;
    // Parameters count from 1, payment kinds from 0: a ticked third box gives 2 for pz3, an
    // unticked one -1.
    return Angehakt[static_cast<std::size_t>(nr - 1)] ? nr - 1 : -1;
}

// The text is the same whatever boxes are ticked; only the bound values differ. The outer brackets
// are needed because callers put it after "and", which binds more tightly than "or".
QString ZahlartBedingung(TAbrechnungsKasse kasse) {
    QStringList teile;
    for (int nr = 1; nr <= AnzahlZahlarten(kasse); ++nr)
        teile << QStringLiteral("Zahlungsart = :") + Pz(nr);
    return QLatin1Char('(') + teile.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Unticked kinds are bound too, as the condition names all of them.
void SetzeZahlartParameter(TQuery& q, const TZahlartFilter& filter, TAbrechnungsKasse kasse) {
    for (int nr = 1; nr <= AnzahlZahlarten(kasse); ++nr)
        q.Param(Pz(nr), filter.Parameter(nr, kasse));
}

// AbrechnungenListe writes out the same condition for its own query, so a change to what the list
// filter covers has to be made there as well, or list and total disagree.
QString ListenBedingung(TAbrechnungsKasse kasse) {
    return QStringLiteral("Firma = :pfirma and Kassa between :pvonkassa and :pbiskassa and Tagesabrechnung >= :pvondatum "
                          "and Tagesabrechnung < :pbisdatum and Status >= 1 and ") +
           ZahlartBedingung(kasse);
}

void SetzeListenParameter(const std::function<void(const QString&, const QVariant&)>& binden, const TAbrechnungsListenFilter& f,
                          TAbrechnungsKasse kasse) {
    binden(QStringLiteral("pfirma"), f.Firma);
    binden(QStringLiteral("pvonkassa"), f.VonKassa);
    binden(QStringLiteral("pbiskassa"), f.BisKassa);
    binden(QStringLiteral("pvondatum"), QDateTime(f.Von, QTime(0, 0)));
    // Midnight after the last day, matched with "<" in the condition, takes in the whole of Bis.
    binden(QStringLiteral("pbisdatum"), QDateTime(f.Bis.addDays(1), QTime(0, 0)));
    for (int nr = 1; nr <= AnzahlZahlarten(kasse); ++nr)
        binden(Pz(nr), f.Zahlarten.Parameter(nr, kasse));
}

void SetzeListenParameter(TQuery& q, const TAbrechnungsListenFilter& f, TAbrechnungsKasse kasse) {
    // The lambda holds q by reference, which is enough because binden is used only during this
    // call.
    SetzeListenParameter([&q](const QString& name, const QVariant& wert) { q.Param(name, wert); }, f, kasse);
}

TAbrechnungSummen SumTagesabrechnungen(const TAbrechnungsListenFilter& f, TAbrechnungsKasse kasse, const QSqlDatabase& db) {
    TQuery q(db, Summenspalten(true) + JeBeleg(kasse, ListenBedingung(kasse), true));
    SetzeListenParameter(q, f, kasse);
    return LiesSummen(q);
}

TAbrechnungSummen SumTagesabrechnung(int firma, int kassa, int nummer, const TZahlartFilter& zahlarten, TAbrechnungsKasse kasse,
                                     const QSqlDatabase& db) {
    // Selects by closing number, so entries of a till that share a number are added together.
    const QString bedingung =
        QStringLiteral("Firma = :pfirma and Kassa = :pkassa and TagesabrechnungNummer = :ptagesabrechnungnummer and Status >= 1 and ") +
        ZahlartBedingung(kasse);
    TQuery q(db, Summenspalten(true) + JeBeleg(kasse, bedingung, true));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa).Param(QStringLiteral("ptagesabrechnungnummer"), nummer);
    SetzeZahlartParameter(q, zahlarten, kasse);
    return LiesSummen(q);
}

double SumTagesabrechnungZahlart(int firma, int kassa, const QDateTime& tagesabrechnung, int zahlungsart, TAbrechnungsKasse kasse,
                                 const QSqlDatabase& db) {
    // The date is compared for equality, so it has to be the stored closing moment; the day alone
    // finds only a closing at midnight. With no match the result is 0.
    const QString bedingung = QStringLiteral(
        "Firma = :pfirma and Kassa = :pkassa and Tagesabrechnung = :ptagesabrechnung and Status >= 1 and Zahlungsart = :pzahlart");
    TQuery q(db, Summenspalten(false) + JeBeleg(kasse, bedingung, false));
    q.Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pkassa"), kassa)
        .Param(QStringLiteral("ptagesabrechnung"), tagesabrechnung)
        .Param(QStringLiteral("pzahlart"), zahlungsart);
    return LiesGesamt(q);
}

double SumOffeneBons(int firma, int kassa, const TZahlartFilter& zahlarten, TAbrechnungsKasse kasse, const QSqlDatabase& db) {
    // Status 0 alone marks the open receipts, so neither a closing date nor a number is needed.
    const QString bedingung = QStringLiteral("Firma = :pfirma and Kassa = :pkassa and Status = 0 and ") + ZahlartBedingung(kasse);
    TQuery q(db, Summenspalten(false) + JeBeleg(kasse, bedingung, false));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa);
    SetzeZahlartParameter(q, zahlarten, kasse);
    return LiesGesamt(q);
}

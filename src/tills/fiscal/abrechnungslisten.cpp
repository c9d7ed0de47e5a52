/*
 * Builds the SQL text and bound values for the lists and reports of day closings, and renumbers a
 * firm's closings. The functions that return a TAbrechnungsListe run nothing themselves: the
 * caller gets query text plus a map that must hold a value for every parameter named in it.
 * Receipts count as open while Status is 0 and as closed from 1 on. For the reports, two helpers
 * turn one selection into a condition and its parameters, and the two must stay in step.
 * Renumbering, the tax-free amount and the open cash block read the database directly.
 */
#include "tills/fiscal/abrechnungslisten.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/fiscal/tagesabrechnung.h"

#include <QHash>
#include <QTime>

namespace {

// The header columns of a receipt: the same in each of its position rows, so max() reads them once.
QString Belegspalten(TAbrechnungsKasse kasse) {
    QString s = QStringLiteral("Firma, Kassa, Periode_bv, Barverkauf_nr, max(Angestellte) as Angestellte, max(Kunde) as Kunde, "
                               "max(Erfassung) as Erfassung, max(Zahlungsart) as Zahlungsart, max(BarBetrag) as BarBetragGesamt, "
                               "max(KundeBruttoNetto) as KundeBruttoNetto");
    if (kasse == TAbrechnungsKasse::Shop)
        s += QStringLiteral(", max(KartenBelegNr) as KartenBelegNr");
    else
        s += QStringLiteral(", max(Tischnummer) as Tischnummer, max(SatzTyp) as SatzTyp");
    return s;
}

// Closes the bracket the callers open with "(select" and names the derived table b. A receipt
// number alone does not identify a receipt, so firm, till and period belong in the grouping as
// well.
QString Gruppe() { return QStringLiteral(" group by Firma, Kassa, Periode_bv, Barverkauf_nr) b"); }

// Every parameter the payment condition names: the restaurant's chip payments (pz7) have no box but are
// listed like the rest, as the sums count them.
QVariantMap Zahlarten(const TZahlartFilter& f, TAbrechnungsKasse kasse) {
    QVariantMap p;
    // The upper bound has to match the parameters ZahlartBedingung writes. Unticked boxes get an
    // entry too: with only the first box ticked, pz1 is 0 and pz2 to pz7 are -1.
    for (int nr = 1; nr <= 7; ++nr)
        p.insert(QStringLiteral("pz%1").arg(nr), f.Parameter(nr, kasse));
    return p;
}

} // namespace

TAbrechnungsListe OffeneBonsListe(int firma, int kassa, const TZahlartFilter& zahlarten, TAbrechnungsKasse kasse) {
    TAbrechnungsListe l;
    // The payment condition filters position rows before they are grouped. As Zahlungsart is a
    // header value repeated in every position, a receipt is kept or dropped as a whole.
    l.Tabelle = QStringLiteral("(select ") + Belegspalten(kasse) + QStringLiteral(" from ") + BelegTabelle(kasse) +
                QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and Status = 0 and ") + ZahlartBedingung(kasse) + Gruppe();
    l.Parameter = Zahlarten(zahlarten, kasse);
    l.Parameter.insert(QStringLiteral("pfirma"), firma);
    l.Parameter.insert(QStringLiteral("pkassa"), kassa);
    return l;
}

TAbrechnungsListe AbrechnungenListe(const TAbrechnungsListenFilter& f, TAbrechnungsKasse kasse) {
    TAbrechnungsListe l;
    // Grouping collapses all positions of all receipts of a closing into one line. Since the
    // payment condition acts first, a closing is listed as soon as one of its receipts has a
    // ticked kind, and disappears when none has.
    l.Tabelle = QStringLiteral("(select Firma, Kassa, Tagesabrechnung, TagesabrechnungNummer from ") + BelegTabelle(kasse) +
                QStringLiteral(" where Firma = :pfirma and Kassa between :pvonkassa and :pbiskassa and Tagesabrechnung >= :pvondatum and "
                               "Tagesabrechnung < :pbisdatum and Status >= 1 and ") +
                ZahlartBedingung(kasse) + QStringLiteral(" group by Firma, Kassa, Tagesabrechnung, TagesabrechnungNummer) a");
    l.Parameter = Zahlarten(f.Zahlarten, kasse);
    l.Parameter.insert(QStringLiteral("pfirma"), f.Firma);
    l.Parameter.insert(QStringLiteral("pvonkassa"), f.VonKassa);
    l.Parameter.insert(QStringLiteral("pbiskassa"), f.BisKassa);
    l.Parameter.insert(QStringLiteral("pvondatum"), QDateTime(f.Von, QTime(0, 0)));
    // The upper bound is exclusive and lies one day on, so closings at any time of the last day
    // are included: Von 1 March and Bis 3 March give >= 1 March 00:00 and < 4 March 00:00.
    l.Parameter.insert(QStringLiteral("pbisdatum"), QDateTime(f.Bis.addDays(1), QTime(0, 0)));
    return l;
}

TAbrechnungsListe AbrechnungsBonsListe(int firma, int kassa, int nummer, const TZahlartFilter& zahlarten, TAbrechnungsKasse kasse) {
    TAbrechnungsListe l;
    // The closing is found by till and number, not by its date. The date is only read along, with
    // max() because it is not part of the grouping.
    l.Tabelle = QStringLiteral("(select ") + Belegspalten(kasse) +
                QStringLiteral(", max(Tagesabrechnung) as Tagesabrechnung, max(TagesabrechnungNummer) as TagesabrechnungNummer from ") +
                BelegTabelle(kasse) +
                QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and TagesabrechnungNummer = :pnummer and Status >= 1 and ") +
                ZahlartBedingung(kasse) + Gruppe();
    l.Parameter = Zahlarten(zahlarten, kasse);
    l.Parameter.insert(QStringLiteral("pfirma"), firma);
    l.Parameter.insert(QStringLiteral("pkassa"), kassa);
    l.Parameter.insert(QStringLiteral("pnummer"), nummer);
    return l;
}

int NummeriereTagesabrechnungen(int firma, TAbrechnungsKasse kasse, const QSqlDatabase& db) {
    // Checked before the transaction and the number lock, so a refused user neither blocks a
    // closing nor changes a row.
    if (!Session().UserRights[brBenutzerrechte])
        throw ETestException(kNurAdministrator);
    const QString tabelle = BelegTabelle(kasse);
    // Both passes of updates lie in this one transaction. Every throw below leaves the function
    // before Commit, while part of the numbers may still be negative.
    TTransaktion t(db);
    // The lock of the closing numbers: no closing draws a number while they are renumbered.
    if (kasse == TAbrechnungsKasse::Shop)
        NextTagesabrechnungNummerShop(firma, 0, db);
    else
        NextTagesabrechnungNummerGastro(firma, 0, db);
    // One closing as stored before the change. Till, old number and date together select its rows
    // in the first pass.
    struct TAbrechnung {
        int Kassa, Alt;
        QDateTime Datum;
    };
    QList<TAbrechnung> liste;
    {
        // The list is read completely before the first update, as the updates change the very
        // column it is grouped by. Sorting by date first puts the closings of each till in the
        // order in which they are counted.
        TQuery q(db, QStringLiteral("select Kassa, TagesabrechnungNummer, Tagesabrechnung from ") + tabelle +
                         QStringLiteral(" where Firma = :pfirma and Status >= 1 group by Kassa, TagesabrechnungNummer, Tagesabrechnung "
                                        "order by Tagesabrechnung, Kassa, TagesabrechnungNummer"));
        q.Param(QStringLiteral("pfirma"), firma);
        for (q.Open(); !q.Eof(); q.Next())
            liste.append({q.AsInteger(QStringLiteral("Kassa")), q.AsInteger(QStringLiteral("TagesabrechnungNummer")),
                          q.AsDateTime(QStringLiteral("Tagesabrechnung"))});
    }
    // Two steps, so a new number never meets an old one that is still to be changed: first out of the way
    // (negative), then to its place.
    TQuery weg(db, QStringLiteral("update ") + tabelle +
                       QStringLiteral(" set TagesabrechnungNummer = :pneu where Firma = :pfirma and Kassa = :pkassa and "
                                      "TagesabrechnungNummer = :palt and Tagesabrechnung = :pdatum and Status >= 1"));
    // Each till counts its own closings, as it draws their numbers.
    int n = 0;
    // The last number given per till. A till not met yet starts at 0, which the loop takes as the
    // sign of its first closing.
    QHash<int, int> zaehler;
    // The date of the till's preceding closing, to recognise two entries of the same moment.
    QHash<int, QDateTime> vorher;
    // The final numbers in the order of liste: neu[i] belongs to the rows parked under -(i + 1).
    QList<int> neu;
    for (const TAbrechnung& a : liste) {
        int& z = zaehler[a.Kassa];
        // A new number is drawn only when the date changes. Example for one till: old numbers 4
        // and 7 with the same date and 9 with a later one become 1, 1 and 2, and n ends at 2,
        // while the parking numbers are still -1, -2 and -3.
        if (z == 0 || a.Datum != vorher.value(a.Kassa)) {
            ++z;
            ++n;
        }
        vorher[a.Kassa] = a.Datum;
        neu << z;
        // The size is taken after the append, so parking numbers start at -1 and are unique across
        // all tills of the firm.
        weg.Param(QStringLiteral("pneu"), -neu.size())
            .Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pkassa"), a.Kassa)
            .Param(QStringLiteral("palt"), a.Alt)
            .Param(QStringLiteral("pdatum"), a.Datum);
        // The entry was read a moment ago, so no changed row means the data no longer matches the
        // list.
        if (weg.ExecSQL() <= 0)
            throw ETestException(QStringLiteral("Die Tagesabrechnungen wurden inzwischen geändert!"));
    }
    // No till is needed in this condition, because a parking number occurs only once in the firm.
    TQuery hin(db, QStringLiteral("update ") + tabelle +
                       QStringLiteral(" set TagesabrechnungNummer = :pneu where Firma = :pfirma and TagesabrechnungNummer = :palt"));
    for (int i = 0; i < neu.size(); ++i)
        if (hin.Param(QStringLiteral("pneu"), neu[i]).Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("palt"), -(i + 1)).ExecSQL() <= 0)
            throw ETestException(QStringLiteral("Die Tagesabrechnungen wurden inzwischen geändert!"));
    t.Commit();
    WriteProtokoll(ProtokollText(QStringLiteral("Tagesabrechnungen Nummernvergabe: Firma %1, %2 Tagesabrechnungen").arg(firma).arg(n)));
    return n;
}

namespace {

// The prefix is a table alias with its dot, or empty for a query on a single table. arg() replaces
// every %1 in the text, so "B." yields B.Firma, B.Kassa and B.Status.
QString Auswahlbedingung(const TBerichtsauswahl& a, const QString& praefix) {
    QString b = QStringLiteral("%1Firma = :pfirma and ").arg(praefix);
    switch (a.Art) {
    case TBerichtsauswahl::TArt::Offen:
        b += QStringLiteral("%1Kassa = :pkassa and %1Status = 0").arg(praefix);
        break;
    case TBerichtsauswahl::TArt::Abrechnung:
        b += QStringLiteral("%1Kassa = :pkassa and %1TagesabrechnungNummer = :pnummer and %1Status >= 1").arg(praefix);
        break;
    case TBerichtsauswahl::TArt::Bereich:
        b += QStringLiteral("%1Kassa between :pvonkassa and :pbiskassa and %1Tagesabrechnung >= :pvondatum and "
                            "%1Tagesabrechnung < :pbisdatum and %1Status >= 1")
                 .arg(praefix);
        break;
    }
    QString z = ZahlartBedingung();
    // Only the column name gets the prefix; the parameters are called pz1 to pz7 and are not
    // touched. The result reads "(B.Zahlungsart = :pz1 or …".
    z.replace(QStringLiteral("Zahlungsart"), praefix + QStringLiteral("Zahlungsart"));
    return b + QStringLiteral(" and ") + z;
}

QVariantMap Auswahlparameter(const TBerichtsauswahl& a) {
    // For a range, only the parameters of AbrechnungenListe are used, not its table. Firm, tills
    // and payment kinds then come from a.Bereich, and the fields Firma, Kassa and Zahlarten of the
    // selection itself are ignored.
    QVariantMap p = a.Art == TBerichtsauswahl::TArt::Bereich ? AbrechnungenListe(a.Bereich).Parameter : Zahlarten(a.Zahlarten, TAbrechnungsKasse::Shop);
    if (a.Art != TBerichtsauswahl::TArt::Bereich) {
        p.insert(QStringLiteral("pfirma"), a.Firma);
        p.insert(QStringLiteral("pkassa"), a.Kassa);
        // The number is added only where Auswahlbedingung names :pnummer.
        if (a.Art == TBerichtsauswahl::TArt::Abrechnung)
            p.insert(QStringLiteral("pnummer"), a.Nummer);
    }
    return p;
}

} // namespace

TAbrechnungsListe BerichtsBelege(const TBerichtsauswahl& a) {
    QString spalten = Belegspalten(TAbrechnungsKasse::Shop);
    for (const char* k : {"A", "B", "C", "D"})
        spalten += QStringLiteral(", max(MWST%1Betrag) as MWST%1Betrag, max(Netto%1Betrag) as Netto%1Betrag").arg(QLatin1String(k));
    spalten += QStringLiteral(", max(Anfangsbestand) as Anfangsbestand");
    for (int i = 1; i <= 10; ++i)
        spalten += QStringLiteral(", max(Entnahme%1) as Entnahme%1, max(Einlage%1) as Einlage%1").arg(i);
    spalten += QStringLiteral(", max(Tagesabrechnung) as Tagesabrechnung, max(TagesabrechnungNummer) as TagesabrechnungNummer");
    TAbrechnungsListe l;
    // Unlike the page's lists this is a complete statement with its own order, not a bracketed
    // table. The receipt number decides between receipts with the same Erfassung.
    l.Tabelle = QStringLiteral("select ") + spalten + QStringLiteral(" from Barverkaeufe where ") + Auswahlbedingung(a, QString()) +
                QStringLiteral(" group by Firma, Kassa, Periode_bv, Barverkauf_nr order by Zahlungsart, Erfassung desc, Barverkauf_nr desc");
    l.Parameter = Auswahlparameter(a);
    return l;
}

TAbrechnungsListe BerichtsWarengruppen(const TBerichtsauswahl& a) {
    TAbrechnungsListe l;
    // Here the position rows are summed without collapsing them, as price, quantity and discount
    // belong to the position. Rabatt 10, Preis 5.00 and Menge 3 give 90 × 5 × 3 / 100 = 13.50. The
    // left joins keep positions without a matching article or group, and they are summed under an
    // empty group name.
    l.Tabelle = QStringLiteral("select coalesce(G.Name_AG, '') as Name_AG, sum((100 - B.Rabatt) * B.Preis * B.Menge / 100) as Betrag "
                               "from Barverkaeufe B left join Artikelstamm A on A.Artikel = B.Artikel "
                               "left join Artikelgruppen G on G.Artikelgruppe = A.Artikelgruppe where ") +
                Auswahlbedingung(a, QStringLiteral("B.")) + QStringLiteral(" group by coalesce(G.Name_AG, '') order by 1");
    l.Parameter = Auswahlparameter(a);
    return l;
}

double SteuerfreierBetrag(const TBerichtsauswahl& a, const QSqlDatabase& db) {
    // The inner join drops positions whose article is not in Artikelstamm; they cannot count as
    // tax-free.
    TQuery q(db, QStringLiteral("select sum((100 - B.Rabatt) * B.Preis * B.Menge / 100) as Betrag from Barverkaeufe B "
                                "join Artikelstamm A on A.Artikel = B.Artikel where A.NichtSteuerpflichtig = 1 and ") +
                     Auswahlbedingung(a, QStringLiteral("B.")));
    const QVariantMap p = Auswahlparameter(a);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    q.Open();
    // A sum over no rows still returns one row, with null in it, so the null test is the one that
    // catches a selection without such articles. Rounding is done once on the total, not per
    // position.
    return q.IsEmpty() || q.IsNull(QStringLiteral("Betrag")) ? 0.0 : RoundToCents(q.AsFloat(QStringLiteral("Betrag")));
}

TKassenblock OffenerKassenblock(int firma, int kassa, const QSqlDatabase& db) {
    TKassenblock k;
    TQuery q(db, QStringLiteral("select min(Erfassung) as Beginn from Barverkaeufe where Firma = :pfirma and Kassa = :pkassa and Status = 0"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa).Open();
    // min() over no receipts gives a null, and the block is returned with its default values.
    if (q.IsEmpty() || q.IsNull(QStringLiteral("Beginn")))
        return k;
    // The day that is still running begins with the earliest open receipt of the till.
    return KassenblockAb(q.AsDateTime(QStringLiteral("Beginn")), TAbrechnungsKasse::Shop, firma, db, QDateTime(), kassa);
}

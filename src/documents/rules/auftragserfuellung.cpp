/*
 * Turns the positions of a customer order into a delivery note, an invoice, both at once or a till
 * sale. Reading loads the order's rows, works out from earlier documents what was already
 * delivered and invoiced, and proposes the remainder as the choice. ErstelleAusAuftrag then checks
 * rights and choice, and inside one transaction SchreibeErfuellung copies the chosen rows into
 * document rows before GebeErfuellungAus prints them or makes their PDFs; mails go out after that.
 * A till sale writes nothing here: it is built as a list of lines and handed to the receiver
 * registered in Kasse().
 */
#include "documents/rules/auftragserfuellung.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/betragsgrenzen.h"
#include "core/rules/identifiers.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/rules/statistics.h"
#include "core/rules/stock.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegbetraege.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/rules/rechnungssummen.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <QVariantMap>
#include <cmath>
#include <vector>

namespace {

// The size columns Menge1 to Menge30 of a row, their "u" twins and the size arrays are walked with
// this one bound. The arrays count from 0 and the columns from 1.
constexpr int kGroessen = 30;
const QString kOperation = QStringLiteral("Lieferschein aus Auftrag erstellen");

// Index 0 gives "Menge1", index 29 gives "Menge30".
QString MengeN(int i) { return QStringLiteral("Menge%1").arg(i + 1); }
// The "u" columns hold the sizes chosen on the form (TeilMengen), while the plain columns hold the
// ordered sizes. Both stand in the same order row.
QString MengeNu(int i) { return QStringLiteral("Menge%1u").arg(i + 1); }

double Summe(const TGroessenArray& a) {
    double s = 0;
    for (double v : a)
        s += v;
    return s;
}

// Quantities are doubles and sums of sizes pick up rounding residue: 0.1 + 0.2 is not exactly 0.3.
// Exact comparison would reject size choices that do add up.
bool Gleich(double a, double b) { return std::fabs(a - b) < kMengenToleranz; }

bool HatGroessen(const TGroessenArray& a) {
    for (double v : a)
        if (v != 0)
            return true;
    return false;
}

// The receiver of till sales, empty until one is registered. As a static inside the function it is
// built at the first call, so registering does not depend on the order in which global objects are
// initialised.
TBarverkaufEmpfaenger& Kasse() {
    static TBarverkaufEmpfaenger k;
    return k;
}

// The size scheme of each article, read once per command.
class TGroessenSchemata {
public:
    explicit TGroessenSchemata(const QSqlDatabase& db) : m_db(db) {}
    // The key is the text as given, so callers trim the article number first; otherwise one
    // article would be read and stored twice.
    int IdGs(const QString& artikel) {
        auto it = m_ids.constFind(artikel);
        if (it != m_ids.constEnd())
            return *it;
        TArtikelDaten a;
        ReadArtikelDaten(artikel, a, m_db);
        // An unknown article is remembered as -1, so it is not read again, and callers that test
        // for a value above 0 treat it like an article without sizes.
        const int id = a.Gefunden ? a.ID_GS : -1;
        m_ids.insert(artikel, id);
        return id;
    }

private:
    QSqlDatabase m_db;
    QHash<QString, int> m_ids;
};

// The size rule of a document row. Nothing when the ordered sizes stay; else the chosen sizes. Throws when
// the chosen sizes do not make up a partial quantity.
bool GroessenAusAuswahl(const TAuftragsposition& p, int idGs) {
    // Without a size scheme, or when the order row itself names no sizes, there is nothing to
    // split, and the partial quantity is accepted without sizes.
    if (idGs <= 0 || !HatGroessen(p.Mengen))
        return false;
    // The whole quantity was chosen, so the order's own sizes apply and TeilMengen is not looked
    // at. Ordered 10 as 4 + 6: choosing 10 ends here, choosing 5 as 2 + 3 passes with the chosen
    // sizes, and choosing 5 as 2 + 2 throws below.
    if (Gleich(p.Menge, p.TeilMenge))
        return false;
    if (!Gleich(Summe(p.TeilMengen), p.TeilMenge))
        throw ETestException(kKeineGroessenauswahl);
    return true;
}

// A number series with the message for each of the three steps at which drawing a number can fail.
struct TSerie {
    TBelegArt Art;
    QString KeinePeriode, KeineNummer, NichtGespeichert;
};

// Every kind other than the delivery note and the internal invoice falls back to the normal
// invoice series.
TSerie Serie(TBelegArt art) {
    switch (art) {
    case baLieferschein:
        return {art, QStringLiteral("Es wurde keine Lieferschein-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine LS Periode."),
                QStringLiteral("Lieferscheinnummer ermitteln gescheitert!"),
                QStringLiteral("Neue Lieferscheinnummer konnte nicht abgespeichert werden!")};
    case baRechnungIntern:
        return {art,
                QStringLiteral("Es wurde keine interne Rechnungs-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                               "interne Rechnungs-Periode."),
                QStringLiteral("Interne Rechnungsnummer ermitteln gescheitert!"),
                QStringLiteral("Neue interne Rechnungsnummer konnte nicht abgespeichert werden!")};
    default:
        return {baRechnung,
                QStringLiteral("Es wurde keine Rechnungs-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine Rechnungs-Periode."),
                QStringLiteral("Rechnungsnummer ermitteln gescheitert!"),
                QStringLiteral("Neue Rechnungsnummer konnte nicht abgespeichert werden!")};
    }
}

// Period and number of a new document of the series, stored as the period's last number.
std::pair<int, int> ZieheNummer(TBelegArt art, const QSqlDatabase& db, int firma) {
    // Each step needs the one before: the period selects the series, the next number is found
    // within it, and storing it makes the following draw continue from there. The first two report
    // failure as -1. All failures become exceptions, so no document is written with a missing
    // number.
    const TSerie s = Serie(art);
    const int periode = GetAktuellePeriode(s.Art, firma, db);
    if (periode == -1)
        throw ETestException(s.KeinePeriode);
    const int nummer = NextBelegNummer(s.Art, firma, periode, db);
    if (nummer == -1)
        throw ETestException(s.KeineNummer);
    if (!StoreLetzteBelegNummer(s.Art, firma, periode, nummer, db))
        throw ETestException(s.NichtGespeichert);
    return {periode, nummer};
}

// Stores the choice and the amounts of the form into the order's rows.
void SpeichereAuswahl(const QList<TAuftragsposition>& positionen, const QSqlDatabase& db) {
    // All positions are written, also those with a choice of 0, so that an earlier choice stored
    // in the order is overwritten. The statement is built once and executed per row.
    QStringList sets{QStringLiteral("LS_RE_TeilMenge = :pteil"), QStringLiteral("Zusatztext1u = :pzusatz"),
                     QStringLiteral("BereitsGeliefert = :pgeliefert"), QStringLiteral("BereitsVerrechnet = :pverrechnet")};
    // The markers pu1 to pu30 must match the names bound in the loop below.
    for (int i = 0; i < kGroessen; ++i)
        sets << MengeNu(i) + QStringLiteral(" = :pu") + QString::number(i + 1);
    TQuery u(db, QStringLiteral("update Artikelpositionen set ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" where ID_Artikelpositionen = :pid"));
    for (const TAuftragsposition& p : positionen) {
        u.Param(QStringLiteral("pteil"), p.TeilMenge)
            .Param(QStringLiteral("pzusatz"), p.Zusatztext1u)
            .Param(QStringLiteral("pgeliefert"), p.Geliefert.Menge)
            .Param(QStringLiteral("pverrechnet"), p.Verrechnet.Menge)
            .Param(QStringLiteral("pid"), p.ID);
        for (int i = 0; i < kGroessen; ++i)
            u.Param(QStringLiteral("pu") + QString::number(i + 1), p.TeilMengen[i]);
        u.ExecSQL();
    }
}

// Every column of a stored row by its schema name, as the order row holds it.
QVariantMap LeseZeile(TQuery& q, const QStringList& spalten, int id) {
    // The query is prepared once by the caller and reopened for each id, hence the close at the
    // end. A row that has disappeared since the form was loaded throws, because there would be
    // nothing to copy.
    q.Param(QStringLiteral("pid"), id).Open();
    if (q.IsEmpty())
        throw ETestException(QStringLiteral("Auftragsposition nicht gefunden!"));
    // The keys are spelled as in the schema list, and QVariantMap distinguishes case. A value put
    // in later under another spelling would become an extra entry that the insert does not read.
    QVariantMap w;
    for (const QString& s : spalten)
        w.insert(s, q.Field(s));
    q.Close();
    return w;
}

// The part of a stock history entry that is the same for every document. The caller adds period
// and number of the note or the invoice.
TLagerChronologieZeile Chronik(int firma, int lagerort, const QString& anmerkung) {
    TLagerChronologieZeile z;
    z.LagerortID = lagerort;
    z.Angestellter = Session().CurrentUser;
    z.ZeitStempel = Now();
    z.Firma = firma;
    z.Anmerkung = anmerkung;
    return z;
}

// Books one invoiced row into the article and the customer statistics from the same figures. It
// works on the map of the new row, so Menge is the chosen quantity and not the ordered one. The
// day comes from Lieferdatum: the form's date on a note, the value copied from the order on an
// invoice made alone.
void Statistik(int firma, const QVariantMap& w, const QSqlDatabase& db) {
    TStatistikPosten posten;
    posten.Datum = DateTimeFromVariant(w.value(QStringLiteral("Lieferdatum"))).date();
    posten.Menge = w.value(QStringLiteral("Menge")).toDouble();
    posten.Preis = w.value(QStringLiteral("Preis")).toDouble();
    posten.Einkaufspreis = w.value(QStringLiteral("Einkaufspreis")).toDouble();
    posten.Rabatt = w.value(QStringLiteral("Rabatt")).toDouble();
    const QString artikel = w.value(QStringLiteral("Artikel")).toString();
    const int kunde = w.value(QStringLiteral("Kunde")).toInt();
    const int empfaenger = w.value(QStringLiteral("Rechnungsempfaenger")).toInt();
    UpdateArtikelstatistik(firma, TArtikelNr(artikel), TKundenNr(kunde), posten, TKundenNr(empfaenger), db);
    UpdateKundenstatistik(firma, TKundenNr(kunde), TArtikelNr(artikel), posten, TKundenNr(empfaenger), db);
}

// A negative quantity counts as chosen too. The pointer leads into the caller's list and holds
// only while that list is neither changed nor destroyed.
const TAuftragsposition* ErsteGewaehlte(const QList<TAuftragsposition>& positionen) {
    for (const TAuftragsposition& p : positionen)
        if (p.TeilMenge != 0)
            return &p;
    return nullptr;
}

} // namespace

// ---- Reading ---------------------------------------------------------------------------------------------

QList<TAuftragsposition> LeseAuftragspositionen(int periode, int auftrag, const QSqlDatabase& db, int firma) {
    // Rows with status 0 or 1 are read. The left joins keep a position whose article or customer
    // has no master record; its names are then empty instead of the position missing from the
    // list.
    QStringList spalten{QStringLiteral("a.ID_Artikelpositionen"), QStringLiteral("a.Firma"), QStringLiteral("a.Periode_au"),
                        QStringLiteral("a.Auftrag_nr"), QStringLiteral("a.Position_X"), QStringLiteral("a.Artikel"),
                        QStringLiteral("s.Name_AR"), QStringLiteral("a.ArtikelName"), QStringLiteral("a.Kunde"), QStringLiteral("k.Name_KU"),
                        QStringLiteral("a.Name_EKU"), QStringLiteral("a.Auftragsdatum"), QStringLiteral("a.Menge"),
                        QStringLiteral("a.LS_RE_TeilMenge"), QStringLiteral("a.Zusatztext1u"),
                        QStringLiteral("a.BereitsGeliefert"), QStringLiteral("a.BereitsVerrechnet")};
    for (int i = 0; i < kGroessen; ++i)
        spalten << QStringLiteral("a.") + MengeN(i) << QStringLiteral("a.") + MengeNu(i);
    TQuery q(db, QStringLiteral("select ") + spalten.join(QStringLiteral(", ")) +
                     QStringLiteral(" from Artikelpositionen a left join Artikelstamm s on s.Artikel = a.Artikel "
                                    "left join Kundenstamm k on k.Firma = a.Firma and k.Kunde = a.Kunde "
                                    "where a.Firma = :pfirma and a.Periode_au = :pperiode and a.Auftrag_nr = :pauftrag "
                                    "and a.Status in (0, 1) order by a.Position_X, a.ID_Artikelpositionen"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pauftrag"), auftrag);
    QList<TAuftragsposition> liste;
    for (q.Open(); !q.Eof(); q.Next()) {
        TAuftragsposition p;
        p.ID = q.AsInteger(QStringLiteral("ID_Artikelpositionen"));
        p.Firma = q.AsInteger(QStringLiteral("Firma"));
        p.Periode_au = q.AsInteger(QStringLiteral("Periode_au"));
        p.Auftrag_nr = q.AsInteger(QStringLiteral("Auftrag_nr"));
        p.Position_X = q.AsInteger(QStringLiteral("Position_X"));
        p.Artikel = q.AsString(QStringLiteral("Artikel"));
        p.Name_AR = q.AsString(QStringLiteral("Name_AR"));
        // A name entered on the position wins over the one from the article master; a name of
        // blanks counts as none.
        const QString eigene = q.AsString(QStringLiteral("ArtikelName"));
        p.Bezeichnung = eigene.trimmed().isEmpty() ? p.Name_AR : eigene;
        p.Kunde = q.AsInteger(QStringLiteral("Kunde"));
        // Customer 0 has no master record to join, so the name written on the row itself is shown.
        p.Kundenname = p.Kunde == 0 ? q.AsString(QStringLiteral("Name_EKU")) : q.AsString(QStringLiteral("Name_KU"));
        p.Auftragsdatum = q.AsDateTime(QStringLiteral("Auftragsdatum"));
        p.Menge = q.AsFloat(QStringLiteral("Menge"));
        p.TeilMenge = q.AsFloat(QStringLiteral("LS_RE_TeilMenge"));
        p.Zusatztext1u = q.AsString(QStringLiteral("Zusatztext1u"));
        // The order stores just the totals of what was delivered and invoiced, as of the last
        // saved choice. VerteileAuftragsmengen replaces them with figures counted from the
        // documents and adds the sizes.
        p.Geliefert.Menge = q.AsFloat(QStringLiteral("BereitsGeliefert"));
        p.Verrechnet.Menge = q.AsFloat(QStringLiteral("BereitsVerrechnet"));
        for (int i = 0; i < kGroessen; ++i) {
            // Ordered sizes and chosen sizes are read side by side under the same index.
            p.Mengen[i] = q.AsFloat(MengeN(i));
            p.TeilMengen[i] = q.AsFloat(MengeNu(i));
        }
        liste << p;
    }
    return liste;
}

namespace {

// The sums of the documents made from the order, by the position they name and their article.
struct TErfuellteMenge {
    int Position = 0;  // ID_Auftragsposition_merken, 0 where the row names none
    QString Artikel;
    TGroessenMengen Menge;
};

// Adds up the rows that remember this order in their "_merken" columns and carry a note number or
// an invoice number. A note that has become an invoice has both numbers and therefore counts in
// both runs.
QList<TErfuellteMenge> ErfuellteMengen(bool geliefert, int periode, int auftrag, const QSqlDatabase& db, int firma) {
    QStringList summen{QStringLiteral("sum(Menge) as Summe")};
    for (int i = 0; i < kGroessen; ++i)
        summen << QStringLiteral("sum(%1) as Summe%2").arg(MengeN(i)).arg(i + 1);
    // COALESCE stands in the selection and in the grouping, so rows with NULL and rows with 0 as
    // position fall into one group per article.
    TQuery q(db, QStringLiteral("select COALESCE(ID_Auftragsposition_merken, 0) as Position, Artikel, ") +
                     summen.join(QStringLiteral(", ")) +
                     QStringLiteral(" from Artikelpositionen where Firma = :pfirma and Periode_au_merken = :pperiode and "
                                    "Auftrag_nr_merken = :pauftrag and ") +
                     (geliefert ? QStringLiteral("Lieferschein_nr") : QStringLiteral("Rechnung_nr")) +
                     QStringLiteral(" <> 0 group by COALESCE(ID_Auftragsposition_merken, 0), Artikel"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pauftrag"), auftrag);
    QList<TErfuellteMenge> mengen;
    for (q.Open(); !q.Eof(); q.Next()) {
        TErfuellteMenge m;
        m.Position = q.AsInteger(QStringLiteral("Position"));
        m.Artikel = q.AsString(QStringLiteral("Artikel"));
        m.Menge.Menge = q.AsFloat(QStringLiteral("Summe"));
        for (int i = 0; i < kGroessen; ++i)
            m.Menge.Groessen[i] = q.AsFloat(QStringLiteral("Summe%1").arg(i + 1));
        mengen << m;
    }
    return mengen;
}

void Addiere(TGroessenMengen& ziel, const TGroessenMengen& dazu) {
    ziel.Menge += dazu.Menge;
    for (int i = 0; i < kGroessen; ++i)
        ziel.Groessen[i] += dazu.Groessen[i];
}

} // namespace

// Replaces Geliefert and Verrechnet of every position with what the order's documents show. The
// positions must all belong to one order, because period and number are taken from the first of
// them.
void VerteileAuftragsmengen(QList<TAuftragsposition>& positionen, const QSqlDatabase& db, int firma) {
    if (positionen.isEmpty())
        return;
    // The positions of each article in position order (the list is in that order).
    QHash<QString, QList<int>> jeArtikel;
    QHash<int, int> jeId;
    // QHash has no defined iteration order, so the articles are kept here in the order of their
    // first appearance.
    QStringList reihenfolge;
    for (int i = 0; i < positionen.size(); ++i) {
        const QString& a = positionen[i].Artikel;
        if (!jeArtikel.contains(a))
            reihenfolge << a;
        jeArtikel[a] << i;
        jeId.insert(positionen[i].ID, i);
    }
    const int periode = positionen.first().Periode_au;
    const int auftrag = positionen.first().Auftrag_nr;

    // A row that names a position of this order with its article counts there; the rest goes to its article.
    const auto ordne = [&](const QList<TErfuellteMenge>& mengen, std::vector<TGroessenMengen>& direkt,
                           QHash<QString, TGroessenMengen>& rest) {
        for (const TErfuellteMenge& m : mengen) {
            const auto it = jeId.constFind(m.Position);
            // The article has to match as well as the id: a document row whose article was changed
            // no longer fulfils that position. It goes to the remainder of its own article, and if
            // the order does not contain that article the remainder is not distributed at all.
            if (m.Position != 0 && it != jeId.cend() && positionen[*it].Artikel == m.Artikel)
                Addiere(direkt[static_cast<size_t>(*it)], m.Menge);
            else
                Addiere(rest[m.Artikel], m.Menge);
        }
    };
    // verrechnet is built as a copy of the still empty geliefert, which gives both one entry per
    // position. The entries are addressed by the index in positionen.
    std::vector<TGroessenMengen> geliefert(static_cast<size_t>(positionen.size())), verrechnet(geliefert);
    QHash<QString, TGroessenMengen> restGeliefert, restVerrechnet;
    ordne(ErfuellteMengen(true, periode, auftrag, db, firma), geliefert, restGeliefert);
    ordne(ErfuellteMengen(false, periode, auftrag, db, firma), verrechnet, restVerrechnet);
    // Till sales are counted per article and name no position, so they join the remainder. They
    // count as invoiced, not as delivered.
    for (const QString& artikel : reihenfolge)
        Addiere(restVerrechnet[artikel], ReadAuftragBarverkauft(firma, periode, auftrag, artikel, db));

    // What names no position fills the article's positions in order, each up to what it still lacks.
    const auto verteile = [&positionen](const QList<int>& idx, TGroessenMengen menge, const std::vector<TGroessenMengen>& direkt,
                                        TGroessenMengen TAuftragsposition::*ziel) {
        // The remainder is a copy that is used up position by position. Ordered 5 and 3, with 2
        // delivered directly on the first and a remainder of 7: the first takes 5 - 2 = 3, the
        // last takes the 4 left, so the results are 5 and 4 and the excess of 1 stays visible.
        for (int n = 0; n < idx.size(); ++n) {
            TAuftragsposition& p = positionen[idx[n]];
            const TGroessenMengen& schon = direkt[static_cast<size_t>(idx[n])];
            // The last position takes whatever is left, even beyond its ordered quantity or below
            // zero, so that the total over the article's positions equals the documents.
            const bool letzte = n == idx.size() - 1;
            TGroessenMengen teil;
            // std::clamp needs an upper bound not below the lower one, hence the inner max. With a
            // negative remainder the upper bound is 0: the earlier positions take nothing and the
            // last one gets the negative amount.
            teil.Menge = letzte ? menge.Menge : std::clamp(std::max(p.Menge, 0.0) - schon.Menge, 0.0, std::max(menge.Menge, 0.0));
            menge.Menge -= teil.Menge;
            // Each size is distributed on its own by the same rule, independently of the total.
            // The sizes given to a position therefore need not add up to its share of the total.
            for (int i = 0; i < kGroessen; ++i) {
                teil.Groessen[i] = letzte ? menge.Groessen[i]
                                          : std::clamp(std::max(p.Mengen[i], 0.0) - schon.Groessen[i], 0.0, std::max(menge.Groessen[i], 0.0));
                menge.Groessen[i] -= teil.Groessen[i];
            }
            // The directly assigned amount is added after the share has been taken from the
            // remainder. The assignment then replaces the old value, so running the function again
            // does not count anything twice.
            Addiere(teil, schon);
            p.*ziel = teil;
        }
    };
    // value() yields an empty amount for an article without a remainder. The positions are still
    // written, so figures loaded from the order do not survive.
    for (const QString& artikel : reihenfolge) {
        const QList<int>& idx = jeArtikel[artikel];
        verteile(idx, restGeliefert.value(artikel), geliefert, &TAuftragsposition::Geliefert);
        verteile(idx, restVerrechnet.value(artikel), verrechnet, &TAuftragsposition::Verrechnet);
    }
}

namespace {
// Chooses what is still open, with nothing below zero: ordered 10 and 4 done gives 6, 12 done
// gives 0. Sizes are cut off one by one, so ordered 4 + 6 with 5 + 3 done gives a quantity of 2
// but sizes 0 + 3. GroessenAusAuswahl refuses that until the sizes are chosen by hand. The sizes
// done are known only after VerteileAuftragsmengen.
void FuelleDifferenz(QList<TAuftragsposition>& positionen, TGroessenMengen TAuftragsposition::*bereits) {
    for (TAuftragsposition& p : positionen) {
        const TGroessenMengen& b = p.*bereits;
        p.TeilMenge = std::max(p.Menge - b.Menge, 0.0);
        for (int i = 0; i < kGroessen; ++i)
            p.TeilMengen[i] = std::max(p.Mengen[i] - b.Groessen[i], 0.0);
    }
}
} // namespace

void FuelleDifferenzZuGeliefert(QList<TAuftragsposition>& positionen) { FuelleDifferenz(positionen, &TAuftragsposition::Geliefert); }
void FuelleDifferenzZuVerrechnet(QList<TAuftragsposition>& positionen) { FuelleDifferenz(positionen, &TAuftragsposition::Verrechnet); }

// Clears quantity and sizes of the choice; the text in Zusatztext1u and the amounts already done
// stay as they are.
void SetzeAuswahlAufNull(QList<TAuftragsposition>& positionen) {
    for (TAuftragsposition& p : positionen) {
        p.TeilMenge = 0;
        p.TeilMengen.fill(0);
    }
}

// The choice stored with the order is discarded in favour of a proposal of what is not yet
// invoiced. The distribution must run before the proposal, which subtracts its results.
QList<TAuftragsposition> LeseAuftragserfuellung(int periode, int auftrag, const QSqlDatabase& db, int firma) {
    QList<TAuftragsposition> positionen = LeseAuftragspositionen(periode, auftrag, db, firma);
    for (TAuftragsposition& p : positionen)
        p.TeilMenge = 0;
    VerteileAuftragsmengen(positionen, db, firma);
    FuelleDifferenzZuVerrechnet(positionen);
    return positionen;
}

// ---- Creating documents ------------------------------------------------------------------------------------

QString PruefeErfuellungsRecht(TErfuellungsArt art) {
    // An empty text means permitted. Note and invoice together need both rights, and a missing
    // right for notes is reported first.
    const auto& r = Session().UserRights;
    if (art != TErfuellungsArt::Rechnung && !r[brLS_Erfassung])
        return kKeinRechtLieferschein;
    if (art != TErfuellungsArt::Lieferschein && !r[brRE_Erfassung])
        return kKeinRechtRechnung;
    return QString();
}

// The customer decides whether the invoice is numbered in the internal or in the normal series.
TBelegArt RechnungsSerie(int kunde, const QSqlDatabase& db, int firma) {
    return IsKundeLandTyp23(firma, kunde, db) ? baRechnungIntern : baRechnung;
}

// Makes the checks on the choice without writing anything. The result of GroessenAusAuswahl is
// ignored here; what matters is that it throws when the sizes do not add up to the partial
// quantity.
void PruefeAuswahl(const QList<TAuftragsposition>& positionen, const QSqlDatabase& db) {
    if (!ErsteGewaehlte(positionen))
        throw ETestException(kKeineMengeGewaehlt);
    TGroessenSchemata schemata(db);
    for (const TAuftragsposition& p : positionen)
        if (p.TeilMenge != 0)
            GroessenAusAuswahl(p, schemata.IdGs(p.Artikel.trimmed()));
}

// Returns one line per position whose choice goes beyond the order; an empty list means nothing
// needs confirming. Ordered 10, delivered 8, chosen 3 makes 11 and is listed for a note. For note
// and invoice together it is enough that one of the two sums is too high. The result is as current
// as the amounts stored in the positions.
QStringList Ueberlieferungen(TErfuellungsArt art, const QList<TAuftragsposition>& positionen) {
    const bool liefern = art != TErfuellungsArt::Rechnung;
    const bool verrechnen = art != TErfuellungsArt::Lieferschein;
    const auto zahl = [](double wert) { return FormatFloat(QStringLiteral(",0.##"), wert, QLocale(QLocale::German)); };
    QStringList zeilen;
    for (const TAuftragsposition& p : positionen) {
        // Negative quantities reduce what was delivered or invoiced, so they are not tested for
        // excess.
        if (p.TeilMenge <= 0)
            continue;
        const bool zuviel = (liefern && p.Geliefert.Menge + p.TeilMenge > p.Menge + kMengenToleranz) ||
                            (verrechnen && p.Verrechnet.Menge + p.TeilMenge > p.Menge + kMengenToleranz);
        if (!zuviel)
            continue;
        QString artikel = p.Artikel.trimmed();
        if (!p.Bezeichnung.trimmed().isEmpty() && p.Bezeichnung.trimmed() != artikel)
            artikel += QLatin1Char(' ') + p.Bezeichnung.trimmed();
        // All texts are filled in with one call. With chained calls, a "%2" inside an article name
        // would be taken for the next place marker.
        zeilen << QStringLiteral("%1: bestellt %2, bereits geliefert %3, bereits verrechnet %4, gewählt %5")
                      .arg(artikel, zahl(p.Menge), zahl(p.Geliefert.Menge), zahl(p.Verrechnet.Menge), zahl(p.TeilMenge));
    }
    return zeilen;
}

QString UeberlieferungFrage(TErfuellungsArt art, const QList<TAuftragsposition>& positionen) {
    const QStringList zeilen = Ueberlieferungen(art, positionen);
    if (zeilen.isEmpty())
        return QString();
    const QString was = art == TErfuellungsArt::Lieferschein ? QStringLiteral("mehr geliefert")
                        : art == TErfuellungsArt::Rechnung   ? QStringLiteral("mehr verrechnet")
                                                             : QStringLiteral("mehr geliefert oder verrechnet");
    const QString beleg = art == TErfuellungsArt::Lieferschein ? QStringLiteral("den Lieferschein")
                          : art == TErfuellungsArt::Rechnung   ? QStringLiteral("die Rechnung")
                                                               : QStringLiteral("Lieferschein und Rechnung");
    // Each arg applies just to the literal it follows, since the call binds before the plus. The
    // article lines in between are not searched for place markers, so a percent sign in a name
    // stays as it is.
    return QStringLiteral("Mit der gewählten Menge wird %1, als bestellt ist:\r\r").arg(was) + zeilen.join(QLatin1Char('\r')) +
           QStringLiteral("\r\r\"Diff. zu gel. füllen\" wählt, was noch zu liefern ist, \"Diff. zu verr. füllen\", was noch zu "
                          "verrechnen ist.\r\rTrotzdem %1 erstellen?")
               .arg(beleg);
}

// Works on a copy: the recount does not touch the caller's positions, and the chosen quantities
// are carried over unchanged.
QList<TAuftragsposition> MitAktuellenMengen(QList<TAuftragsposition> positionen, const QSqlDatabase& db, int firma) {
    VerteileAuftragsmengen(positionen, db, firma);
    return positionen;
}

// Writes the documents in a fixed order: lock, checks, choice, number, rows with stock and
// statistics, invoice number for a note with invoice, invoice totals. A failure at any step is
// thrown before the commit at the end is reached.
TErfuellungsErgebnis SchreibeErfuellung(const TErfuellungsAuftrag& auftrag, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    TAnweisungsVorrat anweisungen(db);
    // Every writer of stored positions draws its keys under this lock.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    const TAuftragsposition* erste = ErsteGewaehlte(auftrag.Positionen);
    if (!erste)
        throw ETestException(kKeineMengeGewaehlt);

    {
        // The chosen quantities are typed on the form: checked before the choice is stored into the order.
        int position = 0;
        // Skipped positions are not counted, so the number passed to the check is the position
        // number the row will have in the new document.
        for (const TAuftragsposition& p : auftrag.Positionen) {
            if (p.TeilMenge == 0)
                continue;
            TPositionsbetraege b;
            b.Menge = p.TeilMenge;
            b.Groessen = p.TeilMengen;
            PruefePositionsbetraege(++position, b);
        }
    }
    // What is left is read again under the lock: a note made meanwhile at another workstation counts.
    if (!auftrag.MehrAlsOffen) {
        // MehrAlsOffen says that the excess was accepted beforehand. Without it, a document
        // written since the form was loaded can make the choice too large, and the command stops
        // here with nothing stored.
        const QStringList zuviel = Ueberlieferungen(auftrag.Art, MitAktuellenMengen(auftrag.Positionen, db, firma));
        if (!zuviel.isEmpty())
            throw ETestException(QStringLiteral("Die gewählte Menge übersteigt, was vom Auftrag noch offen ist, und wurde nicht "
                                                "bestätigt:\r\r") +
                                 zuviel.join(QLatin1Char('\r')));
    }
    SpeichereAuswahl(auftrag.Positionen, db);

    TErfuellungsErgebnis e;
    const bool lieferschein = auftrag.Art != TErfuellungsArt::Rechnung;
    const bool rechnung = auftrag.Art != TErfuellungsArt::Lieferschein;
    // The number is drawn before any row is written. A note with its invoice draws the invoice's number
    // when the note is written, from the same series an invoice alone would take.
    const TBelegArt serie = rechnung ? RechnungsSerie(erste->Kunde, db, firma) : baRechnung;
    // Exactly one number is drawn at this point, and e keeps 0 or a value for each document as its
    // mark: the output later makes those documents whose number is not 0.
    if (lieferschein)
        std::tie(e.LsPeriode, e.LsNummer) = ZieheNummer(baLieferschein, db, firma);
    else {
        std::tie(e.RePeriode, e.ReNummer) = ZieheNummer(serie, db, firma);
        e.Intern = serie == baRechnungIntern;
    }

    // Taking the columns from the schema carries every field of the order row over to the new row,
    // including columns added to the schema later. Only what differs in a document is overwritten
    // below.
    const QStringList spalten = SchemaColumns(QStringLiteral("Artikelpositionen"));
    TQuery lesen(db, QStringLiteral("select * from Artikelpositionen where ID_Artikelpositionen = :pid"));
    QStringList marken;
    for (const QString& s : spalten)
        marken << QStringLiteral(":p") + s.toLower();
    TQuery einfuegen(db, QStringLiteral("insert into Artikelpositionen (") + spalten.join(QStringLiteral(", ")) +
                             QStringLiteral(") values (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')'));

    const QDateTime jetzt = Now();
    const QDateTime datum(auftrag.Datum, QTime(0, 0));
    // Written as the empty order date, because the new row is no longer an order row.
    const QDateTime leer(QDate(1899, 12, 30), QTime(0, 0));
    const QString aktion = jetzt.toString(QStringLiteral("yyyyMMddhhmm")) + (lieferschein ? QStringLiteral("LSA_") : QStringLiteral("REA_"));
    const QString anmerkung = auftrag.Art == TErfuellungsArt::Lieferschein ? QStringLiteral("Lagerabbuchung Lieferschein aus Auftrag erstellen")
                              : auftrag.Art == TErfuellungsArt::Rechnung
                                  ? QStringLiteral("Lagerabbuchung Rechnung aus Auftrag erstellen")
                                  : QStringLiteral("Lagerabbuchung Lieferschein und Rechnung aus Auftrag erstellen");
    TGroessenSchemata schemata(db);
    // The first free key is fetched once and counted up locally for each row. This relies on the
    // key lock taken at the start, which has to be held until the rows are committed.
    int id = NextPositionId(lieferschein ? baLieferschein : baRechnung, db);
    int position = 0;
    QList<QVariantMap> neue;
    for (const TAuftragsposition& p : auftrag.Positionen) {
        if (p.TeilMenge == 0)
            continue;
        // The row is read afresh from the database, so prices, discount and texts come from the
        // stored order, while quantity, sizes and extra text come from the form.
        QVariantMap w = LeseZeile(lesen, spalten, p.ID);
        const QString artikel = w.value(QStringLiteral("Artikel")).toString().trimmed();
        const int idGs = schemata.IdGs(artikel);
        // When this is false the map keeps the ordered sizes, which fits a whole quantity or a row
        // without sizes.
        if (GroessenAusAuswahl(p, idGs)) {
            for (int i = 0; i < kGroessen; ++i)
                w.insert(MengeN(i), p.TeilMengen[i]);
            w.insert(QStringLiteral("Zusatztext1"), p.Zusatztext1u);
        }
        // New positions are numbered without gaps: if the second of three order positions is not
        // chosen, the others become 1 and 2.
        ++position;
        {
            // The quantity with the order's prices and sizes.
            TPositionsbetraege b;
            // This check comes after the sizes were replaced, so it sees the values that will be
            // stored. The first check knew just the typed quantity and sizes, not the price,
            // discount and purchase price.
            b.Menge = p.TeilMenge;
            b.Preis = w.value(QStringLiteral("Preis")).toDouble();
            b.Rabatt = w.value(QStringLiteral("Rabatt")).toDouble();
            b.Einkaufspreis = w.value(QStringLiteral("Einkaufspreis")).toDouble();
            TGroessenArray groessen{};
            for (int i = 0; i < kGroessen; ++i)
                groessen[i] = w.value(MengeN(i)).toDouble();
            b.Groessen = groessen;
            PruefePositionsbetraege(position, b);
            // An order stored before discounts were bounded may carry one that turns the document negative.
            if (const QString f = RabattFehler(position, b.Rabatt); !f.isEmpty())
                throw ETestException(f);
        }
        w.insert(QStringLiteral("ID_Artikelpositionen"), id++);
        w.insert(QStringLiteral("Firma"), firma);
        w.insert(QStringLiteral("Position_X"), position);
        w.insert(QStringLiteral("Menge"), p.TeilMenge);
        if (lieferschein) {
            w.insert(QStringLiteral("Periode_ls"), e.LsPeriode);
            w.insert(QStringLiteral("Lieferschein_nr"), e.LsNummer);
            w.insert(QStringLiteral("Lieferdatum"), datum);
            // A note with invoice also starts as a note with status 40 and is raised to 50 after
            // all rows are inserted.
            w.insert(QStringLiteral("Status"), 40);
            w.insert(QStringLiteral("Identifikation"), QStringLiteral("LIEFERSCHEIN"));
        } else {
            w.insert(QStringLiteral("Periode_re"), e.RePeriode);
            w.insert(QStringLiteral("Rechnung_nr"), e.ReNummer);
            w.insert(QStringLiteral("Rechnungsdatum"), datum);
            w.insert(QStringLiteral("Valutadatum"), datum);
            w.insert(QStringLiteral("Leistungszeitraum"), auftrag.Leistungszeitraum);
            w.insert(QStringLiteral("Status"), 50);
            w.insert(QStringLiteral("Identifikation"), QStringLiteral("RECHNUNG"));
        }
        w.insert(QStringLiteral("Benutzer"), Session().CurrentUser.left(50));
        w.insert(QStringLiteral("Benutzerdatum"), jetzt);
        w.insert(QStringLiteral("Aktionen"), aktion.right(80));
        w.insert(QStringLiteral("Erfassungzeit"), jetzt);
        // The order keys are cleared so that the copy is not read as another position of the
        // order. They move to the "_merken" columns, which ErfuellteMengen sums up; without them
        // the quantity would still appear open and could be delivered again.
        w.insert(QStringLiteral("Periode_au"), 0);
        w.insert(QStringLiteral("Auftrag_nr"), 0);
        w.insert(QStringLiteral("Auftragsdatum"), leer);
        w.insert(QStringLiteral("Periode_au_merken"), p.Periode_au);
        w.insert(QStringLiteral("Auftrag_nr_merken"), p.Auftrag_nr);
        // Naming the exact position lets VerteileAuftragsmengen credit this row directly, even
        // when the order contains the same article several times.
        w.insert(QStringLiteral("ID_Auftragsposition_merken"), p.ID);
        w.insert(QStringLiteral("Hinweis"), QString());
        w.insert(QStringLiteral("Kopftext"), auftrag.Kopftext);
        w.insert(QStringLiteral("Fusstext"), auftrag.Fusstext);
        w.insert(QStringLiteral("ZahlungsStatus"), QStringLiteral("Keine Zahlung"));
        // The order's choice stays with the order; a document row carries none of it.
        w.insert(QStringLiteral("LS_RE_TeilMenge"), 0.0);
        w.insert(QStringLiteral("BereitsGeliefert"), 0.0);
        w.insert(QStringLiteral("BereitsVerrechnet"), 0.0);
        w.insert(QStringLiteral("Zusatztext1u"), QString());
        for (int i = 0; i < kGroessen; ++i)
            w.insert(MengeNu(i), 0.0);
        // The parameter names must be formed just as in marken, with a leading p and the column in
        // lower case.
        for (const QString& s : spalten)
            einfuegen.Param(QStringLiteral("p") + s.toLower(), w.value(s));
        einfuegen.ExecSQL();

        // A note takes the goods out of stock in any case, an invoice alone only on request. For
        // note and invoice together this is the single booking; the later change into an invoice
        // does not touch the stock.
        if (lieferschein || auftrag.Lagerabbuchen) {
            TGroessenArray groessen{};
            // Sizes are passed on for articles with a size scheme. For others the array stays zero
            // and the stock is booked by quantity alone.
            if (idGs > 0)
                for (int i = 0; i < kGroessen; ++i)
                    groessen[i] = w.value(MengeN(i)).toDouble();
            TLagerChronologieZeile c = Chronik(firma, auftrag.Lagerort, anmerkung);
            if (lieferschein) {
                c.Periode_ls = e.LsPeriode;
                c.Lieferschein_nr = e.LsNummer;
            } else {
                c.Periode_re = e.RePeriode;
                c.Rechnung_nr = e.ReNummer;
            }
            BookLagerbestandMitChronologie(artikel, groessen, auftrag.Lagerort, p.TeilMenge, c, db);
        }
        // Statistics count invoices: an invoice alone is booked here, a note with invoice further
        // down, and a note alone not at all.
        if (!lieferschein)
            Statistik(firma, w, db);
        neue << w;
    }

    if (auftrag.Art == TErfuellungsArt::LieferscheinUndRechnung) {
        // The note becomes its invoice in place: it keeps its note number and gains the invoice's.
        std::tie(e.RePeriode, e.ReNummer) = ZieheNummer(serie, db, firma);
        e.Intern = serie == baRechnungIntern;
        TQuery u(db, QStringLiteral("update Artikelpositionen set Status = 50, Periode_re = :pperiode, Rechnung_nr = :pnummer, "
                                    "Rechnungsdatum = :pdatum, Valutadatum = :pvaluta, Leistungszeitraum = :pleistung "
                                    "where ID_Artikelpositionen = :pid"));
        // The maps kept from the insert supply the new row ids and the figures for the statistics.
        // The update leaves quantity, price and delivery date unchanged, so the maps still match
        // the rows in these fields.
        for (const QVariantMap& w : neue) {
            u.Param(QStringLiteral("pperiode"), e.RePeriode)
                .Param(QStringLiteral("pnummer"), e.ReNummer)
                .Param(QStringLiteral("pdatum"), datum)
                .Param(QStringLiteral("pvaluta"), datum)
                .Param(QStringLiteral("pleistung"), auftrag.Leistungszeitraum)
                .Param(QStringLiteral("pid"), w.value(QStringLiteral("ID_Artikelpositionen")))
                .ExecSQL();
            Statistik(firma, w, db);
        }
    }
    // The totals are found by invoice period and number, so all rows must carry these by now.
    if (rechnung)
        SpeichereRechnungssummen(e.RePeriode, e.ReNummer, db, firma);
    t.Commit();
    return e;
}

// Outputs each document that received a number, the note first. With mail chosen, PDFs are made
// and nothing is printed; otherwise the documents are printed. It still runs inside the command's
// transaction, so an exception here makes the whole command fail.
void GebeErfuellungAus(const TErfuellungsAuftrag& auftrag, const TErfuellungsErgebnis& e, const QSqlDatabase& db, int firma) {
    const TErfuellungsAusgabe& a = auftrag.Ausgabe;
    // The mails take their PDFs from the mail folder by name: only this command's files may stay there.
    if (a.Mail)
        LoescheMailAnhaenge(e.LsNummer != 0 ? baLieferschein : baRechnung);
    if (e.LsNummer != 0) {
        TAusgabeAuftrag ls;
        ls.Firma = firma;
        ls.Periode = e.LsPeriode;
        ls.Nummer = e.LsNummer;
        ls.Drucker = a.LsDrucker;
        ls.Papier = a.LsPapier;
        ls.Zufuhr = a.LsZufuhr;
        ls.Kopien = a.LsKopien;
        ls.Drucken = !a.Mail;
        ls.Pdf = a.Mail;
        ls.Sprache = a.Sprache;
        if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, ls))
            throw ETestException(QStringLiteral("Keine Daten für Lieferschein gefunden!"));
    }
    if (e.ReNummer != 0) {
        TRechnungsausgabeAuftrag re;
        re.Firma = firma;
        re.Periode = e.RePeriode;
        re.Nummer = e.ReNummer;
        re.Rechnungsdatum = auftrag.Datum;
        re.Sprache = a.Sprache;
        re.Drucker = a.ReDrucker;
        re.Papier = a.RePapier;
        re.Zufuhr = a.ReZufuhr;
        re.Kopien = a.ReKopien;
        re.PdfArchiv = a.PdfArchiv;
        re.PdfOrdner = a.PdfOrdner;
        re.ZsDrucker = a.ZsDrucker;
        re.ZsPapier = a.ZsPapier;
        re.ZsZufuhr = a.ZsZufuhr;
        re.ZsKopien = a.ZsKopien;
        re.Drucken = !a.Mail;
        re.MailPdf = a.Mail;
        // Sets the calling context for the duration of the invoice output. The destructor resets
        // it even if RechnungAusgeben throws. It resets to akKeiner and not to the previous value,
        // so an enclosing context would be lost.
        struct TKontext {
            explicit TKontext(TAufrufKontext k) { Session().AufrufKontext = k; }
            ~TKontext() { Session().AufrufKontext = akKeiner; }
        } kontext(e.LsNummer != 0 ? akLieferschein : akRechnung);
        RechnungAusgeben(re, db);
    }
}

// Returns no value when the command was refused or failed, otherwise the numbers drawn. Failed
// mails do not count as failure: they are listed in MailFehler of a valid result.
std::optional<TErfuellungsErgebnis> ErstelleAusAuftrag(const TErfuellungsAuftrag& auftrag,
                                                       const std::function<void(const QString&)>& status,
                                                       const QSqlDatabase& db, int firma) {
    const QString recht = PruefeErfuellungsRecht(auftrag.Art);
    if (!recht.isEmpty()) {
        ShowMessage(recht);
        return std::nullopt;
    }
    if (!ErsteGewaehlte(auftrag.Positionen)) {
        ShowMessage(kKeineMengeGewaehlt);
        return std::nullopt;
    }
    TErfuellungsErgebnis e;
    const bool ok = RunInTransaction(
        db, kOperation,
        [&] {
            // The output needs the numbers from writing, so they are kept in e outside the lambda,
            // where the mail step uses them as well.
            e = SchreibeErfuellung(auftrag, db, firma);
            GebeErfuellungAus(auftrag, e, db, firma);
        },
        status);
    if (!ok)
        return std::nullopt;
    // Mails cannot be taken back, so they are sent only once the transaction has succeeded. From
    // here on an error leaves the stored documents as they are.
    if (auftrag.Ausgabe.Mail) {
        const TAuftragsposition* erste = ErsteGewaehlte(auftrag.Positionen);
        // The invoice goes to the recipient stored on the first chosen order row, the note to the
        // customer. If the row is not found, the customer receives both.
        int empfaenger = erste->Kunde;
        {
            TQuery q(db, QStringLiteral("select Rechnungsempfaenger from Artikelpositionen where ID_Artikelpositionen = :pid"));
            q.Param(QStringLiteral("pid"), erste->ID).Open();
            if (!q.IsEmpty())
                empfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
        }
        // A mail that fails is noted and does not throw, so a failed note does not prevent the
        // invoice from being sent.
        auto senden = [&](TBelegArt art, int an, const QString& betreff, const QString& text) {
            TBelegMail m;
            m.Art = art;
            m.Firma = firma;
            m.Empfaenger = an;
            m.Betreff = betreff;
            m.Text = text;
            const QString was = art == baLieferschein ? QStringLiteral("Lieferschein") : QStringLiteral("Rechnung");
            try {
                if (!BelegMailSenden(m))
                    e.MailFehler << was + QStringLiteral(": die E-Mail wurde nicht gesendet.");
            } catch (const std::exception& ex) {
                e.MailFehler << was + QStringLiteral(": ") + ExceptionMessage(ex);
            }
        };
        if (e.LsNummer != 0)
            senden(baLieferschein, erste->Kunde, auftrag.Ausgabe.BetreffLs, auftrag.Ausgabe.TextLs);
        if (e.ReNummer != 0)
            senden(baRechnung, empfaenger, auftrag.Ausgabe.BetreffRe, auftrag.Ausgabe.TextRe);
        if (!e.MailFehler.isEmpty())
            ShowMessage(QStringLiteral("Die Belege wurden gespeichert.\r\r") + e.MailFehler.join(QStringLiteral("\r")));
    }
    return e;
}

// ---- Till sale ---------------------------------------------------------------------------------------------

void RegisterBarverkaufAusAuftrag(TBarverkaufEmpfaenger empfaenger) { Kasse() = std::move(empfaenger); }
bool HasBarverkaufAusAuftrag() { return static_cast<bool>(Kasse()); }

// Builds the sale without storing anything. Till lines are made from the chosen sizes, so these
// must add up even when the whole quantity is taken; GroessenAusAuswahl would let that case pass.
// Ordered 5 and chosen 5 with no sizes is therefore refused for an article with a size scheme and
// ordered sizes.
TBarverkaufAusAuftrag BarverkaufAusAuftrag(int periode, int auftrag, const QList<TAuftragsposition>& positionen,
                                           const QSqlDatabase& db, int firma) {
    if (!ErsteGewaehlte(positionen))
        throw ETestException(kKeineMengeGewaehlt);
    TBarverkaufAusAuftrag v;
    v.Firma = firma;
    v.Periode_au = periode;
    v.Auftrag_nr = auftrag;
    TGroessenSchemata schemata(db);
    // The sale is only handed over whole: every position is checked before any line is made.
    for (const TAuftragsposition& p : positionen)
        if (p.TeilMenge != 0 && schemata.IdGs(p.Artikel.trimmed()) > 0 && HatGroessen(p.Mengen) &&
            !Gleich(Summe(p.TeilMengen), p.TeilMenge))
            throw ETestException(QStringLiteral("Achtung es wurde für eine Position keine Größenauswahl getroffen!\rArtikel: ") +
                                 p.Artikel + QStringLiteral("\r\rZeile doppelklicken um Auswahl zu treffen."));
    // Price, discount and purchase price are those agreed in the order, not the article's current
    // ones.
    TQuery zeile(db, QStringLiteral("select Preis, Rabatt, Text, Einkaufspreis, Seriennummer from Artikelpositionen "
                                    "where ID_Artikelpositionen = :pid"));
    for (const TAuftragsposition& p : positionen) {
        if (p.TeilMenge == 0)
            continue;
        // The first position with a customer number sets customer and rounding for the sale. This
        // happens before its lines are made, because their totals already depend on the rounding.
        // With an unknown customer the rounding keeps its default.
        if (v.Kunde == 0 && p.Kunde != 0) {
            v.Kunde = p.Kunde;
            TKundenDaten k;
            ReadKundenDaten(QString::number(p.Firma), QString::number(p.Kunde), k, db);
            TLaenderDaten l;
            if (k.Gefunden)
                ReadLaenderDaten(k.Land, l, db);
            v.RappenRundung = l.RappenRundung;
        }
        zeile.Param(QStringLiteral("pid"), p.ID).Open();
        TArtikelDaten artikel;
        ReadArtikelDaten(p.Artikel.trimmed(), artikel, db);
        TBarverkaufZeile basis;
        basis.Artikel = p.Artikel;
        basis.Artikelname = p.Name_AR;
        if (!zeile.IsEmpty()) {
            basis.Preis = zeile.AsFloat(QStringLiteral("Preis"));
            basis.Rabatt = zeile.AsFloat(QStringLiteral("Rabatt"));
            basis.Text = zeile.AsString(QStringLiteral("Text"));
            basis.Einkaufspreis = zeile.AsFloat(QStringLiteral("Einkaufspreis"));
            basis.Seriennummer = zeile.AsString(QStringLiteral("Seriennummer"));
        }
        zeile.Close();
        basis.Einheit = artikel.Einheit;
        // Rounds to cents first and then, if RappenRundung is 2, to five cents: 13.473 becomes
        // 13.47 and then 13.45. The lambda refers to v, so it uses the rounding in force when it
        // is called.
        auto gesamt = [&v](TBarverkaufZeile& z) {
            z.Gesamt = RoundToCents(Zeilenwert(z.Preis, z.Menge, z.Rabatt));
            if (v.RappenRundung == 2)
                z.Gesamt = RoundToFiveCents(z.Gesamt);
        };
        bool mitGroessen = false;
        // Each chosen size becomes a line of its own: 2 in the first size and 3 in the fourth give
        // two lines with Groesse 1 and 4. The small threshold skips rounding residue, while
        // negative quantities are kept.
        for (int i = 0; i < kGroessen; ++i) {
            const double m = p.TeilMengen[i];
            if (m > 0.00001 || m < -0.00001) {
                mitGroessen = true;
                TBarverkaufZeile z = basis;
                z.Menge = m;
                z.Mengen[i] = m;
                z.Groesse = i + 1;
                z.Groessenbezeichnung = ReadGroessenBezeichnung(artikel.ID_GS, i + 1, db);
                gesamt(z);
                v.Zeilen << z;
            }
        }
        // Without chosen sizes the position becomes a single line with the whole partial quantity.
        if (!mitGroessen) {
            TBarverkaufZeile z = basis;
            z.Menge = p.TeilMenge;
            gesamt(z);
            v.Zeilen << z;
        }
    }
    return v;
}

// True means that the till has taken the sale. Missing right, empty choice and missing or refusing
// till are shown and give false, whereas an incomplete size choice is thrown by
// BarverkaufAusAuftrag and has to be caught by the caller.
bool UebergebeBarverkauf(int periode, int auftrag, const QList<TAuftragsposition>& positionen, const QSqlDatabase& db, int firma) {
    if (!Session().UserRights[brBV_Erfassung]) {
        ShowMessage(kKeinRechtBarverkauf);
        return false;
    }
    if (!ErsteGewaehlte(positionen)) {
        ShowMessage(kKeineMengeGewaehlt);
        return false;
    }
    const TBarverkaufAusAuftrag verkauf = BarverkaufAusAuftrag(periode, auftrag, positionen, db, firma);
    if (!Kasse()) {
        ShowMessage(kKeineLadenkasse);
        return false;
    }
    if (!Kasse()(verkauf)) {
        ShowMessage(kLadenkasseOffen);
        return false;
    }
    // Set after the till has accepted, so a refused sale leaves the session's rounding unchanged.
    Session().CurrentRappenRundung = verkauf.RappenRundung;
    return true;
}

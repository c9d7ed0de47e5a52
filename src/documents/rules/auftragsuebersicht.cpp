/*
 * Works on the position rows of an order, which share firm, period and order number; the order's
 * header data is read from these rows too. The list source groups them into one line per order,
 * and the delete and the mark as done change them together inside a transaction. For a purchase
 * order, LeseAuftrag loads the rows, BestellungAusAuftrag converts them without touching the
 * database, and UebergebeBestellungAusAuftrag passes the result to a target that must have been
 * registered before.
 */
#include "documents/rules/auftragsuebersicht.h"

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"
#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "documents/rules/belegzeile.h"

namespace {

// Compared with the trimmed user name, so an entry with a leading blank, as in " Alle Benutzer",
// still means no user filter.
const QString kAlleBenutzer = QStringLiteral("Alle Benutzer");

// The one-time name and the customer name joined: the sort key of the overview's name column.
void Pruefen(const QString& fehler) {
    // Turns a refusal text into an exception, which leaves the calling function before its later
    // statements run; an empty text passes.
    if (!fehler.isEmpty())
        throw ETestException(fehler);
}

// Binds the order key. A statement handed in must use exactly these three placeholder names, even
// where it compares them with the `_merken` columns.
void EinAuftrag(TQuery& q, int firma, int periode, int auftrag) {
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("pauftrag"), auftrag);
}

}  // namespace

QDateTime AuftragsUebersichtAb(int anzeige, const QDateTime& jetzt) {
    // With `jetzt` on 01.07.2024 at 15:30 the limit is 03.01.2024 00:00; dropping the time keeps
    // orders of that whole day. Any other value of `anzeige` falls through to the 1900 limit.
    if (anzeige == aaJuengerAls6Monate)
        return QDateTime(jetzt.date().addDays(-180), QTime(0, 0));
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

TAuftragsUebersichtQuelle AuftragsUebersichtQuelle(int anzeige, const QString& benutzer, TSqlDialect dialekt, const QDateTime& jetzt,
                                                   int firma) {
    // Grouped, so an order whose rows differ in a column still gives one line; the outer join keeps the
    // orders of a deleted customer in the list.
    TAuftragsUebersichtQuelle q;
    TUebersichtsGruppe g;
    // Columns outside the group key need an aggregate. With max, one row with Status 1 among rows
    // with 0 makes the line show 1, and an invoice number on a single row shows for the whole
    // order.
    g.Spalten = QStringLiteral("P.Firma, max(P.Auftragsdatum) as Auftragsdatum, P.Periode_au, P.Auftrag_nr, max(P.Kunde) as Kunde, "
                               "max(P.Name_EKU) as Name_EKU, max(P.Status) as Status, max(P.Rechnung_nr) as Rechnung_nr, "
                               "max(P.Lieferschein_nr) as Lieferschein_nr, max(P.Rechnungsempfaenger) as Rechnungsempfaenger, "
                               "max(P.Benutzer) as Benutzer");
    g.Positionen = QStringLiteral("Artikelpositionen");
    g.Schluessel = {QStringLiteral("Firma"), QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr")};
    g.Bedingung = QStringLiteral("P.Firma = :pfirma and P.Auftrag_nr <> 0 and P.Auftragsdatum >= :pdatum");
    q.Tabelle = UebersichtsTabelle(dialekt, g, 60, QStringLiteral("au"));
    q.Parameter.insert(QStringLiteral("pfirma"), firma);
    q.Parameter.insert(QStringLiteral("pdatum"), AuftragsUebersichtAb(anzeige, jetzt));
    const QString wer = benutzer.trimmed();
    if (!wer.isEmpty() && wer != kAlleBenutzer) {
        // The user's name is a value, never part of the statement.
        q.Filter = QStringLiteral("Benutzer = :pbenutzer");
        q.Parameter.insert(QStringLiteral("pbenutzer"), benutzer);
    }
    return q;
}

QString PruefeAuftragLoeschen(const std::array<bool, BenutzerRechtCount>& rechte, int periode, int auftrag, const QSqlDatabase& db,
                              int firma) {
    // The right is tested first, so a user without it gets that answer and no query runs.
    if (!rechte[brAU_Loeschen])
        return kKeinRechtAuftragLoeschen;
    TQuery verrechnet(db, QStringLiteral("select count(*) as Anzahl from Artikelpositionen where Firma = :pfirma and "
                                         "Periode_au = :pperiode and Auftrag_nr = :pauftrag and Rechnung_nr <> 0"));
    EinAuftrag(verrechnet, firma, periode, auftrag);
    verrechnet.Open();
    if (verrechnet.AsInteger(QStringLiteral("Anzahl")) > 0)
        return kAuftragVerrechnet;
    // Here the order is looked up through the remembered key, which finds rows whatever their own
    // order number is. The brackets around the or matter: without them an invoiced row of any
    // other order or firm would count too.
    TQuery belege(db, QStringLiteral("select count(*) as Anzahl from Artikelpositionen where Firma = :pfirma and "
                                     "Periode_au_merken = :pperiode and Auftrag_nr_merken = :pauftrag and "
                                     "(Lieferschein_nr <> 0 or Rechnung_nr <> 0)"));
    EinAuftrag(belege, firma, periode, auftrag);
    belege.Open();
    if (belege.AsInteger(QStringLiteral("Anzahl")) > 0)
        return kAuftragHatBelege;
    return {};
}

void LoescheAuftrag(int periode, int auftrag, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    // The checks run under the lock every writer of positions takes: a delivery note or invoice another
    // workstation is making from this order right now is committed before they read, or waits for the delete.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    // Throws before the delete statement is built, so a refused order keeps its rows and the
    // commit is not reached.
    Pruefen(PruefeAuftragLoeschen(Session().UserRights, periode, auftrag, db, firma));
    TQuery loeschen(db, QStringLiteral("delete from Artikelpositionen where Artikelpositionen.Firma = :pfirma and "
                                       "Artikelpositionen.Periode_au = :pperiode and Artikelpositionen.Auftrag_nr = :pauftrag"));
    EinAuftrag(loeschen, firma, periode, auftrag);
    loeschen.ExecSQL();
    WriteProtokoll(Session().CurrentUser,
                   ProtokollText(QStringLiteral("Auftrag %1 (Firma %2;Periode %3) wurde gelöscht").arg(auftrag).arg(firma).arg(periode)),
                   Now());
    t.Commit();
}

void MarkiereAuftragFertig(int periode, int auftrag, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    // Touches every row of the order, since the overview takes the highest Status and
    // AuftragAenderbar then answers false. A key without rows updates nothing and raises no error.
    TQuery markieren(db, QStringLiteral("update Artikelpositionen set Status = 1 where Artikelpositionen.Firma = :pfirma and "
                                        "Artikelpositionen.Periode_au = :pperiode and Artikelpositionen.Auftrag_nr = :pauftrag"));
    EinAuftrag(markieren, firma, periode, auftrag);
    markieren.ExecSQL();
    t.Commit();
}

TGespeicherterAuftrag LeseAuftrag(int periode, int auftrag, const QSqlDatabase& db, int firma) {
    QString spalten;
    for (int i = 1; i <= 30; ++i)
        spalten += QStringLiteral(", a.Menge%1").arg(i);
    // The left joins keep a position whose article or customer has been deleted; an inner join
    // would silently drop it from the order. The row ID settles the order of rows with equal
    // Position_X.
    TQuery q(db, QStringLiteral("select a.Auftragsdatum, a.Kunde, a.Rechnungsempfaenger, a.Name_EKU, a.Strasse_Hnr_EKU, a.PLZ_EKU, "
                                "a.Ort_EKU, a.Lieferadresse_EKU, a.Artikel, a.Menge") +
                     spalten +
                     QStringLiteral(", a.Preis, a.Rabatt, a.Text, a.ArtikelName, a.Info, a.Einkaufspreis, a.Zusatztext1, "
                                    "a.Kopftext, a.Fusstext, a.Hinweis, ar.Einheit, ar.Artikel as ArtikelVorhanden, "
                                    "ar.Einkaufspreis as ArtikelEinkaufspreis, ks.Name_KU, ks.Strasse_Hnr, ks.PLZ, ks.Ort, "
                                    "re.Name_KU as Name_Rechnungsempfaenger from Artikelpositionen a "
                                    "left join Artikelstamm ar on ar.Artikel = a.Artikel "
                                    "left join Kundenstamm ks on ks.Firma = a.Firma and ks.Kunde = a.Kunde "
                                    "left join Kundenstamm re on re.Firma = a.Firma and re.Kunde = a.Rechnungsempfaenger "
                                    "where a.Firma = :pfirma and a.Periode_au = :pperiode and a.Auftrag_nr = :pauftrag "
                                    "order by a.Position_X, a.ID_Artikelpositionen"));
    EinAuftrag(q, firma, periode, auftrag);
    q.Open();
    TGespeicherterAuftrag a;
    a.Periode = periode;
    a.Nummer = auftrag;
    // A missing order comes back with its period and number set but no positions, so callers
    // recognise it by the empty list.
    if (q.IsEmpty())
        return a;
    // The header values come from the first position only, which suffices because the save stores
    // the header with every row.
    a.Auftragsdatum = q.AsDateTime(QStringLiteral("Auftragsdatum"));
    a.Kunde = q.AsInteger(QStringLiteral("Kunde"));
    a.Name_KU = q.AsString(QStringLiteral("Name_KU"));
    a.Rechnungsempfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
    a.Name_Rechnungsempfaenger = q.AsString(QStringLiteral("Name_Rechnungsempfaenger"));
    a.Strasse_Hnr = q.AsString(QStringLiteral("Strasse_Hnr"));
    a.PLZ = q.AsString(QStringLiteral("PLZ"));
    a.Ort = q.AsString(QStringLiteral("Ort"));
    a.Name_EKU = q.AsString(QStringLiteral("Name_EKU"));
    a.Strasse_Hnr_EKU = q.AsString(QStringLiteral("Strasse_Hnr_EKU"));
    a.PLZ_EKU = q.AsString(QStringLiteral("PLZ_EKU"));
    a.Ort_EKU = q.AsString(QStringLiteral("Ort_EKU"));
    a.Lieferadresse_EKU = q.AsString(QStringLiteral("Lieferadresse_EKU"));
    // Each name here must also be a column of the select above; they become the keys
    // BestellungAusAuftrag looks up.
    QStringList felder{QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                       QStringLiteral("Text"), QStringLiteral("ArtikelName"), QStringLiteral("Info"), QStringLiteral("Einheit"),
                       QStringLiteral("Einkaufspreis"), QStringLiteral("Zusatztext1"), QStringLiteral("Kopftext"),
                       QStringLiteral("Fusstext"), QStringLiteral("Hinweis")};
    for (int i = 1; i <= 30; ++i)
        felder << QStringLiteral("Menge%1").arg(i);
    for (; !q.Eof(); q.Next()) {
        TAuftragsPosition p;
        for (const QString& f : felder)
            p.Werte.insert(f, q.Field(f));
        // The joined article number tells whether the article exists. An existing article always
        // gives a number here, a deleted one gives null, and BestellungAusAuftrag chooses its
        // price by that difference.
        p.Werte.insert(QStringLiteral("ArtikelEinkaufspreis"),
                       q.IsNull(QStringLiteral("ArtikelVorhanden")) ? QVariant() : QVariant(q.AsFloat(QStringLiteral("ArtikelEinkaufspreis"))));
        a.Positionen << p;
    }
    return a;
}

TBestellungAusAuftrag BestellungAusAuftrag(const TGespeicherterAuftrag& auftrag, int firma) {
    TBestellungAusAuftrag b;
    b.Firma = firma;
    b.PeriodeAuftrag = auftrag.Periode;
    b.Auftrag = auftrag.Nummer;
    for (const TAuftragsPosition& p : auftrag.Positionen) {
        const QVariantMap& w = p.Werte;
        TBestellPosition z;
        z.Artikel = w.value(QStringLiteral("Artikel")).toString();
        z.Menge = w.value(QStringLiteral("Menge")).toDouble();
        // The array counts from 0 and the columns from 1: Groessen[0] takes Menge1, Groessen[29]
        // takes Menge30.
        for (int i = 0; i < 30; ++i)
            z.Groessen[static_cast<size_t>(i)] = w.value(QStringLiteral("Menge%1").arg(i + 1)).toDouble();
        const QVariant artikelEk = w.value(QStringLiteral("ArtikelEinkaufspreis"));
        // With a current article price of 4.20 and 3.90 stored in the row, 4.20 is used; if the
        // article is gone, 3.90. A current price of 0 counts as a price and does not fall back.
        z.Preis = artikelEk.isNull() ? w.value(QStringLiteral("Einkaufspreis")).toDouble() : artikelEk.toDouble();
        // Multiplied first and rounded once at the end: 2.5 x 1.333 = 3.3325 becomes 3.33.
        z.Gesamt = RoundToCents(static_cast<double>(static_cast<long double>(z.Menge) * z.Preis));
        z.Text = w.value(QStringLiteral("Text")).toString();
        z.ArtikelName = w.value(QStringLiteral("ArtikelName")).toString();
        z.Info = w.value(QStringLiteral("Info")).toString();
        z.Einheit = w.value(QStringLiteral("Einheit")).toString();
        z.Zusatztext1 = w.value(QStringLiteral("Zusatztext1")).toString();
        b.Positionen << z;
    }
    return b;
}

namespace {
// Holds the one target for the whole program. Being a local static, it is created on the first
// call, so a registration during static initialisation finds it ready.
TBestellungAusAuftragZiel& BestellZiel() {
    static TBestellungAusAuftragZiel ziel;
    return ziel;
}
}  // namespace

// A later registration replaces the earlier one, and an empty function removes it.
void RegisterBestellungAusAuftrag(TBestellungAusAuftragZiel ziel) { BestellZiel() = std::move(ziel); }
bool BestellungAusAuftragVerfuegbar() { return static_cast<bool>(BestellZiel()); }
bool UebergebeBestellungAusAuftrag(const TBestellungAusAuftrag& bestellung) {
    // Calling an empty std::function would throw std::bad_function_call, so this case is answered
    // with false. An exception from the target itself passes through to the caller.
    if (!BestellZiel())
        return false;
    BestellZiel()(bestellung);
    return true;
}

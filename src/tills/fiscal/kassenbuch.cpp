/*
 * Writes and sums the rows of two cash books that share one layout and differ in their table,
 * which is why most functions take a TKassenbuch. Receipts are posted through Buchen and hand
 * entries through BucheKassenbuchHandeintrag; both draw their numbers from NextId inside the
 * transaction that inserts the row. All sums end in Summe, and the cash level adds the live table
 * and its archive. NachbucheOffeneBelege rebuilds postings from stored receipts and sends them
 * through the same posting functions.
 */
#include "tills/fiscal/kassenbuch.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/prices.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/tse_prozessdaten.h"


namespace {

// Midnight at the start of the day. A range of whole days ends before the Tagesbeginn of the day
// after its last one, so a row at 23:59:59.500 on the last day still counts.
QDateTime Tagesbeginn(const QDate& tag) { return QDateTime(tag, QTime(0, 0)); }

// Cash rows of the firm in `tabelle` (a fixed name of the program) whose time lies in [von, bis); an
// invalid bound is open.
// `vorgaenge`, when given, keeps only the rows of those texts; `kassa` above 0 only the rows of that till.
double Summe(const QSqlDatabase& db, const QString& tabelle, const QString& ausdruck, int firma, const QDateTime& von,
             const QDateTime& bis, const QStringList& vorgaenge = {}, int kassa = 0) {
    // `tabelle` and `ausdruck` go into the SQL as they stand, because a name or an expression
    // cannot be bound; values that come from data belong in parameters.
    QString sql = QStringLiteral("select sum(") + ausdruck + QStringLiteral(") as Summe from ") + tabelle +
                  QStringLiteral(" where Firma = :pfirma and Zahlungsart = 0") + KassenbuchKassenBedingung(kassa);
    if (von.isValid())
        sql += QStringLiteral(" and Datum >= :pvon");
    if (bis.isValid())
        sql += QStringLiteral(" and Datum < :pbis");
    // Two texts give " and Vorgang in (:pvorgang0, :pvorgang1)"; an empty list leaves the
    // condition out, so rows of every text count.
    QStringList marken;
    for (int i = 0; i < vorgaenge.size(); ++i)
        marken << QStringLiteral(":pvorgang%1").arg(i);
    if (!marken.isEmpty())
        sql += QStringLiteral(" and Vorgang in (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Each optional Param below repeats the condition under which its placeholder entered the
    // text. Change the two together, or a placeholder stays without a value.
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma);
    if (kassa > 0)
        q.Param(QStringLiteral("pkassa"), kassa);
    for (int i = 0; i < vorgaenge.size(); ++i)
        q.Param(QStringLiteral("pvorgang%1").arg(i), vorgaenge[i]);
    if (von.isValid())
        q.Param(QStringLiteral("pvon"), von);
    if (bis.isValid())
        q.Param(QStringLiteral("pbis"), bis);
    q.Open();
    // In SQL, sum() over no rows is NULL and not 0, so the NULL case is the usual one for an empty
    // range.
    if (q.IsEmpty() || q.IsNull(QStringLiteral("Summe")))
        return 0;
    return q.AsFloat(QStringLiteral("Summe"));
}

// Income minus expense of one row. A NULL on either side would make the difference NULL and sum()
// would pass over the row, so the inserts below write 0 on the side that is not used.
const QString kSaldo = QStringLiteral("EinnahmenBrutto - AusgabenBrutto");

// The live table and its archive: what lies before `bis`.
double SaldoVor(const QSqlDatabase& db, TKassenbuch buch, int firma, const QDateTime& bis, int kassa = 0) {
    // An invalid `bis` leaves the range open at the end, which is how Kassenstand gets the full
    // level. The two sums are simply added, so a row present in both tables would count twice.
    return Summe(db, KassenbuchTabelle(buch), kSaldo, firma, {}, bis, {}, kassa) +
           Summe(db, KassenbuchArchiv(buch), kSaldo, firma, {}, bis, {}, kassa);
}

// The till a row names: NULL where no till is known.
QVariant KassaWert(int kassa) { return kassa > 0 ? QVariant(kassa) : QVariant(QMetaType(QMetaType::Int)); }

// One candidate row of a posting: the net amount, its VAT and the rate stored in Umsatzsteuer.
struct TKlasse {
    double netto, mwst, satz;
};

// One row per class with a net amount; income or expense.
void Buchen(TKassenbuch buch, const TKassenbuchBuchung& b, bool einnahme, int zahlungsart, const QSqlDatabase& db) {
    TMwstSaetze saetze;
    // The rates only fill the column Umsatzsteuer; the amounts are taken from b.Summen as they are
    // and not calculated again from a rate.
    ReadMwstSaetze(b.Firma, Now(), saetze, db);
    const TBelegSummen& s = b.Summen;
    // A receipt's rounding to five cents is cash in the drawer too: a row of its own at 0 %, under the
    // receipt's text and number like its classes.
    const bool beleg = b.Vorgang == kKassenverkauf || b.Vorgang == kKassenverkaufStorno;
    // A receipt sold without VAT was charged at 0 % in every class, as it is signed.
    const auto satz = [&](double klassensatz) { return s.OhneUst ? 0.0 : klassensatz; };
    // The order of this array is the order of the rows and so of their numbers. The last entry is
    // 0 for anything but a receipt, and the loop then skips it.
    const TKlasse klassen[] = {{s.NettoA, s.MwstA, satz(saetze.MWST_A)},
                               {s.NettoB, s.MwstB, satz(saetze.MWST_B)},
                               {s.NettoC, s.MwstC, satz(saetze.MWST_C)},
                               {s.NettoD, s.MwstD, satz(saetze.MWST_D)},
                               {beleg ? Rundungsdifferenz(s) : 0.0, 0.0, 0.0}};
    // Opened before the first number is drawn, so the lock taken in NextId spans all rows of the
    // posting and no other till's number can fall between them.
    TTransaktion t(db);
    TQuery q(db, QStringLiteral("insert into ") + KassenbuchTabelle(buch) +
                     QStringLiteral(" (Firma, ID_Kassenbuch, Periode, Belegnummer, Datum, Vorgang, EinnahmenBrutto, Umsatzsteuer, "
                                    "EnthalteneUmsatzsteuer, AusgabenBrutto, EnthalteneVorsteuer, AusgabenNetto, Markierung, "
                                    "Sperrung, Zahlungsart, Kassa) values (:pfirma, :pid, :pperiode, :pbeleg, :pdatum, :pvorgang, "
                                    ":peinnahmen, :psatz, :pust, :pausgaben, :pvorsteuer, :pnetto, 0, 0, :pzahlungsart, :pkassa)"));
    for (const TKlasse& k : klassen) {
        // Only an exact 0 is skipped; a negative net amount gets its row.
        if (k.netto == 0)
            continue;
        // Drawn anew for each row: max() already sees the rows this transaction has inserted, so
        // with 41 as the highest number the first row gets 42 and the second 43.
        const int id = buch == TKassenbuch::Shop ? NextKassenbuchShopId(b.Firma, db) : NextKassenbuchGastroId(b.Firma, db);
        q.Param(QStringLiteral("pfirma"), b.Firma)
            .Param(QStringLiteral("pid"), id)
            .Param(QStringLiteral("pperiode"), b.Periode)
            .Param(QStringLiteral("pbeleg"), QString::number(b.Belegnummer))
            .Param(QStringLiteral("pdatum"), b.Datum)
            .Param(QStringLiteral("pvorgang"), b.Vorgang.left(50))
            .Param(QStringLiteral("peinnahmen"), einnahme ? k.netto + k.mwst : 0.0)
            .Param(QStringLiteral("psatz"), k.satz)
            .Param(QStringLiteral("pust"), einnahme ? k.mwst : 0.0)
            .Param(QStringLiteral("pausgaben"), einnahme ? 0.0 : k.netto + k.mwst)
            .Param(QStringLiteral("pvorsteuer"), einnahme ? 0.0 : k.mwst)
            .Param(QStringLiteral("pnetto"), einnahme ? 0.0 : k.netto)
            .Param(QStringLiteral("pzahlungsart"), zahlungsart)
            .Param(QStringLiteral("pkassa"), KassaWert(b.Kassa));
        q.ExecSQL();
    }
    t.Commit();
}

int NextId(TKassenbuch buch, int firma, const QSqlDatabase& db) {
    const QString tabelle = KassenbuchTabelle(buch);
    // The lock has to come before the reading: otherwise two tills could both read 41 and both
    // insert 42. It helps only while the caller's transaction is open and also inserts the row.
    LockKeyTable(db, tabelle);
    TQuery q(db, QStringLiteral("select max(ID_Kassenbuch) as MaxNummer from ") + tabelle + QStringLiteral(" where Firma = :pfirma"));
    q.Param(QStringLiteral("pfirma"), firma).Open();
    if (q.IsEmpty())
        return -1;
    // A firm without rows still yields one result row, holding NULL, and its numbers then start at
    // 1.
    return q.IsNull(QStringLiteral("MaxNummer")) ? 1 : q.AsInteger(QStringLiteral("MaxNummer")) + 1;
}

// Rounded because a sum of doubles can miss zero by a tiny fraction, and IsKassenstandShopNull and
// IsKassenstandGastroNull compare with exactly 0.
double Kassenstand(TKassenbuch buch, int firma, const QSqlDatabase& db, int kassa) { return RoundToCents(SaldoVor(db, buch, firma, {}, kassa)); }

// The keys of the presets that are no words, with what the page shows for them.
const QList<QPair<QString, QString>> kVorgangNamen = {{QStringLiteral("DifferenzSollIst"), QStringLiteral("Differenz Soll/Ist")},
                                                       {QStringLiteral("TrinkgeldAG"), QStringLiteral("Trinkgeld Arbeitgeber")},
                                                       {QStringLiteral("TrinkgeldAN"), QStringLiteral("Trinkgeld Arbeitnehmer")}};
} // namespace

QString KassenbuchVorgangText(const QString& vorgang) {
    for (const auto& [schluessel, text] : kVorgangNamen)
        if (vorgang.trimmed() == schluessel)
            return text;
    return vorgang;
}

QString KassenbuchVorgangSchluessel(const QString& text) {
    // Typed text matches regardless of case and outer blanks, so " differenz soll/ist " becomes
    // "DifferenzSollIst"; in the other direction, KassenbuchVorgangText ignores blanks but not
    // case. Text without a match comes back unchanged, blanks included.
    for (const auto& [schluessel, name] : kVorgangNamen)
        if (text.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return schluessel;
    return text;
}

bool IstKassenbuchAnfangsbestand(const QString& vorgang) {
    // SumKassenbuchAnfangsbestandZwischen lists the same two texts for its query; a further
    // opening text has to be added in both places.
    const QString v = vorgang.trimmed();
    return v == kAnfangsbestand || v == kEinlage;
}

QString KassenbuchTabelle(TKassenbuch buch) {
    return buch == TKassenbuch::Shop ? QStringLiteral("KassenbuchShop") : QStringLiteral("KassenbuchGastro");
}
QString KassenbuchArchiv(TKassenbuch buch) { return KassenbuchTabelle(buch) + QStringLiteral("Verschieben"); }

int NextKassenbuchShopId(int firma, const QSqlDatabase& db) { return NextId(TKassenbuch::Shop, firma, db); }
int NextKassenbuchGastroId(int firma, const QSqlDatabase& db) { return NextId(TKassenbuch::Gastro, firma, db); }

void BucheKassenbuchShopEinnahme(const TKassenbuchBuchung& b, const QSqlDatabase& db) {
    // Whatever IstBarzahlung accepts as cash for the retail till is stored as 0, because the sums
    // read only rows of kind 0. The other two posting functions pass the kind through unchanged.
    Buchen(TKassenbuch::Shop, b, true, IstBarzahlung(TAbrechnungsKasse::Shop, b.Zahlungsart) ? 0 : b.Zahlungsart, db);
}
void PostKassenbuchShopAusgabe(const TKassenbuchBuchung& b, const QSqlDatabase& db) { Buchen(TKassenbuch::Shop, b, false, b.Zahlungsart, db); }
void PostKassenbuchGastroEinnahme(const TKassenbuchBuchung& b, const QSqlDatabase& db) {
    Buchen(TKassenbuch::Gastro, b, true, b.Zahlungsart, db);
}

// Works with two queries: `belege` lists the till's open receipts, one result row each, and
// `gebucht` asks for each whether the cash book already holds it. A receipt that is not there is
// rebuilt as a TKassenbuchBuchung and posted through the function for its till. Because of that
// check, a second run does not post the same receipt again.
int NachbucheOffeneBelege(TAbrechnungsKasse kasse, int firma, int kassa, const QSqlDatabase& db) {
    const TKassenbuch buch = kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro;
    TTransaktion t(db);
    // Under the cash book's lock: a receipt saved meanwhile on this till posts itself after us, never twice.
    LockKeyTable(db, KassenbuchTabelle(buch));
    // The header values repeat in each row of a receipt; interim bills (negative numbers) are no sales.
    TQuery belege(db, QStringLiteral("select Periode_bv, Barverkauf_nr, min(Erfassung) as Erfassung, max(Zahlungsart) as Zahlungsart, "
                                     "max(BarBetrag) as BarBetrag, max(MWSTABetrag) as MWSTABetrag, max(MWSTBBetrag) as MWSTBBetrag, "
                                     "max(MWSTCBetrag) as MWSTCBetrag, max(MWSTDBetrag) as MWSTDBetrag, max(NettoABetrag) as NettoABetrag, "
                                     "max(NettoBBetrag) as NettoBBetrag, max(NettoCBetrag) as NettoCBetrag, "
                                     "max(NettoDBetrag) as NettoDBetrag, max(Hinweis) as Hinweis, max(KundeBruttoNetto) as KundeBruttoNetto from ") +
                          BelegTabelle(kasse) +
                          QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and Status = 0 and Barverkauf_nr > 0 "
                                         "group by Periode_bv, Barverkauf_nr order by min(Erfassung), Barverkauf_nr"));
    belege.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa);
    // The texts are part of the check, so a hand entry with the same period and number but another
    // text is not taken for the receipt's posting.
    TQuery gebucht(db, QStringLiteral("select count(*) as N from ") + KassenbuchTabelle(buch) +
                           QStringLiteral(" where Firma = :pfirma and Periode = :pperiode and Belegnummer = :pbeleg and Vorgang in "
                                          "(:pverkauf, :pstorno)") +
                           KassenbuchKassenBedingung(kassa));
    int n = 0;
    for (belege.Open(); !belege.Eof(); belege.Next()) {
        const int periode = belege.AsInteger(QStringLiteral("Periode_bv")), nummer = belege.AsInteger(QStringLiteral("Barverkauf_nr"));
        gebucht.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pperiode"), periode)
            .Param(QStringLiteral("pbeleg"), QString::number(nummer))
            .Param(QStringLiteral("pverkauf"), kKassenverkauf)
            .Param(QStringLiteral("pstorno"), kKassenverkaufStorno)
            .Param(QStringLiteral("pkassa"), kassa)
            .Open();
        if (gebucht.AsInteger(QStringLiteral("N")) > 0)
            continue;
        TKassenbuchBuchung b;
        b.Firma = firma;
        b.Periode = periode;
        b.Belegnummer = nummer;
        b.Zahlungsart = belege.AsInteger(QStringLiteral("Zahlungsart"));
        // The earliest Erfassung among the receipt's rows; sums limited by time therefore place
        // the late posting at the sale and not at the moment of this run.
        b.Datum = belege.AsDateTime(QStringLiteral("Erfassung"));
        b.Kassa = kassa;
        // A note that begins with "Storno" only changes the text of the posting. It is still
        // booked as income, with the amounts in the sign the receipt holds.
        b.Vorgang = belege.AsString(QStringLiteral("Hinweis")).startsWith(QStringLiteral("Storno")) ? kKassenverkaufStorno : kKassenverkauf;
        TBelegSummen& s = b.Summen;
        s.Gesamtbetrag = belege.AsFloat(QStringLiteral("BarBetrag"));
        s.MwstA = belege.AsFloat(QStringLiteral("MWSTABetrag"));
        s.MwstB = belege.AsFloat(QStringLiteral("MWSTBBetrag"));
        s.MwstC = belege.AsFloat(QStringLiteral("MWSTCBetrag"));
        s.MwstD = belege.AsFloat(QStringLiteral("MWSTDBetrag"));
        s.NettoA = belege.AsFloat(QStringLiteral("NettoABetrag"));
        s.NettoB = belege.AsFloat(QStringLiteral("NettoBBetrag"));
        s.NettoC = belege.AsFloat(QStringLiteral("NettoCBetrag"));
        s.NettoD = belege.AsFloat(QStringLiteral("NettoDBetrag"));
        // This flag makes Buchen store 0 % for each class, while net and VAT stay as the receipt
        // has them.
        s.OhneUst = belege.AsInteger(QStringLiteral("KundeBruttoNetto")) == 1;
        if (kasse == TAbrechnungsKasse::Shop)
            PostKassenbuchShopEinnahme(b, db);
        else
            PostKassenbuchGastroEinnahme(b, db);
        ++n;
    }
    t.Commit();
    // A run that finds every receipt in the cash book leaves no entry in the protocol.
    if (n > 0)
        WriteProtokoll(ProtokollText(QStringLiteral("Kassenbuch eingeschaltet: %1 Belege der Kassa %2 nachgebucht").arg(n).arg(kassa)));
    return n;
}

double SumKassenbuchUebertrag(const QDate& tag, TKassenbuch buch, int firma, const QSqlDatabase& db) {
    // The bound is midnight and excluded, so a row at exactly 00:00 of `tag` already belongs to
    // that day. The carry-over covers the whole firm, whichever till made the rows.
    return SaldoVor(db, buch, firma, Tagesbeginn(tag));
}
double SumKassenbuchAnfangsbestand(const QDateTime& zeit, TKassenbuch buch, int firma, const QSqlDatabase& db, int kassa) {
    // For 12:00:00 the bound is 11:59:59 and itself excluded: a row of 11:59:58 counts, one of
    // 11:59:59 does not.
    return SaldoVor(db, buch, firma, zeit.addSecs(-1), kassa);
}
double SumKassenbuchEinlagen(const QDate& von, const QDate& bis, TKassenbuch buch, int firma, const QSqlDatabase& db) {
    // From 1 to 3 May the range runs from 1 May 00:00 to before 4 May 00:00, so the last day
    // counts in full.
    return Summe(db, KassenbuchTabelle(buch), QStringLiteral("EinnahmenBrutto"), firma, Tagesbeginn(von), Tagesbeginn(bis.addDays(1)));
}
double SumKassenbuchEntnahmen(const QDate& von, const QDate& bis, TKassenbuch buch, int firma, const QSqlDatabase& db) {
    return Summe(db, KassenbuchTabelle(buch), QStringLiteral("AusgabenBrutto"), firma, Tagesbeginn(von), Tagesbeginn(bis.addDays(1)));
}
double SumKassenbuchEinlagenSeit(const QDateTime& zeit, TKassenbuch buch, int firma, const QSqlDatabase& db) {
    // Now() is the excluded end of the range: a row dated at this very moment or later is not
    // counted.
    return SumKassenbuchEinlagenZwischen(zeit, Now(), buch, firma, db);
}
double SumKassenbuchEntnahmenSeit(const QDateTime& zeit, TKassenbuch buch, int firma, const QSqlDatabase& db) {
    return SumKassenbuchEntnahmenZwischen(zeit, Now(), buch, firma, db);
}
double SumKassenbuchEinlagenZwischen(const QDateTime& von, const QDateTime& bis, TKassenbuch buch, int firma, const QSqlDatabase& db,
                                     int kassa) {
    return Summe(db, KassenbuchTabelle(buch), QStringLiteral("EinnahmenBrutto"), firma, von, bis, {}, kassa);
}
double SumKassenbuchEntnahmenZwischen(const QDateTime& von, const QDateTime& bis, TKassenbuch buch, int firma, const QSqlDatabase& db,
                                      int kassa) {
    return Summe(db, KassenbuchTabelle(buch), QStringLiteral("AusgabenBrutto"), firma, von, bis, {}, kassa);
}
double SumKassenbuchAnfangsbestandSeit(const QDateTime& zeit, TKassenbuch buch, int firma, const QSqlDatabase& db) {
    return SumKassenbuchAnfangsbestandZwischen(zeit, Now(), buch, firma, db);
}
double SumKassenbuchAnfangsbestandZwischen(const QDateTime& von, const QDateTime& bis, TKassenbuch buch, int firma,
                                           const QSqlDatabase& db, int kassa) {
    // The result is already contained in what SumKassenbuchEinlagenZwischen returns for the same
    // bounds, so adding the two would count the opening cash twice. The query compares the stored
    // text without trimming it; hand entries are trimmed before they are stored.
    return Summe(db, KassenbuchTabelle(buch), QStringLiteral("EinnahmenBrutto"), firma, von, bis, {kAnfangsbestand, kEinlage}, kassa);
}

double ReadKassenstandShop(int firma, const QSqlDatabase& db, int kassa) { return Kassenstand(TKassenbuch::Shop, firma, db, kassa); }
double ReadKassenstandGastro(int firma, const QSqlDatabase& db, int kassa) { return Kassenstand(TKassenbuch::Gastro, firma, db, kassa); }
bool IsKassenstandShopNull(int firma, const QSqlDatabase& db, int kassa) { return ReadKassenstandShop(firma, db, kassa) == 0; }
bool IsKassenstandGastroNull(int firma, const QSqlDatabase& db, int kassa) { return ReadKassenstandGastro(firma, db, kassa) == 0; }

QString KassenbuchKassenBedingung(int kassa, const QString& alias) {
    if (kassa <= 0)
        return QString();
    const QString spalte = alias.isEmpty() ? QStringLiteral("Kassa") : alias + QStringLiteral(".Kassa");
    // The parentheses hold the `or` together: without them "Firma = :pfirma and Kassa = :pkassa or
    // Kassa is null" would also let in rows of other firms. The text begins with " and", so it
    // must follow an existing condition; the alias "k" gives " and (k.Kassa = :pkassa or k.Kassa
    // is null)".
    return QStringLiteral(" and (") + spalte + QStringLiteral(" = :pkassa or ") + spalte + QStringLiteral(" is null)");
}

TKassenbuchListe KassenbuchListe(const QDate& von, const QDate& bis, bool nurBar, int firma) {
    TKassenbuchListe l;
    // One condition serves both views: the limit 0 keeps the cash rows, the limit 100 lets in the
    // kinds up to 100. The text carries neither the word "where" nor an order; whoever builds the
    // statement adds them.
    l.Where = QStringLiteral("Firma = :pfirma and Datum >= :pvondatum and Datum < :pbisdatum and Zahlungsart <= :pZahlungsart");
    l.Params = {{QStringLiteral("pfirma"), firma},
                {QStringLiteral("pvondatum"), Tagesbeginn(von)},
                {QStringLiteral("pbisdatum"), Tagesbeginn(bis.addDays(1))},
                {QStringLiteral("pZahlungsart"), nurBar ? 0 : 100}};
    return l;
}

// Each entry names the database column, its heading and the kind of value. Umsatzsteuer holds the
// rate in per cent, EnthalteneUmsatzsteuer the amount of VAT, although both are shown as Betrag.
QList<TExportSpalte> KassenbuchSpalten() {
    return {{QStringLiteral("Belegnummer"), QStringLiteral("Beleg"), TSpaltenart::Text},
            {QStringLiteral("Datum"), QStringLiteral("Datum"), TSpaltenart::DatumZeit},
            {QStringLiteral("Vorgang"), QStringLiteral("Vorgang"), TSpaltenart::Text},
            {QStringLiteral("Umsatzsteuer"), QStringLiteral("UST"), TSpaltenart::Betrag},
            {QStringLiteral("EinnahmenBrutto"), QStringLiteral("Einl. Brutto"), TSpaltenart::Betrag},
            {QStringLiteral("EnthalteneUmsatzsteuer"), QStringLiteral("enth. UST"), TSpaltenart::Betrag},
            {QStringLiteral("AusgabenBrutto"), QStringLiteral("Ausg. Brutto"), TSpaltenart::Betrag},
            {QStringLiteral("EnthalteneVorsteuer"), QStringLiteral("enth. Vorsteuer"), TSpaltenart::Betrag},
            {QStringLiteral("AusgabenNetto"), QStringLiteral("Ausg. Netto"), TSpaltenart::Betrag}};
}

TKassenbuchZeile HandeintragBetraege(const TKassenbuchHandeintrag& e) {
    TKassenbuchZeile z;
    const double brutto = RoundToCents(e.Brutto);
    // The VAT is taken out of the gross amount and not added to it: 10.00 at 20 % gives 10 * 20 /
    // 120 = 1.67. The net amount of a withdrawal is the rest, 8.33, so net and tax add up to the
    // gross amount to the cent.
    const double steuer = RoundToCents(brutto * e.Satz / (e.Satz + 100));
    if (e.Einlage) {
        z.EinnahmenBrutto = brutto;
        z.EnthalteneUmsatzsteuer = steuer;
    } else {
        z.AusgabenBrutto = brutto;
        z.EnthalteneVorsteuer = steuer;
        z.AusgabenNetto = RoundToCents(brutto - steuer);
    }
    return z;
}

bool EntnahmeUeberKassenstand(double entnahme, double kassenstand) {
    // Both sides are rounded first: with 50.00 in the drawer, 50.004 is still covered and 50.01 is
    // not. A withdrawal of 0 or less is never reported, even when the level is below zero.
    return RoundToCents(entnahme) > 0 && RoundToCents(entnahme) > RoundToCents(kassenstand);
}

// Runs in two stages. The checks and the TSE process data come first and can throw before a row
// exists; then the lambda given to SpeichereMitTse draws the number, inserts the row, records it
// with the TSE and adds the QR text to the row, in this order.
bool BucheKassenbuchHandeintrag(const TKassenbuchHandeintrag& e, const TKassenTseLage& tse, int firma, const QSqlDatabase& db) {
    if (e.Klasse < 0 || e.Klasse > 3)
        throw ETestException(kKeinSatzGewaehlt);
    // Has to stay ahead of the lambda, which dereferences tse.Tse as soon as KassenSichV is on.
    PruefeTseBereit(tse, kKassenbuchungWegenTse);
    QString prozessdaten;
    if (tse.KassenSichV) {
        TMwstSaetze saetze;
        // Read for the entry's own time, unlike in Buchen, so the slot follows the rates in force
        // at e.Datum.
        ReadMwstSaetze(firma, e.Datum, saetze, db);
        const std::optional<TTseSlot> slot = TseSlotDerKlasse(e.Klasse, saetze);
        if (!slot)
            throw ETestException(TseOhnePlatz(e.Satz));
        // The TSE gets a withdrawal as a negative amount: 50.00 taken out enters its slot and the
        // total as -50.00, while the row stores a positive 50.00 in AusgabenBrutto. Slot and total
        // are equal because a hand entry has a single rate.
        const double betrag = e.Einlage ? RoundToCents(e.Brutto) : -RoundToCents(e.Brutto);
        TTseBetraege betraege{};
        betraege[*slot] = betrag;
        prozessdaten = TseBelegProzessdaten(betraege, betrag, true);
    }
    const TKassenbuchZeile z = HandeintragBetraege(e);
    // The lambda hands the number of the TSE transaction back through `tseNummer`, which it leaves
    // untouched when KassenSichV is off.
    return SpeichereMitTse(db, QStringLiteral("Kassenbuch"), [&](qint64& tseNummer) {
        // Drawn inside the lambda, so that the number's lock and the insert belong to the same
        // transaction.
        const int id = NextId(e.Buch, firma, db);
        // Zahlungsart is a fixed 0 in this statement, so a hand entry is always a cash row and
        // counts in the cash level.
        TQuery q(db, QStringLiteral("insert into ") + KassenbuchTabelle(e.Buch) +
                         QStringLiteral(" (Firma, ID_Kassenbuch, Periode, Belegnummer, Datum, Vorgang, EinnahmenBrutto, Umsatzsteuer, "
                                        "EnthalteneUmsatzsteuer, AusgabenBrutto, EnthalteneVorsteuer, AusgabenNetto, Markierung, "
                                        "Sperrung, Zahlungsart, Kassa) values (:pfirma, :pid, :pperiode, :pbeleg, :pdatum, :pvorgang, "
                                        ":peinnahmen, :psatz, :pust, :pausgaben, :pvorsteuer, :pnetto, 0, 0, 0, :pkassa)"));
        q.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pid"), id)
            .Param(QStringLiteral("pperiode"), e.Periode)
            .Param(QStringLiteral("pbeleg"), e.Beleg.trimmed().left(50))
            .Param(QStringLiteral("pdatum"), e.Datum)
            .Param(QStringLiteral("pvorgang"), e.Vorgang.trimmed().left(50))
            .Param(QStringLiteral("peinnahmen"), z.EinnahmenBrutto)
            .Param(QStringLiteral("psatz"), e.Satz)
            .Param(QStringLiteral("pust"), z.EnthalteneUmsatzsteuer)
            .Param(QStringLiteral("pausgaben"), z.AusgabenBrutto)
            .Param(QStringLiteral("pvorsteuer"), z.EnthalteneVorsteuer)
            .Param(QStringLiteral("pnetto"), z.AusgabenNetto)
            .Param(QStringLiteral("pkassa"), KassaWert(e.Kassa));
        q.ExecSQL();
        // Last before the commit: the TSE transaction is the one step that cannot be taken back.
        if (tse.KassenSichV) {
            // The same `endtyp` and `prozessdaten` go into the recording and into the QR text; if
            // they differed, the text kept with the row would not describe what was recorded.
            const QString endtyp = TseProzesstyp(ptSonstigerVorgang);
            const TTseAufzeichnung a = ZeichneTseAuf(*tse.Tse, tse.ClientID, TseProzesstyp(ptKassenbeleg), endtyp, prozessdaten);
            tseNummer = a.Start.TransactionNumber;
            SpeichereKassenbuchTse(e.Buch, firma, id, TseQrTextDer(a, *tse.Tse, tse.ClientID, endtyp, prozessdaten), db);
        }
    });
}

void SpeichereKassenbuchTse(TKassenbuch buch, int firma, int id, const QString& qrText, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("update ") + KassenbuchTabelle(buch) +
                     QStringLiteral(" set JWSString = :pqr where Firma = :pfirma and ID_Kassenbuch = :pid"));
    // ID_Kassenbuch is counted per firm, so the firm belongs in the condition: the number alone
    // could match rows of several firms.
    q.Param(QStringLiteral("pqr"), qrText).Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pid"), id);
    // The movement was written just before in the same transaction: without it the record would be lost.
    if (q.ExecSQL() != 1)
        throw ETestException(QStringLiteral("Die TSE-Daten der Kassenbuchung %1 konnten nicht gespeichert werden!").arg(id));
}

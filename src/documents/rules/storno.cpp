/*
 * Cancels a stored invoice by writing a copy of its rows under a new number with Status 52 and
 * negated amounts, then books the goods and the statistics back and marks the old invoice as
 * cancelled. Rows travel as maps keyed by lower-case column name, so the copy follows the table's
 * columns without listing them. There is no stored link between the two invoices: an earlier
 * cancellation is recognised by fields that the copy leaves unchanged. StornoErzeugen wraps
 * SchreibeStorno in RunInTransaction, while StornoDerRechnung just looks for an existing
 * cancellation.
 */
#include "documents/rules/storno.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/numbering.h"
#include "core/rules/statistics.h"
#include "core/rules/stock.h"
#include "core/session.h"

#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace {

constexpr int kGroessen = 30;
constexpr int kStatusStorno = 52;

// The stored amounts a cancellation carries negated; prices, discounts and purchase prices keep their sign.
const QSet<QString>& NegierteSpalten() {
    // Built once on first use. The names are in lower case because they are compared with the keys
    // made by LeseZeile; a name with a capital letter would never match.
    static const QSet<QString> spalten = [] {
        QSet<QString> s{QStringLiteral("menge"), QStringLiteral("gesamt"), QStringLiteral("rechnungsbetrag"),
                        QStringLiteral("skontobasis"), QStringLiteral("skontobetrag")};
        for (int i = 1; i <= kGroessen; ++i)
            s << QStringLiteral("menge%1").arg(i);
        for (const char* k : {"a", "b", "c", "d"}) {
            s << QStringLiteral("mwst%1betrag").arg(QLatin1String(k)) << QStringLiteral("mwst%1betrag_o").arg(QLatin1String(k))
              << QStringLiteral("mwst%1netto").arg(QLatin1String(k));
        }
        return s;
    }();
    return spalten;
}

// Null stays null, so an unset amount does not become 0. Zero is returned as plain 0.0 because
// negating it would give -0.0; 12.5 becomes -12.5.
QVariant Negiert(const QVariant& v) {
    if (v.isNull())
        return v;
    const double d = v.toDouble();
    return QVariant(d == 0.0 ? 0.0 : -d);
}

// A null that still carries the QDateTime type, used to bind empty date columns.
QVariant LeeresDatum() { return QVariant(QMetaType::fromType<QDateTime>()); }

// One stored row by lower-case column name (the servers differ in how they spell the names back).
using TZeile = QVariantMap;

// Reads the record the query stands on and does not move it; the caller advances.
TZeile LeseZeile(TQuery& q) {
    TZeile z;
    const QSqlRecord r = q.Raw().record();
    for (int i = 0; i < r.count(); ++i)
        z.insert(r.fieldName(i).toLower(), q.Raw().value(i));
    return z;
}

// A null or absent column reads as 0 here and as empty text in Text, so a row without a delivery
// note number counts as number 0.
int Int(const TZeile& z, const char* feld) { return z.value(QString::fromLatin1(feld)).toInt(); }
double Zahl(const TZeile& z, const char* feld) { return z.value(QString::fromLatin1(feld)).toDouble(); }
QString Text(const TZeile& z, const char* feld) { return z.value(QString::fromLatin1(feld)).toString(); }

// The cancellation of the invoice whose first row is `erste`, or -1: a Status 52 row that copies it.
int VorhandenerStorno(const TZeile& erste, int firma, const QSqlDatabase& db) {
    // The search uses fields that SchreibeStorno copies unchanged; changing one of them in the
    // copy would hide earlier cancellations from this check. A null entry time needs its own
    // condition, since "= null" is never true in SQL.
    const QVariant erfasst = erste.value(QStringLiteral("erfassungzeit"));
    TQuery q(db, QStringLiteral("select Rechnung_nr from Artikelpositionen where Firma = :f and Status = :s and Kunde = :k and "
                                "Rechnungsempfaenger = :r and Artikel = :a and Position_X = :x and Periode_ls = :pl and "
                                "Lieferschein_nr = :ln and ") +
                     (erfasst.isNull() ? QStringLiteral("Erfassungzeit is null") : QStringLiteral("Erfassungzeit = :e")));
    q.Param(QStringLiteral("f"), firma).Param(QStringLiteral("s"), kStatusStorno)
        .Param(QStringLiteral("k"), Int(erste, "kunde")).Param(QStringLiteral("r"), Int(erste, "rechnungsempfaenger"))
        .Param(QStringLiteral("a"), Text(erste, "artikel")).Param(QStringLiteral("x"), Int(erste, "position_x"))
        .Param(QStringLiteral("pl"), Int(erste, "periode_ls")).Param(QStringLiteral("ln"), Int(erste, "lieferschein_nr"));
    // Bound only when the placeholder is in the statement, which is the case for a non-null entry
    // time.
    if (!erfasst.isNull())
        q.Param(QStringLiteral("e"), erfasst);
    q.Open();
    return q.IsEmpty() ? -1 : q.AsInteger(QStringLiteral("Rechnung_nr"));
}

// Where the row's goods left the stock: whether they did, and from which store the history names.
struct TAbbuchung {
    bool Gebucht = false;
    // Empty when the history has no matching row or names no store; SchreibeStorno then falls back
    // to the store of the order.
    std::optional<int> Lagerort;
};

TAbbuchung Abbuchung(const TZeile& z, const TStornoAuftrag& auftrag, const QSqlDatabase& db) {
    // Rows that came from a delivery note are looked up under the note's period and number, other
    // rows under those of the invoice being cancelled.
    const bool ausLieferschein = Int(z, "lieferschein_nr") != 0;
    TQuery q(db);
    if (ausLieferschein) {
        q.SetSQL(QStringLiteral("select LagerortID from LagerChronologie where Firma = :f and Artikel = :a and Periode_ls = :p and "
                                "Lieferschein_nr = :n and Menge < 0 order by ID"));
        q.Param(QStringLiteral("p"), Int(z, "periode_ls")).Param(QStringLiteral("n"), Int(z, "lieferschein_nr"));
    } else {
        q.SetSQL(QStringLiteral("select LagerortID from LagerChronologie where Firma = :f and Artikel = :a and Periode_re = :p and "
                                "Rechnung_nr = :n and Menge < 0 order by ID"));
        q.Param(QStringLiteral("p"), auftrag.Periode).Param(QStringLiteral("n"), auftrag.Nummer);
    }
    q.Param(QStringLiteral("f"), auftrag.Firma).Param(QStringLiteral("a"), Text(z, "artikel"));
    q.Open();
    TAbbuchung a;
    // The query is ordered by ID, so the store of the earliest matching withdrawal is taken.
    if (!q.IsEmpty() && !q.IsNull(QStringLiteral("LagerortID")))
        a.Lagerort = q.AsInteger(QStringLiteral("LagerortID"));
    // Delivery-note rows count as booked even without a history entry. An invoice row counts when
    // an entry exists; without one it counts only if the history is switched off and the order has
    // Lagerabbuchen set.
    if (ausLieferschein)
        a.Gebucht = true;
    else if (!q.IsEmpty())
        a.Gebucht = true;
    else
        // A kept history without the invoice's booking: the invoice took nothing out of stock.
        a.Gebucht = !Session().LagerchronologieEnabled && auftrag.Lagerabbuchen;
    return a;
}

} // namespace

QString StornoHinweis(int rechnungNr) { return QStringLiteral("Storno von Rechnung Nr. ") + QString::number(rechnungNr); }

// Gives -1 both for an invoice that does not exist and for one that is not cancelled. It sorts the
// rows as SchreibeStorno does, so both compare the same first row.
int StornoDerRechnung(int firma, int periode, int nummer, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select * from Artikelpositionen where Firma = :pfirma and Periode_re = :pperiode and "
                                "Rechnung_nr = :prechnung and Status >= 50 order by Position_X, ID_Artikelpositionen"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("prechnung"), nummer);
    q.Open();
    if (q.IsEmpty())
        return -1;
    const TZeile erste = LeseZeile(q);
    q.Close();
    return VorhandenerStorno(erste, firma, db);
}

TStornoErgebnis SchreibeStorno(const TStornoAuftrag& auftrag, const QSqlDatabase& db) {
    TTransaktion t(db);
    // Every writer of stored positions draws its keys under this lock; the check for an earlier
    // cancellation runs under it too, so two workstations cannot cancel one invoice twice.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));

    // All rows are read into memory and the query goes out of scope before the first insert into
    // the same table.
    std::vector<TZeile> zeilen;
    QStringList spalten;
    {
        TQuery q(db, QStringLiteral("select * from Artikelpositionen where Firma = :pfirma and Periode_re = :pperiode and "
                                    "Rechnung_nr = :prechnung and Status >= 50 order by Position_X, ID_Artikelpositionen"));
        q.Param(QStringLiteral("pfirma"), auftrag.Firma).Param(QStringLiteral("pperiode"), auftrag.Periode)
            .Param(QStringLiteral("prechnung"), auftrag.Nummer);
        q.Open();
        // The column list comes from the result itself, so the insert covers the columns the table
        // has on this database.
        const QSqlRecord r = q.Raw().record();
        for (int i = 0; i < r.count(); ++i)
            spalten << r.fieldName(i);
        for (; !q.Eof(); q.Next())
            zeilen.push_back(LeseZeile(q));
    }
    if (zeilen.empty())
        throw ETestException(QStringLiteral("Rechnung %1 wurde nicht gefunden!").arg(auftrag.Nummer));
    // The query takes Status 50 and above and thus also finds cancellations, which have to be
    // refused here.
    for (const TZeile& z : zeilen)
        if (Int(z, "status") == kStatusStorno)
            throw ETestException(QStringLiteral("Eine Stornorechnung kann nicht storniert werden!"));
    if (const int frueher = VorhandenerStorno(zeilen.front(), auftrag.Firma, db); frueher >= 0)
        throw ETestException(QStringLiteral("Rechnung %1 wurde bereits storniert (Storno Nr. %2)!").arg(auftrag.Nummer).arg(frueher));

    TStornoErgebnis ergebnis;
    // The cancellation belongs to the current invoice period, which may differ from that of the
    // cancelled invoice. The number is drawn after the checks, so a refused request does not use
    // one up.
    ergebnis.Periode = GetAktuellePeriode(baRechnung, auftrag.Firma, db);
    ergebnis.Nummer = ZieheBelegNummer(baRechnung, auftrag.Firma, ergebnis.Periode, db);

    QStringList marken;
    // The marker is "p" plus the lower-case column name, for example Rechnung_nr gives
    // :prechnung_nr. The Param calls in the loop build the same name and must stay in step.
    for (const QString& s : spalten)
        marken << QStringLiteral(":p") + s.toLower();
    TQuery einfuegen(db, QStringLiteral("insert into Artikelpositionen (") + spalten.join(QStringLiteral(", ")) +
                             QStringLiteral(") values (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')'));

    const QDateTime heute(Date(), QTime(0, 0));
    // Taken once, so all stock history entries of this cancellation carry the same time.
    const QDateTime jetzt = Now();
    // The first key is fetched once and then counted up locally, which depends on the key table
    // lock taken above.
    int id = NextPositionId(baRechnung, db);
    for (const TZeile& alt : zeilen) {
        // Works on a copy because `alt` is still needed with its original values for the stock
        // lookup and the statistics.
        TZeile neu = alt;
        for (auto it = neu.begin(); it != neu.end(); ++it)
            if (NegierteSpalten().contains(it.key()))
                it.value() = Negiert(it.value());
        // The replacements follow the negation, so the values set here are stored exactly as
        // given.
        neu.insert(QStringLiteral("id_artikelpositionen"), id++);
        neu.insert(QStringLiteral("periode_re"), ergebnis.Periode);
        neu.insert(QStringLiteral("rechnung_nr"), ergebnis.Nummer);
        neu.insert(QStringLiteral("status"), kStatusStorno);
        neu.insert(QStringLiteral("hinweis"), StornoHinweis(auftrag.Nummer));
        neu.insert(QStringLiteral("rechnungsdatum"), heute);
        neu.insert(QStringLiteral("valutadatum"), heute);
        // Unpaid and never due: nothing is owed on a cancellation, so it has nothing to dun.
        neu.insert(QStringLiteral("zahlungsstatus"), QStringLiteral("Keine Zahlung"));
        neu.insert(QStringLiteral("rechnungsbetrag_bezahlt"), 0.0);
        neu.insert(QStringLiteral("bezahltam"), LeeresDatum());
        neu.insert(QStringLiteral("zahlungbis"), LeeresDatum());
        neu.insert(QStringLiteral("skontogueltigbis"), LeeresDatum());
        for (const QString& s : spalten)
            einfuegen.Param(QStringLiteral("p") + s.toLower(), neu.value(s.toLower()));
        einfuegen.ExecSQL();
        ++ergebnis.Zeilen;

        const QString artikel = Text(alt, "artikel");
        // Rows without an article are copied to the cancellation but touch neither stock nor
        // statistics.
        if (artikel.trimmed().isEmpty())
            continue;
        // Negated from the old row, while the sizes below come from `neu` and are negated already,
        // so the signs agree: 3 pieces split 2 and 1 give -3 with -2 and -1.
        const double menge = -Zahl(alt, "menge");
        if (const TAbbuchung ab = Abbuchung(alt, auftrag, db); ab.Gebucht) {
            TGroessenArray groessen{};
            // The array counts from 0 and the columns from 1, so groessen[0] holds menge1.
            for (int i = 0; i < kGroessen; ++i)
                groessen[i] = neu.value(QStringLiteral("menge%1").arg(i + 1)).toDouble();
            TLagerChronologieZeile c;
            c.Angestellter = Session().CurrentUser;
            c.ZeitStempel = jetzt;
            c.Firma = auftrag.Firma;
            c.Periode_re = ergebnis.Periode;
            c.Rechnung_nr = ergebnis.Nummer;
            c.Anmerkung = QStringLiteral("Lagerzubuchung Rechnung Storno");
            // The store named by the history wins, so the goods are booked where they were taken
            // from even if the order names another store.
            const int lagerort = ab.Lagerort.value_or(auftrag.Lagerort);
            c.LagerortID = lagerort;
            BookLagerbestandMitChronologie(artikel, groessen, lagerort, menge, c, db);
        }
        TStatistikPosten posten;
        // The statistics are corrected on the original delivery date, not on the day of the
        // cancellation.
        posten.Datum = DateTimeFromVariant(alt.value(QStringLiteral("lieferdatum"))).date();
        // The minus sign sits in the quantity alone; price, purchase price and discount keep their
        // sign, since negating them too would cancel it out.
        posten.Menge = menge;
        posten.Preis = Zahl(alt, "preis");
        posten.Einkaufspreis = Zahl(alt, "einkaufspreis");
        posten.Rabatt = Zahl(alt, "rabatt");
        const TKundenNr kunde(Int(alt, "kunde")), empfaenger(Int(alt, "rechnungsempfaenger"));
        UpdateArtikelstatistik(auftrag.Firma, TArtikelNr(artikel), kunde, posten, empfaenger, db);
        UpdateKundenstatistik(auftrag.Firma, kunde, TArtikelNr(artikel), posten, empfaenger, db);
    }
    // The cancelled invoice's claim is settled: it leaves the overdue marks and is never dunned.
    TQuery(db, QStringLiteral("update Artikelpositionen set ZahlungsStatus = :pstatus where Firma = :pfirma and "
                              "Periode_re = :pperiode and Rechnung_nr = :prechnung and Status >= 50 and Status <> 52"))
        .Param(QStringLiteral("pstatus"), kZahlungsStatusStorniert)
        .Param(QStringLiteral("pfirma"), auftrag.Firma)
        .Param(QStringLiteral("pperiode"), auftrag.Periode)
        .Param(QStringLiteral("prechnung"), auftrag.Nummer)
        .ExecSQL();
    // The refusals above throw before this point, so the copied rows, the bookings and the new
    // payment status are committed together or not at all.
    t.Commit();
    return ergebnis;
}

std::optional<TStornoErgebnis> StornoErzeugen(const TStornoAuftrag& auftrag, const std::function<void(const QString&)>& status,
                                              const QSqlDatabase& db) {
    std::optional<TStornoErgebnis> ergebnis;
    // The returned flag decides, not `ergebnis`: the lambda may already have filled it when the
    // transaction fails afterwards.
    if (!RunInTransaction(db, QStringLiteral("Rechnungsstorno"), [&] { ergebnis = SchreibeStorno(auftrag, db); }, status))
        return std::nullopt;
    return ergebnis;
}

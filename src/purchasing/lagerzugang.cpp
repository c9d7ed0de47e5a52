/*
 * Books the goods of a purchase order into stock and keeps the order rows in step with what
 * arrived. A dialog resets the working columns, reads its grid rows and stores the user's choices
 * in Bestellungen. The booking then reads that table again under lock, so the database, not the
 * grid, carries the choices from one step to the next. For each row, stock moves first, then the
 * delivered quantity, then a new purchase price, and one commit ends the run. The remaining
 * functions close, query or delete an order through the same three-part key.
 */
#include "purchasing/lagerzugang.h"
#include "purchasing/lagerortregeln.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/stock.h"

#include <QList>

namespace {

// Starts with a space because it is appended directly to a statement. The columns carry no alias,
// so it suits updates and deletes on Bestellungen alone; the joined queries spell the condition
// out with the prefix B.
const QString kEineBestellung = QStringLiteral(" where Firma = :pfirma and Periode_be = :pperiode and Bestell_nr = :pbestellung");

// The SQL must contain placeholders with exactly these three names. Returning the same query lets
// callers chain Open or ExecSQL.
TQuery& BindeBestellung(TQuery& q, const TBestellSchluessel& b) {
    return q.Param(QStringLiteral("pfirma"), b.Firma).Param(QStringLiteral("pperiode"), b.Periode).Param(QStringLiteral("pbestellung"), b.Nummer);
}

// SQLite has no "for update" clause and would reject the statement, so it gets an empty suffix
// there.
QString ForUpdate(const QSqlDatabase& db) {
    return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update");
}

// A snapshot of one order row as read at the start of the booking. It is not updated while
// booking, so its values remain the old state that later steps calculate from and compare with.
struct TZugangsZeile {
    int Id = 0;
    QString Artikel;
    int Lieferant = 0;
    double Menge = 0.0;
    // Also serves as the expected old value in the update of SchreibeGeliefert.
    double BereitsGeliefert = 0.0;
    double TeilMenge = 0.0;
    double NeuerEinkaufspreis = 0.0;
    // Index 0 holds column Menge1 and index 29 holds Menge30.
    TGroessenArray Mengen{};
    bool Lagerfuehrung = false;
};

// The rows of the order whose article and supplier still exist, in position order, locked until the
// transaction ends.
QList<TZugangsZeile> LeseZeilen(const TBestellSchluessel& b, const QSqlDatabase& db) {
    // Builds the list of the thirty size columns; each piece brings its own leading comma because
    // it follows the fixed columns.
    QString mengen;
    for (int i = 1; i <= 30; ++i)
        mengen += QStringLiteral(", B.Menge%1").arg(i);
    TQuery q(db, QStringLiteral("select B.ID_Bestellpositionen, B.Artikel, B.Lieferant, B.Menge, B.BereitsGeliefert, B.BE_TeilMenge, "
                                "B.NeuerEinkaufspreis, A.Lagerfuehrung") +
                     mengen +
                     QStringLiteral(" from Bestellungen B inner join Artikelstamm A on A.Artikel = B.Artikel"
                                    " inner join Lieferanten L on L.Lieferant = B.Lieferant"
                                    " where B.Firma = :pfirma and B.Periode_be = :pperiode and B.Bestell_nr = :pbestellung"
                                    " order by B.Position_X, B.ID_Bestellpositionen") +
                     ForUpdate(db));
    // Opening the query is what takes the row locks, so the caller must already be inside its
    // transaction.
    BindeBestellung(q, b).Open();
    QList<TZugangsZeile> zeilen;
    for (; !q.Eof(); q.Next()) {
        TZugangsZeile z;
        z.Id = q.AsInteger(QStringLiteral("ID_Bestellpositionen"));
        z.Artikel = q.AsString(QStringLiteral("Artikel"));
        z.Lieferant = q.AsInteger(QStringLiteral("Lieferant"));
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        z.BereitsGeliefert = q.AsFloat(QStringLiteral("BereitsGeliefert"));
        z.TeilMenge = q.AsFloat(QStringLiteral("BE_TeilMenge"));
        z.NeuerEinkaufspreis = q.AsFloat(QStringLiteral("NeuerEinkaufspreis"));
        // Only the value 1 marks an article as kept in stock; any other number counts as not kept.
        z.Lagerfuehrung = q.AsInteger(QStringLiteral("Lagerfuehrung")) == 1;
        for (int i = 0; i < 30; ++i)
            z.Mengen[i] = q.AsFloat(QStringLiteral("Menge%1").arg(i + 1));
        zeilen << z;
    }
    return zeilen;
}

// Turns a receipt into one stock booking with its history record. The caller passes quantities as
// received; the sign is reversed here, for the sizes and the total alike. A total of 6 is
// therefore handed on as -6, and a negative quantity takes goods out again.
void BucheBestand(const TZugangsZeile& z, double menge, const TGroessenArray& groessen, int lagerortId, const TBestellSchluessel& b,
                  const QSqlDatabase& db) {
    TLagerChronologieZeile chronik;
    // A negative store number is recorded as 0 in the history, while the booking call below still
    // receives the original number.
    chronik.LagerortID = lagerortId < 0 ? 0 : lagerortId;
    chronik.Angestellter = Session().CurrentUser;
    chronik.ZeitStempel = Now();
    chronik.Firma = b.Firma;
    chronik.Anmerkung = QStringLiteral("Lagerzugang Bestellung %1").arg(b.Nummer);
    // The stock routine takes what leaves the stock: a receipt is negative.
    TGroessenArray abgang{};
    for (int i = 0; i < 30; ++i)
        abgang[i] = -groessen[i];
    BookLagerbestandMitChronologie(z.Artikel, abgang, lagerortId, -menge, chronik, db);
}

// Writes the delivered quantity, naming the one it read, and the chosen quantity it used up.
void SchreibeGeliefert(const TZugangsZeile& z, double geliefert, bool teilMengeLeeren, const QSqlDatabase& db) {
    // The condition on the old quantity guards against overwriting another booking. If 4 was read
    // but the row now holds 6, no row matches and the update count is 0. Coalesce lets a row with
    // a null quantity match a read value of 0.
    TQuery u(db, QStringLiteral("update Bestellungen set BereitsGeliefert = :pgeliefert") +
                     (teilMengeLeeren ? QStringLiteral(", BE_TeilMenge = 0") : QString()) +
                     QStringLiteral(" where ID_Bestellpositionen = :pid and coalesce(BereitsGeliefert, 0) = :palt"));
    u.Param(QStringLiteral("pgeliefert"), geliefert).Param(QStringLiteral("pid"), z.Id).Param(QStringLiteral("palt"), z.BereitsGeliefert);
    // The stock has already been moved at this point, so the exception matters: it leaves
    // BucheLagerzugang before its commit.
    if (u.ExecSQL() != 1)
        throw EKonflikt(QStringLiteral("Die Bestellposition von Artikel %1 wurde inzwischen an einem anderen Arbeitsplatz gebucht.").arg(z.Artikel));
}

// Sets the article's general purchase price and, in the same statement, the price of whichever
// supplier slot matches the row. With supplier 7 stored as Lieferant2, Einkaufspreis and
// Lieferant2Einkaufspreis change and the first slot keeps its price. If neither slot matches, only
// the general price changes.
void UebernimmPreis(const TZugangsZeile& z, const QSqlDatabase& db) {
    TQuery u(db, QStringLiteral("update Artikelstamm set Einkaufspreis = :ppreis,"
                                " Lieferant1Einkaufspreis = case when Lieferant1 = :plief1 then :ppreis1 else Lieferant1Einkaufspreis end,"
                                " Lieferant2Einkaufspreis = case when Lieferant2 = :plief2 then :ppreis2 else Lieferant2Einkaufspreis end"
                                " where Artikel = :partikel"));
    u.Param(QStringLiteral("ppreis"), z.NeuerEinkaufspreis)
        .Param(QStringLiteral("plief1"), z.Lieferant)
        .Param(QStringLiteral("ppreis1"), z.NeuerEinkaufspreis)
        .Param(QStringLiteral("plief2"), z.Lieferant)
        .Param(QStringLiteral("ppreis2"), z.NeuerEinkaufspreis)
        .Param(QStringLiteral("partikel"), z.Artikel);
    u.ExecSQL();
}

} // namespace

void BucheLagerzugang(const TBestellSchluessel& bestellung, TZugangsArt art, int lagerortId, const QSqlDatabase& db) {
    // The single commit stands at the very end, so an exception on any row leaves before the rows
    // handled earlier are committed. A negative store number skips the store check below.
    TTransaktion t(db);
    // Goods booked into a store nobody keeps would count in the article's total and on no shelf.
    if (Session().LagerorteAktiv && lagerortId >= 0 && !LagerortVorhanden(lagerortId, db))
        throw ETestException(QStringLiteral("Den Lagerort Nr. %1 gibt es nicht: bitte einen der angelegten Lagerorte wählen.").arg(lagerortId));
    // Must be read after the transaction has begun, because the quantities below are calculated
    // from these rows and have to stay locked until the commit.
    const QList<TZugangsZeile> zeilen = LeseZeilen(bestellung, db);
    for (const TZugangsZeile& z : zeilen) {
        if (art == TZugangsArt::Alle) {
            if (z.Lagerfuehrung) {
                // With Menge 10 and BereitsGeliefert 4, 6 are booked and 10 is written as
                // delivered. If more was delivered than ordered, the difference is negative and
                // the surplus leaves the stock again.
                const double offen = z.Menge - z.BereitsGeliefert;
                // Sizes go in with the first booking only: a row already partly booked cannot say which.
                const TGroessenArray groessen = z.BereitsGeliefert == 0.0 ? z.Mengen : TGroessenArray{};
                bool groessenDa = false;
                for (double g : groessen)
                    groessenDa = groessenDa || g != 0.0;
                // Sizes can cancel out, such as 2 and -2, so a total of 0 alone does not prove
                // that there is nothing to book.
                if (offen != 0.0 || groessenDa)
                    BucheBestand(z, offen, groessen, lagerortId, bestellung, db);
                if (offen != 0.0)
                    SchreibeGeliefert(z, z.Menge, false, db);
            }
        } else {
            // Leaves the whole row alone, so a new price entered without a chosen quantity is not
            // taken over in a partial booking.
            if (z.TeilMenge == 0.0)
                continue;
            if (z.Lagerfuehrung) {
                // The empty size array books the total only, since BE_TeilMenge does not say which
                // sizes arrived.
                BucheBestand(z, z.TeilMenge, TGroessenArray{}, lagerortId, bestellung, db);
                // With 4 delivered and 3 chosen, this writes 7 and clears the 3 in the same
                // update.
                SchreibeGeliefert(z, z.BereitsGeliefert + z.TeilMenge, true, db);
            }
        }
        // Zero means that no new price was entered. Articles not kept in stock also reach this
        // point and get their new price.
        if (z.NeuerEinkaufspreis != 0.0)
            UebernimmPreis(z, db);
    }
    // The status update has no joins, so it also closes rows that LeseZeilen left out because
    // their article or supplier no longer exists.
    if (art == TZugangsArt::Alle)
        BestellungAlsFertigMarkieren(bestellung, db);
    t.Commit();
}

bool LagerzugangBuchen(const TBestellSchluessel& bestellung, TZugangsArt art, int lagerortId, const QSqlDatabase& db) {
    const QString operation = art == TZugangsArt::Alle ? QStringLiteral("Lagerzubuchen (Alle)") : QStringLiteral("Lagerzubuchen (gewählt)");
    // The success message appears only after the transaction wrapper has returned true.
    if (!RunInTransaction(db, operation, [&] { BucheLagerzugang(bestellung, art, lagerortId, db); }))
        return false;
    ShowMessage(QStringLiteral("Mengen wurden ins Lager gebucht"));
    return true;
}

// The booking reads both columns from the table, so values left from an earlier session would
// otherwise be booked with the next partial receipt. An order without rows is not an error here.
void LagerzugangArbeitswerteZuruecksetzen(const TBestellSchluessel& bestellung, const QSqlDatabase& db) {
    TQuery a(db, QStringLiteral("update Bestellungen set BE_TeilMenge = 0") + kEineBestellung);
    BindeBestellung(a, bestellung).ExecSQL();
    TQuery p(db, QStringLiteral("update Bestellungen set NeuerEinkaufspreis = 0") + kEineBestellung);
    BindeBestellung(p, bestellung).ExecSQL();
}

// Status 50 is also the limit from which BestellungLoeschenFrage asks its stronger question.
void BestellungAlsFertigMarkieren(const TBestellSchluessel& bestellung, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("update Bestellungen set Status = 50") + kEineBestellung);
    BindeBestellung(q, bestellung).ExecSQL();
}

// A count returns one row even when nothing matches, so the result is read without an end check.
// Articles whose ID_GS is negative or null do not count.
bool BestellungHatGroessenschema(const TBestellSchluessel& bestellung, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select count(*) as Anzahl from Bestellungen B inner join Artikelstamm A on A.Artikel = B.Artikel"
                                " where B.Firma = :pfirma and B.Periode_be = :pperiode and B.Bestell_nr = :pbestellung and A.ID_GS >= 0"));
    BindeBestellung(q, bestellung).Open();
    return q.AsInteger(QStringLiteral("Anzahl")) > 0;
}

// Today's date is passed in, so the result depends on the arguments alone.
QDate UebersichtAbDatum(int anzeige, const QDate& heute, const QDate& minDatum) {
    return anzeige == 0 ? minDatum : heute.addDays(-180);
}

// Status 49 still gets the plain question; 50 and everything above get the stronger one.
QString BestellungLoeschenFrage(int status) {
    return status < 50 ? QStringLiteral("Bestellung wirklich löschen ?")
                       : QStringLiteral("Die Bestellung wurde bereits abgeschlossen!\r\rBestellung wirklich löschen?");
}

// The right is checked before the transaction starts. Deleting no row counts as a conflict, so the
// log line is written only after rows were really removed. False covers both a missing right and a
// failed run.
bool BestellungLoeschen(const TBestellSchluessel& bestellung, const QSqlDatabase& db) {
    if (!Session().UserRights[brBE_Loeschen]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Bestellungen zu löschen!"));
        return false;
    }
    const bool ok = RunInTransaction(db, QStringLiteral("Bestellung löschen"), [&] {
        TQuery q(db, QStringLiteral("delete from Bestellungen") + kEineBestellung);
        if (BindeBestellung(q, bestellung).ExecSQL() == 0)
            throw EKonflikt(QStringLiteral("Die Bestellung %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.").arg(bestellung.Nummer));
        WriteProtokoll(ProtokollText(QStringLiteral("Bestellung %1 (Firma %2;Periode %3) wurde gelöscht")
                                         .arg(bestellung.Nummer)
                                         .arg(bestellung.Firma)
                                         .arg(bestellung.Periode)));
    });
    if (ok)
        ShowMessage(QStringLiteral("Bestellung wurde gelöscht."));
    return ok;
}

// Uses the same joins and order as LeseZeilen, so the grid lists the rows a booking would process.
// It takes no locks; the booking reads the quantities afresh.
QList<TLagerzugangZeile> LeseLagerzugangZeilen(const TBestellSchluessel& bestellung, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select B.ID_Bestellpositionen, B.Artikel, A.Name_AR, B.Menge, B.BereitsGeliefert, B.BE_TeilMenge, B.NeuerEinkaufspreis"
                                " from Bestellungen B inner join Artikelstamm A on A.Artikel = B.Artikel"
                                " inner join Lieferanten L on L.Lieferant = B.Lieferant"
                                " where B.Firma = :pfirma and B.Periode_be = :pperiode and B.Bestell_nr = :pbestellung"
                                " order by B.Position_X, B.ID_Bestellpositionen"));
    BindeBestellung(q, bestellung).Open();
    QList<TLagerzugangZeile> zeilen;
    // The values are assigned by position. The last four are all floating-point numbers, so
    // swapping two of them would still compile; keep them in the order of the struct's fields.
    for (; !q.Eof(); q.Next())
        zeilen << TLagerzugangZeile{q.AsInteger(QStringLiteral("ID_Bestellpositionen")), q.AsString(QStringLiteral("Artikel")),
                                    q.AsString(QStringLiteral("Name_AR")),         q.AsFloat(QStringLiteral("Menge")),
                                    q.AsFloat(QStringLiteral("BereitsGeliefert")), q.AsFloat(QStringLiteral("BE_TeilMenge")),
                                    q.AsFloat(QStringLiteral("NeuerEinkaufspreis"))};
    return zeilen;
}

// Overwrites both columns together, so a caller changing one value must also pass the current
// value of the other.
void SchreibeZugangsauswahl(int id, double teilMenge, double neuerEinkaufspreis, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("update Bestellungen set BE_TeilMenge = :pteil, NeuerEinkaufspreis = :ppreis where ID_Bestellpositionen = :pid"));
    q.Param(QStringLiteral("pteil"), teilMenge).Param(QStringLiteral("ppreis"), neuerEinkaufspreis).Param(QStringLiteral("pid"), id);
    if (q.ExecSQL() != 1)
        throw EKonflikt(QStringLiteral("Die Bestellposition wurde inzwischen an einem anderen Arbeitsplatz gelöscht."));
}

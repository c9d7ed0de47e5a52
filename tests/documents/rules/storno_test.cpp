/*
 * Checks that cancelling a stored invoice writes a second invoice with the amounts negated, puts
 * the goods back, takes the sale out of the statistics and closes the original to reminders.
 * Rechnung saves an invoice and returns its number, Auftrag turns that number into a cancellation
 * order, and the order goes to SchreibeStorno, which throws on refusal, or to StornoErzeugen,
 * which returns an empty optional on failure. Stand takes a snapshot of row counts, last number,
 * stock and sales, so that a refused or failed cancellation can be shown to have changed none of
 * them.
 */
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/rules/rechnungssummen.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "documents/rules/storno.h"
#include "documents/rules/zahlungsstatus.h"
#include "editor_testdaten.h"

namespace {

// Stored invoices of the editor's fixture (customer 10, 05.03.2024, period 20240101) and their cancellation.
class StornoTest : public EditorDbTest {
protected:
    // An invoice keyed on the invoice page: 3 × A1 at 10.00 (2 of them in size 1) and 1 × A3 at 2.00.
    int Rechnung(bool lagerabbuchen) {
        TErfassungsZeile a1 = Zeile("A1", 3, 10);
        // Mengen counts from 0, the columns from 1: this entry ends up in Menge1. It gives the
        // later check of a negated Menge1 a value other than zero to work on.
        a1.Mengen[0] = 2;
        TRechnungsBeleg b;
        b.Periode = kPeriode;
        b.Datum = QDate(2024, 3, 5);
        b.Kunde = 10;
        b.Rechnungsempfaenger = 10;
        b.Lagerabbuchen = lagerabbuchen;
        b.Zeilen = {a1, Zeile("A3", 1, 2)};
        // Returns the number the invoice was given; the tests build on it instead of assuming a
        // fixed one.
        return SchreibeRechnung(b, {}, Db(), 1);
    }
    // The stock switch is off unless a test asks for it, so in most tests goods can only come back
    // because the invoice is known to have booked them.
    static TStornoAuftrag Auftrag(int nummer, bool schalter = false) {
        TStornoAuftrag a;
        a.Firma = 1;
        a.Periode = kPeriode;
        a.Nummer = nummer;
        a.Lagerabbuchen = schalter;
        return a;
    }
    // The condition is pasted into the SQL as it stands, so it must be a complete expression with
    // its own quotes.
    int Zeilen(const QString& bedingung) {
        TQuery q(Db(), QStringLiteral("select count(*) as n from Artikelpositionen where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    double Summe(const char* tabelle, const char* feld) {
        // Table and column names cannot be bound as parameters, so they are put into the text; %1
        // is the table and %2 the column, although the column comes first.
        TQuery q(Db(), QStringLiteral("select sum(%2) as s from %1").arg(QLatin1String(tabelle), QLatin1String(feld)));
        q.Open();
        return q.AsFloat(QStringLiteral("s"));
    }
    // Numbers are counted per company and period; this reads the counter of company 1, which is
    // the last number given out and not the next one.
    int LetzteRechnung(int periode = kPeriode) {
        TQuery q(Db(), QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), periode).Open();
        return q.AsInteger(QStringLiteral("Letzte_RE_Nummer"));
    }
    // What a refused or failed cancellation must leave as it was.
    struct TStand {
        int zeilen, letzte, chronik;
        double bestandA1, statistik;
        // Compares the doubles exactly, which is right here: both snapshots read the same stored
        // values, and nothing may have been calculated in between.
        bool operator==(const TStand&) const = default;
    };
    TStand Stand() {
        return {CountRows(Db(), QStringLiteral("Artikelpositionen")), LetzteRechnung(),
                CountRows(Db(), QStringLiteral("LagerChronologie")), Bestand("A1"), Summe("Artikelstatistik", "Menge")};
    }
    // Calls SchreibeStorno directly because the refusal has to arrive as an exception with its
    // text. The snapshot is compared even when no exception came, so a wrongly accepted order also
    // shows what it changed.
    void ErwarteAbgelehnt(const TStornoAuftrag& a, const QString& meldung) {
        const TStand vorher = Stand();
        try {
            SchreibeStorno(a, Db());
            ADD_FAILURE() << "no refusal";
        } catch (const ETestException& e) {
            EXPECT_TRUE(ExceptionMessage(e).contains(meldung)) << ExceptionMessage(e).toStdString();
        }
        EXPECT_TRUE(Stand() == vorher);
    }
};

TEST_P(StornoTest, CancellationNegatesEveryAmountRestocksAndTakesTheSalesOut) {
    RV_REQUIRE_DB(*tdb);
    // Stops the clock at 20.04.2024, well after the invoice of 05.03.2024, so the date of the
    // cancellation and the dates taken over from the invoice can be told apart.
    FixedClock uhr(QDateTime(QDate(2024, 4, 20), QTime(9, 15)));
    const int nummer = Rechnung(true);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 97.0);
    // Makes sure there is an amount to cancel; otherwise the sum of zero at the end would prove
    // nothing.
    EXPECT_GT(Summe("Artikelpositionen", "Rechnungsbetrag"), 0.0);
    // Paid in part, with due dates and a cash discount, as the dunning dialog and the report leave it.
    TQuery u(Db(), QStringLiteral("update Artikelpositionen set ZahlungsStatus = 'Teil bezahlt 10,00', Rechnungsbetrag_Bezahlt = 10, "
                                  "BezahltAm = :d, ZahlungBis = :d, SkontoGueltigBis = :d, Skontobasis = 30, Skontobetrag = 0.9, "
                                  "SkontoprozentA = 3, MWSTABetrag = 2"));
    // The update has no where clause because the two rows of this invoice are the only ones. It
    // fills the columns with real values, so the checks below for emptied dates, a paid amount of
    // 0 and negated discounts cannot pass on columns that were blank from the start.
    u.Param(QStringLiteral("d"), QDateTime(QDate(2024, 3, 20), QTime(0, 0))).ExecSQL();

    const auto e = StornoErzeugen(Auftrag(nummer), {}, Db());
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Periode, kPeriode);
    // The invoice took the last number of the only period in use, so its cancellation gets the
    // next one.
    EXPECT_EQ(e->Nummer, nummer + 1);
    EXPECT_EQ(e->Zeilen, 2);
    EXPECT_EQ(LetzteRechnung(), nummer + 1);

    TQuery alt(Db(), QStringLiteral("select * from Artikelpositionen where Rechnung_nr = :n order by Position_X"));
    TQuery neu(Db(), QStringLiteral("select * from Artikelpositionen where Rechnung_nr = :n order by Position_X"));
    alt.Param(QStringLiteral("n"), nummer).Open();
    neu.Param(QStringLiteral("n"), e->Nummer).Open();
    int zeilen = 0;
    // Both results are sorted by Position_X, which the cancellation copies, so stepping them
    // together pairs each row with its counterpart. The loop ends with the shorter one; the count
    // and the Eof check after it catch missing or extra rows.
    for (; !alt.Eof() && !neu.Eof(); alt.Next(), neu.Next(), ++zeilen) {
        SCOPED_TRACE(alt.AsString(QStringLiteral("Artikel")).toStdString());
        EXPECT_EQ(neu.AsInteger(QStringLiteral("Status")), 52);
        EXPECT_EQ(neu.AsString(QStringLiteral("Hinweis")), QStringLiteral("Storno von Rechnung Nr. %1").arg(nummer));
        EXPECT_EQ(neu.AsDate(QStringLiteral("Rechnungsdatum")), QDate(2024, 4, 20));
        EXPECT_EQ(neu.AsDate(QStringLiteral("Valutadatum")), QDate(2024, 4, 20));
        // The invoice and value dates are those of the cancellation, but the delivery date stays
        // that of the original delivery.
        EXPECT_EQ(neu.AsDate(QStringLiteral("Lieferdatum")), QDate(2024, 3, 5));
        EXPECT_EQ(neu.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Keine Zahlung"));
        EXPECT_DOUBLE_EQ(neu.AsFloat(QStringLiteral("Rechnungsbetrag_Bezahlt")), 0.0);
        for (const char* leer : {"BezahltAm", "ZahlungBis", "SkontoGueltigBis"})
            EXPECT_TRUE(neu.IsNull(QString::fromLatin1(leer))) << leer;
        // Quantities and amounts change their sign, while prices and percentages further down keep
        // theirs: -3 pieces at 10.00 give -30.00, whereas negating both factors would make the
        // amount positive again.
        QStringList negiert{QStringLiteral("Menge"), QStringLiteral("Menge1"), QStringLiteral("Rechnungsbetrag"),
                            QStringLiteral("Skontobasis"), QStringLiteral("Skontobetrag")};
        for (const char* k : {"A", "B", "C", "D"})
            negiert << QStringLiteral("MWST%1Betrag").arg(QLatin1String(k)) << QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(k))
                    << QStringLiteral("MWST%1Netto").arg(QLatin1String(k));
        for (const QString& f : negiert)
            EXPECT_DOUBLE_EQ(neu.AsFloat(f), -alt.AsFloat(f)) << f.toStdString();
        for (const char* gleich : {"Preis", "Rabatt", "Einkaufspreis", "SkontoprozentA", "Kunde", "Rechnungsempfaenger", "Position_X"})
            EXPECT_EQ(neu.Field(QString::fromLatin1(gleich)).toDouble(), alt.Field(QString::fromLatin1(gleich)).toDouble()) << gleich;
        EXPECT_EQ(neu.AsDateTime(QStringLiteral("Erfassungzeit")), alt.AsDateTime(QStringLiteral("Erfassungzeit")));
    }
    EXPECT_EQ(zeilen, 2);
    EXPECT_TRUE(alt.Eof() && neu.Eof());
    // Summed over both invoices the amounts cancel out; the tolerance is for adding floating-point
    // values.
    EXPECT_NEAR(Summe("Artikelpositionen", "Rechnungsbetrag"), 0.0, 1e-9);

    // Goods back in stock with their history; the month of the sale is back to nothing.
    EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0);
    EXPECT_DOUBLE_EQ(Bestand("A3"), 20.0);
    // One entry per article for the sale and one per article for the return, 2 + 2; the return is
    // added and the entry of the sale stays.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie")), 4);
    TQuery c(Db(), QStringLiteral("select Menge, Rechnung_nr, Periode_re from LagerChronologie where Anmerkung = "
                                  "'Lagerzubuchung Rechnung Storno' and Artikel = 'A1'"));
    c.Open();
    ASSERT_FALSE(c.IsEmpty());
    EXPECT_DOUBLE_EQ(c.AsFloat(QStringLiteral("Menge")), 3.0);
    // The entry of the return carries the number of the cancellation, not that of the invoice it
    // cancels.
    EXPECT_EQ(c.AsInteger(QStringLiteral("Rechnung_nr")), e->Nummer);
    EXPECT_DOUBLE_EQ(Summe("Artikelstatistik", "Menge"), 0.0);
    EXPECT_DOUBLE_EQ(Summe("Kundenstatistik", "Menge"), 0.0);
    EXPECT_NEAR(Summe("Artikelstatistik", "Nettoerloes"), 0.0, 1e-9);
}

TEST_P(StornoTest, AnInvoiceIsCancelledOnceAndACancellationNever) {
    RV_REQUIRE_DB(*tdb);
    const int nummer = Rechnung(true);
    const TStornoErgebnis storno = SchreibeStorno(Auftrag(nummer), Db());
    // The refusal names the number of the earlier cancellation, so the user can find it.
    ErwarteAbgelehnt(Auftrag(nummer), QStringLiteral("Rechnung %1 wurde bereits storniert (Storno Nr. %2)!").arg(nummer).arg(storno.Nummer));
    ErwarteAbgelehnt(Auftrag(storno.Nummer), QStringLiteral("Eine Stornorechnung kann nicht storniert werden!"));
    ErwarteAbgelehnt(Auftrag(99), QStringLiteral("Rechnung 99 wurde nicht gefunden!"));
    // Another invoice of the same customer is still cancelled.
    const int zweite = Rechnung(true);
    // The first invoice and its cancellation have used up two numbers, and the refused orders
    // none, so the counter simply goes on.
    EXPECT_EQ(SchreibeStorno(Auftrag(zweite), Db()).Nummer, zweite + 1);
    // Two cancellations of two rows each.
    EXPECT_EQ(Zeilen(QStringLiteral("Status = 52")), 4);
}

// A cancelled invoice is settled and a cancellation owes nothing: neither is ever overdue in the lists nor
// dunned, whatever the user picks in the payment dialog.
TEST_P(StornoTest, CancelledInvoicesAndCancellationsAreNeverDunned) {
    RV_REQUIRE_DB(*tdb);
    const int nummer = Rechnung(true);
    SpeichereRechnungssummen(kPeriode, nummer, Db(), 1);
    // Puts the due date before spaeter, 01.12.2024, so the open invoice counts as overdue.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set ZahlungBis = :d where Rechnung_nr = :n"))
        .Param(QStringLiteral("d"), QDateTime(QDate(2024, 3, 20), QTime(0, 0)))
        .Param(QStringLiteral("n"), nummer)
        .ExecSQL();
    const QDate spaeter(2024, 12, 1);
    // Works out the mark the lists show from the stored state and due date, as of spaeter. One row
    // is enough, since the state and due date set here are the same on all rows of an invoice.
    const auto marke = [&](int rechnung) {
        TQuery q(Db(), QStringLiteral("select ZahlungsStatus, ZahlungBis from Artikelpositionen where Periode_re = :p and Rechnung_nr = :n"));
        q.Param(QStringLiteral("p"), kPeriode).Param(QStringLiteral("n"), rechnung).Open();
        return ZahlungsMarke(q.AsString(QStringLiteral("ZahlungsStatus")), q.Field(QStringLiteral("ZahlungBis")), spaeter);
    };
    EXPECT_EQ(marke(nummer), zmUeberfaellig);  // before the cancellation it is due for a reminder
    // -1 means there is no cancellation yet. An ASSERT, because the rest of the test compares the
    // time before with the time after.
    ASSERT_EQ(StornoDerRechnung(1, kPeriode, nummer, Db()), -1);

    const TStornoErgebnis storno = SchreibeStorno(Auftrag(nummer), Db());
    EXPECT_EQ(StornoDerRechnung(1, kPeriode, nummer, Db()), storno.Nummer);
    // Cancelling also writes to the original: both of its rows get the state "Storniert".
    EXPECT_EQ(Zeilen(QStringLiteral("Rechnung_nr = %1 and ZahlungsStatus = 'Storniert'").arg(nummer)), 2);
    EXPECT_EQ(marke(nummer), zmKeine);

    TZahlungsstatusEingabe mahnung;
    mahnung.Status = zsMahnung1;
    mahnung.Datum = QDate(2024, 4, 1);
    const struct {
        int rechnung;
        QString meldung;
    } faelle[] = {
        {nummer, QStringLiteral("Rechnung Nr. %1 wurde storniert (Storno Nr. %2) und wird nicht gemahnt.").arg(nummer).arg(storno.Nummer)},
        {storno.Nummer, QStringLiteral("Rechnung Nr. %1 ist eine Stornorechnung und wird nicht gemahnt.").arg(storno.Nummer)},
    };
    for (const auto& f : faelle)
        for (const int stufe : {int(zsMahnung1), int(zsMahnung2), int(zsLetzteMahnung)}) {
            mahnung.Status = stufe;
            try {
                SetzeZahlungsstatus(kPeriode, f.rechnung, mahnung, Db(), 1);
                ADD_FAILURE() << "dunned: " << f.rechnung;
            } catch (const ETestException& e) {
                // The whole text is compared, because the cancelled invoice and the cancellation
                // are refused for different reasons and only the first message names a second
                // number.
                EXPECT_EQ(e.Message(), f.meldung);
            }
        }
    EXPECT_EQ(Zeilen(QStringLiteral("ZahlungsStatus like 'Mahnung%' or ZahlungsStatus = 'letzte Mahnung'")), 0);
    // no other state brings the cancelled invoice back among the open items either
    Session().UserRights[brRE_Erfassung] = true;
    for (const int status : {int(zsKeineZahlung), int(zsBezahlt), int(zsTeilBezahlt), int(zsUneinbringbar)}) {
        TZahlungsstatusEingabe e = mahnung;
        e.Status = status;
        // The entry is filled in completely, with amount, confirmation and the user right set
        // above, so that the cancellation is what stands in the way of the new state.
        e.Zahlbetrag = 1000;
        e.BereitsBezahlt = 10;
        e.BetragBestaetigt = true;
        try {
            SetzeZahlungsstatus(kPeriode, nummer, e, Db(), 1);
            ADD_FAILURE() << "state " << status << " on a cancelled invoice";
        } catch (const ETestException& f) {
            EXPECT_EQ(f.Message(), QStringLiteral("Rechnung Nr. %1 wurde storniert (Storno Nr. %2); ihr Zahlungsstatus bleibt "
                                                  "\"Storniert\".").arg(nummer).arg(storno.Nummer));
        }
    }
    EXPECT_EQ(Zeilen(QStringLiteral("Rechnung_nr = %1 and ZahlungsStatus = 'Storniert'").arg(nummer)), 2);
    // a state that is no reminder gives the cancellation no due date either
    TZahlungsstatusEingabe offen;
    offen.Status = zsKeineZahlung;
    offen.Datum = QDate(2024, 4, 1);
    // This call is accepted, unlike the reminders above: an open state may be set on a
    // cancellation, but its due date must stay empty and its mark must stay off.
    SetzeZahlungsstatus(kPeriode, storno.Nummer, offen, Db(), 1);
    EXPECT_EQ(Zeilen(QStringLiteral("Status = 52 and ZahlungBis is not null")), 0);
    EXPECT_EQ(marke(storno.Nummer), zmKeine);
}

TEST_P(StornoTest, CancellationIsNumberedInTheCurrentInvoicePeriod) {
    RV_REQUIRE_DB(*tdb);
    const int nummer = Rechnung(false);
    // A later period whose counter stands at 7. The cancellation takes its number there and
    // becomes 8, although the invoice belongs to the earlier period.
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_RE_Nummer", 7}});
    const TStornoErgebnis e = SchreibeStorno(Auftrag(nummer), Db());
    EXPECT_EQ(e.Periode, 20250101);
    EXPECT_EQ(e.Nummer, 8);
    EXPECT_EQ(LetzteRechnung(20250101), 8);
    // The counter of the invoice's own period does not move.
    EXPECT_EQ(LetzteRechnung(kPeriode), nummer);
    EXPECT_EQ(Zeilen(QStringLiteral("Status = 52 and Periode_re = 20250101 and Rechnung_nr = 8")), 2);
}

// Restock follows what the invoice did to the stock, not the switch at cancellation time.
TEST_P(StornoTest, RestockFollowsWhetherTheInvoiceBookedStock) {
    RV_REQUIRE_DB(*tdb);
    struct TFall {
        const char* name;
        bool historie;          // LagerchronologieEnabled
        bool gebucht;           // the invoice page's switch when the invoice was saved
        bool schalterJetzt;     // the switch at cancellation
        double bestandDanach;   // A1 after the cancellation (100 before the invoice)
    } faelle[] = {
        {"booked, switch now off", true, true, false, 100.0},
        {"not booked, switch now on", true, false, true, 100.0},
        {"no history: the switch decides", false, false, true, 103.0},
    };
    // Worked through for 3 pieces of A1: booked, 100 - 3 + 3 = 100; not booked but with history,
    // nothing went out and nothing comes back, 100; without history there is no record to go by,
    // the switch is on, and 100 + 3 = 103.
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Set before the invoice is saved, because it decides whether the booking leaves the
        // history that the cancellation looks up later.
        Session().LagerchronologieEnabled = f.historie;
        // Puts the stock back to 100, so no case depends on the ones before it.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = 100 where Artikel = 'A1'")).ExecSQL();
        const int nummer = Rechnung(f.gebucht);
        SchreibeStorno(Auftrag(nummer, f.schalterJetzt), Db());
        EXPECT_DOUBLE_EQ(Bestand("A1"), f.bestandDanach);
    }
}

TEST_P(StornoTest, RowsOfADeliveryNoteAreAlwaysRestockedIntoTheStoreOfTheirBooking) {
    RV_REQUIRE_DB(*tdb);
    Session().LagerorteAktiv = true;
    // The store rows hold the article's 100 pieces: a restock must go into the store of the booking, not
    // into the first store.
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Laden"}});
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Halle"}});
    InsertRow(Db(), QStringLiteral("Lagerstamm"), {{"LagerortID", 1}, {"Artikel", "A1"}, {"Lagerbestand", 60.0}});
    InsertRow(Db(), QStringLiteral("Lagerstamm"), {{"LagerortID", 2}, {"Artikel", "A1"}, {"Lagerbestand", 40.0}});
    // A delivery note booked 3 pieces out of store 2 and was invoiced as invoice 4.
    InsertRow(Db(), QStringLiteral("LagerChronologie"), {{"ID", 1}, {"LagerortID", 2}, {"Artikel", "A1"}, {"Menge", -3.0},
                                                         {"Firma", 1}, {"Periode_ls", kPeriode}, {"Lieferschein_nr", 5}});
    // The rows are inserted directly, past the booking code, so the stock still stands at 100 and
    // no sale is in the statistics. The history entry carries delivery note 5 but no invoice
    // number, so the link to the booking runs through the delivery note.
    InsertRow(Db(), QStringLiteral("Artikelpositionen"),
              {{"ID_Artikelpositionen", 1}, {"Firma", 1}, {"Periode_ls", kPeriode}, {"Lieferschein_nr", 5}, {"Periode_re", kPeriode},
               {"Rechnung_nr", 4}, {"Status", 55}, {"Kunde", 10}, {"Rechnungsempfaenger", 10}, {"Artikel", "A1"}, {"Menge", 3.0},
               {"Preis", 10.0}, {"Lieferdatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
               {"Rechnungsdatum", QDateTime(QDate(2024, 3, 6), QTime(0, 0))}, {"ZahlungsStatus", "Keine Zahlung"}});
    SchreibeStorno(Auftrag(4, false), Db());
    // 100 + 3, although the switch is off: the goods went out with the delivery note.
    EXPECT_DOUBLE_EQ(Bestand("A1"), 103.0);
    TQuery l(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = 2 and Artikel = 'A1'"));
    l.Open();
    // Store 2 goes from 40 to 43 and store 1 keeps its 60, so the stores again add up to the
    // article's stock of 103.
    EXPECT_DOUBLE_EQ(l.AsFloat(QStringLiteral("Lagerbestand")), 43.0);
    EXPECT_DOUBLE_EQ(Summe("Lagerstamm", "Lagerbestand"), 103.0);
    // Below zero because the sale itself was never entered here; only the cancellation's -3 is in
    // the table.
    EXPECT_DOUBLE_EQ(Summe("Artikelstatistik", "Menge"), -3.0);
}

TEST_P(StornoTest, AFailureLeavesNothingBehind) {
    RV_REQUIRE_DB(*tdb);
    const int nummer = Rechnung(true);
    const TStand vorher = Stand();
    // The statistics are written last: rows, number and stock are in the transaction when it fails.
    TQuery(Db(), QStringLiteral("drop table Kundenstatistik")).ExecSQL();
    // Has to be announced before the call that brings up the message.
    prompts->Expect(QStringLiteral("Transaktion wurde zurückgesetzt."));
    QStringList status;
    // StornoErzeugen does not pass the error on: it rolls back, reports through the message and
    // the status callback, and returns an empty optional.
    EXPECT_FALSE(StornoErzeugen(Auftrag(nummer), [&](const QString& s) { status << s; }, Db()).has_value());
    // The snapshot reads Artikelstatistik and not the dropped table, so it can still be taken.
    EXPECT_TRUE(Stand() == vorher);
    EXPECT_EQ(Zeilen(QStringLiteral("Status = 52")), 0);
    EXPECT_TRUE(status.contains(QStringLiteral("Transaktion wurde zurückgesetzt")));
    TQuery log(Db(), QStringLiteral("select count(*) as n from Protokoll where Aufzeichnung like 'Fehler Rechnungsstorno: %'"));
    log.Open();
    // The log entry is in the same database and yet survives, so it must be written outside the
    // work that is rolled back.
    EXPECT_EQ(log.AsInteger(QStringLiteral("n")), 1);
}

// Runs every test once for each database dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, StornoTest, AllDialects(), DialectParamName);

} // namespace

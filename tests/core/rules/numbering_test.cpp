/*
 * Exercises the numbering of business documents against a database, after a plain test of how
 * periods are shown and typed. The database tests write period rows and document rows straight
 * into the tables, then ask for a next number, store it or draw it, and read the stored last
 * number back to see whether the call changed it. Looking up a next number leaves the stored value
 * alone, while drawing stores it in the same step. The last database test lets two workstations
 * compete for the same period and counts what they leave behind.
 */
#include "core/rules/identifiers.h"
#include "core/rules/numbering.h"
#include "core/rules/periodentext.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"

#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <mutex>

namespace {
// Tests use kPeriode + 1 as the period that has no row, so a test that inserts rows for
// neighbouring periods must not rely on that one being absent.
constexpr int kPeriode = 20240101;

// A period reads and is typed as the day it was begun; what is stored stays the number YYYYMMDD, and a
// number that is no day (an old or broken row) shows as it is rather than as a wrong day.
TEST(Perioden, ShownAndTypedAsTheDayTheyBegan) {
    // 29.02.2024 is a real leap day and is shown as a date; 20230229 names a day that does not
    // exist, so its digits come back unchanged, as do 0, -1 and the too short 2024.
    const struct {
        int periode;
        const char* text;
    } gezeigt[] = {{20240303, "03.03.2024"}, {20261216, "16.12.2026"}, {20240229, "29.02.2024"}, {20230229, "20230229"},
                   {0, "0"}, {-1, "-1"}, {2024, "2024"}};
    for (const auto& f : gezeigt)
        EXPECT_EQ(PeriodeText(f.periode), QLatin1String(f.text)) << f.periode;
    // Surrounding blanks and one-digit days or months are accepted, and so is the bare eight-digit
    // number. A two-digit year, the ISO form, an impossible day and an empty text give nullopt
    // rather than a guessed period.
    const struct {
        const char* text;
        std::optional<int> periode;
    } getippt[] = {{"16.12.2026", 20261216}, {" 3.3.2024 ", 20240303}, {"20261216", 20261216}, {"29.02.2023", std::nullopt},
                   {"16.12.26", std::nullopt}, {"", std::nullopt}, {"2026-12-16", std::nullopt}, {"heute", std::nullopt}};
    for (const auto& f : getippt)
        EXPECT_EQ(PeriodeAusText(QLatin1String(f.text)), f.periode) << f.text;
    EXPECT_EQ(PeriodeAusText(PeriodeText(20261216)), 20261216);
}

// Table and column names come from NummernTabelle, so one set of helpers serves each numbered
// kind. Rows are inserted directly, which lets a test build states that drawing alone would not
// produce, such as gaps.
class NumberingTest : public RulesDbTest {
protected:
    void Periode(TBelegArt kind, int firma, int periode, int letzte) {
        const TNummernTabelle t = NummernTabelle(kind);
        InsertRow(Db(), t.Tabelle, {{"Firma", firma}, {"Periode", periode}, {t.LetzteSpalte, letzte}});
    }
    // One stored document row of the kind carrying the number.
    void Beleg(TBelegArt kind, int firma, int periode, int nummer, int status = 0) {
        const TNummernTabelle t = NummernTabelle(kind);
        QVariantMap row{{"Firma", firma}, {t.PeriodeSpalte, periode}, {t.NummerSpalte, nummer}};
        // The key column depends on the table that holds the documents. Only the first branch
        // writes the status; for the other tables the argument is ignored. A kind with a further
        // table would land in the last branch and needs one of its own.
        if (t.Belege == QLatin1String("Artikelpositionen") || t.Belege == QLatin1String("Angebotspositionen")) {
            row.insert("ID_Artikelpositionen", ++m_id);
            row.insert("Status", status);
        } else if (t.Belege == QLatin1String("Bestellungen")) {
            row.insert("ID_Bestellpositionen", ++m_id);
        } else {
            row.insert("ID_Barverkaufspositionen", ++m_id);
        }
        InsertRow(Db(), t.Belege, row);
    }
    int LetzteNummer(TBelegArt kind, int firma, int periode) {
        const TNummernTabelle t = NummernTabelle(kind);
        TQuery q(Db(), "select " + t.LetzteSpalte + " as n from " + t.Tabelle + " where Firma = :f and Periode = :p");
        q.Param("f", firma).Param("p", periode).Open();
        // -999 marks a missing period row, so it cannot be confused with the -1 that the numbering
        // functions return on failure.
        return q.IsEmpty() ? -999 : q.AsInteger("n");
    }
    // One counter feeds the keys of all the document tables, so keys stay unique within a test;
    // each test gets a new fixture and starts again at 1.
    int m_id = 0;
};

TEST_P(NumberingTest, NextNumberSkipsNumbersStoredDocumentsAlreadyUse) {
    RV_REQUIRE_DB(*tdb);
    // The expected number is the first unused one above the last stored: with last 10 and 11, 12,
    // 15 taken it is 13, and 15 is never reached. Till receipts differ: with last 10 the answer is
    // 11 although a receipt 11 exists.
    struct Case {
        const char* name;
        TBelegArt kind;
        int letzte;
        QList<int> belege;
        int erwartet;
    } cases[] = {
        {"delivery notes run into a gap", baLieferschein, 10, {11, 12, 15}, 13},
        {"delivery notes, last 5 with 6 7 9", baLieferschein, 5, {6, 7, 9}, 8},
        {"new period without documents", baLieferschein, 0, {}, 1},
        {"orders", baAuftrag, 3, {4}, 5},
        {"purchase orders", baBestellung, 0, {1, 2}, 3},
        {"an existing invoice is never handed out again", baRechnung, 10, {11}, 12},
        {"internal invoices skip as well", baRechnungIntern, 2, {3, 4}, 5},
        {"till receipts count on from the last number", baBarverkauf, 10, {11}, 11},
        {"restaurant receipts", baBarverkaufGastro, 7, {}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's address, so the loop variable must stay a reference;
        // a copy would not lie inside the array. The nine cases use the periods 20240101 to
        // 20240109.
        const int periode = kPeriode + static_cast<int>(&c - cases);  // one period per case
        Periode(c.kind, 1, periode, c.letzte);
        for (int n : c.belege)
            Beleg(c.kind, 1, periode, n);
        // Documents of another firm or period never block a number.
        Beleg(c.kind, 2, periode, c.letzte + 1);
        // Adding 1000 gives 20241101 and up, outside the periods of the other cases. If firm or
        // period were not compared, the case with last number 0 and no documents would yield 2
        // instead of 1.
        Beleg(c.kind, 1, periode + 1000, c.letzte + 1);
        EXPECT_EQ(NextBelegNummer(c.kind, 1, periode, Db()), c.erwartet);
        EXPECT_EQ(LetzteNummer(c.kind, 1, periode), c.letzte);  // drawing does not store
    }
}

TEST_P(NumberingTest, OfferPreviewsDoNotBlockTheNextNumberButCountAsUsed) {
    RV_REQUIRE_DB(*tdb);
    Periode(baAngebot, 1, kPeriode, 4);
    // Status -1 makes this row a preview. The next number passes over it and gives 5 again, while
    // the existence check still counts it, so the two lookups cannot share one condition on the
    // status.
    Beleg(baAngebot, 1, kPeriode, 5, -1);
    EXPECT_EQ(NextBelegNummer(baAngebot, 1, kPeriode, Db()), 5);
    EXPECT_TRUE(BelegNummerExists(baAngebot, 1, kPeriode, 5, Db()));
}

TEST_P(NumberingTest, NoNumberWithoutPeriodRowOrForKindsWithoutNumbers) {
    RV_REQUIRE_DB(*tdb);
    Periode(baLieferschein, 1, kPeriode, 3);
    EXPECT_EQ(NextBelegNummer(baLieferschein, 1, kPeriode + 1, Db()), -1);
    EXPECT_EQ(NextBelegNummer(baLieferschein, 2, kPeriode, Db()), -1);
    for (TBelegArt kind : {baZahlschein, baArtikelpositionMerken, baMahnung})
        EXPECT_EQ(NextBelegNummer(kind, 1, kPeriode, Db()), -1) << int(kind);
}

TEST_P(NumberingTest, CurrentPeriodIsTheGreatestOfTheFirm) {
    RV_REQUIRE_DB(*tdb);
    // The older period has the higher last number, 50 against 0, so picking by number instead of
    // by period would show. Firm 2 has a later period still, which must not leak into firm 1.
    Periode(baRechnung, 1, 20230101, 50);
    Periode(baRechnung, 1, 20240101, 0);
    Periode(baRechnung, 2, 20250101, 0);
    EXPECT_EQ(GetAktuellePeriode(baRechnung, 1, Db()), 20240101);
    EXPECT_EQ(GetAktuellePeriode(baRechnung, 3, Db()), -1);
    EXPECT_EQ(GetAktuellePeriode(baLieferschein, 1, Db()), -1);
    EXPECT_EQ(GetAktuellePeriode(baZahlschein, 1, Db()), -1);
    EXPECT_TRUE(PeriodeExists(baRechnung, 1, 20230101, Db()));
    EXPECT_FALSE(PeriodeExists(baRechnung, 1, 20230102, Db()));
    EXPECT_FALSE(PeriodeExists(baMahnung, 1, 20230101, Db()));
    EXPECT_EQ(PeriodeAusDatum(QDate(2024, 3, 3)), 20240303);

    // The list holds the two periods of firm 1 only, newest first.
    QSqlQueryModel model;
    OpenNummernPerioden(baRechnung, 1, model, Db());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.record(0).value("Periode").toInt(), 20240101);
    EXPECT_EQ(model.record(1).value("Periode").toInt(), 20230101);
}

TEST_P(NumberingTest, StoringTheLastNumberNeedsThePeriodRowAndLogsItsAbsence) {
    RV_REQUIRE_DB(*tdb);
    struct Case {
        TBelegArt kind;
        const char* text;
    } cases[] = {
        {baLieferschein, "Lieferscheinnummer konnte nicht gespeichert werden"},
        {baRechnung, "Rechnungsnummer konnte nicht gespeichert werden"},
        {baBarverkauf, "Barverkaufnummer konnte nicht gespeichert werden"},
        {baAngebot, "Angebotsnummer konnte nicht gespeichert werden"},
        {baAuftrag, "Auftragsnummer konnte nicht gespeichert werden"},
        {baRechnungIntern, "Rechnungsnummerintern  konnte nicht gespeichert werden"},
        {baBestellung, "Bestellnummer konnte nicht gespeichert werden"},
        {baBarverkaufGastro, "Gastrobonnummer konnte nicht abgespeichert werden!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Periode(c.kind, 1, kPeriode, 20);
        EXPECT_TRUE(StoreLetzteBelegNummer(c.kind, 1, kPeriode, 7, Db()));
        EXPECT_EQ(LetzteNummer(c.kind, 1, kPeriode), 7);  // exactly the number passed, also when lower
        // Log rows of earlier kinds stay in the table. The count proves that exactly one row was
        // added, and the search below proves that the text for this kind is there under the
        // current user.
        const int before = CountRows(Db(), "Protokoll");
        EXPECT_FALSE(StoreLetzteBelegNummer(c.kind, 1, kPeriode + 1, 8, Db()));
        EXPECT_EQ(CountRows(Db(), "Protokoll"), before + 1);
        TQuery q(Db(), "select Aufzeichnung, Benutzer from Protokoll order by Aufzeichnung");
        bool found = false;
        for (q.Open(); !q.Eof(); q.Next())
            found = found || (q.AsString("Aufzeichnung") == QString::fromUtf8(c.text) && q.AsString("Benutzer") == "tester");
        EXPECT_TRUE(found);
    }
    EXPECT_FALSE(StoreLetzteBelegNummer(baZahlschein, 1, kPeriode, 1, Db()));
}

TEST_P(NumberingTest, NumberChecksAndFreeNumberPerDocumentKind) {
    RV_REQUIRE_DB(*tdb);
    for (TBelegArt kind : {baLieferschein, baAngebot, baAuftrag, baBestellung}) {
        SCOPED_TRACE(int(kind));
        const int periode = kPeriode + kind;
        EXPECT_EQ(FindFreieNummer(kind, 1, periode, Db()), "1");
        // The answer is 4, the gap after 2 and 3, even though 1 is unused too.
        for (int n : {2, 3, 5})
            Beleg(kind, 1, periode, n);
        Beleg(kind, 2, periode, 4);  // another firm's number 4 does not make 4 used
        EXPECT_EQ(FindFreieNummer(kind, 1, periode, Db()), "4");
        EXPECT_TRUE(BelegNummerExists(kind, 1, periode, 3, Db()));
        EXPECT_FALSE(BelegNummerExists(kind, 1, periode, 4, Db()));
        EXPECT_FALSE(BelegNummerExists(kind, 1, periode + 1, 3, Db()));
    }
    // No receipt has been stored in this test, yet 999 counts as used: for this kind the answer
    // does not depend on a stored row.
    EXPECT_TRUE(BelegNummerExists(baBarverkauf, 1, kPeriode, 999, Db()));
    EXPECT_EQ(FindFreieNummer(baRechnung, 1, kPeriode, Db()), "1");
}

TEST_P(NumberingTest, DrawingStoresTheNumberOrChangesNothing) {
    RV_REQUIRE_DB(*tdb);
    Periode(baLieferschein, 1, kPeriode, 10);
    Beleg(baLieferschein, 1, kPeriode, 11);
    EXPECT_EQ(DrawBelegNummer(baLieferschein, 1, kPeriode, Db()), 12);
    EXPECT_EQ(LetzteNummer(baLieferschein, 1, kPeriode), 12);
    EXPECT_EQ(DrawBelegNummer(baLieferschein, 1, kPeriode + 1, Db()), -1);
    // A failed draw must not leave its own transaction open, or later work on this connection
    // would silently become part of it.
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));

    // Inside the caller's transaction the draw joins it: a rollback takes the number back.
    {
        TTransaktion t(Db());
        EXPECT_EQ(DrawBelegNummer(baLieferschein, 1, kPeriode, Db()), 13);
        // Still being in a transaction shows that the draw did not commit the caller's work. After
        // the rollback the last number is 12 again, so 13 can be drawn anew.
        EXPECT_TRUE(TTransaktion::InTransaction(Db()));
        t.Rollback();
    }
    EXPECT_EQ(LetzteNummer(baLieferschein, 1, kPeriode), 12);
}

// The saves draw through one routine: it takes the number or names the kind in its refusal.
TEST_P(NumberingTest, SavesTakeTheNumberOrSayWhichKindHasNone) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        TBelegArt kind;
        const char* fehlt;
    };
    const Fall faelle[] = {
        {baLieferschein, "Lieferscheinnummer ermitteln gescheitert!"},
        {baRechnung, "Rechnungsnummer ermitteln gescheitert!"},
        {baAngebot, "Angebotsnummer ermitteln gescheitert!"},
        {baAuftrag, "Auftragsnummer ermitteln gescheitert!"},
    };
    for (const Fall& f : faelle) {
        Periode(f.kind, 1, kPeriode, 41);
        // The check names 42 and leaves 41 stored; the draw that follows returns the same 42 and
        // stores it.
        EXPECT_EQ(PruefeNaechsteBelegNummer(f.kind, 1, kPeriode, Db()), 42) << int(f.kind);
        EXPECT_EQ(LetzteNummer(f.kind, 1, kPeriode), 41) << int(f.kind);
        EXPECT_EQ(ZieheBelegNummer(f.kind, 1, kPeriode, Db()), 42) << int(f.kind);
        EXPECT_EQ(LetzteNummer(f.kind, 1, kPeriode), 42) << int(f.kind);
        try {
            ZieheBelegNummer(f.kind, 1, kPeriode + 1, Db());
            // Reached only when the call above did not throw; without it a missing refusal would
            // pass unnoticed.
            ADD_FAILURE() << "no refusal for kind " << int(f.kind);
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.fehlt));
        }
    }
}

// Two workstations save delivery notes at the same time: every note gets a number of its own and every
// position a key of its own.
TEST_P(NumberingTest, TwoWorkstationsNeverDrawTheSameNumber) {
    RV_REQUIRE_DB(*tdb);
    Periode(baLieferschein, 1, kPeriode, 0);
    constexpr int kJe = 25;
    std::mutex mutex;
    QList<int> nummern;
    const QStringList errors = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i) {
            // Reading the last number, storing the new one and inserting the positions belong to
            // one transaction. Split up, they would let the other workstation read the same last
            // number in between.
            TTransaktion t(db);
            const int nummer = NextBelegNummer(baLieferschein, 1, kPeriode, db);
            if (nummer < 0 || !StoreLetzteBelegNummer(baLieferschein, 1, kPeriode, nummer, db))
                throw EDatenbankFehler("no number");
            for (int pos = 0; pos < 2; ++pos) {
                TQuery ins(db, "insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr, Status)"
                               " values (:pid, 1, :pperiode, :pnummer, 40)");
                ins.Param("pid", NextPositionId(baLieferschein, db)).Param("pperiode", kPeriode).Param("pnummer", nummer).ExecSQL();
            }
            t.Commit();
            // The list is shared by both workstations, so appending needs the lock. It is taken
            // after the commit, so only committed numbers are listed and nobody waits for the
            // database while holding it.
            std::lock_guard<std::mutex> lock(mutex);
            nummern << nummer;
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Must stop the test on a wrong size, since the greatest element of an empty list cannot be
    // read.
    ASSERT_EQ(nummern.size(), 2 * kJe);
    const QSet<int> distinct(nummern.cbegin(), nummern.cend());
    EXPECT_EQ(distinct.size(), 2 * kJe);
    // Fifty different numbers counted up from 0 with 50 as the greatest leave no gap: no draw was
    // lost or skipped.
    EXPECT_EQ(*std::max_element(nummern.cbegin(), nummern.cend()), 2 * kJe);
    EXPECT_EQ(LetzteNummer(baLieferschein, 1, kPeriode), 2 * kJe);
    // Two workstations with 25 notes of two positions each make 100 rows.
    EXPECT_EQ(CountRows(Db(), "Artikelpositionen"), 4 * kJe);
}

// Runs each database test once per dialect; the period text test above needs no database and runs
// once.
INSTANTIATE_TEST_SUITE_P(Dialekte, NumberingTest, AllDialects(), DialectParamName);
} // namespace

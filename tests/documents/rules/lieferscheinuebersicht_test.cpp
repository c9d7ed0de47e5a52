/*
 * Checks the list of stored delivery notes and what can be done from it: changing, deleting and
 * invoicing a note. The list tests write rows directly with StoredRow, because they need statuses
 * and dates that a fresh save does not produce, and read them through the window model with
 * Uebersicht. The change and delete tests first save a note with SchreibeLieferschein and then
 * compare rows, stock, history and log. A change runs from the stored note into the local entry
 * table and back through SpeichereLieferschein.
 */
#include "documents/rules/lieferscheinuebersicht.h"

#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "editor_testdaten.h"

namespace {

using LieferscheinUebersichtTest = EditorDbTest;

// One stored row of a note, written as the save writes it but with the status and invoice number given.
void StoredRow(const QSqlDatabase& db, int id, int nummer, const QDate& lieferdatum, int kunde, int status = 40,
               int rechnung = 0, QVariantMap extra = {}) {
    // insert replaces an existing key, so extra can add columns such as Name_EKU but cannot
    // override the ones set here. The id also serves as the position, which keeps positions within
    // a note distinct.
    extra.insert(QStringLiteral("ID_Artikelpositionen"), id);
    extra.insert(QStringLiteral("Firma"), 1);
    extra.insert(QStringLiteral("Periode_ls"), 20240101);  // the fixture's period
    extra.insert(QStringLiteral("Lieferschein_nr"), nummer);
    extra.insert(QStringLiteral("Position_X"), id);
    extra.insert(QStringLiteral("Kunde"), kunde);
    extra.insert(QStringLiteral("Rechnungsempfaenger"), kunde);
    extra.insert(QStringLiteral("Status"), status);
    extra.insert(QStringLiteral("Rechnung_nr"), rechnung);
    extra.insert(QStringLiteral("Artikel"), QStringLiteral("A1"));
    extra.insert(QStringLiteral("Menge"), 1.0);
    extra.insert(QStringLiteral("Lieferdatum"), QDateTime(lieferdatum, QTime(0, 0)));
    InsertRow(db, QStringLiteral("Artikelpositionen"), extra);
}

// One line of the list as the tests see it: a whole note, not a single stored row.
struct TZeile {
    int nummer;
    int status;
    QString name;
};

// Loads the list through the same kind of model a page would use and returns all its lines. The
// value anzeige selects the age limit: 0 shows every note here, 1 those of the last 180 days.
QList<TZeile> Uebersicht(const QSqlDatabase& db, int anzeige, const QString& sort = QStringLiteral("Periode_ls DESC, Lieferschein_nr DESC")) {
    TSqlWindowModel m(db);
    // The three key columns identify a line. They suffice because the table expression already
    // groups the rows of a note into one line.
    m.SetTable(LieferscheinUebersichtTabelle(DialectOf(db)),
               {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")});
    m.SetSpalten({{QStringLiteral("Lieferschein_nr"), QString()}, {QStringLiteral("Kundenname"), QString()}});
    // Status and KANU are not shown as columns but still have to be read: the first is fetched by
    // name below, the second is a sort key.
    m.SetZusatzfelder({QStringLiteral("Status"), QStringLiteral("KANU")});
    m.SetFilter(QString(), {{QStringLiteral("pfirma"), 1}, {QStringLiteral("pdatum"), LieferscheinUebersichtAb(anzeige)}});
    m.SetPageSize(2);  // more than one page: the window reads the grouped lines page by page
    m.SetSort(sort);
    m.Refresh();
    QList<TZeile> out;
    for (int r = 0; r < m.RowCount(); ++r)
        out << TZeile{m.Value(r, QStringLiteral("Lieferschein_nr")).toInt(), m.Value(r, QStringLiteral("Status")).toInt(),
                      m.Value(r, QStringLiteral("Kundenname")).toString()};
    return out;
}

// Six rows make five notes, as note 4 has two rows. The clock is fixed because the age limit
// counts back from today.
TEST_P(LieferscheinUebersichtTest, ListsEachNoteOnceNewestFirstWithinTheChosenAgeAndShowsPartInvoicingAsInvoiced) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 9, 1), QTime(10, 0)));
    const QDate heute(2024, 9, 1);
    StoredRow(Db(), 1, 1, heute.addDays(-181), 10);          // one day too old for "jünger als 6 Monate"
    StoredRow(Db(), 2, 2, heute.addDays(-180), 10);          // exactly 180 days: shown
    // Customer 0 with a typed name that has blanks around it, to test both the fallback for the
    // name and the trimming of the sort key.
    StoredRow(Db(), 3, 3, heute, 0, 40, 0, {{"Name_EKU", " Frau Berger "}});
    StoredRow(Db(), 4, 4, heute, 20, 40);                    // invoiced in part: one row open,
    StoredRow(Db(), 5, 4, heute, 20, 50, 17);                // one row invoiced
    StoredRow(Db(), 6, 5, heute, 11, 52, 18);

    const QList<TZeile> jung = Uebersicht(Db(), 1);
    // Note 1 is 181 days old and drops out, which leaves 5, 4, 3 and 2.
    ASSERT_EQ(jung.size(), 4);
    EXPECT_EQ(jung[0].nummer, 5);
    EXPECT_EQ(jung[1].nummer, 4);
    // The rows of note 4 have status 40 and 50. The line shows the higher one, so a note invoiced
    // in part appears as invoiced.
    EXPECT_EQ(jung[1].status, 50);
    EXPECT_EQ(jung[2].name.trimmed(), QStringLiteral("Frau Berger"));  // the one-time customer's typed name
    EXPECT_EQ(jung[3].nummer, 2);
    EXPECT_EQ(jung[3].name, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(Uebersicht(Db(), 0).size(), 5);

    // The name column sorts by the search key: typed name first, then the customer's name, both trimmed.
    QStringList namen;
    for (const TZeile& z : Uebersicht(Db(), 0, QStringLiteral("KANU  ASC")))
        namen << z.name.trimmed();
    // With its leading blank, " Frau Berger " would sort before "Filiale Huber"; second place
    // shows that the key is trimmed. Huber GmbH appears twice, for notes 1 and 2.
    EXPECT_EQ(namen, (QStringList{QStringLiteral("Filiale Huber"), QStringLiteral("Frau Berger"), QStringLiteral("Huber GmbH"),
                                  QStringLiteral("Huber GmbH"), QStringLiteral("Zentrale AG")}));
}

// Tests both edges of the range: 49 and 60 are just outside, 50 and 59 just inside.
TEST(LieferscheinUebersichtMarke, OnlyStatusFiftyToFiftyNineIsMarked) {
    const struct {
        int status;
        bool marke;
    } faelle[] = {{40, false}, {49, false}, {50, true}, {52, true}, {55, true}, {59, true}, {60, false}};
    for (const auto& f : faelle)
        EXPECT_EQ(LieferscheinVerrechnetMarke(f.status), f.marke) << f.status;
}

// A note counts as invoiced as soon as one of its rows does, whether through its status or through
// an invoice number. Note 3 has only the number, note 4 only the status, and note 2 has one open
// row beside the invoiced one.
TEST_P(LieferscheinUebersichtTest, ChangeAndDeleteLookAtEveryRowOfTheNote) {
    RV_REQUIRE_DB(*tdb);
    const QDate tag(2024, 3, 5);
    // note 1 open; note 2 with its second row invoiced; note 3 with an invoice number in an open status;
    // note 4 a cancellation's row
    StoredRow(Db(), 1, 1, tag, 10);
    StoredRow(Db(), 2, 2, tag, 10);
    StoredRow(Db(), 3, 2, tag, 10, 50, 7);
    StoredRow(Db(), 4, 3, tag, 10, 45, 8);
    StoredRow(Db(), 5, 4, tag, 10, 52, 0);
    // An empty text means allowed. The right to delete has no effect on changing, and where it is
    // missing, that message comes before the one about the invoice, as the last case shows.
    const struct {
        int nummer;
        bool recht;
        QString aendern, loeschen;
    } faelle[] = {
        {1, true, QString(), QString()},
        {2, true, kLsNichtAenderbar, kLsNichtLoeschbar},
        {3, true, kLsNichtAenderbar, kLsNichtLoeschbar},
        {4, true, kLsNichtAenderbar, kLsNichtLoeschbar},
        {1, false, QString(), kLsKeinLoeschrecht},
        {2, false, kLsNichtAenderbar, kLsKeinLoeschrecht},
    };
    for (const auto& f : faelle) {
        Session().UserRights[brLS_Loeschen] = f.recht;
        EXPECT_EQ(PruefeLieferscheinAenderung(kPeriode, f.nummer, Db(), 1), f.aendern) << f.nummer;
        EXPECT_EQ(PruefeLieferscheinLoeschen(kPeriode, f.nummer, Db(), 1), f.loeschen) << f.nummer << f.recht;
    }
    Session().UserRights[brLS_Loeschen] = true;
    // The delete checks again inside its transaction: an invoiced note is never deleted.
    EXPECT_THROW(LoescheLieferschein(kPeriode, 2, -17, Db(), 1), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 2")), 2);
    // An unknown note is no error when its state is read; it simply has zero rows.
    EXPECT_EQ(LeseLieferscheinStand(kPeriode, 9, Db(), 1).Zeilen, 0);
}

// Returns the first column of the first row as a number. A null also becomes 0, so the result
// cannot tell the two apart.
double Feld(const QSqlDatabase& db, const QString& sql) {
    TQuery q(db, sql);
    q.Open();
    return q.Raw().value(0).toDouble();
}

// Deleting has to undo all three stock figures of the save: the article total, the size slots and
// the store.
TEST_P(LieferscheinUebersichtTest, DeletingANoteOfASizedArticleRestocksArticleSizesAndTheStoreItLeftAndLogsIt) {
    RV_REQUIRE_DB(*tdb);
    Session().LagerorteAktiv = true;
    // Article and stores start with the same figures, 10 + 5 = 15, so after the deletion each must
    // be back at its start.
    Artikel("G1", "Hemd", {{"Preis1", 20.0}, {"Lagerbestand", 15.0}, {"Lager1", 10.0}, {"Lager2", 5.0}});
    for (int lager : {1, 2})
        InsertRow(Db(), QStringLiteral("Lagerstamm"),
                  {{"LagerortID", lager}, {"Artikel", "G1"}, {"Lagerbestand", 15.0}, {"Lager1", 10.0}, {"Lager2", 5.0}});
    InsertRow(Db(), QStringLiteral("Lagerstamm"), {{"LagerortID", 1}, {"Artikel", "A2"}, {"Lagerbestand", 10.0}});
    TErfassungsZeile z = Zeile("G1", 3, 20);
    // The sizes 1 and 2 add up to the row's quantity of 3.
    z.Mengen[0] = 1;
    z.Mengen[1] = 2;
    TLieferscheinBeleg b = Beleg({z, Zeile("A2", 4, 5)});
    b.Lagerort = 1;
    const int n = SchreibeLieferschein(b, {}, Db());
    const auto artikel = [&](const char* spalte) {
        return Feld(Db(), QStringLiteral("select %1 from Artikelstamm where Artikel = 'G1'").arg(QLatin1String(spalte)));
    };
    const auto lager = [&](int id) {
        return Feld(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = %1 and Artikel = 'G1'").arg(id));
    };
    // ASSERT, because the checks after the deletion prove nothing unless the stock fell to 12
    // first.
    ASSERT_DOUBLE_EQ(artikel("Lagerbestand"), 12.0);
    ASSERT_DOUBLE_EQ(lager(1), 12.0);

    // The page now works with store 2; the note was booked from store 1.
    EXPECT_EQ(LoescheLieferschein(kPeriode, n, 2, Db(), 1), 2);
    EXPECT_DOUBLE_EQ(artikel("Lagerbestand"), 15.0);
    EXPECT_DOUBLE_EQ(artikel("Lager1"), 10.0);
    EXPECT_DOUBLE_EQ(artikel("Lager2"), 5.0);
    EXPECT_DOUBLE_EQ(Bestand("A2"), 50.0);
    EXPECT_DOUBLE_EQ(lager(1), 15.0);
    // Store 2 must stay at 15; returning the goods to the store passed in the call would make it
    // 18.
    EXPECT_DOUBLE_EQ(lager(2), 15.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    // Both rows of the note are returned to store 1 with a positive quantity, one history line
    // each.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie"),
                        QStringLiteral("Anmerkung = 'Lagerzubuchung Lieferschein löschen' and LagerortID = 1 and Menge > 0")),
              2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = 'Lieferschein %1 (Firma 1;Periode %2) wurde gelöscht'").arg(n).arg(kPeriode)),
              1);
    Session().LagerorteAktiv = false;
}

// The deletion joins a transaction that is already open and does not commit on its own. After the
// rollback the row is back, the stock is still 100 - 3 = 97, and the log line of the deletion is
// gone too.
TEST_P(LieferscheinUebersichtTest, ADeleteInsideATransactionThatRollsBackLeavesRowsAndStock) {
    RV_REQUIRE_DB(*tdb);
    const int n = SchreibeLieferschein(Beleg({Zeile("A1", 3, 10)}), {}, Db());
    {
        TTransaktion t(Db());
        LoescheLieferschein(kPeriode, n, -17, Db(), 1);
        t.Rollback();
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 97.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%gelöscht'")), 0);
}

// Follows a change all the way: save, load, copy into the entry table, read from there, save
// again. A serial number lost at one of these steps would be missing from the stored note at the
// end.
TEST_P(LieferscheinUebersichtTest, ALoadedNoteKeepsSerialNumbersAndIsLoggedOnlyWhenTheChangeIsSaved) {
    RV_REQUIRE_DB(*tdb);
    TErfassungsZeile z = Zeile("A1", 2, 10);
    z.Seriennummer = QStringLiteral("SN-4711");
    z.Rabatt = 10;
    TLieferscheinBeleg b = Beleg({z, Zeile("A2", 1, 5)});
    b.Kopftext = QStringLiteral("Kopf");
    b.AuftragPeriode = 20230101;
    b.AuftragNummer = 9;
    b.Hinweis = QStringLiteral("aus Auftrag");
    const int n = SchreibeLieferschein(b, {}, Db());

    const std::optional<TGeladenerLieferschein> geladen = LeseLieferscheinZurAenderung(kPeriode, n, Db(), 1);
    ASSERT_TRUE(geladen.has_value());
    EXPECT_EQ(geladen->Lieferdatum, QDate(2024, 3, 5));
    EXPECT_EQ(geladen->Kunde, 10);
    EXPECT_EQ(geladen->Name_KU, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(geladen->Strasse_Hnr, QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(geladen->AuftragNummer, 9);
    EXPECT_EQ(geladen->Hinweis, QStringLiteral("aus Auftrag"));
    ASSERT_EQ(geladen->Zeilen.size(), 2);
    EXPECT_EQ(geladen->Zeilen[0].Einheit, QStringLiteral("Stk"));
    // A note that does not exist gives an empty optional rather than an empty note.
    EXPECT_FALSE(LeseLieferscheinZurAenderung(kPeriode, n + 1, Db(), 1).has_value());

    // The local database has its own Artikelpositionen table for the rows being entered. This row
    // stands for a leftover of an earlier entry that loading has to clear away.
    TQuery(lokal->Db(), QStringLiteral("insert into Artikelpositionen (ID_Artikelposition, Artikel) values (5, 'A3')")).ExecSQL();
    SchreibeInErfassung(*geladen, lokal->Db());
    const QList<TErfassungsZeile> erfasst = LeseErfassungsZeilen(lokal->Db());
    ASSERT_EQ(erfasst.size(), 2);  // the scratch row before is gone
    EXPECT_EQ(erfasst[0].Seriennummer, QStringLiteral("SN-4711"));
    EXPECT_DOUBLE_EQ(erfasst[0].Rabatt, 10.0);
    // The total is calculated while copying: 2 pieces at 10 make 20, less 10 percent discount 18.
    EXPECT_DOUBLE_EQ(Feld(lokal->Db(), QStringLiteral("select Gesamt from Artikelpositionen where Artikel = 'A1'")), 18.0);
    // Opening a note for change leaves no log line, since the user may still give up the change.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%geändert'")), 0);

    TLieferscheinBeleg aenderung = Beleg(erfasst);
    aenderung.Modus = kModusAenderung;
    aenderung.Nummer = n;
    aenderung.Auswahl = 2;  // "Hand-LS": nothing printed
    ASSERT_TRUE(SpeichereLieferschein(aenderung, {}, {}, {}, Db()).has_value());
    // No filter on the note is needed: the change replaced the old rows, so only one A1 row
    // exists.
    TQuery q(Db(), QStringLiteral("select Seriennummer from Artikelpositionen where Artikel = 'A1'"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Seriennummer")), QStringLiteral("SN-4711"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = 'Lieferschein %1;Periode %2 wurde geändert'").arg(n).arg(kPeriode)),
              1);
}

// The note is still open when the user starts and invoiced by the time of the save. The save
// therefore has to look at the stored rows again instead of relying on the check made on opening.
TEST_P(LieferscheinUebersichtTest, AChangeSavedAfterTheNoteWasInvoicedMeanwhileIsRefusedAndChangesNothing) {
    RV_REQUIRE_DB(*tdb);
    const int n = SchreibeLieferschein(Beleg({Zeile("A1", 2, 10)}), {}, Db());
    // Plays the part of the other workstation. It updates the whole table, which holds just this
    // one note.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set Status = 50, Rechnung_nr = 3")).ExecSQL();
    TLieferscheinBeleg aenderung = Beleg({Zeile("A1", 5, 10)});
    aenderung.Modus = kModusAenderung;
    aenderung.Nummer = n;
    aenderung.Auswahl = 2;  // "Hand-LS": nothing printed
    prompts->Expect(QStringLiteral("Lieferschein wurde bereits verrechnet."));
    EXPECT_FALSE(SpeichereLieferschein(aenderung, {}, {}, {}, Db()).has_value());
    // The old quantity of 2 and the stock of 98 show that neither the return nor the new 5 were
    // booked; with the change the stock would be 95.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Status = 50 and Menge = 2")), 1);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 98.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%geändert'")), 0);
}

// The invoice routine is registered from outside. Until then HasRechnungAusLieferschein lets a
// caller find out beforehand, and the call itself throws instead of returning an empty result that
// could pass for a cancelled invoice.
TEST(RechnungAusLieferscheinDienst, SaysItIsNotAvailableUntilTheOutputRegistersIt) {
    RegisterRechnungAusLieferschein({});
    EXPECT_FALSE(HasRechnungAusLieferschein());
    // A default connection is enough, because no SQL runs in this test.
    EXPECT_THROW(ErstelleRechnungAusLieferschein(TLieferscheinFaktura{}, QSqlDatabase()), ETestException);
    TLieferscheinFaktura gesehen;
    RegisterRechnungAusLieferschein([&](const TLieferscheinFaktura& a, const QSqlDatabase&) {
        gesehen = a;
        return std::optional<int>(12);
    });
    TLieferscheinFaktura a;
    a.LieferscheinNummer = 4;
    EXPECT_EQ(ErstelleRechnungAusLieferschein(a, QSqlDatabase()), std::optional<int>(12));
    EXPECT_EQ(gesehen.LieferscheinNummer, 4);
    // Removes the lambda, which refers to the local variable gesehen and must not outlive it.
    RegisterRechnungAusLieferschein({});
}

// Repeats the TEST_P cases for each database dialect; the plain TEST cases need no database and
// run once.
INSTANTIATE_TEST_SUITE_P(Dialekte, LieferscheinUebersichtTest, AllDialects(), DialectParamName);

} // namespace

/*
 * Checks that saving a delivery note changes its rows, the stock, the stock history and the number
 * counter together or not at all. The tests build a note with Beleg and Zeile and pass it either
 * to SchreibeLieferschein, which writes it and throws on refusal, or to SpeichereLieferschein,
 * which also runs the output, reports errors through prompts and returns an empty optional on
 * failure. The result is then read back with plain SQL. Print, invoice and mail routines are stood
 * in for by registered lambdas that record their calls; these registrations and the Session flags
 * are shared state that lives outside a test body.
 */
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/numbering.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "editor_testdaten.h"

#include <QSet>

namespace {

using LieferscheinSpeichernTest = EditorDbTest;

// The part of a stored row that the tests compare: where it stands in the note, which article it
// holds and the total quantity.
struct TGespeichert {
    int position;
    QString artikel;
    double menge;
};

// Reads the rows of one note back in position order, so tests can index them directly. The query
// filters on firm 1 and the note number but not on the period, which is enough as long as a test
// keeps its notes in one period. An unknown number gives an empty list.
QList<TGespeichert> Zeilen(const QSqlDatabase& db, int nummer) {
    QList<TGespeichert> out;
    TQuery q(db, QStringLiteral("select Position_X, Artikel, Menge from Artikelpositionen where Firma = 1 and Lieferschein_nr = :n "
                                "order by Position_X"));
    q.Param(QStringLiteral("n"), nummer);
    for (q.Open(); !q.Eof(); q.Next())
        out << TGespeichert{q.AsInteger(QStringLiteral("Position_X")), q.AsString(QStringLiteral("Artikel")),
                            q.AsFloat(QStringLiteral("Menge"))};
    return out;
}

// One history line per booking, in the order written: note, signed change.
QList<QPair<QString, double>> Chronik(const QSqlDatabase& db, const char* artikel) {
    QList<QPair<QString, double>> out;
    // Sorting by ID stands in for the time of booking; bookings made under a fixed clock could not
    // be told apart by their time.
    TQuery q(db, QStringLiteral("select Anmerkung, Menge from LagerChronologie where Artikel = :a order by ID"));
    q.Param(QStringLiteral("a"), QString::fromLatin1(artikel));
    for (q.Open(); !q.Eof(); q.Next())
        out << qMakePair(q.AsString(QStringLiteral("Anmerkung")), q.AsFloat(QStringLiteral("Menge")));
    return out;
}

// Follows one note through every table the save touches: the rows, the counter, the article master
// with its size slots, and the stock history.
TEST_P(LieferscheinSpeichernTest, RowsOneBlankThreeAreStoredAsPositionsOneAndThreeWithStockAndHistory) {
    RV_REQUIRE_DB(*tdb);
    // The clock is fixed because its time becomes part of the stored Aktionen text checked below.
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    TErfassungsZeile erste = Zeile("A1", 2, 10);
    erste.Mengen[0] = 2;  // size slot 1
    erste.Rabatt = 5;
    erste.Info = QStringLiteral("KuRa");
    erste.Text = QStringLiteral("verzinkt");
    // The middle row has no article. It is not stored, yet it still uses up position 2, so the
    // rows keep the places they had on the entry page: 1 and 3.
    TLieferscheinBeleg b = Beleg({erste, Zeile("", 1), Zeile("A3", 1, 2)});
    b.Kopftext = QStringLiteral("Sehr geehrte Damen und Herren,\nwie besprochen:");

    ASSERT_EQ(SchreibeLieferschein(b, {}, Db()), 1);
    const auto zeilen = Zeilen(Db(), 1);
    // ASSERT rather than EXPECT, because the lines below index into the list and would read past
    // its end if a row were missing.
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_EQ(zeilen[0].position, 1);
    EXPECT_EQ(zeilen[0].artikel, QStringLiteral("A1"));
    EXPECT_EQ(zeilen[1].position, 3);
    EXPECT_EQ(zeilen[1].artikel, QStringLiteral("A3"));

    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Lieferschein_nr = 1 and Position_X = 1"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 40);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Periode_ls")), kPeriode);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 10);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 10);
    EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("LIEFERSCHEIN"));
    // The stamp is year, month, day, hour and minute run together, followed by the code of the
    // output choice: 2024-03-05 12:30 with the default choice gives 202403051230LSE_.
    EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), QStringLiteral("202403051230LSE_"));
    EXPECT_EQ(q.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Keine Zahlung"));
    EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("tester"));
    EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), b.Kopftext);
    EXPECT_EQ(q.AsString(QStringLiteral("Info")), QStringLiteral("KuRa"));
    EXPECT_EQ(q.AsString(QStringLiteral("Text")), QStringLiteral("verzinkt"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Rabatt")), 5.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge1")), 2.0);
    EXPECT_EQ(q.AsDate(QStringLiteral("Lieferdatum")), QDate(2024, 3, 5));
    // A note without an invoice carries day zero of the Delphi date type, 1899-12-30, and invoice
    // number 0. Code that looks for open rows has to compare with these values.
    EXPECT_EQ(q.AsDate(QStringLiteral("Rechnungsdatum")), QDate(1899, 12, 30));
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnung_nr")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Auftrag_nr_merken")), 0);

    EXPECT_EQ(LetzteNummer(), 1);
    // A1 starts at 100, so the delivery of 2 leaves 98.
    EXPECT_DOUBLE_EQ(Bestand("A1"), 98.0);
    TArtikelDaten a1;
    ReadArtikelDaten(QStringLiteral("A1"), a1);
    // Index 0 is size slot 1, which the first row filled with 2. The slot has to move along with
    // the total stock.
    EXPECT_DOUBLE_EQ(a1.Lager[0], 8.0);
    EXPECT_DOUBLE_EQ(Bestand("A3"), 19.0);
    EXPECT_EQ(Chronik(Db(), "A1"), (QList<QPair<QString, double>>{{QStringLiteral("Lagerabbuchung Lieferschein"), -2.0}}));
    // One history line for each of the two stored rows and none for the blank one.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie"), QStringLiteral("Lieferschein_nr = 1 and Periode_ls = 20240101")), 2);

    // the next note takes the next number
    EXPECT_EQ(SchreibeLieferschein(Beleg({Zeile("A2", 1)}), {}, Db()), 2);
    EXPECT_EQ(LetzteNummer(), 2);
}

// The output choice decides two stored texts: the identification of the row and the code at the
// end of Aktionen. Choice 7 has no entry of its own and is stored like 0, the plain note.
TEST_P(LieferscheinSpeichernTest, OutputChoiceNamesTheStoredRowsAndAnOrderLinkIsKept) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    struct Fall {
        int auswahl;
        const char* identifikation;
        const char* aktion;
    } faelle[] = {{0, "LIEFERSCHEIN", "LSE_"}, {1, "LIEFERSCHEIN+RECHNUNG", "LSR_"}, {2, "HAND-LIEFERSCHEIN", "HLS_"},
                  {3, "HAND-LIEFERSCHEIN+RECHNUNG", "HLR_"}, {7, "LIEFERSCHEIN", "LSE_"}};
    for (const Fall& f : faelle) {
        // Each round saves a further note under the next number, so the query by n below finds
        // just the single row of this round.
        TLieferscheinBeleg b = Beleg({Zeile("A2", 1)});
        b.Auswahl = f.auswahl;
        b.AuftragPeriode = 20230101;
        b.AuftragNummer = 4;
        b.Hinweis = QStringLiteral("Teillieferung");
        const int n = SchreibeLieferschein(b, {}, Db());
        TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Lieferschein_nr = :n"));
        q.Param(QStringLiteral("n"), n).Open();
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QLatin1String(f.identifikation)) << f.auswahl;
        // Only the ending is compared, since the text in front of it is the time stamp.
        EXPECT_TRUE(q.AsString(QStringLiteral("Aktionen")).endsWith(QLatin1String(f.aktion))) << f.auswahl;
        EXPECT_EQ(q.AsInteger(QStringLiteral("Periode_au_merken")), 20230101);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Auftrag_nr_merken")), 4);
        EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("Teillieferung"));
    }
}

// The same Beleg without the flag stores customer 10, as the first test shows. With Einmalkunde
// set, both customer columns become 0 and the typed address is the only record of who received the
// goods.
TEST_P(LieferscheinSpeichernTest, OneTimeCustomerStoresCustomerZeroWithTheTypedAddress) {
    RV_REQUIRE_DB(*tdb);
    TLieferscheinBeleg b = Beleg({Zeile("A2", 1)});
    b.Einmalkunde = true;
    b.Name_EKU = QStringLiteral("Laufkunde Maier");
    b.Strasse_Hnr_EKU = QStringLiteral("Gasse 3");
    b.PLZ_EKU = QStringLiteral("8010");
    b.Ort_EKU = QStringLiteral("Graz");
    b.Lieferadresse_EKU = QStringLiteral("Baustelle\nNordring 2");
    const int n = SchreibeLieferschein(b, {}, Db());
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Lieferschein_nr = :n"));
    q.Param(QStringLiteral("n"), n).Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QStringLiteral("Laufkunde Maier"));
    EXPECT_EQ(q.AsString(QStringLiteral("Ort_EKU")), QStringLiteral("Graz"));
    EXPECT_EQ(q.AsString(QStringLiteral("Lieferadresse_EKU")), QStringLiteral("Baustelle\nNordring 2"));
}

// Covers both places where a typed number is checked: PruefeLieferscheinKopf, which answers with a
// message, and SchreibeLieferschein, which throws. The second is needed because another
// workstation can take the number between the two.
TEST_P(LieferscheinSpeichernTest, TypedNumbersAreCheckedBeforeTheSaveAndAgainInsideIt) {
    RV_REQUIRE_DB(*tdb);
    TLieferscheinBeleg b = Beleg({Zeile("A2", 1)});
    b.Nummer = 5;
    ASSERT_EQ(SchreibeLieferschein(b, {}, Db()), 5);
    EXPECT_EQ(LetzteNummer(), 0);  // a typed number leaves the counter alone

    // An empty message means that the input passes. Number 5 is taken by the note saved above, so
    // it is refused for a new note and for one made from an offer, but accepted when that note is
    // being changed. Number 0 is accepted although no note has it.
    struct Fall {
        const char* modus;
        const char* nummer;
        const char* periode;
        const char* meldung;
    } faelle[] = {
        {"Erfassung", "5", "20240101", "Lieferscheinnummer existiert bereits!"},
        {"LS aus Angebot", "5", "20240101", "Lieferscheinnummer existiert bereits!"},
        {"LS Änderung", "5", "20240101", ""},  // the stored note itself
        {"Erfassung", "6", "20240101", ""},
        {"Erfassung", "0", "20240101", ""},
        {"Erfassung", "x", "20240101", "LS Nummer muß eine Zahl sein!"},
        {"Erfassung", "0", "2024-1", "Periode muß Zahl sein!"},
        {"Erfassung", "0", "20250101", "Periode existiert nicht!"},
    };
    // Mode and message go through fromUtf8 because they contain umlauts and ß; Latin-1 decoding
    // would garble them and the comparison would fail.
    for (const Fall& f : faelle)
        EXPECT_EQ(PruefeLieferscheinKopf(QString::fromUtf8(f.modus), QLatin1String(f.nummer), QLatin1String(f.periode), Db()),
                  QString::fromUtf8(f.meldung))
            << f.modus << " " << f.nummer << " " << f.periode;

    // A number stored meanwhile by another workstation is refused inside the transaction; nothing changes.
    const double vorher = Bestand("A2");
    {
        // The test opens the transaction itself, so it also decides on the rollback after the
        // exception. The note b still carries number 5.
        TTransaktion t(Db());
        EXPECT_THROW(SchreibeLieferschein(b, {}, Db()), ETestException);
        t.Rollback();
    }
    // One row under number 5 and the old stock show that the refused save left neither a second
    // row nor a booking.
    EXPECT_EQ(Zeilen(Db(), 5).size(), 1);
    EXPECT_DOUBLE_EQ(Bestand("A2"), vorher);

    Session().CurrentFirma = 2;
    EXPECT_EQ(PruefeLieferscheinKopf(QStringLiteral("Erfassung"), QStringLiteral("0"), QStringLiteral("20240101"), Db(), 2),
              QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));
}

// Changing a note books the old rows back and the new ones out. With A1 at 100, the first save
// leaves 95, the return of 5 gives 100 again and the new 3 leave 97.
TEST_P(LieferscheinSpeichernTest, ChangingFivePiecesToThreeBooksThreeNetAndRestocksTheStoreTheNoteLeft) {
    RV_REQUIRE_DB(*tdb);
    // Stock is kept per store only while this flag is on; it is switched off again at the end
    // because the session is shared.
    Session().LagerorteAktiv = true;
    // Both stores start at 40, so the final figures show which of them was booked.
    for (int lager : {1, 2})
        InsertRow(Db(), QStringLiteral("Lagerstamm"), {{"LagerortID", lager}, {"Artikel", "A1"}, {"Lagerbestand", 40.0}});
    TLieferscheinBeleg b = Beleg({Zeile("A1", 5, 10)});
    b.Lagerort = 1;
    const int n = SchreibeLieferschein(b, {}, Db());
    EXPECT_DOUBLE_EQ(Bestand("A1"), 95.0);

    // The page now works with store 2; the note was booked from store 1.
    TLieferscheinBeleg aenderung = Beleg({Zeile("A1", 3, 10)});
    // The change mode together with the number of an existing note makes the save replace that
    // note instead of creating one.
    aenderung.Modus = kModusAenderung;
    aenderung.Nummer = n;
    aenderung.Lagerort = 2;
    ASSERT_EQ(SchreibeLieferschein(aenderung, {}, Db()), n);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 97.0);  // net: one booking of 3
    EXPECT_EQ(LetzteNummer(), 1);           // no new number
    const auto zeilen = Zeilen(Db(), n);
    ASSERT_EQ(zeilen.size(), 1);
    EXPECT_DOUBLE_EQ(zeilen[0].menge, 3.0);
    // The history is only added to. The first booking stays, the return and the new booking
    // follow, and the three add up to -3, the net change of the stock.
    EXPECT_EQ(Chronik(Db(), "A1"), (QList<QPair<QString, double>>{{QStringLiteral("Lagerabbuchung Lieferschein"), -5.0},
                                                                   {QStringLiteral("Lagerzubuchung Lieferschein ändern"), 5.0},
                                                                   {QStringLiteral("Lagerabbuchung Lieferschein"), -3.0}}));
    // Reads the stock of a single store, whereas Bestand gives the total of the article.
    auto lager = [&](int id) {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = :l and Artikel = 'A1'"));
        q.Param(QStringLiteral("l"), id).Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    };
    EXPECT_DOUBLE_EQ(lager(1), 40.0);  // the five came back where they left
    // The new 3 leave store 2, the one named in the change: 40 - 3 = 37. Had the old 5 been
    // returned here as well, it would be 42.
    EXPECT_DOUBLE_EQ(lager(2), 37.0);
    // After the change the note counts as booked from store 2, so a later change or deletion
    // returns the goods there.
    EXPECT_EQ(GebuchterLagerort(kPeriode, n, Db()), std::optional<int>(2));
    Session().LagerorteAktiv = false;
}

// The valid row comes first on purpose: if the failure on ZZ9 left partial work behind, it would
// show as a stored row, a used number or a lower stock of A1.
TEST_P(LieferscheinSpeichernTest, AnArticleThatLeftTheMasterRollsTheWholeNoteBack) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Artikel ZZ9 nicht vorhanden!Transaktion wird abgebrochen"));
    EXPECT_FALSE(SpeichereLieferschein(Beleg({Zeile("A1", 1), Zeile("ZZ9", 1)}), {}, {}, {}, Db()).has_value());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(LetzteNummer(), 0);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0);
}

// The save with its output: a print that fails after the rows were written leaves nothing behind but the
// log line, which survives the rollback.
TEST_P(LieferscheinSpeichernTest, AFailingOutputRollsEverythingBackAndLogsTheError) {
    RV_REQUIRE_DB(*tdb);
    // The start value -1 tells a print that never ran apart from one that ran and found 0 rows.
    int zeilenBeimDruck = -1;
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [&](const TAusgabeAuftrag& a) -> bool {
        zeilenBeimDruck = CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = %1").arg(a.Nummer));
        // The padding makes the message 221 characters long, more than the log line keeps, so that
        // the cut to 150 can be checked below.
        throw ETestException(QStringLiteral("Drucker nicht bereit ") + QString(200, QLatin1Char('x')));
    });
    prompts->Expect(QStringLiteral("Transaktion wurde zurückgesetzt."));
    QStringList status;
    const auto nummer = SpeichereLieferschein(Beleg({Zeile("A1", 3)}), {}, [&](const QString& s) { status << s; }, {}, Db());
    // An empty function removes the routine. This has to happen before the test ends, because the
    // lambda holds references to its local variables.
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});

    EXPECT_FALSE(nummer.has_value());
    EXPECT_EQ(zeilenBeimDruck, 1);  // the print saw the rows of the open transaction
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Drucker nicht bereit")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie")), 0);
    EXPECT_EQ(LetzteNummer(), 0);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0);
    TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    const QString zeile = log.AsString(QStringLiteral("Aufzeichnung"));
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("Fehler Lieferscheinspeicherung: Drucker nicht bereit"))) << zeile.toStdString();
    // The prefix and the message together are cut to 150 characters, so a long error text cannot
    // keep the log line from being written.
    EXPECT_EQ(zeile.size(), 150);
    // The status callback gets its texts in this order: saving, rollback begun, rollback done.
    EXPECT_EQ(status, (QStringList{QStringLiteral("Daten werden gespeichert"), QStringLiteral("Fehler:Transaktion wird zurückgesetzt"),
                                   QStringLiteral("Transaktion wurde zurückgesetzt")}));
}

// Runs each output choice through saving and, where asked, mailing, and compares which registered
// routines were called and with what.
TEST_P(LieferscheinSpeichernTest, PrintAndMailPathsCallTheRoutinesOfTheChoiceAndMailAfterTheCommit) {
    RV_REQUIRE_DB(*tdb);
    QList<TAusgabeAuftrag> drucke;
    QList<TLieferscheinFaktura> fakturen;
    QList<TAufrufKontext> kontexte;
    QList<TBelegMail> mails;
    QList<int> geloescht;
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [&](const TAusgabeAuftrag& a) {
        drucke << a;
        return true;
    });
    // The caller code is recorded while the invoice routine runs, since it is back at none once
    // the save returns.
    RegisterLieferscheinFaktura([&](const TLieferscheinFaktura& f, const QSqlDatabase&) {
        fakturen << f;
        kontexte << Session().AufrufKontext;
    });
    RegisterMailAnhaengeLoeschen([&](TBelegArt art) { geloescht << art; });
    RegisterBelegMail([&](const TBelegMail& m) {
        // mails leave after the commit: the note is stored for everyone
        EXPECT_FALSE(TTransaktion::InTransaction(Db()));
        // Makes every invoice mail fail, to show that one failing mail does not hold back the
        // other.
        if (m.Art == baRechnung)
            throw ETestException(QStringLiteral("Der Mailserver antwortet nicht."));
        mails << m;
        return true;
    });

    // The last two numbers are the expected calls of note print and invoice run. Choice 0 gives
    // the note, 1 both, 2 neither and 3 the invoice alone; the mail flag does not change these
    // counts.
    struct Fall {
        int auswahl;
        bool mail;
        int lieferscheine, rechnungen;
    } faelle[] = {{0, false, 1, 0}, {1, false, 1, 1}, {2, false, 0, 0}, {3, false, 0, 1}, {1, true, 1, 1}, {2, true, 0, 0}};
    for (const Fall& f : faelle) {
        // Only the print and invoice lists start empty in each round. The contexts and the emptied
        // folders pile up over all rounds, hence last() below and the single check after the loop.
        drucke.clear();
        fakturen.clear();
        TLieferscheinBeleg b = Beleg({Zeile("A2", 1)});
        // Customer and invoice recipient differ, so the recipient of a mail shows which of the two
        // fields it was taken from.
        b.Kunde = 11;
        b.Rechnungsempfaenger = 20;
        b.Auswahl = f.auswahl;
        TLieferscheinAusgabe a;
        a.Mail = f.mail;
        a.Sprache = 1;
        a.Drucker = QStringLiteral("Laser");
        a.Kopien = 2;
        a.Leistungszeitraum = QStringLiteral("01.03.2024-05.03.2024");
        a.Faktura.RechnungsPeriode = kPeriode;
        const auto n = SpeichereLieferschein(b, a, {}, {}, Db());
        ASSERT_TRUE(n.has_value());
        ASSERT_EQ(drucke.size(), f.lieferscheine) << f.auswahl;
        ASSERT_EQ(fakturen.size(), f.rechnungen) << f.auswahl;
        if (f.lieferscheine) {
            EXPECT_EQ(drucke[0].Nummer, *n);
            // The mail path produces a PDF in place of paper; the two flags are opposites.
            EXPECT_EQ(drucke[0].Pdf, f.mail);
            EXPECT_EQ(drucke[0].Drucken, !f.mail);
            EXPECT_EQ(drucke[0].Sprache, 1);
            EXPECT_EQ(drucke[0].Kopien, 2);
        }
        if (f.rechnungen) {
            // Only RechnungsPeriode was set in the Faktura part above. Note number, PDF flag,
            // invoice date and service period are filled in by the save.
            EXPECT_EQ(fakturen[0].LieferscheinNummer, *n);
            EXPECT_EQ(fakturen[0].MailPdf, f.mail);
            EXPECT_EQ(fakturen[0].Rechnungsdatum, QDate(2024, 3, 5));
            EXPECT_EQ(fakturen[0].Leistungszeitraum, QStringLiteral("01.03.2024-05.03.2024"));
            EXPECT_EQ(kontexte.last(), akLieferschein);
            EXPECT_EQ(Session().AufrufKontext, akKeiner);
        }
        if (f.mail) {
            mails.clear();
            // Mails go out in a separate call after the save. Failures come back as a list of
            // texts instead of an exception, since the note is already committed and cannot be
            // taken back.
            const QStringList fehler = SendeLieferscheinMails(b, QStringLiteral("LS"), QStringLiteral("Text LS"),
                                                              QStringLiteral("RE"), QStringLiteral("Text RE"));
            if (f.auswahl == 1) {
                // the note to the customer, the invoice to the recipient, whose mail fails and is reported
                ASSERT_EQ(mails.size(), 1);
                EXPECT_EQ(mails[0].Empfaenger, 11);
                EXPECT_EQ(mails[0].Betreff, QStringLiteral("LS"));
                EXPECT_EQ(fehler, QStringList{QStringLiteral("Rechnung: Der Mailserver antwortet nicht.")});
                EXPECT_EQ(Zeilen(Db(), *n).size(), 1);  // the note stays saved
            } else {
                EXPECT_TRUE(mails.isEmpty());
                EXPECT_TRUE(fehler.isEmpty());
            }
        }
    }
    EXPECT_EQ(geloescht, QList<int>{baLieferschein});  // only a mail path with output empties the folder

    // A one-time customer gets both mails at number 0.
    mails.clear();
    // Replaces the lambda that threw for invoices, so both mails can now be recorded.
    RegisterBelegMail([&](const TBelegMail& m) {
        mails << m;
        return true;
    });
    // This note is never saved: the mail step works from the entered note alone and needs no
    // stored rows.
    TLieferscheinBeleg eku = Beleg({Zeile("A2", 1)});
    eku.Einmalkunde = true;
    eku.Auswahl = 1;
    EXPECT_TRUE(SendeLieferscheinMails(eku, {}, {}, {}, {}).isEmpty());
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].Art, baLieferschein);
    EXPECT_EQ(mails[0].Empfaenger, 0);
    EXPECT_EQ(mails[1].Art, baRechnung);
    EXPECT_EQ(mails[1].Empfaenger, 0);

    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
    RegisterBelegMail({});
    ClearErfassungsdienste();
}

// Choice 3 prints no note, so the invoice run is the only output that can fail here. Its exception
// must undo the rows and also put the caller code back; a code left behind would make later calls
// look as if they came from a delivery note.
TEST_P(LieferscheinSpeichernTest, AFailingInvoiceRunLeavesTheCallerCodeAtNone) {
    RV_REQUIRE_DB(*tdb);
    RegisterLieferscheinFaktura([](const TLieferscheinFaktura&, const QSqlDatabase&) {
        throw ETestException(QStringLiteral("Rechnungsnummer ermitteln gescheitert!"));
    });
    TLieferscheinBeleg b = Beleg({Zeile("A2", 1)});
    b.Auswahl = 3;
    prompts->Expect(QStringLiteral("Rechnungsnummer ermitteln gescheitert!"));
    EXPECT_FALSE(SpeichereLieferschein(b, {}, {}, {}, Db()).has_value());
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    ClearErfassungsdienste();
}

// Two workstations saving at the same moment never share a note number or a position id.
TEST_P(LieferscheinSpeichernTest, TwoWorkstationsNeverShareANumberOrAPositionId) {
    RV_REQUIRE_DB(*tdb);
    // Saves per workstation. Two workstations make 24 notes, and with three rows each 72 rows.
    constexpr int kJe = 12;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i) {
            // Every save has its own transaction on the connection handed in, so the two
            // workstations compete for the counter and the stock again in each round.
            TTransaktion t(db);
            SchreibeLieferschein(Beleg({Zeile("A1", 1), Zeile("A2", 1), Zeile("A3", 1)}), {}, db, 1);
            t.Commit();
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    // Sets drop duplicates, so a number or id used twice shows as a set smaller than expected.
    QSet<int> nummern, ids;
    TQuery q(Db(), QStringLiteral("select Lieferschein_nr, ID_Artikelpositionen from Artikelpositionen"));
    int zeilen = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++zeilen) {
        nummern << q.AsInteger(QStringLiteral("Lieferschein_nr"));
        ids << q.AsInteger(QStringLiteral("ID_Artikelpositionen"));
    }
    EXPECT_EQ(zeilen, 2 * kJe * 3);
    EXPECT_EQ(ids.size(), 2 * kJe * 3);
    // 24 different numbers with the counter at 24 also mean that no number was skipped.
    EXPECT_EQ(nummern.size(), 2 * kJe);
    EXPECT_EQ(LetzteNummer(), 2 * kJe);
    // Each note takes one A1, so 100 - 24 = 76 remain. A stock update overwritten by the other
    // workstation would leave more.
    EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0 - 2 * kJe);
}

// Runs every TEST_P above once for each database dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, LieferscheinSpeichernTest, AllDialects(), DialectParamName);

} // namespace

/*
 * Checks how orders are stored, changed, printed and mailed, with every test run against the
 * database of each dialect under test. The fixture seeds the order counter and registers a print
 * routine that reports success; a test hands an order to the save function and then reads
 * Artikelpositionen, the counter and the recorded callbacks to see what remained. Output routines,
 * mail hook and session rights are shared global state, so a test swaps them in before the save it
 * concerns and TearDown resets the hooks. Expected prompts likewise have to be announced before
 * the call that raises them.
 */
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/numbering.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "editor_testdaten.h"

#include <QSet>

namespace {

// The order numbering of firm 1 starts in the fixture's period with last number 41.
class AuftragSpeichernTest : public EditorDbTest {
protected:
    void SetUp() override {
        EditorDbTest::SetUp();
        // Without a database there is nothing to seed, and each test body begins with its own
        // RV_REQUIRE_DB check.
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 41}});
        // A print routine that returns true is the default because a save that prints is rolled
        // back when the routine returns false. Tests that don't look at output can then store
        // orders without registering anything.
        RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [](const TAusgabeAuftrag&) { return true; });
    }
    void TearDown() override {
        // Some tests register lambdas that capture their local lists by reference. Replacing them
        // with empty callbacks keeps a later call from reaching variables that ended with the
        // test.
        RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, {});
        RegisterBelegMail({});
        ClearErfassungsdienste();
        EditorDbTest::TearDown();
    }

    // Reads the stored counter afresh on each call, so it shows what a commit or rollback really
    // left behind.
    int LetzteAuftragsnummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_AT_Nummer from AuftragsNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.AsInteger(QStringLiteral("Letzte_AT_Nummer"));
    }
    // A new order of customer 10 on 05.03.2024.
    static TAuftragBeleg Auftrag(const QList<TErfassungsZeile>& zeilen, int nummer = 0) {
        TAuftragBeleg b;
        b.Periode = kPeriode;
        b.Nummer = nummer;
        b.Auftragsdatum = QDate(2024, 3, 5);
        b.Kunde = 10;
        b.Rechnungsempfaenger = 20;
        b.Kopftext = QStringLiteral("Kopf");
        b.Fusstext = QStringLiteral("Fuss");
        b.Zeilen = zeilen;
        return b;
    }
    // Counts by order number alone, over whatever firm and period. It also runs inside a print
    // callback, where it sees the uncommitted rows because it uses the same connection as the
    // save.
    int Zeilen(int nummer) {
        return CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Auftrag_nr = %1").arg(nummer));
    }
};

// The blank second row is dropped but still uses up its position, so the stored positions are 1
// and 3, not 1 and 2. The number is the seeded 41 plus one.
TEST_P(AuftragSpeichernTest, RowsOneBlankThreeBecomePositionsOneAndThreeOfAnOpenOrderUnderTheNextNumber) {
    RV_REQUIRE_DB(*tdb);
    TAuftragBeleg b = Auftrag({Zeile("A1", 3, 9.5), Zeile("", 1), Zeile("A2", 2, 5)});
    b.Hinweis = QStringLiteral("Notiz des Auftrags");
    const auto nummer = SpeichereAuftrag(b, {}, {}, {}, Db());
    ASSERT_EQ(nummer, 42);
    EXPECT_EQ(LetzteAuftragsnummer(), 42);
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Firma = 1 and Periode_au = :p and Auftrag_nr = 42 "
                                  "order by Position_X"));
    q.Param(QStringLiteral("p"), kPeriode).Open();
    QList<int> positionen;
    // A set drops duplicates, so a size of 2 after two rows proves that the ids differ.
    QSet<int> ids;
    for (; !q.Eof(); q.Next()) {
        positionen << q.AsInteger(QStringLiteral("Position_X"));
        ids << q.AsInteger(QStringLiteral("ID_Artikelpositionen"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 10);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 20);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Lieferschein_nr")), 0);
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("AUFTRAG_M_DRUCK"));
        EXPECT_TRUE(q.AsString(QStringLiteral("Aktionen")).endsWith(QStringLiteral("AUE_")));
        EXPECT_EQ(q.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Keine Zahlung"));
        EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("Notiz des Auftrags"));
        EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), QStringLiteral("Kopf"));
        EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("tester"));
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Auftragsdatum")).date(), QDate(2024, 3, 5));
        // The test order sets no delivery date; the stored one is expected to equal the order
        // date.
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Lieferdatum")).date(), QDate(2024, 3, 5));
    }
    EXPECT_EQ(positionen, (QList<int>{1, 3}));
    EXPECT_EQ(ids.size(), 2);
    // An order books no stock.
    EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0);
}

TEST_P(AuftragSpeichernTest, TypedNumbersAreUsedAsTheyStandAndRefusedWhenTaken) {
    RV_REQUIRE_DB(*tdb);
    // A nonzero number in the order is taken as typed, while 0 asks for the next one from the
    // counter.
    ASSERT_EQ(SpeichereAuftrag(Auftrag({Zeile("A1", 1)}, 45), {}, {}, {}, Db()), 45);
    EXPECT_EQ(LetzteAuftragsnummer(), 41);  // a typed number is not the period's last

    // Number and period are passed as text, which lets the table cover input that isn't numeric.
    // An empty fehler means the header is accepted. Number 45 was stored just above, so it is
    // refused for a new order and for one made from an offer, but accepted when changing an order,
    // since that order has to exist already.
    struct Fall {
        QString modus;
        const char* nummer;
        const char* periode;
        QString fehler;
    } faelle[] = {
        {kModusErfassung, "45", "20240101", QStringLiteral("Auftragsnummer existiert bereits!")},
        {kModusAuftragAusAngebot, "45", "20240101", QStringLiteral("Auftragsnummer existiert bereits!")},
        {kModusAuftragAenderung, "45", "20240101", QString()},
        {kModusErfassung, "46", "20240101", QString()},
        {kModusErfassung, "0", "20240101", QString()},
        {kModusErfassung, "x", "20240101", QStringLiteral("Auftrag-Nummer muß eine Zahl sein!")},
        {kModusErfassung, "0", "2024x", QStringLiteral("Periode muß Zahl sein!")},
        {kModusErfassung, "0", "20230101", QStringLiteral("Periode existiert nicht!")},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PruefeAuftragKopf(f.modus, QLatin1String(f.nummer), QLatin1String(f.periode), Db(), 1), f.fehler)
            << f.modus.toStdString() << " " << f.nummer;
    // Same number and period as an accepted row of the table; only firm 7 differs, so the message
    // must come from the firm check.
    EXPECT_EQ(PruefeAuftragKopf(kModusErfassung, QStringLiteral("0"), QStringLiteral("20240101"), Db(), 7),
              QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe."));

    // Taken since the check: the save refuses inside its transaction and writes nothing.
    prompts->Expect(QStringLiteral("Auftragsnummer existiert bereits!"));
    EXPECT_FALSE(SpeichereAuftrag(Auftrag({Zeile("A2", 1)}, 45), {}, {}, {}, Db()).has_value());
    // The one row is the A1 position of the first save; the refused order for A2 added none.
    EXPECT_EQ(Zeilen(45), 1);
}

TEST_P(AuftragSpeichernTest, AChangedOrderKeepsItsNumberAndWhatFulfilmentWroteIntoItsRows) {
    RV_REQUIRE_DB(*tdb);
    ASSERT_EQ(SpeichereAuftrag(Auftrag({Zeile("A1", 5), Zeile("A2", 2)}), {}, {}, {}, Db()), 42);
    const QDateTime erfasst(QDate(2024, 3, 1), QTime(8, 30));
    // Stands in for fulfilment by writing partial, delivered and invoiced quantities straight into
    // the A1 row, with three different values so that a mix-up of columns would show.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set LS_RE_TeilMenge = 2, BereitsGeliefert = 3, BereitsVerrechnet = 1, "
                                "Erfassungzeit = :e where Artikel = 'A1'"))
        .Param(QStringLiteral("e"), erfasst)
        .ExecSQL();
    // A2 gets the same entry time as A1, so the order has a single time that the row added later
    // can be compared with.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set Erfassungzeit = :e where Artikel = 'A2'")).Param(QStringLiteral("e"), erfasst).ExecSQL();

    // The rows come back in another order: A1 moves from position 1 to 2 and its quantity rises
    // from 5 to 6. Its fulfilment values must follow the article, not the position, and A3 is new
    // and must start with zeros.
    TAuftragBeleg b = Auftrag({Zeile("A2", 2), Zeile("A1", 6), Zeile("A3", 1)}, 42);
    b.Modus = kModusAuftragAenderung;
    ASSERT_EQ(SpeichereAuftrag(b, {}, {}, {}, Db()), 42);
    // Saving a change draws no new number, so the counter stays where the first save put it.
    EXPECT_EQ(LetzteAuftragsnummer(), 42);
    EXPECT_EQ(Zeilen(42), 3);
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Auftrag_nr = 42 order by Position_X"));
    q.Open();
    struct Erwartet {
        const char* artikel;
        double menge, teil, geliefert, verrechnet;
    } erwartet[] = {{"A2", 2, 0, 0, 0}, {"A1", 6, 2, 3, 1}, {"A3", 1, 0, 0, 0}};
    for (const Erwartet& e : erwartet) {
        // Stops the test if there are fewer rows than expected, before any field is read past the
        // end.
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QLatin1String(e.artikel));
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), e.menge);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("LS_RE_TeilMenge")), e.teil) << e.artikel;
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BereitsGeliefert")), e.geliefert) << e.artikel;
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BereitsVerrechnet")), e.verrechnet) << e.artikel;
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Erfassungzeit")), erfasst) << e.artikel;  // also the new row: the order's
        q.Next();
    }
}

TEST_P(AuftragSpeichernTest, OneTimeCustomerStoresCustomerZeroWithTheTypedAddress) {
    RV_REQUIRE_DB(*tdb);
    // The helper still fills in customer 10 and invoice recipient 20. The zeros expected below
    // therefore show that the Einmalkunde flag overrides both.
    TAuftragBeleg b = Auftrag({Zeile("A1", 1)});
    b.Einmalkunde = true;
    b.Name_EKU = QStringLiteral("Max Muster");
    b.Strasse_Hnr_EKU = QStringLiteral("Gasse 1");
    b.PLZ_EKU = QStringLiteral("4020");
    b.Ort_EKU = QStringLiteral("Linz");
    b.Lieferadresse_EKU = QStringLiteral("Lager Nord");
    ASSERT_EQ(SpeichereAuftrag(b, {}, {}, {}, Db()), 42);
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Auftrag_nr = 42"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QStringLiteral("Max Muster"));
    EXPECT_EQ(q.AsString(QStringLiteral("Ort_EKU")), QStringLiteral("Linz"));
    EXPECT_EQ(q.AsString(QStringLiteral("Lieferadresse_EKU")), QStringLiteral("Lager Nord"));
}

TEST_P(AuftragSpeichernTest, TheChoiceDecidesTheOutputInsideTheTransaction) {
    RV_REQUIRE_DB(*tdb);
    QList<TAusgabeAuftrag> drucke;
    QList<int> zeilenBeimDruck;
    QList<TBelegArt> geleert;
    // Records each print request together with the number of rows visible at that moment, which
    // shows that the rows are written before the routine is called.
    RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [&](const TAusgabeAuftrag& a) {
        drucke << a;
        zeilenBeimDruck << Zeilen(a.Nummer);
        return true;
    });
    RegisterMailAnhaengeLoeschen([&](TBelegArt art) { geleert << art; });

    TAuftragAusgabe ausgabe;
    ausgabe.Drucker = QStringLiteral("Etage 2");
    ausgabe.Papier = QStringLiteral("A4");
    ausgabe.Zufuhr = QStringLiteral("Fach 1");
    ausgabe.Kopien = 3;
    ausgabe.Sprache = 1;
    ASSERT_EQ(SpeichereAuftrag(Auftrag({Zeile("A1", 1)}), ausgabe, {}, {}, Db()), 42);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_FALSE(drucke[0].Pdf);
    EXPECT_EQ(drucke[0].Nummer, 42);
    EXPECT_EQ(drucke[0].Periode, kPeriode);
    EXPECT_EQ(drucke[0].Drucker, QStringLiteral("Etage 2"));
    EXPECT_EQ(drucke[0].Zufuhr, QStringLiteral("Fach 1"));
    EXPECT_EQ(drucke[0].Kopien, 3);
    EXPECT_EQ(drucke[0].Sprache, 1);
    EXPECT_EQ(zeilenBeimDruck[0], 1);  // the print reads the rows of the open transaction
    EXPECT_TRUE(geleert.isEmpty());

    // With Mail set, the same routine is called for a PDF instead of paper, and the attachments of
    // the order type are cleared once. The plain print before it cleared none.
    ausgabe.Mail = true;
    ASSERT_EQ(SpeichereAuftrag(Auftrag({Zeile("A1", 1)}), ausgabe, {}, {}, Db()), 43);
    ASSERT_EQ(drucke.size(), 2);
    EXPECT_FALSE(drucke[1].Drucken);
    EXPECT_TRUE(drucke[1].Pdf);
    EXPECT_EQ(geleert, QList<TBelegArt>{baAuftrag});

    // "nur speichern": nothing printed, and it says so in every row.
    TAuftragBeleg nurSpeichern = Auftrag({Zeile("A1", 1)});
    // ausgabe still has Mail set, so the unchanged count of two calls shows that this choice
    // suppresses the PDF as well as the print.
    nurSpeichern.Auswahl = 1;
    ASSERT_EQ(SpeichereAuftrag(nurSpeichern, ausgabe, {}, {}, Db()), 44);
    EXPECT_EQ(drucke.size(), 2);
    TQuery q(Db(), QStringLiteral("select Identifikation from Artikelpositionen where Auftrag_nr = 44"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("AUFTRAG_O_DRUCK"));

    // An order the routine finds no rows of is not stored.
    RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [](const TAusgabeAuftrag&) { return false; });
    prompts->Expect(QStringLiteral("keine Daten für Auftrag gefunden"));
    EXPECT_FALSE(SpeichereAuftrag(Auftrag({Zeile("A1", 1)}), {}, {}, {}, Db()).has_value());
    // The refused order would have been number 45. The counter is rolled back with the rows, so
    // the next order can still get that number.
    EXPECT_EQ(LetzteAuftragsnummer(), 44);
}

TEST_P(AuftragSpeichernTest, AFailingPrinterLeavesNoRowAndTheLastNumberAndLogsTheError) {
    RV_REQUIRE_DB(*tdb);
    // The return type has to be spelled out: a lambda that only throws would be deduced as void
    // and not fit a callback returning bool.
    RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [](const TAusgabeAuftrag&) -> bool {
        // The 200 extra characters push the log line well over its limit: 27 for the prefix, 21
        // for the message text and 200 of padding make 248, of which 150 are kept.
        throw ETestException(QStringLiteral("Drucker nicht bereit ") + QString(200, QLatin1Char('x')));
    });
    prompts->Expect(QStringLiteral("Transaktion wurde zurückgesetzt."));
    QStringList status;
    EXPECT_FALSE(SpeichereAuftrag(Auftrag({Zeile("A1", 3)}), {}, [&](const QString& s) { status << s; }, {}, Db()).has_value());
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Drucker nicht bereit")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(LetzteAuftragsnummer(), 41);
    // The log entry has to outlive the rollback that removed the order's rows and restored the
    // counter.
    TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    const QString zeile = log.AsString(QStringLiteral("Aufzeichnung"));
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("Fehler Auftragspeicherung: Drucker nicht bereit"))) << zeile.toStdString();
    EXPECT_EQ(zeile.size(), 150);
    EXPECT_EQ(status, (QStringList{QStringLiteral("Daten werden gespeichert"), QStringLiteral("Fehler:Transaktion wird zurückgesetzt"),
                                   QStringLiteral("Transaktion wurde zurückgesetzt")}));

    // An article that left the master since it was keyed rolls the order back as well.
    RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [](const TAusgabeAuftrag&) { return true; });
    prompts->Expect(QStringLiteral("Artikel XX nicht vorhanden!Transaktion wird abgebrochen"));
    // A1 is valid and comes first, so finding no rows afterwards shows that one bad article takes
    // the whole order with it.
    EXPECT_FALSE(SpeichereAuftrag(Auftrag({Zeile("A1", 1), Zeile("XX", 1)}), {}, {}, {}, Db()).has_value());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(LetzteAuftragsnummer(), 41);
}

TEST_P(AuftragSpeichernTest, WithoutTheRightNothingIsStoredAndTheMailReportsItsFailure) {
    RV_REQUIRE_DB(*tdb);
    Session().UserRights[brAU_Erfassung] = false;
    prompts->Expect(kKeinRechtAuftrag);
    EXPECT_FALSE(SpeichereAuftrag(Auftrag({Zeile("A1", 1)}), {}, {}, {}, Db()).has_value());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    Session().UserRights[brAU_Erfassung] = true;

    QList<TBelegMail> mails;
    // Fails only for recipient 0, which gives one callback for both the successful and the failing
    // mail.
    RegisterBelegMail([&](const TBelegMail& m) {
        mails << m;
        if (m.Empfaenger == 0)
            throw ETestException(QStringLiteral("Auftrag PDF nicht gefunden!"));
        return true;
    });
    TAuftragBeleg b = Auftrag({Zeile("A1", 1)});
    // An empty string means the mail went out; otherwise the result is the text of the exception,
    // which is not passed on to the caller.
    EXPECT_EQ(SendeAuftragMail(b, QStringLiteral("Order"), QStringLiteral("Text"), 1), QString());
    // Kunde is still 10, yet the flag makes the mail go out with recipient 0, which triggers the
    // exception above.
    b.Einmalkunde = true;
    EXPECT_EQ(SendeAuftragMail(b, QStringLiteral("Order"), QStringLiteral("Text"), 1), QStringLiteral("Auftrag PDF nicht gefunden!"));
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].Art, baAuftrag);
    EXPECT_EQ(mails[0].Empfaenger, 10);
    EXPECT_EQ(mails[0].Betreff, QStringLiteral("Order"));
    EXPECT_EQ(mails[1].Empfaenger, 0);
}

TEST_P(AuftragSpeichernTest, TwoWorkstationsNeverShareANumberOrAPositionId) {
    RV_REQUIRE_DB(*tdb);
    constexpr int kJe = 12;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i) {
            // SchreibeAuftrag is called here without the surrounding save, so the caller provides
            // the transaction. Number and rows become visible together at Commit, and each order
            // has its own transaction so that the two workstations can interleave.
            TTransaktion t(db);
            SchreibeAuftrag(Auftrag({Zeile("A1", 1), Zeile("A2", 1)}), {}, db, 1);
            t.Commit();
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    QSet<int> nummern, ids;
    TQuery q(Db(), QStringLiteral("select Auftrag_nr, ID_Artikelpositionen from Artikelpositionen"));
    int zeilen = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++zeilen) {
        nummern << q.AsInteger(QStringLiteral("Auftrag_nr"));
        ids << q.AsInteger(QStringLiteral("ID_Artikelpositionen"));
    }
    // Two workstations times 12 orders times 2 rows gives 48 rows, and 48 different ids.
    EXPECT_EQ(zeilen, 2 * kJe * 2);
    EXPECT_EQ(ids.size(), 2 * kJe * 2);
    // 24 different numbers together with a final counter of 41 + 24 = 65 show that none was given
    // twice and none was skipped.
    EXPECT_EQ(nummern.size(), 2 * kJe);
    EXPECT_EQ(LetzteAuftragsnummer(), 41 + 2 * kJe);
}

// Runs every test above once per dialect, with the dialect in the test name.
INSTANTIATE_TEST_SUITE_P(Dialekte, AuftragSpeichernTest, AllDialects(), DialectParamName);

} // namespace

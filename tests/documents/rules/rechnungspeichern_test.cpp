/*
 * Tests how an entered invoice is saved, from the check of its header to its rows, stock, history,
 * statistics and totals, and on to output, XML writer and mail. SchreibeRechnung writes the
 * invoice and returns its number; SpeichereRechnung adds the rollback, the message to the user and
 * the log entry, and returns an empty optional on failure. Output, writer and mail are reached
 * through registered callbacks, which the tests replace with lambdas. The last test lets two
 * connections save side by side.
 */
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungspeichern.h"
#include "editor_testdaten.h"

#include <QSet>

namespace {

class RechnungSpeichernTest : public EditorDbTest {
protected:
    // The registered lambdas capture local variables of a test by reference. They have to be
    // removed here, or a later save would call them after those variables are gone. The output
    // test also relies on starting with no output registered.
    void TearDown() override {
        RegisterRechnungsausgabe({});
        RegisterFatturaPAWriter({});
        RegisterBelegMail({});
        EditorDbTest::TearDown();
    }
    // An invoice of customer 10 to recipient 10 on 05.03.2024.
    static TRechnungsBeleg Rechnung(const QList<TErfassungsZeile>& zeilen) {
        // Whatever is not set here keeps the default of TRechnungsBeleg. Booking the stock is one
        // of these defaults, as the first test sees the stock fall without asking for it.
        TRechnungsBeleg b;
        b.Periode = kPeriode;
        b.Datum = QDate(2024, 3, 5);
        b.Kunde = 10;
        b.Rechnungsempfaenger = 10;
        b.Zeilen = zeilen;
        return b;
    }
    // Reads the counter and not the highest number in the rows, so a failed save that left the
    // counter raised would be noticed.
    int LetzteRechnung() {
        TQuery q(Db(), QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), kPeriode).Open();
        return q.AsInteger(QStringLiteral("Letzte_RE_Nummer"));
    }
    // The table name goes into the SQL text because a name cannot be bound as a parameter; pass
    // only fixed table names.
    double Statistik(const char* tabelle) {
        TQuery q(Db(), QStringLiteral("select sum(Menge) as m from %1").arg(QString::fromLatin1(tabelle)));
        q.Open();
        return q.AsFloat(QStringLiteral("m"));
    }
    // Numbers, rows, stock, history and both statistics are as before any save.
    void NichtsGespeichert() {
        // These are absolute values, including the 100 pieces of A1 from the fixture. The check
        // therefore holds only while no save has succeeded in the same test.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie")), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstatistik")), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstatistik")), 0);
        EXPECT_EQ(LetzteRechnung(), 0);
        EXPECT_DOUBLE_EQ(Bestand("A1"), 100.0);
    }
    // Compares only the beginning, so further text may follow in the entry. A match after a failed
    // save also shows that the log entry outlived the rollback.
    bool Protokolliert(const QString& anfang) {
        TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (log.Open(); !log.Eof(); log.Next())
            if (log.AsString(QStringLiteral("Aufzeichnung")).startsWith(anfang))
                return true;
        return false;
    }
};

TEST_P(RechnungSpeichernTest, RowsAreInvoiceRowsWithStockStatisticsAndStoredTotals) {
    RV_REQUIRE_DB(*tdb);
    // The clock must stand still because Aktionen contains the time to the minute: 12:30 on this
    // day becomes 202403051230.
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    TErfassungsZeile erste = Zeile("A1", 2, 10);
    erste.Mengen[0] = 2;
    // The middle line has no article. It gives no row but keeps its place, so the stored positions
    // are 1 and 3.
    TRechnungsBeleg b = Rechnung({erste, Zeile("", 1), Zeile("A3", 1, 2)});
    b.Leistungszeitraum = QStringLiteral("Februar 2024");
    b.Kopftext = QStringLiteral("Kopf");

    ASSERT_EQ(SchreibeRechnung(b, {}, Db()), 1);
    EXPECT_EQ(LetzteRechnung(), 1);
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Rechnung_nr = 1 order by Position_X"));
    q.Open();
    QList<int> positionen;
    for (; !q.Eof(); q.Next()) {
        positionen << q.AsInteger(QStringLiteral("Position_X"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 50);
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("RECHNUNG"));
        EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), QStringLiteral("202403051230REE_"));
        EXPECT_EQ(q.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Keine Zahlung"));
        EXPECT_EQ(q.AsString(QStringLiteral("Leistungszeitraum")), QStringLiteral("Februar 2024"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Periode_re")), kPeriode);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Lieferschein_nr")), 0);
        // Rechnung() sets no value date; the row then holds the invoice date.
        EXPECT_EQ(q.AsDateTime(QStringLiteral("Valutadatum")).date(), QDate(2024, 3, 5));
        EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QString());
        // 2 x 10 + 1 x 2 net, 20 % VAT: the stored total of the invoice module
        EXPECT_NEAR(q.AsFloat(QStringLiteral("Rechnungsbetrag")), 26.4, 0.001);
    }
    EXPECT_EQ(positionen, (QList<int>{1, 3}));
    EXPECT_DOUBLE_EQ(Bestand("A1"), 98.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie"), QStringLiteral("Anmerkung = 'Lagerabbuchung Rechnung' and Rechnung_nr = 1")), 2);
    // 2 pieces of A1 and 1 of A3 make 3. The second save below adds the same quantities again and
    // brings the sum to 6.
    EXPECT_DOUBLE_EQ(Statistik("Artikelstatistik"), 3.0);
    EXPECT_DOUBLE_EQ(Statistik("Kundenstatistik"), 3.0);

    // Without cb_lagerabbuchen the statistics still move, the stock does not.
    b.Lagerabbuchen = false;
    // Saving the same object again creates a second invoice under the next number and does not
    // replace the first.
    ASSERT_EQ(SchreibeRechnung(b, {}, Db()), 2);
    EXPECT_DOUBLE_EQ(Bestand("A1"), 98.0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie")), 2);
    EXPECT_DOUBLE_EQ(Statistik("Artikelstatistik"), 6.0);
}

TEST_P(RechnungSpeichernTest, OneTimeCustomerStoresZeroForCustomerAndRecipientWithItsAddress) {
    RV_REQUIRE_DB(*tdb);
    TRechnungsBeleg b = Rechnung({Zeile("A2", 1, 5)});
    b.Einmalkunde = true;
    b.Kunde = 10;  // what the hidden regular fields still hold does not count
    b.Name_EKU = QStringLiteral("Max Muster");
    b.Strasse_Hnr_EKU = QStringLiteral("Gasse 1");
    b.PLZ_EKU = QStringLiteral("1020");
    b.Ort_EKU = QStringLiteral("Wien");
    ASSERT_EQ(SchreibeRechnung(b, {}, Db()), 1);
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Rechnung_nr = 1"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QStringLiteral("Max Muster"));
    EXPECT_EQ(q.AsString(QStringLiteral("Strasse_Hnr_EKU")), QStringLiteral("Gasse 1"));
    EXPECT_EQ(q.AsString(QStringLiteral("PLZ_EKU")), QStringLiteral("1020"));
    EXPECT_EQ(q.AsString(QStringLiteral("Ort_EKU")), QStringLiteral("Wien"));
    // A delivery address that was not entered stays empty and is not filled from the customer's
    // address.
    EXPECT_EQ(q.AsString(QStringLiteral("Lieferadresse_EKU")), QString());
}

TEST_P(RechnungSpeichernTest, ChecksBeforeTheSaveNameTheFirstFault) {
    RV_REQUIRE_DB(*tdb);
    struct TFall {
        const char* periode;
        QDate datum;
        int firma;
        // Empty when the header passes. Each other row changes one value of the passing row, which
        // ties its message to one cause: firm 7, the letter in 2024x, the period 20230101 or a
        // date in 2019.
        QString meldung;
    };
    const TFall faelle[] = {
        {"20240101", QDate(2024, 3, 5), 1, QString()},
        {"20240101", QDate(2024, 3, 5), 7, QStringLiteral("Firma nicht gefunden!\r\rüberprüfen sie die Firmeneingabe.")},
        {"2024x", QDate(2024, 3, 5), 1, QStringLiteral("Periode muß Zahl sein!")},
        {"20230101", QDate(2024, 3, 5), 1, QStringLiteral("Periode existiert nicht!")},
        {"20240101", QDate(2019, 6, 1), 1, kMwstFehltMeldung},  // before the firm's first rates
    };
    for (const TFall& f : faelle)
        EXPECT_EQ(PruefeRechnungKopf(QString::fromLatin1(f.periode), f.datum, Db(), f.firma), f.meldung) << f.periode;
    // The table compares with the constant itself and would follow any change to it, so the start
    // of its wording is checked separately.
    EXPECT_TRUE(kMwstFehltMeldung.startsWith(QStringLiteral("MWST existiert nicht!")));
}

TEST_P(RechnungSpeichernTest, AnUnknownArticleOrAFailingWriterRollsEverythingBack) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Artikel ZZ9 nicht vorhanden!Transaktion wird abgebrochen"));
    // The valid line stands first, so whatever was booked for A1 by the time ZZ9 fails has to be
    // undone as well.
    EXPECT_FALSE(SpeichereRechnung(Rechnung({Zeile("A1", 1, 10), Zeile("ZZ9", 1)}), {}, {}, {}, Db()).has_value());
    NichtsGespeichert();
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler Rechnungspeicherung: Artikel ZZ9 nicht vorhanden!")));

    // -1 tells a writer that was never called from one that was called and found no rows.
    int zeilenBeimSchreiben = -1;
    RegisterFatturaPAWriter([&](int, int, int nummer, const QString&, bool, const QString&, const QSqlDatabase& db) {
        // The invoice is not committed at this point, so the count has to use the connection
        // handed to the writer.
        zeilenBeimSchreiben = CountRows(db, QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr = %1").arg(nummer));
        // The exception does not reach the caller of SpeichereRechnung. Its text appears in the
        // prompt and in the log, and the save is rolled back.
        throw ETestException(QStringLiteral("XML-Ordner nicht beschreibbar"));
    });
    TRechnungsspeicherung s;
    s.FatturaPA = true;
    prompts->Expect(QStringLiteral("XML-Ordner nicht beschreibbar"));
    EXPECT_FALSE(SpeichereRechnung(Rechnung({Zeile("A1", 1, 10)}), s, {}, {}, Db()).has_value());
    EXPECT_EQ(zeilenBeimSchreiben, 1);  // the writer read the rows of the open transaction
    // The counter is back at 0 too, so a failed save uses up no invoice number.
    NichtsGespeichert();
    EXPECT_TRUE(Protokolliert(QStringLiteral("Fehler Rechnungspeicherung: XML-Ordner nicht beschreibbar")));

    // Switched off, the writer is not called.
    s.FatturaPA = false;
    // The throwing writer is still registered, so a successful save shows that it was not called.
    // This save has to come after the last NichtsGespeichert.
    EXPECT_TRUE(SpeichereRechnung(Rechnung({Zeile("A1", 1, 10)}), s, {}, {}, Db()).has_value());
}

TEST_P(RechnungSpeichernTest, OutputGetsTheSettingsAndHandsItsPdfToTheWriter) {
    RV_REQUIRE_DB(*tdb);
    // No output registered: the invoice is saved all the same and the caller is told.
    auto ohne = SpeichereRechnung(Rechnung({Zeile("A1", 1, 10)}), {}, {}, {}, Db());
    ASSERT_TRUE(ohne.has_value());
    EXPECT_FALSE(ohne->Ausgegeben);

    QList<TRechnungsausgabeAuftrag> ausgaben;
    // The context is recorded during the output because it is set only for that time: akRechnung
    // inside the callback, akKeiner again after the save.
    QList<TAufrufKontext> kontexte;
    QString pdfAnWriter;
    RegisterRechnungsausgabe([&](const TRechnungsausgabeAuftrag& a, const QSqlDatabase&) {
        ausgaben << a;
        kontexte << Session().AufrufKontext;
        // The returned path is what the writer receives as its PDF, so the number in it shows that
        // both worked on the same invoice.
        return QStringLiteral("/archiv/20240101_RechnungNr_%1.pdf").arg(a.Nummer);
    });
    RegisterFatturaPAWriter([&](int, int, int, const QString& pdf, bool base64, const QString& ordner, const QSqlDatabase&) {
        // Joins the three arguments into one text, so that a single comparison below covers path,
        // Base64 flag and folder.
        pdfAnWriter = pdf + QLatin1Char('|') + (base64 ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('|') + ordner;
    });
    TRechnungsspeicherung s;
    s.Ausgabe.Drucker = QStringLiteral("Laser");
    s.Ausgabe.Kopien = 3;
    s.Ausgabe.Sprache = 2;
    s.FatturaPA = true;
    s.Base64 = true;
    s.XmlOrdner = QStringLiteral("/xml");
    auto mit = SpeichereRechnung(Rechnung({Zeile("A1", 1, 10)}), s, {}, {}, Db());
    ASSERT_TRUE(mit.has_value());
    EXPECT_TRUE(mit->Ausgegeben);
    ASSERT_EQ(ausgaben.size(), 1);
    // The save without an output has already taken number 1.
    EXPECT_EQ(ausgaben[0].Nummer, 2);
    EXPECT_EQ(ausgaben[0].Periode, kPeriode);
    EXPECT_EQ(ausgaben[0].Rechnungsdatum, QDate(2024, 3, 5));
    EXPECT_EQ(ausgaben[0].Drucker, QStringLiteral("Laser"));
    EXPECT_EQ(ausgaben[0].Kopien, 3);
    EXPECT_EQ(ausgaben[0].Sprache, 2);
    EXPECT_TRUE(ausgaben[0].Drucken);
    EXPECT_FALSE(ausgaben[0].MailPdf);
    EXPECT_EQ(kontexte, QList<TAufrufKontext>{akRechnung});
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_EQ(pdfAnWriter, QStringLiteral("/archiv/20240101_RechnungNr_2.pdf|1|/xml"));

    // The mail path writes the mail PDF; the mail itself goes after the commit, and a failure keeps the
    // invoice.
    s.Mail = true;
    // Kept in a variable because SendeRechnungsMail needs the same invoice again after the save.
    TRechnungsBeleg b = Rechnung({Zeile("A1", 1, 10)});
    auto gemailt = SpeichereRechnung(b, s, {}, {}, Db());
    ASSERT_TRUE(gemailt.has_value());
    EXPECT_TRUE(ausgaben.last().MailPdf);
    EXPECT_FALSE(ausgaben.last().Drucken);
    TBelegMail gesendet;
    RegisterBelegMail([&](const TBelegMail& m) -> bool {
        // Stored before the throw, so the content of the mail can be checked although sending it
        // fails.
        gesendet = m;
        throw ETestException(QStringLiteral("Keine E-Mail-Adresse"));
    });
    // A failed mail comes back as text, the document name followed by the message of the
    // exception. Invoice 3 is already committed and keeps its row.
    EXPECT_EQ(SendeRechnungsMail(b, QStringLiteral("Betreff"), QStringLiteral("Text"), 1), QStringLiteral("Rechnung: Keine E-Mail-Adresse"));
    EXPECT_EQ(gesendet.Art, baRechnung);
    EXPECT_EQ(gesendet.Empfaenger, 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Rechnung_nr = 3")), 1);
}

// Two workstations saving at the same moment never share an invoice number or a position id.
TEST_P(RechnungSpeichernTest, TwoWorkstationsNeverShareAnInvoiceNumber) {
    RV_REQUIRE_DB(*tdb);
    constexpr int kJe = 10;
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        for (int i = 0; i < kJe; ++i) {
            // One transaction for each invoice lets the saves of the two sides alternate. Number,
            // rows and stock of an invoice become final together at Commit.
            TTransaktion t(db);
            // Uses the connection passed to the lambda and not Db(), because the two sides compete
            // only if each works on its own connection.
            SchreibeRechnung(Rechnung({Zeile("A1", 1, 10), Zeile("A2", 1, 5)}), {}, db, 1);
            t.Commit();
        }
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    QSet<int> nummern, ids;
    TQuery q(Db(), QStringLiteral("select Rechnung_nr, ID_Artikelpositionen from Artikelpositionen"));
    int zeilen = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++zeilen) {
        nummern << q.AsInteger(QStringLiteral("Rechnung_nr"));
        ids << q.AsInteger(QStringLiteral("ID_Artikelpositionen"));
    }
    // 2 workstations x 10 invoices x 2 rows make 40 rows. 40 different ids and 20 different
    // numbers show that nothing was shared, and a counter of 20 shows that no number was lost.
    EXPECT_EQ(zeilen, 2 * kJe * 2);
    EXPECT_EQ(ids.size(), 2 * kJe * 2);
    EXPECT_EQ(nummern.size(), 2 * kJe);
    EXPECT_EQ(LetzteRechnung(), 2 * kJe);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungSpeichernTest, AllDialects(), DialectParamName);

} // namespace

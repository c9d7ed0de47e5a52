/*
 * Checks delivery notes from the seeded row to the printed page: numbering, overview, button
 * states, print query, VAT and rounding. Most tests store positions, create the module and then
 * either read one of its queries or let it print or lay out the note. The page tests look for
 * formatted amounts in the text, so they cover calculation and number format together. Settings in
 * Session() and the stored page options influence the output and have to be set before the note is
 * prepared. The button rules are also tested as a plain function without a database.
 */
#include "../../core/report/report_test_util.h"
#include "core/exceptions.h"
#include "core/startup.h"
#include "documents/rules/belegzeile.h"
#include "documents/output/dm_lieferscheine_vorschau.h"
#include "lieferschein_testdaten.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kAmount = QStringLiteral(",0.00;-,0.00");

// ---- statements on all three databases ------------------------------------------------------------------------

using LieferscheinModulTest = LieferscheinDbTest;

// The three articles fall under three VAT rates, so each rate gets its own line: 98,00 net plus
// 13,34 VAT gives 111,34.
TEST_P(LieferscheinModulTest, ThreePositionNoteToPdfHoldsCustomerArticlesVatAndTotal) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Position(15, 1, "A1", 3, 10, {{"Kopftext", "Lieferung laut Vereinbarung vom 1. März"}});
    // A name stored in the position takes precedence over the one in the article master, both in
    // the text and in the code.
    Position(15, 2, "A2", 2, 25, {{"ArtikelName", "Mutter M8 verzinkt"}});
    Position(15, 3, "A3", 1, 20, {{"Rabatt", 10.0}});
    Tdm_lieferscheine dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("ls15.pdf"));
    ASSERT_TRUE(dm.Drucken(1, 20240101, 15, a));
    EXPECT_FALSE(dm.qry_lieferschein->Active());  // closed after the output

    const QString text = PdfText(a.PdfDatei);
    for (const char* s : {"Huber GmbH", "Hauptstraße 5", "1010 Wien", "Lieferschein Nr.", "15", "Schraube M8",
                          "Mutter M8 verzinkt", "Dichtring", "Velmar KG,Ringstraße 1,8010 Graz",
                          // net 30,00 + 50,00 + 18,00; VAT 6,00 (20 %), 5,00 (10 %), 2,34 (13 %); total 111,34
                          "30,00", "50,00", "18,00", "MwSt. 20,00%", "MwSt. 10,00%", "MwSt. 13,00%", "6,00", "5,00",
                          "2,34", "Gesamtbetrag EUR", "111,34"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    // every code printed scans: the head text and the position's own name with quantity and unit
    if (HaveTool("zbarimg") && HaveTool("pdftoppm")) {
        // This check runs only where both tools are installed; elsewhere it is skipped and the
        // rest of the test still counts. The codes are compared as UTF-8 bytes because the head
        // text contains an umlaut.
        const QByteArray codes = DecodeQrBytes(a.PdfDatei, home->path());
        EXPECT_TRUE(codes.contains(QStringLiteral("Lieferung laut Vereinbarung vom 1. März").toUtf8())) << codes.toStdString();
        EXPECT_TRUE(codes.contains("Mutter M8 verzinkt  2,00 ")) << codes.toStdString();
    }
}

// Shows the three situations of the number search: no notes, an unbroken run and a run with a gap.
TEST_P(LieferscheinModulTest, FreeNumberFollowsTheFirstGap) {
    RV_REQUIRE_DB(*tdb);
    Tdm_lieferscheine dm;
    // Sets the parameters, opens, reads and closes on each call, so that rows added in between are
    // seen. The raw QVariant is returned because null, meaning no note in the period, must stay
    // distinguishable from a number.
    auto frei = [&]() {
        dm.qry_ls_freienummern->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101);
        dm.qry_ls_freienummern->Oeffnen();
        const QVariant v = dm.qry_ls_freienummern->Value(QStringLiteral("FreieNummer"));
        dm.qry_ls_freienummern->Close();
        return v;
    };
    EXPECT_TRUE(frei().isNull());  // no note in the period
    for (int n : {1, 2, 3})
        Position(n, 1, "A1", 1, 1);
    EXPECT_EQ(frei().toInt(), 4);  // the number after the last one
    Position(5, 1, "A1", 1, 1);
    // A second position of note 5 must not disturb the search: 1, 2, 3 and 5 are taken, so 4
    // remains the first gap.
    Position(5, 2, "A2", 1, 1);
    EXPECT_EQ(frei().toInt(), 4);
}

TEST_P(LieferscheinModulTest, OverviewListsEachNoteOnceNewestFirst) {
    RV_REQUIRE_DB(*tdb);
    // note 15 of three rows whose delivery dates differ; note 16 of a one-time customer; note 17 of a
    // deleted customer; note 9 older than the filter
    Position(15, 1, "A1", 1, 1);
    Position(15, 2, "A2", 1, 1, {{"Lieferdatum", QDateTime(QDate(2024, 3, 6), QTime(9, 30))}});
    // Only this position carries the invoice number and status 50, yet the overview line must show
    // invoice 4 and block the buttons for the whole note.
    Position(15, 3, "A3", 1, 1, {{"Status", 50}, {"Rechnung_nr", 4}});
    Position(16, 1, "A1", 1, 1, {{"Kunde", 0}, {"Name_EKU", "  Laufkunde Maier "}});
    Position(17, 1, "A1", 1, 1, {{"Kunde", 99}});
    Position(9, 1, "A1", 1, 1, {{"Lieferdatum", QDateTime(QDate(2023, 1, 2), QTime(0, 0))}});
    Tdm_lieferscheine dm;
    QList<TLieferscheinUebersichtAktionen> gezeigt;
    TErfassungsAnzeige anzeige;
    // Stores each set of button states as it is reported. The lambda refers to the local list, so
    // it is removed again further down, before the list goes out of scope.
    anzeige.LieferscheinUebersicht = [&](const TLieferscheinUebersichtAktionen& a) { gezeigt << a; };
    SetErfassungsAnzeige(anzeige);

    TBelegAbfrage& q = *dm.qry_lieferscheine_uebersicht;
    q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pdatum"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    q.Oeffnen();
    ASSERT_EQ(q.RecordCount(), 3);
    QList<int> nummern;
    for (q.First(); !q.Eof(); q.Next())
        nummern << q.AsInteger(QStringLiteral("Lieferschein_nr"));
    EXPECT_EQ(nummern, QList<int>({17, 16, 15}));
    ASSERT_TRUE(q.Locate(QStringLiteral("Lieferschein_nr"), 16));
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral("  Laufkunde Maier "));
    // the search key joins the typed name and the name of the one-time customer row
    EXPECT_EQ(q.AsString(QStringLiteral("KANU")), QStringLiteral("Laufkunde MaierEinmalkunden Erfassung"));
    // Leaves the cursor on note 15; the button checks below read the report that this move caused.
    ASSERT_TRUE(q.Locate(QStringLiteral("Lieferschein_nr"), 15));
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnung_nr")), 4);
    // the buttons follow the current line: the invoiced note cannot be changed, invoiced again or deleted
    ASSERT_FALSE(gezeigt.isEmpty());
    EXPECT_FALSE(gezeigt.last().Aendern);
    EXPECT_FALSE(gezeigt.last().Loeschen);
    EXPECT_FALSE(gezeigt.last().RechnungErstellen);
    EXPECT_TRUE(gezeigt.last().Adressetikette);
    SetErfassungsAnzeige({});

    TBelegAbfrage& d = *dm.qry_lieferscheine_uebersicht_details;
    d.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("plieferschein"), 15);
    d.Oeffnen();
    ASSERT_EQ(d.RecordCount(), 3);
    EXPECT_EQ(d.AsString(QStringLiteral("Name_AR")), QStringLiteral("Schraube M8"));
    d.Last();
    EXPECT_EQ(d.AsString(QStringLiteral("Einheit")), QStringLiteral("Stk"));  // from the article master
}

// Tests the rule directly with chosen values. In these cases status 50 blocks changing and
// invoicing, an invoice number also blocks deleting, and customer 0 blocks the address label.
TEST(LieferscheinUebersicht, ButtonsFollowStatusInvoiceAndCustomer) {
    struct Fall {
        int status, rechnung, kunde;
        bool aendern, loeschen, rechnungErstellen, etikette;
    } faelle[] = {
        {40, 0, 10, true, true, true, true},     // open note
        {50, 4, 10, false, false, false, true},  // invoiced: address label still possible
        {50, 0, 10, false, true, false, true},   // status 50 without invoice number: deletable only
        {40, 0, 0, true, true, true, false},     // one-time customer: no address label
    };
    for (const Fall& f : faelle) {
        const TLieferscheinUebersichtAktionen a = LieferscheinUebersichtAktionen(f.status, f.rechnung, f.kunde);
        EXPECT_EQ(a.Aendern, f.aendern) << f.status << "/" << f.rechnung;
        EXPECT_EQ(a.Loeschen, f.loeschen) << f.status << "/" << f.rechnung;
        EXPECT_EQ(a.RechnungErstellen, f.rechnungErstellen) << f.status << "/" << f.rechnung;
        EXPECT_EQ(a.Adressetikette, f.etikette) << f.kunde;
    }
}

// Positions must survive in the print query when the article or country they refer to is gone. An
// inner join to either table would lose rows, and the count of 4 would fail.
TEST_P(LieferscheinModulTest, PrintQueryKeepsPositionsOfDeletedMasters) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen();
    TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'A3'")).ExecSQL();
    Position(15, 4, "A1", 1, 5, {{"Kunde", 10}});
    // Deleted before the query is opened, so prices have to come through without the country's
    // data.
    TQuery(Db(), QStringLiteral("delete from Laender where Land = 1")).ExecSQL();
    Tdm_lieferscheine dm;
    dm.qry_lieferschein->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), 15);
    dm.qry_lieferschein->Oeffnen();
    ASSERT_EQ(dm.qry_lieferschein->RecordCount(), 4);
    // MoveTo counts from 0, so this is the third position, the one whose article was deleted.
    dm.qry_lieferschein->MoveTo(2);
    EXPECT_EQ(dm.qry_lieferschein->AsString(QStringLiteral("Artikel")), QStringLiteral("A3"));
    EXPECT_TRUE(dm.qry_lieferschein->IsNull(QStringLiteral("Name_AR")));
    EXPECT_DOUBLE_EQ(dm.qry_lieferschein->AsFloat(QStringLiteral("PreisU")), 20);  // without a country no conversion
    // The discount is stored with the position, so 20 less 10 % still gives 18 without the
    // article.
    EXPECT_DOUBLE_EQ(dm.qry_lieferschein->AsFloat(QStringLiteral("Betrag")), 18);
}

// A note that shows amounts must stop with a message when no VAT rate applies on its date. The
// same note prints once amounts are switched off, which shows that the missing rate was the only
// obstacle.
TEST_P(LieferscheinModulTest, WithoutVatRowTheNoteRefusesToPrint) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen(15, {{"Lieferdatum", QDateTime(QDate(2019, 5, 1), QTime(0, 0))}});  // before the first rate
    Tdm_lieferscheine dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("ohne.pdf"));
    // A try block instead of EXPECT_THROW, because the message text is compared too. If Drucken
    // returns normally, FAIL ends the test here.
    try {
        dm.Drucken(1, 20240101, 15, a);
        FAIL() << "printed without VAT rates";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Für die Firma 1 ist am 01.05.2019 kein Mehrwertsteuersatz hinterlegt.\r"
                                              "Der Beleg kann so nicht gedruckt werden."));
    }
    // The refusal has to come before any output: no file is left behind, and the query is closed
    // despite the exception.
    EXPECT_FALSE(QFile::exists(a.PdfDatei));
    EXPECT_FALSE(dm.qry_lieferschein->Active());
    // a note that shows no amounts needs no rates
    TBelegSeitenOptionen o;
    o.BetraegeAnzeigen = false;
    // Drucken takes no page options as an argument, so the setting reaches it through the stored
    // options for delivery notes.
    StoreBelegSeitenOptionen(baLieferschein, o);
    EXPECT_TRUE(dm.Drucken(1, 20240101, 15, a));
    EXPECT_TRUE(QFile::exists(a.PdfDatei));
}

// The two positions lie on either side of a rate change from 20 % to 25 %. The first position's
// date decides for the whole note: 200,00 gives 40,00 VAT and a total of 240,00, whereas 25 % on
// the second position would give 45,00.
TEST_P(LieferscheinModulTest, RatesAreThoseOfTheDocumentDate) {
    RV_REQUIRE_DB(*tdb);
    Mwst(1, QDate(2025, 1, 1), 25, 10, 13, 0);
    Position(15, 1, "A1", 1, 100);
    Position(15, 2, "A1", 1, 100, {{"Lieferdatum", QDateTime(QDate(2025, 6, 1), QTime(0, 0))}});
    Tdm_lieferscheine dm;
    const auto doc = Vorbereiten(dm, 15);
    ASSERT_TRUE(doc);
    // The totals stand at the end of the note, so the last page is read.
    const QStringList texts = doc->Texts(int(doc->pages.size()) - 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("MwSt. 20,00%"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("40,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("240,00")));
}

// Both notes go through the same module one after the other, so rounding or VAT wording left over
// from the Swiss note would show in the Austrian one.
TEST_P(LieferscheinModulTest, RoundingAndVatWordBelongToEachDocument) {
    RV_REQUIRE_DB(*tdb);
    Position(20, 1, "A1", 3, 10.33, {{"Kunde", 20}});  // Switzerland: every amount to five cents
    Position(21, 1, "A1", 3, 10.33);                    // Austria: cents
    Tdm_lieferscheine dm;
    Session().BelegSprache = 1;
    const auto schweiz = Vorbereiten(dm, 20);
    ASSERT_TRUE(schweiz);
    // 3 x 10,33 is 30,99, which becomes 31,00. Rounding the unit price first would give 3 x 10,35
    // = 31,05, so it is the line amount that is rounded.
    EXPECT_TRUE(Texte(*schweiz).values(QStringLiteral("db_betrag")).contains(QStringLiteral("31,00")));
    EXPECT_TRUE(schweiz->Texts(0).contains(QStringLiteral("VAT 20,00%")));
    EXPECT_EQ(Session().CurrentRappenRundung, 2);

    Session().BelegSprache = 0;
    const auto oesterreich = Vorbereiten(dm, 21);
    ASSERT_TRUE(oesterreich);
    // Preparing the second note must replace the value 2 that the first one left in the session.
    EXPECT_EQ(Session().CurrentRappenRundung, 0);
    EXPECT_TRUE(Texte(*oesterreich).values(QStringLiteral("db_betrag")).contains(QStringLiteral("30,99")));
    EXPECT_TRUE(oesterreich->Texts(0).contains(QStringLiteral("MwSt. 20,00%")));
    EXPECT_EQ(dm.report.MwstWort, QStringLiteral("MwSt."));
}

// Applies to the TEST_P cases only; the button test above is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Dialekte, LieferscheinModulTest, AllDialects(), DialectParamName);

}  // namespace

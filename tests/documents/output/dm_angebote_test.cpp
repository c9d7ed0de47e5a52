/*
 * Runs the statements of the offer module on the dialects of AllDialects and prints one offer to a
 * PDF. Stored offers and preview rows share the table Angebotspositionen and can carry the same
 * number; Status -1 and the id of the run mark the preview rows, and much of the checking is about
 * keeping the two apart. The tests set a query's parameters, open it, read it and close it again
 * before its next use, while the delete statements return the number of rows they removed. Drucken
 * is used both as a mere check for rows and for real output.
 */
#include "../../core/report/report_test_util.h"
#include "auftrag_angebot_testdaten.h"
#include "core/clock.h"

namespace {

// ---- statements on all three databases ------------------------------------------------------------------------

using AngebotModulTest = AuftragAngebotDbTest;

// The caller sets the parameters first. The query is closed again at the end, so it can be given
// new ones, and the values keep the order of the statement.
QList<int> Nummern(TBelegAbfrage& q, const char* feld) {
    QList<int> out;
    q.Oeffnen();
    for (; !q.Eof(); q.Next())
        out << q.AsInteger(QLatin1String(feld));
    q.Close();
    return out;
}

TEST_P(AngebotModulTest, PreviewRowsAreNeitherNumbersNorOffersAndAreCleanedUpByRunAndAge) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_AN_Nummer", 4}});
    Angebot(5, {{"A1", 1, 10}});
    Angebot(6, {{"A1", 1, 10}, {"TEILSUMME"}});
    // previews: a new offer shown under number 7 by run 111, and stored offer 5 changed and shown by run 222
    Angebot(7, {{"A1", 1, 10}}, {{"Status", -1}, {"BenutzerSession", "111"}});
    Angebot(5, {{"A2", 2, 10}}, {{"Status", -1}, {"BenutzerSession", "222"}});
    // Dated 1 February 2024, so that the clean-up by age further down has a row to find.
    Angebot(8, {{"A1", 1, 10}}, {{"Status", -1}, {"BenutzerSession", "222"}, {"Angebotsdatum", QDateTime(QDate(2024, 2, 1), QTime(0, 0))}});
    Tdm_angebote dm;

    // Looks for stored offers above the counter's 4. Offer 6 has two rows but appears once, and
    // the previews under 7 and 8 do not appear.
    dm.qry_neue_AN_Nummer_ermitteln->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), 4);
    EXPECT_EQ(Nummern(*dm.qry_neue_AN_Nummer_ermitteln, "Angebot_nr"), QList<int>({5, 6}));
    // The counter stands at 4, but 5 and 6 are already stored, so 7 is next. The preview row under
    // number 7 does not take that number away.
    EXPECT_EQ(NextBelegNummer(baAngebot, 1, 20240101, Db()), 7);

    TBelegAbfrage& q = *dm.qry_angebote_uebersicht;
    q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pdatum"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // The highest number comes first, and offer 5 is listed once although a preview row carries
    // the same number.
    EXPECT_EQ(Nummern(q, "Angebot_nr"), QList<int>({6, 5}));
    q.Oeffnen();
    ASSERT_TRUE(q.Locate(QStringLiteral("Angebot_nr"), 5));
    // Status 10 shows that the line found is the stored offer and not run 222's version of it with
    // -1.
    EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 10);
    EXPECT_EQ(q.AsString(QStringLiteral("Kundenname")), QStringLiteral("Huber GmbH"));
    q.Close();

    // the run's rows only, and of other runs those older than the date; stored offers never
    dm.qry_Artikelpositionen_BenutzerSession_Loeschen->Param(QStringLiteral("pbenutzersession"), QStringLiteral("111"));
    // Run 111 has one row, the preview under number 7.
    EXPECT_EQ(dm.qry_Artikelpositionen_BenutzerSession_Loeschen->Ausfuehren(), 1);
    dm.qry_Artikelpositionen_Temporaer_Loeschen->Param(QStringLiteral("pdatum"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // Of the two rows of run 222 only the one dated 1 February lies before 1 March; the changed
    // offer 5 stays and is the one row with Status -1 counted below.
    EXPECT_EQ(dm.qry_Artikelpositionen_Temporaer_Loeschen->Ausfuehren(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Status = -1")), 1);
    // One row of offer 5 and two of offer 6, the subtotal row included.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Status = 10")), 3);
}

TEST_P(AngebotModulTest, TheStoredPrintNeverShowsPreviewRowsAndAPreviewOnlyItsRunsRows) {
    RV_REQUIRE_DB(*tdb);
    // Stored offer 5 with two rows, and run 222's changed version of it with one row under the same number.
    Angebot(5, {{"A1", 1, 10}, {"A2", 2, 5}});
    Angebot(5, {{"A3", 3, 2}}, {{"Status", -1}, {"BenutzerSession", "222"}});
    Tdm_angebote dm;
    TBelegAusgabe nurPruefen;
    // With this switch Drucken puts nothing out and only answers whether there are rows to print.
    nurPruefen.OhneAusgabe = true;
    struct Fall {
        // An empty session means the stored print. Offer 5 then has 2 rows, run 222 sees its own
        // 1, run 111 sees none, and offer 6 does not exist for run 222.
        const char* session;
        int nummer;
        int zeilen;
    } faelle[] = {{"", 5, 2}, {"222", 5, 1}, {"111", 5, 0}, {"222", 6, 0}};
    for (const Fall& f : faelle) {
        EXPECT_EQ(dm.Drucken(1, 20240101, f.nummer, nurPruefen, false, QLatin1String(f.session)), f.zeilen > 0) << f.session;
        // Repeats the choice between the two queries, so that the rows can be counted and not just
        // their presence.
        TBelegAbfrage& q = QLatin1String(f.session).isEmpty() ? *dm.qry_angebot : *dm.qry_angebot_vorschau;
        q.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), f.nummer);
        // Tests the first character: an empty session has none, and the query for stored offers is
        // not given a psession.
        if (*f.session)
            q.Param(QStringLiteral("psession"), QLatin1String(f.session));
        EXPECT_EQ(Nummern(q, "Position_X").size(), f.zeilen) << f.session;
    }
}

TEST_P(AngebotModulTest, StoredRowsTemplatesAndTextBlocks) {
    RV_REQUIRE_DB(*tdb);
    // Customer 0 with a name of its own in the row: the details are expected to show that name as
    // Kundenname.
    Angebot(5, {{"A1", 1, 10}, {"TEXTBAUSTEIN", 1, 0, {{"Baustein", "AGB"}}}, {"TEILSUMME"}}, {{"Kunde", 0}, {"Name_EKU", "Laufkunde"}});
    InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "AGB"}, {"B_Text", "<p>Lieferung <b>frei Haus</b></p>"}});
    Tdm_angebote dm;

    // the details keep the pseudo positions, in order
    TBelegAbfrage& d = *dm.qry_angebote_uebersicht_details;
    d.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pangebot"), 5);
    d.Oeffnen();
    QStringList artikel;
    for (; !d.Eof(); d.Next())
        artikel << d.AsString(QStringLiteral("Artikel"));
    EXPECT_EQ(artikel, QStringList({"A1", "TEXTBAUSTEIN", "TEILSUMME"}));
    // Reading past the loop works because the query still stands on its last row at the end of the
    // data.
    EXPECT_EQ(d.AsString(QStringLiteral("Kundenname")), QStringLiteral("Laufkunde"));
    d.Close();

    // a new stored row starts with the offer's defaults
    TBelegAbfrage& neu = *dm.qry_an_positionen;
    neu.Oeffnen();
    neu.Append();
    // Append fills the defaults before any value is set. NOSESSION marks a row that belongs to no
    // preview run.
    EXPECT_EQ(neu.AsString(QStringLiteral("BenutzerSession")), QStringLiteral("NOSESSION"));
    EXPECT_EQ(neu.AsInteger(QStringLiteral("TeilsummenIndikator")), 0);
    EXPECT_EQ(neu.AsString(QStringLiteral("AngebotGueltigBis")), QString());
    EXPECT_EQ(neu.AsDateTime(QStringLiteral("Angebotsdatum")).date(), Date());
    neu.SetValue(QStringLiteral("ID_Artikelpositionen"), 99);
    neu.SetValue(QStringLiteral("Angebot_nr"), 9);
    neu.Post();
    neu.Close();
    // Counted with a statement of its own, which shows that Post reached the table and not just
    // the open query.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = 9 and BenutzerSession = 'NOSESSION'")), 1);

    // save as template, find it by title and by its text block, delete it
    TBelegAbfrage& v = *dm.qry_als_vorlage_speichern;
    v.Oeffnen();
    // One template made of two rows under the same title: an article and a text block.
    for (int i = 1; i <= 2; ++i) {
        v.Append();
        EXPECT_EQ(v.AsString(QStringLiteral("VorlagenTitel")), QString());
        EXPECT_DOUBLE_EQ(v.AsFloat(QStringLiteral("Gesamt")), 0);
        v.SetValue(QStringLiteral("ID_Artikelposition"), i);
        v.SetValue(QStringLiteral("VorlagenTitel"), QStringLiteral("Standard"));
        v.SetValue(QStringLiteral("Artikel"), i == 1 ? QStringLiteral("A1") : QStringLiteral("TEXTBAUSTEIN"));
        v.SetValue(QStringLiteral("Baustein"), i == 1 ? QString() : QStringLiteral("AGB"));
        v.Post();
    }
    v.Close();
    dm.qry_vorlagen->Oeffnen();
    // The list names each title once, so two rows give one entry, while the search by title below
    // finds both rows.
    ASSERT_EQ(dm.qry_vorlagen->RecordCount(), 1);
    EXPECT_EQ(dm.qry_vorlagen->AsString(QStringLiteral("VorlagenTitel")), QStringLiteral("Standard"));
    dm.qry_vorlagen->Close();
    dm.qry_vorlage_vorhanden->Param(QStringLiteral("pvorlagentitel"), QStringLiteral("Standard"));
    dm.qry_vorlage_vorhanden->Oeffnen();
    EXPECT_EQ(dm.qry_vorlage_vorhanden->RecordCount(), 2);
    dm.qry_vorlage_vorhanden->Close();
    // The block AGB is used once in each place: in the template's second row and in the second row
    // of offer 5.
    for (TBelegAbfrage* verwendet : {dm.qry_baustein_in_vorlage, dm.qry_baustein_in_angebot}) {
        verwendet->Param(QStringLiteral("pbaustein"), QStringLiteral("AGB"));
        verwendet->Oeffnen();
        EXPECT_EQ(verwendet->RecordCount(), 1) << verwendet->objectName().toStdString();
        verwendet->Close();
    }
    dm.qry_vorlage_Loeschen->Param(QStringLiteral("pvorlage"), QStringLiteral("Standard"));
    EXPECT_EQ(dm.qry_vorlage_Loeschen->Ausfuehren(), 2);

    // the text-block list is written back by the offer page
    TBelegAbfrage& b = *dm.qry_textbausteine;
    b.Oeffnen();
    // Edits the row the query opens on; AGB is the one text block this test inserts.
    b.Edit();
    b.SetValue(QStringLiteral("B_Text"), QStringLiteral("<p>ab Werk</p>"));
    b.Post();
    b.Close();
    dm.qry_textbaustein_druck->Param(QStringLiteral("pbaustein"), QStringLiteral("AGB"));
    dm.qry_textbaustein_druck->Oeffnen();
    // Read back through another query, so the new text must have reached the table.
    EXPECT_EQ(dm.qry_textbaustein_druck->AsString(QStringLiteral("B_Text")), QStringLiteral("<p>ab Werk</p>"));
    dm.qry_textbaustein_druck->Close();

    dm.qry_angebot_loeschen->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pperiode"), 20240101).Param(QStringLiteral("pangebot"), 5);
    // The three rows of offer 5, pseudo positions included; the row posted under number 9 does not
    // belong to them.
    EXPECT_EQ(dm.qry_angebot_loeschen->Ausfuehren(), 3);
}

TEST_P(AngebotModulTest, OfferWithSubtotalPageBreakAndTextBlockToPdf) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_TOOL("pdfinfo");
    InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "AGB"}, {"B_Text", "<p>Lieferung <b>frei Haus</b></p>"}});
    // The subtotal comes after 10 and 20, so it has to read 30,00 on the first page. NEUESEITE
    // then moves the third article and the text block to the second page.
    Angebot(5,
            {{"A1", 1, 10, {{"ArtikelName", "Position Alpha"}}},
             {"A1", 1, 20, {{"ArtikelName", "Position Beta"}}},
             {"TEILSUMME"},
             {"NEUESEITE"},
             {"A1", 1, 5, {{"ArtikelName", "Position Gamma"}}},
             {"TEXTBAUSTEIN", 1, 0, {{"Baustein", "AGB"}}}},
            {{"AngebotsTitel", "Neubau Halle 3"}, {"AngebotGueltigBis", "31.12."}});
    Tdm_angebote dm;
    TBelegAusgabe a;
    // The PDF device writes to PdfDatei, so the two are set together.
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("AngebotNr_5.pdf"));
    ASSERT_TRUE(dm.Drucken(1, 20240101, 5, a));
    EXPECT_FALSE(dm.qry_angebot->Active());
    // The few rows would fit on one page, so the second page comes from NEUESEITE.
    ASSERT_EQ(PdfPageCount(a.PdfDatei), 2);
    // Read page by page, because the checks are about which page a line stands on.
    const QString seite1 = PdfText(a.PdfDatei, 1), seite2 = PdfText(a.PdfDatei, 2);
    for (const char* s : {"Angebot für:", "Neubau Halle 3", "Angebot Nr.", "Position Alpha", "Position Beta", "Teilsumme:", "30,00"})
        EXPECT_TRUE(seite1.contains(QString::fromUtf8(s))) << s << "\n" << seite1.toStdString();
    EXPECT_FALSE(seite1.contains(QStringLiteral("Position Gamma")));
    // 35,00 net, 7,00 VAT: 42,00
    for (const char* s : {"Position Gamma", "Lieferung frei Haus", "Gesamtbetrag EUR", "42,00", "Angebot gültig bis: 31.12."})
        EXPECT_TRUE(seite2.contains(QString::fromUtf8(s))) << s << "\n" << seite2.toStdString();
    EXPECT_FALSE(seite2.contains(QStringLiteral("Angebot Nr.")));  // the head is the first page's title
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AngebotModulTest, AllDialects(), DialectParamName);

}  // namespace

/*
 * Prints delivery notes on the embedded database and checks texts, amounts and positions of the
 * laid-out elements. Most tests insert positions, adjust Session() or the stored page options, and
 * call Vorbereiten for one note number; Texte and Item then read the document. Where the older
 * layout or the preview table matters, the test goes through the steps itself: bind parameters,
 * open the query, load the report, change the template, prepare. The last test creates the modules
 * by name and prints to the preview window.
 */
#include "core/startup.h"
#include "core/report/frm_vorschau.h"
#include "documents/output/dm_lieferscheine_vorschau.h"
#include "lieferschein_testdaten.h"

#include <QTimer>

namespace {

// The report's rules are the same on every database; they run on the embedded one.
using LieferscheinReportTest = LieferscheinDbTest;

// The loaded layout as an older one: the customer's town bound to the older handler name.
void AlterNameDerOrtszeile(TReport& rp) {
    // The edits are made on a local template and reach the report through SetTemplate at the end.
    // Call this after the layout is loaded and before Prepare.
    TReportTemplate alt = rp.Template();
    // The bands are taken by reference so that the new name stays in the template. Elements bound
    // to another handler are left as they are.
    for (TBandDef& b : alt.main.bands)
        for (TElementDef* e : AllElements(b))
            if (e->onGetText == QLatin1String("ppKunden_OrtGetText"))
                e->onGetText = QStringLiteral("ppDBText6GetText");
    rp.SetTemplate(alt);
}

// The classes in use fill the places of the VAT block from the right without gaps. Classes A and C
// therefore stand side by side, and the unused B leaves no empty place between them.
TEST_P(LieferscheinReportTest, VatBlockFillsThePlacesFromTheRightLessTheirShifts) {
    RV_REQUIRE_DB(*tdb);
    Session().ShowMwstSymbol = true;
    DeriveMwstSymbols(Session());
    // Offset A moves the first place from the right and offset B the second, whatever VAT class is
    // printed there. The two values differ so that a mix-up would show in the positions below.
    Session().MwstBlockOffsetA = 2;
    Session().MwstBlockOffsetB = 10;
    Position(15, 1, "A1", 1, 100);  // class A
    Position(15, 2, "A3", 1, 50);   // class C
    Tdm_lieferscheine dm;
    const auto doc = Vorbereiten(dm, 15);
    ASSERT_TRUE(doc);
    const auto texte = Texte(*doc);
    EXPECT_EQ(texte.value(QStringLiteral("lbl_mwst_a")), QStringLiteral("MwSt. 20,00%(A)"));
    EXPECT_EQ(texte.value(QStringLiteral("lbl_mwst_c")), QStringLiteral("MwSt. 13,00%(C)"));
    // A in place 1, C in place 2 (not 3); the shift belongs to the place
    ASSERT_TRUE(Item(*doc, QStringLiteral("lbl_mwst_a")));
    ASSERT_TRUE(Item(*doc, QStringLiteral("lbl_mwst_c")));
    // The first place starts at 157.427 mm; less its shift of 2 the caption of class A stands at
    // 155.427. Sum and VAT amount of the same place move by the same 2.
    EXPECT_NEAR(Item(*doc, QStringLiteral("lbl_mwst_a"))->rect.left(), 157.427 - 2, 1e-6);
    EXPECT_NEAR(Item(*doc, QStringLiteral("sum_betrag_a"))->rect.left(), 173.038 - 2, 1e-6);
    EXPECT_NEAR(Item(*doc, QStringLiteral("var_mwst_a"))->rect.left(), 178.065 - 2, 1e-6);
    // Class C sits in the second place and so takes offset B: 112.184 - 10 = 102.184.
    EXPECT_NEAR(Item(*doc, QStringLiteral("lbl_mwst_c"))->rect.left(), 112.184 - 10, 1e-6);
    EXPECT_NEAR(Item(*doc, QStringLiteral("lbl_netto_c"))->rect.left(), 112.184 - 10, 1e-6);
    for (const char* hidden : {"lbl_mwst_b", "lbl_mwst_d", "sum_betrag_b", "var_mwst_d", "lbl_netto", "sum_netto_betrag"})
        EXPECT_EQ(Item(*doc, QLatin1String(hidden)), nullptr) << hidden;
    EXPECT_EQ(texte.value(QStringLiteral("var_mwst_a")), QStringLiteral("20,00"));
    EXPECT_EQ(texte.value(QStringLiteral("var_mwst_c")), QStringLiteral("6,50"));
    // 100,00 and 50,00 net, plus 20,00 (20 %) and 6,50 (13 %) VAT, make 176,50.
    EXPECT_EQ(texte.value(QStringLiteral("var_gesamtbetrag")), QStringLiteral("176,50"));
}

TEST_P(LieferscheinReportTest, NetPricesAddTheVatOfEachClass) {
    RV_REQUIRE_DB(*tdb);
    Position(16, 1, "A1", 1, 100);
    Position(16, 2, "A2", 1, 50);
    // A row without an article and with price 0 carries a note only: its text prints and the sums
    // do not change.
    Position(16, 3, "", 1, 0, {{"Text", "nur ein Hinweis"}});
    Artikel("A9", "Pfand", 0);  // an article without a VAT class
    Position(16, 4, "A9", 1, 30);
    Tdm_lieferscheine dm;
    const auto doc = Vorbereiten(dm, 16);
    ASSERT_TRUE(doc);
    const auto texte = Texte(*doc);
    EXPECT_EQ(texte.value(QStringLiteral("sum_betrag_a")), QStringLiteral("100,00"));
    EXPECT_EQ(texte.value(QStringLiteral("var_mwst_a")), QStringLiteral("20,00"));
    EXPECT_EQ(texte.value(QStringLiteral("sum_betrag_b")), QStringLiteral("50,00"));
    EXPECT_EQ(texte.value(QStringLiteral("var_mwst_b")), QStringLiteral("5,00"));
    // 150,00 net with 25,00 VAT, and the position without a class with its 30,00
    EXPECT_EQ(texte.value(QStringLiteral("var_gesamtbetrag")), QStringLiteral("205,00"));
    EXPECT_EQ(texte.value(QStringLiteral("lbl_gesamtbetrag")), QStringLiteral("Gesamtbetrag EUR"));
    // values() is searched with contains because other positions may print an entry under the same
    // element name.
    EXPECT_TRUE(texte.values(QStringLiteral("ppText")).contains(QStringLiteral("nur ein Hinweis")));
}

TEST_P(LieferscheinReportTest, GrossPricesPrintNetClassSumsAndVatFreeCustomersOnlyTheNetLine) {
    RV_REQUIRE_DB(*tdb);
    // With this price type the entered prices include VAT, so the net amounts have to be worked
    // out from them.
    Session().CurrentPreisart = 1;
    Position(15, 1, "A1", 1, 120);                  // Huber, charged VAT
    Position(16, 1, "A1", 1, 120, {{"Kunde", 30}});  // Export Ltd, no VAT
    Tdm_lieferscheine dm;
    const auto huber = Vorbereiten(dm, 15);
    ASSERT_TRUE(huber);
    auto t = Texte(*huber);
    EXPECT_EQ(t.value(QStringLiteral("db_betrag")), QStringLiteral("120,00"));
    // 120,00 gross at 20 % is 120 / 1.2 = 100,00 net and 20,00 VAT. The position still shows the
    // gross 120,00, and the total must come back to it.
    EXPECT_EQ(t.value(QStringLiteral("sum_betrag_a")), QStringLiteral("100,00"));  // row 1 shows net amounts
    EXPECT_EQ(t.value(QStringLiteral("var_mwst_a")), QStringLiteral("20,00"));
    EXPECT_EQ(t.value(QStringLiteral("var_gesamtbetrag")), QStringLiteral("120,00"));

    const auto export_ = Vorbereiten(dm, 16);
    ASSERT_TRUE(export_);
    t = Texte(*export_);
    // For a customer without VAT the tax is taken out of the unit price already: 120,00 prints as
    // 100,00, and amount, net sum and total follow from that.
    EXPECT_EQ(t.value(QStringLiteral("db_preis")), QStringLiteral("100,00"));
    EXPECT_EQ(t.value(QStringLiteral("db_betrag")), QStringLiteral("100,00"));
    EXPECT_EQ(t.value(QStringLiteral("sum_netto_betrag")), QStringLiteral("100,00"));
    EXPECT_EQ(t.value(QStringLiteral("var_gesamtbetrag")), QStringLiteral("100,00"));
    EXPECT_EQ(Item(*export_, QStringLiteral("lbl_mwst_a")), nullptr);
    // With no VAT classes printed, the net line takes the first place from the right, here without
    // a shift.
    EXPECT_NEAR(Item(*export_, QStringLiteral("lbl_netto"))->rect.left(), 157.427, 1e-6);
}

TEST_P(LieferscheinReportTest, PeriodBeforeNumberAndTheOrderReference) {
    RV_REQUIRE_DB(*tdb);
    // The positions remember the period and number of the order they came from; the reference line
    // is built from these two values.
    DreiPositionen(15, {{"Periode_au_merken", 20240101}, {"Auftrag_nr_merken", 7}});
    Tdm_lieferscheine dm;
    for (const bool vorne : {true, false}) {
        // One setting governs both numbers: with it the period 20240101 puts 2024- before the
        // note's 15 and before the order's 7.
        Session().PrintPeriodeBeforeNumber = vorne;
        const auto doc = Vorbereiten(dm, 15);
        ASSERT_TRUE(doc);
        const auto t = Texte(*doc);
        EXPECT_EQ(t.value(QStringLiteral("ppLieferschein_nr")), vorne ? QStringLiteral("2024-15") : QStringLiteral("15"));
        EXPECT_EQ(t.value(QStringLiteral("lbl_LS_Zuordnung")),
                  vorne ? QStringLiteral("Lieferschein zu Auftrag Nummer: 2024-7") : QStringLiteral("Lieferschein zu Auftrag Nummer: 7"));
    }
    // a note not made from an order prints no reference
    Position(16, 1, "A1", 1, 1);
    const auto ohne = Vorbereiten(dm, 16);
    ASSERT_TRUE(ohne);
    EXPECT_EQ(Texte(*ohne).value(QStringLiteral("lbl_LS_Zuordnung")), QString());
}

// Three positions cover the three sources of a name: A1 has an English one, A2 has none and falls
// back to German, and A3 has a name typed into the row, which wins over the article's.
TEST_P(LieferscheinReportTest, LanguageTakesTranslatedNamesAndFallsBackToGerman) {
    RV_REQUIRE_DB(*tdb);
    Position(15, 1, "A1", 1, 1);
    Position(15, 2, "A2", 1, 1);
    Position(15, 3, "A3", 1, 1, {{"ArtikelName", "Dichtring rot"}});
    Session().BelegSprache = 1;
    Tdm_lieferscheine dm;
    const auto doc = Vorbereiten(dm, 15);
    ASSERT_TRUE(doc);
    const auto t = Texte(*doc);
    // The names come back in reverse order of printing, as values() of Qt's multi-value containers
    // returns the latest entry first. The first position is therefore the last in the list.
    EXPECT_EQ(t.values(QStringLiteral("fe_name_ar")),
              QStringList({QStringLiteral("Dichtring rot"), QStringLiteral("Mutter M8"), QStringLiteral("Screw M8")}));
    EXPECT_TRUE(t.values(QStringLiteral("fe_beschreibung_ar")).contains(QStringLiteral("zinc plated")));
    EXPECT_EQ(t.value(QStringLiteral("lbl_lieferschein")), QStringLiteral("Shipp. note Nr."));
    EXPECT_EQ(t.value(QStringLiteral("lbl_kunde")), QStringLiteral("Cust.Nr.:"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBMemo1")), QStringLiteral("Bank account Styria"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBMemo2")), QString());  // the English set is taken whole
    // a caption the user changed in the editor prints as changed
    TBelegTexte::Speichern(QStringLiteral("ed_lieferscheinnummerreport_ls"), 1, QStringLiteral("Delivery note No."));
    // The stored caption must show in a new layout of the same module, without creating the module
    // again.
    const auto geaendert = Vorbereiten(dm, 15);
    ASSERT_TRUE(geaendert);
    EXPECT_EQ(Texte(*geaendert).value(QStringLiteral("lbl_lieferschein")), QStringLiteral("Delivery note No."));
}

// Switching the amounts off must remove captions and values alike, including the VAT block and the
// total, while the quantities stay.
TEST_P(LieferscheinReportTest, WithoutAmountsNoPriceDiscountAmountVatOrTotalPrints) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen();
    TBelegSeitenOptionen o;
    o.BetraegeAnzeigen = false;
    o.Bearbeiter = QStringLiteral("  Frau Lang ");
    o.Firmenkopf = false;
    // The options have to be stored before Vorbereiten, since the layout gets them from there and
    // not from this local object.
    StoreBelegSeitenOptionen(baLieferschein, o);
    Session().PrintFoldLines = true;
    Tdm_lieferscheine dm;
    const auto doc = Vorbereiten(dm, 15);
    ASSERT_TRUE(doc);
    for (const char* weg : {"lbl_preis", "lbl_rabatt", "lbl_betrag", "db_preis", "db_rabatt", "db_betrag", "sum_betrag_a",
                            "var_mwst_a", "lbl_mwst_a", "var_gesamtbetrag", "lbl_gesamtbetrag", "me_firmenkopf"})
        EXPECT_EQ(Item(*doc, QLatin1String(weg)), nullptr) << weg;
    const auto t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("lbl_bearbeiter_ls")), QStringLiteral("Frau Lang"));
    // One quantity for each of the three positions: the rows themselves still print.
    EXPECT_EQ(t.values(QStringLiteral("ppMenge")).size(), 3);
    EXPECT_NE(Item(*doc, QStringLiteral("ppLine1")), nullptr);
    EXPECT_NE(Item(*doc, QStringLiteral("ppLine4")), nullptr);

    // the clerk from the login; amounts back on
    o = TBelegSeitenOptionen{};
    // Now the clerk is the current user of the session and not a typed name. The fresh options
    // object also drops the name and the switched-off amounts from before.
    o.BearbeiterVonLogin = true;
    StoreBelegSeitenOptionen(baLieferschein, o);
    Session().CurrentUser = QStringLiteral("mkern");
    Session().PrintFoldLines = false;
    const auto wieder = Vorbereiten(dm, 15);
    ASSERT_TRUE(wieder);
    EXPECT_EQ(Texte(*wieder).value(QStringLiteral("lbl_bearbeiter_ls")), QStringLiteral("mkern"));
    EXPECT_NE(Item(*wieder, QStringLiteral("var_gesamtbetrag")), nullptr);
    EXPECT_NE(Item(*wieder, QStringLiteral("db_rabatt")), nullptr);  // the third position has a discount
    EXPECT_EQ(Item(*wieder, QStringLiteral("ppLine1")), nullptr);
}

TEST_P(LieferscheinReportTest, DotNamedArticlePrintsOnlyItsTextAndOneTimeCustomersTheirAddress) {
    RV_REQUIRE_DB(*tdb);
    // An article whose name is a single dot serves as a carrier for free text: its number is not
    // printed, only the text of the position.
    Artikel("TXT", ".", 1);
    // Customer number 0 makes the typed address fields count. Postcode and town have stray blanks
    // on purpose; they must print as 8020 Graz.
    QVariantMap eku{{"Kunde", 0}, {"Name_EKU", "Laufkunde Maier"}, {"Strasse_Hnr_EKU", "Weg 3"}, {"PLZ_EKU", " 8020 "},
                    {"Ort_EKU", "Graz "}};
    Position(15, 1, "A1", 1, 1, eku);
    QVariantMap text = eku;
    text.insert(QStringLiteral("Text"), QStringLiteral("Montage inbegriffen"));
    Position(15, 2, "TXT", 1, 0, text);
    Tdm_lieferscheine dm;
    auto doc = Vorbereiten(dm, 15);
    ASSERT_TRUE(doc);
    auto t = Texte(*doc);
    // Two positions are stored but one article number prints, as the row of TXT is left out here.
    EXPECT_EQ(t.values(QStringLiteral("ppArtikel")), QStringList({QStringLiteral("A1")}));
    EXPECT_TRUE(t.values(QStringLiteral("ppText")).contains(QStringLiteral("Montage inbegriffen")));
    EXPECT_EQ(t.value(QStringLiteral("ppKunde")), QString());
    EXPECT_EQ(t.value(QStringLiteral("ppName_EKU")), QStringLiteral("Laufkunde Maier"));
    EXPECT_EQ(t.value(QStringLiteral("ppOrt_EKU")), QStringLiteral("8020 Graz"));
    EXPECT_EQ(Item(*doc, QStringLiteral("ppName_KU")), nullptr);

    // a typed delivery address replaces the address block
    TQuery(Db(), QStringLiteral("update Artikelpositionen set Lieferadresse_EKU = 'Baustelle Nord' where Lieferschein_nr = 15")).ExecSQL();
    doc = Vorbereiten(dm, 15);
    ASSERT_TRUE(doc);
    t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("ppLieferadresse_EKU")), QStringLiteral("Baustelle Nord"));
    // The delivery address takes the place of the typed name, so the two are never printed
    // together here.
    EXPECT_EQ(Item(*doc, QStringLiteral("ppName_EKU")), nullptr);
}

TEST_P(LieferscheinReportTest, PreviewPrintsOnlyTheRowsOfItsProgramRun) {
    RV_REQUIRE_DB(*tdb);
    const QString vorschau = QStringLiteral("ArtikelpositionenVorschau");
    // Both rows have the same note number and position and differ in their run, 111 or 222,
    // besides article and customer. Only the run can tell them apart.
    Position(15, 1, "A1", 1, 1, {{"Status", -1}, {"Benutzersession", "111"}}, vorschau);
    Position(15, 1, "A2", 1, 1, {{"Status", -1}, {"Benutzersession", "222"}, {"Kunde", 20}}, vorschau);
    Tdm_lieferscheine_vorschau dm;
    for (const auto& [session, name, ort] : {std::tuple{"111", "Schraube M8", "1010 Wien"}, std::tuple{"222", "Mutter M8", "3000 Bern"}}) {
        // The preview statement takes the run as a fourth parameter, so the query is bound and
        // opened by hand here. The parameters must be set before Oeffnen.
        dm.qry_lieferschein->Param(QStringLiteral("pfirma"), 1)
            .Param(QStringLiteral("pPeriode"), 20240101)
            .Param(QStringLiteral("pnummer"), 15)
            .Param(QStringLiteral("psession"), QString::fromLatin1(session));
        dm.qry_lieferschein->Oeffnen();
        // Two rows carry number 15, so a count of 1 shows that the run is part of the condition.
        ASSERT_EQ(dm.qry_lieferschein->RecordCount(), 1);
        // an older layout binds the town to ppDBText6GetText
        BelegReportLaden(dm.report, *dm.qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile);
        // The older name goes in after the layout is loaded and before Prepare, which resolves the
        // handlers while it builds the document.
        AlterNameDerOrtszeile(dm.rp_lieferschein);
        const auto doc = dm.rp_lieferschein.Prepare();
        // The query stays open while Prepare reads it. It is closed before the check, so a failed
        // layout does not leave it open and the next pass can bind new parameters.
        dm.qry_lieferschein->Close();
        ASSERT_TRUE(doc);
        const auto t = Texte(*doc);
        EXPECT_EQ(t.values(QStringLiteral("fe_name_ar")), QStringList({QString::fromUtf8(name)}));
        // The postcode before the town shows that the preview report knows the older handler name;
        // without a handler the bare town would print.
        EXPECT_EQ(t.value(QStringLiteral("ppKunden_Ort")), QString::fromUtf8(ort));
    }
    // the preview's delete statement removes its own run's rows only
    dm.qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen->Param(QStringLiteral("pbenutzersession"), QStringLiteral("111"));
    // One row goes, that of run 111; the row of run 222 is the one still counted below.
    EXPECT_EQ(dm.qry_ArtikelpositionenVorschau_BenutzerSession_Loeschen->Ausfuehren(), 1);
    EXPECT_EQ(CountRows(Db(), vorschau), 1);
}

TEST_P(LieferscheinReportTest, TheStoredNotesReportBindsOnlyItsOwnHandlerNames) {
    RV_REQUIRE_DB(*tdb);
    Position(15, 1, "A1", 1, 1);
    Tdm_lieferscheine dm;
    // The stored notes are selected by company, period and number alone; there is no run to bind
    // as in the preview.
    dm.qry_lieferschein->Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pPeriode"), 20240101).Param(QStringLiteral("pnummer"), 15);
    dm.qry_lieferschein->Oeffnen();
    BelegReportLaden(dm.report, *dm.qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile);
    AlterNameDerOrtszeile(dm.rp_lieferschein);
    const auto doc = dm.rp_lieferschein.Prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Texte(*doc).value(QStringLiteral("ppKunden_Ort")), QStringLiteral("Wien"));  // the name is not bound here
}

TEST_P(LieferscheinReportTest, TheProgramsModulesPrintToThePreviewWindow) {
    RV_REQUIRE_DB(*tdb);
    DreiPositionen();
    // the start-up creates both modules by name; callers that may not include them find their statements
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_lieferscheine")));
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_lieferscheine_vorschau")));
    ASSERT_TRUE(dm_lieferscheine);
    ASSERT_TRUE(dm_lieferscheine_vorschau);
    QObject* modul = Instance(QStringLiteral("dm_lieferscheine"));
    // These statements are looked up by object name and type, so a renamed one fails here.
    for (const char* name : {"tbl_lieferscheinerfassen", "qry_lieferschein_positionen", "qry_ls_perioden", "qry_ls_freienummern",
                             "qry_lieferscheine_uebersicht", "qry_lieferscheine_uebersicht_details", "qry_lieferschein_loeschen",
                             "qry_lieferscheinpositiondurchlauf", "qry_lagerbestand_lagerstammgebinde"})
        EXPECT_TRUE(modul->findChild<TBelegAbfrage*>(QLatin1String(name))) << name;
    EXPECT_EQ(FindErfassungsTabelle(baLieferschein), dm_lieferscheine->tbl_lieferscheinerfassen);

    QStringList gesehen;
    // Drucken does not return while the preview window is open, so the timer is set before the
    // call. It fires in the window's event loop, keeps the texts of the first page and closes the
    // window, which lets Drucken go on.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(frm_vorschau);
        gesehen = frm_vorschau->vw_vorschau->Document().Texts(0);
        frm_vorschau->close();
    });
    TBelegAusgabe a;
    a.Geraet = TReportDevice::Screen;
    ASSERT_TRUE(dm_lieferscheine->Drucken(1, 20240101, 15, a));
    // The customer's name among the texts proves that the window held the note itself; the list is
    // filled in the timer callback and can be read only after Drucken has returned.
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Huber GmbH"))) << gesehen.join('|').toStdString();
    EXPECT_FALSE(dm_lieferscheine->Drucken(1, 20240101, 99, a));  // no such note: nothing shown
    // Destroys the modules created by name above, so that they do not remain after the test.
    DestroyInstances();
}

// Runs the tests above on SQLite; DialectParamName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Eingebettet, LieferscheinReportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

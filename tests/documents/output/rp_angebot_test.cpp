#include "auftrag_angebot_testdaten.h"
#include "core/data/database.h"

namespace {

// The report's rules are the same on every database; they run on the embedded one.
using AngebotReportTest = AuftragAngebotDbTest;

const QStringList kTeilsummenZeile = {QStringLiteral("ppDBText2"), QStringLiteral("dbc_teilsumme")};

TEST_P(AngebotReportTest, EachSubtotalLineShowsTheSumSinceThePreviousOne) {
    RV_REQUIRE_DB(*tdb);
    // A 10, B 20, C 5, D 7, E 1 (class A); "T" a subtotal line, "S" a page break
    const QHash<QChar, double> preise{{'A', 10}, {'B', 20}, {'C', 5}, {'D', 7}, {'E', 1}};
    struct Fall {
        const char* folge;
        QStringList teilsummen;
        const char* gesamt;  // with 20 % VAT
    } faelle[] = {
        {"ABTCD", {"30,00"}, "50,40"},
        {"ABTCDTE", {"30,00", "12,00"}, "51,60"},
        {"ABTTC", {"30,00", "0,00"}, "42,00"},   // two in a row: nothing since the first
        {"ABTCDT", {"30,00", "12,00"}, "50,40"}, // one at the end
        {"TAB", {"0,00"}, "36,00"},
        {"ASBTCT", {"30,00", "5,00"}, "42,00"},  // a page break between does not restart the sum
    };
    Tdm_angebote dm;
    int nummer = 0;
    for (const Fall& f : faelle) {
        QList<TAngebotsZeile> zeilen;
        for (const char* c = f.folge; *c; ++c) {
            if (*c == 'T')
                zeilen.append({"TEILSUMME"});
            else if (*c == 'S')
                zeilen.append({"NEUESEITE"});
            else
                zeilen.append({"A1", 1, preise.value(QLatin1Char(*c))});
        }
        Angebot(++nummer, zeilen);
        const auto doc = Layout(dm, nummer);
        ASSERT_TRUE(doc) << f.folge;
        QStringList erwartet;
        for (const QString& s : f.teilsummen)
            erwartet << QStringLiteral("Teilsumme: ") << s;
        EXPECT_EQ(Alle(*doc, kTeilsummenZeile), erwartet) << f.folge;
        EXPECT_EQ(Alle(*doc, {QStringLiteral("var_gesamtbetrag")}), QStringList({QLatin1String(f.gesamt)})) << f.folge;
    }
}

TEST_P(AngebotReportTest, SectionsAreSetApartAndAPageBreakPrintsNothing) {
    RV_REQUIRE_DB(*tdb);
    Angebot(5, {{"A1", 1, 10, {{"ArtikelName", "A"}}},
                {"A1", 1, 20, {{"ArtikelName", "B"}}},
                {"TEILSUMME"},
                {"A1", 1, 5, {{"ArtikelName", "C"}}},
                {"NEUESEITE"},
                {"A1", 1, 7, {{"ArtikelName", "D"}}}});
    Tdm_angebote dm;
    const auto doc = Layout(dm, 5);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 2);
    QHash<QString, double> oben;  // top of each article name on the first page
    const QStringList texte = doc->Texts(0);
    int i = 0;
    for (const TDrawItem& it : doc->pages[0].items)
        if (it.kind == TDrawItem::Text || it.kind == TDrawItem::RichText) {
            if (it.element == QLatin1String("fe_name_ar"))
                oben.insert(texte.value(i), it.rect.top());
            ++i;
        }
    ASSERT_EQ(oben.size(), 3);
    const TDrawItem* zeile = Item(*doc, QStringLiteral("ppDBText2"));
    ASSERT_NE(zeile, nullptr);
    // the empty footer (10.1 mm) and header (7.4 mm) lie between B and the subtotal line that opens the next
    // section; C follows the line directly
    EXPECT_LT(oben[QStringLiteral("B")] - oben[QStringLiteral("A")], 7);
    EXPECT_GT(zeile->rect.top() - oben[QStringLiteral("B")], 17.5);
    EXPECT_LT(oben[QStringLiteral("C")] - zeile->rect.top(), 9);
    // the page-break row prints nothing: D opens the second page below the section header
    EXPECT_EQ(Alle(*doc, {QStringLiteral("fe_name_ar")}), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(Texte(*doc, 1).values(QStringLiteral("fe_name_ar")), QStringList({QStringLiteral("D")}));
    EXPECT_EQ(Item(*doc, QStringLiteral("lbl_angebotnummer"), 1), nullptr);  // the head is the first page's title
}

TEST_P(AngebotReportTest, TextBlockPrintsItsRichTextAndNothingOnceDeleted) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Textbausteine"),
              {{"Baustein", "AGB"}, {"B_Text", "<p>Lieferung <b>frei Haus</b></p><p>Zahlbar in 30 Tagen</p>"}});
    Angebot(5, {{"A1", 1, 10}, {"TEXTBAUSTEIN", 1, 0, {{"Baustein", "AGB"}}}, {"A2", 1, 10}});
    Tdm_angebote dm;
    auto doc = Layout(dm, 5);
    ASSERT_TRUE(doc);
    const TDrawItem* block = Item(*doc, QStringLiteral("me_textbaustein"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->kind, TDrawItem::RichText);
    EXPECT_TRUE(block->text.contains(QStringLiteral("<b>frei Haus</b>")));
    EXPECT_EQ(Alle(*doc, {QStringLiteral("me_textbaustein")}), QStringList({QStringLiteral("Lieferung frei Haus\nZahlbar in 30 Tagen")}));
    EXPECT_GT(block->rect.height(), 5);  // two paragraphs: the region grows
    EXPECT_FALSE(dm.qry_textbaustein_druck->Active());
    // the pseudo row prints no article line
    EXPECT_EQ(Alle(*doc, {QStringLiteral("ppArtikel")}), QStringList({"A1", "A2"}));

    TQuery(Db(), QStringLiteral("delete from Textbausteine")).ExecSQL();
    doc = Layout(dm, 5);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Item(*doc, QStringLiteral("me_textbaustein")), nullptr);
    EXPECT_EQ(Alle(*doc, {QStringLiteral("ppArtikel")}), QStringList({"A1", "A2"}));
}

TEST_P(AngebotReportTest, TitleValidityFormulaAndTheOfferWithoutTotal) {
    RV_REQUIRE_DB(*tdb);
    Angebot(5, {{"A1", 2, 10, {{"Formel", "2 x 1 m"}, {"FormelDrucken", 1}}}, {"A2", 1, 10, {{"Formel", "nicht drucken"}}}},
            {{"AngebotsTitel", "Neubau"}, {"AngebotGueltigBis", " 31.12. "}});
    Angebot(6, {{"A1", 1, 10, {{"FormelDrucken", 1}, {"Formel", "  "}}}});
    Tdm_angebote dm;

    auto doc = Layout(dm, 5);
    ASSERT_TRUE(doc);
    auto t = Texte(*doc);
    EXPECT_EQ(t.value(QStringLiteral("lbl_angebot_1")), QStringLiteral("Angebot für:"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText1")), QStringLiteral("Neubau"));
    EXPECT_EQ(t.value(QStringLiteral("lbl_angebotnummer")), QStringLiteral("Angebot Nr."));
    EXPECT_EQ(t.value(QStringLiteral("lbl_angebotsdatum")), QStringLiteral("Angebotsdatum:"));
    EXPECT_EQ(t.value(QStringLiteral("ppDBText4")), QStringLiteral("Angebot gültig bis: 31.12."));
    EXPECT_EQ(Alle(*doc, {QStringLiteral("ppFormel")}), QStringList({QStringLiteral("2 x 1 m")}));
    EXPECT_EQ(t.value(QStringLiteral("var_gesamtbetrag")), QStringLiteral("35,00"));  // 20,00 at 20 % and 10,00 at 10 %
    EXPECT_EQ(Item(*doc, QStringLiteral("ppLine5")), nullptr);  // the totals close the offer, no rule

    // without title, validity and formula; the totals left out on request, a rule in their place
    dm.report.OhneEndpreis = true;
    doc = Layout(dm, 6);
    ASSERT_TRUE(doc);
    t = Texte(*doc);
    EXPECT_EQ(Item(*doc, QStringLiteral("lbl_angebot_1")), nullptr);
    EXPECT_EQ(t.value(QStringLiteral("ppDBText1")), QString());
    EXPECT_EQ(Item(*doc, QStringLiteral("ppDBText4")), nullptr);
    EXPECT_EQ(Item(*doc, QStringLiteral("ppFormel")), nullptr);
    for (const char* weg : {"var_gesamtbetrag", "lbl_gesamtbetrag", "sum_betrag_a", "var_mwst_a"})
        EXPECT_EQ(Item(*doc, QLatin1String(weg)), nullptr) << weg;
    EXPECT_NE(Item(*doc, QStringLiteral("ppLine5")), nullptr);

    // the next print asks again: the totals are back
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("AngebotNr_6.pdf"));
    ASSERT_TRUE(dm.Drucken(1, 20240101, 6, a, false));
    EXPECT_TRUE(dm.rp_angebot.Element(QStringLiteral("ppRegion9")).Visible());
    EXPECT_FALSE(dm.rp_angebot.Element(QStringLiteral("reg_unterstrich")).Visible());
}

TEST_P(AngebotReportTest, PseudoCodesPassTheEntryTableWhichShowsTheMarkup) {
    RV_REQUIRE_DB(*tdb);
    TTestDatabase lokal(TSqlDialect::SQLite);
    CreateLocalRulesTables(lokal.Db());
    SetLocalDb(lokal.Db());
    {
        Tdm_angebote dm;
        TErfassungsTabelle& t = *dm.tbl_angeboterfassen;
        t.Oeffnen();
        for (const char* code : {"teilsumme", "NEUESEITE", "TEXTBAUSTEIN"}) {
            t.Append();
            t.SetValue(QStringLiteral("Artikel"), QLatin1String(code));
            t.Post();
        }
        t.Append();
        t.SetValue(QStringLiteral("Artikel"), QStringLiteral("A1"));
        t.SetValue(QStringLiteral("Preis"), 80.0);
        t.SetValue(QStringLiteral("Rabatt"), 10.0);
        t.SetValue(QStringLiteral("Einkaufspreis"), 50.0);
        t.Post();
        EXPECT_DOUBLE_EQ(t.AsFloat(QStringLiteral("UeEKPR")), 44.0);
        t.Edit();
        t.SetValue(QStringLiteral("Einkaufspreis"), 0.0);
        t.Post();
        EXPECT_DOUBLE_EQ(t.AsFloat(QStringLiteral("UeEKPR")), 0.0);
        EXPECT_EQ(t.RecordCount(), 4);
        EXPECT_NEAR(t.Gewinnspanne(), 72.0, 1e-9);
        t.Close();
    }
    SetLocalDb(QSqlDatabase());
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, AngebotReportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

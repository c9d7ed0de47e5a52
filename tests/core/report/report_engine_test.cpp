/*
 * Checks the report engine from end to end: an XML template and rows in memory go into a TReport,
 * and the result is read back either as the draw items of the document that Prepare returns or as
 * text extracted from the PDF that Print writes. The template is set before an element is touched,
 * because elements are reached by the names it holds. Handlers registered by name steer a run by
 * changing elements and bands while it is under way. The last tests go beyond the engine's limits
 * and expect an EReportFehler and no PDF file.
 */
#include "core/report/report.h"
#include "core/report/report_text.h"
#include "report_test_util.h"
#include "support/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/resource.h>

namespace {

// GoogleTest creates a new fixture object for each test, so each has a temporary directory of its
// own that QTemporaryDir deletes at the end, and file names may repeat between tests.
class ReportEngineTest : public RvTest {
protected:
    QTemporaryDir dir;
    QString Pdf(const QString& name) { return dir.path() + QLatin1Char('/') + name; }

    static TReportTemplate Parse(const char* xml) { return ParseReportTemplate(QByteArray(xml), QStringLiteral("test.rtm")); }

    // Rows stay in the order given, nothing here sorts them. Tests that group on Kunde therefore
    // pass equal customers next to each other; the sub-report test mixes them.
    static std::shared_ptr<TMemoryPipeline> Positions(const QList<QPair<int, double>>& rows) {
        auto p = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Kunde"), QStringLiteral("Betrag")});
        for (const auto& [kunde, betrag] : rows)
            p->AddRow({kunde, betrag});
        return p;
    }
};

// Groups on Kunde, each on its own page; a sum per group and a grand total; "page N of M" in the footer.
const char* kGroupReport = R"(<report name="rp_test" dataset="pl_pos">
  <page paper="A4" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"/>
  <group name="grp_kunde" field="Kunde" newPage="true"/>
  <band kind="groupHeader" group="grp_kunde" height="8">
    <label name="lbl_kunde" left="0" top="0" width="30" height="6" text="Kunde"/>
    <field name="db_kunde" left="30" top="0" width="30" height="6" field="Kunde"/>
  </band>
  <band kind="detail" name="ppDetailBand1" height="6">
    <field name="db_betrag" left="100" top="0" width="40" height="5" field="Betrag" format=",0.00;-,0.00" align="right"/>
  </band>
  <band kind="groupFooter" group="grp_kunde" height="8">
    <label name="lbl_summe" left="0" top="0" width="40" height="6" text="Summe Kunde"/>
    <sum name="sum_kunde" left="100" top="0" width="40" height="6" field="Betrag" reset="grp_kunde" format=",0.00;-,0.00" align="right"/>
  </band>
  <band kind="summary" height="8">
    <label name="lbl_gesamt" left="0" top="0" width="40" height="6" text="Gesamtsumme"/>
    <sum name="sum_gesamt" left="100" top="0" width="40" height="6" field="Betrag" format=",0.00;-,0.00" align="right"/>
  </band>
  <band kind="pageFooter" height="10">
    <system name="sys_seite" left="0" top="2" width="60" height="6" value="pageNofM"/>
  </band>
</report>)";

TEST_F(ReportEngineTest, GroupSumsResetPerGroupGrandTotalAndPageNofMOnThreePages) {
    RV_REQUIRE_TOOL("pdftotext");
    // The expected texts use German separators, 1.010,50 for 1010.5, so the default locale is
    // fixed for this run and set back at the end of the test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TReport rp(QStringLiteral("rp_test"));
    rp.SetTemplate(Parse(kGroupReport));
    // The group sums are 10.5 + 1000 = 1010.50, then 3.25, then -1.25 + 2 + 0.1 = 0.85, together
    // 1014.60. Three customers, each group on a new page, give the three pages.
    rp.SetDataPipeline(QStringLiteral("pl_pos"),
                       Positions({{1, 10.5}, {1, 1000}, {2, 3.25}, {3, -1.25}, {3, 2}, {3, 0.1}}));
    rp.TwoPass = true;
    int passes = 0;
    rp.OnEvent(QStringLiteral("unused"), [](TReport&) {});
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = Pdf(QStringLiteral("gruppen.pdf"));
    ASSERT_TRUE(rp.Print());
    (void)passes;

    ASSERT_EQ(PdfPageCount(rp.TextFileName), 3);
    // Page numbers count from 1 here. Reading each page by itself shows a sum that landed on the
    // wrong page, which the text of the whole file would not.
    const QString p1 = PdfText(rp.TextFileName, 1), p2 = PdfText(rp.TextFileName, 2), p3 = PdfText(rp.TextFileName, 3);
    EXPECT_TRUE(p1.contains(QRegularExpression(QStringLiteral("Summe Kunde\\s+1.010,50")))) << p1.toStdString();
    EXPECT_TRUE(p2.contains(QRegularExpression(QStringLiteral("Summe Kunde\\s+3,25")))) << p2.toStdString();
    EXPECT_TRUE(p3.contains(QRegularExpression(QStringLiteral("Summe Kunde\\s+0,85")))) << p3.toStdString();
    EXPECT_TRUE(p3.contains(QRegularExpression(QStringLiteral("Gesamtsumme\\s+1.014,60")))) << p3.toStdString();
    // The summary band prints once, after the last group, so the grand total belongs on page 3 and
    // must not show on page 1.
    EXPECT_FALSE(p1.contains(QStringLiteral("Gesamtsumme")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Seite 1 von 3")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Seite 2 von 3")));
    EXPECT_TRUE(p3.contains(QStringLiteral("Seite 3 von 3")));
    QLocale::setDefault(QLocale::system());
}

TEST_F(ReportEngineTest, SecondPassSeesWhatTheFirstPassDecided) {
    // The header prints a caption that only the summary decides, as the invoice header does with its credit-note
    // caption: with two passes the first page already shows the decision.
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="A4"/>
      <band kind="pageHeader" name="ppHeaderBand1" height="8" beforePrint="ppHeaderBand1BeforePrint">
        <label name="lbl_titel" left="0" top="0" width="80" height="6" text="Rechnung"/>
      </band>
      <band kind="detail" height="6"><field name="db_betrag" left="0" top="0" width="30" height="5" field="Betrag"/></band>
      <band kind="summary" height="6" beforePrint="ppSummaryBand1BeforePrint">
        <sum name="sum_betrag" left="0" top="0" width="30" height="5" field="Betrag"/>
      </band>
    </report>)";
    for (const bool twoPass : {false, true}) {
        TReport rp;
        rp.SetTemplate(Parse(xml));
        // 5 - 20 = -15, a negative total, so the summary handler decides for the credit note.
        rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 5}, {1, -20}}));
        // Lives outside the report, so what the summary handler stores in pass 1 is still there
        // when the header handler runs in pass 2.
        bool gutschrift = false;
        QList<int> passesSeen;
        rp.OnEvent(QStringLiteral("rp_dummy"), [](TReport&) {});
        rp.OnEvent(QStringLiteral("ppHeaderBand1BeforePrint"), [&](TReport& r) {
            r.Element(QStringLiteral("lbl_titel")).SetText(gutschrift ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung"));
            passesSeen << r.Pass();
        });
        rp.OnEvent(QStringLiteral("ppSummaryBand1BeforePrint"), [&](TReport& r) {
            // Both rows are already counted when the summary's before-print handler runs, and
            // Value gives the sum as a number, so its sign can be tested without parsing printed
            // text.
            gutschrift = r.Element(QStringLiteral("sum_betrag")).Value().toDouble() < 0;
        });
        rp.TwoPass = twoPass;
        gutschrift = false;
        const auto doc = rp.Prepare();
        ASSERT_TRUE(doc);
        // With a single pass the header is laid out before the summary decides, so the caption
        // stays Rechnung. The header's label is the first text on the page.
        EXPECT_EQ(doc->Texts(0).first(), twoPass ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung"));
        // The report has one page and so one header per pass; the list therefore holds just the
        // pass numbers, 1 alone or 1 and then 2.
        EXPECT_EQ(passesSeen, twoPass ? QList<int>({1, 2}) : QList<int>({1}));
    }
}

TEST_F(ReportEngineTest, HiddenRegionLetsWhatIsBelowMoveUp) {
    // Positions inside a region count from the band, not from the region: lbl_mitte has top 5 in a
    // region that itself starts at 5, and it prints at 5, not at 10.
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="A4" marginLeft="0" marginTop="0" marginRight="0" marginBottom="0"/>
      <band kind="detail" name="ppDetailBand1" height="30" stretch="true" beforePrint="ppDetailBand1BeforePrint">
        <label name="lbl_oben" left="0" top="0" width="30" height="5" text="oben"/>
        <region name="reg_mitte" left="0" top="5" width="100" height="10">
          <label name="lbl_mitte" left="0" top="5" width="30" height="5" text="mitte"/>
        </region>
        <label name="lbl_unten" left="0" top="15" width="30" height="5" text="unten" shiftRelativeTo="reg_mitte"/>
        <label name="lbl_ganzunten" left="0" top="20" width="30" height="5" text="ganz unten" shiftRelativeTo="lbl_unten"/>
      </band>
      <band kind="summary" height="5"><label name="lbl_ende" left="0" top="0" width="30" height="5" text="Ende"/></band>
    </report>)";
    TReport rp;
    rp.SetTemplate(Parse(xml));
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 1}, {2, 2}}));
    rp.OnEvent(QStringLiteral("ppDetailBand1BeforePrint"), [](TReport& r) {
        // the region prints for the first row only
        r.Element(QStringLiteral("reg_mitte")).SetVisible(r.FieldValue(QStringLiteral("Kunde")).toInt() == 1);
    });
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // The same text prints for both rows, so its tops are collected in a list, row 1 before row 2.
    QMap<QString, QList<double>> tops;
    for (const TDrawItem& it : doc->pages[0].items)
        tops[it.text] << it.rect.top();
    // Row 1: band of 30 mm at 0; row 2 at 30 without the region: "unten" and "ganz unten" move up by 10 mm
    // and the band shrinks, so the summary moves up as well.
    EXPECT_EQ(tops[QStringLiteral("mitte")], QList<double>({5}));
    // Row 2 starts at 30, so its labels stand at 30 + 15 - 10 = 35 and 30 + 20 - 10 = 40. The last
    // label is chained to lbl_unten and not to the region, so the shift has to pass along the
    // chain. The band shrinks from 30 to 20 mm, which puts the summary at 50.
    EXPECT_EQ(tops[QStringLiteral("unten")], QList<double>({15, 35}));
    EXPECT_EQ(tops[QStringLiteral("ganz unten")], QList<double>({20, 40}));
    EXPECT_EQ(tops[QStringLiteral("Ende")], QList<double>({50}));
}

// A word wider than its memo (a signature, a serial number) breaks inside the memo instead of running past its
// side, where the paper ends; ordinary text still breaks between words. The grown memo pushes what is chained
// below it, and the whole word reaches the PDF.
TEST_F(ReportEngineTest, AWordWiderThanItsMemoBreaksInsideItAndPushesWhatFollows) {
    RV_REQUIRE_TOOL("pdftotext");
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="Custom" width="58" height="100" roll="true" marginLeft="0" marginTop="0" marginRight="0" marginBottom="0"/>
      <band kind="summary" height="20" stretch="true">
        <memo name="me_wort" left="2" top="0" width="30" height="3.5" size="7" stretch="true"/>
        <label name="lbl_danach" left="2" top="3.5" width="30" height="3.5" text="danach" size="7" shiftRelativeTo="me_wort"/>
        <memo name="me_saetze" left="2" top="7" width="30" height="3.5" size="7" stretch="true" shiftRelativeTo="lbl_danach"/>
      </band>
    </report>)";
    // 64 characters without a blank offer no word boundary, so the memo can only keep to its width
    // by breaking inside the word.
    const QString wort = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    const QString saetze = QStringLiteral("Danke für Ihren Einkauf und auf Wiedersehen bis zum nächsten Mal");
    TReport rp;
    rp.SetTemplate(Parse(xml));
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 1}}));
    // Texts set from code before a run stay for later runs: both the Prepare below and the Print
    // after it show them.
    rp.Element(QStringLiteral("me_wort")).SetText(wort);
    rp.Element(QStringLiteral("me_saetze")).SetText(saetze);
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // Keyed by element name, which works because a memo of several lines is a single item whose
    // rectangle encloses all of them.
    QMap<QString, TDrawItem> items;
    for (const TDrawItem& it : doc->pages[0].items)
        items.insert(it.element, it);
    for (const char* name : {"me_wort", "me_saetze"}) {
        SCOPED_TRACE(name);
        const TDrawItem& it = items.value(QLatin1String(name));
        // The size the text needs is compared with the rectangle reserved for it; the 1e-6 absorbs
        // floating-point rounding.
        const QSizeF noetig = ReportTextSizeMm(it);
        EXPECT_LE(noetig.width(), it.rect.width() + 1e-6);
        EXPECT_LE(noetig.height(), it.rect.height() + 1e-6);
        EXPECT_GT(it.rect.height(), 3.5) << "the memo grew by its lines";
    }
    // In the template each element starts where the one above it ends: 0 + 3.5 = 3.5 and 3.5 + 3.5
    // = 7. Once the memo has grown, the chained elements must still touch, without a gap or an
    // overlap.
    EXPECT_NEAR(items.value(QStringLiteral("lbl_danach")).rect.top(), items.value(QStringLiteral("me_wort")).rect.bottom(), 1e-6);
    EXPECT_NEAR(items.value(QStringLiteral("me_saetze")).rect.top(), items.value(QStringLiteral("lbl_danach")).rect.bottom(), 1e-6);

    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = Pdf(QStringLiteral("wort.pdf"));
    ASSERT_TRUE(rp.Print());
    const QString text = PdfText(rp.TextFileName);
    // The broken word comes back with line ends inside it, so the search for it needs a copy
    // without white space. The sentence is checked in the untouched text, where the blanks between
    // words matter.
    QString ohneLuecken = text;
    ohneLuecken.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(ohneLuecken.contains(wort)) << text.toStdString();
    // the sentence broke between its words: each of them is whole on its line
    for (const QString& w : saetze.split(QLatin1Char(' ')))
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)") + w + QStringLiteral("(\\s|$)")))) << w.toStdString() << "\n"
                                                                                                                 << text.toStdString();
}

// A TSE signature or a serial reads back from the PDF letter by letter: "ff", "fi" and "fl" stay two letters, not
// one ligature glyph a reader copies as another character, in a label and in a memo alike.
TEST_F(ReportEngineTest, LettersAFontWouldJoinReadBackAsTheyArePrinted) {
    RV_REQUIRE_TOOL("pdftotext");
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="Custom" width="80" height="100" roll="true" marginLeft="0" marginTop="0" marginRight="0" marginBottom="0"/>
      <band kind="summary" height="20" stretch="true">
        <label name="lbl_wert" left="2" top="0" width="70" height="5" size="10"/>
        <memo name="me_wert" left="2" top="6" width="70" height="5" size="10" stretch="true" shiftRelativeTo="lbl_wert"/>
      </band>
    </report>)";
    // Both values hold the pairs ff, fi and fl between other characters, in the label as aff, bfi
    // and 3fl.
    const QString label = QStringLiteral("kekQ02aff8Wsbfi3flo");
    const QString memo = QStringLiteral("RCGwvAddw776DOYeNlmC5nM936+nbyVP2xGKir/affe+fi/fl==");
    TReport rp;
    rp.SetTemplate(Parse(xml));
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 1}}));
    rp.Element(QStringLiteral("lbl_wert")).SetText(label);
    rp.Element(QStringLiteral("me_wert")).SetText(memo);
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = Pdf(QStringLiteral("ligaturen.pdf"));
    ASSERT_TRUE(rp.Print());
    QString text = PdfText(rp.TextFileName);
    // The memo may wrap, and a line end inside the value is no change of its letters, so white
    // space is dropped before the comparison.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(label)) << text.toStdString();
    EXPECT_TRUE(text.contains(memo)) << text.toStdString();
}

TEST_F(ReportEngineTest, HandlersReachElementsByNameAndTheirTextReachesThePdf) {
    RV_REQUIRE_TOOL("pdftotext");
    const char* xml = R"(<report dataset="pl_pos" beforePrint="rp_testBeforePrint">
      <page paper="A4"/>
      <band kind="detail" height="8">
        <label name="lbl_fest" left="0" top="0" width="60" height="6" text="Entwurf"/>
        <field name="db_wert" left="70" top="0" width="60" height="6" field="Betrag" format="0.00" onGetText="db_wertGetText"/>
        <expression name="ex_summe" left="140" top="0" width="40" height="6" text="Betrag * 2 + Kunde" format="0.0"/>
        <variable name="var_text" left="0" top="10" width="60" height="6" type="string"/>
      </band>
    </report>)";
    TReport rp;
    rp.SetTemplate(Parse(xml));
    // With Kunde 3 and Betrag 1.5 the expression Betrag * 2 + Kunde gives 1.5 * 2 + 3 = 6.
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{3, 1.5}}));
    // The report tag names this handler in its beforePrint attribute. It runs before the detail
    // band is laid out, so the new texts and the new position show there.
    rp.OnEvent(QStringLiteral("rp_testBeforePrint"), [](TReport& r) {
        r.Element(QStringLiteral("lbl_fest")).SetText(QStringLiteral("Lieferschein Nr. 4711"));
        r.Element(QStringLiteral("var_text")).SetValue(QStringLiteral("Variable gesetzt"));
        r.Element(QStringLiteral("var_text")).SetLeft(120.5);  // moved as the VAT block places its columns
    });
    // The handler receives the field's text by reference, and what it leaves in t is what prints.
    rp.OnGetText(QStringLiteral("db_wertGetText"), [](TReport&, QString& t) { t = QStringLiteral("Betrag: ") + t; });
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = Pdf(QStringLiteral("handler.pdf"));
    ASSERT_TRUE(rp.Print());
    const QString text = PdfText(rp.TextFileName);
    EXPECT_TRUE(text.contains(QStringLiteral("Lieferschein Nr. 4711"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Entwurf")));
    // This test sets no locale, so the check stops before the decimal separator.
    EXPECT_TRUE(text.contains(QStringLiteral("Betrag: 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Variable gesetzt")));
    EXPECT_TRUE(text.contains(QStringLiteral("6")));
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    for (const TDrawItem& it : doc->pages[0].items)
        if (it.element == QLatin1String("var_text")) {
            // SetLeft replaces the left edge from the template instead of adding to it, so this
            // second run, after Print, gives the same place as the first would. The template names
            // no margins, and the 10 is the default one.
            EXPECT_DOUBLE_EQ(it.rect.left(), 10 + 120.5);  // page margin + new left edge
        }

    // A name the template does not hold is a clear error, not a crash.
    try {
        // Element throws for an unknown name, so the FAIL after it is reached only when the call
        // returns.
        rp.Element(QStringLiteral("lbl_gibtsnicht"));
        FAIL();
    } catch (const EReportFehler& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("lbl_gibtsnicht")));
    }
}

TEST_F(ReportEngineTest, ElementsWithoutNameOrWithADuplicateNameStillPrint) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report dataset="pl_pos"><page paper="A4"/>
        <band kind="detail" height="5"><field field="Betrag"/><label name="dup" text="eins"/><label name="dup" text="zwei"/></band>
        <band kind="summary" height="5"><sum field="Betrag"/></band></report>)"));
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 2}, {1, 3}}));
    // Set once before the run, this text holds for every row, so both detail rows below show it.
    rp.Element(QStringLiteral("dup")).SetText(QStringLiteral("erster"));  // the code reaches the first of a name
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // Each row prints its amount, the changed first label and the untouched second one. The sum
    // has no name either and still adds up 2 + 3 = 5.
    EXPECT_EQ(doc->Texts(0), QStringList({"2", "erster", "zwei", "3", "erster", "zwei", "5"}));
}

TEST_F(ReportEngineTest, HandlerCancelsTheOutputAndNoFileIsWritten) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report beforePrint="rp_start"><page paper="A4"/>
        <band kind="detail" height="5"><label name="l" text="x"/></band></report>)"));
    rp.OnEvent(QStringLiteral("rp_start"), [](TReport& r) { r.Cancel(); });
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = Pdf(QStringLiteral("abbruch.pdf"));
    // Print reports a cancelled run by returning false, not by an exception, and it must not leave
    // even an empty file behind.
    EXPECT_FALSE(rp.Print());
    EXPECT_FALSE(QFile::exists(rp.TextFileName));
}

TEST_F(ReportEngineTest, FieldSwitchedAtRunTimeAndSwitchedBackOnTheNextRow) {
    // The second row has no text in Name_AR_e, so it has to fall back to Name_AR.
    auto p = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Name_AR"), QStringLiteral("Name_AR_e")});
    p->AddRow({QStringLiteral("Apfel"), QStringLiteral("apple")});
    p->AddRow({QStringLiteral("Birne"), QString()});
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/>
        <band kind="detail" height="5" beforePrint="ppDetailBand1BeforePrint">
          <field name="fe_name_ar" width="50" field="Name_AR"/></band></report>)"));
    // The report tag names no dataset, yet the rows are printed from this pipeline, the only one
    // set.
    rp.SetDataPipeline(QStringLiteral("pl_pos"), p);
    rp.OnEvent(QStringLiteral("ppDetailBand1BeforePrint"), [](TReport& r) {
        TReportElement& e = r.Element(QStringLiteral("fe_name_ar"));
        // A field switched by the handler stays switched for the following rows. Without this
        // reset the second row would still read Name_AR_e, which is empty there, and Birne would
        // not print.
        e.SetDataField(QStringLiteral("Name_AR"));
        if (!r.FieldText(QStringLiteral("Name_AR_e")).isEmpty())
            e.SetDataField(QStringLiteral("Name_AR_e"));
    });
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Texts(0), QStringList({QStringLiteral("apple"), QStringLiteral("Birne")}));
}

TEST_F(ReportEngineTest, AfterPrintFollowsItsBandAndASumSetFromCodeRestartsThere) {
    // A footer's after-print handler restarts a running sum that has no group of its own: the rows after it
    // count from the new value, and a band hidden by its before-print handler calls no after-print handler.
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/>
        <group name="grp_kunde" field="Kunde"/>
        <band kind="detail" height="5"><sum name="dbc_lauf" width="40" field="Betrag" format="0.00"/></band>
        <band kind="groupFooter" group="grp_kunde" height="5" beforePrint="fussVorher" afterPrint="fussNachher">
          <label name="lbl_fuss" width="20" text="Fuss"/></band></report>)"));
    // The sum runs 1 and 1 + 2 = 3 for customer 1 and is then restarted. Customer 2 ends at 4
    // without a restart, so customer 3 goes on with 4 + 8 = 12 and 12 + 16 = 28.
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 1}, {1, 2}, {2, 4}, {3, 8}, {3, 16}}));
    QStringList folge;
    // The band gets the name used here only further down. That is early enough, because the name
    // is looked up when the handler runs and not when it is registered.
    rp.OnEvent(QStringLiteral("fussVorher"), [&](TReport& r) {
        // the footer of customer 2 does not print
        r.Band(QStringLiteral("grp_kundeFuss")).SetVisible(r.FieldValue(QStringLiteral("Kunde")).toInt() != 2);
    });
    // The footer has no name in the XML, and Band finds a band by its name, so a copy of the
    // template is changed and set again. The rows and the handler registered before this second
    // SetTemplate stay in force.
    TReportTemplate t = rp.Template();
    for (TBandDef& b : t.main.bands)
        if (b.kind == TBandKind::GroupFooter)
            b.name = QStringLiteral("grp_kundeFuss");
    rp.SetTemplate(t);
    rp.OnEvent(QStringLiteral("fussNachher"), [&](TReport& r) {
        // The current row still belongs to the group that has just ended: the first call records
        // customer 1, although the next row to print is one of customer 2.
        folge << QStringLiteral("nach %1").arg(r.FieldValue(QStringLiteral("Kunde")).toInt());
        // SetValue replaces the accumulated sum itself and not just the printed text, so the next
        // row counts on from 0.
        r.Element(QStringLiteral("dbc_lauf")).SetValue(0);
    });
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(folge, QStringList({QStringLiteral("nach 1"), QStringLiteral("nach 3")}));
    // 1, 3 | restart | 4 | (no restart: the footer was hidden) | 12, 28
    EXPECT_EQ(doc->Texts(0), QStringList({"1.00", "3.00", "Fuss", "4.00", "12.00", "28.00", "Fuss"}));
}

TEST_F(ReportEngineTest, KeepTogetherMovesAGroupThatWouldSplitToTheNextPage) {
    // Page body 100 mm; group 1 takes 70 mm; group 2 needs 50 mm: it does not fit below and moves whole.
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="Custom" width="100" height="100" marginLeft="0" marginTop="0" marginRight="0" marginBottom="0"/>
      <group name="g" field="Kunde" keepTogether="true"/>
      <band kind="groupHeader" group="g" height="10"><field name="k" width="20" height="5" field="Kunde"/></band>
      <band kind="detail" height="20"><field name="b" width="20" height="5" field="Betrag"/></band>
    </report>)";
    TReport rp;
    rp.SetTemplate(Parse(xml));
    // Group 1 needs 10 + 3 * 20 = 70 mm and group 2 needs 10 + 2 * 20 = 50 mm. Together that is
    // 120 mm on a body of 100 mm, so the second group cannot stay whole on the first page.
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}));
    auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 2);
    EXPECT_EQ(doc->Texts(1), QStringList({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));

    // Without keep-together the second group starts on the first page and breaks after its first row.
    TReportTemplate t = Parse(xml);
    t.main.groups[0].keepTogether = false;
    rp.SetTemplate(t);
    doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // The first four texts are group 1 with its header and three rows. Group 2 then reaches 70 +
    // 10 + 20 = 100 mm, exactly the body height: a band that ends on the edge still fits, and the
    // row with 5 moves on.
    EXPECT_EQ(doc->Texts(0).mid(4), QStringList({QStringLiteral("2"), QStringLiteral("4")}));
    // The group header is not repeated where a group continues, so the second page holds the row
    // alone.
    EXPECT_EQ(doc->Texts(1), QStringList({QStringLiteral("5")}));
}

TEST_F(ReportEngineTest, TwoColumnLabelsFillTheFirstColumnThenTheSecond) {
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="A4" marginLeft="0" marginTop="0" marginRight="0" marginBottom="0" columns="2"/>
      <band kind="detail" height="99"><field name="k" width="20" height="5" field="Betrag"/></band>
    </report>)";
    TReport rp;
    rp.SetTemplate(Parse(xml));
    // Two columns on A4 without margins are 210 / 2 = 105 mm wide, and each takes 297 / 99 = 3
    // rows. Six rows fill the first page, and the seventh forces a second one.
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}}));
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 2);
    QList<QPointF> at;
    for (const TDrawItem& it : doc->pages[0].items)
        at << it.rect.topLeft();
    // The items come in the order they were printed, so the list proves the direction as well as
    // the places: down the left column first, then down the right one at 105.
    EXPECT_EQ(at, QList<QPointF>({{0, 0}, {0, 99}, {0, 198}, {105, 0}, {105, 99}, {105, 198}}));
}

TEST_F(ReportEngineTest, RollPaperPageGrowsWithItsContent) {
    const char* xml = R"(<report dataset="pl_pos">
      <page paper="Custom" width="80" height="100" marginLeft="2" marginTop="3" marginRight="2" marginBottom="4" roll="true"/>
      <band kind="pageHeader" height="10"><label name="h" text="Bon"/></band>
      <band kind="detail" height="6"><field name="b" field="Betrag"/></band>
      <band kind="pageFooter" height="8"><label name="f" text="Danke"/></band>
    </report>)";
    TReport rp;
    rp.SetTemplate(Parse(xml));
    QList<QPair<int, double>> rows;
    // 40 rows of 6 mm are 240 mm, more than twice the 100 mm page height in the template, so cut
    // paper would have needed several pages.
    for (int i = 0; i < 40; ++i)
        rows.append({1, double(i)});
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions(rows));
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1);
    // The top margin, header, rows, footer and bottom margin add up to 3 + 10 + 240 + 8 + 4 = 265
    // mm. On a roll the page takes this height instead of breaking at 100.
    EXPECT_DOUBLE_EQ(doc->pages[0].height, 3 + 10 + 40 * 6 + 8 + 4);
    // The page footer still closes the page, after the last of the rows.
    EXPECT_EQ(doc->Texts(0).last(), QStringLiteral("Danke"));
}

TEST_F(ReportEngineTest, SubReportPrintsTheRowsOfItsMasterAfterItsBand) {
    const char* xml = R"(<report dataset="pl_kunden">
      <page paper="A4"/>
      <band kind="detail" height="6">
        <field name="db_name" width="40" height="5" field="Name"/>
        <subreport name="sub_positionen" dataset="pl_pos" masterField="Kunde" detailField="Kunde">
          <band kind="detail" height="5"><field name="db_pos" left="10" width="30" height="5" field="Betrag" format="0.00"/></band>
          <band kind="summary" height="5"><sum name="sum_pos" left="10" width="30" height="5" field="Betrag" format="0.00"/></band>
        </subreport>
      </band>
    </report>)";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto kunden = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Kunde"), QStringLiteral("Name")});
    kunden->AddRow({1, QStringLiteral("Huber")});
    kunden->AddRow({2, QStringLiteral("Maier")});
    TReport rp;
    rp.SetTemplate(Parse(xml));
    rp.SetDataPipeline(QStringLiteral("pl_kunden"), kunden);
    // The rows of customer 2 stand before and after the one of customer 1. The sub-report
    // therefore has to go through the whole dataset for each master row and pick by masterField
    // and detailField; reading on from where it last stopped would lose the first row.
    rp.SetDataPipeline(QStringLiteral("pl_pos"), Positions({{2, 4}, {1, 1}, {2, 5}}));
    const auto doc = rp.Prepare();
    // Amounts are turned into text during Prepare, so the locale can be set back before the texts
    // are compared.
    QLocale::setDefault(QLocale::system());
    ASSERT_TRUE(doc);
    // The sub-report's sum starts anew for each master row: 1,00 for Huber, then 4 + 5 = 9,00 for
    // Maier.
    EXPECT_EQ(doc->Texts(0), QStringList({"Huber", "1,00", "1,00", "Maier", "4,00", "5,00", "9,00"}));
}

}  // namespace

namespace {
// Peak memory of this test process so far, in bytes.
qint64 PeakMemory() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes, hence the factor 1024. It is a high-water mark that
    // never falls, so it includes what earlier tests in the same process used.
    return qint64(u.ru_maxrss) * 1024;
}

QString WriteTemplate(const QTemporaryDir& dir, const QString& name, const QByteArray& xml) {
    const QString path = dir.filePath(name);
    // The file closes when the function returns, which writes out its buffer before a caller opens
    // the path. The check below is an EXPECT because ASSERT needs a function that returns void.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    return path;
}

// Writes auf tiefe times and then zu tiefe times, all inside one detail band. The result is well
// formed only if zu closes what auf opens, in reverse order when that is more than one element, as
// with a sub-report and its band.
QByteArray Verschachtelt(int tiefe, const char* auf, const char* zu) {
    QByteArray xml = R"(<report name="rp_tief" dataset="pl_0"><page paper="A4"/><band kind="detail" name="b0" height="5">)";
    for (int i = 0; i < tiefe; ++i)
        xml += auf;
    for (int i = 0; i < tiefe; ++i)
        xml += zu;
    return xml + "</band></report>";
}
} // namespace

// Hostile templates end with a German message and no output, within a few seconds and far below 1 GB:
// regions or sub-reports nested without end are refused when loaded, sub-reports nested over datasets of
// their own stop at the limits of a run, an oversized file is not read.
TEST_F(ReportEngineTest, HostileTemplatesEndWithAMessageAndNoOutput) {
    struct Fall {
        const char* name;
        QByteArray xml;
        const char* meldung;
    };
    // Both nesting cases go far past the 32 levels that the message names. The 17 MB of blanks are
    // not XML at all, yet the refusal has to speak of the size and not of the syntax.
    const Fall faelle[] = {
        {"100000 verschachtelte Bereiche",
         Verschachtelt(100000, R"(<region name="reg" left="0" top="0" width="10" height="5">)", "</region>"),
         "tiefer als 32 Ebenen"},
        {"20000 verschachtelte Unterberichte",
         Verschachtelt(20000, R"(<subreport name="sub" dataset="pl_0" left="0" top="0" width="10" height="5"><band kind="detail" height="5">)",
                       "</band></subreport>"),
         "tiefer als 32 Ebenen"},
        {"17 MB", QByteArray(17 * 1024 * 1024, ' '), "zu groß"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case overwrites the same file, and the error has to name it, so that a user knows
        // which template was refused.
        const QString path = WriteTemplate(dir, QStringLiteral("tief.rtm"), f.xml);
        TReport rp(QStringLiteral("rp_tief"));
        try {
            rp.LoadFromFile(path);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "the template was taken";
        } catch (const EReportFehler& e) {
            // The expected parts are UTF-8 literals, one of them with umlaut and sharp s, so they
            // are converted explicitly before the search.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.meldung))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("tief.rtm")));
        }
        EXPECT_FALSE(rp.Loaded());
    }

    // Sub-reports nested nine deep, each over a dataset of its own with ten rows: 10^9 bands.
    QByteArray xml = R"(<report name="rp_neun" caption="Neun" dataset="pl_0"><page paper="A4"/><band kind="detail" name="b0" height="5">)";
    // Each turn opens a sub-report and its band, adds a field and closes neither, so the next turn
    // nests inside it; the loop after this one closes all nine. Nine levels stay below the 32 that
    // loading accepts, so this template loads and has to be stopped by the run itself.
    for (int i = 1; i <= 9; ++i)
        xml += QStringLiteral(R"(<subreport name="sub%1" dataset="pl_%1" left="0" top="0" width="10" height="5"><band kind="detail" height="4"><field name="f%1" left="0" top="0" width="30" height="4" field="Nr"/>)")
                   .arg(i)
                   .toUtf8();
    for (int i = 1; i <= 9; ++i)
        xml += "</band></subreport>";
    xml += "</band></report>";
    TReport rp(QStringLiteral("rp_neun"));
    rp.LoadFromFile(WriteTemplate(dir, QStringLiteral("neun.rtm"), xml));
    // pl_0 feeds the report, pl_1 to pl_9 feed the sub-reports. No masterField ties them to the
    // row above, so each sub-report prints all ten of its rows for every row of its parent, and
    // each level multiplies the bands by ten.
    for (int i = 0; i <= 9; ++i) {
        auto p = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Nr")});
        for (int n = 0; n < 10; ++n)
            p->AddRow({n});
        rp.SetDataPipeline(QStringLiteral("pl_%1").arg(i), p);
    }
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = Pdf(QStringLiteral("neun.pdf"));
    try {
        rp.Print();
        ADD_FAILURE() << "the report was printed";
    } catch (const EReportFehler& e) {
        // The message names the report by its caption Neun, not by its name rp_neun.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Der Report \"Neun\" wird nicht ausgegeben: "))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("neun.pdf"))));
    // A run that ends with an exception must also put the pass number back to 0, or the report
    // would still look as if it were printing.
    EXPECT_EQ(rp.Pass(), 0);
    EXPECT_LT(PeakMemory(), 1024LL * 1024 * 1024);
}

// A formatted text beyond the reader's limits, or a page longer than a printer can draw, stops the run with
// the report's name before anything is output; the report prints again once its text is mended.
TEST_F(ReportEngineTest, TextsAndPagesBeyondTheirLimitsStopTheRunWithTheReportsName) {
    struct Fall {
        const char* name;
        QByteArray xml;
        QList<QString> texte;  // the rows of the field Text
        const char* meldung;
    };
    // Used for the refused text and again at the end of the test, so there the text alone makes
    // the difference between refusal and success.
    const QByteArray formatiert = R"(<report name="rp_grenzen" caption="Grenzen" dataset="pl_0"><page paper="A4"/>
        <band kind="detail" name="b0" height="5"><richtext name="rt_text" left="0" top="0" width="70" height="5" field="Text"/></band></report>)";
    // Twenty opened tables exceed the 8 levels allowed. In the roll case one band of 60000 mm is
    // 60 m and would pass; the two rows make 120 m, beyond the 100 m. Their texts are empty
    // because that template prints a label and no field.
    const Fall faelle[] = {
        {"tables in tables", formatiert, {QStringLiteral("<table><tr><td>").repeated(20)},
         "Der Report \"Grenzen\" wird nicht ausgegeben: Der formatierte Text verschachtelt Tabellen tiefer als 8 Ebenen."},
        {"a roll of 120 m",
         R"(<report name="rp_rolle" caption="Rolle" dataset="pl_0"><page paper="Custom" width="80" height="100" roll="true"/>
            <band kind="detail" name="b0" height="60000"><label name="lbl" width="10" height="5" text="x"/></band></report>)",
         {QString(), QString()}, "Der Report \"Rolle\" wird nicht ausgegeben: eine Seite wäre länger als 100 m."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TReport rp;
        rp.SetTemplate(ParseReportTemplate(f.xml, QStringLiteral("grenzen.rtm")));
        auto zeilen = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Text")});
        for (const QString& t : f.texte)
            zeilen->AddRow({t});
        rp.SetDataPipeline(QStringLiteral("pl_0"), zeilen);
        rp.DeviceType = TReportDevice::PdfFile;
        rp.TextFileName = Pdf(QStringLiteral("grenzen.pdf"));
        try {
            rp.Print();
            ADD_FAILURE() << "the report was printed";
        } catch (const EReportFehler& e) {
            // Compared as a whole and not in part, so both the caption at the front and the reason
            // after it have to be right.
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
        // The limits have to take effect before any output begins, so no partly written file may
        // remain.
        EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("grenzen.pdf"))));
    }

    TReport rp;
    rp.SetTemplate(ParseReportTemplate(formatiert, QStringLiteral("grenzen.rtm")));
    auto zeilen = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Text")});
    // A single table with its tags closed is well within the 8 levels, so the same template now
    // prepares without an exception.
    zeilen->AddRow({QStringLiteral("<table><tr><td><b>fett</b></td></tr></table>")});
    rp.SetDataPipeline(QStringLiteral("pl_0"), zeilen);
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // The texts are joined because the check does not depend on how many items the reader makes of
    // the cell, only on the word reaching the page.
    EXPECT_TRUE(doc->Texts(0).join(QLatin1Char('|')).contains(QStringLiteral("fett")));
}

/*
 * Drives the report preview window through its buttons and checks the page label, the zoom, which
 * buttons show and the PDF it writes. Load gives a report a fixed template and six rows that fill
 * three pages. Two tests hand a prepared document straight to a Tfrm_vorschau; the other two let
 * TReport::Print open the window, so they queue their clicks with a timer before calling Print.
 * Those queued clicks find the window through the global frm_vorschau, which is null again once
 * the window is closed.
 */
#include "core/report/frm_vorschau.h"
#include "report_test_util.h"
#include "support/testsupport.h"

#include <QFile>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

class VorschauTest : public RvTest {
protected:
    // extra goes unescaped into the report tag, so it has to be complete XML attributes; an empty
    // string leaves the tag with its dataset alone.
    static void Load(TReport& rp, const char* extra = "") {
        const QByteArray xml = QByteArray("<report dataset=\"pl\" ") + extra +
                               R"(><page paper="A4"/>
            <band kind="detail" height="100"><field name="db_n" width="40" height="6" field="N"/></band>
            <band kind="pageFooter" height="8"><system name="sys_seite" width="60" height="6" value="pageNofM"/></band></report>)";
        rp.SetTemplate(ParseReportTemplate(xml, QStringLiteral("vorschau.rtm")));
        auto p = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("N")});
        for (int i = 1; i <= 6; ++i)
            p->AddRow({i});
        rp.SetDataPipeline(QStringLiteral("pl"), p);
    }
};

TEST_F(VorschauTest, NavigatesPagesAndZooms) {
    TReport rp;
    Load(rp);
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // A4 is 297 mm high: two rows of 100 mm and the footer of 8 mm fit on a page, a third row does
    // not, so six rows need three pages.
    ASSERT_EQ(doc->pages.size(), 3);
    Tfrm_vorschau f;
    f.SetReport(&rp, *doc);
    f.show();
    EXPECT_EQ(frm_vorschau, &f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vorschau"));
    EXPECT_EQ(f.vw_vorschau->Zoom(), 100);
    EXPECT_EQ(f.lbl_seite->text(), QStringLiteral("Seite 1 von 3"));
    f.btn_back->click();  // nothing before the first page
    EXPECT_EQ(f.vw_vorschau->CurrentPage(), 0);
    f.btn_forward->click();
    // The label counts pages from 1, CurrentPage counts from 0.
    EXPECT_EQ(f.lbl_seite->text(), QStringLiteral("Seite 2 von 3"));
    f.btn_last->click();
    f.btn_forward->click();  // nothing after the last
    EXPECT_EQ(f.vw_vorschau->CurrentPage(), 2);
    f.btn_first->click();
    EXPECT_EQ(f.vw_vorschau->CurrentPage(), 0);
    f.sb_140->click();
    EXPECT_EQ(f.vw_vorschau->Zoom(), 140);
    f.sb_68->click();
    EXPECT_EQ(f.vw_vorschau->Zoom(), 68);
    // the viewer's own window: a pure viewer without print and close buttons
    EXPECT_TRUE(f.SpeedButton5->isHidden());
    EXPECT_TRUE(f.btn_schliessen->isHidden());
}

TEST_F(VorschauTest, ScreenDeviceShowsPrintUnlessTheReportHidesIt) {
    for (const bool hide : {false, true}) {
        TReport rp;
        // The attribute names a handler in both cases, but only the hiding case registers one; a
        // named event without a handler must leave the print button visible.
        Load(rp, "previewFormCreate=\"rp_vorschauPreviewFormCreate\"");
        if (hide)
            rp.OnEvent(QStringLiteral("rp_vorschauPreviewFormCreate"), [](TReport& r) { HidePreviewPrintButton(r); });
        rp.DeviceType = TReportDevice::Screen;
        bool printVisible = false, closeVisible = false;
        int pages = 0;
        // Print does not return until the window is closed, so the checks are queued first and run
        // in the event loop that Print enters. The click on btn_schliessen at the end lets Print
        // return, and the captured locals are compared after that.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frm_vorschau);
            printVisible = !frm_vorschau->SpeedButton5->isHidden();
            closeVisible = !frm_vorschau->btn_schliessen->isHidden();
            pages = frm_vorschau->vw_vorschau->PageCount();
            frm_vorschau->btn_schliessen->click();
        });
        EXPECT_TRUE(rp.Print());
        EXPECT_EQ(printVisible, !hide);
        EXPECT_TRUE(closeVisible);
        EXPECT_EQ(pages, 3);
        EXPECT_EQ(frm_vorschau, nullptr);  // the window is gone once closed
    }
}

TEST_F(VorschauTest, ToolBarButtonsAreFoundByTheirTagCodes) {
    TReport rp, andere;
    Load(rp);
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    Tfrm_vorschau f;
    f.SetReport(&rp, *doc);
    EXPECT_EQ(FindReportPreviewButton(0, rp), f.SpeedButton5);  // code 0: the print button
    EXPECT_EQ(FindReportPreviewButton(3, rp), f.btn_forward);
    EXPECT_EQ(FindReportPreviewButton(6, rp), f.sb_100);
    EXPECT_EQ(FindReportPreviewButton(0, andere), nullptr);  // a report without a preview window
    EXPECT_EQ(FindReportPreviewButton(42, rp), nullptr);
    // nested panels are searched depth first; the codes 10 and 11 never are
    QFrame aussen;
    auto* innen = new QFrame(&aussen);
    // The button with code 10 is created first, so the search for code 4 has to pass over it.
    auto* b10 = new QToolButton(innen);
    b10->setProperty("Tag", 10);
    auto* b4 = new QToolButton(innen);
    b4->setProperty("Tag", 4);
    EXPECT_EQ(FindPreviewButton(4, &aussen), b4);
    EXPECT_EQ(FindPreviewButton(10, &aussen), nullptr);
    EXPECT_EQ(FindPreviewButton(11, &aussen), nullptr);
    HidePreviewPrintButton(rp);
    EXPECT_TRUE(f.SpeedButton5->isHidden());
    EXPECT_FALSE(rp.PreviewPrintVisible);
}

// The screen preview's tool bar: "PDF" writes the pages to the file the user chose (nothing when the choice
// is cancelled); "Drucken" to the "PDF-Datei" printer asks for the file the same way.
TEST_F(VorschauTest, ScreenPreviewWritesItsPagesToTheChosenPdf) {
    RV_REQUIRE_TOOL("pdftotext");
    struct TFall {
        const char* knopf;
        const char* drucker;
        bool abbrechen;
    };
    const TFall faelle[] = {{"btn_pdf", "Default", false}, {"btn_pdf", "Default", true}, {"SpeedButton5", "PDF-Datei", false}};
    for (const TFall& f : faelle) {
        SCOPED_TRACE(std::string(f.knopf) + (f.abbrechen ? " cancelled" : ""));
        const QString datei = home->file(QStringLiteral("vorschau-%1.pdf").arg(QLatin1String(f.knopf)));
        // The first two cases share the name vorschau-btn_pdf.pdf. Without the removal, the file
        // of the first would still exist in the cancelled second case and fail its check.
        QFile::remove(datei);
        QString vorschlag;
        // The replacement captures locals of this iteration by reference, so the previous chooser,
        // which this call returns, has to be put back before the iteration ends.
        const TPdfDateiwahl vorher = SetVorschauPdfDateiwahl([&](QWidget*, const QString& v) {
            vorschlag = v;
            return f.abbrechen ? QString() : datei;
        });
        TReport rp;
        Load(rp);
        rp.DocumentName = QStringLiteral("Lieferschein Nr. 7");
        rp.PrinterName = QLatin1String(f.drucker);
        rp.DeviceType = TReportDevice::Screen;
        bool pdfSichtbar = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frm_vorschau);
            auto* knopf = frm_vorschau->findChild<QToolButton*>(QLatin1String(f.knopf));
            ASSERT_TRUE(knopf);
            pdfSichtbar = !frm_vorschau->btn_pdf->isHidden();
            knopf->click();
            frm_vorschau->btn_schliessen->click();
        });
        EXPECT_TRUE(rp.Print());
        SetVorschauPdfDateiwahl(vorher);
        EXPECT_TRUE(pdfSichtbar);
        // The suggested name is DocumentName plus .pdf. It is checked for the cancelled case too,
        // because the chooser receives it before it can decline.
        EXPECT_TRUE(vorschlag.endsWith(QStringLiteral("Lieferschein Nr. 7.pdf"))) << vorschlag.toStdString();
        EXPECT_EQ(QFile::exists(datei), !f.abbrechen);
        if (!f.abbrechen) {
            const QString text = PdfText(datei);
            for (const char* seite : {"Seite 1 von 3", "Seite 3 von 3"})
                EXPECT_TRUE(text.contains(QLatin1String(seite))) << text.toStdString();
        }
    }
    EXPECT_TRUE(prompts->seen.isEmpty());
}

}  // namespace

/*
 * Prints small inline templates and checks what reaches the paper, the PDF file or the prepared
 * document. A test parses its template, sets it on a TReport, and then either calls Prepare and
 * reads the draw items or calls Print and inspects the files. PDF pages and QR codes are read back
 * with external tools, so those tests first require the tool. The picture tests write into the
 * program folder and its archive and look at the image left in the element. The list of finished
 * PDF prints outlives a single TReport, so tests empty it before they count.
 */
#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/barcodes.h"
#include "core/report/report_images.h"
#include "report_test_util.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace {

class ReportOutputTest : public RvTest {
protected:
    // Holds output and pictures outside the program folder; Qt deletes the folder together with
    // the fixture.
    QTemporaryDir dir;
    // The name t.rtm is only a label for the parser; no such file is read.
    static TReportTemplate Parse(const char* xml) { return ParseReportTemplate(QByteArray(xml), QStringLiteral("t.rtm")); }
};

TEST_F(ReportOutputTest, PrinterGetsThePageInItsOrientation) {
    RV_REQUIRE_TOOL("pdfinfo");
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4" orientation="landscape"/>
        <band kind="detail" height="10"><label name="l" text="quer"/></band></report>)"));
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // A4 is 210 mm wide upright, so 297 shows that the prepared page already has its sides swapped
    // for landscape.
    EXPECT_EQ(doc->pages[0].width, 297);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + QStringLiteral("/drucker.pdf"));
    PrintReportDocument(*doc, printer);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {printer.outputFileName()});
    // 297 mm are 297 / 25.4 * 72 = 841.89 points and 210 mm are 595.276. The second form accepts a
    // page size given in whole points.
    EXPECT_TRUE(info.contains(QStringLiteral("841.89 x 595.276 pts (A4)")) || info.contains(QStringLiteral("842 x 595")))
        << info.toStdString();

    // a paper chosen by name stays; the template's page size does not replace it
    EXPECT_TRUE(UsesTemplatePaper(QStringLiteral("Custom")));
    // Blanks around the name do not count, so this is still the name Default.
    EXPECT_TRUE(UsesTemplatePaper(QStringLiteral(" Default ")));
    EXPECT_FALSE(UsesTemplatePaper(QStringLiteral("A5")));
    QPrinter a5(QPrinter::HighResolution);
    a5.setOutputFormat(QPrinter::PdfFormat);
    a5.setOutputFileName(dir.path() + QStringLiteral("/a5.pdf"));
    a5.setPageSize(QPageSize(QPageSize::A5));
    // With false the printer keeps the size set above: the same A4 document has to come out on an
    // A5 page.
    PrintReportDocument(*doc, a5, false);
    const QString a5info = RunTool(QStringLiteral("pdfinfo"), {a5.outputFileName()});
    EXPECT_TRUE(a5info.contains(QStringLiteral("(A5)"))) << a5info.toStdString();
}

TEST_F(ReportOutputTest, UnknownPrinterPaperOrFileGiveGermanErrors) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/><band kind="detail" height="10"><label name="l" text="x"/></band></report>)"));
    rp.DeviceType = TReportDevice::Printer;
    rp.PrinterName = QStringLiteral("Gibt es nicht 4711");
    try {
        // Print has to refuse an unknown printer by throwing; if it returns, the next line fails
        // the test.
        rp.Print();
        FAIL();
    } catch (const EReportFehler& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Der Drucker \"Gibt es nicht 4711\" ist nicht vorhanden."))) << e.Message().toStdString();
    }
    rp.DeviceType = TReportDevice::PdfFile;
    // Nothing creates these folders, so the file cannot be opened. The expected message names only
    // x.pdf and not the whole path.
    rp.TextFileName = dir.path() + QStringLiteral("/fehlt/ordner/x.pdf");
    try {
        rp.Print();
        FAIL();
    } catch (const EReportFehler& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die PDF-Datei \"x.pdf\" kann nicht geschrieben werden"))) << e.Message().toStdString();
    }
    rp.TextFileName.clear();
    // An empty file name is refused as well, before there is a path to write to.
    EXPECT_THROW(rp.Print(), EReportFehler);
    EXPECT_TRUE(ReportBinNames(QStringLiteral("Default")).contains(QStringLiteral("Default")));
}

// The "PDF-Datei" printer: a workstation without a printer prints into files of the program folder, one per
// print, named after the job; a second print of the same job is kept beside the first.
TEST_F(ReportOutputTest, ThePdfFilePrinterWritesEachPrintToItsOwnFile) {
    RV_REQUIRE_TOOL("pdftotext");
    EXPECT_TRUE(ReportPrinterNames().contains(QStringLiteral("PDF-Datei")));
    EXPECT_TRUE(ReportDruckerVorhanden(QStringLiteral("PDF-Datei")));
    EXPECT_FALSE(ReportDruckerVorhanden(QStringLiteral("Gibt es nicht 4711")));
    // Taking the list also empties it. Without this call, files of earlier prints could be counted
    // among the two expected below.
    TakeReportPdfDrucke();
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/><band kind="detail" height="10"><label name="l" width="80" height="6" text="Druckzeile"/></band></report>)"));
    rp.DeviceType = TReportDevice::Printer;
    rp.PrinterName = QStringLiteral("PDF-Datei");
    rp.DocumentName = QStringLiteral("Rechnung Nr. 5/2024");  // a slash never makes a folder
    // The same job is printed twice on purpose: the second file must get a name of its own instead
    // of overwriting the first.
    ASSERT_TRUE(rp.Print());
    ASSERT_TRUE(rp.Print());
    const QStringList dateien = TakeReportPdfDrucke();
    ASSERT_EQ(dateien.size(), 2);
    EXPECT_NE(dateien[0], dateien[1]);
    for (const QString& d : dateien) {
        EXPECT_EQ(QFileInfo(d).absolutePath(), QDir(ReportPdfDruckOrdner()).absolutePath());
        // Only the start is compared, because the two names must differ somewhere after the job
        // name. The slash has become an underscore.
        EXPECT_TRUE(QFileInfo(d).fileName().startsWith(QStringLiteral("Rechnung Nr. 5_2024"))) << d.toStdString();
        EXPECT_TRUE(PdfText(d).contains(QStringLiteral("Druckzeile")));
    }
    EXPECT_TRUE(TakeReportPdfDrucke().isEmpty());
}

// The file of a print named after its job keeps the job's letters, umlauts and all; what could leave the folder
// or confuse a file list (separators, control characters, a leading dot) never reaches the name.
TEST_F(ReportOutputTest, APdfFilePrintKeepsTheJobsLettersAndNothingThatLeavesTheFolder) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/><band kind="detail" height="10"><label name="l" width="80" height="6" text="x"/></band></report>)"));
    rp.DeviceType = TReportDevice::Printer;
    rp.PrinterName = QStringLiteral("PDF-Datei");
    // Each forbidden character inside a name turns into one underscore, so newline, tab and U+0001
    // give Zeile_zwei_drei_. A job that starts with a dot loses its whole name and becomes
    // Ausdruck.
    const struct {
        QString job, datei;
    } faelle[] = {
        {QStringLiteral("Küchenbon Tisch 1"), QStringLiteral("Küchenbon Tisch 1.pdf")},
        {QStringLiteral("Gebäckbon Tisch 12"), QStringLiteral("Gebäckbon Tisch 12.pdf")},
        {QStringLiteral("Straße Größe ÄÖÜ ß"), QStringLiteral("Straße Größe ÄÖÜ ß.pdf")},
        {QStringLiteral("Bon Nr. 5/2024\\3"), QStringLiteral("Bon Nr. 5_2024_3.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("Ausdruck.pdf")},
        {QStringLiteral("Zeile\nzwei\tdrei\u0001"), QStringLiteral("Zeile_zwei_drei_.pdf")},
        {QStringLiteral(".versteckt"), QStringLiteral("Ausdruck.pdf")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.job.toStdString());
        // Two of the jobs end up as Ausdruck.pdf. If the first file were still there, the second
        // print would have to take a different name and the exact comparison below would fail.
        // Print must also cope with the folder being gone.
        QDir(ReportPdfDruckOrdner()).removeRecursively();
        TakeReportPdfDrucke();
        rp.DocumentName = f.job;
        ASSERT_TRUE(rp.Print());
        const QStringList dateien = TakeReportPdfDrucke();
        ASSERT_EQ(dateien.size(), 1);
        EXPECT_EQ(QFileInfo(dateien[0]).fileName(), f.datei);
        EXPECT_EQ(QFileInfo(dateien[0]).absolutePath(), QDir(ReportPdfDruckOrdner()).absolutePath());
    }
}

// Margins are 0, so the first detail band covers 0 to 10 mm and the second starts at 10 or lower.
// Memo and rich text are 5 mm high by design, which leaves 5 mm of padding below them in the 10 mm
// band.
TEST_F(ReportOutputTest, GrowingMemoAndRichTextPushTheNextBandDown) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report dataset="pl"><page paper="A4" marginTop="0" marginLeft="0" marginRight="0" marginBottom="0"/>
        <band kind="detail" height="10" stretch="true">
          <memo name="me_text" width="40" height="5" field="Text" stretch="true"/>
          <richtext name="rt_zusatz" left="100" width="40" height="5" field="Html" stretch="true"/>
        </band>
        <band kind="summary" height="5"><label name="lbl_ende" text="Ende"/></band></report>)"));
    auto p = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Text"), QStringLiteral("Html")});
    // A short first row with an empty memo, so that the growth measured below comes from the
    // second row.
    p->AddRow({QString(), QStringLiteral("<b>kurz</b>")});
    p->AddRow({QStringLiteral("Ein sehr langer Text, der in vierzig Millimetern Breite auf mehrere Zeilen "
                              "umbrechen muss und dadurch das Band wachsen lässt."),
               QStringLiteral("<p>eins</p><p>zwei</p><p>drei</p><p>vier</p><p>fünf</p>")});
    rp.SetDataPipeline(QStringLiteral("pl"), p);
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // The loop overwrites these values for each matching item, so with the items in print order
    // they end up holding the bottoms of the second row.
    double memoBottom = 0, richBottom = 0, endTop = 0;
    for (const TDrawItem& it : doc->pages[0].items) {
        if (it.element == QLatin1String("me_text"))
            memoBottom = it.rect.bottom();
        if (it.element == QLatin1String("rt_zusatz"))
            richBottom = it.rect.bottom();
        if (it.element == QLatin1String("lbl_ende"))
            endTop = it.rect.top();
    }
    // The second row starts at 10 and the memo is designed 5 high; a bottom beyond 19 means it
    // grew by more than 4 mm.
    EXPECT_GT(memoBottom, 10 + 5 + 4);  // several lines
    EXPECT_GT(richBottom, 10 + 5 + 10);  // five paragraphs
    // The summary may start only below the taller of the two elements plus the 5 mm padding. The
    // tiny tolerance absorbs rounding in the floating-point sums.
    EXPECT_GE(endTop, qMax(memoBottom, richBottom) + 5 - 1e-6);  // the band grew by its content, padding kept
    EXPECT_TRUE(doc->Texts(0).contains(QStringLiteral("kurz")));
}

TEST_F(ReportOutputTest, QrCodeAndPictureRoutines) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/><band kind="detail" height="40">
        <image name="im_bild" width="30" height="30"/><image name="im_logo" left="50" width="30" height="30" text="logo.png"/>
        </band></report>)"));
    TReportElement& im = rp.Element(QStringLiteral("im_bild"));
    // Text made of blanks counts as no text: the call reports false and the element holds no
    // picture.
    EXPECT_FALSE(RenderQrCode(QStringLiteral("   "), im));
    EXPECT_TRUE(im.Image().isNull());
    ASSERT_TRUE(RenderQrCode(QStringLiteral("BCD\n002"), im));
    EXPECT_EQ(im.Image().width(), im.Image().height());

    // a bare name found only in the picture archive; a quoted path; a missing file empties the picture
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    // 8 by 4 is not square, so the size check below cannot be met by the QR code still held in the
    // element.
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(ProgramPath(QStringLiteral("BilderArchiv/logo.png"))));
    EXPECT_TRUE(LoadReportBild(QStringLiteral("logo.png"), im));
    EXPECT_EQ(im.Image().size(), QSize(8, 4));
    EXPECT_TRUE(LoadReportBild(QStringLiteral("\"") + ProgramPath(QStringLiteral("BilderArchiv/logo.png")) + QStringLiteral("\""), im));
    // The element still holds the logo here, so the null check that follows proves that a failed
    // load clears it.
    EXPECT_FALSE(LoadReportBild(QStringLiteral("fehlt.png"), im));
    EXPECT_TRUE(im.Image().isNull());

    // the file element finds the archive picture by itself; the emptied one draws nothing
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    // im_bild was emptied above and im_logo names its file in the template, so exactly one image
    // item may appear.
    int images = 0;
    for (const TDrawItem& it : doc->pages[0].items)
        if (it.kind == TDrawItem::Image) {
            ++images;
            EXPECT_EQ(it.element, QStringLiteral("im_logo"));
        }
    EXPECT_EQ(images, 1);
}

TEST_F(ReportOutputTest, QrCodeIsOnePixelPerModuleAndScansAsTheTextsBytes) {
    RV_REQUIRE_TOOL("zbarimg");
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/><band kind="detail" height="40"><image name="im_qr" width="30" height="30"/></band></report>)"));
    TReportElement& im = rp.Element(QStringLiteral("im_qr"));
    // ö and ß take two bytes each in UTF-8, so the byte comparison at the end would notice any
    // other encoding.
    const QString text = QStringLiteral("BCD\n002\n1\nSCT\nSTSPAT2G\nVelmar Größe KG\nAT611904300234573201\nEUR111.34");
    ASSERT_TRUE(RenderQrCode(text, im));
    // The same text is encoded separately at level L to learn the number of modules per side,
    // which the picture size must match.
    const int module = EncodeQr(text.toUtf8(), QStringLiteral("L")).size;
    ASSERT_GT(module, 0);
    // One pixel per module plus four white ones on either side: a symbol of 37 modules would give
    // 45 by 45 pixels.
    EXPECT_EQ(im.Image().size(), QSize(module + 8, module + 8));
    // The mask drops the alpha byte, so only the colour is compared.
    for (int i = 0; i < 4; ++i)  // the quiet zone is white on every side
        EXPECT_EQ(im.Image().pixel(i, module + 4) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(im.Image().pixel(4, 4) & 0xFFFFFF, 0x000000u);  // the finder pattern's corner module

    const QString png = dir.path() + QStringLiteral("/qr.png");
    // Eight pixels per module give the scanner enough to read. The fast transformation repeats
    // pixels; a smooth one would blur the module edges into grey.
    ASSERT_TRUE(im.Image().scaled(im.Image().size() * 8, Qt::KeepAspectRatio, Qt::FastTransformation).save(png));
    QProcess zbar;
    // The order of the options matters: first every code type is switched off, then QR alone is
    // switched on. Binary output passes the bytes on without a guess at their character set.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Sbinary"), png});
    zbar.waitForFinished(60000);
    const QByteArray bytes = zbar.readAllStandardOutput();
    ASSERT_GE(bytes.size(), 3);
    EXPECT_EQ(bytes.left(3), QByteArray("\x42\x43\x44"));  // no byte-order mark before the text
    // startsWith tolerates anything the tool may print after the text.
    EXPECT_TRUE(bytes.startsWith(text.toUtf8())) << bytes.toStdString();

    // a failing text leaves the picture empty
    EXPECT_FALSE(RenderQrCode(QString(8000, QLatin1Char('x')), im));
    EXPECT_TRUE(im.Image().isNull());
}

TEST_F(ReportOutputTest, PicturesBesideTheProgramOrInTheArchiveNeverOutside) {
    TReport rp;
    rp.SetTemplate(Parse(R"(<report><page paper="A4"/><band kind="detail" height="40"><image name="im_bild" width="30" height="30"/></band></report>)"));
    TReportElement& im = rp.Element(QStringLiteral("im_bild"));
    // The pictures differ only in width (5, 7 and 9), so the width tells which file was loaded.
    // Missing folders are created first, because save does not create them.
    auto bild = [](const QString& path, int w) {
        QImage img(w, 3, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QDir().mkpath(QFileInfo(path).path());
        return img.save(path);
    };
    ASSERT_TRUE(bild(ProgramPath(QStringLiteral("BilderArchiv/x.png")), 5));
    EXPECT_TRUE(LoadReportBild(QStringLiteral("\"x.png\""), im));  // only in the archive
    EXPECT_EQ(im.Image().width(), 5);
    ASSERT_TRUE(bild(ProgramPath(QStringLiteral("x.png")), 7));
    EXPECT_TRUE(LoadReportBild(QStringLiteral("x.png"), im));  // beside the program first
    EXPECT_EQ(im.Image().width(), 7);
    ASSERT_TRUE(bild(dir.path() + QStringLiteral("/aussen.png"), 9));
    EXPECT_TRUE(LoadReportBild(dir.path() + QStringLiteral("/aussen.png"), im));  // a full path as it stands
    EXPECT_EQ(im.Image().width(), 9);
    // Goes one folder up and back down into the test's own folder. From a program folder lying
    // beside it this would reach the existing picture; the further ../ below does the same from
    // inside the archive.
    const QString hinaus = QStringLiteral("../") + QFileInfo(dir.path()).fileName() + QStringLiteral("/aussen.png");
    EXPECT_FALSE(LoadReportBild(hinaus, im));  // a relative name leads neither out of the program folder
    EXPECT_FALSE(LoadReportBild(QStringLiteral("../") + hinaus, im));  // nor out of the archive
    EXPECT_TRUE(im.Image().isNull());
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The file exists but holds no image to decode.
    QFile(ProgramPath(QStringLiteral("kaputt.png"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(LoadReportBild(QStringLiteral("kaputt.png"), im));  // no picture
    EXPECT_FALSE(LoadReportBild(QStringLiteral("  "), im));
}

}  // namespace

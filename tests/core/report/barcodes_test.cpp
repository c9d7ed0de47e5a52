/*
 * Checks the barcode encoders first by their bare output (digits, module and element counts,
 * pixels) and then through a whole report. The report tests parse a template, supply the data from
 * a pipeline or an event handler, print to a PDF and decode the codes from it. They therefore
 * cover drawing as well as encoding, and need the tools pdftoppm and zbarimg.
 */
#include "core/report/barcodes.h"
#include "core/report/report.h"
#include "report_test_util.h"
#include "support/testsupport.h"

namespace {

TEST(BarcodesTest, Ean13CheckDigitAndModules) {
    // Weights 1 and 3 alternate from the left: 4+0+3+1+3+9 = 20 and 3 × (0+6+8+3+3+3) = 69 make
    // 89, and 1 is missing to the next ten.
    EXPECT_EQ(Ean13CheckDigit(QStringLiteral("400638133393")), 1);
    EXPECT_EQ(Ean13CheckDigit(QStringLiteral("978014300723")), 4);
    QString digits;
    const QVector<bool> m = Ean13Modules(QStringLiteral("400638133393"), &digits);
    EXPECT_EQ(digits, QStringLiteral("4006381333931"));
    // 3 guard modules, 6 digits of 7, 5 in the middle, 6 digits of 7, 3 at the end: 95. The middle
    // guard thus starts at 3 + 42 = 45.
    ASSERT_EQ(m.size(), 95);
    // guard bars at both ends and in the middle
    EXPECT_EQ(QVector<bool>(m.begin(), m.begin() + 3), QVector<bool>({true, false, true}));
    EXPECT_EQ(QVector<bool>(m.begin() + 45, m.begin() + 50), QVector<bool>({false, true, false, true, false}));
    // thirteen digits are taken as given, the check digit is not recomputed
    Ean13Modules(QStringLiteral("0000000000000"), &digits);
    EXPECT_EQ(digits, QStringLiteral("0000000000000"));
    // Wrong lengths (0, 8 and 14) and a letter among twelve characters give no modules at all, not
    // a partial code.
    for (const char* bad : {"", "12345678", "40063813339x", "40063813339311"})
        EXPECT_TRUE(Ean13Modules(QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST(BarcodesTest, Code39CarriesItsCharacterSetOnly) {
    const QVector<int> w = Code39Widths(QStringLiteral("AB-12"));
    // start, five characters, stop: 7 × 9 elements and 6 gaps
    EXPECT_EQ(w.size(), 7 * 9 + 6);
    EXPECT_EQ(Code39Widths(QStringLiteral("s123")).size(), 7 * 9 + 6);  // "s" as the pair "+S"
    // "*" is the start and stop character of Code 39, so it cannot stand inside the data.
    EXPECT_TRUE(Code39Widths(QStringLiteral("A*B")).isEmpty());
    EXPECT_TRUE(Code39Widths(QStringLiteral("Ä")).isEmpty());
    EXPECT_TRUE(Code39Widths(QString()).isEmpty());
}

TEST(BarcodesTest, QrImageHasQuietZoneAndOnePixelPerModule) {
    EXPECT_TRUE(QrCodeImage(QString()).isNull());
    const QImage img = QrCodeImage(QStringLiteral("BCD\n002\n1\nSCT"));
    ASSERT_FALSE(img.isNull());
    const TQrMatrix m = EncodeQr(QByteArray("BCD\n002\n1\nSCT"));
    // The quiet zone is 4 modules on each side, hence + 8. Row and column 3 are its last white
    // ones and pixel (4, 4) is the symbol's first module.
    EXPECT_EQ(img.width(), m.size + 8);
    for (int i = 0; i < img.width(); ++i) {
        EXPECT_EQ(img.pixel(i, 3), 0xFFFFFFFFu);  // quiet zone row
        EXPECT_EQ(img.pixel(3, i), 0xFFFFFFFFu);
    }
    EXPECT_EQ(img.pixel(4, 4), 0xFF000000u);  // corner of the finder pattern
    // higher error correction needs a larger symbol for the same data
    EXPECT_GT(EncodeQr(QByteArray(60, 'x'), QStringLiteral("H")).size, EncodeQr(QByteArray(60, 'x'), QStringLiteral("L")).size);
}

class BarcodeReportTest : public RvTest {
protected:
    // Removed with the fixture object, so each test prints and decodes in a folder of its own.
    QTemporaryDir dir;
};

TEST_F(BarcodeReportTest, CodesInThePdfDecodeToTheirData) {
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    const char* xml = R"(<report dataset="pl_art">
      <page paper="A4"/>
      <band kind="detail" height="120">
        <qrcode name="im_qr" left="0" top="0" width="40" height="40" field="Zahlungstext" level="M"/>
        <barcode name="bc_ean13" left="60" top="0" width="50" height="25" type="ean13" field="EANCode"/>
        <barcode name="bc_code39" left="0" top="60" width="120" height="25" type="code39" field="Artikel"/>
      </band>
    </report>)";
    TReport rp;
    rp.SetTemplate(ParseReportTemplate(QByteArray(xml), QStringLiteral("codes.rtm")));
    // The row added below must list its values in this column order. The elements find them by
    // name through their field attribute.
    auto p = std::make_shared<TMemoryPipeline>(
        QStringList{QStringLiteral("Zahlungstext"), QStringLiteral("EANCode"), QStringLiteral("Artikel")});
    // The empty line and the "ü", two bytes in UTF-8, must come back unchanged from the QR code.
    const QString payment = QStringLiteral("BCD\n002\n1\nSCT\n\nMüller GmbH\nAT611904300234573201\nEUR12.50");
    // Twelve digits go in, so the decoded EAN must end in the computed check digit 1.
    p->AddRow({payment, QStringLiteral("400638133393"), QStringLiteral("ART-4711")});
    rp.SetDataPipeline(QStringLiteral("pl_art"), p);
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = dir.path() + QStringLiteral("/codes.pdf");
    ASSERT_TRUE(rp.Print());
    const QStringList codes = DecodeCodes(rp.TextFileName, dir.path());
    EXPECT_TRUE(codes.contains(QStringLiteral("EAN-13:4006381333931"))) << codes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-39:ART-4711"))) << codes.join(QLatin1Char('|')).toStdString();
    // UTF-8 bytes in byte mode, no byte-order mark before them
    EXPECT_EQ(DecodeQrBytes(rp.TextFileName, dir.path()), payment.toUtf8());
}

TEST_F(BarcodeReportTest, DataSetFromCodeReplacesTheField) {
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    TReport rp;
    rp.SetTemplate(ParseReportTemplate(QByteArray(R"(<report beforePrint="rp_start"><page paper="A4"/>
        <band kind="detail" height="50"><qrcode name="im_kopftextqrcode" width="40" height="40" text="fest"/></band>
        </report>)"), QStringLiteral("qr.rtm")));
    // The handler is bound by the name in beforePrint and has to be registered before Print(). Its
    // text must win over the fixed "fest" of the template.
    rp.OnEvent(QStringLiteral("rp_start"),
               [](TReport& r) { r.Element(QStringLiteral("im_kopftextqrcode")).SetData(QStringLiteral("Kopftext äöü")); });
    rp.DeviceType = TReportDevice::PdfFile;
    rp.TextFileName = dir.path() + QStringLiteral("/qr.pdf");
    ASSERT_TRUE(rp.Print());
    EXPECT_EQ(DecodeQrBytes(rp.TextFileName, dir.path()), QStringLiteral("Kopftext äöü").toUtf8());
}

}  // namespace

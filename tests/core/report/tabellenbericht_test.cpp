// The export wizard's document targets: the list as an RTF file (read back with unrtf) and as a PDF (read
// back with pdftotext), each value as the text export writes it.

#include "core/report/rtfschreiber.h"
#include "core/report/tabellenbericht.h"

#include "core/exceptions.h"
#include "report_test_util.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace {

// Checks the escaping of single texts first, then a small document built with the same writer. The
// last but one case can be worked out by hand: U+1F600 is the UTF-16 pair D83D DE00, or 55357 and
// 56832, and less 65536 each these are the signed numbers -10179 and -8704.
TEST(RtfSchreiber, TextIsEscapedForWindows1252) {
    struct Case {
        const char* text;
        const char* rtf;
    } cases[] = {
        {"Müller & Söhne", "M\\'fcller & S\\'f6hne"},
        {"{a}\\b", "\\{a\\}\\\\b"},
        {"50 €", "50 \\'80"},
        {"Łódź", "\\u321?\\'f3d\\u378?"},  // Ł and ź are not in the code page: by their number
        {"A\tB\r\nC", "A\\tab B\\line C"},
        {"😀", "\\u-10179?\\u-8704?"},  // beyond the basic plane: both halves, signed
        {"ä\x01x", "\\'e4x"},           // control characters have no place in the text
    };
    for (const Case& c : cases) {
        // Names the text in the failure message, since all cases share the same EXPECT line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TRtfSchreiber::Text(QString::fromUtf8(c.text)), QByteArray(c.rtf));
    }
    TRtfSchreiber r;
    r.Ueberschrift(QStringLiteral("Übersicht"));
    // The positions are millimetres, while RTF counts in twips, 1440 to the inch: 20 / 25.4 * 1440
    // gives 1134 and 45.5 gives 2580, the numbers expected below.
    r.Tabstopps({20, 45.5});
    r.Zeile({QStringLiteral("A"), QStringLiteral("B")}, true);
    const QByteArray inhalt = r.Inhalt();
    EXPECT_TRUE(inhalt.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << inhalt.constData();
    EXPECT_TRUE(inhalt.contains("\\b\\fs28 \\'dcbersicht\\par}")) << inhalt.constData();
    EXPECT_TRUE(inhalt.contains("{\\pard\\tx1134\\tx2580\\b A\\tab B\\par}")) << inhalt.constData();
    // Where char is signed, a byte above 0x7F would be negative and pass the comparison, hence the
    // cast.
    for (char c : inhalt)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "the file itself is ASCII";
}

// Field name, column title and kind. "Nr" has the title "ReNr", so a test can tell a printed title
// from a field name, and the euro sign puts a non-ASCII character into the titles.
const QList<TExportSpalte> kSpalten{{QStringLiteral("Nr"), QStringLiteral("ReNr"), TSpaltenart::Ganzzahl},
                                    {QStringLiteral("Name"), QStringLiteral("Kunde"), TSpaltenart::Text},
                                    {QStringLiteral("Datum"), QStringLiteral("Datum"), TSpaltenart::Datum},
                                    {QStringLiteral("Betrag"), QStringLiteral("Betrag €"), TSpaltenart::Betrag}};

// `n` invoices; the first three as a user would type them.
TExportQuelle Quelle(int n) {
    // The source is a pair of callbacks, one for the row count and one for a value by row and
    // field. `n` is captured by value because the callbacks outlive this function.
    return {[n] { return n; },
            [](int zeile, const QString& feld) -> QVariant {
                static const QStringList namen{QStringLiteral("Müller & Söhne"), QStringLiteral("Café {Zentral}"),
                                               QStringLiteral("Łódź Handel")};
                if (feld == QLatin1String("Nr"))
                    return 1000 + zeile;
                if (feld == QLatin1String("Name"))
                    return zeile < 3 ? namen.at(zeile) : QStringLiteral("Kunde %1").arg(zeile);
                // The remainder keeps the dates between 1 and 28 March 2026, however many rows are
                // asked for.
                if (feld == QLatin1String("Datum"))
                    return QDateTime(QDate(2026, 3, 1).addDays(zeile % 28), QTime(0, 0));
                // Row 0 would otherwise be 0; 1234.5 makes it show the thousands point and the
                // padded decimals, "1.234,50". Row 2 gives 20.5.
                return zeile == 0 ? 1234.5 : zeile * 10.25;
            }};
}

class TabellenberichtTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // Runs before each test of the class, so the registration has to bear being repeated
        // within one process.
        RegisterTabellenberichte();
    }
    // Fields not set here keep their defaults; the tests that need something else change the
    // returned copy.
    TExportOptionen Optionen(TExportFormat format, const QString& name) {
        TExportOptionen o;
        o.Format = format;
        o.Datei = home->file(name);
        o.Titel = QStringLiteral("Bezahlte Rechnungen");
        return o;
    }
};

TEST_F(TabellenberichtTest, ThePdfHoldsTitleColumnsAndEveryRowOnNumberedPages) {
    RV_REQUIRE_TOOL("pdftotext");
    // The name is given without an extension and the result reports the file actually written, so
    // the checks go on with e.Datei.
    const TExportErgebnis e = ExportiereTabelle(kSpalten, Quelle(120), Optionen(TExportFormat::Pdf, QStringLiteral("liste")));
    EXPECT_EQ(e.Datei, home->file(QStringLiteral("liste.pdf")));
    EXPECT_EQ(e.Zeilen, 120);
    const int seiten = PdfPageCount(e.Datei);
    // With a single page the checks for page numbers and repeated titles would show nothing, so
    // the test stops here.
    ASSERT_GE(seiten, 2);
    const QString erste = PdfText(e.Datei, 1);
    for (const char* t : {"Bezahlte Rechnungen", "ReNr", "Kunde", "Betrag €", "1000", "Müller & Söhne", "01.03.2026", "1.234,50",
                          "Café {Zentral}", "Łódź Handel"})
        EXPECT_TRUE(erste.contains(QString::fromUtf8(t))) << t << "\n" << erste.toStdString();
    EXPECT_TRUE(erste.contains(QStringLiteral("Seite 1 von %1").arg(seiten))) << erste.toStdString();
    // every row once, the titles on every page
    const QString alles = PdfText(e.Datei);
    // The numbers 1000 to 1119 can be counted as plain text because amounts carry a thousands
    // point: row 100 prints "1.025,00", which does not match the number 1025 of row 25.
    for (int z = 0; z < 120; ++z)
        EXPECT_EQ(alles.count(QStringLiteral("%1").arg(1000 + z)), 1) << z;
    // One title row on each page, so the count of the title equals the count of pages.
    EXPECT_EQ(alles.count(QStringLiteral("ReNr")), seiten);
    EXPECT_TRUE(alles.contains(QStringLiteral("1.219,75"))) << "row 119: 119 × 10.25";
    // Without a title the heading is the file's name; without the title row no column titles.
    TExportOptionen o = Optionen(TExportFormat::Pdf, QStringLiteral("Kassenliste_Mai.pdf"));
    o.Titel.clear();
    o.Titelzeile = false;
    const QString ohne = PdfText(ExportiereTabelle(kSpalten, Quelle(2), o).Datei);
    EXPECT_TRUE(ohne.contains(QStringLiteral("Kassenliste_Mai"))) << ohne.toStdString();
    EXPECT_FALSE(ohne.contains(QStringLiteral("ReNr"))) << ohne.toStdString();
}

TEST_F(TabellenberichtTest, ManyColumnsTurnThePageAcross) {
    QList<TExportSpalte> breit;
    for (int i = 0; i < 12; ++i)
        breit << TExportSpalte{QStringLiteral("Spalte%1").arg(i), QStringLiteral("Langer Titel %1").arg(i)};
    // Twelve columns of 30 mm ask for 360 mm, more than a page offers; the four below need 135 mm
    // and stay upright.
    const TReportTemplate quer = TabellenberichtVorlage(breit, QList<double>(12, 30), QStringLiteral("x"), true);
    EXPECT_TRUE(quer.page.landscape);
    const TReportTemplate hoch = TabellenberichtVorlage(kSpalten, {20, 60, 25, 30}, QStringLiteral("x"), true);
    EXPECT_FALSE(hoch.page.landscape);
    // Too wide even across: the columns share the usable width, none runs off the page.
    double rechts = 0;
    // Finds the right edge of the outermost element in the detail band, the one that prints the
    // rows.
    for (const TBandDef& b : quer.main.bands)
        if (b.kind == TBandKind::Detail)
            for (const TElementDef& el : b.elements)
                rechts = std::max(rechts, el.left + el.width);
    // 297 mm is the long side of A4; less 20 mm for the margins, 277 mm are left for the columns.
    EXPECT_LE(rechts, 297 - 20);
}

TEST_F(TabellenberichtTest, TheRtfReadsBackWithItsGermanCharacters) {
    // The extension is in capitals: it has to be accepted as it is, without a second one being
    // added.
    const TExportErgebnis e = ExportiereTabelle(kSpalten, Quelle(3), Optionen(TExportFormat::Rtf, QStringLiteral("liste.RTF")));
    EXPECT_EQ(e.Datei, home->file(QStringLiteral("liste.RTF")));
    EXPECT_EQ(e.Zeilen, 3);
    QFile f(e.Datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray roh = f.readAll();
    EXPECT_TRUE(roh.contains("{\\pard\\sb120\\sa120\\b\\fs28 Bezahlte Rechnungen\\par}")) << roh.constData();
    EXPECT_TRUE(roh.contains("\\b ReNr\\tab Kunde\\tab Datum\\tab Betrag \\'80\\par}")) << roh.constData();
    EXPECT_TRUE(roh.contains(" 1000\\tab M\\'fcller & S\\'f6hne\\tab 01.03.2026\\tab 1.234,50\\par}")) << roh.constData();
    EXPECT_TRUE(roh.contains("Caf\\'e9 \\{Zentral\\}")) << roh.constData();
    // Asked for this late on purpose: the checks of the raw bytes above need no tool and also run
    // where unrtf is missing.
    RV_REQUIRE_TOOL("unrtf");
    QTextDocument gelesen;
    gelesen.setHtml(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), e.Datei}));
    const QString text = gelesen.toPlainText();
    // "20,50" is the amount of row 2, 2 × 10.25.
    for (const char* t : {"Bezahlte Rechnungen", "Betrag €", "Müller & Söhne", "Café {Zentral}", "Łódź Handel", "1.234,50", "20,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST_F(TabellenberichtTest, AFailedExportLeavesTheOldFile) {
    TExportOptionen o = Optionen(TExportFormat::Pdf, QStringLiteral("liste.pdf"));
    SchreibeDatei(o.Datei, "alt");
    // The folder "fehlt" is not there, so the export cannot write its file and has to report that
    // with an exception.
    o.Datei = home->file(QStringLiteral("fehlt/liste.pdf"));
    EXPECT_THROW(ExportiereTabelle(kSpalten, Quelle(2), o), EDatencheck);
    EXPECT_EQ(LiesDatei(home->file(QStringLiteral("liste.pdf"))), QByteArray("alt"));
    // RTF is tried as well, so that both document formats report the failure with the same
    // exception type.
    o.Format = TExportFormat::Rtf;
    o.Datei = home->file(QStringLiteral("fehlt/liste.rtf"));
    EXPECT_THROW(ExportiereTabelle(kSpalten, Quelle(2), o), EDatencheck);
}

} // namespace

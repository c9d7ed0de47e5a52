#include "core/exceptions.h"
#include "core/rules/tabellenexport.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// Three invoices as a list shows them: a number, a name, a date, an amount, a flag.
const QList<TExportSpalte> kSpalten{{QStringLiteral("Nr"), QStringLiteral("ReNr"), TSpaltenart::Ganzzahl},
                                    {QStringLiteral("Name"), QStringLiteral("Name"), TSpaltenart::Text},
                                    {QStringLiteral("Datum"), QStringLiteral("Datum"), TSpaltenart::Datum},
                                    {QStringLiteral("Betrag"), QStringLiteral("Betrag €"), TSpaltenart::Betrag},
                                    {QStringLiteral("Bezahlt"), QStringLiteral("Bezahlt"), TSpaltenart::Wahrheitswert}};

const QList<QVariantList> kZeilen{
    {20240101, QStringLiteral("Ärger & Co; Wien"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 1234567.5, true},
    {2, QStringLiteral("Sorte \"Boskop\"\r\nzweite Zeile"), QStringLiteral("2024-03-06T00:00:00.000"), -0.004, false},
    {3, QStringLiteral("Preis in €"), QVariant(), QVariant(), QVariant()},
};

TExportQuelle Quelle() {
    return {[] { return static_cast<int>(kZeilen.size()); },
            [](int zeile, const QString& feld) {
                for (int i = 0; i < kSpalten.size(); ++i)
                    if (kSpalten[i].Feld == feld)
                        return kZeilen[zeile][i];
                return QVariant();
            }};
}

QByteArray Inhalt(const QString& datei) {
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TabellenexportTest : public RvTest {
protected:
    TExportOptionen Optionen(TExportFormat format, const QString& name) {
        TExportOptionen o;
        o.Format = format;
        o.Datei = home->file(name);
        return o;
    }
};

TEST_F(TabellenexportTest, TextIsGermanWindows1252WithQuotedFieldsAndCrLf) {
    const TExportErgebnis e = ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Text, QStringLiteral("liste.TXT")));
    EXPECT_EQ(e.Zeilen, 3);
    EXPECT_EQ(e.Ersetzt, 0);
    EXPECT_EQ(e.Datei, home->file(QStringLiteral("liste.TXT")));
    EXPECT_EQ(Inhalt(e.Datei), QByteArray("ReNr;Name;Datum;Betrag \x80;Bezahlt\r\n"
                                          "20240101;\"\xC4rger & Co; Wien\";05.03.2024;1.234.567,50;Wahr\r\n"
                                          "2;\"Sorte \"\"Boskop\"\"\r\nzweite Zeile\";06.03.2024;0,00;Falsch\r\n"
                                          "3;Preis in \x80;;;\r\n"));
    TExportOptionen tab = Optionen(TExportFormat::Text, QStringLiteral("tab.txt"));
    tab.Titelzeile = false;
    tab.Trenner = QStringLiteral("\t");
    EXPECT_TRUE(Inhalt(ExportiereTabelle(kSpalten, Quelle(), tab).Datei).startsWith("20240101\t\xC4rger & Co; Wien\t05.03.2024\t"));
}

TEST_F(TabellenexportTest, HtmlAndXmlCarryEveryTextAsItWas) {
    const QByteArray html = Inhalt(ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Html, QStringLiteral("liste"))).Datei);
    EXPECT_TRUE(QFile::exists(home->file(QStringLiteral("liste.html"))));
    EXPECT_TRUE(html.contains("<th>Betrag \xE2\x82\xAC</th>")) << html.constData();
    EXPECT_TRUE(html.contains("<td>\xC3\x84rger &amp; Co; Wien</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">1.234.567,50</td>"));

    const QString xmlDatei = ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Xml, QStringLiteral("liste.xml"))).Datei;
    QXmlStreamReader r(Inhalt(xmlDatei));
    QStringList werte;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Wert"))
            werte << r.readElementText();
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(werte, (QStringList{"20240101", "Ärger & Co; Wien", "2024-03-05", "1234567.50", "true", "2",
                                  "Sorte \"Boskop\"\r\nzweite Zeile", "2024-03-06", "0.00", "false", "3", "Preis in €", "", "", ""}));
}

// The workbook is read back with Python's zip and XML modules: what Excel would show in each cell.
TEST_F(TabellenexportTest, ExcelWorkbooksHoldNumbersDatesAndTextsAndXlsBecomesXlsx) {
    const TExportErgebnis e = ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Excel, QStringLiteral("liste.xls")));
    EXPECT_EQ(e.Datei, home->file(QStringLiteral("liste.xlsx")));
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("liste.xls"))));
    const char* skript = R"(
import re, sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    shared = [''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns)]
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row' % ns['m']):
    cells = []
    for c in row.findall('m:c', ns):
        t = c.get('t')
        if t == 'inlineStr':
            cells.append(c.get('r') + '=' + ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m'])))
        elif t == 's':
            cells.append(c.get('r') + '=' + shared[int(c.find('m:v', ns).text)])
        else:
            cells.append(c.get('r') + '=' + (t or 'n') + ':' + c.find('m:v', ns).text)
    line = '|'.join(cells)
    line = re.sub('_x([0-9A-F]{4})_', lambda m: chr(int(m.group(1), 16)), line)
    sys.stdout.buffer.write((line + '\x1e').encode('utf-8'))
)";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(skript), e.Datei});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const int serial = static_cast<int>(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x1E), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("A1=ReNr|B1=Name|C1=Datum|D1=Betrag €|E1=Bezahlt"),
                           QStringLiteral("A2=n:20240101|B2=Ärger & Co; Wien|C2=n:%1|D2=n:1234567.5|E2=b:1").arg(serial),
                           QStringLiteral("A3=n:2|B3=Sorte \"Boskop\"\r\nzweite Zeile|C3=n:%1|D3=n:-0.004|E3=b:0").arg(serial + 1),
                           QStringLiteral("A4=n:3|B4=Preis in €")}));
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral("liste*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("liste.xlsx")});
}

TEST_F(TabellenexportTest, TheClipboardTextIsTabSeparated) {
    TExportOptionen o;
    EXPECT_EQ(ExportText(kSpalten, Quelle(), o).split(QLatin1Char('\n')).at(1),
              QStringLiteral("20240101\tÄrger & Co; Wien\t05.03.2024\t1.234.567,50\tWahr"));
    EXPECT_THROW(ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Zwischenablage, QStringLiteral("x"))), EDatencheck);
}

TEST_F(TabellenexportTest, AMissingOrUnwritableFolderIsAMessageAndAnOldFileStaysWhole) {
    for (TExportFormat f : {TExportFormat::Text, TExportFormat::Html, TExportFormat::Xml, TExportFormat::Excel}) {
        TExportOptionen o = Optionen(f, QStringLiteral("fehlt/liste.txt"));
        try {
            ExportiereTabelle(kSpalten, Quelle(), o);
            ADD_FAILURE() << "written";
        } catch (const EDatencheck& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Exportpfad existiert nicht !"));
        }
        o.Datei = QStringLiteral("/proc/liste.txt");  // a folder nobody creates files in, also not the superuser
        EXPECT_THROW(ExportiereTabelle(kSpalten, Quelle(), o), EDatencheck);
    }
    // A list whose rows fail half way leaves the previous file as it was, and no temporary file.
    const TExportOptionen o = Optionen(TExportFormat::Text, QStringLiteral("liste.txt"));
    const QByteArray vorher = Inhalt(ExportiereTabelle(kSpalten, Quelle(), o).Datei);
    TExportQuelle kaputt = Quelle();
    kaputt.Wert = [](int zeile, const QString& feld) -> QVariant {
        if (zeile == 2)
            throw EDatencheck(QStringLiteral("Verbindung verloren"));
        return feld == QLatin1String("Nr") ? QVariant(zeile) : QVariant();
    };
    for (TExportFormat f : {TExportFormat::Text, TExportFormat::Excel}) {
        TExportOptionen p = o;
        p.Format = f;
        EXPECT_THROW(ExportiereTabelle(kSpalten, kaputt, p), EDatencheck);
    }
    EXPECT_EQ(Inhalt(o.Datei), vorher);
    EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral("liste*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("liste.txt")});
}

TEST(Tabellenexport, FileNamesFollowTheFormat) {
    EXPECT_EQ(ExportDateiname(QStringLiteral("/a/liste.XLS"), TExportFormat::Excel), QStringLiteral("/a/liste.XLSX"));
    EXPECT_EQ(ExportDateiname(QStringLiteral("/a/liste"), TExportFormat::Html), QStringLiteral("/a/liste.html"));
    EXPECT_EQ(ExportDateiname(QStringLiteral("/a/liste.TXT"), TExportFormat::Text), QStringLiteral("/a/liste.TXT"));
    EXPECT_EQ(ExportDateiname(QStringLiteral("/a/liste"), TExportFormat::Pdf), QStringLiteral("/a/liste.pdf"));
    EXPECT_EQ(ExportDateiname(QStringLiteral("/a/liste"), TExportFormat::Rtf), QStringLiteral("/a/liste.rtf"));
    EXPECT_EQ(NichtAngeboteneExportFormate(), (QStringList{"Excel 97 (.xls)", "Word", "Access"}));
    EXPECT_EQ(ExportFormatNamen().value(int(TExportFormat::Rtf)), QStringLiteral("RTF"));
    EXPECT_EQ(ExportFormatNamen().value(int(TExportFormat::Pdf)), QStringLiteral("PDF"));
}

// The report layer draws RTF and PDF; without its writers (this layer alone) the format says so and writes
// nothing.
TEST_F(TabellenexportTest, DocumentFormatsWithoutTheirWriterWriteNothing) {
    for (TExportFormat f : {TExportFormat::Rtf, TExportFormat::Pdf}) {
        const TExportOptionen o = Optionen(f, QStringLiteral("liste"));
        try {
            ExportiereTabelle(kSpalten, Quelle(), o);
            ADD_FAILURE() << "written without a writer";
        } catch (const EDatencheck& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Das Format %1 ist in dieser Programmversion nicht verfügbar.")
                                       .arg(f == TExportFormat::Pdf ? QStringLiteral("PDF") : QStringLiteral("RTF")));
        }
    }
    EXPECT_TRUE(QDir(home->path()).entryList({QStringLiteral("liste*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

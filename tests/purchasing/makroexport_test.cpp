/*
 * Checks the export of stock lists into a macro workbook, from the rows made for each article to
 * the finished copy on disk. The tests build a small workbook with libzip, let the export or the
 * sheet writer work on it, then read single parts back and compare them with the same generated
 * bytes. The database tests share one session id, whose scratch rows in Hilfstabelle must be gone
 * after an export while another session's rows stay. The template has to be in place before an
 * export runs, because its absence is itself a tested refusal. The last test goes through the
 * capture form instead of calling the export directly.
 */
#include "bestell_testdaten.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/ui/fenstergrid.h"
#include "purchasing/frm_lagerbestanderfassung.h"
#include "purchasing/makroexport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// ---- A macro workbook made here: two sheets, a title sheet and the list, and a stand-in macro part ----

struct TVorlage {
    // Name of the second sheet. Tests pass another name to get a workbook without the list sheet,
    // or one whose name differs only in letter case.
    QString Blatt = QStringLiteral("PelagonListe");
    QString Praefix;  // a writer that prefixes the main namespace ("x:")
};

// Gives the same 6000 bytes on every call, because the generator starts from a fixed value. The
// tests rely on this: they call it again after an export and compare the result with what the copy
// holds.
QByteArray Makros() {
    // Any bytes: what matters is that they come back unchanged, whatever they compress to.
    QByteArray b;
    // The start value must not be 0: shifts and exclusive-or would then yield 0 for ever, and the
    // part would be nothing but zero bytes.
    quint32 x = 2463534242u;
    for (int i = 0; i < 6000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Every third byte is 0 and the others come from the low eight bits, so the part holds
        // zero bytes that would cut it short if it were handled as a C string.
        b.append(char(i % 3 == 0 ? 0 : x & 0xFF));
    }
    return b;
}

// Returns the whole workbook as part name to content. Both the file on disk and the expected
// values come from here, so a changed part changes both sides together. The list sits in the
// second sheet, so a writer that simply took the first one would be caught.
QMap<QString, QByteArray> Teile(const TVorlage& v) {
    const QString p = v.Praefix;
    // The declaration needs the prefix without its colon: "x:" becomes "x" and gives xmlns:x,
    // while an empty prefix declares the default namespace with plain xmlns.
    const QString ns = p.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + p.chopped(1);
    const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QMap<QString, QByteArray> t;
    t[QStringLiteral("[Content_Types].xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "</Types>";
    t[QStringLiteral("_rels/.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    t[QStringLiteral("xl/workbook.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<%1workbook %2=\"%3\" xmlns:r=\"%4\"><%1sheets><%1sheet name=\"Start\" sheetId=\"1\" r:id=\"rId1\"/>"
                       "<%1sheet name=\"%5\" sheetId=\"2\" r:id=\"rId2\"/></%1sheets></%1workbook>")
            .arg(p, ns, main, rel, v.Blatt)
            .toUtf8();
    // The two sheet targets are written differently on purpose of coverage: sheet1 relative to
    // xl/, sheet2 as an absolute path from the package root. The list sheet is reached by name to
    // rId2 and from there to its target, so the leading slash has to be resolved too.
    t[QStringLiteral("xl/_rels/workbook.xml.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" Target=\"vbaProject.bin\"/>"
        "</Relationships>";
    t[QStringLiteral("xl/worksheets/sheet1.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<%1worksheet %2=\"%3\"><%1dimension ref=\"A1\"/><%1sheetData><%1row r=\"1\"><%1c r=\"A1\" t=\"inlineStr\">"
                       "<%1is><%1t>Start</%1t></%1is></%1c></%1row></%1sheetData></%1worksheet>")
            .arg(p, ns, main)
            .toUtf8();
    // The sheet starts with old content, "alt" in A1 and 7 in B2, and a dimension of A1:B2. These
    // must disappear when the list is written, whereas the column widths before the cells and the
    // margins after them must survive.
    t[QStringLiteral("xl/worksheets/sheet2.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<%1worksheet %2=\"%3\"><%1dimension ref=\"A1:B2\"/><%1cols><%1col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/></%1cols>"
                       "<%1sheetData><%1row r=\"1\"><%1c r=\"A1\" t=\"inlineStr\"><%1is><%1t>alt</%1t></%1is></%1c></%1row>"
                       "<%1row r=\"2\"><%1c r=\"B2\"><%1v>7</%1v></%1c></%1row></%1sheetData>"
                       "<%1pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></%1worksheet>")
            .arg(p, ns, main)
            .toUtf8();
    t[QStringLiteral("xl/vbaProject.bin")] = Makros();
    return t;
}

// Writes the parts in key order, replacing a file that is already there. It returns void because
// the ASSERT macros need that; a failed one leaves only this helper, not the calling test.
void BaueVorlage(const QString& datei, const TVorlage& v = {}) {
    int fehler = 0;
    zip_t* z = zip_open(QFile::encodeName(datei).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    ASSERT_TRUE(z);
    // This map must outlive zip_close: libzip reads the buffers only when the archive is closed,
    // and the last argument 0 of zip_source_buffer leaves their ownership here. A temporary inside
    // the loop would leave dangling pointers.
    const QMap<QString, QByteArray> teile = Teile(v);
    for (auto it = teile.cbegin(); it != teile.cend(); ++it) {
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
        ASSERT_GE(zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Returns the unpacked bytes of one part. An archive that cannot be opened, an unknown name and a
// short read all give an empty array, so a comparison with real content fails in each of these
// cases.
QByteArray LeseTeil(const QString& datei, const char* name) {
    int fehler = 0;
    zip_t* z = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY, &fehler);
    if (!z)
        return {};
    QByteArray daten;
    zip_stat_t st;
    // The size from zip_stat is the unpacked one, so one read fills the buffer completely.
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        daten.resize(static_cast<qsizetype>(st.size));
        if (zip_fread(f, daten.data(), st.size) != static_cast<zip_int64_t>(st.size))
            daten.clear();
        zip_fclose(f);
    }
    zip_close(z);
    return daten;
}

// The cells of a sheet by reference ("A2" -> text), whatever the namespace prefix.
QMap<QString, QString> Zellen(const QByteArray& xml) {
    QMap<QString, QString> zellen;
    QXmlStreamReader r(xml);
    QString ref;
    while (!r.atEnd()) {
        r.readNext();
        // name() is the local name without its prefix, so "x:c" matches as well as "c". The
        // reference is remembered until the text or value inside the cell follows; a cell without
        // either leaves no entry in the map.
        if (r.isStartElement() && r.name() == QLatin1String("c"))
            ref = r.attributes().value(QLatin1String("r")).toString();
        else if (r.isStartElement() && (r.name() == QLatin1String("t") || r.name() == QLatin1String("v")))
            zellen[ref] = r.readElementText();
    }
    // Malformed XML ends the loop just as the end of the document does, so the error has to be
    // asked for afterwards. An empty part counts as an error too.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return zellen;
}

// Puts one article with sizes and one without into the database. The captions are chosen for their
// edge cases: the second is only a space and must give no row, the third holds angle brackets and
// the group name an ampersand, which must be escaped in the sheet.
class MakroExportTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        // A fixed id lets the tests count this session's scratch rows by a literal value and tell
        // them from those of FremdeZeilen.
        Session().CurrentSessionId = QStringLiteral("100000000000001");
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Schuhwerk & Co"}});
        InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Name_GS", "Schuhe"}, {"Bez1", "40"}, {"Bez2", " "}, {"Bez3", "42 <weit>"}});
        Artikel("STIEFEL", "Stiefel", 1,
                {{"Artikelgruppe", 1}, {"Lagerfuehrung", 1}, {"ID_GS", 1}, {"Lager1", 2.0}, {"Lager3", 1.5}, {"Lagerbestand", 3.5},
                 {"Preis1", 89.9}, {"Sonstiges4", "Leder"}});
        // This article gets the same group and stock keeping as STIEFEL but no size scheme here,
        // so that the scheme is what decides whether it reaches the list.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Artikelgruppe = 1, Lagerfuehrung = 1 where Artikel = 'SCHR-12'")).ExecSQL();
    }
    // Another workstation's rows, which no export of this session may touch.
    void FremdeZeilen() {
        for (int i = 1; i <= 2; ++i)
            InsertRow(Db(), QStringLiteral("Hilfstabelle"), {{"BenutzerSession", "200000000000002"}, {"I1", i}, {"S1", "fremd"}});
    }
};

TEST(MakroZeilen, OneRowPerNamedSizeOfEveryArticleWithASizeScheme) {
    TLagerlistenArtikel sized;
    sized.Artikel = QStringLiteral("A1");
    sized.Name_AR = QStringLiteral("Schuh");
    sized.Name_AG = QStringLiteral("Schuhe");
    sized.Sonstiges4 = QStringLiteral("S4");
    sized.Preis1 = 12.5;
    sized.Groessenschema = true;
    // Thirty empty captions, of which three are filled next. Only "40" and "M" name a size; the
    // one made of spaces counts as unnamed.
    sized.Bez = QStringList(30);
    sized.Bez[0] = QStringLiteral("40");
    sized.Bez[7] = QStringLiteral("M");
    sized.Bez[8] = QStringLiteral("  ");
    // Only index 7 has stock. Size "40" at index 0 has none and still gets its row, with "0" as
    // the quantity.
    for (int i = 0; i < 30; ++i)
        sized.Lager << (i == 7 ? 2.25 : 0.0);
    TLagerlistenArtikel plain;
    plain.Artikel = QStringLiteral("A2");
    plain.Bez = sized.Bez;  // captions alone do not count without a scheme
    plain.Lager = sized.Lager;
    // The article without a scheme comes first and leaves no trace in the result. The quantity
    // stands in the fourth and the seventh column, two columns stay empty, and numbers use the
    // decimal comma without padding: 12.5 becomes "12,5".
    EXPECT_EQ(MakroZeilen({plain, sized}),
              (QList<QStringList>{{"A1", "Schuh", "Schuhe", "0", "S4", "40", "0", "", "", "12,5"},
                                  {"A1", "Schuh", "Schuhe", "2,25", "S4", "M", "2,25", "", "", "12,5"}}));
}

// The copy is the template with the list's cells in place of the old ones: every other part byte for byte
// (the macros above all), the sheet's columns and margins kept. Read back with libzip, with unzip's test and
// with Python's zipfile as outside readers.
TEST_P(MakroExportTest, TheCopyKeepsTheMacrosAndCarriesTheListInItsSheet) {
    RV_REQUIRE_DB(*tdb);
    BaueVorlage(MakroVorlagePfad());
    FremdeZeilen();
    // A leftover scratch row under this session's own id. It must neither reach the sheet nor
    // survive the export, which the exact cell comparison and the count of 0 below check.
    InsertRow(Db(), QStringLiteral("Hilfstabelle"), {{"BenutzerSession", Session().CurrentSessionId}, {"I1", 1}, {"S1", "alt"}});
    TLagerlistenArtikel a;
    a.Artikel = QStringLiteral("STIEFEL");
    a.Name_AR = QStringLiteral("Stiefel");
    a.Name_AG = QStringLiteral("Schuhwerk & Co");
    a.Sonstiges4 = QStringLiteral("Leder");
    a.Preis1 = 89.9;
    a.Groessenschema = true;
    // The blank middle caption is skipped without shifting the stock: "42 <weit>" keeps the third
    // quantity, 1.5, though it lands in the second row of the list.
    a.Bez = QStringList{QStringLiteral("40"), QStringLiteral(" "), QStringLiteral("42 <weit>")};
    a.Lager = {2.0, 0.0, 1.5};
    QList<int> fortschritt;
    const QString kopie = MakroExport({a}, [&](int n) { fortschritt << n; });
    EXPECT_EQ(kopie, MakroKopiePfad());
    // One article reports progress once, with 1, although it gives two rows.
    EXPECT_EQ(fortschritt, QList<int>{1});

    const QMap<QString, QByteArray> vorlage = Teile({});
    for (const char* teil : {"xl/vbaProject.bin", "xl/workbook.xml", "xl/worksheets/sheet1.xml", "[Content_Types].xml", "_rels/.rels"})
        EXPECT_EQ(LeseTeil(kopie, teil), vorlage.value(QString::fromLatin1(teil))) << teil;
    const QByteArray blatt = LeseTeil(kopie, "xl/worksheets/sheet2.xml");
    const QMap<QString, QString> zellen = Zellen(blatt);
    QMap<QString, QString> erwartet;
    // Row 1 carries the headings S1 to S10 in columns A to J: s = 1 gives 'A' + 0, hence A1, and s
    // = 10 gives J1.
    for (int s = 1; s <= 10; ++s)
        erwartet[QStringLiteral("%1%2").arg(QChar(QLatin1Char('A' + s - 1))).arg(1)] = QStringLiteral("S%1").arg(s);
    const QStringList zeile2{"STIEFEL", "Stiefel", "Schuhwerk & Co", "2", "Leder", "40", "2", "", "", "89,9"};
    const QStringList zeile3{"STIEFEL", "Stiefel", "Schuhwerk & Co", "1,5", "Leder", "42 <weit>", "1,5", "", "", "89,9"};
    for (int c = 0; c < 10; ++c) {
        if (!zeile2[c].isEmpty())
            erwartet[QStringLiteral("%1%2").arg(QChar(QLatin1Char('A' + c))).arg(2)] = zeile2[c];
        if (!zeile3[c].isEmpty())
            erwartet[QStringLiteral("%1%2").arg(QChar(QLatin1Char('A' + c))).arg(3)] = zeile3[c];
    }
    EXPECT_EQ(zellen, erwartet);
    EXPECT_TRUE(blatt.contains("<cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/></cols>"));
    EXPECT_TRUE(blatt.contains("<pageMargins left=\"0.7\""));
    // Ten columns, and one heading row plus two sizes, turn the old A1:B2 into A1:J3.
    EXPECT_TRUE(blatt.contains("<dimension ref=\"A1:J3\"/>"));

    // The scratch rows of this session are gone again; another workstation's stay.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Hilfstabelle"), QStringLiteral("BenutzerSession = '100000000000001'")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Hilfstabelle"), QStringLiteral("BenutzerSession = '200000000000002'")), 2);

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), kopie});
    // waitForFinished also returns false when the program could not be started, so this test needs
    // unzip, and further down python3, on the machine.
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    QProcess python;
    // testzip returns None when every checksum matches. The script looks at the raw sheet text,
    // where the escapes must be visible, while Zellen has already resolved them. It prints the
    // length of the macro part for the comparison below.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "assert z.testzip() is None\n"
                                 "s = z.read('xl/worksheets/sheet2.xml').decode('utf-8')\n"
                                 "assert '42 &lt;weit&gt;' in s and 'Schuhwerk &amp; Co' in s\n"
                                 "print(len(z.read('xl/vbaProject.bin')))\n"),
                  kopie});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray::number(Makros().size()));
}

// Goes from no template, to one in the old format only, to workbooks that cannot take the list.
// Each try ends in ADD_FAILURE, since a call that threw nothing would otherwise pass unnoticed.
TEST_P(MakroExportTest, AMissingOrOldTemplateOrABrokenWorkbookIsRefusedWithAGermanMessage) {
    RV_REQUIRE_DB(*tdb);
    FremdeZeilen();
    try {
        MakroExport({});
        ADD_FAILURE() << "no template";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Vorlage nicht gefunden!\r\r") + QDir::toNativeSeparators(MakroVorlagePfad()));
    }
    {
        // The inner block closes the file before the export looks for it, so the bytes are on disk
        // by then.
        QFile alt(ProgramPath(QStringLiteral("MakroVorlage.xls")));
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("\xD0\xCF\x11\xE0");
    }
    try {
        MakroExport({});
        ADD_FAILURE() << "old template";
    } catch (const ETestException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"MakroVorlage.xlsm\""))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(MakroKopiePfad()));
    // Counted without a session condition: the two rows of the other workstation are all there is,
    // so the refused exports left no scratch rows behind.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Hilfstabelle")), 2);

    // Workbooks the sheet cannot be written into: the file stays as it was.
    struct Fall {
        const char* name;
        std::function<void(const QString&)> bauen;
        // Only a piece of the expected message. It holds umlauts in UTF-8, which is why it is
        // converted with fromUtf8 before the search.
        const char* meldung;
    } faelle[] = {
        {"no zip", [](const QString& f) { QFile d(f); ASSERT_TRUE(d.open(QIODevice::WriteOnly)); d.write("keine Arbeitsmappe"); },
         "ist keine Excel-Arbeitsmappe!"},
        {"no list sheet", [](const QString& f) { BaueVorlage(f, {QStringLiteral("Tabelle1"), QString()}); },
         "Die Vorlage enthält kein Tabellenblatt \"PelagonListe\"!"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString datei = ProgramPath(QStringLiteral("probe.xlsm"));
        // Both cases use the same file name, so each has to start without the other's file.
        QFile::remove(datei);
        fall.bauen(datei);
        QFile vorher(datei);
        ASSERT_TRUE(vorher.open(QIODevice::ReadOnly));
        const QByteArray inhalt = vorher.readAll();
        // Closed before the writer is called, so that this handle does not hold the file while the
        // writer works on it. Afterwards a new handle reads what is on disk.
        vorher.close();
        try {
            MakroBlattSchreiben(datei, QStringLiteral("PelagonListe"), {{"x"}});
            ADD_FAILURE() << "written";
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(fall.meldung))) << e.Message().toStdString();
        }
        QFile nachher(datei);
        ASSERT_TRUE(nachher.open(QIODevice::ReadOnly));
        EXPECT_EQ(nachher.readAll(), inhalt);
    }
}

// Excel's sheet names know no case, and some writers prefix the main namespace: the list still lands there.
TEST(MakroBlatt, FoundWhateverTheCaseOfItsNameAndThePrefixOfItsNamespace) {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("m.xlsm"));
    BaueVorlage(datei, {QStringLiteral("pelagonliste"), QStringLiteral("x:")});
    // The empty middle text gives no B2, so the sheet ends up with ten headings plus A2 and C2.
    MakroBlattSchreiben(datei, QStringLiteral("PelagonListe"), {{"A", "", "C"}});
    const QByteArray blatt = LeseTeil(datei, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(Zellen(blatt), (QMap<QString, QString>{{"A1", "S1"}, {"B1", "S2"}, {"C1", "S3"}, {"D1", "S4"}, {"E1", "S5"}, {"F1", "S6"},
                                                      {"G1", "S7"}, {"H1", "S8"}, {"I1", "S9"}, {"J1", "S10"}, {"A2", "A"}, {"C2", "C"}}));
    // New elements must carry the prefix as well. Without it they would lie outside the main
    // namespace, which Zellen would not notice because it compares local names only.
    EXPECT_TRUE(blatt.contains("<x:sheetData><x:row r=\"1\">"));
    EXPECT_EQ(LeseTeil(datei, "xl/vbaProject.bin"), Makros());
}

// The hidden mode of the capture: Shift+F2 shows "für Makro"; the export writes the copy from the grid's
// articles with a size scheme and opens it.
TEST_P(MakroExportTest, ShiftF2ShowsTheMacroModeWhoseExportOpensTheFilledCopy) {
    RV_REQUIRE_DB(*tdb);
    BaueVorlage(MakroVorlagePfad());
    auto* form = new Tfrm_lagerbestanderfassung;
    QStringList geoeffnet;
    // Replaces the opening of the file with a record of its path, so no other program starts and
    // the tests can count the openings.
    form->DateiOeffnen = [&](const QString& datei) { geoeffnet << datei; };
    // The form has to be shown before the checks: isVisible is false for every child of a hidden
    // window, so the next check would prove nothing.
    form->show();
    EXPECT_FALSE(form->cb_makro->isVisible());
    // sendEvent delivers at once and does not take the event over, so it may live on the stack.
    QKeyEvent taste(QEvent::KeyPress, Qt::Key_F2, Qt::ShiftModifier);
    QCoreApplication::sendEvent(form, &taste);
    ASSERT_TRUE(form->cb_makro->isVisible());
    EXPECT_TRUE(form->cb_einzelauswahl->isVisible());
    form->cb_makro->setChecked(true);
    form->btn_exportClick();
    ASSERT_EQ(geoeffnet, QStringList{MakroKopiePfad()});
    const QMap<QString, QString> zellen = Zellen(LeseTeil(MakroKopiePfad(), "xl/worksheets/sheet2.xml"));
    EXPECT_EQ(zellen.value(QStringLiteral("A2")), QStringLiteral("STIEFEL"));
    EXPECT_EQ(zellen.value(QStringLiteral("C2")), QStringLiteral("Schuhwerk & Co"));
    // The blank second caption takes no row, so the third size of STIEFEL follows directly in row
    // 3.
    EXPECT_EQ(zellen.value(QStringLiteral("F3")), QStringLiteral("42 <weit>"));
    EXPECT_EQ(zellen.value(QStringLiteral("J3")), QStringLiteral("89,9"));
    EXPECT_FALSE(zellen.contains(QStringLiteral("A4")));  // the article without a size scheme gives no row
    EXPECT_EQ(LeseTeil(MakroKopiePfad(), "xl/vbaProject.bin"), Makros());

    // "Einzelauswahl" with no row chosen writes no rows and still opens the copy.
    form->cb_einzelauswahl->click();
    form->gr_artikel->clearSelection();
    form->btn_exportClick();
    EXPECT_EQ(geoeffnet.size(), 2);
    // Ten cells are the headings alone: the rows of the export before are gone from the copy.
    EXPECT_EQ(Zellen(LeseTeil(MakroKopiePfad(), "xl/worksheets/sheet2.xml")).size(), 10);

    // A missing template: its message, nothing opened.
    QFile::remove(MakroVorlagePfad());
    // The expectation must be set before the click, because the message appears while the click is
    // being handled. Remaining() of 0 then shows that it really came.
    prompts->Expect(QStringLiteral("Vorlage nicht gefunden!"));
    form->btn_exportClick();
    EXPECT_EQ(geoeffnet.size(), 2);
    EXPECT_EQ(prompts->Remaining(), 0);
    delete form;
}

// Runs the fixture's tests once for each dialect. The plain TEST cases above need no database and
// run once.
INSTANTIATE_TEST_SUITE_P(Dialekte, MakroExportTest, AllDialects(), DialectParamName);

} // namespace

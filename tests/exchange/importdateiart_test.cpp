#include "exchange/importdateiart.h"

#include "exchange/einfachimport.h"
#include "exchange/importassistent.h"
#include "exchange/importassistent_dbtest.h"
#include "exchange/importassistent_hilfen.h"

#include <QFile>

namespace {

using namespace importhilfen;

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(RV_IMPORTASSISTENT_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The kinds of files the first bytes say, from files the programs that write them wrote (LibreOffice, the
// fixtures' Python writers), and the texts that are no kind of their own.
TEST(ImportDateiart, FilesAreKnownByTheirFirstBytes) {
    using F = TImportQuellformat;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* art;  // nullptr: text, left to the reader
        QList<F> formate;
    } faelle[] = {
        {"ods", Fixture("artikel.ods"), "eine OpenDocument-Tabelle (.ods)", {}},
        {"xlsx", Fixture("artikel.xlsx"), "eine Excel-Arbeitsmappe (.xlsx)", {F::Xlsx}},
        {"xls", Fixture("artikel.xls"), "eine Excel-Arbeitsmappe (.xls)", {F::Xls}},
        {"docx", Fixture("word.docx"), "ein Word-Dokument (.docx)", {F::Word}},
        {"doc", Fixture("word.doc"), "ein Word-Dokument (.doc)", {F::Word}},
        {"pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "ein PDF-Dokument (.pdf)", {}},
        {"utf-16", "\xFF\xFE" "A\0r\0t\0", "ein Unicode-Text (UTF-16)", {F::Html, F::Xml}},
        {"csv", Fixture("artikel.csv"), nullptr, {}},
        {"utf-8 csv", "\xEF\xBB\xBF" "Artikel;Name\r\n", nullptr, {}},
        {"html", Fixture("artikel.html"), nullptr, {}},
        {"xml", Fixture("artikel.xml"), nullptr, {}},
    };
    for (const auto& f : faelle) {
        const auto art = ImportDateiart(f.bytes);
        if (!f.art) {
            EXPECT_FALSE(art.has_value()) << f.name;
            continue;
        }
        ASSERT_TRUE(art.has_value()) << f.name;
        EXPECT_EQ(art->Name, QString::fromUtf8(f.art)) << f.name;
        EXPECT_EQ(art->Formate, f.formate) << f.name;
    }
}

// The wizards name a file of another kind than the format chosen: an OpenDocument spreadsheet given to the
// Excel reader is no "Excel-Arbeitsmappe (.xls, Fehler -10)"; a workbook of the other Excel kind is read.
TEST(ImportDateiart, TheWizardsNameAFileOfAnotherKindOrReadItWithItsReader) {
    using F = TImportQuellformat;
    const QString ods = QStringLiteral("Die Datei ist eine OpenDocument-Tabelle (.ods); diese Art von Datei liest der Import nicht. "
                                       "Speichern Sie die Tabelle als Excel-Arbeitsmappe (.xlsx) oder als Text (CSV).");
    const struct {
        const char* name;
        QByteArray bytes;
        F format;
        QString meldung;
    } faelle[] = {
        {"ods as xls", Fixture("artikel.ods"), F::Xls, ods},
        {"ods as xlsx", Fixture("artikel.ods"), F::Xlsx, ods},
        {"ods as text", Fixture("artikel.ods"), F::Csv, ods},
        {"xlsx as text", Fixture("artikel.xlsx"), F::Csv,
         QStringLiteral("Die Datei ist eine Excel-Arbeitsmappe (.xlsx), nicht Text (CSV): wählen Sie unter „Format“ „Excel (.xlsx)“.")},
        {"docx as xlsx", Fixture("word.docx"), F::Xlsx,
         QStringLiteral("Die Datei ist ein Word-Dokument (.docx), nicht Excel (.xlsx): wählen Sie unter „Format“ „Word-Dokument (.doc, .docx)“.")},
        {"xls as html", Fixture("artikel.xls"), F::Html,
         QStringLiteral("Die Datei ist eine Excel-Arbeitsmappe (.xls), nicht HTML-Seite: wählen Sie unter „Format“ „Excel (.xls)“.")},
        {"pdf as text", "%PDF-1.4\n1 0 obj\n", F::Csv,
         QStringLiteral("Die Datei ist ein PDF-Dokument (.pdf); diese Art von Datei liest der Import nicht. Lassen Sie das Programm, das die "
                        "PDF-Datei geschrieben hat, die Liste als Text (CSV) oder Excel-Arbeitsmappe ausgeben.")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Refusal([&] { Lies(f.bytes, f.format); }), f.meldung) << f.name;
    // Each Excel kind under the other's name: the articles of the fixture.
    for (const auto& [datei, format] : {std::pair{"artikel.xls", F::Xlsx}, std::pair{"artikel.xlsx", F::Xls}}) {
        const TGelesen g = Lies(Fixture(datei), format);
        EXPECT_EQ(g.Spalten.value(0), QStringLiteral("Artikel")) << datei;
        ASSERT_EQ(g.Zeilen.size(), 3) << datei;
        EXPECT_EQ(g.Zeilen.at(2).Zellen.value(0).toString(), QStringLiteral("A102")) << datei;
    }
    // A workbook cut short says no more than that it is a zip archive: the workbook reader says what is wrong.
    EXPECT_EQ(Refusal([&] { Lies(Fixture("artikel.xlsx").left(300), F::Xlsx); }),
              QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (.xlsx)."));
}

// The simple imports read text only: a workbook or an OpenDocument file is named and nothing is written.
class ImportDateiartDb : public ImportDbTest {};

TEST_P(ImportDateiartDb, TheSimpleImportsNameAFileThatIsNoText) {
    for (const char* name : {"artikel.ods", "artikel.xlsx", "artikel.xls"}) {
        SCOPED_TRACE(name);
        const QString d = home->file(QLatin1String(name));
        SchreibeDatei(d, Fixture(name));
        const QString art = ImportDateiart(Fixture(name))->Name;
        prompts->seen.clear();
        TArtikelimportAuftrag a = ArtikelimportAusSession();
        a.Datei = d;
        a.Format.Feld[afArtikelnummer] = 1;
        a.Format.Feld[afArtikelname1] = 2;
        a.Format.Feld[afPreis1] = 3;
        EXPECT_FALSE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Die Datei ist %1 und keine Textdatei: der CSV-Import liest nur Text").arg(art)));
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenimport fertig")));
        TKundenimportAuftrag k = KundenimportAusSession();
        k.Datei = d;
        k.Format.KundeAuto = true;
        k.Format.Feld[kfKundenname1] = 1;
        EXPECT_FALSE(KundenimportEinfach(k, Db()).Ausgefuehrt);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Speichern Sie die Daten als „CSV (Trennzeichen-getrennt)“")));
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ImportDateiartDb, AllDialects(), DialectParamName);

}  // namespace

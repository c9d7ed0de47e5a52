/*
 * Checks how numbers held as text are read when the point and the comma can each be a decimal or a
 * grouping character. The first tests work in memory: one value by itself, one value with a given
 * decimal character, then whole columns, where collected cells yield a format that the conversion
 * of a row uses. The database tests run the article and customer imports over the same tables as
 * delimited text, HTML, clipboard and Word, and compare stored values or refusal messages. A
 * source row is numbered with its header as row 1, so the first data row is row 2 in the messages.
 */
#include "exchange/importzahlen.h"
#include "exchange/importassistent.h"
#include "exchange/importassistent_dbtest.h"
#include "exchange/importassistent_hilfen.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <QFile>
#include <cmath>
#include <optional>

namespace {

using namespace importhilfen;

// The directory macro has to be a string literal, because it is joined to "/" at compile time. A
// file that can't be opened records a failure but doesn't stop the caller, which then goes on with
// empty bytes.
QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(RV_IMPORTASSISTENT_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// ---- One value ----

TEST(ImportZahlen, EachSpellingSaysWhichDecimalCharacterItCanHave) {
    // The finding and the reading are separate expectations. "1.234.567" is found as Komma
    // although it holds no comma: two points can only group, which leaves the comma as the decimal
    // character. An empty wert covers both ambiguous text and text that is no number.
    struct Fall {
        const char* text;
        TZahlbefund befund;
        std::optional<double> wert;  // read by itself (no column, no choice); none: refused
    } faelle[] = {
        // What a Word table of prices holds: the point can only be a decimal point.
        {"12.50", TZahlbefund::Punkt, 12.5},
        {"1234.56", TZahlbefund::Punkt, 1234.56},
        {"0.85", TZahlbefund::Punkt, 0.85},
        {"8.4", TZahlbefund::Punkt, 8.4},
        {"0.125", TZahlbefund::Punkt, 0.125},  // no group starts with 0
        {"1234.567", TZahlbefund::Punkt, 1234.567},  // nor has four digits
        {".5", TZahlbefund::Punkt, 0.5},
        {"12,50", TZahlbefund::Komma, 12.5},
        {"0,2", TZahlbefund::Komma, 0.2},
        // Both separators: the last one is the decimal one.
        {"1.234,56", TZahlbefund::Komma, 1234.56},
        {"1,234.56", TZahlbefund::Punkt, 1234.56},
        {"12.345.678,90", TZahlbefund::Komma, 12345678.9},
        // A separator twice groups.
        {"1.234.567", TZahlbefund::Komma, 1234567},
        {"1,234,567", TZahlbefund::Punkt, 1234567},
        {"1 234,56", TZahlbefund::Komma, 1234.56},
        {"1'234.56", TZahlbefund::Punkt, 1234.56},
        {"1\u00a0234,56", TZahlbefund::Komma, 1234.56},
        // Both ways: never read by itself.
        {"1.234", TZahlbefund::Mehrdeutig, std::nullopt},
        {"1,234", TZahlbefund::Mehrdeutig, std::nullopt},
        {"-2.500", TZahlbefund::Mehrdeutig, std::nullopt},
        // Without a decimal character.
        {"42", TZahlbefund::Ohne, 42},
        {"1 234", TZahlbefund::Ohne, 1234},
        {"-7", TZahlbefund::Ohne, -7},
        // Signs and currencies before and after.
        {"-3,25 €", TZahlbefund::Komma, -3.25},
        {"€ 12,50", TZahlbefund::Komma, 12.5},
        {"-€ 3,50", TZahlbefund::Komma, -3.5},
        {"3,50-", TZahlbefund::Komma, -3.5},
        {"EUR 1.000,00", TZahlbefund::Komma, 1000},
        {"$1,234.56", TZahlbefund::Punkt, 1234.56},
        {"USD -0.99", TZahlbefund::Punkt, -0.99},
        {"12.50 CHF", TZahlbefund::Punkt, 12.5},
        {"\u2212" "4,5", TZahlbefund::Komma, -4.5},
        {"+4.5", TZahlbefund::Punkt, 4.5},
        {"12,-", TZahlbefund::Komma, 12},
        {"1.250,--", TZahlbefund::Komma, 1250},
        {"-0,00", TZahlbefund::Komma, 0},
        {"1.5E3", TZahlbefund::Punkt, 1500},
        // Not numbers.
        {"12,x", TZahlbefund::KeineZahl, std::nullopt},
        {"1.2.3,4.5", TZahlbefund::KeineZahl, std::nullopt},
        {"12.34.56", TZahlbefund::KeineZahl, std::nullopt},
        {"1,23,456", TZahlbefund::KeineZahl, std::nullopt},
        {"1.234,56,7", TZahlbefund::KeineZahl, std::nullopt},
        {"12 34", TZahlbefund::KeineZahl, std::nullopt},
        {"--5", TZahlbefund::KeineZahl, std::nullopt},
        {"€", TZahlbefund::KeineZahl, std::nullopt},
        {"5 %", TZahlbefund::KeineZahl, std::nullopt},
        {"abc", TZahlbefund::KeineZahl, std::nullopt},
    };
    // The table's texts are UTF-8, and the euro sign, the no-break space and the minus sign U+2212
    // take several bytes there, so they must be decoded as UTF-8 before they are classified.
    for (const Fall& f : faelle) {
        const QString text = QString::fromUtf8(f.text);
        EXPECT_EQ(ImportZahlBefund(text), f.befund) << f.text;
        // The null QChar stands for "no decimal character known", so the text has to settle the
        // question alone: "12,50" can, "1.234" can't.
        const TZahlLesung l = ImportZahlLesen(text, QChar());
        if (f.wert) {
            // The value is compared only after the result says Gelesen; a failed assertion ends
            // the test here.
            ASSERT_EQ(l.Ergebnis, TZahlLesung::Gelesen) << f.text;
            EXPECT_DOUBLE_EQ(l.Wert, *f.wert) << f.text;
            // Negative zero compares equal to 0, so the comparison above would let it through. The
            // sign bit tells them apart: "-0,00" has to come out as plain 0.
            EXPECT_FALSE(std::signbit(l.Wert) && l.Wert == 0) << f.text;
        } else {
            // Any refusal will do here; the next test tells the kinds of refusal apart.
            EXPECT_NE(l.Ergebnis, TZahlLesung::Gelesen) << f.text;
        }
    }
}

TEST(ImportZahlen, AValueIsReadWithTheDecimalCharacterOfItsColumnOrRefused) {
    // A dezimal of '\0' means that the column is undecided. The field sonst counts only where wert
    // is empty, so rows that are read can leave it out.
    struct Fall {
        const char* text;
        char dezimal;
        std::optional<double> wert;
        decltype(TZahlLesung::Ergebnis) sonst = TZahlLesung::Gelesen;
    } faelle[] = {
        {"1.234", ',', 1234},
        {"1.234", '.', 1.234},
        {"1,234", ',', 1.234},
        {"1,234", '.', 1234},
        {"42", ',', 42},
        {"12.50", '.', 12.5},
        {"1.234,56", ',', 1234.56},
        {"12.50", ',', std::nullopt, TZahlLesung::PasstNicht},
        {"1.234,56", '.', std::nullopt, TZahlLesung::PasstNicht},
        {"0,85", '.', std::nullopt, TZahlLesung::PasstNicht},
        {"1.234", '\0', std::nullopt, TZahlLesung::Mehrdeutig},
        {"12,x", ',', std::nullopt, TZahlLesung::KeineZahl},
    };
    for (const Fall& f : faelle) {
        // The same text changes its value with the second argument: "1.234" is 1234 with a comma
        // and 1.234 with a point. "42" holds neither character and fits both. "0,85" with a point
        // is refused rather than read as 85, because a comma that groups can't follow a leading 0.
        const TZahlLesung l = ImportZahlLesen(QString::fromUtf8(f.text), f.dezimal ? QChar(QLatin1Char(f.dezimal)) : QChar());
        if (f.wert) {
            ASSERT_EQ(l.Ergebnis, TZahlLesung::Gelesen) << f.text << " " << f.dezimal;
            EXPECT_DOUBLE_EQ(l.Wert, *f.wert) << f.text << " " << f.dezimal;
        } else {
            EXPECT_EQ(l.Ergebnis, f.sonst) << f.text << " " << f.dezimal;
        }
    }
}

TEST(ImportZahlen, AColumnIsDecidedByMostOfTheValuesThatSayTheirWay) {
    TImportZahlerkennung e;
    // Column 0: a Word table of prices; "1.234" says nothing, the others a decimal point.
    for (const auto& [zeile, text] : {std::pair{2, "1.234"}, {3, "12.50"}, {4, "8.4"}, {5, "7"}})
        e.Zelle(0, zeile, QString::fromUtf8(text));
    // Column 1: two decimal commas outvote the point of row 2.
    for (const auto& [zeile, text] : {std::pair{2, "12.50"}, {3, "1.234,56"}, {4, "0,5"}})
        e.Zelle(1, zeile, QString::fromUtf8(text));
    // Column 2: one of each, the first decides; column 3: nothing says it.
    for (const auto& [zeile, text] : {std::pair{2, "3,5"}, {3, "3.5"}})
        e.Zelle(2, zeile, QString::fromUtf8(text));
    // Neither cell votes: "1.234" is possible both ways and "99" has no separator, so column 3
    // stays undecided.
    e.Zelle(3, 2, QStringLiteral("1.234"));
    e.Zelle(3, 3, QStringLiteral("99"));
    const TImportZahlformate f = e.Ergebnis();
    // "12.50" and "8.4" vote for the point, while "1.234" and "7" abstain.
    EXPECT_EQ(f.Spalten.value(0).Dezimal, QLatin1Char('.'));
    // The result keeps the first value that voted for the winner as evidence. Row 2 comes earlier
    // but is ambiguous, so it is row 3 with "12.50".
    EXPECT_EQ(f.Spalten.value(0).Zeile, 3);
    EXPECT_EQ(f.Spalten.value(0).Wert, QStringLiteral("12.50"));
    EXPECT_EQ(f.Spalten.value(1).Dezimal, QLatin1Char(','));
    // The evidence comes from the winning side, not from the first vote: row 2 voted for the point
    // and lost 2 to 1, so row 3 with "1.234,56" is named.
    EXPECT_EQ(f.Spalten.value(1).Zeile, 3);
    EXPECT_EQ(f.Spalten.value(2).Dezimal, QLatin1Char(','));
    // An undecided column has no entry at all, so a lookup must allow for a missing key.
    EXPECT_FALSE(f.Spalten.contains(3));
    EXPECT_TRUE(f.Datei.isNull());  // the columns differ

    // Where every decided column shows one way, a column that says nothing follows the file.
    TImportZahlerkennung englisch;
    // Column 0 is the only one that decides, and it says point. Column 1 holds just "1,234", which
    // could be read both ways.
    englisch.Zelle(0, 2, QStringLiteral("12.50"));
    englisch.Zelle(1, 2, QStringLiteral("1,234"));
    const TImportZahlformate e2 = englisch.Ergebnis();
    EXPECT_EQ(e2.Datei, QLatin1Char('.'));
    // Column 1 has no format of its own, so the point of the file applies and the comma groups:
    // 1234. With the same format "1.234" below is 1.234.
    EXPECT_DOUBLE_EQ(ImportTextzahlLesen(QStringLiteral("1,234"), 1, &e2).Wert, 1234);
    EXPECT_DOUBLE_EQ(ImportTextzahlLesen(QStringLiteral("1.234"), 1, &e2).Wert, 1.234);

    // The conversion follows the column: "1.234" of column 0 is 1.234, the point of column 1 is refused,
    // and an undecided column refuses what could be read both ways.
    const QHash<QString, TImportZieltyp> typen{{QStringLiteral("P0"), ImportZieltypAusAccess(QStringLiteral("Double"))},
                                               {QStringLiteral("P1"), ImportZieltypAusAccess(QStringLiteral("Double"))},
                                               {QStringLiteral("P3"), ImportZieltypAusAccess(QStringLiteral("Double"))}};
    // Fields are tied to zero-based source columns, while the messages count fields from 1: P1 at
    // index 1 is "Feld 2". Column 2 has no target, so the rows below put an empty QVariant there
    // to keep the cell for P3 at index 3.
    const QList<TImportZuordnung> zuordnung{{QStringLiteral("P0"), 0}, {QStringLiteral("P1"), 1}, {QStringLiteral("P3"), 3}};
    // P0 follows the point of its column and P1 the comma of its own. "99" passes although column
    // 3 is undecided, since it reads the same either way.
    const QVariantMap w = ImportWerte(TImportQuellzeile{2, {"1.234", "1.234,56", QVariant(), "99"}}, zuordnung, typen, &f);
    EXPECT_DOUBLE_EQ(w.value(QStringLiteral("P0")).toDouble(), 1.234);
    EXPECT_DOUBLE_EQ(w.value(QStringLiteral("P1")).toDouble(), 1234.56);
    // The row in brackets is the evidence kept for the column, row 3, and not row 2, which is
    // being converted. The user can thus see which cell set the format.
    EXPECT_EQ(Refusal([&] { ImportWerte(TImportQuellzeile{2, {"1", "12.50"}}, zuordnung, typen, &f); }),
              QStringLiteral("Zeile 2, Feld 2 (P1): „12.50“ ist keine Zahl: passt nicht zu den Zahlen der Spalte, die ein "
                             "Dezimalkomma haben (Zeile 3: „1.234,56“)"));
    // The plain "1" cells suit both decided columns, so the conversion gets as far as P3. Column 3
    // has no format and the file has none either, which leaves "1.234" without a reading.
    EXPECT_EQ(Refusal([&] { ImportWerte(TImportQuellzeile{5, {"1", "1", QVariant(), "1.234"}}, zuordnung, typen, &f); }),
              QStringLiteral("Zeile 5, Feld 4 (P3): „1.234“ ist mehrdeutig: der Punkt kann Tausender oder Dezimalstellen trennen; "
                             "wählen Sie unter „Zahlen in Textzellen“, wie die Datei Zahlen schreibt"));
    // The user's choice reads every column one way.
    TImportZahlformate komma;
    // No columns were collected for this format, so the choice alone has to decide.
    komma.Wahl = TImportZahlformat::Dezimalkomma;
    // The row has a single cell, so the mapping is cut down to P0. "1.234" was 1.234 under the
    // column's point above and is 1234 under the chosen comma.
    EXPECT_DOUBLE_EQ(ImportWerte(TImportQuellzeile{5, {"1.234"}}, zuordnung.mid(0, 1), typen, &komma).value(QStringLiteral("P0")).toDouble(),
                     1234);
    // With a choice made there is no evidence cell to name, so the message cites the chosen format
    // instead of a row.
    EXPECT_EQ(Refusal([&] { ImportWerte(TImportQuellzeile{6, {"12.50"}}, zuordnung.mid(0, 1), typen, &komma); }),
              QStringLiteral("Zeile 6, Feld 1 (P0): „12.50“ ist keine Zahl: passt nicht zum gewählten Zahlenformat 1.234,56 "
                             "(Dezimalkomma)"));
}

// ---- The wizards, every text source, on every database ----

// Table 1 of zahlen.html (and of zahlen.doc and zahlen.docx, which LibreOffice made of it): each price column
// written its own way; the values as they are meant.
struct TArtikelzeile {
    const char* artikel;
    double preis1, preis2, preis3, preis4, preis5, einkauf;
};
// These values must be kept in step with the first text table and the fixture documents. The same
// spelling means different things by column: "1.234" is 1.234 for Z5 in Preis1, whose other cells
// show a point, but 1234 for Z3 in Preis3, whose other cells show a comma.
const TArtikelzeile kArtikel[] = {
    {"Z1", 12.5, 12.5, 1234.56, 1234.56, 12.5, 12.5},
    {"Z2", 1234.56, 1234.56, 12345678.9, 12345678.9, 12.5, 1234.56},
    {"Z3", 0.85, 0.85, 1234, 1234, 1000, -12.5},
    {"Z4", 8.4, 8.4, 0.5, 0.5, -3.5, -12.5},
    {"Z5", 1.234, 1.234, -1000, -1000, -3.5, 12.5},
    {"Z6", -3.5, -3.5, 999, 999, 12, 0.99},
};
// The order must match both the price fields of TArtikelzeile and the array of expected values in
// the price test, because they are paired by index.
const char* const kPreisspalten[] = {"Preis1", "Preis2", "Preis3", "Preis4", "Preis5", "Einkaufspreis"};

// Tables 1 to 4 of the page as the delimited text and the clipboard text hold them.
const char* const kTabellenText[] = {
    "Artikel;Name_AR;Preis1;Preis2;Preis3;Preis4;Preis5;Einkaufspreis\r\n"
    "Z1;Treppengeländer;12.50;12,50;1.234,56;1,234.56;€ 12,50;$ 12.50\r\n"
    "Z2;Handlauf;1234.56;1234,56;12.345.678,90;12,345,678.90;12,50 €;USD 1,234.56\r\n"
    "Z3;Pfosten;0.85;0,85;1.234;1,234;EUR 1.000,00;-12.50\r\n"
    "Z4;Wandhalter;8.4;8,4;0,50;0.50;-€ 3,50;12.50-\r\n"
    "Z5;Endkappe;1.234;1,234;-1.000,00;-1,000.00;3,50-;€12.50\r\n"
    "Z6;Schraubensatz;-3.5;-3,5;999;999;12,-;0.99\r\n",
    "Artikel;Name_AR;Preis1\r\nY1;Geländerstab;1.234\r\nY2;Kleinteile;25\r\nY3;Rosette;2.500\r\n",
    "Artikel;Name_AR;Preis1\r\nX1;Stufe;12.50\r\nX2;Podest;7.25\r\nX3;Setzstufe;1.234,56\r\n",
    "Name_KU;Rabatt;Skontoprozent;Nettotage\r\nBäckerei Größl;2.5;2,5;30\r\nCafé Süß;0.75;1,25;14\r\nGasthof Ölberg;-1.5;0,5;10\r\n",
};

// Prepares the documents and text files on each database, then offers the sources of a table and a
// ready import order for any of them.
class ImportZahlenDb : public ImportDbTest {
protected:
    void SetUp() override {
        ImportDbTest::SetUp();
        // A skip raised in the base class leaves only the base SetUp, so this one has to ask and
        // stop before it touches the database.
        if (IsSkipped())
            return;
        // Customer 0 of company 1 stays in place throughout: the customer test deletes the others
        // and reads back only numbers above 0.
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Einmalkunde"}});
        Session().CurrentFirma = 1;
        for (const char* d : {"zahlen.html", "zahlen.doc", "zahlen.docx"})
            SchreibeDatei(home->file(QLatin1String(d)), Fixture(d));
        // The files are numbered from 1 like the tables, the array from 0. The three bytes in
        // front are the UTF-8 byte order mark, which identifies the encoding of umlauts and
        // currency signs.
        for (int t = 0; t < 4; ++t)
            SchreibeDatei(home->file(QStringLiteral("tabelle%1.csv").arg(t + 1)), QByteArray("\xEF\xBB\xBF") + kTabellenText[t]);
    }
    // The sources of table `tabelle` (1..4): delimited text, the HTML page, the clipboard's HTML and its text
    // (as a spreadsheet copies cells: tab-separated), the Word documents.
    struct TQuelle {
        // The name appears in the trace of a failure. File sources fill datei and leave the
        // clipboard empty; clipboard sources do the reverse.
        const char* name;
        TImportQuellformat format;
        QString datei;
        TImportZwischenablage zwischenablage;
    };
    // The argument runs from 1 to 4, hence the index less one. Replacing every semicolon with a
    // tab is sound only while no cell contains a semicolon. The HTML and Word sources hold all
    // four tables, whereas the delimited and tabbed texts hold just the one asked for.
    QList<TQuelle> Quellen(int tabelle) {
        const QString seite = QString::fromUtf8(Fixture("zahlen.html"));
        QString tabs = QString::fromUtf8(kTabellenText[tabelle - 1]);
        tabs.replace(QLatin1Char(';'), QLatin1Char('\t'));
        return {{"delimited text", TImportQuellformat::Csv, home->file(QStringLiteral("tabelle%1.csv").arg(tabelle)), {}},
                {"HTML page", TImportQuellformat::Html, home->file(QStringLiteral("zahlen.html")), {}},
                {"clipboard HTML", TImportQuellformat::Zwischenablage, {}, {seite, tabs}},
                {"clipboard text", TImportQuellformat::Zwischenablage, {}, {QString(), tabs}},
                {"Word .doc", TImportQuellformat::Word, home->file(QStringLiteral("zahlen.doc")), {}},
                {"Word .docx", TImportQuellformat::Word, home->file(QStringLiteral("zahlen.docx")), {}}};
    }
    TImportassistentAuftrag Auftrag(const TQuelle& q, int tabelle, bool kunden) {
        TImportassistentAuftrag a = ImportassistentAusSession(kunden);
        a.Datei = q.datei;
        a.Format = q.format;
        a.Zwischenablage = q.zwischenablage;
        // Delimited text and a clipboard without HTML contain a single table, so its number is 1
        // whatever was asked for. For table 3, the CSV source gets 1 and the HTML page gets 3.
        a.Optionen.Tabelle = q.format == TImportQuellformat::Csv || (q.format == TImportQuellformat::Zwischenablage && q.zwischenablage.Html.isEmpty())
                                 ? 1
                                 : tabelle;
        a.Vorlageartikel = QStringLiteral("VORLAGE");
        // The columns are asked for last, because the order must already name its source, format
        // and table by then.
        a.Zuordnung = NachNamen(ImportassistentQuellSpalten(a));
        return a;
    }
    // A column name can't be a bound parameter, so it is joined into the statement, while the
    // article is bound. A missing article gives NaN, which equals nothing, so the comparison fails
    // instead of passing on a default of 0.
    double Preis(const char* artikel, const char* spalte) {
        TQuery q(Db(), QStringLiteral("select ") + QLatin1String(spalte) + QStringLiteral(" from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), QString::fromLatin1(artikel)).Open();
        return q.IsEmpty() ? std::nan("") : q.AsFloat(QLatin1String(spalte));
    }
};

TEST_P(ImportZahlenDb, PricesOfEveryTextSourceAreStoredAsTheSourceWritesThem) {
    for (const TQuelle& q : Quellen(1)) {
        SCOPED_TRACE(q.name);
        // Each source imports the same article codes, so the rows of the previous one have to go;
        // the template article stays because the import order refers to it.
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL();
        const TImportassistentErgebnis e = ArtikelimportAssistent(Auftrag(q, 1, false), Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(e.Angefuegt, 6);
        for (const TArtikelzeile& z : kArtikel) {
            const double erwartet[] = {z.preis1, z.preis2, z.preis3, z.preis4, z.preis5, z.einkauf};
            // The six columns use different conventions within one table, so a single decimal
            // character for the whole file would fail. For Z2, "1234.56" and "1234,56" must both
            // be stored as 1234.56.
            for (int s = 0; s < 6; ++s)
                EXPECT_DOUBLE_EQ(Preis(z.artikel, kPreisspalten[s]), erwartet[s]) << z.artikel << " " << kPreisspalten[s];
        }
    }
}

TEST_P(ImportZahlenDb, ANumberThatCouldBeReadTwoWaysOrFitsNotItsColumnIsRefusedWithItsRow) {
    for (const TQuelle& q : Quellen(2)) {
        SCOPED_TRACE(q.name);
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL();
        // "1.234", "25", "2.500": nothing in the column says the way; nothing is stored.
        TImportassistentAuftrag a = Auftrag(q, 2, false);
        // The points in "1.234" and "2.500" are each followed by three digits and may group, and
        // "25" has no separator, so the column never gets a decimal character.
        TImportassistentErgebnis e = ArtikelimportAssistent(a, Db());
        EXPECT_FALSE(e.Ausgefuehrt);
        // The size is asserted first because the entries are then read by index: the reason,
        // followed by the row it belongs to.
        ASSERT_EQ(e.Fehler.size(), 2);
        EXPECT_EQ(e.Fehler[0], QStringLiteral("Zeile 2, Feld 3 (Preis1): „1.234“ ist mehrdeutig: der Punkt kann Tausender oder "
                                              "Dezimalstellen trennen; wählen Sie unter „Zahlen in Textzellen“, wie die Datei Zahlen "
                                              "schreibt"));
        EXPECT_EQ(e.Fehler[1], QStringLiteral("Bei Zeile : 2"));
        // The one remaining article is the template.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
        // The user says how the file writes them.
        a.Zahlformat = TImportZahlformat::Dezimalkomma;
        // The refused order is used again with nothing changed but the number format, so the
        // choice alone makes the import succeed.
        ASSERT_TRUE(ArtikelimportAssistent(a, Db()).Ausgefuehrt);
        EXPECT_DOUBLE_EQ(Preis("Y1", "Preis1"), 1234);
        EXPECT_DOUBLE_EQ(Preis("Y3", "Preis1"), 2500);
        // The run with the comma stored Y1 to Y3, so they are removed before the same rows are
        // imported with the point.
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL();
        a.Zahlformat = TImportZahlformat::Dezimalpunkt;
        ASSERT_TRUE(ArtikelimportAssistent(a, Db()).Ausgefuehrt);
        EXPECT_DOUBLE_EQ(Preis("Y1", "Preis1"), 1.234);
        // "25" is the same number under either choice; "1.234" and "2.500" differ by a factor of
        // 1000.
        EXPECT_DOUBLE_EQ(Preis("Y2", "Preis1"), 25);
        EXPECT_DOUBLE_EQ(Preis("Y3", "Preis1"), 2.5);
    }
    for (const TQuelle& q : Quellen(3)) {
        SCOPED_TRACE(q.name);
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL();
        // "12.50", "7.25" and one German "1.234,56": that one is refused with its row, the file not stored.
        TImportassistentErgebnis e = ArtikelimportAssistent(Auftrag(q, 3, false), Db());
        EXPECT_FALSE(e.Ausgefuehrt);
        ASSERT_EQ(e.Fehler.size(), 2);
        // The point wins 2 to 1, and row 2 is named as its first evidence. X3 stands in row 4
        // because the header is row 1.
        EXPECT_EQ(e.Fehler[0], QStringLiteral("Zeile 4, Feld 3 (Preis1): „1.234,56“ ist keine Zahl: passt nicht zu den Zahlen der "
                                              "Spalte, die einen Dezimalpunkt haben (Zeile 2: „12.50“)"));
        EXPECT_EQ(e.Fehler[1], QStringLiteral("Bei Zeile : 4"));
        // Rows 2 and 3 are readable and come before the refused one, so a count of 1 shows that an
        // import that fails part way keeps none of its rows.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
    }
}

TEST_P(ImportZahlenDb, DiscountsOfEveryTextSourceComeInAsWritten) {
    for (const TQuelle& q : Quellen(4)) {
        SCOPED_TRACE(q.name);
        // Clears the customers of the previous source but keeps customer 0 from SetUp.
        TQuery(Db(), QStringLiteral("delete from Kundenstamm where Kunde <> 0")).ExecSQL();
        const TImportassistentErgebnis e = KundenimportAssistent(Auftrag(q, 4, true), Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char(' ')).toStdString();
        // Sorting by number ties the result to the order of the file, as the expected rows below
        // are compared one after the other.
        TQuery k(Db(), QStringLiteral("select Name_KU, Rabatt, Skontoprozent, Nettotage from Kundenstamm where Firma = 1 and Kunde > 0 "
                                      "order by Kunde"));
        k.Open();
        // Rabatt is written with points and Skontoprozent with commas, so the two columns of one
        // row need different formats: "2.5" and "2,5" both become 2.5.
        const struct {
            const char* name;
            double rabatt, skonto;
            int tage;
        } erwartet[] = {{"Bäckerei Größl", 2.5, 2.5, 30}, {"Café Süß", 0.75, 1.25, 14}, {"Gasthof Ölberg", -1.5, 0.5, 10}};
        for (const auto& w : erwartet) {
            // Stops the test if a customer is missing, before fields are read past the end.
            ASSERT_FALSE(k.Eof());
            EXPECT_EQ(k.AsString(QStringLiteral("Name_KU")), QString::fromUtf8(w.name));
            EXPECT_DOUBLE_EQ(k.AsFloat(QStringLiteral("Rabatt")), w.rabatt);
            EXPECT_DOUBLE_EQ(k.AsFloat(QStringLiteral("Skontoprozent")), w.skonto);
            EXPECT_EQ(k.AsInteger(QStringLiteral("Nettotage")), w.tage);
            k.Next();
        }
        // No row may be left over, so exactly the three customers of the table were added.
        EXPECT_TRUE(k.Eof());
    }
}

// Runs the database tests once for each dialect; the in-memory tests above need no parameter and
// run once.
INSTANTIATE_TEST_SUITE_P(Dialekte, ImportZahlenDb, AllDialects(), DialectParamName);

}  // namespace

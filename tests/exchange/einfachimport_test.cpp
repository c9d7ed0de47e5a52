/*
 * Checks the simple CSV import of articles and customers on three levels: reading text without a
 * database, writing to the database of each dialect, and driving the two dialogs. The reading
 * tests pass a line or a file with a format whose Feld entries hold column numbers counted from 1,
 * with 0 for a field not mapped, and look at the record returned or the EDatencheck message. The
 * database tests put their content into a file, run a job built from the session on it, and then
 * compare the tables, the returned notes and the messages shown. The default QLocale is shared by
 * the whole process, so tests set a German one first and put the C locale back at the end. A
 * replay of the fuzz corpora closes the run.
 */
#include "exchange/einfachimport.h"

#include "core/startup.h"
#include "exchange/exchange_instances.h"
#include "exchange/frm_importeinfach.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "support/rulesdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// ---- Reading lines ----

class EinfachimportZeilen : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Number in field 1, name in field 2, stock in field 4, sale price in field 5.
    static TArtikelimportFormat Format() {
        // Column 3 stays unmapped, which is why the article lines below have an empty or ignored
        // value there. Tests that need another layout change their own copy.
        TArtikelimportFormat f;
        f.Feld[afArtikelnummer] = 1;
        f.Feld[afArtikelname1] = 2;
        f.Feld[afLagerbestand] = 4;
        f.Feld[afPreis1] = 5;
        return f;
    }
};

// The appended field acts like a closing separator: "a;b" and "a;b;" both give a, b and one empty
// field, not two. A blank line gives no fields at all, which is how it can be told from a line
// with an empty first value. Trimming the separator box must spare a tab, or tab-separated files
// could not be cut.
TEST_F(EinfachimportZeilen, CutsAtEverySeparatorAndAppendsOneEmptyField) {
    struct Fall {
        const char* zeile;
        const char* trenner;
        QStringList felder;
    } faelle[] = {
        {"12;Schraube;;5", ";", {"12", "Schraube", "", "5", ""}},
        {"a;b;", ";", {"a", "b", ""}},
        {"  a;b  ", ";", {"a", "b", ""}},
        {"a\tb c\t\td", "\t", {"a", "b c", "", "d", ""}},
        {"a;\"b;c\"", ";", {"a", "\"b", "c\"", ""}},  // no quoting rules
        {"a|b", " | ", {"a", "b", ""}},               // the box is trimmed
        {"   ", ";", {}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ImportzeileTeilen(QString::fromUtf8(f.zeile), QString::fromUtf8(f.trenner)), f.felder) << f.zeile;
}

TEST_F(EinfachimportZeilen, AValueSaysItsDecimalCharacterAndTheThousandsBoxDecidesOnlyWhereItCannot) {
    struct Fall {
        const char* feld;
        const char* tausender;
        double wert;
    } faelle[] = {
        {"1.234,50", ".", 1234.5}, {"5", ".", 5}, {"", ".", 0}, {"-3,25", ".", -3.25}, {"1'000", "'", 1000},
        // What an English spreadsheet writes, with the box at its "." (read as 1250, 123456 and 85 before).
        {"12.50", ".", 12.5}, {"1234.56", ".", 1234.56}, {"0.85", ".", 0.85}, {"8.4", ".", 8.4}, {"1,234.56", ".", 1234.56},
        {"12.50", "", 12.5}, {"12,50", ",", 12.5},
        // Only where the value can be read both ways does the box decide; an empty box groups with neither.
        {"1.234", ".", 1234}, {"1,234", ".", 1.234}, {"1.234", ",", 1.234}, {"1,234", ",", 1234}, {"1.234", "", 1.234},
        {"1.234", "'", 1.234},
        // A blank thousands box is trimmed to nothing.
        {"1000,5", " ", 1000.5},
    };
    for (const Fall& f : faelle) {
        TArtikelimportFormat format = Format();
        format.Tausender = QString::fromUtf8(f.tausender);
        // The value under test goes into column 5, the sale price; number, name and stock are
        // fixed and valid, so the price alone decides the outcome. For the empty value the line
        // ends in a separator, so column 5 exists and reads as 0 instead of being reported
        // missing.
        const auto z = LiesArtikelimportZeile(QStringLiteral("1;Name;;0;") + QString::fromUtf8(f.feld), 1, format);
        ASSERT_EQ(z.Art, TArtikelimportZeile::Artikel);
        EXPECT_DOUBLE_EQ(z.Werte[afPreis1].toDouble(), f.wert) << f.feld << " / " << f.tausender;
    }
}

// A file's number fields are decided by their values, each on its own, before a line is read: an English price
// list and a German stock list in one file, with the box at its ".".
TEST_F(EinfachimportZeilen, EachNumberFieldOfAFileIsReadTheWayItsValuesWriteIt) {
    TArtikelimportFormat format = Format();
    format.Feld[afEinkaufspreis] = 6;
    const QByteArray datei("1;Eins;;1.234;12.50;1,234.56\r\n"
                           "2;Zwei;;2,5;1,234;0.85\r\n"
                           "3;Drei;;7;8.4;1234.56\r\n");
    const auto zeilen = LiesArtikelimportDatei(datei, 1, format);
    ASSERT_EQ(zeilen.size(), 3);
    // One row per line of the file; the columns are stock, sale price and purchase price, in the
    // order of fields 4, 5 and 6.
    const double erwartet[3][3] = {{1234, 12.5, 1234.56}, {2.5, 1234, 0.85}, {7, 8.4, 1234.56}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(zeilen[i].Werte[afLagerbestand].toDouble(), erwartet[i][0]) << i;
        EXPECT_DOUBLE_EQ(zeilen[i].Werte[afPreis1].toDouble(), erwartet[i][1]) << i;
        EXPECT_DOUBLE_EQ(zeilen[i].Werte[afEinkaufspreis].toDouble(), erwartet[i][2]) << i;
    }
    // A field of only "1,234" and "12" says nothing: it follows the file, whose fields all show a decimal point
    // (an English list's stock), not the box's "."; where the fields differ, the box decides.
    const auto englisch = LiesArtikelimportDatei("1;Eins;;1,234;12.50\r\n2;Zwei;;12;0.85\r\n", 1, format);
    // Column 6 is still mapped as purchase price. These lines have five values, so it is the empty
    // field that the splitting appends: it is not missing, and being empty it has no say in which
    // way the file is written.
    EXPECT_DOUBLE_EQ(englisch[0].Werte[afLagerbestand].toDouble(), 1234);
    EXPECT_DOUBLE_EQ(englisch[1].Werte[afPreis1].toDouble(), 0.85);
    // Here column 5 shows a decimal point and column 6 a decimal comma, so the file gives no
    // single answer. The box at "." then makes the point the thousands character, and the stock's
    // "1,234" becomes 1.234 instead of the 1234 above.
    const auto gemischt = LiesArtikelimportDatei("1;Eins;;1,234;12.50;2,5\r\n", 1, format);
    EXPECT_DOUBLE_EQ(gemischt[0].Werte[afLagerbestand].toDouble(), 1.234);
    // A value of the other way is refused naming its line, its field and the line that decided the field.
    try {
        LiesArtikelimportDatei("1;Eins;;1;12.50\r\n2;Zwei;;1;7.25\r\n3;Drei;;1;1.234,56\r\n", 1, format);
        // Reached only when nothing was thrown; without it a file that is wrongly accepted would
        // pass unnoticed, since the message is compared only in the catch block. The same pattern
        // is used in the tests below.
        ADD_FAILURE() << "the German price was read";
    } catch (const EDatencheck& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Zeile 3, Feld 5 (Verkaufspreis): „1.234,56“ ist keine Zahl: passt nicht zu den Zahlen der "
                                              "Spalte, die einen Dezimalpunkt haben (Zeile 1: „12.50“)"));
    }
}

// The third case counts 3 fields in "12;Schraube" because the appended empty field is included.
// Field 4 is therefore beyond the end and refused, whereas an empty field 4 would have been read
// as a number.
TEST_F(EinfachimportZeilen, RefusesABadNumberOrAMissingFieldNamingLineAndField) {
    struct Fall {
        const char* zeile;
        const char* meldung;
    } faelle[] = {
        {"12;Schraube;;12,x", "Zeile 7, Feld 4 (Lagerbestand): „12,x“ ist keine Zahl"},
        {"12;Schraube;;1.5.5", "Zeile 7, Feld 4 (Lagerbestand): „1.5.5“ ist keine Zahl"},
        {"12;Schraube", "Zeile 7, Feld 4 (Lagerbestand): die Zeile hat nur 3 Felder"},
    };
    for (const Fall& f : faelle) {
        TArtikelimportFormat format = Format();
        // The price is taken out of the mapping so that stock is the only number read and each
        // message can name field 4 alone. The 7 passed below is only a label: a single line cannot
        // know its place in the file, so the caller supplies it for the message.
        format.Feld[afPreis1] = 0;
        format.Tausender = QStringLiteral("'");
        try {
            LiesArtikelimportZeile(QString::fromUtf8(f.zeile), 7, format);
            ADD_FAILURE() << f.zeile << " was read";
        } catch (const EDatencheck& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
}

TEST_F(EinfachimportZeilen, ALineOfTenThousandFieldsIsReadByTheFieldsMapped) {
    QStringList felder{QStringLiteral("12"), QStringLiteral("Schraube"), QString(), QStringLiteral("5"), QStringLiteral("1,5")};
    // The filler is deliberately no number: a reader that converted columns nobody mapped would
    // refuse the line at field 6.
    while (felder.size() < 10000)
        felder << QStringLiteral("x");
    const auto z = LiesArtikelimportZeile(felder.join(QLatin1Char(';')), 1, Format());
    ASSERT_EQ(z.Art, TArtikelimportZeile::Artikel);
    EXPECT_DOUBLE_EQ(z.Werte[afLagerbestand].toDouble(), 5);
    EXPECT_DOUBLE_EQ(z.Werte[afPreis1].toDouble(), 1.5);
}

TEST_F(EinfachimportZeilen, BlankNumberOrNameIsANoteNotAnError) {
    EXPECT_EQ(LiesArtikelimportZeile(QStringLiteral(" ;Schraube;;5;1"), 3, Format()).Hinweistext,
              QStringLiteral("Artikelnummer in Zeile 3 darf nicht leer sein!"));
    // Quotes are stripped unless the format says otherwise, so the two quotes leave nothing
    // behind. The blank check has to come after the stripping to catch this.
    EXPECT_EQ(LiesArtikelimportZeile(QStringLiteral("12;\"\";;5;1"), 4, Format()).Hinweistext,
              QStringLiteral("Artikelbezeichnung in Zeile 4 darf nicht leer sein!"));
    // An empty line has no fields, so the mapped columns do not exist in it either. It is
    // recognised as blank before that counts as a missing field; otherwise a stray empty line
    // would have a whole file refused.
    EXPECT_EQ(LiesArtikelimportZeile(QString(), 5, Format()).Art, TArtikelimportZeile::Leer);
}

TEST_F(EinfachimportZeilen, QuotesAreStrippedOnlyWhenAsked) {
    TArtikelimportFormat format = Format();
    EXPECT_EQ(LiesArtikelimportZeile(QStringLiteral("\"12\";\"Schraube M8\";;1;1"), 1, format).Werte[afArtikelname1].toString(),
              QStringLiteral("Schraube M8"));
    // With stripping off the quotes become part of the value, so "12" in quotes and a plain 12 are
    // two different article numbers.
    format.HochkommaEntfernen = false;
    EXPECT_EQ(LiesArtikelimportZeile(QStringLiteral("\"12\";\"Schraube M8\";;1;1"), 1, format).Nummer, QStringLiteral("\"12\""));
}

TEST_F(EinfachimportZeilen, DatanormRecordsAtTheirFixedFields) {
    TArtikelimportFormat format;
    format.Datanorm = true;
    // In Datanorm mode this is not used as a column to read the name from: column 1 holds the
    // record letter, and the name below comes from field 5.
    format.Feld[afArtikelname1] = 1;
    // Counted from 1, the article number is field 3, the two name parts are 5 and 6, the unit is
    // 9, the price 10 and the group 12. The price is in hundredths, so 4250 becomes 42.5.
    const QString a = QStringLiteral("A;N;4711;00;Schraube M8;verzinkt;1;0;Stk;4250;1;7;");
    auto z = LiesArtikelimportZeile(a, 1, format);
    ASSERT_EQ(z.Art, TArtikelimportZeile::DatanormA);
    EXPECT_EQ(z.Nummer, QStringLiteral("4711"));
    EXPECT_EQ(z.Name, QStringLiteral("Schraube M8"));
    EXPECT_EQ(z.Einheit, QStringLiteral("Stk"));
    EXPECT_DOUBLE_EQ(z.Preis, 42.5);
    EXPECT_EQ(z.Gruppe, 7);
    // The second name part is dropped unless this is set; then it follows the first after one
    // blank.
    format.DatanormBez1Bez2 = true;
    EXPECT_EQ(LiesArtikelimportZeile(a, 1, format).Name, QStringLiteral("Schraube M8 verzinkt"));

    // The search term is cut to 20 characters: the 22 given here lose their final "NG". Field 5 of
    // this record goes to Sonstiges5, not to the name.
    z = LiesArtikelimportZeile(QStringLiteral("B;N;4711;SCHRAUBEM8VERZINKTLANG;Kiste"), 2, format);
    ASSERT_EQ(z.Art, TArtikelimportZeile::DatanormB);
    EXPECT_EQ(z.Suchbegriff, QStringLiteral("SCHRAUBEM8VERZINKTLA"));
    EXPECT_EQ(z.Sonstiges5, QStringLiteral("Kiste"));
    // Other kinds, lower case included, are left alone; a line without an article number is refused.
    EXPECT_EQ(LiesArtikelimportZeile(QStringLiteral("a;N;4711;x"), 3, format).Art, TArtikelimportZeile::Leer);
    EXPECT_EQ(LiesArtikelimportZeile(QStringLiteral("V;Kopf;20240101"), 3, format).Art, TArtikelimportZeile::Leer);
    // The article number field is required before the kind of record is looked at, so even a kind
    // that is otherwise left alone is refused when it is too short. "V" splits into two fields and
    // has no field 3; "V;Lieferant" would just reach it through the appended empty field.
    EXPECT_THROW(LiesArtikelimportZeile(QStringLiteral("V"), 3, format), EDatencheck);
    // An A record that ends after the first name part lacks the unit, price and group fields and
    // is refused, not imported with gaps.
    EXPECT_THROW(LiesArtikelimportZeile(QStringLiteral("A;N;4711;00;Schraube"), 4, format), EDatencheck);
}

TEST_F(EinfachimportZeilen, FilesAreWindows1252OrUtf8WithItsMark) {
    // The literal is broken after \xDF because a following "e" would be taken as another hex
    // digit. The two versions also differ in their line ends: CRLF with no break after the last
    // line here, bare LF with a final break in the UTF-8 one. Neither may add a third record.
    const QByteArray ansi("Kopf\r\n1;Gr\xF6\xDF" "e;;1\r\n2;Stra\xDF" "e;;1");
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + QStringLiteral("Kopf\n1;Größe;;1\n2;Straße;;1\n").toUtf8();
    TArtikelimportFormat format = Format();
    format.Feld[afPreis1] = 0;
    for (const QByteArray& datei : {ansi, utf8}) {
        const auto zeilen = LiesArtikelimportDatei(datei, 2, format);
        ASSERT_EQ(zeilen.size(), 2);
        EXPECT_EQ(zeilen[0].Werte[afArtikelname1].toString(), QStringLiteral("Größe"));
        EXPECT_EQ(zeilen[1].Werte[afArtikelname1].toString(), QStringLiteral("Straße"));
    }
}

TEST_F(EinfachimportZeilen, CustomerNumbersMustBeWholeNumbersUnlessDrawn) {
    TKundenimportFormat format;
    format.Feld[kfKundennummer] = 1;
    format.Feld[kfKundenname1] = 2;
    const auto z = LiesKundenimportZeile(QStringLiteral(" 17 ;Huber"), 1, format);
    EXPECT_EQ(z.Nummer, 17);
    EXPECT_EQ(z.Werte[kfKundenname1], QStringLiteral("Huber"));
    // As a spreadsheet writes a number column: "17.00" and "1.017" (a decimal there would be no customer number).
    EXPECT_EQ(LiesKundenimportZeile(QStringLiteral("17.00;Huber"), 1, format).Nummer, 17);
    // A point before three digits is taken as a thousands separator only when the decimal reading
    // would not be whole. 1.017 can only mean 1017, but 1.000 could be 1 or 1000, so it is refused
    // in the list below instead of being guessed.
    EXPECT_EQ(LiesKundenimportZeile(QStringLiteral("1.017;Huber"), 1, format).Nummer, 1017);
    // The range in the last two messages is that of a non-negative 32-bit integer. Minus five and
    // a number too large both get the range message, while text and real fractions are reported as
    // not whole.
    struct Fall {
        const char* zeile;
        const char* meldung;
    } faelle[] = {
        {"17a;Huber", "Zeile 9, Feld 1 (Kundennummer): „17a“ ist keine ganze Zahl"},
        {"17,5;Huber", "Zeile 9, Feld 1 (Kundennummer): „17,5“ ist keine ganze Zahl"},
        {"1.000;Huber", "Zeile 9, Feld 1 (Kundennummer): „1.000“ ist mehrdeutig: der Punkt kann Tausender oder Dezimalstellen trennen"},
        {"-5;Huber", "Zeile 9, Feld 1 (Kundennummer): „-5“ liegt nicht zwischen 0 und 2.147.483.647"},
        {"99999999999;Huber", "Zeile 9, Feld 1 (Kundennummer): „99999999999“ liegt nicht zwischen 0 und 2.147.483.647"},
    };
    for (const Fall& f : faelle) {
        try {
            LiesKundenimportZeile(QString::fromUtf8(f.zeile), 9, format);
            ADD_FAILURE() << f.zeile << " was read";
        } catch (const EDatencheck& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
    // With automatic numbers the mapped number column is not even checked: "17a", refused above,
    // passes, and Nummer stays empty for the import to assign one.
    format.KundeAuto = true;
    EXPECT_FALSE(LiesKundenimportZeile(QStringLiteral("17a;Huber"), 9, format).Nummer.has_value());
}

// ---- Writing, on every database ----

class EinfachimportDb : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it uses the database. TearDown still runs after a skip, when uhr is null;
        // resetting it then does nothing.
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // Both imports refuse a job without its Recht flag, so the user gets the two rights before
        // a test builds a job from the session.
        Session().UserRights[brArtikeldaten] = true;
        Session().UserRights[brKundendaten] = true;
        prompts->AllowMessages();
        // Group 5 is inserted before group 3 so that the first row and the lowest number differ;
        // articles without a group of their own are expected in 3.
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 5}, {"Name_AG", "Werkzeug"}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 3}, {"Name_AG", "Schrauben"}});
    }
    void TearDown() override {
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    // The file name is the same on each call, so a second call replaces the content of the first.
    // A test that needs two files has to run the first import before it writes the second.
    QString Datei(const QByteArray& inhalt) {
        const QString d = home->file(QStringLiteral("import.csv"));
        SchreibeDatei(d, inhalt);
        return d;
    }
    // Returns a job that is ready but not started, with number, name and stock mapped and the rest
    // as the session gives it. Tests change the copy they get before they run it.
    TArtikelimportAuftrag Artikel(const QByteArray& inhalt) {
        TArtikelimportAuftrag a = ArtikelimportAusSession();
        a.Datei = Datei(inhalt);
        a.Format.Feld[afArtikelnummer] = 1;
        a.Format.Feld[afArtikelname1] = 2;
        a.Format.Feld[afLagerbestand] = 4;
        return a;
    }
    // Gives an invalid QVariant when the article does not exist, which tests use to prove absence.
    // Converted to a number that is 0 as well, so a check for 0 would not tell a missing article
    // from an empty value.
    QVariant Wert(const QString& artikel, const QString& spalte) {
        TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = :p"));
        q.Param(QStringLiteral("p"), artikel).Open();
        return q.IsEmpty() ? QVariant() : q.Field(spalte);
    }

    std::unique_ptr<FixedClock> uhr;
};

TEST_P(EinfachimportDb, ImportsAnArticleAndAddsToItsStockWhenOverwriting) {
    TArtikelimportAuftrag a = Artikel("12;Schraube;;5\r\n");
    TImportErgebnis e = ArtikelimportEinfach(a, Db());
    ASSERT_TRUE(e.Ausgefuehrt);
    EXPECT_DOUBLE_EQ(Wert("12", "Lagerbestand").toDouble(), 5);
    // The new row's values from the defaults, the lowest group without the shelf box.
    EXPECT_EQ(Wert("12", "Name_AR").toString(), QStringLiteral("Schraube"));
    // Search term and button text have no column of their own in this job and are filled from the
    // name.
    EXPECT_EQ(Wert("12", "Suchbegriff").toString(), QStringLiteral("Schraube"));
    EXPECT_EQ(Wert("12", "Buttontext1").toString(), QStringLiteral("Schraube"));
    EXPECT_EQ(Wert("12", "Artikelgruppe").toInt(), 3);
    EXPECT_EQ(Wert("12", "MWST").toInt(), 1);
    EXPECT_EQ(Wert("12", "Subnummer").toString(), QStringLiteral("1"));
    // A slot of -1 lies below 0, the first one the tills show. Only the shelf mode tested further
    // down hands out real slots.
    EXPECT_EQ(Wert("12", "ReihenfolgeInGruppe").toInt(), -1);
    EXPECT_EQ(Wert("12", "ButtonFarbe").toInt(), 0xC0C0C0);
    EXPECT_EQ(Wert("12", "Benutzer").toString(), QStringLiteral("tester"));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Datenimport fertig !")));

    // Without overwriting the article stays as it is, with a note.
    e = ArtikelimportEinfach(a, Db());
    EXPECT_EQ(e.Hinweise, QStringList{QStringLiteral("Artikel 12 bereits vorhanden!")});
    EXPECT_DOUBLE_EQ(Wert("12", "Lagerbestand").toDouble(), 5);

    // Overwriting adds the file's stock to what is there: 5 on hand and 5 in the file make 10.
    // Importing the same delivery twice therefore counts it twice.
    a.Update = true;
    e = ArtikelimportEinfach(a, Db());
    ASSERT_TRUE(e.Ausgefuehrt);
    EXPECT_EQ(e.Hinweise, QStringList{QStringLiteral("Artikel 12 wurde aktualisiert!")});
    EXPECT_DOUBLE_EQ(Wert("12", "Lagerbestand").toDouble(), 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
}

TEST_P(EinfachimportDb, PricesGroupsAndVatClassesFromTheirFields) {
    // The percentage in the file is looked up among these four rates, and the article stores the
    // position of the match, A to D as 1 to 4. 20 gives 1 and 13 gives 3.
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"MWST_A", 20},
                                            {"MWST_B", 10}, {"MWST_C", 13}, {"MWST_D", 0}});
    TArtikelimportAuftrag a = Artikel("Nr;Name;Gruppe;Bestand;Preis;MwSt\r\n"
                                      "1;Eins;5;1;1.234,50;20\r\n"
                                      "2;Zwei;x;1;3;13\r\n"
                                      "3;Drei;;1;3;7\r\n"
                                      "4;Vier;;1;3;zwanzig\r\n");
    a.DatenAbZeile = 2;
    a.Format.Feld[afArtikelgruppe] = 3;
    a.Format.Feld[afPreis1] = 5;
    a.Format.Feld[afMwst] = 6;
    const TImportErgebnis e = ArtikelimportEinfach(a, Db());
    ASSERT_TRUE(e.Ausgefuehrt);
    // Only the first price is mapped, but the sixth receives it too.
    for (const char* p : {"Preis1", "Preis6"})
        EXPECT_DOUBLE_EQ(Wert("1", p).toDouble(), 1234.5);
    EXPECT_EQ(Wert("1", "Artikelgruppe").toInt(), 5);
    EXPECT_EQ(Wert("2", "Artikelgruppe").toInt(), 3);  // not a number: the group stays
    EXPECT_EQ(Wert("1", "MWST").toInt(), 1);
    EXPECT_EQ(Wert("2", "MWST").toInt(), 3);
    // A readable rate that no class has falls back to class 1 without a note; only text that is
    // not a number, as in the next article, leaves one.
    EXPECT_EQ(Wert("3", "MWST").toInt(), 1);
    EXPECT_EQ(Wert("4", "MWST").toInt(), 1);
    // The line numbers of the notes count from the first data line.
    EXPECT_EQ(e.Hinweise, QStringList{QStringLiteral("Zeile 4.Mehrwertsteuerwert konnte nicht gelesen werden!")});
}

TEST_P(EinfachimportDb, DatanormPricesAndMatchcodesOnlyForArticlesThatExist) {
    // The order of the records matters: the B record for 4711 updates the article that the A
    // record above it has just created. The one for 9999 finds no article and is dropped, which
    // the final count of one row confirms.
    TArtikelimportAuftrag a = Artikel("V;Lieferant\r\n"
                                      "A;N;4711;00;Schraube M8;;1;0;Stk;4250;1;5;\r\n"
                                      "B;N;4711;SCHRAUBE;Kiste 100\r\n"
                                      "B;N;9999;FEHLT;nichts\r\n");
    // Throws away the column mapping made by Artikel(). The number needs none here because a
    // Datanorm record has it at a fixed place.
    a.Format = {};
    a.Format.Datanorm = true;
    a.Format.Feld[afArtikelname1] = 1;
    ASSERT_TRUE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
    for (const char* p : {"Preis1", "Preis2", "Preis3", "Preis4", "Preis5", "Preis6", "Einkaufspreis"})
        EXPECT_DOUBLE_EQ(Wert("4711", p).toDouble(), 42.5) << p;
    EXPECT_EQ(Wert("4711", "Einheit").toString(), QStringLiteral("Stk"));
    EXPECT_EQ(Wert("4711", "Artikelgruppe").toInt(), 5);
    EXPECT_EQ(Wert("4711", "Suchbegriff").toString(), QStringLiteral("SCHRAUBE"));
    EXPECT_EQ(Wert("4711", "Sonstiges5").toString(), QStringLiteral("Kiste 100"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
}

TEST_P(EinfachimportDb, ABadNumberRollsTheWholeFileBack) {
    // Six good lines come before the bad seventh and three after it. An empty table at the end
    // shows that none of them was kept, not just that the import stopped there.
    QByteArray datei;
    for (int i = 1; i <= 10; ++i)
        datei += QByteArray::number(100 + i) + ";Artikel;;" + (i == 7 ? "12,x" : "1") + "\r\n";
    TArtikelimportAuftrag a = Artikel(datei);
    a.Format.Tausender = QStringLiteral("'");
    const TImportErgebnis e = ArtikelimportEinfach(a, Db());
    EXPECT_FALSE(e.Ausgefuehrt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Ein Fehler ist aufgetreten .Daten werden zurückgesetzt.")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Zeile 7, Feld 4 (Lagerbestand): „12,x“ ist keine Zahl")));
    // The refused line is named once.
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Bei Zeile")));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenimport fertig")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 0);
}

TEST_P(EinfachimportDb, RefusalsBeforeTheRunWriteNothing) {
    // Each case spoils one thing in an otherwise valid job. The VAT case needs no special data:
    // this test leaves the MWST table unfilled, which matters only once a VAT column is mapped.
    struct Fall {
        const char* name;
        std::function<void(TArtikelimportAuftrag&)> setze;
        const char* meldung;
    } faelle[] = {
        {"file", [](TArtikelimportAuftrag& a) { a.Datei += QStringLiteral(".fehlt"); }, "Artikeldatei existiert nicht!"},
        {"name field", [](TArtikelimportAuftrag& a) { a.Format.Feld[afArtikelname1] = 0; }, "Artikelnummer und Artikelbezeichnung muß befüllt werden!"},
        {"right", [](TArtikelimportAuftrag& a) { a.Recht = false; }, "Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"},
        {"prefix",
         [](TArtikelimportAuftrag& a) {
             // Neither flag supplies a prefix, they only make one compulsory, and the job has
             // none.
             a.PrefixSichtbar = true;
             a.PrefixErzwingen = true;
         },
         "Sie müssen ein Prefix vor dem Import eingeben!"},
        {"vat", [](TArtikelimportAuftrag& a) { a.Format.Feld[afMwst] = 3; }, "Mehrwertsteuersätze nicht gefunden!Firma = 1"},
    };
    for (const Fall& f : faelle) {
        TArtikelimportAuftrag a = Artikel("12;Schraube;;5\r\n");
        f.setze(a);
        // Messages gathered for earlier cases are dropped, so that a case can only pass on the
        // message it caused itself.
        prompts->seen.clear();
        EXPECT_FALSE(ArtikelimportEinfach(a, Db()).Ausgefuehrt) << f.name;
        EXPECT_TRUE(prompts->SawText(QString::fromUtf8(f.meldung))) << f.name;
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 0);
}

TEST_P(EinfachimportDb, ShelfGroupModeMovesTheGroupAwayAndNumbersTheImport) {
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 99}, {"Name_AG", "Abstellgruppe"}});
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "ALT1"}, {"Name_AR", "Alt"}, {"Artikelgruppe", 3}, {"Subnummer", "1"}});
    TArtikelimportAuftrag a = Artikel("1;Eins;;1\r\n2;Zwei;;1\r\n");
    a.PrefixSichtbar = true;
    a.Prefix = QStringLiteral("LF-");
    a.Gruppe = 3;
    a.ArtikelVerschieben = true;
    a.Loeschgruppe = QStringLiteral("99");
    ASSERT_TRUE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Import fertig")));
    // The old article does not only change group, it also gives up its number, which leaves ALT1
    // free for new articles. The row gets a 15-character number instead and keeps the old one in
    // Sonstiges5 and the name of its former group in Sonstiges3, so it is found through that
    // column here.
    EXPECT_FALSE(Wert("ALT1", "Artikel").isValid());
    TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Sonstiges5 = 'ALT1'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsInteger(QStringLiteral("Artikelgruppe")), 99);
    EXPECT_EQ(q.AsString(QStringLiteral("Sonstiges3")), QStringLiteral("Schrauben"));
    EXPECT_EQ(q.AsString(QStringLiteral("Artikel")).size(), 15);
    q.Close();
    // The imported articles start at -1, so the group's highest slot is -1 and the numbering starts at 0,
    // the first slot the tills show.
    EXPECT_EQ(Wert("LF-1", "ReihenfolgeInGruppe").toInt(), 0);
    EXPECT_EQ(Wert("LF-2", "ReihenfolgeInGruppe").toInt(), 1);

    // A refused file leaves the group as it was: the move is undone with the lines.
    a.Datei = Datei("3;Drei;;x\r\n");
    ASSERT_FALSE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
    // The job still has ArtikelVerschieben set, so this run too would have sent LF-1 to group 99.
    // Its group being 3 shows that move and import succeed or fail together.
    EXPECT_EQ(Wert("LF-1", "Artikelgruppe").toInt(), 3);
    EXPECT_FALSE(Wert("3", "Artikel").isValid());
}

TEST_P(EinfachimportDb, CustomersAreNumberedAfterTheHighestInFileOrder) {
    InsertRow(Db(), QStringLiteral("Kundengruppen"), {{"Kundengruppe", 2}, {"Name_KG", "Privat"}});
    InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 4}, {"Name_LA", "Deutschland"}});
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 1000}, {"Name_KU", "Bestand"}});
    // The higher number of the other firm must not count: numbering goes on from firm 1's 1000 to
    // 1001, not from 5000 to 5001.
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 2}, {"Kunde", 5000}, {"Name_KU", "Andere Firma"}});
    TKundenimportAuftrag a = KundenimportAusSession();
    a.Datei = Datei("Huber;Anna;Hauptstraße 1\r\nMaier;Bernd;Gasse 2\r\n");
    a.Format.KundeAuto = true;
    a.Format.Feld[kfKundenname1] = 1;
    a.Format.Feld[kfKundenname1Plus] = 2;
    a.Format.Feld[kfStrasse] = 3;
    ASSERT_TRUE(KundenimportEinfach(a, Db()).Ausgefuehrt);
    TQuery q(Db(), QStringLiteral("select * from Kundenstamm where Firma = 1 and Kunde > 1000 order by Kunde"));
    q.Open();
    for (const auto& [nr, name] : {std::pair{1001, "Huber Anna"}, std::pair{1002, "Maier Bernd"}}) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), nr);
        // A new customer is its own invoice recipient, so this has to follow the number assigned
        // during the import.
        EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), nr);
        EXPECT_EQ(q.AsString(QStringLiteral("Name_KU")), QString::fromUtf8(name));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kundengruppe")), 2);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Land")), 4);
        q.Next();
    }
    // No third row, so each line of the file made exactly one customer.
    EXPECT_TRUE(q.Eof());
    q.Close();

    // With numbers from the file: one the firm has is skipped, one only another firm has is imported.
    a.Format.KundeAuto = false;
    // Column 1 was the name in the first run and is the number now; the old mapping is cleared
    // completely so that no earlier column is read along with the new ones.
    a.Format.Feld = {};
    a.Format.Feld[kfKundennummer] = 1;
    a.Format.Feld[kfKundenname1] = 2;
    a.Datei = Datei("1000;Doppelt\r\n5000;Neu hier;\r\n");
    const TImportErgebnis e = KundenimportEinfach(a, Db());
    ASSERT_TRUE(e.Ausgefuehrt);
    EXPECT_EQ(e.Hinweise, QStringList{QStringLiteral("Kunde 1000 bereits vorhanden!")});
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 5000")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Name_KU = 'Doppelt'")), 0);
}

TEST_P(EinfachimportDb, CustomerImportsThatMustNotStart) {
    TKundenimportAuftrag a = KundenimportAusSession();
    a.Datei = Datei("Huber\r\n");
    a.Format.Feld[kfKundenname1] = 1;
    // Neither a number field nor automatic numbers.
    EXPECT_FALSE(KundenimportEinfach(a, Db()).Ausgefuehrt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Kundennummer")));
    // Automatic numbering removes the first reason for refusal, which leaves the missing right as
    // the only one in the second attempt.
    a.Format.KundeAuto = true;
    a.Recht = false;
    EXPECT_FALSE(KundenimportEinfach(a, Db()).Ausgefuehrt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 0);
}

TEST_P(EinfachimportDb, TheMenuOpensTheFormsWhichImportWhatTheirControlsSay) {
    // Forms are opened by their registered name, so registration has to come first.
    RegisterExchangeInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelimporteinfach")));
    ASSERT_TRUE(frm_artikelimporteinfach);
    Tfrm_artikelimporteinfach& f = *frm_artikelimporteinfach;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("einfacher CSV Artikelimport"));
    // F2 shows and hides the shelf-group box with its prefix and group grid.
    EXPECT_TRUE(f.gb_regalfunktion->isHidden());
    // One event object serves for both presses, since sendEvent delivers it directly and does not
    // take ownership. The checks use isHidden because it tells whether the widget itself was
    // hidden, while isVisible would also depend on its parents.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &f2);
    EXPECT_FALSE(f.gb_regalfunktion->isHidden());
    EXPECT_FALSE(f.ed_prefix->isHidden());
    EXPECT_EQ(f.gr_gruppen->rowCount(), 2);
    QCoreApplication::sendEvent(&f, &f2);
    EXPECT_TRUE(f.gr_gruppen->isHidden());

    // The same file through a UTF-8 editor: its mark is no part of the first number.
    f.ed_artikeldatei->setText(QLatin1Char('"') + Datei("\xEF\xBB\xBF" "12;Größe;;5\r\n") + QLatin1Char('"'));
    // The index of the box is the column number: 1, 2 and 4 select the same columns as Artikel()
    // does.
    f.findChild<QComboBox*>(QStringLiteral("cb_artikelnummer"))->setCurrentIndex(1);
    f.findChild<QComboBox*>(QStringLiteral("cb_artikelname1"))->setCurrentIndex(2);
    f.findChild<QComboBox*>(QStringLiteral("cb_lagerbestand"))->setCurrentIndex(4);
    f.btn_uebergeben->click();
    EXPECT_EQ(Wert("12", "Name_AR").toString(), QStringLiteral("Größe"));
    EXPECT_DOUBLE_EQ(Wert("12", "Lagerbestand").toDouble(), 5);
    f.btn_uebergeben->click();
    EXPECT_EQ(f.me_protokoll->toPlainText(), QStringLiteral("Artikel 12 bereits vorhanden!"));
    f.close();
    // Closing the form only queues its deletion, and no event loop is running that would carry it
    // out. This does it now; the reference f must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_kundenimporteinfach")));
    ASSERT_TRUE(frm_kundenimporteinfach);
    Tfrm_kundenimporteinfach& k = *frm_kundenimporteinfach;
    EXPECT_EQ(k.windowTitle(), QStringLiteral("einfacher CSV Kundenimport"));
    k.ed_kundendatei->setText(Datei("Huber\r\n"));
    k.cb_kundeauto->setChecked(true);
    k.findChild<QComboBox*>(QStringLiteral("cb_kundenname1"))->setCurrentIndex(1);
    k.btn_uebergeben->click();
    // The customer table is empty in this test, so automatic numbering begins at 1.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 1 and Name_KU = 'Huber'")), 1);
    k.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The global pointer is cleared once the form is deleted, so code that tests it before use
    // does not meet a dead form.
    EXPECT_FALSE(frm_kundenimporteinfach);
}

// Each TEST_P above runs once for each dialect and carries the dialect in its name.
INSTANTIATE_TEST_SUITE_P(Dialekte, EinfachimportDb, AllDialects(), DialectParamName);

}  // namespace

#include "ziele/korpus_test.h"

// Replays the stored inputs of the three fuzz targets, article, Datanorm and customer lines, as an
// ordinary test. It has no fixture and so sets and restores the locale itself, here with Austria
// as the country instead of Germany.
TEST(FuzzKorpus, SimpleImportFilesAreReadOrRefusedNamingLineAndField) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    SpieleKorpusAb(kFuzzImportArtikel);
    SpieleKorpusAb(kFuzzImportDatanorm);
    SpieleKorpusAb(kFuzzImportKunden);
    QLocale::setDefault(QLocale::c());
}

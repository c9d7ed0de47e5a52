#include "exchange/einfachimport.h"
#include "exchange/importassistent.h"
#include "exchange/importassistent_dbtest.h"
#include "exchange/importassistent_hilfen.h"

#include "core/rules/tabellenexport.h"

#include <QFile>
#include <cmath>
#include <optional>

// One table of number spellings through every import path: the simple article import (delimited text and
// DATANORM), the simple customer import, and both wizards with every source that holds text numbers (text,
// HTML, the clipboard, Excel 97 and Excel workbooks, Word, XML), on every database. Each value is stored as
// meant, or the file is refused with the line and the field and nothing of it is kept; "fertig" never follows
// a value that was not read as meant.

namespace {

using namespace importhilfen;

// Each column written the way one kind of program writes numbers; the rows Z1 .. Z6 of a price list.
struct TSpalte {
    const char* name;
    const char* texte[6];
    double wert[6];
};
const TSpalte kSpalten[] = {
    // An English-locale spreadsheet's defaults: "1,234" is 1234 because the column shows a decimal point.
    {"englisch", {"12.50", "1234.56", "0.85", "8.4", "1,234.56", "1,234"}, {12.5, 1234.56, 0.85, 8.4, 1234.56, 1234}},
    {"deutsch", {"12,50", "1234,56", "0,85", "8,4", "1.234,56", "1.234"}, {12.5, 1234.56, 0.85, 8.4, 1234.56, 1234}},
    {"schweiz", {"12.50", "1'234.56", "0.85", "8.40", "1'234'567.00", "1'234"}, {12.5, 1234.56, 0.85, 8.4, 1234567, 1234}},
    {"waehrung", {"€ 12,50", "12,50 €", "EUR 0,85", "-3,50", "3,50-", "12,-"}, {12.5, 12.5, 0.85, -3.5, -3.5, 12}},
    {"ganz", {"12", "1234", "0", "8", "1 234", "25"}, {12, 1234, 0, 8, 1234, 25}},
};
constexpr int kZeilen = 6;
const char* const kPreise[] = {"Preis1", "Preis2", "Preis3", "Preis4", "Preis5"};

class ImportZahlwegeDb : public ImportDbTest {
protected:
    QString Datei(const char* name, const QByteArray& inhalt) {
        const QString d = home->file(QLatin1String(name));
        SchreibeDatei(d, inhalt);
        return d;
    }
    // "Nr;Name;englisch;deutsch;schweiz;waehrung;ganz" and the six rows, as delimited text.
    QByteArray Preisliste(bool titel) {
        QStringList zeilen;
        if (titel) {
            QStringList t{QStringLiteral("Artikel"), QStringLiteral("Name_AR")};
            for (const TSpalte& s : kSpalten)
                t << QLatin1String(s.name);
            zeilen << t.join(QLatin1Char(';'));
        }
        for (int r = 0; r < kZeilen; ++r) {
            QStringList z{QStringLiteral("Z%1").arg(r + 1), QStringLiteral("Artikel %1").arg(r + 1)};
            for (const TSpalte& s : kSpalten)
                z << QString::fromUtf8(s.texte[r]);
            zeilen << z.join(QLatin1Char(';'));
        }
        return QByteArray("\xEF\xBB\xBF") + zeilen.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    }
    double Wert(const QString& tabelle, const QString& schluessel, const QString& wert, const QString& spalte) {
        TQuery q(Db(), QStringLiteral("select ") + spalte + QStringLiteral(" from ") + tabelle + QStringLiteral(" where ") + schluessel +
                           QStringLiteral(" = :p"));
        q.Param(QStringLiteral("p"), wert).Open();
        return q.IsEmpty() ? std::nan("") : q.AsFloat(spalte);
    }
    double Preis(int zeile, const char* spalte) {
        return Wert(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel"), QStringLiteral("Z%1").arg(zeile + 1), QLatin1String(spalte));
    }
    void ArtikelLeeren() { TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL(); }
};

// ---- The simple imports ----

// "CSV Artikelimport" with its defaults ("Tausender" "."): each column of the price list in turn as the sale
// price, then all of them at once as sale price, purchase price and stock.
TEST_P(ImportZahlwegeDb, TheSimpleArticleImportStoresEverySpellingAsMeant) {
    const QString d = Datei("preise.csv", Preisliste(true));
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(kSpalten[s].name);
        ArtikelLeeren();
        prompts->seen.clear();
        TArtikelimportAuftrag a = ArtikelimportAusSession();
        a.Datei = d;
        a.DatenAbZeile = 2;
        a.Format.Feld[afArtikelnummer] = 1;
        a.Format.Feld[afArtikelname1] = 2;
        a.Format.Feld[afPreis1] = 3 + s;
        ASSERT_TRUE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Datenimport fertig !")));
        for (int r = 0; r < kZeilen; ++r)
            EXPECT_DOUBLE_EQ(Preis(r, "Preis1"), kSpalten[s].wert[r]) << kSpalten[s].texte[r];
    }
    ArtikelLeeren();
    TArtikelimportAuftrag a = ArtikelimportAusSession();
    a.Datei = d;
    a.DatenAbZeile = 2;
    a.Format.Feld[afArtikelnummer] = 1;
    a.Format.Feld[afArtikelname1] = 2;
    a.Format.Feld[afPreis1] = 3;
    a.Format.Feld[afEinkaufspreis] = 4;
    a.Format.Feld[afLagerbestand] = 5;
    ASSERT_TRUE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
    for (int r = 0; r < kZeilen; ++r) {
        EXPECT_DOUBLE_EQ(Preis(r, "Preis1"), kSpalten[0].wert[r]);
        EXPECT_DOUBLE_EQ(Preis(r, "Einkaufspreis"), kSpalten[1].wert[r]);
        EXPECT_DOUBLE_EQ(Preis(r, "Lagerbestand"), kSpalten[2].wert[r]);
    }
}

// A value that fits neither way of its field, or lies outside the column's range, refuses the file with its
// line and field, named once; nothing of the file remains and there is no "Datenimport fertig !".
TEST_P(ImportZahlwegeDb, TheSimpleImportsRefuseAValueNotReadAsMeantWithItsLineAndField) {
    const struct {
        const char* name;
        QByteArray datei;
        int feld;  // the sale price's field; 0: the stock's field 3
        const char* meldung;
    } faelle[] = {
        {"a German price among English ones", "Z1;Eins;12.50\r\nZ2;Zwei;7.25\r\nZ3;Drei;1.234,56\r\n", 3,
         "Zeile 3, Feld 3 (Verkaufspreis): „1.234,56“ ist keine Zahl: passt nicht zu den Zahlen der Spalte, die einen Dezimalpunkt haben "
         "(Zeile 1: „12.50“)"},
        {"no number", "Z1;Eins;12,50\r\nZ2;Zwei;12,5O\r\n", 3, "Zeile 2, Feld 3 (Verkaufspreis): „12,5O“ ist keine Zahl"},
        {"a price beyond any price", "Z1;Eins;1.000.000.000,00\r\n", 3,
         "Zeile 1, Feld 3 (Verkaufspreis): „1.000.000.000,00“ liegt nicht zwischen -999.999.999 und 999.999.999"},
        {"stock beyond any stock", "Z1;Eins;2,5\r\nZ2;Zwei;1e12\r\n", 0,
         "Zeile 2, Feld 3 (Lagerbestand): „1e12“ liegt nicht zwischen -999.999.999 und 999.999.999"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        prompts->seen.clear();
        TArtikelimportAuftrag a = ArtikelimportAusSession();
        a.Datei = Datei("falsch.csv", f.datei);
        a.Format.Feld[afArtikelnummer] = 1;
        a.Format.Feld[afArtikelname1] = 2;
        a.Format.Feld[f.feld ? afPreis1 : afLagerbestand] = 3;
        EXPECT_FALSE(ArtikelimportEinfach(a, Db()).Ausgefuehrt);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler : ") + QString::fromUtf8(f.meldung)));
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Bei Zeile")));
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenimport fertig")));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
    }
}

// DATANORM carries prices in cents: a grouped "4.250" is 42,50 with the box at ".", a price beyond the sale
// price's range is refused with its line.
TEST_P(ImportZahlwegeDb, DatanormPricesInCentsAsWritten) {
    auto lauf = [&](const QByteArray& datei) {
        TArtikelimportAuftrag a = ArtikelimportAusSession();
        a.Datei = Datei("datanorm.001", datei);
        a.Format.Datanorm = true;
        a.Format.Feld[afArtikelname1] = 1;
        prompts->seen.clear();
        return ArtikelimportEinfach(a, Db()).Ausgefuehrt;
    };
    ASSERT_TRUE(lauf("A;N;D1;00;Eins;;1;0;Stk;1250;1;7;\r\nA;N;D2;00;Zwei;;1;0;Stk;4.250;1;7;\r\nA;N;D3;00;Drei;;1;0;Stk;123456;1;7;\r\n"));
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel"), QStringLiteral("D1"), QStringLiteral("Preis1")), 12.5);
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel"), QStringLiteral("D2"), QStringLiteral("Einkaufspreis")), 42.5);
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("Artikelstamm"), QStringLiteral("Artikel"), QStringLiteral("D3"), QStringLiteral("Preis6")), 1234.56);
    ArtikelLeeren();
    EXPECT_FALSE(lauf("A;N;D1;00;Eins;;1;0;Stk;1250;1;7;\r\nA;N;D2;00;Zwei;;1;0;Stk;100000000000;1;7;\r\n"));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler : Zeile 2, Feld 10 (Preis): „100000000000“ ist mehr als 999.999.999 €")));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenimport fertig")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
}

// The simple customer import's one number: a customer number as a spreadsheet writes it, or refused.
TEST_P(ImportZahlwegeDb, TheSimpleCustomerImportReadsCustomerNumbersAsWritten) {
    TKundenimportAuftrag a = KundenimportAusSession();
    a.Format.Feld[kfKundennummer] = 1;
    a.Format.Feld[kfKundenname1] = 2;
    // A German spreadsheet's number column: "2.500,00" says the comma is the decimal one, so "1.017" is 1017.
    a.Datei = Datei("kunden.csv", "1.017;Huber\r\n2.500,00;Maier\r\n25;Bauer\r\n");
    ASSERT_TRUE(KundenimportEinfach(a, Db()).Ausgefuehrt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Datenimport fertig !")));
    for (const auto& [nr, name] : {std::pair{1017, "Huber"}, std::pair{2500, "Maier"}, std::pair{25, "Bauer"}})
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = %1 and Name_KU = '%2'").arg(nr).arg(QLatin1String(name))), 1);
    prompts->seen.clear();
    a.Datei = Datei("kunden.csv", "30;Huber\r\n-5;Maier\r\n");
    EXPECT_FALSE(KundenimportEinfach(a, Db()).Ausgefuehrt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler : Zeile 2, Feld 1 (Kundennummer): „-5“ liegt nicht zwischen 0 und 2.147.483.647")));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenimport fertig")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 3);
}

// ---- The wizards, every source that holds text numbers ----

// The price list written by the export wizard as text columns in every format the import wizards read, and as
// the clipboard holds it.
struct TWeg {
    const char* name;
    TImportQuellformat format;
    QString datei;
    TImportZwischenablage ablage;
};

QList<TWeg> Wege(const QString& ordner, const QStringList& spaltenNamen, const std::function<QString(int, int)>& text, int zeilen) {
    QList<TExportSpalte> spalten;
    for (const QString& s : spaltenNamen)
        spalten << TExportSpalte{s, s, TSpaltenart::Text};
    TExportQuelle quelle;
    quelle.Zeilen = [zeilen] { return zeilen; };
    quelle.Wert = [spaltenNamen, text](int zeile, const QString& feld) { return QVariant(text(zeile, int(spaltenNamen.indexOf(feld)))); };
    auto datei = [&](TExportFormat format, const char* name) {
        TExportOptionen o;
        o.Format = format;
        o.Datei = ordner + QLatin1Char('/') + QLatin1String(name);
        return ExportiereTabelle(spalten, quelle, o).Datei;
    };
    return {{"text", TImportQuellformat::Csv, datei(TExportFormat::Text, "liste.csv"), {}},
            {"HTML", TImportQuellformat::Html, datei(TExportFormat::Html, "liste.html"), {}},
            {"Excel 97", TImportQuellformat::Xls, datei(TExportFormat::Xls, "liste.xls"), {}},
            {"Excel", TImportQuellformat::Xlsx, datei(TExportFormat::Excel, "liste.xlsx"), {}},
            {"Word", TImportQuellformat::Word, datei(TExportFormat::Word, "liste.docx"), {}},
            {"XML", TImportQuellformat::Xml, datei(TExportFormat::Xml, "liste.xml"), {}},
            {"clipboard", TImportQuellformat::Zwischenablage, {}, {{}, ExportText(spalten, quelle, {})}}};
}

TImportassistentAuftrag Auftrag(const TWeg& w, bool kunden) {
    TImportassistentAuftrag a = ImportassistentAusSession(kunden);
    a.Datei = w.datei;
    a.Format = w.format;
    a.Zwischenablage = w.ablage;
    a.Optionen.Textbegrenzer = QLatin1Char('"');
    a.Vorlageartikel = QStringLiteral("VORLAGE");
    return a;
}

TEST_P(ImportZahlwegeDb, TheArticleWizardStoresEverySpellingOfEverySourceAsMeant) {
    QStringList namen{QStringLiteral("Artikel"), QStringLiteral("Name_AR")};
    for (const TSpalte& s : kSpalten)
        namen << QLatin1String(s.name);
    const QList<TWeg> wege = Wege(home->path(), namen, [](int r, int s) {
        return s == 0 ? QStringLiteral("Z%1").arg(r + 1) : s == 1 ? QStringLiteral("Artikel %1").arg(r + 1) : QString::fromUtf8(kSpalten[s - 2].texte[r]);
    }, kZeilen);
    for (const TWeg& w : wege) {
        SCOPED_TRACE(w.name);
        ArtikelLeeren();
        prompts->seen.clear();
        TImportassistentAuftrag a = Auftrag(w, false);
        a.Zuordnung = {{"Artikel", 0}, {"Name_AR", 1}};
        for (int s = 0; s < 5; ++s)
            a.Zuordnung.append({QLatin1String(kPreise[s]), 2 + s});
        const TImportassistentErgebnis e = ArtikelimportAssistent(a, Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(e.Angefuegt, kZeilen);
        EXPECT_TRUE(prompts->SawText(kMeldungImportBeendet));
        for (int s = 0; s < 5; ++s)
            for (int r = 0; r < kZeilen; ++r)
                EXPECT_DOUBLE_EQ(Preis(r, kPreise[s]), kSpalten[s].wert[r]) << kSpalten[s].name << " " << kSpalten[s].texte[r];
    }
}

// Discounts of every source: English and German ones read as written; one beyond 100 % (a "1,234.56" that
// would turn every document of the customer negative) refuses the file with its line and field.
TEST_P(ImportZahlwegeDb, TheCustomerWizardReadsDiscountsAsWrittenAndRefusesOneBeyond100Percent) {
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Einmalkunde"}});
    const QStringList namen{QStringLiteral("Name_KU"), QStringLiteral("Rabatt"), QStringLiteral("Skontoprozent")};
    const char* const rabatte[] = {"2.5", "0.75", "-1.5", "1,234.56"};
    const char* const skonti[] = {"2,5", "1,25", "0,5", "3"};
    const char* const kunden[] = {"Bäckerei Größl", "Café Süß", "Gasthof Ölberg", "Irrtum"};
    for (const int zeilen : {3, 4}) {
        const QList<TWeg> wege = Wege(home->path(), namen, [&](int r, int s) {
            return QString::fromUtf8(s == 0 ? kunden[r] : s == 1 ? rabatte[r] : skonti[r]);
        }, zeilen);
        for (const TWeg& w : wege) {
            SCOPED_TRACE(QStringLiteral("%1, %2 rows").arg(QLatin1String(w.name)).arg(zeilen).toStdString());
            TQuery(Db(), QStringLiteral("delete from Kundenstamm where Kunde <> 0")).ExecSQL();
            prompts->seen.clear();
            TImportassistentAuftrag a = Auftrag(w, true);
            a.Zuordnung = {{"Name_KU", 0}, {"Rabatt", 1}, {"Skontoprozent", 2}};
            const TImportassistentErgebnis e = KundenimportAssistent(a, Db());
            if (zeilen == 4) {
                EXPECT_FALSE(e.Ausgefuehrt);
                ASSERT_FALSE(e.Fehler.isEmpty());
                // The title row is line 1 of a file; the XML file counts its rows.
                const int zeile = w.format == TImportQuellformat::Xml ? 4 : 5;
                EXPECT_EQ(e.Fehler.first(), QStringLiteral("Zeile %1, Feld 2 (Rabatt): „1,234.56“ liegt nicht zwischen -100 % und 100 %").arg(zeile))
                    << e.Fehler.first().toStdString();
                EXPECT_FALSE(prompts->SawText(kMeldungImportBeendet));
                EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 1);
                continue;
            }
            ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char(' ')).toStdString();
            const double rabatt[] = {2.5, 0.75, -1.5}, skonto[] = {2.5, 1.25, 0.5};
            for (int r = 0; r < 3; ++r) {
                const QString name = QString::fromUtf8(kunden[r]);
                EXPECT_DOUBLE_EQ(Wert(QStringLiteral("Kundenstamm"), QStringLiteral("Name_KU"), name, QStringLiteral("Rabatt")), rabatt[r]) << kunden[r];
                EXPECT_DOUBLE_EQ(Wert(QStringLiteral("Kundenstamm"), QStringLiteral("Name_KU"), name, QStringLiteral("Skontoprozent")), skonto[r]) << kunden[r];
            }
        }
    }
}

// What a column means beyond its type, for the values a workbook holds as numbers too: a VAT class, a flag, a
// quantity break, a price list, a negative minimum stock.
TEST_P(ImportZahlwegeDb, TheWizardsRefuseValuesOutsideTheirColumnsRange) {
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Einmalkunde"}});
    const struct {
        const char* spalte;
        const char* wert;
        bool kunden;
        const char* bereich;
    } faelle[] = {
        {"MWST", "7", false, "liegt nicht zwischen 1 und 4"},
        {"Aktiv", "-1", false, "liegt nicht zwischen 0 und 1"},
        {"Mindestbestand", "-2", false, "liegt nicht zwischen 0 und 999.999.999"},
        {"Betrag_Verminderung_1", "150", false, "liegt nicht zwischen 0 % und 100 %"},
        {"Artikelgruppe", "3000000000", false, "liegt nicht zwischen -2.147.483.648 und 2.147.483.647"},
        {"Preisliste", "9", true, "liegt nicht zwischen 1 und 6"},
        {"Skontoprozent", "100,5", true, "liegt nicht zwischen 0 % und 100 %"},
        {"Nettotage", "-14", true, "liegt nicht zwischen 0 und 2.147.483.647"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.spalte);
        const QString d = Datei("bereich.csv", (f.kunden ? QByteArray("Name_KU;") : QByteArray("Artikel;Name_AR;")) + f.spalte + "\r\n" +
                                                   (f.kunden ? QByteArray("Huber;") : QByteArray("B1;Bolzen;")) + f.wert + "\r\n");
        TImportassistentAuftrag a = ImportassistentAusSession(f.kunden);
        a.Datei = d;
        a.Vorlageartikel = QStringLiteral("VORLAGE");
        a.Zuordnung = NachNamen(ImportassistentQuellSpalten(a));
        const TImportassistentErgebnis e = f.kunden ? KundenimportAssistent(a, Db()) : ArtikelimportAssistent(a, Db());
        EXPECT_FALSE(e.Ausgefuehrt);
        ASSERT_FALSE(e.Fehler.isEmpty());
        EXPECT_EQ(e.Fehler.first(), QStringLiteral("Zeile 2, Feld %1 (%2): „%3“ %4")
                                        .arg(f.kunden ? 2 : 3)
                                        .arg(QLatin1String(f.spalte), QLatin1String(f.wert), QString::fromUtf8(f.bereich)))
            << e.Fehler.first().toStdString();
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ImportZahlwegeDb, AllDialects(), DialectParamName);

}  // namespace

#include "masterdata/artikeletiketten.h"

#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/report/report_test_util.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// Articles of two groups with a valid EAN-13, an 8-digit code, none, and a bottle with a base price.
class ArtikelEtikettenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        for (const auto& [nr, name] : {std::pair{1, "Getränke"}, std::pair{2, "Obst"}})
            InsertRow(Db(), QStringLiteral("Artikelgruppen"),
                      {{QStringLiteral("Artikelgruppe"), nr}, {QStringLiteral("Name_AG"), QString::fromUtf8(name)}});
        const struct {
            const char* nr;
            const char* name;
            int gruppe;
            const char* ean;
            double preis, nenn, basis;
        } artikel[] = {
            {"1001", "Rotwein", 1, "4006381333931", 6.00, 0.75, 1.0},
            {"1002", "Apfelsaft", 1, "", 2.50, 0, 0},
            {"1003", "Wasser", 1, "9780201379624", 0.80, 1.0, 1.0},
            {"2001", "Apfel", 2, "12345678", 0.40, 0, 0},
            {"2002", "Birne", 2, "4300000000007", 0.50, 0, 0},
        };
        for (const auto& a : artikel)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(a.nr)}, {QStringLiteral("Name_AR"), QString::fromUtf8(a.name)},
                       {QStringLiteral("Artikelgruppe"), a.gruppe}, {QStringLiteral("EANCode"), QString::fromLatin1(a.ean)},
                       {QStringLiteral("Preis1"), a.preis}, {QStringLiteral("Nennfuellmenge"), a.nenn},
                       {QStringLiteral("NennfuellmengeEH"), QStringLiteral("l")}, {QStringLiteral("Basismenge"), a.basis},
                       {QStringLiteral("BasismengeEH"), QStringLiteral("l")}});
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/ArtikelEtiketten.rtm"),
                    ReportTemplatePath(TArtikelEtiketten::kTemplateFile));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    QStringList Artikel(const TEtikettenDruck& druck) {
        TArtikelEtiketten e;
        e.Oeffnen(druck, Db());
        TReportPipeline* p = e.rp_artikeletiketten.Pipeline(QStringLiteral("pl_artikeletiketten"));
        QStringList out;
        for (int r = 0; p && r < p->RowCount(); ++r)
            out << p->Value(r, p->IndexOf(QStringLiteral("Artikel"))).toString();
        return out;
    }
    // Prints to a PDF file and returns it.
    QString Pdf(const TEtikettenDruck& druck, const QString& name) {
        TEtikettenAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = dir.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(DruckeArtikelEtiketten(druck, a, Db()));
        return a.PdfDatei;
    }
    static QString Zeilen(const QString& text) { return QString(text).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" ")); }
    QTemporaryDir dir;
};

TEST(ArtikelEtikettenRegeln, QueryTextsAndValidCodes) {
    TEtikettenDruck d;
    const struct {
        bool einzel;
        int barcode;
        const char* name;
    } faelle[] = {{false, ebEan13, "sql_artikeletikettengruppen"},
                  {false, ebKeiner, "sql_artikeletikettengruppenohne"},
                  {true, ebCode39, "sql_artikeletikettenartikel"},
                  {true, ebKeiner, "sql_artikeletikettenartikelohne"}};
    for (const auto& f : faelle) {
        d.EinzelArtikel = f.einzel;
        d.Barcode = f.barcode;
        const QString name = ArtikelEtikettenSqlName(d);
        EXPECT_EQ(name, QString::fromLatin1(f.name));
        EXPECT_EQ(ArtikelEtikettenSql(name).contains(QStringLiteral("EANCode <> ''")), f.barcode != ebKeiner) << f.name;
    }
    for (const char* gut : {"4006381333931", "4300000000007"})
        EXPECT_TRUE(IstGueltigerEan13(QString::fromLatin1(gut))) << gut;
    for (const char* schlecht : {"4006381333932", "12345678", "400638133393", "40063813339310", "400638133393x", ""})
        EXPECT_FALSE(IstGueltigerEan13(QString::fromLatin1(schlecht))) << schlecht;
}

TEST_P(ArtikelEtikettenTest, APrintWithABarcodeLeavesOutArticlesWithoutCode) {
    RV_REQUIRE_DB(*tdb);
    TEtikettenDruck d;
    EXPECT_EQ(Artikel(d), (QStringList{"1002", "1001", "1003", "2001", "2002"}).filter(QRegularExpression(QStringLiteral("^(?!1002)"))));
    d.Barcode = ebKeiner;
    EXPECT_EQ(Artikel(d), (QStringList{"1002", "1001", "1003", "2001", "2002"}));
    d.AlleGruppen = false;
    d.Gruppe = 2;
    EXPECT_EQ(Artikel(d), (QStringList{"2001", "2002"}));
    d.EinzelArtikel = true;
    d.Artikel = QStringLiteral("1002");
    EXPECT_EQ(Artikel(d), QStringList{QStringLiteral("1002")});
    d.Barcode = ebCode39;
    EXPECT_TRUE(Artikel(d).isEmpty());

    // Nothing to print: the message, no output.
    int ausgaben = 0;
    TEtikettenAusgabe a;
    a.Ausgeben = [&](TReport&) { ++ausgaben; };
    prompts->Expect(QStringLiteral("keine Daten für Druck!"));
    EXPECT_FALSE(DruckeArtikelEtiketten(d, a, Db()));
    // Five prints of one article are five runs of the report.
    d.Barcode = ebKeiner;
    a.Anzahl = 5;
    EXPECT_TRUE(DruckeArtikelEtiketten(d, a, Db()));
    EXPECT_EQ(ausgaben, 5);
}

TEST_P(ArtikelEtikettenTest, EveryPrintedEan13ScansAsTheArticlesCodeAndInvalidCodesPrintNone) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("pdftotext");
    TEtikettenDruck d;
    const QString pdf = Pdf(d, QStringLiteral("ean13.pdf"));
    const QStringList codes = DecodeCodes(pdf, dir.path());
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()),
              (QSet<QString>{QStringLiteral("EAN-13:4006381333931"), QStringLiteral("EAN-13:9780201379624"),
                             QStringLiteral("EAN-13:4300000000007")}))
        << codes.join(QLatin1Char('|')).toStdString();
    const QString text = Zeilen(PdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Gruppe: 1 Getränke"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gruppe: 2 Obst")));
    EXPECT_TRUE(text.contains(QStringLiteral("6,00 €")));
    // 0,75 l at 6,00 with a base quantity of 1 l; the water's fill quantity is its base quantity.
    EXPECT_TRUE(text.contains(QStringLiteral("0,75 l 1 l = 8,00"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral(" = ")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("0000000000000")));
}

TEST_P(ArtikelEtikettenTest, Code39CarriesEveryCodeAndTheArticlePageHasNoGroupHeader) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("pdftotext");
    TEtikettenDruck d;
    d.Barcode = ebCode39;
    d.AlleGruppen = false;
    d.Gruppe = 2;
    const QStringList codes = DecodeCodes(Pdf(d, QStringLiteral("code39.pdf")), dir.path());
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()),
              (QSet<QString>{QStringLiteral("CODE-39:12345678"), QStringLiteral("CODE-39:4300000000007")}))
        << codes.join(QLatin1Char('|')).toStdString();
    // "F4 voranstellen": the lower-case "s" goes in front as its full-ASCII pair, which scanners in
    // full-ASCII mode read back as "s" and plain readers as "+S".
    d.F4 = true;
    const QStringList f4 = DecodeCodes(Pdf(d, QStringLiteral("code39f4.pdf")), dir.path());
    EXPECT_EQ(QSet<QString>(f4.begin(), f4.end()),
              (QSet<QString>{QStringLiteral("CODE-39:+S12345678"), QStringLiteral("CODE-39:+S4300000000007")}))
        << f4.join(QLatin1Char('|')).toStdString();
    d.F4 = false;

    d.EinzelArtikel = true;
    d.Artikel = QStringLiteral("1001");
    d.Barcode = ebEan13;
    const QString pdf = Pdf(d, QStringLiteral("einzel.pdf"));
    const QString text = Zeilen(PdfText(pdf));
    EXPECT_FALSE(text.contains(QStringLiteral("Gruppe:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rotwein")));
    EXPECT_EQ(DecodeCodes(pdf, dir.path()), QStringList{QStringLiteral("EAN-13:4006381333931")});
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelEtikettenTest, AllDialects(), DialectParamName);

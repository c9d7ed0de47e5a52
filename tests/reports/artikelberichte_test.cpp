#include "reports/artikelberichte.h"

#include "../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "reports/frm_artikel_report.h"
#include "reports/frm_artikel_report_lager.h"
#include "reports/reports_instances.h"
#include "support/rulesdb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cmath>

namespace {

// Net and gross of a stored price by the firm's price kind, at the rate of the article's VAT key.
TEST(ArtikelPreisFelder, NetAndGrossByPriceKindAndKey) {
    TMwstSaetze s;
    s.MWST_A = 20;
    s.MWST_B = 10;
    s.MWST_C = 13;
    s.MWST_D = 0;
    const struct {
        double preis;
        int schluessel, preisart;
        double netto, brutto;
    } faelle[] = {
        {10, 1, 0, 10, 12},     // net stored, class A 20 %
        {12, 1, 1, 10, 12},     // gross stored
        {10, 2, 0, 10, 11},     // class B
        {113, 3, 1, 100, 113},  // class C
        {10, 4, 0, 10, 10},     // class D at 0 %
        {10, 0, 0, 10, 10},     // no class: 0 %
        {10, 7, 1, 10, 10},
    };
    for (const auto& f : faelle) {
        const TArtikelNettoBrutto nb = ArtikelNettoBrutto(f.preis, ArtikelMwstSatz(s, f.schluessel), f.preisart);
        EXPECT_NEAR(nb.Netto.toDouble(), f.netto, 1e-9) << f.preis << " key " << f.schluessel;
        EXPECT_NEAR(nb.Brutto.toDouble(), f.brutto, 1e-9) << f.preis << " key " << f.schluessel;
    }
    const TArtikelNettoBrutto anders = ArtikelNettoBrutto(10, 20, 2);
    EXPECT_TRUE(anders.Netto.isNull() && anders.Brutto.isNull());
    EXPECT_EQ(ArtikellistePreisfeld(apBrutto, 2), QStringLiteral("Preis2Brutto"));
    EXPECT_EQ(ArtikellistePreisfeld(apNetto, 6), QStringLiteral("Preis6Netto"));
}

// Articles in groups 1 and 2 and in the negative group -1; two VAT rate sets of firm 1, the newer valid from
// 1 July 2026; a size scheme naming sizes 1 to 5 only.
class ArtikelberichteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        SetFixedNow(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // the amounts as a German shop prints them
        Session().CurrentFirma = 1;
        Session().CurrentPreisart = 0;
        for (const auto& g : {std::pair{1, "Getränke"}, std::pair{2, "Textil"}, std::pair{-1, "Negativ"}})
            InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), g.first}, {QStringLiteral("Name_AG"), QString::fromUtf8(g.second)}});
        InsertRow(Db(), QStringLiteral("MWST"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("GueltigAb"), QDate(2020, 1, 1)},
                                                 {QStringLiteral("MWST_A"), 19}, {QStringLiteral("MWST_B"), 7}, {QStringLiteral("MWST_C"), 0}, {QStringLiteral("MWST_D"), 0}});
        InsertRow(Db(), QStringLiteral("MWST"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("GueltigAb"), QDate(2026, 7, 1)},
                                                 {QStringLiteral("MWST_A"), 20}, {QStringLiteral("MWST_B"), 10}, {QStringLiteral("MWST_C"), 13}, {QStringLiteral("MWST_D"), 0}});
        QVariantMap schema{{QStringLiteral("ID_GS"), 7}, {QStringLiteral("Name_GS"), QStringLiteral("Konfektion")}};
        const char* groessen[] = {"XS", "S", "M", "L", "XL"};
        for (int i = 0; i < 5; ++i)
            schema.insert(QStringLiteral("Bez%1").arg(i + 1), QString::fromLatin1(groessen[i]));
        InsertRow(Db(), QStringLiteral("Groessenschemas"), schema);
        Artikel("A1", 1, "Apfelsaft", "APFEL", 1, 1, 5, {{QStringLiteral("Preis2"), 10}, {QStringLiteral("Beschreibung_AR"), QStringLiteral("Naturtrüb gepresst")}});
        Artikel("A2", 1, "Zitronenlimo", "AAA", 2, 1, 0, {{QStringLiteral("Preis2"), 20}});
        Artikel("N1", -1, "Geheimartikel", "GEHEIM", 1, 1, 9, {{QStringLiteral("Preis2"), 99}});
        Artikel("T1", 2, "Hemd", "HEMD", 1, 1, 8, {{QStringLiteral("ID_GS"), 7}, {QStringLiteral("Lager1"), 1}, {QStringLiteral("Lager2"), 2},
                                                  {QStringLiteral("Lager3"), 3}, {QStringLiteral("Lager4"), 1}, {QStringLiteral("Lager5"), 1},
                                                  {QStringLiteral("Lager6"), 77}});
        Artikel("T2", 2, "Dienstleistung", "DIENST", 1, 0, 4, {});
        Artikel("T3", 2, "Hose", "HOSE", 1, 1, -2, {});
        dir.reset(new QTemporaryDir);
    }
    void TearDown() override {
        ClearFixedNow();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Artikel(const char* nr, int gruppe, const char* name, const char* such, int mwst, int lagerfuehrung, double bestand,
                 QVariantMap mehr) {
        mehr.insert({{QStringLiteral("Artikel"), QString::fromLatin1(nr)}, {QStringLiteral("Artikelgruppe"), gruppe},
                     {QStringLiteral("Name_AR"), QString::fromUtf8(name)}, {QStringLiteral("Suchbegriff"), QString::fromLatin1(such)},
                     {QStringLiteral("MWST"), mwst}, {QStringLiteral("Lagerfuehrung"), lagerfuehrung}, {QStringLiteral("Lagerbestand"), bestand},
                     {QStringLiteral("Preis1"), 2}, {QStringLiteral("Einkaufspreis"), 1}, {QStringLiteral("Einheit"), QStringLiteral("Stk")},
                     {QStringLiteral("Lagerort"), QStringLiteral("Regal %1").arg(QString::fromLatin1(nr))}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), mehr);
    }
    void Vorlagen() {
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        for (const char* name : {"Artikelliste.rtm", "Artikellagerbestand.rtm"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QString::fromLatin1(name), ReportTemplatePath(QString::fromLatin1(name)));
    }
    QString Pdf(const QString& name) const { return dir->path() + QLatin1Char('/') + name; }
    static void NachPdf(TReport& r, const QString& datei) {
        r.DeviceType = TReportDevice::PdfFile;
        r.TextFileName = datei;
    }
    std::unique_ptr<QTemporaryDir> dir;
};

TEST_P(ArtikelberichteTest, PriceListPrintsTheChosenPriceAtTodaysRate) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Vorlagen();
    TArtikellistenWahl w;
    w.Preisart = apBrutto;
    w.PreisNummer = 2;
    w.MitBeschreibung = true;
    w.Abschlusstext = QStringLiteral("Preise gültig bis auf Widerruf");
    TArtikelliste liste;
    ASSERT_TRUE(liste.Oeffnen(w, 1, 0, Now(), Db()));
    liste.LoadTemplate();
    NachPdf(liste.rp_artikelliste, Pdf(QStringLiteral("preise.pdf")));
    ASSERT_TRUE(liste.rp_artikelliste.Print());
    const QString text = PdfText(Pdf(QStringLiteral("preise.pdf")));
    for (const char* s : {"Artikel-Preisliste", "Datum :", "Artikelnr.", "Artikelbezeichnung", "Einheit", "Preis", "Gruppe:",
                          "Getränke", "Apfelsaft", "Naturtrüb gepresst", "Preise gültig bis auf Widerruf", "Seite"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Preis2 10 net, class A at today's 20 % (not the former 19 %); class B today 10 %.
    EXPECT_TRUE(text.contains(QStringLiteral("12,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("11,90")));
    EXPECT_TRUE(text.contains(QStringLiteral("22,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Geheimartikel")));
    // by search term: AAA before APFEL; each group on its own page
    EXPECT_LT(text.indexOf(QStringLiteral("Zitronenlimo")), text.indexOf(QStringLiteral("Apfelsaft")));
    EXPECT_EQ(PdfPageCount(Pdf(QStringLiteral("preise.pdf"))), 2);
}

// "mit Bilder": a picture found in BilderArchiv prints; a missing one leaves the line without a picture.
TEST_P(ArtikelberichteTest, PicturesPrintWhereTheFileIsFound) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdfimages");
    Vorlagen();
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(ProgramPath(QStringLiteral("BilderArchiv/saft.png"))));
    QSqlQuery(Db()).exec(QStringLiteral("update Artikelstamm set Bildpfad = ' saft.png ' where Artikel = 'A1'"));
    QSqlQuery(Db()).exec(QStringLiteral("update Artikelstamm set Bildpfad = 'fehlt.png' where Artikel = 'A2'"));
    const auto bilder = [&](bool mitBilder) {
        TArtikellistenWahl w;
        w.Gruppe = 1;
        w.MitBilder = mitBilder;
        TArtikelliste liste;
        EXPECT_TRUE(liste.Oeffnen(w, 1, 0, Now(), Db()));
        liste.LoadTemplate();
        const QString pdf = Pdf(mitBilder ? QStringLiteral("mit.pdf") : QStringLiteral("ohne.pdf"));
        NachPdf(liste.rp_artikelliste, pdf);
        EXPECT_TRUE(liste.rp_artikelliste.Print());
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Zitronenlimo")));
        // pdfimages lists two lines of heading, then one line per picture
        return int(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).trimmed().split(QLatin1Char('\n')).size()) - 2;
    };
    EXPECT_EQ(bilder(true), 1);
    EXPECT_EQ(bilder(false), 0);
}

// F5 in the group choice opens its list, in the price list and in the stock list.
TEST_P(ArtikelberichteTest, F5OpensTheGroupChoiceOfBothLists) {
    RV_REQUIRE_DB(*tdb);
    for (TArtikelReportRahmen* form : std::initializer_list<TArtikelReportRahmen*>{OeffneArtikelReport(), OeffneArtikelReportLager()}) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->ed_artikelgruppe->setFocus();
        QTest::keyClick(form->ed_artikelgruppe, Qt::Key_F5);
        EXPECT_TRUE(form->ed_artikelgruppe->view()->isVisible());
        form->ed_artikelgruppe->hidePopup();
        form->close();
    }
}

// The form with gross prices stored: "Nettopreis" takes the tax out; an empty group says so and prints nothing.
TEST_P(ArtikelberichteTest, PriceListFormWithGrossPrices) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Vorlagen();
    Session().CurrentPreisart = 1;
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 3}, {QStringLiteral("Name_AG"), QStringLiteral("Leer")}});
    QSqlQuery(Db()).exec(QStringLiteral("update Artikelstamm set Preis2 = 12 where Artikel = 'A1'"));
    QPointer<Tfrm_artikel_report> form = OeffneArtikelReport();
    ASSERT_EQ(form->ed_artikelgruppe->itemText(0), QStringLiteral("Alle Gruppen"));
    form->ed_artikelgruppe->setCurrentIndex(form->ed_artikelgruppe->findData(3));
    prompts->Expect(QStringLiteral("keine Daten für Druck!"));
    form->btn_vorschauClick();
    EXPECT_EQ(prompts->Remaining(), 0);

    form->ed_artikelgruppe->setCurrentIndex(form->ed_artikelgruppe->findData(1));
    form->rg_preisart->SetItemIndex(0);
    form->rg_preisliste->SetItemIndex(1);
    form->me_abschluss->setPlainText(QStringLiteral("Schlusswort"));
    const QString pdf = Pdf(QStringLiteral("netto.pdf"));
    form->AusgabeAnpassen = [&](TReport& r) {
        EXPECT_EQ(r.DeviceType, TReportDevice::Printer);
        NachPdf(r, pdf);
    };
    form->btn_druckenClick();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("10,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Schlusswort"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Naturtrüb")));  // descriptions were not asked for
    EXPECT_FALSE(form->Liste.Zeilen);  // the list query is open only during a print
    delete form.data();
}

TEST_P(ArtikelberichteTest, StockListShowsStockKeptArticlesAndOnlyTheNamedSizes) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Vorlagen();
    TArtikellistenWahl w;
    w.Sortierung = alsArtikelnummer;
    w.MitGroessenschema = true;
    TArtikellagerliste liste;
    ASSERT_TRUE(liste.Oeffnen(w, Db()));
    liste.LoadTemplate();
    NachPdf(liste.rp_artikelliste, Pdf(QStringLiteral("lager.pdf")));
    ASSERT_TRUE(liste.rp_artikelliste.Print());
    const QString text = PdfText(Pdf(QStringLiteral("lager.pdf")));
    for (const char* s : {"Artikel-Lagerbestand", "Lagerort", "Bestand", "EH", "Apfelsaft", "Zitronenlimo", "Hemd", "Hose", "Regal T1",
                          "Verkaufswert:", "Einkaufswert:", "Summe Verkaufswert:", "Summe Lagerbestand:", "XS", "XL"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Dienstleistung")));  // no stock keeping
    EXPECT_FALSE(text.contains(QStringLiteral("Geheimartikel")));
    EXPECT_FALSE(text.contains(QStringLiteral("77,00")));  // slot 6 has no name
    EXPECT_EQ(text.count(QStringLiteral("Größenbestand:")), 1);  // only the article with a scheme
    // Stock 5 + 0 + 8 - 2 = 11 at purchase price 1 and Preis1 2.
    EXPECT_TRUE(text.contains(QStringLiteral("11,00")) && text.contains(QStringLiteral("22,00"))) << text.toStdString();

    TArtikellistenWahl nur = w;
    nur.NurMitBestand = true;
    TArtikellagerliste positiv;
    ASSERT_TRUE(positiv.Oeffnen(nur, Db()));
    QStringList artikel;
    for (int r = 0; r < positiv.Zeilen->RowCount(); ++r)
        artikel << positiv.Zeilen->Value(r, positiv.Zeilen->IndexOf(QStringLiteral("Artikel"))).toString();
    EXPECT_EQ(artikel, (QStringList{QStringLiteral("A1"), QStringLiteral("T1")}));
}

// Many articles print through a window of rows: the statement runs once, forward, and the report sees every
// row in order.
TEST_P(ArtikelberichteTest, ListReadsItsRowsForwardThroughAWindow) {
    RV_REQUIRE_DB(*tdb);
    Vorlagen();
    for (int i = 0; i < 300; ++i)
        Artikel(qPrintable(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))), 2, "Massenartikel", qPrintable(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))), 1, 1, 1, {});
    TArtikelliste liste;
    ASSERT_TRUE(liste.Oeffnen(TArtikellistenWahl{}, 1, 0, Now(), Db()));
    ASSERT_EQ(liste.Zeilen->RowCount(), 305);
    liste.LoadTemplate();
    const auto doc = liste.rp_artikelliste.Prepare();
    ASSERT_TRUE(doc);
    EXPECT_EQ(liste.Zeilen->Durchlaeufe(), 1);
    QString alle;
    for (int p = 0; p < doc->pages.size(); ++p)
        alle += doc->Texts(p).join(QLatin1Char('|'));
    EXPECT_TRUE(alle.contains(QStringLiteral("M0000")) && alle.contains(QStringLiteral("M0299")));
    // a step back before the window reads again and still gives the right row
    EXPECT_EQ(liste.Zeilen->Value(0, liste.Zeilen->IndexOf(QStringLiteral("Artikel"))).toString(), QStringLiteral("A2"));
}

TEST_P(ArtikelberichteTest, MainMenuOpensBothLists) {
    RV_REQUIRE_DB(*tdb);
    RegisterReportsInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikel_report")));
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikel_report_lager")));
    QPointer<Tfrm_artikel_report> preise = frm_artikel_report;
    QPointer<Tfrm_artikel_report_lager> lager = frm_artikel_report_lager;
    ASSERT_TRUE(preise && lager);
    EXPECT_EQ(preise->windowTitle(), QStringLiteral("Artikel-Preisliste"));
    EXPECT_EQ(lager->windowTitle(), QStringLiteral("Artikel-Lagerbestand"));
    EXPECT_FALSE(preise->isModal());
    delete preise.data();
    delete lager.data();
}

// Both sort orders are served by an index in list order, so 100,000 articles need no sort in memory.
TEST(ArtikelberichteSqlite, ListQueriesReadThroughAnIndex) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("artikelberichte_plan"));
    {
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        CreateRulesTables(db);
        const QStringList sqls{ArtikellisteSql(alsSuchbegriff), ArtikellisteSql(alsArtikelnummer), ArtikellagerSql(alsSuchbegriff, true),
                               ArtikellagerSql(alsArtikelnummer, false)};
        for (const QString& sql : sqls) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(QStringLiteral("explain query plan ") + sql)) << q.lastError().text().toStdString();
            q.bindValue(QStringLiteral(":pvongruppe"), 0);
            q.bindValue(QStringLiteral(":pbisgruppe"), 32767);
            ASSERT_TRUE(q.exec());
            QString plan;
            while (q.next())
                plan += q.value(3).toString() + QLatin1Char('\n');
            EXPECT_TRUE(plan.contains(QStringLiteral("Artikelstamm USING INDEX"))) << plan.toStdString();
            EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("artikelberichte_plan"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelberichteTest, AllDialects(), DialectParamName);

}  // namespace

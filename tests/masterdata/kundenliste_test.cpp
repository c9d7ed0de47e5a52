/*
 * Tests the customer list from its query up to the printed page. Customers with lost group and
 * country rows are inserted first; the tests then run the query directly, print the report to a
 * PDF file and read its text back, press the form's buttons, and catch an address label in a
 * replaced printer output. The printing tests call Vorlage before they open a report, because it
 * puts the templates into the program's Reports folder.
 */
#include "masterdata/kundenliste.h"

#include "../core/report/report_test_util.h"
#include "core/paths.h"
#include "core/report/druckerwahl.h"
#include "core/report/report_files.h"
#include "core/startup.h"
#include "masterdata/frm_kundenliste.h"
#include "masterdata/frm_lieferanten.h"
#include "masterdata/masterdata_instances.h"
#include "masterdata/stammdaten.h"
#include "support/rulesdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The printed customer list of firm 1: groups 1 and 2, a customer whose group row is gone, one whose country
// row is gone, one with a negative group, and customers of firm 2.
class KundenlisteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 1}, {QStringLiteral("Name_KG"), QStringLiteral("Stamm")}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 2}, {QStringLiteral("Name_KG"), QStringLiteral("Handel")}});
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}, {QStringLiteral("Name_FI"), QStringLiteral("Velmar KG")}});
        // Customer 11 comes before 10 by search term but after it by number, which tells the two
        // sort orders apart. Group 9 and country 77 have no row of their own, so an inner join
        // would lose customers 13 and 14.
        const struct {
            int firma, kunde, gruppe, land;
            const char* name;
            const char* such;
        } kunden[] = {{1, 10, 1, 1, "Zander", "ZANDER"},   {1, 11, 1, 1, "Adler", "ADLER"},
                      {1, 12, 2, 1, "Berger", "BERGER"},   {1, 13, 9, 1, "Ohnegruppe", "OHNE"},
                      {1, 14, 2, 77, "Ohneland", "LAND"},  {1, 15, -1, 1, "Negativ", "NEG"},
                      {2, 20, 1, 1, "Fremdfirma", "FREMD"}};
        // The postcode is stored with blanks around it, yet list and label are expected to print
        // 8010 Graz. The phone number ends in the customer number, so 0316 11 on a page points to
        // Adler.
        for (const auto& k : kunden)
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{QStringLiteral("Firma"), k.firma}, {QStringLiteral("Kunde"), k.kunde}, {QStringLiteral("Kundengruppe"), k.gruppe},
                       {QStringLiteral("Land"), k.land}, {QStringLiteral("Name_KU"), QString::fromLatin1(k.name)},
                       {QStringLiteral("Suchbegriff"), QString::fromLatin1(k.such)}, {QStringLiteral("Strasse_Hnr"), QStringLiteral("Weg 1")},
                       {QStringLiteral("PLZ"), QStringLiteral(" 8010 ")}, {QStringLiteral("Ort"), QStringLiteral("Graz")},
                       {QStringLiteral("TelefonPrivat"), QStringLiteral("0316 %1").arg(k.kunde)}});
    }
    QList<int> Kunden(int gruppe, int sortierung, int firma = 1) {
        TQuery q(Db(), KundenlisteSql(sortierung));
        // kAlleGruppen becomes the range 0 to 32767; a single group uses its number for both ends.
        // Group -1 therefore lies outside the full range and is found only as -1 to -1.
        const bool alle = gruppe == kAlleGruppen;
        q.Param(QStringLiteral("pfirma"), firma)
            .Param(QStringLiteral("pvongruppe"), alle ? 0 : gruppe)
            .Param(QStringLiteral("pbisgruppe"), alle ? 32767 : gruppe);
        QList<int> out;
        for (q.Open(); !q.Eof(); q.Next())
            out << q.AsInteger(QStringLiteral("Kunde"));
        return out;
    }
    void Vorlage() {
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Kundenliste.rtm"), ReportTemplatePath(QStringLiteral("Kundenliste.rtm")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Adressetikette.rtm"), ReportTemplatePath(QStringLiteral("Adressetikette.rtm")));
    }
    QTemporaryDir dir;
};

// "Alle Gruppen" is 0 to 32767 of the current firm, by group then search term or number; a lost group or
// country row does not hide the customer.
TEST_P(KundenlisteTest, GroupRangeFirmAndSortOrder) {
    RV_REQUIRE_DB(*tdb);
    // The group comes first, then the search term: ADLER and ZANDER in group 1, BERGER and LAND in
    // group 2, then group 9. Sort order 1 goes by number within the group and swaps only 10 and
    // 11.
    EXPECT_EQ(Kunden(kAlleGruppen, 0), (QList<int>{11, 10, 12, 14, 13}));
    EXPECT_EQ(Kunden(kAlleGruppen, 1), (QList<int>{10, 11, 12, 14, 13}));
    EXPECT_EQ(Kunden(2, 0), (QList<int>{12, 14}));
    EXPECT_EQ(Kunden(-1, 0), QList<int>{15});  // only when chosen by itself
    EXPECT_EQ(Kunden(kAlleGruppen, 0, 2), QList<int>{20});
}

TEST_P(KundenlisteTest, PrintsGroupsWithTheirCustomers) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Vorlage();
    TKundenliste liste;
    ASSERT_TRUE(liste.Oeffnen(kAlleGruppen, 0, 1, Db()));
    liste.LoadTemplate();
    liste.rp_kundenliste.DeviceType = TReportDevice::PdfFile;
    liste.rp_kundenliste.TextFileName = dir.path() + QStringLiteral("/liste.pdf");
    ASSERT_TRUE(liste.rp_kundenliste.Print());
    // Each group starts a page: 1, 2, 9 (no group row).
    EXPECT_EQ(PdfPageCount(liste.rp_kundenliste.TextFileName), 3);
    const QString seite1 = PdfText(liste.rp_kundenliste.TextFileName, 1);
    for (const char* text : {"Kunden-Liste", "Datum :", "Kundennr.", "Gruppe:", "Stamm", "Adler", "Zander", "8010 Graz",
                             "Österreich", "Tel: 0316 11", "Mobil:", "Email:", "Fax:", "Seite"})
        EXPECT_TRUE(seite1.contains(QString::fromUtf8(text))) << text << "\n" << seite1.toStdString();
    EXPECT_LT(seite1.indexOf(QStringLiteral("Adler")), seite1.indexOf(QStringLiteral("Zander")));
    EXPECT_FALSE(seite1.contains(QStringLiteral("Berger")));
    // The groups print in the order 1, 2, 9, so customer 13 is on page 3 and customer 14 of group
    // 2 on page 2; neither lost row keeps them off the paper.
    EXPECT_TRUE(PdfText(liste.rp_kundenliste.TextFileName, 3).contains(QStringLiteral("Ohnegruppe")));
    EXPECT_TRUE(PdfText(liste.rp_kundenliste.TextFileName, 2).contains(QStringLiteral("Ohneland")));
}

TEST_P(KundenlisteTest, FormSaysWhenThereIsNothingToPrint) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Vorlage();
    // Group 3 has no customers. It is inserted before the form opens, so that the selection can
    // offer it.
    InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 3}, {QStringLiteral("Name_KG"), QStringLiteral("Leer")}});
    QPointer<Tfrm_kundenliste> form = OeffneKundenliste();
    ASSERT_EQ(form->ed_kundengruppe->itemText(0), QStringLiteral("Alle Gruppen"));
    form->ed_kundengruppe->setCurrentIndex(form->ed_kundengruppe->findData(3));
    // The expected message is announced before the click that raises it; nothing remaining
    // afterwards shows that it appeared.
    prompts->Expect(QStringLiteral("keine Daten für Druck!"));
    form->btn_vorschauClick();
    EXPECT_EQ(prompts->Remaining(), 0);

    form->ed_kundengruppe->setCurrentIndex(form->ed_kundengruppe->findData(2));
    const QString pdf = dir.path() + QStringLiteral("/gruppe2.pdf");
    // Gets the report of the print button before the output: it checks that the button aims at the
    // printer, then turns the output into a PDF file the test can read.
    form->AusgabeAnpassen = [&](TReport& r) {
        EXPECT_EQ(r.DeviceType, TReportDevice::Printer);
        r.DeviceType = TReportDevice::PdfFile;
        r.TextFileName = pdf;
    };
    form->btn_druckenClick();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Berger")) && text.contains(QStringLiteral("Handel"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Adler")));
    delete form.data();
}

// The label goes to the label printer with the firm's name and the customer's address.
TEST_P(KundenlisteTest, AddressLabelOfACustomer) {
    RV_REQUIRE_DB(*tdb);
    Vorlage();
    QStringList gedruckt;
    // The replaced output collects the label's texts instead of printing. A failed ASSERT in here
    // leaves only the lambda, so a wrong page count also shows as a missing entry in gedruckt.
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport& r) {
        EXPECT_EQ(r.PaperName, QStringLiteral("Custom"));
        ASSERT_EQ(doc.pages.size(), 1);
        gedruckt << doc.Texts(0).join(QLatin1Char('|'));
    });
    EXPECT_FALSE(PrintAdressetikette(1, 99, {}, Db()));  // not found: nothing printed
    EXPECT_TRUE(gedruckt.isEmpty());
    EXPECT_TRUE(PrintAdressetikette(1, 12, {}, Db()));
    // Put back before the next ASSERT, which would end the test on failure and leave a lambda
    // behind that refers to the destroyed gedruckt.
    SetDruckerAusgabe(vorher);
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_TRUE(gedruckt[0].contains(QStringLiteral("Berger")) && gedruckt[0].contains(QStringLiteral("8010 Graz")) &&
                gedruckt[0].contains(QStringLiteral("Velmar KG")))
        << gedruckt[0].toStdString();
}

// The main window's commands reach both forms through the openers the master data registers.
TEST_P(KundenlisteTest, TheMainMenuCommandsOpenTheCustomerListAndTheSuppliers) {
    RV_REQUIRE_DB(*tdb);
    // The forms are opened by class name, so their openers must be registered before the first
    // call.
    RegisterMasterdataInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_kundenliste")));
    QPointer<Tfrm_kundenliste> liste = frm_kundenliste;
    ASSERT_TRUE(liste);
    EXPECT_TRUE(liste->isVisible());
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_lieferanten")));
    QPointer<Tfrm_lieferanten> lieferanten = frm_lieferanten;
    ASSERT_TRUE(lieferanten);
    EXPECT_TRUE(lieferanten->isVisible());
    EXPECT_EQ(lieferanten->windowTitle(), QStringLiteral("LIEFERANTEN"));
    // Both windows are deleted here so that they do not stay open into the next test.
    delete lieferanten.data();
    delete liste.data();
}

// The TEST_P bodies run only through this line, once per dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, KundenlisteTest, AllDialects(), DialectParamName);

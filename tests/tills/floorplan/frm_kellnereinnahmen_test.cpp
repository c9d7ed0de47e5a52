// The takings views of the floor plan: "Kellnereinnahmen" with login and PIN or the waiter key, and the
// employees' takings of the open receipts and of one closing with the employee journal as PDF.

#include "core/report/report_test_util.h"

#include "core/clock.h"
#include "core/report/report_files.h"
#include "core/rules/angestelltenpin.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/startup.h"
#include "tills/floorplan/frm_kellnereinnahmen.h"
#include "tills/floorplan/frm_tageseinnahmenangestellte.h"
#include "support/rulesdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {

class KellnerEinnahmenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        prompts->AllowMessages();
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 5}, {"Name", "Max"}, {"BenutzerLogin", "max"}, {"PIN", HashAngestelltenPin("4711")}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 6}, {"Name", "Eva"}, {"BenutzerLogin", "eva"}, {"PIN", HashAngestelltenPin("1234")}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Bier"}});
        const QDateTime t(QDate(2025, 1, 1), QTime(20, 0));
        Beleg(1, t, 5, 0, {4.5, 8.0});  // 12.50 in two positions
        Beleg(2, t.addSecs(60), 5, 1, {7.3});
        Beleg(3, t.addSecs(-86400), 5, 0, {50.0}, 1, 4);  // taken by closing 4
        Beleg(4, t.addSecs(120), 6, 0, {3.0});
        k.Firma = 1;
        k.Kassa = 1;
        k.O.ed_firma = QStringLiteral("Linde");
    }
    void TearDown() override {
        SetKellnerschlossNummern({});
        SetKellnerschlossKnoepfe({});
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Beleg(int nummer, const QDateTime& erfassung, int ang, int zahlungsart, const QList<double>& preise, int status = 0, int abrechnung = 0) {
        double betrag = 0;
        for (double p : preise)
            betrag += p;
        int pos = 0;
        for (double p : preise)
            InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
                      {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", 1}, {"Periode_bv", 20250101}, {"Barverkauf_nr", nummer}, {"Position_X", ++pos},
                       {"Kassa", 1}, {"Erfassung", erfassung}, {"Status", status}, {"TagesabrechnungNummer", abrechnung}, {"Zahlungsart", zahlungsart},
                       {"BarBetrag", RoundToCents(betrag)}, {"Artikel", "BIER"}, {"Menge", 1.0}, {"Preis", p}, {"Rabatt", 0.0}, {"MwStProzent", 19.0},
                       {"AngNr", ang}, {"Angestellte", ang == 5 ? "Max" : "Eva"}, {"Tagesabrechnung", QDateTime(QDate(2024, 12, 31), QTime(23, 0))}});
    }

    std::unique_ptr<FixedClock> uhr;
    TAngestelltenAnsichtKontext k;
    int m_id = 0;
};

TEST_P(KellnerEinnahmenTest, AWaiterSeesHisOpenReceiptsAfterTheLogin) {
    Tfrm_kellnereinnahmen f(k);
    f.show();
    ASSERT_EQ(f.ed_benutzer->count(), 2);
    EXPECT_EQ(f.ed_benutzer->itemText(0), QStringLiteral("eva"));
    f.ed_benutzer->setCurrentText(QStringLiteral("max"));

    f.ed_passwort->setText(QStringLiteral("4712"));
    f.btn_eanzeigen->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Login fehlgeschlagen!\r\rÜberprüfen sie Benutzer- und Passworteingabe.")));
    EXPECT_EQ(f.ed_einkommen->text(), QStringLiteral("0"));

    f.ed_passwort->setText(QStringLiteral("47a1"));
    f.btn_eanzeigen->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("PIN-Code muß eine Zahl sein!")));

    // The keypad types the PIN, "CL" empties it.
    f.btn_cl->click();
    for (int z : {4, 7, 1, 1})
        f.btn_ziffer[z]->click();
    EXPECT_EQ(f.ed_passwort->text(), QStringLiteral("4711"));
    f.btn_eanzeigen->click();
    // 12.50 and 7.30; the closed receipt and the other waiter's are not his takings
    EXPECT_EQ(f.ed_einkommen->text(), QStringLiteral("19,80"));
}

TEST_P(KellnerEinnahmenTest, TheViewKeepsTheLastLoginAndTheKeySwitch) {
    {
        Tfrm_kellnereinnahmen f(k);
        f.show();
        f.ed_benutzer->setCurrentText(QStringLiteral("max"));
        f.cb_kellnerschlossverwenden->setChecked(true);
        f.close();
    }
    Tfrm_kellnereinnahmen f(k);
    f.show();
    EXPECT_EQ(f.ed_benutzer->currentText(), QStringLiteral("max"));
    EXPECT_TRUE(f.cb_kellnerschlossverwenden->isChecked());
    EXPECT_TRUE(f.ed_kellnerschloss->text().isEmpty());
}

TEST_P(KellnerEinnahmenTest, TheWaiterKeyLogsInWithoutAPin) {
    QStringList schloesser(20);
    schloesser[2] = QStringLiteral("0123456789ABCDEFOUT");
    SetKellnerschlossNummern([schloesser] { return schloesser; });
    Tfrm_kellnereinnahmen f(k);
    f.KnopfAngestellte = QStringList(20, QStringLiteral("-1"));
    f.KnopfAngestellte[2] = QStringLiteral("5");
    f.cb_kellnerschlossverwenden->setChecked(true);
    f.show();
    EXPECT_EQ(f.Schlossnummern, schloesser);

    // "OUT" alone and a text too long for any key are dropped.
    f.ed_kellnerschloss->setText(QStringLiteral("OUT"));
    EXPECT_TRUE(f.ed_kellnerschloss->text().isEmpty());
    f.ed_kellnerschloss->setText(QStringLiteral("0123456789ABCDEFOUTX"));
    EXPECT_TRUE(f.ed_kellnerschloss->text().isEmpty());
    EXPECT_TRUE(f.ed_einkommen->text().isEmpty());

    // An unknown key finds nobody.
    f.ed_kellnerschloss->setText(QStringLiteral("9999999999ABCDEFOUT"));
    EXPECT_EQ(f.ed_angestellter->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.ed_einkommen->text().isEmpty());

    // Lock 3 names button 3, the employee 5: his takings, no PIN written anywhere, the field ready again.
    f.ed_kellnerschloss->setText(QStringLiteral("0123456789abcdefOUT"));
    EXPECT_EQ(f.ed_angestellter->text(), QStringLiteral("3"));
    EXPECT_EQ(f.ed_benutzer->currentText(), QStringLiteral("max"));
    EXPECT_TRUE(f.ed_passwort->text().isEmpty());
    EXPECT_EQ(f.ed_einkommen->text(), QStringLiteral("19,80"));
    EXPECT_TRUE(f.ed_kellnerschloss->text().isEmpty());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%Login Benutzer: max für Einnahmen%'")), 1);

    // With the key lock's lists lock 3 names the button its list shows: here button 4, Eva.
    f.KnopfAngestellte[3] = QStringLiteral("6");
    SetKellnerschlossKnoepfe([](int schloss) { return schloss == 3 ? 4 : 0; });
    f.ed_kellnerschloss->setText(QStringLiteral("0123456789ABCDEFOUT"));
    EXPECT_EQ(f.ed_angestellter->text(), QStringLiteral("4"));
    EXPECT_EQ(f.ed_benutzer->currentText(), QStringLiteral("eva"));
    EXPECT_EQ(f.ed_einkommen->text(), QStringLiteral("3,00"));
    SetKellnerschlossKnoepfe({});

    // A button whose setting is broken is said.
    f.KnopfAngestellte[2] = QStringLiteral("x");
    f.ed_kellnerschloss->setText(QStringLiteral("0123456789ABCDEFOUT"));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("überprüfen sie die Angestellten in den Kasseneinstellungen!")));
}

TEST_P(KellnerEinnahmenTest, TheEmployeeViewsListTakingsAndPrintTheJournalAsPdf) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Artikeljournalangestellter.rtm"),
                            ReportTemplatePath(QStringLiteral("Artikeljournalangestellter.rtm"))));
    const QString ordner = home->file(QStringLiteral("Ablage"));
    QDir().mkpath(ordner);
    k.O.ed_tagesabrechnungen_pdf = QLatin1Char('"') + ordner + QStringLiteral("\" ");

    Tfrm_tageseinnahmenangestellte heute(k);
    ASSERT_EQ(heute.Zeilen().size(), 3);
    const QAbstractItemModel* m = heute.gr_einang->model();
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("Max"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("BARZAHLUNG"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("12,50"));
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("EC-CARD"));
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("Eva"));

    heute.btn_pdf->click();
    const QString datei = QDir(ordner).filePath(QStringLiteral("Artikeljournal Max2025_01_02 090000 .pdf"));
    ASSERT_TRUE(QFile::exists(datei)) << QDir(ordner).entryList(QDir::Files).join(',').toStdString();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("PDF wurde in \r") + ordner + QStringLiteral("\rerstellt")));
    const QString text = PdfText(datei).simplified();
    EXPECT_TRUE(text.contains(QLatin1String("Angestellter: Max"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Summe Gesamt € 19,80")));

    Tfrm_umsatzangestelltetagesabrechnung abschluss(k, 4);
    ASSERT_EQ(abschluss.Zeilen().size(), 1);
    EXPECT_DOUBLE_EQ(abschluss.Zeilen()[0].Umsatz, 50.0);
    EXPECT_EQ(abschluss.gr_einang->model()->index(0, 4).data().toString(), QStringLiteral("31.12.2024 23:00:00"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KellnerEinnahmenTest, AllDialects(), DialectParamName);

} // namespace

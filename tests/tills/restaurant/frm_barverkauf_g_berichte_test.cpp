// The restaurant till's print handlers of the closing reports and its openers of the takings views: the
// access level's right, the folder of the files, the closing chosen.

#include "../../core/report/report_test_util.h"
#include "../../core/report/rtf_lesen.h"

#include "core/clock.h"
#include "core/report/report_files.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QDir>
#include <QFile>

namespace {

class GastroBerichteKasseTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        prompts->AllowMessages();
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Tagesabrechnung_gastro_bonformat.rtm"),
                                ReportTemplatePath(QStringLiteral("Tagesabrechnung_gastro_bonformat.rtm"))));
        int id = 0;
        TGastroTestBeleg b;
        b.Erfassung = QDateTime(QDate(2025, 1, 1), QTime(20, 0));
        b.Posten = {{QStringLiteral("BIER"), 2, 4.0}};
        SpeichereGastroBeleg(Db(), id, b);
        kasse = new Tfrm_barverkauf_g;
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }
    Tfrm_barverkauf_g* kasse = nullptr;
    std::unique_ptr<FixedClock> uhr;
};

// The X report into a file is RTF (read back with UnRTF): it needs the right and its folder, names the file
// after the open day's time, and its sums add up: net and VAT make the gross, the cash block the till's cash.
TEST_P(GastroBerichteKasseTest, TheXReportNeedsItsRightAndAFolderForItsRtf) {
    RV_REQUIRE_UNRTF();
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    EXPECT_FALSE(kasse->DruckeXBon(TKassenDruck::TZiel::Rtf));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!")));

    kasse->ApplyZugang(TGastroZugang::EingeschraenktPlus);
    kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf = home->file(QStringLiteral("fehlt"));
    EXPECT_FALSE(kasse->DruckeXBon(TKassenDruck::TZiel::Rtf));
    EXPECT_TRUE(prompts->SawText(kAblageortFehlt));

    // With the cash book: 100.00 before the day, the opening cash of 20.00 typed after the first sale, the
    // sale's 8.00 and a withdrawal of 3.00.
    kasse->BerichtsOptionen.sw_kassenbuchg = true;
    const auto kassenzeile = [this](int id, const QTime& zeit, double ein, double aus, const QString& vorgang) {
        InsertRow(Db(), QStringLiteral("KassenbuchGastro"), {{"Firma", 1}, {"ID_Kassenbuch", id}, {"Datum", QDateTime(QDate(2025, 1, 1), zeit)},
                                                             {"EinnahmenBrutto", ein}, {"AusgabenBrutto", aus}, {"Zahlungsart", 0},
                                                             {"Belegnummer", QStringLiteral("h")}, {"Vorgang", vorgang}});
    };
    kassenzeile(1, QTime(8, 0), 100, 0, QStringLiteral("Kassenverkauf"));
    kassenzeile(2, QTime(20, 0), 8, 0, QStringLiteral("Kassenverkauf"));
    kassenzeile(3, QTime(20, 5), 20, 0, QStringLiteral("Anfangsbestand"));
    kassenzeile(4, QTime(20, 10), 0, 3, QStringLiteral("Privatentnahme"));
    const QString ordner = home->file(QStringLiteral("Ablage"));
    QDir().mkpath(ordner);
    kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf = QLatin1Char('"') + ordner + QLatin1Char('"');
    // a PDF asked for is the RTF of the report all the same
    ASSERT_TRUE(kasse->DruckeXBon(TKassenDruck::TZiel::Pdf));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), QStringList{QStringLiteral("Tagesabrechnunggastro 2025_01_02 090000 .rtf")});
    const QString text = RtfText(QDir(ordner).filePath(QStringLiteral("Tagesabrechnunggastro 2025_01_02 090000 .rtf"))).simplified();
    EXPECT_TRUE(text.contains(QLatin1String("Tagesabrechnung X-BON"))) << text.toStdString();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("RTF wurde in \r") + ordner));
    // "Summen Verkauf:" net, VAT, gross: recomputed from the receipt (8.00 gross at 19 %)
    const double netto = RoundToCents(8.0 / 1.19);
    const auto betrag = [](double wert) { return FormatFloat(QStringLiteral(",0.00"), wert); };
    const QString summen = betrag(netto) + QLatin1Char(' ') + betrag(8.0 - netto) + QLatin1Char(' ') + betrag(8.0);
    EXPECT_TRUE(text.contains(QStringLiteral("Summen Verkauf: ") + summen)) << summen.toStdString() << "\n" << text.toStdString();
    // the cash block: the opening cash as opening cash, the cash the till should hold 100 + 20 - 3 + 8
    const QList<QPair<QString, double>> block = {{QStringLiteral("Anfangsbestand: "), 120}, {QStringLiteral("Entnahmen: "), 3},
                                                 {QStringLiteral("Einlagen: "), 0}, {QStringLiteral("Barverkauf: "), 8},
                                                 {QStringLiteral("Kassensoll: "), 100 + 20 - 3 + 8}};
    for (const auto& [titel, wert] : block)
        EXPECT_TRUE(text.contains(titel + betrag(wert))) << QString(titel + betrag(wert)).toStdString() << "\n" << text.toStdString();

    // Another till has nothing to print.
    kasse->AbrechnungsOptionen.Kassennummer = QStringLiteral("2");
    EXPECT_FALSE(kasse->DruckeXBon(TKassenDruck::TZiel::Rtf));
    EXPECT_TRUE(prompts->SawText(kGastroKeineDruckdaten));
}

// The Z report of a closing into a file is RTF too, with the cash block the closing stored.
TEST_P(GastroBerichteKasseTest, TheZReportOfAClosingIsAnRtfFile) {
    RV_REQUIRE_UNRTF();
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Tagesabrechnung_w_gastro_bonformat.rtm"),
                            ReportTemplatePath(QStringLiteral("Tagesabrechnung_w_gastro_bonformat.rtm"))));
    int id = 100;
    TGastroTestBeleg b;
    b.Nummer = 2;
    b.Erfassung = QDateTime(QDate(2024, 12, 31), QTime(19, 0));
    b.Posten = {{QStringLiteral("WEIN"), 3, 5.5}};
    b.Status = 1;
    b.Abrechnung = 4;
    b.Abgerechnet = QDateTime(QDate(2024, 12, 31), QTime(23, 0));
    SpeichereGastroBeleg(Db(), id, b);
    kasse->BerichtsOptionen.sw_kassenbuchg = true;
    const QString ordner = home->file(QStringLiteral("Ablage"));
    QDir().mkpath(ordner);
    kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf = ordner;
    ASSERT_TRUE(kasse->DruckeZBon(1, 4, TKassenDruck::TZiel::Rtf));
    const QString datei = QDir(ordner).filePath(QStringLiteral("Tagesabrechnungastro 2025_01_02 090000 .rtf"));
    ASSERT_TRUE(QFile::exists(datei)) << QDir(ordner).entryList(QDir::Files).join(QLatin1Char(',')).toStdString();
    const QString text = RtfText(datei).simplified();
    EXPECT_TRUE(text.contains(QLatin1String("Tagesabrechnung Z-BON"))) << text.toStdString();
    EXPECT_TRUE(text.contains(FormatFloat(QStringLiteral(",0.00"), 16.5))) << text.toStdString();
    // stored with the closing: 100.00 at the start, 5.00 out, 30.00 in of which 16.50 were the cash sales
    const double soll = 100 - 5 + (30 - 16.5) + 16.5;
    EXPECT_TRUE(text.contains(QStringLiteral("Kassensoll: ") + FormatFloat(QStringLiteral(",0.00"), soll))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Anfangsbestand: ") + FormatFloat(QStringLiteral(",0.00"), 100))) << text.toStdString();
}

TEST_P(GastroBerichteKasseTest, TheTakingsOfAClosingNeedAClosingAndFullAccess) {
    kasse->btn_umsatzangestelltetagesabrechnungClick(std::nullopt, std::nullopt);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("keine Tagesabrechnung!")));
    kasse->ApplyZugang(TGastroZugang::EingeschraenktPlus);
    kasse->btn_umsatzangestellteClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroBerichteKasseTest, AllDialects(), DialectParamName);

} // namespace

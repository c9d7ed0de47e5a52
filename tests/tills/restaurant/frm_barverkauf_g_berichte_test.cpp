// The restaurant till's print handlers of the closing reports and its openers of the takings views: the
// access level's right, the PDF folder, the closing chosen.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/report/report_files.h"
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

TEST_P(GastroBerichteKasseTest, TheXReportNeedsItsRightAndAFolderForThePdf) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    EXPECT_FALSE(kasse->DruckeXBon(TKassenDruck::TZiel::Pdf));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!")));

    kasse->ApplyZugang(TGastroZugang::EingeschraenktPlus);
    kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf = home->file(QStringLiteral("fehlt"));
    EXPECT_FALSE(kasse->DruckeXBon(TKassenDruck::TZiel::Pdf));
    EXPECT_TRUE(prompts->SawText(kAblageortFehlt));

    const QString ordner = home->file(QStringLiteral("Ablage"));
    QDir().mkpath(ordner);
    kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf = QLatin1Char('"') + ordner + QLatin1Char('"');
    ASSERT_TRUE(kasse->DruckeXBon(TKassenDruck::TZiel::Pdf));
    const QString datei = QDir(ordner).filePath(QStringLiteral("Tagesabrechnung 2025_01_02 090000 .pdf"));
    ASSERT_TRUE(QFile::exists(datei));
    EXPECT_TRUE(PdfText(datei).contains(QLatin1String("Tagesabrechnung X-BON")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("PDF wurde in \r") + ordner));

    // Another till has nothing to print.
    kasse->AbrechnungsOptionen.Kassennummer = QStringLiteral("2");
    EXPECT_FALSE(kasse->DruckeXBon(TKassenDruck::TZiel::Pdf));
    EXPECT_TRUE(prompts->SawText(kGastroKeineDruckdaten));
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

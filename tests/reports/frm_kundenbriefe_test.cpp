#include "reports/frm_kundenbriefe.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report_files.h"
#include "support/rulesdb.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace {
class KundenbriefeFormTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        SetFixedNow(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Kundenbrief.rtm"), ReportTemplatePath(QStringLiteral("Kundenbrief.rtm")));
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Schlosserei Eisen"}});
        InsertRow(Db(), "Kundengruppen", {{"Kundengruppe", 0}, {"Name_KG", "Standard"}});
        for (auto [nr, name, mail] : {std::tuple{10, "Anton Ahorn", "a@example.at"}, std::tuple{11, "Berta Birke", ""},
                                      std::tuple{12, "Carl Ceder", "c@example.at"}})
            InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", nr}, {"Name_KU", name}, {"Kundengruppe", 0}, {"EMail1", mail}});
        m_vorher = SetDruckerAusgabe([this](const TReportDocument&, const TReport&) { ++m_jobs; });
        f = new Tfrm_kundenbriefe;
    }
    void TearDown() override {
        delete f;
        SetDruckerAusgabe(m_vorher);
        SetFixedNow(QDateTime());
        RulesDbTest::TearDown();
    }
    Tfrm_kundenbriefe* f = nullptr;
    int m_jobs = 0;
    TDruckerAusgabe m_vorher;
};

TEST_P(KundenbriefeFormTest, SavingTwiceKeepsOneRowWithTheSecondText) {
    f->ed_kunde->setText(QStringLiteral("11"));
    f->ed_brieftitel->setText(QStringLiteral("Mahnung"));
    f->me_brieftext->setPlainText(QStringLiteral("erste Fassung"));
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    f->me_brieftext->setPlainText(QStringLiteral("zweite Fassung"));
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 1);
    const TKundenbrief b = KundenbriefLesen(1, Db());
    EXPECT_TRUE(b.BriefText.contains(QStringLiteral("zweite Fassung")));
    EXPECT_EQ(b.Variante, 0);
    EXPECT_EQ(b.KundenListe, QStringList{"11"});
    EXPECT_TRUE(b.EmailAdressen.isEmpty());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KundenbriefeFormTest, AMassLetterToThreeTickedCustomersIsStoredThenPrintedOncePerCustomer) {
    ASSERT_EQ(f->gr_kunden->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        f->gr_kundenCellClick(r, 0);
    EXPECT_EQ(f->pc_variante->currentWidget(), f->ts_gewaehlte);
    f->ed_brieftitel->setText(QStringLiteral("Sommerfest"));
    f->me_brieftext->setPlainText(QStringLiteral("Einladung"));
    prompts->Expect(QStringLiteral("Briefe für alle links ausgewählten Kunden drucken?"), mrYes);
    f->btn_briefdruckenClick();
    EXPECT_EQ(m_jobs, 3);
    const TKundenbrief b = KundenbriefLesen(1, Db());
    EXPECT_EQ(b.Variante, 1);
    EXPECT_EQ(b.KundenListe, (QStringList{"10", "11", "12"}));
    EXPECT_EQ(b.EmailAdressen, (QStringList{"a@example.at", "c@example.at"}));
    EXPECT_TRUE(f->ed_briefnummer->text().isEmpty());  // printing starts a new letter
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KundenbriefeFormTest, DeletingOldLettersAsksTwiceWithinAYear) {
    struct Case {
        int tage;
        int fragen;
    } cases[] = {{359, 2}, {360, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tage);
        f->ed_briefeloeschen->setText(Now().date().addDays(-c.tage).toString(QStringLiteral("dd.MM.yyyy")));
        prompts->Expect(QStringLiteral("Briefe wirklich löschen ?"), mrYes);
        if (c.fragen == 2)
            prompts->Expect(QStringLiteral("Briefe die nicht älter als ein Jahr sind"), mrYes);
        prompts->Expect(QStringLiteral("Daten wurden gelöscht."));
        f->btn_briefeloeschenClick();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    f->ed_briefeloeschen->setText(QStringLiteral("31.02.2026"));
    prompts->Expect(QStringLiteral("kein gültiges Datum!"));
    f->btn_briefeloeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, KundenbriefeFormTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

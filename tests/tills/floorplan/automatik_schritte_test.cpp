// The floor plan's clock running the restaurant till's own steps, as wired at the plan's opening: the
// article journals written as PDF files, a folder that does not exist ending the run with its log row, and the
// month receipt settled on its table after the day's journal.

#include "core/report/report_test_util.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_automatik.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/gasthaus_testdaten.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/kassengeraete.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QTimer>

namespace {

// The last second of a month's last day, so that the daily and the monthly steps fall due in the
// same run.
const QDateTime kAlarm(QDate(2025, 1, 31), QTime(23, 59, 59));

// Puts up what the steps reach for when the clock rings: the report template, one receipt of the
// day, the target folder and the till's form. The clock stands at noon until a test moves it to
// the alarm.
class PlanSchritteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        if (!HaveTool("pdftotext"))
            GTEST_SKIP() << "pdftotext is missing";
        // File names and printed numbers depend on the locale: the tests expect Januar in a name
        // and 12,00 in the text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 31), QTime(12, 0)));
        // Ticks and paths saved by an earlier plan would otherwise be read back and add steps a
        // test did not ask for.
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        LegeGastroBerichtsstammAn(Db());
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/ArtikeljournalGastro.rtm"), ReportTemplatePath(QStringLiteral("ArtikeljournalGastro.rtm"))));
        int id = 0;
        TGastroTestBeleg b;
        b.Erfassung = QDateTime(QDate(2025, 1, 31), QTime(20, 0));
        // Three at 4.00, found again in the journal as 3,00 pieces and 12,00.
        b.Posten = {{QStringLiteral("BIER"), 3, 4.0}};
        SpeichereGastroBeleg(Db(), id, b);
        ordner = home->file(QStringLiteral("Journale"));
        QDir().mkpath(ordner);
        frm_barverkauf_g = new Tfrm_barverkauf_g;
        frm_barverkauf_g->AbrechnungsOptionen.Kassennummer = QStringLiteral("1");
    }
    void TearDown() override {
        // The plan goes first, because its clock runs steps that work with the till's form deleted
        // after it.
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // The plan with both journals ticked into `journale`, its switch-off replaced, rung at the alarm.
    void Klingeln(const QString& journale) {
        plan = new Tfrm_tischeverwaltung;
        TAutomatikSeite& s = *plan->ts_automatisation;
        s.cb_artikeljournaltaeglich->setChecked(true);
        s.cb_artikeljournalmonatstarten->setChecked(true);
        s.cb_autoshutdown->setChecked(true);
        s.ed_pdf_artikeljournal->setText(journale);
        // Must be replaced before the clock can ring, since the ticked switch-off would otherwise
        // reach the machine running the tests.
        plan->Herunterfahren = [] {};
        // Shown while it is still noon, then the time is moved and the check called by hand, so
        // the test does not wait for a timer.
        plan->FormShow();
        uhr->Set(kAlarm);
        plan->cl_automatisation->Pruefen();
    }
    // Hidden files are listed too, so a leftover of that kind would make the comparison fail. The
    // list is sorted by name and says nothing about the order of writing.
    QStringList Dateien() const { return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    QString ordner;
};

TEST_P(PlanSchritteTest, TheClockWritesTheTillsJournalsOnTheMonthsLastDay) {
    // The path is given in quotation marks to show that the steps take them off.
    Klingeln(QLatin1Char('"') + ordner + QLatin1Char('"'));
    EXPECT_EQ(Dateien(), (QStringList{QStringLiteral("Artikeljournal_31.01.2025.pdf"), QStringLiteral("Artikeljournal_Januar.pdf")}));
    for (const QString& datei : Dateien())
        EXPECT_TRUE(PdfText(QDir(ordner).filePath(datei)).simplified().contains(QLatin1String("bier 3,00 Stk 12,00"))) << datei.toStdString();
    // The timer for the switch-off runs only after a run that went through; the next test shows it
    // idle after a failure.
    EXPECT_TRUE(plan->ti_herunterfahren->isActive());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Automatisation%'")), 0);
}

TEST_P(PlanSchritteTest, AMissingFolderEndsTheRunWithTheClocksLogRow) {
    Klingeln(home->file(QStringLiteral("fehlt")));
    EXPECT_TRUE(Dateien().isEmpty());
    EXPECT_FALSE(plan->ti_herunterfahren->isActive());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung like 'Fehler Automatisation GastrokasseAblageort existiert nicht%'")),
              1);
    // A step that failed must not be marked as done, or it would count as finished for that day
    // although no journal was written.
    EXPECT_FALSE(AutomatikSchrittErledigt(1, 1, kSchrittJournalTag, kAlarm.date(), Db()));
}

TEST_P(PlanSchritteTest, OnTheMonthsLastDayTheMonthReceiptFollowsTheJournals) {
    // the settlement's firm, numbers and rates in place of the journal's; the plan draws no table without a type
    TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
    LegeGasthausAn(Db(), 16);
    TQuery(Db(), QStringLiteral("delete from GastroObjekte")).ExecSQL();
    KopiereGastroVorlagen();
    // Sets up its own plan instead of using Klingeln, as it needs other ticks: the monthly journal
    // stays off, and so does the switch-off, which is why nothing is replaced here.
    plan = new Tfrm_tischeverwaltung;
    TAutomatikSeite& s = *plan->ts_automatisation;
    s.cb_artikeljournaltaeglich->setChecked(true);
    s.cb_monatsabrechnungstarten->setChecked(true);
    s.ed_pdf_artikeljournal->setText(ordner);
    s.ed_pdf_monatsabrechnung->setText(ordner);
    // The table the month receipt is booked on; the row looked up below carries the same number.
    s.ed_tisch_rksv->setText(QStringLiteral("998"));
    plan->FormShow();
    uhr->Set(kAlarm);
    plan->cl_automatisation->Pruefen();
    EXPECT_EQ(Dateien(), (QStringList{QStringLiteral("Artikeljournal_31.01.2025.pdf"), QStringLiteral("Monatsbeleg_Januar.pdf")}));
    // The month receipt is a sale with an amount of zero, booked under the name of the automation
    // instead of an employee.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"),
                        QStringLiteral("Tischnummer = 998 and Artikel = 'MONATSBELEG' and Angestellte = 'Automatisation' and BarBetrag = 0")),
              1);
    // Marked under the date of the alarm, so the same step can be recognised as done for that day.
    EXPECT_TRUE(AutomatikSchrittErledigt(1, 1, kSchrittMonatsbeleg, kAlarm.date(), Db()));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PlanSchritteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

// The floor plan's timed jobs under the fixed clock: the automation clock armed by its ticks and rung at its
// time, the wait for an open write and for the switch-off, the next opening's report, the TSE's time update
// and self-test against the software TSE of tools/, and the drawer button.

#include "core/clock.h"
#include "core/data/transaction.h"
#include "core/report/report.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QSettings>
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_automatik.h"
#include "support/rulesdb.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/kassengeraete.h"
#include "tills/tsetest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

const QDateTime kMittag(QDate(2025, 1, 31), QTime(12, 0));
const QDateTime kAlarm(QDate(2025, 1, 31), QTime(23, 59, 59));

class PlanAutomatikTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kMittag);
        // the plan's stored settings of earlier tests would override the ticks set here
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        frm_barverkauf_g = new Tfrm_barverkauf_g;
    }
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        tse.reset();
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // A plan whose automation page has the given ticks, with steps that only say that they ran.
    Tfrm_tischeverwaltung* Plan(const std::function<void(TAutomatikSeite&)>& haken) {
        plan = new Tfrm_tischeverwaltung;
        haken(*plan->ts_automatisation);
        plan->AutomatikSchritte.Tagesabrechnung = [this] { lauf << QStringLiteral("Tagesabrechnung"); };
        plan->AutomatikSchritte.JournalTag = [this](const QString&, const QDate&) { lauf << QStringLiteral("JournalTag"); };
        plan->AutomatikSchritte.JournalMonat = [this](const QString&, const QDate&) { lauf << QStringLiteral("JournalMonat"); };
        plan->AutomatikSchritte.Monatsbeleg = [this](const QString&, const QString& tisch, const QDate&) {
            lauf << QStringLiteral("Monatsbeleg ") + tisch;
        };
        plan->Herunterfahren = [this] { lauf << QStringLiteral("Herunterfahren"); };
        plan->FormShow();
        return plan;
    }
    // The clock looks at the time as its timer would.
    void Klingeln(const QDateTime& wann) {
        uhr->Set(wann);
        plan->cl_automatisation->Pruefen();
    }
    int Zeilen(const QString& text) {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1'").arg(text));
    }

    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<TTseDienst> tse;
    QPointer<Tfrm_tischeverwaltung> plan;
    QStringList lauf;
};

TEST_P(PlanAutomatikTest, TheClockRingsAtItsTimeAndTheSwitchOffFollowsAfterItsWait) {
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite& s) {
        s.cb_tagesabrechnungstarten->setChecked(true);
        s.cb_artikeljournaltaeglich->setChecked(true);
        s.cb_monatsabrechnungstarten->setChecked(true);
        s.ed_tisch_rksv->setText(QStringLiteral("998"));
        s.cb_autoshutdown->setChecked(true);
    });
    ASSERT_TRUE(p->cl_automatisation->IstScharf());
    EXPECT_EQ(p->cl_automatisation->Alarmzeit(), QTime(23, 59, 59));
    Klingeln(kAlarm.addSecs(-1));
    EXPECT_TRUE(lauf.isEmpty());
    Klingeln(kAlarm);
    EXPECT_EQ(lauf, (QStringList{QStringLiteral("Tagesabrechnung"), QStringLiteral("JournalTag"), QStringLiteral("Monatsbeleg 998")}));
    // the five minutes are a timer: the plan answers meanwhile, and only its end switches off
    ASSERT_TRUE(p->ti_herunterfahren->isActive());
    EXPECT_EQ(p->ti_herunterfahren->interval(), 300000);
    p->ti_herunterfahrenTimer();
    EXPECT_EQ(lauf.last(), QStringLiteral("Herunterfahren"));
    // once a day: a second look the same night rings no more
    lauf.clear();
    Klingeln(kAlarm.addSecs(0));
    EXPECT_TRUE(lauf.isEmpty());
}

TEST_P(PlanAutomatikTest, TheDailyJournalAloneArmsNoClock) {
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite& s) { s.cb_artikeljournaltaeglich->setChecked(true); });
    EXPECT_FALSE(p->cl_automatisation->IstScharf());
    Klingeln(kAlarm);
    EXPECT_TRUE(lauf.isEmpty());
}

TEST_P(PlanAutomatikTest, AnAlarmDuringAnOpenWriteWaitsForItsEnd) {
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite& s) { s.cb_tagesabrechnungstarten->setChecked(true); });
    {
        TTransaktion abrechnung(MainDb());
        Klingeln(kAlarm);
        EXPECT_TRUE(lauf.isEmpty());
        EXPECT_TRUE(p->ti_automatisationwarten->isActive());
        // still open at the next look: it waits on
        p->AutomatisationNachholen();
        EXPECT_TRUE(lauf.isEmpty());
        abrechnung.Commit();
    }
    p->AutomatisationNachholen();
    EXPECT_EQ(lauf, QStringList{QStringLiteral("Tagesabrechnung")});
    p->AutomatisationNachholen();
    EXPECT_EQ(lauf.size(), 1);
}

TEST_P(PlanAutomatikTest, AnErrorStopsTheRunAndAnOccupiedMonthTableIsShownAtTheNextOpening) {
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 999}, {"Position_X", 1}, {"Artikel", "COLA"}, {"Preis", 3.5},
                                                         {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}});
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite& s) {
        s.cb_monatsabrechnungstarten->setChecked(true);
        s.cb_autoshutdown->setChecked(true);
    });
    Klingeln(kAlarm);
    EXPECT_TRUE(lauf.isEmpty());
    EXPECT_TRUE(p->ti_herunterfahren->isActive());
    delete plan;

    uhr->Set(kMittag);
    prompts->Expect(kMonatsbelegTischBelegt.arg(QStringLiteral("999")));
    Plan([](TAutomatikSeite& s) {
        s.cb_tagesabrechnungstarten->setChecked(true);
        s.cb_artikeljournaltaeglich->setChecked(true);
        s.cb_artikeljournalmonatstarten->setChecked(true);
        s.cb_autoshutdown->setChecked(true);
    });
    EXPECT_EQ(prompts->Remaining(), 0);
    plan->AutomatikSchritte.JournalTag = [this](const QString&, const QDate&) {
        lauf << QStringLiteral("JournalTag");
        throw ETestException(QStringLiteral("Platte voll"));
    };
    Klingeln(kAlarm);
    EXPECT_EQ(lauf, (QStringList{QStringLiteral("Tagesabrechnung"), QStringLiteral("JournalTag")}));
    EXPECT_FALSE(plan->ti_herunterfahren->isActive());
    EXPECT_EQ(Zeilen(QStringLiteral("Fehler Automatisation GastrokassePlatte voll")), 1);
}

// The plan with a started software TSE on the till.
class PlanTseTest : public PlanAutomatikTest {
protected:
    void SetUp() override {
        PlanAutomatikTest::SetUp();
        if (IsSkipped())
            return;
        ordner = home->file(QStringLiteral("tse"));
        tse = StarteSoftwareTse(ordner);
        ASSERT_TRUE(TseLaeuft(tse.get()));
        frm_barverkauf_g->GastroTSE = tse.get();
        frm_barverkauf_g->RundenOptionen.sw_kassensichv = true;
    }
    // The TSE's clock as a transaction started now shows it (after a self-test of the driver alone, which sets
    // no time: a failed test leaves the TSE refusing transactions).
    QDateTime TseZeit() {
        EXPECT_EQ(tse->Treiber().RunSelfTest(QStringLiteral("KASSE1")), 0);
        const TTransaktionStart s = tse->StartTransaction(QStringLiteral("KASSE1"), {}, QStringLiteral("Kassenbeleg-V1"));
        EXPECT_EQ(s.ResultCode, 0);
        return QDateTime::fromSecsSinceEpoch(s.LogTime);
    }
    QString ordner;
};

TEST_P(PlanTseTest, TheTimersRunWhileTheTseIsOnAndTheTimeUpdateLogsEveryTick) {
    frm_barverkauf_g->Optionen.ed_zeitaktualisieren = 999;  // too short: the hour instead
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite&) {});
    EXPECT_EQ(frm_barverkauf_g->Optionen.ed_zeitaktualisieren, 3600000);
    EXPECT_TRUE(p->ti_zeitaktualisieren->isActive());
    EXPECT_EQ(p->ti_zeitaktualisieren->interval(), 3600000);
    EXPECT_TRUE(p->ti_SelfTest->isActive());
    EXPECT_EQ(p->ti_SelfTest->interval(), 86400000);

    const int vorher = Zeilen(QStringLiteral("SetTime"));
    p->ti_zeitaktualisierenTimer();
    EXPECT_EQ(Zeilen(QStringLiteral("SetTime")), vorher + 1);
    // a failing update still leaves its row
    TseSchalter(ordner, "worm_transaction_openStore=3\n");
    p->ti_zeitaktualisierenTimer();
    EXPECT_EQ(Zeilen(QStringLiteral("SetTime")), vorher + 2);

    // 1000 ms is kept; without "Zeit aktualisieren" only the self-test runs; without the TSE neither
    delete plan;
    frm_barverkauf_g->Optionen.ed_zeitaktualisieren = 1000;
    frm_barverkauf_g->Optionen.cb_zeitaktualisieren = false;
    p = Plan([](TAutomatikSeite&) {});
    EXPECT_EQ(p->ti_zeitaktualisieren->interval(), 1000);
    EXPECT_FALSE(p->ti_zeitaktualisieren->isActive());
    EXPECT_TRUE(p->ti_SelfTest->isActive());
    delete plan;
    frm_barverkauf_g->RundenOptionen.sw_kassensichv = false;
    p = Plan([](TAutomatikSeite&) {});
    EXPECT_FALSE(p->ti_zeitaktualisieren->isActive());
    EXPECT_FALSE(p->ti_SelfTest->isActive());
}

TEST_P(PlanTseTest, AFailingSelfTestIsLoggedByNameAndSetsNoTime) {
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite&) {});
    const QDateTime gestellt = Now();  // the start set the TSE's clock
    uhr->Set(gestellt.addDays(400));
    TseSchalter(ordner, "worm_tse_runSelfTest=3\n");
    p->ti_SelfTestTimer();
    EXPECT_EQ(Zeilen(QStringLiteral("Fehler tse_runSelfTest:ERROR_IO")), 1);
    TseSchalter(ordner, "");
    EXPECT_LT(std::abs(TseZeit().secsTo(gestellt)), 3600);

    p->ti_SelfTestTimer();
    EXPECT_EQ(Zeilen(QStringLiteral("Fehler tse_runSelfTest:ERROR_IO")), 1);
    EXPECT_LT(std::abs(TseZeit().secsTo(gestellt.addDays(400))), 3600);
}

TEST_P(PlanAutomatikTest, TheDrawerButtonPrintsTheEmptyPageOnTheReceiptPrinter) {
    QStringList gedruckt;
    const TDruckerAusgabe vorher =
        SetDruckerAusgabe([&gedruckt](const TReportDocument&, const TReport& r) { gedruckt << r.PrinterName; });
    frm_barverkauf_g->Drucker.Slots[1].Drucker = QStringLiteral("Bon");
    frm_barverkauf_g->Drucker.Rollen = {1, 0, 0, 0, 0};
    Tfrm_tischeverwaltung* p = Plan([](TAutomatikSeite&) {});
    p->btn_kassenlade->click();
    SetDruckerAusgabe(vorher);
    EXPECT_EQ(gedruckt, QStringList{QStringLiteral("Bon")});
}

INSTANTIATE_TEST_SUITE_P(Dialekte, PlanAutomatikTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, PlanTseTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

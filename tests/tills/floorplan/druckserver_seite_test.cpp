// The floor plan's print-job server page: the timer started and stopped by the start-up's hooks and the
// switch, a tick's protocol lines on top of the memo, the job list with its colours, and the buttons that
// run a failed job again, delete one or all jobs (asked first) and clear the protocol.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/settingsstore.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_druckserver.h"
#include "tills/floorplan/seite_mobil.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

class DruckserverSeiteTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ServerFuerMobileKasseAktiv", 0}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Wirt"}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Fenster"},
                                                          {"Gesperrt", 0}, {"Geblockt", 0}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 3}, {"Name", "Anna"}});
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        plan = new Tfrm_tischeverwaltung;
        plan->DruckserverHooks.TischAktualisieren = [this](int t) { aktualisiert << t; };
    }
    void TearDown() override {
        delete plan;
        OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }
    qint64 Auftrag(int art, int drucker) {
        InsertRow(Db(), QStringLiteral("DruckAuftraege"),
                  {{"DruckerID", drucker}, {"DruckFormular", art}, {"Datum", QDateTime(QDate(2026, 12, 15), QTime(9, 59))}, {"Fertig", 0},
                   {"DruckAnzahl", 1}, {"Info", "Tisch"}, {"Tischnummer", 5}, {"AngestelltenID", 3}, {"Firma", 1}, {"Kassanummer", 1},
                   {"Benutzer", "Anna"}});
        TQuery q(Db(), QStringLiteral("select max(ID) as ID from DruckAuftraege"));
        q.Open();
        return q.AsLargeInt(QStringLiteral("ID"));
    }
    QStandardItemModel* Liste() { return qobject_cast<QStandardItemModel*>(plan->pnl_druckserver->gr_druckauftraege->model()); }
    int Fertig(qint64 id) {
        TQuery q(Db(), QStringLiteral("select Fertig from DruckAuftraege where ID = %1").arg(id));
        q.Open();
        return q.IsEmpty() ? -1 : q.AsInteger(QStringLiteral("Fertig"));
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    QList<int> aktualisiert;
};

TEST_P(DruckserverSeiteTest, TheTimerRunsTheJobsAndTheListShowsAndManagesThem) {
    const qint64 tisch = Auftrag(99, -1);
    const qint64 falsch = Auftrag(1, 7);
    TMobilEinstellungenSeite* m = plan->ts_mobiletischpositionen;
    const QLabel* intervall = m->findChild<QLabel*>(QStringLiteral("lbl_intervall"));
    ASSERT_TRUE(intervall);
    EXPECT_EQ(intervall->text(), QStringLiteral("Timerintervall"));
    m->cb_druckserver->setChecked(true);
    plan->DruckserverStarten();
    ASSERT_TRUE(plan->ti_druckserver->isActive());
    EXPECT_EQ(plan->ti_druckserver->interval(), 1000);
    ASSERT_EQ(Liste()->rowCount(), 2);
    EXPECT_EQ(Liste()->item(0, 0)->text(), QString::number(falsch)) << "newest first";
    EXPECT_EQ(Liste()->horizontalHeaderItem(1)->text(), QStringLiteral("Zeit"));

    plan->ti_druckserverTimer();
    EXPECT_TRUE(plan->ti_druckserver->isActive()) << "on again after the tick";
    EXPECT_EQ(aktualisiert, QList<int>{5});
    EXPECT_EQ(plan->pnl_druckserver->me_protokoll->toPlainText(), QStringLiteral("Druckauftrag: 7 falsche DruckerID"));
    EXPECT_NE(Liste()->item(1, 0)->background().color(), QColor(0, 255, 0)) << "the ticks do not refresh the list";
    plan->btn_aktualisierenClick();
    EXPECT_EQ(Liste()->item(1, 0)->background().color(), QColor(0, 255, 0)) << "done: lime";
    EXPECT_NE(Liste()->item(0, 0)->background().color(), QColor(0, 255, 0)) << "failed: not lime";
    EXPECT_EQ(Liste()->item(0, 5)->text(), QStringLiteral("Druckauftrag: 7 falsche DruckerID"));

    // a second protocol line goes on top
    Auftrag(1, 8);
    plan->ti_druckserverTimer();
    EXPECT_TRUE(plan->pnl_druckserver->me_protokoll->toPlainText().startsWith(QStringLiteral("Druckauftrag: 8 falsche DruckerID\n")));
    plan->btn_protokollClick();
    EXPECT_TRUE(plan->pnl_druckserver->me_protokoll->toPlainText().isEmpty());

    // the failed job open again, then deleted once the answer is yes
    plan->btn_aktualisierenClick();
    plan->pnl_druckserver->gr_druckauftraege->selectRow(1);
    plan->btn_wiederholenClick();
    EXPECT_EQ(Fertig(falsch), kAuftragOffen);
    plan->pnl_druckserver->gr_druckauftraege->selectRow(1);
    prompts->Expect(QStringLiteral("Gewählten Druckauftrag löschen?"), mrNo);
    plan->btn_loeschenClick();
    EXPECT_EQ(Fertig(falsch), kAuftragOffen);
    prompts->Expect(QStringLiteral("Gewählten Druckauftrag löschen?"), mrYes);
    plan->btn_loeschenClick();
    EXPECT_EQ(Fertig(falsch), -1);
    EXPECT_EQ(Liste()->rowCount(), 2);
    prompts->Expect(QStringLiteral("Alle Druckaufträge löschen?"), mrYes);
    plan->btn_alleloeschenClick();
    EXPECT_EQ(Liste()->rowCount(), 0);
    EXPECT_EQ(Fertig(tisch), -1);

    // the switch stops and starts the timer; the shut-down's hook stops it
    m->cb_druckserver->setChecked(false);
    plan->cb_druckserverClick();
    EXPECT_FALSE(plan->ti_druckserver->isActive());
    plan->ti_druckserverTimer();
    EXPECT_FALSE(plan->ti_druckserver->isActive()) << "a tick does not switch it on";
    m->cb_druckserver->setChecked(true);
    plan->cb_druckserverClick();
    EXPECT_TRUE(plan->ti_druckserver->isActive());
    plan->DruckserverStoppen();
    EXPECT_FALSE(plan->ti_druckserver->isActive());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, DruckserverSeiteTest, AllDialects(), DialectParamName);

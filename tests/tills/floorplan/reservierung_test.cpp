// A table's reservations: the hour and quarter lists, the one row per table and day on the three
// databases (also when two workstations save it at once), and the dialog with its opening from the plan.

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischreservieren.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "support/rulesdb.h"
#include "tills/rules/reservierung.h"
#include "tills/rules/tischplan.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <barrier>
#include <mutex>

namespace {

TEST(ReservierungsListen, HourAndQuarterIndexesMapToTheirTexts) {
    struct Fall {
        int index;
        const char* text;
    };
    const Fall faelle[] = {
        {0, "keine Reservierung"}, {1, "09"}, {4, "12"}, {13, "21"}, {15, "23"}, {16, "24"}, {17, "01"}, {20, "04"}, {24, "08"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(ReservierungsStunde(f.index), QString::fromUtf8(f.text)) << f.index;
        EXPECT_EQ(ReservierungsStundenIndex(QString::fromUtf8(f.text)), f.index) << f.text;
    }
    EXPECT_EQ(ReservierungsStunden().size(), 25);
    for (int falsch : {-1, 25})
        EXPECT_TRUE(ReservierungsStunde(falsch).isEmpty()) << falsch;
    for (const char* falsch : {"00", "9", "25", ""})
        EXPECT_EQ(ReservierungsStundenIndex(QString::fromUtf8(falsch)), -1) << falsch;

    const QStringList viertel{QStringLiteral("exakt"), QStringLiteral("1/4 nach"), QStringLiteral("1/2 vor"), QStringLiteral("1/4 vor")};
    EXPECT_EQ(ReservierungsViertel(), viertel);
}

class ReservierungDbTest : public RulesDbTest {
protected:
    const QDate kTag{2025, 3, 1};
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Tisch"}, {"Gesperrt", 0}});
    }
    int Zeilen(int tisch = 5) { return CountRows(Db(), QStringLiteral("Reservierungen"), QStringLiteral("Tisch = %1").arg(tisch)); }
    static TReservierung Reservierung(const QDate& tag, TReservierungsSlot mittag, TReservierungsSlot abend) {
        return TReservierung{5, tag, std::move(mittag), std::move(abend)};
    }
};

TEST_P(ReservierungDbTest, TheFirstOkAppendsTheRowAndLaterOnesUpdateIt) {
    EXPECT_EQ(LeseReservierung(5, kTag, Db()).Abend, TReservierungsSlot{});

    // "21" with "1/2 vor" in the evening
    const TReservierungsSlot abend{ReservierungsStundenIndex(QStringLiteral("21")),
                                   static_cast<int>(ReservierungsViertel().indexOf(QStringLiteral("1/2 vor"))), QStringLiteral("Huber")};
    SpeichereReservierung(Reservierung(kTag, {}, abend), Db());
    EXPECT_EQ(Zeilen(), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Reservierungen"),
                        QStringLiteral("Tisch = 5 and Stunde1 = 0 and Stunde2 = 13 and Viertelstunde2 = 2 and Name2 = 'Huber'")),
              1);

    const TReservierungsSlot mittag{4, 1, QStringLiteral("Maier & Söhne")};
    SpeichereReservierung(Reservierung(kTag, mittag, abend), Db());
    EXPECT_EQ(Zeilen(), 1);
    const TReservierung gelesen = LeseReservierung(5, kTag, Db());
    EXPECT_EQ(gelesen.Mittag, mittag);
    EXPECT_EQ(gelesen.Abend, abend);

    // both slots back to none: the row stays, with hour indexes 0
    SpeichereReservierung(Reservierung(kTag, {}, {}), Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Reservierungen"), QStringLiteral("Tisch = 5 and Stunde1 = 0 and Stunde2 = 0")), 1);

    // another day is a row of its own
    SpeichereReservierung(Reservierung(kTag.addDays(1), mittag, {}), Db());
    EXPECT_EQ(Zeilen(), 2);
    EXPECT_EQ(LeseReservierung(5, kTag.addDays(1), Db()).Mittag, mittag);
    EXPECT_EQ(LeseReservierung(5, kTag, Db()).Mittag, TReservierungsSlot{});
}

TEST_P(ReservierungDbTest, ARowStoredWithATimeOfDayIsTheDaysRow) {
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 5}, {"Tag", QDateTime(kTag, QTime(10, 30))}, {"Stunde1", 3},
                                                       {"Viertelstunde1", 0}, {"Name1", "Alt"}, {"Stunde2", 0}, {"Viertelstunde2", 0}});
    EXPECT_EQ(LeseReservierung(5, kTag, Db()).Mittag.Name, QStringLiteral("Alt"));
    SpeichereReservierung(Reservierung(kTag, {3, 0, QStringLiteral("Neu")}, {}), Db());
    EXPECT_EQ(Zeilen(), 1);
    EXPECT_EQ(LeseReservierung(5, kTag, Db()).Mittag.Name, QStringLiteral("Neu"));
}

TEST_P(ReservierungDbTest, ATableThatIsGoneGetsNoReservation) {
    TReservierung r = Reservierung(kTag, {2, 0, QStringLiteral("X")}, {});
    r.Tisch = 44;
    try {
        SpeichereReservierung(r, Db());
        FAIL() << "saved for a table without a row";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), kReservierungOhneTisch);
    }
    EXPECT_EQ(Zeilen(44), 0);
}

// Two workstations confirm the first reservation of the same table and day at the same moment, again and
// again: one row each time, no error, and the row holds the choice of the one that saved last.
TEST_P(ReservierungDbTest, TwoWorkstationsSavingTheSameDayLeaveOneRowWithTheLaterChoice) {
    for (int runde = 0; runde < 10; ++runde) {
        const QDate tag = kTag.addDays(runde);
        std::barrier start(2);
        std::mutex m;
        QList<int> reihenfolge;
        const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
            start.arrive_and_wait();
            SpeichereReservierung(Reservierung(tag, {platz, 0, QStringLiteral("Platz %1").arg(platz)}, {}), db, [&] {
                const std::lock_guard<std::mutex> g(m);
                reihenfolge << platz;
            });
        });
        ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(reihenfolge.size(), 2);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Reservierungen"), QStringLiteral("Tisch = 5")), runde + 1);
        EXPECT_EQ(LeseReservierung(5, tag, Db()).Mittag.Stunde, reihenfolge.last()) << runde;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ReservierungDbTest, AllDialects(), DialectParamName);

// ---- the dialog and the plan that opens it

class ReservierungDialogTest : public ReservierungDbTest {
protected:
    void SetUp() override {
        ReservierungDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(kTag, QTime(12, 0)));
    }
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        ReservierungDbTest::TearDown();
    }
    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
};

TEST_P(ReservierungDialogTest, TheDialogShowsTheStoredChoicesAndOkSavesThem) {
    SpeichereReservierung(Reservierung(kTag, {13, 2, QStringLiteral("Huber")}, {}), Db());
    Tfrm_tischreservieren d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tischreservierungen"));
    d.ed_tischnummer->setText(QStringLiteral("5"));
    d.ed_tischreservierungen->setDate(kTag);
    d.FormShow();
    EXPECT_EQ(d.cb_stunde1->currentText(), QStringLiteral("21"));
    EXPECT_EQ(d.cb_viertelstunde1->currentText(), QStringLiteral("1/2 vor"));
    EXPECT_EQ(d.ed_name1->text(), QStringLiteral("Huber"));
    EXPECT_EQ(d.cb_stunde2->currentText(), kKeineReservierung);
    EXPECT_TRUE(d.ed_name2->text().isEmpty());

    // a cancelled keyboard leaves the name, a typed one replaces it
    d.Tastatur = [](QWidget*, const QString& vorgabe) {
        EXPECT_EQ(vorgabe, QStringLiteral("Huber"));
        return QStringLiteral("-1");
    };
    d.btn_tastatur1Click();
    EXPECT_EQ(d.ed_name1->text(), QStringLiteral("Huber"));
    d.Tastatur = [](QWidget*, const QString&) { return QStringLiteral("Gruber"); };
    d.btn_tastatur2Click();
    EXPECT_EQ(d.ed_name2->text(), QStringLiteral("Gruber"));
    d.cb_stunde2->setCurrentText(QStringLiteral("01"));
    d.cb_viertelstunde2->setCurrentText(QStringLiteral("1/4 vor"));
    EXPECT_EQ(d.cb_stunde2->currentIndex(), 17);
    EXPECT_EQ(d.cb_viertelstunde2->currentIndex(), 3);
    d.btn_closeClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Zeilen(), 1);
    const TReservierung r = LeseReservierung(5, kTag, Db());
    EXPECT_EQ(r.Mittag, (TReservierungsSlot{13, 2, QStringLiteral("Huber")}));
    EXPECT_EQ(r.Abend, (TReservierungsSlot{17, 3, QStringLiteral("Gruber")}));

    // a refused save keeps the dialog open with the message
    Tfrm_tischreservieren weg;
    weg.ed_tischnummer->setText(QStringLiteral("44"));
    weg.ed_tischreservierungen->setDate(kTag);
    weg.FormShow();
    prompts->Expect(kReservierungOhneTisch);
    weg.btn_closeClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_NE(weg.result(), QDialog::Accepted);
}

TEST_P(ReservierungDialogTest, ThePlanOpensItForTheTableAndDayAndShowsTheMarkersAfterwards) {
    plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    ttisch* k = TischKacheln[5];
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->pnl_abend->isHidden());
    int gezeigt = 0;
    plan->ReservierungZeigen = [&](Tfrm_tischreservieren* d) {
        ++gezeigt;
        EXPECT_EQ(d->ed_tischnummer->text(), QStringLiteral("5"));
        EXPECT_EQ(d->ed_tischreservierungen->date(), kTag);
        d->FormShow();
        d->cb_stunde2->setCurrentIndex(13);
        d->btn_closeClick();
    };
    plan->ed_tablenummer->setText(QStringLiteral("5"));
    plan->mnu_reservierungClick();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_FALSE(k->pnl_abend->isHidden());
    EXPECT_TRUE(k->pnl_mittag->isHidden());

    // a tap on the title opens the reservations only with the touch option, else the till as any tap on the tile
    int kasse = 0;
    plan->KasseZeigen = [&](Tfrm_barverkauf_g*) { ++kasse; };
    const auto tippe = [&] {
        plan->ed_tablenummer->setText(QStringLiteral("5"));
        QMouseEvent los(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(k->lbl_tischconst, &los);
    };
    tippe();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(kasse, 1);
    plan->ts_einstellungen->cb_reservierung->setChecked(true);
    tippe();
    EXPECT_EQ(gezeigt, 2);
    EXPECT_EQ(kasse, 1);

    plan->ed_tablenummer->setText(QStringLiteral("fünf"));
    prompts->Expect(kKeineGueltigeTischnummer);
    plan->mnu_reservierungClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(gezeigt, 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ReservierungDialogTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

// The kitchen and bar monitor windows and their place on the floor plan: opened from the plan's buttons,
// one window per kind, the timer reading a stamped change at its first tick, the done button, the heading
// rows, and the monitor switches handed to the till's ticket printing.

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/startup.h"
#include "core/ui/fenstergrid.h"
#include "tills/floorplan/frm_monitorliste.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/restaurant_instances.h"
#include "tills/floorplan/seite_monitore.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

const QDate kTag(2025, 3, 1);
QDateTime Um(int h, int m) { return QDateTime(kTag, QTime(h, m)); }

class MonitorFensterTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(Um(12, 0));
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", Um(8, 0)}, {"ZeitStempelSchank", Um(8, 0)}});
        if (!dm_barverkaeufe_g)
            dm_barverkaeufe_g = new Tdm_barverkaeufe_g(QCoreApplication::instance());
    }
    void TearDown() override {
        delete frm_kuechenliste;
        delete frm_schankliste;
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Zeile(int tisch, int pos, const QDateTime& runde, bool kueche, const QString& name, const QString& info = QString()) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", pos}, {"ArtikelName", name}, {"ZeitStempel", runde}, {"Menge", 1.0},
                   {"IstKuechenArtikel", kueche ? 1 : 0}, {"IstSchankArtikel", kueche ? 0 : 1}, {"Erledigt", 0}, {"KuechenInfo", info}});
    }
    // What the grid shows in a row's first cell: the heading's text, else the article.
    static QString Zelle(TMonitorFenster* f, int row) {
        QString text;
        if (f->GruppenAusdruck(row, text))
            return text;
        return f->Grid()->model()->index(row, 2).data().toString();
    }
    static QStringList Zeilen(TMonitorFenster* f) {
        QStringList out;
        for (int r = 0; r < f->Grid()->model()->rowCount(); ++r)
            out << Zelle(f, r);
        return out;
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
};

TEST_P(MonitorFensterTest, ThePlansButtonsFollowTheSwitchesAndOpenOneWindowPerKind) {
    frm_barverkauf_g = new Tfrm_barverkauf_g;
    plan = new Tfrm_tischeverwaltung;
    TMonitorEinstellungenSeite* s = plan->ts_sonstiges_2;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->se_monitore->value(), 5);
    EXPECT_EQ(s->se_monitore->minimum(), 2);
    EXPECT_EQ(s->se_monitore->maximum(), 120);
    EXPECT_FALSE(plan->btn_speisen->isVisibleTo(plan));
    EXPECT_FALSE(plan->btn_getraenke->isVisibleTo(plan));

    struct Fall {
        bool kueche, schank, trotzdem;
    };
    for (const Fall& f : {Fall{true, false, false}, Fall{true, true, true}, Fall{false, true, false}, Fall{false, false, false}}) {
        s->sw_kuechmonitor->setChecked(f.kueche);
        s->sw_schankmonitor->setChecked(f.schank);
        s->cb_bonsdrotzdemdrucken->setChecked(f.trotzdem);
        EXPECT_EQ(plan->btn_speisen->isVisibleTo(plan), f.kueche);
        EXPECT_EQ(plan->btn_getraenke->isVisibleTo(plan), f.schank);
        // the round's ticket printing reads the same switches
        EXPECT_EQ(frm_barverkauf_g->RundenOptionen.Kuechenmonitor, f.kueche);
        EXPECT_EQ(frm_barverkauf_g->RundenOptionen.Schankmonitor, f.schank);
        EXPECT_EQ(frm_barverkauf_g->RundenOptionen.BonsTrotzdemDrucken, f.trotzdem);
    }
    EXPECT_EQ(s->sw_kuechmonitor->text(), QStringLiteral("Küchenmonitor nicht verwenden"));

    s->se_monitore->setValue(2);
    plan->btn_speisenClick();
    ASSERT_TRUE(frm_kuechenliste);
    EXPECT_EQ(frm_kuechenliste->windowTitle(), QStringLiteral("Küchen-Liste"));
    EXPECT_TRUE(frm_kuechenliste->isVisible());
    EXPECT_EQ(frm_kuechenliste->tm_datenerneuern->interval(), 2000);
    EXPECT_TRUE(frm_kuechenliste->tm_datenerneuern->isActive());
    EXPECT_EQ(frm_kuechenliste->gr_kuechenliste->objectName(), QStringLiteral("gr_kuechenliste"));

    // a second press brings the open window forward instead of a second one sharing its list
    Tfrm_kuechenliste* erstes = frm_kuechenliste;
    plan->btn_speisenClick();
    EXPECT_EQ(frm_kuechenliste.data(), erstes);
    EXPECT_EQ(QApplication::topLevelWidgets().count(erstes), 1);

    plan->btn_getraenkeClick();
    ASSERT_TRUE(frm_schankliste);
    EXPECT_EQ(frm_schankliste->windowTitle(), QStringLiteral("Schank-Liste"));

    // the registered openers reach the same windows
    RegisterRestaurantInstances();
    EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_schankliste")));
    EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_kuechenliste")));
    EXPECT_EQ(frm_kuechenliste.data(), erstes);

    // closing stops the timer and frees the window; the next press opens a new one
    erstes->BitBtn1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frm_kuechenliste);
    EXPECT_FALSE(dm_barverkaeufe_g->qry_kuechenliste->Active());
}

TEST_P(MonitorFensterTest, TheTimerShowsAStampedChangeAtItsFirstTickAndNothingElse) {
    Zeile(7, 1, Um(11, 0), true, QStringLiteral("Schnitzel"));
    Zeile(7, 2, Um(11, 0), true, QStringLiteral("Gulasch"));
    SetZeitStempelKueche(Um(11, 0), Db());
    TMonitorFenster* f = ZeigeMonitor(TMonitorArt::Kueche, 2);
    ASSERT_EQ(f->tm_datenerneuern->interval(), 2000);
    ASSERT_TRUE(f->tm_datenerneuern->isActive());
    EXPECT_EQ(Zeilen(f), (QStringList{"Bestellungen Tisch Nr.: 7", "Schnitzel", "Gulasch"}));

    f->Grid()->selectRow(2);
    ASSERT_EQ(f->Liste().Liste()->RecNo(), 2);
    const int geladen = f->Liste().Ladungen();
    QMetaObject::invokeMethod(f->tm_datenerneuern, "timeout");
    EXPECT_EQ(f->Liste().Ladungen(), geladen);
    EXPECT_EQ(f->Grid()->currentIndex().row(), 2);

    // the till books a round at table 3 and stamps it: the next tick, at most two seconds away, shows it
    Zeile(3, 1, Um(12, 0), true, QStringLiteral("Pizza"));
    SetZeitStempelKueche(Um(12, 0), Db());
    QMetaObject::invokeMethod(f->tm_datenerneuern, "timeout");
    EXPECT_EQ(Zeilen(f), (QStringList{"Bestellungen Tisch Nr.: 3", "Pizza", "Bestellungen Tisch Nr.: 7", "Schnitzel", "Gulasch"}));
    // the cook still stands on Gulasch
    EXPECT_EQ(f->Grid()->currentIndex().row(), 4);
    // a heading spans the row
    EXPECT_EQ(f->Grid()->columnSpan(0, 0), 4);
    EXPECT_EQ(f->Grid()->columnSpan(1, 0), 1);

    // a reload that fails reaches the error service, and the timer goes on
    prompts->AllowMessages();
    TQuery(Db(), QStringLiteral("drop table Aenderungen")).ExecSQL();
    QMetaObject::invokeMethod(f->tm_datenerneuern, "timeout");
    EXPECT_TRUE(f->tm_datenerneuern->isActive());
}

TEST_P(MonitorFensterTest, TheDoneButtonRemovesTheSelectedLineAndLeavesAHeading) {
    Zeile(9, 1, Um(11, 0), false, QStringLiteral("Bier"));
    Zeile(9, 2, Um(11, 0), false, QStringLiteral("Wein"));
    TMonitorFenster* f = ZeigeMonitor(TMonitorArt::Schank, 5);
    f->Grid()->selectRow(0);
    f->btn_Papierkorb->click();
    EXPECT_EQ(Zeilen(f), (QStringList{"Bestellungen Tisch Nr.: 9", "Bier", "Wein"}));

    f->btn_artikelgruppe_down->click();
    f->btn_artikelgruppe_down->click();
    f->btn_artikelgruppe_down->click();  // beyond the end: stays on the last row
    EXPECT_EQ(f->Grid()->currentIndex().row(), 2);
    f->btn_Papierkorb->click();
    EXPECT_EQ(Zeilen(f), (QStringList{"Bestellungen Tisch Nr.: 9", "Bier"}));
    f->btn_artikelgruppe_up->click();
    f->btn_artikelgruppe_up->click();  // before the start: stays on the first row
    EXPECT_EQ(f->Grid()->currentIndex().row(), 0);
    f->btn_artikelgruppe_down->click();
    f->btn_Papierkorb->click();
    EXPECT_TRUE(Zeilen(f).isEmpty());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Erledigt = 2")), 2);
}

TEST_P(MonitorFensterTest, HeadingsArePaintedInTheKindsColourAndNamesShowAsTheyStand) {
    // a phone's text with markup and an ampersand shows as typed, the note cut to fifty characters
    const QString info = QStringLiteral("<b>scharf</b> & ") + QString(60, QLatin1Char('x'));
    Zeile(4, 1, Um(11, 0), true, QStringLiteral("<i>Suppe</i> & Brot"), info);
    TMonitorFenster* k = ZeigeMonitor(TMonitorArt::Kueche, 5);
    EXPECT_EQ(Zeilen(k), (QStringList{"Bestellungen Tisch Nr.: 4", "<i>Suppe</i> & Brot"}));
    EXPECT_EQ(k->Gruppenfarbe(), QColor(0x80, 0xFF, 0x00));
    EXPECT_FALSE(k->Gruppenschrift().bold());
    EXPECT_EQ(TMonitorFenster::Zeilenfarbe(), QColor(0xFF, 0xFF, 0xB0));
    TMonitorFenster* s = ZeigeMonitor(TMonitorArt::Schank, 5);
    EXPECT_EQ(s->Gruppenfarbe(), QColor(0xFF, 0x80, 0x40));
    EXPECT_TRUE(s->Gruppenschrift().bold());
    EXPECT_EQ(s->Gruppenschrift().family(), QStringLiteral("Tahoma"));

    QImage bild(400, 29, QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
        QPainter p(&bild);
        k->DrawGroupingCell(&p, bild.rect(), 0);
    }
    EXPECT_EQ(QColor(bild.pixel(399, 0)), k->Gruppenfarbe());

    // the Information column through the grid's own cell texts
    const QModelIndex zelle = k->Grid()->model()->index(1, 3);
    EXPECT_EQ(k->Zellentext(zelle), MonitorInfoText(info));
    EXPECT_EQ(k->Zellentext(zelle).size(), 50);
    EXPECT_EQ(k->Zellentext(k->Grid()->model()->index(1, 0)), QStringLiteral("01.03.2025 11:00:00"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, MonitorFensterTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

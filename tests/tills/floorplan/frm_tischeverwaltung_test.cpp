// The floor plan on a database: its tiles, amounts and markers, the drag limits, the creation dialog and
// the opening of a table with its lock, and the shell's "Gastro-Kasse" opening it.

#include "core/clock.h"
#include "support/beschriftungen.h"
#include "core/rules/angestelltenpin.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/ttisch.h"
#include "tills/floorplan/frm_tischerzeugen.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/restaurant_instances.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_raum.h"
#include "tills/floorplan/seite_schankverkauf.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrobondaten.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrooptionen.h"
#include "tills/rules/tischplan.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/gastrorunde.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/frm_kellnerlogin.h"
#include "tills/rules/gastrozugang.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class TischplanTest : public RulesDbTest {
protected:
    const QDate kHeute{2025, 3, 1};

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(12, 0)));
        Session().CurrentPreisart = 1;
        Session().CurrentWaehrungskuerzel.clear();
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 2}, {"Bezeichnung", "Barhocker"}, {"Bild", 2}});
        Objekt(5, 1, 120, 80, "Fenster");
        Objekt(6, 1, 3000, 0, "Ecke");  // positions that do not count put the tile at the edge
        Objekt(7, 2, -4, 2999, "Bar", 2);
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 5}, {"Position_X", 1}, {"Artikel", "COLA"}, {"Preis", 12.5},
                                                             {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Markierung", "N"},
                                                             {"ZeitStempel", QDateTime(kHeute, QTime(11, 0))}});
    }
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        AbrechnungGestartet = false;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Objekt(int nr, int ort, int x, int y, const char* titel, int typ = 1) {
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", nr}, {"Ort", ort}, {"XPosition", x}, {"YPosition", y},
                                                          {"ID_TypNr", typ}, {"Titel", titel}, {"Gesperrt", 0}, {"Geblockt", 0}});
    }
    Tfrm_tischeverwaltung* Plan() {
        plan = new Tfrm_tischeverwaltung;
        plan->FormShow();
        return plan;
    }
    static QColor Farbe(const ttisch* k) { return k->palette().color(QPalette::Window); }
    int Gesperrt(int tisch) {
        return CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = %1 and Gesperrt = 1").arg(tisch));
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
};

TEST_P(TischplanTest, EveryObjectGetsOneTileOnItsRoomWithItsAmount) {
    Tfrm_tischeverwaltung* p = Plan();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Gastro und Zimmer Bereich"));
    EXPECT_EQ(p->pc_orte->count(), 10);
    EXPECT_EQ(p->pc_orte->tabText(0), QStringLiteral("Raum 1"));
    EXPECT_EQ(p->pc_orte->tabText(8), QStringLiteral("Etage 4"));
    EXPECT_EQ(p->pc_orte->tabText(9), QStringLiteral("Einstellungen"));
    EXPECT_TRUE(p->sw_fix->isChecked());

    int kacheln = 0;
    for (int n = 1; n <= 1000; ++n)
        kacheln += TischKacheln[n] != nullptr;
    EXPECT_EQ(kacheln, 3);
    ttisch* fenster = TischKacheln[5];
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->parentWidget(), p->ts[0]->p);
    EXPECT_EQ(fenster->pos(), QPoint(120, 80));
    EXPECT_EQ(fenster->lbl_tischconst->text(), QStringLiteral("Fenster"));
    EXPECT_EQ(fenster->lbl_tischnummer->text(), QStringLiteral("5"));
    EXPECT_EQ(fenster->lbl_info2->text(), QStringLiteral("€12,50"));
    EXPECT_EQ(Farbe(fenster), QColor(Qt::red));
    EXPECT_EQ(TischKacheln[6]->pos(), QPoint(0, 0));
    EXPECT_EQ(Farbe(TischKacheln[6]), QColor(253, 220, 153));
    EXPECT_EQ(TischKacheln[7]->pos(), QPoint(0, 2999));
    EXPECT_EQ(TischKacheln[7]->parentWidget(), p->ts[1]->p);
    EXPECT_EQ(TischKacheln[7]->imagetisch->pixmap().toImage(), p->im_vorlage[2]->pixmap().toImage());

    // the last line settled: after the refresh the tile is free again
    TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
    p->UpdateTischbetrag(5);
    EXPECT_EQ(fenster->lbl_info2->text(), QStringLiteral("€0,00"));
    EXPECT_EQ(Farbe(fenster), QColor(253, 220, 153));
}

TEST_P(TischplanTest, RowsOutsideTheRoomsOrPicturesGetNoVisibleTile) {
    Tfrm_tischeverwaltung* p = Plan();
    const QList<TGastroObjektTyp> typen{{1, QStringLiteral("Tisch"), 1}, {9, QStringLiteral("Kaputt"), 12}};
    TGastroObjektZeile ausserhalb;
    ausserhalb.Tischnummer = 40;
    ausserhalb.Ort = 10;  // an older database's row: no page shows it
    ausserhalb.ID_TypNr = 1;
    ttisch* k = p->BaueKachel(ausserhalb, typen);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->parentWidget(), nullptr);
    EXPECT_FALSE(k->isVisible());

    // a type whose picture is none of the nine: no tile, and a line in the activity log
    TGastroObjektZeile ohneBild = ausserhalb;
    ohneBild.Tischnummer = 41;
    ohneBild.Ort = 1;
    ohneBild.ID_TypNr = 9;
    EXPECT_EQ(p->BaueKachel(ohneBild, typen), nullptr);
    EXPECT_EQ(TischKacheln[41], nullptr);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%Tisch 41%'")), 1);

    // a row whose type is missing: the message, and the tile all the same
    ohneBild.Tischnummer = 42;
    ohneBild.ID_TypNr = 77;
    prompts->Expect(kTischtypFehlt);
    EXPECT_NE(p->BaueKachel(ohneBild, {{1, QStringLiteral("Tisch"), 1}}), nullptr);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(TischplanTest, TheMarkersShowTheChosenDaysReservations) {
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 5}, {"Tag", kHeute}, {"Stunde1", 0}, {"Stunde2", 5}});
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 6}, {"Tag", kHeute.addDays(1)}, {"Stunde1", 3}, {"Stunde2", 0}});
    Tfrm_tischeverwaltung* p = Plan();
    p->ed_tischreservierungen->setDate(kHeute);
    p->ShowReservierungen();
    EXPECT_FALSE(TischKacheln[5]->pnl_mittag->isVisibleTo(TischKacheln[5]));
    EXPECT_TRUE(TischKacheln[5]->pnl_abend->isVisibleTo(TischKacheln[5]));
    EXPECT_FALSE(TischKacheln[6]->pnl_mittag->isVisibleTo(TischKacheln[6]));

    // another workstation adds table 8 with a reservation: the plan has no tile for it, the others still follow the day
    Objekt(8, 1, 10, 10, "Neu");
    InsertRow(Db(), QStringLiteral("Reservierungen"), {{"Tisch", 8}, {"Tag", kHeute.addDays(1)}, {"Stunde1", 3}, {"Stunde2", 3}});
    p->ed_tischreservierungen->setDate(kHeute.addDays(1));
    EXPECT_TRUE(TischKacheln[6]->pnl_mittag->isVisibleTo(TischKacheln[6]));
    EXPECT_FALSE(TischKacheln[5]->pnl_abend->isVisibleTo(TischKacheln[5]));
}

TEST_P(TischplanTest, ATileIsDraggedOnlyInLayoutModeAndStopsAtTheEdges) {
    Tfrm_tischeverwaltung* p = Plan();
    ttisch* k = TischKacheln[5];
    p->Panel4MouseDown(k, {10, 10});
    p->Panel4MouseMove(k, {60, 40}, Qt::LeftButton);
    EXPECT_EQ(k->pos(), QPoint(120, 80));  // positions fixed
    EXPECT_EQ(p->ed_tablenummer->text(), QStringLiteral("5"));

    p->sw_fix->setChecked(false);
    p->Panel4MouseMove(k, {60, 40}, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(k->pos(), QPoint(120, 80));  // only the left button alone drags
    p->Panel4MouseMove(k, {60, 40}, Qt::LeftButton);
    EXPECT_EQ(k->pos(), QPoint(170, 110));
    p->Panel4MouseMove(k, {5000, 10}, Qt::LeftButton);
    EXPECT_EQ(k->x(), p->width() - 133);
    p->Panel4MouseMove(k, {10, -5000}, Qt::LeftButton);
    EXPECT_EQ(k->y(), 2);

    // the same through the mouse on the tile
    p->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    p->pc_orte->setCurrentIndex(0);
    ttisch* e = TischKacheln[6];
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QMouseEvent zug(QEvent::MouseMove, QPointF(70, 65), e->mapToGlobal(QPointF(70, 65)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &zug);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, QPoint(70, 65));
    EXPECT_EQ(e->pos(), QPoint(30, 25));

    // moved tiles are written back when the plan closes, untouched ones keep their stored values
    p->accept();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 5 and YPosition = 2")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 6 and XPosition = 30 and YPosition = 25")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 7 and XPosition = -4")), 1);
}

TEST_P(TischplanTest, TheCreationDialogChecksItsInputAndAddsATile) {
    Tfrm_tischeverwaltung* p = Plan();
    p->pc_orte->setCurrentIndex(9);
    prompts->Expect(QStringLiteral("wählen sie zuerst einen gültigen Ort"));
    p->btn_erzeugenClick();
    EXPECT_EQ(prompts->Remaining(), 0);

    p->pc_orte->setCurrentIndex(2);
    p->btn_erzeugenClick();
    auto* d = p->findChild<Tfrm_tischerzeugen*>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Tische usw. anlegen"));
    EXPECT_EQ(d->ed_tab->text(), QStringLiteral("3"));
    ASSERT_EQ(d->dlcb_tischtypen->count(), 2);
    EXPECT_EQ(d->dlcb_tischtypen->currentIndex(), -1);

    struct Fall {
        const char* nummer;
        int typ;
        QString meldung;
    };
    const Fall faelle[] = {
        {"abc", 0, QStringLiteral("Keine gültige Tischnummer eingegeben!")},
        {"12", -1, QStringLiteral("Bitte Tischtyp auswählen!")},
        {"1001", 0, QStringLiteral("Tischnummer muß zwischen 1 und 1000 sein!")},
    };
    for (const Fall& f : faelle) {
        d->ed_tischnummer->setText(QString::fromLatin1(f.nummer));
        d->dlcb_tischtypen->setCurrentIndex(f.typ);
        prompts->Expect(f.meldung);
        d->btn_tischhinzufuegenClick();
        EXPECT_EQ(prompts->Remaining(), 0) << f.nummer;
    }
    d->ed_tischnummer->setText(QStringLiteral("5"));
    d->dlcb_tischtypen->setCurrentIndex(1);
    prompts->Expect(QStringLiteral("Gastroobjekt konnte nicht angelegt werden!"));
    EXPECT_THROW(d->btn_tischhinzufuegenClick(), EDatenbankFehler);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(p->sw_fix->isChecked());

    d->ed_tischnummer->setText(QStringLiteral("33"));
    d->btn_tischhinzufuegenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"),
                        QStringLiteral("Tischnummer = 33 and Ort = 3 and ID_TypNr = 2 and Titel = 'Barhocker' and Gesperrt = 0")),
              1);
    ASSERT_TRUE(TischKacheln[33]);
    EXPECT_EQ(TischKacheln[33]->parentWidget(), p->ts[2]->p);
    EXPECT_EQ(TischKacheln[33]->pos(), QPoint(7, 78));
    EXPECT_EQ(TischKacheln[33]->lbl_tischconst->text(), QStringLiteral("Barhocker"));
    EXPECT_EQ(TischKacheln[33]->lbl_info2->text(), QStringLiteral("€0,00"));
    EXPECT_FALSE(p->sw_fix->isChecked());  // ready to be dragged into place
    // the handheld's and the phone's markers are there at once, to be dragged into place
    ASSERT_TRUE(MobilMarken[33]);
    ASSERT_TRUE(AndroidMarken[33]);
    EXPECT_EQ(AndroidMarken[33]->property("Tag").toInt(), 33);

    // the next ones land apart, each where its row says, inside the room
    d->ed_tischnummer->setText(QStringLiteral("34"));
    d->btn_tischhinzufuegenClick();
    d->ed_tischnummer->setText(QStringLiteral("35"));
    d->btn_tischhinzufuegenClick();
    QList<QRect> plaetze;
    for (const int n : {33, 34, 35}) {
        const ttisch* k = TischKacheln[n];
        ASSERT_TRUE(k) << n;
        for (const QRect& r : plaetze)
            EXPECT_FALSE(r.intersects(k->geometry())) << n;
        plaetze << k->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), p->size()).contains(k->geometry())) << n;
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = %1 and XPosition = %2 and YPosition = %3")
                                                                       .arg(n)
                                                                       .arg(k->x())
                                                                       .arg(k->y())),
                  1)
            << n;
        EXPECT_TRUE(MobilMarken[n] && AndroidMarken[n]) << n;
    }
}

// The settings are the seven pages in their order, the first with the note to reopen the plan; a room renamed
// there shows its new name on its tab at once.
TEST_P(TischplanTest, TheSettingsAreSevenPagesAndARenamedRoomsTabFollowsAtOnce) {
    Tfrm_tischeverwaltung* p = Plan();
    QTabWidget* seiten = p->ts_einstellungen->pc1;
    QStringList titel;
    for (int i = 0; i < seiten->count(); ++i)
        titel << seiten->tabText(i);
    EXPECT_EQ(titel, (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Mobile Kellnerkasse"), QStringLiteral("Automatisation"),
                                  QStringLiteral("Raumgraphiken"), QStringLiteral("Schankverkauf"), QStringLiteral("Lieferservice"),
                                  QStringLiteral("Küchen-,Schankmonitor")}));
    EXPECT_EQ(p->ts_einstellungen->lbl_neuoeffnen->text(), QStringLiteral("Nach Änderungen die Tischverwaltung neu öffnen"));
    EXPECT_TRUE(p->ts_einstellungen->ts_allgemein->isAncestorOf(p->ts_einstellungen->lbl_neuoeffnen));
    EXPECT_TRUE(p->ts_einstellungen->ts_schankverkauf->me_schankverkauf->toPlainText().contains(QStringLiteral("Schankverkauf")));
    EXPECT_TRUE(p->ts_einstellungen->ts_schankverkauf->isAncestorOf(p->ts_einstellungen->ts_schankverkauf->cb_sofortwiederoeffnen));
    // The counter-sale instructions quote the till's option as the till's page names it.
    const QString option = GastroOption(QStringLiteral("cb_schankkuechengebaeckbeiabrechnung"))->Beschriftung;
    EXPECT_TRUE(p->ts_einstellungen->ts_schankverkauf->me_schankverkauf->toPlainText().contains(QLatin1Char('"') + option + QLatin1Char('"')))
            << option.toStdString();
    EXPECT_EQ(p->ts_mobiletischpositionen->cb_druckserver->text(), QStringLiteral("Druckserver für mobile Kassen aktivieren"));
    EXPECT_EQ(p->ts_mobiletischpositionen->cb_threaded->text(), QStringLiteral("Threaded"));

    p->ts_einstellungen->ed_tab[2]->setText(QStringLiteral("Terrasse"));
    EXPECT_EQ(p->pc_orte->tabText(2), QStringLiteral("Terrasse"));
    EXPECT_EQ(p->ts_einstellungen->pc_raumgraphiken->tabText(2), QStringLiteral("Terrasse"));
}

TEST_P(TischplanTest, OpeningATableLocksItForTheTillAndFreesItAfterwards) {
    Tfrm_tischeverwaltung* p = Plan();
    p->ts_mobiletischpositionen->cb_tischesperren->setChecked(true);
    int gezeigt = 0;
    int gesperrtWaehrend = -1;
    p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
        ++gezeigt;
        gesperrtWaehrend = Gesperrt(5);
        EXPECT_EQ(kasse->Tischnummer(), 5);
        EXPECT_EQ(kasse->lbl_tischbez->text(), QStringLiteral("Fenster"));
    };
    p->ed_tablenummer->setText(QStringLiteral("5"));
    p->Panel4Click();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(gesperrtWaehrend, 1);
    EXPECT_EQ(Gesperrt(5), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Markierung = 'N'")), 0);

    // held by someone else: the message and no till
    TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1 where Tischnummer = 5")).ExecSQL();
    prompts->Expect(kTischGesperrt);
    p->Panel4Click();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(Gesperrt(5), 1);
    EXPECT_EQ(prompts->Remaining(), 0);

    // a till that ends with an error still frees the table
    p->ed_tablenummer->setText(QStringLiteral("6"));
    p->KasseZeigen = [&](Tfrm_barverkauf_g*) { throw EFehler(QStringLiteral("Druckerfehler")); };
    EXPECT_THROW(p->Panel4Click(), EFehler);
    EXPECT_EQ(Gesperrt(6), 0);
}

TEST_P(TischplanTest, TheTillReopensOnlyAfterASettlementWhenAsked) {
    Tfrm_tischeverwaltung* p = Plan();
    int gezeigt = 0;
    p->KasseZeigen = [&](Tfrm_barverkauf_g*) {
        ++gezeigt;
        AbrechnungGestartet = gezeigt == 1;  // the first opening settles a bill, the second does not
    };
    p->ed_tablenummer->setText(QStringLiteral("5"));
    p->Panel4Click();
    EXPECT_EQ(gezeigt, 1);  // not asked to reopen

    gezeigt = 0;
    p->ts_einstellungen->ts_schankverkauf->cb_sofortwiederoeffnen->setChecked(true);
    p->Panel4Click();
    EXPECT_EQ(gezeigt, 2);

    // layout mode: a click does nothing; a bad number is refused
    gezeigt = 0;
    p->sw_fix->setChecked(false);
    p->Panel4Click();
    p->sw_fix->setChecked(true);
    const std::pair<const char*, QString> falsch[] = {{"x", kKeineGueltigeTischnummer}, {"1001", kTischnummerBereich}};
    for (const auto& [text, meldung] : falsch) {
        p->ed_tablenummer->setText(QString::fromLatin1(text));
        prompts->Expect(meldung);
        p->Panel4Click();
    }
    EXPECT_EQ(gezeigt, 0);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The floor plan and its settings pages speak German.
TEST_P(TischplanTest, TheFloorPlanSpeaksGerman) {
    Tfrm_tischeverwaltung* p = Plan();
    EXPECT_EQ(EnglischeBeschriftungen(p), QStringList());
    EXPECT_GT(AlleBeschriftungen(p).size(), 50);
}

TEST_P(TischplanTest, ShiftF12ShowsOrHidesTheCloseButton) {
    Tfrm_tischeverwaltung* p = Plan();
    p->show();
    ASSERT_TRUE(p->btn_schliessen->isVisible());
    QTest::keyRelease(p, Qt::Key_F12);  // without Shift nothing happens
    EXPECT_TRUE(p->btn_schliessen->isVisible());
    QTest::keyRelease(p, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_FALSE(p->btn_schliessen->isVisible());
    QTest::keyRelease(p, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(p->btn_schliessen->isVisible());
}

// A settlement that draws on the table's credit shows what is left on the tile at once, in the amount format.
TEST_P(TischplanTest, TheTileShowsTheCreditLeftAfterASettlement) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
    InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_BV_Nummer", 0}});
    InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(kHeute, QTime(8, 0))}});
    TQuery(Db(), QStringLiteral("update GastroObjekte set GuthabenAktiv = 1, Guthaben = 1250 where Tischnummer = 5")).ExecSQL();
    Tfrm_tischeverwaltung* p = Plan();
    ASSERT_TRUE(TischKacheln[5]);
    // credit and amount share the tile's bottom line, the credit left, the amount right, neither over the other
    const auto nebeneinander = [](const ttisch* k) {
        const int guthabenEnde = k->lbl_guthaben->x() + QFontMetrics(k->lbl_guthaben->font()).horizontalAdvance(k->lbl_guthaben->text());
        const int betragAnfang =
            k->lbl_info2->x() + k->lbl_info2->width() - QFontMetrics(k->lbl_info2->font()).horizontalAdvance(k->lbl_info2->text());
        EXPECT_LT(guthabenEnde, betragAnfang) << k->lbl_guthaben->text().toStdString() << " / " << k->lbl_info2->text().toStdString();
        EXPECT_LE(k->lbl_info2->x() + k->lbl_info2->width(), k->width());
        EXPECT_EQ(k->lbl_guthaben->y(), k->lbl_info2->y());
    };
    EXPECT_EQ(TischKacheln[5]->lbl_guthaben->text(), QStringLiteral("1.250,0"));
    nebeneinander(TischKacheln[5]);
    p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
        kasse->AbrechnungsOptionen.GuthabenAbbuchen = true;  // "Guthaben abbuchen"
        prompts->AllowMessages();  // no receipt printer here: the stored receipt waits for its reprint
        kasse->Zahlung()->btn_speichern_bon->click();
        EXPECT_EQ(kasse->result(), QDialog::Accepted);
    };
    p->ed_tablenummer->setText(QStringLiteral("5"));
    p->Panel4Click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 5 and Guthaben = 1237.5")), 1);
    const ttisch* k = TischKacheln[5];
    EXPECT_EQ(k->lbl_guthaben->text(), QStringLiteral("1.237,5"));
    EXPECT_TRUE(k->lbl_guthaben->isVisibleTo(k));
    nebeneinander(k);
}

// The festival counter mode from the plan's "Schankverkauf" page: the settled receipt carries the counter as
// its picture number, the tickets print it, the counter moves on for the next guest and the till opens the same
// table again. Without the mode the receipt has none and the counter stays.
TEST_P(TischplanTest, TheFestivalCounterNumbersASettledTableAndReopensTheTill) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Festzelt"}});
    InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_BV_Nummer", 0}});
    InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(kHeute, QTime(8, 0))}});
    Tfrm_tischeverwaltung* p = Plan();
    TSchankverkaufSeite* s = p->ts_einstellungen->ts_schankverkauf;
    struct Fall {
        bool festival;
        int bildnummer;
        int zaehlerDanach;
        int geoeffnet;
    };
    const Fall faelle[] = {{false, 0, 7, 1}, {true, 7, 8, 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.festival);
        s->cb_sofortwiederoeffnen->setChecked(f.festival);
        s->ed_zaehlerticket->setValue(7);
        if (CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 5")) == 0)
            InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 5}, {"Position_X", 1}, {"Artikel", "BIER"}, {"Preis", 4.8},
                                                                 {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0},
                                                                 {"ZeitStempel", QDateTime(kHeute, QTime(11, 30))}});
        int geoeffnet = 0;
        bool ticketsMitNummer = !f.festival;
        int zaehlerDerKasse = 0;
        p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
            if (++geoeffnet > 1)
                return;  // the next guest has ordered nothing yet
            ticketsMitNummer = GastroDruckOptionen.SofortWiederOeffnen;
            zaehlerDerKasse = kasse->Zaehlerticket;
            prompts->AllowMessages();  // no receipt printer here
            kasse->Zahlung()->btn_speichern_bon->click();
            EXPECT_EQ(kasse->result(), QDialog::Accepted);
        };
        p->ed_tablenummer->setText(QStringLiteral("5"));
        p->Panel4Click();
        EXPECT_EQ(geoeffnet, f.geoeffnet);
        EXPECT_EQ(zaehlerDerKasse, 7);
        EXPECT_EQ(ticketsMitNummer, f.festival);
        EXPECT_EQ(s->ed_zaehlerticket->value(), f.zaehlerDanach);
        const QString letzterBeleg = QStringLiteral("Barverkauf_nr = (select max(Barverkauf_nr) from BarverkaeufeGastro)");
        const int zeilen = CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), letzterBeleg);
        EXPECT_GT(zeilen, 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"),
                            letzterBeleg + QStringLiteral(" and Bildnummer = %1").arg(f.bildnummer)),
                  zeilen);
    }
    s->cb_sofortwiederoeffnen->setChecked(false);
}

TEST_P(TischplanTest, TheTileRemembersTheWaiterOfTheTablesLastRound) {
    Tfrm_tischeverwaltung* p = Plan();
    QString vorher;
    p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
        vorher = kasse->TischAngestellter(5);
        kasse->Kellner()->lbl_angestelltenummer->setText(QStringLiteral(" 7 "));
        ASSERT_TRUE(kasse->FormClose());
    };
    p->ed_tablenummer->setText(QStringLiteral("5"));
    p->Panel4Click();
    EXPECT_EQ(vorher, QString());
    EXPECT_EQ(TischKacheln[5]->lbl_info1->text(), QStringLiteral("7"));
    // the next opening of the table hands the remembered waiter to the till
    p->Panel4Click();
    EXPECT_EQ(vorher, QStringLiteral("7"));
}

TEST_P(TischplanTest, OpeningThePlanPrintsTheTicketsAPrinterRefused) {
    const QString runde = QStringLiteral("20250301110000000");
    InsertRow(Db(), QStringLiteral("Artikelstamm"),
              {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"Preis1", 4.5}, {"MWST", 1}, {"Sonstiges5", "Vorspeise"}});
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 5}, {"Position_X", 2}, {"Artikel", "SUPPE"}, {"ArtikelName", "Suppe"}, {"Preis", 4.5},
               {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 4.5}, {"IstKuechenArtikel", 1},
               {"ZeitStempel", QDateTime(kHeute, QTime(11, 0))}, {"ZeitStempelString", runde}, {"KuechenInfo", QString()}});
    QDir().mkpath(QFileInfo(ReportTemplatePath(QStringLiteral("EpsonKuechenBon.rtm"))).absolutePath());
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/EpsonKuechenBon.rtm"), ReportTemplatePath(QStringLiteral("EpsonKuechenBon.rtm")));
    QStringList gedruckt;
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&gedruckt](const TReportDocument& doc, const TReport& r) {
        if (r.PrinterName == QLatin1String("Tot"))
            throw EReportFehler(QStringLiteral("Der Drucker hat den Auftrag abgelehnt."));
        QStringList texte;
        for (int p = 0; p < doc.pages.size(); ++p)
            texte << doc.Texts(p);
        gedruckt << r.PrinterName + QLatin1Char('|') + texte.join(QLatin1Char(' '));
    });
    // the round was closed while the kitchen printer refused the job: its ticket stays recorded, unprinted
    TRundenEinstellungen e;
    e.Drucker.Slots[0].Drucker = QStringLiteral("Tot");
    TRundenAbschluss abschluss;
    ASSERT_EQ(abschluss.Schliessen(5, runde, e, Db()).NichtGedruckt.size(), 1);
    ASSERT_EQ(OffeneBons(Db()).size(), 1);
    // the kitchen has its printer back when the floor plan opens: the ticket comes out there, once
    frm_barverkauf_g = new Tfrm_barverkauf_g;
    frm_barverkauf_g->Drucker.Slots[0].Drucker = QStringLiteral("Kueche");
    Plan();
    SetDruckerAusgabe(vorher);
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_TRUE(gedruckt[0].startsWith(QStringLiteral("Kueche|")));
    EXPECT_TRUE(gedruckt[0].contains(QLatin1String("Suppe"))) << gedruckt[0].toStdString();
    EXPECT_TRUE(OffeneBons(Db()).isEmpty());
}

// The waiter who logs in at the waiter login is the till's waiter at the floor plan, with his own level,
// whatever waiter and level the till's last opening left: a restricted waiter works restricted.
TEST_P(TischplanTest, TheWaiterWhoLoggedInIsTheTillsWaiterWithHisOwnLevel) {
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chef"}, {"BenutzerLogin", "CHEF"},
                                                    {"PIN", HashAngestelltenPin(QStringLiteral("42"))}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 2}, {"Name", "Maria"}, {"BenutzerLogin", "Maria"},
                                                    {"PIN", HashAngestelltenPin(QStringLiteral("1234"))}, {"KassaEingeschraenkt", 1}});
    CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
    ASSERT_TRUE(frm_barverkauf_g);
    frm_barverkauf_g->Optionen.ed_nra[0] = QStringLiteral("1");
    frm_barverkauf_g->Optionen.ed_nra[1] = QStringLiteral("2");
    frm_barverkauf_g->A1Click(1);  // the chef worked at the till before
    ASSERT_EQ(frm_barverkauf_g->Zugang(), TGastroZugang::Voll);
    {
        Tfrm_kellnerlogin login;
        ASSERT_TRUE(login.FormShow());
        login.show();
        login.ed_benutzer->setCurrentText(QStringLiteral("Maria"));
        login.btn_bar->click();
        for (const QChar c : QStringLiteral("1234"))
            Q_EMIT login.btn_ziffern.at(c.digitValue())->pressed();
        login.btn_anmelden->click();
        ASSERT_TRUE(Session().EmployeeLoggedIn);
    }
    QString kellner;
    TGastroZugang zugang = TGastroZugang::Voll;
    QTimer warte;
    warte.setInterval(5);
    QObject::connect(&warte, &QTimer::timeout, [&] {
        auto* p = qobject_cast<Tfrm_tischeverwaltung*>(QApplication::activeModalWidget());
        if (!p)
            return;
        warte.stop();
        p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
            kellner = kasse->Kellner()->lbl_angestelltename->text();
            zugang = kasse->Zugang();
        };
        p->ed_tablenummer->setText(QStringLiteral("5"));
        p->Panel4Click();
        p->accept();
    });
    warte.start();
    OeffneTischplan(TKassenAufruf{});
    EXPECT_EQ(kellner, QStringLiteral("Maria"));
    EXPECT_EQ(zugang, TGastroZugang::Eingeschraenkt);
    for (TGastroAktion a : {TGastroAktion::Einstellungen, TGastroAktion::Kassenbuch, TGastroAktion::Preisstufe})
        EXPECT_FALSE(GastroDarf(zugang, a));
    Session().EmployeeLoggedIn = false;
    Session().CurrentAngestellter = TAngestellteDaten();
}

TEST_P(TischplanTest, TheGastroTillCommandOpensTheFloorPlan) {
    RegisterRestaurantInstances();
    EXPECT_TRUE(HasKassenStarter(TKasse::Gastro));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, TischplanTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

/*
 * Drives the customer's second window through an open till and checks what the customer sees.
 * Settings are stored first, because the till and its monitor pick them up on opening; then
 * buttons are clicked, and the monitor's grid, amounts and panels are compared with the sale.
 * Storing a receipt starts a wait timer, whose handler switches to the slide show, and the next
 * sale switches back. The tests call timer handlers and end transitions themselves, so none of
 * them waits for real time. Each one closes the till at its end, since the teardown reports a
 * monitor that is still open.
 */
#include "barverkaufstest.h"

#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "tills/retail/frm_kundenanzeige.h"
#include "tills/retail/frm_picshow.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/kundenmonitor.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_knoepfe.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/picshow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The customer monitor of an open till: its panels, amounts and lines while the cashier sells, and the slide
// show after a stored receipt. The pictures lie in the default folder, the program folder + "PICSHOW".
// RV_BILDSCHIRMFOTOS naming a folder keeps a picture of the monitor with lines and of the slide show there.
class KundenmonitorTest : public BarverkaufTest {
protected:
    // Everything the till reads on opening, that is articles, pictures and settings, has to be in
    // place here, because the tests open it themselves and may first override a setting.
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        VorlagenKopieren();
        // Makes the three articles favourites in a fixed order, worked out from the letter: 'B' -
        // 'A' + 1 = 2. Button 1 therefore sells A, button 2 B and button 3 C.
        for (const char* nr : {"A", "B", "C"})
            TQuery(Db(), QStringLiteral("update Artikelstamm set IstKassaArtikel = 1, IstFavorit = 1, Favoritenreihenfolge = :f, "
                                        "Buttontext1 = :a, Einheit = 'Stk' where Artikel = :a"))
                .Param(QStringLiteral("f"), nr[0] - 'A' + 1)
                .Param(QStringLiteral("a"), QString::fromLatin1(nr))
                .ExecSQL();
        // Swallows printed receipts, so that storing a sale reaches no printer; the former output
        // is kept for the teardown.
        vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        bilder = home->file(QStringLiteral("PICSHOW"));
        QDir().mkpath(bilder);
        // One plain colour per picture makes any two of them differ, which the comparison of
        // successive pictures relies on.
        const QColor farben[] = {QColor(200, 30, 30), QColor(30, 160, 60), QColor(40, 60, 200)};
        for (int i = 0; i < 3; ++i) {
            QImage b(640, 400, QImage::Format_RGB32);
            b.fill(farben[i]);
            ASSERT_TRUE(b.save(bilder + QStringLiteral("/werbung%1.png").arg(i + 1)));
        }
        RegisterKundenmonitor();
        Speichere(QStringLiteral("sw_kundenmonitor.checked"), true);
        Speichere(QStringLiteral("ed_monitor.value"), 1);
    }
    // Whether the monitor is still open is noted before the base class clears away the till,
    // because that would hide a monitor left behind. It is deleted in either case, so one failing
    // test does not pass its window on to the next.
    void TearDown() override {
        // The former output was only taken over if the setup got past the same check.
        if (tdb->Available())
            SetDruckerAusgabe(vorher);
        const bool offen = !frm_kundenanzeige.isNull();
        delete frm_kundenanzeige.data();
        BarverkaufTest::TearDown();
        EXPECT_FALSE(offen) << "the monitor closes with the till";
    }
    // Takes the button number counted from 1, while the list counts from 0.
    void Druecke(int knopf) { kasse->Knoepfe().Artikel[knopf - 1]->click(); }
    TZahlungPanel& Z() { return kasse->Zahlung(); }
    Tfrm_kundenanzeige& M() { return *frm_kundenanzeige; }
    // Sells A, A and B for 10.00 + 10.00 + 5.00 = 25.00 on three separate lines and gives 30.00 in
    // cash, so the change is 5.00. Setting the field does not work out the change, hence the call
    // at the end. On a receipt already begun the lines are added to it.
    void Verkaufe() {
        Druecke(1);
        Druecke(1);
        Druecke(2);
        Z().ed_baranzeige->SetWert(30);
        kasse->ShowWechselgeld();
    }
    // Does nothing unless the environment variable names a folder, so ordinary runs write no
    // files.
    void Foto(QWidget* w, const char* name) {
        const QString ordner = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
        if (ordner.isEmpty())
            return;
        QDir().mkpath(ordner);
        // The picture shows the window as the customer sees it, laid out and painted.
        QCoreApplication::sendPostedEvents();
        if (w->layout())
            w->layout()->activate();
        w->grab().save(ordner + QLatin1Char('/') + QLatin1String(name));
    }
    // Reads the cell as the grid's model hands it out for display; row and column count from 0.
    QString Zelle(int zeile, int spalte) {
        const QAbstractItemModel* m = M().gr_positionen->model();
        return m->data(m->index(zeile, spalte)).toString();
    }

    TDruckerAusgabe vorher;
    QString bilder;
};

TEST_P(KundenmonitorTest, TheLargeMonitorShowsTheLinesAndAmountsOnTheConfiguredScreen) {
    // A second screen cannot be simulated here, so the test is skipped without one; the other
    // tests keep to monitor 1.
    const QList<QScreen*> schirme = QGuiApplication::screens();
    if (schirme.size() < 2)
        GTEST_SKIP() << "needs an X server with two screens";
    // Replaces the 1 from the setup and must come before the till opens. The setting counts
    // screens from 1, the list from 0, so 2 means index 1.
    Speichere(QStringLiteral("ed_monitor.value"), 2);
    Zeige();
    ASSERT_FALSE(frm_kundenanzeige.isNull());
    EXPECT_EQ(M().screen(), schirme.at(1));
    EXPECT_EQ(M().geometry(), schirme.at(1)->availableGeometry());
    EXPECT_NE(kasse->screen(), schirme.at(1));
    Verkaufe();
    EXPECT_TRUE(M().pnl_monitor->isVisible());
    EXPECT_FALSE(M().pnl_monitorsmall->isVisible());
    EXPECT_FALSE(M().pnl_slideshow->isVisible());
    // Two sales of the same article stay two lines, which puts B in row 2.
    ASSERT_EQ(M().gr_positionen->model()->rowCount(), 3);
    EXPECT_EQ(Zelle(2, 0), QStringLiteral("B"));
    EXPECT_EQ(Zelle(2, 2), QStringLiteral("Stk"));
    // Read as a number rather than through the text helper, so the check does not depend on how
    // the amount is formatted.
    EXPECT_DOUBLE_EQ(M().gr_positionen->model()->data(M().gr_positionen->model()->index(2, 5)).toDouble(), 5.0);
    EXPECT_EQ(M().ed_gesamtbetrag->text(), QStringLiteral("€ 25,00"));
    EXPECT_EQ(M().ed_baranzeige->text(), QStringLiteral("€ 30,00"));
    EXPECT_EQ(M().ed_wechselgeld->text(), QStringLiteral("€ 5,00"));
    Foto(&M(), "kundenmonitor_positionen.png");
    Schliesse();
}

TEST_P(KundenmonitorTest, TheMonitorFollowsTheSaleFromTheFirstLineToTheChange) {
    Zeige();
    ASSERT_FALSE(frm_kundenanzeige.isNull());
    EXPECT_TRUE(M().pnl_monitor->isVisible());
    EXPECT_FALSE(M().pnl_slideshow->isVisible());
    Druecke(1);
    EXPECT_EQ(M().gr_positionen->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(M().ed_gesamtbetrag->Wert(), 10.0);
    // Adds its three lines to the one already there: four lines and 10.00 + 25.00 = 35.00.
    Verkaufe();
    const QStringList titel = [&] {
        QStringList t;
        for (int i = 0; i < M().gr_positionen->model()->columnCount(); ++i)
            t << M().gr_positionen->model()->headerData(i, Qt::Horizontal).toString();
        return t;
    }();
    EXPECT_EQ(titel, (QStringList{QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("EH"), QStringLiteral("Preis"),
                                  QStringLiteral("Rab."), QStringLiteral("Betrag")}));
    EXPECT_EQ(M().gr_positionen->model()->rowCount(), 4);
    // Both layouts are kept up to date although only one is visible, so the amounts are checked in
    // pairs.
    for (TBetragsFeld* f : {M().ed_gesamtbetrag, M().ed_gesamtbetragsmall})
        EXPECT_DOUBLE_EQ(f->Wert(), 35.0) << f->objectName().toStdString();
    for (TBetragsFeld* f : {M().ed_baranzeige, M().ed_baranzeigesmall})
        EXPECT_DOUBLE_EQ(f->Wert(), 30.0) << f->objectName().toStdString();
    // The 30.00 did not cover the 35.00; with 50.00 there is change to show, 15.00.
    Z().ed_baranzeige->SetWert(50);
    kasse->ShowWechselgeld();
    for (TBetragsFeld* f : {M().ed_wechselgeld, M().ed_wechselgeldsmall})
        EXPECT_DOUBLE_EQ(f->Wert(), 15.0) << f->objectName().toStdString();
    // A new sale clears all six amounts.
    kasse->Bon().btn_neuerbarverkauf->click();
    for (TBetragsFeld* f : {M().ed_gesamtbetrag, M().ed_baranzeige, M().ed_wechselgeld, M().ed_gesamtbetragsmall,
                            M().ed_baranzeigesmall, M().ed_wechselgeldsmall})
        EXPECT_DOUBLE_EQ(f->Wert(), 0.0) << f->objectName().toStdString();
    EXPECT_EQ(M().gr_positionen->model()->rowCount(), 0);
    Schliesse();
}

TEST_P(KundenmonitorTest, TheSmallLayoutShowsOnlyTheThreeAmounts) {
    // Item 1 chooses the small layout; the tests that leave this setting alone get the large one
    // with the grid.
    Speichere(QStringLiteral("rg_monitoranzeigeauswahl.itemIndex"), 1);
    Zeige();
    ASSERT_FALSE(frm_kundenanzeige.isNull());
    Verkaufe();
    EXPECT_TRUE(M().pnl_monitorsmall->isVisible());
    EXPECT_FALSE(M().pnl_monitor->isVisible());
    EXPECT_FALSE(M().gr_positionen->isVisible());
    EXPECT_FALSE(M().pnl_slideshow->isVisible());
    EXPECT_DOUBLE_EQ(M().ed_gesamtbetragsmall->Wert(), 25.0);
    EXPECT_DOUBLE_EQ(M().ed_baranzeigesmall->Wert(), 30.0);
    EXPECT_DOUBLE_EQ(M().ed_wechselgeldsmall->Wert(), 5.0);
    Schliesse();
}

TEST_P(KundenmonitorTest, PicturesStartTheSetSecondsAfterAStoredReceiptAndTheNextSaleBringsTheReceiptBack) {
    Speichere(QStringLiteral("cb_bildershowverwenden.checked"), true);
    // Stored in seconds, while the timer's interval checked below is in milliseconds: 7 becomes
    // 7000.
    Speichere(QStringLiteral("se_kundenmonitor.value"), 7);
    Zeige();
    ASSERT_FALSE(frm_kundenanzeige.isNull());
    // The folder is read when the till opens, long before the first picture is shown.
    EXPECT_EQ(M().Bildershow->Bilder.Dateien().size(), 3);
    EXPECT_EQ(M().cbStyle->count(), TPicShow::StyleNames().size());
    Verkaufe();
    EXPECT_FALSE(kasse->ti_kundenmonitor->isActive()) << "no slide show while the receipt is keyed";
    Z().btn_bargeld->click();
    // One row for each line of the receipt, A, A and B, not one per receipt.
    ASSERT_EQ(Zeilen(QStringLiteral("Barverkaeufe")), 3);
    // The stored receipt stays on the monitor until the timer of se_kundenmonitor seconds runs out.
    EXPECT_TRUE(kasse->ti_kundenmonitor->isActive());
    EXPECT_EQ(kasse->ti_kundenmonitor->interval(), 7000);
    EXPECT_TRUE(M().pnl_monitor->isVisible());
    EXPECT_DOUBLE_EQ(M().ed_wechselgeld->Wert(), 5.0);

    // Calls the handler directly instead of waiting seven seconds. It also has to stop the timer,
    // or the switch would repeat.
    kasse->ti_kundenmonitorTimer();
    EXPECT_FALSE(kasse->ti_kundenmonitor->isActive());
    EXPECT_TRUE(M().pnl_slideshow->isVisible());
    EXPECT_FALSE(M().pnl_monitor->isVisible());
    EXPECT_FALSE(M().pnl_monitorsmall->isVisible());
    EXPECT_TRUE(M().PicShow->Busy());
    EXPECT_FALSE(M().PicShow->Shown().isNull());
    // While a transition runs the picture timer waits; when it ends, the next change is timed.
    EXPECT_FALSE(M().Timer->isActive());
    // Ends the running transition at once; this is what starts the timer for the next change.
    M().PicShow->Beenden();
    M().PicShow->repaint();
    Foto(&M(), "kundenmonitor_bildershow.png");
    EXPECT_TRUE(M().Timer->isActive());
    // Keeps the first picture for comparison, since the next change replaces what is shown.
    const QImage erstes = M().PicShow->Shown();
    M().Bildershow->TimerTimer();
    EXPECT_TRUE(M().PicShow->Busy());
    EXPECT_NE(M().PicShow->Shown(), erstes) << "never the same picture twice in a row";

    // Any sale action brings the receipt back and the pictures stop.
    Druecke(3);
    EXPECT_TRUE(M().pnl_monitor->isVisible());
    EXPECT_FALSE(M().pnl_slideshow->isVisible());
    EXPECT_FALSE(M().PicShow->Busy());
    EXPECT_FALSE(M().Timer->isActive());
    // Only C is on the new receipt; the 25.00 of the stored one must not be carried over.
    EXPECT_DOUBLE_EQ(M().ed_gesamtbetrag->Wert(), 2.5);
    EXPECT_EQ(M().gr_positionen->model()->rowCount(), 1);
    Schliesse();
}

TEST_P(KundenmonitorTest, ASaleBeforeTheWaitEndsKeepsTheSlideShowAway) {
    Speichere(QStringLiteral("cb_bildershowverwenden.checked"), true);
    // The length of the wait is left at its default, as only its being cancelled matters here.
    Zeige();
    Verkaufe();
    Z().btn_bargeld->click();
    ASSERT_TRUE(kasse->ti_kundenmonitor->isActive());
    // The first line of the next receipt has to stop the wait, or the pictures would cover a sale
    // in progress.
    Druecke(1);
    EXPECT_FALSE(kasse->ti_kundenmonitor->isActive()) << "the next customer's receipt stays on the monitor";
    EXPECT_TRUE(M().pnl_monitor->isVisible());
    Schliesse();
}

TEST_P(KundenmonitorTest, WithoutTheSlideShowTheMonitorKeepsTheSaleViewAndLoadsNoPicture) {
    Zeige();
    Verkaufe();
    Z().btn_bargeld->click();
    EXPECT_FALSE(kasse->ti_kundenmonitor->isActive());
    // Even if the handler is called, it must check the setting and leave the sale view alone.
    kasse->ti_kundenmonitorTimer();
    EXPECT_TRUE(M().pnl_monitor->isVisible());
    EXPECT_FALSE(M().pnl_slideshow->isVisible());
    EXPECT_TRUE(M().PicShow->Picture().isNull());
    EXPECT_TRUE(M().Bildershow->Bilder.Leer());
    Schliesse();
}

TEST_P(KundenmonitorTest, TheHiddenShowRestsAndOnlyTheFirstPictureStays) {
    Speichere(QStringLiteral("cb_bildershowverwenden.checked"), true);
    Zeige();
    // The show can start without a sale. The transition is then ended, because the picture timer
    // rests while one runs and there would be nothing to see stop.
    kasse->ti_kundenmonitorTimer();
    M().PicShow->Beenden();
    ASSERT_TRUE(M().Timer->isActive());
    // A hidden monitor changes no pictures.
    M().hide();
    EXPECT_FALSE(M().Timer->isActive());
    M().show();
    EXPECT_TRUE(M().Timer->isActive());
    Schliesse();

    // "nur erstes Bild anzeigen": one transition, then the picture stays.
    {
        // The form lives only in this block, so its settings are stored and the form is gone
        // before the till opens again.
        Tfrm_picshow einstellungen;
        // The form is on the stack; deleting itself on close would free memory that was never
        // allocated on the heap.
        einstellungen.setAttribute(Qt::WA_DeleteOnClose, false);
        einstellungen.cb_nurerstesbild->setChecked(true);
        einstellungen.fst_picshow->Save();
    }
    Zeige();
    // The monitor has a check box of the same name and takes over the value stored by the settings
    // form.
    ASSERT_TRUE(M().cb_nurerstesbild->isChecked());
    kasse->ti_kundenmonitorTimer();
    EXPECT_TRUE(M().PicShow->Busy());
    M().PicShow->Beenden();
    // In the normal show the end of a transition starts this timer; here it stays off, so no
    // second picture follows.
    EXPECT_FALSE(M().Timer->isActive());
    Schliesse();
}

TEST_P(KundenmonitorTest, APictureThatCannotBeLoadedIsSkippedAndLogged) {
    // Takes away the good pictures from the setup, so that just one broken and one good file are
    // left to choose from.
    for (int i = 1; i <= 3; ++i)
        QFile::remove(bilder + QStringLiteral("/werbung%1.png").arg(i));
    QFile kaputt(bilder + QStringLiteral("/kaputt.png"));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is no picture, so the file gets into the list and
    // fails only when loaded.
    kaputt.write("kein PNG");
    kaputt.close();
    // Its size of 40 x 30 tells it apart from the 640 x 400 pictures of the setup.
    QImage gut(40, 30, QImage::Format_RGB32);
    gut.fill(Qt::blue);
    ASSERT_TRUE(gut.save(bilder + QStringLiteral("/gut.png")));
    Speichere(QStringLiteral("cb_bildershowverwenden.checked"), true);
    Zeige();
    // Whichever was drawn first, the broken one is gone and the good one is loaded.
    kasse->ti_kundenmonitorTimer();
    M().PicShow->Beenden();
    // A second change covers both orders. If the good picture came first, the broken one is tried
    // now and dropped; if the broken one came first, it is already gone and the good one stays.
    M().Bildershow->TimerTimer();
    EXPECT_EQ(M().Bildershow->Bilder.Dateien(), QStringList{QStringLiteral("gut.png")});
    EXPECT_EQ(M().PicShow->Shown().size(), QSize(40, 30));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Bild der Bildershow übersprungen: kaputt.png")));
    Schliesse();
}

TEST_P(KundenmonitorTest, TheStoredSlideShowSettingsReachTheMonitorAtTheNextOpening) {
    // A folder other than the default, so finding it at the monitor proves that the stored value
    // was used.
    const QString ordner = home->file(QStringLiteral("werbung"));
    QDir().mkpath(ordner);
    QImage b(20, 20, QImage::Format_RGB32);
    b.fill(Qt::white);
    ASSERT_TRUE(b.save(ordner + QStringLiteral("/eins.png")));
    {
        Tfrm_picshow einstellungen;
        einstellungen.setAttribute(Qt::WA_DeleteOnClose, false);
        einstellungen.show();
        EXPECT_EQ(einstellungen.lbl_ordner->text(), home->file(QStringLiteral("PICSHOW")));
        EXPECT_EQ(einstellungen.lbl_anzahl->text(), QStringLiteral("3 Bild(er)"));
        EXPECT_TRUE(einstellungen.PicShow->Busy()) << "the preview runs";
        einstellungen.OrdnerLaden(ordner);
        EXPECT_EQ(einstellungen.lbl_ordner->text(), ordner);
        // Style numbers count from 1 and the list from 0: index 4 is shown as #5 and arrives at
        // the monitor as style 5.
        einstellungen.cbStyle->setCurrentIndex(4);
        EXPECT_EQ(einstellungen.lbl_stil->text(), QStringLiteral("[ #5 ]"));
        // The slider works in milliseconds, the label shows seconds, and the monitor's timer takes
        // the 2500 as it is.
        einstellungen.tbDisplayInterval->setValue(2500);
        EXPECT_EQ(einstellungen.lbl_anzeigedauer->text(), QStringLiteral("[ 2.5 Seconds ]"));
        einstellungen.udFrameWidth->setValue(3);
        einstellungen.udProgressStep->setValue(10);
        // Item 2 is the order of styles that the monitor later reports as Standard.
        einstellungen.rgStyleControl->SetItemIndex(2);
        // Double click shows the preview full screen; Esc brings it back into the form.
        einstellungen.PicShowDblClick();
        EXPECT_TRUE(einstellungen.Vollbild());
        EXPECT_TRUE(einstellungen.PicShow->isWindow());
        QTest::keyClick(einstellungen.PicShow, Qt::Key_Escape);
        EXPECT_FALSE(einstellungen.Vollbild());
        // Back from full screen the preview must be a child of the form again, or it would stay a
        // window of its own.
        EXPECT_EQ(einstellungen.PicShow->parentWidget(), &einstellungen);
        EXPECT_EQ(einstellungen.PicShow->FrameWidth, 3);
        // A folder without pictures is told and changes nothing.
        const QString leer = home->file(QStringLiteral("leer"));
        QDir().mkpath(leer);
        // The message has to be announced before the call that raises it; the count below shows
        // that it did appear.
        prompts->Expect(QStringLiteral("Der gewählte Ordner enthält keine Bilder die unterstützt werden!"), mrCancel);
        einstellungen.OrdnerLaden(leer);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(einstellungen.lbl_ordner->text(), ordner);
        // There is no separate save here: after closing the form, the values must be found at the
        // next opening.
        einstellungen.close();
    }
    Speichere(QStringLiteral("cb_bildershowverwenden.checked"), true);
    Zeige();
    // The folder is still the one chosen first, so the refused empty folder was not stored either.
    EXPECT_EQ(M().Bildershow->Bilder.Ordner(), ordner);
    EXPECT_EQ(M().PicShow->Style(), 5);
    EXPECT_EQ(M().PicShow->FrameWidth, 3);
    EXPECT_EQ(M().PicShow->Step(), 10);
    EXPECT_EQ(M().Timer->interval(), 2500);
    EXPECT_EQ(M().Bildershow->Folge, TStilfolge::Standard);
    Schliesse();
}

// Runs the whole set once, on SQLite; a further dialect in this list would repeat every test of
// the fixture for it.
INSTANTIATE_TEST_SUITE_P(Dialekte, KundenmonitorTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

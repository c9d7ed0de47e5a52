// The editor on a laptop's screen: every page and tab fits, the footer's buttons are in reach and stay in
// place while the progress bar shows.
#include "core/ui/controls.h"
#include "editor_formtest.h"
#include "support/fenstergeometrie.h"

#include <QDir>
#include <QGroupBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using EditorFensterTest = EditorFormTest;

struct TSeitenwahl {
    const char* name;
    TBelegArt art;
    void (Tfrm_artikelpositionen::*oeffnen)();
};
const TSeitenwahl kSeiten[] = {
    {"Lieferschein", baLieferschein, &Tfrm_artikelpositionen::btn_lieferscheinClick},
    {"Rechnung", baRechnung, &Tfrm_artikelpositionen::btn_rechnungClick},
    {"Auftrag", baAuftrag, &Tfrm_artikelpositionen::btn_auftragClick},
    {"Angebot", baAngebot, &Tfrm_artikelpositionen::btn_angebotClick},
    {"Bestellung", baBestellung, &Tfrm_artikelpositionen::btn_bestellungenClick},
};

// Where a widget lies in its window.
QRect ImFenster(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// With RV_BILDSCHIRMFOTOS naming a folder, each page and tab is saved there as a picture of the window.
void Foto(QWidget* fenster, const QString& name) {
    const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
    if (fotos.isEmpty())
        return;
    QDir().mkpath(fotos);
    // A page scrolled to its footer by an earlier check would show only its lower half.
    for (QScrollArea* rollbar : fenster->findChildren<QScrollArea*>()) {
        rollbar->verticalScrollBar()->setValue(0);
        rollbar->horizontalScrollBar()->setValue(0);
    }
    QApplication::processEvents();
    fenster->grab().save(QDir(fotos).filePath(name + QStringLiteral(".png")));
}

TEST_P(EditorFensterTest, EveryPageFitsALaptopScreenWithItsFooterInReach) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    const QSize bildschirm(kBildschirmBreite, kBildschirmHoehe);
    EXPECT_LE(form->width(), bildschirm.width());
    EXPECT_LE(form->height(), bildschirm.height());
    form->resize(bildschirm);
    for (const TSeitenwahl& seite : kSeiten) {
        SCOPED_TRACE(seite.name);
        (form->*seite.oeffnen)();
        QApplication::processEvents();
        TBelegSeite& s = form->Seite(seite.art);
        ASSERT_TRUE(s.pc);
        for (int tab = 0; tab < s.pc->count(); ++tab) {
            s.pc->setCurrentIndex(tab);
            QApplication::processEvents();
            const QSize kleinste = form->minimumSizeHint().expandedTo(form->minimumSize());
            EXPECT_LE(kleinste.width(), bildschirm.width()) << s.pc->tabText(tab).toStdString();
            EXPECT_LE(kleinste.height(), bildschirm.height()) << s.pc->tabText(tab).toStdString();
            Foto(form, QStringLiteral("Editor_%1_%2").arg(QLatin1String(seite.name), s.pc->tabText(tab).remove(QLatin1Char('&'))));
        }
        s.pc->setCurrentWidget(s.ts_erfassung);
        QApplication::processEvents();
        // The footer lies inside the window, and its buttons keep their place while the bar shows.
        QList<QWidget*> knoepfe{s.btn_drucken, s.btn_cancel};
        if (s.btn_mailen)
            knoepfe << s.btn_mailen;
        QList<QRect> vorher;
        for (QWidget* k : knoepfe) {
            EXPECT_TRUE(k->isVisible()) << k->objectName().toStdString();
            // in reach: where the page scrolls, scrolling brings it into the window
            for (QWidget* p = k->parentWidget(); p; p = p->parentWidget())
                if (auto* rollbar = qobject_cast<QScrollArea*>(p)) {
                    rollbar->ensureWidgetVisible(k);
                    QApplication::processEvents();
                }
            EXPECT_TRUE(form->rect().contains(ImFenster(k))) << k->objectName().toStdString();
            vorher << ImFenster(k);
        }
        s.pb->show();
        QApplication::processEvents();
        for (int i = 0; i < knoepfe.size(); ++i)
            EXPECT_EQ(ImFenster(knoepfe[i]), vorher[i]) << knoepfe[i]->objectName().toStdString();
        s.pb->hide();
    }
    // the collective run's tabs
    form->btn_rechnungClick();
    TSammelfakturaSeite* sf = Sammelfaktura();
    ASSERT_TRUE(sf);
    TBelegSeite& re = form->Seite(baRechnung);
    re.pc->setCurrentWidget(sf->ts_sammelfaktura);
    EXPECT_EQ(re.pc->currentWidget(), sf->ts_sammelfaktura);
    for (int tab = 0; tab < sf->pc_faktura_entscheid->count(); ++tab) {
        sf->pc_faktura_entscheid->setCurrentIndex(tab);
        QApplication::processEvents();
        Foto(form, QStringLiteral("Sammelfaktura_%1").arg(sf->pc_faktura_entscheid->tabText(tab).remove(QLatin1Char('&'))));
    }
}

// On a laptop's and a small screen, every page's period box shows a whole period ("20261215"), not its tail.
TEST_P(EditorFensterTest, ThePeriodShowsWholeOnASmallScreen) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    for (const int breite : {1024, kBildschirmBreite}) {
        form->resize(breite, kBildschirmHoehe);
        for (const TSeitenwahl& seite : kSeiten) {
            SCOPED_TRACE(seite.name);
            (form->*seite.oeffnen)();
            TBelegSeite& s = form->Seite(seite.art);
            s.pc->setCurrentWidget(s.ts_erfassung);
            s.ed_periode->setEditText(QStringLiteral("20261215"));
            QApplication::processEvents();
            EXPECT_EQ(fenstergeometrie::Abgeschnitten(s.ed_periode->lineEdit()).toStdString(), "") << breite;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, EditorFensterTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

// The editor on a laptop's screen: every page and tab fits, the footer's buttons are in reach and stay in
// place while the progress bar shows.
#include "core/clock.h"
#include "core/ui/controls.h"
#include "editor_formtest.h"
#include "support/fenstergeometrie.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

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

// Every entry page gives its positions the room of at least four rows on a 1024 × 768 screen (a window 700 px
// high), so a document of several positions is read without scrolling through it three rows at a time.
TEST_P(EditorFensterTest, EveryEntryPageShowsFourPositionsOnASmallScreen) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    for (const QSize groesse : {QSize(1024, kBildschirmHoehe), QSize(kBildschirmBreite, kBildschirmHoehe)})
        for (const TSeitenwahl& seite : kSeiten) {
            (form->*seite.oeffnen)();
            form->resize(groesse);
            TBelegSeite& s = form->Seite(seite.art);
            s.pc->setCurrentWidget(s.ts_erfassung);
            QApplication::processEvents();
            QApplication::processEvents();
            const QTableView* g = s.gr_artikelpositionen;
            const int zeilen = g->viewport()->height() / g->verticalHeader()->defaultSectionSize();
            EXPECT_GE(zeilen, 4) << seite.name << " at " << groesse.width() << ": " << g->viewport()->height() << " px, rows " << g->verticalHeader()->defaultSectionSize() << " px; details " << s.pnl_details->height() << ", footer " << s.pnl_fuss->height() << ", header " << s.pnl_kopf->height();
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

// The commands of the editor's pages: the page and close buttons above, the header's confirmation and the
// footer of each entry tab, and every button of the overviews, the collective run and the text blocks.
QStringList Hauptbefehle(Tfrm_artikelpositionen* form) {
    QStringList namen;
    auto knoepfe = [&namen](const QWidget* bereich) {
        for (const QPushButton* b : bereich->findChildren<QPushButton*>())
            if (!b->objectName().isEmpty())
                namen << b->objectName();
    };
    knoepfe(form->findChild<QWidget*>(QStringLiteral("pnl_oben")));
    for (const TSeitenwahl& seite : kSeiten) {
        const TBelegSeite& s = form->Seite(seite.art);
        knoepfe(s.pnl_kopf);
        knoepfe(s.pnl_fuss);
        for (int tab = 1; tab < s.pc->count(); ++tab) {
            const QString name = s.pc->widget(tab)->objectName();
            if (name.startsWith(QLatin1String("ts_uebersicht")) || name == QLatin1String("ts_sammelfaktura") ||
                name == QLatin1String("ts_textbausteine"))
                knoepfe(s.pc->widget(tab));
        }
    }
    return namen;
}

// Documents of this year for the overviews, with long names and amounts of five digits: a delivery note
// invoiced to the recipient in part paid, an order and an offer of customer 10.
void Belege(const QSqlDatabase& db) {
    const QDateTime heute(Date(), QTime(0, 0));
    const int periode = Date().year() * 10000 + 101;
    InsertRow(db, QStringLiteral("Artikelpositionen"),
              {{"Firma", 1}, {"Kunde", 10}, {"Rechnungsempfaenger", 20}, {"Artikel", "A1"}, {"Menge", 1.0}, {"Lieferschein_nr", 27},
               {"Periode_ls", periode}, {"Lieferdatum", heute}, {"Rechnung_nr", 1234}, {"Periode_re", periode}, {"Rechnungsdatum", heute},
               {"Status", 50}, {"ZahlungsStatus", "Teil bezahlt 2.000,00"}, {"Rechnungsbetrag", 12345.67},
               {"Rechnungsbetrag_Bezahlt", 2000.0}, {"ZahlungBis", heute.addDays(30)}, {"Hinweis", "Rest nach Abnahme der Anlage"},
               {"MWSTABetrag_O", 2057.61}});
    InsertRow(db, QStringLiteral("Artikelpositionen"),
              {{"Firma", 1}, {"Kunde", 10}, {"Rechnungsempfaenger", 10}, {"Artikel", "A2"}, {"Menge", 3.0}, {"Auftrag_nr", 315},
               {"Periode_au", periode}, {"Auftragsdatum", heute}, {"Status", 10}});
    InsertRow(db, QStringLiteral("Angebotspositionen"),
              {{"Firma", 1}, {"Kunde", 10}, {"Artikel", "A3"}, {"Angebot_nr", 88}, {"Periode_an", periode}, {"Angebotsdatum", heute},
               {"Angebotstitel", "Sanierung Heizung Erdgeschoss"}});
}

// The faults of the editor as it shows now at each size, but the scroll bar of the invoice overview: its eighteen
// columns (customer and recipient with their names, amounts, payment state and dates, the four VAT amounts) are
// wider than any laptop's screen; their titles and values still read whole.
QStringList EditorFehler(QWidget* form, const QString& bild, const fenstergeometrie::TPruefung& pruefung) {
    QStringList fehler;
    for (const QString& f : fenstergeometrie::JedeGroesse(form, bild, pruefung)) {
        if (f.contains(QStringLiteral(": gr_rechnungen hides columns behind a scroll bar")))
            continue;
        fehler << f;
    }
    return fehler;
}

// Opened by each page's button on a 1024 x 768 and a 1366 x 768 screen, every page and tab of the editor shows
// header, positions and commands in the window, nothing cut, no command behind a scroll bar; the overviews'
// grids show their titles and the documents' values whole.
TEST_P(EditorFensterTest, EveryPageAndTabShowsItsCommandsOnBothScreens) {
    RV_REQUIRE_DB(*tdb);
    Belege(Db());
    Zeige();
    EXPECT_LE(form->minimumSizeHint().width(), 1024);
    EXPECT_LE(form->minimumSizeHint().height(), kBildschirmHoehe);
    fenstergeometrie::TPruefung pruefung;
    pruefung.Befehle = true;
    pruefung.Feldbreite = true;
    pruefung.Raster = true;
    pruefung.WeitereBefehle = Hauptbefehle(form);
    ASSERT_GT(pruefung.WeitereBefehle.size(), 40);
    for (const TSeitenwahl& seite : kSeiten) {
        SCOPED_TRACE(seite.name);
        (form->*seite.oeffnen)();
        form->resize(1024, kBildschirmHoehe);
        QApplication::processEvents();
        const QStringList fehler = EditorFehler(form, QStringLiteral("Editor_%1").arg(QLatin1String(seite.name)), pruefung);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    }
    // With the one-time customer's panel open in the header: every page and tab at every size, the commands in
    // view; unticked, the regular customer's fields come back.
    for (const TSeitenwahl& seite : kSeiten) {
        const TBelegSeite& s = form->Seite(seite.art);
        if (!s.sw_einmalkunde)
            continue;
        SCOPED_TRACE(seite.name);
        (form->*seite.oeffnen)();
        s.pc->setCurrentWidget(s.ts_erfassung);
        s.sw_einmalkunde->setChecked(true);
        form->resize(1024, kBildschirmHoehe);
        QApplication::processEvents();
        ASSERT_TRUE(s.pnl_einmalkunde->isVisible());
        const QStringList fehler =
            EditorFehler(form, QStringLiteral("Editor_%1_Einmalkunde").arg(QLatin1String(seite.name)), pruefung);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        s.pc->setCurrentWidget(s.ts_erfassung);
        s.sw_einmalkunde->setChecked(false);
        QApplication::processEvents();
        EXPECT_TRUE(s.ed_kunde->isVisible());
        EXPECT_FALSE(s.pnl_einmalkunde->isVisible());
    }
    // The message of a save with the PDF's path keeps the window as wide as the small screen.
    form->resize(1024, kBildschirmHoehe);
    form->SetStatus(1, QStringLiteral("Transaktion erfolgreich: Rechnung Nr. 1 gespeichert, PDF: %1/PDF-Ausdrucke/RechnungNr_1.pdf")
                           .arg(QString(60, QLatin1Char('x'))));
    QApplication::processEvents();
    EXPECT_LE(form->minimumSizeHint().width(), 1024);
    EXPECT_EQ(form->width(), 1024);
}

// `w` shows whole in its window: inside the window and inside the visible part of every scroll area that holds it.
bool InSicht(const QWidget* w) {
    if (!w->isVisible() || !w->window()->rect().contains(ImFenster(w)))
        return false;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const auto* rollbar = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); rollbar && rollbar->viewport() == p)
            if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
                return false;
    return true;
}

// Each page opens at its top: its tabs and the customer field in view, the focus in the customer field where
// a user starts a new document. A second document after the user scrolled a tab opens at the top again.
TEST_P(EditorFensterTest, EachDocumentOpensAtItsTopWithTheFocusInTheCustomerField) {
    RV_REQUIRE_DB(*tdb);
    for (const QSize groesse : {QSize(1024, kBildschirmHoehe), QSize(kBildschirmBreite, kBildschirmHoehe)}) {
        SCOPED_TRACE(groesse.width());
        Zeige();
        form->resize(groesse);
        for (const TSeitenwahl& seite : kSeiten) {
            SCOPED_TRACE(seite.name);
            (form->*seite.oeffnen)();
            QApplication::processEvents();
            const TBelegSeite& s = form->Seite(seite.art);
            EXPECT_EQ(QApplication::focusWidget(), s.ed_kunde) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
            EXPECT_TRUE(InSicht(s.pc->tabBar()));
            EXPECT_TRUE(InSicht(s.ed_kunde));
            EXPECT_TRUE(InSicht(s.btn_drucken));
            // the user scrolls every tab of the page to its end
            for (int tab = 0; tab < s.pc->count(); ++tab) {
                s.pc->setCurrentIndex(tab);
                QApplication::processEvents();
                for (QAbstractScrollArea* rollbar : s.pc->widget(tab)->findChildren<QAbstractScrollArea*>()) {
                    rollbar->verticalScrollBar()->setValue(rollbar->verticalScrollBar()->maximum());
                    rollbar->horizontalScrollBar()->setValue(rollbar->horizontalScrollBar()->maximum());
                }
            }
        }
        form->close();
        QApplication::processEvents();
        // the next document
        Zeige();
        QApplication::processEvents();
        const TBelegSeite& erste = form->Seite(baLieferschein);
        EXPECT_EQ(QApplication::focusWidget(), erste.ed_kunde);
        EXPECT_TRUE(InSicht(erste.pc->tabBar()));
        EXPECT_TRUE(InSicht(erste.ed_kunde));
        for (QScrollArea* rollbar : form->findChildren<QScrollArea*>()) {
            EXPECT_EQ(rollbar->verticalScrollBar()->value(), 0) << rollbar->objectName().toStdString();
            EXPECT_EQ(rollbar->horizontalScrollBar()->value(), 0) << rollbar->objectName().toStdString();
        }
        form->close();
        QApplication::processEvents();
    }
}

// After the article Enter or Tab lead to the quantity (name, price and discount only by F3 or a click), so a
// quantity typed at once lands in the quantity, never in the article's name.
TEST_P(EditorFensterTest, AQuantityTypedAfterTheArticleLandsInTheQuantity) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->resize(1024, kBildschirmHoehe);
    KopfOk();
    TLieferscheinSeite* ls = LsSeite();
    QApplication::processEvents();
    for (const Qt::Key weiter : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(weiter == Qt::Key_Return ? "Enter" : "Tab");
        ASSERT_EQ(QApplication::focusWidget(), ls->ed_artikel_ls);
        QTest::keyClicks(ls->ed_artikel_ls, QStringLiteral("A1"));
        QTest::keyClick(QApplication::focusWidget(), weiter);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
        EXPECT_EQ(QApplication::focusWidget(), ls->ed_menge_ls);
        EXPECT_EQ(ls->ed_menge_ls->text(), QStringLiteral("4"));
        EXPECT_EQ(ls->ed_artikel_ls_name->text(), QStringLiteral("Schraube"));
        ls->btn_plus_lsClick();
        QApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, EditorFensterTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

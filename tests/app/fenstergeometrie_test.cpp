#include "allefenster.h"
#include "support/fenstergeometrie.h"

#include <QHeaderView>
#include <QTableView>

namespace {

using namespace allefenster;

// Each form of an area on a 1024 x 768 and a 1366 x 768 screen, page by page: every control inside the
// window, none over another, captions and dates whole, the save, print and close commands in view without
// scrolling; every grid shows its column titles and the values in view whole, no column behind a scroll bar.
// Grids whose columns can never all fit beside what the window shows with them: their scroll bar is allowed,
// their titles and values must still read whole.
struct TRollendesRaster {
    const char* fenster;
    const char* raster;
};
const TRollendesRaster kRollendeRaster[] = {
    // the search lists beside a master's record: number and name whole and in view (MasterSearchListsShowTheNameWhole),
    // the record takes the rest of the window, the columns after the name scroll
    {"Tfrm_artikelstammdaten", "gr_artikeln"},
    {"Tfrm_kundenstammdaten", "gr_kunden"},
    {"Tfrm_lieferanten", "gr_lieferanten"},
    // time, quantities, old and new stock, user and note of every movement: some 950 px, more than the page
    // beside the search list has even on a 1366 px screen
    {"Tfrm_artikelstammdaten", "gr_lagerchronologie"},
    // the special conditions in the search list's place: level, customer and its name, article and its name, the
    // two groups and the discount, some 720 px beside the condition's fields
    {"Tfrm_kundenstammdaten", "gr_sonderkonditionen"},
    // the customer's invoices beside the search list: number, dates, amounts and payment state, some 680 px
    // where a 1024 px screen leaves the page about 520
    {"Tfrm_kundenstammdaten", "gr_rechnungen"},
    // the paid invoices with their recipient and the four VAT amounts: seventeen columns, wider than 1024 px
    {"Tfrm_finanzuebersicht", "gr_rechnungen"},
};

bool DarfRollen(const char* fenster, const QString& fehler) {
    for (const TRollendesRaster& r : kRollendeRaster)
        if (qstrcmp(r.fenster, fenster) == 0 &&
            fehler.contains(QStringLiteral(": %1 hides columns behind a scroll bar").arg(QLatin1String(r.raster))))
            return true;
    return false;
}

class ProgrammFenstergeometrieTest : public TFensterDatenTest {
protected:
    QStringList Pruefe(TBereich bereich) {
        QStringList fehler;
        int fenster = 0;
        FuerJedesFenster(
            [&](const TFenster& f, QWidget* w) {
                ++fenster;
                fenstergeometrie::TPruefung p;
                p.Befehle = true;
                p.Feldbreite = true;
                p.Raster = true;
                const QSize erste = w->size();
                QStringList gefunden;
                if (w->minimumSize() == w->maximumSize()) {
                    // a window of one size (the splash): as it opens, page by page
                    fenstergeometrie::JedeSeite(w, [&](const QString& seite) {
                        for (const QString& fehl : fenstergeometrie::Fehler(w, p))
                            gefunden << QStringLiteral("as opened, %1: %2").arg(seite, fehl);
                    });
                } else {
                    gefunden = fenstergeometrie::JedeGroesse(w, QString::fromLatin1(f.name), p);
                }
                for (const QString& fehl : gefunden)
                    if (!DarfRollen(f.name, fehl))
                        fehler << QString::fromLatin1(f.name) + QStringLiteral(": ") + fehl;
                // the form stores its placement as it closes: the next opening starts from its own size again
                w->resize(erste);
                QApplication::processEvents();
            },
            bereich);
        EXPECT_GT(fenster, 0);
        return fehler;
    }
};

TEST_P(ProgrammFenstergeometrieTest, MainWindowSettingsAndSharedDialogsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Rahmen).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(ProgrammFenstergeometrieTest, MastersAndTheirSearchListsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Stammdaten).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(ProgrammFenstergeometrieTest, PurchasingAndStockFormsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Einkauf).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(ProgrammFenstergeometrieTest, DataExchangeFormsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Austausch).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(ProgrammFenstergeometrieTest, StatisticsListsLettersAndMoneyFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Auswertungen).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(ProgrammFenstergeometrieTest, DocumentEditorDialogsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Belegerfassung).join(QLatin1Char('\n')).toStdString(), "");
}

// The search list beside a master's record shows the name whole, in view without scrolling the list, on both
// screens; the columns after the name may scroll.
TEST_P(ProgrammFenstergeometrieTest, MasterSearchListsShowTheNameWhole) {
    const struct {
        const char* fenster;
        std::function<QWidget*()> erzeuge;
        const char* liste;
        const char* spalte;
    } faelle[] = {
        {"Tfrm_artikelstammdaten", [] { return OeffneArtikelstamm(akKeiner); }, "gr_artikeln", "Name"},
        {"Tfrm_kundenstammdaten", [] { return OeffneKundenstamm(akKeiner); }, "gr_kunden", "Kundenname 1"},
        {"Tfrm_lieferanten", [] { return OeffneLieferanten(akKeiner); }, "gr_lieferanten", "Name"},
    };
    for (const auto& f : faelle) {
        QPointer<QWidget> w = f.erzeuge();
        ASSERT_TRUE(w) << f.fenster;
        w->show();
        const QSize erste = w->size();
        auto* liste = w->findChild<QTableView*>(QString::fromLatin1(f.liste));
        ASSERT_TRUE(liste) << f.fenster;
        for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
            if (!g.groesse.isValid())
                continue;
            w->resize(g.groesse);
            QApplication::processEvents();
            const std::string wo = std::string(f.fenster) + " at " + g.name + ": ";
            const QAbstractItemModel* m = liste->model();
            int spalte = -1;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(f.spalte))
                    spalte = c;
            ASSERT_GE(spalte, 0) << wo;
            ASSERT_EQ(m->rowCount(), 3) << wo;
            const int links = liste->horizontalHeader()->sectionViewportPosition(spalte);
            const int breite = liste->columnWidth(spalte);
            EXPECT_GE(links, 0) << wo;
            EXPECT_LE(links + breite, liste->viewport()->width()) << wo << "the name ends outside the list";
            QStyleOptionViewItem o;
            o.initFrom(liste);
            for (int zeile = 0; zeile < m->rowCount(); ++zeile) {
                const QModelIndex i = m->index(zeile, spalte);
                EXPECT_LE(liste->itemDelegateForIndex(i)->sizeHint(o, i).width(), breite) << wo << i.data().toString().toStdString();
            }
        }
        w->resize(erste);
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A master's search list and every page of its record lie side by side on a 1024 px screen as on a wider one:
// no panel or page of the form scrolls sideways, and the form's content is no wider than its view. Grids and
// text fields scroll their own content and are left out.
TEST_P(ProgrammFenstergeometrieTest, MastersNeedNoSidewaysScrolling) {
    const struct {
        const char* fenster;
        std::function<QWidget*()> erzeuge;
    } faelle[] = {
        {"Tfrm_artikelstammdaten", [] { return OeffneArtikelstamm(akKeiner); }},
        {"Tfrm_kundenstammdaten", [] { return OeffneKundenstamm(akKeiner); }},
        {"Tfrm_lieferanten", [] { return OeffneLieferanten(akKeiner); }},
    };
    QStringList fehler;
    for (const auto& f : faelle) {
        QPointer<QWidget> w = f.erzeuge();
        ASSERT_TRUE(w) << f.fenster;
        w->show();
        const QSize erste = w->size();
        for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
            if (!g.groesse.isValid())
                continue;
            w->resize(g.groesse);
            QApplication::processEvents();
            QApplication::processEvents();
            fenstergeometrie::JedeSeite(w, [&](const QString& seite) {
                const QString wo = QStringLiteral("%1 at %2, %3: ").arg(QString::fromLatin1(f.fenster), QString::fromLatin1(g.name), seite);
                for (QAbstractScrollArea* s : w->findChildren<QAbstractScrollArea*>()) {
                    if (!s->isVisible() || qobject_cast<QAbstractItemView*>(s) || qobject_cast<QTextEdit*>(s) ||
                        qobject_cast<QPlainTextEdit*>(s))
                        continue;
                    if (s->horizontalScrollBar()->isVisible())
                        fehler << wo + fenstergeometrie::Name(s) + QStringLiteral(" scrolls sideways");
                    if (const auto* a = qobject_cast<QScrollArea*>(s); a && a->widget() && a->widget()->width() > a->viewport()->width())
                        fehler << wo + QStringLiteral("the content of %1 is %2 px wide, its view %3")
                                           .arg(fenstergeometrie::Name(s))
                                           .arg(a->widget()->width())
                                           .arg(a->viewport()->width());
                }
            });
        }
        w->resize(erste);
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(fehler.join(QLatin1Char('\n')).toStdString(), "");
}

// A master opened as a picker (from the article import's "Vorlageartikel" button, an invoice's customer, a
// purchase order's supplier) shows its long hand-over button too: the form still opens no wider than a 1024 px
// screen (its first size is the screen's, and its layout asks no more), and at both screen sizes the button
// row keeps every command whole and in view.
TEST_P(ProgrammFenstergeometrieTest, MastersOpenedAsPickersFitASmallScreen) {
    const struct {
        const char* fenster;
        std::function<QWidget*()> erzeuge;
    } faelle[] = {
        {"Tfrm_artikelstammdaten", [] { return OeffneArtikelstamm(akArtikelimport); }},
        {"Tfrm_kundenstammdaten", [] { return OeffneKundenstamm(akRechnung); }},
        {"Tfrm_lieferanten", [] { return OeffneLieferanten(akBestellung); }},
    };
    QStringList fehler;
    for (const auto& f : faelle) {
        QPointer<QWidget> w = f.erzeuge();
        ASSERT_TRUE(w) << f.fenster;
        auto* uebergeben = w->findChild<QWidget*>(QStringLiteral("btn_uebergeben"));
        ASSERT_TRUE(uebergeben) << f.fenster;
        EXPECT_TRUE(uebergeben->isVisible()) << f.fenster;
        const QSize kleinste = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(kleinste.width(), 1024) << f.fenster;
        EXPECT_LE(kleinste.height(), kBildschirmHoehe) << f.fenster;
        fenstergeometrie::TPruefung p;
        p.Befehle = true;
        for (const QString& fehl : fenstergeometrie::JedeGroesse(w, QString::fromLatin1(f.fenster) + QStringLiteral("_Auswahl"), p))
            if (!DarfRollen(f.fenster, fehl))
                fehler << QString::fromLatin1(f.fenster) + QStringLiteral(": ") + fehl;
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(fehler.join(QLatin1Char('\n')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, ProgrammFenstergeometrieTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
} // namespace

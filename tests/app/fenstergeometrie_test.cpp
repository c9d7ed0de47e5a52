#include "allefenster.h"
#include "support/fenstergeometrie.h"

#include <QHeaderView>
#include <QTableView>

namespace {

using namespace allefenster;

// Each form of an area on a 1024 x 768 and a 1366 x 768 screen, page by page: every control inside the
// window, none over another, captions and dates whole, the save, print and close commands in view without
// scrolling; search lists, the log and the SQL results show their texts whole.
class FenstergeometrieTest : public TFensterDatenTest {
protected:
    QStringList Pruefe(TBereich bereich) {
        QStringList fehler;
        int fenster = 0;
        FuerJedesFenster(
            [&](const TFenster& f, QWidget* w) {
                ++fenster;
                fenstergeometrie::TPruefung p;
                p.Befehle = true;
                p.Raster = f.raster;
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

TEST_P(FenstergeometrieTest, MainWindowSettingsAndSharedDialogsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Rahmen).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(FenstergeometrieTest, MastersAndTheirSearchListsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Stammdaten).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(FenstergeometrieTest, PurchasingAndStockFormsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Einkauf).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(FenstergeometrieTest, DataExchangeFormsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Austausch).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(FenstergeometrieTest, StatisticsListsLettersAndMoneyFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Auswertungen).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(FenstergeometrieTest, DocumentEditorDialogsFitBothScreens) {
    EXPECT_EQ(Pruefe(TBereich::Belegerfassung).join(QLatin1Char('\n')).toStdString(), "");
}

// The search list beside a master's record shows the name whole, in view without scrolling the list, on both
// screens; the columns after the name may scroll.
TEST_P(FenstergeometrieTest, MasterSearchListsShowTheNameWhole) {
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

INSTANTIATE_TEST_SUITE_P(Eingebettet, FenstergeometrieTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
} // namespace

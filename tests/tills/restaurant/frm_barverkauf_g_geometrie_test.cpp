// The restaurant till on a laptop's and on a small screen, maximised or at its first size: every page keeps
// each button and field inside the window, none over another, every caption whole; the PLU keys are hit where
// they show, the PLU field takes typed digits and the order grid shows eight lines.

#include "core/clock.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "gasthaus_testdaten.h"
#include "support/fenstergeometrie.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_positionen.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class GastroGeometrieTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
        Session().CurrentPreisart = 1;
        LegeGasthausAn(Db(), 0);
        const char* namen[] = {"Frittatensuppe", "Wiener Schnitzel", "Zipfer Märzen", "Apfelsaft gespritzt", "Melange"};
        for (int i = 0; i < 5; ++i)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{"Artikel", QStringLiteral("A%1").arg(i + 1)}, {"Name_AR", namen[i]}, {"Buttontext1", namen[i]},
                       {"Preis1", 3.5 + i}, {"MWST", 1}, {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", i + 1},
                       {"PLU", 200 + i}, {"Suchbegriff", QString::fromUtf8(namen[i]).toUpper()}});
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Oeffne() {
        kasse = new Tfrm_barverkauf_g;
        kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        kasse->show();
        QApplication::processEvents();
        erste = kasse->size();
    }
    // Every option that puts more controls on the pages: the PLU pad, the customer field, the tip, the
    // waiters' takings, the take-away switch and the stock location.
    void AllesAn() {
        Session().LagerorteAktiv = true;
        for (const char* name : {"cb_plu", "cb_kundeneingabe", "cb_trinkgeld", "cb_kellnereinkommen", "cb_ausserhausverkauf"}) {
            auto* c = kasse->findChild<QCheckBox*>(QLatin1String(name));
            ASSERT_TRUE(c) << name;
            c->setChecked(true);
        }
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        QApplication::processEvents();
    }
    void Groesse(const fenstergeometrie::TFenstergroesse& g) {
        kasse->resize(g.groesse.isValid() ? g.groesse : erste);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QStringList Pruefe() { return fenstergeometrie::JedeGroesse(kasse, QStringLiteral("Tfrm_barverkauf_g")); }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    QSize erste;
};

TEST_P(GastroGeometrieTest, OpensWithinASmallScreen) {
    Oeffne();
    EXPECT_LE(erste.width(), 1024);
    EXPECT_LE(erste.height(), kBildschirmHoehe);
    const QSize kleinste = kasse->minimumSizeHint().expandedTo(kasse->minimumSize());
    EXPECT_LE(kleinste.width(), 1024);
    EXPECT_LE(kleinste.height(), kBildschirmHoehe);
}

TEST_P(GastroGeometrieTest, EveryPageFitsEachScreenWithNothingOverlappingOrCut) {
    Oeffne();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

TEST_P(GastroGeometrieTest, EveryPageFitsEachScreenWithEveryOptionalControlShown) {
    Oeffne();
    AllesAn();
    const QStringList fehler = Pruefe();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
}

// At each size the keys are hit where they show: "2", "0", "2" tapped at their centres give 202, and the
// order grid has room for eight lines.
TEST_P(GastroGeometrieTest, ThePluKeysAreHitWhereTheyShowAndTheGridShowsEightLines) {
    Oeffne();
    AllesAn();
    TGastroEingabePanel* e = kasse->Eingabe();
    QTableView* grid = kasse->Positionen()->gr_barverkauf;
    for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
        Groesse(g);
        e->btn_200->click();
        for (int ziffer : {2, 0, 2}) {
            QPushButton* taste = e->btn_ziffern.at(ziffer);
            const QPoint mitte = taste->mapTo(kasse, taste->rect().center());
            QWidget* getroffen = kasse->childAt(mitte);
            EXPECT_EQ(getroffen, taste) << g.name << ": " << ziffer << " hits "
                                        << (getroffen ? getroffen->objectName().toStdString() : std::string("nothing"));
            if (getroffen)
                QTest::mouseClick(getroffen, Qt::LeftButton, Qt::NoModifier, getroffen->mapFrom(kasse, mitte));
        }
        EXPECT_EQ(e->ed_plu->text(), QStringLiteral("202")) << g.name;
        const int zeilenhoehe = grid->verticalHeader()->defaultSectionSize();
        EXPECT_GE(grid->viewport()->height() / zeilenhoehe, 8) << g.name << ": " << grid->viewport()->height() << " px of rows of " << zeilenhoehe;
    }
}

// The geometry does not depend on the kind of database.
INSTANTIATE_TEST_SUITE_P(Eingebettet, GastroGeometrieTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

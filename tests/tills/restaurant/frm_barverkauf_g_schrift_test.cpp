// The restaurant till's fonts follow its window (`fr_kasse`): twice the size doubles the button fonts up to
// 48 points, and growing and shrinking back leaves the till's minimum within a laptop's screen.

#include "core/clock.h"
#include "core/ui/formresizer.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

// The area a till must fit: a 1366 x 768 laptop screen less its task bar.
const QSize kBildschirm(1366, 700);

class GastroSchriftTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
        LegeGasthausAn(Db(), 0);
        kasse = new Tfrm_barverkauf_g;
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        kasse->show();
        QApplication::processEvents();
        entwurf = kasse->size();
        knopf = kasse->findChild<QAbstractButton*>(QStringLiteral("b_1"));
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }
    void Groesse(const QSize& s) {
        kasse->resize(s);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QSize Kleinste() const { return kasse->minimumSizeHint().expandedTo(kasse->minimumSize()); }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    QAbstractButton* knopf = nullptr;
    QSize entwurf;
};

TEST_P(GastroSchriftTest, TwiceTheWindowDoublesTheButtonFontAndShrinkingBackRestoresIt) {
    ASSERT_TRUE(knopf);
    ASSERT_TRUE(kasse->fr_kasse);
    EXPECT_EQ(kasse->fr_kasse->Entwurfsgroesse(), entwurf);
    const double schrift = knopf->font().pointSizeF();
    ASSERT_DOUBLE_EQ(schrift, 10.0) << "ed_schriftgroesse";
    EXPECT_LE(Kleinste().width(), kBildschirm.width());
    EXPECT_LE(Kleinste().height(), kBildschirm.height());

    Groesse(entwurf * 2);
    EXPECT_EQ(kasse->size(), entwurf * 2) << "no font grows the window by itself";
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 20.0);
    EXPECT_LE(Kleinste().width(), kasse->width());
    EXPECT_LE(Kleinste().height(), kasse->height());

    // A bigger button font from the options grows with the window up to 48.
    kasse->Optionen.ed_schriftgroesse = 30;
    kasse->ApplySchriftgroesse();
    Groesse(entwurf * 2 + QSize(1, 1));
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 48.0);
    kasse->Optionen.ed_schriftgroesse = 10;
    kasse->ApplySchriftgroesse();

    Groesse(entwurf);
    EXPECT_EQ(kasse->size(), entwurf);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 10.0);
    EXPECT_LE(Kleinste().width(), kBildschirm.width());
    EXPECT_LE(Kleinste().height(), kBildschirm.height());

    // As small as the till may get: the fonts shrink with it, never below 8.
    Groesse(Kleinste());
    for (QWidget* w : kasse->findChildren<QWidget*>()) {
        if (!w->isWindow()) {
            EXPECT_GE(w->font().pointSizeF(), 8.0) << w->objectName().toStdString();
        }
    }
}

TEST_P(GastroSchriftTest, WithScalingOffAResizeChangesNoFont) {
    ASSERT_TRUE(knopf);
    kasse->fr_kasse->SetAktiv(false);
    const QFont vorher = kasse->font();
    Groesse(entwurf * 2);
    EXPECT_DOUBLE_EQ(knopf->font().pointSizeF(), 10.0);
    EXPECT_EQ(kasse->font(), vorher);
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, GastroSchriftTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

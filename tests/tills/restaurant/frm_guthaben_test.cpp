// The credit dialog of a table on a SQLite database: the quick buttons, storing the amount, the switch and
// what "Abbruch" takes back, the tile it keeps informed, a table without a row and a restricted waiter.

#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/tischguthaben.h"
#include "tills/restaurant/frm_guthaben.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {

class GuthabenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Session().CurrentAngestellter = TAngestellteDaten();
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Guthaben", 12.5}, {"GuthabenAktiv", 1}});
    }
    void TearDown() override {
        Session().CurrentAngestellter = TAngestellteDaten();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    TGastroObjektDaten Tisch(int nr = 12) {
        TGastroObjektDaten d;
        ReadGastroObjektDaten(nr, d, Db());
        return d;
    }
    // The tile as the floor plan keeps it from the dialog's reports.
    struct {
        bool sichtbar = true;
        QString text;
        int meldungen = 0;
    } kachel;
    TGuthabenKachel KachelMelder() {
        return [this](const TGuthabenStand& s) {
            kachel.sichtbar = s.Aktiv;
            kachel.text = GuthabenAnzeige(s.Guthaben);
            ++kachel.meldungen;
        };
    }
};

TEST_P(GuthabenTest, QuickButtonsThenGuthabenSetzenStoreTheAmount) {
    Tfrm_guthaben d(12);
    d.Kachel = KachelMelder();
    EXPECT_EQ(d.ed_tischnummer->text(), QStringLiteral("12"));
    EXPECT_TRUE(d.sw_guthabenaktiv->isChecked());
    EXPECT_DOUBLE_EQ(d.ed_guthaben->value(), 12.5);
    d.btn_20->click();
    d.btn_20->click();
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, 12.5);  // nothing stored before "Guthaben setzen"
    d.btn_uebergeben->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, 52.5);
    EXPECT_EQ(kachel.text, QStringLiteral("52,5"));
    EXPECT_TRUE(kachel.sichtbar);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%12,50%52,50%'")), 1);

    Tfrm_guthaben d2(12);
    d2.btn_100->click();
    d2.btn_50->click();
    d2.btn_10->click();
    EXPECT_DOUBLE_EQ(d2.ed_guthaben->value(), 212.5);
    d2.Button1->click();
    EXPECT_DOUBLE_EQ(d2.ed_guthaben->value(), 0.0);
    d2.btn_close->click();  // "Guthaben auf Null setzen", then "Abbruch"
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, 52.5);
}

TEST_P(GuthabenTest, TheSwitchIsStoredAtOnceAndAbbruchTakesItBack) {
    {
        Tfrm_guthaben d(12);
        d.Kachel = KachelMelder();
        d.sw_guthabenaktiv->click();  // off
        EXPECT_FALSE(Tisch().GuthabenAktiv);
        EXPECT_DOUBLE_EQ(Tisch().Guthaben, 12.5);
        EXPECT_FALSE(kachel.sichtbar);
        d.btn_close->click();
        EXPECT_TRUE(Tisch().GuthabenAktiv);
        EXPECT_TRUE(kachel.sichtbar);
        EXPECT_EQ(kachel.text, QStringLiteral("12,5"));
    }
    {
        Tfrm_guthaben d(12);
        d.sw_guthabenaktiv->click();
        d.btn_uebergeben->click();
        EXPECT_FALSE(Tisch().GuthabenAktiv);
        EXPECT_DOUBLE_EQ(Tisch().Guthaben, 12.5);
    }
    // setting the switch from code stores nothing
    Tfrm_guthaben d(12);
    d.sw_guthabenaktiv->setChecked(true);
    EXPECT_FALSE(Tisch().GuthabenAktiv);
}

TEST_P(GuthabenTest, ASettlementMeanwhileIsNotTypedOver) {
    Tfrm_guthaben d(12);
    d.btn_50->click();
    DebitGuthaben(12, 30.0, Db());  // another till settles the table: 12.50 - 30.00
    prompts->Expect(kGuthabenGeaendert);
    d.btn_uebergeben->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, -17.5);
    EXPECT_DOUBLE_EQ(d.ed_guthaben->value(), -17.5);
    d.btn_20->click();
    d.btn_uebergeben->click();
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, 2.5);
}

TEST_P(GuthabenTest, NoRowOrARestrictedWaiterStoresNothing) {
    {
        Tfrm_guthaben d(99);
        prompts->Expect(kGastroobjektFehlt);
        d.sw_guthabenaktiv->click();
        EXPECT_FALSE(d.sw_guthabenaktiv->isChecked());
        prompts->Expect(kGastroobjektFehlt);
        d.btn_10->click();
        d.btn_uebergeben->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte")), 1);

    Session().CurrentAngestellter.KassaEingeschraenkt = true;
    prompts->Expect(kGuthabenKeinRecht);
    ZeigeGuthaben(nullptr, 12);  // refused before the dialog opens
    Tfrm_guthaben d(12);
    prompts->Expect(kGuthabenKeinRecht);
    d.btn_10->click();
    d.btn_uebergeben->click();
    prompts->Expect(kGuthabenKeinRecht);
    d.sw_guthabenaktiv->click();
    EXPECT_TRUE(d.sw_guthabenaktiv->isChecked());
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, 12.5);
    EXPECT_TRUE(Tisch().GuthabenAktiv);
}

TEST_P(GuthabenTest, TheOpenerShowsTheDialogModallyAndReportsToTheTile) {
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Tfrm_guthaben*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Guthaben"));
        d->btn_10->click();
        d->btn_uebergeben->click();
    });
    ZeigeGuthaben(nullptr, 12, KachelMelder());
    EXPECT_DOUBLE_EQ(Tisch().Guthaben, 22.5);
    EXPECT_EQ(kachel.text, QStringLiteral("22,5"));
    EXPECT_EQ(kachel.meldungen, 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GuthabenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

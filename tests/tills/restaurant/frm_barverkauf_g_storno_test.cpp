// The restaurant till's storno from the list of today's receipts, the storno a waiter's phone asks for, and the
// tip dialog's percentages kept between openings.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/data/sqlwindowmodel.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_trinkgeld.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

namespace {

// Drives the till through its own buttons on a SQLite database with one open line on table 12,
// then checks tables, panels and prompts. The fixture fixes locale and clock before it inserts the
// line. Its tests create the till with new and leave the deletion to TearDown, which goes through
// the global pointers. The tip dialog test stands apart: it uses no fixture, sets the locale
// itself and works on the settings store.
class GastroKasseStornoTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base SetUp ends only that function, so this one must return by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        // The expected texts carry a decimal comma, and the receipt total is formatted with the
        // default QLocale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0)));
        LegeGasthausAn(Db(), 0);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Preis", 45.50},
                                                             {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 45.50},
                                                             {"ZeitStempel", QDateTime(QDate(2025, 3, 1), QTime(11, 0))}});
    }
    void TearDown() override {
        // The till goes first, then its data module, and both before the fixed clock and the
        // database.
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroKasseStornoTest, TheStornoUnderTodaysReceiptsListsBothReceiptsAfterwards) {
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    prompts->AllowMessages();
    kasse->Zahlung()->btn_speichern_bon->click();
    ASSERT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 1")), 1);

    TGastroTagesbonsPanel* bons = kasse->Tagesbons();
    EXPECT_EQ(bons->btn_storno_bon_heute->text(), QStringLiteral("Storno"));
    EXPECT_FALSE(bons->btn_storno_bon->isEnabled()) << "a closed day's receipt is not cancelled from the till";
    // nothing listed yet: the button does nothing
    bons->btn_storno_bon_heute->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 1);

    // The list fills when its page comes to the front, so the row count is checked only after this
    // switch.
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnungen);
    ASSERT_EQ(bons->qry_tagesbons->RowCount(), 1);
    TQuery bon(Db(), QStringLiteral("select BarBetrag from BarverkaeufeGastro"));
    bon.Open();
    EXPECT_EQ(bons->ed_gesamt_heute->text(), QLocale().toString(bon.AsFloat(QStringLiteral("BarBetrag")), 'f', 2));
    bons->gr_tagesbons->SelectRow(0);
    // The answer has to be lined up before the click, because the question comes up while the
    // click is handled.
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    bons->btn_storno_bon_heute->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Stornogenerierung abgeschlossen.")));
    // The storno is a receipt of its own, number 2 with quantity -1 and a note naming number 1.
    // The original stays, so two rows are listed and their amounts cancel out to 0,00.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"),
                        QStringLiteral("Barverkauf_nr = 2 and Menge = -1 and Hinweis = 'Storno von Barverkauf Nr. 1'")),
              1);
    EXPECT_EQ(bons->qry_tagesbons->RowCount(), 2);
    EXPECT_EQ(bons->ed_gesamt_heute->text(), QStringLiteral("0,00"));

    // Starts as "x" so that the check below passes only if the call itself wrote the message.
    QString meldung = QStringLiteral("x");
    kasse->CancelBarverkaufByTransactionID(QStringLiteral("T-1"), meldung);
    EXPECT_EQ(meldung, QStringLiteral("keine Rechnung unter dieser TransactionID"));
}

TEST_P(GastroKasseStornoTest, CustomerWithoutVatSwitchesOutOfHouseOff) {
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    kasse->show();
    TGastroKopfPanel* kopf = kasse->Kopf();
    kopf->sw_ausserhaus->setVisible(true);
    // Switched on first, so that the change to index 1 has something to switch off.
    kopf->sw_ausserhaus->setChecked(true);
    kopf->rg_bruttonetto->SetItemIndex(1);
    kasse->rg_bruttonettoClick();
    EXPECT_FALSE(kopf->sw_ausserhaus->isChecked());
    EXPECT_EQ(kopf->ed_mwsta->text(), QStringLiteral("0,00"));
    kasse->hide();
}

TEST(GastroTrinkgeldAblage, ThePercentagesAndThePlaceComeBackAtTheNextOpening) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With nothing stored the dialog shows its defaults, which the 10,0 % and 5,0 % below rely on.
    // The same removal at the end keeps the 12,5 % away from later dialogs.
    OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_trinkgeld"));
    QRect platz;
    {
        Tfrm_trinkgeld d;
        d.show();
        EXPECT_EQ(d.ed_prozent[1]->text(), QStringLiteral("10,0 %"));
        QKeyEvent shiftF12(QEvent::KeyPress, Qt::Key_F12, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&d, &shiftF12);
        d.ed_prozent[1]->setText(QStringLiteral("12,5 %"));
        d.move(d.pos() + QPoint(40, 30));
        platz = d.geometry();
        d.btn_schliessen->click();
    }
    {
        Tfrm_trinkgeld d;
        d.show();
        EXPECT_EQ(d.ed_prozent[1]->text(), QStringLiteral("12,5 %"));
        EXPECT_EQ(d.ed_prozent[0]->text(), QStringLiteral("5,0 %"));
        EXPECT_TRUE(d.ed_prozent[1]->isReadOnly()) << "editable only after the service key";
        EXPECT_EQ(d.geometry().topLeft(), platz.topLeft());
        // Preset to another value, so that 12.5 can only come from the button, as a number and not
        // as the field's text.
        Session().EnteredAmount = -99999999;
        d.btn_prozent[1]->click();
        EXPECT_DOUBLE_EQ(Session().EnteredAmount, 12.5);
    }
    OpenSettingsStore(true, QString())->remove(QStringLiteral("Tfrm_trinkgeld"));
    QLocale::setDefault(QLocale::c());
}

} // namespace

// The fixture's tests run once for each dialect listed here.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKasseStornoTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

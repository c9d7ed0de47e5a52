// The restaurant till's payment buttons and tip dialog: the chosen extra payment button, the tip dialog's
// answers, a cash settlement and a tip through the frame on SQLite.

#include "core/clock.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_trinkgeld.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Exercises the till's payment side in three steps: the payment panel alone, the tip dialog alone,
// then the whole frame on a database. The dialog and the frame are joined only by
// Session().EnteredAmount: the dialog writes the chosen percentage there, and the frame picks it
// up once its Trinkgelddialog hook returns. The fixture seeds one table with one open line. Its
// test adds the tip before paying, so the settled receipt has to carry both lines.
TEST(GastroZahlung, OnlyTheChosenExtraButtonIsShown) {
    TGastroZahlungPanel p;
    // The array order is the radio group's index order, so wahl[k] belongs to choice k. The panel
    // is never shown, which is why isHidden() is asked: isVisible() would be false for every
    // button.
    QPushButton* const wahl[] = {p.btn_nurspeichern, p.btn_scheck, p.btn_rechnung, p.btn_rfid, p.btn_sonstiges};
    // "Sonstiges" by default
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(!wahl[k]->isHidden(), k == 4) << k;
    for (int index = 0; index < 5; ++index) {
        p.rg_schaltknopfwahlClick(index);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(!wahl[k]->isHidden(), k == index) << index << "/" << k;
    }
    EXPECT_TRUE(p.btn_speichern->isHidden());
    EXPECT_TRUE(p.btn_speichern_beleg->isHidden());
    EXPECT_EQ(p.Knopf(p.btn_kreditkarte), TGastroZahlknopf::Kreditkarte);
    EXPECT_EQ(p.Knopf(p.btn_kellnerzettel), TGastroZahlknopf::Hilfszettel);
    // The tip button is no way of paying, so it maps to an empty optional.
    EXPECT_FALSE(p.Knopf(p.btn_trinkgeld).has_value());
    // The second argument alone does not enable the interim bill: it stays off here although it is
    // allowed, because the first argument is false.
    p.SetzeBereit(false, true);
    EXPECT_FALSE(p.btn_speichern_bon->isEnabled());
    EXPECT_FALSE(p.btn_kellnerzettel->isEnabled());
    p.SetzeBereit(true, false);
    EXPECT_TRUE(p.btn_bankomat->isEnabled());
    EXPECT_FALSE(p.btn_kellnerzettel->isEnabled()) << "interim bills not allowed";
}

TEST(GastroTrinkgeld, AnArrowHandsItsPercentageBackAndNoTipNone) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // A start value that cannot be a percentage shows whether the dialog wrote anything;
        // closing without a tip has to leave it untouched.
        Session().EnteredAmount = -99999999;
        Tfrm_trinkgeld d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Trinkgeld"));
        EXPECT_TRUE(d.ed_prozent[1]->isReadOnly());
        d.btn_prozent[1]->click();
        EXPECT_DOUBLE_EQ(Session().EnteredAmount, 10.0);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        Session().EnteredAmount = -99999999;
        Tfrm_trinkgeld d;
        d.btn_schliessen->click();
        EXPECT_DOUBLE_EQ(Session().EnteredAmount, -99999999);
    }
    {
        Tfrm_trinkgeld d;
        // Shift+F12 unlocks the percentage fields. sendEvent delivers the key before it returns,
        // so the next line can already check the result.
        QKeyEvent shiftF12(QEvent::KeyPress, Qt::Key_F12, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&d, &shiftF12);
        EXPECT_FALSE(d.ed_prozent[0]->isReadOnly());
        // The field is read on the click, with decimal comma and percent sign: "7,5 %" gives 7.5
        // under the German locale.
        d.ed_prozent[0]->setText(QStringLiteral("7,5 %"));
        d.btn_prozent[0]->click();
        EXPECT_DOUBLE_EQ(Session().EnteredAmount, 7.5);
    }
    // The default locale is process-wide and would otherwise carry over into later tests.
    QLocale::setDefault(QLocale::c());
}

// Seeds what a settlement reads: company, cash customer, VAT rates, receipt counter, table 12 and
// its open soup line.
class GastroKasseAbrechnungTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0)));
        Session().CurrentPreisart = 1;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        // The last number given is 0, so the first settled receipt becomes number 1.
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20250101}, {"Letzte_BV_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Preis", 45.50},
                                                             {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 45.50},
                                                             {"ZeitStempel", QDateTime(QDate(2025, 3, 1), QTime(11, 0))}});
    }
    void TearDown() override {
        // The frame goes first, then its data module and the clock; the base class comes last.
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    std::unique_ptr<FixedClock> uhr;
};

TEST_P(GastroKasseAbrechnungTest, TheTipDialogAddsItsLineAndCashSettlesTheTable) {
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    // Stands in for the modal dialog, which would wait for a click, and leaves 10 percent as the
    // dialog would.
    kasse->Trinkgelddialog = [] { Session().EnteredAmount = 10; };
    kasse->btn_trinkgeldClick();
    TQuery t(Db(), QStringLiteral("select ArtikelName, Preis from GastroPositionen where Artikel = 'TRINKGELD'"));
    t.Open();
    ASSERT_FALSE(t.IsEmpty());
    EXPECT_EQ(t.AsString(QStringLiteral("ArtikelName")), QStringLiteral("Trinkgeld 10,00 %"));
    // 10 % of the 45.50 soup line is 4.55.
    EXPECT_DOUBLE_EQ(RoundToCents(t.AsFloat(QStringLiteral("Preis"))), 4.55);

    // no tip chosen: no line
    kasse->Trinkgelddialog = [] {};
    // The first run entered 10 and this hook writes nothing, so a count still at 1 proves the old
    // percentage is not used again.
    kasse->btn_trinkgeldClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Artikel = 'TRINKGELD'")), 1);

    prompts->AllowMessages();
    kasse->Zahlung()->btn_speichern_bon->click();
    // Two rows under receipt 1, the soup and the tip, both with payment kind 0 for cash; the
    // table's open lines are then gone.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 1 and Zahlungsart = 0")), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
    EXPECT_EQ(kasse->result(), QDialog::Accepted);
    EXPECT_TRUE(kasse->Zahlung()->btn_speichern_bon->isEnabled());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKasseAbrechnungTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

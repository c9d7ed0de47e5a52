// The restaurant till's PLU pad, barcode field, manual price and function keys on a SQLite database, with the
// keyboard and the scanner as key events posted to the application.

#include "core/clock.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroeingabe.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/retail/glasknopf.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class GastroEingabeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0, 123)));
        Session().CurrentPreisart = 1;
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        Artikel(QStringLiteral("SUPPE"), 3.50, 5, QStringLiteral("9001"));
        Artikel(QStringLiteral("BROT"), 1.97, 7, QStringLiteral("4001"), 0);
        kasse = new Tfrm_barverkauf_g;
        kasse->Piep = [this] { ++piepse; };
        kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        e = kasse->Eingabe();
    }
    void TearDown() override {
        delete kasse;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Artikel(const QString& artikel, double preis, int plu, const QString& ean, int preisAenderbar = 1) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", artikel}, {"Name_AR", artikel}, {"Preis1", preis}, {"Preis2", preis + 1}, {"MWST", 1}, {"PLU", plu},
                   {"EANCode", ean}, {"PreisAenderbar", preisAenderbar}, {"IstKuechenArtikel", 1}, {"Suchbegriff", artikel}});
    }
    int Zeilen(const QString& where = QString()) {
        return CountRows(Db(), QStringLiteral("GastroPositionen"),
                         QStringLiteral("Tischnummer = 12") + (where.isEmpty() ? QString() : QStringLiteral(" and ") + where));
    }
    void Pad(const QString& tasten) {
        for (const QChar c : tasten)
            e->btn_ziffern.at(c.digitValue())->click();
    }
    void Scanne(const QString& code) {
        e->ed_barcode->setText(code);
        kasse->ed_barcodeKeyDown(Qt::Key_Return);
    }
    // Keys as a scanner or keyboard sends them: posted to the application for the control that has the focus.
    static void Poste(const QList<int>& tasten, const QString& text = QString()) {
        for (int t : tasten)
            QCoreApplication::postEvent(QApplication::focusWidget(), new QKeyEvent(QEvent::KeyPress, t, Qt::NoModifier));
        for (const QChar c : text)
            QCoreApplication::postEvent(QApplication::focusWidget(), new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
    }
    void Aktiv() {
        kasse->show();
        QApplication::setActiveWindow(kasse);
        ASSERT_TRUE(QTest::qWaitForWindowActive(kasse));
    }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    TGastroEingabePanel* e = nullptr;
    int piepse = 0;
};

TEST(PluAnzeige, DigitsReplaceTheLoneZeroAndStopAtNine) {
    struct Fall {
        const char* vorher;
        int taste;
        const char* nachher;
    };
    const Fall faelle[] = {{"0", 0, "0"},       {"0", 5, "5"},          {"5", 0, "50"},      {" 0 ", 7, "7"},
                           {"12", kPluTasteCL, "0"}, {"123456789", 1, "123456789"}, {"12345678", 9, "123456789"},
                           {"12", kPluTastePlus, "12"}};
    for (const Fall& f : faelle)
        EXPECT_EQ(PluAnzeigeNachTaste(QString::fromLatin1(f.vorher), f.taste), QString::fromLatin1(f.nachher)) << f.vorher << " " << f.taste;
}

TEST_P(GastroEingabeTest, ThePluPadBooksItsCountAndStartsAgain) {
    kasse->btn_0Click(0);
    kasse->btn_0Click(5);
    EXPECT_EQ(e->ed_plu->text(), QStringLiteral("5"));
    e->M3P->click();
    e->btn_plu->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'SUPPE' and Menge = 1 and MengeAbrechnen = 1 and Preis = 3.5 and Markierung = 'N' "
                                    "and Angestellter = 'Anna' and ZeitStempelString = '20250301120000123'")),
              3);
    EXPECT_TRUE(e->M1P->isChecked());
    EXPECT_EQ(e->ed_plu->text(), QStringLiteral("0"));
    EXPECT_EQ(e->btn_virtuell->Artikeldaten.Artikel, QStringLiteral("SUPPE"));
    EXPECT_EQ(dm_barverkaeufe_g->tbl_barverkauferfassen->rowCount(), 3);
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("10,50"));

    // minus mode and the second price level: two lines of -1 at Preis2
    kasse->Kopf()->MMinus->click();
    kasse->Kopf()->P2->click();
    Pad(QStringLiteral("5"));
    e->M2P->click();
    e->btn_plu->click();
    EXPECT_EQ(Zeilen(QStringLiteral("Menge = -1 and Preis = 4.5")), 2);

    // "0", an unknown PLU and no table are refused and book nothing
    prompts->Expect(kPluEingeben);
    e->btn_plu->click();
    Pad(QStringLiteral("77"));
    prompts->Expect(kPluArtikelFehlt);
    e->btn_plu->click();
    kasse->ed_tischnummer->clear();
    prompts->Expect(kKeineTischnummer);
    e->btn_plu->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(), 5);
}

TEST_P(GastroEingabeTest, ABarcodeBooksByTheQuantityKeyAndAnUnknownOneBeepsOnce) {
    kasse->Kopf()->M2->click();
    Scanne(QStringLiteral("9001"));
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'SUPPE' and Angestellter = 'Anna'")), 5);
    EXPECT_TRUE(e->ed_barcode->text().isEmpty());
    // a second Enter on the emptied field adds nothing
    kasse->ed_barcodeKeyDown(Qt::Key_Return);
    EXPECT_EQ(Zeilen(), 5);
    kasse->Kopf()->M4->click();  // "M" asks no count here: one line
    Scanne(QStringLiteral(" 9001 "));
    EXPECT_EQ(Zeilen(), 6);

    prompts->Expect(kBarcodeOhneArtikel);
    Scanne(QStringLiteral("123"));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(piepse, 3);
    EXPECT_EQ(Zeilen(), 6);
    // keys other than Enter book nothing
    e->ed_barcode->setText(QStringLiteral("9001"));
    kasse->ed_barcodeKeyDown(Qt::Key_A);
    EXPECT_EQ(Zeilen(), 6);
}

TEST_P(GastroEingabeTest, TheLineTotalFollowsTheRoundingMode) {
    struct Fall {
        int rappen;
        double gesamt;
    };
    for (const Fall f : {Fall{0, 1.97}, Fall{1, 1.97}, Fall{2, 1.95}, Fall{5, 1.97}}) {
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        Session().CurrentRappenRundung = f.rappen;
        Scanne(QStringLiteral("4001"));
        Pad(QStringLiteral("7"));
        e->btn_plu->click();
        EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'BROT' and Preis = 1.97 and Gesamt = %1").arg(f.gesamt)), 2) << f.rappen;
    }
}

TEST_P(GastroEingabeTest, AScannerTypingAtFullSpeedBooksOnceAndOnlyInTheTill) {
    Aktiv();
    kasse->Kopf()->ed_rabatt->setFocus();
    // the scanner's F4 takes the focus into the barcode field wherever it was; the code and two Enters follow
    Poste({Qt::Key_F4});
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), e->ed_barcode);
    Poste({}, QStringLiteral("9001"));
    Poste({Qt::Key_Return, Qt::Key_Return});
    QCoreApplication::processEvents();
    EXPECT_EQ(Zeilen(), 1);
    EXPECT_TRUE(e->ed_barcode->text().isEmpty());
    EXPECT_TRUE(kasse->isVisible());  // Enter pressed no button of the till

    // the same keys while another window has the focus book nothing
    QLineEdit anderes;
    anderes.show();
    QApplication::setActiveWindow(&anderes);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
    anderes.setFocus();
    Poste({Qt::Key_F4});
    Poste({}, QStringLiteral("9001"));
    Poste({Qt::Key_Return});
    QCoreApplication::processEvents();
    EXPECT_EQ(Zeilen(), 1);
    EXPECT_EQ(anderes.text(), QStringLiteral("9001"));
}

// With the PLU pad shown, digits typed outside a text field go to the PLU field and Enter books them; Enter
// never presses the article key tapped last, and in the barcode field the keys stay the field's own.
TEST_P(GastroEingabeTest, TypedDigitsGoToThePluFieldAndEnterBooksThem) {
    e->cb_plu->setChecked(true);
    Aktiv();
    auto tippe = [](const QString& ziffern) {
        for (const QChar c : ziffern)
            QCoreApplication::postEvent(QApplication::focusWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c)));
        QCoreApplication::processEvents();
    };
    // an article key tapped leaves the focus where it was
    for (TGlasKnopf* k : kasse->Artikel()->b)
        EXPECT_EQ(k->focusPolicy(), Qt::NoFocus) << k->objectName().toStdString();
    QTest::mouseClick(e->ed_plu, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), e->ed_plu);
    tippe(QStringLiteral("057"));
    EXPECT_EQ(e->ed_plu->text(), QStringLiteral("57"));
    Poste({Qt::Key_Backspace});
    QCoreApplication::processEvents();
    EXPECT_EQ(e->ed_plu->text(), QStringLiteral("5"));
    Poste({Qt::Key_Return});
    QCoreApplication::processEvents();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'SUPPE'")), 1);
    EXPECT_EQ(e->ed_plu->text(), QStringLiteral("0"));
    // Enter on the empty field books nothing, says nothing and presses nothing
    Poste({Qt::Key_Enter});
    QCoreApplication::processEvents();
    EXPECT_EQ(Zeilen(), 1);
    EXPECT_TRUE(kasse->isVisible());

    // the scanner's digits stay in the barcode field
    Poste({Qt::Key_F4});
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), e->ed_barcode);
    tippe(QStringLiteral("4001"));
    EXPECT_EQ(e->ed_barcode->text(), QStringLiteral("4001"));
    EXPECT_EQ(e->ed_plu->text(), QStringLiteral("0"));
    Poste({Qt::Key_Return});
    QCoreApplication::processEvents();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'BROT'")), 1);

    // without the pad the digits are nobody's: nothing books
    e->cb_plu->setChecked(false);
    QTest::mouseClick(kasse->Kopf()->ed_gesamtbetrag, Qt::LeftButton);
    tippe(QStringLiteral("5"));
    Poste({Qt::Key_Return});
    QCoreApplication::processEvents();
    EXPECT_EQ(Zeilen(), 2);
}

TEST_P(GastroEingabeTest, FunctionKeysOfTheTill) {
    Aktiv();
    e->ed_barcode->setText(QStringLiteral("alt"));
    kasse->Kopf()->ed_rabatt->setFocus();
    Poste({Qt::Key_F4});
    QCoreApplication::processEvents();
    EXPECT_TRUE(e->ed_barcode->text().isEmpty());
    EXPECT_TRUE(e->ed_barcode->hasFocus());
    Poste({Qt::Key_F3});
    QCoreApplication::processEvents();
    EXPECT_TRUE(e->btn_TagesabrechnungenNummernVergabe->isVisible());
    Poste({Qt::Key_F3});
    QCoreApplication::processEvents();
    EXPECT_FALSE(e->btn_TagesabrechnungenNummernVergabe->isVisible());
    // the PLU pad shows with its option
    EXPECT_FALSE(e->pnl_plu->isVisible());
    e->cb_plu->setChecked(true);
    EXPECT_TRUE(e->pnl_plu->isVisible());
}

TEST_P(GastroEingabeTest, TheManualPriceAsksTheArticleAndTheRight) {
    prompts->Expect(kKeinePreisposition);
    kasse->btn_preismanuellClick();
    Scanne(QStringLiteral("9001"));
    Scanne(QStringLiteral("4001"));
    QTableView* grid = kasse->Positionen()->gr_barverkauf;

    // an article whose price is fixed
    grid->selectRow(1);
    prompts->Expect(kPreisNichtAenderbar);
    kasse->btn_preismanuellClick();
    EXPECT_EQ(prompts->Remaining(), 0);

    // a cancelled keypad changes nothing, an amount sets the line's price and total
    grid->selectRow(0);
    kasse->Preiseingabe = [] {};
    kasse->btn_preismanuellClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'SUPPE' and Preis = 3.5")), 1);
    kasse->Preiseingabe = [] { Session().EnteredAmount = 2.4; };
    kasse->btn_preismanuellClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'SUPPE' and Preis = 2.4 and PreisOriginal = 2.4 and Gesamt = 2.4")), 1);
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("4,37"));

    // without the login the till asks for, the price stays
    Session().EmployeeLoginRequired = true;
    Session().EmployeeLoggedIn = false;
    kasse->Preiseingabe = [] { Session().EnteredAmount = 1; };
    grid->selectRow(0);
    prompts->Expect(QStringLiteral("keine Berechtigung"));
    kasse->btn_preismanuellClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Zeilen(QStringLiteral("Artikel = 'SUPPE' and Preis = 2.4")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroEingabeTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

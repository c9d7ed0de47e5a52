// The waiter login form on a SQLite database: no employees, a restricted login through the pad, the opening
// cash, the emergency exit and the keys that must not leave the form.

#include "core/clock.h"
#include "core/rules/angestelltenpin.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/formstorage.h"
#include "core/ui/frm_virtual.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/rules/kellneranmeldung.h"
#include "tills/restaurant/frm_kellnerlogin.h"
#include "tills/retail/frm_preismanuell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class KellnerloginTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        AnmeldeSperre().Leeren();
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    }
    void TearDown() override {
        delete form;
        AnmeldeSperre().Leeren();
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Angestellte() {
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chef"}, {"BenutzerLogin", "CHEF"},
                                                        {"PIN", HashAngestelltenPin(QStringLiteral("42"))}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 2}, {"Name", "Maria"}, {"BenutzerLogin", "Maria"},
                                                        {"PIN", HashAngestelltenPin(QStringLiteral("1234"))}, {"KassaEingeschraenkt", 1},
                                                        {"Sonstiges5", "KUNDEN"}});
    }
    // The login as the pad types it.
    void Tippe(const QString& benutzer, const QString& pin) {
        form->ed_benutzer->setCurrentText(benutzer);
        form->btn_bar->click();
        for (const QChar c : pin)
            form->btn_ziffern.at(c.digitValue())->pressed();
    }
    void Klick(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // The opener shows the form modally: `tun` runs on it once it is up.
    static void AmLogin(std::function<void(Tfrm_kellnerlogin*)> tun) {
        QTimer::singleShot(0, [tun = std::move(tun)] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* login = qobject_cast<Tfrm_kellnerlogin*>(w); login && login->isVisible())
                    tun(login);
        });
    }
    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_kellnerlogin> form;
};

TEST_P(KellnerloginTest, WithoutEmployeesTheFormClosesAtOnceAndNobodyIsLoggedIn) {
    form = new Tfrm_kellnerlogin;
    prompts->Expect(kKeinAngestellter);
    EXPECT_FALSE(form->FormShow());
    EXPECT_EQ(prompts->Remaining(), 0);
    // the opener shows nothing then
    RegisterKellnerlogin();
    prompts->Expect(kKeinAngestellter);
    EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_kellnerlogin"), QStringLiteral("Gastro")));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(Session().EmployeeLoggedIn);
}

TEST_P(KellnerloginTest, ARestrictedEmployeeLogsInThroughThePadWithHisRights) {
    Angestellte();
    form = new Tfrm_kellnerlogin;
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Anmeldung"));
    EXPECT_EQ(form->ed_benutzer->count(), 2);
    EXPECT_EQ(form->ed_passwort->echoMode(), QLineEdit::Password);
    form->show();

    Tippe(QStringLiteral("Maria"), QStringLiteral("12"));
    prompts->Expect(QStringLiteral("Fehler bei der Anmeldung!"));
    form->btn_anmelden->click();
    EXPECT_TRUE(form->isVisible());  // the form stays open
    EXPECT_TRUE(form->ed_passwort->text().isEmpty());
    EXPECT_FALSE(Session().CurrentAngestellter.Gefunden);

    Tippe(QStringLiteral("Maria"), QStringLiteral("1234"));
    form->btn_anmelden->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
    const TSession& s = Session();
    EXPECT_TRUE(s.EmployeeLoggedIn);
    EXPECT_EQ(s.CurrentAngestellter.ID_Ang, 2);
    EXPECT_TRUE(s.UserRights[brKundendaten]);
    EXPECT_FALSE(s.UserRights[brArtikeldaten]);
    EXPECT_TRUE(s.UserRights[brBV_Erfassung]);
    EXPECT_FALSE(s.UserRights[brKassenTagesabrechnungen]);
}

TEST_P(KellnerloginTest, MalformedPinsKeepTheFormOpenWithTheirMessage) {
    Angestellte();
    form = new Tfrm_kellnerlogin;
    ASSERT_TRUE(form->FormShow());
    form->show();
    form->ed_benutzer->setCurrentText(QStringLiteral("CHEF"));
    form->ed_passwort->setText(QStringLiteral("   "));
    prompts->Expect(kPinLeer);
    form->btn_anmelden->click();
    form->ed_passwort->setText(QStringLiteral("12a"));
    prompts->Expect(kPinKeineGanzzahl);
    form->btn_anmelden->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(form->ed_passwort->text().isEmpty());
    EXPECT_TRUE(form->isVisible());
    // the login by a PIN typed with leading zeros
    form->ed_passwort->setText(QStringLiteral("0042"));
    form->btn_anmelden->click();
    EXPECT_TRUE(Session().EmployeeLoggedIn);
    EXPECT_TRUE(Session().UserRights[brBenutzerrechte]);
}

TEST_P(KellnerloginTest, TheOpeningCashIsBookedOnlyWithThePanelShown) {
    Angestellte();
    struct Fall {
        bool panel, shop, gastro;
        double betrag;
        int zeilenShop, zeilenGastro;
    };
    const Fall faelle[] = {{true, true, true, 50, 1, 1}, {true, false, true, 50, 0, 1}, {true, true, true, 0, 0, 0},
                           {false, true, true, 50, 0, 0}, {true, false, false, 50, 0, 0}};
    for (const Fall& f : faelle) {
        TQuery(Db(), QStringLiteral("delete from KassenbuchShop")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from KassenbuchGastro")).ExecSQL();
        delete form;
        form = new Tfrm_kellnerlogin;
        form->sw_kassenbuch->setChecked(f.shop);
        form->sw_kassenbuchg->setChecked(f.gastro);
        form->pnl_einlagen->setVisible(f.panel);
        ASSERT_TRUE(form->FormShow());
        // the amount comes from the keypad; a cancelled keypad leaves the field
        form->Betragseingabe = [] {};
        form->btn_anfangsbestand->click();
        form->Betragseingabe = [&f] { Session().EnteredAmount = f.betrag; };
        form->btn_anfangsbestand->click();
        EXPECT_EQ(form->ed_anfangsbestand->text(), QStringLiteral("€ ") + QLocale().toString(f.betrag, 'f', 2));
        form->ed_benutzer->setCurrentText(QStringLiteral("CHEF"));
        form->ed_passwort->setText(QStringLiteral("42"));
        form->btn_anmeldenClick();
        ASSERT_TRUE(Session().EmployeeLoggedIn);
        const QString einlage = QStringLiteral("Vorgang = 'Einlage' and EinnahmenBrutto = 50");
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop"), einlage), f.zeilenShop) << f.panel << f.shop << f.gastro << f.betrag;
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro"), einlage), f.zeilenGastro) << f.panel << f.shop << f.gastro << f.betrag;
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")) + CountRows(Db(), QStringLiteral("KassenbuchGastro")),
                  f.zeilenShop + f.zeilenGastro);
    }
}

// The opening cash typed on the keyboard into its field is taken as the keypad's amount and booked; what is no
// amount is refused with the keypad's message before anyone is logged in, never booked as nothing.
TEST_P(KellnerloginTest, TypedOpeningCashIsTakenAndBooked) {
    Angestellte();
    const struct {
        const char* getippt;
        bool angemeldet;
        double gebucht;     // the restaurant cash book's opening row; 0 none
        const char* feld;   // the field after leaving it
    } faelle[] = {
        {"120,50", true, 120.5, "€ 120,50"},
        {"80", true, 80, "€ 80,00"},
        {"7,5", true, 7.5, "€ 7,50"},
        {"", true, 0, "€ 0,00"},
        {"abc", false, 0, "abc"},
        {"-5", false, 0, "-5"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        TQuery(Db(), QStringLiteral("delete from KassenbuchGastro")).ExecSQL();
        Session().EmployeeLoggedIn = false;
        delete form;
        form = new Tfrm_kellnerlogin;
        form->sw_kassenbuchg->setChecked(true);
        form->pnl_einlagen->setVisible(true);
        form->Betragseingabe = [] { ADD_FAILURE() << "the keypad is not needed to type an amount"; };
        ASSERT_TRUE(form->FormShow());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
        EXPECT_FALSE(form->ed_anfangsbestand->isReadOnly());
        // entering the field selects the amount shown, so the keys typed replace it
        form->ed_anfangsbestand->setFocus();
        QApplication::processEvents();
        if (*f.getippt)
            QTest::keyClicks(form->ed_anfangsbestand, QString::fromUtf8(f.getippt));
        else
            QTest::keyClick(form->ed_anfangsbestand, Qt::Key_Backspace);
        form->ed_passwort->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(form->ed_anfangsbestand->text(), QString::fromUtf8(f.feld));
        form->ed_benutzer->setCurrentText(QStringLiteral("CHEF"));
        form->ed_passwort->setText(QStringLiteral("42"));
        if (!f.angemeldet)
            prompts->Expect(kBetragPruefen);
        form->btn_anmelden->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(Session().EmployeeLoggedIn, f.angemeldet);
        EXPECT_EQ(form->isVisible(), !f.angemeldet);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), f.gebucht > 0 ? 1 : 0);
        if (f.gebucht > 0) {
            EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db(), 0), f.gebucht);
        }
    }
}

TEST_P(KellnerloginTest, OnlyTheEmergencyExitInItsOrderLeavesWithoutALogin) {
    Angestellte();
    form = new Tfrm_kellnerlogin;
    ASSERT_TRUE(form->FormShow());
    form->show();
    Klick(form->pnl_not2);  // the second area first does nothing
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form->ed_passwort, Qt::Key_Escape);
    form->close();
    EXPECT_TRUE(form->isVisible());
    Klick(form->pnl_not1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->cb_not1->isChecked());
    Klick(form->pnl_not2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(QDialog::Rejected));
    EXPECT_FALSE(Session().EmployeeLoggedIn);
}

TEST_P(KellnerloginTest, TheStartUpShowsTheCashLevelOrAsksTheOpeningCash) {
    Angestellte();
    // the restaurant's cash book holds 20, the retail one nothing
    InsertRow(Db(), QStringLiteral("KassenbuchGastro"), {{"Firma", 1}, {"ID_Kassenbuch", 1}, {"Datum", QDateTime(QDate(2025, 2, 1), QTime(8, 0))},
                                                         {"Vorgang", "Einlage"}, {"EinnahmenBrutto", 20.0}, {"AusgabenBrutto", 0.0},
                                                         {"Zahlungsart", 0}});
    RegisterKellnerlogin();
    struct Fall {
        const char* seite;
        bool kassenbuch, kassenbuchG;
        bool panel, stand;
        const char* text;
    };
    const Fall faelle[] = {{"GastroStart", false, true, false, true, "Kassenstand: 20,00"},
                           {"Gastro", true, true, false, false, ""},
                           {"GastroStart", true, false, false, false, ""},
                           {"ShopStart", true, true, true, false, ""},
                           {"ShopStart", false, true, false, false, ""},
                           {"Barverkauf", true, true, false, false, ""}};
    for (const Fall& f : faelle) {
        // the tills' cash-book switches as the tills stored them
        auto virtuell = std::make_unique<Tfrm_virtual>();
        virtuell->sw_kassenbuch->setChecked(f.kassenbuch);
        virtuell->fs_barverkauf->Save();
        virtuell->sw_kassenbuchg->setChecked(f.kassenbuchG);
        virtuell->fs_barverkauf_g->Save();
        virtuell->sw_kassenbuch->setChecked(!f.kassenbuch);
        virtuell->sw_kassenbuchg->setChecked(!f.kassenbuchG);
        bool gesehen = false, panel = false, stand = false, buchG = false;
        QString text;
        // the test looks at the form once it is up and leaves by the emergency exit
        AmLogin([&](Tfrm_kellnerlogin* login) {
            gesehen = true;
            panel = !login->pnl_einlagen->isHidden();
            stand = !login->lbl_kassenbestand->isHidden();
            text = login->lbl_kassenbestand->text();
            buchG = login->sw_kassenbuchg->isChecked();
            login->pnl_not1Click();
            login->pnl_not2Click();
        });
        OpenRegisteredForm(QStringLiteral("Tfrm_kellnerlogin"), QString::fromLatin1(f.seite));
        ASSERT_TRUE(gesehen) << f.seite;
        EXPECT_EQ(panel, f.panel) << f.seite;
        EXPECT_EQ(stand, f.stand) << f.seite;
        EXPECT_EQ(text, QString::fromLatin1(f.text)) << f.seite;
        // the retail till's own login knows only its own cash book
        EXPECT_EQ(buchG, qstrcmp(f.seite, "Barverkauf") != 0 && f.kassenbuchG) << f.seite;
        EXPECT_FALSE(Session().EmployeeLoggedIn);
    }
}

// Two restaurant tills of one firm keep one cash book: the login of till 2 asks for the opening cash of its
// own drawer although till 1's holds 20, and books it as till 2's, so neither till counts the other's cash.
TEST_P(KellnerloginTest, TheOpeningCashFillsTheDrawerOfTheRestaurantTillThatLogsIn) {
    Angestellte();
    InsertRow(Db(), QStringLiteral("KassenbuchGastro"), {{"Firma", 1}, {"ID_Kassenbuch", 1}, {"Datum", QDateTime(QDate(2025, 2, 1), QTime(8, 0))},
                                                         {"Vorgang", "Einlage"}, {"EinnahmenBrutto", 20.0}, {"AusgabenBrutto", 0.0},
                                                         {"Zahlungsart", 0}, {"Kassa", 1}});
    RegisterKellnerlogin();
    {
        // the restaurant till as it stored its settings: cash book on, till number 2
        auto virtuell = std::make_unique<Tfrm_virtual>();
        virtuell->sw_kassenbuchg->setChecked(true);
        virtuell->ed_kassanummer->setText(QStringLiteral("2"));
        virtuell->fs_barverkauf_g->Save();
    }
    auto virtuell = std::make_unique<Tfrm_virtual>();
    bool gesehen = false, panel = false;
    AmLogin([&](Tfrm_kellnerlogin* login) {
        gesehen = true;
        panel = !login->pnl_einlagen->isHidden();
        login->Betragseingabe = [] { Session().EnteredAmount = 50; };
        login->btn_anfangsbestand->click();
        login->ed_benutzer->setCurrentText(QStringLiteral("CHEF"));
        login->ed_passwort->setText(QStringLiteral("42"));
        login->btn_anmeldenClick();
    });
    OpenRegisteredForm(QStringLiteral("Tfrm_kellnerlogin"), QStringLiteral("GastroStart"));
    ASSERT_TRUE(gesehen);
    EXPECT_TRUE(panel) << "till 2's drawer is empty";
    ASSERT_TRUE(Session().EmployeeLoggedIn);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro"), QStringLiteral("Vorgang = 'Einlage' and EinnahmenBrutto = 50 and Kassa = 2")), 1);
    EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db(), 1), 20);
    EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db(), 2), 50);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KellnerloginTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

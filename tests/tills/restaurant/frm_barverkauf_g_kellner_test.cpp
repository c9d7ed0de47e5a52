// The waiters at the restaurant till's form: controls following the level of the employee chosen, the PIN
// pad, the employee kept between tables, the page guard, refusals inside the actions, happy hour and the
// button font.

#include "core/passwords.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_angestellte.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_pineingabe.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/retail/glasknopf.h"
#include "tills/rules/kassenzugang.h"

#include "core/data/dataset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

class GastroKellnerTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        VergissPinFehlversuche();
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 4), QTime(18, 30))); // a Tuesday
        InsertRow(Db(), QStringLiteral("MWST"),
                  {{"Firma", 1},
                   {"GueltigAb", QDate(2000, 1, 1)},
                   {"MWST_A", 20.0},
                   {"MWST_B", 10.0},
                   {"MWST_C", 13.0},
                   {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Aenderungen"),
                  {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{"ID_Ang", 1},
                   {"Name", "Chef"},
                   {"BenutzerLogin", "chef"},
                   {"PIN", HashPassword(QStringLiteral("42"), 1000)}});
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{"ID_Ang", 2}, {"Name", "Anna"}, {"BenutzerLogin", "anna"}, {"KassaEingeschraenkt", 1}});
        InsertRow(Db(), QStringLiteral("Angestellte"),
                  {{"ID_Ang", 3},
                   {"Name", "Berta"},
                   {"BenutzerLogin", "berta"},
                   {"KassaEingeschraenkt", 1},
                   {"KassaEingeschraenktPlus", 1}});
        kasse = new Tfrm_barverkauf_g;
        // buttons: A1 Chef, A2 Anna, A3 Berta, A4 nobody, A5 broken, A6 a deleted employee
        kasse->Optionen.ed_nra[0] = QStringLiteral("1");
        kasse->Optionen.ed_nra[1] = QStringLiteral("2");
        kasse->Optionen.ed_nra[2] = QStringLiteral("3");
        kasse->Optionen.ed_nra[4] = QStringLiteral("x");
        kasse->Optionen.ed_nra[5] = QStringLiteral("99");
        kasse->PinEingabe = [](const QString&) {
            ADD_FAILURE() << "no PIN pad expected";
            return false;
        };
        // the controls the day-closing page builds, found by name
        auto* seite = new QVBoxLayout(kasse->ts_tagesabrechnungen);
        for (const TZugangsSteuerung& z : GastroZugangTabelle())
            if (!kasse->findChild<QWidget*>(QLatin1String(z.Name))) {
                auto* w = new QLineEdit(kasse->ts_tagesabrechnungen);
                w->setObjectName(QLatin1String(z.Name));
                seite->addWidget(w);
            }
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        VergissPinFehlversuche();
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    QWidget* W(const char* name) { return kasse->findChild<QWidget*>(QLatin1String(name)); }
    bool Zustand(const TZugangsSteuerung& z) {
        QWidget* w = W(z.Name);
        switch (z.Art) {
        case TZugangsArt::Sichtbar:
            return !w->isHidden();
        case TZugangsArt::Aktiv:
            return w->isEnabled();
        case TZugangsArt::Schreibbar:
            return !qobject_cast<QLineEdit*>(w)->isReadOnly();
        }
        return false;
    }
    void ErwarteZugang(TGastroZugang zugang) {
        EXPECT_EQ(kasse->Zugang(), zugang);
        for (const TZugangsSteuerung& z : GastroZugangTabelle())
            EXPECT_EQ(Zustand(z), z.Wert(zugang)) << z.Name;
        for (QWidget* seite : {kasse->ts_einstellungen, kasse->ts_journal, kasse->ts_kassenjournal})
            EXPECT_EQ(kasse->pc_main->isTabEnabled(kasse->pc_main->indexOf(seite)), seite->isEnabled());
    }
    TGastroKellnerPanel& K() { return *kasse->Kellner(); }
    QList<int> Gedrueckt() {
        QList<int> n;
        for (int i = 0; i < 20; ++i)
            if (K().A[i]->isChecked())
                n << i + 1;
        return n;
    }
    // The pad as the waiter uses it: typing on its keys and pressing "Anmelden" as often as given, then
    // closing it.
    std::function<bool(const QString&)> Pad(QStringList eingaben) {
        return [this, eingaben](const QString& login) {
            Tfrm_pineingabe pad(kasse);
            pad.ed_benutzer->setText(login);
            for (const QString& e : eingaben) {
                pad.btn_bar->click();
                for (const QChar c : e)
                    if (c.isDigit())
                        pad.btn_ziffern[c.digitValue()]->click();
                    else
                        pad.ed_passwort->setText(pad.ed_passwort->text() + c);
                pad.btn_anmelden->click();
                EXPECT_TRUE(pad.ed_passwort->text().isEmpty() || pad.result() == QDialog::Accepted);
                if (pad.result() == QDialog::Accepted)
                    break;
            }
            return Session().EmployeeLoggedIn;
        };
    }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
};

TEST_P(GastroKellnerTest, ControlsFollowTheLevelOfTheEmployeeChosen) {
    ErwarteZugang(TGastroZugang::Voll);
    K().A[2]->click(); // both flags
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Berta"));
    EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("3"));
    ErwarteZugang(TGastroZugang::EingeschraenktPlus);
    K().A[1]->click();
    ErwarteZugang(TGastroZugang::Eingeschraenkt);
    EXPECT_EQ(Gedrueckt(), QList<int>{2});
    K().A[0]->click();
    ErwarteZugang(TGastroZugang::Voll);
    kasse->ApplyKassaGesperrt();
    ErwarteZugang(TGastroZugang::Gesperrt);
}

TEST_P(GastroKellnerTest, AFailedPinLocksTheTillAndASuccessfulOneChoosesTheEmployee) {
    kasse->Optionen.cb_pinfordern = true;
    prompts->AllowMessages();
    Session().CurrentAngestellter.Gefunden = true;
    Session().CurrentAngestellter.ID_Ang = 7;
    kasse->PinEingabe = Pad({QString(), QStringLiteral("12a"), QStringLiteral("43")});
    K().A[0]->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("geben sie bitte einen PIN ein")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("PIN-Code muß eine Zahl sein!")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler bei der Anmeldung!")));
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Anmeldung fehlgeschlagen!")));
    EXPECT_FALSE(Session().EmployeeLoggedIn);
    EXPECT_FALSE(Session().CurrentAngestellter.Gefunden);
    ErwarteZugang(TGastroZugang::Gesperrt);
    EXPECT_TRUE(kasse->Kopf()->ed_rabatt->isReadOnly());
    EXPECT_FALSE(kasse->Kopf()->P2->isEnabled());
    EXPECT_FALSE(kasse->Kopf()->P3->isEnabled());
    EXPECT_TRUE(Gedrueckt().isEmpty());
    EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("-1"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("kein Bediensteter gewählt"));

    // a closed pad is a failed login as well; a restricted employee is chosen without one
    kasse->PinEingabe = Pad({});
    K().A[0]->click();
    ErwarteZugang(TGastroZugang::Gesperrt);
    kasse->PinEingabe = [](const QString&) {
        ADD_FAILURE() << "a restricted employee is never asked for a PIN";
        return false;
    };
    K().A[1]->click();
    ErwarteZugang(TGastroZugang::Eingeschraenkt);

    kasse->PinEingabe = Pad({QStringLiteral("0042")});
    K().A[0]->click();
    EXPECT_TRUE(Session().EmployeeLoggedIn);
    EXPECT_EQ(Session().CurrentAngestellter.Name, QStringLiteral("Chef"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Chef"));
    EXPECT_EQ(Gedrueckt(), QList<int>{1});
    ErwarteZugang(TGastroZugang::Voll);
}

TEST_P(GastroKellnerTest, ButtonsWithoutAValidEmployeeChooseNobody) {
    prompts->AllowMessages();
    K().A[1]->click(); // Anna: restricted
    K().A[3]->click(); // "-1": nobody, the level stays
    EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("-1"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("kein Bediensteter gewählt"));
    ErwarteZugang(TGastroZugang::Eingeschraenkt);
    EXPECT_TRUE(prompts->seen.isEmpty());
    K().A[4]->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("überprüfen sie die Angestellten in den Einstellungen!")));
    K().A[5]->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Angestellte wurde nicht gefunden!")));
    EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("-1"));
    EXPECT_TRUE(K().lbl_angestelltename->text().isEmpty());
    ErwarteZugang(TGastroZugang::Eingeschraenkt);
}

TEST_P(GastroKellnerTest, TheEmployeeIsKeptBetweenTablesByTheChosenMode) {
    kasse->Optionen.ed_nra[6] = QStringLiteral("1"); // Chef on A1 and A7
    K().A[1]->click();

    kasse->Optionen.rg_angestelltenmerken = 2; // the last one stays
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Anna"));
    EXPECT_EQ(Gedrueckt(), QList<int>{2});

    kasse->Optionen.rg_angestelltenmerken = 1; // the one the table's tile remembers
    kasse->TischAngestellter = [](int tisch) {
        return tisch == 12 ? QStringLiteral("1") : QStringLiteral("kein");
    };
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Chef"));
    EXPECT_EQ(Gedrueckt(), QList<int>{7}); // both pressed in turn, the later stays
    ErwarteZugang(TGastroZugang::Voll);
    kasse->OeffneTisch(13, QStringLiteral("Tür"));
    EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("-1"));
    EXPECT_TRUE(Gedrueckt().isEmpty());

    // the key lock hands a button number: button 3 is Berta, not the employee with number 3's button
    kasse->Optionen.rg_angestelltenmerken = 3;
    kasse->Optionen.ed_nra[2] = QStringLiteral("2");
    K().ed_angestellter->setText(QStringLiteral("3"));
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Anna"));
    EXPECT_EQ(Gedrueckt(), QList<int>{3});
    for (const char* keiner : {"0", "21", "x"}) {
        K().A[0]->click();
        K().ed_angestellter->setText(QLatin1String(keiner));
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        EXPECT_TRUE(Gedrueckt().isEmpty()) << keiner;
        EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Chef")) << keiner; // nothing selected anew
    }

    kasse->Optionen.rg_angestelltenmerken = 0;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("-1"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("kein Bediensteter gewählt"));
}

// The waiter who logged in (the login's PIN, or the key that unlocked the floor plan) is the till's waiter with
// his own level, whatever waiter and level the last opening left: a restricted one is refused the settings, the
// cash book and the second and third price.
TEST_P(GastroKellnerTest, TheWaiterWhoLoggedInWorksWithHisOwnLevelOnEveryPath) {
    prompts->AllowMessages();
    kasse->Optionen.rg_angestelltenmerken = 2;  // "letzten Angestellten merken"
    auto erwarteAnna = [this](const char* weg) {
        SCOPED_TRACE(weg);
        EXPECT_EQ(K().lbl_angestelltenummer->text(), QStringLiteral("2"));
        EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Anna"));
        EXPECT_EQ(Gedrueckt(), QList<int>{2});
        ErwarteZugang(TGastroZugang::Eingeschraenkt);
        for (QWidget* seite : {kasse->ts_einstellungen, kasse->ts_kassenjournal}) {
            kasse->pc_main->setTabEnabled(kasse->pc_main->indexOf(seite), true);
            kasse->pc_main->setCurrentWidget(seite);
            EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_barverkauf);
        }
        kasse->Kopf()->P2->setChecked(true);
        kasse->P2Click(2);
        EXPECT_TRUE(kasse->Kopf()->P1->isChecked());
        kasse->Kopf()->P3->setChecked(true);
        kasse->P2Click(3);
        EXPECT_TRUE(kasse->Kopf()->P1->isChecked());
    };

    // the login's PIN: the chef worked before, Anna logs in
    K().A[0]->click();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    ErwarteZugang(TGastroZugang::Voll);
    TAngestellteDaten anna;
    ReadAngestellteDaten(2, anna, Db());
    kasse->UebernimmAngemeldetenKellner(anna);
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    erwarteAnna("login");

    // the waiter key: button 2 unlocked the plan, whatever "Angestellten merken" says
    K().A[0]->click();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    ErwarteZugang(TGastroZugang::Voll);
    kasse->KellnerschlossAktiv = true;
    K().ed_angestellter->setText(QStringLiteral("2"));
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    erwarteAnna("key");
    // without the key lock a number in the field names no button
    kasse->KellnerschlossAktiv = false;
    K().A[0]->click();
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_EQ(K().lbl_angestelltename->text(), QStringLiteral("Chef"));
}

TEST_P(GastroKellnerTest, WithAnEmployeeRequiredNoPageOpensWithoutOne) {
    kasse->Optionen.cb_angestellteerzwingen = true;
    prompts->AllowMessages();
    for (QWidget* seite : {kasse->ts_einstellungen, kasse->ts_tagesabrechnungen, kasse->ts_journal}) {
        kasse->pc_main->setCurrentWidget(seite);
        EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_barverkauf);
    }
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Angestellte(r) wurde nicht gefunden!")));
    K().lbl_angestelltenummer->setText(QStringLiteral("   "));
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_barverkauf);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("kein gültige Angestellter ausgewählt!")));
    EXPECT_FALSE(dm_barverkaeufe_g && dm_barverkaeufe_g->qry_angestellte->Active());

    // with the employee chosen the settings page opens and offers the employees, "kein Bediensteter" first
    K().A[0]->click();
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    ASSERT_EQ(kasse->pc_main->currentWidget(), kasse->ts_einstellungen);
    ASSERT_TRUE(dm_barverkaeufe_g->qry_angestellte->Active());
    QComboBox* a9 = kasse->Angestelltenwahl()->ed_a[8];
    ASSERT_EQ(a9->count(), 4);
    EXPECT_EQ(a9->itemText(0), QStringLiteral("kein Bediensteter"));
    a9->setCurrentIndex(2);
    kasse->ed_a1CloseUp(9);
    EXPECT_EQ(kasse->Optionen.ed_nra[8], QStringLiteral("2"));
    a9->setCurrentIndex(0);
    kasse->ed_a1CloseUp(9);
    EXPECT_EQ(kasse->Optionen.ed_nra[8], QStringLiteral("-1"));
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_FALSE(dm_barverkaeufe_g->qry_angestellte->Active());
    kasse->ed_a1CloseUp(9); // the list is closed: nothing is taken
    EXPECT_EQ(kasse->Optionen.ed_nra[8], QStringLiteral("-1"));
}

TEST_P(GastroKellnerTest, TheActionsRefuseARestrictedWaiterThemselves) {
    InsertRow(Db(), QStringLiteral("Artikelstamm"),
              {{"Artikel", "SUPPE"},
               {"Name_AR", "Suppe"},
               {"Preis1", 10.0},
               {"Preis2", 8.0},
               {"MWST", 1},
               {"Rabattfaehig", 1}});
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 12},
               {"Position_X", 1},
               {"Artikel", "SUPPE"},
               {"Preis", 10.0},
               {"Menge", 1.0},
               {"MengeAbrechnen", 1.0},
               {"Rabatt", 0.0},
               {"RabattFuerAnzeige", 0.0}});
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    prompts->AllowMessages();
    K().A[1]->click(); // Anna
    // as if the field had been left writable: the discount is refused all the same, and the field shows
    // the table's discount again
    kasse->Kopf()->ed_rabatt->setText(QStringLiteral("50"));
    kasse->ed_rabattChange();
    EXPECT_TRUE(prompts->SawText(kGastroKeinRecht));
    EXPECT_EQ(kasse->Kopf()->ed_rabatt->text(), QStringLiteral("0"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"),
                        QStringLiteral("Rabatt = 0 and RabattFuerAnzeige = 0")),
              1);
    // a price key pressed anyway falls back to the first level
    kasse->Kopf()->P2->setChecked(true);
    kasse->P2Click(2);
    EXPECT_TRUE(kasse->Kopf()->P1->isChecked());
    // a page the level closes is refused also when its tab is reached another way
    kasse->pc_main->setTabEnabled(kasse->pc_main->indexOf(kasse->ts_einstellungen), true);
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    EXPECT_EQ(kasse->pc_main->currentWidget(), kasse->ts_barverkauf);
    EXPECT_FALSE(kasse->Darf(TGastroAktion::Tagesabschluss));

    // a locked till has no employee, and deletes only new lines all the same
    kasse->Optionen.cb_nurneueloeschbar = true;
    TQuery(Db(), QStringLiteral("update GastroPositionen set Markierung = 'A'")).ExecSQL();
    kasse->ApplyKassaGesperrt();
    K().SetzeKellner(-1, QString());
    dm_barverkaeufe_g->Aktualisieren();
    kasse->Positionen()->gr_barverkauf->selectRow(0);
    kasse->btn_loeschenClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie dürfen nur neue Bonierungen löschen!")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 1);

    // Plus may give a discount
    K().A[2]->click();
    kasse->Kopf()->ed_rabatt->setText(QStringLiteral("50"));
    kasse->ed_rabattChange();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Rabatt = 50")), 1);
}

// A waiter whose level gives no discount types into the read-only "Rabatt %": he is told he may not, once per
// key, and the table keeps its discount; at the restricted-plus level the same keys give the discount.
TEST_P(GastroKellnerTest, TypingADiscountWithoutTheRightIsRefusedWithTheMessage) {
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"Preis1", 10.0}, {"MWST", 1}, {"Rabattfaehig", 1}});
    InsertRow(Db(), QStringLiteral("GastroPositionen"),
              {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "SUPPE"}, {"Preis", 10.0}, {"Menge", 1.0}, {"MengeAbrechnen", 1.0},
               {"Rabatt", 0.0}, {"RabattFuerAnzeige", 0.0}});
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    QLineEdit* rabatt = kasse->Kopf()->ed_rabatt;
    const struct {
        const char* fall;
        std::function<void()> waehle;
    } gesperrt[] = {{"restricted", [this] { K().A[1]->click(); }}, {"locked", [this] { kasse->ApplyKassaGesperrt(); }}};
    for (const auto& f : gesperrt) {
        SCOPED_TRACE(f.fall);
        f.waehle();
        ASSERT_TRUE(rabatt->isReadOnly());
        prompts->Expect(kGastroKeinRecht);
        QTest::keyClick(rabatt, Qt::Key_1);
        EXPECT_EQ(prompts->Remaining(), 0);
        prompts->Expect(kGastroKeinRecht);
        QTest::keyClick(rabatt, Qt::Key_Backspace);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(rabatt->text(), QStringLiteral("0"));
        // moving in the field is no change and asks nothing
        QTest::keyClick(rabatt, Qt::Key_Left);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Rabatt = 0 and RabattFuerAnzeige = 0")), 1);

    K().A[2]->click();  // Berta: restricted plus
    ASSERT_FALSE(rabatt->isReadOnly());
    rabatt->selectAll();
    QTest::keyClicks(rabatt, QStringLiteral("10"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Rabatt = 10 and RabattFuerAnzeige = 10")), 1);
}

TEST_P(GastroKellnerTest, TheServiceKeysAskForAFullAccessEmployeesPin) {
    K().A[0]->click(); // even full access at the till asks the PIN
    prompts->Expect(QStringLiteral("PIN des berechtigten Angestellten"), mrOk, QStringLiteral("7"));
    prompts->Expect(kFreigabeFalsch);
    EXPECT_FALSE(kasse->Darf(TGastroAktion::Servicefunktionen));
    K().A[1]->click();
    prompts->Expect(QStringLiteral("PIN des berechtigten Angestellten"), mrOk, QStringLiteral("42"));
    EXPECT_TRUE(kasse->Dienstfreigabe(QStringLiteral("Kassenbuch")));
    prompts->Expect(QStringLiteral("PIN des berechtigten Angestellten"), mrCancel);
    EXPECT_FALSE(kasse->Dienstfreigabe(QStringLiteral("Kassenbuch")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// An older database may give two employees one login: a restricted employee's own PIN typed on the chef's
// button logs in nobody, counts as a wrong PIN of that login and leaves the till locked.
TEST_P(GastroKellnerTest, AnEmployeeButtonTakesOnlyItsOwnEmployeesPin) {
    InsertRow(Db(), QStringLiteral("Angestellte"),
              {{"ID_Ang", 4}, {"Name", "Tina"}, {"BenutzerLogin", "chef"}, {"KassaEingeschraenkt", 1},
               {"PIN", HashPassword(QStringLiteral("55"), 1000)}});
    kasse->Optionen.cb_pinfordern = true;
    prompts->AllowMessages();
    kasse->PinEingabe = Pad({QStringLiteral("55")});
    K().A[0]->click();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Anmeldung fehlgeschlagen!")));
    EXPECT_FALSE(Session().EmployeeLoggedIn);
    EXPECT_FALSE(Session().CurrentAngestellter.Gefunden);
    ErwarteZugang(TGastroZugang::Gesperrt);
    EXPECT_NE(K().lbl_angestelltename->text(), QStringLiteral("Chef"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%PIN eines anderen Angestellten%'")), 1);

    // the chef's own PIN still opens his button
    kasse->PinEingabe = Pad({QStringLiteral("42")});
    K().A[0]->click();
    EXPECT_TRUE(Session().EmployeeLoggedIn);
    EXPECT_EQ(Session().CurrentAngestellter.ID_Ang, 1);
    ErwarteZugang(TGastroZugang::Voll);
}

// The approval PIN of the service keys (and of the key lock, the till unlock and the quick login, which ask
// it the same way) has the one count: after three wrong PINs the next one is not even asked until the wait
// has run out, then the right PIN passes.
TEST_P(GastroKellnerTest, TheApprovalPinWaitsAfterThreeWrongOnes) {
    for (const char* pin : {"7", "8", "9"}) {
        prompts->Expect(kFreigabePin, mrOk, QLatin1String(pin));
        prompts->Expect(kFreigabeFalsch);
        EXPECT_FALSE(kasse->Dienstfreigabe(QStringLiteral("Kellnerschloss")));
    }
    prompts->Expect(kAnmeldungGesperrt);
    EXPECT_FALSE(kasse->Dienstfreigabe(QStringLiteral("Kellnerschloss")));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'PIN gesperrt nach%'")), 1);
    uhr->Set(QDateTime(QDate(2025, 3, 4), QTime(18, 31)));
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("42"));
    EXPECT_TRUE(kasse->Dienstfreigabe(QStringLiteral("Kellnerschloss")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Enter on the PIN pad logs in as "Anmelden" does: from the PIN field, after a tap on a key of the pad, with the
// keypad's Enter; a wrong PIN keeps the pad open with its message; on "Schliessen" Enter closes it.
TEST_P(GastroKellnerTest, EnterOnThePinPadLogsInAsAnmeldenDoes) {
    prompts->AllowMessages();
    const struct {
        const char* fall;
        const char* pin;
        const char* fokus;  // the control that has the focus
        Qt::Key taste;
        Qt::KeyboardModifiers zusatz;
        bool angemeldet, offen;
    } faelle[] = {
        {"Return in the PIN field", "42", "ed_passwort", Qt::Key_Return, Qt::NoModifier, true, false},
        {"the keypad's Enter after a key of the pad", "42", "btn_2", Qt::Key_Enter, Qt::KeypadModifier, true, false},
        {"a wrong PIN", "43", "ed_passwort", Qt::Key_Return, Qt::NoModifier, false, true},
        {"Enter on Schliessen", "42", "btn_close", Qt::Key_Return, Qt::NoModifier, false, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        prompts->seen.clear();
        Session().EmployeeLoggedIn = false;
        Tfrm_pineingabe pad(kasse);
        pad.ed_benutzer->setText(QStringLiteral("chef"));
        pad.show();
        for (const QChar c : QString::fromLatin1(f.pin))
            pad.btn_ziffern[c.digitValue()]->click();
        auto* fokus = pad.findChild<QWidget*>(QLatin1String(f.fokus));
        ASSERT_TRUE(fokus);
        fokus->setFocus();
        QTest::keyClick(fokus, f.taste, f.zusatz);
        EXPECT_EQ(Session().EmployeeLoggedIn, f.angemeldet);
        EXPECT_EQ(pad.isVisible(), f.offen);
        EXPECT_EQ(pad.result(), f.angemeldet ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(prompts->SawText(QStringLiteral("Fehler bei der Anmeldung!")), QString::fromLatin1(f.fall) == QLatin1String("a wrong PIN"));
        EXPECT_EQ(pad.ed_passwort->text().isEmpty(), f.offen);  // a wrong PIN is cleared for the next try
    }
}

TEST_P(GastroKellnerTest, TheOpeningAppliesHappyHourTheFontAndTheSwitchLock) {
    kasse->Optionen.happyhour = {QStringLiteral("cb_d18")};
    kasse->Optionen.sw_happyhour = false;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_TRUE(kasse->Kopf()->P1->isChecked());
    kasse->Optionen.sw_happyhour = true;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_TRUE(kasse->Kopf()->P3->isChecked());
    uhr->Set(QDateTime(QDate(2025, 3, 4), QTime(19, 0)));
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_TRUE(kasse->Kopf()->P1->isChecked());

    TGastroArtikelPanel& a = *kasse->Artikel();
    QList<TGlasKnopf*> knoepfe = a.b;
    knoepfe << a.bg << a.bg_alle;
    ASSERT_EQ(knoepfe.size(), 35);
    for (const auto& [gespeichert, erwartet] :
         {std::pair{30, 30}, std::pair{8, 8}, std::pair{50, 30}, std::pair{0, 8}}) {
        kasse->Optionen.ed_schriftgroesse = gespeichert;
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        for (TGlasKnopf* k : knoepfe)
            EXPECT_EQ(k->font().pointSize(), erwartet) << k->objectName().toStdString();
    }

    kasse->ResetGruppenFarben();
    EXPECT_EQ(a.bg_alle->BackColor(), QColor(Qt::yellow));
    for (TGlasKnopf* g : a.bg)
        EXPECT_EQ(g->BackColor(), QColor(0xC0, 0xC0, 0xC0));

    kasse->Optionen.cb_man_angestellten_wechsel_sperren = true;
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    EXPECT_FALSE(K().pnl_toolbar->isEnabled());
    kasse->Optionen.cb_man_angestellten_wechsel_sperren = false;
    kasse->cb_man_angestellten_wechsel_sperrenClick();
    EXPECT_TRUE(K().pnl_toolbar->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKellnerTest, ::testing::Values(TSqlDialect::SQLite),
                         DialectParamName);

} // namespace

// The waiter key lock: the reading of the two reader kinds as a table of key streams, and the floor plan
// locked and unlocked by keys typed through the keyboard watch, closing the till and choosing the waiter.

#include "core/clock.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QSettings>
#include "core/ui/controls.h"
#include "tills/floorplan/frm_kellnereinnahmen.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/seite_kellnerschloss.h"
#include "tills/floorplan/seite_mobil.h"
#include "tills/floorplan/seite_tischeinstellungen.h"
#include "tills/floorplan/tastaturwache.h"
#include "support/rulesdb.h"
#include "tills/rules/kellnerschloss.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrozugang.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/rules/kassenzugang.h"
#include "tills/rules/tischmenue.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QDateTime kStart(QDate(2025, 3, 1), QTime(18, 0));

// The key names a reader's stream gives, one per character (letters as the capitals of their keys).
QStringList Namen(const QString& strom) {
    QStringList out;
    for (const QChar c : strom)
        out << QString(c).toUpper();
    return out;
}

struct TStrom {
    const char* fall;
    TKellnerschlossModus modus;
    const char* tasten;
    bool sperren;
    bool entsperren;
    int angestellter;
};

TEST(Kellnerschloss, TheReadersStreamsLockAndUnlockByTheRegisteredKeys) {
    QList<TKellnerschluessel> schluessel(kKellnerschloesser);
    schluessel[2] = {QStringLiteral(" 01234567890ABC "), 5};        // 14 characters, stored in capitals
    schluessel[6] = {QStringLiteral("1234567890123"), 2};           // 13: too short for any key
    schluessel[9] = {QStringLiteral("1234567890123456OUT"), 3};     // 19: a card's message
    schluessel[10] = {QStringLiteral("234567890123456OUT"), 4};     // 18: too short for a card
    const TStrom faelle[] = {
        {"registered key put in", ksDallas, "[01234567890abc", true, true, 5},
        {"plus marks a key put in too", ksDallas, "+01234567890abc", true, true, 5},
        {"unregistered key put in", ksDallas, "[99999999999999", true, false, 0},
        {"key pulled", ksDallas, "]01234567890abc", true, false, 0},
        {"minus marks a key pulled", ksDallas, "-01234567890abc", true, false, 0},
        {"thirteen characters never match", ksDallas, "[1234567890123x", true, false, 0},
        {"a window without a marker decides nothing", ksDallas, "x01234567890abc", false, false, 0},
        {"half a key decides nothing", ksDallas, "[0123456", false, false, 0},
        {"card put in", ksAddimat, "1234567890123456OUT", true, true, 3},
        {"zero before UT only locks", ksAddimat, "12345678901234560UT", true, false, 0},
        {"a message not closed by T decides nothing", ksAddimat, "1234567890123456OU", false, false, 0},
        {"no reader", ksKeines, "[01234567890abc", false, false, 0},
    };
    for (const TStrom& f : faelle) {
        SCOPED_TRACE(f.fall);
        TKellnerschlossLeser leser;
        TSchlossAntwort letzte;
        int entscheidungen = 0;
        for (const QString& name : Namen(QString::fromLatin1(f.tasten))) {
            const TSchlossAntwort a = leser.Taste(f.modus, name, schluessel, kStart);
            if (a.Sperren) {
                letzte = a;
                ++entscheidungen;
            }
        }
        EXPECT_EQ(letzte.Sperren, f.sperren);
        EXPECT_EQ(letzte.Entsperren, f.entsperren);
        EXPECT_EQ(letzte.Angestellter, f.angestellter);
        EXPECT_LE(entscheidungen, 1);
        // a key read once leaves nothing behind to decide with the next keystrokes
        if (f.sperren) {
            EXPECT_TRUE(leser.Puffer().isEmpty());
        }
    }
}

TEST(Kellnerschloss, OnlyKeyNamesOfTheReaderCountAndAPauseStartsAfresh) {
    for (const char* name : {"+", "-", "0", "9", "A", "Z", "[", "]", "ENTER"})
        EXPECT_TRUE(IstSchlossTaste(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(IstSchlossTaste(QString(QChar(0x00DF))));
    // the modifiers a reader holds to type a character are none of the key's characters
    for (const char* name : {"", ",", "a", "#", ".", "(", "SHIFT", "CTRL", "ALT", "ALTGR", "META", "CAPSLOCK"})
        EXPECT_FALSE(IstSchlossTaste(QString::fromLatin1(name))) << name;

    QList<TKellnerschluessel> schluessel(kKellnerschloesser);
    schluessel[0] = {QStringLiteral("01234567890123"), 1};
    TKellnerschlossLeser leser;
    // the watch names a word key by its word: it counts, lower-cased, and crowds a key out of the window
    leser.Taste(ksDallas, QStringLiteral("ENTER"), schluessel, kStart);
    EXPECT_EQ(leser.Puffer(), QStringLiteral("enter"));
    leser.Taste(ksDallas, QStringLiteral(","), schluessel, kStart);
    EXPECT_EQ(leser.Puffer(), QStringLiteral("enter"));

    // a stray "[" typed minutes before a key does not complete it half-read
    TKellnerschlossLeser pause;
    QDateTime t = kStart;
    const QStringList halb = Namen(QStringLiteral("[0123456"));
    for (const QString& n : halb)
        pause.Taste(ksDallas, n, schluessel, t);
    t = t.addSecs(3);
    TSchlossAntwort a;
    for (const QString& n : Namen(QStringLiteral("7890123")))
        a = pause.Taste(ksDallas, n, schluessel, t);
    EXPECT_FALSE(a.Sperren);
    EXPECT_EQ(pause.Puffer(), QStringLiteral("7890123"));
    // within the pause the reader's keys are one stream
    for (const QString& n : Namen(QStringLiteral("[01234567890123")))
        a = pause.Taste(ksDallas, n, schluessel, t.addMSecs(1500));
    EXPECT_TRUE(a.Entsperren);
}

// A reader that holds Shift for its marker and its capitals: the Shift presses between the characters take no
// place in the window, so the key opens as one typed without them.
TEST(Kellnerschloss, AKeyTypedWithShiftUnlocksAsOneTypedWithout) {
    QList<TKellnerschluessel> schluessel(kKellnerschloesser);
    schluessel[2] = {QStringLiteral("01234567890ABC"), 5};
    const struct {
        const char* fall;
        TKellnerschlossModus modus;
        const char* strom;  // '^' a Shift press before the next character
    } faelle[] = {
        {"marker and capitals shifted", ksDallas, "^[01234567890^A^B^C"},
        {"every character shifted", ksDallas, "^[^0^1^2^3^4^5^6^7^8^9^0^A^B^C"},
        {"plus shifted", ksDallas, "^+01234567890^A^B^C"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TKellnerschlossLeser leser;
        TSchlossAntwort letzte;
        for (const QChar c : QString::fromLatin1(f.strom)) {
            const TSchlossAntwort a = leser.Taste(f.modus, c == QLatin1Char('^') ? QStringLiteral("SHIFT") : QString(c).toUpper(), schluessel, kStart);
            if (a.Sperren)
                letzte = a;
        }
        EXPECT_TRUE(letzte.Entsperren);
        EXPECT_EQ(letzte.Angestellter, 5);
    }
}

TEST(Kellnerschloss, TheWatchNamesKeysAsTheReadersDriverDoes) {
    EXPECT_EQ(TastenName(Qt::Key_A), QStringLiteral("A"));
    EXPECT_EQ(TastenName(Qt::Key_7), QStringLiteral("7"));
    EXPECT_EQ(TastenName(Qt::Key_BracketLeft), QStringLiteral("["));
    EXPECT_EQ(TastenName(Qt::Key_BracketRight), QStringLiteral("]"));
    EXPECT_EQ(TastenName(Qt::Key_Return), QStringLiteral("ENTER"));
    EXPECT_EQ(TastenName(Qt::Key_Shift), QStringLiteral("SHIFT"));
    EXPECT_EQ(TastenName(Qt::Key_ssharp), QString(QChar(0x00DF)));
}

class KellnerschlossPlanTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kStart);
        // the plan's stored settings of earlier tests would override the reader chosen here
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"XPosition", 10}, {"YPosition", 10},
                                                          {"ID_TypNr", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0}, {"Geblockt", 0}});
    }
    void TearDown() override {
        delete plan;
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        KellnerschlossModus = ksKeines;
        // the closed plan stored its settings: the next test starts without a reader
        OpenProgramSettings()->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // A plan with a reader of `modus`; lock 3 holds a key of waiter button A5.
    Tfrm_tischeverwaltung* Plan(TKellnerschlossModus modus) {
        plan = new Tfrm_tischeverwaltung;
        TKellnerschlossSeite* s = plan->ts_kellnerschloss;
        s->ed_schloss[2]->setText(QStringLiteral("01234567890ABC"));
        s->ed_a[2]->setCurrentIndex(5);
        s->rg_kellnerschloss->SetItemIndex(modus);
        plan->FormShow();
        return plan;
    }
    // The reader types through the keyboard watch, into whatever has the focus.
    void Lesen(const QString& strom) {
        for (const QChar c : strom) {
            QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : plan.data();
            QTest::keyClick(ziel, c.toLatin1());
        }
    }
    void Taste(const QString& strom) {
        for (const QString& n : Namen(strom))
            plan->wa_tastaturKeyNative(n, true);
    }
    bool Gesperrt() const {
        const bool aus = !plan->pc_orte->isEnabled();
        EXPECT_EQ(!plan->pnl_rechts0->isEnabled(), aus);
        EXPECT_EQ(!plan->pnl_fuss->isEnabled(), aus);
        return aus;
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
};

TEST_P(KellnerschlossPlanTest, AKeyUnlocksThePlanForItsWaiterAndPullingItLocksAgain) {
    Tfrm_tischeverwaltung* p = Plan(ksDallas);
    EXPECT_EQ(KellnerschlossModus, ksDallas);
    EXPECT_EQ(p->ts_kellnerschloss->ed_schloss[2]->echoMode(), QLineEdit::Password);
    // the plan starts locked until a registered key is put in
    EXPECT_TRUE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("0"));
    p->show();
    ASSERT_TRUE(p->wa_tastatur->Laeuft());

    Lesen(QStringLiteral("[01234567890abc"));
    EXPECT_FALSE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("5"));

    Lesen(QStringLiteral("]01234567890abc"));
    EXPECT_TRUE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("0"));

    // a key nobody registered leaves the plan locked
    Lesen(QStringLiteral("[99999999999999"));
    EXPECT_TRUE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("0"));

    // while the settings show, the reader types into a lock field and nothing opens
    p->pc_orte->setCurrentWidget(p->ts_einstellungen);
    Taste(QStringLiteral("[01234567890abc"));
    EXPECT_TRUE(Gesperrt());
    p->pc_orte->setCurrentIndex(0);
    Taste(QStringLiteral("[01234567890abc"));
    EXPECT_FALSE(Gesperrt());

    // closing the plan stops the watch: later keys reach nobody
    p->reject();
    EXPECT_FALSE(p->wa_tastatur->Laeuft());
}

// Through the keyboard watch: the reader presses Shift before "+" and each capital, as a keyboard does.
TEST_P(KellnerschlossPlanTest, AKeyTypedWithShiftThroughTheWatchUnlocks) {
    Tfrm_tischeverwaltung* p = Plan(ksDallas);
    p->show();
    ASSERT_TRUE(p->wa_tastatur->Laeuft());
    EXPECT_TRUE(Gesperrt());
    auto ziel = [this]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : plan.data(); };
    for (const QChar c : QStringLiteral("+01234567890ABC")) {
        const bool umschalten = c.isUpper() || c == QLatin1Char('+');
        if (umschalten)
            QTest::keyPress(ziel(), Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClick(ziel(), c.toLatin1(), umschalten ? Qt::ShiftModifier : Qt::NoModifier);
        if (umschalten)
            QTest::keyRelease(ziel(), Qt::Key_Shift);
    }
    EXPECT_FALSE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("5"));
}

TEST_P(KellnerschlossPlanTest, TheCardReaderUnlocksOnlyWithItsWholeMessage) {
    Tfrm_tischeverwaltung* p = Plan(ksAddimat);
    p->ts_kellnerschloss->ed_schloss[9]->setText(QStringLiteral("1234567890123456OUT"));
    p->ts_kellnerschloss->ed_a[9]->setCurrentIndex(3);
    Taste(QStringLiteral("1234567890123456OUT"));
    EXPECT_FALSE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("3"));
    Taste(QStringLiteral("12345678901234560UT"));
    EXPECT_TRUE(Gesperrt());
    EXPECT_EQ(p->ed_angestellter->text(), QStringLiteral("0"));
}

// The waiters' takings read a key with the plan's own lock numbers and lists: the card of lock 10 names
// button A3 at the plan and at the takings alike. Without the plan no key is known there.
TEST_P(KellnerschlossPlanTest, TheTakingsKnowAKeyByThePlansLocks) {
    Tfrm_tischeverwaltung* p = Plan(ksAddimat);
    p->ts_kellnerschloss->ed_schloss[9]->setText(QStringLiteral("1234567890123456OUT"));
    p->ts_kellnerschloss->ed_a[9]->setCurrentIndex(3);
    prompts->AllowMessages();
    {
        Tfrm_kellnereinnahmen einnahmen(TAngestelltenAnsichtKontext{});
        ASSERT_EQ(einnahmen.Schlossnummern.size(), 20);
        EXPECT_EQ(einnahmen.Schlossnummern.at(9), QStringLiteral("1234567890123456OUT"));
        einnahmen.KnopfAngestellte = QStringList(20, QStringLiteral("-1"));
        einnahmen.cb_kellnerschlossverwenden->setChecked(true);
        einnahmen.ed_kellnerschloss->setText(QStringLiteral("1234567890123456OUT"));
        EXPECT_EQ(einnahmen.ed_angestellter->text(), QStringLiteral("3"));
    }
    delete p;
    Tfrm_kellnereinnahmen ohnePlan(TAngestelltenAnsichtKontext{});
    EXPECT_TRUE(ohnePlan.Schlossnummern.join(QString()).isEmpty());
}

TEST_P(KellnerschlossPlanTest, WithoutAReaderTheWatchStaysOffAndThePlanOpen) {
    Tfrm_tischeverwaltung* p = Plan(ksKeines);
    EXPECT_FALSE(p->wa_tastatur->Laeuft());
    EXPECT_FALSE(Gesperrt());
    Taste(QStringLiteral("]01234567890abc"));
    EXPECT_FALSE(Gesperrt());
}

TEST_P(KellnerschlossPlanTest, PullingTheKeyClosesTheTillTheWaiterWorksIn) {
    Tfrm_tischeverwaltung* p = Plan(ksDallas);
    Taste(QStringLiteral("[01234567890abc"));
    ASSERT_FALSE(Gesperrt());
    for (const bool schliessen : {false, true}) {
        SCOPED_TRACE(schliessen);
        p->ts_kellnerschloss->cb_schliessenbeuabzug->setChecked(schliessen);
        bool offenNachAbzug = true;
        p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
            kasse->setWindowModality(Qt::ApplicationModal);
            kasse->show();
            Taste(QStringLiteral("]01234567890abc"));
            offenNachAbzug = kasse->isVisible();
            kasse->hide();
        };
        p->ed_tablenummer->setText(QStringLiteral("5"));
        p->Panel4Click();
        EXPECT_EQ(offenNachAbzug, !schliessen);
        EXPECT_TRUE(Gesperrt());
        Taste(QStringLiteral("[01234567890abc"));
    }
    // a till that is not shown is left alone
    ASSERT_TRUE(frm_barverkauf_g);
    Taste(QStringLiteral("]01234567890abc"));
    EXPECT_FALSE(frm_barverkauf_g->isVisible());
    EXPECT_TRUE(Gesperrt());
}

TEST_P(KellnerschlossPlanTest, TheKeysWaiterIsTheTillsWaiterAtTheNextTable) {
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 12}, {"Name", "Anna"}, {"BenutzerLogin", "ANNA"}});
    Tfrm_tischeverwaltung* p = Plan(ksDallas);
    frm_barverkauf_g = new Tfrm_barverkauf_g;
    frm_barverkauf_g->Optionen.rg_angestelltenmerken = 3;  // "Angestellten von Kellnerschloss"
    frm_barverkauf_g->Optionen.ed_nra[4] = QStringLiteral("12");
    Taste(QStringLiteral("[01234567890abc"));
    QString kellner;
    p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
        kasse->FormShowKellner();
        kellner = kasse->Kellner()->lbl_angestelltenummer->text().trimmed();
    };
    p->ed_tablenummer->setText(QStringLiteral("5"));
    p->Panel4Click();
    EXPECT_EQ(kellner, QStringLiteral("12"));
}

// Whatever "Angestellten merken" says, the waiter whose key unlocked the plan works at the till with his own
// level: after the chef, a restricted waiter's key gives the restricted till.
TEST_P(KellnerschlossPlanTest, TheKeysWaiterWorksWithHisOwnLevelWhateverTheTillRemembers) {
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chef"}, {"BenutzerLogin", "CHEF"}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 12}, {"Name", "Anna"}, {"BenutzerLogin", "ANNA"}, {"KassaEingeschraenkt", 1}});
    Tfrm_tischeverwaltung* p = Plan(ksDallas);
    frm_barverkauf_g = new Tfrm_barverkauf_g;
    frm_barverkauf_g->Optionen.ed_nra[0] = QStringLiteral("1");
    frm_barverkauf_g->Optionen.ed_nra[4] = QStringLiteral("12");
    Taste(QStringLiteral("[01234567890abc"));
    ASSERT_FALSE(Gesperrt());
    for (const int modus : {0, 1, 2, 3}) {
        SCOPED_TRACE(modus);
        frm_barverkauf_g->Optionen.rg_angestelltenmerken = modus;
        frm_barverkauf_g->A1Click(1);  // the chef worked at the till before
        ASSERT_EQ(frm_barverkauf_g->Zugang(), TGastroZugang::Voll);
        QString kellner;
        TGastroZugang zugang = TGastroZugang::Voll;
        p->KasseZeigen = [&](Tfrm_barverkauf_g* kasse) {
            kasse->FormShowKellner();
            kellner = kasse->Kellner()->lbl_angestelltename->text();
            zugang = kasse->Zugang();
        };
        p->ed_tablenummer->setText(QStringLiteral("5"));
        p->Panel4Click();
        EXPECT_EQ(kellner, QStringLiteral("Anna"));
        EXPECT_EQ(zugang, TGastroZugang::Eingeschraenkt);
    }
}

// After a key the plan's privileged actions ask the level of the employee the key's button names, never that of
// an employee whose number happens to equal the button: button A5 is the restricted Anna (12) while employee 5
// is the chef, then the full-access Bert (13) while no employee 5 exists.
TEST_P(KellnerschlossPlanTest, AfterAKeyThePlansRightsAreThoseOfTheKeysEmployee) {
    InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 6}, {"Ort", 1}, {"XPosition", 100}, {"YPosition", 10},
                                                      {"ID_TypNr", 1}, {"Titel", "Ecke"}, {"Gesperrt", 0}, {"Geblockt", 0}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 5}, {"Name", "Chef"}, {"BenutzerLogin", "CHEF"}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 12}, {"Name", "Anna"}, {"BenutzerLogin", "ANNA"}, {"KassaEingeschraenkt", 1}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 13}, {"Name", "Bert"}, {"BenutzerLogin", "BERT"}});
    Tfrm_tischeverwaltung* p = Plan(ksDallas);
    p->Tastatur = [](QWidget*, const QString&) -> QString {
        ADD_FAILURE() << "keyboard shown without the right";
        return QStringLiteral("-1");
    };
    Taste(QStringLiteral("[01234567890abc"));
    ASSERT_FALSE(Gesperrt());
    // the till the key's button is read from is there before any table opened
    ASSERT_TRUE(frm_barverkauf_g);
    frm_barverkauf_g->Optionen.ed_nra[4] = QStringLiteral("12");
    Taste(QStringLiteral("]01234567890abc"));
    Taste(QStringLiteral("[01234567890abc"));
    // what he may not do is not offered in the tile's menu either
    for (QAction* eintrag : {p->mnu_loeschen, p->mnu_bestellungenloeschen, p->mnu_bezeichnungaendern, p->mnu_Guthabensetzen})
        EXPECT_FALSE(eintrag->isEnabled()) << eintrag->text().toStdString();
    EXPECT_FALSE(p->btn_erzeugen->isEnabled());
    EXPECT_FALSE(p->pc_orte->isTabEnabled(p->pc_orte->indexOf(p->ts_einstellungen)));
    for (void (Tfrm_tischeverwaltung::*aktion)() : {&Tfrm_tischeverwaltung::mnu_loeschenClick, &Tfrm_tischeverwaltung::mnu_bestellungenloeschenClick,
                                                   &Tfrm_tischeverwaltung::mnu_bezeichnungaendernClick,
                                                   &Tfrm_tischeverwaltung::btn_TischeEntsperrenClick, &Tfrm_tischeverwaltung::btn_shutdownClick}) {
        p->ed_tablenummer->setText(QStringLiteral("6"));
        prompts->Expect(kGastroKeinRecht);
        (p->*aktion)();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 6")), 1);
    EXPECT_FALSE(Session().ShutdownRequested);

    // the full-access Bert on the same button, no employee 5 on file
    TQuery(Db(), QStringLiteral("delete from Angestellte where ID_Ang = 5")).ExecSQL();
    frm_barverkauf_g->Optionen.ed_nra[4] = QStringLiteral("13");
    Taste(QStringLiteral("]01234567890abc"));
    Taste(QStringLiteral("[01234567890abc"));
    for (QAction* eintrag : {p->mnu_loeschen, p->mnu_bestellungenloeschen, p->mnu_bezeichnungaendern, p->mnu_Guthabensetzen})
        EXPECT_TRUE(eintrag->isEnabled()) << eintrag->text().toStdString();
    EXPECT_TRUE(p->btn_erzeugen->isEnabled());
    p->ed_tablenummer->setText(QStringLiteral("6"));
    prompts->Expect(kGastroobjektLoeschen, mrYes);
    p->mnu_loeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Tischnummer = 6")), 0);

    // a button without an employee opens the plan but nothing privileged
    frm_barverkauf_g->Optionen.ed_nra[4] = QStringLiteral("-1");
    Taste(QStringLiteral("]01234567890abc"));
    Taste(QStringLiteral("[01234567890abc"));
    EXPECT_FALSE(Gesperrt());
    EXPECT_FALSE(p->mnu_loeschen->isEnabled());
    p->ed_tablenummer->setText(QStringLiteral("5"));
    prompts->Expect(kGastroKeinRecht);
    p->mnu_bestellungenloeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KellnerschlossPlanTest, AReaderModeNeedsALockNumberAndTheServiceKeysNeedFullRights) {
    plan = new Tfrm_tischeverwaltung;
    plan->FormShow();
    TKellnerschlossSeite* s = plan->ts_kellnerschloss;
    prompts->Expect(kSchlossnummerFehlt);
    s->rg_kellnerschloss->Button(ksDallas)->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(s->rg_kellnerschloss->ItemIndex(), int(ksKeines));
    EXPECT_EQ(KellnerschlossModus, ksKeines);
    s->ed_schloss[0]->setText(QStringLiteral("   "));
    prompts->Expect(kSchlossnummerFehlt);
    s->rg_kellnerschloss->Button(ksAddimat)->click();
    EXPECT_EQ(KellnerschlossModus, ksKeines);
    s->ed_schloss[0]->setText(QStringLiteral("1234567890123456OUT"));
    s->rg_kellnerschloss->Button(ksAddimat)->click();
    EXPECT_EQ(KellnerschlossModus, ksAddimat);
    EXPECT_EQ(prompts->Remaining(), 0);

    // the service keys: refused without the right, the lock switched off and its numbers shown with it, and the
    // print-job server's timer settings and the online orders' last message, which only the service sees
    const QList<QWidget*> dienst{plan->ed_addimatlesen, plan->ts_mobiletischpositionen->pnl_druckauftraege, plan->me_test};
    for (QWidget* w : dienst)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    plan->LockBildschirm();
    prompts->Expect(kFreigabeKeinePin);
    QTest::keyRelease(plan.data(), Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Gesperrt());
    EXPECT_EQ(s->ed_schloss[0]->echoMode(), QLineEdit::Password);
    Session().UserRights[brBarverkauf_Einstellungen] = true;
    QTest::keyRelease(plan.data(), Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_FALSE(Gesperrt());
    EXPECT_EQ(KellnerschlossModus, ksKeines);
    EXPECT_EQ(s->rg_kellnerschloss->ItemIndex(), int(ksKeines));
    EXPECT_EQ(s->ed_schloss[0]->echoMode(), QLineEdit::Normal);
    for (QWidget* w : dienst)
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KellnerschlossPlanTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

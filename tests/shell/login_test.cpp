/*
 * These tests drive the login decision, the login and firm dialogs and the later firm switch
 * against a database, and then read the result from the shared Session() object. A test adds firms
 * and users, queues the messages it expects in prompts, and calls RunLoginDecision,
 * AnmeldungPruefen or FirmaWechseln, or operates a dialog it has built itself. Where the call
 * opens a modal dialog, a TModalScript must be created beforehand, because the call does not
 * return until that dialog is gone. What the caller would show on screen arrives through the hooks
 * of Labels. In Session(), CurrentFirma is -1 as long as no firm is taken.
 */
#include "core/passwords.h"
#include "shell/frm_anmeldung.h"
#include "shell/frm_firmenwahl.h"
#include "shell/login.h"
#include "shelltest.h"
#include "support/rulesdb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {
// Records what the login code passes to its hooks. The count rises with the second hook, not with
// the caption hook, so calls == 0 means that the database, firm and user labels were never set.
// The lambdas hold this, so the object has to stay in place for as long as the hooks may be
// called.
struct Labels {
    int calls = 0;
    QString caption, datenbank, firma, benutzer;
    TLoginHooks Hooks() {
        return TLoginHooks{[this](const QString& c) { caption = c; },
                           [this](const QString& d, const QString& f, const QString& b) {
                               ++calls;
                               datenbank = d;
                               firma = f;
                               benutzer = b;
                           }};
    }
};

// Counts the rights that are set in the session. Comparing the result with BenutzerRechtCount
// checks for full rights, and comparing it with a small number proves that no further right
// slipped in beside the ones tested by name.
int CountRights() {
    int n = 0;
    for (bool r : Session().UserRights)
        n += r ? 1 : 0;
    return n;
}

// Chooses a firm in a firm chooser as the user does: picks the row of that number from the list.
void ChooseFirma(TFirmaLookup* ed_firma, int firma) {
    // The index in Firmen() is used directly as the row of the combo box, so both must have the
    // same order.
    for (int i = 0; i < ed_firma->Firmen().size(); ++i)
        if (ed_firma->Firmen().at(i).Firma == firma) {
            ed_firma->setCurrentIndex(i);
            // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
            // sent by hand; otherwise code connected to it would not run.
            Q_EMIT ed_firma->activated(i);
            return;
        }
    // This failure does not stop the test: the caller goes on with the selection unchanged, so
    // later checks may fail as well.
    ADD_FAILURE() << "firm not in list: " << firma;
}
} // namespace

// ---- The login decision on every database ------------------------------------------------------------

class LoginDecisionTest : public ShellDbTest, public ::testing::WithParamInterface<TSqlDialect> {};

// The user table has an entry, yet no login is asked for. The tests that expect the login dialog
// from RunLoginDecision call SetAdministrator first, which this one does not do. The return value
// false tells the caller to carry on; true would tell it to close.
TEST_P(LoginDecisionTest, WithoutLoginOneFirmIsTakenSilentlyWithAllRights) {
    OpenDb(GetParam());
    RV_REQUIRE_DB(*t);
    AddFirma(Db(), 4, QStringLiteral("Weinhandel Gruber"));
    AddUser(Db(), QStringLiteral("anna"), QString());
    Session().UserRights.fill(false);  // left over from a restricted user before a database switch
    // A stale name, so that the check for "Administrator" below passes only if the decision really
    // sets the user.
    Session().CurrentUser = QStringLiteral("anna");

    Labels labels;
    EXPECT_FALSE(RunLoginDecision(labels.Hooks()));

    EXPECT_TRUE(prompts->seen.isEmpty());
    EXPECT_EQ(Session().CurrentFirma, 4);
    EXPECT_EQ(Session().CurrentFirmaName, QStringLiteral("Weinhandel Gruber"));
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("Administrator"));
    // Having a CurrentUser does not mean that someone has logged in; this flag keeps the two cases
    // apart.
    EXPECT_FALSE(Session().EmployeeLoggedIn);
    EXPECT_EQ(CountRights(), BenutzerRechtCount);
    EXPECT_EQ(labels.calls, 1);
    EXPECT_EQ(labels.caption, QStringLiteral("VELMAR SAMMELFAKTURA"));
    EXPECT_EQ(labels.datenbank, QStringLiteral("RudadaVidezad"));
    EXPECT_EQ(labels.firma, QStringLiteral("Weinhandel Gruber"));
    EXPECT_EQ(labels.benutzer, QStringLiteral("Administrator"));
}

// Checks the mapping from right to column one by one, by logging in as users who differ in a
// single right.
TEST_P(LoginDecisionTest, UserRightsComeFromTheirOwnColumns) {
    OpenDb(GetParam());
    RV_REQUIRE_DB(*t);
    // One user per right, holding only that right: a swapped column shows up as a wrong index.
    for (int i = 0; i < BenutzerRechtCount; ++i)
        AddUser(Db(), QStringLiteral("nur%1").arg(i), QString(), {i});
    // This user has no right at all, which covers the case that a login must clear everything.
    AddUser(Db(), QStringLiteral("niemand"), QString());
    for (int i = 0; i < BenutzerRechtCount; ++i) {
        SCOPED_TRACE(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i)));
        // Starts each login with every right set, so a right that the login fails to take away is
        // noticed. Starting from cleared rights would hide that.
        GrantAllRights();
        ASSERT_TRUE(AnmeldungPruefen(Db(), QStringLiteral("nur%1").arg(i), QString()));
        // Just the entry with the user's own number may be true: for i = 1, right 1 must be set
        // and right 0 must not.
        for (int j = 0; j < BenutzerRechtCount; ++j)
            EXPECT_EQ(Session().UserRights[j], i == j) << "right " << j;
    }
    GrantAllRights();
    ASSERT_TRUE(AnmeldungPruefen(Db(), QStringLiteral("niemand"), QString()));
    EXPECT_EQ(CountRights(), 0);
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("niemand"));
    EXPECT_TRUE(Session().EmployeeLoggedIn);
}

// Covers three kinds of stored password: clear text ("alt"), empty ("neu") and hashed ("gehasht").
// The failed attempts on "alt" have to come first, because its first successful login changes the
// stored value.
TEST_P(LoginDecisionTest, PasswordsAreComparedInCodeAndClearTextIsHashedAtLogin) {
    OpenDb(GetParam());
    RV_REQUIRE_DB(*t);
    AddUser(Db(), QStringLiteral("alt"), QStringLiteral("Sommer24"), {brBV_Erfassung});
    AddUser(Db(), QStringLiteral("neu"), QString());
    AddUser(Db(), QStringLiteral("gehasht"), HashPassword(QStringLiteral("4711")));

    // No row logs in "alt" successfully, so its clear text must still be there after the loop. The
    // row with the quote would match if the input were pasted into the SQL text, and an unknown
    // user must fail even with an empty password.
    struct Fall {
        const char* benutzer;
        const char* passwort;
        bool ok;
    } faelle[] = {
        {"alt", "sommer24", false},  // letter case counts
        {"alt", "", false},
        {"alt", "Sommer24' or '1'='1", false},
        {"neu", "x", false},
        {"neu", "", true},  // a new user's empty default
        {"gehasht", "4711", true},
        {"gehasht", "4712", false},
        {"unbekannt", "", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.benutzer) + "/" + f.passwort);
        // Flag and user are reset for each row, so a success in an earlier row cannot pass for one
        // in this row, and a failed login can be seen to leave the current user alone.
        Session().EmployeeLoggedIn = false;
        Session().CurrentUser = QStringLiteral("Administrator");
        EXPECT_EQ(AnmeldungPruefen(Db(), QString::fromUtf8(f.benutzer), QString::fromUtf8(f.passwort)), f.ok);
        EXPECT_EQ(Session().EmployeeLoggedIn, f.ok);
        EXPECT_EQ(Session().CurrentUser, f.ok ? QString::fromUtf8(f.benutzer) : QStringLiteral("Administrator"));
    }
    EXPECT_EQ(StoredPassword(Db(), QStringLiteral("alt")), QStringLiteral("Sommer24")) << "failed logins change nothing";

    // The first successful login replaces the clear text by its hash; the password keeps working.
    ASSERT_TRUE(AnmeldungPruefen(Db(), QStringLiteral("alt"), QStringLiteral("Sommer24")));
    // Read again from the database after the login, to see what was written there and not what the
    // session holds.
    const QString gespeichert = StoredPassword(Db(), QStringLiteral("alt"));
    EXPECT_TRUE(IsPasswordHash(gespeichert)) << gespeichert.toStdString();
    EXPECT_TRUE(AnmeldungPruefen(Db(), QStringLiteral("alt"), QStringLiteral("Sommer24")));
    // Typing the stored hash must not work, so the input may not simply be compared with the
    // column as text.
    EXPECT_FALSE(AnmeldungPruefen(Db(), QStringLiteral("alt"), gespeichert)) << "the stored hash is no password";
    // "neu" has logged in successfully in the loop, but an empty password is left empty and not
    // replaced by a hash.
    EXPECT_EQ(StoredPassword(Db(), QStringLiteral("neu")), QString());

    // The log entry carries the user's name both in its text and in the column Benutzer.
    TQuery log(Db(), QStringLiteral("select Aufzeichnung, Benutzer from Protokoll where Aufzeichnung = 'Login Benutzer: alt'"));
    log.Open();
    ASSERT_FALSE(log.IsEmpty());
    EXPECT_EQ(log.AsString(QStringLiteral("Benutzer")), QStringLiteral("alt"));
    // Goes through the whole log, not just the login entry, so a failed attempt that had been
    // written out with its input, such as the one with the quote, would be found too.
    TQuery alle(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    for (alle.Open(); !alle.Eof(); alle.Next())
        EXPECT_FALSE(alle.AsString(QStringLiteral("Aufzeichnung")).contains(QStringLiteral("Sommer24")));
}

// Runs each test of the suite once for every dialect that AllDialects() supplies; DialectParamName
// forms the name of each run.
INSTANTIATE_TEST_SUITE_P(Dialekte, LoginDecisionTest, AllDialects(), DialectParamName);

// ---- The decision with its dialogs -------------------------------------------------------------------

class LoginDialogTest : public ShellDbTest {
protected:
    // The base class has to be set up before the database is opened. Unlike LoginDecisionTest,
    // these tests name no dialect.
    void SetUp() override {
        ShellDbTest::SetUp();
        OpenDb();
    }
};

// A missing firm is reported but does not end the program: the result is false, the labels stay
// untouched and CurrentFirma remains -1.
TEST_F(LoginDialogTest, WithoutAnyFirmTheDecisionSaysSoAndGoesOn) {
    prompts->Expect(QStringLiteral("Es wurde keine Firma gewählt oder gefunden!"));
    Labels labels;
    EXPECT_FALSE(RunLoginDecision(labels.Hooks()));
    EXPECT_EQ(prompts->seen.size(), 1);
    // Compared with the constant and then with the text written out, since a check against the
    // constant alone would follow any change to the wording.
    EXPECT_EQ(prompts->seen.first().text, kMeldungKeineFirma);
    EXPECT_EQ(prompts->seen.first().text,
              QStringLiteral("Es wurde keine Firma gewählt oder gefunden!\r\rStarten Sie das Programm neu um eine "
                             "Firma zu wählen oder\rlegen sie in den Einstellungen eine Firma an."));
    EXPECT_EQ(Session().CurrentFirma, -1);
    EXPECT_EQ(labels.calls, 0);
}

// With two firms and no login the firm dialog opens by itself. The test first tries to confirm
// without a choice and then takes firm 2, whose name and currency must both reach the session.
TEST_F(LoginDialogTest, SeveralFirmsWithoutLoginAskForTheFirm) {
    AddFirma(Db(), 1, QStringLiteral("Gruber Wien"), QStringLiteral("€"));
    AddFirma(Db(), 2, QStringLiteral("Gruber Zürich"), QStringLiteral("SFr"));
    prompts->Expect(QStringLiteral("wählen Sie bitte eine gültige Firma aus der Liste!"));
    // An ASSERT inside the script leaves just the lambda, and a script that never ran would report
    // nothing. The flag proves that the dialog really appeared.
    bool gesehen = false;
    TModalScript script([&] {
        ASSERT_NE(frm_firmenwahl, nullptr);
        gesehen = true;
        EXPECT_EQ(frm_firmenwahl->windowTitle(), QStringLiteral("Firmenwahl"));
        EXPECT_EQ(frm_firmenwahl->ed_firma->currentText(), QStringLiteral("-1"));
        EXPECT_EQ(frm_firmenwahl->ed_firmabez->text(), QStringLiteral("keine Firma ausgewählt"));
        frm_firmenwahl->btn_uebergeben->click();  // no firm chosen: the dialog stays
        // The pointer is tested before it is used, so a dialog that has wrongly gone away gives a
        // failed check and not a crash.
        ASSERT_TRUE(frm_firmenwahl && frm_firmenwahl->isVisible());
        ChooseFirma(frm_firmenwahl->ed_firma, 2);
        EXPECT_EQ(frm_firmenwahl->ed_firmabez->text(), QStringLiteral("Gruber Zürich"));
        frm_firmenwahl->btn_uebergeben->click();
    });
    Labels labels;
    EXPECT_FALSE(RunLoginDecision(labels.Hooks()));
    EXPECT_TRUE(gesehen);
    // Nothing may be left in the queue: the click without a firm must have raised its message.
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Session().CurrentFirma, 2);
    EXPECT_EQ(Session().CurrentFirmaName, QStringLiteral("Gruber Zürich"));
    EXPECT_EQ(Session().CurrentWaehrungskuerzel, QStringLiteral("SFr"));
    EXPECT_EQ(labels.firma, QStringLiteral("Gruber Zürich"));
    EXPECT_EQ(labels.benutzer, QStringLiteral("Administrator"));
}

// Two firms are needed here, since a single one would be taken without asking. Closing the chooser
// ends in the same message as having no firm at all.
TEST_F(LoginDialogTest, FirmChoiceClosedWithoutAFirmLeavesNoFirm) {
    AddFirma(Db(), 1, QStringLiteral("A"));
    AddFirma(Db(), 2, QStringLiteral("B"));
    prompts->Expect(QStringLiteral("Es wurde keine Firma gewählt oder gefunden!"));
    TModalScript script([] { frm_firmenwahl->close(); });
    Labels labels;
    EXPECT_FALSE(RunLoginDecision(labels.Hooks()));
    EXPECT_EQ(Session().CurrentFirma, -1);
    EXPECT_EQ(labels.calls, 0);
}

// A login with one wrong and one right entry on the keypad. The dialog has to survive the failure,
// and the rights must be those of the user who finally logs in.
TEST_F(LoginDialogTest, WrongPasswordKeepsTheDialogThenTheUserLogsIn) {
    AddFirma(Db(), 3, QStringLiteral("Café Zentral"));
    AddUser(Db(), QStringLiteral("kellner"), HashPassword(QStringLiteral("2580")), {brBV_Erfassung, brKassenArtikelmodul});
    SetAdministrator(Db(), 1);
    prompts->Expect(QStringLiteral("Login fehlgeschlagen!"));
    TModalScript script([&] {
        ASSERT_NE(frm_anmeldung, nullptr);
        EXPECT_EQ(frm_anmeldung->windowTitle(), QStringLiteral("Anmeldung"));
        EXPECT_TRUE(frm_anmeldung->pnl_firma->isHidden()) << "one firm: no firm panel";
        frm_anmeldung->lu_user->setCurrentText(QStringLiteral("kellner"));
        // In a combo box that is not editable, setCurrentText ignores a text that is missing from
        // the list, so this makes sure the user was really selected.
        ASSERT_EQ(frm_anmeldung->lu_user->currentText(), QStringLiteral("kellner"));
        // Enters 2581 where 2580 is stored, so just the last digit is wrong.
        for (QPushButton* b : {frm_anmeldung->btn_2, frm_anmeldung->btn_5, frm_anmeldung->btn_8, frm_anmeldung->btn_1})
            b->click();
        frm_anmeldung->btn_anmelden->click();
        ASSERT_TRUE(frm_anmeldung && frm_anmeldung->isVisible()) << "a failed login keeps the dialog open";
        EXPECT_FALSE(Session().EmployeeLoggedIn);
        // Asks the dialog for its own focus widget, which works even if the window is not the
        // active one.
        EXPECT_EQ(frm_anmeldung->focusWidget(), frm_anmeldung->ed_passwort);
        // The keypad adds to what is already in the field; after a leftover 2581 the next entry
        // would read 25812580.
        frm_anmeldung->btn_bar->click();
        EXPECT_EQ(frm_anmeldung->ed_passwort->text(), QString());
        for (QPushButton* b : {frm_anmeldung->btn_2, frm_anmeldung->btn_5, frm_anmeldung->btn_8, frm_anmeldung->btn_0})
            b->click();
        frm_anmeldung->btn_anmelden->click();
    });
    Labels labels;
    EXPECT_FALSE(RunLoginDecision(labels.Hooks()));
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_EQ(prompts->seen.first().text, QStringLiteral("Login fehlgeschlagen!\r\rÜberprüfen sie Benutzer- und Passworteingabe."));
    EXPECT_TRUE(Session().EmployeeLoggedIn);
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("kellner"));
    // The count together with the two named rights shows that the user has exactly these and no
    // others.
    EXPECT_EQ(CountRights(), 2);
    EXPECT_TRUE(Session().UserRights[brBV_Erfassung]);
    EXPECT_TRUE(Session().UserRights[brKassenArtikelmodul]);
    EXPECT_EQ(Session().CurrentFirma, 3);
    EXPECT_EQ(labels.firma, QStringLiteral("Café Zentral"));
    EXPECT_EQ(labels.benutzer, QStringLiteral("kellner"));
}

// Here the result is true, which tells the caller to close. No message appears, and neither the
// session nor the labels show a login.
TEST_F(LoginDialogTest, CancellingTheLoginTellsTheCallerToClose) {
    AddFirma(Db(), 1, QStringLiteral("A"));
    SetAdministrator(Db(), 1, HashPassword(QStringLiteral("chef")));
    TModalScript script([] {
        // The right password is typed first, so the login fails to happen because of the cancel
        // button and not because of a wrong entry.
        QTest::keyClicks(frm_anmeldung->ed_passwort, QStringLiteral("chef"));
        frm_anmeldung->btn_close->click();
    });
    Labels labels;
    EXPECT_TRUE(RunLoginDecision(labels.Hooks()));
    EXPECT_TRUE(prompts->seen.isEmpty());
    EXPECT_FALSE(Session().EmployeeLoggedIn);
    EXPECT_EQ(labels.calls, 0);
}

// Login and firm choice share one dialog here. A valid user is not enough: without a firm the
// dialog stays open and CurrentFirma stays -1.
TEST_F(LoginDialogTest, SeveralFirmsShowTheFirmPanelAndAFirmMustBeChosen) {
    AddFirma(Db(), 1, QStringLiteral("Gruber Wien"));
    AddFirma(Db(), 2, QStringLiteral("Gruber Graz"));
    SetAdministrator(Db(), 1);
    prompts->Expect(QStringLiteral("wählen Sie bitte eine gültige Firma aus der Liste!"));
    TModalScript script([] {
        EXPECT_FALSE(frm_anmeldung->pnl_firma->isHidden());
        frm_anmeldung->lu_user->setCurrentText(QStringLiteral("Administrator"));
        frm_anmeldung->btn_anmelden->click();
        ASSERT_TRUE(frm_anmeldung && frm_anmeldung->isVisible());
        EXPECT_EQ(Session().CurrentFirma, -1);
        ChooseFirma(frm_anmeldung->ed_firma, 2);
        EXPECT_EQ(frm_anmeldung->ed_firmabez->text(), QStringLiteral("Gruber Graz"));
        frm_anmeldung->btn_anmelden->click();
    });
    Labels labels;
    EXPECT_FALSE(RunLoginDecision(labels.Hooks()));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Session().CurrentFirma, 2);
    EXPECT_EQ(Session().CurrentFirmaName, QStringLiteral("Gruber Graz"));
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("Administrator"));
    EXPECT_EQ(CountRights(), BenutzerRechtCount) << "the administrator row carries every right";
}

// ---- Login dialog on its own ---------------------------------------------------------------------------

TEST_F(LoginDialogTest, LastUserAndFirmArePreselectedAndADeletedFirmIsNotTaken) {
    // Follows the remembered choice through four dialogs: the first stores it, the second uses it
    // as it is, the third meets a renamed firm and the last a deleted one.
    AddFirma(Db(), 1, QStringLiteral("Gruber Wien"));
    AddFirma(Db(), 2, QStringLiteral("Gruber Graz"));
    AddUser(Db(), QStringLiteral("anna"), QString());
    {
        // The block ends the life of this dialog before the settings are read and the next dialog
        // is built.
        Tfrm_anmeldung dialog(true);
        dialog.lu_user->setCurrentText(QStringLiteral("anna"));
        ChooseFirma(dialog.ed_firma, 2);
        dialog.btn_anmelden->click();
        // The dialog is never shown or executed; accepting it still sets its result, so the click
        // can be checked directly.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Portable mode: the values live in "Einstellungen.ini" of the program folder.
    QSettings ini(home->file(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat);
    // The key is made of the class name, the control and its property.
    EXPECT_EQ(ini.value(QStringLiteral("Tfrm_anmeldung/lu_user.currentText")).toString(), QStringLiteral("anna"));
    {
        // Takes back the firm set by the first login, so the 2 checked below must come from the
        // second dialog.
        Session().CurrentFirma = -1;
        Tfrm_anmeldung dialog(true);
        EXPECT_EQ(dialog.lu_user->currentText(), QStringLiteral("anna"));
        EXPECT_EQ(dialog.ed_firma->currentText(), QStringLiteral("2"));
        EXPECT_EQ(dialog.ed_firmabez->text(), QStringLiteral("Gruber Graz"));
        dialog.btn_anmelden->click();  // without opening the list
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Session().CurrentFirma, 2);
        EXPECT_EQ(Session().CurrentFirmaName, QStringLiteral("Gruber Graz"));
    }
    // The remembered firm is renamed, then deleted.
    TQuery(Db(), QStringLiteral("update Firmenstamm set Name_FI = 'Gruber Steiermark' where Firma = 2")).ExecSQL();
    {
        // The new name appears, so it is read from Firmenstamm each time and not kept with the
        // remembered choice.
        Tfrm_anmeldung dialog(true);
        EXPECT_EQ(dialog.ed_firmabez->text(), QStringLiteral("Gruber Steiermark"));
    }
    TQuery(Db(), QStringLiteral("delete from Firmenstamm where Firma = 2")).ExecSQL();
    // Without this the 2 from the earlier login would still be in the session, and the check for
    // -1 at the end would say nothing about this dialog.
    Session().CurrentFirma = -1;
    prompts->Expect(QStringLiteral("wählen Sie bitte eine gültige Firma aus der Liste!"));
    Tfrm_anmeldung dialog(true);
    EXPECT_EQ(dialog.ed_firma->currentText(), QStringLiteral("-1"));
    EXPECT_EQ(dialog.ed_firmabez->text(), QStringLiteral("keine Firma ausgewählt"));
    dialog.btn_anmelden->click();
    EXPECT_EQ(Session().CurrentFirma, -1);
    EXPECT_EQ(prompts->Remaining(), 0);
    // 0 is the result of a QDialog that has not been accepted, so the click did not complete the
    // login.
    EXPECT_EQ(dialog.result(), 0);
}

// Checks the fixed parts of the dialog first, then the keypad, and the keyboard last, because that
// part needs a visible and active window.
TEST_F(LoginDialogTest, ControlsKeypadAndEnter) {
    AddUser(Db(), QStringLiteral("anna"), QString());
    Tfrm_anmeldung dialog(false);
    // findChild goes by object name, so these names must be set on the controls; the keypad loop
    // below finds its buttons the same way.
    for (const char* name : {"lu_user", "ed_passwort", "pnl_zahlen", "btn_0", "btn_9", "btn_bar", "pnl_firma", "ed_firma",
                             "ed_firmabez", "btn_anmelden", "btn_close", "btn_help"})
        EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(dialog.btn_anmelden->text(), QStringLiteral("&Anmelden"));
    EXPECT_EQ(dialog.btn_close->text(), QStringLiteral("A&bbrechen"));
    EXPECT_EQ(dialog.btn_bar->text(), QStringLiteral("CL"));
    EXPECT_EQ(dialog.lbl_passwort->text(), QStringLiteral("Passwort / PIN"));
    EXPECT_EQ(dialog.ed_passwort->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.lu_user->maxVisibleItems(), 10);
    EXPECT_EQ(dialog.lu_user->count(), 2) << "administrator and anna";

    // Presses 0 to 9 four times over, which is 40 digits. The field keeps the first three rounds
    // and drops the fourth.
    for (int i = 0; i < 40; ++i)
        dialog.findChild<QPushButton*>(QStringLiteral("btn_%1").arg(i % 10))->click();
    EXPECT_EQ(dialog.ed_passwort->text(), QStringLiteral("012345678901234567890123456789")) << "at most 30 characters";
    dialog.btn_bar->click();
    EXPECT_TRUE(dialog.ed_passwort->text().isEmpty());

    dialog.show();
    // Focus and key handling depend on the active window, so the checks below have to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.ed_passwort) << "the dialog opens in the password field";
    QTest::keyClick(dialog.ed_passwort, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), dialog.ed_passwort) << "Enter moves on";
    // Enter on the login button moves on as well: nothing is checked, no message, the dialog stays.
    dialog.btn_anmelden->setFocus();
    // A click on this button would try to log in, so the missing login and the empty message list
    // show that Enter was not taken as a click.
    QTest::keyClick(dialog.btn_anmelden, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(Session().EmployeeLoggedIn);
    EXPECT_TRUE(prompts->seen.isEmpty());
}

// The chooser is to be used through its list. Firm 12 exists on purpose, so the typed digits would
// have something to match.
TEST_F(LoginDialogTest, FirmChooserTakesNoTypedInputOpensWithF5AndPicksWithEnter) {
    AddFirma(Db(), 1, QStringLiteral("A"));
    AddFirma(Db(), 12, QStringLiteral("B"));
    Tfrm_firmenwahl dialog;
    EXPECT_EQ(dialog.btn_uebergeben->text(), QStringLiteral("F i r m a    ü b e r g e b e n"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.btn_uebergeben);
    dialog.ed_firma->setFocus();
    // A plain combo box searches its entries for typed keys and could jump to a firm here; the
    // text must stay at -1.
    QTest::keyClicks(dialog.ed_firma, QStringLiteral("12"));
    EXPECT_EQ(dialog.ed_firma->currentText(), QStringLiteral("-1"));
    QTest::keyClick(dialog.ed_firma, Qt::Key_F5);
    QAbstractItemView* liste = dialog.ed_firma->view();
    ASSERT_TRUE(liste->isVisible());
    // Enter in the open list picks the entry there.
    liste->setCurrentIndex(liste->model()->index(1, 0));
    // Sent to the list and not to the combo box, as the open list has the keyboard. Row 1 is the
    // second entry, firm 12.
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_FALSE(liste->isVisible());
    EXPECT_EQ(dialog.ed_firma->currentText(), QStringLiteral("12"));
    EXPECT_EQ(dialog.ed_firmabez->text(), QStringLiteral("B"));
    // Closed before the login dialog is shown, so the two windows do not compete for activation.
    dialog.close();

    // The login dialog moves on with Enter, but not out of an open list.
    Tfrm_anmeldung anmeldung(true);
    anmeldung.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&anmeldung));
    anmeldung.ed_firma->setFocus();
    QTest::keyClick(anmeldung.ed_firma, Qt::Key_F5);
    QAbstractItemView* firmen = anmeldung.ed_firma->view();
    ASSERT_TRUE(firmen->isVisible());
    firmen->setCurrentIndex(firmen->model()->index(0, 0));
    // If Enter moved the focus on here, the pick in row 0 would be lost. The checks below expect
    // the list to close and firm 1 to be taken.
    QTest::keyClick(firmen, Qt::Key_Return);
    EXPECT_FALSE(firmen->isVisible());
    EXPECT_EQ(anmeldung.ed_firma->currentText(), QStringLiteral("1"));
    EXPECT_EQ(anmeldung.ed_firmabez->text(), QStringLiteral("A"));
    anmeldung.close();
}

// ---- Changing the firm later ---------------------------------------------------------------------------

TEST_F(LoginDialogTest, FirmSwitchRefusesWhileAFormIsOpenThenAsksForTheFirm) {
    // The firm, its name and the user are set by hand, as if a login had already taken place. The
    // first call must then change nothing, and the second must change the firm but keep the user.
    AddFirma(Db(), 1, QStringLiteral("Gruber Wien"), QStringLiteral("€"));
    AddFirma(Db(), 2, QStringLiteral("Gruber Zürich"), QStringLiteral("SFr"));
    Session().CurrentFirma = 1;
    Session().CurrentFirmaName = QStringLiteral("Gruber Wien");
    Session().CurrentUser = QStringLiteral("anna");

    // The main window itself does not count; any other visible form stops the switch.
    QWidget haupt;
    // This window stays visible during both calls, and the second one must still get through to
    // the firm chooser.
    haupt.setObjectName(QStringLiteral("frm_hauptfenster"));
    haupt.show();
    QDialog offen;
    offen.setObjectName(QStringLiteral("frm_kunden"));
    offen.setWindowTitle(QStringLiteral("Kundenstamm"));
    offen.show();
    prompts->Expect(QStringLiteral("Zuerst offene Formulare"));
    Labels labels;
    FirmaWechseln(labels.Hooks());
    // Stops the test if no message came, because first() must not be called on an empty list.
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_EQ(prompts->seen.first().text,
              QStringLiteral("Zuerst offene Formulare schließen! \r\roffenes Formular: Kundenstamm"));
    EXPECT_EQ(Session().CurrentFirma, 1);
    EXPECT_EQ(labels.calls, 0);

    // Hiding is enough: the form still exists, but it is visible forms that block the switch.
    offen.hide();
    // Created only now, since the first call has to be refused before any chooser opens.
    TModalScript script([] {
        ASSERT_NE(frm_firmenwahl, nullptr);
        ChooseFirma(frm_firmenwahl->ed_firma, 2);
        frm_firmenwahl->btn_uebergeben->click();
    });
    FirmaWechseln(labels.Hooks());
    EXPECT_EQ(Session().CurrentFirma, 2);
    EXPECT_EQ(Session().CurrentWaehrungskuerzel, QStringLiteral("SFr"));
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("anna"));
    // One call in total over both attempts, so the refused one has not touched the labels.
    EXPECT_EQ(labels.calls, 1);
    EXPECT_EQ(labels.caption, QStringLiteral("VELMAR SAMMELFAKTURA"));
    EXPECT_EQ(labels.firma, QStringLiteral("Gruber Zürich"));
    EXPECT_EQ(labels.benutzer, QStringLiteral("anna"));
}

// The temporary offers of this program run (the offer page's previews) and those older than a week are
// cleaned as at start-up; another workstation's fresh previews and stored offers stay.
TEST_F(LoginDialogTest, FirmSwitchCleansTheTemporaryOffersAsTheStartDoes) {
    AddFirma(Db(), 1, QStringLiteral("Gruber Wien"), QStringLiteral("€"));
    AddFirma(Db(), 2, QStringLiteral("Gruber Zürich"), QStringLiteral("SFr"));
    Session().CurrentFirma = 1;
    // The rows below are told apart by this value: "LAUF-1" belongs to the running program, the
    // others do not.
    Session().CurrentSessionId = QStringLiteral("LAUF-1");
    // Fixes today at 20 March 2024, so the one-week limit falls on 13 March. The preview of 1
    // March is 19 days old and goes; the one of 19 March is a day old and stays.
    FixedClock uhr(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    // Adds one position with the fields that decide its fate: status, session and offer date.
    // Status -1 marks a temporary offer. The rows belong to firm 1, the one being left.
    const auto angebot = [&](int id, int status, const char* sitzung, const QDate& datum) {
        InsertRow(Db(), QStringLiteral("Angebotspositionen"),
                  {{"ID_Artikelpositionen", id}, {"Firma", 1}, {"Status", status}, {"BenutzerSession", QString::fromLatin1(sitzung)},
                   {"Angebotsdatum", QDateTime(datum, QTime(0, 0))}});
    };
    angebot(1, -1, "LAUF-1", QDate(2024, 3, 20));  // this run's preview
    angebot(2, -1, "LAUF-0", QDate(2024, 3, 1));   // left behind by an earlier run
    angebot(3, -1, "ANDERER", QDate(2024, 3, 19)); // another workstation's, still fresh
    // Own session and old date would both speak for deleting it; the status 10 alone protects it.
    angebot(4, 10, "LAUF-1", QDate(2024, 3, 1));   // a stored offer
    QWidget haupt;
    haupt.setObjectName(QStringLiteral("frm_hauptfenster"));
    haupt.show();
    TModalScript script([] {
        ASSERT_NE(frm_firmenwahl, nullptr);
        ChooseFirma(frm_firmenwahl->ed_firma, 2);
        frm_firmenwahl->btn_uebergeben->click();
    });
    Labels labels;
    FirmaWechseln(labels.Hooks());
    // Sorted by number, so the result can be compared with a fixed list.
    TQuery q(Db(), QStringLiteral("select ID_Artikelpositionen from Angebotspositionen order by ID_Artikelpositionen"));
    QList<int> bleibt;
    for (q.Open(); !q.Eof(); q.Next())
        bleibt << q.AsInteger(QStringLiteral("ID_Artikelpositionen"));
    // Comparing the whole list checks both sides at once: 1 and 2 are gone, 3 and 4 are still
    // there.
    EXPECT_EQ(bleibt, (QList<int>{3, 4}));
}

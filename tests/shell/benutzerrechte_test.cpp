/*
 * Drives the user rights form through clicks, key presses and direct slot calls, then reads table
 * Rechte by SQL, so a test proves what was stored and not only what the form shows. A row leaves
 * browse state for insert or edit and comes back by saving; moving to another row or closing the
 * form saves too, while cancel drops the change. The administrator's password and login switch
 * have a save button of their own. Expected questions are queued in prompts before the action that
 * raises them, and modal windows are handled by a TModalScript set up before the call that blocks.
 */
#include "core/passwords.h"
#include "shell/frm_benutzerrechte.h"
#include "core/exceptions.h"
#include "core/errors.h"
#include "shell/login.h"
#include "shelltest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// The right columns of one user row, by column name.
QMap<QString, int> RightColumns(QSqlDatabase& db, const QString& name) {
    QMap<QString, int> werte;
    TQuery q(db, QStringLiteral("select * from Rechte where Benutzer = :pname"));
    q.Param(QStringLiteral("pname"), name).Open();
    // An unknown user gives an empty map. value() on it then yields 0 for each column, so an
    // expected 0 alone does not prove that the row exists.
    if (q.IsEmpty())
        return werte;
    for (int i = 0; i < BenutzerRechtCount; ++i) {
        const QString s = QString::fromLatin1(BenutzerRechtSpalte(static_cast<TBenutzerRecht>(i)));
        werte.insert(s, q.AsInteger(s));
    }
    return werte;
}

// The condition is pasted into the statement as it stands, so callers pass complete SQL with its
// own quotes. count(*) yields one row even when nothing matches, which is why there is no IsEmpty
// check.
int CountRows(QSqlDatabase& db, const QString& where) {
    TQuery q(db, QStringLiteral("select count(*) as N from Rechte where ") + where);
    q.Open();
    return q.AsInteger(QStringLiteral("N"));
}

// Looks for the name in column 0, exactly and with letter case, and makes that row current as a
// user would. The change of row also makes the form store a pending edit of the row it leaves.
void SelectUser(Tfrm_benutzerrechte& f, const QString& name) {
    for (int r = 0; r < f.grd_benutzer->model()->rowCount(); ++r)
        if (f.grd_benutzer->model()->index(r, 0).data().toString() == name) {
            f.grd_benutzer->setCurrentIndex(f.grd_benutzer->model()->index(r, 0));
            return;
        }
    // This failure is not fatal: the test goes on with whatever row was current before.
    ADD_FAILURE() << "user not listed: " << name.toStdString();
}

// Names come in the order of the grid's model, so comparing with a QStringList checks the sorting
// as well as the content.
QStringList ListedUsers(Tfrm_benutzerrechte& f) {
    QStringList namen;
    for (int r = 0; r < f.grd_benutzer->model()->rowCount(); ++r)
        namen << f.grd_benutzer->model()->index(r, 0).data().toString();
    return namen;
}
} // namespace

// Gives each test an open database before its body runs. The form fills its user list when it is
// constructed, so a test must add its users before it creates the form.
class BenutzerrechteTest : public ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        OpenDb();
    }
};

// Two opposite cases pin the check to a single right: with all rights but brBenutzerrechte the
// form is refused, with brBenutzerrechte alone it opens.
TEST_F(BenutzerrechteTest, OpeningNeedsTheRightToManageUsers) {
    Session().UserRights.fill(true);
    Session().UserRights[brBenutzerrechte] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung"));
    EXPECT_FALSE(ShowBenutzerrechte());
    EXPECT_EQ(frm_benutzerrechte, nullptr);
    EXPECT_EQ(prompts->Remaining(), 0);

    Session().UserRights.fill(false);
    Session().UserRights[brBenutzerrechte] = true;
    bool gezeigt = false;
    // Must be in place before ShowBenutzerrechte, which does not return until the form is closed;
    // the click on btn_close at the end of the script is what lets it return.
    TModalScript script([&] {
        ASSERT_NE(frm_benutzerrechte, nullptr);
        gezeigt = frm_benutzerrechte->isVisible();
        EXPECT_EQ(frm_benutzerrechte->windowTitle(), QStringLiteral("Benutzerrechte"));
        frm_benutzerrechte->btn_close->click();
    });
    EXPECT_TRUE(ShowBenutzerrechte());
    // Set only inside the script, so this also proves that the script ran while the form was on
    // screen.
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(frm_benutzerrechte, nullptr);
}

TEST_F(BenutzerrechteTest, ANewUserClosedWithoutSavingIsStoredWithoutRightsAndAnEmptyPassword) {
    AddFirma(Db(), 1, QStringLiteral("A"));
    {
        // The inner block destroys the form before the table is read and before the login dialog
        // comes up further down.
        Tfrm_benutzerrechte f;
        f.show();
        EXPECT_TRUE(ListedUsers(f).isEmpty()) << "the administrator row is not a user of the list";
        f.btn_neuClick();
        EXPECT_EQ(f.Zustand(), Tfrm_benutzerrechte::dsInsert);
        QTest::keyClicks(f.ed_benutzer, QStringLiteral("lehrling"));
        f.btn_closeClick();
        // The dialog result is Rejected although the row is stored: closing saves a named new
        // user, and the result does not tell whether anything was written.
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    ASSERT_EQ(CountRows(Db(), QStringLiteral("Benutzer = 'lehrling'")), 1);
    EXPECT_EQ(StoredPassword(Db(), QStringLiteral("lehrling")), QString());
    const QMap<QString, int> rechte = RightColumns(Db(), QStringLiteral("lehrling"));
    // Without this size check a missing row would give an empty map, and the loop below would pass
    // without comparing anything.
    EXPECT_EQ(rechte.size(), BenutzerRechtCount);
    for (auto it = rechte.cbegin(); it != rechte.cend(); ++it)
        EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Benutzer = 'lehrling' and Type = 'Benutzer' and Login = 0")), 1);

    // With the login switched on, the new user gets in with the empty password and has no right at all.
    SetAdministrator(Db(), 1);
    TModalScript script([] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("lu_user"))->setCurrentText(QStringLiteral("lehrling"));
        dialog->findChild<QPushButton*>(QStringLiteral("btn_anmelden"))->click();
    });
    // The result is false although the login went through, so the login itself is proved by
    // CurrentUser.
    EXPECT_FALSE(RunLoginDecision({}));
    EXPECT_EQ(Session().CurrentUser, QStringLiteral("lehrling"));
    for (bool r : Session().UserRights)
        EXPECT_FALSE(r);
}

// Ties each caption to its column. For every box a new user is saved with that box alone ticked,
// and exactly one right column may then be 1: for "Rechnungen", the second entry, user u2 has
// RE_Erfassung = 1 and 0 in all others. Two boxes swapped in the form would show up as a 1 in the
// wrong column.
TEST_F(BenutzerrechteTest, EachCheckBoxSitsInItsPanelAndStoresItsOwnColumn) {
    struct Box {
        const char* panel;
        const char* caption;
        const char* spalte;
        bool sichtbar;
    } boxen[] = {
        {"Erfassungen", "Lieferscheine", "LS_Erfassung", true},
        {"Erfassungen", "Rechnungen", "RE_Erfassung", true},
        {"Erfassungen", "Aufträge", "AU_Erfassung", true},
        {"Erfassungen", "Angebote", "AN_Erfassung", true},
        {"Erfassungen", "Bestellungen", "BE_Erfassung", true},
        {"Erfassungen", "Kundenbriefe", "Kundenbriefe", true},
        {"Stammdaten ändern", "Kundendaten", "Kundendaten", true},
        {"Stammdaten ändern", "Artikeldaten", "Artikeldaten", true},
        {"Stammdaten ändern", "Firmendaten", "Firmendaten", true},
        {"Stammdaten ändern", "Lieferantendaten", "Lieferantendaten", true},
        {"Stammdaten ändern", "Angestelltendaten", "Angestelltendaten", true},
        {"Daten-Löschaktionen", "einzelne Lieferscheine löschen", "LS_Loeschen", true},
        {"Daten-Löschaktionen", "Erfassungsdaten löschen", "DatenLoeschen", true},
        {"Daten-Löschaktionen", "einzelne Aufträge löschen", "AU_Loeschen", true},
        {"Daten-Löschaktionen", "einzelne Angebote löschen", "AN_Loeschen", true},
        {"Daten-Löschaktionen", "Angebote Vorlagen löschen", "AN_Vorlage_Loeschen", true},
        {"Daten-Löschaktionen", "einzelne Bestellungen löschen", "BE_Loeschen", true},
        {"Daten-Löschaktionen", "Kundenbriefe löschen", "Kundenbriefe_Loeschen", true},
        {"Diverses", "Druckbild verändern", "Reports_Aendern", true},
        {"Diverses", "Drucker-Einstellungen ändern", "DruckEinstellungen", true},
        {"Diverses", "SQL Abfragemodul", "SQL_Ausfuehren", true},
        {"Diverses", "Datenbank sichern", "Datenbank_Sichern", true},
        {"Diverses", "Statistiken einsehen", "Statistiken", true},
        {"Diverses", "Nummernkreise initialisieren", "Perioden_Setzen", true},
        {"Diverses", "Datenbankwechsel Einstellungen", "Datenbankwechsel", true},
        {"Sammelfaktura", "Sammelfaktura starten", "Sammelfaktura", true},
        {"Gastro und Shopkasse", "Kasse verwenden", "BV_Erfassung", true},
        {"Gastro und Shopkasse", "Artikelmodul verwenden", "KassenArtikelmodul", true},
        {"Gastro und Shopkasse", "Einstellungen ändern", "Barverkauf_Einstellungen", false},
        {"Gastro und Shopkasse", "Artikeljournal drucken", "KassenArtikeljournal", false},
        {"Gastro und Shopkasse", "Tagesabrechnungen einsehen", "KassenTagesabrechnungen", false},
    };
    // Each pass through the loop saves and so brings up the success message; it is let through
    // here and checked once after the loop.
    prompts->AllowMessages();
    Tfrm_benutzerrechte f;
    // A box added to the form without an entry in the table above fails here, as the loop only
    // looks for the boxes it knows.
    EXPECT_EQ(f.findChildren<QCheckBox*>().size(), 31 + 1) << "31 rights and the login switch";
    int n = 0;
    for (const Box& b : boxen) {
        SCOPED_TRACE(std::string(b.panel) + " / " + b.caption);
        QCheckBox* box = nullptr;
        for (QGroupBox* panel : f.findChildren<QGroupBox*>())
            if (panel->title() == QString::fromUtf8(b.panel))
                for (QCheckBox* cb : panel->findChildren<QCheckBox*>())
                    if (cb->text() == QString::fromUtf8(b.caption))
                        box = cb;
        ASSERT_NE(box, nullptr);
        // The form is never shown in this test, so isVisible() would be false for every box.
        // isHidden() is true only for a box that was hidden explicitly.
        EXPECT_EQ(!box->isHidden(), b.sichtbar);

        // A fresh user per box (u1, u2, ...) keeps a right ticked in one pass out of the next
        // one's result.
        const QString name = QStringLiteral("u%1").arg(++n);
        f.btn_neuClick();
        QTest::keyClicks(f.ed_benutzer, name);
        box->setChecked(true);
        f.btn_uebernehmenClick();
        EXPECT_EQ(f.Zustand(), Tfrm_benutzerrechte::dsBrowse);
        const QMap<QString, int> rechte = RightColumns(Db(), name);
        for (auto it = rechte.cbegin(); it != rechte.cend(); ++it)
            EXPECT_EQ(it.value(), it.key() == QString::fromLatin1(b.spalte) ? 1 : 0) << it.key().toStdString();
    }
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Änderungen wurden übernommen.")));
}

TEST_F(BenutzerrechteTest, PasswordFieldsNeverShowTheStoredValueAndStoreAHash) {
    AddUser(Db(), QStringLiteral("anna"), QStringLiteral("klartext"), {brLS_Erfassung, brBenutzerrechte});
    prompts->AllowMessages();
    Tfrm_benutzerrechte f;
    SelectUser(f, QStringLiteral("anna"));
    EXPECT_EQ(f.ed_benutzer->text(), QStringLiteral("anna"));
    EXPECT_TRUE(f.ed_passwortbenutzer->text().isEmpty());
    EXPECT_EQ(f.ed_passwortbenutzer->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.RechtBoxen[brLS_Erfassung]->isChecked());

    // A change of rights alone keeps the password and the right the form has no box for.
    f.RechtBoxen[brRE_Erfassung]->click();
    EXPECT_EQ(f.Zustand(), Tfrm_benutzerrechte::dsEdit);
    f.btn_uebernehmenClick();
    // The stored value is still the plain text: with the password field left empty, saving neither
    // clears nor hashes it.
    EXPECT_EQ(StoredPassword(Db(), QStringLiteral("anna")), QStringLiteral("klartext"));
    QMap<QString, int> rechte = RightColumns(Db(), QStringLiteral("anna"));
    EXPECT_EQ(rechte.value(QStringLiteral("RE_Erfassung")), 1);
    EXPECT_EQ(rechte.value(QStringLiteral("LS_Erfassung")), 1);
    // No box stands for this right, so a save that wrote only the boxes' values and 0 for the rest
    // would take it away from anna.
    EXPECT_EQ(rechte.value(QStringLiteral("Benutzerrechte")), 1);

    // Typing a password stores its hash, and the field is empty again.
    QTest::keyClicks(f.ed_passwortbenutzer, QStringLiteral("Neu-2026"));
    f.btn_uebernehmenClick();
    const QString gespeichert = StoredPassword(Db(), QStringLiteral("anna"));
    EXPECT_TRUE(IsPasswordHash(gespeichert));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Neu-2026"), gespeichert));
    EXPECT_TRUE(f.ed_passwortbenutzer->text().isEmpty());
    EXPECT_TRUE(AnmeldungPruefen(Db(), QStringLiteral("anna"), QStringLiteral("Neu-2026")));
}

TEST_F(BenutzerrechteTest, AdministratorLoginSwitchAndPassword) {
    AddFirma(Db(), 1, QStringLiteral("A"));
    AddFirma(Db(), 2, QStringLiteral("B"));
    SetAdministrator(Db(), 1);
    prompts->AllowMessages();
    {
        Tfrm_benutzerrechte f;
        EXPECT_TRUE(f.cb_login->isChecked());
        EXPECT_EQ(f.cb_login->text(), QStringLiteral("Login bei Programmstart"));
        EXPECT_EQ(f.lbl_adminpasswort->text(), QStringLiteral("Administrator-Passwort "));
        EXPECT_EQ(f.lbl_hinweis->text(), QStringLiteral("Wichtig: vergessen sie nicht ihr Administratorpasswort !"));
        EXPECT_TRUE(f.ed_adminpasswort->text().isEmpty());
        QTest::keyClicks(f.ed_adminpasswort, QStringLiteral("Chef!1"));
        f.cb_login->click();
        // Saves the administrator's part. The switch was on, so the single click before this
        // turned it off, and password and switch are stored together.
        f.btn_takeover1->click();
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Änderungen wurden übernommen.")));
    }
    const QString gespeichert = StoredPassword(Db(), QStringLiteral("Administrator"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Chef!1"), gespeichert));
    EXPECT_FALSE(LoginAmStartVerlangt(Db()));

    // The next start goes straight to the firm choice with all rights.
    bool firmenwahl = false;
    TModalScript script([&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The title tells which dialog came up: if the login were still demanded, another window
        // would be active here and firmenwahl would stay false.
        firmenwahl = dialog->windowTitle() == QStringLiteral("Firmenwahl");
        dialog->reject();
    });
    prompts->AllowMessages();
    EXPECT_FALSE(RunLoginDecision({}));
    EXPECT_TRUE(firmenwahl);

    // Switching the login on again by closing the form, without "Übernehmen".
    {
        Tfrm_benutzerrechte f;
        f.show();
        f.cb_login->click();
        f.close();
    }
    EXPECT_TRUE(LoginAmStartVerlangt(Db()));
    EXPECT_EQ(StoredPassword(Db(), QStringLiteral("Administrator")), gespeichert) << "no password typed: unchanged";
}

TEST_F(BenutzerrechteTest, DeleteAsksAndCancelDropsTheEdit) {
    AddUser(Db(), QStringLiteral("anna"), QString(), {brLS_Erfassung});
    AddUser(Db(), QStringLiteral("bernd"), QString());
    Tfrm_benutzerrechte f;
    EXPECT_EQ(ListedUsers(f), (QStringList{QStringLiteral("anna"), QStringLiteral("bernd")}));

    // Abbrechen drops a pending change.
    SelectUser(f, QStringLiteral("anna"));
    // The right was granted, so this click takes it away. After the cancel the box must be ticked
    // again and the column still 1.
    f.RechtBoxen[brLS_Erfassung]->click();
    QTest::keyClicks(f.ed_benutzer, QStringLiteral("x"));
    f.btn_cancelClick();
    EXPECT_EQ(f.Zustand(), Tfrm_benutzerrechte::dsBrowse);
    EXPECT_EQ(f.ed_benutzer->text(), QStringLiteral("anna"));
    EXPECT_TRUE(f.RechtBoxen[brLS_Erfassung]->isChecked());
    EXPECT_EQ(RightColumns(Db(), QStringLiteral("anna")).value(QStringLiteral("LS_Erfassung")), 1);

    prompts->Expect(QStringLiteral("Benutzer wirklich löschen ?"), mrNo);
    f.btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Benutzer = 'anna'")), 1);

    prompts->Expect(QStringLiteral("Benutzer wirklich löschen ?"), mrYes);
    f.btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Benutzer = 'anna'")), 0);
    EXPECT_EQ(ListedUsers(f), (QStringList{QStringLiteral("bernd")}));
    // After the deletion the form moves on to the remaining user, so the next click on delete
    // applies to bernd.
    EXPECT_EQ(f.ed_benutzer->text(), QStringLiteral("bernd"));

    prompts->Expect(QStringLiteral("Benutzer wirklich löschen ?"), mrYes);
    f.btn_loeschenClick();
    EXPECT_TRUE(ListedUsers(f).isEmpty());
    f.btn_loeschenClick();  // an empty list asks nothing
    // The administrator's row shares the table but is not listed; deleting with an empty list must
    // not fall back on it.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Type = 'Administrator'")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(BenutzerrechteTest, ARowThatCannotBeStoredReachesTheErrorHandlerInGermanAndIsNotLostOnClose) {
    AddUser(Db(), QStringLiteral("anna"), QString());
    AddUser(Db(), QStringLiteral("bert"), QString());
    QStringList behandelt;
    // The handler is global and writes into a local list, so the former one is put back at the end
    // of the test. The checks in between are EXPECT and not ASSERT, since a fatal one would return
    // before that.
    const ApplicationErrorHandler vorher =
        SetApplicationErrorHandler([&](const std::exception*, const QString& text) { behandelt << text; });
    const QString doppelt = QStringLiteral("Den Benutzer \"anna\" gibt es bereits!\r\rBitte einen anderen Benutzernamen eingeben.");
    Tfrm_benutzerrechte f;
    f.show();
    f.btn_neuClick();
    QTest::keyClicks(f.ed_benutzer, QStringLiteral("anna"));  // the name exists already
    f.RechtBoxen[brBV_Erfassung]->click();

    f.btn_uebernehmenClick();
    EXPECT_EQ(behandelt, QStringList{doppelt});
    EXPECT_EQ(f.Zustand(), Tfrm_benutzerrechte::dsInsert) << "the row stays in edit";
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Änderungen wurden übernommen.")));

    // Closing tries to save once more, which reports the same error a second time and keeps the
    // window open.
    f.close();
    EXPECT_EQ(behandelt.size(), 2);
    EXPECT_TRUE(f.isVisible()) << "closing does not drop the input silently";
    EXPECT_EQ(f.ed_benutzer->text(), QStringLiteral("anna"));
    EXPECT_TRUE(f.RechtBoxen[brBV_Erfassung]->isChecked());

    // Cancel has to come first: only when the refused row is dropped does close have nothing to
    // save and go through.
    f.btn_cancelClick();
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Benutzer = 'anna'")), 1);
    // The right ticked on the refused row must not have reached the existing anna.
    EXPECT_EQ(RightColumns(Db(), QStringLiteral("anna")).value(QStringLiteral("BV_Erfassung")), 0);

    // Renaming a user to a name in use is refused the same way; keeping one's own name is no conflict.
    TBenutzerZeile bert;
    bert.Benutzer = QStringLiteral("anna");
    try {
        UpdateBenutzer(Db(), QStringLiteral("bert"), bert, std::nullopt);
        ADD_FAILURE() << "renamed onto an existing user";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), doppelt);
    }
    // The same call with the name unchanged must pass, so the search for duplicates has to leave
    // out the row being updated.
    bert.Benutzer = QStringLiteral("bert");
    UpdateBenutzer(Db(), QStringLiteral("bert"), bert, std::nullopt);
    SetApplicationErrorHandler(vorher);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(BenutzerrechteTest, AFailedAdministratorSaveIsReportedNotSwallowed) {
    Tfrm_benutzerrechte f;
    // Dropped only after the form has loaded its data, so that the failure happens in the save and
    // not in the constructor.
    TQuery(Db(), QStringLiteral("drop table Rechte")).ExecSQL();
    prompts->Expect(QString());
    f.cb_login->click();
    f.btn_takeover1->click();
    // Fatal on purpose: first() below must not be called on an empty list.
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_NE(prompts->seen.first().text, QStringLiteral("Änderungen wurden übernommen."));
}

TEST_F(BenutzerrechteTest, MovingToAnotherRowStoresThePendingOne) {
    AddUser(Db(), QStringLiteral("anna"), QString());
    AddUser(Db(), QStringLiteral("bernd"), QString());
    Tfrm_benutzerrechte f;
    SelectUser(f, QStringLiteral("anna"));
    f.RechtBoxen[brStatistiken]->click();
    // No save button is pressed; the change of row alone has to write anna's new right.
    SelectUser(f, QStringLiteral("bernd"));
    EXPECT_EQ(f.AktuellerBenutzer(), QStringLiteral("bernd"));
    // The box must show bernd's own value and not keep anna's tick, and the last check below makes
    // sure it was not stored for him either.
    EXPECT_FALSE(f.RechtBoxen[brStatistiken]->isChecked());
    EXPECT_EQ(RightColumns(Db(), QStringLiteral("anna")).value(QStringLiteral("Statistiken")), 1);
    EXPECT_EQ(RightColumns(Db(), QStringLiteral("bernd")).value(QStringLiteral("Statistiken")), 0);
}

// A nameless row is treated differently by each way out: saving asks for a name and keeps the row,
// while closing drops a new row even if a right is ticked. A new row with a name already in use,
// by contrast, holds the form open.
TEST_F(BenutzerrechteTest, AUserWithoutANameIsNeverStored) {
    Tfrm_benutzerrechte f;
    f.show();
    // "Übernehmen" on a new row without a name says so and keeps the row in edit.
    f.btn_neuClick();
    f.RechtBoxen[brLS_Erfassung]->click();
    prompts->Expect(QStringLiteral("Bitte einen Benutzernamen eingeben!"));
    f.btn_uebernehmenClick();
    EXPECT_EQ(f.Zustand(), Tfrm_benutzerrechte::dsInsert);
    EXPECT_EQ(prompts->Remaining(), 0);

    // Blanks are no name either; closing drops the nameless new row without a word.
    QTest::keyClicks(f.ed_benutzer, QStringLiteral("   "));
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Type <> 'Administrator'")), 0);

    // Renaming an existing user to nothing is refused as well.
    AddUser(Db(), QStringLiteral("anna"), QString());
    // A second form is needed because the first one was built before anna was added.
    Tfrm_benutzerrechte g;
    g.show();
    SelectUser(g, QStringLiteral("anna"));
    g.ed_benutzer->clear();
    QTest::keyClicks(g.ed_benutzer, QStringLiteral(" "));
    prompts->Expect(QStringLiteral("Bitte einen Benutzernamen eingeben!"));
    g.btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Benutzer = 'anna'")), 1);
    // Drops the refused renaming, so that close has no pending change to store and brings up no
    // further message.
    g.btn_cancelClick();
    g.close();
    EXPECT_EQ(prompts->Remaining(), 0);
}

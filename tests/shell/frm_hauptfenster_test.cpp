/*
 * Drives the main window by calling its command methods, sending shortcuts and setting the
 * session, then reads back menu actions, navigation buttons, labels and prompts. Forms and tills
 * are registered as lambdas that note how they were opened, so a test sees which command reached
 * which form without showing it. Rights live in the session and reach the menus through
 * ApplyUserRightsToMenus, so a test changes the session first and applies it afterwards. Expected
 * prompts are queued before the action that raises them, and Remaining() at zero shows that they
 * came. Further fixtures add an employee login with tills, and a server connection that is cut on
 * purpose.
 */
#include "core/data/database.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/programmversion.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/frm_hintergrund.h"
#include "shell/frm_hauptfenster.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

class HauptfensterTest : public RvTest {
protected:
    // The registry is cleared before the window is built. Openers hold references to locals of the
    // test that registered them, so one left over from an earlier test would point into a dead
    // stack frame.
    void SetUp() override {
        RvTest::SetUp();
        ClearInstances(true);
        w = std::make_unique<Tfrm_hauptfenster>();
    }
    // Undoes SetUp in reverse: the window goes first, then the registered openers, then the base
    // fixture.
    void TearDown() override {
        w.reset();
        ClearInstances(true);
        RvTest::TearDown();
    }
    std::unique_ptr<Tfrm_hauptfenster> w;
};

// The window is built but not shown here. An action's visible flag is its own property, so it can
// be checked all the same.
TEST_F(HauptfensterTest, EveryCommandIsInTheMenuAndTheNavigationBar) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VELMAR SAMMELFAKTURA"));
    // visible is false for three commands: Inventur and the two older imports, which Shift+F2
    // brings up. In a caption "&&" is Qt's way of writing one plain ampersand, so text() returns
    // both characters.
    struct Item { const char* name; const char* caption; bool visible; };
    const Item items[] = {
        {"mnu_lieferschein", "Lieferscheine", true}, {"mnu_rechnung", "Rechnungen", true},
        {"mnu_auftrag", "Aufträge", true}, {"mnu_angebot", "Angebote", true}, {"mnu_bestellung", "Bestellungen", true},
        {"mnu_Kundenbriefe", "Kundenbriefe", true}, {"mnu_ausgaben", "Einnahmen/Ausgaben", true},
        {"mnu_inventur", "Inventur", false}, {"Lagerbestanderfassen1", "Schnellerfassung Lager && Preise", true},
        {"mnu_barverkauf", "Shop-Kasse", true}, {"mnu_gastrokassa", "Gastro-Kasse", true},
        {"mnu_kassenartikel", "Kassen-Artikel", true}, {"mnu_kunden", "Kunden", true}, {"mnu_artikel", "Artikel", true},
        {"mnu_firmen", "Firmen", true}, {"mnu_lieferanten", "Lieferanten", true}, {"mnu_Angestellte", "Angestellte", true},
        {"mnu_Lagerorte", "Lagerverwaltung", true}, {"mnu_seriennummern", "Seriennummern", true},
        {"mnu_Kundenstatistik", "Kundenstatistik", true}, {"mnu_Artikelstatistik", "Artikelstatistik", true},
        {"mnu_datenbanksichern", "Datenbank sichern", true}, {"mnu_altedaten", "Datenwartung", true},
        {"mnu_protokoll", "Aktivitäten-Protokoll", true}, {"mnu_SQLAbfragen", "SQL Abfragen", true},
        {"mnu_Druckbildeinrichten", "Druckbilder einrichten", true}, {"mnu_datenbankleeren", "Datenbank leeren", true},
        {"mnu_Datenbankupgraden", "Datenbank upgraden", true}, {"mnu_datenbankreparieren", "Datenbank reparieren", true},
        {"mnu_datenbankbeschleunigen", "Datenbank beschleunigen", true}, {"mnu_firmawechseln", "Firma wechseln", true},
        {"mnu_nummernkreis", "neues Geschäftsjahr beginnen", true}, {"mnu_benutzerverwaltung", "Benutzerverwaltung", true},
        {"mnu_clientserver", "Client-Server Einstellungen", true}, {"mnu_datenbanken", "Datenbanken", true},
        {"mnu_Diverses", "Diverses", true}, {"mnu_kundenimporteinfach", "CSV Kundenimport", true},
        {"mnu_kundenimport", "Kundenimport", false}, {"mnu_artikelimporteinfach", "CSV Artikelimport", true},
        {"mnu_artikelimport", "Artikelimport", false}, {"mnu_exportweinbau", "Ziruzev-Ozorad", true},
        {"mnu_artikelverteilen", "Artikelverteilung", true},
        {"mnu_artikelverteilensqlserver", "Artikelverteilung SQL Server", true},
        {"mnu_datenbankfirma1", "Datenbank Firma 1", true}, {"mnu_datenbankfirma10", "Datenbank Firma 10", true},
        {"mnu_artikelliste", "Artikel-Preisliste", true}, {"mnu_agerbestandsliste", "Artikel-Lagerbestandliste", true},
        {"mnu_artikeletiketten", "Artikel-Etiketten", true}, {"mnu_kundenliste", "Kundenliste", true},
        {"mnu_AbfragenundAuswertungen", "Abfragen und Auswertungen", true}, {"mnu_hilfe", "Hilfe öffnen", true},
        {"mnu_video", "Video Einführung", true}, {"Schliessen1", "Schliessen", true},
    };
    // A missing action ends the test at the ASSERT, because the checks after it dereference the
    // pointer. The captions hold umlauts and are read as UTF-8, while the object names are plain
    // ASCII.
    for (const Item& i : items) {
        QAction* a = w->Action(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption)) << i.name;
        EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    }
    QStringList menus;
    // The comparison with the full list fixes the order of the top-level menus as well as their
    // wording.
    for (QAction* a : w->mnu_main->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Erfassungen", "Kasse", "Stammdaten", "Statistiken", "Wartung", "Einstellungen",
                                  "Datenaustausch", "Datenbankwechsel", "Listen", "Hilfe-Video", "Beenden"}));
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_datenbankfirma1"))->isChecked());

    QStringList pages;
    // The bar has seven pages against eleven menus, and the second is called "Kassen" where the
    // menu says "Kasse". The two lists therefore have to be kept separately.
    for (int i = 0; i < w->ob_main->count(); ++i)
        pages << w->ob_main->itemText(i);
    EXPECT_EQ(pages, (QStringList{"Erfassungen", "Kassen", "Stammdaten", "Statistiken", "Wartung", "Einstellungen",
                                  "Datenaustausch"}));
    // One button per page as a sample, found by page and caption together. Button captions may
    // differ from the menu's: "GASTRO-KASSE" for "Gastro-Kasse", "Client/Server Einstellungen" for
    // "Client-Server Einstellungen".
    const std::pair<const char*, const char*> buttons[] = {
        {"Erfassungen", "Einnahmen/Ausgaben"}, {"Kassen", "GASTRO-KASSE"}, {"Stammdaten", "Seriennummern"},
        {"Statistiken", "Artikelstatistik"}, {"Wartung", "Aktivitäten-Protokoll"},
        {"Einstellungen", "Client/Server Einstellungen"}, {"Datenaustausch", "Artikelimport"},
    };
    for (auto [page, caption] : buttons)
        EXPECT_NE(w->ObButton(QString::fromUtf8(page), QString::fromUtf8(caption)), nullptr) << caption;
    EXPECT_EQ(w->lbl_versionsdatum->text(), QStringLiteral("01.09.2023"));
    // the date under the calendar says what it is
    const QList<QLabel*> labels = w->lbl_versionsdatum->parentWidget()->findChildren<QLabel*>();
    // The caption label is searched by its text among all descendants of the date's parent, so its
    // object name and its position there do not matter.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == QLatin1String("Programmversion vom:"); }));
    // beside it the build's own version, the one the DSFinV-K export names (KASSE_SW_VERSION)
    ASSERT_NE(w->lbl_programmversion, nullptr);
    EXPECT_EQ(w->lbl_programmversion->text(), ProgramVersion());
    // A common parent keeps version and date in the same panel.
    EXPECT_EQ(w->lbl_programmversion->parentWidget(), w->lbl_versionsdatum->parentWidget());
    EXPECT_EQ(w->btn_ende->text(), QStringLiteral("BEENDEN"));
}

TEST_F(HauptfensterTest, RightsEnableMenuItemsAndButtonsTogether) {
    GrantAllRights();
    // Carries the session's rights over to actions and buttons. A change to UserRights has to be
    // followed by this call before the enabled states are read.
    ApplyUserRightsToMenus();
    for (const char* name : {"mnu_angebot", "mnu_kassenartikel", "mnu_SQLAbfragen", "mnu_Datenbankupgraden", "mnu_Angestellte"})
        EXPECT_TRUE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;

    // A till user without the till-layout right: both tills open, the layout editor does not.
    Session().UserRights.fill(false);
    // The one right left after the fill. Whatever is still enabled below either hangs on this
    // right or is not tied to the rights table.
    Session().UserRights[brBV_Erfassung] = true;
    ApplyUserRightsToMenus();
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_barverkauf"))->isEnabled());
    EXPECT_TRUE(w->ObButton(QStringLiteral("Kassen"), QStringLiteral("GASTRO-KASSE"))->isEnabled());
    EXPECT_FALSE(w->Action(QStringLiteral("mnu_kassenartikel"))->isEnabled());
    EXPECT_FALSE(w->ObButton(QStringLiteral("Kassen"), QStringLiteral("Kassen-Artikel"))->isEnabled());
    EXPECT_FALSE(w->btn_finanzen->isEnabled());
    EXPECT_FALSE(w->ObButton(QStringLiteral("Wartung"), QStringLiteral("Datenbank leeren"))->isEnabled());
    // Items outside the rights table stay enabled; their forms check rights themselves.
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_kunden"))->isEnabled());
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_firmawechseln"))->isEnabled());

    // The right is checked in the command too, not only by the disabled item.
    bool opened = false;
    // The opener notes that it was reached, which tells a refused command from one that went
    // through.
    RegisterFormOpener(QStringLiteral("Tfrm_benutzerrechte"), [&](const QString&) { opened = true; });
    // Calling the method directly goes round the disabled action, so what stops the form here is
    // the command's own check.
    w->mnu_benutzerverwaltungClick();
    EXPECT_FALSE(opened);
    // The right is granted without applying it to the menus again. The command still opens the
    // form, so it reads the session at the moment of the call.
    Session().UserRights[brBenutzerrechte] = true;
    w->mnu_benutzerverwaltungClick();
    EXPECT_TRUE(opened);
}

TEST_F(HauptfensterTest, DatabaseSlotsFollowTheConfiguredNames) {
    QList<TDatenbankSlot> slots;
    // Ten slots with an empty database name and a default caption; the three assignments below
    // then overwrite slots 1 to 3. The variable's name is also a Qt keyword macro, so this code
    // needs those keywords switched off.
    for (int n = 1; n <= 10; ++n)
        slots.append({QString(), QStringLiteral("Datenbank Firma %1").arg(n)});
    // Slot 1 has a database and a padded caption, which must come out trimmed as "Hauptfirma".
    slots[0] = {QStringLiteral("RudadaVidezad"), QStringLiteral("  Hauptfirma  ")};
    // A database name of blanks counts as no name, so slot 2 stays disabled although it has a
    // caption.
    slots[1] = {QStringLiteral("   "), QStringLiteral("Leer")};
    // The reverse case: slot 3 has a database but no caption. It is enabled, and its text is empty
    // instead of falling back to a default.
    slots[2] = {QStringLiteral("Filiale"), QString()};
    EnableDatenbankMenus(slots);
    // The database name alone decides: slots 1 and 3 are enabled, slot 2 and the untouched slots 4
    // to 10 are not.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(w->Action(QStringLiteral("mnu_datenbankfirma%1").arg(n))->isEnabled(), n == 1 || n == 3) << n;
    EXPECT_EQ(w->Action(QStringLiteral("mnu_datenbankfirma1"))->text(), QStringLiteral("Hauptfirma"));
    EXPECT_EQ(w->Action(QStringLiteral("mnu_datenbankfirma3"))->text(), QString());

    // The arguments are database, firm and user. The firm is empty, and its label has to stay
    // empty too.
    ShowSessionLabels(QStringLiteral("RudadaVidezad"), QString(), QStringLiteral("Administrator"));
    EXPECT_EQ(w->lbl_datenbank2->text(), QStringLiteral("RudadaVidezad"));
    EXPECT_TRUE(w->lbl_firma2->text().isEmpty());
    EXPECT_EQ(w->lbl_benutzer2->text(), QStringLiteral("Administrator"));
}

TEST_F(HauptfensterTest, CommandsOpenRegisteredFormsOrSayTheyAreNotAvailable) {
    GrantAllRights();
    QStringList opened;
    // Three commands share one form and differ in the page name handed to the opener. Collecting
    // the names in a list checks the pages and their order in one comparison.
    RegisterFormOpener(QStringLiteral("Tfrm_einstellungen"), [&](const QString& page) { opened << page; });
    w->mnu_clientserverClick();
    w->mnu_datenbankenClick();
    w->mnu_DiversesClick();
    EXPECT_EQ(opened, (QStringList{"ts_mehrbenutzer", "ts_datenbanken", "ts_sonstiges"}));

    // No opener is registered for the customers form, so the command must answer with the "not
    // available" text.
    prompts->Expect(NichtVerfuegbarText());
    w->mnu_kundenClick();
    EXPECT_EQ(prompts->Remaining(), 0);

    // The stock history forbids the store management but not the quick stock entry.
    Session().LagerchronologieEnabled = true;
    prompts->Expect(QStringLiteral("kann hier kein Lagerbestand geändert werden"));
    w->mnu_LagerorteClick();
    // Two prompts in this order: the quick entry gives the same warning but carries on to open its
    // form, which has no opener here. The store management above stops after the warning.
    prompts->Expect(QStringLiteral("kann hier kein Lagerbestand geändert werden")).Expect(NichtVerfuegbarText());
    w->Lagerbestanderfassen1Click();
    EXPECT_EQ(prompts->Remaining(), 0);

    // With the document editor open, a second document kind is refused; the purchase-order text names it.
    QWidget editor;
    editor.setObjectName(QStringLiteral("frm_artikelpositionen"));
    RegisterInstance(QStringLiteral("frm_artikelpositionen"), [&] { return &editor; });
    // The editor has to be registered, created under its name and shown before the commands run,
    // since it is the open editor that makes them refuse.
    CreateRegisteredInstance(QStringLiteral("frm_artikelpositionen"));
    editor.show();
    prompts->Expect(QStringLiteral("Erfassungsfenster (Lieferschein,Rechnung,Auftrag,Angebot,Bestellung) zuerst schließen!"));
    w->mnu_lieferscheinClick();
    // The two refusals differ in their list: the delivery note's names five kinds of document,
    // ending in Bestellung, the invoice's stops at Angebot. Sharing one literal between them would
    // break one of the checks.
    prompts->Expect(QStringLiteral("Erfassungsfenster (Lieferschein,Rechnung,Auftrag,Angebot) zuerst schließen!"));
    w->mnu_rechnungClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(HauptfensterTest, ShiftF2TogglesHiddenImportsAndErrorHandlerTwiceRestores) {
    w->show();
    // The toggling below starts from "checked", so the test ends here if the window comes up
    // otherwise.
    ASSERT_TRUE(w->cb_fehlerhandling->isChecked());
    // One shortcut switches two things in opposite directions: the hidden imports appear and the
    // error handling goes off. The second press reverses both.
    QTest::keyClick(w.get(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(w->Action(QStringLiteral("mnu_kundenimport"))->isVisible());
    EXPECT_FALSE(w->cb_fehlerhandling->isChecked());
    // With the program's handling off an error is still reported, as it stands (no printer hint).
    prompts->Expect(QStringLiteral("Canvas does not allow drawing"));
    // This is the very message that brings the printer hint further down. With the handling off it
    // passes through unchanged, and it does not use up the hint, which still comes later.
    HandleApplicationError(ETestException(QStringLiteral("Canvas does not allow drawing")));
    QTest::keyClick(w.get(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(w->Action(QStringLiteral("mnu_artikelimport"))->isVisible());
    EXPECT_TRUE(w->cb_fehlerhandling->isChecked());
    prompts->Expect(QStringLiteral("laut"));
    HandleApplicationError(ETestException(QStringLiteral("laut")));
    // A drawing without a printer brings the printer hint, once per run.
    prompts->Expect(QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    // One expected prompt covers two calls: the first brings the hint, the second stays silent.
    HandleApplicationError(ETestException(QStringLiteral("Canvas does not allow drawing")));
    HandleApplicationError(ETestException(QStringLiteral("Canvas does not allow drawing")));
    EXPECT_EQ(prompts->Remaining(), 0);
    // The user reads the German text of every kind of error, never the name of its kind.
    prompts->seen.clear();
    // From here messages need no Expect and are collected in prompts->seen. That list is cleared
    // first, so it holds just the three texts that follow.
    prompts->AllowMessages();
    HandleApplicationError(ETestException(QStringLiteral("Kunde fehlt!")));
    HandleApplicationError(EDatencheck(QStringLiteral("Importdatei existiert nicht !")));
    // A plain standard exception goes through the same handler as the program's own kinds, and its
    // what() text is shown without any addition.
    HandleApplicationError(std::runtime_error("kaputt"));
    QStringList texte;
    for (const PromptRequest& r : prompts->seen)
        texte << r.text;
    EXPECT_EQ(texte, (QStringList{QStringLiteral("Kunde fehlt!"), QStringLiteral("Importdatei existiert nicht !"),
                                  QStringLiteral("kaputt")}));
    // Back to the strict mode, in which messages have to be expected.
    prompts->AllowMessages(false);

    // The starting state is read and not assumed, so the check works from either value of the box.
    const bool before = w->cb_neueaccessversion->isChecked();
    QTest::keyClick(w.get(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_NE(w->cb_neueaccessversion->isChecked(), before);
    // The box was flipped once by Shift+F5. Had Control+Shift+F5 flipped it back, it would equal
    // before again and the last check would fail.
    QTest::keyClick(w.get(), Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);  // not Shift alone
    EXPECT_NE(w->cb_neueaccessversion->isChecked(), before);
}

// The commands are called directly, since their menu items are hidden at the start.
TEST_F(HauptfensterTest, HiddenImportCommandsCheckTheirRights) {
    QStringList opened;
    // form is captured by value because the opener runs after the loop has ended, when the loop
    // variable is gone. opened is captured by reference and outlives the calls.
    for (const char* form : {"Tfrm_kundenimport", "Tfrm_artikelimport"})
        RegisterFormOpener(QString::fromLatin1(form), [&opened, form](const QString&) { opened << QString::fromLatin1(form); });
    Session().UserRights.fill(false);
    w->mnu_kundenimportClick();
    w->mnu_artikelimportClick();
    EXPECT_TRUE(opened.isEmpty());
    // With the customer right alone the customer import opens and the article import is still
    // refused. Of the five calls in this test two get through, which is why the final list has two
    // entries.
    Session().UserRights[brKundendaten] = true;
    w->mnu_kundenimportClick();
    w->mnu_artikelimportClick();
    Session().UserRights[brArtikeldaten] = true;
    w->mnu_artikelimportClick();
    EXPECT_EQ(opened, (QStringList{"Tfrm_kundenimport", "Tfrm_artikelimport"}));
}

TEST_F(HauptfensterTest, FirmSwitchIsRefusedWhileAnotherFormIsOpen) {
    // A plain dialog is enough: being visible makes it count as an open form, and its window title
    // is what the message quotes at the end.
    QDialog offen;
    offen.setWindowTitle(QStringLiteral("Einstellungen"));
    offen.show();
    prompts->Expect(QStringLiteral("Zuerst offene Formulare schließen! \r\roffenes Formular: Einstellungen"));
    // The single expected prompt is the refusal itself; the command is to stop there.
    w->mnu_firmawechselnClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The till commands with a stand-in employee login and till.
class KassenstartTest : public HauptfensterTest {
protected:
    // The base SetUp comes first because it builds the window whose Ende callbacks are replaced
    // here. Closing the connections becomes a counter and shutting down just reports success, so a
    // test can run through the program's end without ending anything.
    void SetUp() override {
        HauptfensterTest::SetUp();
        GrantAllRights();
        ApplyUserRightsToMenus();
        w->Ende.VerbindungenSchliessen = [this] { ++beendet; };
        w->Ende.Herunterfahren = [](bool) { return true; };
    }
    // The employee login: `erfolg` logs in a restricted employee with till rights only.
    void Anmeldung(bool erfolg) {
        // erfolg is captured by value, as the opener outlives this call. The till's name is noted
        // before the early return, so a cancelled login leaves an entry in anmeldungen too.
        RegisterFormOpener(QStringLiteral("Tfrm_kellnerlogin"), [this, erfolg](const QString& kasse) {
            anmeldungen << kasse;
            if (!erfolg)
                return;
            TSession& s = Session();
            s.EmployeeLoggedIn = true;
            s.CurrentAngestellter.Gefunden = true;
            s.CurrentAngestellter.Name = QStringLiteral("Maria");
            // Marks the employee as restricted, which is what must disable the settings menu while
            // the till is open.
            s.CurrentAngestellter.KassaEingeschraenkt = true;
            // The employee's rights replace the user's in the same session array. The main window
            // therefore has to put the old ones back once the till is closed.
            s.UserRights.fill(false);
            s.UserRights[brBV_Erfassung] = true;
        });
    }
    // The till notes what the main window offered while it was open.
    // A till of the test's own, registered as the tills register themselves (the retail till or the floor plan).
    void Kasse(const char* form, bool herunterfahren = false) {
        // qstrcmp returns 0 for equal strings, so "Tfrm_barverkauf" gives the retail till and any
        // other name the Gastro one.
        const TKasse art = qstrcmp(form, "Tfrm_barverkauf") == 0 ? TKasse::Shop : TKasse::Gastro;
        // The snapshot is taken inside the starter, while the till counts as open. After it
        // returns the user's rights are back, and the employee's state could no longer be seen.
        RegisterKassenStarter(art, [this, herunterfahren](const TKassenAufruf&) {
            TImKasse k;
            k.einstellungen = w->mnu_einstellungen->menuAction()->isEnabled();
            k.benutzerverwaltung = w->Action(QStringLiteral("mnu_benutzerverwaltung"))->isEnabled();
            k.angestellter = Session().EmployeeLoggedIn ? Session().CurrentAngestellter.Name : QString();
            // The background form may not exist, so the pointer is tested before its visibility.
            k.hintergrund = frm_hintergrund && frm_hintergrund->isVisible();
            kasse << k;
            // Written on both paths, so a till that asks for no shutdown also resets a request
            // left over from before.
            Session().ShutdownRequested = herunterfahren;
        });
    }
    // Declared after its first use in Kasse(), which is allowed because member function bodies are
    // compiled once the class is complete.
    struct TImKasse {
        bool einstellungen = false, benutzerverwaltung = false, hintergrund = false;
        QString angestellter;
    };
    // The login takes brBenutzerrechte away, so finding it set again shows that the earlier rights
    // came back. The menu action, the settings menu and the toolbox pages are checked as well,
    // since they have to be refreshed after the session.
    void ErwarteBenutzerZurueck() {
        EXPECT_TRUE(Session().UserRights[brBenutzerrechte]);
        EXPECT_FALSE(Session().EmployeeLoggedIn);
        EXPECT_TRUE(w->Action(QStringLiteral("mnu_benutzerverwaltung"))->isEnabled());
        EXPECT_TRUE(w->mnu_einstellungen->menuAction()->isEnabled());
        for (int i = 0; i < w->ob_main->count(); ++i)
            EXPECT_TRUE(w->ob_main->isItemEnabled(i)) << w->ob_main->itemText(i).toStdString();
    }
    // These three collect over the whole test, so a later step is checked against the total and
    // not against a fresh list.
    QStringList anmeldungen;
    QList<TImKasse> kasse;
    int beendet = 0;
};

TEST_F(KassenstartTest, EmployeeLoginGivesTheTillItsRightsAndTheUserGetsHisBackAfterwards) {
    Session().EmployeeLoginRequired = true;
    Anmeldung(true);
    Kasse("Tfrm_barverkauf");
    Kasse("Tfrm_tischeverwaltung");
    w->mnu_barverkaufClick();
    // The second till asks for its own login, because the first employee was logged out when the
    // retail till closed. Hence two entries in anmeldungen.
    w->mnu_gastrokassaClick();
    EXPECT_EQ(anmeldungen, (QStringList{"Shop", "Gastro"}));
    ASSERT_EQ(kasse.size(), 2);
    for (const TImKasse& k : kasse) {
        EXPECT_EQ(k.angestellter, QStringLiteral("Maria"));
        EXPECT_FALSE(k.einstellungen);        // a restricted employee reaches no settings
        EXPECT_FALSE(k.benutzerverwaltung);   // the menus follow the employee's rights
    }
    ErwarteBenutzerZurueck();
    // Neither till asked for a shutdown, so the connections stay open.
    EXPECT_EQ(beendet, 0);
}

TEST_F(KassenstartTest, CancelledLoginOpensNoTillAndWithoutLoginTheTillOpensDirectly) {
    Session().EmployeeLoginRequired = true;
    // The login form opens and returns without logging anyone in. The command has to look at the
    // session afterwards, since the opener hands back no result.
    Anmeldung(false);
    Kasse("Tfrm_barverkauf");
    w->mnu_barverkaufClick();
    EXPECT_EQ(anmeldungen, QStringList{"Shop"});
    EXPECT_TRUE(kasse.isEmpty());
    ErwarteBenutzerZurueck();

    Session().EmployeeLoginRequired = false;
    Session().TillFullScreen = true;
    w->mnu_barverkaufClick();
    // Still the one entry from the cancelled attempt: without the login requirement no login form
    // was opened.
    EXPECT_EQ(anmeldungen, QStringList{"Shop"});
    ASSERT_EQ(kasse.size(), 1);
    EXPECT_TRUE(kasse.first().einstellungen);
    EXPECT_TRUE(kasse.first().hintergrund);  // full screen: the background stands behind the till
    // Afterwards the background may be destroyed or merely hidden; both count as gone.
    EXPECT_TRUE(!frm_hintergrund || !frm_hintergrund->isVisible());

    // A till of a later build, or a login that is not there: the command says so and opens nothing.
    Session().EmployeeLoginRequired = true;
    // Drops the login opener along with the tills, and then just the retail till is registered
    // again. Both commands need the login, so both answer "not available", and kasse keeps its
    // single entry.
    ClearInstances(true);
    Kasse("Tfrm_barverkauf");
    prompts->Expect(NichtVerfuegbarText()).Expect(NichtVerfuegbarText());
    w->mnu_barverkaufClick();
    w->mnu_gastrokassaClick();
    EXPECT_EQ(kasse.size(), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(KassenstartTest, ATillThatAsksForTheShutdownEndsTheRun) {
    Kasse("Tfrm_tischeverwaltung", true);
    // Shown first, so that being invisible at the end is a result of the command.
    w->show();
    w->mnu_gastrokassaClick();
    // Exactly one call: the request leads to one closing of the connections, not to one from the
    // till and another from the window.
    EXPECT_EQ(beendet, 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(HauptfensterTest, ClearingTheDatabaseBacksItUpBeforeTheInitialisationOpens) {
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    // A file in the program folder, named after JetDatabaseName plus ".db", since the backup works
    // on a database file.
    TTestDatabase t(TSqlDialect::SQLite, ProgramPath(QStringLiteral("RudadaVidezad.db")));
    TQuery(t.Db(), QStringLiteral("create table Artikelstamm (Artikel varchar(15) primary key)")).ExecSQL();
    SetMainDb(t.Db());
    auto archive = [] {
        // Reads the folder anew on each call. A folder that does not exist gives an empty list, so
        // "no backup yet" needs no special case.
        return QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList({QStringLiteral("*.cab")}, QDir::Files);
    };
    int geoeffnet = 0;
    QStringList sicherungenBeimOeffnen;
    RegisterFormOpener(QStringLiteral("Tfrm_datenbankinitialisieren"), [&](const QString&) {
        ++geoeffnet;
        // Counted at the moment the form opens. A count taken after the command could not tell a
        // backup made before the form from one made after it.
        sicherungenBeimOeffnen = archive();
    });

    // Without the right nothing happens at all.
    Session().UserRights.fill(false);
    w->mnu_datenbankleerenClick();
    EXPECT_EQ(geoeffnet, 0);
    EXPECT_TRUE(archive().isEmpty());

    GrantAllRights();
    w->mnu_datenbankleerenClick();
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(sicherungenBeimOeffnen.size(), 1);  // the folder is made and holds the copy before any delete

    // Without a copy nothing is deleted: a database the backup cannot read stops the command.
    Session().JetDatabaseName = QStringLiteral("Fehlt");
    // An in-memory database has no file, and none was created under the name "Fehlt", so the
    // backup has nothing to copy.
    TTestDatabase speicher(TSqlDialect::SQLite, QStringLiteral(":memory:"));
    SetMainDb(speicher.Db());
    prompts->Expect(QStringLiteral("Die Datenbank konnte nicht gesichert werden und wird deshalb nicht geleert."));
    w->mnu_datenbankleerenClick();
    // The count is still 1 from the successful run: the failed backup kept the form from opening.
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(prompts->Remaining(), 0);
    // The main connection is released before the local test databases go out of scope.
    SetMainDb(QSqlDatabase());
}

// The error handler on a server whose connection is cut under the program.
class VerbindungsverlustTest : public HauptfensterTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    // The test body's database is a local and already destroyed here. An ASSERT may have left the
    // body early, so the main handle is cleared in this place and not at the end of the test.
    void TearDown() override {
        SetMainDb(QSqlDatabase());
        HauptfensterTest::TearDown();
    }
    // Ends the main connection's session from a second connection, as a network failure or a server
    // restart would.
    static void Trennen(TTestDatabase& t) {
        const bool pg = t.Dialect() == TSqlDialect::PostgreSQL;
        TQuery id(t.Db(), pg ? QStringLiteral("select pg_backend_pid() as I") : QStringLiteral("select connection_id() as I"));
        id.Open();
        const QString nummer = id.AsString(QStringLiteral("I"));
        id.Close();
        // The kill comes from another session, so the statement that cuts the connection is not
        // itself cut off.
        QSqlDatabase zweite = t.OpenSecondConnection();
        QSqlQuery kill(zweite);
        const QString sql = pg ? QString(QStringLiteral("select pg_terminate_backend(") + nummer + QLatin1Char(')'))
                               : QString(QStringLiteral("KILL ") + nummer);
        // A failed ASSERT returns from this function alone; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(kill.exec(sql))
            << kill.lastError().text().toStdString();
    }
    static QString Log() {
        QFile f(ProgramPath(QStringLiteral("LogMergePort.log")));
        // A log that is missing and one that is empty both give an empty string, so isEmpty()
        // means that nothing was written.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_P(VerbindungsverlustTest, EveryErrorIsLoggedAndALostConnectionIsBuiltUpAgain) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    // The schema brings the Protokoll table, where the first error is to be logged.
    CreateSchema(t.Db(), TDatenbankTeil::Haupt);
    SetMainDb(t.Db());

    // A database error on a working connection is shown and logged, the connection left as it is.
    prompts->Expect(QStringLiteral("Spalte fehlt"));
    HandleApplicationError(EDatenbankFehler(QStringLiteral("Spalte fehlt")));
    TQuery log(t.Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    // The handler puts "Fehler: " in front of the stored text, while the prompt shows the bare
    // message.
    EXPECT_EQ(log.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Fehler: Spalte fehlt"));
    log.Close();
    EXPECT_TRUE(Log().isEmpty());

    // The connection is cut: no message, the text log tells what happened, and the connection works again.
    Trennen(t);
    // The same wording serves both servers. No prompt is queued, because a connection that could
    // be restored is not reported to the user.
    HandleApplicationError(EDatenbankFehler(QStringLiteral("server closed the connection unexpectedly")));
    EXPECT_EQ(prompts->Remaining(), 0);
    // The query uses the same database handle as before, so an answer proves that this very
    // connection was opened again.
    TQuery ping(t.Db(), QStringLiteral("select 1 as E"));
    ping.Open();
    EXPECT_EQ(ping.AsInteger(QStringLiteral("E")), 1);
    ping.Close();
    // Skipping empty parts keeps the closing line break from counting as a fourth line. The number
    // of lines is asserted because the checks below index into the list.
    const QStringList zeilen = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 3) << Log().toStdString();
    EXPECT_TRUE(zeilen[0].contains(QStringLiteral(":EO.ErrorCode = -2147467259: server closed the connection unexpectedly")));
    EXPECT_TRUE(zeilen[1].contains(QStringLiteral("Treiber=") + t.Db().driverName())) << zeilen[1].toStdString();
    // Leaving out the first and last letter matches both "Password" and "Passwort", in any case.
    // The connection details in the log must not include it.
    EXPECT_FALSE(Log().contains(QStringLiteral("asswor"), Qt::CaseInsensitive));

    // When the server cannot be reached again, the user is told and the text log keeps the reason.
    const int port = t.Db().port();
    Trennen(t);
    // A changed port takes effect at the next open, so the handler's attempt to reconnect is what
    // fails, not the connection being cut.
    t.Db().setPort(1);
    prompts->Expect(QStringLiteral("Datenbankverbindung konnte nicht wieder aufgebaut werden!"));
    HandleApplicationError(EDatenbankFehler(QStringLiteral("Lost connection")));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("Datenbank_Verbindung.connected := True: ")));
    // Puts the real port back and reconnects, so that t has a working connection again when it is
    // destroyed.
    t.Db().setPort(port);
    t.Db().open();
}

// Runs the test once per server dialect. SQLite is left out because it works inside the process
// and has no server session that could be ended.
INSTANTIATE_TEST_SUITE_P(Server, VerbindungsverlustTest, ::testing::Values(TSqlDialect::PostgreSQL, TSqlDialect::MySQL),
                         DialectParamName);

TEST_F(HauptfensterTest, TheWindowComesBackWhereItWasClosed) {
    const QString key = QStringLiteral("Tfrm_hauptfenster/Placement");
    // A placement stored earlier would decide where the first window opens, so the test starts
    // without one.
    OpenProgramSettings()->remove(key);
    w->show();
    const QRect ort(20, 30, 760, 560);
    w->setGeometry(ort);
    w->close();
    // Checked while the first window still exists: close() itself has to store the placement, not
    // the destructor.
    EXPECT_TRUE(OpenProgramSettings()->contains(key));
    w = std::make_unique<Tfrm_hauptfenster>();
    w->show();
    EXPECT_EQ(w->geometry(), ort);
    // hide() sends no close event, so the key removed next is not written again by closing this
    // window.
    w->hide();
    OpenProgramSettings()->remove(key);  // the other tests start centred
}

// The navigation bar as drawn: the page header a dark blue with its white caption centred, the button
// area in its light colour.
TEST_F(HauptfensterTest, TheNavigationBarDrawsCentredWhiteCaptionsOverTheButtonArea) {
    // A fixed size makes the pixel positions below reproducible.
    w->resize(1024, 700);
    w->show();
    // The picture covers the bar alone, so its coordinates start at the bar's own corner and not
    // at the window's.
    const QImage bild = w->ob_main->grab().toImage();
    // The header of the first page: the white pixels of its caption lie around the middle of the bar.
    auto* kopf = w->ob_main->findChildren<QAbstractButton*>().value(0);
    ASSERT_NE(kopf, nullptr);
    // A widget's geometry is relative to its parent. The header sits directly in the toolbox, so
    // the rectangle can be used on the picture as it is.
    const QRect r = kopf->geometry();
    // Both start at the opposite edge and move towards the caption. If no light pixel is found,
    // links stays to the right of rechts and the ASSERT after the loop reports it.
    int links = r.right(), rechts = r.left();
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (bild.pixelColor(x, y).lightness() > 200) {
                links = std::min(links, x);
                rechts = std::max(rechts, x);
            }
    ASSERT_LT(links, rechts) << "no caption drawn";
    // Light pixels from 40 to 121 would give a middle of 80.5. Three pixels of tolerance allow for
    // letters of uneven width at the two ends.
    EXPECT_NEAR((links + rechts) / 2.0, r.center().x(), 3.0);
    // Sampled two pixels from the left edge at half height, where the centred caption does not
    // reach.
    EXPECT_LT(bild.pixelColor(r.left() + 2, r.center().y()).lightness(), 120);  // dark blue, not the system's grey
    // Left of the first button of the open page: the button area's colour.
    QWidget* seite = w->ob_main->currentWidget();
    // The point is given in the page's coordinates and converted to the bar's, because the picture
    // was taken of the bar.
    const QPoint frei = seite->mapTo(w->ob_main, QPoint(3, 20));
    EXPECT_EQ(bild.pixelColor(frei), QColor(0xEB, 0xF3, 0xFC));
}

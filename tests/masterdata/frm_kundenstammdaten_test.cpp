/*
 * Drives the customer master form page by page: customers, groups, countries, special conditions
 * and the history with its previews, plus the hand-over to a caller. SetUp seeds three customers
 * of firm 1 and one of firm 2, Oeffne opens the form on a customer, and the tests compare fields
 * and list with the rows stored. Expected prompts are queued before the click that raises them, in
 * the order they appear. Caller code, user rights, hand-over targets, preview output and link
 * opener are shared state; what captures a test's locals is unregistered before the next test.
 */
#include "masterdata/frm_kundenstammdaten.h"
#include <QFileInfo>
#include <QFile>
#include "support/hilfeseiten.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/paths.h"
#include "core/ui/datenbindung.h"
#include "masterdata/belegvorschau.h"
#include "masterdata/kundenstamm.h"
#include "masterdata/masterdata_instances.h"
#include "masterdata/stammdaten.h"
#include "masterdata/stammdatenanzeige.h"
#include "support/rulesdb.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QUrl>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The customer master on an embedded database: customers of firm 1 and one of firm 2.
class FrmKundenstammdatenTest : public RulesDbTest {
protected:
    // Without a database the tables stay empty; the tests check for that themselves with
    // RV_REQUIRE_DB. Rights are granted here, and a test that needs one missing withdraws it.
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        ClearUebergabeZiele();
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 1}, {QStringLiteral("Name_KG"), QStringLiteral("Stamm")}});
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}});
        // Customer 0 is the one for one-time sales, whose deletion needs a second confirmation.
        // Customer 99 belongs to firm 2 and must not appear in a list of firm 1 or influence its
        // numbering.
        const struct {
            int firma, kunde;
            const char* name;
            const char* such;
        } kunden[] = {{1, 0, "Einmalkunde", "EINMAL"}, {1, 5, "Huber", "HUBER"}, {1, 12, "Maier", "MAIER"}, {2, 99, "Fremd", "FREMD"}};
        // Postal code and town are stored with surplus blanks, which the hand-over has to remove.
        // Each customer is its own invoice recipient.
        for (const auto& k : kunden)
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{QStringLiteral("Firma"), k.firma}, {QStringLiteral("Kunde"), k.kunde},
                       {QStringLiteral("Name_KU"), QString::fromUtf8(k.name)}, {QStringLiteral("Suchbegriff"), QString::fromLatin1(k.such)},
                       {QStringLiteral("Strasse_Hnr"), QStringLiteral("Gasse 1")}, {QStringLiteral("PLZ"), QStringLiteral(" 8010 ")},
                       {QStringLiteral("Ort"), QStringLiteral("Graz ")}, {QStringLiteral("Rechnungsempfaenger"), k.kunde},
                       {QStringLiteral("MWST"), 1}, {QStringLiteral("Land"), 1}, {QStringLiteral("Kundengruppe"), 1}});
    }
    // Deletes a form that is still open while the database exists, then drops the hand-over
    // targets, whose captured locals ended with the test body.
    void TearDown() override {
        if (form)
            delete form.data();
        ClearUebergabeZiele();
        RulesDbTest::TearDown();
    }
    // The customer is passed as text, and an empty text asks for no particular one. The result is
    // kept in the QPointer, so it turns null when the form closes itself.
    Tfrm_kundenstammdaten* Oeffne(TAufrufKontext code = akKeiner, const QString& kunde = QString()) {
        form = OeffneKundenstamm(code, kunde);
        return form;
    }
    // The customer numbers in the order of the model's rows, so a comparison covers order and
    // filter at once.
    QList<int> Liste() {
        QList<int> out;
        for (int r = 0; r < form->m_kunden->RowCount(); ++r)
            out << form->m_kunden->Value(r, QStringLiteral("Kunde")).toInt();
        return out;
    }
    QPointer<Tfrm_kundenstammdaten> form;
};


TEST_P(FrmKundenstammdatenTest, HelpOpensTheCustomersTopicOrTheStartPage) {
    RV_REQUIRE_DB(*tdb);
    THilfeSeitenTest hilfe({"index", "150"});
    Oeffne();
    Session().HelpInBrowser = false;
    form->btn_helpClick();
    // The same page is open for both clicks; the browser setting alone switches from the
    // customer's topic to the start page.
    Session().HelpInBrowser = true;
    form->btn_helpClick();
    EXPECT_EQ(hilfe.geoeffnet, (QStringList{QStringLiteral("150.html"), QStringLiteral("index.html")}));
}

TEST_P(FrmKundenstammdatenTest, ListsTheFirmsCustomersByNumberDescendingAndSearches) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("KUNDENSTAMMDATEN"));
    // Highest number first. Customer 99 is missing because it belongs to firm 2.
    EXPECT_EQ(Liste(), (QList<int>{12, 5, 0}));
    form->ed_kundensuche->setText(QStringLiteral("h"));
    EXPECT_EQ(Liste(), QList<int>{5});
    form->btn_allekundenClick();
    EXPECT_EQ(Liste().size(), 3);
    EXPECT_TRUE(form->btn_uebergeben->isHidden());
}

TEST_P(FrmKundenstammdatenTest, NumberAtTheEndShowsMinusOneUntilTheSave) {
    RV_REQUIRE_DB(*tdb);
    // Set before the form opens. With this setting a new customer shows -1 as a placeholder and
    // gets its real number on saving.
    Session().KundennummerAmEnde = true;
    Oeffne();
    form->btn_neuClick();
    EXPECT_EQ(form->ed_kunde->text(), QStringLiteral("-1"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Neukunde"));
    form->ed_nameExit();
    EXPECT_EQ(form->ed_suchbegriff->text(), QStringLiteral("Neukunde"));
    form->btn_uebernehmenClick();
    // Firm 1's highest number is 12, so the new one is 13; the 99 of firm 2 does not count.
    EXPECT_EQ(form->ed_kunde->text(), QStringLiteral("13"));
    EXPECT_EQ(form->m_kunden->Value(form->gr_kunden->CurrentRow(), QStringLiteral("Kunde")).toInt(), 13);
    // The invoice recipient must receive the drawn number too. Left at the placeholder, the
    // customer would point to a recipient -1.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"),
                        QStringLiteral("Firma = 1 and Kunde = 13 and Rechnungsempfaenger = 13 and Name_KU = 'Neukunde'")),
              1);

    // Drawn at once otherwise.
    Session().KundennummerAmEnde = false;
    // The setting is read again for each new record, so the open form follows the change: the
    // number after 13 is there at once.
    form->btn_neuClick();
    EXPECT_EQ(form->ed_kunde->text(), QStringLiteral("14"));
    form->btn_cancelClick();
}

TEST_P(FrmKundenstammdatenTest, HandOverGoesToTheCallerOfTheMomentOfShowing) {
    RV_REQUIRE_DB(*tdb);
    QWidget brief;
    QLineEdit* ed_kunde = MakeEdit(&brief, "ed_kunde");
    QLabel* lbl_plz_ort = MakeLabel(&brief, "lbl_plz_ort", QString());
    // The target takes the customer by returning true, which lets the form close. Its edits belong
    // to a widget on the stack, and TearDown removes the target.
    RegisterKundeZiel(akKundenbrief, [&](const TKundeUebergabe& k) {
        ed_kunde->setText(QString::number(k.Kunde));
        lbl_plz_ort->setText(k.Ort);
        return true;
    });
    Oeffne(akKundenbrief, QStringLiteral("5"));
    // Another form changing the global code does not change where this form hands over.
    Session().AufrufKontext = akBarverkauf;
    form->btn_uebergebenClick();
    // The form releases itself with a deferred deletion; delivering it here makes the QPointer
    // null for the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(ed_kunde->text(), QStringLiteral("5"));
    // Postal code and town arrive joined in one field: " 8010 " and "Graz " become "8010 Graz".
    EXPECT_EQ(lbl_plz_ort->text(), QStringLiteral("8010 Graz"));
    // The code is reset even though it no longer was the one this form had been opened with.
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

TEST_P(FrmKundenstammdatenTest, DeletingTheOneTimeCustomerAsksTwice) {
    RV_REQUIRE_DB(*tdb);
    Oeffne(akKeiner, QStringLiteral("0"));
    ASSERT_EQ(form->tbl_kunden->AsInteger(QStringLiteral("Kunde")), 0);
    // Both prompts are queued before the click, in the order they appear. The No to the second one
    // keeps the customer despite the Yes to the first.
    prompts->Expect(QStringLiteral("Kunde wirklich löschen ?"), mrYes);
    prompts->Expect(QStringLiteral("Kunde ist notwendig für Erfassung mit Einmalkunden!"), mrNo);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 1);
    prompts->Expect(QStringLiteral("Kunde wirklich löschen ?"), mrYes);
    prompts->Expect(QStringLiteral("Kunde ist notwendig für Erfassung mit Einmalkunden!"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 0);
    EXPECT_EQ(Liste(), (QList<int>{12, 5}));
}

// The filter of the list: text, group and firm together; the text is taken literally, an apostrophe too.
TEST_P(FrmKundenstammdatenTest, FilterByTextGroupAndFirm) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Kundengruppen"), {{QStringLiteral("Kundengruppe"), 2}, {QStringLiteral("Name_KG"), QStringLiteral("Handel")}});
    // Each row differs from the others in a part of the filter: 22 in the text, 23 in the group,
    // 24 in the firm, while 21 and 25 carry an apostrophe and a percent sign.
    const struct {
        int firma, kunde, gruppe;
        const char* such;
    } kunden[] = {{1, 20, 2, "ABEL"}, {1, 21, 2, "ABT'S"}, {1, 22, 2, "BRAND"}, {1, 23, 1, "ABC"}, {2, 24, 2, "ABX"}, {1, 25, 2, "A%B"}};
    for (const auto& k : kunden)
        InsertRow(Db(), QStringLiteral("Kundenstamm"),
                  {{QStringLiteral("Firma"), k.firma}, {QStringLiteral("Kunde"), k.kunde}, {QStringLiteral("Kundengruppe"), k.gruppe},
                   {QStringLiteral("Suchbegriff"), QString::fromLatin1(k.such)}, {QStringLiteral("Land"), 1}});
    Oeffne();
    form->ed_kundensuche->setText(QStringLiteral("ab"));
    // ABC, ABT'S and ABEL, by number descending. 24 matches the text but belongs to firm 2.
    EXPECT_EQ(Liste(), (QList<int>{23, 21, 20}));
    const int handel = form->ed_kundengruppe->findData(2);
    ASSERT_GE(handel, 0);
    form->ed_kundengruppe->setCurrentIndex(handel);
    // Changing the index from code does not emit activated, which Qt sends for a choice made by
    // the user, so the signal is emitted by hand. Customer 23 of group 1 then leaves the list.
    Q_EMIT form->ed_kundengruppe->activated(handel);
    EXPECT_EQ(Liste(), (QList<int>{21, 20}));
    form->ed_kundensuche->setText(QStringLiteral("abt'"));
    EXPECT_EQ(Liste(), QList<int>{21});
    // Group 2 is still chosen. As a wildcard "a%" would also bring 20 and 21; as plain text it
    // fits "A%B" alone.
    form->ed_kundensuche->setText(QStringLiteral("a%"));  // a wildcard is a character like any other
    EXPECT_EQ(Liste(), QList<int>{25});
    // A letter with "Alle Gruppen": the firm's customers starting with it.
    form->btn_allekundenClick();
    // Letters count from 1, so 13 is M. The button writes the letter into the search field, and
    // MAIER is the match.
    form->BuchstabeClick(13);
    EXPECT_EQ(form->ed_kundensuche->text(), QStringLiteral("M"));
    EXPECT_EQ(Liste(), QList<int>{12});
}

TEST_P(FrmKundenstammdatenTest, GroupPageNumbersSavesAndKeepsTheLastGroup) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->pc_kunden->setCurrentWidget(form->ts_kundengruppen);
    EXPECT_EQ(form->btn_neu->text(), QStringLiteral("neue Gruppe"));
    EXPECT_EQ(form->btn_loeschen->text(), QStringLiteral("Gruppe löschen"));
    // The search belongs to the customer list and is switched off while the group page is in
    // front.
    EXPECT_FALSE(form->ed_kundensuche->isEnabled());
    form->btn_neuClick();
    // The next number after the seeded group 1.
    EXPECT_EQ(form->ed_gruppe->text(), QStringLiteral("2"));
    QTest::keyClicks(form->ed_namegruppe, QStringLiteral("Handel"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen"), QStringLiteral("Kundengruppe = 2 and Name_KG = 'Handel'")), 1);
    // The new name shows at once in the choices.
    EXPECT_GE(form->ed_kundengruppe->findText(QStringLiteral("Handel")), 0);
    EXPECT_GE(form->lcb_kundengruppe->findText(QStringLiteral("Handel")), 0);

    // The group just saved is still the current one and has no customers, so it can go after the
    // question.
    prompts->Expect(QStringLiteral("Kundengruppe wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen")), 1);
    // With one group left no question comes, just the refusal.
    prompts->Expect(QStringLiteral("mindestens eine Kundengruppe muß verbleiben !"));
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen")), 1);

    Session().UserRights[brKundendaten] = false;
    form->btn_neuClick();
    QTest::keyClicks(form->ed_namegruppe, QStringLiteral("Ohne Recht"));
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!"));
    form->btn_uebernehmenClick();
    // Without the right the save is refused but the entry stays open as an insert, so what was
    // typed is not lost until the user cancels.
    EXPECT_EQ(form->tbl_kundengruppen->State(), dsInsert);
    form->btn_cancelClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundengruppen")), 1);
}

TEST_P(FrmKundenstammdatenTest, CountryPageStartsNewCountriesAtRateOneAndSetsTheType) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->pc_kunden->setCurrentWidget(form->ts_land);
    EXPECT_EQ(form->btn_neu->text(), QStringLiteral("neues Land"));
    form->btn_neuClick();
    // The defaults of a new country: rate 1, no rounding and the domestic type. They are in place
    // before anything is typed.
    EXPECT_EQ(form->DBEdit16->text(), QStringLiteral("1"));
    EXPECT_EQ(form->cb_rappenrundung->currentText(), QStringLiteral("keine Rappenrundung"));
    EXPECT_EQ(form->cb_landtyp->currentText(), QStringLiteral("INLAND"));
    QTest::keyClicks(form->ed_land, QStringLiteral("7"));
    QTest::keyClicks(form->DBEdit14, QStringLiteral("Italien"));
    const int eu = form->cb_landtyp->findData(2);
    form->cb_landtyp->setCurrentIndex(eu);
    // Emitted by hand because setCurrentIndex does not send activated; the value 2 found by
    // findData is the one expected in LandTyp.
    Q_EMIT form->cb_landtyp->activated(eu);
    form->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"),
                        QStringLiteral("Land = 7 and Name_LA = 'Italien' and Umrechnung = 1 and RappenRundung = 0 and LandTyp = 2")),
              1);
    // The choice of countries on the customer page is refilled by the save, without reopening the
    // form.
    EXPECT_GE(form->lcb_land->findText(QStringLiteral("Italien")), 0);
    // The new country is still current and is deleted first. Only the seeded one is left then, and
    // the second click meets the refusal.
    prompts->Expect(QStringLiteral("Land wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    prompts->Expect(QStringLiteral("mindestens ein Land muß verbleiben !"));
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 1);
}

TEST_P(FrmKundenstammdatenTest, SpecialConditionPageByLevel) {
    RV_REQUIRE_DB(*tdb);
    // Fixes today at 1 March 2024, since the default end date is counted from the current day. It
    // has to be in place before the entry is saved.
    FixedClock uhr(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 4}, {QStringLiteral("Name_AG"), QStringLiteral("Obst")}});
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Name_AR"), QStringLiteral("Apfel")}});
    RegisterMasterdataInstances();
    Oeffne();
    form->pc_kunden->setCurrentWidget(form->ts_sonderkonditionen);
    EXPECT_EQ(form->btn_neu->text(), QStringLiteral("neue SOKO"));
    form->btn_neuClick();
    // A new condition starts at level 1, which is for one customer and one article; the two group
    // fields are hidden.
    EXPECT_FALSE(form->ed_kunde_soko->isHidden());
    EXPECT_FALSE(form->ed_artikel_soko->isHidden());
    EXPECT_TRUE(form->ed_kugruppe->isHidden());
    EXPECT_TRUE(form->ed_argruppe->isHidden());
    // Typing the number looks the customer up and shows its name beside it.
    QTest::keyClicks(form->ed_kunde_soko, QStringLiteral("5"));
    EXPECT_EQ(form->ed_kundenname_soko->text(), QStringLiteral("Huber"));
    // The article master hands its article over for code 11.
    EXPECT_EQ(UebergebeArtikel(akSonderkondition, {QStringLiteral("A1"), QStringLiteral("Apfel")}), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(form->ed_artikel_soko->text(), QStringLiteral("A1"));
    EXPECT_EQ(form->ed_artikelname_soko->text(), QStringLiteral("Apfel"));
    QTest::keyClicks(form->DBEdit19, QStringLiteral("5"));
    // The end date is emptied on purpose: saving then fills in the day 36500 days after today.
    // That is 06.02.2124 and not 1 March 2124, because 24 leap days fall into the hundred years.
    form->DBDateEdit2->selectAll();
    QTest::keyClick(form->DBDateEdit2, Qt::Key_Delete);
    form->btn_uebernehmenClick();
    // The description is built on saving from SK and the level, hence SK1 here and SK3 after the
    // change below.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen"),
                        QStringLiteral("Firma = 1 and Prioritaet = 1 and Kunde = 5 and Artikel = 'A1' and Rabatt = 5 and Bezeichnung = 'SK1'")),
              1);
    EXPECT_EQ(form->DBDateEdit2->text(), QDate(2024, 3, 1).addDays(36500).toString(QStringLiteral("dd.MM.yyyy")));

    // Level 3: customer group and article group; the customer and article stay stored but are not shown.
    form->rg_soko->Button(2)->click();
    EXPECT_TRUE(form->ed_kunde_soko->isHidden());
    EXPECT_FALSE(form->ed_kugruppe->isHidden());
    const int obst = form->ed_argruppe->findData(4);
    form->ed_argruppe->setCurrentIndex(obst);
    Q_EMIT form->ed_argruppe->activated(obst);
    form->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen"),
                        QStringLiteral("Prioritaet = 3 and Kunde = 5 and Artikel = 'A1' and Artikelgruppe = 4 and Bezeichnung = 'SK3'")),
              1);
    // The grid's delegate decides which cells stay blank. At level 3 the customer column is blank
    // although the row still stores customer 5.
    auto* zellen = qobject_cast<TZellenDarstellung*>(form->gr_sonderkonditionen->itemDelegate());
    ASSERT_TRUE(zellen);
    EXPECT_TRUE(zellen->Leer(0, QStringLiteral("Kunde")));
    EXPECT_FALSE(zellen->Leer(0, QStringLiteral("Artikelgruppe")));

    prompts->Expect(QStringLiteral("Sonderkondition wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Sonderkonditionen")), 0);
    // The log text holds the key values of the deleted row, among them firm 1, level 3, article
    // group 4, customer 5 and article A1, and must be written exactly once.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Sonderkondition: 1/3/0/4/5/A1 wurde gelöscht'")), 1);
}

// Every key typed into a field of a special condition changes the row, and the fields follow the row: the
// field being typed in keeps the focus, so "3001" is the article and the discount stays as it was.
TEST_P(FrmKundenstammdatenTest, TypingASpecialConditionKeepsEachKeyInItsField) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("3001")}, {QStringLiteral("Name_AR"), QStringLiteral("Birne")}});
    RegisterMasterdataInstances();
    Oeffne();
    // Focus is what this test is about, and without an active window focusWidget() would return
    // null.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->pc_kunden->setCurrentWidget(form->ts_sonderkonditionen);
    form->btn_neuClick();
    form->ed_kunde_soko->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    form->ed_artikel_soko->setFocus();
    // Every one of the four keys changes the row and makes the fields refresh. A refresh that
    // moved the focus or reset the text would show in the checks below.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3001"));
    EXPECT_EQ(QApplication::focusWidget(), form->ed_artikel_soko);
    EXPECT_EQ(form->ed_artikel_soko->text(), QStringLiteral("3001"));
    EXPECT_EQ(form->tbl_sonderkonditionen->AsString(QStringLiteral("Artikel")), QStringLiteral("3001"));
    EXPECT_EQ(form->tbl_sonderkonditionen->AsFloat(QStringLiteral("Rabatt")), 0);
    // An untouched discount may show as blank or as 0; a digit of the article number in it would
    // be the error.
    EXPECT_TRUE(form->DBEdit19->text().isEmpty() || form->DBEdit19->text() == QStringLiteral("0"));
}

// The history of customer 5: invoiced delivery notes are marked, till receipts carry their payment texts;
// the previews go through the document output, when it is there.
TEST_P(FrmKundenstammdatenTest, HistoryListsMarksAndPreviews) {
    RV_REQUIRE_DB(*tdb);
    int id = 0;
    // Note 1 gets status 55 and note 2 status 40. The history marks the first as invoiced and
    // leaves the second without a picture.
    for (const auto& [nummer, status] : {std::pair{1, 55}, {2, 40}})
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{QStringLiteral("ID_Artikelpositionen"), ++id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                   {QStringLiteral("Periode_ls"), 20240101}, {QStringLiteral("Lieferschein_nr"), nummer}, {QStringLiteral("Status"), status}});
    // The payment types 0 and 1 have to come out as the texts BARZAHLUNG and EC-CARD.
    for (const auto& [nummer, art] : {std::pair{1, 0}, {2, 1}})
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), nummer}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                   {QStringLiteral("Periode_bv"), 20240101}, {QStringLiteral("Barverkauf_nr"), nummer}, {QStringLiteral("Zahlungsart"), art},
                   {QStringLiteral("BarBetrag"), 10.0}});
    Oeffne(akKeiner, QStringLiteral("5"));
    form->pc_kunden->setCurrentWidget(form->ts_artikelpositionen);
    EXPECT_FALSE(form->gr_kunden->isHidden());
    TDataSet* ls = form->qry_lieferscheine_uebersicht;
    ASSERT_TRUE(ls->Active());
    ASSERT_EQ(ls->RecordCount(), 2);
    auto* zellen = qobject_cast<TZellenDarstellung*>(form->gr_lieferscheine->itemDelegate());
    ASSERT_TRUE(zellen);
    for (int r = 0; r < 2; ++r) {
        // The dataset is moved to the row whose picture is asked for, so that status and picture
        // belong to the same delivery note.
        ls->MoveTo(r);
        // The picture must be missing exactly when the status is 40; comparing the two truth
        // values covers both rows with one check.
        EXPECT_EQ(zellen->Bild(r).isNull(), ls->AsInteger(QStringLiteral("Status")) == 40) << ls->AsInteger(QStringLiteral("Lieferschein_nr"));
    }
    QStringList zahlungen;
    for (int r = 0; r < form->qry_shopkasse->RecordCount(); ++r) {
        form->qry_shopkasse->MoveTo(r);
        zahlungen << form->qry_shopkasse->AsString(QStringLiteral("ArtZahlung"));
    }
    EXPECT_EQ(zahlungen, (QStringList{QStringLiteral("BARZAHLUNG"), QStringLiteral("EC-CARD")}));
    // The payment text column cannot be used for sorting, so the click on its title raises a
    // message.
    prompts->Expect(QStringLiteral("nach dieser Kolumne kann nicht sortiert werden!"));
    Q_EMIT form->gr_tagesabrechnung_details->horizontalHeader()->sectionClicked(2);

    // Nothing registered yet; then a document without rows; then one with.
    ls->Locate(QStringLiteral("Lieferschein_nr"), 2);
    prompts->Expect(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
    form->btn_lieferscheinvorschauClick();
    QList<TBelegVorschau> gezeigt;
    // Captured by reference: the registered output first reports a document without rows, and
    // after the change to true one with rows.
    bool zeilen = false;
    // The output receives firm, period and number of the document and returns whether it had rows.
    // On false the form tells the user that there is no data.
    RegisterBelegVorschau([&](const TBelegVorschau& b) {
        gezeigt << b;
        if (b.Art == TBelegVorschauArt::Rechnung) {
            EXPECT_EQ(Session().AufrufKontext, akSammelfaktura);
        }
        return zeilen;
    });
    prompts->Expect(QStringLiteral("keine Daten für Lieferschein gefunden"));
    form->btn_lieferscheinvorschauClick();
    zeilen = true;
    form->btn_lieferscheinvorschauClick();
    // Two calls, because the first click came before an output was registered and ended in its
    // message.
    ASSERT_EQ(gezeigt.size(), 2);
    EXPECT_EQ(gezeigt[1].Art, TBelegVorschauArt::Lieferschein);
    EXPECT_EQ(gezeigt[1].Firma, 1);
    EXPECT_EQ(gezeigt[1].Periode, 20240101);
    EXPECT_EQ(gezeigt[1].Nummer, 2);
    // The seeded positions carry no invoice number, so there is no current invoice and the output
    // is not called.
    form->btn_rechnungvorschauClick();  // no invoice: nothing
    EXPECT_EQ(gezeigt.size(), 2);

    // The lists follow the customer grid.
    form->gr_kunden->SelectRow(form->m_kunden->RowOfKey({1, 12}));
    EXPECT_EQ(form->qry_lieferscheine_uebersicht->RecordCount(), 0);
    EXPECT_EQ(form->qry_shopkasse->RecordCount(), 0);
    // An empty function takes the output away again. The lambda refers to locals of this test and
    // must not outlive them.
    RegisterBelegVorschau({});
}

TEST_P(FrmKundenstammdatenTest, InvoicePreviewRunsAsCollectiveOutputAndResetsTheCallerCode) {
    RV_REQUIRE_DB(*tdb);
    // Two positions of the same invoice, which the overview has to combine into one row.
    for (int i = 1; i <= 2; ++i)
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{QStringLiteral("ID_Artikelpositionen"), i}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kunde"), 5},
                   {QStringLiteral("Periode_re"), 20240101}, {QStringLiteral("Rechnung_nr"), 3}, {QStringLiteral("Status"), 50}});
    Oeffne(akKeiner, QStringLiteral("5"));
    form->pc_kunden->setCurrentWidget(form->ts_artikelpositionen);
    ASSERT_EQ(form->qry_rechnungen_uebersicht->RecordCount(), 1);
    TAufrufKontext waehrend = akKeiner;
    // The return type is written out because the body ends in a throw and has no return statement
    // to deduce bool from.
    RegisterBelegVorschau([&](const TBelegVorschau& b) -> bool {
        waehrend = Session().AufrufKontext;
        EXPECT_EQ(b.Nummer, 3);
        throw ETestException(QStringLiteral("Drucker fehlt"));
    });
    // The exception has to pass through the form, and the caller code must be back at akKeiner all
    // the same. Left at akSammelfaktura, it would mislead the next form that reads it.
    EXPECT_THROW(form->btn_rechnungvorschauClick(), ETestException);
    EXPECT_EQ(waehrend, akSammelfaktura);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    RegisterBelegVorschau({});
}

TEST_P(FrmKundenstammdatenTest, LinksAndPictureOfTheCustomer) {
    RV_REQUIRE_DB(*tdb);
    Oeffne(akKeiner, QStringLiteral("5"));
    QList<QUrl> geoeffnet;
    // Replaces the opening of links, so no mail program or browser starts, and collects the
    // addresses. The previous opener is kept and put back below, since this lambda refers to a
    // local list.
    const TLinkOeffner vorher = SetLinkOeffner([&](const QUrl& link) { geoeffnet << link; });
    QTest::keyClicks(form->ed_email1, QStringLiteral(" huber@example.at"));
    QTest::keyClicks(form->ed_homepage, QStringLiteral("www.example.at"));
    form->btn_email1Click();
    form->btn_homepageClick();
    EXPECT_EQ(geoeffnet, (QList<QUrl>{QUrl(QStringLiteral("mailto:huber@example.at")), QUrl(QStringLiteral("http://www.example.at"))}));
    SetLinkOeffner(vorher);

    // A picture from the picture folder is kept by its name and shown from there.
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    QImage bild(300, 100, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(ProgramPath(QStringLiteral("BilderArchiv/huber.png"))));
    // Takes the place of the file dialog. It receives the picture folder and returns a full path,
    // of which the form keeps the bare file name.
    form->BilddateiWaehlen = [](const QString& ordner) -> QString { return ordner + QStringLiteral("/huber.png"); };
    form->btn_bildClick();
    EXPECT_EQ(form->ed_bild->text(), QStringLiteral("huber.png"));
    ASSERT_FALSE(form->im_bild->pixmap().isNull());
    // The width is the limit here: 300 becomes 115, and 100 shrinks by the same factor to 38.3,
    // shown as 38, well below 130.
    EXPECT_EQ(form->im_bild->size(), QSize(115, 38));  // scaled down to fit 115 x 130
    form->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 5 and Bildpfad = 'huber.png'")), 1);
    // Another customer without a picture shows none.
    form->gr_kunden->SelectRow(form->m_kunden->RowOfKey({1, 12}));
    EXPECT_TRUE(form->im_bild->pixmap().isNull());
}

// Runs each TEST_P of this fixture once per dialect, with DialectParamName supplying the name of
// the run.
INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmKundenstammdatenTest, AllDialects(), DialectParamName);

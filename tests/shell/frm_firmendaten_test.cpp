/*
 * Drives the firm data form against a test database the way a user would, through clicks, typed
 * keys and navigator buttons, and then reads the tables back with separate queries. Each test
 * inserts its firms and VAT rates first and opens the form afterwards, since the form loads its
 * rows on opening. Messages are queued with prompts->Expect before the action that raises them,
 * and Remaining() being 0 shows that they all came up. Session rights, the current user and a
 * fixed clock are shared state that the form reads while it works.
 */
#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/richtext.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_hauptfenster.h"
#include "shelltest.h"
#include "support/rulesdb.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QFontComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

// The firm data form on a database with firms of the test's making.
class FrmFirmendatenTest : public ShellDbTest {
protected:
    // SetUp opens the database through this hook, so the parameterised subclass changes only the
    // dialect and inherits the whole preparation.
    virtual TSqlDialect Dialekt() const { return TSqlDialect::SQLite; }
    void SetUp() override {
        ShellDbTest::SetUp();
        OpenDb(Dialekt());
        // Returning here ends only SetUp; the test body still runs. The tests that run on every
        // dialect therefore begin with RV_REQUIRE_DB.
        if (!t->Available())
            return;
        // Rates already in the opened database would distort the counts, for instance the expected
        // 0 rows for a firm without rates.
        TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("anna");
        // Today is pinned to 5 March 2024, the date the tests expect in GueltigAb of a new rate
        // and in Benutzerdatum of a new firm.
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    }
    void TearDown() override {
        // The form goes first, while the clock and the database its datasets work on still exist.
        form.reset();
        uhr.reset();
        ShellDbTest::TearDown();
    }
    // By default a firm gets one rate valid from 2020, which keeps the question about missing
    // rates away; pass {} to provoke it. Several dates give rows that differ only in GueltigAb, as
    // every row carries 20 and 10.
    void Firma(int nummer, const QString& name, QList<QDate> mwst = {QDate(2020, 1, 1)}) {
        AddFirma(Db(), nummer, name);
        for (const QDate& ab : mwst)
            InsertRow(Db(), QStringLiteral("MWST"),
                      {{QStringLiteral("Firma"), nummer}, {QStringLiteral("GueltigAb"), QDateTime(ab, QTime(0, 0))},
                       {QStringLiteral("MWST_A"), 20.0}, {QStringLiteral("MWST_B"), 10.0}});
    }
    // The fixture owns the form, so the returned pointer dies with the next call or with
    // form.reset(). On a second call the new form is built before the assignment destroys the old
    // one; tests that want the old one gone first reset or close it.
    Tfrm_firmendaten* Oeffnen() {
        form = std::make_unique<Tfrm_firmendaten>();
        form->show();
        return form.get();
    }
    // Every row of both tables as text, to see that nothing changed.
    QString Stand() {
        // Null and empty text look the same in this string, so it reveals changed values but not a
        // change from null to empty. The sort order keeps two snapshots comparable.
        QString stand;
        for (const char* sql : {"select * from Firmenstamm order by Firma", "select * from MWST order by Firma, GueltigAb, MWST_A"}) {
            QSqlQuery q(Db());
            q.exec(QString::fromLatin1(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    stand += q.value(i).toString() + QLatin1Char('|');
        }
        return stand;
    }
    // The query has no sort order, which is enough because the callers compare with a single
    // expected entry. That comparison also fails if anything else was logged.
    QStringList Protokoll() {
        QStringList zeilen;
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (q.Open(); !q.Eof(); q.Next())
            zeilen << q.AsString(QStringLiteral("Aufzeichnung"));
        return zeilen;
    }

    // Declared before the form so that it outlives it: members are destroyed in reverse order.
    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<Tfrm_firmendaten> form;
};

// The same form on every database kind: the rates have no key of their own and are found by their values.
class FrmFirmendatenDialektTest : public FrmFirmendatenTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    TSqlDialect Dialekt() const override { return GetParam(); }
};
// Only the TEST_P cases are repeated for each dialect; the TEST_F cases run once, on SQLite.
INSTANTIATE_TEST_SUITE_P(Dialekte, FrmFirmendatenDialektTest, AllDialects(), DialectParamName);

TEST_F(FrmFirmendatenTest, OpeningAndClosingChangesNoRowEvenWithoutTheRight) {
    Firma(1, QStringLiteral("Gruber Wien"));
    Firma(2, QStringLiteral("Gruber Graz"));
    const QString vorher = Stand();
    Session().UserRights[brFirmendaten] = false;
    Tfrm_firmendaten* f = Oeffnen();
    EXPECT_EQ(f->ed_nummer->text(), QStringLiteral("1"));
    EXPECT_EQ(f->ed_name->text(), QStringLiteral("Gruber Wien"));
    EXPECT_EQ(f->tbl_mwst->RecordCount(), 1);
    // Moving on would write a pending edit of the first firm, so the comparison below also shows
    // that merely displaying a firm does not start one.
    f->nav_firmen->Knopf(TDBNavigator::nbNext)->click();
    EXPECT_EQ(f->ed_name->text(), QStringLiteral("Gruber Graz"));
    f->close();
    EXPECT_EQ(Stand(), vorher);
    EXPECT_TRUE(prompts->seen.isEmpty());
}

TEST_P(FrmFirmendatenDialektTest, AFirmWithoutRatesIsAskedForThemAndGetsNoRowOfItsOwn) {
    RV_REQUIRE_DB(*t);
    Firma(1, QStringLiteral("Ohne Steuer"), {});
    // Queued before the form exists because the question already comes up while it opens.
    prompts->Expect(QStringLiteral("keine Mehrwertsteuersätze"));
    Tfrm_firmendaten* f = Oeffnen();
    EXPECT_EQ(prompts->Remaining(), 0);

    // Saving the firm asks again and still writes no rate.
    QTest::keyClicks(f->ed_name, QStringLiteral(" GmbH"));
    prompts->Expect(QStringLiteral("keine Mehrwertsteuersätze"));
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST")), 0);
    TQuery q(Db(), QStringLiteral("select Name_FI, Benutzer from Firmenstamm where Firma = 1"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Name_FI")), QStringLiteral("Ohne Steuer GmbH"));
    EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QStringLiteral("anna"));
    q.Close();

    // The user enters them: a new row of this firm, valid from today, every rate 0 until typed.
    f->nav_mwst->Knopf(TDBNavigator::nbInsert)->click();
    ASSERT_EQ(f->tbl_mwst->State(), dsInsert);
    EXPECT_EQ(f->tbl_mwst->AsInteger(QStringLiteral("Firma")), 1);
    EXPECT_EQ(f->tbl_mwst->AsDateTime(QStringLiteral("GueltigAb")).date(), QDate(2024, 3, 5));
    auto* ansicht = qobject_cast<TDataSetAnsicht*>(f->gr_mwst->model());
    ASSERT_NE(ansicht, nullptr);
    EXPECT_EQ(ansicht->headerData(ansicht->Spalte(QStringLiteral("GueltigAb")), Qt::Horizontal).toString(), QStringLiteral("gültig ab"));
    // The firm had no rates, so the inserted row is row 0 of the grid. Only MWST_A is set; MWST_B
    // must reach the table as the default 0.
    ASSERT_TRUE(ansicht->setData(ansicht->index(0, ansicht->Spalte(QStringLiteral("MWST_A"))), 20.0));
    f->nav_mwst->Knopf(TDBNavigator::nbPost)->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST"), QStringLiteral("Firma = 1 and MWST_A = 20 and MWST_B = 0")), 1);
}

TEST_F(FrmFirmendatenTest, SampleFirmHintFollowsTheFirstFirmsExactName) {
    struct Fall {
        const char* name;
        bool hinweis;
    };
    // Firm 2 is named exactly "Musterfirma" in every round, yet the hint is expected only in the
    // first. So the first firm alone decides, surrounding blanks do not matter, and case and
    // additional words do.
    for (const Fall& fall : {Fall{"  Musterfirma ", true}, Fall{"musterfirma", false}, Fall{"Musterfirma GmbH", false}}) {
        SCOPED_TRACE(fall.name);
        TQuery(Db(), QStringLiteral("delete from Firmenstamm")).ExecSQL();
        Firma(1, QString::fromUtf8(fall.name));
        Firma(2, QStringLiteral("Musterfirma"));
        TQuery(Db(), QStringLiteral("delete from MWST where Firma = 2")).ExecSQL();
        Tfrm_firmendaten* f = Oeffnen();
        EXPECT_EQ(f->lbl_hinweisfirma->isVisible(), fall.hinweis);
        f->close();
        // The next round creates firm 1 again with the same default date, which would leave it
        // with two equal rate rows.
        TQuery(Db(), QStringLiteral("delete from MWST")).ExecSQL();
    }
}

TEST_F(FrmFirmendatenTest, NewFirmStartsEmptyInGermanAndNeedsANumberAndTheRight) {
    Firma(1, QStringLiteral("Gruber Wien"));
    Tfrm_firmendaten* f = Oeffnen();
    // Switches away from German first, so that the return to language 0 after starting a new firm
    // is a visible change.
    f->btn_frei->click();
    EXPECT_EQ(f->Sprache(), 4);
    for (QPlainTextEdit* e : f->ed_fuss[4])
        EXPECT_TRUE(e->isVisibleTo(f)) << e->objectName().toStdString();
    EXPECT_FALSE(f->ed_fuss[0][0]->isVisibleTo(f));
    EXPECT_EQ(f->ed_fuss[4][3]->objectName(), QStringLiteral("ed_fuss4_n"));

    f->btn_neuefirmaClick();
    EXPECT_EQ(f->Sprache(), 0);
    EXPECT_TRUE(f->btn_deutsch->isChecked());
    ASSERT_EQ(f->tbl_firmen->State(), dsInsert);
    EXPECT_TRUE(f->ed_nummer->text().isEmpty());
    EXPECT_TRUE(f->ed_name->text().isEmpty());
    // This comparison accepts null as well as empty text, unlike the explicit null check on
    // FirmaUID that follows.
    EXPECT_EQ(f->tbl_firmen->Value(QStringLiteral("Name_FI")).toString(), QString());
    EXPECT_TRUE(f->tbl_firmen->IsNull(QStringLiteral("FirmaUID")));
    EXPECT_EQ(f->tbl_firmen->AsDateTime(QStringLiteral("Benutzerdatum")).date(), QDate(2024, 3, 5));

    QTest::keyClicks(f->ed_name, QStringLiteral("Filiale Linz"));
    prompts->Expect(QStringLiteral("Bitte eine Firmennummer eingeben!"));
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
    EXPECT_EQ(f->tbl_firmen->State(), dsInsert);

    QTest::keyClicks(f->ed_nummer, QStringLiteral("7"));
    QTest::keyClicks(f->ed_fuss[0][1], QStringLiteral("Bankverbindung"));
    // The right is withdrawn after the insert has begun, so the refusal must come from saving and
    // not from starting the new firm.
    Session().UserRights[brFirmendaten] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Firmendaten zu ändern!"));
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Firmenstamm")), 1);

    // Nothing is typed again: the row refused twice has to keep its input and save once the right
    // is back.
    Session().UserRights[brFirmendaten] = true;
    prompts->Expect(QStringLiteral("keine Mehrwertsteuersätze"));
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
    TQuery q(Db(), QStringLiteral("select Name_FI, Fusstext2, Fusstext2_n, Strasse_FI from Firmenstamm where Firma = 7"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Name_FI")), QStringLiteral("Filiale Linz"));
    EXPECT_EQ(q.AsString(QStringLiteral("Fusstext2")), QStringLiteral("Bankverbindung"));
    EXPECT_EQ(q.AsString(QStringLiteral("Fusstext2_n")), QString());
    // The street was never filled in, yet it must be stored as a value and not as null.
    EXPECT_FALSE(q.Field(QStringLiteral("Strasse_FI")).isNull());
    EXPECT_EQ(prompts->Remaining(), 0);
}

// IBAN and BIC go into the payment codes: a wrong one is refused before it is stored, with the row kept in
// edit; a right one is stored compact. The main window shows a new name of the firm in use at once.
TEST_F(FrmFirmendatenTest, BankDetailsAreCheckedBeforeTheyAreStoredAndTheMainWindowShowsTheNewName) {
    Firma(1, QStringLiteral("Gruber Wien"));
    // The firm being edited is also the one in use, which is what makes its new name show up in
    // the session and the main window.
    Session().CurrentFirma = 1;
    Session().CurrentFirmaName = QStringLiteral("Gruber Wien");
    Tfrm_hauptfenster hauptfenster;
    ShowSessionLabels(QStringLiteral("RudadaVidezad"), Session().CurrentFirmaName, QStringLiteral("anna"));
    Tfrm_firmendaten* f = Oeffnen();

    // The first IBAN ends in 2 instead of 1, so its check digits 61 no longer fit. The second
    // lacks one character, 19 instead of 20. The third is correct, which lets the check reach the
    // five-character BIC. The last is valid but typed with blanks and a lower-case BIC.
    struct Fall {
        const char* iban;
        const char* bic;
        const char* meldung;  // empty: stored
    } faelle[] = {
        {"AT611904300234573202", "OPSKATWW", "Die Prüfziffer stimmt nicht"},
        {"AT61190430023457320", "OPSKATWW", "Eine IBAN aus AT hat 20 Stellen, eingegeben wurden 19."},
        {"AT611904300234573201", "OPSK1", "Die BIC \"OPSK1\" ist ungültig"},
        {"AT61 1904 3002 3457 3201", "opskatww", ""},
    };
    for (const Fall& fall : faelle) {
        // Refused input stays in the fields, so each case must clear them before typing.
        f->ed_iban->clear();
        QTest::keyClicks(f->ed_iban, QString::fromUtf8(fall.iban));
        f->ed_bic->clear();
        QTest::keyClicks(f->ed_bic, QString::fromUtf8(fall.bic));
        if (*fall.meldung)
            prompts->Expect(QString::fromUtf8(fall.meldung));
        QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
        EXPECT_EQ(prompts->Remaining(), 0) << fall.iban;
        EXPECT_EQ(f->tbl_firmen->State(), *fall.meldung ? dsEdit : dsBrowse) << fall.iban;
    }
    TQuery q(Db(), QStringLiteral("select IBAN, BIC from Firmenstamm where Firma = 1"));
    q.Open();
    // The four blanks typed in the last case are gone, and the BIC has become upper case.
    EXPECT_EQ(q.AsString(QStringLiteral("IBAN")), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(q.AsString(QStringLiteral("BIC")), QStringLiteral("OPSKATWW"));

    // A firm row whose stored IBAN was never checked still saves while the IBAN stays untouched.
    TQuery(Db(), QStringLiteral("update Firmenstamm set IBAN = 'AT00' where Firma = 1")).ExecSQL();
    // The update went past the form, which still holds the old row; only a new form reads AT00.
    form.reset();
    f = Oeffnen();
    f->ed_name->selectAll();
    QTest::keyClicks(f->ed_name, QStringLiteral("Gruber und Soehne Wien"));
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
    // AT00 would not pass the check, so reaching browse state shows that saving a changed name
    // leaves an untouched IBAN unchecked.
    EXPECT_EQ(f->tbl_firmen->State(), dsBrowse);
    EXPECT_EQ(hauptfenster.lbl_firma2->text(), QStringLiteral("Gruber und Soehne Wien"));
    EXPECT_EQ(Session().CurrentFirmaName, QStringLiteral("Gruber und Soehne Wien"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "Land" shows the country's name and stores its number.
TEST_P(FrmFirmendatenDialektTest, TheCountryIsShownAndChosenByItsName) {
    RV_REQUIRE_DB(*t);
    Firma(1, QStringLiteral("Gruber Wien"));
    // Leaves only the two countries inserted next, so their numbers and names are known.
    TQuery(Db(), QStringLiteral("delete from Laender")).ExecSQL();
    InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
    InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 2}, {QStringLiteral("Name_LA"), QStringLiteral("Deutschland")}});
    TQuery(Db(), QStringLiteral("update Firmenstamm set Land = 1 where Firma = 1")).ExecSQL();
    Tfrm_firmendaten* f = Oeffnen();
    EXPECT_EQ(f->ed_land->currentText(), QStringLiteral("Österreich"));
    const int deutschland = f->ed_land->findText(QStringLiteral("Deutschland"));
    ASSERT_GE(deutschland, 0);
    f->ed_land->setCurrentIndex(deutschland);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    f->ed_land->activated(deutschland);
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);
    TQuery q(Db(), QStringLiteral("select Land from Firmenstamm where Firma = 1"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Land")), 2);
    form.reset();
    EXPECT_EQ(Oeffnen()->ed_land->currentText(), QStringLiteral("Deutschland"));
}

TEST_P(FrmFirmendatenDialektTest, VatRowChangeAndDeleteAreWrittenLoggedAndNeedTheRight) {
    RV_REQUIRE_DB(*t);
    Firma(1, QStringLiteral("Gruber Wien"), {QDate(2020, 1, 1), QDate(2024, 3, 5)});
    Tfrm_firmendaten* f = Oeffnen();
    ASSERT_EQ(f->tbl_mwst->RecordCount(), 2);
    // A rate typed into the grid is written when the grid leaves the row.
    auto* ansicht = qobject_cast<TDataSetAnsicht*>(f->gr_mwst->model());
    ASSERT_TRUE(ansicht->setData(ansicht->index(0, ansicht->Spalte(QStringLiteral("MWST_B"))), 13.0));
    // Leaving row 0 writes the 13. It also puts the cursor on the rate of 5 March 2024, the row
    // that both deletions below aim at and that the log entry names.
    f->tbl_mwst->Last();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST"), QStringLiteral("MWST_B = 13")), 1);

    Session().UserRights[brFirmendaten] = false;
    // The confirmation comes before the check of the right, so even a user without it is asked
    // first and refused after answering yes.
    prompts->Expect(QStringLiteral("Datensatz löschen?"), mrYes).Expect(QStringLiteral("Sie haben nicht die Berechtigung"));
    f->nav_mwst->Knopf(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST")), 2);

    Session().UserRights[brFirmendaten] = true;
    prompts->Expect(QStringLiteral("Datensatz löschen?"), mrYes);
    f->nav_mwst->Knopf(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST")), 1);
    // Exactly one entry: neither the changed rate nor the refused deletion leaves a line here.
    EXPECT_EQ(Protokoll(), QStringList{"MWST - Firma 1 05.03.2024 gelöscht"});
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(FrmFirmendatenTest, TheLastFirmStaysAndADeletedFirmTakesItsRates) {
    Firma(1, QStringLiteral("Gruber Wien"));
    Tfrm_firmendaten* f = Oeffnen();
    // With one firm left the refusal comes at once, without asking for confirmation.
    prompts->Expect(QStringLiteral("mindestens eine Firma muß verbleiben !"));
    f->btn_firmaloeschen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Firmenstamm")), 1);
    f->close();

    // Two rates, to show that deleting the firm removes all of its rows and not just one.
    Firma(2, QStringLiteral("Gruber Graz"), {QDate(2020, 1, 1), QDate(2023, 1, 1)});
    f = Oeffnen();
    // The form opens on firm 1, so the cursor has to move to firm 2 before deleting.
    f->tbl_firmen->Last();
    prompts->Expect(QStringLiteral("Firma wirklich löschen ?"), mrNo);
    f->btn_firmaloeschen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Firmenstamm")), 2);
    prompts->Expect(QStringLiteral("Firma wirklich löschen ?"), mrYes);
    f->btn_firmaloeschen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Firmenstamm")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST"), QStringLiteral("Firma = 2")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("MWST"), QStringLiteral("Firma = 1")), 1);
    // The two rates that went with the firm are not logged separately.
    EXPECT_EQ(Protokoll(), QStringList{"Firma 2 gelöscht"});
    EXPECT_EQ(f->ed_name->text(), QStringLiteral("Gruber Wien"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(FrmFirmendatenTest, LetterheadKeepsItsFormattingAndTheLogoItsPath) {
    Firma(1, QStringLiteral("Gruber Wien"));
    Tfrm_firmendaten* f = Oeffnen();
    QTextEdit* kopf = f->me_anschrift_firma;
    TFormatLeiste* leiste = f->fb_anschrift;
    EXPECT_EQ(leiste->ed_schriftgroesse->value(), 10);
    EXPECT_EQ(leiste->cb_schriftart->currentFont().family(), QFont(QStringLiteral("Arial")).family());

    kopf->setFocus();
    QTest::keyClicks(kopf, QStringLiteral("Gruber Wien"));
    // The caret stands in "Wien": bold and a red colour go to that word only.
    leiste->btn_fett->click();
    leiste->mnu_textfarbe->actions().at(9)->trigger();  // Red
    // Guards the fixed menu position: if the colours were reordered, the test would fail here
    // instead of checking some other colour.
    ASSERT_EQ(leiste->mnu_textfarbe->actions().at(9)->text(), QStringLiteral("Red"));
    QTextCursor c = kopf->textCursor();
    // In "Gruber Wien" the first word covers positions 0 to 6 and "Wien" 7 to 11, so 2 lies in the
    // plain word and 9 in the formatted one.
    c.setPosition(2);
    kopf->setTextCursor(c);
    EXPECT_FALSE(leiste->btn_fett->isChecked());  // the bar shows the format at the caret
    c.setPosition(9);
    kopf->setTextCursor(c);
    EXPECT_TRUE(leiste->btn_fett->isChecked());
    // The check marks are brought up to date when the menu is about to open; the test sends that
    // signal without showing the menu.
    Q_EMIT leiste->mnu_textfarbe->aboutToShow();
    EXPECT_TRUE(leiste->mnu_textfarbe->actions().at(9)->isChecked());
    leiste->ed_schriftgroesse->setValue(0);  // below 1 is ignored
    EXPECT_EQ(leiste->ed_schriftgroesse->value(), 1);

    // Replaces the file selection, so the click yields a fixed path and no dialog waits for input.
    f->DateiWaehlen = [](QWidget*) { return QStringLiteral("/srv/logos/gruber.png"); };
    f->btn_file->click();
    QTest::mouseClick(f->btn_uebernehmen, Qt::LeftButton);

    TQuery q(Db(), QStringLiteral("select Anschrift_FI, LogoPfad from Firmenstamm where Firma = 1"));
    q.Open();
    const QString html = q.AsString(QStringLiteral("Anschrift_FI"));
    EXPECT_TRUE(Qt::mightBeRichText(html));
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight")) && html.contains(QStringLiteral("#ff0000"))) << html.toStdString();
    EXPECT_EQ(q.AsString(QStringLiteral("LogoPfad")), QStringLiteral("/srv/logos/gruber.png"));
    q.Close();

    // Read again, "Wien" is still bold and red; "Automatic" takes the colour off again.
    f->close();
    f = Oeffnen();
    // Opening again destroyed the previous form together with its editor and format bar, so both
    // must be fetched from the new one; leiste may not be used from here on.
    kopf = f->me_anschrift_firma;
    EXPECT_EQ(kopf->toPlainText(), QStringLiteral("Gruber Wien"));
    c = kopf->textCursor();
    c.setPosition(9);
    kopf->setTextCursor(c);
    EXPECT_TRUE(f->fb_anschrift->btn_fett->isChecked());
    f->fb_anschrift->mnu_textfarbe->actions().last()->trigger();  // Automatic
    // The colour property must be gone altogether, not set to black, while the bold type of the
    // same word survives.
    EXPECT_FALSE(kopf->textCursor().charFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(kopf->textCursor().charFormat().fontWeight() >= QFont::Bold);
}

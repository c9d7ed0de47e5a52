/*
 * Drives the customer letter form through its public widgets and click handlers and checks what
 * ends up in the table Kundenbriefe, in the print jobs and in the dialogs. The fixture seeds a
 * database with three customers, fixes the clock, diverts printing into a counter and builds the
 * form. A test fills in fields, announces the expected messages through prompts and then calls the
 * handler, because the handler consumes them while it runs. Stored letters are read back with
 * KundenbriefLesen. Tests that change customers or groups first rebuild the form, which loads its
 * list when it is constructed.
 */
#include "reports/frm_kundenbriefe.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report_files.h"
#include "core/report/report.h"
#include "../core/report/report_test_util.h"
#include "core/data/query.h"
#include "core/ui/richtext.h"
#include "core/uebergabe.h"
#include "reports/frm_briefvorlagenauswahl.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace {
// Runs `action` on the next modal dialog as soon as it is shown (the caller then blocks in exec()).
void WhenModal(std::function<void(QWidget*)> action, int tries = 200) {
    // Polls every 5 ms, the first time plus up to 200 retries, so it gives up silently after about
    // one second. A dialog that never opens therefore leaves the action unrun, and a caller has to
    // record in a flag that it ran. Whatever the action captures by reference must live until
    // then.
    QTimer::singleShot(5, [action, tries] {
        if (QWidget* w = QApplication::activeModalWidget())
            action(w);
        else if (tries > 0)
            WhenModal(action, tries - 1);
    });
}

// Each test gets its own form and job counter. The seeded rows are chosen for their differences:
// customer 11 has no e-mail address, the search words differ from each other, and the postcode is
// stored with blanks around it, so that address lists, searching and trimming have something to
// show.
class KundenbriefeFormTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before the database is used.
        if (IsSkipped())
            return;
        // Dates counted back from Now(), such as those in the deletion test, come out the same on
        // every run.
        SetFixedNow(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
        // QFile::copy does not create folders, so the report folder must exist before the letter
        // template is copied into it.
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Kundenbrief.rtm"), ReportTemplatePath(QStringLiteral("Kundenbrief.rtm")));
        InsertRow(Db(), "Firmenstamm", {{"Firma", 1}, {"Name_FI", "Schlosserei Eisen"}});
        InsertRow(Db(), "Kundengruppen", {{"Kundengruppe", 0}, {"Name_KG", "Standard"}});
        for (auto [nr, name, mail, such] : {std::tuple{10, "Anton Ahorn", "a@example.at", "AHORN"}, std::tuple{11, "Berta Birke", "", "BIRKE"},
                                            std::tuple{12, "Carl Ceder", "c@example.at", "CEDER"}})
            InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", nr}, {"Name_KU", name}, {"Kundengruppe", 0}, {"EMail1", mail},
                                            {"Suchbegriff", such}, {"Strasse_Hnr", "Waldweg 1"}, {"PLZ", " 8010 "}, {"Ort", "Graz"}});
        // The previous output is kept for TearDown. From here on a print job only raises m_jobs
        // and nothing reaches a printer.
        m_vorher = SetDruckerAusgabe([this](const TReportDocument&, const TReport&) { ++m_jobs; });
        // Built after the rows are inserted, since the constructor fills the customer grid and the
        // group choice from them.
        f = new Tfrm_kundenbriefe;
        frm_kundenbriefe = f;
    }
    // GoogleTest calls this after a skipped SetUp too; f is then still null and deleting it does
    // nothing. The form goes first, while the database is still there, and the base class closes
    // down last.
    void TearDown() override {
        delete f;
        SetDruckerAusgabe(m_vorher);
        SetFixedNow(QDateTime());
        RulesDbTest::TearDown();
    }
    Tfrm_kundenbriefe* f = nullptr;
    int m_jobs = 0;
    TDruckerAusgabe m_vorher;
};

// The first save gives the letter its number and the form keeps it, so the second save updates row
// 1 instead of adding row 2.
TEST_P(KundenbriefeFormTest, SavingTwiceKeepsOneRowWithTheSecondText) {
    f->ed_kunde->setText(QStringLiteral("11"));
    f->ed_brieftitel->setText(QStringLiteral("Mahnung"));
    f->me_brieftext->setPlainText(QStringLiteral("erste Fassung"));
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    f->me_brieftext->setPlainText(QStringLiteral("zweite Fassung"));
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 1);
    const TKundenbrief b = KundenbriefLesen(1, Db());
    EXPECT_TRUE(b.BriefText.contains(QStringLiteral("zweite Fassung")));
    // Variante 0 is a letter to the one customer typed in, 1 a letter to the ticked customers.
    EXPECT_EQ(b.Variante, 0);
    EXPECT_EQ(b.KundenListe, QStringList{"11"});
    // Customer 11 was seeded with an empty EMail1, and an empty address is left out of the list
    // rather than stored as a blank entry.
    EXPECT_TRUE(b.EmailAdressen.isEmpty());
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A single letter to a customer that does not exist is held up by the retry dialog of the customer fields
// (not a plain message) and nothing is stored; "Wiederholen" puts the user back into the customer number.
TEST_P(KundenbriefeFormTest, AnUnknownSingleRecipientGetsTheRetryDialogAndNothingIsStored) {
    f->show();
    f->ed_brieftitel->setText(QStringLiteral("Mahnung"));
    f->me_brieftext->setPlainText(QStringLiteral("Text"));
    // "99" is a proper number without a customer. "12a" begins with the number of an existing
    // customer and must still be refused, not read as 12.
    struct Case {
        const char* kunde;
        const char* zeile1;
    } cases[] = {{"99", "Kunde existiert nicht !"}, {"12a", "Kunde muß eine ganze Zahl sein !"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kunde);
        f->ed_kunde->setText(QString::fromUtf8(c.kunde));
        // Puts the focus elsewhere first, so that finding it in ed_kunde afterwards proves the
        // dialog's retry moved it there.
        f->ed_brieftitel->setFocus();
        QString kopf, info;
        bool gezeigt = false;
        // Has to be set up before the click, which blocks until the dialog closes. The label texts
        // are copied out before the button is pressed, because the dialog may be gone afterwards.
        WhenModal([&](QWidget* w) {
            gezeigt = true;
            kopf = w->findChild<QLabel*>(QStringLiteral("lbl_head"))->text();
            info = w->findChild<QLabel*>(QStringLiteral("lbl_info"))->text();
            w->findChild<QPushButton*>(QStringLiteral("btn_wiederholen"))->click();
        });
        f->btn_speichernClick();
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(kopf, QStringLiteral("Fehleingabe !"));
        EXPECT_TRUE(info.startsWith(QString::fromUtf8(c.zeile1))) << info.toStdString();
        EXPECT_EQ(f->focusWidget(), f->ed_kunde);
        EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 0);
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

// An unsaved document of the editor waits in the local scratch table: writing, saving and printing a letter
// leave it there.
TEST_P(KundenbriefeFormTest, ALetterLeavesTheEditorsScratchRowsAlone) {
    // A second database plays the local one. It lives only as long as this test, which is why
    // SetLocalDb gets an empty connection before the end.
    TTestDatabase lokal(TSqlDialect::SQLite);
    CreateLocalRulesTables(lokal.Db());
    SetLocalDb(lokal.Db());
    InsertRow(lokal.Db(), "Artikelpositionen", {{"ID_Artikelposition", 1}, {"Artikel", "WARTET"}, {"Menge", 2.0}});
    f->ed_kunde->setText(QStringLiteral("10"));
    f->ed_brieftitel->setText(QStringLiteral("Angebot"));
    f->me_brieftext->setPlainText(QStringLiteral("Text"));
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    // The letter is already stored, so printing it brings no further message and yields exactly
    // one job.
    f->btn_briefdruckenClick();
    EXPECT_EQ(m_jobs, 1);
    EXPECT_EQ(CountRows(lokal.Db(), "Artikelpositionen", "Artikel = 'WARTET'"), 1);
    SetLocalDb(QSqlDatabase());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KundenbriefeFormTest, AMassLetterToThreeTickedCustomersIsStoredThenPrintedOncePerCustomer) {
    // The three seeded customers fill rows 0 to 2 in the order 10, 11, 12. Clicking column 0 ticks
    // a row and also brings the tab for ticked customers to the front.
    ASSERT_EQ(f->gr_kunden->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        f->gr_kundenCellClick(r, 0);
    EXPECT_EQ(f->pc_variante->currentWidget(), f->ts_gewaehlte);
    f->ed_brieftitel->setText(QStringLiteral("Sommerfest"));
    f->me_brieftext->setPlainText(QStringLiteral("Einladung"));
    // Nothing was saved beforehand: after the confirmation, printing stores the letter itself,
    // without the message that btn_speichern shows.
    prompts->Expect(QStringLiteral("Briefe für alle links ausgewählten Kunden drucken?"), mrYes);
    f->btn_briefdruckenClick();
    EXPECT_EQ(m_jobs, 3);
    const TKundenbrief b = KundenbriefLesen(1, Db());
    EXPECT_EQ(b.Variante, 1);
    EXPECT_EQ(b.KundenListe, (QStringList{"10", "11", "12"}));
    // Two addresses for three recipients, as customer 11 has none. The positions in this list
    // therefore do not match those in KundenListe.
    EXPECT_EQ(b.EmailAdressen, (QStringList{"a@example.at", "c@example.at"}));
    EXPECT_TRUE(f->ed_briefnummer->text().isEmpty());  // printing starts a new letter
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A new program folder on a workstation without a printer: the letters' printer shows as the "PDF-Datei"
// printer, a single and a mass letter print to PDF files, which the user is told about, and the address block
// names the recipient with the salutation apart from the name. A printer that is not there is refused before
// the letter is stored.
TEST_P(KundenbriefeFormTest, WithoutAPrinterLettersPrintToPdfFiles) {
    RV_REQUIRE_TOOL("pdftotext");
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    // Takes the counting output away again so that printing runs its real path and writes files.
    // The form is then rebuilt to choose its printer under these conditions.
    SetDruckerAusgabe({});
    TQuery(Db(), QStringLiteral("update Kundenstamm set Anrede = 'Herr' where Kunde = 10")).ExecSQL();
    delete f;
    f = new Tfrm_kundenbriefe;
    frm_kundenbriefe = f;
    EXPECT_EQ(f->cb_drucker->currentText(), kPdfDateiDrucker);

    f->ed_kunde->setText(QStringLiteral("10"));
    f->ed_brieftitel->setText(QStringLiteral("Einladung"));
    f->me_brieftext->setPlainText(QStringLiteral("Unser Sommerfest findet am 1. Juli statt."));
    prompts->Expect(QStringLiteral("PDF wurde erzeugt:\r") + ReportPdfDruckOrdner());
    f->btn_briefdruckenClick();
    // Must hold before seen.last() is read, otherwise the last message might not be the one that
    // lists the files.
    ASSERT_EQ(prompts->Remaining(), 0);
    // The message is a heading followed by one path per line, separated by carriage returns.
    // Splitting "heading\rpath" gives two parts, and mid(1) drops the heading and leaves the path.
    QStringList dateien = prompts->seen.last().text.split(QLatin1Char('\r')).mid(1);
    ASSERT_EQ(dateien.size(), 1);
    const QString text = PdfText(dateien[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("Herr Anton Ahorn"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sommerfest findet am 1. Juli statt"))) << text.toStdString();
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 1);

    // a mass letter: one file per recipient
    for (int r = 0; r < 3; ++r)
        f->gr_kundenCellClick(r, 0);
    f->ed_brieftitel->setText(QStringLiteral("Rundschreiben"));
    f->me_brieftext->setPlainText(QStringLiteral("Rundschreiben"));
    prompts->Expect(QStringLiteral("Briefe für alle links ausgewählten Kunden drucken?"), mrYes);
    // Only the beginning of the message is given here; the text actually shown goes on with the
    // three paths examined below.
    prompts->Expect(QStringLiteral("PDF wurde erzeugt:"));
    f->btn_briefdruckenClick();
    ASSERT_EQ(prompts->Remaining(), 0);
    dateien = prompts->seen.last().text.split(QLatin1Char('\r')).mid(1);
    ASSERT_EQ(dateien.size(), 3);
    // The files follow the order of the recipients, so the third one belongs to customer 12.
    EXPECT_TRUE(PdfText(dateien[2]).contains(QStringLiteral("Carl Ceder")));

    // a printer that is not there: said before anything is stored
    f->cb_drucker->setCurrentText(QStringLiteral("Gibt es nicht"));
    f->ed_kunde->setText(QStringLiteral("11"));
    f->ed_brieftitel->setText(QStringLiteral("Nachricht"));
    f->me_brieftext->setPlainText(QStringLiteral("Text"));
    // The active tab decides between a single and a mass letter. Ticking customers had switched
    // it, so it is set back for this single letter.
    f->pc_variante->setCurrentWidget(f->ts_kunde);
    prompts->Expect(QStringLiteral("Der Drucker \"Gibt es nicht\" ist nicht vorhanden."));
    f->btn_briefdruckenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    // The two rows are "Einladung" and "Rundschreiben"; the refused "Nachricht" did not add a
    // third.
    EXPECT_EQ(CountRows(Db(), "Kundenbriefe"), 2);
}

// The limit for the second question is 360 days, not a calendar year. Counted back from 15 June
// 2026, 359 days give 21.06.2025 and ask twice, while 360 days give 20.06.2025 and ask once.
TEST_P(KundenbriefeFormTest, DeletingOldLettersAsksTwiceWithinAYear) {
    struct Case {
        int tage;
        int fragen;
    } cases[] = {{359, 2}, {360, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tage);
        f->ed_briefeloeschen->setText(Now().date().addDays(-c.tage).toString(QStringLiteral("dd.MM.yyyy")));
        prompts->Expect(QStringLiteral("Briefe wirklich löschen ?"), mrYes);
        if (c.fragen == 2)
            prompts->Expect(QStringLiteral("Briefe die nicht älter als ein Jahr sind"), mrYes);
        // The closing message appears even though this test has stored no letter that could be
        // deleted.
        prompts->Expect(QStringLiteral("Daten wurden gelöscht."));
        f->btn_briefeloeschenClick();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    // Well formed, but a day that does not exist. It is turned down before any confirmation is
    // asked.
    f->ed_briefeloeschen->setText(QStringLiteral("31.02.2026"));
    prompts->Expect(QStringLiteral("kein gültiges Datum!"));
    f->btn_briefeloeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}
TEST_P(KundenbriefeFormTest, TheGroupChoiceAndTheSearchTextNarrowTheCustomerList) {
    InsertRow(Db(), "Kundengruppen", {{"Kundengruppe", 5}, {"Name_KG", "Handel"}});
    InsertRow(Db(), "Kundenstamm", {{"Firma", 1}, {"Kunde", 13}, {"Name_KU", "Dora Eibe"}, {"Kundengruppe", 5}, {"Suchbegriff", "EIBE"}});
    // Belongs to firm 2 and shares group 5 with customer 13, so it would show up if the list
    // filtered by group but not by firm.
    InsertRow(Db(), "Kundenstamm", {{"Firma", 2}, {"Kunde", 14}, {"Name_KU", "Fremde Firma"}, {"Kundengruppe", 5}});
    delete f;
    f = new Tfrm_kundenbriefe;
    // Collects the customer numbers from column 1 and passes over hidden rows, so it gives what
    // the user sees whether a filter hides rows or reloads them.
    auto sichtbar = [&] {
        QStringList out;
        for (int r = 0; r < f->gr_kunden->rowCount(); ++r)
            if (!f->gr_kunden->isRowHidden(r))
                out << f->gr_kunden->item(r, 1)->text();
        return out;
    };
    // "Alle Gruppen" comes first, followed by the two groups "Standard" and "Handel".
    ASSERT_EQ(f->ed_kundengruppe_re->count(), 3);
    EXPECT_EQ(f->ed_kundengruppe_re->currentText(), QStringLiteral("Alle Gruppen"));
    EXPECT_EQ(sichtbar(), (QStringList{"10", "11", "12", "13"}));

    // Ticked on purpose before the group changes: the check below shows that the tick does not
    // survive the change, so no customer outside the new choice stays selected unnoticed.
    f->gr_kundenCellClick(0, 0);
    f->ed_kundengruppe_re->setCurrentIndex(f->ed_kundengruppe_re->findText(QStringLiteral("Handel")));
    // Setting the index in code does not close a drop-down list, so the handler is called by hand.
    // The search field further down needs no such call, as it filters when its text changes.
    f->ed_kundengruppe_reCloseUp();
    EXPECT_EQ(sichtbar(), QStringList{"13"});
    EXPECT_EQ(f->gr_kunden->item(0, 0)->checkState(), Qt::Unchecked);

    f->ed_kundengruppe_re->setCurrentIndex(0);
    f->ed_kundengruppe_reCloseUp();
    // Of the four search words AHORN, BIRKE, CEDER and EIBE only BIRKE contains these letters.
    f->ed_finden->setText(QStringLiteral("ir"));  // anywhere in the search word, in any case
    EXPECT_EQ(sichtbar(), QStringList{"11"});
    f->ed_finden->clear();
    EXPECT_EQ(sichtbar().size(), 4);
}

// A firm that never made a customer group still writes mass letters: "Alle Gruppen" lists every customer,
// also one whose group was never set.
TEST_P(KundenbriefeFormTest, WithoutAnyGroupAllGroupsListsEveryCustomer) {
    // Customers 10 and 12 now refer to group 0, which no longer exists, and customer 11 has no
    // group at all. A query that joined the groups strictly would lose all three.
    TQuery(Db(), QStringLiteral("delete from Kundengruppen")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Kundenstamm set Kundengruppe = null where Kunde = 11")).ExecSQL();
    delete f;
    f = new Tfrm_kundenbriefe;
    ASSERT_EQ(f->ed_kundengruppe_re->count(), 1);
    EXPECT_EQ(f->ed_kundengruppe_re->currentText(), QStringLiteral("Alle Gruppen"));
    ASSERT_EQ(f->gr_kunden->rowCount(), 3);
    QStringList kunden;
    for (int r = 0; r < 3; ++r)
        kunden << f->gr_kunden->item(r, 1)->text();
    EXPECT_EQ(kunden, (QStringList{"10", "11", "12"}));
    f->btn_alleanhakenClick();
    EXPECT_EQ(f->pc_variante->currentWidget(), f->ts_gewaehlte);
}

TEST_P(KundenbriefeFormTest, ATypedCustomerIsResolvedByNumberOrSearchWord) {
    // The cases differ in what remains in the field: a search word is replaced by the number found
    // or cleared if nothing matches, whereas an unknown number stays. "0" counts as no customer
    // and brings no message.
    struct Case {
        const char* eingabe;
        const char* meldung;  // nullptr: none
        const char* kunde;    // the field afterwards
        const char* name;
    } cases[] = {
        {"12", nullptr, "12", "Carl Ceder"},
        {"bir", nullptr, "11", "Berta Birke"},  // the search word's beginning
        {"zzz", "Keine gültige Kundeneingabe oder\nkein Kunde unter diesem Suchbegriff", "", "kein Kunde angeführt"},
        {"99", "eingegebener Kunde wurde nicht gefunden", "99", "kein Kunde angeführt"},
        {"0", nullptr, "0", "kein Kunde angeführt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eingabe);
        // Emptied for each case, because only an untitled letter takes over the customer's name.
        f->ed_brieftitel->clear();
        f->ed_kunde->setText(QString::fromUtf8(c.eingabe));
        if (c.meldung)
            prompts->Expect(QString::fromUtf8(c.meldung));
        f->ed_kundeExit();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(f->ed_kunde->text(), QString::fromUtf8(c.kunde));
        EXPECT_EQ(f->ed_kunde_name->text(), QString::fromUtf8(c.name));
        const bool gefunden = QString::fromUtf8(c.name) != QStringLiteral("kein Kunde angeführt");
        // The postcode was seeded as " 8010 " and has to be trimmed before it is joined with the
        // town. Without a customer the line is emptied, so nothing remains from the case before.
        EXPECT_EQ(f->lbl_plz_ort->text(), gefunden ? QStringLiteral("8010 Graz") : QString());
        // A found customer names an untitled letter.
        EXPECT_EQ(f->ed_brieftitel->text(), gefunden ? QString::fromUtf8(c.name) : QString());
    }
    // as the address block names the customer: salutation and title apart from the name
    TQuery(Db(), QStringLiteral("update Kundenstamm set Anrede = 'Frau', Titel = 'Mag.' where Kunde = 11")).ExecSQL();
    f->ed_brieftitel->clear();
    f->ed_kunde->setText(QStringLiteral("11"));
    f->ed_kundeExit();
    EXPECT_EQ(f->ed_brieftitel->text(), QStringLiteral("Frau Mag. Berta Birke"));
    // a title already given stays
    f->ed_kunde->setText(QStringLiteral("12"));
    f->ed_kundeExit();
    EXPECT_EQ(f->ed_brieftitel->text(), QStringLiteral("Frau Mag. Berta Birke"));
}

TEST_P(KundenbriefeFormTest, TheLookUpOpensTheCustomerMasterWhichHandsTheCustomerBack) {
    RegisterKundenbriefe();
    TAufrufKontext code = akKeiner;
    QString nummer;
    // Takes the place of the customer master and only records the call, so the test sees which
    // context code and number the form passes on.
    RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"), [&](TAufrufKontext c, const QString& n) {
        code = c;
        nummer = n;
    });
    f->ed_kunde->setText(QStringLiteral("11"));
    f->ed_kundeButtonClick();
    EXPECT_EQ(code, akKundenbrief);
    EXPECT_EQ(nummer, QStringLiteral("11"));
    // Plays the way back: the customer handed over under the same context code lands in the open
    // form, number and address together.
    EXPECT_EQ(UebergebeKunde(akKundenbrief, {1, 12, QStringLiteral("Carl Ceder"), QStringLiteral("Waldweg 1"), QStringLiteral("8010 Graz")}),
              TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(f->ed_kunde->text(), QStringLiteral("12"));
    EXPECT_EQ(f->ed_kunde_name->text(), QStringLiteral("Carl Ceder"));
    EXPECT_EQ(f->lbl_strasse->text(), QStringLiteral("Waldweg 1"));
    EXPECT_EQ(f->lbl_plz_ort->text(), QStringLiteral("8010 Graz"));
    delete f;
    // Keeps TearDown from deleting the form a second time.
    f = nullptr;
    // With the form closed nobody takes the customer.
    EXPECT_EQ(UebergebeKunde(akKundenbrief, {1, 12, {}, {}, {}}), TUebergabeErgebnis::Abgelehnt);
    // The opener refers to the local variables code and nummer, which end with this test, so both
    // registrations are emptied before it returns.
    RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"), {});
    RegisterKundeZiel(akKundenbrief, {});
}

TEST_P(KundenbriefeFormTest, FormattingFromTheBarIsStoredWithTheLetter) {
    f->ed_kunde->setText(QStringLiteral("10"));
    f->ed_brieftitel->setText(QStringLiteral("Angebot"));
    f->me_brieftext->setPlainText(QStringLiteral("Wichtig"));
    // The bar formats the selection, so the text has to be selected before the button is clicked.
    f->me_brieftext->selectAll();
    f->tb_format->btn_fett->click();
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    const QString text = KundenbriefLesen(1, Db()).BriefText;
    // The letter is stored as HTML, where bold shows as this style. Only fragments are compared
    // because the markup around them is not of interest here.
    EXPECT_TRUE(text.contains(QStringLiteral("font-weight:700"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wichtig")));
}

// Saved as "Gruss" then "Anfang" but listed by name, so row 0 is "Anfang" and row 1 the formatted
// "Gruss" that the test picks.
TEST_P(KundenbriefeFormTest, ATemplateOrAStoredLetterReplacesTheTextButNotNumberTitleOrRecipient) {
    VorlageSpeichern(QStringLiteral("Gruss"), QStringLiteral("<p>Mit <b>freundlichen</b> Grüßen</p>"), QStringLiteral("anna"), Now(), Db());
    VorlageSpeichern(QStringLiteral("Anfang"), QStringLiteral("Sehr geehrte Damen und Herren"), QStringLiteral("anna"), Now(), Db());
    bool gezeigt = false;
    // The timer fires once the picker runs its own event loop inside btn_vorlageClick. If the list
    // is not as expected, the dialog must still be closed, or that call would never return.
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<Tfrm_briefvorlagenauswahl*>(QApplication::activeModalWidget());
        gezeigt = p != nullptr;
        if (!p || p->gr_vorlagen->rowCount() != 2) {
            ADD_FAILURE() << "the picker does not list the two templates";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_EQ(p->gr_vorlagen->item(0, 0)->text(), QStringLiteral("Anfang"));
        p->gr_vorlagen->selectRow(1);
        p->btn_uebergebenClick();
    });
    f->btn_vorlageClick();
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(f->me_brieftext->toPlainText(), QStringLiteral("Mit freundlichen Grüßen"));

    f->ed_kunde->setText(QStringLiteral("10"));
    f->ed_brieftitel->setText(QStringLiteral("Erster"));
    prompts->Expect(QStringLiteral("Brief wurde gespeichert!"));
    f->btn_speichernClick();
    // Starts a fresh letter, so that "Zweiter" is not written over the stored "Erster".
    f->btn_neuClick();
    f->ed_kunde->setText(QStringLiteral("12"));
    f->ed_brieftitel->setText(QStringLiteral("Zweiter"));
    f->me_brieftext->setPlainText(QStringLiteral("wird ersetzt"));
    f->pc_kundenbriefe->setCurrentWidget(f->ts_uebersicht);
    // Only "Erster" has been saved, so the overview holds one row; "Zweiter" exists in the entry
    // fields alone.
    ASSERT_EQ(f->gr_angebote->rowCount(), 1);
    f->gr_angebote->selectRow(0);
    prompts->Expect(QStringLiteral("Brieftext wirklich an Erfassung übergeben?"), mrNo);
    f->btn_brieftext_uebergebenClick();
    EXPECT_EQ(f->me_brieftext->toPlainText(), QStringLiteral("wird ersetzt"));
    prompts->Expect(QStringLiteral("Brieftext wirklich an Erfassung übergeben?"), mrYes);
    f->btn_brieftext_uebergebenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(f->pc_kundenbriefe->currentWidget(), f->ts_briefeschreiben);
    EXPECT_EQ(f->me_brieftext->toPlainText(), QStringLiteral("Mit freundlichen Grüßen"));
    // Still without a number: the text was copied, but the form did not switch to editing the
    // letter it came from.
    EXPECT_TRUE(f->ed_briefnummer->text().isEmpty());
    EXPECT_EQ(f->ed_brieftitel->text(), QStringLiteral("Zweiter"));
    EXPECT_EQ(f->ed_kunde->text(), QStringLiteral("12"));
}

// Saved in the order Beta, Alpha, Gamma, the letters get rising numbers, so newest first reads
// Gamma, Alpha, Beta. That differs from both alphabetical orders, which makes each click visible.
TEST_P(KundenbriefeFormTest, OverviewTitlesSortAscendingThenDescendingExceptTheKind) {
    for (const char* titel : {"Beta", "Alpha", "Gamma"}) {
        TKundenbrief b;
        b.ZeitStempel = Now();
        b.Brieftitel = QString::fromLatin1(titel);
        b.Firma = 1;
        b.BriefText = QStringLiteral("x");
        b.Variante = b.Brieftitel == QLatin1String("Alpha") ? 1 : 0;
        KundenbriefSpeichern(b, QStringLiteral("anna"), Now(), Db());
    }
    f->pc_kundenbriefe->setCurrentWidget(f->ts_uebersicht);
    auto titel = [&] {
        QStringList out;
        for (int r = 0; r < f->gr_angebote->rowCount(); ++r)
            out << f->gr_angebote->item(r, 1)->text();
        return out;
    };
    EXPECT_EQ(titel(), (QStringList{"Gamma", "Alpha", "Beta"}));  // newest number first
    // Emitting the header's signal has the effect of a click on the column title without any mouse
    // event; 1 is the title column, 2 the kind.
    Q_EMIT f->gr_angebote->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(titel(), (QStringList{"Alpha", "Beta", "Gamma"}));
    Q_EMIT f->gr_angebote->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(titel(), (QStringList{"Gamma", "Beta", "Alpha"}));
    Q_EMIT f->gr_angebote->horizontalHeader()->sectionClicked(2);  // the kind is not sortable
    EXPECT_EQ(titel(), (QStringList{"Gamma", "Beta", "Alpha"}));
    Q_EMIT f->gr_angebote->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(titel(), (QStringList{"Alpha", "Beta", "Gamma"}));
}

TEST_P(KundenbriefeFormTest, AnotherPrinterStartsOnA4WithOneCopy) {
    // Both values are moved away from A4 and one copy first, otherwise the reset could not be told
    // from the initial state.
    f->ed_anzahl->setValue(4);
    f->cb_papier->setCurrentText(QStringLiteral("Letter"));
    f->cb_drucker->setCurrentText(kPdfDateiDrucker);
    f->cb_druckerChange();
    EXPECT_EQ(f->cb_papier->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(f->ed_anzahl->value(), 1);
}
} // namespace

// A TEST_P runs only for the values given here. The dialect is the parameter, SQLite is the one
// value, and DialectParamName supplies the ending of the test names.
INSTANTIATE_TEST_SUITE_P(Dialekte, KundenbriefeFormTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

/*
 * Drives the maintenance form as a user would: it opens a page, sets texts and rights, clicks,
 * then checks widgets, files, the session and the messages shown. The fixture opens a fresh
 * database and a stopped clock before the form is built, and takes them down in reverse order
 * afterwards. Dialogs run inside the click that raises them, so their answers are queued in
 * prompts beforehand, and an empty queue at the end shows that the queued messages appeared. Help
 * pages, opened files and the report designer are caught by recorders, so a test compares paths
 * and starts no outside program.
 */
#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/rules/tabellenexport.h"
#include "core/ui/controls.h"
#include "core/ui/frm_exportassistent.h"
#include "shell/frm_wartungen.h"
#include "shell/sqlkonsole.h"
#include "shell/wartung.h"
#include "support/hilfeseiten.h"
#include "support/rulesdb.h"
#include "support/wennmodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

// The maintenance form over an embedded database.
class FrmWartungenTest : public RulesDbTest {
protected:
    // Grants all rights first, so a test takes away just the right it is about. The clock must
    // stand before the form is built, because the form's default dates depend on it.
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base class returns from that function alone; without this check the rest
        // of the set-up would run without a usable database.
        if (IsSkipped())
            return;
        GrantAllRights();
        Session().CommandLineIniMode = true;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    }
    // Runs after a skipped set-up too, when form and clock are both null, which delete and reset
    // accept. The form goes first because it still uses the database and the clock.
    void TearDown() override {
        delete form.data();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // Picks the page before showing the form; an empty name asks for no particular page. Call it
    // once per test: a second call would overwrite the pointer, and TearDown would no longer
    // delete the first form.
    Tfrm_wartungen* Oeffnen(const QString& seite = QString()) {
        form = new Tfrm_wartungen();
        form->ZeigeSeite(seite);
        form->show();
        return form;
    }
    std::unique_ptr<FixedClock> uhr;
    // Becomes null by itself if the form is destroyed during a test, so TearDown can't delete it
    // twice.
    QPointer<Tfrm_wartungen> form;
};

TEST_P(FrmWartungenTest, PagesFollowTheRightsAndTheShowingFillsItsDefaults) {
    // Taken away before opening, since the tab states are checked straight after the form is
    // shown.
    Session().UserRights[brSQL_Ausfuehren] = false;
    Oeffnen(QStringLiteral("ts_datenwartung"));
    EXPECT_EQ(form->pc->currentWidget(), form->ts_datenwartung);
    EXPECT_TRUE(form->btn_initialisieren->isVisible());
    EXPECT_FALSE(form->pc->isTabEnabled(form->pc->indexOf(form->ts_sql)));
    EXPECT_TRUE(form->pc->isTabEnabled(form->pc->indexOf(form->ts_kassenbeschleunigen)));
    // Ninety days before the fixed 15.06.2024: 15 days of June, 31 of May and 30 of April make 76,
    // and 14 more lead from 31 March to 17 March.
    EXPECT_EQ(form->ed_beschleunigen->text(), QStringLiteral("17.03.2024"));
    EXPECT_EQ(form->ed_sicherungsort->text(), ProgramPath(QStringLiteral("Sicherungen")));
    // Changes the page through the tab widget instead of ZeigeSeite, so the form has to react to
    // the change itself to hide the button and open the log query.
    form->pc->setCurrentWidget(form->ts_protokoll);
    EXPECT_FALSE(form->btn_initialisieren->isVisible());
    EXPECT_TRUE(form->qry_protokoll->Active());
    EXPECT_EQ(form->btn_loeschen.size(), 9);

    // Closing hands the backup folder (without its quotes) to the session.
    form->ed_sicherungsort->setText(QStringLiteral("\"/daten/sicher\""));
    form->reject();
    EXPECT_EQ(Session().BackupFolder, QStringLiteral("/daten/sicher"));
}

// Help opens the topic of the page in front, or the start page with the browser setting.
TEST_P(FrmWartungenTest, HelpOpensThePagesTopicOrTheStartPage) {
    THilfeSeitenTest hilfe({"index", "160", "170", "190", "200", "180"});
    // A reference to the recorder's own list, so clearing it below starts the second half with
    // nothing recorded.
    QStringList& geoeffnet = hilfe.geoeffnet;
    Oeffnen();
    Session().HelpInBrowser = false;
    // Walks the pages in tab order, which makes the expected list depend on that order. Six pages
    // give five topics: the first and the last share 160.
    for (int i = 0; i < form->pc->count(); ++i) {
        form->pc->setCurrentIndex(i);
        form->btn_helpClick();
    }
    EXPECT_EQ(geoeffnet, (QStringList{QStringLiteral("160.html"), QStringLiteral("170.html"), QStringLiteral("190.html"),
                                      QStringLiteral("200.html"), QStringLiteral("180.html"), QStringLiteral("160.html")}));
    geoeffnet.clear();
    // The last page is still in front and would give 160.html; the setting overrides it.
    Session().HelpInBrowser = true;
    form->btn_helpClick();
    EXPECT_EQ(geoeffnet, QStringList{QStringLiteral("index.html")});
}

// "Datenbank prüfen" on the backup page checks the open database now and says how it is.
TEST_P(FrmWartungenTest, TheCheckButtonChecksTheOpenDatabase) {
    Oeffnen(QStringLiteral("ts_datenbank_sichern"));
    prompts->Expect(kDatenbankInOrdnung);
    form->btn_pruefen->click();
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The backup folder the form proposes is made on the first backup; a typed one that is missing is made only
// when the user agrees, since a mistyped path would otherwise collect backups where nobody looks.
TEST_P(FrmWartungenTest, AMissingBackupFolderIsMadeWhenProposedOrAgreedTo) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database is backed up as a file";
    Oeffnen(QStringLiteral("ts_datenbank_sichern"));
    // Must hold before the click, or the archive found later would not prove that the backup made
    // the folder.
    ASSERT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("Sicherungen"))));
    prompts->Expect(QStringLiteral("Sicherungskopie wurde erstellt."));
    form->btn_sichern->click();
    EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList({QStringLiteral("*.cab")}, QDir::Files).size(), 1);

    const QString getippt = home->file(QStringLiteral("extern/sicher"));
    form->ed_sicherungsort->setText(getippt);
    // Answering no ends the attempt: no success message is queued, and the folder must still be
    // missing. The same path is then tried again with yes.
    prompts->Expect(QStringLiteral("Ablageort existiert nicht!\r\rSoll der Ordner"), mrNo);
    form->btn_sichern->click();
    EXPECT_FALSE(QFileInfo::exists(getippt));
    prompts->Expect(QStringLiteral("Ablageort existiert nicht!\r\rSoll der Ordner"), mrYes);
    prompts->Expect(QStringLiteral("Sicherungskopie wurde erstellt."));
    form->btn_sichern->click();
    EXPECT_EQ(QDir(getippt).entryList({QStringLiteral("*.cab")}, QDir::Files).size(), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(FrmWartungenTest, ShiftF3ShowsTheWriteModeToTheAdministratorOnly) {
    Oeffnen(QStringLiteral("ts_sql"));
    EXPECT_TRUE(form->btn_ausfuehren->isVisible());
    EXPECT_FALSE(form->btn_update->isVisible());
    EXPECT_FALSE(form->cb_live->isVisible());
    form->ShiftF3();
    EXPECT_TRUE(form->btn_update->isVisible());
    EXPECT_TRUE(form->cb_live->isVisible());
    form->ShiftF3();
    EXPECT_FALSE(form->btn_update->isVisible());
    // The write mode is off at this point, so a plain toggle would show the button. That it stays
    // hidden proves the right is read at each key press, not just when the form opens.
    Session().UserRights[brBenutzerrechte] = false;
    form->ShiftF3();
    EXPECT_FALSE(form->btn_update->isVisible());

    // The grid is editable only with the write mode on, over one table.
    Session().UserRights[brBenutzerrechte] = true;
    form->ShiftF3();
    // Runs the text the form opened with, as the test has set none yet. Showing the write mode
    // alone leaves the grid read-only; ticking cb_live unlocks it without running the query again.
    form->btn_ausfuehrenClick();
    EXPECT_EQ(form->gr_sql->editTriggers(), QAbstractItemView::NoEditTriggers);
    form->cb_live->setChecked(true);
    EXPECT_NE(form->gr_sql->editTriggers(), QAbstractItemView::NoEditTriggers);

    form->me_befehl->setPlainText(QStringLiteral("select * from GibtEsNicht"));
    prompts->Expect(QStringLiteral("SQL Error "));
    form->btn_ausfuehrenClick();
    // The condition matches no row, so a real write command runs without changing the log. It goes
    // through btn_updateClick because the plain run button accepts reading statements only.
    form->me_befehl->setPlainText(QStringLiteral("delete from Protokoll where 1 = 0"));
    prompts->Expect(QStringLiteral("Befehl ausgeführt"));
    form->btn_updateClick();
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A select with more rows than the console shows: the grid holds the first ones and the page says so; a
// smaller result clears the note.
TEST_P(FrmWartungenTest, TheConsoleSaysWhenItShowsOnlyTheFirstRows) {
    SetKonsolenGrenzen(2, 0);
    // Puts the limits back however the test is left, so the tiny row limit doesn't reach later
    // tests.
    struct TGrenzen {
        ~TGrenzen() { SetKonsolenGrenzen(0, 0); }
    } grenzen;
    // Three rows against a limit of two: the smallest result that has to be cut.
    for (int land = 1; land <= 3; ++land)
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), land}, {QStringLiteral("Name_LA"), QStringLiteral("L%1").arg(land)}});
    Oeffnen(QStringLiteral("ts_sql"));
    form->me_befehl->setPlainText(QStringLiteral("select * from Laender"));
    form->btn_ausfuehrenClick();
    EXPECT_EQ(form->qry_ausfuehren->RecordCount(), 2);
    const QString ersteZwei = QStringLiteral("Die Abfrage liefert mehr Zeilen; gezeigt werden die ersten 2 Zeilen.");
    EXPECT_EQ(form->lbl_zeilen->text(), ersteZwei);
    // a text refused before it runs leaves those rows, and their note with them
    form->me_befehl->setPlainText(QStringLiteral("delete from Laender"));
    prompts->Expect(QStringLiteral("Die SQL-Konsole liest nur Daten!"));
    form->btn_ausfuehrenClick();
    EXPECT_EQ(form->qry_ausfuehren->RecordCount(), 2);
    EXPECT_EQ(form->lbl_zeilen->text(), ersteZwei);
    // one the server refuses has emptied the grid: no note is left
    form->me_befehl->setPlainText(QStringLiteral("select * from GibtEsNicht"));
    prompts->Expect(QStringLiteral("SQL Error "));
    form->btn_ausfuehrenClick();
    EXPECT_FALSE(form->qry_ausfuehren->Active());
    EXPECT_EQ(form->lbl_zeilen->text(), QString());
    EXPECT_EQ(prompts->Remaining(), 0);
    // Brings the note back first; after the failed select it is already empty, and the one-row
    // result below would have nothing to clear.
    form->me_befehl->setPlainText(QStringLiteral("select * from Laender"));
    form->btn_ausfuehrenClick();
    EXPECT_EQ(form->lbl_zeilen->text(), ersteZwei);
    form->me_befehl->setPlainText(QStringLiteral("select * from Laender where Land = 1"));
    form->btn_ausfuehrenClick();
    EXPECT_EQ(form->qry_ausfuehren->RecordCount(), 1);
    EXPECT_EQ(form->lbl_zeilen->text(), QString());
}

// A select cut by the console's limits, exported through the export wizard: it proposes text without a title line
// into "Sonstiges/SMExport.TXT" and offers every format of the program's wizard; afterwards the page says how many
// rows went into which file and that the select was cut (rows left out, a value cut with its mark), in each format.
TEST_P(FrmWartungenTest, TheConsolesExportOffersTheWizardsFormatsAndSaysWhatItWroteAndThatTheSelectWasCut) {
    // Two rows at most, and ten characters per value.
    SetKonsolenGrenzen(2, 0, 0, 10);
    struct TGrenzen {
        ~TGrenzen() { SetKonsolenGrenzen(0, 0); }
    } grenzen;
    // Only the first name is too long: "Land mit langem Namen" has 21 characters and is cut to
    // "Land mit l". The order by in the select keeps it in row 0, where the grid check looks for
    // it.
    for (int land = 1; land <= 3; ++land)
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{QStringLiteral("Land"), land}, {QStringLiteral("Name_LA"), land == 1 ? QStringLiteral("Land mit langem Namen") : QStringLiteral("L%1").arg(land)}});
    Oeffnen(QStringLiteral("ts_sql"));
    form->me_befehl->setPlainText(QStringLiteral("select Land, Name_LA from Laender order by Land"));
    form->btn_ausfuehrenClick();
    ASSERT_EQ(form->qry_ausfuehren->RecordCount(), 2);
    EXPECT_TRUE(form->lbl_zeilen->text().contains(kKonsoleWerteGekuerzt.arg(QStringLiteral("10")))) << form->lbl_zeilen->text().toStdString();
    // the grid shows the cut value's beginning with its whole length
    EXPECT_EQ(form->gr_sql->model()->index(0, 1).data().toString(), QStringLiteral("Land mit l") + kKonsoleGekuerzt.arg(QStringLiteral("21"), QStringLiteral("Zeichen")));
    struct TFall {
        TExportFormat Format;
        const char* Endung;
    };
    // Each round opens a new wizard, which must propose text again even after another format was
    // exported. Choosing a format also has to change the proposed file's ending, as the expected
    // path shows.
    for (const TFall& f : {TFall{TExportFormat::Text, ".TXT"}, TFall{TExportFormat::Excel, ".xlsx"}, TFall{TExportFormat::Html, ".html"}}) {
        SCOPED_TRACE(f.Endung);
        const QString datei = QDir(ProgramPath(QStringLiteral("Sonstiges"))).filePath(QStringLiteral("SMExport") + QLatin1String(f.Endung));
        // Removes a leftover, so that finding the file later proves this round wrote it.
        QFile::remove(datei);
        // Set up before the export click, because that click blocks in the modal wizard and this
        // function operates it from inside. The flag gesehen tells afterwards whether the wizard
        // came up at all.
        WennModal<Tfrm_exportassistent> wizard([&](Tfrm_exportassistent* d) {
            QStringList formate;
            // Button returns null past the last entry, which ends the loop.
            for (int i = 0; d->rg_format->Button(i); ++i)
                formate << d->rg_format->Button(i)->text();
            EXPECT_EQ(formate, ExportFormatNamen());
            EXPECT_EQ(d->rg_format->ItemIndex(), int(TExportFormat::Text));
            EXPECT_EQ(QDir::fromNativeSeparators(d->ed_datei->text()), TextExportPfad());
            EXPECT_FALSE(d->cb_titelzeile->isChecked());
            d->rg_format->Button(int(f.Format))->click();
            d->btn_exportieren->click();
        });
        prompts->Expect(kKonsoleExportiert.arg(QStringLiteral("2"), QDir::toNativeSeparators(datei)));
        form->btn_exportClick();
        EXPECT_TRUE(wizard.gesehen);
        // Stops the test here if the message is missing, since the next line reads the last one
        // seen.
        ASSERT_EQ(prompts->Remaining(), 0);
        const QString meldung = prompts->seen.last().text;
        EXPECT_TRUE(meldung.contains(kKonsoleExportZeilenFehlen.arg(QStringLiteral("2")))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(kKonsoleExportWerteGekuerzt.arg(QStringLiteral("10")))) << meldung.toStdString();
        ASSERT_TRUE(QFile::exists(datei));
        if (f.Format == TExportFormat::Text) {
            // Windows-1252, CR LF, no title line; the cut value with its mark
            const QByteArray text = LiesDatei(datei);
            // Two rows, each with its own line end; a title line would make it three. The file
            // then has to start with the value 1 of the first row.
            EXPECT_EQ(text.count("\r\n"), 2) << text.toStdString();
            EXPECT_TRUE(QString::fromLatin1(text).startsWith(QStringLiteral("1;")));
            // The byte FC is "ü" in Windows-1252; in UTF-8 it would be two bytes and the search
            // would fail.
            EXPECT_TRUE(text.contains("[21 Zeichen, gek\xFCrzt]")) << text.toStdString();
        }
    }
}

TEST_P(FrmWartungenTest, TheDepExportSaysWhenThereIsNothingAndOpensTheFileOtherwise) {
    Oeffnen(QStringLiteral("ts_sql"));
    QStringList geoeffnet;
    // Records the path instead of opening the file in another program.
    form->DateiOeffnen = [&](const QString& datei) { geoeffnet << datei; };
    // No chooses the other DEP, which is empty here: the user is told so, and neither a file nor
    // an opened program may follow.
    prompts->Expect(QStringLiteral("Ja = GASTRO DEP"), mrNo);
    prompts->Expect(kDepKeineDaten);
    form->btn_dep_exportClick();
    EXPECT_TRUE(geoeffnet.isEmpty());
    EXPECT_FALSE(QFile::exists(DepExportPfad()));

    InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
              {{QStringLiteral("ID_Barverkaufspositionen"), 1}, {QStringLiteral("Firma"), 1},
               {QStringLiteral("Erfassung"), QDateTime(QDate(2024, 1, 2), QTime(9, 0))}});
    prompts->Expect(QStringLiteral("Ja = GASTRO DEP"), mrYes);
    form->btn_dep_exportClick();
    EXPECT_EQ(geoeffnet, QStringList{DepExportPfad()});
    EXPECT_TRUE(DepExportPfad().startsWith(ProgramFolder()));
    // The export leaves its select in the console's editor; true stands for the gastro variant
    // chosen with yes.
    EXPECT_EQ(form->me_befehl->toPlainText(), DepExportSql(true));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(FrmWartungenTest, RestoringATemplateTakesTheOriginalAndNeverLosesTheUsersFile) {
    const QString benutzer = ReportTemplatePath(QStringLiteral("EpsonKuechenBon.rtm"));
    const QString original = ReportOriginalPath(QStringLiteral("EpsonKuechenBon.rtm"));
    // The two texts differ in the report name, so the file's content tells which version is in
    // place.
    const QByteArray geaendert("<report name=\"geaendert\"><page paper=\"A4\"/></report>");
    const QByteArray ausgeliefert("<report name=\"rp_kuechenbon\"><page paper=\"A4\"/></report>");
    SchreibeDatei(benutzer, geaendert);
    Oeffnen(QStringLiteral("ts_reports"));
    EXPECT_EQ(form->cb_reports->count(), 24);

    // The question comes before the check for a selection, so both messages appear even with no
    // report chosen.
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    prompts->Expect(QStringLiteral("kein Report ausgewählt!"));
    form->btn_originalClick();

    form->cb_reports->setCurrentIndex(form->cb_reports->findText(QStringLiteral("Küchenbon")));
    // The original doesn't exist yet: the restore must fail and leave the user's changed file byte
    // for byte as it was.
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Wiederherstellung mißlungen!"));
    form->btn_originalClick();
    EXPECT_EQ(LiesDatei(benutzer), geaendert);

    SchreibeDatei(original, ausgeliefert);
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Original wurde wiederhergestellt!"));
    form->btn_originalClick();
    EXPECT_EQ(LiesDatei(benutzer), ausgeliefert);

    QString imDesigner;
    // The designer has to get the user's copy, not the shipped original.
    form->DesignerOeffnen = [&](const QString& datei) { imDesigner = datei; };
    form->btn_designerClick();
    EXPECT_EQ(imDesigner, benutzer);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Runs the tests with SQLite alone; a further dialect added here would meet the skip in the backup
// test.
INSTANTIATE_TEST_SUITE_P(Dialekte, FrmWartungenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

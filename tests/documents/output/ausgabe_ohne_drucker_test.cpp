// A workstation without a printer: delivery notes and invoices go out by mail or through the "PDF-Datei"
// printer and are stored; "Drucken" to a printer that is not there says so before anything is stored.
#include "../../core/report/report_test_util.h"
#include "core/data/query.h"
#include "core/report/report.h"
#include "core/rules/mail.h"
#include "core/ui/controls.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_ls.h"
#include "documents/entry/frm_artikelpositionen_re.h"
#include "documents/output/dm_rechnungen.h"
#include "documents/output/output_instances.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegmail.h"
#include "lieferschein_testdaten.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

namespace {

// Works the editor's form through its fields and button handlers and reads back what went out:
// mail attachments inside the dialog callback, PDF files through the path in the status line. The
// form belongs to the test and is deleted by hand, since a QPointer does not own its object.
class AusgabeOhneDruckerTest : public LieferscheinDbTest {
protected:
    void SetUp() override {
        LieferscheinDbTest::SetUp();
        // The invoice template has to lie in the report folder before an invoice can be laid out
        // from it.
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Rechnung.rtm"), ReportTemplatePath(QStringLiteral("Rechnung.rtm")));
        // The local tables live in a SQLite database of their own, apart from tdb, and SetLocalDb
        // makes it the one in use.
        lokal = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateLocalRulesTables(lokal->Db());
        SetLocalDb(lokal->Db());
        ASSERT_TRUE(MailOrdnerAnlegen());
        // The program's own mail dialog: the test reads the attachment the moment the mail would leave.
        vorherMail = SetMailDialog([this](const TMailNachricht& m) {
            // The text is extracted here, so the tests do not depend on the attachment still
            // existing afterwards. Each attachment adds one entry; a size of 1 therefore also
            // means one attachment.
            for (const QString& a : m.Anhaenge)
                mails << PdfText(a);
            return true;
        });
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        // The number rows carry no last number for firm 1 and the period, so the first stored
        // document of either kind gets number 1 and the next one 2.
        for (const char* tabelle : {"LieferscheinNummern", "RechnungsNummern"})
            InsertRow(Db(), QLatin1String(tabelle), {{"Firma", 1}, {"Periode", 20240101}});
        // Customer 10 becomes its own invoice recipient and gets the address that mailing needs.
        TQuery(Db(), QStringLiteral("update Kundenstamm set Rechnungsempfaenger = 10, EMail1 = 'huber@example.at' where Kunde = 10"))
            .ExecSQL();
        RegisterOutputInstances();
    }
    void TearDown() override {
        // The form goes first, while the databases and output routines it works with are still in
        // place.
        if (form)
            delete form.data();
        // These registrations live outside the fixture and would carry over into the next test.
        // The mail callback also captures this, so it must be gone before the fixture is.
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
        RegisterBelegMail({});
        SetMailDialog(vorherMail);
        TakeReportPdfDrucke();
        // The program lets go of the local database before lokal destroys it.
        SetLocalDb(QSqlDatabase());
        lokal.reset();
        LieferscheinDbTest::TearDown();
    }

    // Returns void because ASSERT_TRUE needs that; a failed assertion leaves this helper, not the
    // test that called it.
    void Zeige() {
        form = new Tfrm_artikelpositionen();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Three positions, each through its fields as the keyboard leaves them, the next row by "+ Position".
    template <class Seite>
    void DreiPositionen(TBelegSeite& s, Seite* seite, void (Seite::*artikelExit)(), void (Seite::*mengeExit)(),
                        void (Seite::*plus)()) {
        // The delivery-note and invoice pages name their handlers differently, so these come in as
        // member pointers while the shared fields come from TBelegSeite.
        const QStringList artikel{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
        for (int i = 0; i < artikel.size(); ++i) {
            // The first row is already open once the header is confirmed, so "+ Position" is
            // pressed twice for three rows and no empty fourth one is left.
            if (i > 0)
                (seite->*plus)();
            s.ed_artikel->setText(artikel[i]);
            // setText does not emit textEdited, so the signal is raised by hand to look like
            // typing.
            s.ed_artikel->textEdited(artikel[i]);
            (seite->*artikelExit)();
            // The quantities are 2, 3 and 4, a different one for each row.
            const QString menge = QString::number(i + 2);
            s.ed_menge->setText(menge);
            s.ed_menge->textEdited(menge);
            (seite->*mengeExit)();
        }
    }
    // The stored positions of one document.
    int Gespeichert(const char* spalte, int nummer) {
        // A column name cannot be bound as a parameter, so it is put into the text while the
        // number is bound. Rows without an article are not counted.
        TQuery q(Db(), QStringLiteral("select count(*) as n from Artikelpositionen where %1 = :n and Artikel <> ''")
                           .arg(QLatin1String(spalte)));
        q.Param(QStringLiteral("n"), nummer).Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    static void DreiZeilen(const QString& text) {
        // Only the codes A1 to A3 were entered; finding the names shows that the article data
        // reached the output.
        for (const char* name : {"Schraube M8", "Mutter M8", "Dichtring"})
            EXPECT_TRUE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
    }
    // The one file the "PDF-Datei" printer wrote, named in the status line after the save.
    QString PdfDerStatuszeile() const {
        const QString status = form->Status(1);
        // The marker is 7 characters long, so the path starts at i + 7. Without a marker the
        // result is empty and the callers' check for the file fails.
        const int i = status.indexOf(QStringLiteral(", PDF: "));
        return i < 0 ? QString() : status.mid(i + 7);
    }

    std::unique_ptr<TTestDatabase> lokal;
    // Becomes null by itself when the form is deleted, which is what the checks before each delete
    // rely on.
    QPointer<Tfrm_artikelpositionen> form;
    // The dialog that was set before SetUp; TearDown puts it back.
    TMailDialog vorherMail;
    QStringList mails;
};

// Each note on a fresh editor: "Drucken" to the missing default printer is refused before the save and keeps
// the rows; the same rows then go to the "PDF-Datei" printer; a second note goes out by mail.
TEST_P(AusgabeOhneDruckerTest, ADeliveryNoteGoesOutByMailOrAsPdfFileAndIsStored) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // The refusal depends on there being no default printer, so a machine that has one cannot run
    // this case.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    Tdm_lieferscheine dm;
    // Each call deletes the previous form together with its pages, so a page pointer from an
    // earlier call must not be used again; that is why ls is assigned anew below.
    auto neueNotiz = [&]() -> TLieferscheinSeite* {
        if (form)
            delete form.data();
        Zeige();
        auto* ls = form->findChild<TLieferscheinSeite*>();
        EXPECT_TRUE(ls);
        TBelegSeite& s = form->Seite(baLieferschein);
        // Setting the index is followed by the click handler, called directly, as for the other
        // controls here.
        ls->rg_auswahl_ls->SetItemIndex(0);
        ls->rg_auswahl_lsClick();
        // Set by hand, because without any printer the page would propose "PDF-Datei" itself and
        // the refusal would never come.
        s.cb_drucker->setEditText(QStringLiteral("Default"));
        ls->ed_kunde_ls->setText(QStringLiteral("10"));
        ls->ed_kunde_lsExit();
        // Confirming the header opens the footer panel, where the positions are entered.
        ls->btn_kopfok_stammkunde_lsClick();
        DreiPositionen(s, ls, &TLieferscheinSeite::ed_artikel_lsExit, &TLieferscheinSeite::ed_menge_lsExit,
                       &TLieferscheinSeite::btn_plus_lsClick);
        return ls;
    };

    TLieferscheinSeite* ls = neueNotiz();
    ASSERT_TRUE(ls);
    prompts->Expect(QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    // Printing and mailing share this handler; the button passed as sender decides which of the
    // two happens.
    ls->btn_lieferscheindruckenClick(ls->btn_lieferscheindrucken);
    EXPECT_EQ(prompts->Remaining(), 0);
    // The message also has to name the way out, the "PDF-Datei" printer.
    EXPECT_TRUE(prompts->SawText(QStringLiteral("\"PDF-Datei\"")));
    // No row at all shows that the refusal came before the save.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_TRUE(ls->pnl_fuss_ls->isEnabled());  // the rows stay for the next try

    EXPECT_TRUE(ReportPrinterNames().contains(QStringLiteral("PDF-Datei")));  // the printer box offers it
    form->Seite(baLieferschein).cb_drucker->setEditText(QStringLiteral("PDF-Datei"));
    ls->btn_lieferscheindruckenClick(ls->btn_lieferscheindrucken);
    // The refused attempt used up no number: the same three rows are now note 1.
    EXPECT_EQ(Gespeichert("Lieferschein_nr", 1), 3);
    const QString pdf = PdfDerStatuszeile();
    EXPECT_TRUE(form->Status(1).startsWith(QStringLiteral("Transaktion erfolgreich: Lieferschein Nr. 1 gespeichert, PDF: ")));
    EXPECT_TRUE(pdf.startsWith(QDir(ReportPdfDruckOrdner()).path())) << form->Status(1).toStdString();
    // Stops here if there is no file, since the text below is read from it.
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QString text = PdfText(pdf);
    DreiZeilen(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Lieferschein Nr.")));

    ls = neueNotiz();
    ASSERT_TRUE(ls);
    ls->btn_lieferscheindruckenClick(ls->btn_lieferschein_mailen);
    EXPECT_EQ(Gespeichert("Lieferschein_nr", 2), 3);
    // Compared as a whole: a mailed note has no ", PDF: " part after the number.
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Lieferschein Nr. 2 gespeichert"));
    // One mail in all, so the note printed to the file before was not mailed as well.
    ASSERT_EQ(mails.size(), 1);
    DreiZeilen(mails[0]);
}

TEST_P(AusgabeOhneDruckerTest, AnInvoiceGoesOutByMailOrAsPdfFileAndIsStored) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    Tdm_rechnungen dm;
    auto neueRechnung = [&]() -> TRechnungsSeite* {
        if (form)
            delete form.data();
        Zeige();
        // The form has to be switched to the invoice page before its fields are filled.
        form->btn_rechnungClick();
        auto* re = form->findChild<TRechnungsSeite*>();
        EXPECT_TRUE(re);
        TBelegSeite& s = form->Seite(baRechnung);
        s.cb_drucker->setEditText(QStringLiteral("Default"));
        s.ed_kunde->setText(QStringLiteral("10"));
        re->ed_kunde_reExit();
        re->btn_kopfok_stammkunde_reClick();
        // The positions can only be entered if confirming the header has opened the footer.
        EXPECT_TRUE(s.pnl_fuss->isEnabled());
        DreiPositionen(s, re, &TRechnungsSeite::ed_artikel_reExit, &TRechnungsSeite::ed_menge_reExit, &TRechnungsSeite::btn_plus_reClick);
        return re;
    };

    TRechnungsSeite* re = neueRechnung();
    ASSERT_TRUE(re);
    prompts->Expect(QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    re->btn_rechnungdruckenClick(form->Seite(baRechnung).btn_drucken);
    EXPECT_EQ(prompts->Remaining(), 0);
    // As with the delivery note, the refusal must leave nothing stored; the next attempt then gets
    // number 1.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);

    form->Seite(baRechnung).cb_drucker->setEditText(QStringLiteral("PDF-Datei"));
    re->btn_rechnungdruckenClick(form->Seite(baRechnung).btn_drucken);
    EXPECT_EQ(Gespeichert("Rechnung_nr", 1), 3);
    const QString pdf = PdfDerStatuszeile();
    ASSERT_TRUE(QFile::exists(pdf)) << form->Status(1).toStdString();
    const QString text = PdfText(pdf);
    DreiZeilen(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnung")));

    re = neueRechnung();
    ASSERT_TRUE(re);
    // Same handler as for printing, now with the mail button as sender.
    re->btn_rechnungdruckenClick(form->Seite(baRechnung).btn_mailen);
    EXPECT_EQ(Gespeichert("Rechnung_nr", 2), 3);
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Rechnung Nr. 2 gespeichert"));
    ASSERT_EQ(mails.size(), 1);
    DreiZeilen(mails[0]);
}

// Without any printer the document pages propose the "PDF-Datei" target themselves: a new invoice is
// stored and output with "Drucken" at once, and the page keeps the choice.
TEST_P(AusgabeOhneDruckerTest, WithoutAPrinterThePagesProposeThePdfFileTarget) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // Stricter than the tests above: they need only the default printer to be missing, while the
    // proposal depends on there being no printer at all.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    Tdm_rechnungen dm;
    Zeige();
    // Checked before anything is entered, so the text is the page's own proposal.
    for (TBelegArt art : {baLieferschein, baRechnung})
        EXPECT_EQ(form->Seite(art).cb_drucker->currentText(), QStringLiteral("PDF-Datei")) << art;
    form->btn_rechnungClick();
    auto* re = form->findChild<TRechnungsSeite*>();
    ASSERT_TRUE(re);
    TBelegSeite& s = form->Seite(baRechnung);
    s.ed_kunde->setText(QStringLiteral("10"));
    re->ed_kunde_reExit();
    re->btn_kopfok_stammkunde_reClick();
    DreiPositionen(s, re, &TRechnungsSeite::ed_artikel_reExit, &TRechnungsSeite::ed_menge_reExit, &TRechnungsSeite::btn_plus_reClick);
    // The printer box has not been touched, so the output goes to the proposed target without a
    // refusal first.
    re->btn_rechnungdruckenClick(s.btn_drucken);
    EXPECT_EQ(Gespeichert("Rechnung_nr", 1), 3);
    const QString pdf = PdfDerStatuszeile();
    ASSERT_TRUE(QFile::exists(pdf)) << form->Status(1).toStdString();
    DreiZeilen(PdfText(pdf));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Runs on SQLite alone, not on AllDialects().
INSTANTIATE_TEST_SUITE_P(Dialekte, AusgabeOhneDruckerTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

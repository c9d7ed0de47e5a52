/*
 * Drives the modal reminder dialog from click to result: the payment state in the invoice rows,
 * the text of the PDFs, the payment code and the mail handed over. Each test opens it through
 * Oeffnen, which runs the given steps inside the dialog's event loop and returns once it is
 * closed; the stored state is mostly read afterwards. Questions and messages are answered from the
 * `prompts` queue, so an answer must be queued before the click that asks for it. The global
 * frm_mahnung tells whether the dialog is still open: it goes null after a successful action and
 * stays set after a refused one.
 */
#include "rechnung_druck.h"

#include "core/data/transaction.h"
#include "core/rules/mail.h"
#include "core/settingsstore.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/uebergabe.h"
#include "documents/rules/belegtexte.h"
#include "core/report/frm_vorschau.h"
#include "documents/output/frm_mahnung.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

namespace {

// The dialog on invoice 17 (Lang KG, 1.234,50 gross), opened as the invoice overview opens it.
class MahnungDialogTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Mahnung.rtm"), ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
        Session().UserRights.fill(true);
        Session().MailClientMode = 0;
        RegisterMahnung();
        // Takes the place of the mail program. It notes the letter and what the database looks
        // like at that moment, then answers with mailGeht; a refused letter is recorded in
        // `gesendet` too.
        vorher = SetMailDialog([this](const TMailNachricht& m) {
            gesendet.append(m);
            // no transaction waits for the mail program, and the level is not raised before it took the mail
            imTransaktion = TTransaktion::InTransaction(MainDb());
            statusBeimSenden = LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText;
            return mailGeht;
        });
        if (!tdb->Available())
            return;
        Session().CurrentPreisart = 1;
        // Two rows, the second worth 0, leave the total at 1.234,50 but let the tests see whether
        // a state reaches all rows of the invoice or just the first.
        Position(17, 1, 12, "A1", 1, 1234.5);
        Position(17, 2, 12, "A1", 1, 0);
        Speichern(17);
        TQuery(Db(), QStringLiteral("update Kundenstamm set EMail1 = 'buchhaltung@lang.at' where Kunde = 12")).ExecSQL();
    }
    void TearDown() override {
        // The hook captures this fixture, so it must not outlive it.
        SetMailDialog(vorher);
        RegisterRechnungOpener(QStringLiteral("Tfrm_mahnung"), {});
        Session().UserRights.fill(false);
        RechnungDruckTest::TearDown();
    }
    // Opens the dialog through the registry and runs `schritte` on it while it is shown.
    void Oeffnen(const std::function<void(Tfrm_mahnung&)>& schritte, int nummer = 17) {
        // Shows that the steps really ran. An ASSERT failing in the timer function leaves just
        // that function, so without this flag a dialog that never appeared could go unnoticed.
        bool gelaufen = false;
        // Queued before the dialog opens, because OpenRechnungsform blocks until it is closed. For
        // the same reason the captured references are still alive when the timer fires.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(frm_mahnung);
            Tfrm_mahnung& f = *frm_mahnung;
            schritte(f);
            gelaufen = true;
            // A successful action has already closed the dialog. Otherwise it is closed here, also
            // after an ASSERT that failed inside `schritte`, or the blocking call below would not
            // return.
            if (frm_mahnung)
                frm_mahnung->close();
        });
        TRechnungAufruf aufruf;
        aufruf.Firma = 1;
        aufruf.Periode = kPeriode;
        aufruf.Nummer = nummer;
        ASSERT_TRUE(OpenRechnungsform(QStringLiteral("Tfrm_mahnung"), aufruf));
        EXPECT_TRUE(gelaufen);
        EXPECT_FALSE(frm_mahnung);
    }
    // The value of the state is also its row in the list, so the two orders have to match.
    static void Waehle(Tfrm_mahnung& f, int status) { f.lb_mahnstatus->setCurrentRow(status); }
    // Asks for the widget's own hidden flag. isVisible would also depend on its parents being
    // shown.
    static bool Sichtbar(QWidget* w) { return !w->isHidden(); }

    TMailDialog vorher;
    QList<TMailNachricht> gesendet;
    // Starts as true, so the later check for false passes only if the mail hook ran and found no
    // transaction.
    bool imTransaktion = true;
    QString statusBeimSenden;
    // The answer of the mail hook: false stands for a send dialog closed without sending.
    bool mailGeht = true;
};

}  // namespace

TEST_P(MahnungDialogTest, PartPaymentRoundTrip) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 4, 2), QTime(10, 0)));
    Oeffnen([&](Tfrm_mahnung& f) {
        EXPECT_EQ(f.ed_rechnung->text(), QStringLiteral("17"));
        EXPECT_EQ(f.ed_kundenname->text(), QStringLiteral("Lang KG"));
        EXPECT_EQ(f.ed_betrag->text(), QStringLiteral("1.234,50"));
        EXPECT_TRUE(f.lb_mahnstatus->selectedItems().isEmpty());  // a new invoice stores no state yet
        Waehle(f, zsTeilBezahlt);
        EXPECT_TRUE(Sichtbar(f.pnl_teilbezahlt));
        EXPECT_TRUE(Sichtbar(f.btn_uebernehmen));
        EXPECT_FALSE(Sichtbar(f.btn_drucken));
        f.ed_bereitsbezahlt->setText(QStringLiteral("150"));
        f.btn_uebernehmen->click();
    });
    // One distinct value per column means that both rows of the invoice hold the same. The first
    // letter of the column name picks the expected text: 'Z' for the state, otherwise the amount.
    for (const char* spalte : {"ZahlungsStatus", "Rechnungsbetrag_Bezahlt"}) {
        TQuery q(Db(), QStringLiteral("select distinct %1 from Artikelpositionen where Rechnung_nr = 17").arg(QLatin1String(spalte)));
        q.Open();
        EXPECT_EQ(q.Field(QLatin1String(spalte)).toString(), spalte[0] == 'Z' ? QStringLiteral("Teil bezahlt 150,00") : QStringLiteral("150"));
        q.Next();
        EXPECT_TRUE(q.Eof()) << spalte;
    }
    // "Bezahlt" now proposes the whole invoice and shows beside it the 150,00 it contains. The remainder
    // typed alone asks first: answered "Nein", nothing is stored and the dialog stays for the whole amount,
    // which is stored without a question with the VAT of the whole invoice as paid.
    Oeffnen([&](Tfrm_mahnung& f) {
        // The state and the 150,00 come back from the database, since the first dialog is gone.
        EXPECT_EQ(f.lb_mahnstatus->currentRow(), int(zsTeilBezahlt));
        EXPECT_EQ(f.ed_bereitsbezahlt->text(), QStringLiteral("150,00"));
        EXPECT_EQ(f.ed_zahlbetrag->text(), QStringLiteral("1.234,50"));
        Waehle(f, zsBezahlt);
        EXPECT_TRUE(Sichtbar(f.lbl_bisherbezahlt));
        EXPECT_EQ(f.lbl_bisherbezahlt->text(), QStringLiteral("bis jetzt teilbezahlt: 150,00 (im Zahlbetrag enthalten)"));
        // 1.234,50 less the 150,00 already paid: what an owner would type who enters just the last
        // payment.
        f.ed_zahlbetrag->setText(QStringLiteral("1.084,50"));
        prompts->Expect(QStringLiteral("Der Zahlbetrag 1.084,50 ist kleiner als der Rechnungsbetrag 1.234,50."), mrNo);
        f.btn_uebernehmen->click();
        // An ASSERT, as the next lines look at the last prompt seen and need it to be this
        // question.
        ASSERT_EQ(prompts->Remaining(), 0);
        EXPECT_TRUE(prompts->seen.last().text.contains(QStringLiteral("teilbezahlten 150,00")));
        EXPECT_TRUE(prompts->seen.last().text.contains(QStringLiteral("1.234,50 ein")));  // the sum the owner may have meant
        EXPECT_TRUE(frm_mahnung);  // still open
        EXPECT_EQ(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText, QStringLiteral("Teil bezahlt 150,00"));
        // The whole amount needs no queued answer; a question here would be one that nothing was
        // expected for.
        f.ed_zahlbetrag->setText(QStringLiteral("1.234,50"));
        f.btn_uebernehmen->click();
    });
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery q(Db(), QStringLiteral("select ZahlungsStatus, Rechnungsbetrag_Bezahlt, MWSTABetrag, MWSTABetrag_O from Artikelpositionen "
                                  "where Rechnung_nr = 17"));
    for (q.Open(); !q.Eof(); q.Next()) {
        EXPECT_EQ(q.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Bezahlt"));
        EXPECT_EQ(q.AsFloat(QStringLiteral("Rechnungsbetrag_Bezahlt")), 1234.5);
        // 1.234,50 x 20 / 120 = 205,75. This amount and 1.234,50 have exact doubles, so EXPECT_EQ
        // will do; the discounted amounts in the next test need EXPECT_DOUBLE_EQ.
        EXPECT_EQ(q.AsFloat(QStringLiteral("MWSTABetrag")), 205.75);  // 1.234,50 gross at 20 %
        EXPECT_EQ(q.AsFloat(QStringLiteral("MWSTABetrag")), q.AsFloat(QStringLiteral("MWSTABetrag_O")));
    }
}

// A cash discount: "Bezahlt" with 2 % less than the invoice is stored once the owner said "Ja", with the VAT of
// the amount paid; no part payment was made, so none is shown.
TEST_P(MahnungDialogTest, ACashDiscountIsStoredOnceConfirmed) {
    RV_REQUIRE_DB(*tdb);
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsBezahlt);
        EXPECT_FALSE(Sichtbar(f.lbl_bisherbezahlt));
        // 1.234,50 x 0,98 = 1.209,81, which leaves the difference of 24,69 named in the question.
        f.ed_zahlbetrag->setText(QStringLiteral("1.209,81"));
        // Part of the message is enough for a match: the round trip above expects another sentence
        // of the same question.
        prompts->Expect(QStringLiteral("Die Differenz von 24,69 gilt dann als Skonto oder Abschreibung."), mrYes);
        f.btn_uebernehmen->click();
    });
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery q(Db(), QStringLiteral("select ZahlungsStatus, Rechnungsbetrag_Bezahlt, MWSTABetrag, MWSTABetrag_O from Artikelpositionen "
                                  "where Rechnung_nr = 17"));
    for (q.Open(); !q.Eof(); q.Next()) {
        EXPECT_EQ(q.AsString(QStringLiteral("ZahlungsStatus")), QStringLiteral("Bezahlt"));
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Rechnungsbetrag_Bezahlt")), 1209.81);
        // 205,75 x 1.209,81 / 1.234,50 is 201,635 on paper; as the double the program keeps it lies below the half
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTABetrag")), 201.63);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MWSTABetrag_O")), 205.75);
    }
}

// A new program folder on a workstation without a printer, the editor never opened: the reminder prints to
// the "PDF-Datei" printer the invoice page proposes, and "PDF" goes to the PDF folder the invoice page
// proposes, made on its first use. The files carry the amounts.
TEST_P(MahnungDialogTest, ANewFolderWithoutAPrinterPrintsTheReminderAsPdf) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // With a printer present the reminder would not have to fall back on the "PDF-Datei" printer,
    // so there is nothing to check.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    prompts->Expect(QStringLiteral("PDF wurde erzeugt: ") + ReportPdfDruckOrdner());
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung1);
        f.ed_mahnspesen->setText(QStringLiteral("5,00"));
        f.btn_drucken->click();
    });
    ASSERT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText, QStringLiteral("Mahnung Nr 1"));
    // The message names the file after this prefix, and cutting the prefix off gives the path. The
    // file name itself is not known beforehand, only its folder.
    const QString gedruckt = prompts->seen.last().text.mid(QStringLiteral("PDF wurde erzeugt: ").size());
    ASSERT_TRUE(QFileInfo(gedruckt).isFile()) << gedruckt.toStdString();
    QString text = PdfText(gedruckt);
    EXPECT_TRUE(Zeigt(text, QStringLiteral("1 Zahlungserinnerung zu Rechnung Nr. 17"))) << text.toStdString();
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Mahnspesen 5,00 EUR"))) << text.toStdString();
    // 1.234,50 for the invoice plus the 5,00 of reminder fees typed above.
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Forderung 1.239,50 EUR"))) << text.toStdString();

    const QString ordner = ProgramFolder() + QStringLiteral("Rechnungen_PDF");
    // Checked before the click, so that the file found later proves the dialog made the folder.
    ASSERT_FALSE(QFileInfo::exists(ordner));
    prompts->Expect(QStringLiteral("PDF wurde erzeugt in ") + ordner);
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        f.btn_pdf->click();
    });
    ASSERT_EQ(prompts->Remaining(), 0);
    // An archived letter is named after the period and the invoice number, so a later reminder for
    // the same invoice gets the same name.
    text = PdfText(ordner + QStringLiteral("/20240101_MahnungNr_17.pdf"));
    EXPECT_TRUE(Zeigt(text, QStringLiteral("2 Zahlungserinnerung zu Rechnung Nr. 17"))) << text.toStdString();
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Rechnungsbetrag 1.234,50 EUR"))) << text.toStdString();
}

// The editor's invoice page decides printer and PDF folder: what it stores counts at once, and a folder that
// cannot be made is named with where it is set.
TEST_P(MahnungDialogTest, AChangedPdfFolderCountsAtOnceAndOneThatCannotBeMadeIsNamed) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    auto store = OpenProgramSettings();
    const QString erster = home->path() + QStringLiteral("/Ablage1");
    const QString zweiter = home->path() + QStringLiteral("/Ablage2");
    // Neither folder exists yet. The second round would fail if the dialog kept the folder it read
    // in the first.
    for (const QString& ordner : {erster, zweiter}) {
        store->setValue(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text"), ordner);
        // Written out before the dialog opens, so that it finds the new folder in the settings.
        store->sync();
        prompts->Expect(QStringLiteral("PDF wurde erzeugt in ") + ordner);
        Oeffnen([&](Tfrm_mahnung& f) {
            Waehle(f, zsMahnung1);
            f.btn_pdf->click();
        });
        EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/20240101_MahnungNr_17.pdf")).isFile()) << ordner.toStdString();
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Invoice 500,00, "Teil bezahlt" 300,00, then the first, the second and the final reminder: each letter and its
// payment code ask for the 200,00 still open, and none claims that nothing was paid.
TEST_P(MahnungDialogTest, RemindersAfterAPartPaymentAskForTheRest) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    // The payment code has to name the account to pay to, so the company gets one first.
    TQuery(Db(), QStringLiteral("update Firmenstamm set IBAN = 'AT611904300234573201', BIC = 'BKAUATWW' where Firma = 1")).ExecSQL();
    Position(18, 1, 12, "A1", 1, 500);
    Speichern(18);
    const QString ordner = home->path() + QStringLiteral("/Ablage");
    ASSERT_TRUE(QDir().mkpath(ordner));
    auto store = OpenProgramSettings();
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text"), ordner);
    store->sync();
    Oeffnen([&](Tfrm_mahnung& f) {
        EXPECT_EQ(f.ed_betrag->text(), QStringLiteral("500,00"));
        Waehle(f, zsTeilBezahlt);
        f.ed_bereitsbezahlt->setText(QStringLiteral("300,00"));
        f.btn_uebernehmen->click();
    }, 18);
    // Each round starts from the state the round before stored. From the first reminder on, the
    // state text no longer says "Teil bezahlt 300,00", so the amount paid must survive elsewhere
    // for the second and the final letter to show it.
    for (const int stufe : {int(zsMahnung1), int(zsMahnung2), int(zsLetzteMahnung)}) {
        SCOPED_TRACE(stufe);
        prompts->Expect(QStringLiteral("PDF wurde erzeugt in ") + ordner);
        Oeffnen([&](Tfrm_mahnung& f) {
            Waehle(f, stufe);
            f.btn_pdf->click();
        }, 18);
        EXPECT_EQ(LeseZahlungsstatus(kPeriode, 18, Db(), 1).StatusText, ZahlungsStatusTexte()[stufe]);
        const QString pdf = ordner + QStringLiteral("/20240101_MahnungNr_18.pdf");
        const QString text = PdfText(pdf);
        EXPECT_TRUE(Zeigt(text, QStringLiteral("bereits bezahlt 300,00 EUR"))) << text.toStdString();
        // 500,00 less 300,00 paid; no fees are typed in this test.
        EXPECT_TRUE(Zeigt(text, QStringLiteral("Forderung 200,00 EUR"))) << text.toStdString();
        // the final reminder has its own text, which names no payment either way
        EXPECT_EQ(text.simplified().contains(QStringLiteral("nur eine Teilzahlung")), stufe != zsLetzteMahnung) << text.toStdString();
        EXPECT_FALSE(text.simplified().contains(QStringLiteral("keinerlei Einzahlungen"))) << text.toStdString();
        const QByteArray code = DecodeQrBytes(pdf, home->path());
        // The line breaks on both sides make the amount match as a whole line of the code, here
        // with a decimal point instead of the comma used in the letter.
        EXPECT_TRUE(code.contains("\r\nEUR200.00\r\n")) << code.toStdString();
        // The next round writes to the same name. Without this, a letter left over from this round
        // could be read in its place.
        QFile::remove(pdf);
    }
}

// The calculator beside the part payment works out a sum and shows it; the amount typed stays as it was.
TEST_P(MahnungDialogTest, TheCalculatorShowsItsResultWithoutTakingItOver) {
    RV_REQUIRE_DB(*tdb);
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsTeilBezahlt);
        ASSERT_TRUE(f.findChild<QPushButton*>(QStringLiteral("btn_rechner")));
        EXPECT_TRUE(Sichtbar(f.btn_rechner));
        f.ed_bereitsbezahlt->setText(QStringLiteral("100,00"));
        // 120,50 + 2 x 40 = 200,50: multiplication comes before addition. Worked from left to
        // right it would be 245.
        prompts->Expect(QStringLiteral("Rechnen"), mrOk, QStringLiteral("120,50+2*40"));
        // The calculator asks again after each result, so a second answer is needed to end it.
        prompts->Expect(QStringLiteral("Rechnen"), mrCancel);
        f.btn_rechner->click();
        ASSERT_EQ(prompts->seen.size(), 2);
        EXPECT_EQ(prompts->seen[1].value, QStringLiteral("200,5"));  // the result, for the next sum
        EXPECT_EQ(f.ed_bereitsbezahlt->text(), QStringLiteral("100,00"));
    });
}

TEST_P(MahnungDialogTest, PanelsButtonsAndCalendarFollowTheState) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 4, 2), QTime(10, 0)));
    // Both dates are set on the rows and differ from each other and from the fixed day, so each
    // expected date below has one possible source.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set ZahlungBis = :z, BezahltAm = :b"))
        .Param(QStringLiteral("z"), QDateTime(QDate(2024, 3, 20), QTime(0, 0)))
        .Param(QStringLiteral("b"), QDateTime(QDate(2024, 3, 25), QTime(0, 0)))
        .ExecSQL();
    Oeffnen([&](Tfrm_mahnung& f) {
        // Counted from the fixed day: 2 April plus 14 days gives 16 April, the date expected for
        // the second reminder.
        f.ed_faelligkeitstage->setValue(14);
        // The fee kept for the second reminder. It is set before a state is chosen, because
        // choosing one copies it to the fee of the letter, as the last check shows.
        f.ed_mahnspesen_2->setText(QStringLiteral("7,50"));
        // One line per state: the one panel shown, or none for null; the caption and date of the
        // calendar; and whether the four letter buttons replace "btn_uebernehmen".
        struct Fall {
            int status;
            QWidget* panel;
            const char* art;
            QDate datum;
            bool briefKnoepfe;
        } faelle[] = {
            {zsKeineZahlung, nullptr, "Fälligkeitsdatum:", QDate(2024, 3, 20), false},
            {zsMahnung2, f.pnl_mahnung, "Fälligkeitsdatum:", QDate(2024, 4, 16), true},
            {zsBezahlt, f.pnl_bezahlt, "Bezahlt am:", QDate(2024, 3, 25), false},
            {zsTeilBezahlt, f.pnl_teilbezahlt, "Fälligkeitsdatum:", QDate(2024, 3, 20), false},
            {zsUneinbringbar, nullptr, "war fällig am:", QDate(2024, 3, 20), false},
        };
        // The dialog stays open for all cases, so each also checks that the panel and date of the
        // one before are gone: after "Bezahlt" with 25 March the calendar has to return to 20
        // March.
        for (const Fall& c : faelle) {
            Waehle(f, c.status);
            for (QWidget* p : {static_cast<QWidget*>(f.pnl_mahnung), static_cast<QWidget*>(f.pnl_bezahlt),
                               static_cast<QWidget*>(f.pnl_teilbezahlt)})
                EXPECT_EQ(Sichtbar(p), p == c.panel) << c.status << " " << p->objectName().toStdString();
            EXPECT_EQ(f.lbl_art->text(), QString::fromUtf8(c.art)) << c.status;
            EXPECT_EQ(f.ed_faelligkeitsdatum->selectedDate(), c.datum) << c.status;
            EXPECT_EQ(Sichtbar(f.btn_uebernehmen), !c.briefKnoepfe) << c.status;
            for (QPushButton* b : {f.btn_vorschau, f.btn_drucken, f.btn_mailen, f.btn_pdf})
                EXPECT_EQ(Sichtbar(b), c.briefKnoepfe) << c.status;
        }
        Waehle(f, zsMahnung2);
        EXPECT_EQ(f.ed_mahnspesen->text(), QStringLiteral("7,50"));
    });
}

TEST_P(MahnungDialogTest, NoStateChosenWritesNothing) {
    RV_REQUIRE_DB(*tdb);
    prompts->Expect(QStringLiteral("Sie haben keinen Mahnstatus/Rechnungsstatus ausgewählt!"));
    Oeffnen([&](Tfrm_mahnung& f) {
        // Makes sure no row is chosen, whatever the dialog selected when it opened.
        f.lb_mahnstatus->clearSelection();
        // The handler is called directly with the button as its argument. It serves the letter
        // buttons too and tells them apart by this argument.
        f.btn_uebernehmenClick(f.btn_uebernehmen);
        EXPECT_TRUE(frm_mahnung);  // still open
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());
}

TEST_P(MahnungDialogTest, TheLevelIsRaisedOnlyOnceTheMailProgramTookTheLetter) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // the user closes the send dialog without sending: the level stays, the dialog stays open
    mailGeht = false;
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung1);
        f.btn_mailen->click();
        EXPECT_TRUE(frm_mahnung);
    });
    // The letter did reach the mail program, so the empty state below comes from its refusal and
    // not from a click without effect.
    ASSERT_EQ(gesendet.size(), 1);
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());
    // a preview raises nothing either
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung1);
        bool gezeigt = false;
        // The preview is modal as well and blocks the handler, so its closing is queued first. The
        // cast matters: without a preview the active modal window would be the reminder dialog
        // itself.
        QTimer::singleShot(0, [&] {
            if (auto* vorschau = qobject_cast<Tfrm_vorschau*>(QApplication::activeModalWidget())) {
                gezeigt = true;
                vorschau->close();
            }
        });
        f.btn_uebernehmenClick(f.btn_vorschau);
        EXPECT_TRUE(gezeigt);
        EXPECT_TRUE(frm_mahnung);
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());

    // The refused letter is still in the list and would spoil the count and the index 0 used
    // below.
    gesendet.clear();
    mailGeht = true;
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung1);
        f.ed_mahnspesen->setText(QStringLiteral("5,00"));
        f.btn_mailen->click();
    });
    ASSERT_EQ(gesendet.size(), 1);
    // Both values were taken inside the mail hook; the state read after them shows that the level
    // was raised only later.
    EXPECT_FALSE(imTransaktion);
    EXPECT_TRUE(statusBeimSenden.isEmpty());
    EXPECT_EQ(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText, QStringLiteral("Mahnung Nr 1"));
    EXPECT_EQ(gesendet[0].Empfaenger, QStringList{QStringLiteral("buchhaltung@lang.at")});
    // The attachment lies in the mail folder and its name has no period in front, unlike the
    // archived letter.
    const QString pdf = QDir(MailOrdner()).filePath(QStringLiteral("MahnungNr_17.pdf"));
    EXPECT_EQ(gesendet[0].Anhaenge, QStringList{pdf});
    const QString text = PdfText(pdf);
    EXPECT_TRUE(Zeigt(text, QStringLiteral("1 Zahlungserinnerung zu Rechnung Nr. 17")));
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Forderung 1.239,50 EUR")));
}

TEST_P(MahnungDialogTest, ArchivePdfAndItsFailures) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    // A file stands where the archive folder would be made: refused before anything is written.
    QFile datei(home->path() + QStringLiteral("/datei"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    auto store = OpenProgramSettings();
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text"),
                    QString(QLatin1Char('"') + home->path() + QStringLiteral("/datei/Ablage\"")));
    store->sync();

    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        try {
            // Called directly and not by click(), so that the exception arrives in this try block
            // without passing through a Qt signal, which Qt does not support.
            f.btn_uebernehmenClick(f.btn_pdf);
            ADD_FAILURE() << "no error";
        } catch (const ETestException& e) {
            // the folder is named, and where it is set
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Pfad für PDF-Ablage existiert nicht!"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(home->path() + QStringLiteral("/datei/Ablage"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Seite Rechnung unter \"Einstellungen\""))) << e.Message().toStdString();
        }
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());

    // A missing archive folder is made on its first use.
    const QString ordner = home->path() + QStringLiteral("/Ablage");
    // The quotes are part of the stored value. The letter is found under the bare path at the end,
    // so the dialog has to take them off.
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text"), QString(QLatin1Char('"') + ordner + QLatin1Char('"')));
    store->sync();

    // the template is broken: the state is rolled back, the error shown and logged
    QFile::remove(ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!"));
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        // This time click() will do: the error does not leave the handler but becomes the prompt
        // queued above.
        f.btn_pdf->click();
        EXPECT_TRUE(frm_mahnung);  // stays open for another try
    });
    EXPECT_TRUE(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText.isEmpty());
    // Exactly one entry, although two attempts failed: the refused folder left no such line, the
    // broken template did.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Mahnstatus: %'")), 1);

    // With the template back the same step succeeds, so the failed attempt left nothing behind
    // that blocks a second one. The invoice goes straight to the second reminder without a first.
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Mahnung.rtm"), ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
    prompts->Expect(QStringLiteral("PDF wurde erzeugt in ") + ordner);
    Oeffnen([&](Tfrm_mahnung& f) {
        Waehle(f, zsMahnung2);
        f.btn_pdf->click();
    });
    EXPECT_EQ(LeseZahlungsstatus(kPeriode, 17, Db(), 1).StatusText, QStringLiteral("Mahnung Nr 2"));
    EXPECT_TRUE(Zeigt(PdfText(ordner + QStringLiteral("/20240101_MahnungNr_17.pdf")), QStringLiteral("2 Zahlungserinnerung zu")));
}

TEST_P(MahnungDialogTest, WithoutLetterOnlyTheStateAndDueDateAreStored) {
    RV_REQUIRE_DB(*tdb);
    Oeffnen([&](Tfrm_mahnung& f) {
        // With this switch off, even the mail button stores the state without making a letter.
        f.sw_mahnungdrucken->setChecked(false);
        Waehle(f, zsLetzteMahnung);
        // Set after the state, because choosing a state puts its own date into the calendar and
        // would overwrite this one.
        f.ed_faelligkeitsdatum->setSelectedDate(QDate(2024, 6, 1));
        f.btn_mailen->click();
    });
    EXPECT_TRUE(gesendet.isEmpty());
    const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(kPeriode, 17, Db(), 1);
    EXPECT_EQ(g.StatusText, QStringLiteral("letzte Mahnung"));
    EXPECT_EQ(g.ZahlungBis, QDate(2024, 6, 1));
    // No letter was made at all, not merely none sent.
    EXPECT_FALSE(QFile::exists(QDir(MailOrdner()).filePath(QStringLiteral("MahnungNr_17.pdf"))));
}

// Runs with SQLite alone, unlike tests that are repeated for each dialect.
INSTANTIATE_TEST_SUITE_P(Eingebettet, MahnungDialogTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

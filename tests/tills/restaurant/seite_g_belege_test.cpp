// Stored receipts on the restaurant till's page "Tagesabrechnungen": "Vorschau" and "Rechnung" of an ordinary
// receipt and of a storno under either list (the layout read back with pdftotext, the print from a real print
// queue), the A4 question, "Email-Re." through a real mail server, "ZAÄ" with the payment-kind dialog, the
// lists' German dates and two-decimal amounts, and the waiters' rights.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/report/frm_vorschau.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/mail.h"
#include "core/rules/smtp.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "gasthaus_testdaten.h"
#include "support/cupsserver.h"
#include "support/rulesdb.h"
#include "support/smtpserver.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"
#include "tills/retail/frm_zahlungsart.h"
#include "tills/rules/zahlungsartaendern.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const QDateTime kGestern(QDate(2025, 1, 1), QTime(20, 0));

class GastroSeiteBelegeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        prompts->AllowMessages();
        Session().CurrentFirma = 1;
        // The stored receipts below hold gross amounts, as a restaurant with gross prices stores them; with net
        // prices their lines would print with the VAT on top of what the receipt charged.
        Session().CurrentPreisart = 1;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus Linde"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Barverkauf"}});
        InsertRow(Db(), QStringLiteral("Kundenstamm"),
                  {{"Firma", 1}, {"Kunde", 7}, {"Name_KU", "Reisebüro Huber"}, {"EMail1", "buchhaltung@huber.example.com"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                               {"MWST_C", 0.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_BV_Nummer", 5}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Zwickl"}, {"MWST", 1}});
        // Open: 1 cash 8.40 of the walk-in customer, 2 card 5.00 of customer 7; closed yesterday: 5 cash 12.30 of
        // customer 7.
        Beleg(1, 0, 8.40);
        Beleg(2, 1, 5.00, 7);
        Beleg(5, 0, 12.30, 7, 1, kGestern);
        kasse = new Tfrm_barverkauf_g;
        seite = kasse->SeiteTagesabrechnung();
        bons = kasse->Tagesbons();
        KopiereGastroVorlagen();
    }
    void TearDown() override {
        SetVorschauPdfDateiwahl(nullptr);
        SetMailDialog({});
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Beleg(int nummer, int zahlungsart, double betrag, int kunde = 0, int abrechnung = 0, const QDateTime& abgerechnet = {}) {
        TGastroTestBeleg b;
        b.Nummer = nummer;
        b.Erfassung = abgerechnet.isValid() ? abgerechnet.addSecs(-3600) : QDateTime(QDate(2025, 1, 2), QTime(8, nummer));
        b.Zahlungsart = zahlungsart;
        b.Posten = {{QStringLiteral("BIER"), 1, betrag}};
        b.Status = abrechnung > 0 ? 1 : 0;
        b.Abrechnung = abrechnung;
        b.Abgerechnet = abgerechnet;
        SpeichereGastroBeleg(Db(), id, b);
        TQuery(Db(), QStringLiteral("update BarverkaeufeGastro set Kunde = :k where Barverkauf_nr = :n"))
            .Param(QStringLiteral("k"), kunde)
            .Param(QStringLiteral("n"), nummer)
            .ExecSQL();
    }
    void Zeigen() { kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnungen); }
    void WaehleOffen(int nummer) {
        bons->WaehleBon(nummer);
        ASSERT_EQ(bons->GewaehlterBon().value_or(TStornoQuelle{}).Nummer, nummer);
    }
    void WaehleAbgerechnet(int nummer) {
        TAbrechnungenPanel* p = seite->pnl_rechtsaussen;
        const int row = p->qry_tagesabrechnung_details->RowOfValue(QStringLiteral("Barverkauf_nr"), nummer);
        ASSERT_GE(row, 0);
        p->gr_tagesabrechnung_details->SelectRow(row);
    }
    void Option(const char* name, bool an) {
        auto* c = kasse->findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_TRUE(c) << name;
        c->setChecked(an);
        kasse->UebernimmOptionen();
    }
    // What the button shows on screen: the layout's file and the pages' text; both empty without a preview.
    struct TVorschau {
        QString Vorlage, Text;
    };
    TVorschau Vorschau(QPushButton* knopf) {
        const QString pdf = home->file(QStringLiteral("vorschau.pdf"));
        QFile::remove(pdf);
        SetVorschauPdfDateiwahl([pdf](QWidget*, const QString&) { return pdf; });
        TVorschau v;
        QTimer::singleShot(0, [&v] {
            if (!frm_vorschau || !frm_vorschau->isVisible())
                return;
            v.Vorlage = QFileInfo(frm_vorschau->Report()->FileName()).fileName();
            frm_vorschau->btn_pdf->click();
            frm_vorschau->close();
        });
        knopf->click();
        // without a preview the look comes here, not inside a later one
        QCoreApplication::processEvents();
        if (QFile::exists(pdf))
            v.Text = PdfText(pdf);
        return v;
    }
    // The text a cell of a list shows.
    static QString Zelle(TFensterGrid* g, int row, int column) {
        const QModelIndex i = g->model()->index(row, column);
        QStyleOptionViewItem o;
        g->itemDelegate()->sizeHint(o, i);  // the delegate takes the cell's column from its style option
        return static_cast<QStyledItemDelegate*>(g->itemDelegate())->displayText(i.data(), QLocale());
    }

    int id = 0;
    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    TGastroSeiteTagesabrechnung* seite = nullptr;
    TGastroTagesbonsPanel* bons = nullptr;
};

TEST_P(GastroSeiteBelegeTest, TheListsShowGermanDatesAndAmountsWithTwoDecimals) {
    Zeigen();
    WaehleOffen(1);
    const int row = bons->gr_tagesbons->CurrentRow();
    EXPECT_EQ(Zelle(bons->gr_tagesbons, row, 5), QStringLiteral("8,40"));
    EXPECT_EQ(Zelle(bons->gr_tagesbons, row, 2), QStringLiteral("02.01.2025 08:01"));
    EXPECT_EQ(Zelle(bons->gr_tagesbons, row, 4), QStringLiteral("BARZAHLUNG"));
    WaehleAbgerechnet(5);
    TFensterGrid* details = seite->pnl_rechtsaussen->gr_tagesabrechnung_details;
    EXPECT_EQ(Zelle(details, details->CurrentRow(), 5), QStringLiteral("12,30"));
    EXPECT_EQ(Zelle(details, details->CurrentRow(), 2), QStringLiteral("01.01.2025 19:00"));
}

// "Vorschau" shows the stored receipt, a storno as well, under either list; the A4 question comes for a
// receipt with a customer only when "cb_abfragen" is ticked.
TEST_P(GastroSeiteBelegeTest, PreviewShowsAReceiptAndItsStornoUnderEitherList) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    Zeigen();
    WaehleOffen(1);
    const TVorschau offen = Vorschau(bons->btn_vorschau_bon_heute);
    EXPECT_EQ(offen.Vorlage, QStringLiteral("EpsonBonGastro.rtm"));
    EXPECT_TRUE(offen.Text.contains(QLatin1String("Beleg Nr.: 1"))) << offen.Text.toStdString();
    EXPECT_TRUE(offen.Text.contains(QLatin1String("8,40"))) << offen.Text.toStdString();

    // The storno of receipt 1, made by the list's own "Storno", previews with its negative amounts.
    prompts->Expect(kStornoFrage, mrYes);
    bons->btn_storno_bon_heute->click();
    WaehleOffen(6);
    const TVorschau storno = Vorschau(bons->btn_vorschau_bon_heute);
    EXPECT_TRUE(storno.Text.contains(QLatin1String("Beleg Nr.: 6"))) << storno.Text.toStdString();
    EXPECT_TRUE(storno.Text.contains(QLatin1String("-8,40"))) << storno.Text.toStdString();

    // The closed day's receipt of customer 7: without the question the roll, with it and Yes the A4 layout.
    WaehleAbgerechnet(5);
    const TVorschau rolle = Vorschau(seite->btn_vorschau_bon);
    EXPECT_EQ(rolle.Vorlage, QStringLiteral("EpsonBonGastro.rtm"));
    EXPECT_TRUE(rolle.Text.contains(QLatin1String("12,30"))) << rolle.Text.toStdString();
    Option("cb_abfragen", true);
    prompts->Expect(kA4Frage, mrYes);
    const TVorschau a4 = Vorschau(seite->btn_vorschau_bon);
    EXPECT_EQ(a4.Vorlage, QStringLiteral("EpsonBonGastroA4.rtm"));
    EXPECT_TRUE(a4.Text.contains(QLatin1String("12,30"))) << a4.Text.toStdString();
    // the walk-in receipt is never asked about
    WaehleOffen(1);
    EXPECT_EQ(Vorschau(bons->btn_vorschau_bon_heute).Vorlage, QStringLiteral("EpsonBonGastro.rtm"));
    EXPECT_EQ(prompts->Remaining(), 0);
    // A reprint writes nothing: no number drawn, no receipt row.
    EXPECT_EQ(LetzteNummerGastro(Db()), 6);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 4);
}

// Every level may look at today's receipts; the receipts of a closed day and their mail need full access.
TEST_P(GastroSeiteBelegeTest, ARestrictedWaiterPreviewsTodaysReceiptsButNotAClosedDays) {
    Zeigen();
    WaehleAbgerechnet(5);
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    for (QPushButton* knopf : {seite->btn_vorschau_bon, seite->btn_drucken_bon, seite->btn_pdf_bon}) {
        const int gesehen = prompts->seen.size();
        EXPECT_TRUE(Vorschau(knopf).Vorlage.isEmpty()) << knopf->objectName().toStdString();
        ASSERT_EQ(prompts->seen.size(), gesehen + 1);
        EXPECT_EQ(prompts->seen.last().text, kGastroKeinRecht);
    }
    WaehleOffen(1);
    EXPECT_EQ(Vorschau(bons->btn_vorschau_bon_heute).Vorlage, QStringLiteral("EpsonBonGastro.rtm"));
}

// "Rechnung" prints one copy on the receipt role's printer, whatever the settlement prints, and the list stands
// on the printed receipt again; a role without a printer prints nowhere.
TEST_P(GastroSeiteBelegeTest, RechnungReprintsOneCopyOnTheReceiptPrinter) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    Zeigen();
    WaehleOffen(2);
    kasse->Drucker.Slots[0].Drucker.clear();
    kasse->Drucker.Rollen[0] = 0;
    prompts->seen.clear();
    bons->btn_drucken_bon_heute->click();
    ASSERT_FALSE(prompts->seen.isEmpty());
    EXPECT_EQ(prompts->seen.last().text, QStringLiteral("Für den Beleg ist kein Drucker eingestellt!"));

    TCupsTestServer cups;
    RV_REQUIRE_CUPS(cups);
    kasse->Drucker.Slots[0].Drucker = cups.Queue();
    kasse->Drucker.Slots[0].Anzahl = 3;
    kasse->Drucker.Rollen[0] = 0;
    WaehleOffen(2);
    bons->btn_drucken_bon_heute->click();
    const QString pdf = cups.Pdf(1);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Beleg Nr.: 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("EC-CARD"))) << text.toStdString();
    EXPECT_TRUE(cups.Pdf(2, 1500).isEmpty()) << "a reprint is one copy";
    EXPECT_EQ(bons->GewaehlterBon().value_or(TStornoQuelle{}).Nummer, 2);
}

// "Email-Re.": the closed day's receipt as "RechNr_<n>.pdf" to its customer's address, with the subject and text
// of the page "Email-Rechnung", through the program's SMTP client to a real mail server.
TEST_P(GastroSeiteBelegeTest, EmailSendsTheReceiptPdfToItsCustomer) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    TSmtpTestServer server;
    RV_REQUIRE_SMTP(server);
    SetMailDialog([&server](const TMailNachricht& m) {
        TSmtpKonto k;
        k.Server = QStringLiteral("127.0.0.1");
        k.Port = QString::number(server.Port());
        k.Verschluesselung = TSmtpVerschluesselung::Keine;
        TSmtpMail mail;
        mail.Von = QStringLiteral("kasse@gasthaus-linde.example.com");
        mail.An = m.Empfaenger.join(QLatin1Char(','));
        mail.Betreff = m.Betreff;
        mail.Text = m.Text;
        mail.Anhaenge = m.Anhaenge;
        return SmtpSenden(k, mail).Gesendet;
    });
    Session().MailClientMode = 0;
    kasse->findChild<QLineEdit*>(QStringLiteral("ed_subject_re"))->setText(QStringLiteral("Ihre Rechnung vom Gasthaus Linde"));
    kasse->findChild<QPlainTextEdit*>(QStringLiteral("me_body_re"))->setPlainText(QStringLiteral("Danke für Ihren Besuch!"));
    // a PDF of an earlier mail must not go along
    QDir().mkpath(MailOrdner());
    QFile alt(QDir(MailOrdner()).filePath(QStringLiteral("RechNr_1.pdf")));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("%PDF-alt");
    alt.close();

    Zeigen();
    WaehleAbgerechnet(5);
    seite->btn_pdf_bon->click();
    ASSERT_EQ(server.AnzahlMails(), 1);
    const QJsonObject mail = server.Mail(1);
    EXPECT_EQ(mail[QLatin1String("rcpt_tos")].toArray().toVariantList(), QVariantList{QStringLiteral("buchhaltung@huber.example.com")});
    EXPECT_EQ(mail[QLatin1String("subject")].toString(), QStringLiteral("Ihre Rechnung vom Gasthaus Linde"));
    EXPECT_EQ(mail[QLatin1String("text")].toString().trimmed(), QStringLiteral("Danke für Ihren Besuch!"));
    const QJsonArray anlagen = mail[QLatin1String("attachments")].toArray();
    ASSERT_EQ(anlagen.size(), 1);
    EXPECT_EQ(anlagen[0].toObject()[QLatin1String("filename")].toString(), QStringLiteral("RechNr_5.pdf"));
    const QString pdf = home->file(QStringLiteral("anlage.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(server.Anlage(1, 1));
    f.close();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Beleg Nr.: 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("12,30"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(MailOrdner()).filePath(QStringLiteral("RechNr_1.pdf"))));
    // the list still stands on the mailed receipt
    EXPECT_EQ(seite->GewaehlterAbrechnungsBon().value_or(TStornoQuelle{}).Nummer, 5);
}

// "ZAÄ" asks the right first (as the day closing: full access and Plus), then the question and the dialog,
// opened for "Tagesabrechnung Gastrokassa" on the receipt's kind; the list shows the new kind.
TEST_P(GastroSeiteBelegeTest, TheZaeButtonAsksTheRightTheQuestionAndTheDialog) {
    Zeigen();
    WaehleOffen(1);
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    kasse->Zahlungsartwahl = [](int) -> int {
        ADD_FAILURE() << "no dialog without the right";
        return 1;
    };
    prompts->seen.clear();
    bons->btn_zahlungsartaendern->click();
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_EQ(prompts->seen.first().text, kGastroKeinRecht);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 1 and Zahlungsart = 0")), 1);

    // Plus: the real dialog on cash, caller 3; "Kreditkar." and "Übernehmen".
    kasse->ApplyZugang(TGastroZugang::EingeschraenktPlus);
    kasse->Zahlungsartwahl = nullptr;
    int aufrufer = -1;
    bool barGedrueckt = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrm_zahlungsart*>(QApplication::activeModalWidget());
        if (!d)
            return;
        aufrufer = d->rg_aufrufer->ItemIndex();
        barGedrueckt = d->btn_bargeld->isChecked();
        d->btn_kreditkarte->click();
        d->BitBtn1->click();
    });
    prompts->Expect(kZahlungsartFrage, mrYes);
    WaehleOffen(1);
    bons->btn_zahlungsartaendern->click();
    EXPECT_EQ(aufrufer, 3);
    EXPECT_TRUE(barGedrueckt);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 1 and Zahlungsart = 2 and BarBetrag2 = 0")), 1);
    const int row = bons->qry_tagesbons->RowOfValue(QStringLiteral("Barverkauf_nr"), 1);
    EXPECT_EQ(bons->qry_tagesbons->Value(row, QStringLiteral("Zahlungsart")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroSeiteBelegeTest, AllDialects(), DialectParamName);

} // namespace

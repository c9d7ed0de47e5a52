// The restaurant till's page "Tagesabrechnungen": the payment boxes over the lists and sums, the date and till
// filter of the closings, the sorting by title, the buttons of the reports and of the day closing with the
// waiter's right, and the reprint of a plain voucher.

#include "../../core/report/report_test_util.h"
#include "../../core/report/rtf_lesen.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/report/report_files.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "support/cupsserver.h"
#include "support/rulesdb.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/rules/kartenterminal.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QDateTime kGestern(QDate(2025, 1, 1), QTime(20, 0));

class GastroSeiteTagesabrechnungTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        prompts->AllowMessages();
        Session().CurrentFirma = 1;
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}});
        // Open at till 1: cash 8.00, card 5.00, chip 3.00; cash 9.00 at till 2.
        Beleg(1, 0, 8.0);
        Beleg(2, 1, 5.0);
        Beleg(3, 6, 3.0);
        Beleg(4, 0, 9.0, 2);
        // Closed: closing 1 of till 1 yesterday (cash 10.00, card 4.00), closing 2 of till 1 two months ago
        // (cash 6.00), closing 3 of till 2 yesterday (cash 7.00).
        Beleg(5, 0, 10.0, 1, 1, kGestern);
        Beleg(6, 1, 4.0, 1, 1, kGestern);
        Beleg(7, 0, 6.0, 1, 2, QDateTime(QDate(2024, 11, 1), QTime(21, 0)));
        Beleg(8, 0, 7.0, 2, 3, kGestern);
        kasse = new Tfrm_barverkauf_g;
        seite = kasse->SeiteTagesabrechnung();
        bons = kasse->Tagesbons();
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    void Beleg(int nummer, int zahlungsart, double betrag, int kassa = 1, int abrechnung = 0, const QDateTime& abgerechnet = {}) {
        TGastroTestBeleg b;
        b.Nummer = nummer;
        b.Erfassung = abgerechnet.isValid() ? abgerechnet.addSecs(-3600) : QDateTime(QDate(2025, 1, 2), QTime(8, nummer));
        b.Zahlungsart = zahlungsart;
        b.Posten = {{QStringLiteral("BIER"), 1, betrag}};
        b.Kassa = kassa;
        b.Status = abrechnung > 0 ? 1 : 0;
        b.Abrechnung = abrechnung;
        b.Abgerechnet = abgerechnet;
        SpeichereGastroBeleg(Db(), id, b);
    }
    void Zeigen() { kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnungen); }
    QList<int> Nummern(const TSqlWindowModel* m) const {
        QList<int> n;
        for (int r = 0; r < m->RowCount(); ++r)
            n << m->Value(r, QStringLiteral("Barverkauf_nr")).toInt();
        std::sort(n.begin(), n.end());
        return n;
    }
    QString Ablage() {
        const QString ordner = home->file(QStringLiteral("Ablage"));
        QDir().mkpath(ordner);
        // the option's control: every change of an option reads the controls again
        auto* ablage = kasse->findChild<QLineEdit*>(QStringLiteral("ed_tagesabrechnungen_pdf"));
        EXPECT_TRUE(ablage);
        if (ablage)
            ablage->setText(ordner);
        kasse->UebernimmOptionen();
        EXPECT_EQ(kasse->BerichtsOptionen.ed_tagesabrechnungen_pdf, ordner);
        // the file each report writes: RTF, the A4 list of the closings PDF
        seite->Zielwahl = [](bool pdf) { return std::optional<TKassenDruck::TZiel>(pdf ? TKassenDruck::TZiel::Pdf : TKassenDruck::TZiel::Rtf); };
        return ordner;
    }

    int id = 0;
    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
    TGastroSeiteTagesabrechnung* seite = nullptr;
    TGastroTagesbonsPanel* bons = nullptr;
};

TEST_P(GastroSeiteTagesabrechnungTest, ThePaymentBoxesFilterEveryListAndSumButChipPaymentsStayCounted) {
    EXPECT_FALSE(seite->ListenOffen()) << "the lists open with the page";
    Zeigen();
    ASSERT_TRUE(seite->ListenOffen());
    // Till 1 only; the receipt of till 2 and the closed ones are not among today's.
    EXPECT_EQ(Nummern(bons->qry_tagesbons), (QList<int>{1, 2, 3}));
    EXPECT_EQ(bons->ed_gesamt_heute->text(), QStringLiteral("16,00"));
    // The last 30 days of this till: closing 1 only.
    ASSERT_EQ(seite->pnl_rechtsaussen->qry_tagesabrechnungen->RowCount(), 1);
    EXPECT_EQ(seite->pnl_rechtsaussen->qry_tagesabrechnungen->Value(0, QStringLiteral("TagesabrechnungNummer")).toInt(), 1);
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnungen->Wert(), 14.0);
    EXPECT_EQ(Nummern(seite->pnl_rechtsaussen->qry_tagesabrechnung_details), (QList<int>{5, 6}));
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnung->Wert(), 14.0);

    // "Bar" unticked: the cash receipts leave the lists and the sums, and the reports print the same.
    seite->cbs_bar->click();
    EXPECT_EQ(Nummern(bons->qry_tagesbons), (QList<int>{2, 3}));
    EXPECT_EQ(bons->ed_gesamt_heute->text(), QStringLiteral("8,00"));
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnungen->Wert(), 4.0);
    EXPECT_EQ(Nummern(seite->pnl_rechtsaussen->qry_tagesabrechnung_details), (QList<int>{6}));
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnung->Wert(), 4.0);
    EXPECT_FALSE(kasse->BerichtsZahlarten.Angehakt[0]);

    // Every box unticked: only the chip payment, which has no box, is left.
    for (QCheckBox* c : {seite->cbs_bankomat, seite->cbs_kreditkarte, seite->cbs_scheck, seite->cbs_rechnung, seite->cbs_sonstiges})
        c->click();
    EXPECT_EQ(Nummern(bons->qry_tagesbons), (QList<int>{3}));
    EXPECT_EQ(bons->ed_gesamt_heute->text(), QStringLiteral("3,00"));
    EXPECT_EQ(seite->pnl_rechtsaussen->qry_tagesabrechnungen->RowCount(), 0);
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnungen->Wert(), 0.0);

    // Another page closes the lists.
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_FALSE(seite->ListenOffen());
    EXPECT_EQ(bons->qry_tagesbons->RowCount(), 0);
}

TEST_P(GastroSeiteTagesabrechnungTest, TheClosingsFollowTheDateRangeAndTheTillFilter) {
    Zeigen();
    EXPECT_EQ(seite->pnl_rechtsaussen->ed_vondatum->date(), QDate(2024, 12, 3));
    EXPECT_EQ(seite->pnl_rechtsaussen->ed_bisdatum->date(), QDate(2025, 1, 2));
    EXPECT_EQ(seite->pnl_rechtsaussen->ed_kassafilter->text(), QStringLiteral("1"));

    struct Fall {
        QDate von, bis;
        int kassenwahl;  // 0 "alle Kassen", 1 "Kassa Nr."
        QString kassa;
        QList<int> abrechnungen;
        double gesamt;
    } faelle[] = {
        {QDate(2024, 12, 3), QDate(2025, 1, 2), 0, QStringLiteral("1"), {1, 3}, 21.0},
        {QDate(2024, 10, 1), QDate(2025, 1, 2), 1, QStringLiteral("1"), {1, 2}, 20.0},
        {QDate(2024, 10, 1), QDate(2025, 1, 2), 1, QStringLiteral("2"), {3}, 7.0},
        // a closing at 20:00 of the last day counts, one before the first day does not
        {QDate(2024, 12, 1), QDate(2025, 1, 1), 0, QStringLiteral("1"), {1, 3}, 21.0},
        {QDate(2025, 1, 2), QDate(2025, 1, 2), 0, QStringLiteral("1"), {}, 0.0},
    };
    for (const Fall& f : faelle) {
        seite->pnl_rechtsaussen->ed_vondatum->setDate(f.von);
        seite->pnl_rechtsaussen->ed_bisdatum->setDate(f.bis);
        seite->pnl_rechtsaussen->rg_kassa->SetItemIndex(f.kassenwahl);
        seite->pnl_rechtsaussen->ed_kassafilter->setText(f.kassa);
        seite->pnl_rechtsaussen->btn_neuanzeigen->click();
        QList<int> nummern;
        for (int r = 0; r < seite->pnl_rechtsaussen->qry_tagesabrechnungen->RowCount(); ++r)
            nummern << seite->pnl_rechtsaussen->qry_tagesabrechnungen->Value(r, QStringLiteral("TagesabrechnungNummer")).toInt();
        std::sort(nummern.begin(), nummern.end());
        EXPECT_EQ(nummern, f.abrechnungen) << f.von.toString().toStdString() << " " << f.kassenwahl << " " << f.kassa.toStdString();
        EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnungen->Wert(), f.gesamt) << f.von.toString().toStdString();
    }

    // The receipts of the closing chosen in the list.
    seite->pnl_rechtsaussen->ed_vondatum->setDate(QDate(2024, 10, 1));
    seite->pnl_rechtsaussen->rg_kassa->SetItemIndex(1);
    seite->pnl_rechtsaussen->ed_kassafilter->setText(QStringLiteral("1"));
    seite->pnl_rechtsaussen->btn_neuanzeigen->click();
    ASSERT_EQ(seite->pnl_rechtsaussen->qry_tagesabrechnungen->RowCount(), 2);
    seite->pnl_rechtsaussen->gr_tagesabrechnungen->SelectRow(1);  // newest first: closing 2 is the second
    EXPECT_EQ(seite->GewaehlteAbrechnung()->Nummer, 2);
    EXPECT_EQ(Nummern(seite->pnl_rechtsaussen->qry_tagesabrechnung_details), (QList<int>{7}));
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnung->Wert(), 6.0);

    // A till filter that is no number is said, not taken for till 0.
    seite->pnl_rechtsaussen->ed_kassafilter->setText(QStringLiteral("x"));
    EXPECT_THROW(seite->ListenFilter(), ETestException);
}

TEST_P(GastroSeiteTagesabrechnungTest, ATitleClickSortsAndThePaymentTextCannotBeSorted) {
    Zeigen();
    QHeaderView* kopf = bons->gr_tagesbons->horizontalHeader();
    Q_EMIT kopf->sectionClicked(0);  // "BON-Nr."
    EXPECT_EQ(bons->qry_tagesbons->Sort(), QStringLiteral("Barverkauf_nr  ASC"));
    EXPECT_EQ(bons->qry_tagesbons->Value(0, QStringLiteral("Barverkauf_nr")).toInt(), 1);
    Q_EMIT kopf->sectionClicked(0);
    EXPECT_EQ(bons->qry_tagesbons->Sort(), QStringLiteral("Barverkauf_nr DESC"));
    EXPECT_EQ(bons->qry_tagesbons->Value(0, QStringLiteral("Barverkauf_nr")).toInt(), 3);
    Q_EMIT kopf->sectionClicked(4);  // "Zahlungsart"
    EXPECT_TRUE(prompts->SawText(kNichtSortierbar));
    EXPECT_EQ(bons->qry_tagesbons->Sort(), QStringLiteral("Barverkauf_nr DESC"));
    EXPECT_EQ(bons->qry_tagesbons->headerData(1, Qt::Horizontal).toString(), QStringLiteral("TNr"));
    EXPECT_EQ(bons->qry_tagesbons->data(bons->qry_tagesbons->index(0, 1)).toInt(), 7);
}

// The X and Z reports go into RTF files, read back with UnRTF; the A4 list of the closings into a PDF.
TEST_P(GastroSeiteTagesabrechnungTest, TheReportButtonsPrintWhatThePageShows) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    RV_REQUIRE_UNRTF();
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    for (const char* vorlage : {"Tagesabrechnung_gastro_bonformat.rtm", "Tagesabrechnung_w_gastro_bonformat.rtm", "Tagesabrechnungen_gastro.rtm"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(vorlage), ReportTemplatePath(QLatin1String(vorlage))));
    const QDir ordner(Ablage());
    Zeigen();
    auto bericht = [&](QPushButton* knopf, const QString& datei) {
        QFile::remove(datei);
        knopf->click();
        if (!QFile::exists(datei))
            return QString();
        return datei.endsWith(QLatin1String(".rtf")) ? RtfText(datei).simplified() : PdfText(datei);
    };
    const QString xDatei = ordner.filePath(QStringLiteral("Tagesabrechnunggastro 2025_01_02 090000 .rtf"));

    // X report of the open receipts: the three of this till, chip payments in a group of their own.
    prompts->Expect(QStringLiteral("RTF wurde in"));
    const QString x = bericht(seite->btn_tagesabrechnung, xDatei);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(x.contains(QLatin1String("Tagesabrechnung X-BON"))) << x.toStdString();
    EXPECT_TRUE(x.contains(QLatin1String("CHIP-ZAHLUNG"))) << x.toStdString();
    EXPECT_TRUE(x.contains(QLatin1String("16,00"))) << x.toStdString();
    // Without cash the X report leaves it out too.
    seite->cbs_bar->click();
    const QString ohneBar = bericht(seite->btn_tagesabrechnung, xDatei);
    EXPECT_TRUE(ohneBar.contains(QLatin1String("8,00"))) << ohneBar.toStdString();
    EXPECT_FALSE(ohneBar.contains(QLatin1String("16,00"))) << ohneBar.toStdString();
    seite->cbs_bar->click();

    // Z report of the selected closing, and over the listed closings.
    ASSERT_TRUE(seite->GewaehlteAbrechnung());
    const QString z = bericht(seite->btn_tagesabrechnung_w, ordner.filePath(QStringLiteral("Tagesabrechnungastro 2025_01_02 090000 .rtf")));
    EXPECT_TRUE(z.contains(QLatin1String("Tagesabrechnung Z-BON"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QLatin1String("14,00"))) << z.toStdString();
    const QString zeitraum =
        bericht(seite->btn_tagesabrechnungen_w, ordner.filePath(QStringLiteral("Tagesabrechnungen von 2024_12_03  bis 2025_01_02 .rtf")));
    EXPECT_TRUE(zeitraum.contains(QLatin1String("14,00"))) << zeitraum.toStdString();

    // The list of the closings, on A4.
    prompts->Expect(QStringLiteral("PDF wurde in"));
    const QString liste =
        bericht(seite->btn_tagesabrechnungen, ordner.filePath(QStringLiteral("Tagesabrechnungengastro von 2024_12_03  bis 2025_01_02 .pdf")));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(liste.contains(QLatin1String("14,00"))) << liste.toStdString();

    // A cancelled target prints nothing.
    seite->Zielwahl = [](bool) { return std::optional<TKassenDruck::TZiel>(); };
    EXPECT_TRUE(bericht(seite->btn_tagesabrechnung, xDatei).isEmpty());
}

TEST_P(GastroSeiteTagesabrechnungTest, ARestrictedWaiterCannotCloseTheDayAFullAccessOneCan) {
    Zeigen();
    const int offenVorher = CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0"));
    for (TGastroZugang z : {TGastroZugang::Eingeschraenkt, TGastroZugang::Gesperrt}) {
        kasse->ApplyZugang(z);
        EXPECT_FALSE(seite->btn_kassa_abrechnen->isVisibleTo(kasse));
        EXPECT_FALSE(seite->pnl_rechtsaussen->isVisibleTo(kasse));
        // today's total goes with its caption: no "Gesamt" is left without its amount
        EXPECT_FALSE(kasse->findChild<QWidget*>(QStringLiteral("ed_gesamt_heute"))->isVisibleTo(kasse));
        EXPECT_FALSE(kasse->findChild<QWidget*>(QStringLiteral("lbl_gesamt3"))->isVisibleTo(kasse));
        // The right is asked by the closing itself, whatever its button shows.
        seite->btn_kassa_abrechnen->click();
        kasse->btn_kassa_abrechnenClick();
        EXPECT_TRUE(prompts->SawText(kGastroKeinRecht));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")), offenVorher);
        // nor the reports of the closings
        seite->Zielwahl = [](bool) {
            ADD_FAILURE() << "no target is asked without the right";
            return std::optional<TKassenDruck::TZiel>();
        };
        seite->btn_tagesabrechnung_w->click();
        seite->btn_tagesabrechnungen->click();
    }

    // Plus may close; "no" leaves the day open, "yes" closes this till's open receipts under its next number
    // (till 1 closed 1 and 2 before; till 2's closing 3 is its own).
    kasse->ApplyZugang(TGastroZugang::EingeschraenktPlus);
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrNo);
    seite->btn_kassa_abrechnen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")), offenVorher);
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    seite->btn_kassa_abrechnen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"),
                        QStringLiteral("Status = 1 and TagesabrechnungNummer = 3 and Kassa = 1 and Barverkauf_nr in (1, 2, 3)")),
              3);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0 and Kassa = 2")), 1);
    // The page shows the day closed: nothing open, the new closing at the top of the list.
    EXPECT_EQ(bons->qry_tagesbons->RowCount(), 0);
    EXPECT_EQ(bons->ed_gesamt_heute->text(), QStringLiteral("0,00"));
    kasse->ApplyZugang(TGastroZugang::Voll);
    seite->pnl_rechtsaussen->btn_neuanzeigen->click();
    EXPECT_EQ(seite->pnl_rechtsaussen->qry_tagesabrechnungen->Value(0, QStringLiteral("TagesabrechnungNummer")).toInt(), 3);
    EXPECT_DOUBLE_EQ(seite->pnl_rechtsaussen->ed_gesamt_tagesabrechnung->Wert(), 16.0);
}

// "BON's heute" with "X-BON" under it goes with the day's closing buttons: hidden in the restricted and locked
// levels, shown in the restricted-plus and full ones; the list of today's receipts with its storno stays.
TEST_P(GastroSeiteTagesabrechnungTest, TheCaptionOfTodaysReceiptsFollowsTheAccessLevel) {
    Zeigen();
    auto* beschriftung = kasse->findChild<QLabel*>(QStringLiteral("lbl_xbons"));
    ASSERT_TRUE(beschriftung);
    EXPECT_EQ(beschriftung->text(), QStringLiteral("BON's heute \nX-BON"));
    const struct {
        TGastroZugang zugang;
        bool sichtbar;
    } faelle[] = {{TGastroZugang::Eingeschraenkt, false},
                  {TGastroZugang::Gesperrt, false},
                  {TGastroZugang::EingeschraenktPlus, true},
                  {TGastroZugang::Voll, true}};
    for (const auto& f : faelle) {
        kasse->ApplyZugang(f.zugang);
        EXPECT_EQ(beschriftung->isVisibleTo(kasse), f.sichtbar) << int(f.zugang);
        EXPECT_EQ(seite->btn_tagesabrechnung->isVisibleTo(kasse), f.sichtbar) << int(f.zugang);
        EXPECT_TRUE(bons->gr_tagesbons->isVisibleTo(kasse)) << int(f.zugang);
        EXPECT_TRUE(bons->btn_storno_bon_heute->isVisibleTo(kasse)) << int(f.zugang);
        // no other caption of the page names the day's receipts beside a hidden label
        for (const QLabel* l : kasse->ts_tagesabrechnungen->findChildren<QLabel*>())
            if (l != beschriftung && l->isVisibleTo(kasse)) {
                EXPECT_FALSE(l->text().contains(QStringLiteral("BON's heute"))) << int(f.zugang);
            }
    }
}

TEST_P(GastroSeiteTagesabrechnungTest, TheCardTerminalsEndOfDayFollowsTheClosingAndItsFailureLeavesTheClosing) {
    QList<TKartenzahlung> aufrufe;
    RegisterKartenKassenschnitt([&](const TKartenzahlung& v) {
        aufrufe << v;
        return std::optional<QString>(kKassenschnittFehler + QStringLiteral("\rTerminal aus"));
    });
    struct TZurueck {
        ~TZurueck() { RegisterKartenKassenschnitt({}); }
    } zurueck;
    Zeigen();
    // without "Kassenschnitt bei Tagesabrechnung" the terminal is left alone
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    kasse->btn_kassa_abrechnenClick();
    EXPECT_TRUE(aufrufe.isEmpty());

    Beleg(9, 0, 2.0);
    auto* zvt = kasse->findChild<QCheckBox*>(QStringLiteral("sw_terminal_zvt"));
    auto* schnitt = kasse->findChild<QCheckBox*>(QStringLiteral("cb_kassenschnitt"));
    ASSERT_TRUE(zvt && schnitt);
    zvt->setChecked(true);
    schnitt->setChecked(true);
    kasse->UebernimmOptionen();
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    kasse->btn_kassa_abrechnenClick();
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].KasseNr, 1);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Terminal aus")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = 9 and Status = 1 and TagesabrechnungNummer = 4")), 1);
}

TEST_P(GastroSeiteTagesabrechnungTest, TheBelegButtonsFollowThePlainVoucherUnderTheCursor) {
    TQuery beleg(Db(), QStringLiteral("update BarverkaeufeGastro set SatzTyp = 1 where Barverkauf_nr in (2, 6)"));
    beleg.ExecSQL();
    Zeigen();
    bons->gr_tagesbons->SelectRow(0);
    for (int r = 0; r < bons->qry_tagesbons->RowCount(); ++r) {
        bons->gr_tagesbons->SelectRow(r);
        EXPECT_EQ(seite->btn_drucken_bon_heute_beleg->isEnabled(), bons->qry_tagesbons->Value(r, QStringLiteral("Barverkauf_nr")).toInt() == 2) << r;
    }
    for (int r = 0; r < seite->pnl_rechtsaussen->qry_tagesabrechnung_details->RowCount(); ++r) {
        seite->pnl_rechtsaussen->gr_tagesabrechnung_details->SelectRow(r);
        EXPECT_EQ(seite->btn_drucken_bon_beleg->isEnabled(),
                  seite->pnl_rechtsaussen->qry_tagesabrechnung_details->Value(r, QStringLiteral("Barverkauf_nr")).toInt() == 6)
            << r;
    }
    // A receipt that is no plain voucher is not reprinted as one, even when the button is pressed.
    seite->pnl_rechtsaussen->gr_tagesabrechnung_details->SelectRow(seite->pnl_rechtsaussen->qry_tagesabrechnung_details->RowOfValue(QStringLiteral("Barverkauf_nr"), 5));
    seite->btn_drucken_bon_belegClick();
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Drucker")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroSeiteTagesabrechnungTest, AllDialects(), DialectParamName);

// The reprint goes to the receipt role's printer: a real print queue, read back.
using GastroSeiteBelegDruckTest = GastroSeiteTagesabrechnungTest;

TEST_P(GastroSeiteBelegDruckTest, BelegReprintsThePlainVoucherOnTheReceiptPrinter) {
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is missing";
    TCupsTestServer cups;
    RV_REQUIRE_CUPS(cups);
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/EpsonBonGastro.rtm"), ReportTemplatePath(QStringLiteral("EpsonBonGastro.rtm"))));
    TQuery beleg(Db(), QStringLiteral("update BarverkaeufeGastro set SatzTyp = 1 where Barverkauf_nr = 2"));
    beleg.ExecSQL();
    kasse->Drucker.Slots[0].Drucker = cups.Queue();
    kasse->Drucker.Rollen[0] = 0;
    Zeigen();
    bons->gr_tagesbons->SelectRow(bons->qry_tagesbons->RowOfValue(QStringLiteral("Barverkauf_nr"), 2));
    ASSERT_TRUE(seite->btn_drucken_bon_heute_beleg->isEnabled());
    seite->btn_drucken_bon_heute_beleg->click();
    const QString pdf = cups.Pdf(1);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Beleg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("5,00"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, GastroSeiteBelegDruckTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

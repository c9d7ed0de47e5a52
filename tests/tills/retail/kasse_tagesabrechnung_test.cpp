// The page "Tagesabrechnungen" of the retail till: its lists and totals, the day closing from its button
// with the cash-out and the terminal's end of day, and the closing prints read back with pdftotext.

#include "barverkaufstest.h"
#include "../../core/report/report_test_util.h"
#include "../../core/report/rtf_lesen.h"

#include "core/data/sqlwindowmodel.h"
#include "core/report/report.h"
#include "core/report/report_template.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/berichtstext.h"
#include "tills/rules/kartenterminal.h"
#include "tills/fiscal/tagesabrechnung.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/seite_tagesabrechnung.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

class KasseTagesabrechnungTest : public BarverkaufTest {
protected:
    void TearDown() override {
        RegisterKartenKassenschnitt({});
        BarverkaufTest::TearDown();
    }
    TSeiteTagesabrechnung& T() const { return *kasse->ts_tagesabrechnung; }

    // A stored receipt as the save leaves it: its header amounts in every position row.
    void Beleg(int nummer, const QDateTime& erfassung, double betrag, int zahlungsart = 0, int kassa = 1, int positionen = 2,
               int status = 0, int abrechnung = 0, const QDateTime& abgerechnet = QDateTime(), int kundeBruttoNetto = 0) {
        for (int p = 1; p <= positionen; ++p) {
            QVariantMap z{{"ID_Barverkaufspositionen", ++m_id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", nummer},
                          {"Position_X", p}, {"Kassa", kassa}, {"Erfassung", erfassung}, {"Status", status},
                          {"TagesabrechnungNummer", abrechnung}, {"Zahlungsart", zahlungsart}, {"BarBetrag", betrag},
                          {"MWSTABetrag", RoundToCents(betrag - betrag / 1.19)}, {"NettoABetrag", RoundToCents(betrag / 1.19)},
                          {"KundeBruttoNetto", kundeBruttoNetto}, {"Artikel", QStringLiteral("A")}, {"Menge", 1.0},
                          {"Preis", betrag / positionen}, {"Anfangsbestand", 100.0}, {"Entnahme1", 5.0}, {"Einlage1", 30.0}};
            if (abgerechnet.isValid())
                z.insert(QStringLiteral("Tagesabrechnung"), abgerechnet);
            InsertRow(Db(), QStringLiteral("Barverkaeufe"), z);
        }
    }
    void Oeffne() {
        Zeige();
        kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
    }
    static QDateTime Am(int tag, int stunde = 10, int minute = 0) { return QDateTime(QDate(2024, 3, tag), QTime(stunde, minute)); }
    void Kassenzeile(const QDateTime& datum, double ein, double aus) {
        InsertRow(Db(), QStringLiteral("KassenbuchShop"), {{"Firma", 1}, {"ID_Kassenbuch", ++m_kb}, {"Datum", datum}, {"EinnahmenBrutto", ein},
                                                           {"AusgabenBrutto", aus}, {"Zahlungsart", 0}, {"Belegnummer", QStringLiteral("h")}});
    }
    void Vorlagen() {
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        for (const char* v : {"Tagesabrechnung.rtm", "Tagesabrechnung_bonformat.rtm", "Tagesabrechnung_w.rtm", "Tagesabrechnung_w_bonformat.rtm",
                              "Tagesabrechnungen.rtm"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)));
    }
    // Prints go into files in this folder.
    QString Ablage() {
        const QString ordner = home->file(QStringLiteral("Ablage"));
        QDir().mkpath(ordner);
        kasse->Einstellungen2().ed_tagesabrechnungen_pdf->setText(QLatin1Char('"') + ordner + QLatin1Char('"'));
        kasse->Reportzielwahl = [] { return rzDatei; };
        return ordner;
    }
    QStringList Dateien(const QString& ordner) { return QDir(ordner).entryList(QDir::Files); }
    void BonDruckerSetzen(bool druckerauswahl) { kasse->findChild<QCheckBox*>(QStringLiteral("cb_druckerauswahl"))->setChecked(druckerauswahl); }

    int m_id = 1000;
    int m_kb = 0;
};

TEST_P(KasseTagesabrechnungTest, ThePageListsOpenReceiptsClosingsAndTheirReceipts) {
    // Open: receipts 17 and 18 of the same second and amount, a card receipt, one of till 2.
    Beleg(17, Am(15, 9), 11.9);
    Beleg(18, Am(15, 9), 11.9);
    Beleg(19, Am(15, 9, 30), 5.95, 1, 1, 1, 0, 0, QDateTime(), 1);
    Beleg(20, Am(15, 9), 50, 0, 2);
    // Closed: closing 3 of till 1 on the 10th, closing 4 of till 2 on the 12th, closing 1 long before.
    Beleg(5, Am(10, 9), 20, 0, 1, 2, 1, 3, Am(10, 20));
    Beleg(6, Am(10, 9), 10, 1, 1, 1, 1, 3, Am(10, 20));
    Beleg(7, Am(12, 9), 30, 0, 2, 1, 1, 4, Am(12, 20));
    Beleg(2, QDateTime(QDate(2024, 1, 5), QTime(9, 0)), 99, 0, 1, 1, 1, 1, QDateTime(QDate(2024, 1, 5), QTime(20, 0)));
    Oeffne();
    EXPECT_EQ(T().ed_vondatum->date(), QDate(2024, 2, 14));
    EXPECT_EQ(T().ed_bisdatum->date(), QDate(2024, 3, 15));
    EXPECT_EQ(T().rg_kassa->ItemIndex(), 1);
    EXPECT_EQ(T().ed_kassafilter->text(), QStringLiteral("1"));
    EXPECT_EQ(kasse->windowTitle(), QStringLiteral("KASSE NR.: 1"));
    // One line per receipt; equal receipts of one second both count.
    EXPECT_EQ(T().qry_tagesbons->RowCount(), 3);
    EXPECT_DOUBLE_EQ(T().ed_gesamt_heute->Wert(), 29.75);
    // Cash first, then the card; the net-price receipt is yellow and its kind is shown as text.
    const QAbstractItemModel* m = T().gr_tagesbons->model();
    EXPECT_EQ(m->index(2, 3).data().toString(), QStringLiteral("EC-CARD"));
    EXPECT_EQ(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());
    // This till's closings of the last 30 days; the first one's receipts and total.
    ASSERT_EQ(T().qry_tagesabrechnungen->RowCount(), 1);
    EXPECT_EQ(T().qry_tagesabrechnungen->Value(0, QStringLiteral("TagesabrechnungNummer")).toInt(), 3);
    EXPECT_DOUBLE_EQ(T().ed_gesamt_tagesabrechnungen->Wert(), 30);
    EXPECT_DOUBLE_EQ(T().ed_mwsta_ue->Wert(), RoundToCents(20 - RoundToCents(20 / 1.19)) + RoundToCents(10 - RoundToCents(10 / 1.19)));
    EXPECT_EQ(T().qry_tagesabrechnung_details->RowCount(), 2);
    EXPECT_DOUBLE_EQ(T().ed_gesamt_tagesabrechnung->Wert(), 30);
    // All tills.
    T().rg_kassa->SetItemIndex(0);
    T().btn_neuanzeigen->click();
    EXPECT_EQ(T().qry_tagesabrechnungen->RowCount(), 2);
    EXPECT_EQ(T().qry_tagesabrechnungen->Value(0, QStringLiteral("Kassa")).toInt(), 2);  // newest first
    EXPECT_DOUBLE_EQ(T().ed_gesamt_tagesabrechnungen->Wert(), 60);

    // The payment text cannot be sorted; the amount sorts up, then down.
    prompts->Expect(QStringLiteral("nach dieser Kolumne kann nicht sortiert werden!"));
    T().gr_tagesbons->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(T().qry_tagesbons->Sort(), QStringLiteral("Zahlungsart  ASC,Erfassung DESC"));
    T().gr_tagesbons->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(T().qry_tagesbons->Sort(), QStringLiteral("BarBetragGesamt  ASC"));
    T().gr_tagesbons->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(T().qry_tagesbons->Sort(), QStringLiteral("BarBetragGesamt DESC"));

    // Cash unticked: the cash receipts leave every list and total; nothing ticked: all empty and 0.
    T().cbs_bar->click();
    EXPECT_EQ(T().qry_tagesbons->RowCount(), 1);
    EXPECT_DOUBLE_EQ(T().ed_gesamt_heute->Wert(), 5.95);
    EXPECT_DOUBLE_EQ(T().ed_gesamt_tagesabrechnungen->Wert(), 10);
    for (QCheckBox* c : {T().cbs_bankomat, T().cbs_kreditkarte, T().cbs_scheck, T().cbs_rechnung, T().cbs_sonstiges, T().cbs_rfid})
        c->click();
    EXPECT_EQ(T().qry_tagesbons->RowCount(), 0);
    EXPECT_EQ(T().qry_tagesabrechnungen->RowCount(), 0);
    EXPECT_EQ(T().qry_tagesabrechnung_details->RowCount(), 0);
    for (TBetragsFeld* f : {T().ed_gesamt_heute, T().ed_gesamt_tagesabrechnungen, T().ed_gesamt_tagesabrechnung, T().ed_mwsta_ue})
        EXPECT_EQ(f->Wert(), 0);
    // Another page closes the lists.
    kasse->pc_main->setCurrentIndex(0);
    EXPECT_FALSE(T().ListenOffen());
    EXPECT_EQ(T().qry_tagesbons->RowCount(), 0);
}

TEST_P(KasseTagesabrechnungTest, TodaysTotalAndItsCaptionShowTogetherInEveryView) {
    Beleg(17, Am(15, 9), 11.9);
    Oeffne();
    QWidget* beschriftung = kasse->findChild<QWidget*>(QStringLiteral("lbl_gesamt3"));
    ASSERT_TRUE(beschriftung);
    const struct {
        const char* name;
        void (Tfrm_barverkauf::*ansicht)();
        bool sichtbar;
    } faelle[] = {{"restricted", &Tfrm_barverkauf::ApplyKassaEingeschraenkt, false},
                  {"restricted plus", &Tfrm_barverkauf::ApplyKassaEingeschraenktPlus, false},
                  {"locked", &Tfrm_barverkauf::ApplyKassaGesperrt, false},
                  {"full", &Tfrm_barverkauf::ApplyKassaVoll, true}};
    for (const auto& f : faelle) {
        (kasse->*f.ansicht)();
        kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
        EXPECT_EQ(T().ed_gesamt_heute->isVisibleTo(kasse), f.sichtbar) << f.name;
        EXPECT_EQ(beschriftung->isVisibleTo(kasse), f.sichtbar) << f.name;
    }
    EXPECT_DOUBLE_EQ(T().ed_gesamt_heute->Wert(), 11.9);
}

// "BON's heute " is hidden with the day's closing buttons in the restricted and locked views, and stays with
// them in the restricted-plus view.
TEST_P(KasseTagesabrechnungTest, TheCaptionOfTodaysReceiptsFollowsTheView) {
    Oeffne();
    auto* beschriftung = kasse->findChild<QLabel*>(QStringLiteral("lbl_bonsheute"));
    ASSERT_TRUE(beschriftung);
    EXPECT_EQ(beschriftung->text(), QStringLiteral("BON's heute "));
    const struct {
        const char* name;
        void (Tfrm_barverkauf::*ansicht)();
        bool sichtbar;
    } faelle[] = {{"restricted", &Tfrm_barverkauf::ApplyKassaEingeschraenkt, false},
                  {"locked", &Tfrm_barverkauf::ApplyKassaGesperrt, false},
                  {"restricted plus", &Tfrm_barverkauf::ApplyKassaEingeschraenktPlus, true},
                  {"full", &Tfrm_barverkauf::ApplyKassaVoll, true}};
    for (const auto& f : faelle) {
        (kasse->*f.ansicht)();
        kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
        EXPECT_EQ(beschriftung->isVisibleTo(kasse), f.sichtbar) << f.name;
        EXPECT_EQ(T().btn_kassa_abrechnen->isVisibleTo(kasse), f.sichtbar) << f.name;
        // no other caption of the page says "BON's heute" where the label is hidden
        for (const QGroupBox* g : kasse->ts_tagesabrechnung->findChildren<QGroupBox*>())
            EXPECT_FALSE(g->title().contains(QStringLiteral("BON's heute"))) << f.name;
    }
}

TEST_P(KasseTagesabrechnungTest, TheButtonClosesTheDayThenEmptiesTheCashAndAsksTheTerminal) {
    Beleg(17, Am(15, 9), 10);
    Beleg(18, Am(15, 9, 5), 20);
    Beleg(19, Am(15, 9, 10), 30);
    Beleg(40, Am(15, 9), 7, 0, 2);
    Kassenzeile(Am(14), 100, 0);
    Kassenzeile(Am(15, 9), 60, 0);
    for (const char* schalter : {"sw_kassenbuch", "cb_autoentnahme", "sw_terminal_zvt", "cb_kassenschnitt"})
        Speichere(QLatin1String(schalter) + QStringLiteral(".checked"), true);
    Oeffne();
    RegisterKartenKassenschnitt([](const TKartenzahlung& v) -> std::optional<QString> {
        return v.Com == QLatin1String("LAN") ? std::optional<QString>(QStringLiteral("Terminal belegt")) : std::nullopt;
    });

    // Answered no: nothing happens.
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrNo);
    T().btn_kassa_abrechnen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 1")), 0);

    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    prompts->Expect(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: Fehler bei Kassenschnitt!\rTerminal belegt\r\rTransaktion wurde "
                                   "zurückgesetzt."));
    T().btn_kassa_abrechnen->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // Closed whatever the terminal said; till 2 stays open.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Kassa = 1 and Status = 1 and TagesabrechnungNummer = 1 and "
                                                                             "SeqNoTransaction = 17 and SteuerIDNr = 19")),
              6);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Kassa = 2 and Status = 0")), 2);
    EXPECT_EQ(T().qry_tagesbons->RowCount(), 0);
    EXPECT_EQ(T().qry_tagesabrechnungen->RowCount(), 1);
    EXPECT_DOUBLE_EQ(T().ed_gesamt_tagesabrechnungen->Wert(), 60);
    // The whole cash level went out as one withdrawal in class D.
    TQuery q(Db(), QStringLiteral("select AusgabenBrutto from KassenbuchShop where Vorgang = 'Entnahme'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), 160);
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Fehler Tagesabrechnung:Firma 1/Kassa 1 Fehler bei Kassenschnitt!")));

    // Without a terminal program: the install hint, the closing stays.
    Beleg(21, Am(15, 10), 5);
    RegisterKartenKassenschnitt({});
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    prompts->Expect(QStringLiteral("EasyZVT ist nicht installiert."));
    T().btn_kassa_abrechnen->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Kassa = 1 and TagesabrechnungNummer = 2")), 2);
}

// With "Tagesabrechnung drucken wenn Kasse abgerechnet wird" the committed closing goes straight to the
// printer, with its number and the cash block it stored.
TEST_P(KasseTagesabrechnungTest, TheClosingPrintsItselfOnceCommitted) {
    Vorlagen();
    Speichere(QStringLiteral("sw_kassenbuch.checked"), true);
    Speichere(QStringLiteral("cb_tagesabrechnungdruckenauto.checked"), true);
    Beleg(17, Am(15, 9), 11.9);
    Kassenzeile(Am(14), 100, 0);
    Kassenzeile(Am(15, 9), 11.9, 0);
    Oeffne();
    QStringList gedruckt;
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport&) {
        for (int s = 0; s < doc.pages.size(); ++s)
            gedruckt << doc.Texts(s).join(QLatin1Char(' '));
        // Printed after the commit: the rows are closed already.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 0);
    });
    // The A4 layout asks for the printer, also here.
    QStringList gefragt;
    kasse->Druckerwahl = [&](const QString& drucker) {
        gefragt << drucker;
        return std::optional<QString>(drucker);
    };
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    T().btn_kassa_abrechnen->click();
    SetDruckerAusgabe(vorher);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(gefragt.size(), 1);
    ASSERT_EQ(gedruckt.size(), 1);
    const QString text = gedruckt.first().simplified();
    for (const char* teil : {"Tagesabrechnung", "Nr.:", "BARZAHLUNG", "11,90", "Anfangsbestand:", "100,00", "Kassensoll:", "111,90"})
        EXPECT_TRUE(text.contains(QLatin1String(teil))) << teil << "\n" << text.toStdString();
}

// "Druckerauswahl bei Tagesabrechnungen und Artikeljournal": a closing print on the printer asks for the
// printer (preset to the till's) and goes to the one chosen, or nowhere when the choice is cancelled; an A4
// print always asks and leaves the setting ticked; without the setting the till's printer is used unasked.
TEST_P(KasseTagesabrechnungTest, APrintOnThePrinterAsksForThePrinterWhenTheSettingSaysSo) {
    Vorlagen();
    Beleg(17, Am(15, 9), 11.9);
    Oeffne();
    QStringList drucker;  // the printer of each page printed
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument&, const TReport& r) { drucker << r.PrinterName; });
    kasse->Reportzielwahl = [] { return rzDrucken; };
    const QString eigener = kasse->Einstellungen().BonDrucker.cb_drucker;
    struct TFall {
        const char* name;
        bool auswahl;   // cb_druckerauswahl before the print
        bool bonformat; // cb_bondrucktagesabrechnungen
        std::optional<QString> antwort;
        bool gefragt;
        QStringList gedruckt;
    };
    const QList<TFall> faelle{
        {"not asked", false, true, QStringLiteral("Kuechendrucker"), false, {eigener}},
        {"asked, a printer chosen", true, true, QStringLiteral("Kuechendrucker"), true, {QStringLiteral("Kuechendrucker")}},
        {"asked, cancelled", true, true, std::nullopt, true, {}},
        {"A4 asks even when unticked", false, false, QStringLiteral("Buerodrucker"), true, {QStringLiteral("Buerodrucker")}},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        drucker.clear();
        BonDruckerSetzen(f.auswahl);
        kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(f.bonformat);
        QStringList vorschlaege;
        kasse->Druckerwahl = [&](const QString& vorschlag) {
            vorschlaege << vorschlag;
            return f.antwort;
        };
        T().btn_tagesabrechnung->click();
        EXPECT_EQ(vorschlaege, f.gefragt ? QStringList{eigener} : QStringList());
        EXPECT_EQ(drucker, f.gedruckt);
        EXPECT_EQ(kasse->findChild<QCheckBox*>(QStringLiteral("cb_druckerauswahl"))->isChecked(), f.auswahl || !f.bonformat);
    }
    SetDruckerAusgabe(vorher);
    // A print into a file asks for no printer.
    BonDruckerSetzen(true);
    kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(true);
    Ablage();
    bool gefragt = false;
    kasse->Druckerwahl = [&](const QString&) {
        gefragt = true;
        return std::optional<QString>();
    };
    prompts->Expect(QStringLiteral("RTF wurde in"));
    T().btn_tagesabrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(gefragt);
}

// A credit note is paid out of the drawer: the Z report counts it among the cash sales ("Barverkauf"), as the cash
// book holds it, instead of as a negative deposit; the cash the till should hold is the same.
TEST_P(KasseTagesabrechnungTest, ACreditNotePaidInCashIsACashSaleOfTheZReport) {
    RV_REQUIRE_UNRTF();
    Vorlagen();
    Speichere(QStringLiteral("sw_kassenbuch.checked"), true);
    Oeffne();
    const QString ordner = Ablage();
    Beleg(17, Am(15, 9), 11.9);
    Beleg(18, Am(15, 9, 10), -3.49, 5, 1, 1);
    Kassenzeile(Am(14), 100, 0);
    Kassenzeile(Am(15, 9), 11.9, 0);
    Kassenzeile(Am(15, 9, 10), -3.49, 0);
    kasse->pc_main->setCurrentIndex(0);
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
    kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(false);
    prompts->Expect(QStringLiteral("RTF wurde in"));
    T().btn_tagesabrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(Dateien(ordner).size(), 1);
    const QString text = RtfText(QDir(ordner).filePath(Dateien(ordner).first())).simplified();
    for (const char* teil : {"BARZAHLUNG", "GUTSCHRIFT", "Anfangsbestand: 100,00", "Entnahmen: 0,00", "Einlagen: 0,00", "Barverkauf: 8,41",
                             "Kassensoll: 108,41"})
        EXPECT_TRUE(text.contains(QLatin1String(teil))) << teil << "\n" << text.toStdString();
}

TEST_P(KasseTagesabrechnungTest, TheDayClosingPrintsAreReadBack) {
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_UNRTF();
    Vorlagen();
    Speichere(QStringLiteral("sw_kassenbuch.checked"), true);
    Oeffne();
    const QString ordner = Ablage();
    kasse->findChild<QLineEdit*>(QStringLiteral("ed_firma"))->setText(QStringLiteral("Mayr Feinkost"));
    // Nothing open: nothing to print.
    prompts->Expect(kKeineDruckdaten);
    T().btn_tagesabrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);

    Beleg(17, Am(15, 9), 11.9);
    Beleg(18, Am(15, 9), 11.9);
    Beleg(19, Am(15, 9, 30), 5.95, 1);
    Kassenzeile(Am(14), 100, 0);
    Kassenzeile(Am(15, 9), 23.8, 0);
    Kassenzeile(Am(15, 9, 40), 0, 4);
    kasse->pc_main->setCurrentIndex(0);
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnung);
    const int vorherZeilen = CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Anfangsbestand = 100"));

    // A missing folder prints nothing.
    kasse->Einstellungen2().ed_tagesabrechnungen_pdf->setText(home->file(QStringLiteral("fehlt")));
    prompts->Expect(kAblageortFehlt);
    T().btn_tagesabrechnung->click();
    EXPECT_TRUE(Dateien(ordner).isEmpty());

    for (bool bonformat : {true, false}) {
        SCOPED_TRACE(bonformat ? "receipt format" : "A4");
        QDir(ordner).removeRecursively();
        Ablage();
        kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(bonformat);
        prompts->Expect(QStringLiteral("RTF wurde in"));
        T().btn_tagesabrechnung->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        const QStringList dateien = Dateien(ordner);
        ASSERT_EQ(dateien.size(), 1);
        EXPECT_EQ(dateien.first(), QStringLiteral("Tagesabrechnung 2024_03_15 103000 .rtf"));
        const QString text = RtfText(QDir(ordner).filePath(dateien.first())).simplified();
        for (const char* teil : {"Tagesabrechnung", "Mayr Feinkost", "Verkauf nach Warengruppen", "Summe Gesamt 29,75", "Verkauf nach Zahlungsarten",
                                 "BARZAHLUNG",
                                 "EC-CARD", "Summen Verkauf:", "29,75", "Anfangsbestand: 100,00", "Entnahmen: 4,00", "Einlagen: 0,00",
                                 "Barverkauf: 23,80", "Kassensoll: 119,80"})
            EXPECT_TRUE(text.contains(QLatin1String(teil))) << teil << "\n" << text.toStdString();
    }
    // Printing wrote nothing into the receipts; an A4 print asks for the printer from now on.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("Anfangsbestand = 100")), vorherZeilen);
    EXPECT_TRUE(kasse->findChild<QCheckBox*>(QStringLiteral("cb_druckerauswahl"))->isChecked());

    // The closing, then its reprint and the list of closings.
    SchreibeTagesabrechnung({1, 1, Am(15, 18), QStringLiteral("x;"), TAbrechnungsKasse::Shop, {}}, Db());
    T().btn_neuanzeigen->click();
    ASSERT_EQ(T().qry_tagesabrechnungen->RowCount(), 1);
    QDir(ordner).removeRecursively();
    Ablage();
    kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(true);
    prompts->Expect(QStringLiteral("RTF wurde in"));
    T().btn_tagesabrechnung_w->click();
    ASSERT_EQ(Dateien(ordner).size(), 1);
    EXPECT_TRUE(Dateien(ordner).first().endsWith(QStringLiteral(".rtf")));
    QString text = RtfText(QDir(ordner).filePath(Dateien(ordner).first())).simplified();
    for (const char* teil : {"Tagesabrechnung", "Nr.: 1", "15.03.2024 18:00", "29,75", "Kassensoll: 119,80"})
        EXPECT_TRUE(text.contains(QLatin1String(teil))) << teil << "\n" << text.toStdString();

    QDir(ordner).removeRecursively();
    Ablage();
    kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(false);
    prompts->Expect(QStringLiteral("PDF wurde in"));
    T().btn_tagesabrechnungen->click();
    ASSERT_EQ(Dateien(ordner), QStringList{QStringLiteral("Tagesabrechnungen von 2024_02_14  bis 2024_03_15 .pdf")});
    text = PdfText(QDir(ordner).filePath(Dateien(ordner).first())).simplified();
    for (const char* teil : {"Tagesabrechnungen", "Mayr Feinkost", "14.02.2024 - 15.03.2024", "15.03.2024 18:00", "29,75", "19,00%"})
        EXPECT_TRUE(text.contains(QLatin1String(teil))) << teil << "\n" << text.toStdString();
    // The same list in receipt format is a text file.
    QDir(ordner).removeRecursively();
    Ablage();
    kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(true);
    prompts->Expect(QStringLiteral("RTF wurde in"));
    T().btn_tagesabrechnungen->click();
    ASSERT_EQ(Dateien(ordner), QStringList{QStringLiteral("Tagesabrechnungen von 2024_02_14  bis 2024_03_15 .rtf")});
    text = RtfText(QDir(ordner).filePath(Dateien(ordner).first())).simplified();
    for (const char* teil : {"Abrechnungen", "Von-Bis:14.02.2024 - 15.03.2024", "29,75"})
        EXPECT_TRUE(text.contains(QLatin1String(teil))) << teil << "\n" << text.toStdString();
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A receipt rounded to five cents (its class 6,62, paid 6,60 in cash) beside a card receipt of 11,90: the day's
// report and the closing's Z report, on the roll and on A4, read back with pdftotext, show the rounding on a row
// of its own ("Rundung", net and gross, no VAT) under its payment kind, whose total then is what was paid; the
// sums of the sales are those totals, net and VAT add up to the gross, the cash sales are the cash paid and the
// "Kassensoll" the cash block's figures. "Kassenbestand:", a figure the report does not have, is not printed.
TEST_P(KasseTagesabrechnungTest, TheZReportShowsTheFiveCentRoundingOnARowOfItsOwnAndAddsUp) {
    RV_REQUIRE_TOOL("pdftotext");
    Vorlagen();
    for (const bool geschlossen : {false, true}) {
        TQuery(Db(), QStringLiteral("delete from Barverkaeufe")).ExecSQL();
        Beleg(17, Am(15, 9), 6.62, 0, 1, 1, geschlossen ? 1 : 0, geschlossen ? 3 : 0, geschlossen ? Am(15, 18) : QDateTime());
        TQuery(Db(), QStringLiteral("update Barverkaeufe set BarBetrag = 6.6 where Barverkauf_nr = 17")).ExecSQL();
        Beleg(18, Am(15, 9, 10), 11.9, 1, 1, 1, geschlossen ? 1 : 0, geschlossen ? 3 : 0, geschlossen ? Am(15, 18) : QDateTime());
        for (const bool bon : {true, false}) {
            SCOPED_TRACE(std::string(geschlossen ? "Z report" : "day report") + (bon ? ", roll" : ", A4"));
            TAbrechnungsdruck d;
            d.E.Kassenbuch.sw_kassenbuch = true;
            d.E.Einstellungen3.cb_bondrucktagesabrechnungen = bon;
            d.Auswahl.Firma = 1, d.Auswahl.Kassa = 1;
            if (geschlossen) {
                d.Auswahl.Art = TBerichtsauswahl::TArt::Abrechnung;
                d.Auswahl.Nummer = 3;
            }
            d.Ziel.Ziel = TKassenDruck::TZiel::Pdf;
            d.Ziel.PdfDatei = home->file(QStringLiteral("z.pdf"));
            TReport r(geschlossen ? QStringLiteral("rp_tagesabrechnung_w") : QStringLiteral("rp_tagesabrechnung"));
            ASSERT_TRUE(DruckeTagesabrechnung(r, d, Db()));
            const QString text = PdfText(d.Ziel.PdfDatei).simplified();
            // the cash receipt's class, its rounding, the payment kind's total: column by column they add up
            bool kassenblock = false;
            ASSERT_NO_FATAL_FAILURE(PruefeFuenfCentRundung(text, kassenblock));
            ASSERT_TRUE(kassenblock) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("Kassenbestand"))) << text.toStdString();
        }
    }
}

// The A4 list of closings fits its landscape page, and "MwSt" and "Netto" stand over their four columns.
TEST(TagesabrechnungenVorlage, ColumnsFitThePageAndTheCaptionsStandOverTheirColumns) {
    for (const char* ordner : {"Reports", "Reports_Original"}) {
        SCOPED_TRACE(ordner);
        TReport r;
        r.LoadFromFile(QStringLiteral(RV_SOURCE_DIR "/") + QLatin1String(ordner) + QStringLiteral("/Tagesabrechnungen.rtm"));
        const auto& seite = r.Template().page;
        ASSERT_TRUE(seite.landscape);
        const double druckbar = seite.width - seite.marginLeft - seite.marginRight;
        for (const QString& name : r.ElementNames()) {
            const TReportElement& e = r.Element(name);
            EXPECT_LE(e.Left() + e.Width(), druckbar + 0.01) << name.toStdString();
        }
        auto ueber = [&r](const char* kopf, const char* erste, const char* letzte) {
            EXPECT_DOUBLE_EQ(r.Element(QLatin1String(kopf)).Left(), r.Element(QLatin1String(erste)).Left()) << kopf;
            EXPECT_DOUBLE_EQ(r.Element(QLatin1String(kopf)).Left() + r.Element(QLatin1String(kopf)).Width(),
                             r.Element(QLatin1String(letzte)).Left() + r.Element(QLatin1String(letzte)).Width())
                << kopf;
        };
        ueber("lbl_mwsta", "ppDBTextMwstA", "ppDBTextMwstD");
        ueber("lbl_k_netto", "ppDBTextNettoA", "ppDBTextNettoD");
        for (const QString& spalte : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
            EXPECT_EQ(r.Element(QStringLiteral("lbl_%1_a").arg(spalte.toLower())).Left(), r.Element(QStringLiteral("ppDBTextMwst") + spalte).Left());
            EXPECT_EQ(r.Element(QStringLiteral("lbl_k_netto_") + spalte.toLower()).Left(), r.Element(QStringLiteral("ppDBTextNetto") + spalte).Left());
        }
    }
}

// On a new installation the till proposes its folder for the files, and the first file makes it.
TEST_P(KasseTagesabrechnungTest, TheProposedFolderIsMadeByTheFirstFile) {
    RV_REQUIRE_UNRTF();
    Vorlagen();
    Beleg(17, Am(15, 9), 11.9);
    Oeffne();
    const QString ordner = kasse->Einstellungen2().ed_tagesabrechnungen_pdf->text();
    EXPECT_EQ(QDir::cleanPath(ordner), QDir::cleanPath(home->file(QStringLiteral("Tagesabrechnungen"))));
    ASSERT_FALSE(QDir(ordner).exists());
    kasse->Reportzielwahl = [] { return rzDatei; };
    prompts->Expect(QStringLiteral("RTF wurde in"));
    T().btn_tagesabrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(Dateien(ordner).size(), 1);
    EXPECT_TRUE(RtfText(QDir(ordner).filePath(Dateien(ordner).first())).contains(QStringLiteral("11,90")));
    // A folder the user named that is not there is not made up.
    kasse->Einstellungen2().ed_tagesabrechnungen_pdf->setText(home->file(QStringLiteral("USB-Stick")));
    prompts->Expect(kAblageortFehlt);
    T().btn_tagesabrechnung->click();
    EXPECT_FALSE(QDir(home->file(QStringLiteral("USB-Stick"))).exists());
    EXPECT_EQ(prompts->Remaining(), 0);
}

} // namespace

// A closing printed into a file says which file, with its full path: the till's own file target and the
// "PDF-Datei" printer of a workstation without a printer alike. A file that cannot be written is a failure,
// said as one and never followed by the success.
TEST_P(KasseTagesabrechnungTest, AClosingPrintedToAFileNamesTheFileAndAFailureIsNoSuccess) {
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_UNRTF();
    Vorlagen();
    Beleg(17, Am(15, 9), 11.9);
    Oeffne();
    BonDruckerSetzen(false);
    kasse->Einstellungen3().cb_bondrucktagesabrechnungen->setChecked(true);
    const QString ordner = Ablage();
    const QString rtf = QDir(ordner).filePath(QStringLiteral("Tagesabrechnung 2024_03_15 103000 .rtf"));
    const QString pdf = QDir(ReportPdfDruckOrdner()).filePath(QStringLiteral("Tagesabrechnung.pdf"));
    struct TFall {
        const char* name;
        TReportZiel ziel;
        std::function<void()> vorher;  // what stands in the way of the file
        QString datei;                 // the file the message names; empty: the write fails
        QString fehler;                // the failure said
    };
    const QList<TFall> faelle{
        {"own file target", rzDatei, [] {}, rtf, QString()},
        {"a folder where the file goes", rzDatei, [&] { QDir().mkpath(rtf); }, QString(), QStringLiteral("konnte nicht geschrieben werden")},
        {"the PDF-Datei printer", rzDrucken, [] {}, pdf, QString()},
        {"no folder for the PDF-Datei printer", rzDrucken,
         [] {
             QDir(ReportPdfDruckOrdner()).removeRecursively();
             QFile f(ReportPdfDruckOrdner());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         QString(), QStringLiteral("kann nicht angelegt werden")},
    };
    kasse->findChild<QComboBox*>(QStringLiteral("cb_drucker"))->setCurrentText(kPdfDateiDrucker);
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        QDir(ReportPdfDruckOrdner()).removeRecursively();
        QFile::remove(ReportPdfDruckOrdner());
        f.vorher();
        kasse->Reportzielwahl = [&f] { return f.ziel; };
        prompts->seen.clear();
        if (f.datei.isEmpty())
            prompts->Expect(f.fehler);
        else
            prompts->Expect((f.ziel == rzDatei ? QStringLiteral("RTF wurde in \r") : QStringLiteral("PDF wurde in \r")) +
                            QDir::toNativeSeparators(QFileInfo(f.datei).absoluteFilePath()) + QStringLiteral("\rerstellt"));
        T().btn_tagesabrechnung->click();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("wurde in")) && f.datei.isEmpty());
        if (f.datei.isEmpty())
            continue;
        const QString text = f.ziel == rzDatei ? RtfText(f.datei) : PdfText(f.datei);
        EXPECT_TRUE(text.contains(QStringLiteral("11,90"))) << text.toStdString();
    }
    QFile::remove(ReportPdfDruckOrdner());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseTagesabrechnungTest, AllDialects(), DialectParamName);

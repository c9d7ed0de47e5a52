// The restaurant till's page "Kassenbuch": the list of KassenbuchGastro by days with carry-over, deposits,
// withdrawals and the cash level, the hand entries (VAT contained and net to the cent, an explicit rate, no TSE
// record), the day closing that takes them, the export read back, and the waiters' rights.

#include "../../core/report/report_test_util.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_exportassistent.h"
#include "core/ui/controls.h"
#include "gasthaus_testdaten.h"
#include "support/rulesdb.h"
#include "support/wennmodal.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/gastrobelege.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrokassenbuch.h"
#include "tills/restaurant/seite_g_kassenbuch.h"
#include "tills/retail/kassenfelder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <QTabWidget>

namespace {

// A TSE that counts what it is asked to record.
class ZaehlTse : public TKassenTse {
public:
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override {
        ++Aufrufe;
        return {1, 1710495000, 0};
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray&, const QString&) override { return {0, 1, QString(), 0}; }
    int Aufrufe = 0;
};

class GastroSeiteKassenbuchTest : public RulesDbTest {
protected:
    const QDate kHeute{2025, 3, 15};

    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(12, 0)));
        prompts->AllowMessages();
        Session().CurrentFirma = 1;
        LegeGasthausAn(Db(), 16);  // rates A 20, B 10, C 13, D 0
        kasse = new Tfrm_barverkauf_g;
        kasse->PeriodeBv = QStringLiteral("20250101");
        K().me_vorgangeinlagen->setPlainText(QStringLiteral("Anfangsbestand\nPrivateinlage\n"));
        K().me_vorgangentnahmen->setPlainText(QStringLiteral("Privatentnahme\nGeldtransit\n"));
        // as the floor plan's start-up fills them
        K().UebernimmListen(GastroKassenbuchListen(1, Now(), K().me_vorgangeinlagen->toPlainText(), K().me_vorgangentnahmen->toPlainText(), Db()));
    }
    void TearDown() override {
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    TGastroSeiteKassenbuch& K() const { return *kasse->Kassenbuch(); }
    void Zeigen() { kasse->pc_main->setCurrentWidget(kasse->ts_kassenjournal); }
    // A receipt's takings as the settlement posts them: net and VAT of class A (20 %).
    void Verkauf(const QDateTime& zeit, double brutto, int nummer, int zahlungsart = 0) {
        TBelegSummen s;
        s.NettoA = RoundToCents(brutto / 1.2);
        s.MwstA = RoundToCents(brutto - s.NettoA);
        s.Gesamtbetrag = brutto;
        PostKassenbuchGastroEinnahme({1, 20250101, nummer, zahlungsart, zeit, s, QStringLiteral("Kassenverkauf"), 1}, Db());
    }
    // A hand entry as the waiter makes it.
    void Erfasse(bool einlage, const QString& beleg, int satzIndex, double brutto) {
        (einlage ? K().btn_neueeinlage : K().btn_neueentnahme)->click();
        K().ed_beleg->setText(beleg);
        (einlage ? K().ed_einlage : K().ed_entnahme)->setCurrentIndex(1);
        K().ed_mwstsatz->setCurrentIndex(satzIndex);
        K().ed_brutto->setValue(brutto);
        RunGuarded([&] { K().btn_uebernehmenkassenbuchClick(); });
    }
    double Feld(const char* name) const { return kasse->findChild<TBetragsFeld*>(QLatin1String(name))->Wert(); }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_barverkauf_g* kasse = nullptr;
};

TEST_P(GastroSeiteKassenbuchTest, ThePageListsTheDaysWithCarryOverAndCashLevel) {
    Verkauf(QDateTime(kHeute.addDays(-1), QTime(20, 0)), 100, 1);
    Verkauf(QDateTime(kHeute, QTime(0, 0)), 40, 2);  // the first instant of the day is the day's
    Verkauf(QDateTime(kHeute, QTime(10, 30)), 25, 3, 1);  // card
    Verkauf(QDateTime(kHeute, QTime(11, 0)), 7.5, 4, 5);  // a credit note is no cash in the restaurant
    EXPECT_FALSE(K().ListeOffen());
    Zeigen();
    ASSERT_TRUE(K().ListeOffen());
    // the restaurant's page has no options of the retail till
    EXPECT_EQ(K().pc_kassenbuch->count(), 1);
    EXPECT_EQ(K().pc_kassenbuch->tabText(0), QStringLiteral("Vortrag"));
    EXPECT_FALSE(kasse->findChild<QCheckBox*>(QStringLiteral("sw_kassenbuch")));
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 1);
    EXPECT_DOUBLE_EQ(Feld("ed_uebertrag"), 100);
    EXPECT_DOUBLE_EQ(Feld("ed_einlagen"), 40);
    EXPECT_DOUBLE_EQ(Feld("ed_entnahmen"), 0);
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 140);
    EXPECT_EQ(K().ed_kassenstand->text(), QStringLiteral("140,00"));
    // every kind, newest first; the sums stay the cash
    K().cb_barverkaeufe->click();
    ASSERT_EQ(K().qry_kassenbuch->RowCount(), 3);
    EXPECT_EQ(K().qry_kassenbuch->Value(0, QStringLiteral("Belegnummer")).toString(), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 140);
    // German dates and amounts with two decimals in the list
    TFensterGrid* g = K().gr_kassenbuch;
    auto zelle = [g](int row, int column) {
        const QModelIndex i = g->model()->index(row, column);
        g->itemDelegate()->sizeHint(QStyleOptionViewItem(), i);
        return static_cast<QStyledItemDelegate*>(g->itemDelegate())->displayText(i.data(), QLocale());
    };
    EXPECT_EQ(zelle(2, 1), QStringLiteral("15.03.2025"));
    EXPECT_EQ(zelle(1, 1), QStringLiteral("15.03.2025 10:30"));
    EXPECT_EQ(zelle(1, 4), QStringLiteral("25,00"));
    EXPECT_EQ(zelle(1, 5), QStringLiteral("4,17"));
    EXPECT_EQ(zelle(1, 3), QStringLiteral("20,00"));
    // the days before: yesterday's row comes in and the carry-over goes
    K().ed_vondatum_k->setDate(kHeute.addDays(-1));
    K().btn_anzeigen_k->click();
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 4);
    EXPECT_DOUBLE_EQ(Feld("ed_uebertrag"), 0);
    EXPECT_DOUBLE_EQ(Feld("ed_einlagen"), 140);
}

// A deposit of 120.00 at 20 % and a withdrawal of 50.00 at 10 %: VAT contained and net to the cent, the till's
// period, no TSE record even with KassenSichV; no rate chosen is refused, and the entry starts without one.
TEST_P(GastroSeiteKassenbuchTest, HandEntriesAreBookedWithAnExplicitRateAndNoTseRecord) {
    ZaehlTse tse;
    kasse->GastroTSE = &tse;
    kasse->AbrechnungsOptionen.sw_kassensichv = true;
    Zeigen();
    EXPECT_EQ(K().ed_mwstsatz->currentIndex(), -1);
    Erfasse(true, QStringLiteral("E-1"), 0, 120);
    Erfasse(false, QStringLiteral("A-1"), 1, 50);
    EXPECT_FALSE(K().Einlagemodus());
    EXPECT_EQ(K().lbl_kassenbuchtitel->text(), QStringLiteral("Entnahme erfassen"));
    EXPECT_EQ(K().pnl_erfassung->palette().color(QPalette::Window), QColor(128, 0, 0));
    EXPECT_TRUE(K().ed_beleg->text().isEmpty());
    EXPECT_EQ(K().ed_mwstsatz->currentIndex(), -1);
    EXPECT_EQ(tse.Aufrufe, 0);

    TQuery q(Db(), QStringLiteral("select * from KassenbuchGastro order by ID_Kassenbuch"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsInteger(QStringLiteral("ID_Kassenbuch")), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("Belegnummer")), QStringLiteral("E-1"));
    EXPECT_EQ(q.AsString(QStringLiteral("Vorgang")), QStringLiteral("Privateinlage"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("Periode")), 20250101);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EinnahmenBrutto")), 120);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Umsatzsteuer")), 20);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EnthalteneUmsatzsteuer")), 20);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 0);
    q.Next();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsInteger(QStringLiteral("ID_Kassenbuch")), 2);
    EXPECT_EQ(q.AsString(QStringLiteral("Vorgang")), QStringLiteral("Geldtransit"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), 50);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EnthalteneVorsteuer")), 4.55);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenNetto")), 45.45);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EinnahmenBrutto")), 0);
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 2);
    EXPECT_DOUBLE_EQ(Feld("ed_einlagen"), 120);
    EXPECT_DOUBLE_EQ(Feld("ed_entnahmen"), 50);
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 70);
    EXPECT_DOUBLE_EQ(ReadKassenstandGastro(1, Db()), 70);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 0);

    prompts->Expect(kKeinSatzGewaehlt);
    Erfasse(true, QStringLiteral("E-2"), -1, 5);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 2);
}

// The day closing takes the hand entries made since the day's first receipt into the closed receipts' cash
// figures; what lay before is the opening level.
TEST_P(GastroSeiteKassenbuchTest, TheDayClosingTakesTheHandEntries) {
    Verkauf(QDateTime(kHeute.addDays(-1), QTime(20, 0)), 100, 1);
    int id = 0;
    TGastroTestBeleg b;
    b.Nummer = 17;
    b.Erfassung = QDateTime(kHeute, QTime(11, 0));
    b.Posten = {{QStringLiteral("BIER"), 2, 4.0}};
    SpeichereGastroBeleg(Db(), id, b);
    Verkauf(b.Erfassung, 8, 17);
    Zeigen();
    Erfasse(true, QStringLiteral("E-1"), 3, 30);
    Erfasse(false, QStringLiteral("A-1"), 3, 12.5);
    uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(23, 0)));
    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    kasse->btn_kassa_abrechnenClick();
    TQuery q(Db(), QStringLiteral("select Status, Anfangsbestand, Einlage1, Entnahme1 from BarverkaeufeGastro where Barverkauf_nr = 17"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Anfangsbestand")), 100);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Einlage1")), 38);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Entnahme1")), 12.5);
}

// "Export" hands the listed rows to the export wizard: written as text and as an Excel workbook (read back
// with xlsx2csv) they are the rows the list shows, newest first, the business cases in words; success is said
// only when a file was written.
TEST_P(GastroSeiteKassenbuchTest, TheExportWritesTheListedRowsThroughTheWizard) {
    RV_REQUIRE_TOOL("xlsx2csv");
    Verkauf(QDateTime(kHeute, QTime(9, 0)), 40, 2);
    Verkauf(QDateTime(kHeute, QTime(10, 0)), 25, 3, 1);  // card: not listed
    K().Vorgaenge({QStringLiteral("DifferenzSollIst")}, {QStringLiteral("Privatentnahme"), QStringLiteral("TrinkgeldAN")});
    {
        WennModal<Tfrm_exportassistent> nie([](Tfrm_exportassistent* w) {
            ADD_FAILURE() << "no wizard before the list is shown";
            w->btn_abbrechen->click();
        });
        K().btn_exportA->click();
        QApplication::processEvents();
    }
    Zeigen();
    Erfasse(false, QStringLiteral("Rechnung Bäckerei"), 1, 50);  // "Trinkgeld Arbeitnehmer"
    {
        WennModal<Tfrm_exportassistent> abbrechen([](Tfrm_exportassistent* w) { w->btn_abbrechen->click(); });
        K().btn_exportA->click();
        EXPECT_TRUE(abbrechen.gesehen);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Export erfolgreich!")));
    }
    const QString text = home->file(QStringLiteral("kassenbuch.txt"));
    const QString mappe = home->file(QStringLiteral("kassenbuch.xlsx"));
    const struct {
        int format;  // the wizard's place of the format: 0 text, 3 Excel workbook
        QString datei;
    } ziele[] = {{0, text}, {3, mappe}};
    for (const auto& z : ziele) {
        WennModal<Tfrm_exportassistent> assistent([&z](Tfrm_exportassistent* w) {
            w->rg_format->Button(z.format)->click();
            w->ed_datei->setText(z.datei);
            w->btn_exportieren->click();
        });
        K().btn_exportA->click();
        EXPECT_TRUE(assistent.gesehen);
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Export erfolgreich!")));
        prompts->seen.clear();
    }
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringDecoder cp1252("windows-1252");
    const QStringList zeilen = QString(cp1252.decode(f.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 3);
    EXPECT_EQ(zeilen[0], QStringLiteral("Beleg;Datum;Vorgang;UST;Einl. Brutto;enth. UST;Ausg. Brutto;enth. Vorsteuer;Ausg. Netto"));
    EXPECT_EQ(zeilen[1], QStringLiteral("Rechnung Bäckerei;15.03.2025 12:00:00;Trinkgeld Arbeitnehmer;10,00;0,00;0,00;50,00;4,55;45,45"));
    EXPECT_EQ(zeilen[2], QStringLiteral("2;15.03.2025 09:00:00;Kassenverkauf;20,00;40,00;6,67;0,00;0,00;0,00"));
    // The workbook: the same rows, the amounts as numbers that add up as the list's.
    const QStringList blatt = RunTool(QStringLiteral("xlsx2csv"), {mappe}).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(blatt.size(), 3) << blatt.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(blatt[0].trimmed(), QStringLiteral("Beleg,Datum,Vorgang,UST,Einl. Brutto,enth. UST,Ausg. Brutto,enth. Vorsteuer,Ausg. Netto"));
    const QStringList ausgabe = blatt[1].trimmed().split(QLatin1Char(','));
    const QStringList verkauf = blatt[2].trimmed().split(QLatin1Char(','));
    ASSERT_EQ(ausgabe.size(), 9);
    ASSERT_EQ(verkauf.size(), 9);
    EXPECT_EQ(ausgabe[2], QStringLiteral("Trinkgeld Arbeitnehmer"));
    EXPECT_DOUBLE_EQ(ausgabe[6].toDouble(), 50);
    // contained input VAT and net make up the gross amount
    EXPECT_DOUBLE_EQ(RoundToCents(ausgabe[7].toDouble() + ausgabe[8].toDouble()), ausgabe[6].toDouble());
    EXPECT_DOUBLE_EQ(ausgabe[7].toDouble(), RoundToCents(50.0 * 10 / 110));
    EXPECT_EQ(verkauf[2], QStringLiteral("Kassenverkauf"));
    EXPECT_DOUBLE_EQ(verkauf[4].toDouble(), 40);
    EXPECT_DOUBLE_EQ(verkauf[5].toDouble(), RoundToCents(40 - RoundToCents(40 / 1.2)));
    // the key is what was stored
    TQuery q(Db(), QStringLiteral("select Vorgang from KassenbuchGastro where AusgabenBrutto = 50"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Vorgang")), QStringLiteral("TrinkgeldAN"));
}

// The cash book is for full access and Plus: a restricted waiter reaches neither the page nor its entries.
TEST_P(GastroSeiteKassenbuchTest, ARestrictedWaiterIsRefusedThePlusWaiterMayEnter) {
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    EXPECT_FALSE(kasse->ts_kassenjournal->isEnabled());
    EXPECT_FALSE(kasse->pc_mainChanging(kasse->ts_kassenjournal));
    // nor by the handlers, were they reached: the disabled page's buttons do nothing
    K().btn_anzeigen_kClick();
    K().btn_neueeinlageClick();
    K().ed_mwstsatz->setCurrentIndex(0);
    K().ed_brutto->setValue(10);
    K().btn_uebernehmenkassenbuchClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 0);
    EXPECT_TRUE(prompts->SawText(kGastroKeinRecht));

    kasse->ApplyZugang(TGastroZugang::EingeschraenktPlus);
    Zeigen();
    ASSERT_EQ(kasse->pc_main->currentWidget(), kasse->ts_kassenjournal);
    Erfasse(true, QStringLiteral("E-1"), 0, 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchGastro")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroSeiteKassenbuchTest, AllDialects(), DialectParamName);

} // namespace

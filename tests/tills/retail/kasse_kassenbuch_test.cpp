// The page "Kassenbuch" and the counting aid of the retail till.

#include "kassentest.h"
#include "kassentsetest.h"

#include "core/errors.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_exportassistent.h"
#include "support/wennmodal.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/retail/frm_zaehlhilfe.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_kassenbuch.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>

class KasseKassenbuchTest : public KassenTest {
protected:
    TSeiteKassenbuch& K() const { return *kasse->ts_kassenjournal; }
    void Zeile(const QDateTime& datum, double ein, double aus, int zahlungsart = 0) {
        InsertRow(Db(), QStringLiteral("KassenbuchShop"), {{"Firma", 1}, {"ID_Kassenbuch", ++m_id}, {"Datum", datum},
                                                           {"EinnahmenBrutto", ein}, {"AusgabenBrutto", aus}, {"Zahlungsart", zahlungsart},
                                                           {"Belegnummer", QString::number(m_id)}, {"Vorgang", QStringLiteral("Test")}});
    }
    // A hand entry as the cashier makes it.
    void Erfasse(bool einlage, const QString& beleg, int satzIndex, double brutto) {
        (einlage ? K().btn_neueeinlage : K().btn_neueentnahme)->click();
        K().ed_beleg->setText(beleg);
        (einlage ? K().ed_einlage : K().ed_entnahme)->setCurrentIndex(1);
        K().ed_mwstsatz->setCurrentIndex(satzIndex);
        K().ed_brutto->setValue(brutto);
        RunGuarded([&] { K().btn_uebernehmenkassenbuchClick(); });
    }
    double Feld(const char* name) const { return kasse->findChild<TBetragsFeld*>(QLatin1String(name))->Wert(); }

    int m_id = 0;
};

TEST_P(KasseKassenbuchTest, ThePageListsTheDaysWithCarryOverAndCashLevel) {
    const QDate heute(2024, 3, 15);
    Zeile(QDateTime(heute.addDays(-1), QTime(9, 0)), 100, 0);
    Zeile(QDateTime(heute, QTime(9, 0)), 40, 0);
    Zeile(QDateTime(heute, QTime(9, 30)), 0, 15);
    Zeile(QDateTime(heute, QTime(10, 0)), 25, 0, 1);  // card
    Zeige();
    // The presets of the entry lists come from the memos of "Vortrag", the rates are the firm's of today.
    EXPECT_EQ(K().ed_mwstsatz->count(), 4);
    EXPECT_EQ(K().ed_mwstsatz->currentIndex(), 3);
    EXPECT_EQ(K().pc_kassenbuch->tabText(1), QStringLiteral("Vortrag"));
    EXPECT_EQ(K().me_vorgangeinlagen->parentWidget(), K().ts_vortrag);
    // Nothing to enter before the list is shown.
    K().btn_neueentnahme->click();
    EXPECT_TRUE(K().Einlagemodus());
    kasse->pc_main->setCurrentWidget(kasse->ts_kassenjournal);
    ASSERT_TRUE(K().ListeOffen());
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 2);
    EXPECT_DOUBLE_EQ(Feld("ed_uebertrag"), 100);
    EXPECT_DOUBLE_EQ(Feld("ed_einlagen"), 40);
    EXPECT_DOUBLE_EQ(Feld("ed_entnahmen"), 15);
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 125);
    // Newest first.
    EXPECT_EQ(K().qry_kassenbuch->Value(0, QStringLiteral("Belegnummer")).toString(), QStringLiteral("3"));
    // The grid shows German dates and amounts with their cents, whatever the database hands over.
    auto zelle = [this](int spalte) {
        const QModelIndex i = K().qry_kassenbuch->index(0, spalte);
        return qobject_cast<QStyledItemDelegate*>(K().gr_kassenbuch->itemDelegateForIndex(i))
            ->displayText(i.data(Qt::DisplayRole), QLocale(QLocale::German, QLocale::Germany));
    };
    EXPECT_EQ(zelle(1), QStringLiteral("15.03.2024 09:30"));
    EXPECT_EQ(zelle(6), QStringLiteral("15,00"));
    K().cb_barverkaeufe->click();
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 3);
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 125);
    K().ed_vondatum_k->setDate(heute.addDays(-1));
    K().btn_anzeigen_k->click();
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 4);
    EXPECT_DOUBLE_EQ(Feld("ed_uebertrag"), 0);
    EXPECT_DOUBLE_EQ(Feld("ed_einlagen"), 140);
}

namespace {
// The contrast of two colours as WCAG measures it: (lighter + 0.05) / (darker + 0.05) of their luminance.
double Leuchtdichte(const QColor& c) {
    auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
}
double Kontrast(const QColor& a, const QColor& b) {
    const double x = Leuchtdichte(a), y = Leuchtdichte(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
} // namespace

// The entry panel is green for a deposit and maroon for a withdrawal: every caption on it reads against it.
TEST_P(KasseKassenbuchTest, TheEntryPanelsCaptionsReadOnItsGreenAndMaroon) {
    Zeige();
    kasse->pc_main->setCurrentWidget(kasse->ts_kassenjournal);
    for (QAbstractButton* knopf : {static_cast<QAbstractButton*>(K().btn_neueeinlage), static_cast<QAbstractButton*>(K().btn_neueentnahme)}) {
        knopf->click();
        const QColor grund = K().pnl_erfassung->palette().color(QPalette::Window);
        const QList<QLabel*> beschriftungen = K().pnl_erfassung->findChildren<QLabel*>();
        ASSERT_GE(beschriftungen.size(), 5);
        for (const QLabel* l : beschriftungen)
            EXPECT_GE(Kontrast(l->palette().color(l->foregroundRole()), grund), 3.0) << l->text().toStdString() << " on " << grund.name().toStdString();
    }
}

TEST_P(KasseKassenbuchTest, HandEntriesAreBookedAndTheEntryStartsAfresh) {
    Zeige();
    K().btn_anzeigen_k->click();
    Erfasse(true, QStringLiteral("E-1"), 0, 119);
    Erfasse(false, QStringLiteral("A-1"), 1, 10.7);
    EXPECT_FALSE(K().Einlagemodus());
    EXPECT_EQ(K().lbl_kassenbuchtitel->text(), QStringLiteral("Entnahme erfassen"));
    EXPECT_EQ(K().pnl_erfassung->palette().color(QPalette::Window), QColor(128, 0, 0));
    EXPECT_TRUE(K().ed_beleg->text().isEmpty());
    EXPECT_EQ(K().ed_brutto->value(), 0);
    EXPECT_EQ(K().ed_mwstsatz->currentIndex(), 3);
    EXPECT_EQ(K().qry_kassenbuch->RowCount(), 2);
    TQuery q(Db(), QStringLiteral("select * from KassenbuchShop order by ID_Kassenbuch"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Belegnummer")), QStringLiteral("E-1"));
    EXPECT_EQ(q.AsString(QStringLiteral("Vorgang")), QStringLiteral("Privateinlage"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EnthalteneUmsatzsteuer")), 19);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Umsatzsteuer")), 19);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Periode")), 20240315);
    q.Next();
    EXPECT_EQ(q.AsString(QStringLiteral("Vorgang")), QStringLiteral("Geldtransit"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EnthalteneVorsteuer")), 0.7);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenNetto")), 10);
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 108.3);

    prompts->Expect(QStringLiteral("Sie müssen eine MwSt/UST wählen!"));
    Erfasse(true, QStringLiteral("E-2"), -1, 5);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 2);
}

// A drawer holds no less than nothing: with the cash book in use, a withdrawal larger than the cash level is
// asked for before it is stored; "Nein" stores nothing and keeps the entry to be corrected. Up to the level
// nothing is asked.
TEST_P(KasseKassenbuchTest, AWithdrawalLargerThanTheCashIsAskedForFirst) {
    Zeile(QDateTime(QDate(2024, 3, 14), QTime(9, 0)), 50, 0);
    Zeile(QDateTime(QDate(2024, 3, 14), QTime(9, 5)), 30, 0, 1);  // card takings are no cash in the drawer
    Speichere(QStringLiteral("sw_kassenbuch.checked"), true);
    Zeige();
    K().btn_anzeigen_k->click();
    const QString frage = QStringLiteral("Die Entnahme von € 80,00 ist größer als der Kassenstand von € 50,00!\rDer Kassenstand wäre danach -€ 30,00.");
    prompts->Expect(frage, mrNo);
    Erfasse(false, QStringLiteral("A-1"), 3, 80);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 2);
    EXPECT_EQ(K().ed_brutto->value(), 80);
    EXPECT_EQ(K().ed_beleg->text(), QStringLiteral("A-1"));
    // The whole drawer: no question.
    Erfasse(false, QStringLiteral("A-2"), 3, 50);
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(1, Db()), 0);
    EXPECT_DOUBLE_EQ(Feld("ed_kassenstand"), 0);
    // One cent over an empty drawer, answered "Ja": stored as typed.
    prompts->Expect(QStringLiteral("Die Entnahme von € 0,01 ist größer als der Kassenstand von € 0,00!"), mrYes);
    Erfasse(false, QStringLiteral("A-3"), 3, 0.01);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(1, Db()), -0.01);
    // A deposit is never asked for.
    Erfasse(true, QStringLiteral("E-1"), 3, 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 5);
    // A cash book switched off takes no sales: its level says nothing about the drawer.
    K().sw_kassenbuch->setChecked(false);
    Erfasse(false, QStringLiteral("A-4"), 3, 500);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 6);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "Export" runs the export wizard over the list; the file holds the rows the list shows with the business
// cases in words, and success is said only when the wizard wrote it.
TEST_P(KasseKassenbuchTest, TheListIsExportedThroughTheWizard) {
    Zeile(QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 40, 0);
    Zeige();
    K().Vorgaenge({QStringLiteral("Anfangsbestand"), QStringLiteral("DifferenzSollIst")}, {QStringLiteral("Privatentnahme")});
    EXPECT_EQ(K().ed_einlage->itemText(1), QStringLiteral("Differenz Soll/Ist"));
    const QString datei = home->file(QStringLiteral("kassenbuch.txt"));
    {
        WennModal<Tfrm_exportassistent> nie([](Tfrm_exportassistent* w) {
            ADD_FAILURE() << "no wizard before the list is shown";
            w->btn_abbrechen->click();
        });
        K().btn_exportA->click();
        QApplication::processEvents();
    }
    K().btn_anzeigen_k->click();
    Erfasse(true, QStringLiteral("E-1"), 3, 12.5);  // "Differenz Soll/Ist"
    {
        WennModal<Tfrm_exportassistent> abbrechen([](Tfrm_exportassistent* w) { w->btn_abbrechen->click(); });
        K().btn_exportA->click();  // cancelled: no file, no success
        EXPECT_TRUE(abbrechen.gesehen);
    }
    EXPECT_FALSE(QFile::exists(datei));
    prompts->Expect(QStringLiteral("Export erfolgreich!"));
    WennModal<Tfrm_exportassistent> assistent([&datei](Tfrm_exportassistent* w) {
        EXPECT_EQ(w->rg_format->ItemIndex(), 0);  // text
        w->ed_datei->setText(datei);
        w->btn_exportieren->click();
    });
    K().btn_exportA->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = f.readAll().split('\n');
    ASSERT_EQ(zeilen.size(), 4);  // title, two rows, nothing after the last line end
    EXPECT_EQ(zeilen[0], "Beleg;Datum;Vorgang;UST;Einl. Brutto;enth. UST;Ausg. Brutto;enth. Vorsteuer;Ausg. Netto\r");
    EXPECT_EQ(zeilen[1], "E-1;15.03.2024 10:30:00;Differenz Soll/Ist;0,00;12,50;0,00;0,00;0,00;0,00\r");
    EXPECT_EQ(zeilen[2], "1;15.03.2024 09:00:00;Test;;40,00;;0,00;;\r");  // what the row leaves empty stays empty
    // stored under its key
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop"), QStringLiteral("Vorgang = 'DifferenzSollIst'")), 1);
}

TEST_P(KasseKassenbuchTest, TheOptionsAreLogged) {
    Zeige();
    K().sw_kassenbuch->click();
    K().sw_kassenbuch->click();
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kassenbuch Off")));
    K().cb_sollistabgleich->click();
    EXPECT_TRUE(Protokolliert(QStringLiteral("cb_sollistabgleich unchecked")));
    EXPECT_TRUE(kasse->ts_tagesabrechnung->pnl_sollist->isHidden());
    K().cb_sollistabgleich->click();
    EXPECT_TRUE(Protokolliert(QStringLiteral("cb_sollistabgleich checked")));
    EXPECT_FALSE(kasse->ts_tagesabrechnung->pnl_sollist->isHidden());
    K().cb_autoentnahme->click();
    EXPECT_TRUE(Protokolliert(QStringLiteral("cb_autoentnahme checked")));
}

TEST_P(KasseKassenbuchTest, TheCountingAidBooksTheDifference) {
    Zeile(QDateTime(QDate(2024, 3, 14), QTime(9, 0)), 1000, 0);
    Zeile(QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 234.56, 0);
    Zeige();
    kasse->ts_tagesabrechnung->btn_zaehlhilfe->click();
    QPointer<Tfrm_zaehlhilfe> hilfe = frm_zaehlhilfe;
    ASSERT_TRUE(hilfe);
    EXPECT_FALSE(hilfe->isModal());
    EXPECT_DOUBLE_EQ(hilfe->ed_kassensoll->Wert(), 1234.56);
    EXPECT_DOUBLE_EQ(hilfe->ed_differenz->Wert(), -1234.56);
    // The keypad works on the field that had the focus last; "5" into "0" gives 5, "CL" clears.
    hilfe->btn_0Click(hilfe->Ziffern[5]);
    EXPECT_EQ(hilfe->ed_500->value(), 5);
    hilfe->btn_0Click(hilfe->btn_cl);
    EXPECT_EQ(hilfe->ed_500->value(), 0);
    hilfe->ed_500->setValue(2);
    hilfe->ed_100->setValue(2);
    hilfe->ed_20->setValue(1);
    hilfe->ed_10->setValue(1);
    hilfe->ed_2->setValue(2);
    hilfe->ed_50c->setValue(1);
    hilfe->ed_5c->setValue(1);
    hilfe->ed_1c->setValue(1);
    EXPECT_DOUBLE_EQ(hilfe->ed_scheinsumme->Wert(), 1230);
    EXPECT_DOUBLE_EQ(hilfe->ed_muenzensumme->Wert(), 4.56);
    EXPECT_DOUBLE_EQ(hilfe->ed_kassenist->Wert(), 1234.56);
    EXPECT_DOUBLE_EQ(hilfe->ed_differenz->Wert(), 0);
    EXPECT_EQ(hilfe->ed_differenz->text(), QStringLiteral(" 0,00"));
    // 3.50 short: one expense row.
    hilfe->ed_2->setValue(0);
    hilfe->ed_50c->setValue(0);
    EXPECT_DOUBLE_EQ(hilfe->ed_differenz->Wert(), -4.5);
    hilfe->ed_1->setValue(1);
    EXPECT_DOUBLE_EQ(hilfe->ed_differenz->Wert(), -3.5);
    prompts->Expect(QStringLiteral("wurde gebucht!"));
    hilfe->btn_exportA->click();
    EXPECT_TRUE(!hilfe || !hilfe->isVisible());
    TQuery q(Db(), QStringLiteral("select * from KassenbuchShop where Vorgang = :v"));
    q.Param(QStringLiteral("v"), QStringLiteral("Zähldifferenz")).Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), 3.5);
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(), 1231.06);
}

// A sale of the other till while the drawer is counted changes the expected cash: the aid shows the new
// expected cash and difference and asks; "Nein" books nothing, a confirmation books the difference shown.
TEST_P(KasseKassenbuchTest, TheCountingAidShowsAChangedDifferenceAndAsksBeforeBooking) {
    Zeile(QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 100, 0);
    Zeige();
    kasse->ts_tagesabrechnung->btn_zaehlhilfe->click();
    QPointer<Tfrm_zaehlhilfe> hilfe = frm_zaehlhilfe;
    ASSERT_TRUE(hilfe);
    hilfe->ed_50->setValue(2);
    EXPECT_DOUBLE_EQ(hilfe->ed_differenz->Wert(), 0);
    Zeile(QDateTime(QDate(2024, 3, 15), QTime(10, 0)), 20, 0);
    prompts->Expect(QStringLiteral("das KASSEN-SOLL ist jetzt 120,00, die SOLL-IST Diff. -20,00"), mrNo);
    hilfe->btn_exportA->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_TRUE(hilfe && hilfe->isVisible());
    EXPECT_DOUBLE_EQ(hilfe->ed_kassensoll->Wert(), 120);
    EXPECT_DOUBLE_EQ(hilfe->ed_differenz->Wert(), -20);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop"), QStringLiteral("Vorgang = 'Zähldifferenz'")), 0);

    // Another sale, then a confirmation: the difference shown after it is the one booked.
    Zeile(QDateTime(QDate(2024, 3, 15), QTime(10, 30)), 5, 0);
    prompts->Expect(QStringLiteral("das KASSEN-SOLL ist jetzt 125,00, die SOLL-IST Diff. -25,00"), mrYes);
    prompts->Expect(QStringLiteral("wurde gebucht!"));
    hilfe->btn_exportA->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery q(Db(), QStringLiteral("select AusgabenBrutto from KassenbuchShop where Vorgang = 'Zähldifferenz'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), 25);
    EXPECT_DOUBLE_EQ(ReadKassenstandShop(), 100);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseKassenbuchTest, AllDialects(), DialectParamName);

// ---- With the TSE -----------------------------------------------------------------------------------------

class KasseKassenbuchTseTest : public KasseKassenbuchTest {
protected:
    void SetUp() override {
        KasseKassenbuchTest::SetUp();
        if (IsSkipped())
            return;
        ordner = KasseMitSoftwareTse(home->path());
        RegisterKassenTse([] { return std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); }); });
    }
    // The log messages of the TSE's finishes, each with its signature (the last 96 bytes), from a whole export.
    QList<QByteArray> Abschluesse() {
        TTseExportAuftrag a;
        a.Ordner = home->path();
        const TTseExportErgebnis e = kasse->ShopTSE->Exportieren(a);
        EXPECT_TRUE(e.Ok) << e.Meldung.toStdString();
        QList<QByteArray> l;
        for (const QString& name : TarListe(e.Datei))
            if (name.contains(QLatin1String("_Finish_")))
                l << Ausfuehren(QStringLiteral("tar"), {QStringLiteral("-xOf"), e.Datei, name}).Ausgabe;
        return l;
    }
    QString ordner;
};

TEST_P(KasseKassenbuchTseTest, HandEntriesAndCountingDifferencesAreSignedByTheTse) {
    if (!ProgrammVorhanden(QStringLiteral("tar")) || !ProgrammVorhanden(QStringLiteral("openssl")))
        GTEST_SKIP() << "tar and openssl are needed";
    Zeige();
    ASSERT_EQ(kasse->ts_barverkauf->lbl_kartenleseratrust->text(), QStringLiteral("TSE OK"));
    K().btn_anzeigen_k->click();
    Erfasse(true, QStringLiteral("E-1"), 0, 119);
    kasse->ts_tagesabrechnung->btn_zaehlhilfe->click();
    frm_zaehlhilfe->ed_100->setValue(1);  // 19.00 short
    prompts->Expect(QStringLiteral("wurde gebucht!"));
    frm_zaehlhilfe->btn_exportA->click();
    const QList<QByteArray> abschluesse = Abschluesse();
    ASSERT_EQ(abschluesse.size(), 2);
    const QByteArray daten[] = {"Beleg^119.00_0.00_0.00_0.00_0.00^119.00:Bar", "Beleg^0.00_0.00_0.00_0.00_-19.00^-19.00:Bar"};
    for (int i = 0; i < 2; ++i) {
        const QByteArray& eintrag = abschluesse[i];
        ASSERT_GT(eintrag.size(), 96);
        const QByteArray nachricht = eintrag.left(eintrag.size() - 96);
        EXPECT_TRUE(nachricht.contains("SonstigerVorgang"));
        EXPECT_TRUE(nachricht.endsWith(daten[i])) << nachricht.toStdString();
        EXPECT_TRUE(OpenSslPrueftTseSignatur(nachricht, QString::fromLatin1(eintrag.right(96).toBase64()), kasse->ShopTSE->PublicKey()));
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 2);
}

TEST_P(KasseKassenbuchTseTest, WithoutARunningTseNoEntryIsStored) {
    TseSchalter(ordner, "worm_tse_runSelfTest=3\n");
    prompts->Expect(QStringLiteral("Fehler tse_runSelfTest:ERROR_IO"));
    Zeige();
    ASSERT_EQ(kasse->ts_barverkauf->lbl_kartenleseratrust->text(), QStringLiteral("TSE NICHT OK"));
    K().btn_anzeigen_k->click();
    prompts->Expect(kKassenbuchungWegenTse);
    Erfasse(true, QStringLiteral("E-1"), 0, 119);
    kasse->ts_tagesabrechnung->btn_zaehlhilfe->click();
    prompts->Expect(QStringLiteral("Zähldifferenz kann nicht gebucht werden wegen TSE!"));
    RunGuarded([] { frm_zaehlhilfe->btn_exportAClick(); });
    EXPECT_TRUE(frm_zaehlhilfe->isVisible());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 0);
    EXPECT_TRUE(ProtokolliertMit(kKassenbuchungWegenTse + QStringLiteral(" TSE NICHT OK")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseKassenbuchTseTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

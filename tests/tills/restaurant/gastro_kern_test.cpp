// The restaurant till's customer field with the customer master as picker, the drawer page and the pole
// display through their printer drivers, and the data module's monitor lists, receipt rows and day-closing
// sums on every dialect.

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/settingsstore.h"
#include "core/report/report.h"
#include "core/session.h"
#include "core/uebergabe.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "support/rulesdb.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/pseudoterminal.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/retail/glasknopf.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

// What the printer would have got: document name, printer settings, and every text of the first page.
struct TGedruckt {
    QString Dokument, Drucker, Papier, Zufuhr;
    int Kopien = 0;
    double Breite = 0, Hoehe = 0;
    QStringList Texte;
};

class GastroKernTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0)));
        ClearUebergabeZiele();
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            TGedruckt g;
            g.Dokument = r.DocumentName;
            g.Drucker = r.PrinterName;
            g.Papier = r.PaperName;
            g.Zufuhr = r.BinName;
            g.Kopien = r.Copies;
            if (!doc.pages.isEmpty()) {
                g.Breite = doc.pages[0].width;
                g.Hoehe = doc.pages[0].height;
                g.Texte = doc.Texts(0);
            }
            gedruckt << g;
        });
    }
    void TearDown() override {
        if (!IsSkipped()) {
            SetDruckerAusgabe(vorher);
            OpenProgramSettings()->remove(QStringLiteral("Schnittstellen"));
        }
        if (kundenstamm)
            delete kundenstamm.data();
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        ClearUebergabeZiele();
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    Tfrm_barverkauf_g* Kasse() {
        frm_barverkauf_g = new Tfrm_barverkauf_g;
        return frm_barverkauf_g;
    }
    static void Verbinde(int index, const QString& pfad) {
        OpenProgramSettings()->setValue(QStringLiteral("Schnittstellen/COM%1").arg(index + 1), pfad);
    }
    int Protokollzeilen(const QString& anfang) {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%1%'").arg(anfang));
    }
    // A favourite on the first button of the first page, and a table 12 that has a line already.
    Tfrm_barverkauf_g* KasseMitTisch() {
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", "BIER"}, {"Name_AR", "Bier"}, {"Buttontext1", "Bier"}, {"Preis1", 4.0}, {"MWST", 1}, {"PLU", 1001},
                   {"IstKassaArtikel", 1}, {"IstFavorit", 1}, {"Favoritenreihenfolge", 1}, {"Suchbegriff", "BIER"}});
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "BIER"}, {"ArtikelName", "<i>Bier</i> & Co"}, {"Preis", 4.0},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"RabattFuerAnzeige", 0.0}});
        Session().CurrentPreisart = 1;
        Tfrm_barverkauf_g* kasse = Kasse();
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
        return kasse;
    }
    int Zeilen() { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12")); }
    Tdm_barverkaeufe_g& Modul() {
        if (!dm_barverkaeufe_g)
            dm_barverkaeufe_g = new Tdm_barverkaeufe_g(QCoreApplication::instance());
        return *dm_barverkaeufe_g;
    }

    std::unique_ptr<FixedClock> uhr;
    TDruckerAusgabe vorher;
    QList<TGedruckt> gedruckt;
    QPointer<Tfrm_kundenstammdaten> kundenstamm;
};

// ---- Customer master hand-over ---------------------------------------------------------------------------

TEST_P(GastroKernTest, TheCustomerMasterHandsItsCustomerToTheSaleHeader) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}});
    for (auto [kunde, name] : {std::pair{0, "Einmalkunde"}, std::pair{5, "Huber"}, std::pair{12, "Maier"}})
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", kunde}, {"Name_KU", QString::fromUtf8(name)},
                                                        {"Suchbegriff", QString::fromUtf8(name).toUpper()}, {"MWST", 1}});
    QList<std::pair<TAufrufKontext, QString>> aufrufe;
    RegisterAuswahlOpener(QStringLiteral("Tfrm_kundenstammdaten"), [&](TAufrufKontext code, const QString& nummer) {
        aufrufe.append({code, nummer});
        kundenstamm = OeffneKundenstamm(code, nummer);
    });
    Tfrm_barverkauf_g* kasse = Kasse();
    kasse->Kopf()->ed_kunde_bv->setText(QStringLiteral(" 12 "));
    ASSERT_TRUE(kasse->ed_kunde_bvButton);
    kasse->ed_kunde_bvButton->trigger();
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].first, akBarverkaufGastroKunde);
    EXPECT_EQ(aufrufe[0].second, QStringLiteral("12"));
    ASSERT_TRUE(kundenstamm);
    EXPECT_EQ(Session().AufrufKontext, akBarverkaufGastroKunde);
    EXPECT_FALSE(kundenstamm->btn_uebergeben->isHidden());
    EXPECT_EQ(kundenstamm->tbl_kunden->AsInteger(QStringLiteral("Kunde")), 12);

    kundenstamm->btn_uebergebenClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kundenstamm);  // taken: the master closes
    EXPECT_EQ(kasse->Kopf()->ed_kunde_bv->text(), QStringLiteral("12"));
    EXPECT_EQ(kasse->Kopf()->ed_kunde_bv_name->text(), QStringLiteral("Maier"));
    // the customer only names the buyer: no line, no price changes
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);

    // without the till there is no one to take it, and the master stays open
    delete frm_barverkauf_g;
    EXPECT_EQ(UebergebeKunde(akBarverkaufGastroKunde, TKundeUebergabe{1, 5, QStringLiteral("Huber"), {}, {}}), TUebergabeErgebnis::Abgelehnt);
}

TEST_P(GastroKernTest, WithoutTheCustomerMasterTheButtonSaysSo) {
    Tfrm_barverkauf_g* kasse = Kasse();
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    kasse->ed_kunde_bvButton->trigger();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(kasse->Kopf()->ed_kunde_bv->text(), QStringLiteral("0"));
}

// The customer field: a search text becomes the customer's number, and what finds no customer says so.
TEST_P(GastroKernTest, TheCustomerFieldFindsTheCustomerBySearchText) {
    for (auto [kunde, name, such] : {std::tuple{0, "Einmalkunde", "EINMAL"}, std::tuple{5, "Huber", "HUBER"}, std::tuple{14, "50% Rabatt", "RABATT"}})
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", kunde}, {"Name_KU", QString::fromUtf8(name)},
                                                        {"Suchbegriff", QString::fromUtf8(such)}, {"MWST", 1}});
    const struct {
        const char* eingabe;
        const char* kunde;
        const char* name;
        bool meldung;
    } faelle[] = {
        {"HUBER", "5", "Huber", false},
        {"huber", "5", "Huber", false},
        {"  ", "0", "Einmalkunde", false},
        {"77", "77", "kein Kunde angeführt", false},
        {"HU_ER", "0", "Einmalkunde", true},  // "_" is a letter of the text, not any letter
        {"%", "0", "Einmalkunde", true},      // nor is "%" every customer
    };
    Tfrm_barverkauf_g* kasse = Kasse();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        if (f.meldung)
            prompts->Expect(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        kasse->Kopf()->ed_kunde_bv->setText(QString::fromUtf8(f.eingabe));
        kasse->ed_kunde_bvExit();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(kasse->Kopf()->ed_kunde_bv->text(), QString::fromUtf8(f.kunde));
        EXPECT_EQ(kasse->Kopf()->ed_kunde_bv_name->text(), QString::fromUtf8(f.name));
    }
}

// ---- Serial devices at the till: the exact bytes, and a dead device costs a log line, never the order ----

TEST_P(GastroKernTest, DrawerSignalAndSerialDisplayGetTheirBytes) {
    TPseudoterminal lade, display;
    ASSERT_FALSE(lade.Pfad().isEmpty());
    ASSERT_FALSE(display.Pfad().isEmpty());
    Verbinde(1, lade.Pfad());
    Verbinde(2, display.Pfad());
    Tfrm_barverkauf_g* kasse = Kasse();
    kasse->Optionen.cb_kassenladeoeffnen = true;
    kasse->Optionen.ed_signalkassenlade = QStringLiteral("A");
    kasse->Optionen.cb_comport = 1;
    kasse->OpenKassenladeSignal();
    EXPECT_EQ(lade.Lesen(1), QByteArray("A"));
    // F10 at the till sends it too, and only with the switch on
    kasse->Optionen.ed_signalkassenlade = QStringLiteral("ZZ");
    QTest::keyClick(kasse->Kopf()->ed_rabatt, Qt::Key_F10);
    EXPECT_EQ(lade.Lesen(2), QByteArray("ZZ"));
    kasse->Optionen.cb_kassenladeoeffnen = false;
    QTest::keyClick(kasse, Qt::Key_F10);
    EXPECT_TRUE(lade.Vorhanden().isEmpty());

    kasse->Optionen.sw_display = true;
    kasse->Optionen.cb_glancetronkundendisplayverwenden = true;
    kasse->Optionen.cb_glancetroncomport = 2;
    kasse->Kopf()->ed_gesamtbetrag->setText(QStringLiteral("12,50"));
    kasse->ShowGesamtAufDisplay();
    EXPECT_EQ(display.Lesen(41), QByteArray("\r") + QByteArray(20, ' ') + QByteArray("Gesamt:") + QByteArray(8, ' ') + QByteArray("12,50"));
    EXPECT_TRUE(gedruckt.isEmpty());  // the serial display prints nothing
}

TEST_P(GastroKernTest, DeadSerialDevicesCostALogLineAndTheLineStillBooks) {
    Verbinde(5, QStringLiteral("/dev/gibt-es-nicht"));
    Tfrm_barverkauf_g* kasse = KasseMitTisch();
    kasse->Optionen.sw_display = true;
    kasse->Optionen.cb_glancetronkundendisplayverwenden = true;
    kasse->Optionen.cb_glancetroncomport = 5;
    kasse->Artikel()->b[0]->click();
    EXPECT_EQ(Zeilen(), 2);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Fehler Kundendisplay Glancetron: ")), 1);

    kasse->Optionen.cb_kassenladeoeffnen = true;
    kasse->Optionen.cb_comport = 5;
    kasse->OpenKassenladeSignal();
    EXPECT_EQ(Protokollzeilen(QStringLiteral("Fehler Kassenöffnersignal: ")), 1);

    // a dispenser that is not connected: the lines are booked all the same, the waiter is told, the log has it
    kasse->Optionen.sw_display = false;
    kasse->Optionen.cb_schankverwenden = true;
    prompts->Expect(QStringLiteral("keine Verbindung zur Schankanlage!"));
    kasse->Artikel()->b[0]->click();
    EXPECT_EQ(Zeilen(), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Protokollzeilen(QStringLiteral("keine Verbindung zur Schankanlage!")), 1);
    EXPECT_TRUE(prompts->seen.size() == 1);

    // a name another writer stored with markup shows in the grid as it was written
    const QModelIndex name = kasse->Positionen()->gr_barverkauf->model()->index(0, TGastroPositionenModell::ArtikelName);
    EXPECT_EQ(name.data().toString(), QStringLiteral("<i>Bier</i> & Co"));
}

// ---- Drawer page and pole display through their printer drivers -------------------------------------------

TEST_P(GastroKernTest, TheDrawerPageGoesToTheReceiptPrinter) {
    Tfrm_barverkauf_g* kasse = Kasse();
    kasse->Drucker.Slots[2] = {QStringLiteral("Bondrucker"), QStringLiteral("Rolle 80"), QStringLiteral("Unten"), 3};
    kasse->Drucker.Rollen[0] = 2;
    auto lade = [kasse] {
        const TGastroDruckerRollen& d = kasse->Drucker;
        return kasse->OpenKassenladeDrucker(d.GetDruckerRechnung(), d.GetPapierRechnung(), d.GetZufuhrRechnung(), 1);
    };
    EXPECT_TRUE(lade());
    // a receipt role without a printer prints nowhere, not on the default printer, and says so
    kasse->Drucker.Rollen[0] = -1;
    EXPECT_FALSE(lade());
    ASSERT_EQ(gedruckt.size(), 1);
    const TGedruckt& g = gedruckt[0];
    EXPECT_EQ(g.Dokument, QStringLiteral("Leerdruck"));
    EXPECT_EQ(g.Drucker, QStringLiteral("Bondrucker"));
    EXPECT_EQ(g.Papier, QStringLiteral("Rolle 80"));
    EXPECT_EQ(g.Zufuhr, QStringLiteral("Unten"));
    EXPECT_EQ(g.Kopien, 1);
    EXPECT_EQ(g.Breite, 72);
    EXPECT_EQ(g.Hoehe, 297);
    EXPECT_EQ(g.Texte, QStringList{QStringLiteral("O")});
}

TEST_P(GastroKernTest, ThePoleDisplayPrintsItsTwoLinesThroughItsDriver) {
    Tfrm_barverkauf_g* kasse = Kasse();
    kasse->Optionen.sw_display = true;
    kasse->Optionen.cb_drucker_kd = QStringLiteral("EPSON DM-D");
    kasse->ShowKundendisplay(QStringLiteral("+"), QStringLiteral("3,50"), QStringLiteral("Gesamt:"), QStringLiteral("12,50"), false, 0);
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_EQ(gedruckt[0].Dokument, QStringLiteral("Display"));
    EXPECT_EQ(gedruckt[0].Drucker, QStringLiteral("EPSON DM-D"));
    EXPECT_EQ(gedruckt[0].Papier, QStringLiteral("Custom"));
    EXPECT_EQ(gedruckt[0].Kopien, 1);
    EXPECT_EQ(gedruckt[0].Breite, 35);
    EXPECT_EQ(gedruckt[0].Hoehe, 16);
    EXPECT_EQ(gedruckt[0].Texte, (QStringList{QStringLiteral("+") + QString(15, QLatin1Char(' ')) + QStringLiteral("3,50"),
                                              QStringLiteral("Gesamt:") + QString(8, QLatin1Char(' ')) + QStringLiteral("12,50")}));

    // a new sale and a changed total show through the same driver; with the display off nothing is printed
    kasse->ResetVerkaufskopf(1);
    ASSERT_EQ(gedruckt.size(), 2);
    EXPECT_EQ(gedruckt[1].Texte.value(0), QStringLiteral("neuer Barverkauf") + QString(4, QLatin1Char(' ')));
    // opening a table shows its total
    Session().CurrentPreisart = 1;
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "BIER"}, {"Preis", 4.0},
                                                         {"Menge", 2.0}, {"MengeAbrechnen", 0.0}, {"Rabatt", 0.0}, {"RabattFuerAnzeige", 0.0}});
    kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    ASSERT_EQ(gedruckt.size(), 3);
    EXPECT_EQ(gedruckt[2].Texte.value(1), QStringLiteral("Gesamt:") + QString(9, QLatin1Char(' ')) + QStringLiteral("8,00"));
    kasse->Optionen.sw_display = false;
    kasse->ShowGesamtAufDisplay();
    kasse->ResetVerkaufskopf(0);
    EXPECT_EQ(gedruckt.size(), 3);
}

// Whichever way a line is booked, by its button, its PLU or its barcode, the pole display behind its printer
// driver shows it with the table's new total, as the serial display does.
TEST_P(GastroKernTest, EveryWayOfBookingALineShowsItOnThePoleDisplaysDriver) {
    Tfrm_barverkauf_g* kasse = KasseMitTisch();
    TQuery(Db(), QStringLiteral("update Artikelstamm set EANCode = '4001234567895' where Artikel = 'BIER'")).ExecSQL();
    kasse->Optionen.sw_display = true;
    kasse->Optionen.cb_drucker_kd = QStringLiteral("EPSON DM-D");
    const QString preis = QStringLiteral("+") + QString(15, QLatin1Char(' ')) + QStringLiteral("4,00");
    const struct {
        const char* weg;
        std::function<void()> buchen;
        QString zeile1, gesamt;
    } faelle[] = {
        {"button", [kasse] { kasse->Artikel()->b[0]->click(); }, preis, QStringLiteral("8,00")},
        {"PLU",
         [kasse] {
             for (int ziffer : {1, 0, 0, 1})
                 kasse->Eingabe()->btn_ziffern.at(ziffer)->click();
             kasse->Eingabe()->btn_plu->click();
         },
         preis, QStringLiteral("12,00")},
        {"barcode",
         [kasse] {
             kasse->Eingabe()->ed_barcode->setText(QStringLiteral("4001234567895"));
             kasse->ed_barcodeKeyDown(Qt::Key_Return);
         },
         QStringLiteral("+ Bier") + QString(14, QLatin1Char(' ')), QStringLiteral("16,00")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.weg);
        gedruckt.clear();
        const int vorher = Zeilen();
        f.buchen();
        EXPECT_EQ(Zeilen(), vorher + 1);
        ASSERT_FALSE(gedruckt.isEmpty());
        const TGedruckt& g = gedruckt.last();
        EXPECT_EQ(g.Dokument, QStringLiteral("Display"));
        EXPECT_EQ(g.Drucker, QStringLiteral("EPSON DM-D"));
        EXPECT_EQ(g.Texte, (QStringList{f.zeile1, QStringLiteral("Gesamt:") + QString(20 - 7 - f.gesamt.size(), QLatin1Char(' ')) + f.gesamt}));
    }
}

TEST_P(GastroKernTest, ADisplayTemplateInTheProgramFolderReplacesTheBuiltInLayout) {
    SchreibeDatei(home->path() + QStringLiteral("/Reports/Kundendisplay.rtm"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report name=\"Display\" caption=\"Display\">"
                  "<page paper=\"Custom\" width=\"40\" height=\"20\" marginLeft=\"0\" marginTop=\"0\" marginRight=\"0\" "
                  "marginBottom=\"0\"/><band kind=\"title\" name=\"b\" height=\"20\">"
                  "<label name=\"lbl_line1\" left=\"0\" top=\"0\" width=\"40\" height=\"10\" text=\"\"/>"
                  "<label name=\"lbl_line2\" left=\"0\" top=\"10\" width=\"40\" height=\"10\" text=\"\"/></band></report>");
    Tfrm_barverkauf_g* kasse = Kasse();
    kasse->ShowKundendisplay(QString(), QString(), QStringLiteral("Gesamt:"), QStringLiteral("1,00"), false, 0);
    ASSERT_EQ(gedruckt.size(), 1);
    EXPECT_EQ(gedruckt[0].Breite, 40);
}

// ---- The data module's statements ------------------------------------------------------------------------

// One settled receipt row: the header repeated in every row of the receipt.
struct TBonzeile {
    int Periode = 20250301, Nummer = 1, Position = 1, Kassa = 1, Status = 0, Zahlungsart = 0, Abrechnung = 0;
    double BarBetrag = 10, MwstA = 1.67, NettoA = 8.33;
    QDateTime Erfassung{QDate(2025, 3, 1), QTime(12, 0, 5)};
};

class GastroModulTest : public GastroKernTest {
protected:
    int id = 0;
    void Bon(const TBonzeile& z) {
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
                  {{"ID_Barverkaufspositionen", ++id}, {"Firma", 1}, {"Periode_bv", z.Periode}, {"Barverkauf_nr", z.Nummer},
                   {"Position_X", z.Position}, {"Kassa", z.Kassa}, {"Status", z.Status}, {"Zahlungsart", z.Zahlungsart},
                   {"Erfassung", z.Erfassung}, {"BarBetrag", z.BarBetrag}, {"MWSTABetrag", z.MwstA}, {"NettoABetrag", z.NettoA},
                   {"TagesabrechnungNummer", z.Abrechnung},
                   {"Tagesabrechnung", z.Status ? QDateTime(QDate(2025, 3, 1), QTime(23, 0)) : QDateTime(QDate(1899, 12, 30), QTime(0, 0))}});
    }
    // The receipts the data set reads and the sum of their totals.
    static std::pair<int, double> Belege(TDataSet& q, const char* feld = "BarBetragGesamt") {
        double summe = 0;
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            summe += q.AsFloat(QString::fromLatin1(feld));
        const int n = q.RecordCount();
        q.Close();
        return {n, summe};
    }
    void Position(int tisch, int pos, const QDateTime& runde, int kueche, int schank, double menge, int erledigt, const QString& name) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", pos}, {"ArtikelName", name}, {"ZeitStempel", runde}, {"Menge", menge},
                   {"IstKuechenArtikel", kueche}, {"IstSchankArtikel", schank}, {"Erledigt", erledigt}, {"KuechenInfo", QString()}});
    }
};

// Two receipts settled in the same second for the same amount are two receipts; the rows of one receipt count
// once; closed receipts, other tills and unticked payment kinds stay out. The chip payment of the "RFID"
// button counts although the restaurant shows no box for it.
TEST_P(GastroModulTest, ReceiptSumsCountEveryReceiptOnce) {
    TBonzeile a;
    Bon(a);
    a.Position = 2;
    Bon(a);  // a second row of receipt 1
    TBonzeile b = a;
    b.Nummer = 2, b.Position = 1;
    Bon(b);  // same second, same amount
    TBonzeile karte = a;
    karte.Nummer = 3, karte.Position = 1, karte.Zahlungsart = 1, karte.BarBetrag = 7;
    Bon(karte);
    TBonzeile chip = karte;
    chip.Nummer = 4, chip.Zahlungsart = 6;
    Bon(chip);  // kind 6 has no check box in the restaurant, and is always counted
    TBonzeile andere = a;
    andere.Nummer = 5, andere.Kassa = 2;
    Bon(andere);
    TBonzeile zu = a;
    zu.Nummer = 6, zu.Status = 1, zu.Abrechnung = 3, zu.BarBetrag = 20, zu.MwstA = 3.33, zu.NettoA = 16.67;
    Bon(zu);
    TBonzeile zu2 = zu;
    zu2.Nummer = 7;
    Bon(zu2);  // closed in the same second for the same amount as receipt 6
    zu2.Position = 2;
    Bon(zu2);

    TDataSet& offen = *Modul().qry_summe_bonbetraege;
    offen.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pkassa"), 1);
    Tdm_barverkaeufe_g::SetzeZahlarten(offen, TZahlartFilter::Alle());
    EXPECT_EQ(Belege(offen), std::make_pair(4, 34.0));
    TZahlartFilter nurBar = TZahlartFilter::Keine();
    nurBar.Angehakt[0] = true;
    Tdm_barverkaeufe_g::SetzeZahlarten(offen, nurBar);
    EXPECT_EQ(Belege(offen), std::make_pair(2, 20.0));
    // the fiscal sum the day-closing page shows agrees with the rows
    EXPECT_DOUBLE_EQ(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db()), 34.0);

    TDataSet& abschluss = *Modul().qry_summe_tagesabrechnung;
    abschluss.Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pkassa"), 1).Param(QStringLiteral("ptagesabrechnungnummer"), 3);
    Tdm_barverkaeufe_g::SetzeZahlarten(abschluss, TZahlartFilter::Alle());
    EXPECT_EQ(Belege(abschluss), std::make_pair(2, 40.0));
    EXPECT_EQ(Belege(abschluss, "MWSTABetrag"), std::make_pair(2, 6.66));
    EXPECT_EQ(Belege(abschluss, "NettoABetrag").second, 33.34);

    TDataSet& zeitraum = *Modul().qry_summe_tagesabrechnungen;
    const QDateTime morgen(QDate(2025, 3, 2), QTime(0, 0));
    zeitraum.Param(QStringLiteral("pfirma"), 1)
        .Param(QStringLiteral("pvonkassa"), 0)
        .Param(QStringLiteral("pbiskassa"), 99)
        .Param(QStringLiteral("pvondatum"), QDateTime(QDate(2025, 3, 1), QTime(0, 0)))
        .Param(QStringLiteral("pbisdatum"), morgen)
        .Param(QStringLiteral("pbisdatum2"), morgen);
    Tdm_barverkaeufe_g::SetzeZahlarten(zeitraum, TZahlartFilter::Alle());
    EXPECT_EQ(Belege(zeitraum), std::make_pair(2, 40.0));

    TDataSet& zahlart = *Modul().qry_summe_tagesabrechnung_zahlart;
    zahlart.Param(QStringLiteral("pfirma"), 1)
        .Param(QStringLiteral("pkassa"), 1)
        .Param(QStringLiteral("ptagesabrechnung"), QDateTime(QDate(2025, 3, 1), QTime(23, 0)))
        .Param(QStringLiteral("pzahlart"), 0);
    EXPECT_EQ(Belege(zahlart), std::make_pair(2, 40.0));
}

TEST_P(GastroModulTest, TheMonitorListsHeadEachRoundOfATable) {
    const QDateTime frueh(QDate(2025, 3, 1), QTime(11, 0)), spaet(QDate(2025, 3, 1), QTime(11, 30));
    Position(4, 1, frueh, 1, 0, 1, 0, QStringLiteral("Schnitzel"));
    Position(4, 2, frueh, 1, 0, 1, 2, QStringLiteral("Suppe"));       // done on the monitor
    Position(4, 3, frueh, 1, 0, 0, 0, QStringLiteral("Salat"));       // settled away
    Position(4, 4, spaet, 1, 0, 2, 0, QStringLiteral("Gulasch"));
    Position(7, 1, frueh, 1, 0, 1, 0, QStringLiteral("Knödel"));
    Position(7, 2, frueh, 0, 1, 1, 0, QStringLiteral("Bier"));
    Position(8, 1, spaet, 0, 0, 1, 0, QStringLiteral("Brot"));        // neither kitchen nor bar
    auto liste = [](TDataSet& q) {
        QStringList out;
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(q.AsDateTime(QStringLiteral("ZeitStempel")).toString(QStringLiteral("hh:mm")))
                       .arg(q.AsInteger(QStringLiteral("Tischnummer")))
                       .arg(q.AsInteger(QStringLiteral("Position_X")))
                       .arg(q.AsString(QStringLiteral("ArtikelName")))
                       .arg(q.AsInteger(QStringLiteral("Flag")));
        q.Close();
        return out;
    };
    EXPECT_EQ(liste(*Modul().qry_kuechenliste),
              (QStringList{"11:30/4/-1//1", "11:30/4/4/Gulasch/2", "11:00/4/-1//1", "11:00/4/1/Schnitzel/2", "11:00/7/-1//1",
                           "11:00/7/1/Knödel/2"}));
    EXPECT_EQ(liste(*Modul().qry_schankliste), (QStringList{"11:00/7/-1//1", "11:00/7/2/Bier/2"}));
}

TEST_P(GastroModulTest, ANewReceiptRowStartsFromTheDefaults) {
    // made before the program connected, as at start-up: the statements take the connection when told
    delete dm_barverkaeufe_g;
    const QSqlDatabase vorher = MainDb();
    SetMainDb(QSqlDatabase());
    Modul();
    SetMainDb(vorher);
    Modul().AbfragenVerbinden();
    TDataSet& q = *Modul().qry_bv_positionen;
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    q.Append();
    q.SetValue(QStringLiteral("ID_Barverkaufspositionen"), 41);
    q.SetValue(QStringLiteral("Barverkauf_nr"), 9);
    q.SetValue(QStringLiteral("Artikel"), QStringLiteral("SUPPE"));
    q.Post();
    q.Close();
    TDataSet& r = *Modul().qry_barverkaufdaten;
    r.Param(QStringLiteral("pfirma"), 0).Param(QStringLiteral("pperiode"), 0).Param(QStringLiteral("pbarverkauf"), 9);
    r.Open();
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.AsInteger(QStringLiteral("AngNr")), -1);
    EXPECT_EQ(r.AsInteger(QStringLiteral("Status")), 0);
    EXPECT_EQ(r.AsFloat(QStringLiteral("BarBetrag")), 0.0);
    EXPECT_EQ(r.AsFloat(QStringLiteral("Einlage10")), 0.0);
    EXPECT_EQ(r.AsString(QStringLiteral("Hinweis")), QString());
    EXPECT_EQ(r.AsDateTime(QStringLiteral("Erfassung")).date(), QDate(1899, 12, 30));
    EXPECT_EQ(r.AsDateTime(QStringLiteral("Benutzerdatum")), QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroKernTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroModulTest, AllDialects(), DialectParamName);

}  // namespace

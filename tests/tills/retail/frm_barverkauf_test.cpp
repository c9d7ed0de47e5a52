#include "tills/testtse.h"
#include "kassentest.h"

#include "core/data/dataset.h"
#include "core/rules/numbering.h"
#include "tills/rules/bonkopf.h"
#include "tills/fiscal/fiskalpruefung.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include "core/ui/controls.h"

class FrmBarverkaufTest : public KassenTest {
protected:
    // A signature card that answers ready, valid to 31.03.2027, as the signing tool reports it.
    void RksvKarteBereit() {
        RegisterRksvKartenpruefung([this](const TRksvKartendaten& bisher) {
            ++kartenpruefungen;
            TRksvKartenpruefung p;
            p.Bereit = true;
            p.Gueltigkeit = QDate(2027, 3, 31);
            p.Karte = bisher;
            if (p.Karte.ZertifikatSeriennummer.isEmpty())
                p.Karte.ZertifikatSeriennummer = QStringLiteral("1234567");
            p.Signaturzertifikat = QStringLiteral("Zertifikat");
            p.Zertifizierungsstellen = QStringLiteral("Stelle");
            return p;
        });
    }
    // A TSE that starts; each till's instance counts its starts.
    void TseBereit(bool bereit = true) {
        RegisterKassenTse([this, bereit] {
            struct TTestTse : TTestTseBasis {
                int* starts;
                bool bereit;
                void SetTime(const QDateTime&) override {}
                TTseStartErgebnis Starten(const TTseStartDaten& d) override {
                    ++*starts;
                    TTseStartErgebnis r;
                    r.Bereit = bereit && d.ClientID == QStringLiteral("KASSE1");
                    r.Meldung = r.Bereit ? QString() : QStringLiteral("TSE antwortet nicht");
                    TestZustand.Status = r.Bereit ? TTseStatus::Ok : TTseStatus::NichtOk;
                    return r;
                }
            };
            auto t = std::make_unique<TTestTse>();
            t->starts = &tseStarts;
            t->bereit = bereit;
            return std::unique_ptr<TKassenTse>(std::move(t));
        });
    }
    void ErwarteStopp(const QString& anfang) {
        ASSERT_TRUE(kasse->Stoppgrund().startsWith(anfang)) << kasse->Stoppgrund().toStdString();
        for (QWidget* k : kasse->Zahlknoepfe())
            EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
        EXPECT_FALSE(kasse->ts_barverkauf->lbl_kassenstatus->isHidden());
        EXPECT_TRUE(kasse->ts_barverkauf->lbl_kassenstatus->text().startsWith(anfang.section(QLatin1Char('\r'), 0, 0)));
        EXPECT_TRUE(ProtokolliertMit(anfang.left(60)));
        EXPECT_TRUE(prompts->SawText(anfang.left(40)));
    }
    QLabel* Status() const { return kasse->ts_barverkauf->lbl_kartenleseratrust; }

    int kartenpruefungen = 0;
    int tseStarts = 0;
};

TEST_P(FrmBarverkaufTest, OpeningAFreshInstallationPreparesTheTillAndLogsStartAndEnd) {
    Zeige();
    EXPECT_EQ(kasse->windowTitle(), QStringLiteral("KASSE NR.: 1"));
    EXPECT_EQ(kasse->Bon().ed_periode_bv->text(), QString::number(GetAktuellePeriode(baBarverkauf, 1)));
    EXPECT_EQ(kasse->Bon().ed_periode_bv->text(), QStringLiteral("20240315"));
    for (const char* name : {"cb_drucker", "cb_zufuhr", "cb_druckera4", "cb_zufuhra4", "cb_drucker_kd", "cb_zufuhr_kd", "cb_drucker_ti",
                             "cb_zufuhr_ti"})
        EXPECT_EQ(kasse->findChild<QComboBox*>(QLatin1String(name))->currentText(), QStringLiteral("Default")) << name;
    for (const char* name : {"cb_papier", "cb_papiera4", "cb_papier_kd", "cb_papier_ti"})
        EXPECT_EQ(kasse->findChild<QComboBox*>(QLatin1String(name))->currentText(), QStringLiteral("Custom")) << name;
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty());
    EXPECT_TRUE(kasse->Zahlung().btn_bargeld->isEnabled());
    EXPECT_EQ(kasse->pc_main->currentWidget(), static_cast<QWidget*>(kasse->ts_barverkauf));
    EXPECT_EQ(kasse->pc_main->count(), 8);
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENSTART")));
    EXPECT_FALSE(Protokolliert(QStringLiteral("KASSENENDE")));
    Schliesse();
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENENDE")));
}


// The receipt header ships with a sample; the till's start gives it the firm data, so no receipt, closing or
// DSFinV-K location row names "Musterfirma". What the owner typed stays at the next start.
TEST_P(FrmBarverkaufTest, TheReceiptHeaderTakesTheFirmDataInsteadOfTheSample) {
    const TKassenEinstellungen ab_werk;
    EXPECT_EQ(ab_werk.BonDrucker.ed_firma, kMusterBonKopfShop.Firma);
    EXPECT_EQ(ab_werk.BonDrucker.ed_strasse, kMusterBonKopfShop.Strasse);
    EXPECT_EQ(ab_werk.BonDrucker.ed_ort, kMusterBonKopfShop.Ort);
    EXPECT_EQ(ab_werk.BonDrucker.ed_telefon, kMusterBonKopfShop.Telefon);
    TQuery(Db(), QStringLiteral("update Firmenstamm set Name_FI = 'Laden Huber', Strasse_FI = 'Markt 2', PLZ_FI = '8010', Ort_FI = 'Graz', "
                                "Telefon = '0316 12', FirmaUID = 'ATU55555555' where Firma = 1"))
        .ExecSQL();
    Zeige();
    const TKassenEinstellungen e = kasse->Einstellungen();
    EXPECT_EQ(e.BonDrucker.ed_firma, QStringLiteral("Laden Huber"));
    EXPECT_EQ(e.BonDrucker.ed_strasse, QStringLiteral("Markt 2"));
    EXPECT_EQ(e.BonDrucker.ed_ort, QStringLiteral("8010 Graz"));
    EXPECT_EQ(e.BonDrucker.ed_telefon, QStringLiteral("Tel.: 0316 12"));
    EXPECT_EQ(e.BonDrucker.ed_firmennummer, QStringLiteral("ATU55555555"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Firma = 1 and Kunde = 0")), 1);
    kasse->BonDrucker().ed_firma->setText(QStringLiteral("Huber Feinkost"));
    kasse->EinstellungenSpeichern();
    Schliesse();
    TQuery(Db(), QStringLiteral("update Firmenstamm set Name_FI = 'Huber GmbH' where Firma = 1")).ExecSQL();
    Zeige();
    EXPECT_EQ(kasse->Einstellungen().BonDrucker.ed_firma, QStringLiteral("Huber Feinkost"));
}

TEST_P(FrmBarverkaufTest, RksvNeedsTheAustrianVatOrder) {
    Speichere(QStringLiteral("sw_rksv2017.checked"), true);
    RksvKarteBereit();
    Saetze(20, 13, 10, 0);
    prompts->Expect(kMwstRksvFalsch);
    Zeige();
    ErwarteStopp(kMwstRksvFalsch);
    EXPECT_EQ(kartenpruefungen, 0);
    EXPECT_FALSE(Protokolliert(QStringLiteral("KASSENSTART")));
    Schliesse();

    // 20, 10, 13, 0: no message; the card check runs last and the card is ready.
    Saetze(20, 10, 13, 0);
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty());
    EXPECT_EQ(kartenpruefungen, 1);
    EXPECT_EQ(Status()->property("Tag").toInt(), 1);
    EXPECT_EQ(Status()->text(), QStringLiteral("Kartenleser betriebsbereit"));
    EXPECT_FALSE(Status()->isHidden());
    EXPECT_EQ(kasse->ts_barverkauf->lbl_kartengueltigkeit->text(), QStringLiteral("31.03.2027"));
    EXPECT_EQ(kasse->ts_barverkauf->lbl_kartengueltigkeit->property("Tag").toInt(), 46477);
    EXPECT_FALSE(kasse->Zahlung().btn_nullbelege->isHidden());
    EXPECT_FALSE(kasse->ts_tagesabrechnung->btn_finanzamt->isHidden());
    // The card data read once are kept, and mirrored into the settings row.
    EXPECT_EQ(kasse->Rksv().ed_zertifikatseriennummer->text(), QStringLiteral("1234567"));
    TQuery q(Db(), QStringLiteral("select ZertifikatSeriennummerS from Einstellungen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("ZertifikatSeriennummerS")), QStringLiteral("1234567"));
}

TEST_P(FrmBarverkaufTest, WithoutASigningDeviceTheCardIsNotReady) {
    Speichere(QStringLiteral("sw_rksv2017.checked"), true);
    Saetze(20, 10, 13, 0);
    prompts->Expect(kKeineRksvSignatur);
    Zeige();
    EXPECT_EQ(Status()->property("Tag").toInt(), 0);
    EXPECT_EQ(Status()->text(), QStringLiteral("auf Kartenleser warten"));
    EXPECT_TRUE(Protokolliert(kKeineRksvSignatur));
}

// The till closed with a line not yet paid: the next opening begins a new sale; one whose start stops (here
// the TSE does not answer) keeps the line on screen, and the total shown is the line's, as its receipt
// would charge it.
TEST_P(FrmBarverkaufTest, ALineLeftOpenShowsWithItsTotalWhenTheTillOpensAgain) {
    Artikel(QStringLiteral("SEIFE"), 1);
    Zeige();
    Zeile(QStringLiteral("SEIFE"), 2, 3.5);
    // the till's prices are net here: 2 x 3.50 and 19 % VAT
    const double gesamt = kasse->Zahlung().ed_gesamtbetrag->Wert();
    EXPECT_DOUBLE_EQ(gesamt, 8.33);
    const QString angezeigt = kasse->Zahlung().ed_gesamtbetrag->text();
    Schliesse();
    ASSERT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 1);

    Speichere(QStringLiteral("sw_kassensichv.checked"), true);
    TseBereit(false);
    prompts->AllowMessages();
    Zeige();
    ErwarteStopp(QStringLiteral("TSE antwortet nicht"));
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 1);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_gesamtbetrag->Wert(), gesamt);
    EXPECT_EQ(kasse->Zahlung().ed_gesamtbetrag->text(), angezeigt);
    EXPECT_EQ(angezeigt, QStringLiteral("€ 8,33"));
    Schliesse();

    // a start that goes through begins a new sale: no line, no total
    TseBereit(true);
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 0);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_gesamtbetrag->Wert(), 0.0);
}

TEST_P(FrmBarverkaufTest, KassenSichVNeedsTheGermanVatOrderAndAReadyTse) {
    Speichere(QStringLiteral("sw_kassensichv.checked"), true);
    Speichere(QStringLiteral("ed_zeitaktualisieren.value"), 999);
    TseBereit();
    Zeige();  // the fresh installation's 19, 7, 10.7, 0
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    ASSERT_TRUE(kasse->ShopTSE);
    EXPECT_EQ(tseStarts, 1);
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE OK"));
    EXPECT_EQ(kasse->KassenSichV().sw_kassensichv->text(), QStringLiteral("TSE aktiviert"));
    EXPECT_EQ(kasse->ti_zeitaktualisieren->interval(), 360000);
    EXPECT_TRUE(kasse->ti_zeitaktualisieren->isActive());
    EXPECT_TRUE(kasse->ti_SelfTest->isActive());
    EXPECT_EQ(kasse->ti_SelfTest->interval(), 86400000);
    Schliesse();

    Saetze(19, 7, 0, 5);
    prompts->Expect(kMwstKassenSichVFalsch);
    Zeige();
    ErwarteStopp(kMwstKassenSichVFalsch);
    EXPECT_FALSE(kasse->ShopTSE);
    EXPECT_EQ(tseStarts, 1);
    Schliesse();

    // The German order with a class whose rate has no slot in the TSE process data: its amounts could not be
    // signed, so the till does not sell.
    Saetze(19, 7, 16, 0);
    const QString keinPlatz = QStringLiteral("MwSt C (16 %): Ein Betrag zum Steuersatz 16 % kann in der TSE nicht aufgezeichnet werden!");
    prompts->Expect(keinPlatz);
    Zeige();
    ErwarteStopp(keinPlatz);
    EXPECT_FALSE(kasse->ShopTSE);
    EXPECT_EQ(tseStarts, 1);
}

TEST_P(FrmBarverkaufTest, ATseThatDoesNotStartOrIsMissingStopsTheTill) {
    // The program's own driver, without the TSE library in the program folder.
    Speichere(QStringLiteral("sw_kassensichv.checked"), true);
    const QString fehlt = QStringLiteral("libWormAPI.so konnte nicht geladen werden!");
    prompts->Expect(fehlt);
    Zeige();
    ErwarteStopp(fehlt);
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
    Schliesse();

    TseBereit(false);
    prompts->Expect(QStringLiteral("TSE antwortet nicht"));
    Zeige();
    ErwarteStopp(QStringLiteral("TSE antwortet nicht"));
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
}

TEST_P(FrmBarverkaufTest, RksvAndKassenSichVTogetherStopBeforeAnyDeviceOrSale) {
    Speichere(QStringLiteral("sw_rksv2017.checked"), true);
    Speichere(QStringLiteral("sw_kassensichv.checked"), true);
    Saetze(16, 5, 10.7, 0);  // passes the VAT checks of both regulations
    TseBereit();
    RksvKarteBereit();
    InsertRow(lokal->Db(), QStringLiteral("Artikelpositionen"), {{"ID_Artikelposition", 1}, {"Artikel", "X"}, {"ArtikelName", "X"}});
    prompts->Expect(kRksvUndKassenSichV);
    Zeige();
    ErwarteStopp(kRksvUndKassenSichV);
    EXPECT_TRUE(Protokolliert(kRksvUndKassenSichV));
    EXPECT_FALSE(kasse->ShopTSE);
    EXPECT_EQ(tseStarts, 0);
    EXPECT_EQ(kartenpruefungen, 0);
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 1);  // no new sale was started
}

TEST_P(FrmBarverkaufTest, ASigningTillServesOneFirm) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 2}, {"Name_FI", "Zweite"}});
    Speichere(QStringLiteral("sw_kassensichv.checked"), true);
    TseBereit();
    prompts->Expect(kTseNurEineFirma);
    Zeige();
    ErwarteStopp(kTseNurEineFirma);
    EXPECT_TRUE(Protokolliert(kTseNurEineFirma));
    EXPECT_FALSE(kasse->ShopTSE);
    EXPECT_EQ(Status()->text(), QStringLiteral("TSE NICHT OK"));
    // Switched off at the till: the workstation and the settings row forget it.
    kasse->KassenSichV().sw_kassensichv->click();
    Schliesse();

    Speichere(QStringLiteral("sw_rksv2017.checked"), true);
    Saetze(20, 10, 13, 0);
    RksvKarteBereit();
    prompts->Expect(kRksvNurEineFirma);
    Zeige();
    ErwarteStopp(kRksvNurEineFirma);
    EXPECT_EQ(kartenpruefungen, 0);
}

TEST_P(FrmBarverkaufTest, NetInvoicesNeedClassDAtZero) {
    Speichere(QStringLiteral("cb_nettorechnungwahl.checked"), true);
    Saetze(19, 7, 10.7, 7);
    prompts->Expect(QStringLiteral("Für Rechnungen ohne MwSt muß der vierte MwSt Satz unter Stammdaten/Firma 0 sein!"));
    Zeige();
    ErwarteStopp(QStringLiteral("Für Rechnungen ohne MwSt muß der vierte MwSt Satz unter Stammdaten/Firma 0 sein!"));
    EXPECT_FALSE(kasse->Bon().rg_bruttonetto->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmBarverkaufTest, AllDialects(), DialectParamName);

// The RKSV special receipts and the DEP export of the restaurant till with the signing tool's stand-in: "0 Belege"
// on a table, settled in cash and signed by the settlement (the start receipt as the chain's start), the refusals
// of the chain, the table and the rights, the files for the tax advisor, and "FA" over the listed closings,
// checked by the independent DEP checker.

#include "dep_pruefer.h"
#include "gasthaus_testdaten.h"
#include "rksvtest.h"

#include "core/clock.h"
#include "core/data/einstellungen.h"
#include "core/data/query.h"
#include "core/passwords.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "support/rulesdb.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/rules/gastrostorno.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"
#include "tills/rules/kassenzugang.h"
#include "tills/retail/panel_abrechnungen.h"
#include "tills/retail/rksvbild.h"
#include "tills/rules/rksvfuellen.h"
#include "tills/rules/rksvsonderbelege.h"

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

const QDateTime kHeute(QDate(2025, 3, 1), QTime(12, 0));

class GastroRksvTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        uhr = std::make_unique<FixedClock>(kHeute);
        Session().CurrentFirma = 1;
        Session().CurrentPreisart = 1;
        LegeGasthausAn(Db(), 0);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "SUPPE"}, {"Name_AR", "Suppe"}, {"MWST", 1}});
        KopiereGastroVorlagen();
        vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
        tool = std::make_unique<TRksvStandIn>();
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
        RegisterRksvCodes({[](const QString& jws) { return RksvQrInhalt(jws); }, {}});

        kasse = new Tfrm_barverkauf_g;
        Feld("ed_kassenID")->setText(QStringLiteral("KASSE1"));
        Schalter()->setChecked(true);
        // The card as the floor plan's start reads it.
        TRksvKartendaten bisher;
        bisher.Firma = 1;
        bisher.KassenID = QStringLiteral("KASSE1");
        const TRksvKartenpruefung p = PruefeRksvKarte(TRksvWerkzeug(), bisher, TBonTabelle::BarverkaeufeGastro, Db());
        ASSERT_TRUE(p.Bereit) << p.Meldung.toStdString();
        Feld("ed_benutzerschluessel")->setText(p.Karte.Benutzerschluessel);
        Feld("ed_zertifikatseriennummer")->setText(p.Karte.ZertifikatSeriennummer);
        Feld("ed_zertifikatseriennummerhex")->setText(p.Karte.ZertifikatSeriennummerHex);
        Feld("ed_zda")->setText(p.Karte.ZdaID);
        kasse->UebernimmOptionen();
        kasse->AbrechnungsOptionen.Signaturzertifikat = p.Signaturzertifikat;
        kasse->AbrechnungsOptionen.Zertifizierungsstellen = p.Zertifizierungsstellen;
        kasse->KartenleserTrust = 1;
        aes = p.Karte.Benutzerschluessel;
        Oeffnen();
    }
    void TearDown() override {
        if (tdb && tdb->Available())
            SetDruckerAusgabe(vorher);
        RegisterRksvSignierer({});
        RegisterRksvCodes({});
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    QLineEdit* Feld(const char* name) const { return kasse->findChild<QLineEdit*>(QLatin1String(name)); }
    QCheckBox* Schalter() const { return kasse->findChild<QCheckBox*>(QStringLiteral("sw_rksv2017")); }
    // Table 12 opened at the till, as the floor plan opens it after every settlement.
    void Oeffnen() {
        kasse->Kellner()->SetzeKellner(3, QStringLiteral("Anna"));
        kasse->OeffneTisch(12, QStringLiteral("Fenster"));
    }
    // Presses "0 Belege" on table 12 and chooses the kind; how often the dialog was shown.
    int Sonderbeleg(int wahl) {
        int gezeigt = 0;
        kasse->Nullbelegwahl = [wahl, &gezeigt] {
            ++gezeigt;
            return wahl;
        };
        Oeffnen();
        kasse->Zahlung()->btn_nullbelege->click();
        return gezeigt;
    }
    // A guest's line on table 12, settled in cash at the till.
    void Verkauf(double preis, int position = 1) {
        Bestellung(preis, position);
        Oeffnen();
        kasse->Zahlung()->btn_speichern_bon->click();
        ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    }
    void Bestellung(double preis, int position = 1) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", position}, {"Artikel", "SUPPE"},
                                                             {"ArtikelName", "Suppe"}, {"Preis", preis}, {"Menge", 1.0},
                                                             {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis},
                                                             {"MWSTSatz", 1}, {"ZeitStempel", kHeute.addSecs(-600)}});
    }
    // The receipts of the cash box in their order, each its signed text.
    QStringList Jws() const {
        QStringList l;
        TQuery q(tdb->Db(), QStringLiteral("select distinct Barverkauf_nr, JWSString from BarverkaeufeGastro where Firma = 1 and KassenID = 'KASSE1' "
                                           "order by Barverkauf_nr"));
        for (q.Open(); !q.Eof(); q.Next())
            l << q.AsString(QStringLiteral("JWSString"));
        return l;
    }
    int Artikel(const QString& artikel) { return CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = '%1'").arg(artikel)); }
    // The cash box's DEP of today, checked: it verifies as one chain from the start receipt.
    TDepBefund DepHeute() {
        const TDepExport x = SchreibeDepExport(DepDatei(kHeute.date(), kHeute.date()), 1, QStringLiteral("KASSE1"), kHeute.date(),
                                               kHeute.date(), TBonTabelle::BarverkaeufeGastro, Db());
        const TDepBefund b = Pruefe(x.Datei);
        EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
        return b;
    }
    TDepBefund Pruefe(const QString& datei, bool abStart = true) const {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return PruefeDep(f.readAll(), QStringLiteral("KASSE1"), QByteArray::fromBase64(aes.toLatin1()), abStart);
    }

    std::unique_ptr<FixedClock> uhr;
    TDruckerAusgabe vorher;
    std::unique_ptr<TRksvStandIn> tool;
    Tfrm_barverkauf_g* kasse = nullptr;
    QString aes;
};

// A new cash box: before the start receipt no other kind can be signed (the settlement refuses, the table stays
// free); the start receipt begins the chain on the empty table, a second one is refused, a guest's table
// settles after it and every other kind chains to it. Each special article is made once.
TEST_P(GastroRksvTest, TheStartReceiptBeginsTheChainOfAnEmptyTable) {
    ASSERT_TRUE(kasse->Zahlung()->btn_nullbelege->isVisibleTo(kasse));
    EXPECT_EQ(kasse->Zahlung()->btn_nullbelege->text(), QStringLiteral("0 Belege"));
    const struct {
        int wahl;
        QString name, artikel;
    } arten[] = {{2, QStringLiteral("Monatsbeleg"), QStringLiteral("MONATSBELEG")},
                 {3, QStringLiteral("Jahresbeleg"), QStringLiteral("JAHRESBELEG")},
                 {4, QStringLiteral("Schlussbeleg"), QStringLiteral("SCHLUSSBELEG")},
                 {5, QStringLiteral("Neubeleg"), QStringLiteral("NEUBELEG")}};
    for (const auto& a : arten) {
        SCOPED_TRACE(a.wahl);
        prompts->Expect(QStringLiteral("Wirklich einen ") + a.name + QStringLiteral(" erstellen?"), mrYes);
        prompts->Expect(kKeinVorherigerBeleg);
        EXPECT_EQ(Sonderbeleg(a.wahl), 1);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("wurde erstellt")));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0) << "the table stays free";
        EXPECT_EQ(Artikel(a.artikel), 1);
    }

    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    QStringList jws = Jws();
    ASSERT_EQ(jws.size(), 1);
    const QRegularExpression start(QStringLiteral("^_R1-AT1_KASSE1_20250101-1_2025-03-01T12:00:00_0,00_0,00_0,00_0,00_0,00_[A-Za-z0-9+/=]+_%1_"
                                                  "[A-Za-z0-9+/=]+$")
                                       .arg(Feld("ed_zertifikatseriennummerhex")->text().rightJustified(8, QLatin1Char('0'))));
    EXPECT_TRUE(start.match(jws[0]).hasMatch()) << jws[0].toStdString();
    TQuery zeile(Db(), QStringLiteral("select Artikel, Menge, Preis, Zahlungsart, Tischnummer from BarverkaeufeGastro"));
    zeile.Open();
    EXPECT_EQ(zeile.AsString(QStringLiteral("Artikel")), QStringLiteral("STARTBELEG"));
    EXPECT_DOUBLE_EQ(zeile.AsFloat(QStringLiteral("Menge")), 1);
    EXPECT_DOUBLE_EQ(zeile.AsFloat(QStringLiteral("Preis")), 0);
    EXPECT_EQ(zeile.AsInteger(QStringLiteral("Zahlungsart")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
    TQuery a(Db(), QStringLiteral("select Name_AR, Suchbegriff from Artikelstamm where Artikel = 'STARTBELEG'"));
    a.Open();
    EXPECT_EQ(a.AsString(QStringLiteral("Name_AR")), QStringLiteral("für Kassenstart"));
    EXPECT_EQ(a.AsString(QStringLiteral("Suchbegriff")), QStringLiteral("Startbeleg"));
    EXPECT_TRUE(QFileInfo::exists(StartbelegBild()));
    EXPECT_FALSE(Feld("ed_kassenID")->isEnabled());
    EXPECT_EQ(kasse->Zahlung()->btn_speichern_bon->property("Tag").toInt(), 0);

    // A second start receipt: the newest receipt of the cash box is signed.
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(kStartbelegVorhanden);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Jws().size(), 1);

    // A guest's table settles in the chain, then every other kind follows it.
    Verkauf(4.5);
    for (const auto& art : arten) {
        SCOPED_TRACE(art.wahl);
        prompts->Expect(QStringLiteral("Wirklich einen ") + art.name + QStringLiteral(" erstellen?"), mrYes);
        prompts->Expect(art.name + (art.wahl == 3 ? QStringLiteral(" wurde erstellt!") : QStringLiteral(" wurde erstellt.")));
        Sonderbeleg(art.wahl);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(Artikel(art.artikel), 1);
    }
    EXPECT_TRUE(QFileInfo::exists(JahresbelegBild(Now())));
    EXPECT_EQ(Artikel(QStringLiteral("STARTBELEG")), 1);
    EXPECT_EQ(Jws().size(), 6);
    const TDepBefund b = DepHeute();
    EXPECT_EQ(b.Belege, 6);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Umsatz, 450);
}

// Refused before anything is made: a cash register id the chain cannot carry (the id stays editable), a table
// with open lines (no dialog, the id locked), a cancelled dialog (the id locked, nothing else). The button
// follows the RKSV switch.
TEST_P(GastroRksvTest, OnlyAValidIdOnAnEmptyTableReachesTheDialog) {
    const struct {
        QString id, meldung;
    } ids[] = {{QString(), QStringLiteral("Bitte zuerst eine Kassen ID bei den Einstellungen hinterlegen!")},
               {QStringLiteral("KASSE 1"), QStringLiteral("Die Kassen ID darf keine Leerzeichen und keine Unterstriche enthalten!")},
               {QStringLiteral("KASSE_1"), QStringLiteral("Die Kassen ID darf keine Leerzeichen und keine Unterstriche enthalten!")}};
    for (const auto& f : ids) {
        SCOPED_TRACE(f.id.toStdString());
        Feld("ed_kassenID")->setText(f.id);
        prompts->Expect(f.meldung);
        EXPECT_EQ(Sonderbeleg(1), 0);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_TRUE(Feld("ed_kassenID")->isEnabled());
    }
    Feld("ed_kassenID")->setText(QStringLiteral("KASSE1"));

    Bestellung(3.2);
    prompts->Expect(kNullbelegeNurLeereTische);
    EXPECT_EQ(Sonderbeleg(1), 0);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(Feld("ed_kassenID")->isEnabled());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_EQ(Artikel(QStringLiteral("STARTBELEG")), 0);

    TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
    Feld("ed_kassenID")->setEnabled(true);
    EXPECT_EQ(Sonderbeleg(-1), 1);
    EXPECT_FALSE(Feld("ed_kassenID")->isEnabled());
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Wirklich")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 0);
    EXPECT_EQ(Artikel(QStringLiteral("STARTBELEG")), 0);
    // the lock is kept with the settings
    Feld("ed_kassenID")->setEnabled(true);
    kasse->FormStorage1->Load();
    EXPECT_FALSE(Feld("ed_kassenID")->isEnabled());

    QPushButton* knopf = kasse->Zahlung()->btn_nullbelege;
    Schalter()->setChecked(false);
    EXPECT_FALSE(knopf->isVisibleTo(kasse));
    EXPECT_FALSE(knopf->isEnabled());
    EXPECT_TRUE(kasse->SeiteTagesabrechnung()->btn_finanzamt->isHidden());
    Schalter()->setChecked(true);
    EXPECT_TRUE(knopf->isVisibleTo(kasse));
    EXPECT_TRUE(knopf->isEnabled());
    EXPECT_FALSE(kasse->SeiteTagesabrechnung()->btn_finanzamt->isHidden());
}

// A till whose switch is off (a second workstation, a reset placement) takes the cash box's state and id from
// the settings row every restaurant till writes when its settings are saved, when it shows a table; with the
// switch off there it stays off.
TEST_P(GastroRksvTest, ATillWithItsSwitchOffTakesTheCashBoxFromTheSettingsRow) {
    const struct {
        bool rksv;
        QString id;
    } faelle[] = {{true, QStringLiteral("KASSE1")}, {false, QStringLiteral("KASSE9")}};
    InsertRow(Db(), QStringLiteral("Einstellungen"), {{"KassenIDG", ""}, {"RKSVG", 0}});
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.rksv);
        // the cash box's till saves its settings ...
        Schalter()->setChecked(f.rksv);
        Feld("ed_kassenID")->setText(f.id);
        kasse->FormStorage1->Save();
        // ... and this one has lost its own
        Schalter()->setChecked(false);
        Feld("ed_kassenID")->clear();
        kasse->UebernimmOptionen();
        Oeffnen();
        EXPECT_EQ(Schalter()->isChecked(), f.rksv);
        EXPECT_EQ(kasse->AbrechnungsOptionen.sw_rksv2017, f.rksv);
        EXPECT_EQ(Feld("ed_kassenID")->text(), f.id);
        EXPECT_EQ(kasse->Zahlung()->btn_nullbelege->isVisibleTo(kasse), f.rksv);
        EXPECT_EQ(kasse->SeiteTagesabrechnung()->btn_finanzamt->isHidden(), !f.rksv);
    }
    // a till whose switch is on keeps its own id
    WriteKassenIDG(QStringLiteral("ANDERE"));
    Schalter()->setChecked(true);
    Feld("ed_kassenID")->setText(QStringLiteral("KASSE1"));
    Oeffnen();
    EXPECT_EQ(Feld("ed_kassenID")->text(), QStringLiteral("KASSE1"));
}

// Restaurant tills of one database each have their own cash box: a new till 2 takes the firm's RKSV switch but
// not till 1's id, its save leaves till 1's copy alone, and each takes back only its own.
TEST_P(GastroRksvTest, EachTillTakesBackOnlyItsOwnCashBox) {
    InsertRow(Db(), QStringLiteral("Einstellungen"), {{"KassenIDG", ""}, {"RKSVG", 0}});
    // the till number lives in the workstation's store, which the next test finds
    const auto zurueck = qScopeGuard([&] {
        Feld("ed_kassanummer")->setText(QStringLiteral("1"));
        kasse->FormStorage1->Save();
    });
    // this workstation is till 1 whatever an earlier run left in its store
    Feld("ed_kassanummer")->setText(QStringLiteral("1"));
    Oeffnen();
    Feld("ed_kassenID")->setText(QStringLiteral("KASSE1"));
    Schalter()->setChecked(true);
    kasse->UebernimmOptionen();
    kasse->FormStorage1->Save();  // till 1: KASSE1, on
    const auto verloren = [&](const QString& kassa) {
        Feld("ed_kassanummer")->setText(kassa);
        Schalter()->setChecked(false);
        Feld("ed_kassenID")->clear();
        kasse->UebernimmOptionen();
        Oeffnen();
    };
    const auto kopie = [&](const QString& sql) {
        TQuery q(Db(), sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.AsString(QStringLiteral("K"));
    };
    verloren(QStringLiteral("2"));
    EXPECT_TRUE(Schalter()->isChecked());
    EXPECT_TRUE(Feld("ed_kassenID")->text().isEmpty());
    Feld("ed_kassenID")->setText(QStringLiteral("KASSE2"));
    kasse->FormStorage1->Save();
    EXPECT_EQ(kopie(QStringLiteral("select KassenIDG as K from Einstellungen")), QStringLiteral("KASSE1"));
    EXPECT_EQ(kopie(QStringLiteral("select KassenID as K from Kassenidentitaeten where Kassenart = 'G' and Kassa = 2")), QStringLiteral("KASSE2"));
    for (const char* kassa : {"2", "2", "1", "1", "2"}) {  // renumbered, or lost at the same number
        SCOPED_TRACE(kassa);
        verloren(QLatin1String(kassa));
        EXPECT_TRUE(Schalter()->isChecked());
        EXPECT_EQ(Feld("ed_kassenID")->text(), QStringLiteral("KASSE") + QLatin1String(kassa));
    }
    EXPECT_EQ(kopie(QStringLiteral("select KassenIDG as K from Einstellungen")), QStringLiteral("KASSE1"));
}

// Taking the cash box into or out of service needs the settings: a restricted waiter gets the start, closing
// and restart receipts only with a full-access employee's PIN; the month receipt is routine.
TEST_P(GastroRksvTest, ReceiptsThatChangeTheCashBoxNeedTheSettingsLevel) {
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    ASSERT_EQ(Jws().size(), 1);

    Session().UserRights[brBarverkauf_Einstellungen] = false;
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    for (int wahl : {4, 5, 1}) {
        SCOPED_TRACE(wahl);
        prompts->seen.clear();
        prompts->Expect(QStringLiteral("darf nur erstellen, wer die Einstellungen der Kasse ändern darf!"));
        Sonderbeleg(wahl);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_FALSE(prompts->SawText(QStringLiteral("Wirklich einen")));
    }
    EXPECT_EQ(Jws().size(), 1);
    prompts->Expect(QStringLiteral("Wirklich einen Monatsbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Monatsbeleg wurde erstellt."));
    Sonderbeleg(2);
    EXPECT_EQ(Jws().size(), 2);

    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chefin"}, {"PIN", HashPassword(QStringLiteral("1234"), 1000)}});
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("5555"));
    prompts->Expect(kFreigabeFalsch);
    Sonderbeleg(4);
    EXPECT_EQ(Jws().size(), 2);
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
    prompts->Expect(QStringLiteral("Wirklich einen Schlussbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Schlussbeleg wurde erstellt."));
    Sonderbeleg(4);
    EXPECT_EQ(Jws().size(), 3);
    EXPECT_EQ(prompts->Remaining(), 0);

    // full access passes at once
    kasse->ApplyZugang(TGastroZugang::Voll);
    prompts->Expect(QStringLiteral("Wirklich einen Neubeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Neubeleg wurde erstellt."));
    Sonderbeleg(5);
    EXPECT_EQ(Jws().size(), 4);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// After the start receipt: the picture of its code in "Sicherungen", and on request the tax advisor's files
// (cash register id, certificate serial, AES key and the picture) in the folder the user names; no file that
// backups carry holds the key.
TEST_P(GastroRksvTest, TheStartReceiptLeavesItsPictureAndTheTaxAdvisorsFilesOnRequest) {
    const QString ordner = home->file(QStringLiteral("Steuerberater"));
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrYes);
    prompts->Expect(QStringLiteral("In diesen Ordner schreiben:"), mrOk, ordner);
    prompts->Expect(QStringLiteral("Die Dateien Fuer_Steuerberater.txt und Fuer_Steuerberater.cab liegen im Ordner ") + ordner);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(Jws().size(), 1);
    ASSERT_TRUE(QFileInfo::exists(StartbelegBild()));
    EXPECT_GT(QFileInfo(StartbelegBild()).size(), 0);
    const QByteArray text = LiesDatei(ordner + QStringLiteral("/Fuer_Steuerberater.txt"));
    EXPECT_TRUE(text.contains("Kassen ID: KASSE1")) << text.toStdString();
    EXPECT_TRUE(text.contains(QByteArray(QByteArray("Seriennummer: ") + Feld("ed_zertifikatseriennummer")->text().toLatin1()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QByteArray(QByteArray("AES: ") + aes.toLatin1()))) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/Fuer_Steuerberater.cab")));
    for (const QFileInfo& f : QDir(ProgramFolder() + QStringLiteral("Sicherungen")).entryInfoList(QDir::Files))
        EXPECT_FALSE(LiesDatei(f.filePath()).contains(aes.toLatin1())) << f.fileName().toStdString();
}

// "FA" over a restaurant day: the start receipt, two tables and a storno, closed; the file named by the date
// fields holds the listed closings' receipts, verifies as one chain, and keeps its layout. Unticking "Bar" drops
// the cash receipts; nothing listed does nothing; nothing signed in the range writes no file.
TEST_P(GastroRksvTest, TheExportOfTheListedClosingsVerifies) {
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    Verkauf(4.5);
    Bestellung(7.8);
    Oeffnen();
    kasse->Zahlung()->btn_bankomat->click();
    ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    const int karte = kasse->LetzteAbrechnung.Nummer;
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->AllowMessages();
    StorniereGastroBon(TStornoQuelle{1, 20250101, karte}, kasse->StornoLage(), Db());
    prompts->AllowMessages(false);
    ASSERT_EQ(Jws().size(), 4);

    TGastroSeiteTagesabrechnung* seite = kasse->SeiteTagesabrechnung();
    TAbrechnungenPanel* liste = seite->pnl_rechtsaussen;
    const QString datei = DepDatei(kHeute.date().addDays(-30), kHeute.date());
    // nothing listed: nothing happens
    kasse->btn_finanzamtClick();
    EXPECT_FALSE(QFileInfo::exists(datei));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("DEPExport")));

    prompts->Expect(QStringLiteral("Tagesabrechnung starten?"), mrYes);
    prompts->AllowMessages();
    kasse->pc_main->setCurrentWidget(kasse->ts_tagesabrechnungen);
    kasse->btn_kassa_abrechnenClick();
    prompts->AllowMessages(false);
    ASSERT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")), 0);
    liste->btn_neuanzeigen->click();
    ASSERT_TRUE(liste->GelisteterFilter());

    prompts->Expect(QStringLiteral("Exportdatei DEPExport befindet sich im Ordner ") + ProgramFolder() + QStringLiteral("Sicherungen!"));
    seite->btn_finanzamt->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
    const QByteArray json = LiesDatei(datei);
    const TDepBefund b = Pruefe(datei);
    EXPECT_TRUE(b.Fehler.isEmpty()) << b.Fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.Gruppen, 1);
    EXPECT_EQ(b.Belege, 4);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Umsatz, 450);
    // one group for the one card, its last receipt without a comma, lines ended by CR LF
    const QJsonArray gruppen = QJsonDocument::fromJson(json).object().value(QStringLiteral("Belege-Gruppe")).toArray();
    ASSERT_EQ(gruppen.size(), 1);
    const QJsonArray belege = gruppen[0].toObject().value(QStringLiteral("Belege-kompakt")).toArray();
    ASSERT_EQ(belege.size(), 4);
    const QByteArray letzter = belege[3].toString().toLatin1();
    EXPECT_TRUE(json.contains(QByteArray(QByteArray("\"") + letzter + QByteArray("\"\r\n")))) << "no comma after the last receipt";
    EXPECT_FALSE(json.contains(QByteArray(QByteArray("\"") + letzter + QByteArray("\",")))) << "no comma after the last receipt";
    EXPECT_TRUE(json.contains("\r\n"));

    // The date fields changed after the listing: the name follows them, the receipts the listing.
    liste->ed_vondatum->setDate(kHeute.date().addDays(-1));
    prompts->Expect(QStringLiteral("Exportdatei DEPExport"));
    seite->btn_finanzamt->click();
    const QString zweite = DepDatei(kHeute.date().addDays(-1), kHeute.date());
    ASSERT_TRUE(QFileInfo::exists(zweite));
    EXPECT_EQ(Pruefe(zweite).Belege, 4);

    // Without "Bar" the cash receipts (the start receipt, the first table) are left out: the card receipt and
    // its storno remain, a chain that no longer begins at the start.
    seite->cbs_bar->click();
    liste->btn_neuanzeigen->click();
    prompts->Expect(QStringLiteral("Exportdatei DEPExport"));
    seite->btn_finanzamt->click();
    const TDepBefund ohneBar = Pruefe(zweite, false);
    EXPECT_EQ(ohneBar.Belege, 2);
    EXPECT_EQ(ohneBar.Start, 0);
    EXPECT_EQ(ohneBar.Storno, 1);

    // No box ticked: nothing listed to export, no file.
    for (QCheckBox* c : {seite->cbs_bankomat, seite->cbs_kreditkarte, seite->cbs_scheck, seite->cbs_rechnung, seite->cbs_sonstiges})
        if (c->isChecked())
            c->click();
    liste->btn_neuanzeigen->click();
    QFile::remove(zweite);
    prompts->Expect(kKeineDepDaten);
    seite->btn_finanzamt->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_FALSE(QFileInfo::exists(zweite));
}

// RKSV switched on by hand in the open till (a plan that started with it off read no card): the card is read at
// once. A card that does not answer is said with what to do, the top left keeps waiting and the settlement
// refuses; once it answers, switching on again reads it, "Kartenleser betriebsbereit" shows and the start
// receipt is made without the plan opened again.
TEST_P(GastroRksvTest, SwitchedOnInTheOpenTillTheCardIsReadAtOnce) {
    Schalter()->setChecked(false);
    kasse->KartenleserWarten();
    Schalter()->setEnabled(true);  // the service key
    QLabel* status = kasse->lbl_kartenleseratrust;
    EXPECT_FALSE(status->isVisibleTo(kasse));

    tool->Schalter(QStringLiteral("Karte"), QStringLiteral("keine"));
    prompts->Expect(QStringLiteral("Die Signaturkarte (RKSV) ist nicht bereit:\rKeine Karte gefunden!"));
    Schalter()->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("die Karte prüfen und die Tischverwaltung neu öffnen")));
    EXPECT_TRUE(status->isVisibleTo(kasse));
    EXPECT_EQ(status->text(), QStringLiteral("auf Kartenleser warten"));
    EXPECT_EQ(status->property("Tag").toInt(), 0);
    EXPECT_EQ(kasse->KartenleserTrust, 0);
    Bestellung(4.5);
    Oeffnen();
    prompts->Expect(QStringLiteral("Warten Sie bitte bis links oben *Kartenleser betriebsbereit* steht"));
    kasse->Zahlung()->btn_speichern_bon->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();

    tool->Schalter(QStringLiteral("Karte"), QString());
    Schalter()->click();
    Schalter()->click();
    EXPECT_EQ(status->text(), QStringLiteral("Kartenleser betriebsbereit"));
    EXPECT_EQ(status->property("Tag").toInt(), 1);
    EXPECT_EQ(kasse->KartenleserTrust, 1);
    prompts->seen.clear();
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(Jws().size(), 1);
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Karte nicht aktiv")));
}

// "neue Karte": a cash box without signed receipts gets a new AES key with the new card; one with signed receipts
// keeps its key. With RKSV on the new card is read at once and signs in the chain (a group of its own in the
// DEP); with RKSV off the fields stay empty for the next start, which the message asks for.
TEST_P(GastroRksvTest, ANewCardIsReadAtOnceAndSignsInTheChain) {
    QPushButton* neu = kasse->findChild<QPushButton*>(QStringLiteral("btn_neuekarte"));
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->text(), QStringLiteral("neue Karte"));
    prompts->Expect(kNeueKarteGelesen);
    neu->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_NE(Feld("ed_benutzerschluessel")->text(), aes) << "no receipt signed yet: the new card comes with a new key";
    aes = Feld("ed_benutzerschluessel")->text();
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    Verkauf(4.5);

    tool->Schalter(QStringLiteral("KartenNummer"), QStringLiteral("2"));
    prompts->Expect(kNeueKarteGelesen);
    neu->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Feld("ed_zertifikatseriennummerhex")->text(), tool->SeriennummerHex(2));
    EXPECT_EQ(Feld("ed_benutzerschluessel")->text(), aes);
    EXPECT_EQ(kasse->KartenleserTrust, 1);
    Verkauf(7.0);
    const TDepBefund b = DepHeute();
    EXPECT_EQ(b.Gruppen, 2);
    EXPECT_EQ(b.Belege, 3);
    EXPECT_EQ(b.Umsatz, 1150);

    Schalter()->setChecked(false);
    prompts->Expect(QStringLiteral("Sie müssen das Programm neu starten und die neue Karte im Finanzonline registrieren!"));
    neu->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    for (const char* feld : {"ed_zda", "ed_zertifikatseriennummer", "ed_zertifikatseriennummerhex"})
        EXPECT_TRUE(Feld(feld)->text().isEmpty()) << feld;
    EXPECT_EQ(Feld("ed_benutzerschluessel")->text(), aes);
    EXPECT_EQ(kasse->KartenleserTrust, 0);
    EXPECT_EQ(kasse->AbrechnungsOptionen.Signaturzertifikat, QStringLiteral("A"));
}

// The service key as the keyboard sends it: its key down asks the approval PIN in a window of its own, and that
// window receives the key's release, which the till's keys never see. "RKSV füllen" shows all the same, once.
TEST_P(GastroRksvTest, TheServiceKeyReleasedInThePinWindowStillShowsRksvFuellen) {
    QPushButton* fuellen = kasse->findChild<QPushButton*>(QStringLiteral("btn_rksvfuellen"));
    ASSERT_TRUE(fuellen);
    ASSERT_TRUE(fuellen->isHidden());
    const Qt::KeyboardModifiers dienst = Qt::ControlModifier | Qt::ShiftModifier;
    InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chefin"}, {"PIN", HashPassword(QStringLiteral("1234"), 1000)}});
    Session().UserRights[brBarverkauf_Einstellungen] = false;
    kasse->ApplyZugang(TGastroZugang::Eingeschraenkt);
    // the PIN's window: shown when the PIN is asked, the released key goes to it
    struct TPinFenster : PromptService {
        PromptService* Weiter = nullptr;
        QWidget Fenster;
        int Gefragt = 0;
        PromptAnswer Ask(const PromptRequest& r) override {
            if (r.text.contains(kFreigabePin)) {
                ++Gefragt;
                Fenster.show();
                QKeyEvent los(QEvent::KeyRelease, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
                QApplication::sendEvent(&Fenster, &los);
                Fenster.hide();
            }
            return Weiter->Ask(r);
        }
    } pin;
    pin.Weiter = SetPromptService(&pin);
    for (const bool sichtbar : {true, false}) {
        SCOPED_TRACE(sichtbar);
        prompts->Expect(kFreigabePin, mrOk, QStringLiteral("1234"));
        // the key switched "Angestelltenauswahl fordern" too, and says so
        prompts->Expect(QStringLiteral("\"Angestelltenauswahl fordern\" ist jetzt"));
        EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, true));
        EXPECT_EQ(fuellen->isHidden(), !sichtbar);
        // a release the till sees after all changes nothing more
        EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, false));
        EXPECT_EQ(fuellen->isHidden(), !sichtbar);
    }
    SetPromptService(pin.Weiter);
    EXPECT_EQ(pin.Gefragt, 2);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "RKSV füllen" is shown and hidden by the service key; it asks before it signs and refuses without RKSV, without
// the settings level and without a number. A table settled while RKSV was off is signed into the chain by it.
TEST_P(GastroRksvTest, RksvFuellenSignsWhatWasStoredWithRksvOff) {
    QPushButton* fuellen = kasse->findChild<QPushButton*>(QStringLiteral("btn_rksvfuellen"));
    ASSERT_TRUE(fuellen);
    EXPECT_EQ(fuellen->text(), QStringLiteral("RKSV füllen"));
    EXPECT_TRUE(fuellen->isHidden());
    const Qt::KeyboardModifiers dienst = Qt::ControlModifier | Qt::ShiftModifier;
    Session().UserRights[brBarverkauf_Einstellungen] = true;  // the service key's approval
    for (const bool sichtbar : {true, false}) {
        prompts->Expect(QStringLiteral("\"Angestelltenauswahl fordern\" ist jetzt"));
        EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, true));
        EXPECT_TRUE(kasse->Servicetaste(Qt::Key_F9, dienst, false));
        EXPECT_EQ(fuellen->isHidden(), !sichtbar);
        EXPECT_EQ(prompts->Remaining(), 0);
    }

    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    Schalter()->setChecked(false);
    Verkauf(6.6);
    Schalter()->setChecked(true);
    ASSERT_EQ(Jws().last(), QStringLiteral("A"));

    const struct {
        const char* fall;
        std::function<void()> lage;
        QList<std::tuple<QString, int, QString>> dialog;
    } faelle[] = {
        {"RKSV off", [this] { Schalter()->setChecked(false); }, {{kRksvFuellenNichtAktiv, mrOk, {}}}},
        {"restricted", [this] { kasse->ApplyZugang(TGastroZugang::Eingeschraenkt); }, {{kRksvFuellenOhneRecht, mrOk, {}}}},
        {"no backup", [] {}, {{QStringLiteral("Haben Sie die Datenbank extern gesichert?"), mrNo, {}},
                              {QStringLiteral("Bitte unbedingt vorher die Datenbank"), mrOk, {}}}},
        {"cancelled", [] {}, {{QStringLiteral("Haben Sie die Datenbank extern gesichert?"), mrYes, {}},
                              {QStringLiteral("bitte Nummer eingeben"), mrCancel, {}}}},
    };
    const QStringList vorher = Jws();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        f.lage();
        for (const auto& [text, antwort, wert] : f.dialog)
            prompts->Expect(text, antwort, wert);
        // the handler itself: a restricted level does not reach the settings page at all
        kasse->btn_rksvfuellenClick();
        EXPECT_EQ(prompts->Remaining(), 0);
        Schalter()->setChecked(true);
        kasse->ApplyZugang(TGastroZugang::Voll);
    }
    for (const QString& nummer : {QStringLiteral("0"), QStringLiteral("-4"), QStringLiteral("x")}) {
        SCOPED_TRACE(nummer.toStdString());
        prompts->Expect(QStringLiteral("Haben Sie die Datenbank extern gesichert?"), mrYes);
        prompts->Expect(QStringLiteral("bitte Nummer eingeben"), mrOk, nummer);
        prompts->Expect(QStringLiteral("keine gültige letzte Nummer"));
        fuellen->click();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
    EXPECT_EQ(Jws(), vorher);

    prompts->Expect(QStringLiteral("Haben Sie die Datenbank extern gesichert?"), mrYes);
    prompts->Expect(QStringLiteral("bitte Nummer eingeben"), mrOk, QStringLiteral("1"));
    prompts->Expect(QStringLiteral("Fertig"));
    fuellen->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Jws().first(), vorher.first()) << "the start receipt stays as the card signed it";
    const TDepBefund b = DepHeute();
    EXPECT_EQ(b.Belege, 2);
    EXPECT_EQ(b.Ausgefallen, 0);
    EXPECT_EQ(b.Umsatz, 660);
}

// A table sold to a guest without VAT ("Kunde ohne USt."): the soup of 12.00 in class A (20 %) is charged its
// net 10.00 at no rate, and the signed code carries it as the amount at 0 % ("Betrag-Satz-Null"), not at the
// normal rate; its storno takes it back there. The amounts are read out of the compact JWS the signing tool
// signed (its payload, as the verifier reads it), and the day verifies as one chain whose counter is back at 0.
TEST_P(GastroRksvTest, ATableWithoutVatIsSignedAtTheZeroRate) {
    prompts->Expect(QStringLiteral("Wirklich einen Startbeleg erstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Startbeleg wurde erstellt!"), mrNo);
    Sonderbeleg(1);
    Bestellung(12.0);
    Oeffnen();
    kasse->Kopf()->rg_bruttonetto->SetItemIndex(1);
    kasse->rg_bruttonettoClick();
    kasse->Zahlung()->btn_speichern_bon->click();
    ASSERT_TRUE(kasse->LetzteAbrechnung.Gespeichert);
    const int nummer = kasse->LetzteAbrechnung.Nummer;
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->AllowMessages();
    StorniereGastroBon(TStornoQuelle{1, 20250101, nummer}, kasse->StornoLage(), Db());
    prompts->AllowMessages(false);
    ASSERT_EQ(Jws().size(), 3);

    const TDepBefund b = DepHeute();
    EXPECT_EQ(b.Storno, 1);
    EXPECT_EQ(b.Umsatz, 0);
    ASSERT_EQ(b.Jws.size(), 3);
    // normal, reduced 1, reduced 2, zero, special: fields 5 to 9 of the signed receipt data
    const QStringList soll[] = {{"0,00", "0,00", "0,00", "10,00", "0,00"}, {"0,00", "0,00", "0,00", "-10,00", "0,00"}};
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString daten = QString::fromUtf8(QByteArray::fromBase64(b.Jws[i].section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                                       QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        EXPECT_EQ(daten.split(QLatin1Char('_')).mid(5, 5), soll[i - 1]) << daten.toStdString();
        EXPECT_EQ(daten, Jws()[i]) << "the receipt keeps the data its code signed";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroRksvTest, AllDialects(), DialectParamName);

} // namespace

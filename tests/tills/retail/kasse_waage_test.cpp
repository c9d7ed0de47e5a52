// The weigh button of the open till against the stand-ins of the certified scale module and its checksum
// tool, copied into the test's program folder and steered by their control files.

#include "kassentest.h"
#include "../../core/report/report_test_util.h"

#include "core/passwords.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "tills/retail/bondruck.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/rules/kassenzugang.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/rules/waage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <utility>

namespace {

class KasseWaageTest : public KassenTest {
protected:
    void SetUp() override {
        KassenTest::SetUp();
        if (!tdb->Available())
            return;
        for (const auto& [quelle, name] : {std::pair{RV_WAAGE_PATH, "Waage"}, std::pair{RV_CHECKSUMME_PATH, "CHECKSUMME"}})
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(quelle), ProgramPath(QString::fromLatin1(name))));
        Artikel(QStringLiteral("K"), 1, {{"Einheit", "kg"}, {"Preis1", 12.90}});
        Artikel(QStringLiteral("KG2"), 1, {{"Einheit", "Kg"}, {"Preis1", 10.0}});
        Artikel(QStringLiteral("S"), 1, {{"Einheit", "Stk"}, {"Preis1", 2.0}});
        InsertRow(Db(), QStringLiteral("Angestellte"), {{"ID_Ang", 1}, {"Name", "Chefin"}, {"PIN", HashPassword(QStringLiteral("1234"), 1000)}});
        Speichere(QStringLiteral("cb_waageverwenden.checked"), true);
        auto s = OpenProgramSettings();
        s->remove(QStringLiteral("Waage"));
    }
    void TearDown() override {
        OpenProgramSettings()->remove(QStringLiteral("Waage"));
        KassenTest::TearDown();
    }

    // What the scale answers at the next weighing, and the checksum tool at its next run.
    void Waage(const QByteArray& steuerung) { SchreibeDatei(ProgramPath(QStringLiteral("Waage_Steuerung.ini")), steuerung); }
    void Checksummenwerkzeug(const QByteArray& steuerung) {
        SchreibeDatei(ProgramPath(QStringLiteral("CHECKSUMME_Steuerung.ini")), steuerung);
    }
    QString Datei(const QString& key) const {
        QSettings datei(ProgramPath(QStringLiteral("Waage.txt")), QSettings::IniFormat);
        return datei.value(QStringLiteral("Tfrm_barverkauf/") + key).toString();
    }
    void Wiege() { kasse->Bon().btn_gewichtholen->click(); }
    // The line as the till shows it.
    struct TZeile {
        double Menge, Gesamt;
        QString Info;
    };
    TZeile Zeile() const {
        TDataSet* t = dm->tbl_barverkauferfassen;
        return {t->AsFloat(QStringLiteral("Menge")), t->AsFloat(QStringLiteral("Gesamt")), t->AsString(QStringLiteral("Info"))};
    }
    // A keyed line of article `artikel` with a hand-made price marker, as the keypad leaves it.
    void KiloZeile(const QString& artikel = QStringLiteral("K"), double preis = 12.90, double rabatt = 0) {
        KassenTest::Zeile(artikel, 1, preis);
        TDataSet* t = dm->tbl_barverkauferfassen;
        t->Edit();
        t->SetValue(QStringLiteral("Info"), QStringLiteral("PM"));
        t->SetValue(QStringLiteral("Rabatt"), rabatt);
        t->SetValue(QStringLiteral("Gesamt"), RoundToCents((100 - rabatt) * preis / 100));
        t->Post();
    }
    // A line keyed at `preis` with its total as the till computes it for the customer in force.
    void GetippteZeile(const QString& artikel, double preis) {
        KassenTest::Zeile(artikel, 1, preis);
        TDataSet* t = dm->tbl_barverkauferfassen;
        t->Edit();
        t->SetValue(QStringLiteral("Gesamt"), KassenZeilenbetrag(preis, 1, 0, Session().CurrentRappenRundung));
        t->Post();
    }
    int Zaehler() const { return kasse->Waagen().se_checkzaehler->value(); }
    bool Gesperrt() const { return kasse->Waagen().cb_waagegesperrt->isChecked(); }
    void ServiceTaste(const char* pin) {
        prompts->Expect(kFreigabePin, mrOk, QLatin1String(pin));
        QTest::keyClick(kasse->Bon().ed_barcode, Qt::Key_F2, Qt::ShiftModifier);
    }
};

TEST_P(KasseWaageTest, TheWeightBecomesTheQuantityOfTheCurrentLineInCents) {
    Session().CurrentRappenRundung = 2;  // five-cent rounding elsewhere; a weighed line stays in cents
    struct Fall {
        const char* artikel;
        double preis, rabatt;
        const char* gewicht;
        double menge, gesamt;
    } faelle[] = {
        {"K", 12.90, 0, "0.512", 0.512, 6.60},    // 6.6048
        {"K", 12.90, 0, "0.513", 0.513, 6.62},    // 6.6177: five cents would give 6.60
        {"KG2", 10.0, 10, "1.25", 1.25, 11.25},   // unit in any letter case, discount kept
    };
    Zeige();
    int erwarteterZaehler = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.gewicht);
        KiloZeile(QString::fromLatin1(f.artikel), f.preis, f.rabatt);
        Waage(QByteArray("Gewicht=") + f.gewicht + "\n");
        Wiege();
        const TZeile z = Zeile();
        EXPECT_DOUBLE_EQ(z.Menge, f.menge);
        EXPECT_DOUBLE_EQ(z.Gesamt, f.gesamt);
        EXPECT_EQ(z.Info, QStringLiteral("PW"));  // the keypad's markers are gone
        EXPECT_EQ(Zaehler(), ++erwarteterZaehler);
        // The weight is taken: the file holds 0 again.
        EXPECT_EQ(Datei(QStringLiteral("ed_gewichtwaage_Value")), QStringLiteral("0"));
    }
    // The counter is kept with the settings.
    EXPECT_EQ(Gespeichert(QStringLiteral("se_checkzaehler.value")).toInt(), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A customer whose country rounds every amount to five cents: the weighed line stays at cents on screen, in
// the split, in the stored receipt and on its print (with its weight, unit and price per unit), while a keyed
// line goes to five cents and the amount to pay is rounded to five cents, as the receipt's total always is.
// The customer's VAT number prints only when he has one.
TEST_P(KasseWaageTest, AWeighedLineIsPricedInCentsWhereEveryOtherAmountGoesToFiveCents) {
    RV_REQUIRE_TOOL("pdftotext");
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    for (const char* vorlage : {"EpsonBon.rtm", "EpsonBonA4.rtm"})
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(vorlage), ReportTemplatePath(QLatin1String(vorlage)));
    const TDruckerAusgabe vorher = SetDruckerAusgabe([](const TReportDocument&, const TReport&) {});
    const auto zurueck = qScopeGuard([vorher] { SetDruckerAusgabe(vorher); });
    InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 41}, {"Name_LA", "Schweiz"}, {"RappenRundung", 2}, {"Umrechnung", 1.0}});
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 7}, {"Name_KU", "Hubmann"}, {"Suchbegriff", "HUBMANN"}, {"Land", 41}});
    Artikel(QStringLiteral("R"), 1, {{"Preis1", 1.23}});
    Session().CurrentPreisart = 1;  // gross prices, as at a shop till
    Zeige();
    kasse->ed_kunde_bvEnter();
    kasse->Bon().ed_kunde_bv->setText(QStringLiteral("7"));
    kasse->ed_kunde_bvExit();
    GetippteZeile(QStringLiteral("R"), 1.23);
    KiloZeile();
    Waage("Gewicht=0.513\n");
    Wiege();
    EXPECT_EQ(Session().CurrentRappenRundung, 2);
    EXPECT_DOUBLE_EQ(Zeile().Gesamt, 6.62);  // 6.6177, not 6.60
    EXPECT_DOUBLE_EQ(dm->tbl_barverkauferfassen->AsFloat(QStringLiteral("Betrag")), 6.62);  // the customer monitor's line
    // 1.25 + 6.62 = 7.87: the amount to pay 7.85
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_gesamtbetrag->Wert(), 7.85);
    kasse->Zahlung().btn_bargeld->click();
    ASSERT_GT(kasse->LetzterBonNummer, 0);
    TQuery q(Db(), QStringLiteral("select Artikel, Info, BarBetrag, NettoABetrag, MWSTABetrag from Barverkaeufe order by Position_X"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Info")).trimmed(), QString());
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("BarBetrag")), 7.85);
    // the VAT split of the lines as shown: 7.87 gross
    EXPECT_DOUBLE_EQ(RoundToCents(q.AsFloat(QStringLiteral("NettoABetrag")) + q.AsFloat(QStringLiteral("MWSTABetrag"))), 7.87);
    q.Next();
    EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QStringLiteral("K"));
    EXPECT_EQ(q.AsString(QStringLiteral("Info")), QStringLiteral("PW"));

    auto druck = [this](const QString& format) {
        TKassenDruck d;
        d.Ziel = TKassenDruck::TZiel::Pdf;
        d.PdfDatei = home->file(QStringLiteral("waage.pdf"));
        TReport rp;
        EXPECT_TRUE(PrintBarverkaufBon(rp, 1, kasse->LetzterBonPeriode, kasse->LetzterBonNummer, d, format, TBonDruckOptionen(), Db()));
        return PdfText(d.PdfDatei);
    };
    for (const QString& format : {QStringLiteral("BON"), QStringLiteral("A4")}) {
        SCOPED_TRACE(format.toStdString());
        const QString text = druck(format);
        EXPECT_TRUE(text.contains(QStringLiteral("0,513 kg x 12,90 €/kg"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("6,62"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1,25"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("7,85"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("6,60"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("1,23 €/"))) << text.toStdString();  // a keyed line has no weight line
        EXPECT_TRUE(text.contains(QStringLiteral("Hubmann"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("UID-Nr."))) << text.toStdString();
    }
    TQuery(Db(), QStringLiteral("update Kundenstamm set UIDNummer = 'CHE123456789' where Kunde = 7")).ExecSQL();
    const QString mitUid = druck(QStringLiteral("BON"));
    EXPECT_TRUE(mitUid.contains(QStringLiteral("UID-Nr.:"))) << mitUid.toStdString();
    EXPECT_TRUE(mitUid.contains(QStringLiteral("CHE123456789"))) << mitUid.toStdString();
}

TEST_P(KasseWaageTest, StatusCodesOfBothProtocolsLeaveLineAndCounterAsTheyAre) {
    struct Fall {
        int protokoll;
        const char* antwort;
        const char* meldung;
    } faelle[] = {
        {0, "Status=-1", "NAK von der Waage!\rVersuchen Sie es nochmals."},
        {0, "Status=-2", "keine oder ungültige Antwort von der Waage!"},
        {0, "Status=-3", "Waage nicht stabil!"},
        {0, "Status=-4", "Gewicht negativ!"},
        {0, "Status=-5", "ungültiger Gewichtswert!"},
        {0, "Status=-6", "ungültige Checksumme!\rVersuchen Sie es nochmals."},
        {1, "Status=-1", "kein gültiges Gewicht von der Waage"},
        {1, "Gewicht=0", "negatives ungültiges Gewicht von der Waage!"},
    };
    Zeige();
    KiloZeile();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.antwort);
        kasse->Waagen().ed_waageprotokoll->setCurrentIndex(f.protokoll);
        Waage(QByteArray(f.antwort) + "\n");
        prompts->Expect(QString::fromUtf8(f.meldung));
        Wiege();
        EXPECT_EQ(prompts->Remaining(), 0);
        const TZeile z = Zeile();
        EXPECT_DOUBLE_EQ(z.Menge, 1.0);
        EXPECT_EQ(z.Info, QStringLiteral("PM"));
        EXPECT_EQ(Zaehler(), 0);
    }
    // Protocol 0: only a positive reading is a weight. A negative reading that is no status code, or an
    // empty plate, books nothing and says why.
    struct Roh {
        const char* antwort;
        const char* meldung;
    } roh[] = {
        {"Rohwert=-0.250", "Gewicht negativ!"},
        {"Rohwert=-7", "Gewicht negativ!"},
        {"Rohwert=0.000", "ungültiger Gewichtswert!"},
        {"Gewicht=0", "ungültiger Gewichtswert!"},
    };
    kasse->Waagen().ed_waageprotokoll->setCurrentIndex(0);
    for (const Roh& r : roh) {
        SCOPED_TRACE(r.antwort);
        Waage(QByteArray(r.antwort) + "\n");
        prompts->Expect(QString::fromUtf8(r.meldung));
        Wiege();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_DOUBLE_EQ(Zeile().Menge, 1.0);
        EXPECT_EQ(Zeile().Info, QStringLiteral("PM"));
        EXPECT_EQ(Zaehler(), 0);
    }
    Waage("Rohwert=0.250\n");
    Wiege();
    EXPECT_DOUBLE_EQ(Zeile().Menge, 0.25);
    EXPECT_EQ(Zaehler(), 1);
}

TEST_P(KasseWaageTest, AModuleThatFailsNeverGivesAWeight) {
    Zeige();
    KiloZeile();
    // A value left in the file by an earlier run must not pass for this one's answer.
    SchreibeDatei(ProgramPath(QStringLiteral("Waage.txt")), "[Tfrm_barverkauf]\r\ned_gewichtwaage_Value=0.7\r\n");
    struct Fall {
        const char* was;
        std::function<void()> vorbereiten;
    } faelle[] = {
        {"no answer", [this] { Waage("Antwort=keine\n"); }},
        {"exit code", [this] { Waage("Gewicht=0.512\nExitcode=3\n"); }},
        {"hangs",
         [this] {
             SchreibeDatei(ProgramPath(QStringLiteral("Waage")), "#!/bin/sh\nexec sleep 60\n");
             QFile::setPermissions(ProgramPath(QStringLiteral("Waage")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
             kasse->WaageModulEinrichten = [](TWaageModul& m) { m.ZeitlimitMs = 300; };
         }},
        {"missing", [] { QFile::remove(ProgramPath(QStringLiteral("Waage"))); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        f.vorbereiten();
        prompts->Expect(kWaageKeineAntwort);
        Wiege();
        EXPECT_EQ(prompts->Remaining(), 0);
        const TZeile z = Zeile();
        EXPECT_DOUBLE_EQ(z.Menge, 1.0);
        EXPECT_DOUBLE_EQ(z.Gesamt, 12.90);
        EXPECT_EQ(z.Info, QStringLiteral("PM"));
        EXPECT_EQ(Zaehler(), 0);
        EXPECT_EQ(Datei(QStringLiteral("ed_gewichtwaage_Value")), QStringLiteral("0"));
    }
}

TEST_P(KasseWaageTest, WhatIsRefusedBeforeTheScaleIsAsked) {
    Zeige();
    Waage("Gewicht=0.5\n");
    // No line: nothing happens and nothing is said.
    Wiege();
    struct Fall {
        const char* artikel;
        std::function<void()> vorbereiten;
        QString meldung;
    } faelle[] = {
        {"S", [] {}, kWaageEinheit},
        {"X", [] {}, QStringLiteral("Artikel: X wurde nicht gefunden!")},
        {"K", [this] { kasse->Waagen().cb_waagegesperrt->setChecked(true); }, kWaageGesperrt},
        {"K", [this] { kasse->Waagen().cb_waageverwenden->setChecked(false); }, kWaageNichtAktiviert},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.artikel);
        KassenTest::Zeile(QString::fromLatin1(f.artikel), 1, 2.0);
        f.vorbereiten();
        prompts->Expect(f.meldung);
        Wiege();
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_DOUBLE_EQ(Zeile().Menge, 1.0);
    }
    EXPECT_EQ(Zaehler(), 0);
}

TEST_P(KasseWaageTest, EveryThirtiethWeighingChecksTheModuleAndAChangeLocksTheScaleForGood) {
    Speichere(QStringLiteral("se_checkzaehler.value"), 29);
    Zeige();
    KiloZeile();
    Waage("Gewicht=0.512\n");
    // At 29 the tool is not run (it would fail).
    Checksummenwerkzeug("Exitcode=5\n");
    Wiege();
    EXPECT_EQ(Zaehler(), 30);
    // At 30 it runs first: its failure stops the weighing.
    prompts->Expect(kChecksummeFehler + QStringLiteral("5"));
    Wiege();
    EXPECT_EQ(Zaehler(), 1);
    EXPECT_TRUE(ProtokolliertMit(kChecksummeFehler + QStringLiteral("5")));

    // No reference yet: the first checksum is not taken silently; the scale locks until a service person
    // releases it, which takes the checksum as the reference.
    Checksummenwerkzeug("");
    kasse->Waagen().se_checkzaehler->setValue(30);
    prompts->Expect(kChecksummeOhneReferenz);
    Wiege();
    EXPECT_TRUE(Gesperrt());
    const QString erste = Datei(QStringLiteral("ed_checksumme_Text"));
    ASSERT_FALSE(erste.isEmpty());
    EXPECT_TRUE(Protokolliert(kChecksummeOhneReferenz + erste));
    prompts->Expect(kWaageGesperrt);
    Wiege();
    ServiceTaste("1234");
    EXPECT_FALSE(Gesperrt());
    EXPECT_TRUE(Protokolliert(QStringLiteral("Waagensperre aufgehoben")));
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Referenz-Checksumme von Modul Waage.exe übernommen: keine-->") + erste));

    // The same module passes and is weighed.
    kasse->Waagen().se_checkzaehler->setValue(30);
    Wiege();
    EXPECT_EQ(Zaehler(), 2);
    EXPECT_DOUBLE_EQ(Zeile().Menge, 0.512);

    // A changed module: locked, told and logged.
    {
        QFile modul(ProgramPath(QStringLiteral("Waage")));
        ASSERT_TRUE(modul.open(QIODevice::Append));
        modul.write("x");
    }
    // A checksum in the exchange file is no reference: whatever stands there, the change is found.
    kasse->Waagen().se_checkzaehler->setValue(30);
    prompts->Expect(QString());
    Wiege();
    ASSERT_FALSE(prompts->seen.isEmpty());
    const QString neue = Datei(QStringLiteral("ed_checksumme_Text"));
    ASSERT_NE(neue, erste);
    EXPECT_EQ(prompts->seen.last().text,
              kChecksummeGeaendert + erste + QStringLiteral("-->") + neue + QStringLiteral("\r\rWaage wird gesperrt!"));
    EXPECT_TRUE(Protokolliert(kChecksummeGeaendert + erste + QStringLiteral("-->") + neue));
    EXPECT_TRUE(Gesperrt());

    // The lock outlives a restart; a wrong PIN keeps it.
    Schliesse();
    Zeige();
    EXPECT_TRUE(Gesperrt());
    KiloZeile();
    prompts->Expect(kWaageGesperrt);
    Wiege();
    prompts->Expect(kFreigabePin, mrOk, QStringLiteral("9999")).Expect(kFreigabeFalsch);
    QTest::keyClick(kasse->Bon().ed_barcode, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(Gesperrt());
    ServiceTaste("1234");
    EXPECT_FALSE(Gesperrt());
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Referenz-Checksumme von Modul Waage.exe übernommen: ") + erste + QStringLiteral("-->") + neue));
    kasse->Waagen().se_checkzaehler->setValue(30);
    Wiege();
    EXPECT_DOUBLE_EQ(Zeile().Menge, 0.512);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST(KasseWaage, StatusTableOfBothProtocols) {
    struct Fall {
        int protokoll;
        double wert;
        bool gewicht;
        const char* meldung;
    } faelle[] = {{0, 0.512, true, ""},
                  {0, 0.001, true, ""},
                  {0, 0.0, false, "ungültiger Gewichtswert!"},
                  {0, -0.25, false, "Gewicht negativ!"},
                  {0, -7, false, "Gewicht negativ!"},
                  {0, -3, false, "Waage nicht stabil!"},
                  {1, 0.001, true, ""},
                  {1, 0.0, false, "negatives ungültiges Gewicht von der Waage!"},
                  {1, -1, false, "kein gültiges Gewicht von der Waage"},
                  {1, -3, false, "negatives ungültiges Gewicht von der Waage!"}};
    for (const Fall& f : faelle) {
        EXPECT_EQ(WaageStatusMeldung(f.protokoll, f.wert).isEmpty(), f.gewicht) << f.protokoll << " " << f.wert;
        EXPECT_EQ(WaageStatusMeldung(f.protokoll, f.wert), QString::fromUtf8(f.meldung)) << f.protokoll << " " << f.wert;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseWaageTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

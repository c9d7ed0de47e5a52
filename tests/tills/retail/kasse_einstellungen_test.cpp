#include "kassentest.h"
#include "kassentsetest.h"

#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/retail/einstellungen_kassensichv.h"
#include "tills/retail/seite_kassenbuch.h"

#include "core/ui/controls.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/einstellungen_geraete.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_einstellungen.h"

#include "core/ui/fenstergrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// The till's settings on the workstation: kept at each confirmed change, restored at the next opening,
// their secrets apart, their fiscal identity mirrored into the shared settings row.
class KasseEinstellungenTest : public KassenTest {
protected:
    static void Bestaetigt(QLineEdit* feld, const QString& text) {
        feld->setText(text);
        Q_EMIT feld->editingFinished();
    }
    QVariant Einstellungszeile(const char* spalte) {
        TQuery q(Db(), QStringLiteral("select %1 from Einstellungen").arg(QLatin1String(spalte)));
        q.Open();
        return q.Field(QLatin1String(spalte));
    }
};

TEST_P(KasseEinstellungenTest, AConfirmedChangeIsKeptAtOnceAndRestoredAtTheNextOpening) {
    Zeige();
    kasse->Einstellungen1().cb_groesseanzeigen->click();
    Bestaetigt(kasse->BonDrucker().ed_firma, QStringLiteral("Velmar Laden"));
    kasse->Einstellungen2().rg_schaltknopfwahl->Button(0)->click();
    // Kept before the till closes: a till killed now keeps the last confirmed change.
    EXPECT_EQ(Gespeichert(QStringLiteral("cb_groesseanzeigen.checked")).toBool(), true);
    EXPECT_EQ(Gespeichert(QStringLiteral("ed_firma.text")).toString(), QStringLiteral("Velmar Laden"));
    EXPECT_EQ(Gespeichert(QStringLiteral("rg_schaltknopfwahl.itemIndex")).toInt(), 0);
    EXPECT_FALSE(kasse->Zahlung().btn_speichern->isHidden());
    EXPECT_TRUE(kasse->Zahlung().btn_rechnung->isHidden());
    // An unconfirmed edit is kept when the settings page is left.
    kasse->pc_main->setCurrentWidget(kasse->ts_einstellungen);
    kasse->BonDrucker().ed_strasse->setText(QStringLiteral("Marktplatz 3"));
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    EXPECT_EQ(Gespeichert(QStringLiteral("ed_strasse.text")).toString(), QStringLiteral("Marktplatz 3"));
    Schliesse();

    Zeige();
    EXPECT_TRUE(kasse->Einstellungen1().cb_groesseanzeigen->isChecked());
    EXPECT_EQ(kasse->BonDrucker().ed_firma->text(), QStringLiteral("Velmar Laden"));
    EXPECT_EQ(kasse->BonDrucker().ed_strasse->text(), QStringLiteral("Marktplatz 3"));
    EXPECT_FALSE(kasse->Bon().gr_barverkauf->isColumnHidden(2));
    EXPECT_TRUE(kasse->Zahlung().btn_rechnung->isHidden());
}

TEST_P(KasseEinstellungenTest, InPortableModeTheSettingsLandInEinstellungenIni) {
    Session().CommandLineIniMode = true;
    Zeige();
    kasse->Einstellungen1().cb_kundemerken->click();
    Schliesse();
    QSettings ini(home->file(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.value(kKassenSektion + QStringLiteral("/cb_kundemerken.checked")).toBool());
    const auto benutzer = OpenSettingsStore(true, QString());
    EXPECT_FALSE(benutzer->contains(kKassenSektion + QStringLiteral("/cb_kundemerken.checked")));  // not in the user's store
    Zeige();
    EXPECT_TRUE(kasse->Einstellungen1().cb_kundemerken->isChecked());
}

TEST_P(KasseEinstellungenTest, ALostWorkstationStoreGetsTheFiscalIdentityBackFromTheSettingsRow) {
    TQuery(Db(), QStringLiteral("update Einstellungen set RKSVS = 1, KassenIDS = 'KASSE-7', ZdaIDS = 'AT1'")).ExecSQL();
    Saetze(20, 10, 13, 0);
    RegisterRksvKartenpruefung([](const TRksvKartendaten& bisher) {
        TRksvKartenpruefung p;
        p.Bereit = true;
        p.Gueltigkeit = QDate(2027, 3, 31);
        p.Karte = bisher;
        return p;
    });
    Zeige();
    EXPECT_TRUE(kasse->Rksv().sw_rksv2017->isChecked());
    EXPECT_EQ(kasse->Rksv().ed_kassenID->text(), QStringLiteral("KASSE-7"));
    EXPECT_EQ(kasse->Rksv().ed_zda->text(), QStringLiteral("AT1"));
    EXPECT_TRUE(Gespeichert(QStringLiteral("sw_rksv2017.checked")).toBool());

    // Every change of the identity reaches the row; the switch turned off stays off at the next opening.
    Bestaetigt(kasse->KassenSichV().ed_kassenID2, QStringLiteral("CLIENT-9"));
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("CLIENT-9"));
    kasse->Rksv().sw_rksv2017->click();
    EXPECT_EQ(Einstellungszeile("RKSVS").toInt(), 0);
    Schliesse();
    Zeige();
    EXPECT_FALSE(kasse->Rksv().sw_rksv2017->isChecked());
}

// Two workstations of one database, each its own till with its own TSE client: a new till 2 takes the firm's
// KassenSichV but not till 1's client id, its saves leave till 1's copy alone, and each till whose store lost
// its identity gets back its own.
TEST_P(KasseEinstellungenTest, TwoTillsOfOneDatabaseEachGetBackTheirOwnIdentityAndNeverTheOthers) {
    const QString tse = KasseMitSoftwareTse(home->path());
    // each till has a TSE of its own
    const QString tse2 = home->file(QStringLiteral("tse2"));
    TseEinrichten(tse2);
    RegisterKassenTse([] { return std::unique_ptr<TKassenTse>(std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); })); });
    // A workstation's store that kept only its till number and its TSE's drive and PIN.
    const auto arbeitsplatz = [&](int kassa) {
        VergissEinstellungen();
        if (kassa != 1)
            Speichere(QStringLiteral("ed_kassanummer.text"), QString::number(kassa));
        Speichere(QStringLiteral("ed_laufwerk.text"), kassa == 1 ? tse : tse2);
        WriteSecret(QStringLiteral("Barverkauf/TsePin"), QString::fromLatin1(kTestTsePin));
    };
    const auto kopieZwei = [&](const char* spalte) {
        TQuery q(Db(), QStringLiteral("select %1 from Kassenidentitaeten where Kassenart = 'S' and Kassa = 2").arg(QLatin1String(spalte)));
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Field(QLatin1String(spalte));
    };

    // Till 1 signs under the store's client id; its copy is the settings row.
    Zeige();
    ASSERT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    EXPECT_EQ(kasse->KassenSichV().ed_kassenID2->text(), QStringLiteral("KASSE1"));
    Schliesse();
    EXPECT_EQ(Einstellungszeile("KassenSichVS").toInt(), 1);
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("KASSE1"));

    // A new second workstation: its switch off and its client id the store's untouched default, which is till
    // 1's. It comes up under KassenSichV without a client id and stops until its own is entered.
    arbeitsplatz(2);
    prompts->Expect(kTseKeineClientID);
    Zeige();
    EXPECT_EQ(kasse->Stoppgrund(), kTseKeineClientID);
    EXPECT_TRUE(kasse->KassenSichV().sw_kassensichv->isChecked());
    EXPECT_TRUE(kasse->KassenSichV().ed_kassenID2->text().isEmpty());
    EXPECT_TRUE(kasse->ts_kassenjournal->sw_kassenbuch->isChecked());  // the TSE brings its cash book
    // Run with RV_BILDSCHIRMFOTOS=<folder> on a display, the screen of the new till's stopped start.
    if (const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS"); !fotos.isEmpty()) {
        kasse->showMaximized();
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(QStringLiteral("kasse2_ohne_eigene_tse.png")));
    }
    Bestaetigt(kasse->KassenSichV().ed_kassenID2, QStringLiteral("KASSE2"));
    Schliesse();
    EXPECT_EQ(kopieZwei("TseClientID").toString(), QStringLiteral("KASSE2"));
    EXPECT_EQ(kopieZwei("KassenSichV").toInt(), 1);
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("KASSE1"));  // till 1's copy untouched

    // Each loses its store and gets back its own, whichever started last.
    for (int kassa : {2, 1, 2}) {
        SCOPED_TRACE(kassa);
        arbeitsplatz(kassa);
        Speichere(QStringLiteral("ed_kassenID2.text"), QString());
        Zeige();
        EXPECT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
        EXPECT_TRUE(kasse->KassenSichV().sw_kassensichv->isChecked());
        EXPECT_EQ(kasse->KassenSichV().ed_kassenID2->text(), QStringLiteral("KASSE%1").arg(kassa));
        Schliesse();
    }
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("KASSE1"));
    EXPECT_EQ(kopieZwei("TseClientID").toString(), QStringLiteral("KASSE2"));
}

// The shop's TSE is its own: a client id another till of the database signs under (the restaurant's till 1 here)
// is refused at the TSE's start and where it is typed, each time naming that till; so is a TSE another till
// signs with.
TEST_P(KasseEinstellungenTest, AnotherTillsClientIdOrTseIsRefusedNamingThatTill) {
    KasseMitSoftwareTse(home->path());
    RegisterKassenTse([] { return std::unique_ptr<TKassenTse>(std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); })); });
    TFiskalIdentitaet gastro;
    gastro.KassenSichV = true;
    gastro.TseClientID = QStringLiteral("KASSE1");
    WriteFiskalIdentitaet(TKassenart::Gastro, 1, gastro, Db());
    const QString vergeben = QStringLiteral("Die Kassen-ID (Client-ID) \"KASSE1\" der TSE verwendet schon die Gastro-Kasse 1.");

    // the store's untouched default is the restaurant's client id: the start refuses it
    prompts->Expect(vergeben);
    Zeige();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(kasse->Stoppgrund().startsWith(vergeben)) << kasse->Stoppgrund().toStdString();
    EXPECT_EQ(kasse->ts_barverkauf->lbl_kartenleseratrust->text(), QStringLiteral("TSE NICHT OK"));
    // typed on the settings page it is refused as well, and the field keeps what it held
    QLineEdit* id = kasse->KassenSichV().ed_kassenID2;
    const auto getippt = [](QLineEdit* feld, const QString& text) {
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, text);
        Q_EMIT feld->editingFinished();
    };
    getippt(id, QStringLiteral("LADEN1"));
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("LADEN1"));
    prompts->Expect(vergeben);
    getippt(id, QStringLiteral("KASSE1"));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(id->text(), QStringLiteral("LADEN1"));
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("LADEN1"));
    Schliesse();

    // under its own client id it signs, and its TSE is recorded as the shop's till 1's
    Zeige();
    ASSERT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    const QString serie = kasse->KassenSichV().ed_seriennummer->text();
    ASSERT_FALSE(serie.isEmpty());
    Schliesse();
    // the restaurant's till 1 signs with this very TSE: the shop's next start refuses it
    MerkeTseSeriennummer(TKassenart::Gastro, 1, serie, Db());
    prompts->Expect(QStringLiteral("signiert schon für die Gastro-Kasse 1"));
    Zeige();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(kasse->Stoppgrund().contains(QStringLiteral("Gastro-Kasse 1")));
    EXPECT_FALSE(kasse->ShopTSE);
    EXPECT_EQ(kasse->ts_barverkauf->lbl_kartenleseratrust->text(), QStringLiteral("TSE NICHT OK"));
    for (QWidget* k : kasse->Zahlknoepfe())
        EXPECT_FALSE(k->isEnabled());
}

// A till renumbered in the service settings while it signs leaves its names with its old number and sells no
// more until it is started under the new till's own.
TEST_P(KasseEinstellungenTest, ATillRenumberedWhileItSignsKeepsNoNameOfItsOldNumber) {
    KasseMitSoftwareTse(home->path());
    RegisterKassenTse([] { return std::unique_ptr<TKassenTse>(std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); })); });
    Zeige();
    ASSERT_TRUE(kasse->Stoppgrund().isEmpty()) << kasse->Stoppgrund().toStdString();
    QLineEdit* nummer = kasse->Einstellungen1().ed_kassanummer;
    prompts->Expect(kKassennummerGewechselt);
    nummer->setText(QStringLiteral("2"));
    kasse->EinstellungGeaendert();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(kasse->Stoppgrund(), kKassennummerGewechselt);
    for (QWidget* k : kasse->Zahlknoepfe())
        EXPECT_FALSE(k->isEnabled());
    EXPECT_TRUE(kasse->KassenSichV().sw_kassensichv->isChecked());
    EXPECT_TRUE(kasse->KassenSichV().ed_kassenID2->text().isEmpty());
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("KASSE1"));
    // back to its old number, it has its old names again
    nummer->setText(QStringLiteral("1"));
    kasse->EinstellungGeaendert();
    EXPECT_EQ(kasse->KassenSichV().ed_kassenID2->text(), QStringLiteral("KASSE1"));
    Schliesse();
    EXPECT_EQ(Einstellungszeile("TseClientIDS").toString(), QStringLiteral("KASSE1"));
}

TEST_P(KasseEinstellungenTest, SecretsLiveInTheSecretStoreMaskedAndNeverInTheSettings) {
    Zeige();
    QLineEdit* pin = kasse->KassenSichV().ed_pin;
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(pin->text().isEmpty());  // no PIN is built in: the shop enters its TSE's own
    EXPECT_EQ(kasse->Rksv().ed_benutzerschluessel->echoMode(), QLineEdit::Password);
    EXPECT_EQ(kasse->ts_einstellungen->ts_globalpayment->ed_GPPasswort->echoMode(), QLineEdit::Password);
    Bestaetigt(pin, QStringLiteral("73519"));
    Bestaetigt(kasse->ts_einstellungen->ts_globalpayment->ed_GPPasswort, QStringLiteral("Zahl-Geheim-42"));
    EXPECT_EQ(ReadSecret(QStringLiteral("Barverkauf/TsePin")), QStringLiteral("73519"));
    Schliesse();
    auto store = OpenProgramSettings();
    for (const QString& key : store->allKeys()) {
        EXPECT_NE(store->value(key).toString(), QStringLiteral("73519")) << key.toStdString();
        EXPECT_NE(store->value(key).toString(), QStringLiteral("Zahl-Geheim-42")) << key.toStdString();
    }
    QFile datei(store->fileName());
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_FALSE(datei.readAll().contains("Zahl-Geheim-42"));
    // A secret kept here never reaches the activity log.
    WriteProtokoll(QStringLiteral("Anmeldung mit Zahl-Geheim-42"));
    EXPECT_TRUE(ProtokolliertMit(QStringLiteral("Anmeldung mit ")));
    EXPECT_FALSE(ProtokolliertMit(QStringLiteral("Anmeldung mit Zahl")));
    Zeige();
    EXPECT_EQ(kasse->KassenSichV().ed_pin->text(), QStringLiteral("73519"));
}

TEST_P(KasseEinstellungenTest, ADamagedStoredValueTakesItsDefaultWithALogLine) {
    Speichere(QStringLiteral("ed_schriftgroesse.value"), QStringLiteral("riesig"));
    Speichere(QStringLiteral("cb_mwstausserhaus.currentIndex"), 9);
    Zeige();
    EXPECT_TRUE(kasse->Stoppgrund().isEmpty());
    EXPECT_EQ(kasse->Einstellungen3().ed_schriftgroesse->value(), 10);
    EXPECT_EQ(kasse->Einstellungen1().cb_mwstausserhaus->currentIndex(), 1);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasseneinstellung ed_schriftgroesse.value unlesbar, Standardwert verwendet")));
    EXPECT_TRUE(Protokolliert(QStringLiteral("Kasseneinstellung cb_mwstausserhaus.currentIndex unlesbar, Standardwert verwendet")));
}

TEST_P(KasseEinstellungenTest, TheScaleSettingsGoToWaageTxt) {
    QFile alt(home->file(QStringLiteral("Waage.txt")));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("[Tfrm_barverkauf]\r\nFormVersion=0\r\ned_com_ItemIndex=3\r\ned_baude_ItemIndex=kaputt\r\ned_gewichtwaage_Value=0.5\r\n");
    alt.close();
    Zeige();
    EXPECT_EQ(kasse->Waagen().ed_com->currentIndex(), 3);
    EXPECT_EQ(kasse->Waagen().ed_baude->currentIndex(), 6);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Waage.txt: ed_baude_ItemIndex unlesbar, Standardwert verwendet")));
    kasse->Waagen().ed_parity->setCurrentIndex(2);
    Q_EMIT kasse->Waagen().ed_parity->activated(2);
    Schliesse();
    QFile f(home->file(QStringLiteral("Waage.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_TRUE(inhalt.contains("ed_parity_ItemIndex=2\r\n"));
    EXPECT_TRUE(inhalt.contains("ed_com_ItemIndex=3\r\n"));
    EXPECT_TRUE(inhalt.contains("ed_gewichtwaage_Value=0.5\r\n"));  // the module's value stays
}

TEST_P(KasseEinstellungenTest, OptionsShowAndHideTheirControls) {
    Speichere(QStringLiteral("cb_ausserhausverkauf.checked"), true);
    Speichere(QStringLiteral("cb_kundeneingabe.checked"), false);
    Speichere(QStringLiteral("cb_shutdown.checked"), false);
    Speichere(QStringLiteral("cb_sollistabgleich.checked"), false);
    Speichere(QStringLiteral("btn_proforma.visible"), true);
    Speichere(QStringLiteral("cb_fenster.checked"), true);
    Zeige();
    EXPECT_FALSE(kasse->Bon().sw_ausserhaus->isHidden());
    EXPECT_FALSE(kasse->Bon().l1->isHidden());
    EXPECT_TRUE(kasse->Bon().ed_kunde_bv->isHidden());
    EXPECT_TRUE(kasse->Bon().lk1->isHidden());
    EXPECT_TRUE(kasse->ts_barverkauf->btn_shutdown->isHidden());
    EXPECT_FALSE(kasse->Zahlung().btn_proforma->isHidden());
    EXPECT_TRUE(kasse->isMaximized());
    EXPECT_TRUE(kasse->Einstellungen1().cb_lagerort->isHidden());  // stock locations are off
    kasse->Einstellungen2().cb_shutdown->click();
    EXPECT_FALSE(kasse->ts_barverkauf->btn_shutdown->isHidden());
    kasse->Einstellungen1().cb_ausserhausverkauf->click();
    EXPECT_TRUE(kasse->Bon().sw_ausserhaus->isHidden());
}

// Captions the settings pages owe their user: the alarm time says what its three fields are, the customer
// monitor's switch names its state, also the state stored at the last closing.
TEST_P(KasseEinstellungenTest, TheAlarmTimeAndTheMonitorSwitchSayWhatTheyAre) {
    Speichere(QStringLiteral("sw_kundenmonitor.checked"), true);
    Zeige();
    const QLabel* zeit = kasse->findChild<QLabel*>(QStringLiteral("lbl_automatisationzeit"));
    ASSERT_TRUE(zeit);
    EXPECT_EQ(zeit->text(), QStringLiteral("Automatisation starten um (Stunden/Minuten/Sekunden)"));
    for (const char* feld : {"ed_stunden", "ed_minuten", "ed_sekunden"})
        EXPECT_EQ(kasse->findChild<QWidget*>(QLatin1String(feld))->parentWidget(), zeit->parentWidget()) << feld;
    QCheckBox* monitor = kasse->findChild<QCheckBox*>(QStringLiteral("sw_kundenmonitor"));
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->text(), QStringLiteral("Kundenmonitor ein"));
    monitor->setChecked(false);
    EXPECT_EQ(monitor->text(), QStringLiteral("Kundenmonitor aus"));
    monitor->setChecked(true);
    EXPECT_EQ(monitor->text(), QStringLiteral("Kundenmonitor ein"));
}

TEST_P(KasseEinstellungenTest, TheStockLocationIsChosenFromTheList) {
    Session().LagerorteAktiv = true;
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 5}, {"Name_LG", "Laden"}});
    Zeige();
    TEinstellungen1& e = kasse->Einstellungen1();
    EXPECT_FALSE(e.cb_lagerort->isHidden());
    EXPECT_EQ(e.ed_lagerort->text(), QStringLiteral("-17"));
    EXPECT_EQ(e.cb_lagerort->currentText(), QStringLiteral("kein Lagerort"));
    // the lookup's own arrow reads the list and opens it
    e.cb_lagerort->showPopup();
    ASSERT_EQ(e.cb_lagerort->count(), 3);
    EXPECT_EQ(e.cb_lagerort->itemText(0), QStringLiteral("kein Lagerort"));
    e.cb_lagerort->setCurrentIndex(2);
    Q_EMIT e.cb_lagerort->activated(2);
    e.cb_lagerort->hidePopup();
    EXPECT_EQ(e.ed_lagerort->text(), QStringLiteral("5"));
    EXPECT_EQ(Gespeichert(QStringLiteral("ed_lagerort.text")).toString(), QStringLiteral("5"));
    EXPECT_EQ(Gespeichert(QStringLiteral("cb_lagerort.currentText")).toString(), QStringLiteral("Laden"));
}

TEST_P(KasseEinstellungenTest, PrinterListsKeepTheChoiceAndAChosenPrinterTakesItsFirstPaperAndBin) {
    Speichere(QStringLiteral("cb_drucker.currentText"), QStringLiteral("Bondrucker"));
    Speichere(QStringLiteral("cb_papier.currentText"), QStringLiteral("80mm"));
    kasse = new Tfrm_barverkauf();
    kasse->Druckerkatalog = TDruckerKatalog{
        [] { return QStringList{QStringLiteral("Bondrucker"), QStringLiteral("Laser")}; },
        [](const QString& d) {
            return d == QLatin1String("Laser") ? QStringList{QStringLiteral("A4"), QStringLiteral("A4"), QStringLiteral("Letter")}
                                               : QStringList{QStringLiteral("80mm")};
        },
        [](const QString& d) { return d == QLatin1String("Laser") ? QStringList{QStringLiteral("Fach 1"), QStringLiteral("Fach 2")} : QStringList(); }};
    kasse->show();
    TEinstellungenBonDrucker& d = kasse->BonDrucker();
    EXPECT_EQ(d.cb_drucker->count(), 2);
    EXPECT_EQ(d.cb_drucker->currentText(), QStringLiteral("Bondrucker"));
    EXPECT_EQ(d.cb_papier->currentText(), QStringLiteral("80mm"));
    EXPECT_EQ(d.cb_zufuhr->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(d.cb_druckera4->currentText(), QStringLiteral("Default"));
    d.cb_drucker->setCurrentIndex(1);
    Q_EMIT d.cb_drucker->activated(1);
    EXPECT_EQ(d.cb_papier->count(), 2);
    EXPECT_EQ(d.cb_papier->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(d.cb_zufuhr->currentText(), QStringLiteral("Fach 1"));
    EXPECT_EQ(Gespeichert(QStringLiteral("cb_drucker.currentText")).toString(), QStringLiteral("Laser"));
    EXPECT_EQ(Gespeichert(QStringLiteral("cb_zufuhr.currentText")).toString(), QStringLiteral("Fach 1"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KasseEinstellungenTest, AllDialects(), DialectParamName);

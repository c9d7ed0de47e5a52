// A second restaurant workstation of a firm whose till 1 signs with a TSE, on the three databases: its settings
// store knows no till yet, so it starts as till 1, which another workstation runs. It becomes the next free till,
// takes the firm's KassenSichV without till 1's client id, shows "TSE NICHT OK" and settles nothing until its own
// TSE and client id are set; till 1's client id and till 1's TSE are refused naming that till; a number typed that
// another workstation runs is taken only by the owner's word. Both TSEs are the software TSE.

#include "core/clock.h"
#include "core/data/query.h"
#include "core/rules/belege.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "support/rulesdb.h"
#include "tills/fiscal/fiskalidentitaet.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/floorplan/frm_tischeverwaltung.h"
#include "tills/floorplan/frm_tischeverwaltung_start.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/rules/handybruecke.h"
#include "tills/tsetest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

class ZweiterArbeitsplatzTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ServerFuerMobileKasseAktiv", 0}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthof Adler"}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                                 {"MWST_C", 10.7}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "BIER"}, {"Name_AR", "Helles"}, {"Preis1", 4.2}, {"MWST", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjektTypen"), {{"ID_TypNr", 1}, {"Bezeichnung", "Tisch"}, {"Bild", 1}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Ort", 1}, {"ID_TypNr", 1}, {"Titel", "Fenster"}, {"XPosition", 120},
                                                          {"YPosition", 80}, {"Gesperrt", 0}, {"Geblockt", 0}});
        EnsureEinmalkunde(1, Db());
        InsertRow(Db(), QStringLiteral("BarverkaufNummernGastro"), {{"Firma", 1}, {"Periode", 20260101}, {"Letzte_BV_Nummer", 0}});
        Vergessen();
        TseBibliothekBereitstellen();
        tse1 = home->file(QStringLiteral("tse1"));
        tse2 = home->file(QStringLiteral("tse2"));
        TseEinrichten(tse1);
        TseEinrichten(tse2);
    }
    void TearDown() override {
        delete plan.data();
        HandyBruecke().Beenden();
        GastroTSE.reset();
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        Vergessen();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // what earlier plans and tills of the run stored: this workstation's store knows no till
    static void Vergessen() {
        auto store = OpenSettingsStore(true, QString());
        store->remove(QStringLiteral("Tfrm_tischeverwaltung"));
        store->remove(QStringLiteral("Tfrm_barverkauf_g"));
        DeleteSecret(QStringLiteral("Gastro/TsePin"));
    }
    // The serial of the software TSE in `ordner`, as its start reads it.
    static QString Seriennummer(const QString& ordner) {
        TTseDienst tse(WormApiDatei(), [] { return QStringList(); });
        TTseStartDaten d;
        d.ClientID = QStringLiteral("LESEN");
        d.Pin = QString::fromLatin1(kTestTsePin);
        d.Laufwerk = ordner;
        EXPECT_TRUE(tse.Starten(d).Bereit);
        return tse.Zustand().Seriennummer;
    }
    // The floor plan opened as the main window opens it; its TSE is the program's driver on the page's drive.
    bool Oeffnen() {
        if (!frm_barverkauf_g)
            CreateRegisteredInstance(QStringLiteral("frm_barverkauf_g"));
        delete plan.data();
        plan = new Tfrm_tischeverwaltung;
        plan->StartDatenAnpassen = [](TTischplanStartDaten& d) {
            d.TseFabrik = [] { return std::unique_ptr<TKassenTse>(std::make_unique<TTseDienst>(WormApiDatei(), [] { return QStringList(); })); };
        };
        const bool ok = plan->StartAblauf();
        plan->TseStartAnbieten();
        return ok;
    }
    Tfrm_barverkauf_g& K() { return *frm_barverkauf_g; }
    QLineEdit* Feld(const char* name) { return K().findChild<QLineEdit*>(QLatin1String(name)); }
    // Typed into the field and left, as the owner does on the settings page.
    static void Getippt(QLineEdit* feld, const QString& text) {
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, text);
        if (text.isEmpty())
            QTest::keyClick(feld, Qt::Key_Backspace);
        Q_EMIT feld->editingFinished();
    }
    // Table 5 with a beer, paid in cash: whether a receipt was stored.
    bool Verkaufen() {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 5}, {"Position_X", 1}, {"Artikel", "BIER"}, {"ArtikelName", "Helles"}, {"Preis", 4.2}, {"PreisOriginal", 4.2},
                   {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", 4.2}, {"MWSTSatz", 1}, {"ZeitStempel", Now()},
                   {"ZeitStempelString", QStringLiteral("20261215100000000")}});
        K().OeffneTisch(5, QStringLiteral("Fenster"));
        K().Zahlung()->btn_speichern_bon->click();
        const bool gespeichert = K().LetzteAbrechnung.Gespeichert;
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        return gespeichert;
    }
    QString Wert(const QString& sql) {
        TQuery q(Db(), sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.Raw().value(0).toString();
    }

    std::unique_ptr<FixedClock> uhr;
    QPointer<Tfrm_tischeverwaltung> plan;
    QString tse1, tse2;
};

TEST_P(ZweiterArbeitsplatzTest, ItSignsWithItsOwnTseUnderItsOwnClientIdAndNumberOrNotAtAll) {
    // Till 1, run at the bar's workstation, signs as KASSE1 with the TSE in tse1.
    WriteFiskalIdentitaet(TKassenart::Gastro, 1, [] {
        TFiskalIdentitaet i;
        i.KassenSichV = true;
        i.TseClientID = QStringLiteral("KASSE1");
        return i;
    }(), Db());
    ASSERT_TRUE(BelegeKassenplatz(TKassenart::Gastro, 1, QStringLiteral("ordner-theke"), QStringLiteral("THEKE"), Db()).Eigener);
    const QString serie1 = Seriennummer(tse1);
    MerkeTseSeriennummer(TKassenart::Gastro, 1, serie1, Db());

    // The new workstation's first start: it is not till 1 but till 2, under KassenSichV, with no client id.
    prompts->Expect(QStringLiteral("Die Gastro-Kasse 1 wird schon am Arbeitsplatz \"THEKE\""));
    prompts->Expect(QStringLiteral("Die TSE konnte nicht gestartet werden:"));
    EXPECT_FALSE(Oeffnen());
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(prompts->seen.first().text.contains(QStringLiteral("Dieser Arbeitsplatz ist jetzt die Gastro-Kasse 2")));
    EXPECT_EQ(Feld("ed_kassanummer")->text(), QStringLiteral("2"));
    EXPECT_EQ(K().windowTitle(), QStringLiteral("KASSE NR.: 2"));
    EXPECT_EQ(K().AbrechnungsOptionen.Kassennummer, QStringLiteral("2"));
    EXPECT_TRUE(K().findChild<QCheckBox*>(QStringLiteral("sw_kassensichv"))->isChecked());
    EXPECT_TRUE(Feld("ed_kassenID2")->text().isEmpty());
    EXPECT_FALSE(GastroTSE);
    EXPECT_EQ(K().lbl_kartenleseratrust->text(), QStringLiteral("TSE NICHT OK"));
    EXPECT_FALSE(K().lbl_kartenleseratrust->isHidden());
    // it settles nothing, under no number
    prompts->AllowMessages();
    EXPECT_FALSE(Verkaufen());
    EXPECT_TRUE(prompts->SawText(kWegenTse));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 0);
    prompts->AllowMessages(false);
    prompts->seen.clear();

    // The owner sets its TSE up on the settings page (its fields opened as the service key opens them); till 1's
    // client id is refused, naming till 1.
    K().findChild<QWidget*>(QStringLiteral("pnl_tseeinstellungen"))->setEnabled(true);
    Getippt(Feld("ed_laufwerk"), tse1);  // the bar's TSE, by mistake
    Getippt(Feld("ed_pin"), QString::fromLatin1(kTestTsePin));
    prompts->Expect(QStringLiteral("Die Kassen-ID (Client-ID) \"KASSE1\" der TSE verwendet schon die Gastro-Kasse 1."));
    Getippt(Feld("ed_kassenID2"), QStringLiteral("KASSE1"));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(Feld("ed_kassenID2")->text().isEmpty());
    EXPECT_TRUE(K().RundenOptionen.ed_kassenID2.isEmpty());
    Getippt(Feld("ed_kassenID2"), QStringLiteral("KASSE2"));
    EXPECT_EQ(K().RundenOptionen.ed_kassenID2, QStringLiteral("KASSE2"));
    // till 1's TSE is till 1's
    const QString warum = K().TseSicherstellen();
    EXPECT_TRUE(warum.contains(QStringLiteral("signiert schon für die Gastro-Kasse 1")) && warum.contains(serie1.left(16))) << warum.toStdString();
    EXPECT_FALSE(GastroTSE);
    EXPECT_EQ(K().lbl_kartenleseratrust->text(), QStringLiteral("TSE NICHT OK"));
    // its own TSE starts
    Getippt(Feld("ed_laufwerk"), tse2);
    EXPECT_EQ(K().TseSicherstellen(), QString());
    ASSERT_TRUE(GastroTSE);
    EXPECT_EQ(K().lbl_kartenleseratrust->text(), QStringLiteral("TSE OK"));
    const QString serie2 = GastroTSE->Zustand().Seriennummer;
    EXPECT_NE(serie2, serie1);
    EXPECT_EQ(Wert(QStringLiteral("select TseSeriennummer from Kassenplaetze where Kassenart = 'G' and Kassa = 2")), serie2);

    // Now it sells, as till 2 under its own client id.
    prompts->AllowMessages();
    ASSERT_TRUE(Verkaufen()) << (prompts->seen.isEmpty() ? std::string() : prompts->seen.last().text.toStdString());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Kassa = 2 and JWSString like 'V0;KASSE2;%'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Kassa <> 2")), 0);
    prompts->AllowMessages(false);
    prompts->seen.clear();

    // Its copy is its own; till 1's stays as it was.
    K().FormStorage1->Save();
    EXPECT_EQ(Wert(QStringLiteral("select TseClientID from Kassenidentitaeten where Kassenart = 'G' and Kassa = 2")), QStringLiteral("KASSE2"));
    EXPECT_EQ(Wert(QStringLiteral("select KassenSichV from Kassenidentitaeten where Kassenart = 'G' and Kassa = 2")), QStringLiteral("1"));
    EXPECT_EQ(Wert(QStringLiteral("select TseClientIDG from Einstellungen")), QStringLiteral("KASSE1"));

    // Till 1's number typed: only the owner's word moves it, and the caption follows the number as it stands.
    QLineEdit* nummer = Feld("ed_kassanummer");
    prompts->Expect(QStringLiteral("Soll dieser Arbeitsplatz die Gastro-Kasse 1 übernehmen"), mrNo);
    nummer->setFocus();
    nummer->selectAll();
    QTest::keyClicks(nummer, QStringLiteral("1"));
    EXPECT_EQ(K().windowTitle(), QStringLiteral("KASSE NR.: 1"));
    Q_EMIT nummer->editingFinished();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(nummer->text(), QStringLiteral("2"));
    EXPECT_EQ(K().windowTitle(), QStringLiteral("KASSE NR.: 2"));
    EXPECT_EQ(K().AbrechnungsOptionen.Kassennummer, QStringLiteral("2"));
    EXPECT_EQ(Feld("ed_kassenID2")->text(), QStringLiteral("KASSE2"));
    EXPECT_FALSE(BelegeKassenplatz(TKassenart::Gastro, 1, Db()).Eigener);
    EXPECT_TRUE(BelegeKassenplatz(TKassenart::Gastro, 2, Db()).Eigener);

    // A free number: taken at once, with no name of till 2; till 2 is free again.
    Getippt(nummer, QStringLiteral("3"));
    EXPECT_EQ(K().windowTitle(), QStringLiteral("KASSE NR.: 3"));
    EXPECT_TRUE(Feld("ed_kassenID2")->text().isEmpty());
    EXPECT_TRUE(K().findChild<QCheckBox*>(QStringLiteral("sw_kassensichv"))->isChecked());
    EXPECT_FALSE(GastroTSE && K().GastroTSE) << "the TSE was started under till 2's client id";
    EXPECT_EQ(Wert(QStringLiteral("select Arbeitsplatz from Kassenplaetze where Kassenart = 'G' and Kassa = 2")), QString());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ZweiterArbeitsplatzTest, AllDialects(), DialectParamName);

} // namespace

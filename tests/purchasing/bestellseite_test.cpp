#include "bestell_testdaten.h"
#include "core/secrets.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/rules/auftragsuebersicht.h"
#include "purchasing/purchasing_instances.h"
#include "support/ftpserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// The purchase-order page of the editor with purchasing's services, on the embedded database: what the user
// keys reaches the stored order.
class BestellSeiteTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentFirma = 1;
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentSessionId = QStringLiteral("RUN-A");
        DeleteSecret(kBestellFtpPasswortKey);
        RegisterPurchasingInstances();
        // Printing goes nowhere here; what the save printed is noted.
        RegisterAusgabe(TAusgabeRoutine::PrintBestellung, [this](const TAusgabeAuftrag& a) {
            gedruckt << a.Nummer;
            return true;
        });
        RegisterAusgabe(TAusgabeRoutine::PreviewBestellung, [this](const TAusgabeAuftrag& a) {
            vorschau << a.Nummer;
            nummerImFeld = Seite()->ed_bestell_nummer->currentText();
            return true;
        });
        ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_bestellungen")));
        ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_bestellungen_vorschau")));
        form = new Tfrm_artikelpositionen();
        form->show();
        form->ZeigeSeite(baBestellung);
    }
    void TearDown() override {
        delete form.data();
        RegisterBestellDienste({});
        RegisterBestellungAusAuftrag({});
        DestroyInstances();
        DeleteSecret(kBestellFtpPasswortKey);
        BestellDbTest::TearDown();
    }

    TBestellSeite* Seite() const { return form->findChild<TBestellSeite*>(); }

    // Supplier typed and the header confirmed.
    void Kopf(const QString& lieferant = QStringLiteral("7")) {
        Seite()->ed_lieferant->setText(lieferant);
        Seite()->ed_lieferantExit();
        Seite()->btn_kopfok_stammkunde_beClick();
        ASSERT_TRUE(Seite()->pnl_fuss_be->isEnabled());
    }
    // One position keyed through the fields: article, its exit, quantity, its exit.
    void Position(const QString& artikel, const QString& menge, const QString& preis = QString()) {
        TBestellSeite* s = Seite();
        s->ed_artikel_be->setText(artikel);
        s->ed_artikel_be->textEdited(artikel);
        s->ed_artikel_beExit();
        if (!preis.isEmpty()) {
            s->ed_einzelpreis_be->setEditText(preis);
            s->ed_einzelpreis_be->lineEdit()->textEdited(preis);
            s->ed_einzelpreis_beExit();
        }
        s->ed_menge_be->setText(menge);
        s->ed_menge_be->textEdited(menge);
        s->ed_menge_beExit();
    }
    void NeueZeile() { Seite()->BitBtn5Click(); }
    double PreisDerZeile(const QString& artikel) {
        TQuery q(LocalDb(), QStringLiteral("select Preis from Artikelpositionen where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(QStringLiteral("Preis"));
    }

    QPointer<Tfrm_artikelpositionen> form;
    QList<int> gedruckt, vorschau;
    QString nummerImFeld;
};

TEST_P(BestellSeiteTest, TheQuantityPricesTheRowAtTheSuppliersPurchasePrice) {
    RV_REQUIRE_DB(*tdb);
    Artikel("BEIDE", "Zweimal geliefert", 1,
            {{"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 2.00}, {"Lieferant2", 7}, {"Lieferant2Einkaufspreis", 1.50}});
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2"));  // supplier 7 is its first: 1,20
    NeueZeile();
    Position(QStringLiteral("BEIDE"), QStringLiteral("1"));  // both: the second supplier's price
    NeueZeile();
    Position(QStringLiteral("DICHT"), QStringLiteral("3"), QStringLiteral("3,33"));  // neither: typed price stays
    EXPECT_DOUBLE_EQ(PreisDerZeile(QStringLiteral("SCHR-12")), 1.20);
    EXPECT_DOUBLE_EQ(PreisDerZeile(QStringLiteral("BEIDE")), 1.50);
    EXPECT_DOUBLE_EQ(PreisDerZeile(QStringLiteral("DICHT")), 3.33);
    TQuery q(LocalDb(), QStringLiteral("select Gesamt from Artikelpositionen where Artikel = 'DICHT'"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 9.99);
}

TEST_P(BestellSeiteTest, ConfirmingTheHeaderAsksBeforeItEmptiesRowsOfAnotherPage) {
    RV_REQUIRE_DB(*tdb);
    // A row keyed on another page and never saved waits in the shared scratch table.
    InsertRow(LocalDb(), QStringLiteral("Artikelpositionen"), {{"ID_Artikelposition", 1}, {"Artikel", "MUT-8"}, {"Menge", 2.0}});
    Seite()->ed_lieferant->setText(QStringLiteral("7"));
    Seite()->ed_lieferantExit();
    prompts->Expect(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden."), mrNo);
    Seite()->btn_kopfok_stammkunde_beClick();
    EXPECT_TRUE(Seite()->pnl_kopf_be->isEnabled());
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen")), 1);
    prompts->Expect(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden."), mrYes);
    Seite()->btn_kopfok_stammkunde_beClick();
    EXPECT_FALSE(Seite()->pnl_kopf_be->isEnabled());
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen"), QStringLiteral("Artikel = 'MUT-8'")), 0);
    EXPECT_EQ(Seite()->ed_periode_be->currentText(), QString::number(kPeriode));
    EXPECT_EQ(Seite()->ed_bestell_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(Seite()->re_kopftext_be->toPlainText(), QStringLiteral("Herzlichen Dank für ihre Bestellabwicklung"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(BestellSeiteTest, TheHeaderRefusesAnUnknownSupplierAndANumberInUse) {
    RV_REQUIRE_DB(*tdb);
    Seite()->ed_lieferant->setText(QStringLiteral("0"));
    Seite()->ed_lieferantExit();  // "0" is no supplier, and says nothing
    EXPECT_EQ(Seite()->ed_lieferant_name->text(), QStringLiteral("kein Lieferant angeführt"));
    Seite()->ed_lieferant->setText(QStringLiteral("55"));
    prompts->Expect(QStringLiteral("eingegebener Lieferant wurde nicht gefunden"));
    Seite()->ed_lieferantExit();
    EXPECT_EQ(prompts->Remaining(), 0);

    // A typed number that is stored already: nothing is written.
    Speichern(Bestellung({Zeile("MUT-8", 1)}, 45));
    Kopf();
    Position(QStringLiteral("MUT-8"), QStringLiteral("1"));
    Seite()->ed_bestell_nummer->setEditText(QStringLiteral("45"));
    prompts->Expect(QStringLiteral("Bestellnummer existiert bereits!"));
    Seite()->btn_bestellungdrucken->click();
    EXPECT_EQ(Zeilen(45), 1);
    EXPECT_EQ(LetzteBestellnummer(), 41);
    EXPECT_TRUE(gedruckt.isEmpty());
    EXPECT_FALSE(Seite()->pnl_kopf_be->isEnabled());  // the keyed order stays for a correction
}

TEST_P(BestellSeiteTest, PrintStoresTheKeyedRowsWithTheirPlacesAndStartsANewOrder) {
    RV_REQUIRE_DB(*tdb);
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2"));
    NeueZeile();
    NeueZeile();
    Position(QStringLiteral("MUT-8"), QStringLiteral("4"));
    Seite()->btn_bestellungdrucken->click();
    ASSERT_EQ(gedruckt, QList<int>{42});
    TQuery q(Db(), QStringLiteral("select Position_X, Artikel, Status, Info, Preis, Lieferant, Identifikation from Bestellungen "
                                  "where Bestell_nr = 42 order by Position_X"));
    q.Open();
    QStringList zeilen;
    for (; !q.Eof(); q.Next())
        zeilen << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                      .arg(q.AsInteger(QStringLiteral("Position_X")))
                      .arg(q.AsString(QStringLiteral("Artikel")))
                      .arg(q.AsInteger(QStringLiteral("Status")))
                      .arg(q.AsString(QStringLiteral("Info")))
                      .arg(q.AsFloat(QStringLiteral("Preis")))
                      .arg(q.AsInteger(QStringLiteral("Lieferant")))
                      .arg(q.AsString(QStringLiteral("Identifikation")));
    EXPECT_EQ(zeilen, (QStringList{"1 SCHR-12 0 PJ 1.2 7 Bestellung", "3 MUT-8 0 PJ 0.5 7 Bestellung"}));
    EXPECT_EQ(LetzteBestellnummer(), 42);
    EXPECT_TRUE(Seite()->pnl_kopf_be->isEnabled());
    EXPECT_TRUE(Seite()->ed_lieferant->text().isEmpty());
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen")), 0);

    // "ohne Preise" stores "PN".
    Kopf();
    Position(QStringLiteral("MUT-8"), QStringLiteral("1"));
    Seite()->rg_preise_be->SetItemIndex(1);
    Seite()->btn_bestellungdrucken->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 43 and Info = 'PN'")), 1);
}

TEST_P(BestellSeiteTest, ThePreviewShowsTheNextNumberAndLeavesNothingBehind) {
    RV_REQUIRE_DB(*tdb);
    Kopf();
    Position(QStringLiteral("MUT-8"), QStringLiteral("1"));
    Seite()->btn_be_vorschauClick();
    EXPECT_EQ(vorschau, QList<int>{42});
    EXPECT_EQ(nummerImFeld, QStringLiteral("42"));
    EXPECT_EQ(Seite()->ed_bestell_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(LetzteBestellnummer(), 41);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BestellungenVorschau")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 0);
    EXPECT_FALSE(Seite()->pnl_kopf_be->isEnabled());  // the order is still being keyed
}

TEST_P(BestellSeiteTest, TheFtpButtonUploadsTheOrderFileWithThePasswordOfTheSecretStore) {
    RV_REQUIRE_DB(*tdb);
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    TBestellSeite* s = Seite();
    s->ed_ftp_host->setText(QStringLiteral("127.0.0.1"));
    s->ed_ftp_benutzer->setText(QStringLiteral("kunde"));
    s->ed_ftp_passwort->setText(QStringLiteral("geheim"));
    s->ed_ftp_passwortExit();
    EXPECT_EQ(ReadSecret(kBestellFtpPasswortKey), QStringLiteral("geheim"));
    EXPECT_EQ(s->ed_ftp_ablageort->text(), QStringLiteral("/BEST"));
    // The loopback server listens on a port of its own: the save the page calls is purchasing's, with that port.
    TBestellAusgabe gesehen;
    TBestellDienste d = BestellDienste();
    d.Speichern = [&](const TBestellBeleg& b, const TBestellAusgabe& a, const TBestellHinweise& h) {
        gesehen = a;
        TBestellAusgabe hier = a;
        hier.Ftp.Port = server.Port();
        hier.Ftp.Wartezeit = 5;
        return SpeichereBestellung(b, hier, h, Db(), 1);
    };
    RegisterBestellDienste(d);
    s->ed_kdnrEmpfaenger->setText(QStringLiteral("KD-99"));
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2,5"));
    s->btn_bestellung_ftp->click();
    EXPECT_EQ(gesehen.Versand, TBestellVersand::Ftp);
    EXPECT_EQ(gesehen.Ftp.Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(gesehen.Ftp.Passwort, QStringLiteral("geheim"));
    EXPECT_EQ(gesehen.Ftp.Ordner, QStringLiteral("/BEST"));
    EXPECT_TRUE(gedruckt.isEmpty());
    const QStringList dateien = QDir(server.Wurzel() + QStringLiteral("/BEST")).entryList(QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    EXPECT_TRUE(server.Datei(QStringLiteral("BEST/") + dateien[0]).contains("A;SCHR-12;2,500;"));
    EXPECT_EQ(form->Status(1), QStringLiteral("Bestellung wurde versendet!"));
    // The transfer log shows the exchange, never the password; the settings never hold it.
    QStringList log;
    for (int i = 0; i < s->DebugListBox->count(); ++i)
        log << s->DebugListBox->item(i)->text();
    EXPECT_TRUE(log.contains(QStringLiteral("Gesendet: PASS ***")));
    EXPECT_TRUE(log.filter(QStringLiteral("geheim")).isEmpty());
    s->Rollen().storage->Save();
    QFile ini(OpenProgramSettings()->fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray einstellungen = ini.readAll();
    EXPECT_TRUE(einstellungen.contains("127.0.0.1"));
    EXPECT_FALSE(einstellungen.contains("geheim"));
}

TEST_P(BestellSeiteTest, ACustomerOrdersRowsWaitForTheHeaderInModeVonAuftrag) {
    RV_REQUIRE_DB(*tdb);
    TBestellungAusAuftrag b;
    b.Firma = 1;
    TBestellPosition p;
    p.Artikel = QStringLiteral("MUT-8");
    p.Menge = 3;
    p.Preis = 0.5;
    p.Gesamt = 1.5;
    b.Positionen << p;
    ASSERT_TRUE(UebergebeBestellungAusAuftrag(b));
    EXPECT_EQ(Seite()->lbl_modus_be->text(), QStringLiteral("von Auftrag"));
    EXPECT_TRUE(Seite()->ed_lieferant->text().isEmpty());
    EXPECT_EQ(Seite()->ed_kunde_be->text(), QStringLiteral("0"));
    Kopf();  // keeps the rows without asking
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen"), QStringLiteral("Artikel = 'MUT-8'")), 1);
    Seite()->btn_bestellungdrucken->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 42 and Artikel = 'MUT-8' and Menge = 3")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, BestellSeiteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

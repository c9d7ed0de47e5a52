/*
 * Drives the purchase-order page the way a user would, by filling its fields and calling or
 * clicking their handlers, and checks what reaches the stored order. Keyed rows live first in the
 * local table Artikelpositionen; print or FTP upload turns them into rows of Bestellungen under
 * the next order number, which starts at 42 here because the counter stands at 41. The fixture
 * builds the form and replaces printing and preview with recorders. A typical test confirms the
 * header, keys positions, presses an output button and then compares both databases, the number
 * counter, the status line and, for uploads, the files on a loopback FTP server.
 */
#include "bestell_testdaten.h"
#include "core/secrets.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/fenstergrid.h"
#include "core/uebergabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/rules/auftragsuebersicht.h"
#include "purchasing/purchasing_instances.h"
#include "support/ftpserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QHeaderView>
#include <QAction>

namespace {

// The purchase-order page of the editor with purchasing's services, on the embedded database: what the user
// keys reaches the stored order.
class BestellSeiteTest : public BestellDbTest {
protected:
    // Builds everything the page depends on before the page itself: rights and session, the
    // registered services, the two data modules, then the form switched to the order page. A
    // failed assertion in here makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override {
        BestellDbTest::SetUp();
        // Without a database the form is never created and stays null. The tests therefore check
        // the database in their first line, before they touch the page, and TearDown deletes a
        // null pointer, which does nothing.
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentFirma = 1;
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentSessionId = QStringLiteral("RUN-A");
        // The password is removed before and after the test, so that a value left by an earlier
        // run cannot pass for one stored by this test.
        DeleteSecret(kBestellFtpPasswortKey);
        RegisterPurchasingInstances();
        // Printing goes nowhere here; what the save printed is noted.
        RegisterAusgabe(TAusgabeRoutine::PrintBestellung, [this](const TAusgabeAuftrag& a) {
            gedruckt << a.Nummer;
            return true;
        });
        // The number box has to be read while the preview is running: the page shows the next
        // number during the call and has "0" back in the box afterwards.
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
    // The form goes first, while the services and data modules it works with still exist. Emptying
    // the registered services also drops the save function set by SpeichernZu, which refers to an
    // FTP server local to the test body that is already destroyed by now.
    void TearDown() override {
        delete form.data();
        RegisterBestellDienste({});
        RegisterBestellungAusAuftrag({});
        DestroyInstances();
        DeleteSecret(kBestellFtpPasswortKey);
        BestellDbTest::TearDown();
    }

    // Searches the form's children on each call and needs a living form; a form without such a
    // page would give null.
    TBestellSeite* Seite() const { return form->findChild<TBestellSeite*>(); }

    // Supplier typed and the header confirmed.
    void Kopf(const QString& lieferant = QStringLiteral("7")) {
        // Setting a text from code moves no focus, so the exit handler that looks up the supplier
        // is called by hand before the header is confirmed.
        Seite()->ed_lieferant->setText(lieferant);
        Seite()->ed_lieferantExit();
        Seite()->btn_kopfok_stammkunde_beClick();
        // An enabled footer is the sign that the header was accepted. A failed assertion here ends
        // only this helper; the calling test records the failure but carries on.
        ASSERT_TRUE(Seite()->pnl_fuss_be->isEnabled());
    }
    // One position keyed through the fields: article, its exit, quantity, its exit.
    void Position(const QString& artikel, const QString& menge, const QString& preis = QString()) {
        // The order of the steps matters: the article must be known before a price is typed for
        // it, and the quantity comes last because leaving its field is what prices the row. An
        // empty preis skips the price field altogether.
        TBestellSeite* s = Seite();
        s->ed_artikel_be->setText(artikel);
        // QLineEdit emits textEdited for typing but not for setText, so the signal is raised by
        // hand to make the page see a user's input.
        s->ed_artikel_be->textEdited(artikel);
        s->ed_artikel_beExit();
        if (!preis.isEmpty()) {
            s->ed_einzelpreis_be->setEditText(preis);
            // The editable combo box takes its typing through its inner line edit, so the signal
            // is raised there.
            s->ed_einzelpreis_be->lineEdit()->textEdited(preis);
            s->ed_einzelpreis_beExit();
        }
        s->ed_menge_be->setText(menge);
        s->ed_menge_be->textEdited(menge);
        s->ed_menge_beExit();
    }
    void NeueZeile() { Seite()->BitBtn5Click(); }
    // The loopback server listens on a port of its own: the save the page calls is purchasing's, with that port.
    void SpeichernZu(const TFtpTestServer& server, TBestellAusgabe* gesehen = nullptr) {
        // Starts from the services currently registered and swaps only the save, so the page's
        // other calls keep going to purchasing. The server is captured by reference and must
        // outlive the last save; gesehen, when given, must as well.
        TBestellDienste d = BestellDienste();
        d.Speichern = [&server, gesehen, this](const TBestellBeleg& b, const TBestellAusgabe& a, const TBestellHinweise& h) {
            // The copy is taken before the port and waiting time are changed, so the test sees the
            // output settings exactly as the page passed them.
            if (gesehen)
                *gesehen = a;
            TBestellAusgabe hier = a;
            hier.Ftp.Port = server.Port();
            hier.Ftp.Wartezeit = 5;
            return SpeichereBestellung(b, hier, h, Db(), 1);
        };
        RegisterBestellDienste(d);
    }
    // Reads the price from the local row, not from the stored order. The query has no ordering and
    // the first row is used, so the article should occur only once among the keyed positions.
    double PreisDerZeile(const QString& artikel) {
        TQuery q(LocalDb(), QStringLiteral("select Preis from Artikelpositionen where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(QStringLiteral("Preis"));
    }

    // The guarded pointer turns null if the form is destroyed elsewhere, so the delete in TearDown
    // cannot hit it twice.
    QPointer<Tfrm_artikelpositionen> form;
    // Order numbers in the sequence in which they were printed or previewed; an empty list means
    // that the output was never asked for.
    QList<int> gedruckt, vorschau;
    QString nummerImFeld;
};

TEST_P(BestellSeiteTest, TheQuantityPricesTheRowAtTheSuppliersPurchasePrice) {
    RV_REQUIRE_DB(*tdb);
    // Supplier 7 stands in both supplier slots with different prices, 2.00 and 1.50. The test
    // expects 1.50 and so fixes which slot wins when both match.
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
    // Three pieces at the typed 3.33 make 9.99, so the row total is built from the typed price as
    // well.
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 9.99);

    // A price typed over the supplier's holds while the quantity is passed unchanged, also after the row's
    // text was edited; a changed quantity takes the supplier's price again.
    Artikel("KEIL", "Keil", 1, {{"Lieferant1", 7}, {"Lieferant1Einkaufspreis", 4.00}});
    NeueZeile();
    Position(QStringLiteral("KEIL"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(PreisDerZeile(QStringLiteral("KEIL")), 4.00);
    TBestellSeite* s = Seite();
    s->ed_einzelpreis_be->setEditText(QStringLiteral("3,50"));
    s->ed_einzelpreis_be->lineEdit()->textEdited(QStringLiteral("3,50"));
    s->ed_einzelpreis_beExit();
    s->ed_text_be->setText(QStringLiteral("Sonderpreis"));
    s->ed_text_be->textEdited(QStringLiteral("Sonderpreis"));
    // The quantity field is left without an edit and still holds 2, so the typed 3.50 must
    // survive. Only the change from 2 to 5 further down brings back the supplier's 4.00.
    s->ed_menge_beExit();
    EXPECT_DOUBLE_EQ(PreisDerZeile(QStringLiteral("KEIL")), 3.50);
    s->ed_menge_be->setText(QStringLiteral("5"));
    s->ed_menge_be->textEdited(QStringLiteral("5"));
    s->ed_menge_beExit();
    EXPECT_DOUBLE_EQ(PreisDerZeile(QStringLiteral("KEIL")), 4.00);
}

TEST_P(BestellSeiteTest, ConfirmingTheHeaderAsksBeforeItEmptiesRowsOfAnotherPage) {
    RV_REQUIRE_DB(*tdb);
    // A row keyed on another page and never saved waits in the shared scratch table.
    InsertRow(LocalDb(), QStringLiteral("Artikelpositionen"), {{"ID_Artikelposition", 1}, {"Artikel", "MUT-8"}, {"Menge", 2.0}});
    Seite()->ed_lieferant->setText(QStringLiteral("7"));
    Seite()->ed_lieferantExit();
    // The expected question and its answer are queued before the click, because the question is
    // asked inside the click handler. A remaining count of zero at the end shows that the queued
    // questions were really asked.
    prompts->Expect(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden."), mrNo);
    Seite()->btn_kopfok_stammkunde_beClick();
    // After a no, the header is still open and the foreign row is untouched, so the same click can
    // be repeated with a yes.
    EXPECT_TRUE(Seite()->pnl_kopf_be->isEnabled());
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen")), 1);
    prompts->Expect(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden."), mrYes);
    Seite()->btn_kopfok_stammkunde_beClick();
    EXPECT_FALSE(Seite()->pnl_kopf_be->isEnabled());
    // The count is narrowed to MUT-8, so a blank row that the confirmed header opens for the new
    // order does not disturb it.
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen"), QStringLiteral("Artikel = 'MUT-8'")), 0);
    EXPECT_EQ(Seite()->ed_periode_be->currentText(), QString::number(kPeriode));
    // "0" stands for a number not yet assigned; the save replaces it with the next one from the
    // counter.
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
    // The test data holds no supplier 55, so unlike "0" this entry is answered with a message.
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
    // Still one row under 45 means that the refused order added nothing to it, and the counter at
    // 41 means that the refusal used up no number.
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
    // The second call leaves an empty row between the two articles. It is not stored but keeps its
    // place, which is why MUT-8 is expected at position 3 and not at 2.
    NeueZeile();
    Position(QStringLiteral("MUT-8"), QStringLiteral("4"));
    Seite()->btn_bestellungdrucken->click();
    // The remaining checks read order 42, so the test stops here if a different number, or more
    // than one, was printed.
    ASSERT_EQ(gedruckt, QList<int>{42});
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Bestellung Nr. 42 gespeichert"));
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
    // Each entry reads place, article, status, info, price, supplier, identification. The prices
    // were not typed but came from supplier 7, and 1.20 appears as 1.2 because arg() drops
    // trailing zeros.
    EXPECT_EQ(zeilen, (QStringList{"1 SCHR-12 0 PJ 1.2 7 Bestellung", "3 MUT-8 0 PJ 0.5 7 Bestellung"}));
    EXPECT_EQ(LetzteBestellnummer(), 42);
    EXPECT_TRUE(Seite()->pnl_kopf_be->isEnabled());
    EXPECT_TRUE(Seite()->ed_lieferant->text().isEmpty());
    // After a successful save the scratch table is completely empty; no row is opened for the next
    // order until its header is confirmed.
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen")), 0);

    // "ohne Preise" stores "PN".
    Kopf();
    Position(QStringLiteral("MUT-8"), QStringLiteral("1"));
    Seite()->rg_preise_be->SetItemIndex(1);
    Seite()->btn_bestellungdrucken->click();
    // The number 43 also shows that the second order on the same form draws a fresh number after
    // 42.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 43 and Info = 'PN'")), 1);
}

TEST_P(BestellSeiteTest, ThePreviewShowsTheNextNumberAndLeavesNothingBehind) {
    RV_REQUIRE_DB(*tdb);
    Kopf();
    Position(QStringLiteral("MUT-8"), QStringLiteral("1"));
    Seite()->btn_be_vorschauClick();
    // The preview gets 41 + 1 = 42, the number a save would use, while the counter itself stays at
    // 41. Both the preview table and the order table must be empty again afterwards.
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
    // FTPS unless the user chose otherwise; this server speaks plain FTP, which the user confirmed
    EXPECT_TRUE(s->cb_ftps_be->isChecked());
    prompts->Expect(QStringLiteral("Trotzdem unverschlüsselt übertragen?"), mrYes);
    // A real click is needed here, since it raises the question about unencrypted transfer;
    // changing the box with setChecked does not.
    s->cb_ftps_be->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    s->ed_ftp_zertifikate->setText(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    s->ed_ftp_host->setText(QStringLiteral("127.0.0.1"));
    s->ed_ftp_benutzer->setText(QStringLiteral("kunde"));
    s->ed_ftp_passwort->setText(QStringLiteral("geheim"));
    s->ed_ftp_passwortExit();
    // Leaving the password field is enough to put the password into the secret store; no save of
    // the settings is needed for it.
    EXPECT_EQ(ReadSecret(kBestellFtpPasswortKey), QStringLiteral("geheim"));
    // The test never typed a folder, so "/BEST" is the value the page starts with. It must match
    // the folder read from the server below.
    EXPECT_EQ(s->ed_ftp_ablageort->text(), QStringLiteral("/BEST"));
    TBestellAusgabe gesehen;
    SpeichernZu(server, &gesehen);
    s->ed_kdnrEmpfaenger->setText(QStringLiteral("KD-99"));
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2,5"));
    s->btn_bestellung_ftp->click();
    // The first checks look at what the page handed to the save; the later ones look at what
    // actually arrived on the server.
    EXPECT_EQ(gesehen.Versand, TBestellVersand::Ftp);
    EXPECT_EQ(gesehen.Ftp.Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(gesehen.Ftp.Passwort, QStringLiteral("geheim"));
    EXPECT_EQ(gesehen.Ftp.Ordner, QStringLiteral("/BEST"));
    EXPECT_FALSE(gesehen.Ftp.Verschluesselt);
    EXPECT_TRUE(gesehen.Ftp.KlartextBestaetigt);
    EXPECT_EQ(gesehen.Ftp.Zertifikate, QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    EXPECT_TRUE(gedruckt.isEmpty());
    const QStringList dateien = QDir(server.Wurzel() + QStringLiteral("/BEST")).entryList(QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    // The typed "2,5" is written with three decimals and a decimal comma as "2,500". The index
    // into the list relies on the size check just before.
    EXPECT_TRUE(server.Datei(QStringLiteral("BEST/") + dateien[0]).contains("A;SCHR-12;2,500;"));
    EXPECT_EQ(form->Status(1), QStringLiteral("Bestellung wurde versendet! Bestellung Nr. 42 gespeichert"));
    // The transfer log shows the exchange, never the password; the settings never hold it.
    QStringList log;
    for (int i = 0; i < s->DebugListBox->count(); ++i)
        log << s->DebugListBox->item(i)->text();
    // The command itself stays visible in the log while its argument is masked. The check after it
    // searches the whole log for the password in case it appears in another line.
    EXPECT_TRUE(log.contains(QStringLiteral("Gesendet: PASS ***")));
    EXPECT_TRUE(log.filter(QStringLiteral("geheim")).isEmpty());
    // Writes the form's settings at once, so that the file can be inspected while the form is
    // still open.
    s->Rollen().storage->Save();
    QFile ini(OpenProgramSettings()->fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray einstellungen = ini.readAll();
    // Finding the host proves that the page's fields were written at all; without that, the
    // missing password would prove nothing.
    EXPECT_TRUE(einstellungen.contains("127.0.0.1"));
    EXPECT_FALSE(einstellungen.contains("geheim"));
}

// The page as it starts: FTPS, no question, the file encrypted on the server; the certificate file of the setting
// is the one trusted.
TEST_P(BestellSeiteTest, TheFtpButtonSendsOverFtpsWithoutAQuestionByDefault) {
    RV_REQUIRE_DB(*tdb);
    TFtpTestServer::TOptionen o;
    o.Tls = true;
    TFtpTestServer server(o);
    RV_REQUIRE_FTP(server);
    TBestellSeite* s = Seite();
    EXPECT_TRUE(s->cb_ftps_be->isChecked());
    s->ed_ftp_host->setText(QStringLiteral("127.0.0.1"));
    s->ed_ftp_benutzer->setText(QStringLiteral("kunde"));
    s->ed_ftp_passwort->setText(QStringLiteral("geheim"));
    s->ed_ftp_passwortExit();
    // The test server's own certificate authority file is entered as the trusted one, which lets
    // the page accept the server's certificate.
    s->ed_ftp_zertifikate->setText(server.CaDatei());
    SpeichernZu(server);
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2,5"));
    s->btn_bestellung_ftp->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    const QStringList dateien = QDir(server.Wurzel() + QStringLiteral("/BEST")).entryList(QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    EXPECT_TRUE(server.Datei(QStringLiteral("BEST/") + dateien[0]).contains("A;SCHR-12;2,500;\n"));
    EXPECT_EQ(form->Status(1), QStringLiteral("Bestellung wurde versendet! Bestellung Nr. 42 gespeichert"));
    const QStringList befehle = server.Befehle();
    ASSERT_FALSE(befehle.isEmpty());
    // AUTH TLS has to come before the login, so that user and password already travel encrypted.
    // PROT P then encrypts the data connection that carries the order file.
    EXPECT_EQ(befehle.first(), QStringLiteral("AUTH TLS"));
    EXPECT_TRUE(befehle.contains(QStringLiteral("PROT P")));
    EXPECT_FALSE(s->cb_ftp_klartext_be->isChecked());
}

TEST_P(BestellSeiteTest, PlainFtpGoesOnlyAfterTheWarningIsConfirmed) {
    RV_REQUIRE_DB(*tdb);
    TFtpTestServer server;  // plain FTP only
    RV_REQUIRE_FTP(server);
    TBestellSeite* s = Seite();
    s->ed_ftp_host->setText(QStringLiteral("127.0.0.1"));
    s->ed_ftp_benutzer->setText(QStringLiteral("kunde"));
    s->ed_ftp_passwort->setText(QStringLiteral("geheim"));
    s->ed_ftp_passwortExit();
    SpeichernZu(server);

    // Switching FTPS off asks; a no keeps it on.
    prompts->Expect(QStringLiteral("Benutzer, Passwort und die Bestelldatei gehen dabei unverschlüsselt"), mrNo);
    s->cb_ftps_be->click();
    EXPECT_TRUE(s->cb_ftps_be->isChecked());
    EXPECT_EQ(prompts->Remaining(), 0);

    // "FTPS off" as a setting from before FTPS was the default restores it: no yes kept with it. The FTP button
    // asks before anything is stored; a no stores and sends nothing.
    s->cb_ftps_be->setChecked(false);
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2,5"));
    prompts->Expect(QStringLiteral("Trotzdem unverschlüsselt übertragen?"), mrNo);
    s->btn_bestellung_ftp->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // The refusal has to take effect before the save: no order row, no command to the server, not
    // even a login, and no file.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen")), 0);
    EXPECT_TRUE(server.Befehle().isEmpty());
    EXPECT_TRUE(QDir(server.Wurzel() + QStringLiteral("/BEST")).entryList(QDir::Files).isEmpty());

    // A yes sends, and is kept with the setting: the next upload does not ask again.
    prompts->Expect(QStringLiteral("Trotzdem unverschlüsselt übertragen?"), mrYes);
    // The header and position are not keyed again: the refused upload left the order on the page,
    // and the same button now sends it.
    s->btn_bestellung_ftp->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(QDir(server.Wurzel() + QStringLiteral("/BEST")).entryList(QDir::Files).size(), 1);
    // Over plain FTP the server receives the password readable in its command list, which is
    // exactly what the confirmed question warned about.
    EXPECT_TRUE(server.Befehle().contains(QStringLiteral("PASS geheim")));
    EXPECT_TRUE(s->cb_ftp_klartext_be->isChecked());
    s->Rollen().storage->Save();
    QFile ini(OpenProgramSettings()->fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("cb_ftp_klartext_be"));

    // FTPS on again clears the yes: switching it off asks anew.
    s->cb_ftps_be->click();
    EXPECT_FALSE(s->cb_ftp_klartext_be->isChecked());
    prompts->Expect(QStringLiteral("Trotzdem unverschlüsselt übertragen?"), mrYes);
    s->cb_ftps_be->click();
    EXPECT_FALSE(s->cb_ftps_be->isChecked());
    EXPECT_TRUE(s->cb_ftp_klartext_be->isChecked());
    EXPECT_EQ(prompts->Remaining(), 0);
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
    // The hand-over runs without a supplier, so the rows wait on the page with an empty supplier
    // field. The total of 1.5 given above is 3 pieces at 0.5.
    ASSERT_TRUE(UebergebeBestellungAusAuftrag(b));
    EXPECT_EQ(Seite()->lbl_modus_be->text(), QStringLiteral("von Auftrag"));
    EXPECT_TRUE(Seite()->ed_lieferant->text().isEmpty());
    EXPECT_EQ(Seite()->ed_kunde_be->text(), QStringLiteral("0"));
    // Rows left over from another page raise a question at this point, but rows handed over from a
    // customer order belong to this order and must survive the confirmation.
    Kopf();  // keeps the rows without asking
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen"), QStringLiteral("Artikel = 'MUT-8'")), 1);
    Seite()->btn_bestellungdrucken->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 42 and Artikel = 'MUT-8' and Menge = 3")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// The articles a list shows, in its order.
QStringList ArtikelDerListe(const TFensterGrid* grid) {
    QStringList artikel;
    for (int r = 0; r < grid->Fenster()->RowCount(); ++r)
        artikel << grid->Fenster()->Value(r, QStringLiteral("Artikel")).toString();
    return artikel;
}

TEST_P(BestellSeiteTest, TheArticleListFollowsTheGroupAndShowsTheSuppliersArticlesOnceTheHeaderIsConfirmed) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Dichtungen"}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set Aktiv = 1, Artikelgruppe = 1, Suchbegriff = Name_AR")).ExecSQL();
    // Must follow the update before it, which puts every article into group 1; only then do these
    // two move to group 2.
    TQuery(Db(), QStringLiteral("update Artikelstamm set Artikelgruppe = 2 where Artikel in ('DICHT', 'MUT-8')")).ExecSQL();
    // An article no longer sold that supplier 7 still delivers.
    Artikel("ALT-6", "Altschraube 6", 1, {{"Aktiv", 0}, {"Artikelgruppe", 1}, {"Suchbegriff", "Altschraube 6"}, {"Lieferant2", 7}});
    // SetUp showed the form before these groups and articles existed, so the show handler is run
    // again to load them.
    form->FormShow();
    TBestellSeite* s = Seite();
    QComboBox* gruppe = s->ed_artikelgruppe_be;
    ASSERT_EQ(gruppe->currentText(), QStringLiteral("Alle Gruppen"));
    // Before the header every article is listed, by name; a double-click cannot hand one over yet.
    EXPECT_EQ(ArtikelDerListe(s->gr_artikeln_be), (QStringList{"DICHT", "MUT-8", "PFAND", "SCHR-12"}));
    s->gr_artikeln_be->SelectRow(0);
    prompts->Expect(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    s->gr_artikeln_beDblClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    gruppe->setCurrentIndex(gruppe->findText(QStringLiteral("Dichtungen")));
    // Selecting an entry from code does not open or close the drop-down, so the handler that
    // applies the group is called directly.
    s->ed_artikelgruppe_beCloseUp();
    EXPECT_EQ(ArtikelDerListe(s->gr_artikeln_be), (QStringList{"DICHT", "MUT-8"}));

    // A title click sorts the list shown, and the supplier's list waiting behind it, by the same rule.
    s->gr_artikeln_be->horizontalHeader()->sectionClicked(0);  // Artikel ascending
    s->gr_artikeln_be->horizontalHeader()->sectionClicked(0);  // and descending
    EXPECT_EQ(ArtikelDerListe(s->gr_artikeln_be), (QStringList{"MUT-8", "DICHT"}));

    // Supplier 7 delivers SCHR-12 and the inactive ALT-6 (group 1) and MUT-8 (group 2): of the group chosen,
    // only MUT-8; of all groups every one of them, the inactive article too.
    Kopf();
    // Confirming the header switches the grid to a different query. The chosen group and the
    // descending order must carry over to it, which the following lists check.
    EXPECT_EQ(s->gr_artikeln_be->Fenster(), form->qry_artikeln_lieferant);
    EXPECT_EQ(ArtikelDerListe(s->gr_artikeln_be), (QStringList{"MUT-8"}));
    gruppe->setCurrentIndex(gruppe->findText(QStringLiteral("Alle Gruppen")));
    s->ed_artikelgruppe_beCloseUp();
    EXPECT_EQ(ArtikelDerListe(s->gr_artikeln_be), (QStringList{"SCHR-12", "MUT-8", "ALT-6"}));  // descending, as chosen
    s->ed_artikelsuche_be->setText(QStringLiteral("Schr"));
    EXPECT_EQ(ArtikelDerListe(s->gr_artikeln_be), (QStringList{"SCHR-12"}));
    // Now a double-click fills the blank row.
    s->gr_artikeln_be->SelectRow(0);
    s->gr_artikeln_beDblClick();
    EXPECT_EQ(s->ed_artikel_be->text(), QStringLiteral("SCHR-12"));
}

TEST_P(BestellSeiteTest, ThePickerButtonsOpenTheMastersAndTheirHandOverFillsTheHeader) {
    RV_REQUIRE_DB(*tdb);
    QStringList geoeffnet;
    for (const char* f : {"Tfrm_lieferanten", "Tfrm_kundenstammdaten"}) {
        const QString name = QString::fromLatin1(f);
        // Replaces the real master windows with a recorder. The name is captured by value because
        // the loop variable is gone by the time a button is pressed.
        RegisterAuswahlOpener(name, [&geoeffnet, name](TAufrufKontext code, const QString& nummer) {
            geoeffnet << QStringLiteral("%1 %2 %3").arg(name).arg(int(code)).arg(nummer);
        });
    }
    TBestellSeite* s = Seite();
    ASSERT_TRUE(s->ed_lieferant->actions().contains(s->ed_lieferant_knopf));
    ASSERT_TRUE(s->ed_kunde_be->actions().contains(s->ed_kunde_be_knopf));
    EXPECT_FALSE(s->ed_lieferant_knopf->icon().isNull());  // a button the user sees, with or without icon theme
    s->ed_lieferant_knopf->trigger();
    s->ed_kunde_be->setText(QStringLiteral("10"));
    s->ed_kunde_be_knopf->trigger();
    s->ed_kunde_be->setText(QStringLiteral("0"));  // the own address: the customer list opens unpositioned
    s->ed_kunde_be_knopf->trigger();
    // The expected entries for the supplier and for customer "0" end in a blank, because an empty
    // number is passed; only customer 10 is passed on as a position to open at.
    EXPECT_EQ(geoeffnet, (QStringList{QStringLiteral("Tfrm_lieferanten %1 ").arg(int(akBestellung)),
                                      QStringLiteral("Tfrm_kundenstammdaten %1 10").arg(int(akBestellung)),
                                      QStringLiteral("Tfrm_kundenstammdaten %1 ").arg(int(akBestellung))}));

    // The masters hand their choice back into the open header.
    TLieferantUebergabe l;
    l.Lieferant = 8;
    l.Name = QStringLiteral("Berner Werkzeug");
    EXPECT_EQ(UebergebeLieferant(akBestellung, l), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(s->ed_lieferant->text(), QStringLiteral("8"));
    EXPECT_EQ(s->ed_lieferant_name->text(), QStringLiteral("Berner Werkzeug"));
    TKundeUebergabe k;
    k.Kunde = 10;
    k.Name = QStringLiteral("Baustelle Nord");
    // The hand-over returns an optional result; one without a value counts as a failure here.
    ASSERT_TRUE(s->KundeUebernehmen(akBestellung, k).value_or(false));
    EXPECT_EQ(s->ed_kunde_be->text(), QStringLiteral("10"));
    EXPECT_EQ(s->ed_kunde_be_name->text(), QStringLiteral("Baustelle Nord"));
    // Once the header is confirmed the supplier stays.
    Kopf(QStringLiteral("7"));
    prompts->Expect(QStringLiteral("Während der Erfassung kann der Lieferant nicht geändert werden!\r\rNeuerfassung anklicken um "
                                   "eine neue Erfassung mit anderen Lieferanten zu beginnen."));
    UebergebeLieferant(akBestellung, l);
    EXPECT_EQ(s->ed_lieferant->text(), QStringLiteral("7"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(BestellSeiteTest, TheAdditionalTextButtonEditsTheCurrentPositionsText) {
    RV_REQUIRE_DB(*tdb);
    Kopf();
    Position(QStringLiteral("SCHR-12"), QStringLiteral("2"));
    TBestellSeite* s = Seite();
    EXPECT_EQ(s->btn_zusatz_be->text(), QStringLiteral("Zusatztext"));
    // The dialog is modal: it is answered as soon as it shows.
    bool gesehen = false;
    // The timer must be started before the click, because the click does not return until the
    // dialog is closed. With a delay of zero it fires in the dialog's own event loop, enters the
    // text and presses the button that ends the dialog.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrm_texteerfassen*>(QApplication::activeModalWidget());
        if (!d)
            return;
        gesehen = true;
        d->rt_text->setPlainText(QStringLiteral("verzinkt, in Kartons zu 100"));
        d->btn_uebergeben->click();
    });
    s->btn_zusatz_be->click();
    // If a different dialog or none was active when the timer fired, the flag stays false and the
    // test fails here.
    EXPECT_TRUE(gesehen);
    s->btn_bestellungdrucken->click();
    TQuery q(Db(), QStringLiteral("select Zusatztext1 from Bestellungen where Bestell_nr = 42"));
    q.Open();
    // Compares by containment, so the stored text may carry more than the typed words.
    EXPECT_TRUE(q.AsString(QStringLiteral("Zusatztext1")).contains(QStringLiteral("verzinkt, in Kartons zu 100")));
}

// Parameterised tests run only when they are instantiated; this gives the suite a single run, on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Eingebettet, BestellSeiteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

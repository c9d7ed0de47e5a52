/*
 * Opens the retail till on a test database, keys lines into it and checks what the cashier sees
 * and what is stored. Lines go into the till's local scratch database, and the totals are read
 * back from the payment panel, so each check covers the path from the line to the display.
 * Parking, orders and restarts are followed through the same local tables. Prices count as net or
 * gross by the session's CurrentPreisart, which a test sets before it opens the till. Messages
 * must be queued before the click or opening that raises them.
 */
#include "kassentest.h"

#include "core/ui/controls.h"
#include "documents/rules/auftragserfuellung.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_drucker.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/rules/parken.h"
#include "tills/retail/retail_instances.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_artikeljournal.h"
#include "tills/retail/seite_einstellungen.h"
#include "tills/retail/seite_lagerzugang.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// The sale page of an open till: totals of the keyed lines, the gross/net and take-away switches, parking,
// a sale taken over from an order, and the frame's own buttons.
class KasseVerkaufTest : public KassenTest {
protected:
    // Without a database there is nothing to insert the articles into, so the setup stops early.
    void SetUp() override {
        KassenTest::SetUp();
        if (!tdb->Available())
            return;
        Artikel(QStringLiteral("A"), 1);  // 19 % in the fresh installation
        // The second argument is the VAT class: A is in class 1 and B in class 2. The amounts
        // expected in the tests build on these two rates.
        Artikel(QStringLiteral("B"), 2, {{"Hauptnummer", "1"}});  // 7 %, a take-away article
    }
    // Reads the amount from the field on the payment panel, so a total that was computed but not
    // shown would fail the tests.
    double Gesamt() const { return kasse->Zahlung().ed_gesamtbetrag->Wert(); }
};

TEST_P(KasseVerkaufTest, TheTotalFollowsEveryLineAndDeletingTheLastShowsZero) {
    Session().CurrentPreisart = 0;  // net prices
    Zeige();
    Zeile(QStringLiteral("A"), 1, 10);
    // 10.00 net at 19 % gives 11.90, of which 1.90 is VAT.
    EXPECT_DOUBLE_EQ(Gesamt(), 11.90);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), 1.90);
    EXPECT_EQ(kasse->Zahlung().ed_gesamtbetrag->text(), QStringLiteral("€ 11,90"));
    Zeile(QStringLiteral("B"), 2, 5);
    // Two pieces at 5.00 are 10.00 net, with 7 % that is 10.70, and 11.90 + 10.70 = 22.60.
    EXPECT_DOUBLE_EQ(Gesamt(), 22.60);
    // The amount given above the total gives change.
    kasse->Zahlung().ed_baranzeige->SetWert(50);
    kasse->ShowWechselgeld();
    // 50.00 - 22.60 = 27.40.
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_wechselgeld->Wert(), 27.40);
    kasse->Zahlung().ed_baranzeige->SetWert(10);
    kasse->ShowWechselgeld();
    // 10.00 does not cover 22.60, and the change is then shown as zero and not as a negative
    // amount.
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_wechselgeld->Wert(), 0.0);

    // The lines are deleted through the data set and not through a button, so the total has to
    // follow the data itself. Removing the last remaining line must also bring it back to zero.
    TDataSet* bon = dm->tbl_barverkauferfassen;
    bon->Last();
    bon->Delete();
    bon->First();
    bon->Delete();
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 0);
    EXPECT_DOUBLE_EQ(Gesamt(), 0.0);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), 0.0);
}

TEST_P(KasseVerkaufTest, TaxExemptArticlesAreSoldInClassDWithoutTouchingTheArticleMaster) {
    Session().CurrentPreisart = 0;
    // The exemption is taken into account only with this setting, which is stored before the till
    // opens.
    Speichere(QStringLiteral("cb_steuerbefreiteArtikelBeruecksichtigen.checked"), true);
    Artikel(QStringLiteral("F"), 1, {{"NichtSteuerpflichtig", 1}});
    Zeige();
    TQuery q(Db(), QStringLiteral("select MWST from Artikelstamm where Artikel = 'F'"));
    q.Open();
    // Read after the opening: the article keeps class 1 in the master data, although the till
    // sells it without VAT.
    EXPECT_EQ(q.AsInteger(QStringLiteral("MWST")), 1);
    EXPECT_FALSE(kasse->ts_journal->rg_steuerpflichtige->isHidden());
    Zeile(QStringLiteral("F"), 1, 10);
    EXPECT_DOUBLE_EQ(Gesamt(), 10.00);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), 0.0);
    Zeile(QStringLiteral("A"), 1, 10);
    // The exempt 10.00 and the taxed 11.90 make 21.90, so the VAT of 1.90 comes from article A
    // alone. The exemption belongs to the line and not to the whole receipt.
    EXPECT_DOUBLE_EQ(Gesamt(), 21.90);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), 1.90);
}

TEST_P(KasseVerkaufTest, GrossNetAndTakeAwaySwitchesRecomputeTheReceipt) {
    // With gross prices the keyed amounts already contain the VAT: 11.90 is 10.00 at 19 %, and
    // 10.70 is 10.00 at 7 %.
    Session().CurrentPreisart = 1;  // gross prices
    Speichere(QStringLiteral("cb_nettorechnungwahl.checked"), true);
    Speichere(QStringLiteral("cb_ausserhausverkauf.checked"), true);
    Speichere(QStringLiteral("cb_mwstausserhaus.currentIndex"), 0);  // take-away in class A
    Zeige();
    Zeile(QStringLiteral("A"), 1, 11.90);
    Zeile(QStringLiteral("B"), 1, 10.70);
    EXPECT_DOUBLE_EQ(Gesamt(), 22.60);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), 0.0);  // the quick total of gross prices shows no VAT

    // "ohne USt.": every line made net at its own class's rate.
    TBonPanel& b = kasse->Bon();
    // Button 1 is the choice without VAT, button 0 the one with it.
    b.rg_bruttonetto->Button(1)->click();
    // 11.90 / 1.19 + 10.70 / 1.07 = 10.00 + 10.00. A single rate for the whole receipt would not
    // give 20.00.
    EXPECT_DOUBLE_EQ(Gesamt(), 20.00);
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), 0.0);
    // A take-away sale is always a sale with VAT; the take-away article moves to class A.
    b.sw_ausserhaus->click();
    // Switching take-away on also moves the gross/net choice back to its first entry, so the two
    // switches cannot contradict each other.
    EXPECT_EQ(b.rg_bruttonetto->ItemIndex(), 0);
    EXPECT_DOUBLE_EQ(Gesamt(), 22.60);
    // The gross total stays 22.60 but is now taxed at 19 % throughout: 0.19 * 22.60 / 1.19 is 3.61
    // after rounding. Class B is therefore left with no VAT.
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwsta->Wert(), RoundToCents(0.19 * 22.60 / 1.19));
    EXPECT_DOUBLE_EQ(kasse->Zahlung().ed_mwstb->Wert(), 0.0);
    // "ohne USt." during a take-away sale switches take-away off.
    b.rg_bruttonetto->Button(1)->click();
    EXPECT_FALSE(b.sw_ausserhaus->isChecked());
    // With take-away off, article B is back at its own 7 %, so the net total is 20.00 again.
    EXPECT_DOUBLE_EQ(Gesamt(), 20.00);
}

TEST_P(KasseVerkaufTest, ParkingAndFetchingAReceiptWithItsCustomer) {
    Zeige();
    TBonPanel& b = kasse->Bon();
    // The customer is entered before parking, because the receipt is later expected back with
    // number and name.
    b.ed_kunde_bv->setText(QStringLiteral("10"));
    b.ed_kunde_bv_name->setText(QStringLiteral("Huber GmbH"));
    Zeile(QStringLiteral("A"), 1, 10);
    Zeile(QStringLiteral("B"), 2, 5);
    b.btn_parken->click();
    // Parking moves both lines from the current receipt's table to the one for parked receipts.
    EXPECT_EQ(Lokal(QStringLiteral("ArtikelpositionMerken")), 2);
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 0);
    EXPECT_TRUE(Protokolliert(QStringLiteral("Bonierungen Parken: ")));
    // After parking, the till is ready for the next sale: the customer is back to number 0, the
    // one-time customer.
    EXPECT_EQ(b.ed_kunde_bv->text(), QStringLiteral("0"));
    EXPECT_EQ(b.ed_kunde_bv_name->text(), QStringLiteral("Einmalkunde"));
    EXPECT_DOUBLE_EQ(Gesamt(), 0.0);

    // An empty receipt parks nothing.
    b.btn_parken->click();
    EXPECT_EQ(Lokal(QStringLiteral("ArtikelpositionMerken")), 2);

    // Fetching into a till with lines is refused.
    Zeile(QStringLiteral("A"), 1, 1);
    // Two receipts would be mixed if the parked one were added to lines already keyed, so the till
    // asks for these to be dealt with first and leaves its single line alone.
    prompts->Expect(kZuerstAbspeichern);
    b.btn_holen->click();
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 1);
    // The till must be empty before the fetch further down can succeed.
    dm->tbl_barverkauferfassen->Delete();

    // After a restart of the till the parked receipt comes back with its customer.
    Schliesse();
    // The parked lines are in the local database and not just in the window, so they survive
    // closing the till. After this the panel is fetched from kasse anew, because the earlier
    // reference belongs to the closed till.
    Zeige();
    kasse->Bon().btn_holen->click();
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 2);
    EXPECT_EQ(kasse->Bon().ed_kunde_bv->text(), QStringLiteral("10"));
    EXPECT_EQ(kasse->Bon().ed_kunde_bv_name->text(), QStringLiteral("Huber GmbH"));
    EXPECT_DOUBLE_EQ(Gesamt(), 22.60 - 10.70 + 10.70);  // 11.90 + 10.70 at net prices
    // Fetching leaves the parked receipt where it is.
    EXPECT_EQ(Lokal(QStringLiteral("ArtikelpositionMerken")), 2);
}

TEST_P(KasseVerkaufTest, ASaleFromAnOrderGoesIntoAnEmptyTillOnly) {
    Zeige();
    TBarverkaufAusAuftrag v;
    v.Firma = 1;
    v.Periode_au = 20240101;
    v.Auftrag_nr = 17;
    v.Kunde = 0;
    TBarverkaufZeile z;
    z.Artikel = QStringLiteral("A");
    z.Artikelname = QStringLiteral("Schraube");
    z.Menge = 2;
    // Quantities per size are counted from zero here, so index 2 belongs to size 3 and arrives in
    // the column Menge3.
    z.Mengen[2] = 2;
    z.Groesse = 3;
    z.Groessenbezeichnung = QStringLiteral("XL");
    z.Preis = 5;
    z.Gesamt = 10;
    v.Zeilen << z;
    ASSERT_TRUE(kasse->UebernimmBarverkauf(v));
    // Period and number of the order are kept on the receipt panel, which ties the sale to the
    // order it came from.
    EXPECT_EQ(kasse->Bon().ed_Periode_au_merken->text(), QStringLiteral("20240101"));
    EXPECT_EQ(kasse->Bon().ed_Auftrag_nr_merken->text(), QStringLiteral("17"));
    TQuery q(lokal->Db(), QStringLiteral("select * from Artikelpositionen"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("ArtikelName")), QStringLiteral("Schraube"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("Groesse")), 3);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge3")), 2.0);
    // Two pieces at 5.00 are 10.00 net, or 11.90 with 19 % VAT.
    EXPECT_DOUBLE_EQ(Gesamt(), 11.90);
    // A till with lines takes nothing.
    EXPECT_FALSE(kasse->UebernimmBarverkauf(v));
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 1);

    // Clears what has been registered, so the next checks show that RegisterRetailInstances alone
    // brings back both the order handler and the till's launcher.
    ClearInstances(true);
    EXPECT_FALSE(HasBarverkaufAusAuftrag());
    RegisterRetailInstances();
    EXPECT_TRUE(HasBarverkaufAusAuftrag());
    EXPECT_TRUE(HasKassenStarter(TKasse::Shop));
    // The registration is global, so the test ends by replacing its handler with an empty one and
    // leaves none behind for later tests.
    RegisterBarverkaufAusAuftrag({});
}

TEST_P(KasseVerkaufTest, TheLauncherOpensTheTillModallyWithTheLoggedInSeller) {
    RegisterRetailInstances();
    TSession& s = Session();
    // The launcher takes the seller from the session, so the login must be in place before the
    // till starts.
    s.EmployeeLoggedIn = true;
    s.CurrentAngestellter.ID_Ang = 4;
    s.CurrentAngestellter.Name = QStringLiteral("Maria");
    QString verkaeufer;
    QString titel;
    // StarteKasse blocks until the till is closed, so the checks inside it are queued beforehand
    // and run from the modal window's event loop. Capturing by reference works because these
    // variables live until StarteKasse has returned.
    QTimer::singleShot(0, [&] {
        if (auto* k = qobject_cast<Tfrm_barverkauf*>(QApplication::activeModalWidget())) {
            verkaeufer = k->Bon().lbl_angestellter->text() + QLatin1Char('/') + k->Bon().ed_angestellter->text();
            titel = k->windowTitle();
            // This click closes the till and lets StarteKasse return. The texts are copied first,
            // because the window no longer exists afterwards.
            k->ts_barverkauf->btn_shutdown->click();
        }
    });
    EXPECT_TRUE(StarteKasse(TKasse::Shop));
    EXPECT_EQ(verkaeufer, QStringLiteral("Maria/4"));
    EXPECT_EQ(titel, QStringLiteral("KASSE NR.: 1"));
    EXPECT_TRUE(s.ShutdownRequested);
    EXPECT_FALSE(frm_barverkauf);  // freed when it closed
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENENDE")));
    RegisterBarverkaufAusAuftrag({});
}

TEST_P(KasseVerkaufTest, HelpFollowsThePage) {
    Zeige();
    Session().HelpInBrowser = false;
    // No message is queued for this page, which has no help topic; the one expected below belongs
    // to the sale page.
    kasse->pc_main->setCurrentWidget(kasse->ts_lagerzugang);
    kasse->btn_hilfeClick();  // no topic: nothing happens
    kasse->pc_main->setCurrentWidget(kasse->ts_barverkauf);
    prompts->Expect(QStringLiteral("Die Hilfe ist nicht installiert."));
    kasse->ts_barverkauf->btn_hilfe->click();
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseVerkaufTest, RestoringTheShippedTicketLayoutReplacesTheTemplateOnlyOnSuccess) {
    QDir().mkpath(home->file(QStringLiteral("Reports")));
    QDir().mkpath(home->file(QStringLiteral("Reports_Original")));
    const QString vorlage = home->file(QStringLiteral("Reports/Ticket.rtm"));
    const QString original = home->file(QStringLiteral("Reports_Original/Ticket.rtm"));
    {
        // The inner block closes the file, so its content is on disk before the till works with
        // the template.
        QFile f(vorlage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("geaendert");
    }
    Zeige();
    // No original: the user's template stays as it is.
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    // The user agrees, but the folder of originals is still empty. The failure must not cost the
    // user the changed template.
    prompts->Expect(QStringLiteral("Wiederherstellung mißlungen!"));
    kasse->Tickets().btn_original->click();
    QFile f(vorlage);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("geaendert"));
    // The same QFile object is opened again later, which requires it to be closed here.
    f.close();

    // Another shipped layout stands in under the ticket's name; the test compares bytes, so its
    // content does not matter.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports_Original/Adressetikette.rtm"), original));
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrNo);
    kasse->Tickets().btn_original->click();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("geaendert"));
    f.close();
    prompts->Expect(QStringLiteral("Wirklich Original wiederherstellen?"), mrYes);
    prompts->Expect(QStringLiteral("Original wurde wiederhergestellt!"));
    kasse->Tickets().btn_original->click();
    QFile o(original);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    // Equal bytes show that the template was really replaced, since it held "geaendert" until this
    // step.
    EXPECT_EQ(f.readAll(), o.readAll());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(KasseVerkaufTest, AnUnreadableScratchDatabaseLeavesNoSalePage) {
    // The table has to go before the till opens, because the till reads its local database while
    // opening and decides then whether the sale page can be used.
    TQuery(lokal->Db(), QStringLiteral("drop table Artikelpositionen")).ExecSQL();
    prompts->Expect(QStringLiteral("Die lokale Datenbank der Kasse kann nicht gelesen werden."));
    Zeige();
    EXPECT_FALSE(kasse->ts_barverkauf->isEnabled());
    EXPECT_FALSE(kasse->pc_main->isTabEnabled(0));
    // With the first tab disabled the till must not stay on it, so it comes up on the settings.
    EXPECT_EQ(kasse->pc_main->currentWidget(), static_cast<QWidget*>(kasse->ts_einstellungen));
    for (QWidget* k : kasse->Zahlknoepfe())
        EXPECT_FALSE(k->isEnabled());
    // The settings stay usable and are kept.
    kasse->Einstellungen1().cb_kundemerken->click();
    // Checked before the till is closed, so the click itself saves the setting. It goes to the
    // settings store and does not need the damaged local table.
    EXPECT_TRUE(Gespeichert(QStringLiteral("cb_kundemerken.checked")).toBool());
    Schliesse();
    EXPECT_TRUE(Protokolliert(QStringLiteral("KASSENENDE")));
}

TEST_P(KasseVerkaufTest, CommandsNotOfferedYetSaySo) {
    Zeige();
    // Only a part of the message is given, so the test does not depend on its full wording.
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    kasse->Bon().btn_barverkauf_abbrechen->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(Lokal(QStringLiteral("Artikelpositionen")), 0);
}

// Runs each test once per SQL dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, KasseVerkaufTest, AllDialects(), DialectParamName);

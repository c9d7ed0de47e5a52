/*
 * Drives the article position editor's invoice page through its widgets and handlers, from
 * customer header to positions, save and printout job, and checks the database after it. The
 * fixture supplies the invoice entry table and an output routine that only records its jobs, and
 * its helpers stand for the steps a user takes. Those steps build on one another: the header must
 * be confirmed before positions can be entered, and positions must exist before a save goes
 * through. Expected messages are queued in prompts before the call that raises them.
 */
#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/documents_instances.h"
#include "documents/rules/rechnungspeichern.h"
#include "editor_formtest.h"
#include "masterdata/stammdaten.h"

#include <QAction>
#include <QSpinBox>
#include <QTextEdit>
#include <tuple>

namespace {

// The editor on its invoice page with the invoice module's entry table beside the delivery note's (both on
// the one local table) and an output routine that prints nothing, so a save ends without a message.
class RechnungsseiteTest : public EditorFormTest {
protected:
    // The base fixture runs first because it provides tdb. Without a database the method stops
    // early and leaves rechnung null, so each test repeats the database check before it touches
    // the table.
    void SetUp() override {
        EditorFormTest::SetUp();
        if (!tdb->Available())
            return;
        rechnung = std::make_unique<TErfassungsTabelle>(baRechnung, QStringLiteral("tbl_rechnungerfassen"));
        TErfassungsTabelle* p = rechnung.get();
        // The handlers capture the raw pointer because the table itself holds them and they cannot
        // outlive it. They give a row its life cycle: NeueZeile on a new row, PruefeZeile before
        // it is posted and ZeigeSummen afterwards.
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        p->AfterPost = [p](TDataSet&) { p->ZeigeSummen(); };
        // Each job is kept in ausgaben so a test can compare number, copies and print flag with
        // what it set on the page.
        RegisterRechnungsausgabe([this](const TRechnungsausgabeAuftrag& a, const QSqlDatabase&) {
            ausgaben << a;
            return QString();
        });
    }
    // Takes things down in reverse order: the form goes while the entry table still exists, then
    // the table. The output routine is replaced by an empty one because it captures this fixture,
    // and the base clears up last.
    void TearDown() override {
        // A test may end before it has shown a form, so there may be nothing to delete.
        if (form)
            delete form.data();
        rechnung.reset();
        RegisterRechnungsausgabe({});
        EditorFormTest::TearDown();
    }

    // Looks the page up on every call, so it stays right after a test has deleted the form and
    // opened another. It needs a form that has been shown.
    TBelegSeite& Re() { return form->Seite(baRechnung); }
    void ZeigeRe() {
        Zeige();
        form->btn_rechnungClick();
    }
    // Setting the text from code does not leave the field, so the exit handler is called by hand.
    // That handler looks up the customer's name and invoice recipient.
    void KundeRe(const QString& text) {
        Re().ed_kunde->setText(text);
        ReSeite()->ed_kunde_reExit();
    }
    // Confirms the header and takes the enabled foot panel as proof that it was accepted. A failed
    // ASSERT_TRUE returns from this helper only, so the calling test still runs on.
    void KopfOkRe(const QString& kunde = QStringLiteral("10")) {
        KundeRe(kunde);
        ReSeite()->btn_kopfok_stammkunde_reClick();
        ASSERT_TRUE(Re().pnl_fuss->isEnabled());
    }
    // Enters one position in the order the page needs: the article exit finds the article, then
    // the quantity exit prices and posts the row. Changing the order would price a row that has no
    // article yet.
    void PositionRe(const QString& artikel, const QString& menge) {
        TBelegSeite& s = Re();
        s.ed_artikel->setText(artikel);
        // QLineEdit::setText emits textChanged but not textEdited, so the signal a user's typing
        // would send is emitted by hand. The same holds for the quantity below.
        s.ed_artikel->textEdited(artikel);
        ReSeite()->ed_artikel_reExit();
        s.ed_menge->setText(menge);
        s.ed_menge->textEdited(menge);
        ReSeite()->ed_menge_reExit();
    }
    // The handler is given the print button as its sender, and the recorded job then has Drucken
    // set.
    void Speichern() { ReSeite()->btn_rechnungdruckenClick(Re().btn_drucken); }
    // Adds up Menge over the whole table, so the result grows with every save in a test. The table
    // name is put into the SQL text because a bound parameter can stand only for a value, not for
    // a table.
    double Statistikmenge(const char* tabelle) {
        TQuery q(Db(), QStringLiteral("select sum(Menge) as m from %1").arg(QString::fromLatin1(tabelle)));
        q.Open();
        return q.AsFloat(QStringLiteral("m"));
    }

    // Owned by the fixture and null when no database is available.
    std::unique_ptr<TErfassungsTabelle> rechnung;
    // Holds one entry for each call of the output routine, in the order of the saves.
    QList<TRechnungsausgabeAuftrag> ausgaben;
};

// One form goes through all the refusals in turn, so each step starts from the fields the last one
// left. An enabled pnl_kopf means the header was refused, and a disabled one that it was accepted.
TEST_P(RechnungsseiteTest, HeaderTakesACustomerOrAOneTimeCustomerAndOpensThePositions) {
    RV_REQUIRE_DB(*tdb);
    // Customer 30 is its own recipient and has the payment slip flag set, so choosing it as
    // recipient must check the slip switch.
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 30}, {"Name_KU", "Post AG"}, {"Suchbegriff", "POST"},
                                                     {"Rechnungsempfaenger", 30}, {"Kundengruppe", 1}, {"Land", 1}, {"Zahlschein", 1}});
    ZeigeRe();
    EXPECT_EQ(form->nb_1->currentWidget(), Re().seite);
    KundeRe(QStringLiteral("11"));
    EXPECT_EQ(Re().ed_kunde_name->text(), QStringLiteral("Filiale Huber"));
    EXPECT_EQ(Re().ed_rechnungsempfaenger->text(), QStringLiteral("20"));  // the customer's own recipient
    EXPECT_EQ(Re().ed_rechnungsempfaenger_name->text(), QStringLiteral("Zentrale AG"));

    // The recipient field: a search word, a recipient whose slip flag switches the payment slip, an unknown one.
    Re().ed_rechnungsempfaenger->setText(QStringLiteral("post"));
    // The search word is stored as POST and typed as post, so the lookup must ignore case and
    // replace the word with number 30.
    ReSeite()->ed_rechnungsempfaenger_reExit();
    EXPECT_EQ(Re().ed_rechnungsempfaenger->text(), QStringLiteral("30"));
    EXPECT_TRUE(ReSeite()->sw_zahlschein_re->isChecked());
    // Two kinds of miss are told apart: an unknown number such as 99 puts a substitute text into
    // the name, while a word without a match such as xyz empties the recipient field.
    prompts->Expect(QStringLiteral("eingegebener Rechnungsempfänger wurde nicht gefunden"));
    Re().ed_rechnungsempfaenger->setText(QStringLiteral("99"));
    ReSeite()->ed_rechnungsempfaenger_reExit();
    EXPECT_EQ(Re().ed_rechnungsempfaenger_name->text(), QStringLiteral("kein Rechnungsempf. angeführt"));
    prompts->Expect(QStringLiteral("Keine gültige Rechnungsempfängereingabe oder\rkein Rechnungsempfänger unter diesem Suchbegriff"));
    Re().ed_rechnungsempfaenger->setText(QStringLiteral("xyz"));
    ReSeite()->ed_rechnungsempfaenger_reExit();
    EXPECT_EQ(Re().ed_rechnungsempfaenger->text(), QString());

    // Number 0 belongs to the one-time customer, so it cannot be confirmed as an ordinary
    // customer.
    KundeRe(QStringLiteral("0"));
    prompts->Expect(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
    ReSeite()->btn_kopfok_stammkunde_reClick();
    EXPECT_TRUE(Re().pnl_kopf->isEnabled());

    Re().sw_einmalkunde->setChecked(true);
    // isHidden asks about the panel's own state, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(Re().pnl_einmalkunde->isHidden());
    prompts->Expect(QStringLiteral("Name für Einmalkunde eingeben!"));
    ReSeite()->btn_kopfok_stammkunde_reClick();
    EXPECT_TRUE(Re().pnl_kopf->isEnabled());

    // With no number period the header must be refused even though the one-time customer now has a
    // name. The row inserted further down lets the same button succeed.
    TQuery(Db(), QStringLiteral("delete from RechnungsNummern")).ExecSQL();
    Re().ed_einmalkunde->setText(QStringLiteral("Laufkunde"));
    prompts->Expect(QStringLiteral("Es wurde keine Rechnungsnummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                   "Rechnungsperiode."));
    ReSeite()->btn_kopfok_stammkunde_reClick();
    EXPECT_TRUE(Re().pnl_kopf->isEnabled());
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});

    // The proposals of the document language become the invoice's head and foot text.
    form->btn_englischClick();
    form->btn_englisch->setChecked(true);
    // The proposal is changed before the header is confirmed because confirming is the step that
    // copies it into the invoice's head text.
    form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_re_e"))->setPlainText(QStringLiteral("Dear customer,"));
    ReSeite()->btn_kopfok_stammkunde_reClick();
    EXPECT_FALSE(Re().pnl_kopf->isEnabled());
    EXPECT_TRUE(Re().pnl_fuss->isEnabled());
    EXPECT_EQ(Re().ed_periode->currentText(), QString::number(kPeriode));
    EXPECT_EQ(ReSeite()->re_kopftext_re->toPlainText(), QStringLiteral("Dear customer,"));
    EXPECT_EQ(rechnung->RecordCount(), 1);  // one blank row

    // The blank row opened by the header does not count as a position, so the save refuses it.
    prompts->Expect(QStringLiteral("keine gültigen Artikelpositionen zu speichern!"));
    Speichern();
    // Nothing remaining means that every queued message really appeared.
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(RechnungsseiteTest, PositionsByNumberArePricedOnLeavingTheQuantity) {
    RV_REQUIRE_DB(*tdb);
    ZeigeRe();
    KopfOkRe();
    PositionRe(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_EQ(rechnung->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Schraube"));
    EXPECT_EQ(rechnung->AsString(QStringLiteral("Einheit")), QStringLiteral("Stk"));
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Preis")), 9.0);  // level 2 of customer 10
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Rabatt")), 5.0);
    // One piece at 9.00 less 5 % gives 9.00 x 0.95 = 8.55.
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Gesamt")), 8.55);
    EXPECT_EQ(rechnung->State(), dsBrowse);  // the quantity exit posted the row

    prompts->Expect(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    // The unknown article goes into a new row, which leaves the priced one as it is.
    ReSeite()->btn_plus_reClick();
    Re().ed_artikel->setText(QStringLiteral("ZZ"));
    Re().ed_artikel->textEdited(QStringLiteral("ZZ"));
    ReSeite()->ed_artikel_reExit();
    EXPECT_EQ(prompts->Remaining(), 0);
    // Cancelling would lose the positions, so the page asks first. The queued mrYes answers that
    // question, and the header opens again.
    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    ReSeite()->btn_cancel_reClick();
    EXPECT_TRUE(Re().pnl_kopf->isEnabled());

    // a one-time customer: first level, no customer discount; the article found by its search word
    Re().sw_einmalkunde->setChecked(true);
    Re().ed_einmalkunde->setText(QStringLiteral("Laufkunde"));
    ReSeite()->btn_kopfok_stammkunde_reClick();
    // The typed text is only part of a search word, yet the row must hold the real article number
    // A1 afterwards.
    PositionRe(QStringLiteral("schr"), QStringLiteral("12"));
    EXPECT_EQ(rechnung->AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Preis")), 9.0);
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Rabatt")), 0.0);

    // "Neu/Abbruch" clicked starts again from the one-time customer's name while its panel stays open.
    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    // Here the button is really clicked, so its signal connection and the focus change are tested
    // too and not just the handler.
    Re().btn_cancel->click();
    EXPECT_TRUE(Re().pnl_kopf->isEnabled());
    EXPECT_FALSE(Re().pnl_fuss->isEnabled());
    EXPECT_TRUE(Re().ed_einmalkunde->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Re().ed_einmalkunde);
}

// The save through the page: invoice rows of the customer or of the one-time customer, stock only with
// cb_lagerabbuchen, both statistics every time; the output gets the page's settings.
// From the keyboard: the article, then Enter or Tab lead to the quantity (the name only by F3 or a click), so a
// quantity typed at once is the position's quantity and the article keeps its name.
TEST_P(RechnungsseiteTest, AQuantityTypedAfterTheArticleLandsInTheQuantity) {
    RV_REQUIRE_DB(*tdb);
    ZeigeRe();
    KopfOkRe();
    TBelegSeite& s = Re();
    // Lets pending focus changes finish before the first key is sent.
    QApplication::processEvents();
    for (const Qt::Key weiter : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(weiter == Qt::Key_Return ? "Enter" : "Tab");
        // An ASSERT, because with the focus elsewhere the keys that follow would land in another
        // field and the later failures would mislead.
        ASSERT_EQ(QApplication::focusWidget(), s.ed_artikel);
        QTest::keyClicks(s.ed_artikel, QStringLiteral("A1"));
        QTest::keyClick(QApplication::focusWidget(), weiter);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
        EXPECT_EQ(QApplication::focusWidget(), s.ed_menge);
        EXPECT_EQ(s.ed_menge->text(), QStringLiteral("4"));
        // If the focus had stopped at the name, the 4 would have been typed into it.
        EXPECT_EQ(s.ed_artikel_name->text(), QStringLiteral("Schraube"));
        // leaving the quantity prices the position with it
        QTest::keyClick(QApplication::focusWidget(), weiter);
        EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Menge")), 4.0);
        EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Gesamt")), 34.2);  // 4 x 9.00 less 5 %
        // The new row must bring the focus back to the article field, where the second round
        // starts.
        ReSeite()->btn_plus_reClick();
        QApplication::processEvents();
    }
}

TEST_P(RechnungsseiteTest, SaveWritesInvoiceRowsAndBooksStockOnlyWhenTheBoxIsChecked) {
    RV_REQUIRE_DB(*tdb);
    // Fixes the time stamp that goes into Aktionen: 5 March 2024, 12:30 becomes 202403051230 at
    // the start of the expected text.
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    ZeigeRe();
    // One round of the test: the inputs einmal and lager, then the customer, recipient and stock
    // expected after the save.
    struct TFall {
        bool einmal, lager;
        int kunde, empfaenger;
        double bestand;
    };
    // The rounds share one database. The first books 2 pieces and leaves 98 in stock; the second
    // has the box unchecked, so the stock must still be 98.
    const TFall faelle[] = {{false, true, 10, 10, 98}, {true, false, 0, 0, 98}};
    // Follows the invoice numbers, which rise by one with each save, and so also gives the number
    // of jobs recorded so far.
    int nummer = 0;
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.einmal ? "one-time customer" : "customer 10");
        // Set in each round because the box is checked by default and would otherwise book stock
        // in the second round as well.
        ReSeite()->cb_lagerabbuchen->setChecked(f.lager);
        if (f.einmal) {
            Re().sw_einmalkunde->setChecked(true);
            Re().ed_einmalkunde->setText(QStringLiteral("Laufkunde"));
            Re().ed_ort->setText(QStringLiteral("Linz"));
            ReSeite()->btn_kopfok_stammkunde_reClick();
        } else {
            KopfOkRe();
        }
        // The invoice date must fall within the firm's VAT rates, or the save is refused.
        Re().ed_datum->setDate(QDate(2024, 3, 5));
        Re().ed_anzahl->setValue(3);
        PositionRe(QStringLiteral("A1"), QStringLiteral("2"));
        Speichern();
        ++nummer;
        EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Rechnung Nr. %1 gespeichert").arg(nummer));
        EXPECT_TRUE(Re().pnl_kopf->isEnabled());  // the page starts anew
        // A successful save empties the local entry table, so the next invoice does not take over
        // old rows.
        EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen")), 0);
        TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where Rechnung_nr = :n"));
        q.Param(QStringLiteral("n"), nummer).Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 50);
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("RECHNUNG"));
        EXPECT_EQ(q.AsString(QStringLiteral("Aktionen")), QStringLiteral("202403051230REE_"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), f.kunde);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Rechnungsempfaenger")), f.empfaenger);
        // Name and place are written into the invoice row only for the one-time customer, who is
        // stored as number 0; for customer 10 both stay empty.
        EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), f.einmal ? QStringLiteral("Laufkunde") : QString());
        EXPECT_EQ(q.AsString(QStringLiteral("Ort_EKU")), f.einmal ? QStringLiteral("Linz") : QString());
        EXPECT_DOUBLE_EQ(Bestand("A1"), f.bestand);
        // The size is asserted first because last() must not be called on an empty list. It also
        // shows that each save produced exactly one job.
        ASSERT_EQ(ausgaben.size(), nummer);
        EXPECT_EQ(ausgaben.last().Nummer, nummer);
        EXPECT_EQ(ausgaben.last().Kopien, 3);
        EXPECT_TRUE(ausgaben.last().Drucken);
    }
    // Only the round with the box checked leaves a stock movement, while both statistics count
    // both rounds: 2 + 2 = 4.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("LagerChronologie")), 1);
    EXPECT_DOUBLE_EQ(Statistikmenge("Artikelstatistik"), 4.0);
    EXPECT_DOUBLE_EQ(Statistikmenge("Kundenstatistik"), 4.0);
}

// A refused save must leave no trace: no stored rows, no printout job, and the page still open for
// entry.
TEST_P(RechnungsseiteTest, NoVatRatesOnTheInvoiceDateStopBeforeAnythingIsStored) {
    RV_REQUIRE_DB(*tdb);
    ZeigeRe();
    KopfOkRe();
    Re().ed_datum->setDate(QDate(2019, 6, 1));  // before the firm's first rate
    PositionRe(QStringLiteral("A1"), QStringLiteral("2"));
    prompts->Expect(kMwstFehltMeldung);
    Speichern();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);
    TQuery nummer(Db(), QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern"));
    nummer.Open();
    // The refused save must not use up an invoice number, or the sequence would have a gap.
    EXPECT_EQ(nummer.AsInteger(QStringLiteral("Letzte_RE_Nummer")), 0);
    EXPECT_TRUE(ausgaben.isEmpty());
    EXPECT_TRUE(Re().pnl_fuss->isEnabled());  // the rows stay to be corrected
    EXPECT_TRUE(rechnung->PositionenVorhanden());
}

TEST_P(RechnungsseiteTest, PageSettingsAreStoredAndRestored) {
    RV_REQUIRE_DB(*tdb);
    ZeigeRe();
    EXPECT_TRUE(ReSeite()->cb_lagerabbuchen->isChecked());  // the default
    ReSeite()->cb_lagerabbuchen->setChecked(false);
    ReSeite()->cb_fatturapa->setChecked(true);
    ReSeite()->cb_base64rechnung->setChecked(true);
    ReSeite()->cb_pdf_bei_wiederholungsdruck->setChecked(true);
    ReSeite()->cb_rechnung_als_pdf_sa->setChecked(true);
    ReSeite()->ed_xml_ablage_faktura->setText(QStringLiteral("/srv/xml"));
    Re().ed_anzahl->setValue(4);
    // The printer name is typed as free text, so it need not be a printer installed on the test
    // machine.
    Re().cb_drucker->setEditText(QStringLiteral("Buero"));
    // Closing comes before deleting, and the deletion makes sure that the values checked below
    // come from what was stored, not from widgets still alive.
    form->close();
    delete form.data();

    ZeigeRe();
    EXPECT_FALSE(ReSeite()->cb_lagerabbuchen->isChecked());
    EXPECT_TRUE(ReSeite()->cb_fatturapa->isChecked());
    EXPECT_TRUE(ReSeite()->cb_base64rechnung->isChecked());
    EXPECT_TRUE(ReSeite()->cb_pdf_bei_wiederholungsdruck->isChecked());
    EXPECT_TRUE(ReSeite()->cb_rechnung_als_pdf_sa->isChecked());
    EXPECT_EQ(ReSeite()->ed_xml_ablage_faktura->text(), QStringLiteral("/srv/xml"));
    EXPECT_EQ(Re().ed_anzahl->value(), 4);
    EXPECT_EQ(Re().cb_drucker->currentText(), QStringLiteral("Buero"));
}

// The page reaches the master forms, the article list and the size dialog through their registries, with
// the invoice page's caller codes; the masters hand their record back into the invoice page's fields.
TEST_P(RechnungsseiteTest, KeysAndButtonsOpenThePickersAndTheMastersHandTheirRecordBack) {
    RV_REQUIRE_DB(*tdb);
    // Article G1 refers to size scheme 1, which the size dialog call further down must pass on.
    InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Bez1", "S"}, {"Bez2", "M"}});
    Artikel("G1", "Hemd", {{"Preis1", 20.0}, {"ID_GS", 1}});
    RegisterDocumentsInstances();  // the hand-over targets of the editor
    QList<std::tuple<QString, TAufrufKontext, QString>> geoeffnet;
    // Each entry records the form, the caller code and the number typed in the field, so the order
    // and content of the calls can be compared in one go.
    for (const char* formular : {"Tfrm_artikelstammdaten", "Tfrm_kundenstammdaten"})
        RegisterAuswahlOpener(QString::fromLatin1(formular), [&geoeffnet, formular](TAufrufKontext code, const QString& nummer) {
            geoeffnet.append({QString::fromLatin1(formular), code, nummer});
        });
    QList<TAufrufKontext> listen;
    RegisterArtikelliste([&listen](TAufrufKontext code) { listen << code; });
    QList<TGroessenAufruf> groessen;
    RegisterGroessenauswahl([&groessen](const TGroessenAufruf& a) { groessen << a; });
    ZeigeRe();
    TBelegSeite& s = Re();

    s.ed_kunde->setText(QStringLiteral("11"));
    // The action added last to the field opens the master form with the text that stands there,
    // here 11.
    s.ed_kunde->actions().last()->trigger();
    s.ed_rechnungsempfaenger->setText(QStringLiteral("20"));
    s.ed_rechnungsempfaenger->actions().last()->trigger();
    TKundeUebergabe k;
    k.Kunde = 20;
    k.Name = QStringLiteral("Zentrale AG");
    // The caller code decides the target: akRechnung fills the customer field, and
    // akRechnungEmpfaenger below fills only the recipient, so the customer stays 20 while the
    // recipient becomes 10.
    EXPECT_EQ(UebergebeKunde(akRechnung, k), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(s.ed_kunde->text(), QStringLiteral("20"));
    s.ed_rechnungsempfaenger->setFocus();  // leaving the customer field puts in its own recipient
    EXPECT_EQ(s.ed_rechnungsempfaenger->text(), QStringLiteral("20"));
    k.Kunde = 10;
    EXPECT_EQ(UebergebeKunde(akRechnungEmpfaenger, k), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(s.ed_rechnungsempfaenger->text(), QStringLiteral("10"));
    EXPECT_EQ(s.ed_kunde->text(), QStringLiteral("20"));

    // Positions are open only after the header is confirmed, and the article keys below work on
    // the current row.
    ReSeite()->btn_kopfok_stammkunde_reClick();
    ASSERT_TRUE(s.pnl_fuss->isEnabled());
    s.ed_artikel->setText(QStringLiteral("A2"));
    // F5 and the button must do the same, which is why the expected list ends with two equal
    // entries for A2.
    QTest::keyClick(s.ed_artikel, Qt::Key_F5);
    ReSeite()->btn_artikelstamm_re->click();
    // The article handed over replaces the typed A2 both in the field and in the row of the entry
    // table.
    EXPECT_EQ(UebergebeArtikel(akRechnung, TArtikelUebergabe{QStringLiteral("A3"), QStringLiteral("Dichtring")}),
              TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(rechnung->AsString(QStringLiteral("Artikel")), QStringLiteral("A3"));
    EXPECT_EQ(s.ed_artikel->text(), QStringLiteral("A3"));
    const QList<std::tuple<QString, TAufrufKontext, QString>> erwartet{
        {QStringLiteral("Tfrm_kundenstammdaten"), akRechnung, QStringLiteral("11")},
        {QStringLiteral("Tfrm_kundenstammdaten"), akRechnungEmpfaenger, QStringLiteral("20")},
        {QStringLiteral("Tfrm_artikelstammdaten"), akRechnung, QStringLiteral("A2")},
        {QStringLiteral("Tfrm_artikelstammdaten"), akRechnung, QStringLiteral("A2")}};
    EXPECT_EQ(geoeffnet, erwartet);

    QTest::keyClick(s.ed_artikel, Qt::Key_F6);
    EXPECT_EQ(listen, QList<TAufrufKontext>{akRechnung});

    s.ed_artikel->setText(QStringLiteral("G1"));
    QTest::keyClick(s.ed_artikel, Qt::Key_F12);
    // The list is read by index below, so the test must stop here if no dialog was asked for.
    ASSERT_EQ(groessen.size(), 1);
    EXPECT_EQ(groessen[0].Art, baRechnung);
    EXPECT_EQ(groessen[0].Artikel, QStringLiteral("G1"));
    EXPECT_EQ(groessen[0].ID_GS, 1);
    // The dialog was asked for by key, not by leaving the field, and the call must say so.
    EXPECT_FALSE(groessen[0].BeimVerlassen);
    EXPECT_EQ(Session().AufrufKontext, akRechnung);
    // An unknown article gives a message instead of a dialog, so the number of calls stays at 1.
    prompts->Expect(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    s.ed_artikel->setText(QStringLiteral("ZZ"));
    QTest::keyClick(s.ed_artikel, Qt::Key_F12);
    EXPECT_EQ(groessen.size(), 1);

    // F3 opens the name and price to the keyboard.
    s.ed_artikel->setText(QStringLiteral("A3"));
    QTest::keyClick(s.ed_artikel, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), s.ed_artikel_name);

    // Another page is shown: the invoice page's targets refuse, the master form stays open.
    form->btn_lieferscheinClick();
    EXPECT_EQ(UebergebeKunde(akRechnung, k), TUebergabeErgebnis::Abgelehnt);
}

// The pickers of the invoice page work on the editor's shared lists; coming back to the page shows every
// customer and article again, whatever another page left in them.
TEST_P(RechnungsseiteTest, PickersFilterTheSharedListsAndThePageChangeClearsThem) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    ZeigeRe();
    TBelegSeite& s = Re();
    // The unfiltered count is the starting point for all filter checks below, so the test stops if
    // it is wrong.
    ASSERT_EQ(form->qry_kunden->RowCount(), 3);  // the one-time customer is not listed
    s.ed_kundensuche->setText(QStringLiteral("zentr"));
    // The list is filtered as soon as the search text changes; no handler is called for it.
    EXPECT_EQ(form->qry_kunden->RowCount(), 1);
    s.ed_artikelsuche->setText(QStringLiteral("dicht"));
    EXPECT_EQ(form->qry_artikeln->RowCount(), 1);

    // Typing a name into the customer field searches the list with it.
    s.ed_kunde->setText(QStringLiteral("fil"));
    // The typed name replaces the earlier search for zentr, so the one row left is customer 11,
    // Filiale Huber.
    EXPECT_EQ(s.ed_kundensuche->text(), QStringLiteral("fil"));
    EXPECT_EQ(form->qry_kunden->RowCount(), 1);

    // Double-clicks hand the customer over before the header is confirmed, the article after.
    s.gr_kunden->SelectRow(0);
    ReSeite()->gr_kunden_reDblClick();
    EXPECT_EQ(s.ed_kunde->text(), QStringLiteral("11"));
    EXPECT_EQ(s.ed_rechnungsempfaenger->text(), QStringLiteral("20"));
    s.gr_artikeln->SelectRow(0);
    // Before the header is confirmed there is no row to take the article. The same double-click
    // succeeds after the confirmation and hands over A3, the match for dicht.
    prompts->Expect(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    ReSeite()->gr_artikeln_reDblClick();
    ReSeite()->btn_kopfok_stammkunde_reClick();
    ReSeite()->gr_artikeln_reDblClick();
    EXPECT_EQ(rechnung->AsString(QStringLiteral("Artikel")), QStringLiteral("A3"));
    // Once positions are being entered the customer is fixed, so a double-click in the customer
    // list only brings a message.
    prompts->Expect(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!"));
    ReSeite()->gr_kunden_reDblClick();

    // The filters are still set when the page is left. Coming back must clear both search fields
    // and the group choice, and the shared lists must be full again.
    form->btn_lieferscheinClick();
    form->btn_rechnungClick();
    EXPECT_EQ(s.ed_kundensuche->text(), QString());
    EXPECT_EQ(s.ed_artikelsuche->text(), QString());
    EXPECT_EQ(s.ed_kundengruppe->currentData().toInt(), kAlleGruppen);
    EXPECT_EQ(form->qry_kunden->RowCount(), 3);
    EXPECT_EQ(form->qry_artikeln->RowCount(), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Choosing the invoice printer fills its paper and bin lists anew.
TEST_P(RechnungsseiteTest, ChoosingThePrinterRefillsPaperAndBins) {
    RV_REQUIRE_DB(*tdb);
    ZeigeRe();
    TBelegSeite& s = Re();
    // The bin list is emptied first, so an entry found afterwards can only come from the refill.
    s.cb_zufuhr->clear();
    s.cb_zufuhr->setEditText(QStringLiteral("Fach 2"));
    s.cb_drucker->setEditText(QString());  // the default printer
    // Setting the edit text does not emit activated, so the signal of a user's choice is sent by
    // hand.
    s.cb_drucker->activated(0);
    // findText returns -1 when there is no match, so any index from 0 upwards means the entry is
    // there.
    EXPECT_GE(s.cb_zufuhr->findText(QStringLiteral("Default")), 0);
    EXPECT_EQ(s.cb_zufuhr->currentText(), QStringLiteral("Fach 2"));  // the chosen bin stays
}

// The main window's "Rechnungen" commands open the editor on the invoice page.
TEST_P(RechnungsseiteTest, TheRegisteredOpenerShowsTheInvoicePage) {
    RV_REQUIRE_DB(*tdb);
    RegisterDocumentsInstances();
    // The second name is the button whose page the opener must bring to the front.
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_rechnung")));
    // The opener creates the form itself, so the fixture's pointer is set to it; Re() needs that,
    // and TearDown deletes the form through it.
    form = frm_artikelpositionen;
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->nb_1->currentWidget(), Re().seite);
    EXPECT_TRUE(form->btn_rechnung->isChecked());
    EXPECT_TRUE(Re().pnl_kopf->isEnabled());
}

} // namespace

// Runs every test of the fixture once for each dialect listed, here SQLite, with DialectParamName
// supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungsseiteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

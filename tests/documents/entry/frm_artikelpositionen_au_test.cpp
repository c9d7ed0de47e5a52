#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/entry/documents_instances.h"
#include "documents/entry/frm_kopftext.h"
#include "editor_formtest.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>

namespace {

// The editor with the order module's entry table beside the delivery note's (both on the one local table)
// and an order period 20240101 whose last number is 41.
class AuftragsseiteTest : public EditorFormTest {
protected:
    void SetUp() override {
        EditorFormTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 41}});
        Artikel("A4", "Zähler", {{"Preis1", 50.0}, {"HatSeriennummern", 1}});
        auftrag = std::make_unique<TErfassungsTabelle>(baAuftrag, QStringLiteral("tbl_auftragerfassen"));
        TErfassungsTabelle* p = auftrag.get();
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        p->AfterPost = [p](TDataSet&) { p->ZeigeSummen(); };
    }
    void TearDown() override {
        if (form)
            delete form.data();
        auftrag.reset();
        RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, {});
        EditorFormTest::TearDown();
    }

    void KundeAu(const QString& text) {
        AuSeite()->ed_kunde_au->setText(text);
        AuSeite()->ed_kunde_auExit();
    }
    void KopfOkAu(const QString& kunde = QStringLiteral("10")) {
        form->btn_auftragClick();
        KundeAu(kunde);
        AuSeite()->btn_kopfok_stammkunde_auClick();
        ASSERT_TRUE(AuSeite()->pnl_fuss_au->isEnabled());
    }
    void PositionAu(const QString& artikel, const QString& menge) {
        AuSeite()->ed_artikel_au->setText(artikel);
        AuSeite()->ed_artikel_au->textEdited(artikel);
        AuSeite()->ed_artikel_auExit();
        AuSeite()->ed_menge_au->setText(menge);
        AuSeite()->ed_menge_au->textEdited(menge);
        AuSeite()->ed_menge_auExit();
    }

    std::unique_ptr<TErfassungsTabelle> auftrag;
};

TEST_P(AuftragsseiteTest, HeaderRefusesWhatItMustAndConfirmationOpensThePositions) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_auftragClick();
    KundeAu(QStringLiteral("10"));
    EXPECT_EQ(AuSeite()->lbl_strasse_au->text(), QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(AuSeite()->ed_rechnungsempfaenger_au->text(), QStringLiteral("10"));
    prompts->Expect(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
    KundeAu(QStringLiteral("99"));
    // No address of the earlier customer stays beside an unknown number.
    EXPECT_EQ(AuSeite()->ed_kunde_au_name->text(), QStringLiteral("kein Kunde angeführt"));
    EXPECT_EQ(AuSeite()->lbl_strasse_au->text(), QString());
    EXPECT_EQ(AuSeite()->lbl_plz_ort_au->text(), QString());

    KundeAu(QStringLiteral("0"));  // no message: the number of the one-time customer
    EXPECT_EQ(AuSeite()->ed_kunde_au_name->text(), QStringLiteral("kein Kunde angeführt"));
    prompts->Expect(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
    AuSeite()->btn_kopfok_stammkunde_auClick();
    EXPECT_TRUE(AuSeite()->pnl_kopf_au->isEnabled());

    KundeAu(QStringLiteral("11"));
    EXPECT_EQ(AuSeite()->ed_rechnungsempfaenger_au->text(), QStringLiteral("20"));
    TQuery(Db(), QStringLiteral("delete from AuftragsNummern")).ExecSQL();
    prompts->Expect(QStringLiteral("Es wurde keine Auftrag-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine Auftrag Periode."));
    AuSeite()->btn_kopfok_stammkunde_auClick();
    EXPECT_TRUE(AuSeite()->pnl_kopf_au->isEnabled());
    InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 41}});

    Session().UserRights[brAU_Erfassung] = false;
    prompts->Expect(kKeinRechtAuftrag);
    AuSeite()->btn_kopfok_stammkunde_auClick();
    EXPECT_TRUE(AuSeite()->pnl_kopf_au->isEnabled());
    Session().UserRights[brAU_Erfassung] = true;

    // Positions keyed on the delivery-note page are not thrown away without asking.
    auftrag->Oeffnen();
    auftrag->Append();
    auftrag->SetValue(QStringLiteral("Artikel"), QStringLiteral("A2"));
    auftrag->Post();
    prompts->Expect(QStringLiteral("verworfen"), mrNo);
    AuSeite()->btn_kopfok_stammkunde_auClick();
    EXPECT_TRUE(AuSeite()->pnl_kopf_au->isEnabled());
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 1);

    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    AuSeite()->btn_kopfok_stammkunde_auClick();
    EXPECT_FALSE(AuSeite()->pnl_kopf_au->isEnabled());
    EXPECT_TRUE(AuSeite()->pnl_details_au->isEnabled());
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 1);  // one blank row
    EXPECT_EQ(AuSeite()->ed_periode_au->currentText(), QString::number(kPeriode));
    EXPECT_EQ(AuSeite()->ed_auftrag_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(AuSeite()->rg_auswahl_au->ItemIndex(), 0);

    // The customer is fixed now, in the grid and through the master form.
    AuSeite()->gr_kunden_au->SelectRow(0);
    prompts->Expect(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!"));
    AuSeite()->gr_kunden_auDblClick();
    EXPECT_EQ(AuSeite()->ed_kunde_au->text(), QStringLiteral("11"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AuftragsseiteTest, TitleClicksSortAscendingDescendingAscending) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_auftragClick();
    auto klick = [&](int spalte) {
        Q_EMIT AuSeite()->gr_kunden_au->horizontalHeader()->sectionClicked(spalte);
        return form->qry_kunden->Sort();
    };
    EXPECT_EQ(klick(0), QStringLiteral("Kunde  ASC"));
    EXPECT_EQ(klick(1), QStringLiteral("Name_KU  ASC"));
    EXPECT_EQ(klick(1), QStringLiteral("Name_KU DESC"));
    EXPECT_EQ(form->qry_kunden->Value(0, QStringLiteral("Name_KU")).toString(), QStringLiteral("Zentrale AG"));
    EXPECT_EQ(klick(1), QStringLiteral("Name_KU  ASC"));
    EXPECT_EQ(form->qry_kunden->Value(0, QStringLiteral("Name_KU")).toString(), QStringLiteral("Filiale Huber"));
}

TEST_P(AuftragsseiteTest, PositionsAreFoundByWordNamedInTheLanguageAndPricedForTheCustomer) {
    RV_REQUIRE_DB(*tdb);
    RegisterSeriennummernwahl([](const QString& artikel, const QString&) { return artikel == QLatin1String("A4") ? QStringLiteral("SN-7") : QString(); });
    Zeige();
    form->btn_auftragClick();
    AuSeite()->gr_artikeln_au->SelectRow(0);
    prompts->Expect(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    AuSeite()->gr_artikeln_auDblClick();

    form->btn_englisch->setChecked(true);
    form->btn_englischClick();
    KopfOkAu(QStringLiteral("10"));
    PositionAu(QStringLiteral("schraube"), QStringLiteral("1"));  // the one article whose search word starts so
    EXPECT_EQ(auftrag->AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));
    EXPECT_EQ(auftrag->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Screw"));
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Preis")), 9.0);  // level 2 of customer 10
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Rabatt")), 5.0);
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Gesamt")), 8.55);
    EXPECT_EQ(AuSeite()->DBText3->text(), QStringLiteral("KuRa"));

    // A typed price gives way when the quantity changes.
    auftrag->Edit();
    auftrag->SetValue(QStringLiteral("Preis"), 7.0);
    AuSeite()->ed_einzelpreis_auExit();
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Gesamt")), 6.65);
    auftrag->Edit();
    auftrag->SetValue(QStringLiteral("Menge"), 2.0);
    AuSeite()->ed_menge_auExit();
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Preis")), 9.0);

    AuSeite()->BitBtn2Click();
    auftrag->Edit();
    PositionAu(QStringLiteral("A4"), QStringLiteral("1"));
    EXPECT_EQ(auftrag->AsString(QStringLiteral("Seriennummer")), QStringLiteral("SN-7"));
    EXPECT_EQ(auftrag->AsString(QStringLiteral("Text")), QStringLiteral("serial number SN-7"));

    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    AuSeite()->btn_cancel_auClick();
    form->btn_deutsch->setChecked(true);
    form->btn_deutschClick();
    AuSeite()->sw_einmalkunde_au->setChecked(true);
    AuSeite()->ed_einmalkunde_au->setText(QStringLiteral("Max Muster"));
    AuSeite()->btn_kopfok_stammkunde_auClick();
    ASSERT_TRUE(AuSeite()->pnl_details_au->isEnabled());
    PositionAu(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Preis")), 10.0);  // the first price level of no customer
    EXPECT_EQ(auftrag->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Schraube"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AuftragsseiteTest, SaveStoresThePageWithItsOwnNoteAndResetsIt) {
    RV_REQUIRE_DB(*tdb);
    QList<TAusgabeAuftrag> drucke;
    RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [&](const TAusgabeAuftrag& a) {
        drucke << a;
        return true;
    });
    Zeige();
    KopfOkAu(QStringLiteral("10"));
    AuSeite()->ed_hinweis_ls->setText(QStringLiteral("Notiz des Auftrags"));
    LsSeite()->ed_hinweis->setText(QStringLiteral("Notiz eines Lieferscheins"));
    PositionAu(QStringLiteral("A1"), QStringLiteral("3"));
    AuSeite()->BitBtn2Click();
    AuSeite()->BitBtn2Click();
    auftrag->Last();
    auftrag->Edit();
    PositionAu(QStringLiteral("A2"), QStringLiteral("1"));

    AuSeite()->rg_auswahl_au->SetItemIndex(1);
    AuSeite()->rg_auswahl_auClick();
    EXPECT_EQ(AuSeite()->btn_auftragdrucken->text(), QStringLiteral("Speichern [F8]"));
    EXPECT_FALSE(AuSeite()->btn_auftrag_mailen->isEnabled());
    AuSeite()->btn_auftragdruckenClick(AuSeite()->btn_auftragdrucken);
    EXPECT_TRUE(drucke.isEmpty());
    TQuery q(Db(), QStringLiteral("select Position_X, Hinweis, Identifikation, Kunde from Artikelpositionen where Auftrag_nr = 42 "
                                  "order by Position_X"));
    q.Open();
    QList<int> positionen;
    for (; !q.Eof(); q.Next()) {
        positionen << q.AsInteger(QStringLiteral("Position_X"));
        EXPECT_EQ(q.AsString(QStringLiteral("Hinweis")), QStringLiteral("Notiz des Auftrags"));
        EXPECT_EQ(q.AsString(QStringLiteral("Identifikation")), QStringLiteral("AUFTRAG_O_DRUCK"));
    }
    EXPECT_EQ(positionen, (QList<int>{1, 3}));
    EXPECT_TRUE(AuSeite()->pnl_kopf_au->isEnabled());
    EXPECT_FALSE(AuSeite()->pnl_fuss_au->isEnabled());
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Auftrag Nr. 42 gespeichert"));
    EXPECT_EQ(AuSeite()->rg_auswahl_au->ItemIndex(), 0);
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 0);

    // The next order prints; F8 on the entry sheet is the print button.
    KopfOkAu(QStringLiteral("20"));
    PositionAu(QStringLiteral("A3"), QStringLiteral("2"));
    AuSeite()->ed_artikel_au->setFocus();
    QTest::keyClick(AuSeite()->ed_artikel_au, Qt::Key_F8);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_EQ(drucke[0].Nummer, 43);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AuftragsseiteTest, EnglishShowsEnglishTextsOnEveryPageAndTheNextOrderTakesTheEnglishProposals) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_englisch->setChecked(true);
    form->btn_englischClick();
    for (const char* basis : {"ed_subject_au", "me_body_au", "ed_subject_ls", "me_body_ls", "ed_auftragsnummerreport_au",
                              "ed_lieferscheinnummerreport_ls"}) {
        auto* deutsch = form->findChild<QWidget*>(QLatin1String(basis));
        auto* englisch = form->findChild<QWidget*>(QLatin1String(basis) + QStringLiteral("_e"));
        ASSERT_TRUE(deutsch && englisch) << basis;
        EXPECT_TRUE(deutsch->isHidden()) << basis;
        EXPECT_FALSE(englisch->isHidden()) << basis;
    }
    QString betreff, text;
    form->GetMailSubject(baAuftrag, form->GetBelegSprache(), betreff);
    form->GetMailBody(baAuftrag, form->GetBelegSprache(), text);
    EXPECT_EQ(betreff, QStringLiteral("Order of company Velmar KG"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hereby we send you the order."))) << text.toStdString();

    // The settings' text buttons edit the proposal of the chosen language only.
    MitDialog([&] { AuSeite()->btn_kopftextsetzen_auClick(); }, [](QDialog* d) {
        auto* dialog = static_cast<Tfrm_kopftext*>(d);
        dialog->rt_text->setPlainText(QStringLiteral("Dear customer,"));
        dialog->btn_uebergeben->click();
    });
    EXPECT_EQ(form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_au_e"))->toPlainText(), QStringLiteral("Dear customer,"));
    EXPECT_EQ(form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_au"))->toPlainText(), QString());
    form->findChild<QTextEdit*>(QStringLiteral("re_fusstextvorschlag_au_e"))->setPlainText(QStringLiteral("Kind regards"));
    KopfOkAu(QStringLiteral("10"));
    EXPECT_EQ(AuSeite()->re_kopftext_au->toPlainText(), QStringLiteral("Dear customer,"));
    EXPECT_EQ(AuSeite()->re_fusstext_au->toPlainText(), QStringLiteral("Kind regards"));

    // A head-text dialog closed without its hand-over leaves the text.
    MitDialog([&] { AuSeite()->btn_kopftext_auClick(); }, [](QDialog* d) { d->reject(); });
    EXPECT_EQ(AuSeite()->re_kopftext_au->toPlainText(), QStringLiteral("Dear customer,"));
}

TEST_P(AuftragsseiteTest, StoreLookupClosedWithoutARowKeepsTheStoreAndTheOpenerShowsTheOrderPage) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    EXPECT_EQ(form->ed_lagerort->text(), QStringLiteral("-17"));
    LsEinstellungen()->cb_lagerortCloseUp(-1);
    EXPECT_EQ(form->ed_lagerort->text(), QStringLiteral("-17"));
    LsEinstellungen()->cb_lagerortCloseUp(0);
    EXPECT_EQ(form->ed_lagerort->text(), QStringLiteral("-17"));

    // F4 on the delivery-note page empties the barcode field and goes there.
    form->btn_lieferscheinClick();
    form->EnablePositionen(baLieferschein);
    LsSeite()->ed_barcode_ls->setText(QStringLiteral("123"));
    LsSeite()->ed_kunde_ls->setFocus();
    QTest::keyClick(LsSeite()->ed_kunde_ls, Qt::Key_F4);
    EXPECT_EQ(LsSeite()->ed_barcode_ls->text(), QString());
    EXPECT_TRUE(LsSeite()->ed_barcode_ls->hasFocus());
    delete form.data();

    RegisterDocumentsInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_auftrag")));
    form = frm_artikelpositionen;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nb_1->currentWidget()->objectName(), QStringLiteral("Auftrag"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("AUFTRAG ERFASSEN"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AuftragsseiteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

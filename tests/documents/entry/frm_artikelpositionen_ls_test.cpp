#include "core/clock.h"
#include "core/ui/controls.h"
#include "documents/entry/frm_kopftext.h"
#include "documents/entry/frm_leistungszeitraum.h"
#include "documents/rules/positionspreis.h"
#include "editor_formtest.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using LieferscheinseiteTest = EditorFormTest;

TEST_P(LieferscheinseiteTest, CustomerFieldTakesNumbersAndSearchWordsAndSaysWhatItCannotFind) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    Kunde(QStringLiteral("10"));
    EXPECT_EQ(LsSeite()->ed_kunde_ls_name->text(), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(LsSeite()->lbl_strasse->text(), QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(LsSeite()->lbl_plz_ort->text(), QStringLiteral("1010 Wien"));
    EXPECT_EQ(LsSeite()->ed_rechnungsempfaenger_ls->text(), QStringLiteral("10"));
    EXPECT_EQ(LsSeite()->ed_rechnungsempfaenger_ls_name->text(), QStringLiteral("Huber GmbH"));

    Kunde(QStringLiteral("zentr"));  // one customer's search word starts so
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QStringLiteral("20"));
    EXPECT_EQ(LsSeite()->ed_kunde_ls_name->text(), QStringLiteral("Zentrale AG"));

    Kunde(QStringLiteral("11"));
    EXPECT_EQ(LsSeite()->ed_rechnungsempfaenger_ls->text(), QStringLiteral("20"));  // the customer's recipient

    prompts->Expect(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
    Kunde(QStringLiteral("99"));
    EXPECT_EQ(LsSeite()->ed_kunde_ls_name->text(), QStringLiteral("kein Kunde angeführt"));

    Kunde(QStringLiteral("0"));  // no message: the number belongs to the one-time customer
    EXPECT_EQ(LsSeite()->ed_kunde_ls_name->text(), QStringLiteral("kein Kunde angeführt"));

    prompts->Expect(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
    Kunde(QStringLiteral("xyz"));
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QString());
    EXPECT_EQ(LsSeite()->lbl_strasse->text(), QString());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(LieferscheinseiteTest, HeaderConfirmationRefusesWhatItMustAndOpensThePositions) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    Kunde(QStringLiteral("0"));
    prompts->Expect(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_TRUE(LsSeite()->pnl_kopf_ls->isEnabled());

    LsSeite()->sw_einmalkunde->setChecked(true);
    EXPECT_FALSE(LsSeite()->pnl_einmalkunde_ls->isHidden());
    prompts->Expect(QStringLiteral("Name für Einmalkunde eingeben!"));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    LsSeite()->sw_einmalkunde->setChecked(false);

    TQuery(Db(), QStringLiteral("delete from RechnungsNummern")).ExecSQL();
    Kunde(QStringLiteral("10"));
    prompts->Expect(QStringLiteral("Es wurde keine Rechnungsnummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                   "Rechnungsperiode."));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_TRUE(LsSeite()->pnl_kopf_ls->isEnabled());
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 0}});
    TQuery(Db(), QStringLiteral("delete from LieferscheinNummern")).ExecSQL();
    prompts->Expect(QStringLiteral("Es wurde keine LS-Nummernperiode gefunden!"));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    InsertRow(Db(), QStringLiteral("LieferscheinNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_LS_Nummer", 0}});
    EXPECT_EQ(prompts->Remaining(), 0);

    // The proposals of the document language become the note's head and foot text.
    form->btn_englischClick();
    form->btn_englisch->setChecked(true);
    form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_li_e"))->setPlainText(QStringLiteral("Dear customer,"));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_FALSE(LsSeite()->pnl_kopf_ls->isEnabled());
    EXPECT_TRUE(LsSeite()->pnl_details_ls->isEnabled());
    EXPECT_TRUE(LsSeite()->pnl_fuss_ls->isEnabled());
    EXPECT_EQ(LsSeite()->ed_periode_ls->currentText(), QString::number(kPeriode));
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(LsSeite()->re_kopftext_li->toPlainText(), QStringLiteral("Dear customer,"));
    EXPECT_EQ(tabelle->RecordCount(), 1);  // one blank row

    // Saving at once: nothing to save, and no number is drawn.
    prompts->Expect(QStringLiteral("keine gültigen Artikelpositionen zu speichern!"));
    LsSeite()->btn_lieferscheindruckenClick(LsSeite()->btn_lieferscheindrucken);
    EXPECT_EQ(LetzteNummer(), 0);
    EXPECT_EQ(prompts->Remaining(), 0);

    // Positions open: the customer cannot change by the list or the customer master.
    prompts->Expect(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!"));
    TKundeUebergabe k;
    k.Kunde = 20;
    EXPECT_FALSE(form->UebernimmKunde(akLieferschein, k));
}

// A customer whose documents are in another language than the one chosen: the confirmation asks, and Yes
// switches the editor's texts to the customer's language.
TEST_P(LieferscheinseiteTest, HeaderConfirmationOffersTheCustomersLanguage) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update Kundenstamm set Uebersetzung = 1 where Kunde = 10")).ExecSQL();
    Session().WarnLanguageMismatch = true;
    Zeige();
    Kunde(QStringLiteral("10"));
    prompts->Expect(QStringLiteral("Die Übersetzung für diesen Kunden ist auf Englisch eingestellt"), mrYes);
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(form->btn_englisch->isChecked());
    EXPECT_EQ(form->GetBelegSprache(), 1);
    EXPECT_FALSE(LsSeite()->pnl_kopf_ls->isEnabled());
}

TEST_P(LieferscheinseiteTest, PositionsArePricedForTheCustomerTheRecipientOrTheOneTimeCustomer) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk(QStringLiteral("10"));
    Position(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_EQ(tabelle->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Schraube"));
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Einheit")), QStringLiteral("Stk"));
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 9.0);  // level 2
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Rabatt")), 5.0);
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Info")), QStringLiteral("KuRa"));
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Gesamt")), 8.55);
    EXPECT_EQ(tabelle->State(), dsBrowse);  // the quantity exit posted the row
    EXPECT_EQ(LsSeite()->DBText1->text(), QStringLiteral("KuRa"));
    EXPECT_EQ(LsSeite()->lbl_gesamtnetto_l->text(), QStringLiteral("8,55 EUR"));
    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    LsSeite()->btn_cancel_lsClick();

    // the recipient's prices with the statistics on the recipient
    Session().StatistikAufRechnungsempfaenger = true;
    KopfOk(QStringLiteral("11"));
    Position(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 8.0);  // level 3 of customer 20
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Rabatt")), 10.0);
    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    LsSeite()->btn_cancel_lsClick();
    Session().StatistikAufRechnungsempfaenger = false;

    // a one-time customer: first level after the break, no customer discount
    LsSeite()->sw_einmalkunde->setChecked(true);
    LsSeite()->ed_einmalkunde_ls->setText(QStringLiteral("Laufkunde"));
    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    Position(QStringLiteral("schr"), QStringLiteral("12"));  // found by its search word
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 9.0);
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Rabatt")), 0.0);
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Info")), QString());
}

// A typed price holds until the quantity is left again: the quantity prices the row anew, as on every page.
TEST_P(LieferscheinseiteTest, AQuantityChangePricesTheRowAnewOverATypedPrice) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    Position(QStringLiteral("A1"), QStringLiteral("1"));
    // the user types a price and leaves the field
    LsSeite()->ed_einzelpreis_ls->setEditText(QStringLiteral("7,50"));
    LsSeite()->ed_einzelpreis_ls->lineEdit()->textEdited(QStringLiteral("7,50"));
    LsSeite()->ed_einzelpreis_lsExit();
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 7.5);
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Info")), QStringLiteral("KuRaPM"));
    // now twelve pieces: the price of the quantity break replaces the typed one, and its mark goes
    LsSeite()->ed_menge_ls->setText(QStringLiteral("12"));
    LsSeite()->ed_menge_ls->textEdited(QStringLiteral("12"));
    LsSeite()->ed_menge_lsExit();
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 8.1);
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Gesamt")), 92.34);
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Info")), QStringLiteral("KuRa"));

    // a row whose price the program chose follows the break
    LsSeite()->btn_plus_lsClick();
    Position(QStringLiteral("A1"), QStringLiteral("1"));
    LsSeite()->ed_menge_ls->textEdited(QStringLiteral("12"));
    LsSeite()->ed_menge_lsExit();
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 8.1);

    // another article drops the mark: its price is the program's again
    tabelle->First();
    LsSeite()->ed_artikel_ls->setText(QStringLiteral("A2"));
    LsSeite()->ed_artikel_ls->textEdited(QStringLiteral("A2"));
    LsSeite()->ed_artikel_lsExit();
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Preis")), 5.0);
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Info")), QString());
}

TEST_P(LieferscheinseiteTest, UnknownArticlesAndBlankRowsAreNeverStored) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    prompts->Expect(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    LsSeite()->ed_artikel_ls->textEdited(QStringLiteral("ZZ"));
    LsSeite()->ed_artikel_ls->setText(QStringLiteral("ZZ"));
    LsSeite()->ed_artikel_lsExit();
    EXPECT_EQ(prompts->Remaining(), 0);
    // leaving the panel with a blank article drops the untouched row being keyed
    LsSeite()->ed_artikel_ls->setText(QString());
    LsSeite()->ed_artikel_ls->textEdited(QString());
    LsSeite()->pnl_details_lsExit();
    EXPECT_EQ(tabelle->State(), dsBrowse);
}

// Positions never vanish without the user's word: a second showing asks to go on, a new header asks before
// the rows are discarded.
TEST_P(LieferscheinseiteTest, KeyedPositionsAreNotDiscardedWithoutAsking) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    Position(QStringLiteral("A1"), QStringLiteral("2"));
    form->hide();
    prompts->Expect(QStringLiteral("Soll die begonnene Erfassung fortgesetzt werden?"), mrYes);
    Zeige();
    EXPECT_TRUE(LsSeite()->pnl_fuss_ls->isEnabled());
    EXPECT_FALSE(LsSeite()->pnl_kopf_ls->isEnabled());
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QStringLiteral("10"));

    form->hide();
    prompts->Expect(QStringLiteral("Soll die begonnene Erfassung fortgesetzt werden?"), mrNo);
    Zeige();
    EXPECT_TRUE(LsSeite()->pnl_kopf_ls->isEnabled());
    EXPECT_TRUE(tabelle->PositionenVorhanden());  // still there

    prompts->Expect(QStringLiteral("Sollen diese Positionen verworfen werden?"), mrNo);
    Kunde(QStringLiteral("10"));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_TRUE(LsSeite()->pnl_kopf_ls->isEnabled());
    EXPECT_TRUE(tabelle->PositionenVorhanden());

    prompts->Expect(QStringLiteral("Sollen diese Positionen verworfen werden?"), mrYes);
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_FALSE(tabelle->PositionenVorhanden());
    EXPECT_EQ(tabelle->RecordCount(), 1);

    // Offer rows taken into a delivery note are kept without a question.
    LsSeite()->btn_cancel_lsClick();
    tabelle->Oeffnen();
    tabelle->Append();
    tabelle->SetValue(QStringLiteral("Artikel"), QStringLiteral("A3"));
    tabelle->Post();
    LsSeite()->lbl_modus_ls->setText(kModusAusAngebot);
    Kunde(QStringLiteral("10"));
    LsSeite()->ed_rechnungsempfaenger_ls->setText(QStringLiteral("10"));
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_TRUE(tabelle->PositionenVorhanden());
}

TEST_P(LieferscheinseiteTest, ASaveWhoseOutputFailsKeepsThePageAndItsRows) {
    RV_REQUIRE_DB(*tdb);
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [](const TAusgabeAuftrag&) -> bool {
        throw ETestException(QStringLiteral("Drucker nicht bereit"));
    });
    Zeige();
    KopfOk();
    Position(QStringLiteral("A1"), QStringLiteral("2"));
    prompts->Expect(QStringLiteral("Transaktion wurde zurückgesetzt."));
    LsSeite()->btn_lieferscheindruckenClick(LsSeite()->btn_lieferscheindrucken);
    EXPECT_TRUE(LsSeite()->pnl_fuss_ls->isEnabled());
    EXPECT_TRUE(tabelle->PositionenVorhanden());
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion wurde zurückgesetzt"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 0);

    // with a working printer the same rows are saved, the page starts anew and the scratch table is empty
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [](const TAusgabeAuftrag&) { return true; });
    LsSeite()->btn_lieferscheindruckenClick(LsSeite()->btn_lieferscheindrucken);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_TRUE(LsSeite()->pnl_kopf_ls->isEnabled());
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QString());
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Lieferschein Nr. 1 gespeichert"));
    EXPECT_EQ(CountRows(LocalDb(), QStringLiteral("Artikelpositionen")), 0);
}

TEST_P(LieferscheinseiteTest, OutputsThisBuildLacksAreRefusedBeforeAnythingIsStored) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    Position(QStringLiteral("A1"), QStringLiteral("2"));
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    LsSeite()->btn_lieferscheindruckenClick(LsSeite()->btn_lieferscheindrucken);
    // a hand note needs no output
    LsSeite()->rg_auswahl_ls->SetItemIndex(2);
    LsSeite()->rg_auswahl_lsClick();
    EXPECT_EQ(LsSeite()->btn_lieferscheindrucken->text(), QStringLiteral("Speichern [F8]"));
    EXPECT_FALSE(LsSeite()->btn_lieferschein_mailen->isEnabled());
    LsSeite()->btn_lieferscheindruckenClick(LsSeite()->btn_lieferscheindrucken);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_EQ(LsSeite()->btn_lieferscheindrucken->text(), QStringLiteral("Drucken [F8]"));  // reset to item 0
}

TEST_P(LieferscheinseiteTest, OutputChoiceShowsServicePeriodAndPaymentSlipForTheInvoiceChoices) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    ReSeite()->cb_zahlschein_aktivieren->setChecked(true);
    struct Fall {
        int auswahl;
        bool zeitraum, zahlschein;
    } faelle[] = {{0, false, false}, {1, true, true}, {2, false, false}, {3, true, true}};
    for (const Fall& f : faelle) {
        LsSeite()->rg_auswahl_ls->SetItemIndex(f.auswahl);
        LsSeite()->rg_auswahl_lsClick();
        EXPECT_EQ(!LsSeite()->ed_leistungszeitraum_ls->isHidden(), f.zeitraum) << f.auswahl;
        EXPECT_EQ(!LsSeite()->sw_zahlschein->isHidden(), f.zahlschein) << f.auswahl;
    }
    ReSeite()->cb_zahlschein_aktivieren->setChecked(false);
    LsSeite()->rg_auswahl_lsClick();
    EXPECT_TRUE(LsSeite()->sw_zahlschein->isHidden());
}

TEST_P(LieferscheinseiteTest, HandOverFromTheMastersOnlyWhileThePageCanTakeIt) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    TArtikelUebergabe a{QStringLiteral("A2"), QStringLiteral("Mutter")};
    prompts->Expect(QStringLiteral("Zuerst Kopfdaten OK Knopf anklicken."));
    EXPECT_FALSE(form->UebernimmArtikel(baLieferschein, a));

    TKundeUebergabe k;
    k.Kunde = 20;
    k.Name = QStringLiteral("Zentrale AG");
    k.Strasse = QStringLiteral("Ring 1");
    k.Ort = QStringLiteral("8010 Graz");
    EXPECT_TRUE(form->UebernimmKunde(akLieferschein, k));
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QStringLiteral("20"));
    EXPECT_EQ(LsSeite()->lbl_plz_ort->text(), QStringLiteral("8010 Graz"));
    // leaving the customer field completes it: the customer's own recipient
    LsSeite()->ed_rechnungsempfaenger_ls->setFocus();
    EXPECT_EQ(LsSeite()->ed_rechnungsempfaenger_ls->text(), QStringLiteral("20"));
    k.Kunde = 10;
    EXPECT_TRUE(form->UebernimmKunde(akLieferscheinEmpfaenger, k));
    EXPECT_EQ(LsSeite()->ed_rechnungsempfaenger_ls->text(), QStringLiteral("10"));
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QStringLiteral("20"));
    EXPECT_FALSE(form->UebernimmKunde(akAuftrag, k));  // another page is not shown

    LsSeite()->btn_kopfok_stammkunde_lsClick();
    ASSERT_TRUE(LsSeite()->pnl_fuss_ls->isEnabled());
    EXPECT_TRUE(form->UebernimmArtikel(baLieferschein, a));
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Artikel")), QStringLiteral("A2"));
    EXPECT_EQ(LsSeite()->ed_artikel_ls->text(), QStringLiteral("A2"));
    LsSeite()->pc_erfassung->setCurrentWidget(LsSeite()->ts_einstellungen_ls);
    EXPECT_FALSE(form->UebernimmArtikel(baLieferschein, a));
}

TEST_P(LieferscheinseiteTest, AChangedNoteKeepsItsNumberAndBringsItsTextsBack) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    for (const char* artikel : {"A1", "A2"}) {
        tabelle->Oeffnen();
        tabelle->Append();
        tabelle->SetValue(QStringLiteral("Artikel"), QLatin1String(artikel));
        tabelle->SetValue(QStringLiteral("Kopftext"), QStringLiteral("Kopf der Nummer 7"));
        tabelle->SetValue(QStringLiteral("Fusstext"), QStringLiteral("Fuss der Nummer 7"));
        tabelle->Post();
    }
    LsSeite()->lbl_modus_ls->setText(kModusAenderung);
    LsSeite()->ed_lieferschein_nummer->setEditText(QStringLiteral("7"));
    Kunde(QStringLiteral("10"));
    LsSeite()->ed_rechnungsempfaenger_ls->setText(QStringLiteral("10"));  // a change keeps the stored recipient
    LsSeite()->btn_kopfok_stammkunde_lsClick();
    EXPECT_FALSE(LsSeite()->ed_lieferschein_nummer->isEnabled());
    EXPECT_FALSE(LsSeite()->ed_periode_ls->isEnabled());
    EXPECT_EQ(LsSeite()->re_kopftext_li->toPlainText(), QStringLiteral("Kopf der Nummer 7"));
    EXPECT_EQ(LsSeite()->re_fusstext_li->toPlainText(), QStringLiteral("Fuss der Nummer 7"));
    EXPECT_EQ(tabelle->RecordCount(), 3);  // the two rows and a blank one
}

TEST_P(LieferscheinseiteTest, HeadTextDialogAndServicePeriodDialogHandTheirResultBack) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    Zeige();
    LsSeite()->re_kopftext_li->setPlainText(QStringLiteral("alt"));
    // "Schliessen" keeps the caller's text, also when the memo was changed
    MitDialog([&] { LsSeite()->btn_kopftext_liClick(); },
              [](QDialog* d) {
                  auto* k = qobject_cast<Tfrm_kopftext*>(d);
                  ASSERT_TRUE(k);
                  EXPECT_EQ(k->windowTitle(), QStringLiteral("Kopftext erstellen"));
                  EXPECT_EQ(k->btn_uebergeben->text(), QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
                  EXPECT_EQ(k->rt_text->toPlainText(), QStringLiteral("alt"));
                  k->rt_text->setPlainText(QStringLiteral("neu"));
                  k->btn_close->click();
              });
    EXPECT_EQ(LsSeite()->re_kopftext_li->toPlainText(), QStringLiteral("alt"));
    MitDialog([&] { LsSeite()->btn_fusstext_liClick(); },
              [](QDialog* d) {
                  auto* k = qobject_cast<Tfrm_kopftext*>(d);
                  k->rt_text->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
                  k->btn_uebergeben->click();
              });
    EXPECT_EQ(LsSeite()->re_fusstext_li->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(Session().DialogTextLines, (QStringList{QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")}));
    // an empty memo hands over an empty text
    MitDialog([&] { LsSeite()->btn_fusstext_liClick(); },
              [](QDialog* d) {
                  auto* k = qobject_cast<Tfrm_kopftext*>(d);
                  k->rt_text->clear();
                  k->btn_uebergeben->click();
              });
    EXPECT_EQ(LsSeite()->re_fusstext_li->toPlainText(), QString());

    MitDialog([&] { LsSeite()->ed_leistungszeitraum_lsButtonClick(); },
              [](QDialog* d) { qobject_cast<Tfrm_leistungszeitraum*>(d)->btn_uebergeben->click(); });
    EXPECT_EQ(LsSeite()->ed_leistungszeitraum_ls->text(), QStringLiteral("05.03.2024-05.03.2024"));
    MitDialog([&] { LsSeite()->ed_leistungszeitraum_lsButtonClick(); },
              [](QDialog* d) { qobject_cast<Tfrm_leistungszeitraum*>(d)->BitBtn1->click(); });
    EXPECT_EQ(LsSeite()->ed_leistungszeitraum_ls->text(), QString());
    LsSeite()->ed_leistungszeitraum_ls->setText(QStringLiteral("März"));
    MitDialog([&] { LsSeite()->ed_leistungszeitraum_lsButtonClick(); }, [](QDialog* d) { d->close(); });
    EXPECT_EQ(LsSeite()->ed_leistungszeitraum_ls->text(), QString());  // the caller emptied the hand-back first
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LieferscheinseiteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

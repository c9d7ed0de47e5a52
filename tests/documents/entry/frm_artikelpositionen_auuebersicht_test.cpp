#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/auftragsuebersicht.h"
#include "editor_formtest.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The order overview of the editor on 01.09.2024: order 1 of customer 10 (two rows), order 2 of a one-time
// customer, order 3 of customer 20 dated 181 days back.
class AuftragsUebersichtFormTest : public EditorFormTest {
protected:
    static QDateTime Heute() { return QDateTime(QDate(2024, 9, 1), QTime(12, 0)); }

    void SetUp() override {
        EditorFormTest::SetUp();
        uhr = std::make_unique<FixedClock>(Heute());
        if (!tdb->Available())
            return;
        Session().CurrentFirma = 1;
        auftrag = std::make_unique<TErfassungsTabelle>(baAuftrag, QStringLiteral("tbl_auftragerfassen"));
        TErfassungsTabelle* p = auftrag.get();
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        const QDateTime tag(QDate(2024, 8, 20), QTime(10, 0));
        Position(1, 1, "A1", {{"Menge", 3.0}, {"Preis", 9.0}, {"Rabatt", 5.0}, {"Auftragsdatum", tag}, {"Hinweis", "eilig"}});
        Position(1, 2, "A2", {{"Menge", 2.0}, {"Preis", 5.0}, {"Auftragsdatum", tag}});
        Position(2, 1, "A3", {{"Kunde", 0}, {"Rechnungsempfaenger", 0}, {"Name_EKU", "Anton Bauer"}, {"Strasse_Hnr_EKU", "Weg 1"},
                              {"PLZ_EKU", "4020"}, {"Ort_EKU", "Linz"}, {"Lieferadresse_EKU", "Hof 2"}, {"Auftragsdatum", tag}});
        Position(3, 1, "A1", {{"Kunde", 20}, {"Rechnungsempfaenger", 20}, {"Auftragsdatum", QDateTime(Heute().date().addDays(-181), QTime(9, 0))}});
    }
    void TearDown() override {
        if (form)
            delete form.data();
        auftrag.reset();
        RegisterAuftragOpener(QStringLiteral("Tfrm_ls_erstellen"), {});
        RegisterAuftragOpener(QStringLiteral("Tfrm_ls_re_zu_auftrag"), {});
        RegisterBestellungAusAuftrag({});
        RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, {});
        uhr.reset();
        EditorFormTest::TearDown();
    }

    void Position(int nummer, int pos, const char* artikel, QVariantMap extra) {
        QVariantMap row{{"ID_Artikelpositionen", ++m_id}, {"Firma", 1}, {"Periode_au", kPeriode}, {"Auftrag_nr", nummer},
                        {"Position_X", pos}, {"Kunde", 10}, {"Rechnungsempfaenger", 10}, {"Status", 0},
                        {"Artikel", QString::fromLatin1(artikel)}, {"Rabatt", 0.0}, {"Benutzer", "tester"}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(Db(), QStringLiteral("Artikelpositionen"), row);
    }
    int Zeilen(const QString& bedingung) {
        TQuery q(Db(), QStringLiteral("select count(*) as n from Artikelpositionen where ") + bedingung);
        q.Open();
        return q.AsInteger(QStringLiteral("n"));
    }
    // The editor on the order overview.
    void Uebersicht() {
        Zeige();
        form->btn_auftragClick();
        AuSeite()->pc_auftraege->setCurrentWidget(AuSeite()->ts_uebersicht_au);
    }
    QList<int> Nummern() {
        QList<int> out;
        for (int r = 0; r < AuUebersicht()->qry_auftraege_uebersicht->RowCount(); ++r)
            out << AuUebersicht()->qry_auftraege_uebersicht->Value(r, QStringLiteral("Auftrag_nr")).toInt();
        return out;
    }
    void Waehle(int nummer) {
        const int row = AuUebersicht()->qry_auftraege_uebersicht->RowOfValue(QStringLiteral("Auftrag_nr"), nummer);
        ASSERT_GE(row, 0);
        AuUebersicht()->gr_auftraege->SelectRow(row);
    }

    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<TErfassungsTabelle> auftrag;
    int m_id = 0;
};

TEST_P(AuftragsUebersichtFormTest, DisplayFilterHidesOldOrdersAndTheDoneMarkDisablesChange) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    // The page opens on the recent orders; an order 181 days old is not among them.
    EXPECT_EQ(AuUebersicht()->rg_anzeige_au->ItemIndex(), 1);
    EXPECT_EQ(Nummern(), (QList<int>{2, 1}));
    AuUebersicht()->rg_anzeige_au->SetItemIndex(0);
    AuUebersicht()->rg_anzeige_auClick();
    EXPECT_EQ(Nummern(), (QList<int>{3, 2, 1}));
    EXPECT_FALSE(AuUebersicht()->btn_schlussrechnung->isVisibleTo(form));

    Waehle(1);
    EXPECT_TRUE(AuUebersicht()->btn_Auftrag_Aendern->isEnabled());
    const int zeile = AuUebersicht()->gr_auftraege->CurrentRow();
    EXPECT_FALSE(AuUebersicht()->qry_auftraege_uebersicht->data(AuUebersicht()->qry_auftraege_uebersicht->index(zeile, 0), Qt::DecorationRole).isValid());
    AuUebersicht()->btn_auftragfertigClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 1 and Status = 1")), 2);
    // Back on the same order, now marked and no longer open for change.
    EXPECT_EQ(AuUebersicht()->qry_auftraege_uebersicht->Value(AuUebersicht()->gr_auftraege->CurrentRow(), QStringLiteral("Auftrag_nr")).toInt(), 1);
    EXPECT_FALSE(AuUebersicht()->btn_Auftrag_Aendern->isEnabled());
    EXPECT_TRUE(AuUebersicht()->qry_auftraege_uebersicht->data(AuUebersicht()->qry_auftraege_uebersicht->index(AuUebersicht()->gr_auftraege->CurrentRow(), 0),
                                                      Qt::DecorationRole)
                    .isValid());
    Waehle(2);
    EXPECT_TRUE(AuUebersicht()->btn_Auftrag_Aendern->isEnabled());

    // A click on the name title sorts by the joined names; the marker column does not sort.
    AuUebersicht()->gr_auftraege->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(AuUebersicht()->qry_auftraege_uebersicht->Sort(), QStringLiteral("KANU  ASC"));
    EXPECT_EQ(Nummern(), (QList<int>{2, 1, 3}));
    AuUebersicht()->gr_auftraege->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(AuUebersicht()->qry_auftraege_uebersicht->Sort(), QStringLiteral("KANU  ASC"));
}

TEST_P(AuftragsUebersichtFormTest, UserFilterShowsTheChosenUsersOrders) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Rechte"), {{"Benutzer", "tester"}, {"Type", "Benutzer"}});
    InsertRow(Db(), QStringLiteral("Rechte"), {{"Benutzer", "bert"}, {"Type", "Benutzer"}});
    Position(4, 1, "A1", {{"Benutzer", "bert"}, {"Auftragsdatum", Heute()}});
    Zeige();
    AuUebersicht()->cb_nachanmeldungfiltern->setChecked(true);
    form->FormShow();
    EXPECT_FALSE(AuUebersicht()->pnl_benutzerfilter->isHidden());
    EXPECT_EQ(AuUebersicht()->pnl_benutzerfilter->parentWidget(), AuSeite()->ts_uebersicht_au);
    EXPECT_EQ(AuUebersicht()->ed_benutzerfilter->currentText(), QStringLiteral("tester"));
    form->btn_auftragClick();
    AuSeite()->pc_auftraege->setCurrentWidget(AuSeite()->ts_uebersicht_au);
    EXPECT_EQ(Nummern(), (QList<int>{2, 1}));
    AuUebersicht()->ed_benutzerfilter->setCurrentText(QStringLiteral("bert"));
    AuUebersicht()->ed_benutzerfilterCloseUp();
    EXPECT_EQ(Nummern(), (QList<int>{4}));
    AuUebersicht()->ed_benutzerfilter->setCurrentText(QStringLiteral(" Alle Benutzer"));
    AuUebersicht()->ed_benutzerfilterCloseUp();
    EXPECT_EQ(Nummern(), (QList<int>{4, 2, 1}));
}

TEST_P(AuftragsUebersichtFormTest, DeleteNeedsTheRightAsksAndRemovesTheOrder) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    Waehle(1);
    Session().UserRights[brAU_Loeschen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Aufträge zu löschen!"));
    AuUebersicht()->btn_AuftragloeschenClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 1")), 2);

    Session().UserRights[brAU_Loeschen] = true;
    prompts->Expect(QStringLiteral("Auftrag wirklich löschen ?"), mrNo);
    AuUebersicht()->btn_AuftragloeschenClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 1")), 2);

    prompts->Expect(QStringLiteral("Auftrag wirklich löschen ?"), mrYes);
    prompts->Expect(QStringLiteral("Auftrag wurde gelöscht."));
    AuUebersicht()->btn_AuftragloeschenClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 1")), 0);
    EXPECT_EQ(Nummern(), (QList<int>{2}));

    // A note made from order 2 keeps the order: the delete is refused before the question.
    Position(0, 1, "A3", {{"Periode_au", 0}, {"Periode_au_merken", kPeriode}, {"Auftrag_nr_merken", 2}, {"Lieferschein_nr", 4},
                          {"Status", 40}});
    Waehle(2);
    prompts->Expect(kAuftragHatBelege);
    AuUebersicht()->btn_AuftragloeschenClick();
    EXPECT_EQ(Zeilen(QStringLiteral("Auftrag_nr = 2")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AuftragsUebersichtFormTest, ChangeBringsTheOrderBackIntoTheEntrySheet) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    Waehle(1);
    prompts->Expect(QStringLiteral("Auftrag 1 ändern ?"), mrYes);
    AuUebersicht()->btn_Auftrag_AendernClick();
    EXPECT_EQ(AuSeite()->lbl_modus_au->text(), kModusAuftragAenderung);
    EXPECT_EQ(AuSeite()->pc_auftraege->currentWidget(), AuSeite()->ts_auftrag);
    EXPECT_EQ(AuSeite()->ed_kunde_au->text(), QStringLiteral("10"));
    EXPECT_EQ(AuSeite()->ed_kunde_au_name->text(), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(AuSeite()->lbl_plz_ort_au->text(), QStringLiteral(" 1010  Wien "));
    EXPECT_EQ(AuSeite()->ed_auftrag_nummer->currentText(), QStringLiteral("1"));
    EXPECT_EQ(AuSeite()->ed_periode_au->currentText(), QString::number(kPeriode));
    EXPECT_EQ(AuSeite()->ed_datum_au->date(), QDate(2024, 8, 20));
    EXPECT_EQ(AuSeite()->ed_hinweis_ls->text(), QStringLiteral("eilig"));  // a later row without a note keeps it
    auftrag->First();
    ASSERT_EQ(auftrag->RecordCount(), 2);
    EXPECT_EQ(auftrag->AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(auftrag->AsFloat(QStringLiteral("Gesamt")), 25.65);  // 3 x 9 less 5 %
    EXPECT_EQ(auftrag->AsString(QStringLiteral("Einheit")), QStringLiteral("Stk"));
    TQuery log(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    EXPECT_EQ(log.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Auftrag 1;Periode 20240101 wurde geändert"));

    // A one-time customer's order brings its address back and the panel on.
    AuSeite()->pc_auftraege->setCurrentWidget(AuSeite()->ts_uebersicht_au);
    Waehle(2);
    prompts->Expect(QStringLiteral("Auftrag 2 ändern ?"), mrYes);
    AuUebersicht()->btn_Auftrag_AendernClick();
    EXPECT_TRUE(AuSeite()->sw_einmalkunde_au->isChecked());
    EXPECT_FALSE(AuSeite()->pnl_einmalkunde_au->isHidden());
    EXPECT_EQ(AuSeite()->ed_einmalkunde_au->text(), QStringLiteral("Anton Bauer"));
    EXPECT_EQ(AuSeite()->me_lieferadresse_au->toPlainText(), QStringLiteral("Hof 2"));
    EXPECT_EQ(auftrag->RecordCount(), 1);
}

TEST_P(AuftragsUebersichtFormTest, FulfilmentAndDocumentFormsOpenThroughTheirOpenersAndSayWhenMissing) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    Waehle(1);
    struct Fall {
        QPushButton* knopf;
        const char* form;
        TAuftragZiel ziel;
    };
    const QList<Fall> faelle{{AuUebersicht()->btn_Lieferschein_erstellen_au, "Tfrm_ls_erstellen", azLieferschein},
                             {AuUebersicht()->btn_Rechnung_erstellen_au, "Tfrm_ls_erstellen", azRechnung},
                             {AuUebersicht()->btn_ls_re_zuauftrag, "Tfrm_ls_re_zu_auftrag", azLieferschein}};
    for (const Fall& f : faelle) {
        prompts->Expect(QStringLiteral("noch nicht verfügbar"));
        f.knopf->click();
        QList<TAuftragAufruf> aufrufe;
        RegisterAuftragOpener(QString::fromLatin1(f.form), [&](const TAuftragAufruf& a) {
            aufrufe << a;
            // What the form did shows when the overview is read again.
            TQuery q(Db(), QStringLiteral("update Artikelpositionen set Status = 1 where Auftrag_nr = 1"));
            q.ExecSQL();
        });
        f.knopf->click();
        ASSERT_EQ(aufrufe.size(), 1) << f.form;
        EXPECT_EQ(aufrufe[0].Firma, 1);
        EXPECT_EQ(aufrufe[0].Periode, kPeriode);
        EXPECT_EQ(aufrufe[0].Nummer, 1);
        EXPECT_EQ(aufrufe[0].Ziel, f.ziel);
        RegisterAuftragOpener(QString::fromLatin1(f.form), {});
        TQuery zurueck(Db(), QStringLiteral("update Artikelpositionen set Status = 0 where Auftrag_nr = 1"));
        zurueck.ExecSQL();
    }
    // The fulfilment reloads the list at the same order.
    RegisterAuftragOpener(QStringLiteral("Tfrm_ls_erstellen"), [&](const TAuftragAufruf&) {
        TQuery q(Db(), QStringLiteral("update Artikelpositionen set Status = 1 where Auftrag_nr = 1"));
        q.ExecSQL();
    });
    AuUebersicht()->btn_Lieferschein_erstellen_auClick();
    EXPECT_EQ(AuUebersicht()->qry_auftraege_uebersicht->Value(AuUebersicht()->gr_auftraege->CurrentRow(), QStringLiteral("Auftrag_nr")).toInt(), 1);
    EXPECT_FALSE(AuUebersicht()->btn_Auftrag_Aendern->isEnabled());
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AuftragsUebersichtFormTest, PurchaseOrderGoesToThePurchasingPageWithPurchasePrices) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    Waehle(1);
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    AuUebersicht()->btn_bestellunggenerierenClick();
    QList<TBestellungAusAuftrag> erhalten;
    RegisterBestellungAusAuftrag([&](const TBestellungAusAuftrag& b) { erhalten << b; });
    prompts->Expect(QStringLiteral("Bestellung aus Auftrag 1 erstellen?"), mrNo);
    AuUebersicht()->btn_bestellunggenerierenClick();
    EXPECT_TRUE(erhalten.isEmpty());
    prompts->Expect(QStringLiteral("Bestellung aus Auftrag 1 erstellen?"), mrYes);
    AuUebersicht()->btn_bestellunggenerierenClick();
    ASSERT_EQ(erhalten.size(), 1);
    ASSERT_EQ(erhalten[0].Positionen.size(), 2);
    EXPECT_DOUBLE_EQ(erhalten[0].Positionen[0].Preis, 4.0);   // A1's purchase price, not the 9 the customer pays
    EXPECT_DOUBLE_EQ(erhalten[0].Positionen[0].Gesamt, 12.0);
}

TEST_P(AuftragsUebersichtFormTest, PreviewGoesToTheOrderRoutineWithThePagesPrinter) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    Waehle(2);
    QList<TAusgabeAuftrag> ausgaben;
    bool vorhanden = true;
    RegisterAusgabe(TAusgabeRoutine::PrintAuftrag, [&](const TAusgabeAuftrag& a) {
        ausgaben << a;
        return vorhanden;
    });
    AuSeite()->ed_anzahl_au->setValue(3);
    AuUebersicht()->btn_vorschau_auClick();
    AuUebersicht()->btn_druck_auClick();
    ASSERT_EQ(ausgaben.size(), 2);
    EXPECT_EQ(ausgaben[0].Nummer, 2);
    EXPECT_EQ(ausgaben[0].Periode, kPeriode);
    EXPECT_TRUE(ausgaben[0].AufBildschirm);
    EXPECT_FALSE(ausgaben[1].AufBildschirm);
    EXPECT_TRUE(ausgaben[1].Drucken);
    EXPECT_EQ(ausgaben[1].Kopien, 3);
    vorhanden = false;  // deleted meanwhile at another workstation
    prompts->Expect(QStringLiteral("keine Daten für Auftrag gefunden"));
    AuUebersicht()->btn_druck_auClick();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AuftragsUebersichtFormTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "documents/entry/documents_instances.h"
#include "documents/entry/frm_artikelpositionen_details.h"
#include "documents/entry/frm_rechnungerstellen.h"
#include "documents/entry/frm_schlussrechnung.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/rules/editor_testdaten.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

using BelegdialogeTest = EditorDbTest;

// Shows the dialog modally and runs `handeln` while it is open.
void Modal(QDialog* d, const std::function<void()>& handeln) {
    QTimer::singleShot(0, handeln);
    d->exec();
}

TEST_P(BelegdialogeTest, CreateInvoiceDialogNeedsVatRatesForTheDateAndHandsBackItsChoice) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    Session().SelectedDate = QDate();
    Session().KeyboardText.clear();
    Session().DialogCancelled = true;
    QPointer<Tfrm_rechnungerstellen> d = new Tfrm_rechnungerstellen();
    prompts->Expect(QStringLiteral("MWST existiert nicht!\r\rÜberprüfen Sie in den Firmenstammdaten ob\reine MWST hinterlegt ist "
                                   "die für dieses Valutadatum greift!"));
    Modal(d, [&] {
        EXPECT_EQ(d->ed_datum_re->date(), QDate(2024, 3, 5));
        d->ed_datum_re->setDate(QDate(2019, 6, 1));  // before the firm's first VAT rates
        d->btn_uebergeben->click();
        EXPECT_TRUE(d->isVisible());  // stays open
        d->ed_datum_re->setDate(QDate(2024, 3, 1));
        d->ed_leistungszeitraum->setText(QStringLiteral("Februar 2024"));
        d->rg_email->SetItemIndex(1);
        d->btn_uebergeben->click();
    });
    EXPECT_FALSE(Session().DialogCancelled);
    EXPECT_EQ(Session().SelectedDate, QDate(2024, 3, 1));
    EXPECT_EQ(Session().KeyboardText, QStringLiteral("Februar 2024"));
    EXPECT_EQ(Session().DialogChoice, 1);
    EXPECT_TRUE(d.isNull());  // freed on close

    // "Abbrechen" invoices nothing; the choice of print or mail is kept with the form
    Session().DialogCancelled = true;
    d = new Tfrm_rechnungerstellen();
    Modal(d, [&] {
        EXPECT_EQ(d->rg_email->ItemIndex(), 1);
        d->BitBtn1->click();
    });
    EXPECT_TRUE(Session().DialogCancelled);
}

TEST_P(BelegdialogeTest, RichTextDialogWritesTheAdditionalTextOfTheCurrentRow) {
    RV_REQUIRE_DB(*tdb);
    auto tabelle = Erfassungstabelle();
    tabelle->Oeffnen();
    tabelle->Append();
    tabelle->SetValue(QStringLiteral("Artikel"), QStringLiteral("A1"));
    tabelle->Post();
    QPointer<Tfrm_texteerfassen> d = new Tfrm_texteerfassen();
    d->Binde(tabelle.get());
    for (const char* name : {"FontName", "FontSize", "BoldBtn", "ItalicBtn", "UnderlineBtn", "ColorBtn", "BackgroundBtn", "LeftBtn",
                             "CenterBtn", "RightBtn", "SuperscriptBtn", "SubscriptBtn", "BulletsBtn", "ColorMenu", "BackgroundMenu"})
        EXPECT_NE(d->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(d->ColorMenu->actions().size(), 17);
    Modal(d, [&] {
        d->rt_text->setPlainText(QStringLiteral("Farbe: RAL 9010"));
        d->btn_close->click();
    });
    EXPECT_EQ(tabelle->State(), dsEdit);  // the text is in the row, the next post stores it
    tabelle->Post();
    tabelle->Oeffnen();
    EXPECT_TRUE(tabelle->AsString(QStringLiteral("Zusatztext1")).contains(QStringLiteral("RAL 9010")));
}

TEST_P(BelegdialogeTest, FinalInvoiceDialogListsTheOrdersInvoicesAndKeepsItsArticles) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    int id = 0;
    auto zeile = [&](int rechnung, int abschlag, int schluss, int auftrag) {
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", ++id}, {"Firma", 1}, {"Periode_re", kPeriode}, {"Rechnung_nr", rechnung},
                   {"Periode_au_merken", 20230101}, {"Auftrag_nr_merken", auftrag}, {"IstAbschlagsposition", abschlag},
                   {"IstSchlussrechnung", schluss}, {"Rechnungsbetrag", 100.0 * rechnung}, {"Status", 50}});
    };
    zeile(3, 1, 0, 9);
    zeile(3, 1, 0, 9);  // a second row of the same invoice
    zeile(5, 0, 1, 9);
    zeile(6, 0, 0, 9);  // an ordinary invoice of the order
    zeile(7, 1, 0, 8);  // another order
    QPointer<Tfrm_schlussrechnung> d = new Tfrm_schlussrechnung();
    d->LadeAuftrag(1, 20230101, 9, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(d->lbl_auftragsnummer->text(), QStringLiteral("Auftrag Nr. 9       Huber GmbH"));
    ASSERT_EQ(d->qry_re_zu_auftrag->RecordCount(), 2);
    d->qry_re_zu_auftrag->First();
    EXPECT_EQ(d->qry_re_zu_auftrag->AsInteger(QStringLiteral("Rechnung_nr")), 5);
    EXPECT_EQ(d->qry_re_zu_auftrag->AsString(QStringLiteral("Typ")), QStringLiteral("Schlussrechnung"));
    d->qry_re_zu_auftrag->Next();
    EXPECT_EQ(d->qry_re_zu_auftrag->AsString(QStringLiteral("Typ")), QStringLiteral("Abschlagsrechnung"));
    for (QWidget* w : d->OhneFunktion)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();

    d->ed_betrag1->setText(QStringLiteral("100,00"));
    prompts->Expect(QStringLiteral("Betrag"), mrOk, QStringLiteral("250,5"));
    d->SpeedButton1->click();
    EXPECT_EQ(d->ed_betrag1->text(), QStringLiteral("250,50"));
    prompts->Expect(QStringLiteral("Betrag"), mrOk, QStringLiteral("0"));
    d->SpeedButton2->click();
    EXPECT_EQ(d->ed_betrag1->text(), QStringLiteral("250,50"));  // 0 changes nothing

    RegisterDocumentsInstances();
    EXPECT_EQ(UebergebeArtikel(akAbschlagsartikel2, {QStringLiteral("A3"), QStringLiteral("Dichtring")}), TUebergabeErgebnis::Uebernommen);
    EXPECT_EQ(d->ed_abschlagsartikel2->text(), QStringLiteral("A3"));
    EXPECT_EQ(d->lbl_abschlagsartikel2->text(), QStringLiteral("Dichtring"));

    Modal(d, [&] {
        EXPECT_EQ(d->ed_schlussdatum->date(), QDate(2024, 3, 5));
        d->close();
    });
    // the advance-invoice articles are kept with the form
    d = new Tfrm_schlussrechnung();
    Modal(d, [&] {
        EXPECT_EQ(d->ed_abschlagsartikel2->text(), QStringLiteral("A3"));
        d->close();
    });
    ClearUebergabeZiele();
}

TEST_P(BelegdialogeTest, PositionListShowsTheDetailsQueryReadOnly) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelpositionen"),
              {{"ID_Artikelpositionen", 1}, {"Firma", 1}, {"Periode_ls", kPeriode}, {"Lieferschein_nr", 4}, {"Position_X", 1},
               {"Artikel", "A1"}, {"Menge", 2.0}, {"Status", 40}});
    TDataSet details(Db(), QStringLiteral("select * from Artikelpositionen"));
    details.Open();
    QPointer<Tfrm_artikelpositionen_details> d = new Tfrm_artikelpositionen_details(&details);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Lieferscheinpositionen"));
    QAbstractItemModel* m = d->gr_details->model();
    ASSERT_EQ(m->rowCount(), 1);
    QStringList titel;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!d->gr_details->isColumnHidden(c))
            titel << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(titel.contains(QStringLiteral("LS Nr.")));
    EXPECT_TRUE(titel.contains(QStringLiteral("Pos")));
    EXPECT_FALSE(titel.contains(QStringLiteral("ID_Artikelpositionen")));
    EXPECT_EQ(d->gr_details->editTriggers(), QAbstractItemView::NoEditTriggers);
    d->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    delete d.data();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegdialogeTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

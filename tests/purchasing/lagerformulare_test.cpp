/*
 * Drives the stock and purchase-order forms as real widgets and checks what reaches the database.
 * A test seeds order lines or stores, opens a form, queues the message boxes it expects on
 * prompts, then triggers the handler or sends the key or mouse event, and reads the result back
 * with Bestand, Code or CountRows. Prompts have to be queued before the step that raises them,
 * since the handler waits for the answer. Tests that need the document editor build it with Editor
 * and must end with EditorSchliessen, because the instances and services registered there are
 * shared state.
 */
#include "bestell_testdaten.h"
#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/startup.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_artikelpositionen_be.h"
#include "documents/rules/auftragsuebersicht.h"
#include "purchasing/bestelluebersicht_seite.h"
#include "purchasing/dm_bestellungen.h"
#include "purchasing/frm_barcodezuweisen.h"
#include "purchasing/frm_bestellvorschlaege.h"
#include "purchasing/frm_lagerbestanderfassung.h"
#include "purchasing/frm_lagerorte.h"
#include "purchasing/frm_lagerzugang.h"
#include "purchasing/lagerartikelteile.h"
#include "purchasing/purchasing_instances.h"
#include "support/wennmodal.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The stock forms on the embedded database, driven as the user does, with scripted prompts.
class LagerFormulareTest : public BestellDbTest {
protected:
    void SetUp() override {
        BestellDbTest::SetUp();
        // Without a database there is nothing to seed; that case is left to RV_REQUIRE_DB at the
        // start of each test.
        if (!tdb->Available())
            return;
        // Tests start with the rights granted, so a refusal is reached by taking away a single
        // right, as the overview test does with brBE_Loeschen.
        GrantAllRights();
        LagerSchalterAus();
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Eisen"}});
        // Only three captions are given on purpose: slots 1 to 3 read 40, 41 and 42, and slot 4
        // shows what a size without a caption looks like.
        InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Name_GS", "Schuhe"}, {"Bez1", "40"}, {"Bez2", "41"}, {"Bez3", "42"}});
        // The stock of 2 is not spread over sizes or stores. 8001 is the code of size slot 1, not
        // the article's own code, which lives in EANCode.
        Artikel("STIEFEL", "Stiefel", 1, {{"Artikelgruppe", 1}, {"Lagerfuehrung", 1}, {"Lagerbestand", 2.0}, {"ID_GS", 1}, {"EANCode1", "8001"}});
        // The counterpart without a size scheme: its own code is 9001, and the stock figures
        // expected for it start from these 20 pieces unless a test sets another stock.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Artikelgruppe = 1, Lagerfuehrung = 1, Lagerbestand = 20, EANCode = '9001'"
                                    " where Artikel = 'SCHR-12'"))
            .ExecSQL();
    }
    void TearDown() override {
        LagerSchalterAus();
        BestellDbTest::TearDown();
    }
    // The column name is pasted into the statement because SQL cannot bind an identifier, so pass
    // literals only; the article number is bound.
    double Bestand(const char* artikel, const char* feld = "Lagerbestand") {
        TQuery q(Db(), QStringLiteral("select %1 from Artikelstamm where Artikel = :a").arg(QLatin1String(feld)));
        q.Param(QStringLiteral("a"), QString::fromUtf8(artikel)).Open();
        return q.AsFloat(QLatin1String(feld));
    }
    // Reads a code column as text; trimming keeps blanks around the stored value from failing a
    // comparison.
    QString Code(const char* artikel, const char* spalte) {
        TQuery q(Db(), QStringLiteral("select %1 from Artikelstamm where Artikel = :a").arg(QLatin1String(spalte)));
        q.Param(QStringLiteral("a"), QString::fromUtf8(artikel)).Open();
        return q.AsString(QLatin1String(spalte)).trimmed();
    }
    // The document editor on its purchase-order page with purchasing's services and overview.
    Tfrm_artikelpositionen* Editor() {
        // The names must be registered before CreateRegisteredInstance asks for them below.
        RegisterPurchasingInstances();
        // Takes the place of the purchase-order print routine and reports success without printing
        // anything.
        RegisterAusgabe(TAusgabeRoutine::PrintBestellung, [](const TAusgabeAuftrag&) { return true; });
        // As at start-up: the editor first, the purchase-order modules after it.
        auto* editor = new Tfrm_artikelpositionen();
        EXPECT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_bestellungen")));
        EXPECT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_bestellungen_vorschau")));
        editor->show();
        editor->ZeigeSeite(baBestellung);
        return editor;
    }
    // The editor is deleted while the data modules behind its page still exist. Then both services
    // are replaced by empty ones and the instances destroyed, so that nothing registered for one
    // test is called in the next.
    static void EditorSchliessen(Tfrm_artikelpositionen* editor) {
        delete editor;
        RegisterBestellDienste({});
        RegisterBestellungAusAuftrag({});
        DestroyInstances();
    }
    // Returns article and quantity of the lines keyed so far, leaving out lines without an
    // article. It moves the table's own cursor, which stands at the end afterwards.
    QList<QPair<QString, double>> Erfasst() {
        QList<QPair<QString, double>> zeilen;
        TErfassungsTabelle* t = dm_bestellungen->tbl_bestellungerfassen;
        for (t->First(); !t->Eof(); t->Next())
            if (!t->AsString(QStringLiteral("Artikel")).isEmpty())
                zeilen << qMakePair(t->AsString(QStringLiteral("Artikel")), t->AsFloat(QStringLiteral("Menge")));
        return zeilen;
    }
    // Selects the row of an article by its key. The ASSERT leaves only this helper, not the
    // calling test: if the article is missing, the failure is recorded and the test runs on with
    // the old selection.
    template <class G>
    static void Waehle(G* grid, TSqlWindowModel* m, const char* artikel) {
        const int row = m->RowOfKey({QString::fromUtf8(artikel)});
        ASSERT_GE(row, 0) << artikel;
        grid->SelectRow(row);
    }
};

TEST_P(LagerFormulareTest, TheBarcodeDialogWritesTheSizeCodeClosesAndKeepsAnOldCodeWhenTheUserCancels) {
    RV_REQUIRE_DB(*tdb);
    // A QPointer, because the dialog deletes itself after a successful assignment; the pointer
    // then turns null instead of dangling.
    QPointer<Tfrm_barcodezuweisen> dialog = new Tfrm_barcodezuweisen;
    dialog->ed_barcode->setText(QStringLiteral("4711"));
    dialog->show();
    Waehle(dialog->gr_artikel, dialog->qry_artikel, "STIEFEL");
    // DBText counts from 0 while the size columns count from 1: index 1 shows the second caption,
    // 41, and the double click on it fills EANCode2.
    EXPECT_EQ(dialog->pnl_groessen->DBText[1]->text(), QStringLiteral("41"));
    prompts->Expect(QStringLiteral("Barcode wurde zugewiesen.\r\rLesen sie den Barcode erneut ein."));
    QTest::mouseDClick(dialog->pnl_groessen->DBText[1], Qt::LeftButton);
    EXPECT_EQ(Code("STIEFEL", "EANCode2"), QStringLiteral("4711"));
    EXPECT_FALSE(dialog->isVisible());
    // No event loop runs in the test, so the deferred delete has to be delivered by hand before
    // the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    // The article's own code is there already: Yes to "Zuweisung abbrechen?" keeps it and the dialog open.
    dialog = new Tfrm_barcodezuweisen;
    dialog->ed_barcode->setText(QStringLiteral("5000"));
    dialog->show();
    Waehle(dialog->gr_artikel, dialog->qry_artikel, "SCHR-12");
    prompts->Expect(QStringLiteral("Artikel hat bereits Barcode!\r\rZuweisung abbrechen?"), mrYes);
    dialog->gr_artikelDblClick();
    EXPECT_EQ(Code("SCHR-12", "EANCode"), QStringLiteral("9001"));
    EXPECT_TRUE(dialog->isVisible());
    // A code used as a size code is refused.
    dialog->ed_barcode->setText(QStringLiteral("8001"));
    // 8001 is size 1 of STIEFEL. SCHR-12 still has its own code 9001, yet only the refusal is
    // scripted and not the question from before: the check for a code in use comes first.
    prompts->Expect(QStringLiteral("Dieser Barcode ist bereits Artikel Nr. STIEFEL bei den Größen zugewiesen!"));
    dialog->gr_artikelDblClick();
    // After a refusal the dialog stays open and does not delete itself, so the test has to.
    delete dialog.data();
}

TEST_P(LagerFormulareTest, TheCaptureCountsAScanThreeTimesAndBeepsAtUnknownCodes) {
    RV_REQUIRE_DB(*tdb);
    auto* form = new Tfrm_lagerbestanderfassung;
    form->show();
    // The counts below rest on this box being ticked when the form opens.
    ASSERT_TRUE(form->cb_mengeerhoehen->isChecked());
    for (int i = 0; i < 3; ++i) {
        // The line end comes with the text as a scanner may send it and must not keep the code
        // from being found. The text is set anew for each scan.
        form->ed_barcode->setText(QStringLiteral("9001\r\n"));
        form->ed_barcodeKeyDown();
        // Starting from 20, the three scans give 21, 22 and 23.
        EXPECT_DOUBLE_EQ(Bestand("SCHR-12"), 21.0 + i);
    }
    form->ed_barcode->setText(QStringLiteral("8001"));
    form->ed_barcodeKeyDown();
    // A size code counts into its own slot: 8001 is EANCode1, so Lager1 goes up by one.
    EXPECT_DOUBLE_EQ(Bestand("STIEFEL", "Lager1"), 1.0);
    // The size just scanned is highlighted through a style sheet; B counts from 0, so slot 1 is
    // B[0].
    EXPECT_EQ(form->pnl_groessen->B[0]->styleSheet().isEmpty(), false);

    prompts->Expect(QStringLiteral("Barcode nicht im System!\r\rSie können den Barcode zuweisen indem sie\r"
                                   "die Artikelnummer oder die Größe doppelklicken."));
    form->ed_barcode->setText(QStringLiteral("ABC"));
    // An unknown code books nothing; the form explains how to assign it and stays ready for the
    // next input.
    form->ed_barcodeKeyDown();

    // The unknown code is given to a size of the current article; a size code cannot go to another article.
    form->ed_barcode->setText(QStringLiteral("8003"));
    Waehle(form->gr_artikel, form->qry_artikel, "STIEFEL");
    prompts->Expect(QStringLiteral("Barcode wurde zugewiesen."));
    // The argument counts from 1, unlike the index of DBText: 3 is the third size and fills
    // EANCode3.
    form->DBTextDblClick(3);
    EXPECT_EQ(Code("STIEFEL", "EANCode3"), QStringLiteral("8003"));
    Waehle(form->gr_artikel, form->qry_artikel, "SCHR-12");
    // 8003 belongs to size 3 of STIEFEL since the step before, so it cannot become the article
    // code of SCHR-12.
    prompts->Expect(QStringLiteral("Dieser Barcode ist bereits Artikel Nr. STIEFEL bei den Größen zugewiesen!"));
    form->gr_artikelDblClick();
    // Unlike the barcode dialog, this form stays open after an assignment, since counting goes on.
    EXPECT_TRUE(form->isVisible());

    // A typed price that is no number is refused at once. Typed values wait for the row to be left and are
    // then saved together; the grid shows them meanwhile.
    const int row = form->qry_artikel->RowOfKey({QStringLiteral("SCHR-12")});
    // The comma is the decimal separator, so "2,5" is read as 2.5 while "1,2,3" is no number. The
    // refused setData returns false and leaves nothing waiting to be saved.
    prompts->Expect(QStringLiteral("\"1,2,3\" ist keine gültige Zahl"));
    EXPECT_FALSE(form->qry_artikel->setData(form->qry_artikel->index(row, Tfrm_lagerbestanderfassung::kPreis1), QStringLiteral("1,2,3")));
    EXPECT_TRUE(form->qry_artikel->setData(form->qry_artikel->index(row, Tfrm_lagerbestanderfassung::kBestand), QStringLiteral("30")));
    EXPECT_TRUE(form->qry_artikel->setData(form->qry_artikel->index(row, Tfrm_lagerbestanderfassung::kPreis1), QStringLiteral("2,5")));
    // The database still holds the 23 from the three scans while the model already shows the typed
    // 30. Code that reads the table before the row is left sees the old stock.
    EXPECT_DOUBLE_EQ(Bestand("SCHR-12"), 23.0);
    EXPECT_DOUBLE_EQ(form->qry_artikel->index(row, Tfrm_lagerbestanderfassung::kBestand).data().toDouble(), 30.0);
    // Moving to another article is what leaves the SCHR-12 row and writes stock and price
    // together.
    Waehle(form->gr_artikel, form->qry_artikel, "STIEFEL");
    EXPECT_DOUBLE_EQ(Bestand("SCHR-12"), 30.0);
    EXPECT_DOUBLE_EQ(Bestand("SCHR-12", "Preis1"), 2.5);
    EXPECT_DOUBLE_EQ(form->qry_artikel->index(row, Tfrm_lagerbestanderfassung::kPreis1).data().toDouble(), 2.5);
    // A typed size is saved when the form closes.
    form->GroesseGetippt(2, QStringLiteral("4"));
    // The typed 4 for size 2 is still only in the form here; accept() has to write it before
    // closing, as no change of row will follow.
    EXPECT_DOUBLE_EQ(Bestand("STIEFEL", "Lager2"), 0.0);
    form->accept();
    EXPECT_DOUBLE_EQ(Bestand("STIEFEL", "Lager2"), 4.0);
    // Checks that the scripted boxes all came up; a prompt that never appeared would otherwise go
    // unnoticed.
    EXPECT_EQ(prompts->Remaining(), 0);
    delete form;
}

TEST_P(LagerFormulareTest, TheGoodsReceiptDialogBooksAllAfterItsQuestionAndDisablesPartsForSizes) {
    RV_REQUIRE_DB(*tdb);
    // 10 ordered and 4 delivered leave 6 open. The part quantity of 9 is a leftover of an earlier
    // session and must not survive the opening of the dialog.
    Position(5, 1, "SCHR-12", {{"Menge", 10.0}, {"BereitsGeliefert", 4.0}, {"BE_TeilMenge", 9.0}});
    Position(5, 2, "STIEFEL", {{"Menge", 1.0}});
    TLagerzugangKopf kopf{TBestellSchluessel{1, kPeriode, 5}, 7, QStringLiteral("Eisenwaren Huber"), QDate(2024, 3, 5)};
    auto* dialog = new Tfrm_lagerzugang(kopf);
    dialog->show();
    EXPECT_EQ(dialog->lbl_datum->text(), QStringLiteral("vom 05.03.2024"));
    // Booking chosen quantities is locked for the whole order as soon as one of its lines has a
    // size scheme, here STIEFEL on position 2.
    EXPECT_FALSE(dialog->btn_menge->isEnabled());
    ASSERT_EQ(dialog->gr_auswahl->rowCount(), 2);
    EXPECT_EQ(dialog->gr_auswahl->item(0, Tfrm_lagerzugang::kTeilMenge)->text(), QStringLiteral("0"));  // reset on opening
    // "Menge wählen" offers "0" to "10"
    {
        // The cell editor is requested from the delegate directly, so no edit trigger is needed.
        // The unique_ptr deletes it at the end of the block, before the bookings below change the
        // table.
        const QModelIndex zelle = dialog->gr_auswahl->model()->index(0, Tfrm_lagerzugang::kTeilMenge);
        std::unique_ptr<QWidget> editor(dialog->gr_auswahl->itemDelegateForColumn(Tfrm_lagerzugang::kTeilMenge)
                                            ->createEditor(dialog->gr_auswahl->viewport(), QStyleOptionViewItem(), zelle));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(box, nullptr);
        // The choices run from 0 to the ordered 10, which makes 11; the 4 already delivered do not
        // shorten the list.
        ASSERT_EQ(box->count(), 11);
        EXPECT_EQ(box->itemText(0), QStringLiteral("0"));
        EXPECT_EQ(box->itemText(10), QStringLiteral("10"));
    }
    prompts->Expect(QStringLiteral("Alle noch nicht gebuchten Mengen ins Lager buchen?"), mrNo);
    dialog->btn_alleClick();
    // Answering No books nothing, so the stock is still 20.
    EXPECT_DOUBLE_EQ(Bestand("SCHR-12"), 20.0);
    prompts->Expect(QStringLiteral("Alle noch nicht gebuchten Mengen ins Lager buchen?"), mrYes).Expect(QStringLiteral("Mengen wurden ins Lager gebucht"));
    dialog->btn_alleClick();
    // Only the open part is added: 20 + (10 - 4) = 26. The grid shows the new delivered quantity
    // without the dialog being opened again.
    EXPECT_DOUBLE_EQ(Bestand("SCHR-12"), 26.0);
    EXPECT_EQ(dialog->gr_auswahl->item(0, Tfrm_lagerzugang::kGeliefert)->text(), QStringLiteral("10"));
    delete dialog;
}

TEST_P(LagerFormulareTest, TheStoreFormDeletesAnEmptyStoreAndSumsTypedSizes) {
    RV_REQUIRE_DB(*tdb);
    // Both switches are needed: the first turns on the keeping of several stores, the second makes
    // the stock of a store follow the sum of its sizes.
    Session().LagerorteAktiv = true;
    Session().GroessenLagerSynchron = true;
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
    auto* form = new Tfrm_lagerorte;
    form->cb_lageraktivieren->setChecked(true);
    form->show();
    // F5 opens the group filter, as F4 does
    form->pnl_filter->ed_artikelgruppe->setFocus();
    QTest::keyClick(form->pnl_filter->ed_artikelgruppe, Qt::Key_F5);
    EXPECT_TRUE(form->pnl_filter->ed_artikelgruppe->view()->isVisible());
    form->pnl_filter->ed_artikelgruppe->hidePopup();
    form->ArtikelZeigen(QStringLiteral("SCHR-12"));
    // Takes the size number counted from 1 and turns it into the column, so titel(1) reads the
    // header at kGroesse1.
    auto titel = [&](int k) { return form->gr_lagerorte->horizontalHeaderItem(Tfrm_lagerorte::kGroesse1 + k - 1)->text(); };
    EXPECT_EQ(titel(1), QStringLiteral("1"));  // no size scheme: the slot's number
    form->ArtikelZeigen(QStringLiteral("STIEFEL"));
    ASSERT_EQ(form->gr_lagerorte->rowCount(), 2);
    // The size columns are titled with the captions of the article's size scheme.
    EXPECT_EQ(titel(1), QStringLiteral("40"));
    EXPECT_EQ(titel(3), QStringLiteral("42"));
    // The scheme has no fourth caption, so the title falls back to the slot number, as for an
    // article without a scheme.
    EXPECT_EQ(titel(4), QStringLiteral("4"));
    // Changing the item text takes the same path as typing. Row 0 is store 1; sizes 1 and 3 get 2
    // and 3, and the store's stock becomes 5 without being typed itself.
    form->gr_lagerorte->item(0, Tfrm_lagerorte::kGroesse1)->setText(QStringLiteral("2"));
    form->gr_lagerorte->item(0, Tfrm_lagerorte::kGroesse1 + 2)->setText(QStringLiteral("3"));
    TQuery l(Db(), QStringLiteral("select Lagerbestand from Lagerstamm where LagerortID = 1 and Artikel = 'STIEFEL'"));
    l.Open();
    EXPECT_DOUBLE_EQ(l.AsFloat(QStringLiteral("Lagerbestand")), 5.0);

    // Row 1 is Keller, which holds no goods: the sizes above went into store 1.
    form->tbl_lagerorte->setCurrentCell(1, 0);
    prompts->Expect(QStringLiteral("Lager wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerorte")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Lagerort: Keller wurde gelöscht'")), 1);
    // The 2 pieces from SetUp were in no store, so they drop out of the article's total when the
    // form closes and only the 5 of store 1 remain.
    form->accept();
    EXPECT_DOUBLE_EQ(Bestand("STIEFEL"), 5.0);  // closing rebuilds the totals from the stores
    EXPECT_TRUE(Session().LagerorteAktiv);
}

// "neues Lager" proposes a number no store has: 0 for the first, then one after the highest, so the second
// store is saved without a refusal.
TEST_P(LagerFormulareTest, ANewStoreIsProposedAFreeNumber) {
    RV_REQUIRE_DB(*tdb);
    auto* form = new Tfrm_lagerorte;
    form->show();
    form->btn_neuClick();
    EXPECT_EQ(form->ed_nummer->text(), QStringLiteral("0"));
    form->ed_name->setText(QStringLiteral("Halle"));
    form->btn_uebernehmenClick();
    form->btn_neuClick();
    EXPECT_EQ(form->ed_nummer->text(), QStringLiteral("1"));
    form->ed_name->setText(QStringLiteral("Keller"));
    form->btn_uebernehmenClick();
    // Added behind the form's back and with a gap after 0 and 1: the next proposal must be 8,
    // which neither the row count nor the first free number would give. It also shows that the
    // number is worked out from the table at each click.
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 7}, {"Name_LG", "Außenlager"}});
    form->btn_neuClick();
    EXPECT_EQ(form->ed_nummer->text(), QStringLiteral("8"));
    // Halle, Keller and the inserted store; the proposed number 8 is not stored until it is
    // confirmed.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lagerorte")), 3);
    EXPECT_EQ(prompts->Remaining(), 0);
    form->reject();
}

// The goods receipt books into one of the stores kept: the store field is a choice of them, not free text.
TEST_P(LagerFormulareTest, TheGoodsReceiptOffersOnlyTheStoresThatExist) {
    RV_REQUIRE_DB(*tdb);
    Session().LagerorteAktiv = true;
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 1}, {"Name_LG", "Halle"}});
    InsertRow(Db(), QStringLiteral("Lagerorte"), {{"LagerortID", 2}, {"Name_LG", "Keller"}});
    Position(5, 1, "SCHR-12", {{"Menge", 10.0}});
    TLagerzugangKopf kopf{TBestellSchluessel{1, kPeriode, 5}, 7, QStringLiteral("Eisenwaren Huber"), QDate(2024, 3, 5)};
    auto* dialog = new Tfrm_lagerzugang(kopf);
    dialog->show();
    // A choice list without free text cannot hold a number that belongs to no store.
    EXPECT_FALSE(dialog->ed_lagerort->isEditable());
    ASSERT_EQ(dialog->ed_lagerort->count(), 2);
    EXPECT_EQ(dialog->ed_lagerort->itemText(1), QStringLiteral("Keller"));
    // In a list that is not editable, a key press only searches the entries. None begins with 8,
    // so the selection stays on an existing store.
    QTest::keyClicks(dialog->ed_lagerort, QStringLiteral("8"));
    EXPECT_NE(dialog->ed_lagerort->currentText(), QStringLiteral("8"));
    // Lagerort() must give the store's number, not the position in the list; which of the two is
    // preselected is left open.
    EXPECT_TRUE(dialog->Lagerort() == 1 || dialog->Lagerort() == 2);
    delete dialog;
}

TEST_P(LagerFormulareTest, TheOverviewListsAnOrderExactly180DaysOldAndRefusesToDeleteWithoutTheRight) {
    RV_REQUIRE_DB(*tdb);
    // Fixed before the editor is built, so that everything it loads counts from 1 July 2024. That
    // makes 3 January exactly 180 days old and 2 January 181.
    FixedClock uhr(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    Position(5, 1, "SCHR-12", {{"Bestelldatum", QDateTime(QDate(2024, 1, 3), QTime(0, 0))}});
    Position(6, 1, "SCHR-12", {{"Bestelldatum", QDateTime(QDate(2024, 1, 2), QTime(0, 0))}});
    // Recent enough by its date, but order number 0 must not be listed. Of the three orders only
    // number 5 is left.
    Position(0, 1, "SCHR-12", {{"Bestelldatum", QDateTime(QDate(2024, 6, 1), QTime(0, 0))}});
    Tfrm_artikelpositionen* editor = Editor();
    auto* uebersicht = editor->findChild<TBestellUebersicht*>();
    ASSERT_TRUE(uebersicht);
    TBestellSeite* seite = editor->findChild<TBestellSeite*>();
    seite->pc_bestellungen->setCurrentWidget(seite->ts_uebersicht_be);
    TBelegAbfrage* liste = dm_bestellungen->qry_bestellungen_uebersicht;
    ASSERT_EQ(liste->RecordCount(), 1);
    EXPECT_EQ(liste->AsInteger(QStringLiteral("Bestell_nr")), 5);

    // Column "M" draws the bullet as a picture for an order taken into stock, and no text.
    auto zelle = [&](int row) {
        QImage bild(24, 18, QImage::Format_ARGB32);
        bild.fill(Qt::white);
        QPainter p(&bild);
        QStyleOptionViewItem opt;
        opt.initFrom(uebersicht->gr_bestellungen);
        opt.rect = bild.rect();
        const QModelIndex i = uebersicht->gr_bestellungen->model()->index(row, 0);
        uebersicht->gr_bestellungen->itemDelegateForColumn(0)->paint(&p, opt, i);
        p.end();
        return bild.pixelColor(4 + 6, 1 + 6);
    };
    EXPECT_NE(zelle(0), kBestellungImLagerFarbe);
    // Status 50 marks the order as taken into stock. It is written past the form, so the list has
    // to be loaded again before the cell can change.
    TQuery(Db(), QStringLiteral("update Bestellungen set Status = 50 where Bestell_nr = 5")).ExecSQL();
    uebersicht->ListeLaden();
    EXPECT_EQ(zelle(0), kBestellungImLagerFarbe);
    auto* legende = editor->findChild<QLabel*>(QStringLiteral("img_legende_be"));
    ASSERT_TRUE(legende);
    EXPECT_FALSE(legende->pixmap().isNull());

    Session().UserRights[brBE_Loeschen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Bestellungen zu löschen!"));
    uebersicht->btn_BestellungloeschenClick();
    // The refusal must come before anything is removed, so the line is still there.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 5")), 1);
    Session().UserRights[brBE_Loeschen] = true;
    // The order is taken into stock by now: the stronger question.
    prompts->Expect(QStringLiteral("Die Bestellung wurde bereits abgeschlossen!\r\rBestellung wirklich löschen?"), mrYes)
        .Expect(QStringLiteral("Bestellung wurde gelöscht."));
    uebersicht->btn_BestellungloeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Bestellungen"), QStringLiteral("Bestell_nr = 5")), 0);
    EXPECT_TRUE(liste->IsEmpty());
    EditorSchliessen(editor);
}

TEST_P(LagerFormulareTest, TheProposalsAndTheSalesHandTheirRowsToThePurchaseOrderPage) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    // With the minimum at 0 no article counts as short; the next statement then makes SCHR-12 the
    // only one, with 3 in stock against a minimum of 10.
    TQuery(Db(), QStringLiteral("update Artikelstamm set Mindestbestand = 0")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Artikelstamm set Lagerbestand = 3, Mindestbestand = 10, OrderManFarbe = 6 where Artikel = 'SCHR-12'")).ExecSQL();
    Tfrm_artikelpositionen* editor = Editor();
    auto* vorschlaege = new Tfrm_bestellvorschlaege(editor);
    vorschlaege->show();
    const auto zeile = vorschlaege->gr_lieferanten->findItems(QStringLiteral("Eisenwaren Huber"), Qt::MatchExactly);
    ASSERT_EQ(zeile.size(), 1);
    // Making the supplier's row current is what fills the article list checked below.
    vorschlaege->gr_lieferanten->setCurrentCell(zeile[0]->row(), 1);
    EXPECT_EQ(zeile[0]->background().color(), QColor(0xFF, 0xFF, 0x00));  // short, but supplier 8 is cheaper
    ASSERT_EQ(vorschlaege->qry_artikelliste.size(), 2);
    vorschlaege->Anhaken(3);
    vorschlaege->gr_artikelliste->item(1, Tfrm_bestellvorschlaege::kAuswahl)->setCheckState(Qt::Checked);  // Schraube 12
    vorschlaege->btn_uebergebenClick();
    // The list had two articles, but only the ticked one arrives on the page, and the supplier
    // goes with it.
    EXPECT_EQ(Erfasst(), (QList<QPair<QString, double>>{{QStringLiteral("SCHR-12"), 12.0}}));
    TBestellSeite* seite = editor->findChild<TBestellSeite*>();
    EXPECT_EQ(seite->ed_lieferant->text(), QStringLiteral("7"));

    // One cash sale of 5 pieces on the day before the fixed date, well inside the period the
    // dialog proposes.
    InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", 1}, {"Firma", 1}, {"Barverkauf_nr", 1}, {"Artikel", "MUT-8"},
                                                     {"Menge", 5.0}, {"Erfassung", QDateTime(QDate(2024, 3, 19), QTime(9, 0))}});
    // "Abverkäufe vortr." of the page: the supplier's sales, headed with the page's supplier name label.
    WennModal<Tfrm_abverkaeufe> abverkauf([&](Tfrm_abverkaeufe* d) {
        EXPECT_EQ(d->ed_lieferant->text(), QStringLiteral("7"));
        EXPECT_EQ(d->lbl_lieferantenname->text(), QStringLiteral("Verkäufe von Lieferant Eisenwaren Huber"));
        // The proposed start lies 14 days before the fixed 20 March.
        EXPECT_EQ(d->ed_vondatum->date(), QDate(2024, 3, 6));
        EXPECT_EQ(d->qry_artikelliste.size(), 1);
        // A new order: the rows handed over before are thrown away after the page's question.
        prompts->Expect(QStringLiteral("Sollen diese Positionen verworfen werden?"), mrYes);
        d->btn_uebergebenClick();
    });
    seite->btn_nachabverkaeufeClick();  // its button waits in the header, locked once the order is keyed
    EXPECT_TRUE(abverkauf.gesehen);
    // The sale replaces the SCHR-12 line handed over earlier instead of being added to it.
    EXPECT_EQ(Erfasst(), (QList<QPair<QString, double>>{{QStringLiteral("MUT-8"), 5.0}}));

    // A supplier field the page could not resolve names no one in the heading.
    seite->ed_lieferant_name->setText(QStringLiteral("kein Lieferant angeführt"));
    WennModal<Tfrm_abverkaeufe> ohne([](Tfrm_abverkaeufe* d) {
        EXPECT_EQ(d->lbl_lieferantenname->text(), QStringLiteral("Verkäufe von Lieferant kein Lieferant angeführt"));
        d->reject();
    });
    seite->btn_nachabverkaeufeClick();
    EXPECT_TRUE(ohne.gesehen);
    EditorSchliessen(editor);
}

// The forms run on SQLite only; the booking rules beneath them are tested on all dialects in
// LagerzugangTest.
INSTANTIATE_TEST_SUITE_P(Dialekte, LagerFormulareTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

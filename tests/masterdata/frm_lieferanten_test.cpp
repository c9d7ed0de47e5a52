/*
 * Drives the supplier form through its widgets and handlers, then checks the outcome both in the
 * form's datasets and in the database, once per database dialect. The fixture seeds rows and
 * grants the rights, while the tests open the form themselves with the calling context they need.
 * A message box is announced to prompts before the click that raises it. Rights, hand-over targets
 * and the preview handler live outside the form, so a test that changes them affects what later
 * steps see.
 */
#include "masterdata/frm_lieferanten.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/uebergabe.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/belegvorschau.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/masterdata_instances.h"
#include "masterdata/stammdatenanzeige.h"
#include "support/rulesdb.h"

#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The supplier form over three suppliers, a payment kind and a country.
class FrmLieferantenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // The return ends only SetUp, not the test, which is why the test bodies begin with their
        // own RV_REQUIRE_DB.
        if (!tdb->Available())
            return;
        GrantAllRights();
        ClearUebergabeZiele();
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
        InsertRow(Db(), QStringLiteral("Zahlungsarten"), {{QStringLiteral("Zahlungsart"), 1}, {QStringLiteral("Bezeichnung"), QStringLiteral("Vorkasse")}});
        // Inserted as 7, 3, 12, so a list in insertion order would not match the expected 3, 7,
        // 12. Two names begin with St and one with B, which the search and letter checks rely on,
        // and 12 is the highest number, which makes 13 the next one.
        const struct {
            int nummer;
            const char* name;
            const char* such;
        } lieferanten[] = {{7, "Steiner", "STEINER"}, {3, "Berger", "BERGER"}, {12, "Strobl", "STROBL"}};
        // Payment and dispatch kind are -1, a key that no seeded row has; the combo boxes then
        // have to show their "keine ..." entries.
        for (const auto& l : lieferanten)
            InsertRow(Db(), QStringLiteral("Lieferanten"),
                      {{QStringLiteral("Lieferant"), l.nummer}, {QStringLiteral("Name_LF"), QString::fromLatin1(l.name)},
                       {QStringLiteral("Suchbegriff"), QString::fromLatin1(l.such)}, {QStringLiteral("Land"), 1},
                       {QStringLiteral("Zahlungsart"), -1}, {QStringLiteral("Versandart"), -1}});
    }
    // The forms are deleted before the base class tears down the database they work on. A form
    // that has already closed left a null QPointer, and deleting null does nothing. Clearing the
    // targets also drops a lambda that captured a local variable of a finished test by reference.
    void TearDown() override {
        for (QWidget* w : {static_cast<QWidget*>(form.data()), static_cast<QWidget*>(artikel.data())})
            delete w;
        ClearUebergabeZiele();
        RegisterBelegVorschau({});
        RulesDbTest::TearDown();
    }
    // Reads the numbers from the grid's model in display order, so one comparison covers both the
    // filter and the sorting.
    QList<int> Liste() {
        QList<int> out;
        for (int r = 0; r < form->m_lieferanten->RowCount(); ++r)
            out << form->m_lieferanten->Value(r, QStringLiteral("Lieferant")).toInt();
        return out;
    }
    // QPointer turns null when the form is destroyed, so the tests can ask whether the form has
    // really gone.
    QPointer<Tfrm_lieferanten> form;
    QPointer<Tfrm_artikelstammdaten> artikel;
};

TEST_P(FrmLieferantenTest, ListsByNameSearchesAndShowsTheKinds) {
    RV_REQUIRE_DB(*tdb);
    form = OeffneLieferanten(akKeiner);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("LIEFERANTEN"));
    EXPECT_EQ(Liste(), (QList<int>{3, 7, 12}));
    EXPECT_TRUE(form->btn_uebergeben->isHidden());
    // Lower case "st" has to find Steiner and Strobl, so letter case does not count.
    form->ed_lieferantensuche->setText(QStringLiteral("st"));
    EXPECT_EQ(Liste(), (QList<int>{7, 12}));
    form->Buchstaben[1]->click();  // "B"
    EXPECT_EQ(Liste(), QList<int>{3});
    form->btn_alleClick();
    // The letter button left only Berger although "st" had been typed, so it replaces the search
    // text instead of narrowing it; btn_alle then lifts the filter.
    EXPECT_EQ(Liste().size(), 3);
    // A supplier without payment kind shows the pseudo row.
    EXPECT_EQ(form->lcb_zahlungsart->currentText(), QStringLiteral("keine Zahlungsart"));
    EXPECT_EQ(form->lcb_versandart->currentText(), QStringLiteral("keine Versandart"));
    // findText gives -1 for a missing entry, so 0 or more means the seeded kind is offered beside
    // the pseudo row.
    EXPECT_GE(form->lcb_zahlungsart->findText(QStringLiteral("Vorkasse")), 0);
}

TEST_P(FrmLieferantenTest, NewSupplierTakesTheNextNumberAndNeedsTheRight) {
    RV_REQUIRE_DB(*tdb);
    form = OeffneLieferanten(akKeiner);
    form->btn_neuClick();
    // Highest number plus one: 12 + 1 = 13, not the count of suppliers plus one, which would be 4.
    EXPECT_EQ(form->ed_lieferant->text(), QStringLiteral("13"));
    EXPECT_EQ(form->lcb_land->currentText(), QStringLiteral("Österreich"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Neuer Lieferant"));
    // Runs the exit handler directly instead of moving the focus; it takes the name over as search
    // term.
    form->ed_nameExit();
    EXPECT_EQ(form->ed_suchbegriff->text(), QStringLiteral("Neuer Lieferant"));
    Session().UserRights[brLieferantendaten] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Lieferantendaten zu ändern!"));
    form->btn_uebernehmenClick();
    // A refused save leaves the row in insert state with its input, so the following steps carry
    // on with the same supplier 13.
    EXPECT_EQ(form->tbl_lieferanten->State(), dsInsert);
    Session().UserRights[brLieferantendaten] = true;
    // Bank details go into payment orders: a wrong IBAN or BIC is refused before the supplier is stored.
    QTest::keyClicks(form->ed_iban, QStringLiteral("DE89370400440532013001"));
    // Only the last digit differs from the valid number typed below. Adding 1 there raises the
    // rearranged number by 1000000, which is 27 modulo 97, so the remainder is 28 instead of the
    // required 1.
    prompts->Expect(QStringLiteral("Die Prüfziffer stimmt nicht"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_lieferanten->State(), dsInsert);
    // keyClicks adds to the text that is there, so the wrong number has to be cleared first.
    form->ed_iban->clear();
    QTest::keyClicks(form->ed_iban, QStringLiteral("DE89 3704 0044 0532 0130 00"));
    // Seven characters, while a BIC has 8 or 11. The later "FXXX" is typed behind it without
    // clearing and completes it to the 11 characters of COBADEFFXXX.
    QTest::keyClicks(form->ed_swift, QStringLiteral("COBADEF"));
    prompts->Expect(QStringLiteral("Die BIC \"COBADEF\" ist ungültig"));
    form->btn_uebernehmenClick();
    QTest::keyClicks(form->ed_swift, QStringLiteral("FXXX"));
    form->btn_uebernehmenClick();
    // The number was typed in groups of four but is stored without the blanks.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lieferanten"), QStringLiteral("IBAN = 'DE89370400440532013000'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Lieferanten"),
                        QStringLiteral("Lieferant = 13 and Suchbegriff = 'Neuer Lieferant' and Zahlungsart = -1 and MWST = 1")),
              1);
    // After the save the grid stands on the new supplier, although the list has been extended by a
    // row.
    EXPECT_EQ(form->m_lieferanten->Value(form->gr_lieferanten->CurrentRow(), QStringLiteral("Lieferant")).toInt(), 13);

    // Payment kinds: their own page, number and right.
    form->pc_lieferanten->setCurrentWidget(form->ts_zahlungsarten);
    // The visible page decides what the shared buttons act on: from here btn_neu and
    // btn_uebernehmen work on payment kinds.
    EXPECT_EQ(form->btn_neu->text(), QStringLiteral("neue Zahlungsart"));
    form->btn_neuClick();
    EXPECT_EQ(form->ed_zahlungsart->text(), QStringLiteral("2"));
    QTest::keyClicks(form->ed_zahlungsartbezeichnung, QStringLiteral("Nachnahme"));
    // The same flag guards suppliers and payment kinds; only the message differs.
    Session().UserRights[brLieferantendaten] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Zahlungsarten zu ändern!"));
    form->btn_uebernehmenClick();
    Session().UserRights[brLieferantendaten] = true;
    form->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Zahlungsarten"), QStringLiteral("Zahlungsart = 2 and Bezeichnung = 'Nachnahme'")), 1);
    // The combo box on the supplier page knows the new kind without the form being reopened.
    EXPECT_GE(form->lcb_zahlungsart->findText(QStringLiteral("Nachnahme")), 0);
    // The order page has no record of its own: the buttons do nothing there.
    form->pc_lieferanten->setCurrentWidget(form->ts_bestellungen);
    form->btn_neuClick();
    EXPECT_EQ(form->tbl_lieferanten->State(), dsBrowse);
}

// Hand-over for the article master's supplier 1: the article goes into edit with number and name; the
// article is saved by the article form. The supplier form closes.
TEST_P(FrmLieferantenTest, HandOverToTheArticlesFirstSupplier) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Name_AG"), QStringLiteral("G")}});
    InsertRow(Db(), QStringLiteral("Artikelstamm"),
              {{QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Name_AR"), QStringLiteral("Apfel")},
               {QStringLiteral("Artikelgruppe"), 1}, {QStringLiteral("Lieferant1"), 3}, {QStringLiteral("Lieferant1Name"), QStringLiteral("Berger")}});
    RegisterMasterdataInstances();
    artikel = OeffneArtikelstamm(akKeiner, QStringLiteral("A1"));
    ASSERT_EQ(artikel->tbl_artikeln->AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));
    artikel->ed_lieferant1ButtonClick();
    // The article form opened the picker itself, so the test takes the form from the global
    // pointer.
    form = frm_lieferanten;
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->btn_uebergeben->isHidden());
    // The picker starts on the supplier the article already has. Choosing 7 instead of 3 makes the
    // hand-over visible in the fields checked below.
    EXPECT_EQ(form->tbl_lieferanten->AsInteger(QStringLiteral("Lieferant")), 3);
    form->gr_lieferanten->SelectRow(form->m_lieferanten->RowOfKey({7}));
    form->btn_uebergebenClick();
    // Closing only schedules the deletion, and no event loop runs here. Without this call the
    // QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_EQ(artikel->tbl_artikeln->State(), dsEdit);
    EXPECT_EQ(artikel->tbl_artikeln->AsInteger(QStringLiteral("Lieferant1")), 7);
    EXPECT_EQ(artikel->tbl_artikeln->AsString(QStringLiteral("Lieferant1Name")), QStringLiteral("Steiner"));
    EXPECT_EQ(artikel->ed_lieferant1->text(), QStringLiteral("7"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Lieferant1 = 3")), 1);  // not saved here
}

// The article master's picker closes even when the article cannot take the supplier any more.
TEST_P(FrmLieferantenTest, HandOverToAnArticleThatIsGoneStillCloses) {
    RV_REQUIRE_DB(*tdb);
    // No article form is open in this test, so nothing can accept supplier 2, yet the picker has
    // to go away.
    form = OeffneLieferanten(akLieferant2, QStringLiteral("3"));
    form->btn_uebergebenClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
}

// A target that cannot take the supplier now (the editor shows another page) leaves the form open.
TEST_P(FrmLieferantenTest, HandOverRefusedKeepsTheFormOpen) {
    RV_REQUIRE_DB(*tdb);
    int angeboten = 0;
    // Returning false is the refusal. The recorded number proves that the target was really asked
    // and got supplier 12.
    RegisterLieferantZiel(akBestellung, [&](const TLieferantUebergabe& l) {
        angeboten = l.Lieferant;
        return false;
    });
    form = OeffneLieferanten(akBestellung, QStringLiteral("12"));
    form->btn_uebergebenClick();
    // Pending deletions are carried out first; otherwise a form already scheduled for deletion
    // would still pass the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form);
    EXPECT_EQ(angeboten, 12);
}

TEST_P(FrmLieferantenTest, PurchaseOrdersOfTheCurrentSupplier) {
    RV_REQUIRE_DB(*tdb);
    int id = 0;
    // Supplier 7 gets orders 1 and 2 with status 10 and 50, supplier 3 gets order 5. The expected
    // counts of 2 and then 1 follow from this split.
    for (const auto& [lieferant, nummer, status] : {std::tuple{7, 1, 10}, {7, 2, 50}, {3, 5, 10}})
        InsertRow(Db(), QStringLiteral("Bestellungen"),
                  {{QStringLiteral("ID_Bestellpositionen"), ++id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Lieferant"), lieferant},
                   {QStringLiteral("Periode_be"), 20240101}, {QStringLiteral("Bestell_nr"), nummer}, {QStringLiteral("Status"), status},
                   {QStringLiteral("Name_ELI"), QStringLiteral("Z%1").arg(nummer)}});
    form = OeffneLieferanten(akKeiner, QStringLiteral("7"));
    form->pc_lieferanten->setCurrentWidget(form->ts_bestellungen);
    TDataSet* b = form->qry_bestellungen_uebersicht;
    ASSERT_TRUE(b->Active());
    ASSERT_EQ(b->RecordCount(), 2);
    EXPECT_EQ(b->AsString(QStringLiteral("Lieferantenname")), QStringLiteral("Steiner"));
    auto* zellen = qobject_cast<TZellenDarstellung*>(form->gr_bestellungen->itemDelegate());
    ASSERT_TRUE(zellen);
    // Row 0 is order 2 with status 50 and carries a picture; row 1 is order 1 with status 10 and
    // carries none.
    EXPECT_FALSE(zellen->Bild(0).isNull());  // 2, taken into stock
    EXPECT_TRUE(zellen->Bild(1).isNull());
    // The name column sorts by KANU.
    Q_EMIT form->gr_bestellungen->horizontalHeader()->sectionClicked(4);
    // The text is compared exactly, including the two blanks before ASC. A second click on the
    // same header turns the direction round.
    EXPECT_EQ(b->Sort(), QStringLiteral("KANU  ASC"));
    Q_EMIT form->gr_bestellungen->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(b->Sort(), QStringLiteral("KANU DESC"));
    b->First();
    // The orders were given the names Z1 and Z2, so descending order puts order 2 on top.
    EXPECT_EQ(b->AsInteger(QStringLiteral("Bestell_nr")), 2);

    // The handler checks what the form asks for and returns false, which the form has to report as
    // no data found.
    RegisterBelegVorschau([](const TBelegVorschau& v) {
        EXPECT_EQ(v.Art, TBelegVorschauArt::Bestellung);
        EXPECT_EQ(v.Periode, 20240101);
        return false;
    });
    prompts->Expect(QStringLiteral("keine Daten für Bestellung gefunden"));
    form->btn_bestellungvorschauClick();
    // The list follows the supplier grid.
    form->gr_lieferanten->SelectRow(form->m_lieferanten->RowOfKey({3}));
    // The pointer b stays in use: the same dataset is filled again when the supplier changes.
    ASSERT_EQ(b->RecordCount(), 1);
    EXPECT_EQ(b->AsInteger(QStringLiteral("Bestell_nr")), 5);
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmLieferantenTest, AllDialects(), DialectParamName);

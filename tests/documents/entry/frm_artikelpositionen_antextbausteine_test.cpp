/*
 * Drives the offer side of the document editor through its own buttons and checks both the widgets
 * and the database: text blocks and their format bar, the overview, conversion into an invoice,
 * and templates. The fixture seeds the database and builds the two entry tables before a test
 * brings up the form with Zeige(). A test either writes offers directly through Speichere() or
 * fills the angebot table, then clicks and reads the result back with Zeilen(), BausteinText() or
 * a row count. Message boxes are scripted, so an expected prompt has to be queued before the click
 * that raises it, and Remaining() of 0 shows that all of them came.
 */
#include "core/data/sqlwindowmodel.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegbetraege.h"
#include "documents/entry/frm_textbaustein.h"
#include "documents/entry/frm_vorlagenauswahl.h"
#include "documents/rules/rechnungspeichern.h"
#include "editor_formtest.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The editor with the offer's and the invoice's entry tables, offer numbering of period 20240101 (last
// number 7) and two text blocks.
class AngebotsbausteineTest : public EditorFormTest {
protected:
    // Without a database it returns early and leaves angebot and rechnung null, so a test has to
    // start with RV_REQUIRE_DB before it touches either of them.
    void SetUp() override {
        EditorFormTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 7}});
        InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Gruß"}, {"B_Text", "Mit freundlichen Grüßen"}});
        InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Zahlung"}, {"B_Text", "30 Tage netto"}});
        angebot = Tabelle(baAngebot, "tbl_angeboterfassen");
        angebot->FreieArtikelcodes = {QStringLiteral("TEXTBAUSTEIN"), QStringLiteral("TEILSUMME"), QStringLiteral("NEUESEITE")};
        rechnung = Tabelle(baRechnung, "tbl_rechnungerfassen");
    }
    // Also runs after a failed ASSERT or without a database, so form may be null, and reset() on
    // an empty pointer does nothing. The form goes before the tables, so that it does not outlive
    // the rows it works with.
    void TearDown() override {
        if (form)
            delete form.data();
        angebot.reset();
        rechnung.reset();
        // Puts an empty routine in place of the one the overview test registers. That one holds a
        // reference to a local list of the test, so a print order arriving later would write into
        // a dead object.
        RegisterAusgabe(TAusgabeRoutine::PrintAngebot, {});
        EditorFormTest::TearDown();
    }
    // Builds an entry table whose events are wired to its own row rules, so rows appended by a
    // test go through the same defaults and checks as typed ones.
    static std::unique_ptr<TErfassungsTabelle> Tabelle(TBelegArt art, const char* name) {
        auto t = std::make_unique<TErfassungsTabelle>(art, QLatin1String(name));
        // The handlers capture the raw pointer because t is moved out on return. The move changes
        // only the owner, not the address of the table, so p stays valid as long as the table
        // lives.
        TErfassungsTabelle* p = t.get();
        // A new row is filled by NeueZeile() on Append(). This is where a quantity of 1 comes from
        // in rows for which a test sets only the article, as in "A3/1/0/0".
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        if (art == baAngebot) {
            // The offer page shows the markup of the current row, as the offer module's table computes it.
            p->FreieArtikelcodes = {kTextbaustein, kTeilsumme, kNeueSeite};
            // Works from the record passed in and captures nothing, so the markup follows the
            // price, discount and purchase price of whichever row is being computed.
            p->AddCalculatedField(QStringLiteral("UeEKPR"), [](const TDataSet& d) {
                return AufschlagAufEinkauf(d.AsFloat(QStringLiteral("Preis")), d.AsFloat(QStringLiteral("Rabatt")),
                                           d.AsFloat(QStringLiteral("Einkaufspreis")));
            });
        }
        return t;
    }
    // Brings the offer page to the front first and then selects the tab inside it. The name has to
    // be the object name of a tab widget below s.pc.
    void ZeigeTab(const char* name) {
        TBelegSeite& s = form->Seite(baAngebot);
        form->btn_angebotClick();
        s.pc->setCurrentWidget(s.pc->findChild<QWidget*>(QLatin1String(name)));
    }
    // Writes an offer past the form and returns its number, which the tests use as Angebot_nr.
    // Customer 10 and invoice recipient 20 differ on purpose of the checks: a mix-up of the two
    // shows in the result. Call it before the overview is shown, so that the offer is there when
    // the list is read.
    int Speichere(const QList<TErfassungsZeile>& zeilen, int kunde = 10) {
        TAngebotBeleg b;
        b.Periode = kPeriode;
        b.Angebotsdatum = QDate::currentDate();
        b.Kunde = kunde;
        b.Rechnungsempfaenger = 20;
        b.Zeilen = zeilen;
        return SchreibeAngebot(b, false, {}, Db(), 1);
    }
    // Adds the text block name to a plain row. The name is decoded as UTF-8 so that umlauts in a
    // literal survive.
    static TErfassungsZeile Z(const char* artikel, double menge, double preis = 0, const char* baustein = "") {
        TErfassungsZeile z = Zeile(artikel, menge, preis);
        z.Baustein = QString::fromUtf8(baustein);
        return z;
    }
    // Gives one string per row as article/quantity/price/discount; 3 pieces of A1 at 9.00 less 5 %
    // read "A1/3/9/5". The walk leaves the table at its end, so a caller that wants to read fields
    // afterwards has to call First() again.
    QStringList Zeilen(TErfassungsTabelle* t) {
        QStringList s;
        for (t->First(); !t->Eof(); t->Next())
            s << QStringLiteral("%1/%2/%3/%4").arg(t->AsString(QStringLiteral("Artikel"))).arg(t->AsFloat(QStringLiteral("Menge")))
                     .arg(t->AsFloat(QStringLiteral("Preis"))).arg(t->AsFloat(QStringLiteral("Rabatt")));
        return s;
    }
    QString BausteinText(const char* name) {
        TQuery q(Db(), QStringLiteral("select B_Text from Textbausteine where Baustein = :b"));
        q.Param(QStringLiteral("b"), QString::fromUtf8(name)).Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.AsString(QStringLiteral("B_Text"));
    }

    // Owned by the fixture and null until SetUp() has found a database.
    std::unique_ptr<TErfassungsTabelle> angebot, rechnung;
};

TEST_P(AngebotsbausteineTest, TextBlocksAreAddedRenamedAndRefusedUnderANameInUse) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    ZeigeTab("ts_textbausteine");
    // The two blocks are the seeded ones. Row 0 is current from the start, which is why the text
    // of "Gruß" already stands in the editor.
    ASSERT_EQ(AnBausteine()->gr_baustein->rowCount(), 2);
    EXPECT_EQ(AnBausteine()->me_textbaustein->toPlainText(), QStringLiteral("Mit freundlichen Grüßen"));

    AnBausteine()->btn_neuClick();
    ASSERT_EQ(AnBausteine()->gr_baustein->rowCount(), 3);
    EXPECT_EQ(AnBausteine()->gr_baustein->currentItem()->text(), QStringLiteral("neuer Baustein"));
    EXPECT_TRUE(AnBausteine()->me_textbaustein->toPlainText().isEmpty());
    // Text and name are both changed before the one click, so the block has to be stored under its
    // new name together with its text.
    AnBausteine()->me_textbaustein->setPlainText(QStringLiteral("Lieferung frei Haus"));
    AnBausteine()->gr_baustein->currentItem()->setText(QStringLiteral("Lieferung"));
    AnBausteine()->btn_uebernehmenClick();
    // Asks only whether the text is contained, so the check does not depend on any markup stored
    // around it.
    EXPECT_TRUE(BausteinText("Lieferung").contains(QStringLiteral("Lieferung frei Haus")));
    EXPECT_EQ(AnBausteine()->gr_baustein->currentItem()->text(), QStringLiteral("Lieferung"));
    // The offer's entry tab lists the new block at once, without the page being shown again.
    auto liste = [this] {
        // Walks the data set behind the offer's own list and not the grid just edited, so it shows
        // whether the change reached the other page.
        QStringList namen;
        TDataSet* ds = AnSeite()->ds_textbausteine;
        for (ds->First(); !ds->Eof(); ds->Next())
            namen << ds->AsString(QStringLiteral("Baustein"));
        return namen;
    };
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("Gruß"), QStringLiteral("Lieferung"), QStringLiteral("Zahlung")}));

    // Another block's name, in another case: refused, nothing stored, the user stays on the row.
    AnBausteine()->btn_neuClick();
    // The leading blank is part of the case: " ZAHLUNG" has to count as "Zahlung" although both
    // blank and capitals differ.
    AnBausteine()->gr_baustein->currentItem()->setText(QStringLiteral(" ZAHLUNG"));
    prompts->Expect(QStringLiteral("existiert bereits"));
    AnBausteine()->btn_uebernehmenClick();
    // Three stored blocks are Gruß, Lieferung and Zahlung; a fourth would mean that the refused
    // row was written after all.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Textbausteine")), 3);

    // Cancelling drops the new row; a changed text of a stored block is kept on leaving it.
    AnBausteine()->btn_abbrechen_anClick();
    EXPECT_EQ(AnBausteine()->gr_baustein->rowCount(), 3);
    // The rows are now 0 Gruß, 1 Lieferung, 2 Zahlung. Moving from row 0 to row 2 is what stores
    // the changed text here; no button is clicked.
    AnBausteine()->gr_baustein->setCurrentCell(0, 0);
    AnBausteine()->me_textbaustein->setPlainText(QStringLiteral("Hochachtungsvoll"));
    AnBausteine()->gr_baustein->setCurrentCell(2, 0);
    EXPECT_TRUE(BausteinText("Gruß").contains(QStringLiteral("Hochachtungsvoll")));

    // A deleted block leaves the offer's list at once.
    AnBausteine()->gr_baustein->setCurrentCell(1, 0);
    // Stops the test before the delete if the order of rows is not as assumed, since the command
    // works on the current row.
    ASSERT_EQ(AnBausteine()->gr_baustein->currentItem()->text(), QStringLiteral("Lieferung"));
    prompts->Expect(QStringLiteral("Textbaustein wirklich löschen ?"), mrYes);
    AnBausteine()->btn_loeschenClick();
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("Gruß"), QStringLiteral("Zahlung")}));
}

TEST_P(AngebotsbausteineTest, DeletingABlockUsedByAnOfferAsksThreeTimes) {
    RV_REQUIRE_DB(*tdb);
    const int n = Speichere({Z("A1", 1, 10), Z("TEXTBAUSTEIN", 0, 0, "Zahlung")});
    Zeige();
    ZeigeTab("ts_textbausteine");
    // Row 1 is "Zahlung", because "Gruß" sorts before it.
    AnBausteine()->gr_baustein->setCurrentCell(1, 0);
    prompts->Expect(QStringLiteral("Textbaustein wirklich löschen ?"), mrYes)
        .Expect(QStringLiteral("in einem Angebot verwendet"), mrYes);
    AnBausteine()->btn_loeschenClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(AnBausteine()->gr_baustein->rowCount(), 1);
    // Deleting the block leaves the offer alone: its position remains and still carries the name
    // of the block that is gone.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = %1 and Baustein = 'Zahlung'").arg(n)), 1);
}

TEST_P(AngebotsbausteineTest, TheFormatBarFormatsTheSelectionOrTheTextTypedNext) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    Tfrm_textbaustein* e = AnBausteine()->frm_textbaustein;
    QTextEdit* me = e->me_textbaustein;
    me->setPlainText(QStringLiteral("Hallo Welt"));
    QTextCursor c(me->document());
    // Selects positions 0 to 5, which is "Hallo"; KeepAnchor makes the second call extend the
    // selection instead of moving the cursor.
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    me->setTextCursor(c);
    e->BoldBtn->click();
    // A cursor without a selection reports the format of the character before it. So fettAn(3)
    // looks at the third character, inside "Hallo", fettAn(8) at the "e" of "Welt", and fettAn(11)
    // at the "!" added as the eleventh character.
    const auto fettAn = [&](int pos) {
        QTextCursor t(me->document());
        t.setPosition(pos);
        return t.charFormat().fontWeight() >= QFont::Bold;
    };
    EXPECT_TRUE(fettAn(3));
    EXPECT_FALSE(fettAn(8));

    // No selection: the text typed next.
    c.movePosition(QTextCursor::End);
    me->setTextCursor(c);
    // The cursor now stands behind the plain "t" of "Welt", so the button has to follow the text
    // there and drop the state left by the bold selection.
    EXPECT_FALSE(e->BoldBtn->isChecked());
    e->BoldBtn->click();
    // Inserts through the editor's own cursor, which carries the format just switched on. The
    // local c is a separate copy and would take over the plain format of the text before it.
    me->textCursor().insertText(QStringLiteral("!"));
    EXPECT_TRUE(fettAn(11));
    EXPECT_FALSE(fettAn(8));

    // Navy text shows its mark at "Navy"; "Automatic" is the 17th item.
    c.setPosition(6);
    // Positions 6 to 10 are "Welt", without the "!" behind it.
    c.setPosition(10, QTextCursor::KeepAnchor);
    me->setTextCursor(c);
    QAction* navy = nullptr;
    for (QAction* a : e->ColorMenu->actions())
        if (a->text() == QLatin1String("Navy"))
            navy = a;
    ASSERT_NE(navy, nullptr);
    navy->trigger();
    // Selects the coloured word again before the menu is prepared, because the mark is expected to
    // follow the colour at the cursor.
    me->setTextCursor(c);
    e->ColorMenuPopup();
    QStringList markiert;
    for (QAction* a : e->ColorMenu->actions())
        if (a->isChecked())
            markiert << a->text();
    // Comparing the whole list also catches a second mark left on another colour.
    EXPECT_EQ(markiert, QStringList{QStringLiteral("Navy")});
    ASSERT_EQ(e->ColorMenu->actions().size(), 17);
    EXPECT_EQ(e->ColorMenu->actions().last()->text(), QStringLiteral("Automatic"));

    // Alignment by tag, bullets on and off.
    e->CenterBtn->click();
    // The mask removes the vertical flags, which may be set beside the horizontal ones and would
    // spoil a plain comparison.
    EXPECT_EQ(me->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(e->CenterBtn->isChecked());
    e->BulletsBtn->click();
    EXPECT_NE(me->textCursor().currentList(), nullptr);
    e->BulletsBtn->click();
    EXPECT_EQ(me->textCursor().currentList(), nullptr);
}

TEST_P(AngebotsbausteineTest, ConvertingIntoAnInvoiceTakesTheArticleRowsInOfferOrderOnlyWithTheRight) {
    RV_REQUIRE_DB(*tdb);
    // The amounts are chosen for the total checked below: 3 x 9.00 = 27.00, less 5 % gives 25.65.
    // The second entry of Mengen comes back as the field Menge2.
    TErfassungsZeile a1 = Z("A1", 3, 9);
    a1.Mengen[1] = 3;
    a1.Rabatt = 5;
    // Article rows are mixed with a text block, a subtotal and a page break. Of these five
    // positions only A1 and A2 may reach the invoice, in this order.
    const int n = Speichere({Z("TEXTBAUSTEIN", 0, 0, "Zahlung"), a1, Z("TEILSUMME", 0), Z("NEUESEITE", 0), Z("A2", 2, 5)});
    Zeige();
    ZeigeTab("ts_uebersicht_an");
    ASSERT_EQ(AnUebersicht()->qry_angebote_uebersicht_an->RowCount(), 1);
    AnUebersicht()->gr_angebote->SelectRow(0);
    // A row already waiting in the invoice table. It has to survive the refused attempt and be
    // gone after the successful one, which shows that converting replaces the rows instead of
    // adding to them.
    rechnung->Oeffnen();
    rechnung->Append();
    rechnung->SetValue(QStringLiteral("Artikel"), QStringLiteral("A3"));
    rechnung->Post();

    Session().UserRights[brRE_Erfassung] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Rechnungen zu erstellen!"));
    AnUebersicht()->btn_rechnung_erstellen_anClick();
    EXPECT_EQ(Zeilen(rechnung.get()), QStringList{QStringLiteral("A3/1/0/0")});
    EXPECT_EQ(form->nb_1->currentWidget(), form->Seite(baAngebot).seite);

    Session().UserRights[brRE_Erfassung] = true;
    prompts->Expect(QStringLiteral("Aus Angebot %1 eine Rechnung erstellen?").arg(n), mrYes);
    AnUebersicht()->btn_rechnung_erstellen_anClick();
    // Opens the table again so that the rows written by the conversion are read, not those from
    // before it.
    rechnung->Oeffnen();
    EXPECT_EQ(Zeilen(rechnung.get()), (QStringList{QStringLiteral("A1/3/9/5"), QStringLiteral("A2/2/5/0")}));
    // Zeilen() has run to the end, so the table goes back to the A1 row before its fields are
    // read.
    rechnung->First();
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Menge2")), 3);
    EXPECT_DOUBLE_EQ(rechnung->AsFloat(QStringLiteral("Gesamt")), 25.65);
    TBelegSeite& s = form->Seite(baRechnung);
    EXPECT_EQ(form->nb_1->currentWidget(), s.seite);
    EXPECT_EQ(s.lbl_modus->text(), QStringLiteral("RE aus Angebot"));
    EXPECT_EQ(s.ed_kunde->text(), QStringLiteral("10"));
    EXPECT_EQ(s.ed_rechnungsempfaenger->text(), QStringLiteral("20"));
    EXPECT_EQ(s.lbl_strasse->text(), QStringLiteral("Hauptstraße 5"));
    // The offer stays as it was.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = %1").arg(n)), 5);

    // The header confirmed: the converted rows stay without a question, a blank row follows for more, and
    // the save stores them as the invoice.
    ReSeite()->btn_kopfok_stammkunde_reClick();
    ASSERT_TRUE(s.pnl_fuss->isEnabled());
    // The last entry is the blank row: no article, the default quantity 1, no price and no
    // discount.
    EXPECT_EQ(Zeilen(rechnung.get()), (QStringList{QStringLiteral("A1/3/9/5"), QStringLiteral("A2/2/5/0"), QStringLiteral("/1/0/0")}));
    QList<TRechnungsausgabeAuftrag> ausgaben;
    // Catches the print order in place of real output and answers with an empty string. The order
    // is also how the test learns the number of the new invoice.
    RegisterRechnungsausgabe([&](const TRechnungsausgabeAuftrag& a, const QSqlDatabase&) {
        ausgaben << a;
        return QString();
    });
    s.btn_drucken->click();
    // Taken out right after the click and ahead of the ASSERT, which may leave the test: the
    // routine refers to the local list ausgaben.
    RegisterRechnungsausgabe({});
    ASSERT_EQ(ausgaben.size(), 1);
    QStringList gespeichert;
    // Reads in position order, so the comparison covers the sequence of the rows too. Two rows are
    // expected although the table held three: the blank one is not stored.
    TQuery q(Db(), QStringLiteral("select Artikel, Menge, Preis, Rabatt, Kunde, Rechnungsempfaenger from Artikelpositionen "
                                  "where Rechnung_nr = :n and Status = 50 order by Position_X"));
    q.Param(QStringLiteral("n"), ausgaben[0].Nummer);
    for (q.Open(); !q.Eof(); q.Next())
        gespeichert << QStringLiteral("%1/%2/%3/%4/%5/%6")
                           .arg(q.AsString(QStringLiteral("Artikel")).trimmed())
                           .arg(q.AsFloat(QStringLiteral("Menge")))
                           .arg(q.AsFloat(QStringLiteral("Preis")))
                           .arg(q.AsFloat(QStringLiteral("Rabatt")))
                           .arg(q.AsInteger(QStringLiteral("Kunde")))
                           .arg(q.AsInteger(QStringLiteral("Rechnungsempfaenger")));
    EXPECT_EQ(gespeichert, (QStringList{QStringLiteral("A1/3/9/5/10/20"), QStringLiteral("A2/2/5/0/10/20")}));
    EXPECT_EQ(s.lbl_modus->text(), QStringLiteral("Erfassung"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsbausteineTest, OverviewDeletesOutputsAndLeavesChangeToTheEntryPage) {
    RV_REQUIRE_DB(*tdb);
    // n is the older offer and m the newer one; the rest of the test works on m and expects n to
    // be left over.
    const int n = Speichere({Z("A1", 1, 10)});
    const int m = Speichere({Z("A2", 1, 5)});
    QList<TAusgabeAuftrag> drucke;
    // Records the print orders instead of printing and reports success. TearDown() removes it
    // again, also when an ASSERT ends the test early.
    RegisterAusgabe(TAusgabeRoutine::PrintAngebot, [&](const TAusgabeAuftrag& a) {
        drucke << a;
        return true;
    });
    Zeige();
    ZeigeTab("ts_uebersicht_an");
    ASSERT_EQ(AnUebersicht()->qry_angebote_uebersicht_an->RowCount(), 2);
    AnUebersicht()->gr_angebote->SelectRow(0);  // the newest first
    AnUebersicht()->cb_ohneendpreis2->setChecked(true);
    AnUebersicht()->btn_AngebotVorschauClick();
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_EQ(drucke[0].Nummer, m);
    EXPECT_TRUE(drucke[0].AufBildschirm);
    EXPECT_TRUE(drucke[0].OhneEndpreis);

    // Change and duplicate go to the entry page's loader after the question.
    AnUebersicht()->AngebotLaden = nullptr;  // without a loader the command says so
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    AnUebersicht()->btn_angebot_aendernClick();
    QList<int> geladen;
    // Puts the three arguments into one list of numbers, so the duplicate flag appears as 1 in the
    // comparison below.
    AnUebersicht()->AngebotLaden = [&](int periode, int nummer, bool duplikat) { geladen << periode << nummer << duplikat; };
    prompts->Expect(QStringLiteral("Angebot %1 duplizieren ?").arg(m), mrYes);
    AnUebersicht()->btn_angebot_duplikatClick();
    EXPECT_EQ(geladen, (QList<int>{kPeriode, m, 1}));

    // Two boxes in a row, the question and then the confirmation. Row 0 is still selected, so m is
    // deleted.
    prompts->Expect(QStringLiteral("Angebot wirklich löschen ?"), mrYes).Expect(QStringLiteral("Angebot wurde gelöscht."));
    AnUebersicht()->btn_AngebotloeschenClick();
    ASSERT_EQ(AnUebersicht()->qry_angebote_uebersicht_an->RowCount(), 1);
    EXPECT_EQ(AnUebersicht()->qry_angebote_uebersicht_an->Value(0, QStringLiteral("Angebot_nr")).toInt(), n);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsbausteineTest, ATemplateIsSavedFromTheEntryRowsAndLoadedWithTheCustomersCurrentPrices) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_angebotClick();
    TBelegSeite& s = form->Seite(baAngebot);
    angebot->Oeffnen();
    // The first pair fixes the element type for the bare braces after it. A1 is entered at 12.00,
    // a price the customer does not pay, so that a later 9.00 can only come from fresh pricing.
    // The last row is blank.
    for (auto [artikel, preis] : {std::pair{"A1", 12.0}, {"TEILSUMME", 0.0}, {"A2", 5.0}, {"", 0.0}}) {
        angebot->Append();
        angebot->SetValue(QStringLiteral("Artikel"), QLatin1String(artikel));
        angebot->SetValue(QStringLiteral("Preis"), preis);
        angebot->Post();
    }
    AnSeite()->ed_vorlagentitel->setText(QStringLiteral("Stiege"));
    prompts->Expect(QStringLiteral("Vorlage wurde gespeichert"));
    AnVorlagen()->btn_vorlagespeichern->click();
    // Three of the four rows are stored; the blank one is left out.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("AngeboteVorlagen"), QStringLiteral("VorlagenTitel = 'Stiege'")), 3);

    // Loading needs a recipient beside the customer.
    angebot->Leeren();
    s.ed_kunde->setText(QStringLiteral("10"));
    s.ed_rechnungsempfaenger->clear();
    prompts->Expect(QStringLiteral("zuerst bitte einen Rechnungsempfänger eingeben!"));
    AnVorlagen()->btn_vorlageladenClick();
    EXPECT_EQ(prompts->Remaining(), 0);

    // A one-time customer needs a name; the one-time panel has its own button.
    s.sw_einmalkunde->setChecked(true);
    s.ed_einmalkunde->clear();
    prompts->Expect(QStringLiteral("Name für Einmalkunde eingeben!"));
    // Looked up by its object name in the whole form, and clicked as a widget so that its
    // connection is tested as well.
    auto* ekuLaden = form->findChild<QPushButton*>(QStringLiteral("btn_vorlageladen_eku"));
    ASSERT_NE(ekuLaden, nullptr);
    ekuLaden->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    s.sw_einmalkunde->setChecked(false);

    s.ed_rechnungsempfaenger->setText(QStringLiteral("10"));
    // Takes the place of the header confirmation: it starts with an empty table, posts one blank
    // row and opens the positions for entry. The blank row is missing from the rows expected
    // below, so loading the template must not leave it in front of them.
    s.KopfOk = [&] {
        angebot->Leeren();
        angebot->Close();
        angebot->Oeffnen();
        angebot->Append();
        angebot->Post();
        form->EnablePositionen(baAngebot);
    };
    prompts->Expect(QStringLiteral("Aktuelle Preise übernehmen?"), mrYes);
    // The click brings up the selection dialog, and the second function operates it. An ASSERT in
    // there leaves only that function, not the test.
    MitDialog([&] { AnVorlagen()->btn_vorlageladenClick(); },
              [](QDialog* d) {
                  auto* v = qobject_cast<Tfrm_vorlagenauswahl*>(d);
                  ASSERT_NE(v, nullptr);
                  v->gr_angebotvorlage->selectRow(0);
                  v->btn_uebergeben->click();
              });
    angebot->Oeffnen();
    // Customer 10 pays 9.00 less 5 % for A1 today; A2 and the subtotal stay as stored.
    EXPECT_EQ(Zeilen(angebot.get()), (QStringList{QStringLiteral("A1/1/9/5"), QStringLiteral("TEILSUMME/1/0/0"), QStringLiteral("A2/1/5/0")}));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsbausteineTest, ATextBlockPositionOpensItsBlockInTheEditor) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    angebot->Oeffnen();
    // The empty name yields the plain article row A1, the other one a text block row for
    // "Zahlung".
    for (const char* baustein : {"", "Zahlung"}) {
        angebot->Append();
        angebot->SetValue(QStringLiteral("Artikel"), *baustein ? QStringLiteral("TEXTBAUSTEIN") : QStringLiteral("A1"));
        angebot->SetValue(QStringLiteral("Baustein"), QString::fromUtf8(baustein));
        angebot->Post();
    }
    angebot->First();
    // Positions count from 0, so 1 is the second row. The table stands on the first row, which
    // shows that the argument decides and not the current row.
    AnBausteine()->TextbausteinDerPositionBearbeiten(1);
    TBelegSeite& s = form->Seite(baAngebot);
    EXPECT_EQ(s.pc->currentWidget()->objectName(), QStringLiteral("ts_textbausteine"));
    EXPECT_EQ(AnBausteine()->gr_baustein->currentItem()->text(), QStringLiteral("Zahlung"));
    EXPECT_EQ(AnBausteine()->me_textbaustein->toPlainText(), QStringLiteral("30 Tage netto"));
    EXPECT_EQ(angebot->AsString(QStringLiteral("Artikel")), QStringLiteral("A1"));  // the entry row stays
}

// Runs the tests of the fixture once for each dialect that AllDialects() lists, with
// DialectParamName supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Dialekte, AngebotsbausteineTest, AllDialects(), DialectParamName);

} // namespace

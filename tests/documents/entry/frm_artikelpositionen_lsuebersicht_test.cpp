/*
 * Drives the delivery-note overview tab of the document editor through its grid, menus and
 * buttons, with stored notes as its data. The fixture fixes the clock and writes three notes; a
 * test then opens the tab, usually on one note, and triggers an action. Answers to message boxes
 * are queued in `prompts` before the click that raises them. Results are read back from the
 * database, the entry page, the status line, or callbacks registered in place of invoicing,
 * printing and mailing.
 */
#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/entry/frm_rechnungerstellen.h"
#include "documents/rules/lieferscheinuebersicht.h"
#include "editor_formtest.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// The editor's delivery-note overview over stored notes of firm 1: note 1 open (A1 3 pieces, 1 and 2 of them
// in the sizes 1 and 2, a serial number), note 2 invoiced, both of customer 10; note 3 of customer 20, delivered long ago.
class LsUebersichtTest : public EditorFormTest {
protected:
    // The base fixture comes first because the database used below belongs to it. The notes get
    // their numbers from the order of the saves, and the tests rely on 1, 2 and 3.
    void SetUp() override {
        EditorFormTest::SetUp();
        // Without a database nothing is seeded and `uhr` stays null; the tests themselves begin
        // with RV_REQUIRE_DB.
        if (!tdb->Available())
            return;
        // The age filter depends on today's date. Seen from 1 September 2024, a note of 20 August
        // 2024 is younger than six months and one of 10 January 2023 is not.
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 9, 1), QTime(9, 0)));
        // Gives size 2 a known stock before note 1 takes two pieces from it, so 5 becomes 3.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Lager2 = 5 where Artikel = 'A1'")).ExecSQL();
        TErfassungsZeile z = Zeile("A1", 3, 10);
        // The size quantities count from zero: Mengen[0] is booked on Lager1 and Mengen[1] on
        // Lager2. Together they make up the 3 pieces of the line.
        z.Mengen[0] = 1;
        z.Mengen[1] = 2;
        z.Seriennummer = QStringLiteral("SN-1");
        TLieferscheinBeleg b = Beleg({z});
        b.Lieferdatum = QDate(2024, 8, 20);
        b.Auswahl = 2;
        SchreibeLieferschein(b, {}, Db());
        // Only the lines are replaced, so note 2 keeps customer 10 and the date of note 1. Using
        // A2 from here on leaves note 1 as the one note that moves the stock of A1.
        b.Zeilen = {Zeile("A2", 1, 5)};
        SchreibeLieferschein(b, {}, Db());
        // Marks the note as invoiced directly in the table, so the fixture needs no invoicing run.
        TQuery(Db(), QStringLiteral("update Artikelpositionen set Status = 50, Rechnung_nr = 4 where Lieferschein_nr = 2")).ExecSQL();
        b.Kunde = b.Rechnungsempfaenger = 20;
        b.Lieferdatum = QDate(2023, 1, 10);
        SchreibeLieferschein(b, {}, Db());
    }
    // The invoicing callback must be cleared here: tests register lambdas that capture their local
    // variables by reference, and those are gone once the test body has returned.
    void TearDown() override {
        RegisterRechnungAusLieferschein({});
        uhr.reset();
        EditorFormTest::TearDown();
    }

    // The editor on its overview tab, standing on the note `nummer`.
    void Uebersicht(int nummer = 0) {
        Zeige();
        LsSeite()->pc_erfassung->setCurrentWidget(LsSeite()->ts_uebersicht_ls);
        // With 0 no row is chosen and the grid keeps the selection it has.
        if (nummer > 0) {
            const int row = LsUebersicht()->ds_lieferscheine_uebersicht->RowOfValue(QStringLiteral("Lieferschein_nr"), nummer);
            // The note must be in the list as currently filtered; note 3 is too old for the
            // default setting. The assertion leaves only this helper, so the test body carries on
            // after a failure.
            ASSERT_GE(row, 0);
            LsUebersicht()->gr_lieferscheine->SelectRow(row);
        }
    }
    // Reads the numbers in the order of the rows shown, so one comparison covers both the filter
    // and the sorting.
    QList<int> Nummern() const {
        QList<int> out;
        for (int r = 0; r < LsUebersicht()->ds_lieferscheine_uebersicht->RowCount(); ++r)
            out << LsUebersicht()->ds_lieferscheine_uebersicht->Value(r, QStringLiteral("Lieferschein_nr")).toInt();
        return out;
    }
    // Reads one stock column of A1 straight from the table. The column name goes into the SQL text
    // as it is, so pass a plain column name.
    double Artikel(const char* spalte) {
        TQuery q(Db(), QStringLiteral("select %1 from Artikelstamm where Artikel = 'A1'").arg(QLatin1String(spalte)));
        q.Open();
        return q.Raw().value(0).toDouble();
    }

    std::unique_ptr<FixedClock> uhr;
};

TEST_P(LsUebersichtTest, TheTabListsTheNotesOfTheChosenAgeMarksTheInvoicedOneAndSortsByName) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht();
    TSqlWindowModel* m = LsUebersicht()->ds_lieferscheine_uebersicht;
    EXPECT_EQ(LsUebersicht()->rg_anzeige_ls->ItemIndex(), 1);  // "jünger als 6 Monate"
    EXPECT_EQ(Nummern(), (QList<int>{2, 1}));
    // The first choice lifts the age limit, which brings in note 3.
    LsUebersicht()->rg_anzeige_ls->Button(0)->click();
    EXPECT_EQ(Nummern(), (QList<int>{3, 2, 1}));

    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("M"));
    // The mark is a decoration of column 0, not text, so it has to be asked for by its role.
    const auto marke = [m](int row) { return m->data(m->index(row, 0), Qt::DecorationRole); };
    EXPECT_TRUE(marke(1).isValid());   // note 2, Status 50
    EXPECT_FALSE(marke(2).isValid());  // note 1, open
    // Even the invoiced note has no text in the mark column.
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), QString());
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), QStringLiteral("20.08.2024"));
    EXPECT_EQ(m->data(m->index(2, 4)).toString(), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(LsUebersicht()->lbl_legende_ls->text(),
              QStringLiteral("Lieferschein wurde bereits verrechnet und kann nicht geändert oder gelöscht werden"));

    // The name column sorts by the search key and keeps the selected note; the mark column does not sort.
    LsUebersicht()->gr_lieferscheine->SelectRow(0);  // note 3, Zentrale AG
    // Emitting the header's signal stands in for a mouse click on the column title.
    LsUebersicht()->gr_lieferscheine->horizontalHeader()->sectionClicked(4);
    // The sort text is compared literally: two blanks before ASC, one before DESC.
    EXPECT_EQ(m->Sort(), QStringLiteral("KANU  ASC"));
    // Only the last place is checked, because notes 1 and 2 belong to the same customer and their
    // names do not decide which comes first.
    EXPECT_EQ(Nummern().last(), 3);
    // Note 3 moved from the first row to the last, so the selection must follow the note and not
    // the row index.
    EXPECT_EQ(LsUebersicht()->GewaehlterLieferschein()->Nummer, 3);
    LsUebersicht()->gr_lieferscheine->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(m->Sort(), QStringLiteral("KANU DESC"));
    // A click on the mark column must leave the previous sorting in force.
    LsUebersicht()->gr_lieferscheine->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(m->Sort(), QStringLiteral("KANU DESC"));
    LsUebersicht()->gr_lieferscheine->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(m->Sort(), QStringLiteral("Lieferschein_nr  ASC"));
    EXPECT_EQ(Nummern(), (QList<int>{1, 2, 3}));
}

// Each way to alter note 2 has to end in its refusal message, and its stored line has to survive.
TEST_P(LsUebersichtTest, AnInvoicedNoteIsNeitherChangedNorDeletedNorInvoicedAgain) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht(2);
    // The question comes before the check: the user agrees first and is then told that the note is
    // invoiced.
    prompts->Expect(QStringLiteral("Lieferschein 2 ändern ?"), mrYes)
        .Expect(QStringLiteral("Lieferschein kann nicht geändert werden!\r\rLieferschein wurde bereits verrechnet."));
    LsUebersicht()->mnu_Lieferschen_AendernClick();
    // The entry page is still in its mode for new notes, so nothing was loaded into it.
    EXPECT_EQ(LsSeite()->lbl_modus_ls->text(), QStringLiteral("Erfassung"));

    prompts->Expect(QStringLiteral("Lieferschein wurde bereits verrechnet und kann deshalb nicht mehr gelöscht werden!"));
    LsUebersicht()->mnu_Lieferscheinloeschen->trigger();
    prompts->Expect(QStringLiteral("Lieferschein wurde bereits verrechnet!"));
    int aufrufe = 0;
    // Counts the calls, so the test can tell a refusal before the invoicing from one that merely
    // shows the message afterwards.
    RegisterRechnungAusLieferschein([&](const TLieferscheinFaktura&, const QSqlDatabase&) {
        ++aufrufe;
        return std::optional<int>(1);
    });
    LsUebersicht()->btn_rechnung_erstellen->click();
    EXPECT_EQ(aufrufe, 0);
    // An empty queue proves that the expected messages really appeared.
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 2")), 1);
}

TEST_P(LsUebersichtTest, DeletingNeedsTheRightAndReturnsTheGoodsToArticleAndSizes) {
    RV_REQUIRE_DB(*tdb);
    Uebersicht(1);
    // The starting point after note 1: 100 - 3 = 97 in total, 10 - 1 = 9 in size 1 and 5 - 2 = 3
    // in size 2.
    ASSERT_DOUBLE_EQ(Artikel("Lagerbestand"), 97.0);
    ASSERT_DOUBLE_EQ(Artikel("Lager1"), 9.0);
    ASSERT_DOUBLE_EQ(Artikel("Lager2"), 3.0);
    // Without the right the refusal comes at once, with no question whether to delete.
    Session().UserRights[brLS_Loeschen] = false;
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Lieferscheine zu löschen!"));
    LsUebersicht()->btn_Lieferscheinloeschen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 1")), 1);

    Session().UserRights[brLS_Loeschen] = true;
    prompts->Expect(QStringLiteral("Lieferschein wirklich löschen ?"), mrNo);
    LsUebersicht()->btn_Lieferscheinloeschen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 1")), 1);

    prompts->Expect(QStringLiteral("Lieferschein wirklich löschen ?"), mrYes).Expect(QStringLiteral("Lieferschein wurde gelöscht."));
    LsUebersicht()->btn_Lieferscheinloeschen->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 1")), 0);
    // Deleting books the quantities back: 97 + 3, 9 + 1 and 3 + 2.
    EXPECT_DOUBLE_EQ(Artikel("Lagerbestand"), 100.0);
    EXPECT_DOUBLE_EQ(Artikel("Lager1"), 10.0);
    EXPECT_DOUBLE_EQ(Artikel("Lager2"), 5.0);
    EXPECT_EQ(form->Status(1), QStringLiteral("Lieferschein wurde gelöscht."));
    // Note 3 is still stored but remains hidden by the age filter.
    EXPECT_EQ(Nummern(), (QList<int>{2}));
    // Exactly one log entry must name the note, the firm and the period.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = 'Lieferschein 1 (Firma 1;Periode %1) wurde gelöscht'").arg(kPeriode)),
              1);
}

// Goes through the answers in turn: declining the change, agreeing but keeping the unsaved lines,
// and agreeing to both. Only the last may replace what is on the entry page.
TEST_P(LsUebersichtTest, ChangingLoadsTheNoteIntoTheEntryPageAndLogsNothingUntilItIsSaved) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    Position(QStringLiteral("A2"), QStringLiteral("4"));  // keyed on the entry page, not saved
    Uebersicht(1);
    prompts->Expect(QStringLiteral("Lieferschein 1 ändern ?"), mrNo);
    LsUebersicht()->mnu_Lieferschen_Aendern->trigger();
    EXPECT_EQ(LsSeite()->pc_erfassung->currentWidget(), LsSeite()->ts_uebersicht_ls);
    prompts->Expect(QStringLiteral("Lieferschein 1 ändern ?"), mrYes)
        .Expect(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden."), mrNo);
    LsUebersicht()->mnu_Lieferschen_Aendern->trigger();
    EXPECT_EQ(LsSeite()->lbl_modus_ls->text(), kModusErfassung);
    // Answering no to the second question keeps the keyed A2 line.
    EXPECT_EQ(LeseErfassungsZeilen().first().Artikel, QStringLiteral("A2"));

    prompts->Expect(QStringLiteral("Lieferschein 1 ändern ?"), mrYes)
        .Expect(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden."), mrYes);
    LsUebersicht()->btn_Lieferschen_Aendern->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(LsSeite()->lbl_modus_ls->text(), kModusAenderung);
    EXPECT_EQ(LsSeite()->pc_erfassung->currentWidget(), LsSeite()->ts_lieferschein);
    EXPECT_EQ(LsSeite()->ed_kunde_ls->text(), QStringLiteral("10"));
    EXPECT_EQ(LsSeite()->ed_kunde_ls_name->text(), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(LsSeite()->lbl_plz_ort->text(), QStringLiteral(" 1010  Wien "));
    EXPECT_EQ(LsSeite()->ed_datum_ls->date(), QDate(2024, 8, 20));
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("1"));
    EXPECT_EQ(LsSeite()->ed_periode_ls->currentText(), QString::number(kPeriode));
    EXPECT_FALSE(LsSeite()->sw_einmalkunde->isChecked());
    const QList<TErfassungsZeile> zeilen = LeseErfassungsZeilen();
    ASSERT_EQ(zeilen.size(), 1);
    EXPECT_EQ(zeilen[0].Seriennummer, QStringLiteral("SN-1"));
    // Index 1 is the second size, so the quantities per size come back along with the line.
    EXPECT_DOUBLE_EQ(zeilen[0].Mengen[1], 2.0);
    // The log entry for a change belongs to saving; loading must neither write it nor touch the
    // stored line.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%geändert'")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 1")), 1);
    EXPECT_DOUBLE_EQ(Artikel("Lagerbestand"), 97.0);  // loading moves no stock
}

TEST_P(LsUebersichtTest, PrintPreviewAndMailGoToTheOutputWithThePageSettings) {
    RV_REQUIRE_DB(*tdb);
    QList<TAusgabeAuftrag> ausgaben;
    // Captured by reference, so setting it to false later makes the same callback report that
    // there was nothing to print.
    bool vorhanden = true;
    RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [&](const TAusgabeAuftrag& a) {
        ausgaben << a;
        return vorhanden;
    });
    QList<TBelegMail> mails;
    RegisterBelegMail([&](const TBelegMail& m) {
        mails << m;
        return true;
    });
    Uebersicht(1);
    LsEinstellungen()->cb_drucker_ls->setEditText(QStringLiteral("Laser"));
    LsEinstellungen()->ed_anzahl_ls->setValue(3);
    LsUebersicht()->mnu_ls_drucken->trigger();
    LsUebersicht()->btn_LieferscheinVorschau->click();
    LsUebersicht()->btn_lieferschein_mailen_ue->click();
    // One job for each of the three actions, in the order of the clicks: print, preview, mail.
    ASSERT_EQ(ausgaben.size(), 3);
    EXPECT_EQ(ausgaben[0].Nummer, 1);
    EXPECT_EQ(ausgaben[0].Periode, kPeriode);
    EXPECT_EQ(ausgaben[0].Drucker, QStringLiteral("Laser"));
    EXPECT_EQ(ausgaben[0].Kopien, 3);
    EXPECT_TRUE(ausgaben[0].Drucken && !ausgaben[0].AufBildschirm && !ausgaben[0].Pdf);
    EXPECT_TRUE(ausgaben[1].Drucken && ausgaben[1].AufBildschirm);
    // Mailing first asks the output for a PDF without printing it, then hands the mail over.
    EXPECT_TRUE(ausgaben[2].Pdf && !ausgaben[2].Drucken);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Art, baLieferschein);
    // The recipient is passed as the customer number, not as a mail address.
    EXPECT_EQ(mails[0].Empfaenger, 10);

    vorhanden = false;
    prompts->Expect(QStringLiteral("keine Daten für Lieferschein gefunden"));
    LsUebersicht()->btn_ls_drucken->click();
    prompts->Expect(QStringLiteral("keine Daten für Lieferschein gefunden"));
    LsUebersicht()->btn_lieferschein_mailen_ue->click();
    // When the output finds no data, the user is told and no second mail is handed over.
    EXPECT_EQ(mails.size(), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(LsUebersichtTest, RechnungErstellenHandsTheDialogsAnswerAndTheInvoiceSettingsToTheInvoicing) {
    RV_REQUIRE_DB(*tdb);
    QList<TLieferscheinFaktura> laeufe;
    // Session state is sampled inside the callback because it is set only while the invoicing
    // runs; the end of the test checks that it is back at akKeiner.
    TAufrufKontext kontext = akKeiner;
    RegisterRechnungAusLieferschein([&](const TLieferscheinFaktura& a, const QSqlDatabase&) {
        laeufe << a;
        kontext = Session().AufrufKontext;
        return std::optional<int>(1);
    });
    Uebersicht(1);
    if (auto* kopf = form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_re")))
        kopf->setPlainText(QStringLiteral("Sehr geehrte Damen und Herren,\nwir verrechnen:"));

    // Cancelled: nothing is invoiced.
    MitDialog([&] { LsUebersicht()->btn_rechnung_erstellen->click(); },
              [](QDialog* d) { qobject_cast<Tfrm_rechnungerstellen*>(d)->BitBtn1->click(); });
    EXPECT_TRUE(laeufe.isEmpty());

    MitDialog([&] { LsUebersicht()->btn_rechnung_erstellen->click(); },
              [](QDialog* d) {
                  auto* r = qobject_cast<Tfrm_rechnungerstellen*>(d);
                  // One day after the fixed clock, so a date taken from today instead of the
                  // dialog would be noticed.
                  r->ed_datum_re->setDate(QDate(2024, 9, 2));
                  r->ed_leistungszeitraum->setText(QStringLiteral("August 2024"));
                  // The first choice must arrive as printing without a PDF mail.
                  r->rg_email->SetItemIndex(0);
                  r->btn_uebergeben->click();
              });
    ASSERT_EQ(laeufe.size(), 1);
    const TLieferscheinFaktura& a = laeufe[0];
    EXPECT_EQ(a.Firma, 1);
    EXPECT_EQ(a.RechnungsPeriode, kPeriode);
    EXPECT_EQ(a.LieferscheinPeriode, kPeriode);
    EXPECT_EQ(a.LieferscheinNummer, 1);
    EXPECT_EQ(a.Rechnungsdatum, QDate(2024, 9, 2));
    EXPECT_EQ(a.Leistungszeitraum, QStringLiteral("August 2024"));
    EXPECT_TRUE(a.Drucken);
    EXPECT_FALSE(a.MailPdf);
    EXPECT_FALSE(a.Zahlschein);
    // The proposal text arrives as a list with one entry per line, split at the line break.
    ASSERT_TRUE(a.Kopftext.has_value());
    EXPECT_EQ(*a.Kopftext, (QStringList{QStringLiteral("Sehr geehrte Damen und Herren,"), QStringLiteral("wir verrechnen:")}));
    EXPECT_EQ(kontext, akLieferschein);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich"));
}

// Calls the enter and exit handlers directly, so the checks do not depend on which field has the
// focus.
TEST_P(LsUebersichtTest, NumberAndPeriodFieldsGiveTheirHintsAndTheLowestFreeNumber) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    TQuery(Db(), QStringLiteral("update LieferscheinNummern set Letzte_LS_Nummer = 3")).ExecSQL();
    LsSeite()->ed_periode_lsEnter();
    EXPECT_EQ(form->Status(1), QStringLiteral("Periode JJJJMMTT für LS-Nummernvergabe"));
    LsSeite()->ed_periode_lsExit();
    EXPECT_EQ(form->Status(1), QString());

    LsSeite()->ed_periode_ls->setEditText(QString::number(kPeriode));
    LsSeite()->ed_lieferschein_nummer->setEditText(QStringLiteral("0"));
    LsSeite()->ed_lieferschein_nummerEnter();
    EXPECT_EQ(form->Status(1), QStringLiteral("0 bedeutet Nr. wird vom System vergeben;in Liste nächste freie Nr."));
    ASSERT_EQ(LsSeite()->ed_lieferschein_nummer->count(), 1);
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->itemText(0), FindFreieNummer(baLieferschein, 1, kPeriode, Db()));
    // Filling the list must not replace the 0 in the field, since 0 leaves the numbering to the
    // system.
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("0"));

    // Two different failures: text that is no number, then a valid number for which no period is
    // stored.
    LsSeite()->ed_periode_ls->setEditText(QStringLiteral("x"));
    prompts->Expect(QStringLiteral("Periode muß Zahl sein!"));
    LsSeite()->ed_lieferschein_nummerEnter();
    LsSeite()->ed_periode_ls->setEditText(QStringLiteral("20990101"));
    prompts->Expect(QStringLiteral("Periode existiert nicht!"));
    LsSeite()->ed_lieferschein_nummerEnter();
    EXPECT_EQ(prompts->Remaining(), 0);

    // Empty printer settings get their defaults after the form's settings are restored.
    LsEinstellungen()->cb_drucker_ls->setEditText(QString());
    LsEinstellungen()->cb_papier_ls->setEditText(QString());
    LsEinstellungen()->FormStorage1RestorePlacement();
    EXPECT_EQ(LsEinstellungen()->cb_drucker_ls->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(LsEinstellungen()->cb_papier_ls->currentText(), QStringLiteral("A4"));
}

// A parameterized suite runs only once it is instantiated; here that is for SQLite alone.
INSTANTIATE_TEST_SUITE_P(Dialekte, LsUebersichtTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

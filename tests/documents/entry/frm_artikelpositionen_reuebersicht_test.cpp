/*
 * Checks the invoice overview in two layers: first the plain rules for payment marks and the
 * period filter, which need no database, then the editor page over stored invoices. The page tests
 * share one path: the fixture fixes today's date, inserts the invoices and registers a callback
 * that records every repeated output, then a test shows the overview, selects an invoice by number
 * and runs a command. Results are read from the list's model, the recorded jobs and the expected
 * prompts. Year and month must be set before the tab is shown, because showing it reads the list.
 * Callbacks are registered globally and have to be withdrawn before the objects they capture are
 * gone.
 */
#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/ui/fenstergrid.h"
#include "core/settingsstore.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "documents/entry/frm_artikelpositionen_re.h"
#include "editor_formtest.h"

#include <QSpinBox>
#include <QStatusBar>

namespace {

// The payment marks, by state and due date against 20.03.2024.
TEST(RechnungsUebersicht, PaymentMarks) {
    // The day is passed as an argument, so this test needs no fixed clock.
    const QDate heute(2024, 3, 20);
    const QVariant keinDatum;
    // Open and dunned invoices turn overdue only when more than seven days have passed: 13.03.
    // plus 7 is 20.03., which is today and gives no mark, while 12.03. plus 7 is 19.03. and does.
    // The paid, partly paid and uncollectible states decide by themselves, whatever the date. A
    // missing date or an empty state gives no mark.
    struct TFall {
        const char* status;
        QVariant bis;
        TZahlungsMarke marke;
    } faelle[] = {
        {"Keine Zahlung", QDateTime(QDate(2024, 3, 13), QTime(0, 0)), zmKeine},  // exactly a week ago
        {"Keine Zahlung", QDateTime(QDate(2024, 3, 12), QTime(0, 0)), zmUeberfaellig},
        {"Mahnung Nr 1", QString::fromLatin1("2024-03-01T00:00:00.000"), zmUeberfaellig},  // SQLite's date text
        {"Mahnung Nr 2", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), zmUeberfaellig},
        {"letzte Mahnung", QDateTime(QDate(2024, 3, 19), QTime(0, 0)), zmKeine},
        {"Keine Zahlung", keinDatum, zmKeine},
        {"Bezahlt", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), zmBezahlt},
        {"Teil bezahlt 50,00", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), zmTeilBezahlt},
        {"Uneinbringbar", keinDatum, zmUneinbringbar},
        {"", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), zmKeine},
    };
    // The state and date in the failure text identify the case, since all cases run through the
    // same line.
    for (const TFall& f : faelle)
        EXPECT_EQ(ZahlungsMarke(QString::fromUtf8(f.status), f.bis, heute), f.marke) << f.status << " " << f.bis.toString().toStdString();
}

TEST(RechnungsUebersicht, YearAndMonthFilter) {
    // The year may have blanks around it, and month 0 means the whole year. Bis is the midnight
    // after the last day, here 01.01.2025, so an invoice with a time on 31.12.2024 still lies
    // before it.
    const TRechnungsFilter alle = RechnungsFilter(QStringLiteral(" 2024 "), 0);
    EXPECT_EQ(alle.Von, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(alle.Bis, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // December is the month whose end falls into the next year; adding 1 to the month alone would
    // give month 13.
    const TRechnungsFilter dezember = RechnungsFilter(QStringLiteral("2024"), 12);
    EXPECT_EQ(dezember.Von, QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
    EXPECT_EQ(dezember.Bis, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // An empty year does not mean all years, and 24.5 is refused although it is a number, because
    // it is no whole one.
    for (const char* falsch : {"", "20x4", "abc", "24.5"})
        EXPECT_THROW(RechnungsFilter(QString::fromLatin1(falsch), 0), ETestException) << falsch;
}

// The invoice overview of the editor over stored invoices of firm 1: 1 (March, customer 10, due 13.03.),
// 2 (March, customer 11 to recipient 20, due 12.03.), 3 (April, paid), and 9 of 2023; today is 20.03.2024.
class RechnungsUebersichtTest : public EditorFormTest {
protected:
    void SetUp() override {
        EditorFormTest::SetUp();
        // The rules for a missing database are those of the base class; the callback below is then
        // not registered either, and withdrawing it in TearDown does no harm.
        if (!tdb->Available())
            return;
        // Invoices 1 and 2 are due 7 and 8 days before this day, one on each side of the overdue
        // limit.
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        Rechnung(1, 10, 10, QDate(2024, 3, 5), QDate(2024, 3, 13), "Keine Zahlung");
        Rechnung(2, 11, 20, QDate(2024, 3, 6), QDate(2024, 3, 12), "Keine Zahlung");
        Rechnung(3, 10, 10, QDate(2024, 4, 2), QDate(2024, 4, 30), "Bezahlt");
        // Same firm, period and customer as invoice 1. Only the invoice date keeps it out of the
        // 2024 list.
        Rechnung(9, 10, 10, QDate(2023, 11, 2), QDate(2023, 11, 30), "Keine Zahlung");
        // The caller code is noted during the output, because the page resets it afterwards. Both
        // lists are filled before the throw, so a failed output is recorded too.
        RegisterRechnungWiederholung([this](const TRechnungWiederholung& a) {
            ausgaben << a;
            kontexte << Session().AufrufKontext;
            if (ausgabeFehler)
                throw ETestException(QStringLiteral("Drucker fehlt"));
            return QString();
        });
    }
    // The dunning opener is registered by a single test with references to its local lists. It is
    // withdrawn here so that no later test can call into them.
    void TearDown() override {
        RegisterRechnungWiederholung({});
        RegisterRechnungOpener(QStringLiteral("Tfrm_mahnung"), {});
        uhr.reset();
        EditorFormTest::TearDown();
    }
    // Two positions share each invoice number, and both carry the invoice's total of 24.00. The
    // overview must show one row per invoice with 24.00 and not 48.00. The row IDs are number × 10
    // + position, so invoice 2 has 21 and 22.
    void Rechnung(int nr, int kunde, int empfaenger, const QDate& datum, const QDate& bis, const char* status) {
        for (int pos = 1; pos <= 2; ++pos)
            InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                      {{"ID_Artikelpositionen", nr * 10 + pos}, {"Firma", 1}, {"Periode_re", kPeriode}, {"Rechnung_nr", nr},
                       {"Status", 50}, {"Kunde", kunde}, {"Rechnungsempfaenger", empfaenger}, {"Position_X", pos},
                       {"Artikel", pos == 1 ? "A1" : "A3"}, {"Menge", 1.0}, {"Preis", 10.0}, {"Rechnungsbetrag", 24.0},
                       {"Lieferdatum", QDateTime(datum, QTime(0, 0))}, {"Rechnungsdatum", QDateTime(datum, QTime(0, 0))},
                       {"Erfassungzeit", QDateTime(datum, QTime(8, nr))}, {"ZahlungBis", QDateTime(bis, QTime(0, 0))},
                       {"ZahlungsStatus", status}});
    }
    // The boxes are set first and the tab is switched last, because the switch reads the list with
    // the year and month found there. Nothing else here loads it.
    void ZeigeUebersicht(int monat = 0) {
        Zeige();
        form->btn_rechnungClick();
        ReUebersicht()->cb_jahr_re->setCurrentText(QStringLiteral("2024"));
        ReUebersicht()->cb_monat_re->setCurrentIndex(monat);
        form->Seite(baRechnung).pc->setCurrentWidget(ReUebersicht()->ts_uebersicht_re);
    }
    TSqlWindowModel* M() { return ReUebersicht()->qry_rechnungen_uebersicht; }
    // The numbers in the order the list shows them, so a comparison checks the selection and the
    // sorting together.
    QList<int> Nummern() {
        QList<int> n;
        for (int r = 0; r < M()->RowCount(); ++r)
            n << M()->Value(r, QStringLiteral("Rechnung_nr")).toInt();
        return n;
    }
    void Waehle(int nummer) { ReUebersicht()->gr_rechnungen->SelectRow(M()->RowOfValue(QStringLiteral("Rechnung_nr"), nummer)); }
    // Reads the number at the grid's current row. After a reload this tells whether the same
    // invoice is selected, even if its row has moved.
    int Gewaehlt() { return M()->Value(ReUebersicht()->gr_rechnungen->CurrentRow(), QStringLiteral("Rechnung_nr")).toInt(); }

    std::unique_ptr<FixedClock> uhr;
    QList<TRechnungWiederholung> ausgaben;
    QList<TAufrufKontext> kontexte;
    bool ausgabeFehler = false;
};

TEST_P(RechnungsUebersichtTest, TabListsTheInvoicesOfTheYearAndMonthNewestFirst) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht();
    EXPECT_EQ(ReUebersicht()->cb_monat_re->itemText(0), QStringLiteral("Alle"));
    EXPECT_EQ(ReUebersicht()->cb_monat_re->itemText(1), QStringLiteral("Jänner"));
    EXPECT_EQ(Nummern(), (QList<int>{3, 2, 1}));
    // Invoice 2 is the one whose customer and recipient differ, so each name column can be checked
    // against the right record.
    const int zwei = M()->RowOfValue(QStringLiteral("Rechnung_nr"), 2);
    EXPECT_EQ(M()->Value(zwei, QStringLiteral("Kundenname")).toString(), QStringLiteral("Filiale Huber"));
    EXPECT_EQ(M()->Value(zwei, QStringLiteral("ReEmpfName")).toString(), QStringLiteral("Zentrale AG"));
    EXPECT_DOUBLE_EQ(M()->Value(zwei, QStringLiteral("Rechnungsbetrag")).toDouble(), 24.0);

    ReUebersicht()->cb_monat_re->setCurrentIndex(3);  // März
    // Setting the index alone leaves the list as it was; the handler for the closing box reads it
    // again. The same holds for the year below.
    ReUebersicht()->cb_monat_reCloseUp();
    EXPECT_EQ(Nummern(), (QList<int>{2, 1}));
    ReUebersicht()->cb_jahr_re->setCurrentText(QStringLiteral("2023"));
    ReUebersicht()->cb_monat_re->setCurrentIndex(0);
    ReUebersicht()->cb_jahr_reCloseUp();
    EXPECT_EQ(Nummern(), (QList<int>{9}));
    // A valid year without invoices gives an empty list and no error.
    ReUebersicht()->cb_jahr_re->setCurrentText(QStringLiteral("2022"));
    ReUebersicht()->cb_jahr_reCloseUp();
    EXPECT_EQ(M()->RowCount(), 0);

    // The name column sorts by one-time name and customer name, up and down.
    ReUebersicht()->cb_jahr_re->setCurrentText(QStringLiteral("2024"));
    ReUebersicht()->cb_jahr_reCloseUp();
    // The first click on the title sorts ascending, the second descending. The sort text is
    // compared exactly, including the two blanks before ASC.
    ReUebersicht()->gr_rechnungenTitleBtnClick(4);
    EXPECT_EQ(M()->Sort(), QStringLiteral("KANU  ASC"));
    // Only the place of invoice 2 is checked. Invoices 1 and 3 belong to the same customer, so the
    // name does not decide their order.
    EXPECT_EQ(M()->Value(0, QStringLiteral("Rechnung_nr")).toInt(), 2);  // Filiale before Huber
    ReUebersicht()->gr_rechnungenTitleBtnClick(4);
    EXPECT_EQ(M()->Sort(), QStringLiteral("KANU DESC"));
    EXPECT_EQ(M()->Value(2, QStringLiteral("Rechnung_nr")).toInt(), 2);
}

TEST_P(RechnungsUebersichtTest, AYearThatIsNoNumberIsRefusedAndTheOverviewStaysEmpty) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht();
    ASSERT_EQ(M()->RowCount(), 3);
    // The box is made editable so that a text outside its list can be entered at all.
    ReUebersicht()->cb_jahr_re->setEditable(true);
    ReUebersicht()->cb_jahr_re->setEditText(QStringLiteral("20x4"));
    prompts->Expect(QStringLiteral("Bitte wählen Sie ein gültiges Jahr!"));
    // On the way through the signal the error has to end as a message, because an exception must
    // not pass through Qt's dispatch. The direct call below lets it through.
    Q_EMIT ReUebersicht()->cb_jahr_re->activated(0);
    EXPECT_EQ(prompts->Remaining(), 0);
    // The text is entered again so that the second call starts from the same wrong year, whatever
    // the first one left in the box.
    ReUebersicht()->cb_jahr_re->setEditText(QStringLiteral("20x4"));
    EXPECT_THROW(ReUebersicht()->cb_jahr_reCloseUp(), ETestException);
    // The three rows read before must be gone, so the list does not show invoices of a year that
    // is no longer chosen.
    EXPECT_EQ(M()->RowCount(), 0);
}

TEST_P(RechnungsUebersichtTest, OverdueMarkAfterMoreThanAWeek) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht();
    // The mark is the decoration of the first column. An invalid value means that no mark is
    // drawn.
    const auto marke = [&](int nummer) {
        const int row = M()->RowOfValue(QStringLiteral("Rechnung_nr"), nummer);
        return M()->data(M()->index(row, 0), Qt::DecorationRole);
    };
    EXPECT_FALSE(marke(1).isValid());  // due 7 days ago
    EXPECT_TRUE(marke(2).isValid());   // due 8 days ago
    EXPECT_TRUE(marke(3).isValid());   // paid
    // Row 0 is invoice 3, the newest, and its date must be shown in the form day, month, year.
    EXPECT_EQ(M()->data(M()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("02.04.2024"));
}

TEST_P(RechnungsUebersichtTest, CancellationAsksThenListsTheCancellationDocument) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht();
    Waehle(2);
    // Answering no must end the command before anything is written, so the list keeps its three
    // rows.
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrNo);
    ReUebersicht()->btn_stornoClick();
    EXPECT_EQ(M()->RowCount(), 3);

    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(QStringLiteral("Stornogenerierung abgeschlossen."));
    ReUebersicht()->btn_stornoClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(form->Status(1), QStringLiteral("Stornogenerierung erfolgreich"));
    EXPECT_EQ(Gewaehlt(), 2);  // the list is read again and stays on the cancelled invoice
    // The new document is found by its status 52, since its number is not laid down here.
    const int storno = M()->RowOfValue(QStringLiteral("Status"), 52);
    ASSERT_GE(storno, 0);
    EXPECT_EQ(M()->Value(storno, QStringLiteral("Status")).toInt(), 52);
    EXPECT_EQ(M()->Value(storno, QStringLiteral("Hinweis")).toString(), QStringLiteral("Storno von Rechnung Nr. 2"));
    EXPECT_DOUBLE_EQ(M()->Value(storno, QStringLiteral("Rechnungsbetrag")).toDouble(), -24.0);
    EXPECT_FALSE(M()->data(M()->index(storno, 0), Qt::DecorationRole).isValid());  // no due date: never overdue

    // Cancelling again is refused and rolled back with the transaction's message.
    prompts->Expect(QStringLiteral("Storno-Generierung starten?"), mrYes);
    prompts->Expect(QStringLiteral("wurde bereits storniert"));
    // The selection is still on invoice 2, so this asks for the same cancellation again. Four rows
    // afterwards, the three invoices and one cancellation, show that nothing of the second attempt
    // stayed.
    ReUebersicht()->btn_stornoClick();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion wurde zurückgesetzt"));
    EXPECT_EQ(M()->RowCount(), 4);
}

TEST_P(RechnungsUebersichtTest, OutputCommandsOfTheSelectedInvoice) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht();
    Waehle(2);
    // The quotes must be gone both in the message and in the folder of the PDF job.
    ReSeite()->ed_pdf_ablage_faktura->setText(QStringLiteral("\"/tmp/ablage\""));
    // Printing and preview run without a message; only the PDF command confirms, so one prompt is
    // queued for the three calls.
    ReUebersicht()->btn_rechnung_druckenClick();
    ReUebersicht()->btn_rechnung_vorschauClick();
    prompts->Expect(QStringLiteral("PDF wurde erzeugt in /tmp/ablage"));
    ReUebersicht()->btn_pdf_reClick();
    ASSERT_EQ(ausgaben.size(), 3);
    for (const TRechnungWiederholung& a : ausgaben) {
        EXPECT_EQ(a.Firma, 1);
        EXPECT_EQ(a.Periode, kPeriode);
        EXPECT_EQ(a.Nummer, 2);
    }
    // The preview is a print job with the screen as its target, so Drucken is set there too. The
    // PDF job must not print.
    EXPECT_TRUE(ausgaben[0].Drucken && !ausgaben[0].AufBildschirm && !ausgaben[0].Pdf);
    EXPECT_TRUE(ausgaben[1].Drucken && ausgaben[1].AufBildschirm);
    EXPECT_TRUE(!ausgaben[2].Drucken && ausgaben[2].Pdf);
    EXPECT_EQ(ausgaben[2].PdfOrdner, QStringLiteral("/tmp/ablage"));
    EXPECT_EQ(kontexte, (QList<TAufrufKontext>{akSammelfaktura, akSammelfaktura, akSammelfaktura}));
    // The code was akSammelfaktura during each output and must be back to none, or later calls
    // would run under the wrong caller.
    EXPECT_EQ(Session().AufrufKontext, akKeiner);

    // The slip of this one invoice with the slip printer settings.
    QList<TZahlscheinAuftrag> scheine;
    RegisterZahlschein([&](const TZahlscheinAuftrag& z) { scheine << z; });
    // Ticking this box is what shows the slip button in the overview.
    ReSeite()->cb_zahlschein_aktivieren->setChecked(true);
    EXPECT_FALSE(ReUebersicht()->btn_zahlschein->isHidden());
    ReSeite()->ed_anzahl_zs->setValue(2);
    ReUebersicht()->btn_zahlscheinClick();
    // The callback holds a reference to the local list and is withdrawn as soon as the click is
    // done.
    RegisterZahlschein({});
    ASSERT_EQ(scheine.size(), 1);
    EXPECT_EQ(scheine[0].Periode, kPeriode);
    // The slip job takes a range of invoices. A single one is given as a range from 2 to 2.
    EXPECT_EQ(scheine[0].VonRechnung, 2);
    EXPECT_EQ(scheine[0].BisRechnung, 2);
    EXPECT_FALSE(scheine[0].Sammelrechnung);
    EXPECT_EQ(scheine[0].Kopien, 2);

    // A failing output leaves the caller code reset and says nothing of a PDF.
    ausgabeFehler = true;
    // The handler is called directly so that the exception reaches the test. The reset has to
    // happen on this path as well, not only after a successful output.
    EXPECT_THROW(ReUebersicht()->btn_pdf_reClick(), ETestException);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

TEST_P(RechnungsUebersichtTest, MailGoesToTheInvoiceRecipient) {
    RV_REQUIRE_DB(*tdb);
    QList<TBelegMail> mails;
    RegisterBelegMail([&](const TBelegMail& m) {
        mails << m;
        return true;
    });
    ZeigeUebersicht();
    Waehle(2);
    ReUebersicht()->btn_email_reClick();
    // The mail needs its PDF first, which is made by the same output callback with MailPdf alone
    // set: nothing is printed and no PDF is filed.
    ASSERT_EQ(ausgaben.size(), 1);
    EXPECT_TRUE(ausgaben[0].MailPdf && !ausgaben[0].Drucken && !ausgaben[0].Pdf);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Art, baRechnung);
    // The address belongs to recipient 20 and not to customer 11, who ordered.
    EXPECT_EQ(mails[0].Empfaenger, 20);
}

TEST_P(RechnungsUebersichtTest, PaymentStatusOpensTheDialogAndReloadsAtTheSameInvoice) {
    RV_REQUIRE_DB(*tdb);
    QList<TRechnungAufruf> aufrufe;
    QStringList ablage;
    // The callback acts as the dialog would: it notes what it was given and changes the payment
    // state, so the reload afterwards has something to show.
    RegisterRechnungOpener(QStringLiteral("Tfrm_mahnung"), [&](const TRechnungAufruf& a) {
        aufrufe << a;
        // the dunning letter reads the invoice page's PDF folder from the settings store
        auto store = OpenProgramSettings();
        ablage << store->value(kBelegEditorSektion + QStringLiteral("/ed_pdf_ablage_faktura.text")).toString();
        // Both positions of invoice 1 are changed, as the condition names only the invoice number.
        TQuery(Db(), QStringLiteral("update Artikelpositionen set ZahlungsStatus = 'Bezahlt' where Rechnung_nr = 1")).ExecSQL();
    });
    ZeigeUebersicht();
    // a folder typed on the invoice page counts for the letter at once, without reopening the editor
    ReSeite()->ed_pdf_ablage_faktura->setText(QStringLiteral("/tmp/Mahnungsablage"));
    Waehle(1);
    // Invoice 1 was due exactly seven days ago and is unpaid, so it has no mark yet. The mark
    // checked at the end can therefore come only from the changed state read anew.
    ASSERT_FALSE(M()->data(M()->index(ReUebersicht()->gr_rechnungen->CurrentRow(), 0), Qt::DecorationRole).isValid());
    ReUebersicht()->btn_zahlungsstatusClick();
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].Firma, 1);
    EXPECT_EQ(aufrufe[0].Periode, kPeriode);
    EXPECT_EQ(aufrufe[0].Nummer, 1);
    EXPECT_EQ(aufrufe[0].Kundenname, QStringLiteral("Huber GmbH"));
    EXPECT_EQ(ablage, QStringList{QStringLiteral("/tmp/Mahnungsablage")});
    // The list was read again, and the selection must have been restored by invoice.
    EXPECT_EQ(Gewaehlt(), 1);
    EXPECT_TRUE(M()->data(M()->index(ReUebersicht()->gr_rechnungen->CurrentRow(), 0), Qt::DecorationRole).isValid());
}

TEST_P(RechnungsUebersichtTest, CommandsDoNothingOnAnEmptyOverview) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht();
    ReUebersicht()->cb_jahr_re->setCurrentText(QStringLiteral("2020"));
    ReUebersicht()->cb_jahr_reCloseUp();
    ASSERT_EQ(M()->RowCount(), 0);
    // No prompt is queued, so none of the six commands may ask or report anything, not even the
    // cancellation, which otherwise begins with a question.
    ReUebersicht()->btn_rechnung_druckenClick();
    ReUebersicht()->btn_pdf_reClick();
    ReUebersicht()->btn_email_reClick();
    ReUebersicht()->btn_stornoClick();
    ReUebersicht()->btn_zahlungsstatusClick();
    ReUebersicht()->btn_zahlscheinClick();
    EXPECT_TRUE(ausgaben.isEmpty());
    // Four invoices with two positions each make 8 rows, so no cancellation was written.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 8);
}

// The page tests run once for each database dialect, since the list, its sorting and the
// cancellation depend on the SQL behind them.
INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungsUebersichtTest, AllDialects(), DialectParamName);

} // namespace

// The exports of stored invoices as the invoice page and its overview start them: which invoice, period and
// settings they hand over, what the user is told, and that settings typed a moment ago count. The exports
// themselves are the data exchange's (tests/exchange); here they are stand-ins that record their calls.
#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/rules/datenaustausch.h"
#include "core/settingsstore.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/frm_exportassistent.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/rechnungsexporte.h"
#include "documents/rules/rechnungspeichern.h"
#include "editor_formtest.h"

#include <QDir>
#include <QProgressBar>
#include <QSettings>

namespace {

// A setting of the invoice page as the form storage keeps it, read as the exports read it.
QString Gespeichert(const char* control) {
    // The key is the editor's section, a slash and what BelegTextSchluessel makes of the control's
    // name. The settings are opened anew on each call, so the result is what has been stored by
    // then and not what the page's field shows.
    return OpenProgramSettings()
        ->value(kBelegEditorSektion + QLatin1Char('/') + BelegTextSchluessel(QString::fromLatin1(control)))
        .toString();
}

// Invoices 1 (customer 10 to itself) and 2 (customer 11 to recipient 20) of March 2024 in firm 1; today is
// 20.03.2024.
class RechnungsexporteTest : public EditorFormTest {
protected:
    // The clock and the invoices come first, then the recording exports. The lambdas capture the
    // fixture, so the registration must not outlive it, and TearDown replaces it.
    void SetUp() override {
        EditorFormTest::SetUp();
        // Without a database there is nothing to insert into. Returning here does not stop the
        // test body, which is why the tests begin with RV_REQUIRE_DB; TearDown still runs and
        // copes with a clock that was never created.
        if (!tdb->Available())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        Rechnung(1, 10, 10, QDate(2024, 3, 5));
        Rechnung(2, 11, 20, QDate(2024, 3, 6));
        TRechnungsexporte e;
        // A call is recorded even when the check refuses it. An empty text means passed, and
        // recipient 0 is refused before pruefMeldung is looked at.
        e.PruefeEbInterface = [this](const TEbInterfaceAuftrag& a) {
            pruefungen << a;
            return a.Rechnungsempfaenger == 0 ? QStringLiteral("Rechnungsempfänger wurde nicht gefunden!") : pruefMeldung;
        };
        // The setting is read during the call and not after the click. It can only hold the typed
        // value if the page stored its fields before it started the export.
        e.EbInterface = [this](const TEbInterfaceAuftrag& a) {
            eb << a;
            gespeicherteOrderID = Gespeichert("ed_xml_orderid");
            if (exportFehler)
                throw ETestException(QStringLiteral("Der Ablageort für XML existiert nicht!"));
            return QStringLiteral("/x/datei.xml");
        };
        // The job is recorded before the throw, so a failed export counts in pa as well. The
        // transmitter code is read at the moment of the call, as the order number is above.
        e.FatturaPA = [this](const TFatturaPAAuftrag& a) {
            pa << a;
            gespeicherteSteuernummer = Gespeichert("ed_steuernummerPA");
            if (exportFehler)
                throw ETestException(QStringLiteral("PDF-Rechnung wurde nicht gefunden!"));
            return QStringLiteral("/x/IT_2.xml");
        };
        // This export reports failure by an empty optional, where the two above throw. The path is
        // built from the texts it was handed, so 2024 and März give /x/2024_März_RZL_Export.csv
        // and the message shows whether both arrived.
        e.Rzl = [this](const TRzlAuftrag& a) -> std::optional<QString> {
            rzl << a;
            gespeichertesKonto = Gespeichert("ed_GegenKontoInland");
            // Progress is optional for the job. Total and step are both 4, so the page must end
            // with a bar maximum of 4 and the label "4".
            if (a.Fortschritt) {
                a.Fortschritt->Start(QString());
                a.Fortschritt->Total(4);
                a.Fortschritt->Step(4);
            }
            if (exportFehler)
                return std::nullopt;
            return QStringLiteral("/x/%1_%2_RZL_Export.csv").arg(a.JahrText, a.MonatText);
        };
        // Each column pairs a field of the overview with its title in the file and its kind. The
        // kind decides the format: the amount 24.0 is written as 24,00 and the number 2 without
        // decimals.
        e.RechnungslisteSpalten = [this](const QDate& heute) {
            listenTag = heute;
            return QList<TExportSpalte>{{QStringLiteral("Rechnung_nr"), QStringLiteral("ReNr"), TSpaltenart::Ganzzahl},
                                        {QStringLiteral("Kundenname"), QStringLiteral("Name"), TSpaltenart::Text},
                                        {QStringLiteral("Rechnungsbetrag"), QStringLiteral("Betrag"), TSpaltenart::Betrag}};
        };
        // The path lies in the test's home folder because the wizard really writes this file. Year
        // and month enter the name as texts, as in 2024_März_Rechnungen.TXT.
        e.RechnungslisteOptionen = [this](const QString& jahr, const QString& monat) {
            TExportOptionen o;
            o.Datei = home->file(jahr + QLatin1Char('_') + monat + QStringLiteral("_Rechnungen.TXT"));
            return o;
        };
        e.RechnungslisteMeldung = [](const QString& datei) -> QString { return QStringLiteral("exportiert nach ") + datei; };
        RegisterRechnungsexporte(std::move(e));
    }
    // The exports are replaced by an empty set first, since their lambdas point into this fixture.
    // The clock goes before the base class tears down its own part.
    void TearDown() override {
        RegisterRechnungsexporte({});
        uhr.reset();
        EditorFormTest::TearDown();
    }
    // One position makes up an invoice here. The number also serves as row ID, as the minute of
    // entry and as the factor of the amount, so invoice 2 has ID 2, was entered at 08:02 and
    // amounts to 24.00. It must therefore be unique and below 60.
    void Rechnung(int nr, int kunde, int empfaenger, const QDate& datum) {
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", nr}, {"Firma", 1}, {"Periode_re", kPeriode}, {"Rechnung_nr", nr}, {"Status", 50},
                   {"Kunde", kunde}, {"Rechnungsempfaenger", empfaenger}, {"Position_X", 1}, {"Artikel", "A1"}, {"Menge", 1.0},
                   {"Preis", 10.0}, {"Rechnungsbetrag", 12.0 * nr}, {"Lieferdatum", QDateTime(datum, QTime(0, 0))},
                   {"Rechnungsdatum", QDateTime(datum, QTime(0, 0))}, {"Erfassungzeit", QDateTime(datum, QTime(8, nr))},
                   {"ZahlungsStatus", "Keine Zahlung"}});
    }
    // The month is the index in the combo box, with 0 for the whole year and 3 for März. Setting
    // the boxes from code does not stand for a user's choice, so the list is read explicitly at
    // the end, after year and month are in place.
    void ZeigeUebersicht(int monat) {
        Zeige();
        form->btn_rechnungClick();
        ReUebersicht()->cb_jahr_re->setCurrentText(QStringLiteral("2024"));
        ReUebersicht()->cb_monat_re->setCurrentIndex(monat);
        form->Seite(baRechnung).pc->setCurrentWidget(ReUebersicht()->ts_uebersicht_re);
        ReUebersicht()->RechnungsuebersichtOeffnen();
    }
    // The row is looked up by invoice number because the list is sorted newest first: in March
    // invoice 2 stands in row 0 and invoice 1 in row 1.
    void Waehle(int nummer) {
        TSqlWindowModel* m = ReUebersicht()->qry_rechnungen_uebersicht;
        ReUebersicht()->gr_rechnungen->SelectRow(m->RowOfValue(QStringLiteral("Rechnung_nr"), nummer));
    }

    std::unique_ptr<FixedClock> uhr;
    // Empty lets the check pass; any other text is its refusal.
    QString pruefMeldung;
    // Makes the three exports fail after they have recorded their call: two throw, the RZL one
    // returns nothing.
    bool exportFehler = false;
    QList<TEbInterfaceAuftrag> pruefungen, eb;
    QList<TFatturaPAAuftrag> pa;
    QList<TRzlAuftrag> rzl;
    QDate listenTag;
    // The stored settings as they stood when the export was called, one for each kind of export.
    QString gespeicherteOrderID, gespeicherteSteuernummer, gespeichertesKonto;
};

TEST_P(RechnungsexporteTest, CommandsWithoutTheDataExchangeSayTheyAreNotAvailable) {
    RV_REQUIRE_DB(*tdb);
    // This takes away what SetUp registered, so every command finds an empty function. The buttons
    // must still answer with a message and not call it.
    RegisterRechnungsexporte({});
    ZeigeUebersicht(3);
    Waehle(2);
    for (QPushButton* knopf : {ReUebersicht()->btn_xmlrechnung, ReUebersicht()->btn_fatturaPA, ReUebersicht()->btn_export,
                               ReSeite()->btn_rzl_export}) {
        SCOPED_TRACE(knopf->objectName().toStdString());
        EXPECT_FALSE(knopf->isHidden()) << "the export is offered";
        prompts->Expect(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
        // click() does nothing on a disabled button, so the consumed prompt also shows that the
        // button is enabled. Checking inside the loop ties a missing message to its button.
        knopf->click();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
}

TEST_P(RechnungsexporteTest, EbInterfaceChecksFirstThenWritesTheSelectedInvoiceWithTheBankData) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht(3);
    TRechnungsSeite* re = ReSeite();
    // The blanks around the name and the quotes around the folder below are deliberate. The job
    // must carry both unchanged.
    re->ed_xml_bankname->setText(QStringLiteral(" Sparkasse "));
    re->ed_xml_kontoinhaber->setText(QStringLiteral("Velmar KG"));
    re->ed_xml_iban->setText(QStringLiteral("AT611904300234573201"));
    re->ed_xml_bic->setText(QString());
    re->ed_xml_ablage_faktura->setText(QStringLiteral("\"/tmp/xml\""));
    re->ed_xml_orderid->setText(QStringLiteral("B-17"));
    Waehle(2);

    // A refused check says why and writes nothing.
    pruefMeldung = QStringLiteral("MwSt Reihenfolge (muß 20%,10%,13%,0 sein) stimmt nicht für EBInterface!");
    prompts->Expect(pruefMeldung);
    ReUebersicht()->btn_xmlrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // The refusal is the only message expected, and the export must not have been reached.
    EXPECT_TRUE(eb.isEmpty());

    // Passed: the selected invoice and its recipient, the bank data and the folder as typed.
    pruefMeldung.clear();
    // The message names the folder without the quotes, although the job further down still has
    // them.
    prompts->Expect(QStringLiteral("XML wurde abgelegt in /tmp/xml"));
    ReUebersicht()->btn_xmlrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(eb.size(), 1);
    EXPECT_EQ(eb[0].Firma, 1);
    EXPECT_EQ(eb[0].Periode, kPeriode);
    EXPECT_EQ(eb[0].Nummer, 2);
    // Invoice 2 belongs to customer 11 but goes to recipient 20, so a mix-up of the two fields
    // would show here.
    EXPECT_EQ(eb[0].Rechnungsempfaenger, 20);
    EXPECT_EQ(eb[0].Bank.Bankname, QStringLiteral(" Sparkasse "));
    EXPECT_EQ(eb[0].Bank.IBAN, QStringLiteral("AT611904300234573201"));
    EXPECT_TRUE(eb[0].Bank.BIC.isEmpty());
    EXPECT_EQ(eb[0].Ordner, QStringLiteral("\"/tmp/xml\""));
    EXPECT_EQ(gespeicherteOrderID, QStringLiteral("B-17")) << "the order number typed a moment ago is written";

    // A failed write ends the click without the confirmation.
    exportFehler = true;
    // The handler is called directly because an exception must not travel through Qt's signal
    // dispatch, as it would with click(). No prompt is queued, so no confirmation may appear.
    EXPECT_THROW(ReUebersicht()->btn_xmlrechnungClick(), ETestException);

    // A month without invoices: the check finds no recipient, nothing is written.
    eb.clear();
    // January has no invoices, so no row supplies a recipient and the check receives 0. The job
    // still has to name firm 1. exportFehler remains set, but the refused check ends the click
    // before the export.
    ZeigeUebersicht(1);
    prompts->Expect(QStringLiteral("Rechnungsempfänger wurde nicht gefunden!"));
    ReUebersicht()->btn_xmlrechnung->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(pruefungen.last().Firma, 1);
    EXPECT_TRUE(eb.isEmpty());
}

TEST_P(RechnungsexporteTest, FatturaPAWritesTheSelectedInvoiceWithItsPdfWhenAttached) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht(3);
    TRechnungsSeite* re = ReSeite();
    EXPECT_TRUE(re->ed_provinze->text().isEmpty());  // a new firm has no province
    re->cb_base64rechnung->setChecked(true);
    re->ed_pdf_ablage_faktura->setText(QStringLiteral("\"/tmp/pdf\""));
    re->ed_xml_ablage_faktura->setText(QStringLiteral("/tmp/xml"));
    re->ed_steuernummerPA->setText(QStringLiteral("01234567890"));

    // Nothing selected: nothing happens.
    ReUebersicht()->gr_rechnungen->SelectRow(-1);
    ReUebersicht()->btn_fatturaPAClick();
    EXPECT_TRUE(pa.isEmpty());

    Waehle(1);
    prompts->Expect(QStringLiteral("FatturaPA-XML wurde abgelegt in /tmp/xml"));
    ReUebersicht()->btn_fatturaPA->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(pa.size(), 1);
    EXPECT_EQ(pa[0].Firma, 1);
    EXPECT_EQ(pa[0].Periode, kPeriode);
    EXPECT_EQ(pa[0].Nummer, 1);
    EXPECT_TRUE(pa[0].MitAnhang);
    // Unlike the ebInterface folder, the PDF folder reaches the job already without its quotes.
    EXPECT_EQ(pa[0].PdfOrdner, QStringLiteral("/tmp/pdf"));
    EXPECT_EQ(pa[0].XmlOrdner, QStringLiteral("/tmp/xml"));
    // The printer is the one chosen on the invoice page at the time of the click.
    EXPECT_EQ(pa[0].Drucker, form->Seite(baRechnung).cb_drucker->currentText());
    EXPECT_EQ(gespeicherteSteuernummer, QStringLiteral("01234567890")) << "the transmitter code typed a moment ago is written";

    re->cb_base64rechnung->setChecked(false);
    exportFehler = true;
    // The failing call is recorded before it throws, so the second job can still be inspected. It
    // shows that the attachment follows the check box on each click.
    EXPECT_THROW(ReUebersicht()->btn_fatturaPAClick(), ETestException);
    ASSERT_EQ(pa.size(), 2);
    EXPECT_FALSE(pa[1].MitAnhang);

    // The invoice save hands its writer the switches and the folder, and the settings typed a moment ago.
    re->cb_fatturapa->setChecked(true);
    re->cb_base64rechnung->setChecked(true);
    re->ed_steuernummerPA->setText(QStringLiteral("IT98765432109"));
    TRechnungsBeleg beleg;
    TRechnungsspeicherung speicherung;
    // Besides filling the two structures, this call stores the page's settings. The last check
    // reads the new transmitter code from the store without any export having run.
    re->RechnungDerSeite(beleg, speicherung, false);
    EXPECT_TRUE(speicherung.FatturaPA);
    EXPECT_TRUE(speicherung.Base64);
    EXPECT_EQ(speicherung.XmlOrdner, QStringLiteral("/tmp/xml"));
    EXPECT_EQ(Gespeichert("ed_steuernummerPA"), QStringLiteral("IT98765432109"));
}

TEST_P(RechnungsexporteTest, RzlExportBooksThePeriodChosenAboveTheOverview) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht(3);
    TRechnungsSeite* re = ReSeite();
    // The four accounts are the presets of a fresh page. Only the first is changed below, so 4000
    // in the store can come only from the typed text.
    EXPECT_EQ(re->ed_GegenKontoInland->text(), QStringLiteral("4120"));
    EXPECT_EQ(re->ed_GegenKontoDrittland->text(), QStringLiteral("4101"));
    EXPECT_EQ(re->ed_GegenKontoEULieferung->text(), QStringLiteral("4155"));
    EXPECT_EQ(re->ed_GegenKontoBauleistung->text(), QStringLiteral("4106"));
    re->ed_GegenKontoInland->setText(QStringLiteral("4000"));

    prompts->Expect(QStringLiteral("Daten wurden nach /x/2024_März_RZL_Export.csv exportiert!"));
    re->btn_rzl_export->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(rzl.size(), 1);
    EXPECT_EQ(rzl[0].Firma, 1);
    EXPECT_EQ(rzl[0].JahrText, QStringLiteral("2024"));
    EXPECT_EQ(rzl[0].MonatIndex, 3);
    EXPECT_EQ(rzl[0].MonatText, QStringLiteral("März"));
    EXPECT_EQ(gespeichertesKonto, QStringLiteral("4000")) << "the account typed a moment ago is booked";
    EXPECT_EQ(re->pb_fortschritt_rechnungen->maximum(), 4);
    EXPECT_EQ(re->lbl_import_rechnungen_soll->text(), QStringLiteral("4"));

    // The whole year; a failed export (its error was shown) reports no success.
    ReUebersicht()->cb_monat_re->setCurrentIndex(0);
    exportFehler = true;
    // No prompt is queued, so the missing result must not lead to the success message.
    re->btn_rzl_exportClick();
    ASSERT_EQ(rzl.size(), 2);
    EXPECT_EQ(rzl[1].MonatIndex, 0);
    EXPECT_EQ(rzl[1].MonatText, QStringLiteral("Alle"));

    // Without the right to write invoices nothing is exported.
    Session().UserRights[brRE_Erfassung] = false;
    re->btn_rzl_exportClick();
    EXPECT_EQ(rzl.size(), 2);
}

TEST_P(RechnungsexporteTest, TheInvoiceListGoesThroughTheWizardWithTheOverviewsRows) {
    RV_REQUIRE_DB(*tdb);
    ZeigeUebersicht(3);
    // The same name the options callback builds from the two combo boxes, so it also tells whether
    // the page passed on their texts.
    const QString datei = home->file(QStringLiteral("2024_März_Rechnungen.TXT"));

    // Cancelled: no file, no message.
    MitDialog([&] { ReUebersicht()->btn_export->click(); },
              [](QDialog* d) {
                  // The type is checked before the cast, because any other dialog would make the
                  // access to its button invalid.
                  ASSERT_TRUE(qobject_cast<Tfrm_exportassistent*>(d));
                  static_cast<Tfrm_exportassistent*>(d)->btn_abbrechen->click();
              });
    EXPECT_FALSE(QFile::exists(datei));

    prompts->Expect(QStringLiteral("exportiert nach ") + datei);
    MitDialog([&] { ReUebersicht()->btn_export->click(); },
              [&](QDialog* d) {
                  auto* w = qobject_cast<Tfrm_exportassistent*>(d);
                  ASSERT_TRUE(w);
                  // The wizard must offer the path from the options; the export then writes to it
                  // without further input.
                  EXPECT_EQ(w->ed_datei->text(), datei);
                  w->btn_exportieren->click();
              });
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(listenTag, QDate(2024, 3, 20)) << "the titles take today's rates";
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file has a title line, semicolons and CRLF line ends. Its rows keep the overview's
    // order, so invoice 2 comes first with 2 × 12 = 24,00.
    EXPECT_EQ(f.readAll(), QByteArray("ReNr;Name;Betrag\r\n2;Filiale Huber;24,00\r\n1;Huber GmbH;12,00\r\n"));
    EXPECT_EQ(ReUebersicht()->gr_rechnungen->CurrentRow(), 0) << "the overview stands on its first row";

    // A month without invoices: no wizard.
    ZeigeUebersicht(1);
    // No dialog handler is set up for this call. The command has to return by itself when the
    // overview has no rows.
    ReUebersicht()->btn_exportClick();
}

TEST_P(RechnungsexporteTest, ExportSettingsAreKeptByTheEditor) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    TRechnungsSeite* re = ReSeite();
    // No sample order reference: a new firm's e-invoices carry none until the firm enters one.
    EXPECT_TRUE(re->ed_xml_orderid->text().isEmpty());
    EXPECT_TRUE(re->ed_xml_orderbeschreibung->text().isEmpty());
    re->ed_xml_iban->setText(QStringLiteral("AT611904300234573201"));
    re->ed_codicefiscalePA->setText(QStringLiteral("RSSMRA80A01H501U"));
    re->ed_pfadrzl->setText(QStringLiteral("/srv/rzl"));
    // Closing the form is what stores the fields here, since no export runs in this test.
    form->close();
    EXPECT_EQ(Gespeichert("ed_xml_iban"), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(Gespeichert("ed_codicefiscalePA"), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(Gespeichert("ed_pfadrzl"), QStringLiteral("/srv/rzl"));
    // The old form is destroyed so that the next Zeige builds a new one. The texts checked
    // afterwards then come from the store and not from fields that were still filled.
    delete form.data();
    Zeige();
    EXPECT_EQ(ReSeite()->ed_xml_iban->text(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(ReSeite()->ed_pfadrzl->text(), QStringLiteral("/srv/rzl"));
}

INSTANTIATE_TEST_SUITE_P(SQLite, RechnungsexporteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

#include "core/startup.h"
#include "core/report/frm_vorschau.h"
#include "documents/entry/belegausgabe.h"
#include "documents/output/belegdruck.h"
#include "rechnung_druck.h"

#include <QSettings>
#include <QTimer>

namespace {

TEST(ZahlscheinCodezeile, DigitsOfReferenceAccountBankCodeAndAmount) {
    struct Fall {
        const char* name;
        int empfaenger, rechnung;
        const char *konto, *blz;
        double betrag;
        const char *referenz, *telebanking, *bkto, *bankleitzahl, *betrag5;
    } faelle[] = {
        {"recipient 20, invoice 7", 20, 7, "1234567", "12000", 0.05, "000000000207<", "2 0 7", "00001234567+", "00012000>",
         "00000000005<"},
        {"14 digits together: the first two of the recipient are lost", 123456789, 12345, "12345678901234", "1234567890", 1234.5,
         "345678912345<", "1 2 3 4 5 6 7 8 9 1 2 3 4 5", "45678901234+", "34567890>", "00000123450<"},
        {"cents are rounded, not cut", 1, 1, " 99 ", "", 0.29, "000000000011<", "1 1", "00000000099+", "00000000>", "00000000029<"},
    };
    for (const Fall& f : faelle) {
        const TZahlscheinCodezeile z = ZahlscheinCodezeile(f.empfaenger, f.rechnung, QLatin1String(f.konto), QLatin1String(f.blz), f.betrag);
        EXPECT_EQ(z.Versreferenz, QLatin1String(f.referenz)) << f.name;
        EXPECT_EQ(z.Telebanking, QLatin1String(f.telebanking)) << f.name;
        EXPECT_EQ(z.Konto, QLatin1String(f.bkto)) << f.name;
        EXPECT_EQ(z.Bankleitzahl, QLatin1String(f.bankleitzahl)) << f.name;
        EXPECT_EQ(z.Betrag, QLatin1String(f.betrag5)) << f.name;
    }
}

// The slip's text in reading order (the layout mode of pdftotext closes the narrow gaps of "2 0 7"; the
// fields of the code line stand close, so they are looked for as parts of the text).
QString Text(const QString& pdf) { return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}); }

class ZahlscheinTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Zahlschein.rtm"), ReportTemplatePath(QStringLiteral("Zahlschein.rtm")));
        if (tdb->Available())
            TQuery(Db(), QStringLiteral("update Firmenstamm set Bankkontonummer = '1234567', Bankleitzahl = '12000' where Firma = 1")).ExecSQL();
    }
    static void Option(const char* name, bool an) {
        auto store = OpenProgramSettings();
        store->setValue(kBelegEditorSektion + QLatin1Char('/') + BelegTextSchluessel(QLatin1String(name)), an);
    }
    // Stored invoice `nummer` of one position of article A1 (class A, 20 %).
    void Rechnung(int nummer, int kunde, double preis) {
        Position(nummer, 1, kunde, "A1", 1, preis);
        Speichern(nummer);
    }
    QString Pdf(Tdm_rechnungen& dm, int von, int bis, bool sammel = false, int* zahlscheine = nullptr) {
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(QStringLiteral("zahlschein_%1_%2.pdf").arg(von).arg(bis));
        const int n = dm.ZahlscheineDrucken(1, kPeriode, von, bis, sammel, a);
        if (zahlscheine)
            *zahlscheine = n;
        return a.PdfDatei;
    }
};

TEST_P(ZahlscheinTest, EachSlipCarriesItsInvoicesAmountInItsCountrysRoundingAndTheCodeLine) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Option("cb_ocr", true);
    Rechnung(7, 20, 10.02);  // Schweiz: five cents on every amount, 10,00 + 2,00
    Rechnung(8, 12, 10.02);  // Österreich: 10,02 + 2,00
    Tdm_rechnungen dm;
    int zahlscheine = 0;
    const QString pdf = Pdf(dm, 7, 8, false, &zahlscheine);
    EXPECT_EQ(zahlscheine, 2);
    EXPECT_EQ(dm.rp_zahlschein.DocumentName, QStringLiteral("Zahlschein_RechnungNr_7_8"));
    EXPECT_EQ(PdfPageCount(pdf), 1);  // two slips a sheet
    const QString text = Text(pdf);
    for (const char* s : {"000000000207<", "00001234567+", "00012000>", "00000001200<", "000000000128<", "00000001202<", "2 0 7", "1 2 8",
                          "12,00", "12,02", "Velmar KG", "Berner AG", "Lang KG", "Bitte Original-Zahlschein", "folgende Zahl eingeben :"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    // the code line is set in OCR-B
    if (HaveTool("pdffonts"))
        EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {pdf}).contains(QLatin1String("OCRB")));
}

TEST_P(ZahlscheinTest, ACreditNoteGetsNoSlipAndTheSlipsAfterItStillPrint) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Option("cb_ocr", true);
    Rechnung(7, 12, 100);
    Rechnung(8, 12, -50);  // credit note
    Rechnung(9, 12, 30);
    Rechnung(10, 12, 0);  // nothing to pay either
    prompts->Expect(QStringLiteral("Für die Rechnungen Nr. 8, 10 werden keine Zahlscheine gedruckt"));
    Tdm_rechnungen dm;
    int zahlscheine = 0;
    const QString text = Text(Pdf(dm, 7, 10, false, &zahlscheine));
    EXPECT_EQ(zahlscheine, 2);
    EXPECT_EQ(text.count(QStringLiteral("Zahlungsanweisung")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("000000000127<")));
    EXPECT_TRUE(text.contains(QStringLiteral("000000000129<")));
    EXPECT_FALSE(text.contains(QStringLiteral("000000000128<")));
    EXPECT_FALSE(dm.qry_zahlscheine->Active());

    // the third of three a credit note: two slips, the user is told of the one
    Rechnung(12, 12, 20);
    Rechnung(13, 12, 30);
    Rechnung(14, 12, -10);
    prompts->Expect(QStringLiteral("Für Rechnung Nr. 14 wird kein Zahlschein gedruckt"));
    Pdf(dm, 12, 14, false, &zahlscheine);
    EXPECT_EQ(zahlscheine, 2);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(ZahlscheinTest, TheCollectiveStatementPrintsOnlyRecipientsAskingForSlips) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TQuery(Db(), QStringLiteral("update Kundenstamm set Zahlschein = 1 where Kunde = 20")).ExecSQL();
    Rechnung(7, 20, 10);
    Rechnung(8, 12, 10);
    Tdm_rechnungen dm;
    int zahlscheine = 0;
    const QString text = Text(Pdf(dm, 7, 8, true, &zahlscheine));
    EXPECT_EQ(zahlscheine, 1);
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Berner AG")));
    EXPECT_FALSE(Zeigt(text, QStringLiteral("Lang KG")));
    // one invoice: the job is named after it alone
    Pdf(dm, 7, 7, true);
    EXPECT_EQ(dm.rp_zahlschein.DocumentName, QStringLiteral("Zahlschein_RechnungNr_7"));
    // nothing selected: nothing printed, nothing said
    EXPECT_EQ(dm.ZahlscheineDrucken(1, kPeriode, 8, 8, true, TBelegAusgabe{}), 0);
}

TEST_P(ZahlscheinTest, TheSettingsSheetSwitchesAmountsAndCodeLine) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    Rechnung(7, 20, 10);
    struct Fall {
        bool betraege, ocr;
        bool betragZeigen, referenzZeigen;
    } faelle[] = {{true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    Tdm_rechnungen dm;
    for (const Fall& f : faelle) {
        Option("cb_betrag_am_zahlschein", f.betraege);
        Option("cb_ocr", f.ocr);
        const QString text = Text(Pdf(dm, 7, 7));
        const std::string fall = "amounts " + std::to_string(f.betraege) + ", OCR " + std::to_string(f.ocr);
        EXPECT_EQ(text.contains(QStringLiteral("00000001200<")), f.betragZeigen) << fall;
        EXPECT_EQ(Zeigt(text, QStringLiteral("12,00")), f.betragZeigen) << fall;
        EXPECT_EQ(Zeigt(text, QStringLiteral("Betrag :")), f.betragZeigen) << fall;
        EXPECT_EQ(text.contains(QStringLiteral("000000000207<")), f.referenzZeigen) << fall;
        EXPECT_EQ(text.contains(QStringLiteral("00001234567+")), f.referenzZeigen) << fall;
        EXPECT_TRUE(Zeigt(text, QStringLiteral("2 0 7"))) << fall;  // the telebanking number always prints
    }
}

TEST_P(ZahlscheinTest, TheInvoiceOverviewReachesTheSlipsThroughTheRegistry) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(7, 20, 10);
    ASSERT_TRUE(CreateRegisteredInstance(QStringLiteral("dm_rechnungen")));
    RegisterBelegDruck();
    QStringList gesehen;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(frm_vorschau);
        gesehen = frm_vorschau->vw_vorschau->Document().Texts(0);
        frm_vorschau->close();
    });
    TZahlscheinAuftrag a;
    a.Firma = 1;
    a.Periode = kPeriode;
    a.VonRechnung = a.BisRechnung = 7;
    a.AufBildschirm = true;
    ZahlscheineDrucken(a);
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Berner AG"))) << gesehen.join('|').toStdString();
    // skip set: nothing at all
    PrintZahlschein(1, kPeriode, 7, 7, true, false, QString(), QString(), QString(), 1, true);
    RegisterZahlschein(nullptr);
    RegisterProbefaktura(nullptr);
    RegisterAusgabe(TAusgabeRoutine::PreviewRechnung, nullptr);
    DestroyInstances();
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, ZahlscheinTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

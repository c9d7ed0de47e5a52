/*
 * Prints finance reports to PDF from rows built in memory and looks for the expected text in the
 * result, without a database. A test copies the templates, hands Vorbereiten a pipeline of rows
 * and a header, and writes the file with AlsPdf. That order matters, because Vorbereiten throws
 * when the template is missing.
 */
#include "reports/finanzberichte.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "../core/report/report_test_util.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {
class FinanzberichteTest : public RvTest {
protected:
    // Amounts print with the separators of the user's regional settings; the tests read them in German.
    void SetUp() override {
        RvTest::SetUp();
        // The default locale holds for the whole process, so TearDown has to set it back or later
        // tests would format numbers in German.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RvTest::TearDown();
    }
    // Copies the templates from the source tree to where the reports look for them. The folder
    // must be made first, as QFile::copy creates none.
    void Vorlagen() {
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        for (TFinanzListe l : {flBezahlteRechnungen, flOffenePosten, flAusgaben})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + TFinanzBericht::TemplateFile(l),
                        ReportTemplatePath(TFinanzBericht::TemplateFile(l)));
    }
    TFinanzKopf Kopf() {
        TFinanzKopf k;
        k.Firma = 1;
        k.FirmaName = QStringLiteral("Tischlerei Holz");
        k.Zeitraum = {QDate(2026, 1, 1), QDate(2027, 1, 1)};
        k.Saetze.MWST_A = 20;
        k.Saetze.MWST_B = 10;
        return k;
    }
    QTemporaryDir dir;
};

TEST_F(FinanzberichteTest, PaidInvoicesPrintTheirRowsHeaderAndTotals) {
    RV_REQUIRE_TOOL("pdftotext");
    Vorlagen();
    TFinanzRechnung r;
    r.Rechnung_nr = 4711;
    r.Kunde = 10;
    r.Name_KU = QStringLiteral("Inland GmbH");
    r.Rechnungsbetrag = 1234.56;
    r.Mwst = {205.76, 0, 0, 0};
    r.Rechnungsdatum = QDateTime(QDate(2026, 2, 1), QTime(0, 0));
    r.BezahltAm = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    // A copy with customer number 0: its name has to come from Name_EKU, although the copied
    // Name_KU is still filled.
    TFinanzRechnung eku = r;
    eku.Rechnung_nr = 4712;
    eku.Kunde = 0;
    eku.Name_EKU = QStringLiteral("Laufkunde Huber");
    eku.Rechnungsbetrag = 100;
    eku.Mwst = {0, 0, 0, 0};
    TFinanzBericht b(flBezahlteRechnungen);
    b.Vorbereiten(RechnungenPipeline({r, eku}), Kopf());
    const QString pdf = dir.filePath(TFinanzBericht::PdfVorschlag(flBezahlteRechnungen, QDate(2026, 6, 15)));
    EXPECT_TRUE(pdf.endsWith("BezahlteRechnungen_15062026.pdf"));
    ASSERT_TRUE(b.AlsPdf(pdf));
    const QString text = PdfText(pdf);
    // The last two are totals: 1234.56 + 100 = 1334.56 gross, and less 205.76 VAT 1128.80 net.
    // Neither stands in a single row.
    for (const char* t : {"EINNAHMEN - im Zeitraum bezahlte Ausgangsrechnungen", "1 Tischlerei Holz", "01.01.2026 - 01.01.2027",
                          "20,00%", "10,00%", "4711", "Inland GmbH", "Laufkunde Huber", "1.234,56", "01.03.2026", "1.334,56",
                          "1.128,80"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST_F(FinanzberichteTest, ExpensesPrintTheirFiltersAndCaptions) {
    RV_REQUIRE_TOOL("pdftotext");
    Vorlagen();
    TAusgabe a;
    a.Datum = QDate(2026, 4, 2);
    a.Ausgabenart = QStringLiteral("Büromaterial");
    a.Konto = QStringLiteral("Kassa");
    a.Betrag = 50;
    a.MwSt = 8.33;
    TFinanzKopf k = Kopf();
    // The kind of expense comes first, then the account; the account is left unfiltered and must
    // still print its caption.
    k.Filter = {QStringLiteral("Büromaterial"), kAlleAnzeigen};
    TFinanzBericht b(flAusgaben);
    // The same expense twice, so that the totals 100,00 and 16,66 differ from the row's own 50 and
    // 8.33.
    b.Vorbereiten(AusgabenPipeline({a, a}), k);
    const QString pdf = dir.filePath("a.pdf");
    ASSERT_TRUE(b.AlsPdf(pdf));
    const QString text = PdfText(pdf);
    for (const char* t : {"Firma: 1 Tischlerei Holz", "Filter Ausgabenart: Büromaterial", "Filter Konto: ALLE ANZEIGEN", "02.04.2026",
                          "100,00", "16,66"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST_F(FinanzberichteTest, MissingTemplateOrUnwritableFolderWritesNothing) {
    // Must come before Vorlagen, as the missing template is the case under test.
    TFinanzBericht ohne(flOffenePosten);
    EXPECT_THROW(ohne.Vorbereiten(RechnungenPipeline({}), Kopf()), EFehler);
    Vorlagen();
    TFinanzBericht b(flOffenePosten);
    b.Vorbereiten(RechnungenPipeline({TFinanzRechnung{}}), Kopf());
    EXPECT_THROW(b.AlsPdf(dir.filePath("fehlt/x.pdf")), ETestException);
    // A plain file in the place of the folder makes writing fail whatever rights the test runs
    // with.
    SchreibeDatei(dir.filePath("datei"), "kein Ordner");
    EXPECT_THROW(b.AlsPdf(dir.filePath("datei/x.pdf")), ETestException);
    // The failed export must not have created the missing folder either.
    EXPECT_FALSE(QFile::exists(dir.filePath("fehlt")));
}
} // namespace

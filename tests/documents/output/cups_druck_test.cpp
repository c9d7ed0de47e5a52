// The real print path: a delivery note and an invoice printed through QPrinter to a CUPS queue (a private
// scheduler with Debian's cups-pdf backend) come out as PDFs with the document's lines. Skipped where no
// scheduler with that queue can run (scripts/deps.sh installs the packages).
#include "lieferschein_testdaten.h"
#include "rechnung_druck.h"
#include "support/cupsserver.h"

#include <QPrinterInfo>

namespace {

TBelegAusgabe AnDieQueue(const TCupsTestServer& cups, const QString& titel) {
    TBelegAusgabe a;
    a.Geraet = TReportDevice::Printer;
    a.Drucker = cups.Queue();
    a.Dokumentname = titel;
    return a;
}

using LieferscheinCupsTest = LieferscheinDbTest;

TEST_P(LieferscheinCupsTest, ADeliveryNotePrintedToTheQueueComesOutWithItsLines) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TCupsTestServer cups;
    RV_REQUIRE_CUPS(cups);
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(cups.Queue()));
    EXPECT_TRUE(ReportPrinterNames().contains(cups.Queue()));  // the printer boxes list it
    DreiPositionen(15);
    Tdm_lieferscheine dm;
    const QString titel = QStringLiteral("Lieferschein Nr. 15");
    ASSERT_TRUE(dm.Drucken(1, 20240101, 15, AnDieQueue(cups, titel)));
    const QString pdf = cups.Pdf(1);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << cups.Ausgabeordner().toStdString();
    const QString text = PdfText(pdf);
    QFile::remove(pdf);  // made by this test in the shared folder
    for (const char* s : {"Lieferschein Nr.", "Schraube M8", "Mutter M8", "Dichtring"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
}

using RechnungCupsTest = RechnungDruckTest;

TEST_P(RechnungCupsTest, AnInvoicePrintedToTheQueueComesOutWithItsLines) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TCupsTestServer cups;
    RV_REQUIRE_CUPS(cups);
    Position(1, 1, 10, "A1", 1, 100);
    Position(1, 2, 10, "B1", 2, 30);
    Speichern(1);
    Tdm_rechnungen dm;
    const QString titel = QStringLiteral("Rechnung Nr. 1");
    ASSERT_TRUE(dm.Drucken(1, kPeriode, 1, AnDieQueue(cups, titel)));
    const QString pdf = cups.Pdf(1);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << cups.Ausgabeordner().toStdString();
    const QString text = PdfText(pdf);
    QFile::remove(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnung"))) << text.toStdString();
    for (const char* s : {"100,00", "60,00"})
        EXPECT_TRUE(Zeigt(text, QLatin1String(s))) << s << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, LieferscheinCupsTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungCupsTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

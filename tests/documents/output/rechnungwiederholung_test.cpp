/*
 * Writes the PDFs of stored invoice 10 and of its cancellation 11 and checks the file names and
 * the cancellation's text. The fixture registers the real output after the invoice data is set up
 * and removes it before that data is torn down. One order record serves all the calls, with only
 * folder and number changed in between.
 */
#include "core/exceptions.h"
#include "documents/rules/rechnungsuebersicht.h"
#include "documents/rules/storno.h"
#include "documents/output/rechnungwiederholung.h"
#include "rechnung_druck.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The invoice overview's output of a stored invoice and of its cancellation, through the real invoicing run.
class RechnungWiederholungTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        RegisterRechnungWiederholungAusgabe();
    }
    void TearDown() override {
        RegisterRechnungWiederholung({});
        RechnungDruckTest::TearDown();
    }
};

TEST_P(RechnungWiederholungTest, PdfOfAnInvoiceAndOfItsCancellationCarryTheRepeatMark) {
    RV_REQUIRE_DB(*tdb);
    // The last number given out is 10, so the cancellation written below becomes invoice 11.
    InsertRow(Db(), QStringLiteral("RechnungsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_RE_Nummer", 10}});
    // Two pieces at 10 make 20, which the cancellation must show as "-2,00" and "-20,00".
    Position(10, 1, 10, "A1", 2, 10);
    Speichern(10);
    TStornoAuftrag s;
    s.Firma = 1;
    s.Periode = kPeriode;
    s.Nummer = 10;
    ASSERT_EQ(SchreibeStorno(s, Db()).Nummer, 11);

    TRechnungWiederholung a;
    a.Firma = 1;
    a.Periode = kPeriode;
    a.Pdf = true;
    // A file stands where the folder would be made.
    QFile datei(home->file(QStringLiteral("datei")));
    // Opening for writing creates the empty file. No folder can be made beneath a file, so
    // "datei/fehlt" is bound to fail.
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    // The folder is passed in double quotes; the paths returned further down carry none.
    a.PdfOrdner = QStringLiteral("\"") + home->file(QStringLiteral("datei/fehlt")) + QStringLiteral("\"");
    a.Nummer = 10;
    try {
        RechnungWiederholen(a);
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a folder that cannot be made must be refused";
    } catch (const ETestException& e) {
        // the message names the folder and where it is set
        EXPECT_TRUE(ExceptionMessage(e).startsWith(QStringLiteral("Pfad für PDF-Ablage existiert nicht!"))) << ExceptionMessage(e).toStdString();
        EXPECT_TRUE(ExceptionMessage(e).contains(QDir::toNativeSeparators(home->file(QStringLiteral("datei/fehlt"))))) << ExceptionMessage(e).toStdString();
        EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("\"PDF-Ablage\""))) << ExceptionMessage(e).toStdString();
    }

    // A missing archive folder is made on its first use.
    a.PdfOrdner = QStringLiteral("\"") + home->file(QStringLiteral("archiv")) + QStringLiteral("\"");
    const QString rechnung = RechnungWiederholen(a);
    // The folder exists by now, so this call covers writing into one already made.
    a.Nummer = 11;
    const QString storno = RechnungWiederholen(a);
    EXPECT_EQ(rechnung, home->file(QStringLiteral("archiv/20240101_RechnungNr_10_w.pdf")));
    EXPECT_EQ(storno, home->file(QStringLiteral("archiv/20240101_RechnungNr_11_w.pdf")));
    const QString text = PdfText(storno);
    EXPECT_TRUE(text.contains(QStringLiteral("Huber GmbH"))) << text.toStdString();
    for (const char* teil : {"Storno von Rechnung Nr. 10", "-2,00", "-20,00", "Gesamtbetrag EUR"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << "\n" << text.toStdString();
    // The minus sign must stand directly before the digit, so a positive total fails; the blanks
    // between label and amount may vary with the layout.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Gesamtbetrag EUR\\s+-\\d")))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RechnungWiederholungTest, AllDialects(), DialectParamName);

} // namespace

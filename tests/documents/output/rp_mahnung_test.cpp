/*
 * Prints the dunning letter of one stored invoice to a PDF and reads its text and payment code
 * back. The fixture stores invoice 17 and the firm's bank data; each letter then gets its level,
 * charges and the amount already paid, which go through MahnungDrucken into a file. The document
 * language is session state and has to be set before printing. The title rule is checked apart
 * from this, without a database.
 */
#include "rechnung_druck.h"

#include "documents/rules/belegtexte.h"
#include "documents/output/rp_mahnung.h"

namespace {

// The dunning letter of invoice 17 (Lang KG, 1.234,50 gross of class A) of a firm with bank data.
class MahnungReportTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        // The letter has a template of its own, copied next to those of the base fixture.
        // QFile::copy does not overwrite an existing target.
        QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/Mahnung.rtm"), ReportTemplatePath(QStringLiteral("Mahnung.rtm")));
        if (!tdb->Available())
            return;
        Bankdaten(QStringLiteral("AT611904300234573201"));
        Session().CurrentPreisart = 1;
        Position(17, 1, 12, "A1", 1, 1234.5, {{"ZahlungBis", QDateTime(QDate(2024, 4, 15), QTime(0, 0))}});
        Speichern(17);
        // The due date is written again after Speichern, so the 15.04.2024 expected in the letter
        // does not depend on what storing does to this column.
        TQuery(Db(), QStringLiteral("update Artikelpositionen set ZahlungBis = :d where Rechnung_nr = 17"))
            .Param(QStringLiteral("d"), QDateTime(QDate(2024, 4, 15), QTime(0, 0)))
            .ExecSQL();
    }
    // Only the IBAN comes from the argument. A null QString gives a firm without an IBAN whose BIC
    // is still filled in.
    void Bankdaten(const QString& iban) {
        TQuery(Db(), QStringLiteral("update Firmenstamm set IBAN = :i, BIC = 'BKAUATWW' where Firma = 1")).Param(QStringLiteral("i"), iban).ExecSQL();
    }
    // A failed print is recorded but does not stop the helper, which returns the path either way.
    // Tests that print several letters pass a different name for each.
    QString Pdf(Tdm_rechnungen& dm, const Trp_mahnung::TMahnungDaten& daten, const QString& name = QStringLiteral("mahnung.pdf")) {
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(name);
        EXPECT_TRUE(dm.MahnungDrucken(1, kPeriode, 17, daten, a));
        return a.PdfDatei;
    }
    // The open claim is the invoice amount plus spesen plus zinsen less bezahlt.
    static Trp_mahnung::TMahnungDaten Daten(int status, double spesen, double zinsen, double bezahlt) {
        Trp_mahnung::TMahnungDaten d;
        d.Status = status;
        d.Mahnspesen = spesen;
        d.Verzugszinsen = zinsen;
        d.BereitsBezahlt = bezahlt;
        return d;
    }
};

class MahnungTitelTest : public RvTest {};

}  // namespace

// Only the last level depends on the language: language 0 writes "Letzte", languages 1 to 4 write
// the number 3.
TEST_F(MahnungTitelTest, PrefixByLevelAndLanguage) {
    struct Fall {
        int status;
        int sprache;
        const char* titel;
    } faelle[] = {
        {zsMahnung1, 0, "1 Zahlungserinnerung zu"}, {zsMahnung2, 0, "2 Zahlungserinnerung zu"},
        {zsLetzteMahnung, 0, "Letzte Zahlungserinnerung zu"},
        {zsMahnung1, 1, "1 Zahlungserinnerung zu"}, {zsMahnung2, 3, "2 Zahlungserinnerung zu"},
        {zsLetzteMahnung, 1, "3 Zahlungserinnerung zu"}, {zsLetzteMahnung, 2, "3 Zahlungserinnerung zu"},
        {zsLetzteMahnung, 3, "3 Zahlungserinnerung zu"}, {zsLetzteMahnung, 4, "3 Zahlungserinnerung zu"},
    };
    // Texts left in the settings would replace the defaults expected below, so the section is
    // emptied before the table and again at the end.
    OpenProgramSettings()->remove(kBelegEditorSektion);
    for (const Fall& f : faelle)
        EXPECT_EQ(Trp_mahnung::Titel(f.status, f.sprache), QString::fromUtf8(f.titel)) << f.status << " " << f.sprache;
    // the user's text of the language replaces the default
    TBelegTexte::Speichern(QStringLiteral("ed_zahlungserinnerungreport_ma"), 1, QStringLiteral("Payment reminder for"));
    // The stored text replaces the wording only; the level prefix 3 still stands before it.
    EXPECT_EQ(Trp_mahnung::Titel(zsLetzteMahnung, 1), QStringLiteral("3 Payment reminder for"));
    OpenProgramSettings()->remove(kBelegEditorSektion);
}

TEST_P(MahnungReportTest, TheLetterShowsTheOpenClaimAndItsPaymentCode) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    Tdm_rechnungen dm;
    Session().BelegSprache = 0;
    // 1234.50 + 10 + 5 - 100 = 1149.50, which both the text and the code must show.
    const QString pdf = Pdf(dm, Daten(zsLetzteMahnung, 10, 5, 100));
    const QString text = PdfText(pdf);
    for (const char* s : {"Letzte Zahlungserinnerung zu Rechnung Nr. 17", "Rechnungsbetrag 1.234,50 EUR", "bereits bezahlt 100,00 EUR",
                          "Mahnspesen 10,00 EUR", "Verzugszinsen 5,00 EUR", "Forderung 1.149,50 EUR",
                          "Fälligkeitsdatum: 15.04.2024", "INKASSO", "Zahlen mit Code", "Lang KG"})
        EXPECT_TRUE(Zeigt(text, QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // The code asks for the open claim, not the invoice amount, with a decimal point and no
    // thousands separator. The empty lines are unused fields and count, because a reader finds
    // each field by its position.
    EXPECT_EQ(DecodeQrBytes(pdf, home->path()),
              QByteArray("BCD\r\n002\r\n1\r\nSCT\r\nBKAUATWW\r\nVelmar KG\r\nAT611904300234573201\r\nEUR1149.50\r\n\r\n\r\nRechnung 17"));
}

// The claims are 1234.50 - 1234.50 = 0, then 1234.50 - 1300 = -65.50, then the full 1234.50 with
// no account to pay it to.
TEST_P(MahnungReportTest, NoCodeForAClaimNobodyCanTransfer) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    struct Fall {
        const char* name;
        double bezahlt;
        QString iban;
    } faelle[] = {
        {"paid in full", 1234.5, QStringLiteral("AT611904300234573201")},
        {"overpaid", 1300, QStringLiteral("AT611904300234573201")},
        {"firm without IBAN", 0, QString()},
    };
    Tdm_rechnungen dm;
    int n = 0;
    for (const Fall& f : faelle) {
        Bankdaten(f.iban);
        const QString pdf = Pdf(dm, Daten(zsMahnung1, 0, 0, f.bezahlt), QStringLiteral("m%1.pdf").arg(++n));
        const QString text = PdfText(pdf);
        // Finding the title first proves that the letter was printed and its text could be read,
        // so the missing code caption means something.
        EXPECT_TRUE(Zeigt(text, QStringLiteral("1 Zahlungserinnerung zu"))) << f.name;
        EXPECT_FALSE(Zeigt(text, QStringLiteral("Zahlen mit Code"))) << f.name;
        // One module prints all three letters, so the image element is checked after each of them.
        EXPECT_TRUE(dm.rp_mahnung.Element(QStringLiteral("im_qrcodesepamahnung")).Image().isNull()) << f.name;
    }
}

TEST_P(MahnungReportTest, CaptionsFollowTheDocumentLanguage) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("pdftotext");
    TBelegTexte::Speichern(QStringLiteral("ed_offeneforderungreport_ma"), 1, QStringLiteral("Amount due"));
    TBelegTexte::Speichern(QStringLiteral("me_mitteeport_ma"), 1, QStringLiteral("We have not received your payment."));
    Tdm_rechnungen dm;
    Session().BelegSprache = 1;
    const QString text = PdfText(Pdf(dm, Daten(zsMahnung2, 0, 0, 0)));
    // The language is needed only while the letter is printed; it goes back to 0 before the
    // checks.
    Session().BelegSprache = 0;
    EXPECT_TRUE(Zeigt(text, QStringLiteral("2 Zahlungserinnerung zu Invoice Nr. 17"))) << text.toStdString();
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Amount due 1.234,50 EUR")));
    EXPECT_TRUE(Zeigt(text, QStringLiteral("We have not received your payment.")));
    EXPECT_TRUE(Zeigt(text, QStringLiteral("Page 1")));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, MahnungReportTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

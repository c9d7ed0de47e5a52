#include "core/report/barcodes.h"
#include "documents/output/dm_rechnung_vorschau.h"
#include "documents/output/zahlungscodedruck.h"
#include "rechnung_druck.h"
#include "support/schemas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The data bytes zbarimg reads from a picture, as they are (in binary mode it adds nothing).
QByteArray LiesQrBytes(const QString& png) {
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Sbinary"), png});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The code as the report draws it, enlarged so a scanner reads it like a printed one.
QString AlsBild(const QString& text, const QString& level, const QString& datei) {
    const QImage bild = QrCodeImage(text, level);
    bild.scaled(bild.width() * 8, bild.height() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(datei);
    return datei;
}

class ZahlungscodeVektorTest : public RvTest {};

// The published sample of a version 002 payload (empty BIC), built from its elements, and the code as the
// report draws it read back by a scanner.
TEST_F(ZahlungscodeVektorTest, ThePublishedSampleReadsBackByteForByte) {
    RV_REQUIRE_TOOL("zbarimg");
    const QString ordner = SchemaPfad(QStringLiteral("epc-qr"));
    QFile json(ordner + QStringLiteral("/vectors.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonObject vektor;
    for (const QJsonValue v : QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("vectors")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toString() == QLatin1String("py-epc-qr-version-002"))
            vektor = v.toObject();
    ASSERT_FALSE(vektor.isEmpty());
    const QJsonObject e = vektor.value(QStringLiteral("expected")).toObject();
    TEpcZahlung z;
    z.Bic = e.value(QStringLiteral("bic")).toString();
    z.Name = e.value(QStringLiteral("name")).toString();
    z.Iban = e.value(QStringLiteral("iban")).toString();
    z.Betrag = e.value(QStringLiteral("amount")).toString().mid(3).toDouble();
    z.Verwendungszweck = e.value(QStringLiteral("unstructured_remittance")).toString();
    const QString code = EpcZahlungscode(z);

    // the sample separates by LF and ends with one; the format allows CR LF and nothing after the last element
    QString erwartet = vektor.value(QStringLiteral("payload")).toString();
    erwartet.chop(1);
    EXPECT_EQ(QString(code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), erwartet);

    // the scanner reads the sample's own picture as its text, and ours as our bytes
    QFile txt(ordner + QStringLiteral("/py-epc-qr/qr_version_002.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(LiesQrBytes(ordner + QStringLiteral("/py-epc-qr/qr_version_002.png")), txt.readAll());
    EXPECT_EQ(LiesQrBytes(AlsBild(code, QStringLiteral("M"), home->file(QStringLiteral("code.png")))), code.toUtf8());
    TEpcZahlung umlaut = z;
    umlaut.Name = QStringLiteral("Wikimedia Fördergesellschaft");
    const QString mitUmlaut = EpcZahlungscode(umlaut);
    EXPECT_EQ(LiesQrBytes(AlsBild(mitUmlaut, QStringLiteral("M"), home->file(QStringLiteral("umlaut.png")))), mitUmlaut.toUtf8());
}

// ---- on the printed invoice ---------------------------------------------------------------------------------

class ZahlungscodeRechnungTest : public RechnungDruckTest {
protected:
    void SetUp() override {
        RechnungDruckTest::SetUp();
        if (tdb->Available())
            Bankdaten(QStringLiteral("AT611904300234573201"));
    }
    void Bankdaten(const QString& iban) {
        TQuery(Db(), QStringLiteral("update Firmenstamm set IBAN = :i, BIC = 'BKAUATWW' where Firma = 1")).Param(QStringLiteral("i"), iban).ExecSQL();
    }
    // 1234,50 gross for a liable recipient without terms.
    void Rechnung1234(int nummer, int kunde = 12, double preis = 1234.5, QVariantMap extra = {}) {
        Session().CurrentPreisart = 1;
        Position(nummer, 1, kunde, "A1", 1, preis, extra);
        Speichern(nummer);
    }
    QByteArray CodeImPdf(Tdm_rechnungen& dm, int nummer) {
        TBelegAusgabe a;
        a.Geraet = TReportDevice::PdfFile;
        a.PdfDatei = home->file(QStringLiteral("code%1.pdf").arg(nummer));
        EXPECT_TRUE(dm.Drucken(1, kPeriode, nummer, a));
        return DecodeQrBytes(a.PdfDatei, home->path());
    }
};

TEST_P(ZahlungscodeRechnungTest, TheInvoicesCodeScansAsTheTransferOfItsTotal) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    Session().PrintPeriodeBeforeNumber = true;
    Rechnung1234(17);
    Tdm_rechnungen dm;
    const QByteArray erwartet = "BCD\r\n002\r\n1\r\nSCT\r\nBKAUATWW\r\nVelmar KG\r\nAT611904300234573201\r\nEUR1234.50\r\n\r\n\r\n"
                                "Rechnung 2024-17";
    EXPECT_EQ(CodeImPdf(dm, 17), erwartet);

    // drawn with error level M: the picture has the size of that code
    const auto doc = Vorbereiten(dm, 17);
    ASSERT_TRUE(doc);
    EXPECT_EQ(dm.rp_rechnung.Element(QStringLiteral("im_qrcodesepa")).Image().width(),
              EncodeQr(erwartet, QStringLiteral("M")).size + 8);
    EXPECT_TRUE(Texte(*doc).contains(QStringLiteral("lbl_qrcodesepa")));
}

// Net prices, 3 x 10,00 less 15 % in class B at 15 %: the total is 25,50 + 3,83 (3,825 is the double just
// above the half), and the code asks for what the invoice prints and stores.
TEST_P(ZahlungscodeRechnungTest, TheCodeAsksForTheTotalRoundedByTheOneRule) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    Position(29, 1, 12, "B1", 3, 10, {{"Rabatt", 15.0}});
    Speichern(29);
    EXPECT_EQ(Gespeichert(29).rechnungsbetrag.toDouble(), 29.33);
    Tdm_rechnungen dm;
    const QByteArray code = CodeImPdf(dm, 29);
    EXPECT_TRUE(code.contains("\r\nEUR29.33\r\n")) << code.toStdString();
}

TEST_P(ZahlungscodeRechnungTest, NoCodeWhereNobodyTransfersTheTotalInEuro) {
    RV_REQUIRE_DB(*tdb);
    struct Fall {
        const char* name;
        int kunde;
        double preis;
        int status;
        QString iban;
    } faelle[] = {
        {"a credit note", 12, -100, 50, QStringLiteral("AT611904300234573201")},
        {"a cancellation of negative total", 12, -100, 52, QStringLiteral("AT611904300234573201")},
        {"a zero invoice", 12, 0, 50, QStringLiteral("AT611904300234573201")},
        {"a recipient paying in another currency (factor 2)", 40, 100, 50, QStringLiteral("AT611904300234573201")},
        {"the firm has no IBAN", 12, 100, 50, QString()},
        {"the firm's IBAN is blanks", 12, 100, 50, QStringLiteral("   ")},
    };
    Tdm_rechnungen dm;
    int nummer = 0;
    for (const Fall& f : faelle) {
        Bankdaten(f.iban);
        Rechnung1234(++nummer, f.kunde, f.preis, {{"Status", f.status}});
        const auto doc = Vorbereiten(dm, nummer);
        ASSERT_TRUE(doc) << f.name;
        EXPECT_EQ(Item(*doc, QStringLiteral("im_qrcodesepa")), nullptr) << f.name;
        EXPECT_EQ(Item(*doc, QStringLiteral("lbl_qrcodesepa")), nullptr) << f.name;
        EXPECT_TRUE(dm.rp_rechnung.Element(QStringLiteral("im_qrcodesepa")).Image().isNull()) << f.name;
    }
}

TEST_P(ZahlungscodeRechnungTest, ThePreviewPrintsTheSameCodeWithoutItsCaption) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftoppm");
    Session().CurrentPreisart = 1;
    Position(17, 1, 12, "A1", 1, 1234.5, {{"Status", -1}, {"Benutzersession", "lauf-1"}}, QStringLiteral("ArtikelpositionenVorschau"));
    Tdm_rechnung_vorschau dm;
    TBelegAusgabe a;
    a.Geraet = TReportDevice::PdfFile;
    a.PdfDatei = home->file(QStringLiteral("vorschau.pdf"));
    ASSERT_TRUE(dm.Drucken(1, kPeriode, 17, QStringLiteral("lauf-1"), a));
    const QByteArray bytes = DecodeQrBytes(a.PdfDatei, home->path());
    EXPECT_TRUE(bytes.startsWith("BCD\r\n002\r\n1\r\nSCT\r\nBKAUATWW\r\nVelmar KG\r\n"));
    EXPECT_TRUE(bytes.endsWith("EUR1234.50\r\n\r\n\r\nRechnung 17"));
    EXPECT_FALSE(Zeigt(PdfText(a.PdfDatei), QStringLiteral("Zahlen mit Code")));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, ZahlungscodeRechnungTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

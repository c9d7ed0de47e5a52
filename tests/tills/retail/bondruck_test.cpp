#include "../../core/report/report_test_util.h"
#include "barverkaufstest.h"
#include "tills/rules/belegbezug.h"
#include "tills/tsebeleg.h"

#include "core/report/report.h"
#include "core/report/report_files.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/fiscal/tse_prozessdaten.h"
#include "tills/rules/barverkaufstorno.h"
#include "core/rules/utils.h"
#include "tills/retail/bondruck.h"

#include <QDir>
#include <algorithm>
#include <QFile>

namespace {

// The EAN-13 check digit of 12 digits.
QChar Pruefziffer(const QString& zwoelf) {
    int summe = 0;
    for (int i = 0; i < 12; ++i)
        summe += zwoelf.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return QChar('0' + (10 - summe % 10) % 10);
}

// The line of the receipt's total.
QString GesamtZeile(const QString& text) {
    for (const QString& zeile : text.split(QLatin1Char('\n')))
        if (zeile.contains(QLatin1String("Gesamt:")))
            return zeile;
    return QString();
}

TEST(Bondruck, TheTextsOfTheReceiptHeader) {
    EXPECT_EQ(BonNummerText(57, 20240101, true), QStringLiteral("Re-Nr.: 2024-57"));
    EXPECT_EQ(BonNummerText(57, 20240101, false), QStringLiteral("Re-Nr.: 57"));
    EXPECT_EQ(BonNummerText(-1, 20240101, true), QString());  // a test receipt prints no number

    const struct {
        int zahlungsart;
        const char* zusatz;
        QString text;
    } faelle[] = {
        {0, "", QStringLiteral("BARZAHLUNG")},
        {1, "12345678901234567", QStringLiteral("EC-CARD ID:12345678901234")},
        {1, "1234567890123", QStringLiteral("EC-CARD ")},
        {2, "  12345678901234", QStringLiteral("KREDITKARTE ID:  123456789012")},
        {3, "", QStringLiteral("SCHECK")},
        {4, "", QStringLiteral("RECHNUNG")},
        {5, "", QStringLiteral("Gutschrift BAR")},
        {6, "", QStringLiteral("CHIP-ZAHLUNG")},
        {9, "", QString()},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ZahlungsartText(f.zahlungsart, QString::fromLatin1(f.zusatz), QStringLiteral("Gutschrift")), f.text) << f.zahlungsart;
    // a credit note without a text of the till's still says what it is and how it is paid out
    EXPECT_EQ(ZahlungsartText(5, QString(), QString()), QStringLiteral("Gutschrift BAR"));
    EXPECT_EQ(ZahlungsartText(5, QString(), QStringLiteral(" Rückgabe ")), QStringLiteral("Rückgabe BAR"));
}

// The shipped layouts (and their originals) carry every element and band the till's handlers reach by name.
TEST(Bondruck, TheShippedLayoutsHaveEveryElementTheTillAddresses) {
    QStringList bon{QStringLiteral("lbl_mwst2"), QStringLiteral("lbl_gesamtbetragzw"), QStringLiteral("lbl_firma_p_e"),
                    QStringLiteral("lbl_strasse_p_e"), QStringLiteral("lbl_ort_p_e"), QStringLiteral("lbl_telefon_p_e"),
                    QStringLiteral("lbl_firmennummer_p_e"), QStringLiteral("lbl_floskel1_e"), QStringLiteral("lbl_floskel2_e"),
                    QStringLiteral("lbl_gesamtbetrag"), QStringLiteral("lbl_zahlgeldreport"), QStringLiteral("lbl_wechselgeldreport"),
                    QStringLiteral("reg_seriennummer"), QStringLiteral("reg_groesse"), QStringLiteral("reg_rabatt"),
                    QStringLiteral("reg_zusatztext1"), QStringLiteral("reg_beschreibung"), QStringLiteral("reg_barcode"),
                    QStringLiteral("bc_ean13bon"), QStringLiteral("reg_line1"), QStringLiteral("reg_zahlgeld"),
                    QStringLiteral("reg_kassensichv"), QStringLiteral("reg_barcodegesamtbetrag"), QStringLiteral("bc_EAN13Gesamtbetrag"),
                    QStringLiteral("reg_qrcode"), QStringLiteral("im_qrcode"), QStringLiteral("reg_ocrtext"), QStringLiteral("me_ocrtext"),
                    QStringLiteral("lbl_transaktion"), QStringLiteral("lbl_snkasse"), QStringLiteral("me_pruefwert"),
                    QStringLiteral("lbl_signaturzaehler"), QStringLiteral("lbl_transvon"), QStringLiteral("lbl_transbis"),
                    QStringLiteral("lbl_zeitformat"), QStringLiteral("lbl_algorithmus"), QStringLiteral("reg_storno"),
                    QStringLiteral("lbl_storno"), QStringLiteral("me_stornobezug"),
                    QStringLiteral("reg_ausfall"), QStringLiteral("reg_kunde"), QStringLiteral("lbl_kassa"), QStringLiteral("lbl_cutter")};
    for (const QString& r : {QStringLiteral("reg_firma_e"), QStringLiteral("reg_strasse_e"), QStringLiteral("reg_ort_e"),
                             QStringLiteral("reg_telefon_e"), QStringLiteral("reg_firmennummer_e"), QStringLiteral("reg_floskel_e"),
                             QStringLiteral("reg_cutter_e"), QStringLiteral("reg_kassa_e"), QStringLiteral("reg_zw")})
        bon << r;
    for (const char* k : {"a", "b", "c", "d"})
        bon << QStringLiteral("reg_mwst_") + QLatin1String(k) << QStringLiteral("lbl_mwst_") + QLatin1String(k)
            << QStringLiteral("sum_betrag_") + QLatin1String(k);
    const struct {
        const char* datei;
        QStringList elemente;
    } vorlagen[] = {
        {"EpsonBon.rtm", bon},
        {"EpsonBonA4.rtm", bon},
        {"Ticket.rtm", {QStringLiteral("reg_ticket"), QStringLiteral("reg_loeschen"), QStringLiteral("bc_ean13")}},
    };
    for (const char* ordner : {"/Reports/", "/Reports_Original/"})
        for (const auto& v : vorlagen) {
            SCOPED_TRACE(std::string(ordner) + v.datei);
            TReport r;
            r.LoadFromFile(QStringLiteral(RV_SOURCE_DIR) + QLatin1String(ordner) + QLatin1String(v.datei));
            for (const QString& e : v.elemente)
                EXPECT_NE(r.FindElement(e), nullptr) << e.toStdString();
        }
}

// The total's EAN-13 keeps every cent: after a 6-digit prefix six digits of cents (the 13th place is the check
// digit, which took the last cent digit: 12,34 and 12,35 gave one code), after a 7-digit prefix five. What the
// digits cannot hold gets no code.
TEST(Bondruck, TheDataOfTheTotalsBarcode) {
    const struct {
        const char *p1, *p2;
        double betrag;
        const char* code;  // all 13 digits; empty: none
    } faelle[] = {
        {"21", "2345", 12.34, "2123450012343"},
        {"21", "2345", 12.35, "2123450012350"},
        {"21", "2345", 9999.99, "2123459999997"},
        {"21", "2345", 10000.00, ""},
        {"20", "12345", 12.34, "2012345012349"},
        {" 20 ", "12345", 0.05, "2012345000056"},
        {"20", "12345", 999.99, "2012345999992"},
        {"20", "12345", 1000.00, ""},
        {"20", "12345", -5.00, ""},
        {"2", "12", 12.34, ""},
        {"", "1234567", 12.34, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.p1) + f.p2 + " " + std::to_string(f.betrag));
        const QString code = GesamtbetragEan(QLatin1String(f.p1), QLatin1String(f.p2), f.betrag);
        EXPECT_EQ(code, QLatin1String(f.code));
        if (!code.isEmpty()) {
            EXPECT_EQ(code.right(1), EanCheckDigit(code));
        }
    }
}

// Stored receipts printed with the shipped layouts into PDF files, read back with pdftotext and zbarimg.
class BondruckTest : public BarverkaufTest {
protected:
    void SetUp() override {
        BarverkaufTest::SetUp();
        if (!tdb->Available())
            return;
        VorlagenKopieren();
    }
    TBarverkaufNummer Gespeichert(TZahlknopf knopf = TZahlknopf::Bargeld) {
        const TBarverkaufErgebnis r = Speichern(knopf, Mit());
        EXPECT_TRUE(r.Gespeichert);
        return r.Beleg;
    }
    QString Pdf(const TBarverkaufNummer& b, const TBonDruckOptionen& o = TBonDruckOptionen(), const QString& format = QStringLiteral("BON")) {
        TKassenDruck d;
        d.Ziel = TKassenDruck::TZiel::Pdf;
        d.PdfDatei = home->file(QStringLiteral("bon.pdf"));
        EXPECT_TRUE(PrintBarverkaufBon(rp, 1, b.Periode, b.Nummer, d, format, o, Db()));
        return d.PdfDatei;
    }
    TReport rp;
};

TEST_P(BondruckTest, TheReceiptNumberWithItsPeriodAndThePaymentLine) {
    RV_REQUIRE_TOOL("pdftotext");
    InsertRow(Db(), QStringLiteral("BarverkaufNummern"), {{"Firma", 1}, {"Periode", 20240101}, {"Letzte_BV_Nummer", 56}});
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBelegSummen s = Split();
    TBarverkaufBeleg b = Beleg(TZahlknopf::Bankomat, s);
    b.Periode = 20240101;
    const TBarverkaufErgebnis r = SpeichereBarverkauf(b, s, Mit(), TFiskalLaufzeit(), std::nullopt, Db(), 1);
    ASSERT_TRUE(r.Gespeichert);
    ASSERT_EQ(r.Beleg.Nummer, 57);
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Zusatztext2 = '12345678901234567'")).ExecSQL();
    Session().PrintPeriodeBeforeNumber = true;
    TBonDruckOptionen o;
    o.E.BonDrucker.ed_firma = QStringLiteral("Velmar KG");
    const QString text = PdfText(Pdf(r.Beleg, o));
    EXPECT_TRUE(text.contains(QLatin1String("Re-Nr.: 2024-57"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("EC-CARD ID:12345678901234"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("EC-CARD ID:123456789012345")));
    EXPECT_TRUE(text.contains(QLatin1String("Velmar KG"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Kasse Nr.: 1")));
    EXPECT_TRUE(GesamtZeile(text).contains(QLatin1String("10,00"))) << text.toStdString();
    // The walk-in customer prints no customer block.
    EXPECT_FALSE(text.contains(QLatin1String("UID-Nr.:")));
    // The A4 layout prints the same receipt on a sheet.
    EXPECT_TRUE(PdfText(Pdf(r.Beleg, TBonDruckOptionen(), QStringLiteral("A4"))).contains(QLatin1String("Re-Nr.: 2024-57")));
}

TEST_P(BondruckTest, TheVatRowsPrintTheSplitStoredWithTheReceipt) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(QStringLiteral("A"), 1, 11.90);
    const TBarverkaufNummer b = Gespeichert();
    // The rates change the next day: the receipt keeps its own.
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2024, 3, 16), QTime(0, 0))}, {"MWST_A", 20.0},
                                             {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    uhr->Set(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    Session().MwstLabel = QStringLiteral("MWST");
    const QString text = PdfText(Pdf(b));
    EXPECT_TRUE(text.contains(QLatin1String("MWST 19,00%"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("20,00%")));
    EXPECT_TRUE(text.contains(QLatin1String("10,00"))) << text.toStdString();  // net of class A
    EXPECT_TRUE(text.contains(QLatin1String("1,90")));                         // its VAT
    // Only the classes with a net amount have a row.
    EXPECT_FALSE(text.contains(QLatin1String("7,00%")));
}

// The statement of the print on every database.
class BondruckAbfrageTest : public BondruckTest {};

TEST_P(BondruckAbfrageTest, LinesWhoseArticleOrCustomerIsGoneStillPrint) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(QStringLiteral("A"), 1, 10);
    Bonzeile(QStringLiteral("C"), 1, 2.5);
    const TBarverkaufNummer b = Gespeichert();
    TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'C'")).ExecSQL();
    TQuery(Db(), QStringLiteral("delete from Kundenstamm")).ExecSQL();
    const QString text = PdfText(Pdf(b));
    EXPECT_TRUE(text.contains(QLatin1String("2,50"))) << text.toStdString();
    EXPECT_TRUE(GesamtZeile(text).contains(QLatin1String("12,50"))) << text.toStdString();
    // A receipt without rows prints nothing.
    TKassenDruck d;
    d.Ziel = TKassenDruck::TZiel::Pdf;
    d.PdfDatei = home->file(QStringLiteral("leer.pdf"));
    EXPECT_FALSE(PrintBarverkaufBon(rp, 1, b.Periode, b.Nummer + 1, d, QStringLiteral("BON"), TBonDruckOptionen(), Db()));
    EXPECT_FALSE(QFile::exists(d.PdfDatei));
}

TEST_P(BondruckTest, TheTotalsEan13Scans) {
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    Bonzeile(QStringLiteral("A"), 1, 12.34);
    const TBarverkaufNummer b = Gespeichert();
    TBonDruckOptionen o;
    o.E.Einstellungen1.cb_ean13gesamtbetragandrucken = true;
    o.E.Einstellungen1.ed_prefixbarcode1 = QStringLiteral("20");
    o.E.Einstellungen1.ed_prefixbarcode2 = QStringLiteral("12345");
    const QString zwoelf = QStringLiteral("201234501234");
    const QStringList codes = DecodeCodes(Pdf(b, o), home->path());
    EXPECT_TRUE(codes.contains(QStringLiteral("EAN-13:") + zwoelf + Pruefziffer(zwoelf))) << codes.join(QLatin1Char('|')).toStdString();
    // With a 6-digit prefix the last cent is in the code too: 12,34 and 12,35 scan apart.
    o.E.Einstellungen1.ed_prefixbarcode1 = QStringLiteral("21");
    o.E.Einstellungen1.ed_prefixbarcode2 = QStringLiteral("2345");
    EXPECT_TRUE(DecodeCodes(Pdf(b, o), home->path()).contains(QStringLiteral("EAN-13:2123450012343")));
    TQuery(Db(), QStringLiteral("update Barverkaeufe set BarBetrag = 12.35")).ExecSQL();
    EXPECT_TRUE(DecodeCodes(Pdf(b, o), home->path()).contains(QStringLiteral("EAN-13:2123450012350")));
}

TEST_P(BondruckTest, TheTseCodeIsDrawnInMemoryAndScansAsStored) {
    RV_REQUIRE_TOOL("pdftoppm");
    RV_REQUIRE_TOOL("zbarimg");
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBarverkaufNummer b = Gespeichert();
    const QString qr = TseQrText({QStringLiteral("KASSE1"), QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"), 4711, 12,
                                  1710495000, 1710495001, QStringLiteral("ecdsa-plain-SHA384"), QStringLiteral("MEUCIQDsignatur+/="),
                                  QStringLiteral("BPUBKEY")});
    UpdateRksvDaten(1, b.Periode, b.Nummer, {QString(), QString(), qr, qr, 0}, Db());
    TBonDruckOptionen o;
    o.E.KassenSichV.sw_kassensichv = true;
    o.TseSeriennummer = QStringLiteral("TSE-SN-1");
    const QString pdf = Pdf(b, o);
    EXPECT_EQ(DecodeQrBytes(pdf, home->path()), qr.toUtf8());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("4711"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("TSE-SN-1")));
    EXPECT_TRUE(text.contains(QLatin1String("Kassen ID: KASSE1")));
    // No picture file in the backups folder is made or shared between prints.
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("Sicherungen/qrcode.bmp"))));
    // An unsigned receipt prints no code.
    UpdateRksvDaten(1, b.Periode, b.Nummer, {QString(), QString(), QStringLiteral("A"), QStringLiteral("A"), 0}, Db());
    EXPECT_TRUE(DecodeQrBytes(Pdf(b, o), home->path()).isEmpty());
}

// A TSE receipt as long as they come on a roll of 80 and 58 mm and on the A4 sheet: the TSE block lies on the
// paper, nothing over anything, every text whole in its element, and reads back value by value.
TEST_P(BondruckTest, TheTseBlockPrintsEveryValueWholeOnEveryPaper) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBarverkaufNummer b = Gespeichert();
    const TLangerTseCode code = LangerTseCode(QStringLiteral("Beleg^10.00_0.00_0.00_0.00_0.00^10.00:Bar"), 1710495000);
    UpdateRksvDaten(1, b.Periode, b.Nummer, {QString(), QString(), code.Qr, code.Qr, 0}, Db());
    TBonDruckOptionen o;
    o.E.KassenSichV.sw_kassensichv = true;
    o.TseSeriennummer = code.Seriennummer;
    PruefeTseBlockAufJedemPapier(
        QStringLiteral("EpsonBon.rtm"),
        [&](const TKassenDruck& d, const QString& format) { return PrintBarverkaufBon(rp, 1, b.Periode, b.Nummer, d, format, o, Db()); },
        [&](const QString& format) { return PdfText(Pdf(b, o, format)); }, code);
}

// An article name of 40 characters wraps on the roll beside its quantity and amount: the whole name on the paper,
// nothing over it, the lines below moved down.
TEST_P(BondruckTest, ALongArticleNamePrintsWholeOnTheRoll) {
    const QString name = QStringLiteral("Bergkäse würzig gereift aus dem Allgäu g");
    ASSERT_EQ(name.size(), 40);
    // the line as the till keys it: the article's number and its name
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "1002"}, {"Name_AR", name}, {"MWST", 1}, {"Artikelgruppe", 1}});
    TQuery q(lokal->Db(), QStringLiteral("insert into Artikelpositionen (ID_Artikelposition, Artikel, ArtikelName, Menge, Preis, "
                                         "Rabatt, Gesamt, Groesse) values (:id, '1002', :n, 2.375, 18.90, 0, 44.89, -17)"));
    q.Param(QStringLiteral("id"), NextLokalPositionId(baBarverkauf, lokal->Db())).Param(QStringLiteral("n"), name).ExecSQL();
    Bonzeile(QStringLiteral("A"), 1, 1.29);
    const TBarverkaufNummer b = Gespeichert();
    QList<TReportPage> seiten;
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport&) { seiten = doc.pages; });
    TKassenDruck d;
    d.Drucker = QStringLiteral("Bondrucker");
    EXPECT_TRUE(PrintBarverkaufBon(rp, 1, b.Periode, b.Nummer, d, QStringLiteral("BON"), TBonDruckOptionen(), Db()));
    SetDruckerAusgabe(vorher);
    ASSERT_EQ(seiten.size(), 1);
    QList<TDrawItem> namen;
    for (const TDrawItem& it : seiten[0].items)
        if (it.element == QLatin1String("ppDBText37"))
            namen << it;
    ASSERT_EQ(namen.size(), 2);
    constexpr double eps = 1e-6;
    for (const TDrawItem& it : namen) {
        SCOPED_TRACE(it.text.toStdString());
        const QSizeF noetig = ReportTextSizeMm(it);
        EXPECT_LE(noetig.width(), it.rect.width() + eps);
        EXPECT_LE(noetig.height(), it.rect.height() + eps) << "the name is cut below its first line";
        EXPECT_LE(it.rect.right(), seiten[0].width + eps);
        for (const TDrawItem& andere : seiten[0].items) {
            if ((andere.element == it.element && andere.rect == it.rect) || andere.kind == TDrawItem::Line)
                continue;
            const QRectF schnitt = it.rect.intersected(andere.rect);
            EXPECT_FALSE(schnitt.width() > eps && schnitt.height() > eps)
                << "over " << andere.element.toStdString() << " \"" << andere.text.toStdString() << "\" at " << andere.rect.top() << " .. "
                << andere.rect.bottom() << ", the name at " << it.rect.top() << " .. " << it.rect.bottom();
        }
    }
    const auto lang = std::find_if(namen.begin(), namen.end(), [&](const TDrawItem& it) { return it.text == name; });
    ASSERT_NE(lang, namen.end());
    EXPECT_GT(lang->rect.height(), 4.5) << "the name wraps onto a second line";
}

// A storno says so under its number and names the receipt it cancels with its date; a sale says nothing of the
// kind. The two receipts of a change of the payment kind name each other.
TEST_P(BondruckTest, AStornoAndAChangeOfThePaymentKindSayWhatTheyAre) {
    RV_REQUIRE_TOOL("pdftotext");
    Bonzeile(QStringLiteral("A"), 1, 10);
    const TBarverkaufNummer verkauf = Gespeichert();
    const QDateTime verkauft = Now();
    uhr->Set(verkauft.addSecs(3600));
    TStornoLage lage;
    lage.E = Mit();
    const TBarverkaufNummer storno = SchreibeBarverkaufStorno({1, verkauf.Periode, verkauf.Nummer}, Now(), lage, Db());
    const QString datum = verkauft.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    const QString v = QString::number(verkauf.Nummer);
    QString text = PdfText(Pdf(storno));
    EXPECT_TRUE(text.contains(QStringLiteral("STORNO"))) << text.toStdString();
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Storno zu Re-Nr.: ") + v + QStringLiteral(" vom ") + datum))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Zahlungsart geändert")));
    EXPECT_FALSE(PdfText(Pdf(verkauf)).contains(QStringLiteral("STORNO")));

    // The storno and the new receipt a change of the payment kind writes.
    Bonzeile(QStringLiteral("A"), 2, 10);
    const TBarverkaufNummer alt = Gespeichert();
    const QString altDatum = Now().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    const TBarverkaufNummer altStorno = SchreibeBarverkaufStorno({1, alt.Periode, alt.Nummer}, Now(), lage, Db());
    const TBarverkaufNummer neu = SchreibeBarverkaufNeu({1, alt.Periode, alt.Nummer}, 1, Now(), lage, Db());
    const QString a = QString::number(alt.Nummer);
    text = PdfText(Pdf(altStorno));
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Storno zu Re-Nr.: ") + a + QStringLiteral(" vom ") + altDatum))) << text.toStdString();
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Zahlungsart geändert, ersetzt durch Re-Nr.: ") + QString::number(neu.Nummer)))) << text.toStdString();
    text = PdfText(Pdf(neu));
    EXPECT_TRUE(text.contains(QStringLiteral("ERSATZBELEG"))) << text.toStdString();
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Ersatz für Re-Nr.: ") + a + QStringLiteral(" vom ") + altDatum))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zahlungsart geändert")));
    EXPECT_TRUE(text.contains(QStringLiteral("EC-CARD")));
    // With the period before the number, as every number of the receipt prints.
    Session().PrintPeriodeBeforeNumber = true;
    text = PdfText(Pdf(storno, TBonDruckOptionen(), QStringLiteral("A4")));
    EXPECT_TRUE(OhneLeerraum(text).contains(OhneLeerraum(QStringLiteral("Storno zu Re-Nr.: ") + QString::number(verkauf.Periode).left(4) + QLatin1Char('-') + v)))
        << text.toStdString();
}

TEST_P(BondruckTest, EachLinePrintsItsNumberOfTickets) {
    Bonzeile(QStringLiteral("A"), 1, 10);
    Bonzeile(QStringLiteral("B"), 2, 5);
    Bonzeile(QStringLiteral("C"), 1, 2.5);
    TQuery(lokal->Db(), QStringLiteral("update Artikelpositionen set AnzahlTickets = case Artikel when 'A' then 0 when 'B' then 2 "
                                       "else 1 end")).ExecSQL();
    const TBarverkaufNummer b = Gespeichert();
    QStringList tickets;
    const TDruckerAusgabe vorher = SetDruckerAusgabe([&](const TReportDocument& doc, const TReport& r) {
        EXPECT_EQ(r.Copies, 1);
        EXPECT_EQ(doc.pages.size(), 1);
        tickets << doc.Texts(0).join(QLatin1Char(' '));
    });
    TKassenDruck d;
    d.Drucker = QStringLiteral("Tickets");
    EXPECT_TRUE(PrintTickets(rp, 1, b.Periode, b.Nummer, d, Db()));
    SetDruckerAusgabe(vorher);
    ASSERT_EQ(tickets.size(), 3);
    // Two tickets of the line at 5.00, one of the line at 2.50, none of the line without tickets.
    EXPECT_TRUE(tickets[0].contains(QLatin1String("5,00"))) << tickets[0].toStdString();
    EXPECT_TRUE(tickets[1].contains(QLatin1String("5,00")));
    EXPECT_TRUE(tickets[2].contains(QLatin1String("2,50"))) << tickets[2].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BondruckTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
INSTANTIATE_TEST_SUITE_P(Dialekte, BondruckAbfrageTest, AllDialects(), DialectParamName);

} // namespace

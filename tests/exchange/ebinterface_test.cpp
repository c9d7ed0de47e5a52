/*
 * Writes invoices as ebInterface XML files and checks them from several sides: against golden
 * files, the official schemas, an independent recalculation and the figures stored with the
 * invoice. A test books an invoice with Rechnung, has it written through Schreiben or
 * EbInterfaceSchreiben, and reads the XML back as a map from element path to value. The order in
 * which settings, session values and invoices are set up matters, because the writer works from
 * what is stored at the time of the call. Other tests make the writer refuse or fail and look at
 * the folder, which must hold no new or half-written file.
 */
#include "exchange/ebinterface.h"

#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "exchange_testdaten.h"
#include "rechnungspruefer.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

namespace {

class EbInterfaceTest : public ExchangeDbTest {
protected:
    // Gives a complete, valid order for firm 1, so a test changes only the part it is about. The
    // bank name has blanks around it and the folder is in quotes on purpose: the writer has to
    // trim the one and unquote the other.
    TEbInterfaceAuftrag Auftrag(int nummer, int empfaenger = 10) {
        TEbInterfaceAuftrag a;
        a.Firma = 1;
        a.Periode = kPeriode;
        a.Nummer = nummer;
        a.Rechnungsempfaenger = empfaenger;
        a.Bank = {QStringLiteral(" Steiermärkische Sparkasse "), QStringLiteral("Velmar KG"), QStringLiteral("AT611904300234573201"),
                  QStringLiteral("STSPAT2GXXX")};
        a.Ordner = QLatin1Char('"') + Ordner(QStringLiteral("xml")) + QLatin1Char('"');
        return a;
    }
    // The expected path is built from the folder without quotes, so each call also checks that the
    // quotes in the order did not end up in the path. An invoice written a second time replaces
    // the file of the first.
    QByteArray Schreiben(int nummer, int empfaenger = 10) {
        const QString datei = EbInterfaceSchreiben(Auftrag(nummer, empfaenger), Db());
        EXPECT_EQ(datei, EbInterfaceDatei(Ordner(QStringLiteral("xml")), kPeriode, nummer));
        return DateiInhalt(datei);
    }
    // What the folder holds after a refused or failed write: no file, and no temporary one either.
    QStringList Dateien() { return QDir(Ordner(QStringLiteral("xml"))).entryList(QDir::Files | QDir::Hidden); }

    static double Zahl(const QString& text) { return text.toDouble(); }
};

// The four classes by what a line or tax item says of its class: category and rate.
int KlasseVon(const QString& kategorie, const QString& satz) {
    if (kategorie == QLatin1String("S"))
        return 0;
    if (kategorie == QLatin1String("AA"))
        return satz == QLatin1String("10.00") ? 1 : 2;
    return 3;
}

struct TEbFall {
    const char* name;
    const char* golden;
    // 0 books the positions at net prices, 1 at gross prices. The test hands it to the session
    // before the invoice is booked.
    int preisart;
    int status;
    std::vector<ExchangeDbTest::TPos> positionen;
    // Further header fields of the invoice, by column name. The status is added to them in the
    // test, so it does not belong in here.
    QVariantMap kopf;
};

const std::vector<TEbFall>& EbFaelle() {
    // In the second case three gross lines of 10.00 at 20 % make 30.00 gross and 25.00 net. Each
    // line alone is 8.33 net, which adds up to 24.99, so the last line of the class has to carry
    // 8.34 for the lines to meet the class's net.
    static const std::vector<TEbFall> f = {
        {"net prices in the four classes, a discount, a service period, head and foot texts, cash discount",
         "ebinterface_netto.xml", 0, 50,
         {{"A1", 2, 50}, {"B1", 1, 30}, {"C1", 3, 10, 10}, {"D1", 1, 5}},
         {{"Kopftext", "Wir erlauben uns zu verrechnen:"}, {"Fusstext", "Danke für Ihren Auftrag & bis bald"},
          {"Leistungszeitraum", "01.03.2024-31.03.2024"}}},
        {"gross prices: the lines are nets, the class's rounding cent goes to its last line",
         "ebinterface_brutto.xml", 1, 50,
         {{"A1", 1, 10}, {"A1", 1, 10}, {"A1", 1, 10}, {"B1", 2, 3.33}},
         {{"Lieferschein_nr", 4711}}},
        {"credit note", "ebinterface_gutschrift.xml", 0, 50, {{"A1", 1, -50}}, {}},
        {"cancellation", "ebinterface_storno.xml", 0, 52, {{"A1", -2, 50}, {"B1", -1, 30}}, {}},
        {"gross prices with discounts: the reduction is quantity × net unit price less the line's net",
         "ebinterface_brutto_rabatt.xml", 1, 50,
         {{"A1", 3, 10, 10}, {"A1", 7, 2.99, 5}, {"B1", 2, 3.33, 25}, {"C1", 1.5, 4.19}},
         {}},
        {"an invoice stored without VAT: every line exempt at 0 %, whatever its class",
         "ebinterface_ohne_mwst.xml", 0, 50,
         {{"A1", 2, 50}, {"B1", 1, 30, 10}, {"C1", 3, 10}, {"D1", 1, 5}},
         {{"Empfaenger_MWST", 0}}},
        {"gross prices, stored without VAT: the lines are the amounts charged, exempt",
         "ebinterface_ohne_mwst_brutto.xml", 1, 50,
         {{"A1", 3, 19.90}, {"B1", 2, 12.50, 10}, {"C1", 1, 94.80}},
         {{"Empfaenger_MWST", 0}}},
    };
    return f;
}

// The writers read the invoice through the print statement of each database; the cases below it are the
// writers' own rules and run on the embedded database.
class EbInterfaceDialekteTest : public EbInterfaceTest {};

TEST_P(EbInterfaceDialekteTest, FixtureInvoicesMatchTheirGoldenFilesTheOfficialSchemasAndTheStoredFigures) {
    RV_REQUIRE_DB(*tdb);
    // A firm that entered the recipient's order reference: every file carries it.
    Einstellung("ed_xml_orderid", QStringLiteral("4700000001"));
    Einstellung("ed_xml_orderbeschreibung", QStringLiteral("Eingegangen per Email"));
    int nummer = 0;
    for (const TEbFall& fall : EbFaelle()) {
        SCOPED_TRACE(fall.name);
        ++nummer;
        // Has to be set before Rechnung is called, since the positions are booked under the price
        // type that the session holds at that moment.
        Session().CurrentPreisart = fall.preisart;
        QVariantMap kopf = fall.kopf;
        kopf.insert(QStringLiteral("Status"), fall.status);
        Rechnung(1, nummer, 10, fall.positionen, kopf);
        const QByteArray xml = Schreiben(nummer);
        ASSERT_FALSE(xml.isEmpty());
        VergleicheMitGolden(xml, QString::fromLatin1(fall.golden));

        // Recomputed as the recipient does: lines, tax items and totals, and the total is the stored one.
        const double gesamt = Gespeichert(1, nummer, QStringLiteral("Rechnungsbetrag")).toDouble();
        // Works from the XML and the stored total alone, so a mistake shared by the booking and
        // the writer would still show if lines, tax items and totals do not fit together.
        const QStringList fehler = rechnungspruefer::PruefeEbInterfaceRechnung(xml, gesamt);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();

        // Read back: the totals and every class are the stored invoice to the cent.
        const auto w = XmlWerte(xml);
        EXPECT_DOUBLE_EQ(Zahl(w.value(QStringLiteral("Invoice/TotalGrossAmount"))), gesamt);
        EXPECT_DOUBLE_EQ(Zahl(w.value(QStringLiteral("Invoice/PayableAmount"))), gesamt);
        EXPECT_EQ(w.value(QStringLiteral("Invoice/PrepaidAmount")), QStringLiteral("0.00"));
        std::array<double, 4> zeilen{};
        const QStringList betraege = Alle(w, QStringLiteral("Invoice/Details/ItemList/ListLineItem/LineItemAmount"));
        const QStringList kategorien = Alle(w, QStringLiteral("Invoice/Details/ItemList/ListLineItem/TaxItem/TaxPercent@TaxCategoryCode"));
        const QStringList saetze = Alle(w, QStringLiteral("Invoice/Details/ItemList/ListLineItem/TaxItem/TaxPercent"));
        // The three lists are read by the same index, so this stops the test before a missing line
        // could shift them or run past the end of one.
        ASSERT_EQ(betraege.size(), static_cast<int>(fall.positionen.size()));
        for (int i = 0; i < betraege.size(); ++i)
            zeilen[KlasseVon(kategorien.at(i), saetze.at(i))] += Zahl(betraege.at(i));
        const QStringList basis = Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxableAmount"));
        const QStringList steuer = Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxAmount"));
        const QStringList taxKategorien = Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxPercent@TaxCategoryCode"));
        const QStringList taxSaetze = Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxPercent"));
        std::array<bool, 4> gesehen{};
        double summe = 0;
        // An invoice without VAT has a single tax item of category E for all its lines. The
        // comparison class by class makes no sense there, so both loops are skipped and the branch
        // below checks the one item.
        const bool befreit = taxKategorien == QStringList{QStringLiteral("E")};
        for (int i = 0; i < basis.size() && !befreit; ++i) {
            const int k = KlasseVon(taxKategorien.at(i), taxSaetze.at(i));
            // Takes one character out of the literal at position k: 2 gives "C" and with it the
            // stored fields MWSTCNetto and MWSTCBetrag_O.
            const QString kl = QLatin1String(&"ABCD"[k], 1);
            gesehen[k] = true;
            EXPECT_DOUBLE_EQ(Zahl(basis.at(i)), Gespeichert(1, nummer, QStringLiteral("MWST%1Netto").arg(kl)).toDouble()) << "class " << k;
            EXPECT_DOUBLE_EQ(Zahl(steuer.at(i)), Gespeichert(1, nummer, QStringLiteral("MWST%1Betrag_O").arg(kl)).toDouble()) << "class " << k;
            // The tolerance absorbs the error of adding doubles and is still far below a cent, so
            // a line that is a cent off is noticed.
            EXPECT_NEAR(Zahl(basis.at(i)), zeilen[k], 0.001) << "the lines of class " << k << " add up to its taxable amount";
            summe += Zahl(basis.at(i)) + Zahl(steuer.at(i));
        }
        // Looks from the other side: a class that no tax item named must have no line amounts.
        // Without this, a tax item left out by the writer would pass, since the loop above visits
        // only those that are there.
        for (int k = 0; k < 4 && !befreit; ++k) {
            if (!gesehen[k]) {
                EXPECT_NEAR(zeilen[k], 0, 0.001) << "class " << k << " has lines but no tax item";
            }
        }
        if (befreit) {
            // The stored invoice has no VAT at all: one exempt item over all its nets.
            double netto = 0;
            // The stored nets remain split by class even though no tax was charged. The four are
            // added up here because the file shows them as one amount.
            for (const char* k : {"A", "B", "C", "D"}) {
                EXPECT_EQ(Gespeichert(1, nummer, QStringLiteral("MWST%1Betrag_O").arg(QLatin1String(k))).toDouble(), 0.0);
                netto += Gespeichert(1, nummer, QStringLiteral("MWST%1Netto").arg(QLatin1String(k))).toDouble();
            }
            EXPECT_NEAR(Zahl(basis.value(0)), netto, 0.001);
            summe = Zahl(basis.value(0));
        }
        // Holds for both branches: with VAT the sum is nets plus taxes, without it the one exempt
        // net, and either way it has to be the stored invoice total.
        EXPECT_NEAR(summe, gesamt, 0.001) << "the tax items add up to the total";

        const QString datei = EbInterfaceDatei(Ordner(QStringLiteral("xml")), kPeriode, nummer);
        const TSchemaPruefung p60 = Xmllint(datei, QString::fromLatin1(kEbInterface60));
        EXPECT_TRUE(p60.gueltig) << p60.ausgabe.toStdString();
        // The same document in the namespace of 6.1 is a valid 6.1 invoice as well.
        QByteArray v61 = xml;
        // The only change is the version in the namespace, so the check shows that the writer uses
        // nothing that 6.1 no longer accepts.
        v61.replace("http://www.ebinterface.at/schema/6p0/", "http://www.ebinterface.at/schema/6p1/");
        const QString datei61 = home->file(QStringLiteral("v61_%1.xml").arg(nummer));
        QFile f(datei61);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(v61);
        // Closed before the check so that the whole content is on disk when the file is validated.
        f.close();
        const TSchemaPruefung p61 = Xmllint(datei61, QString::fromLatin1(kEbInterface61));
        EXPECT_TRUE(p61.gueltig) << p61.ausgabe.toStdString();
    }
}

TEST_P(EbInterfaceTest, DeliveryTakesAValidServicePeriodElseTheDeliveryDateAndIsLeftOutWithNeither) {
    RV_REQUIRE_DB(*tdb);
    struct TFall {
        const char* name;
        QVariantMap kopf;
        QString erwartet;  // "Period from..to", "Date d", or "" for no delivery
        QString lieferschein;
    };
    // A null value that still has a date type. It empties the invoice's delivery date, which would
    // otherwise be there, as the cases with an expected date show.
    const QVariant keinDatum = QVariant(QMetaType::fromType<QDateTime>());
    // A delivery is written when there is a delivery note number or a period text of 21
    // characters, the length of two dates and a dash once blanks around it are trimmed. "März
    // 2024" has 9 and counts as no period. Inside the delivery a valid period comes first, then
    // the delivery date; with neither, the delivery is left out.
    const std::vector<TFall> faelle = {
        {"March without delivery note: the period only", {{"Leistungszeitraum", " 01.03.2024-31.03.2024 "}}, "Period 2024-03-01 2024-03-31", ""},
        {"no service period, no delivery note: none", {}, "", ""},
        {"a period of another length, no delivery note: none", {{"Leistungszeitraum", "März 2024"}}, "", ""},
        {"delivery note without period: its date", {{"Lieferschein_nr", 17}}, "Date 2024-03-01", "17"},
        {"delivery note and a period that is no dates: its date", {{"Lieferschein_nr", 17}, {"Leistungszeitraum", "32.03.2024-31.03.2024"}},
         "Date 2024-03-01", "17"},
        {"21 characters that are no period, no delivery note: the delivery date",
         {{"Leistungszeitraum", "01.03.2024 31.03.2024"}}, "Date 2024-03-01", ""},
        {"delivery note without any date: none", {{"Lieferschein_nr", 17}, {"Lieferdatum", keinDatum}}, "", ""},
    };
    int nummer = 0;
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        Rechnung(1, ++nummer, 10, {{"A1", 1, 10}}, f.kopf);
        const auto w = XmlWerte(Schreiben(nummer));
        QString ist;
        if (w.contains(QStringLiteral("Invoice/Delivery/Period/FromDate"))) {
            ist = QStringLiteral("Period ") + w.value(QStringLiteral("Invoice/Delivery/Period/FromDate")) + QLatin1Char(' ') +
                  w.value(QStringLiteral("Invoice/Delivery/Period/ToDate"));
        } else if (w.contains(QStringLiteral("Invoice/Delivery/Date"))) {
            ist = QStringLiteral("Date ") + w.value(QStringLiteral("Invoice/Delivery/Date"));
        }
        EXPECT_EQ(ist, f.erwartet);
        // Also checks the enclosing element, so an empty delivery without period or date would be
        // noticed.
        EXPECT_EQ(w.contains(QStringLiteral("Invoice/Delivery")), !f.erwartet.isEmpty());
        // A path that is not in the map gives an empty text, so the cases without a delivery note
        // can expect "" whether or not a delivery was written.
        EXPECT_EQ(w.value(QStringLiteral("Invoice/Delivery/DeliveryID")), f.lieferschein);
    }
}

TEST_P(EbInterfaceTest, TextsAreTransliteratedAndEscapedAndEmptyDescriptionsAreShort) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update Artikelstamm set Name_AR = 'Äpfel <grün>' where Artikel = 'A1'")).ExecSQL();
    Rechnung(1, 1, 10, {{"A1", 1, 10}}, {{"ArtikelName", "Äpfel <grün>"}, {"Text", "Sorte \"Boskop\" & 'Gala'"}});
    const QByteArray xml = Schreiben(1);
    // Checked on the raw bytes, because reading the XML back would turn the reference into a plain
    // "&" again and hide whether it was escaped.
    EXPECT_TRUE(xml.contains("<Name>Aerger &amp; Co</Name>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<HeaderDescription />"));
    EXPECT_TRUE(xml.contains("<FooterDescription />"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
    // Counts all line feeds and those that follow a carriage return. If the two numbers are equal,
    // no line feed stands alone.
    EXPECT_FALSE(xml.contains("\n") && xml.count("\n") != xml.count("\r\n")) << "every line ends with CR LF";
    const auto w = XmlWerte(xml);
    // Name, two carriage returns, the position's text; umlauts written out, XML characters read back as typed.
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Details/ItemList/ListLineItem/Description")),
              QStringLiteral("Aepfel <gruen>\r\rSorte \"Boskop\" & 'Gala'"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/InvoiceRecipient/Address/Country@CountryCode")), QStringLiteral("AT"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Biller/Address/Country")), QStringLiteral("Oesterreich"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Biller/Address/Country@CountryCode")), QStringLiteral("AT"));
}

// What customers and positions may hold: a euro sign, control characters pasted from elsewhere, a position
// name of 200 characters. The file stays valid and the texts read back without the characters XML cannot carry.
TEST_P(EbInterfaceTest, EuroSignsControlCharactersAndLongNamesGiveAValidFile) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("update Kundenstamm set Name_KU = :n where Kunde = 10"))
        .Param(QStringLiteral("n"), QStringLiteral("Preis € Partner\x01\x1F"))
        .ExecSQL();
    // Nine characters of "Schraube " and 191 more make 200. The description is later compared with
    // the whole text, so a name cut short on the way would be found.
    const QString lang = QStringLiteral("Schraube ") + QString(191, QLatin1Char('x'));
    ASSERT_EQ(lang.size(), 200);
    // The literal for the head text is in two pieces because a hex escape takes in all hex digits
    // that follow. In one piece, the "Da" of "Danke" would become part of the character code.
    Rechnung(1, 1, 10, {{"A1", 1, 10}},
             {{"ArtikelName", lang}, {"Text", QStringLiteral("5 € je Stück\x0B")}, {"Kopftext", QStringLiteral("\x07" "Danke")}});
    const QByteArray xml = Schreiben(1);
    EXPECT_TRUE(xml.contains("&#8364;")) << "the euro sign is a reference in the Latin-1 file";
    const auto w = XmlWerte(xml);
    EXPECT_EQ(w.value(QStringLiteral("Invoice/InvoiceRecipient/Address/Name")), QStringLiteral("Preis € Partner"));
    // The euro sign comes back as typed while "ü" is written out as "ue", and the control
    // character at the end of the text is gone.
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Details/ItemList/ListLineItem/Description")), lang + QStringLiteral("\r\r5 € je Stueck"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Details/HeaderDescription")).trimmed(), QStringLiteral("Danke"));
    const TSchemaPruefung p = Xmllint(EbInterfaceDatei(Ordner(QStringLiteral("xml")), kPeriode, 1), QString::fromLatin1(kEbInterface60));
    EXPECT_TRUE(p.gueltig) << p.ausgabe.toStdString();
}

// The order reference is the one the firm entered; a new firm has none, and its files carry no order number
// nobody gave, with and without a description, and stay valid.
TEST_P(EbInterfaceTest, OrderReferenceIsTheFirmsOwnAndANewFirmsInvoiceHasNone) {
    RV_REQUIRE_DB(*tdb);
    struct TFall {
        const char* name;
        const char* orderid;      // nullptr: never stored (a new firm)
        const char* beschreibung;
        QString erwartetId, erwartetText;
    } const faelle[] = {
        {"a new firm", nullptr, nullptr, QString(), QString()},
        {"an order number with its note", "B-2024-17", "Bestellung über das Portal", QStringLiteral("B-2024-17"),
         QStringLiteral("Bestellung ueber das Portal")},
        {"an order number without a note", " 4711 ", "", QStringLiteral("4711"), QString()},
        {"a note without an order number", " ", "per Telefon", QString(), QString()},
    };
    int nummer = 0;
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.orderid) {
            Einstellung("ed_xml_orderid", QString::fromUtf8(f.orderid));
            Einstellung("ed_xml_orderbeschreibung", QString::fromUtf8(f.beschreibung));
        }
        ++nummer;
        Rechnung(1, nummer, 10, {{"A1", 1, 10}, {"B1", 2, 5}});
        const QByteArray xml = Schreiben(nummer);
        const auto w = XmlWerte(xml);
        EXPECT_EQ(w.contains(QStringLiteral("Invoice/InvoiceRecipient/OrderReference")), !f.erwartetId.isEmpty());
        EXPECT_EQ(w.value(QStringLiteral("Invoice/InvoiceRecipient/OrderReference/OrderID")), f.erwartetId);
        EXPECT_EQ(w.contains(QStringLiteral("Invoice/InvoiceRecipient/OrderReference/Description")), !f.erwartetText.isEmpty());
        EXPECT_EQ(w.value(QStringLiteral("Invoice/InvoiceRecipient/OrderReference/Description")), f.erwartetText);
        const QStringList zeilen = Alle(w, QStringLiteral("Invoice/Details/ItemList/ListLineItem/BillersOrderReference/OrderID"));
        // Each line repeats the order number of the invoice, and the invoice has two positions,
        // hence the number twice. Without a number the lines must not have the element either.
        EXPECT_EQ(zeilen, f.erwartetId.isEmpty() ? QStringList() : (QStringList{f.erwartetId, f.erwartetId}));
        if (!f.erwartetId.isEmpty()) {
            EXPECT_EQ(w.value(QStringLiteral("Invoice/InvoiceRecipient/OrderReference/ReferenceDate")), QStringLiteral("2024-03-15"));
        }
        // This is the number that the golden file test stores as a setting. It must not turn up
        // here, where nobody entered it.
        EXPECT_FALSE(xml.contains("4700000001"));
        const TSchemaPruefung p = Xmllint(EbInterfaceDatei(Ordner(QStringLiteral("xml")), kPeriode, nummer), QString::fromLatin1(kEbInterface60));
        EXPECT_TRUE(p.gueltig) << p.ausgabe.toStdString();
    }
}

TEST_P(EbInterfaceTest, AnInvoiceWithoutVatHasOneExemptTaxItemAndClassDAppearsWithItsNet) {
    RV_REQUIRE_DB(*tdb);
    // Class D is the only one on this invoice, so no VAT is charged at all and the item has
    // category E with the net of 4 × 2.50 = 10.00.
    Rechnung(1, 1, 10, {{"D1", 4, 2.5}});
    auto w = XmlWerte(Schreiben(1));
    EXPECT_EQ(Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxPercent@TaxCategoryCode")), QStringList{QStringLiteral("E")});
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Tax/TaxItem/TaxableAmount")), QStringLiteral("10.00"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/Tax/TaxItem/TaxAmount")), QStringLiteral("0.00"));

    // Beside a taxed class the same article gets an item of its own with category O. The total is
    // 100.00 plus 20.00 VAT plus 5.00 = 125.00.
    Rechnung(1, 2, 10, {{"A1", 1, 100}, {"D1", 1, 5}});
    w = XmlWerte(Schreiben(2));
    EXPECT_EQ(Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxPercent@TaxCategoryCode")), (QStringList{QStringLiteral("S"), QStringLiteral("O")}));
    EXPECT_EQ(Alle(w, QStringLiteral("Invoice/Tax/TaxItem/TaxableAmount")), (QStringList{QStringLiteral("100.00"), QStringLiteral("5.00")}));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/TotalGrossAmount")), QStringLiteral("125.00"));
}

TEST_P(EbInterfaceTest, PaymentBlocksFollowTheBankDataAndTheStoredTerms) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 1, 14, {{"A1", 1, 10}});  // no terms at all
    // The invoice was booked for customer 14, who has no terms, but the order names recipient 10,
    // who has some, as the second invoice shows. No payment conditions in the file means that they
    // come from the stored invoice and not from the recipient.
    TEbInterfaceAuftrag a = Auftrag(1, 10);
    a.Bank.BIC = QStringLiteral("  ");
    auto w = XmlWerte(DateiInhalt(EbInterfaceSchreiben(a, Db())));
    EXPECT_FALSE(w.contains(QStringLiteral("Invoice/PaymentConditions"))) << "no due date and no cash discount";
    EXPECT_FALSE(w.contains(QStringLiteral("Invoice/PaymentMethod/UniversalBankTransaction/BeneficiaryAccount/BIC")));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/PaymentMethod/UniversalBankTransaction/BeneficiaryAccount/BankName")),
              QStringLiteral("Steiermaerkische Sparkasse"));

    Rechnung(1, 2, 10, {{"A1", 1, 100}});  // 10 days 2 %, 30 days net
    w = XmlWerte(Schreiben(2));
    // Both dates count from 5 March 2024: 10 days lead to 15 March for the cash discount, 30 days
    // to 4 April for the due date. The discount is taken from the gross amount, 2 % of 120.00 =
    // 2.40.
    EXPECT_EQ(w.value(QStringLiteral("Invoice/PaymentConditions/DueDate")), QStringLiteral("2024-04-04"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/PaymentConditions/Discount/PaymentDate")), QStringLiteral("2024-03-15"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/PaymentConditions/Discount/Percentage")), QStringLiteral("2.00"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/PaymentConditions/Discount/BaseAmount")), QStringLiteral("120.00"));
    EXPECT_EQ(w.value(QStringLiteral("Invoice/PaymentConditions/Discount/Amount")), QStringLiteral("2.40"));

    // A cash discount without its last day is left out; the due date stays.
    TQuery(Db(), QStringLiteral("update Artikelpositionen set SkontoGueltigBis = null where Rechnung_nr = 2")).ExecSQL();
    w = XmlWerte(Schreiben(2));
    EXPECT_TRUE(w.contains(QStringLiteral("Invoice/PaymentConditions/DueDate")));
    EXPECT_FALSE(w.contains(QStringLiteral("Invoice/PaymentConditions/Discount")));
}

TEST_P(EbInterfaceTest, TheButtonsChecksRefuseBeforeAnyFileIsTouched) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 1, 10, {{"A1", 1, 10}});
    struct TFall {
        const char* name;
        std::function<void(TEbInterfaceAuftrag&)> aendern;
        QString meldung;
    };
    // Each case receives a valid order and spoils one thing, either in the order, in the session
    // or in the database. The message therefore belongs to that change and not to a second one.
    const std::vector<TFall> faelle = {
        {"rates 20/10/12/0, also for an invoice of class A only",
         [this](TEbInterfaceAuftrag&) { Mwst(1, QDate(2024, 3, 10), 20, 10, 12, 0); }, kEbInterfaceSteuersaetzeMeldung},
        {"small business", [](TEbInterfaceAuftrag&) { Session().KleinunternehmerMode = true; },
         QStringLiteral("EBInterface kann nicht von Kleinunternehmer verwendet werden!")},
        {"recipient missing", [](TEbInterfaceAuftrag& a) { a.Rechnungsempfaenger = 99; }, QStringLiteral("Rechnungsempfänger wurde nicht gefunden!")},
        {"recipient without VAT", [](TEbInterfaceAuftrag& a) { a.Rechnungsempfaenger = 12; },
         QStringLiteral("EBInterface kann derzeit nicht für innergemeinschaftliche- oder Drittländerrechnungen verwendet werden!")},
        {"no IBAN", [](TEbInterfaceAuftrag& a) { a.Bank.IBAN = QStringLiteral("  "); },
         QStringLiteral("Bitte hinterlegen Sie in der Lasche Spezifikationen ihre Bankdaten!")},
        {"no account owner", [](TEbInterfaceAuftrag& a) { a.Bank.Kontoinhaber.clear(); },
         QStringLiteral("Bitte hinterlegen Sie in der Lasche Spezifikationen ihre Bankdaten!")},
        {"a BIC of 9 characters", [](TEbInterfaceAuftrag& a) { a.Bank.BIC = QStringLiteral("STSPAT2GX"); },
         QStringLiteral("Der BIC in der Lasche Spezifikationen muss aus 8 oder 11 Buchstaben und Ziffern bestehen.")},
        {"an IBAN of 35 characters", [](TEbInterfaceAuftrag& a) { a.Bank.IBAN = QString(35, QLatin1Char('1')); },
         QStringLiteral("Die IBAN in der Lasche Spezifikationen ist länger als 34 Zeichen.")},
        {"a folder that does not exist", [this](TEbInterfaceAuftrag& a) { a.Ordner = home->file(QStringLiteral("fehlt")); },
         QStringLiteral("Der Ablageort für XML")},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Never committed, so leaving the loop body rolls back changes such as the VAT rates of
        // the first case. Otherwise they would make the later cases fail with the wrong message.
        TTransaktion t(Db());  // what a case changes in the database goes back after it
        TEbInterfaceAuftrag a = Auftrag(1);
        f.aendern(a);
        try {
            EbInterfaceSchreiben(a, Db());
            ADD_FAILURE() << "not refused";
        } catch (const ETestException& e) {
            // Compares the beginning only, because the message about the folder goes on after the
            // part given in its case.
            EXPECT_TRUE(e.Message().startsWith(f.meldung)) << e.Message().toStdString();
        }
        // The call context has to be back at its resting value even though the writer left by an
        // exception.
        EXPECT_EQ(Session().AufrufKontext, akKeiner);
        EXPECT_TRUE(Dateien().isEmpty()) << Dateien().join(QLatin1Char(' ')).toStdString();
        // The transaction does not cover session values, so this one is reset by hand after each
        // case.
        Session().KleinunternehmerMode = false;
    }
    // With all that mended the file is written.
    EXPECT_FALSE(Schreiben(1).isEmpty());
    // Into the folder the invoice page proposes on a fresh installation (quoted as a path may be): it is made
    // on first use, unlike a folder the user typed (above).
    const QString vorschlag = ProgramFolder() + kRechnungsablageVorschlag;
    // The folder must be absent at first; otherwise the file found in it later would not show that
    // the writer created the folder.
    ASSERT_FALSE(QFileInfo::exists(vorschlag));
    TEbInterfaceAuftrag a = Auftrag(1);
    a.Ordner = QLatin1Char('"') + vorschlag + QLatin1Char('"');
    const QString datei = EbInterfaceSchreiben(a, Db());
    EXPECT_EQ(datei, EbInterfaceDatei(vorschlag, kPeriode, 1));
    EXPECT_EQ(XmlWerte(DateiInhalt(datei)).value(QStringLiteral("Invoice/InvoiceNumber")), QStringLiteral("1"));
}

TEST_P(EbInterfaceTest, AFolderThatCannotBeWrittenEndsInAMessageAndNoFile) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 1, 10, {{"A1", 1, 10}});
    TEbInterfaceAuftrag a = Auftrag(1);
    a.Ordner = QStringLiteral("/proc");  // a folder nobody creates files in, also not the superuser
    try {
        EbInterfaceSchreiben(a, Db());
        ADD_FAILURE() << "written";
    } catch (const ETestException& e) {
        // The message names the full path. The file name consists of the period's first day as
        // year, month and day, followed by the invoice number.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Datei \"/proc/20240101_RechnungNr_1.xml\" kann nicht geschrieben werden")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

TEST_P(EbInterfaceTest, AWriterThatFailsHalfWayLeavesThePreviousFileWholeAndNoTemporaryFile) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 1, 10, {{"A1", 1, 10}, {"B1", 1, 5}});
    const QByteArray vorher = Schreiben(1);
    // A position of an article without VAT class cannot be shown: the writer stops at the second line.
    TQuery(Db(), QStringLiteral("update Artikelstamm set MWST = 0 where Artikel = 'B1'")).ExecSQL();
    EXPECT_THROW(EbInterfaceSchreiben(Auftrag(1), Db()), ETestException);
    EXPECT_EQ(DateiInhalt(EbInterfaceDatei(Ordner(QStringLiteral("xml")), kPeriode, 1)), vorher);
    // Hidden files are listed too, so a temporary file left behind would appear here under
    // whatever name it has.
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("20240101_RechnungNr_1.xml")});
}

TEST(EbInterfaceSchema, TheOfficialInvalidSampleFailsTheSchemaCheck) {
    // Tests the check itself: if it accepted any document, the schema checks in the other tests
    // would prove nothing. The valid sample after it rules out the opposite, a check that refuses
    // everything, for instance because the schema was not found.
    const TSchemaPruefung p = Xmllint(SchemaPfad(QStringLiteral("ebinterface-6.0/samples/ebinterface_6p0_sample_ecosio_invalid.xml")),
                                QString::fromLatin1(kEbInterface60));
    EXPECT_FALSE(p.gueltig);
    const TSchemaPruefung gut = Xmllint(SchemaPfad(QStringLiteral("ebinterface-6.0/samples/ebinterface_6p0_sample_ecosio.xml")),
                                  QString::fromLatin1(kEbInterface60));
    EXPECT_TRUE(gut.gueltig) << gut.ausgabe.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, EbInterfaceDialekteTest, AllDialects(), DialectParamName);
INSTANTIATE_TEST_SUITE_P(SQLite, EbInterfaceTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

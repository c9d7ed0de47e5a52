// What the invoice page and its overview reach after start-up: every export they call is the data exchange's,
// on the main connection and the settings the editor stored.
#include "exchange/exchange_instances.h"

#include "core/exceptions.h"
#include "documents/rules/rechnungsexporte.h"
#include "exchange/ebinterface.h"
#include "exchange/fatturapa.h"
#include "exchange_testdaten.h"

namespace {

// Registered exports outlive a single test, so the fixture empties the table again; a later test
// would otherwise reach exports it never registered.
class ExchangeInstancesTest : public ExchangeDbTest {
protected:
    void TearDown() override {
        // Done before the base class takes down its part, so that no export stays registered while
        // the database fixture goes away.
        RegisterRechnungsexporte({});
        ExchangeDbTest::TearDown();
    }
};

TEST_P(ExchangeInstancesTest, ThePagesCommandsReachTheExportsOfTheDataExchange) {
    RV_REQUIRE_DB(*tdb);
    // The base SetUp has already registered the exports. Emptying the table first shows that the
    // next call alone fills it.
    RegisterRechnungsexporte({});
    RegisterExchangeInstances();
    const TRechnungsexporte& x = Rechnungsexporte();
    ASSERT_TRUE(x.PruefeEbInterface && x.EbInterface && x.FatturaPA && x.Rzl && x.RechnungslisteSpalten &&
                x.RechnungslisteOptionen && x.RechnungslisteMeldung);
    Rechnung(1, 1, 10, {{"A1", 2, 50}});
    // Number 1 again, but of firm 2: firm, period and number together tell the two invoices apart.
    Rechnung(2, 1, 20, {{"A1", 3, 10, 10}});
    const QString xml = Ordner(QStringLiteral("xml"));

    TEbInterfaceAuftrag eb;
    eb.Firma = 1;
    eb.Periode = kPeriode;
    eb.Nummer = 1;
    eb.Rechnungsempfaenger = 10;
    eb.Bank = {QStringLiteral("Sparkasse"), QStringLiteral("Velmar KG"), QStringLiteral("AT611904300234573201"), QString()};
    eb.Ordner = xml;
    EXPECT_EQ(x.PruefeEbInterface(eb), QString());
    EXPECT_EQ(x.EbInterface(eb), EbInterfaceDatei(xml, kPeriode, 1));
    EXPECT_TRUE(QFile::exists(EbInterfaceDatei(xml, kPeriode, 1)));
    // Only the order names customer 12; the stored rows still belong to customer 10, so the
    // refusal follows from the order's recipient.
    eb.Rechnungsempfaenger = 12;  // no VAT: intra-EU
    EXPECT_TRUE(x.PruefeEbInterface(eb).startsWith(QStringLiteral("EBInterface kann derzeit nicht")));

    // Stored after the exports were registered, in a section SetUp had cleared, so the file name
    // below shows that the settings are read at the call.
    Einstellung("ed_steuernummerPA", QStringLiteral("01234567890"));
    TFatturaPAAuftrag pa;
    pa.Firma = 2;
    pa.Periode = kPeriode;
    pa.Nummer = 1;
    pa.XmlOrdner = xml;
    EXPECT_EQ(x.FatturaPA(pa), FatturaPADatei(xml, QStringLiteral("01234567890"), 1));
    EXPECT_TRUE(QFile::exists(FatturaPADatei(xml, QStringLiteral("01234567890"), 1)));

    Einstellung("ed_pfadrzl", Ordner(QStringLiteral("rzl")));
    TRzlAuftrag rzl;
    rzl.Firma = 1;
    rzl.JahrText = QStringLiteral("2024");
    rzl.MonatIndex = 3;
    rzl.MonatText = QStringLiteral("März");
    const std::optional<QString> datei = x.Rzl(rzl);
    ASSERT_TRUE(datei.has_value());
    EXPECT_EQ(*datei, Ordner(QStringLiteral("rzl")) + QStringLiteral("/2024_März_RZL_Export.csv"));
    // Two line ends are two lines without a heading; the invoice of firm 2 is not among them.
    EXPECT_EQ(DateiInhalt(*datei).count("\r\n"), 2) << "one domestic invoice of class A: booking and counter-booking";

    // 20.03.2024 lies before the change of 01.07.2024, so class A still has 20 % and not 19 %.
    const QList<TExportSpalte> spalten = x.RechnungslisteSpalten(QDate(2024, 3, 20));
    ASSERT_EQ(spalten.size(), 10);
    EXPECT_EQ(spalten.at(6).Titel, QStringLiteral("MwSt 20,00%"));
    EXPECT_TRUE(x.RechnungslisteOptionen(QStringLiteral("2024"), QStringLiteral("März")).Datei.endsWith(QStringLiteral("/Sonstiges/2024_März_Rechnungen.TXT")));
    EXPECT_EQ(x.RechnungslisteMeldung(QStringLiteral("/a/b.TXT")), QStringLiteral("Die Rechnungen wurden erfolgreich exportiert!\rDateipfad:/a/b.TXT"));
}

INSTANTIATE_TEST_SUITE_P(SQLite, ExchangeInstancesTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

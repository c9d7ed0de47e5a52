/*
 * Seeds customers, an article, invoice positions and till receipts in a rules database and checks
 * the list reports computed from them, such as articles per customer, takings per employee, day
 * closings, stock history and yearly turnover. SetUp lays the master data, Rechnung and Bon add
 * one position row per call, and each test then runs a report and reads its cells by row and
 * column name through Wert. The expected figures depend on every row a test has inserted, so an
 * extra row can shift several sums at once. The suite runs once for each database dialect.
 */
#include "reports/auswertungen.h"

#include "../core/report/report_test_util.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"

#include <QTemporaryDir>

namespace {

// Customer 5 of firm 1 and customer 5 of firm 2; article A1 sold to firm 1's customer by invoice and at the
// till, and a till of two receipts of the same second and total.
class AuswertungenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // The return leaves only SetUp, not the test body, which is why every test opens with
        // RV_REQUIRE_DB.
        if (!tdb->Available())
            return;
        // EinnahmenAngestellte refuses to run without this right, so the takings tests depend on
        // it; the test of the refusals withdraws it for itself.
        Session().UserRights[brKassenTagesabrechnungen] = true;
        // Both firms use customer number 5 on purpose: a query that joins on Kunde without Firma
        // would mix "Kunde 1" with "Kunde 2".
        for (int firma : {1, 2})
            InsertRow(Db(), QStringLiteral("Kundenstamm"), {{QStringLiteral("Firma"), firma}, {QStringLiteral("Kunde"), 5},
                                                             {QStringLiteral("Name_KU"), QStringLiteral("Kunde %1").arg(firma)},
                                                             {QStringLiteral("Aktiv"), 1}});
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Name_AR"), QStringLiteral("Apfelsaft")}});
    }
    // Adds one invoice position of article A1 for customer 5 of the given firm. The number 0 marks
    // a position without an invoice. Periode_re stays 2026 whatever the date.
    void Rechnung(int firma, int nr, const QDateTime& datum, double menge) {
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{QStringLiteral("ID_Artikelpositionen"), ++m_id}, {QStringLiteral("Firma"), firma}, {QStringLiteral("Kunde"), 5},
                   {QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Periode_re"), 2026}, {QStringLiteral("Rechnung_nr"), nr},
                   {QStringLiteral("Rechnungsdatum"), datum}, {QStringLiteral("Menge"), menge}});
    }
    // One position of a receipt; the receipt's total stands on each of its positions.
    void Bon(int nr, const QDateTime& erfassung, double menge, double bonBetrag, int angNr = 3, int nummer = 1,
             const QDateTime& abschluss = QDateTime(QDate(2026, 3, 11), QTime(20, 0)), int status = 1) {
        // Firm, till, customer, article and Periode_bv are fixed. Calls that repeat nr add
        // positions to the same receipt, and bonBetrag must then be the same in each call, as it
        // is the total and not the position's share.
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{QStringLiteral("ID_Barverkaufspositionen"), ++m_id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Kassa"), 1},
                   {QStringLiteral("Kunde"), 5}, {QStringLiteral("Artikel"), QStringLiteral("A1")}, {QStringLiteral("Periode_bv"), 2026},
                   {QStringLiteral("Barverkauf_nr"), nr}, {QStringLiteral("Erfassung"), erfassung}, {QStringLiteral("Menge"), menge},
                   {QStringLiteral("BarBetrag"), bonBetrag}, {QStringLiteral("AngNr"), angNr},
                   {QStringLiteral("Angestellte"), angNr == 3 ? QStringLiteral("Eva") : QStringLiteral("Max")},
                   {QStringLiteral("Status"), status}, {QStringLiteral("Zahlungsart"), 0}, {QStringLiteral("Tagesabrechnung"), abschluss},
                   {QStringLiteral("TagesabrechnungNummer"), nummer}});
    }
    // Days are days of March 2026 here and in Tage, so Am(11, 9) lies within Tage(11, 11).
    static QDateTime Am(int tag, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 3, tag), QTime(h, m, s)); }
    static TTagesbereich Tage(int von, int bis) { return {QDate(2026, 3, von), QDate(2026, 3, bis)}; }
    // One counter feeds the keys of all tables. GoogleTest builds a new fixture for each test, so
    // it starts at 0 every time.
    int m_id = 0;
};

TEST_P(AuswertungenTest, ArticlesOfACustomerFromInvoicesAndTill) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 100, Am(10, 0), 2);
    Rechnung(1, 0, Am(10, 0), 50);  // a delivery note not yet invoiced
    Rechnung(2, 101, Am(10, 0), 7);  // another firm's customer 5
    Bon(1, Am(11, 9), 1, 5);
    Bon(1, Am(11, 9), 1, 5);  // the second position of the same receipt
    const TAuswertungsListe einzeln = KundenArtikel(1, 5, Tage(1, 31), false, Db());
    // One invoice position and two receipt positions; the delivery note of 50 and the 7 pieces of
    // firm 2 stay out.
    ASSERT_EQ(einzeln.Zeilen.size(), 3);
    const TAuswertungsListe summe = KundenArtikel(1, 5, Tage(1, 31), true, Db());
    ASSERT_EQ(summe.Zeilen.size(), 1);
    EXPECT_EQ(summe.Wert(0, QStringLiteral("Artikel")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(summe.Wert(0, QStringLiteral("Artikelbezeichnung")).toString(), QStringLiteral("Apfelsaft"));
    // 2 by invoice plus 1 and 1 from the receipt. Here both positions of a receipt count, unlike
    // its total in the takings.
    EXPECT_DOUBLE_EQ(summe.Wert(0, QStringLiteral("Gesamtmenge")).toDouble(), 4);
}

// 2 pieces by invoice and 2 at the till: two rows, one row of 4 when summed.
TEST_P(AuswertungenTest, TwoAndTwoPiecesGiveTwoRowsOrOneOfFour) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 100, Am(10, 12), 2);
    Bon(1, Am(11, 9), 2, 8);
    // The two sales lie on the first and the last day of the range, so losing either border day
    // would lose a row.
    EXPECT_EQ(KundenArtikel(1, 5, Tage(10, 11), false, Db()).Zeilen.size(), 2);
    const TAuswertungsListe summe = KundenArtikel(1, 5, Tage(10, 11), true, Db());
    ASSERT_EQ(summe.Zeilen.size(), 1);
    EXPECT_DOUBLE_EQ(summe.Wert(0, QStringLiteral("Gesamtmenge")).toDouble(), 4);
}

// The to-date covers its whole day; midnight after it does not count.
TEST_P(AuswertungenTest, WholeDayRanges) {
    RV_REQUIRE_DB(*tdb);
    // The last second of the 11th and the first moment of the 12th are one second apart, and each
    // must land in its own day.
    Bon(1, Am(11, 23, 59, 59), 1, 3);
    Bon(2, Am(12, 0), 1, 4);
    const TAuswertungsListe l = KundenArtikel(1, 5, Tage(11, 11), false, Db());
    ASSERT_EQ(l.Zeilen.size(), 1);
    EXPECT_EQ(l.Wert(0, QStringLiteral("Rechnung")).toInt(), 1);
    EXPECT_EQ(KundenArtikel(1, 5, Tage(12, 12), false, Db()).Zeilen.size(), 1);
    // Takings go by the time of the receipt: receipt 2 carries the closing of the 11th by default,
    // yet its 4 are not in the sum. Going by the closing would give 7.
    const TAuswertungsListe einnahmen = EinnahmenAngestellte(1, Tage(11, 11), Db());
    ASSERT_EQ(einnahmen.Zeilen.size(), 1);
    EXPECT_DOUBLE_EQ(einnahmen.Wert(0, QStringLiteral("Eingenommen")).toDouble(), 3);
}

// Buyers of an article: invoices of every firm, no till sales.
TEST_P(AuswertungenTest, CustomersOfAnArticle) {
    RV_REQUIRE_DB(*tdb);
    Rechnung(1, 100, Am(10, 0), 2);
    Rechnung(1, 102, Am(12, 0), 1);
    Rechnung(2, 101, Am(10, 0), 7);
    Bon(1, Am(11, 9), 5, 5);
    // Three invoice positions from two firms; the 5 pieces sold at the till would make a fourth
    // row.
    EXPECT_EQ(KundenZuArtikel(QStringLiteral("A1"), Tage(1, 31), false, Db()).Zeilen.size(), 3);
    const TAuswertungsListe summe = KundenZuArtikel(QStringLiteral("A1"), Tage(1, 31), true, Db());
    // Summing groups by firm and customer: 2 + 1 = 3 for firm 1 and 7 for firm 2. Grouping by the
    // customer number alone would give one row of 10.
    ASSERT_EQ(summe.Zeilen.size(), 2);
    EXPECT_EQ(summe.Wert(0, QStringLiteral("Kundenname")).toString(), QStringLiteral("Kunde 1"));
    EXPECT_DOUBLE_EQ(summe.Wert(0, QStringLiteral("Gesamtmenge")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(summe.Wert(1, QStringLiteral("Gesamtmenge")).toDouble(), 7);
}

// Two receipts of the same second and total are two receipts; a receipt of several positions is one.
TEST_P(AuswertungenTest, TakingsAndDayClosingsCountEachReceiptOnce) {
    RV_REQUIRE_DB(*tdb);
    Bon(1, Am(11, 9, 15), 1, 10);
    Bon(1, Am(11, 9, 15), 1, 10);
    Bon(2, Am(11, 9, 15), 1, 10);
    Bon(3, Am(11, 17, 40), 1, 2.5, 4);
    Bon(4, Am(12, 8, 5), 1, 7, 4, 2, Am(12, 20));  // the next closing, a single receipt
    Bon(5, Am(11, 18), 1, 99, 4, 1, Am(11, 20), 0);  // not settled: outside the closing
    const TAuswertungsListe einnahmen = EinnahmenAngestellte(1, Tage(11, 11), Db());
    ASSERT_EQ(einnahmen.Zeilen.size(), 2);
    EXPECT_EQ(einnahmen.Wert(0, QStringLiteral("Angestellte")).toString(), QStringLiteral("Eva"));
    // Receipt 1 counts 10 once despite its two positions, and receipt 2 adds 10. Adding up the
    // rows would give 30, and dropping rows of equal time and amount would leave 10.
    EXPECT_DOUBLE_EQ(einnahmen.Wert(0, QStringLiteral("Eingenommen")).toDouble(), 20);
    // 2.5 plus the unsettled 99; the 7 of the same employee were taken on the 12th.
    EXPECT_DOUBLE_EQ(einnahmen.Wert(1, QStringLiteral("Eingenommen")).toDouble(), 101.5);  // every status counts here

    const TAuswertungsListe tage = Tagesabrechnungen(1, Tage(11, 12), Db());
    ASSERT_EQ(tage.Zeilen.size(), 2);
    EXPECT_EQ(tage.Wert(0, QStringLiteral("TagesabrechnungNummer")).toInt(), 2);  // newest first
    EXPECT_DOUBLE_EQ(tage.Wert(0, QStringLiteral("TagesabrechnungGesamtbetrag")).toDouble(), 7);
    EXPECT_EQ(tage.Wert(0, QStringLiteral("ErsterBeleg")).toString(), QStringLiteral("08:05"));
    EXPECT_EQ(tage.Wert(0, QStringLiteral("LetzterBeleg")).toString(), QStringLiteral("08:05"));
    // 10 + 10 + 2.5. The unsettled receipt of 18:00 is missing from the total and also from the
    // times, so the last receipt is the one of 17:40.
    EXPECT_DOUBLE_EQ(tage.Wert(1, QStringLiteral("TagesabrechnungGesamtbetrag")).toDouble(), 22.5);
    EXPECT_EQ(tage.Wert(1, QStringLiteral("ErsterBeleg")).toString(), QStringLiteral("09:15"));
    EXPECT_EQ(tage.Wert(1, QStringLiteral("LetzterBeleg")).toString(), QStringLiteral("17:40"));
    // A range without closings gives an empty list, not an exception.
    EXPECT_EQ(Tagesabrechnungen(1, Tage(13, 31), Db()).Zeilen.size(), 0);
}

// A restricted till employee, or a user without the right to the day closings, sees no takings.
TEST_P(AuswertungenTest, TakingsNeedTheRightAndAnUnrestrictedTill) {
    RV_REQUIRE_DB(*tdb);
    Bon(1, Am(11, 9), 1, 10);
    // True only for a refusal with exactly this message. Another message gives false, and an
    // exception of another type leaves the lambda and fails the test.
    const auto verweigert = [&] {
        try {
            EinnahmenAngestellte(1, Tage(11, 11), Db());
        } catch (const ETestException& e) {
            return e.Message() == kMeldungEinnahmenAngestellte;
        }
        return false;
    };
    // Each of the three conditions must refuse on its own, so one is reset before the next is set;
    // otherwise an earlier one could hide that a later one has no effect.
    Session().CurrentAngestellter.KassaEingeschraenkt = true;
    EXPECT_TRUE(verweigert());
    Session().CurrentAngestellter.KassaEingeschraenkt = false;
    Session().CurrentAngestellter.KassaEingeschraenktPlus = true;
    EXPECT_TRUE(verweigert());
    Session().CurrentAngestellter.KassaEingeschraenktPlus = false;
    Session().UserRights[brKassenTagesabrechnungen] = false;
    EXPECT_TRUE(verweigert());
    Session().UserRights[brKassenTagesabrechnungen] = true;
    // With everything restored the call goes through, which ties the refusals above to the flags
    // and the right.
    EXPECT_FALSE(verweigert());
}

// The workbook of the day closings, read back with xlsx2csv, holds the grid's rows with the amounts as numbers.
TEST_P(AuswertungenTest, DayClosingWorkbookHoldsTheGridsRows) {
    RV_REQUIRE_DB(*tdb);
    RV_REQUIRE_TOOL("xlsx2csv");
    Bon(1, Am(11, 9, 15), 1, 1234.5);
    Bon(2, Am(11, 17, 40), 1, 0.25);
    Bon(3, Am(12, 8, 5), 1, 7, 4, 2, Am(12, 20));
    const TAuswertungsListe tage = Tagesabrechnungen(1, Tage(11, 12), Db());
    QTemporaryDir dir;
    // The export replaces the extension .xls by .xlsx and returns the name it wrote, so the file
    // has to be read under the returned name.
    const QString datei = ExportiereTagesabrechnungen(tage, dir.path() + QStringLiteral("/Tagesumsaetze.xls"));
    EXPECT_TRUE(datei.endsWith(QStringLiteral("Tagesumsaetze.xlsx")));
    const QStringList zeilen = RunTool(QStringLiteral("xlsx2csv"), {datei}).trimmed().split(QLatin1Char('\n'));
    // The header and two closings, the newer closing first as in the list.
    ASSERT_EQ(zeilen.size(), 3) << zeilen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(zeilen[0].trimmed(), QStringLiteral("Kasse,Tagesabrechnung,Umsatz,Erster Beleg,Letzter Beleg"));
    // Splitting at commas works only while no field contains one. An amount written with a decimal
    // comma would raise the count above 5, and the size checks stop the test before the fields are
    // indexed.
    const QStringList erste = zeilen[1].trimmed().split(QLatin1Char(','));
    const QStringList zweite = zeilen[2].trimmed().split(QLatin1Char(','));
    ASSERT_EQ(erste.size(), 5);
    ASSERT_EQ(zweite.size(), 5);
    EXPECT_EQ(erste[0], QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(erste[2].toDouble(), 7);  // a number, not a formatted text
    EXPECT_EQ(erste[3], QStringLiteral("08:05"));
    bool zahl = false;
    EXPECT_DOUBLE_EQ(zweite[2].toDouble(&zahl), 1234.75);
    EXPECT_TRUE(zahl) << zweite[2].toStdString();
    EXPECT_EQ(zweite[3], QStringLiteral("09:15"));
    EXPECT_EQ(zweite[4], QStringLiteral("17:40"));
}

TEST_P(AuswertungenTest, StockHistoryNeverShowsANegativeNewStock) {
    RV_REQUIRE_DB(*tdb);
    // The new stock is the old one plus the quantity, but at least 0: 5 - 8 = -3 is shown as 0,
    // and 0 + 3 as 3.
    const struct {
        const char* artikel;
        int tag;
        double alt, menge;
    } bewegungen[] = {{"A1", 10, 5, -8}, {"A1", 11, 0, 3}, {"B2", 11, 1, 1}};
    for (const auto& b : bewegungen)
        InsertRow(Db(), QStringLiteral("LagerChronologie"),
                  {{QStringLiteral("ID"), ++m_id}, {QStringLiteral("Artikel"), QString::fromLatin1(b.artikel)}, {QStringLiteral("ZeitStempel"), Am(b.tag, 10)},
                   {QStringLiteral("AlterBestand"), b.alt}, {QStringLiteral("Menge"), b.menge}});
    const TAuswertungsListe a1 = Lagerchronologie(QStringLiteral("A1"), Tage(1, 31), Db());
    ASSERT_EQ(a1.Zeilen.size(), 2);
    EXPECT_DOUBLE_EQ(a1.Wert(0, QStringLiteral("NeuerBestand")).toDouble(), 3);  // newest first
    EXPECT_DOUBLE_EQ(a1.Wert(1, QStringLiteral("NeuerBestand")).toDouble(), 0);
    // An empty article lifts the filter, so the row of B2 joins the two of A1.
    EXPECT_EQ(Lagerchronologie(QString(), Tage(1, 31), Db()).Zeilen.size(), 3);
    EXPECT_EQ(Lagerchronologie(QString(), Tage(11, 11), Db()).Zeilen.size(), 2);
}

TEST_P(AuswertungenTest, YearlyTurnoverOfActiveCustomers) {
    RV_REQUIRE_DB(*tdb);
    Bon(1, Am(11, 9), 1, 10);
    Bon(1, Am(11, 9), 1, 10);
    Bon(2, Am(11, 9), 1, 10);
    // Only the time of the receipt lies in 2017; Bon still writes Periode_bv 2026 and a closing in
    // 2026, so the turnover year must come from Erfassung.
    Bon(3, QDateTime(QDate(2017, 6, 1), QTime(8, 0)), 1, 1);
    // The argument is the first of the year columns: Jahr1 is 2017 and Jahr10 is 2017 + 9 = 2026.
    const TAuswertungsListe l = KundenJahresumsaetze(2017, Db());
    ASSERT_EQ(l.Zeilen.size(), 1);  // firm 2's customer has no receipts
    EXPECT_DOUBLE_EQ(l.Wert(0, QStringLiteral("Jahr1")).toDouble(), 1);
    // Receipt 1 with its two positions counts once, so 10 + 10.
    EXPECT_DOUBLE_EQ(l.Wert(0, QStringLiteral("Jahr10")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(l.Wert(0, QStringLiteral("Gesamt")).toDouble(), 21);
    const TAuswertungsListe spaeter = KundenJahresumsaetze(2018, Db());
    // Starting a year later drops the 1 of 2017 from the total as well.
    EXPECT_DOUBLE_EQ(spaeter.Wert(0, QStringLiteral("Gesamt")).toDouble(), 20);
}

// TEST_P bodies run only through this instantiation, once for each dialect AllDialects yields.
INSTANTIATE_TEST_SUITE_P(Dialekte, AuswertungenTest, AllDialects(), DialectParamName);

}  // namespace

/*
 * Tests the document rules against a real database, once per SQL dialect. The fixture creates the
 * main schema and registers the database as the main one, which the rule functions called without
 * a connection depend on. The tests insert rows with plain SQL, call a rule and compare its result
 * or the stored rows. They cover the quantities already processed for an order, the one-time
 * customer (Kunde 0) of a firm, also under two concurrent workstations, and the numbering of
 * collective invoice runs.
 */
#include "core/rules/belege.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"
#include "support/rulesdb.h"
#include "support/testdb.h"
#include "support/testsupport.h"

class BelegeTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    // If the dialect's database is not available, this returns before schema and main database are
    // set. The test body still runs after that return, so each test has to begin with
    // RV_REQUIRE_DB.
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        if (!t->Available())
            return;
        CreateSchema(t->Db(), TDatenbankTeil::Haupt);
        SetMainDb(t->Db());
    }
    // The test database goes first, while what the base class has set up still exists.
    void TearDown() override {
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& Db() { return t->Db(); }
    void Exec(const QString& sql) { TQuery(Db(), sql).ExecSQL(); }

    std::unique_ptr<TTestDatabase> t;
};

TEST_P(BelegeTest, OrderQuantitiesAlreadyDeliveredInvoicedAndSold) {
    RV_REQUIRE_DB(*t);
    // Nothing yet: 31 zeros.
    const TGroessenMengen leer = ReadAuftragGeliefert(1, 20260101, 7, QStringLiteral("HEMD"));
    // The total and the 30 size slots are separate values, so both are checked; together they make
    // the 31.
    EXPECT_EQ(leer.Menge, 0.0);
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(leer.MengeN(i), 0.0);

    // A delivery note with 2 and 1 in slots 3 and 5.
    Exec(QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Lieferschein_nr, Rechnung_nr, Menge, Menge3, Menge5) values (1, 1, 'HEMD', 20260101, 7, 11, 0, 3, 2, 1)"));
    // The same delivery note, invoiced: it counts for both.
    Exec(QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Lieferschein_nr, Rechnung_nr, Menge, Menge3) values (2, 1, 'HEMD', 20260101, 7, 12, 30, 4, 4)"));
    // Rows of another order, firm or article do not count.
    Exec(QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Lieferschein_nr, Rechnung_nr, Menge) values (3, 1, 'HEMD', 20260101, 8, 13, 0, 50)"));
    // The three foreign rows each differ from the wanted key in one column: order 8, firm 2,
    // article HOSE. Each carries 50, so losing one of these conditions would turn the expected 7
    // into 57.
    Exec(QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Lieferschein_nr, Rechnung_nr, Menge) values (4, 2, 'HEMD', 20260101, 7, 13, 0, 50)"));
    Exec(QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Lieferschein_nr, Rechnung_nr, Menge) values (5, 1, 'HOSE', 20260101, 7, 13, 0, 50)"));

    // Both matching rows have a delivery note number, so the total is 3 + 4 = 7 and slot 3 is 2 +
    // 4 = 6. Slot 5 comes from the first row alone.
    const TGroessenMengen geliefert = ReadAuftragGeliefert(1, 20260101, 7, QStringLiteral("HEMD"));
    EXPECT_DOUBLE_EQ(geliefert.Menge, 7);
    EXPECT_DOUBLE_EQ(geliefert.MengeN(3), 6);
    EXPECT_DOUBLE_EQ(geliefert.MengeN(5), 1);
    EXPECT_DOUBLE_EQ(geliefert.MengeN(4), 0);
    // The first row has invoice number 0 and drops out, which leaves the 4 of the second row.
    const TGroessenMengen verrechnet = ReadAuftragVerrechnet(1, 20260101, 7, QStringLiteral("HEMD"));
    EXPECT_DOUBLE_EQ(verrechnet.Menge, 4);
    EXPECT_DOUBLE_EQ(verrechnet.MengeN(3), 4);

    // Till rows: a receipt counts, a row with receipt number 0 does not.
    Exec(QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Barverkauf_nr, Menge, Menge30) values (1, 1, 'HEMD', 20260101, 7, 5, 2, 2)"));
    Exec(QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Artikel, Periode_au_merken, Auftrag_nr_merken, "
                        "Barverkauf_nr, Menge) values (2, 1, 'HEMD', 20260101, 7, 0, 9)"));
    // Counting the row with receipt number 0 would give 2 + 9 = 11. Slot 30 is the last one and
    // shows that the reading reaches the end of the slots.
    const TGroessenMengen bar = ReadAuftragBarverkauft(1, 20260101, 7, QStringLiteral("HEMD"));
    EXPECT_DOUBLE_EQ(bar.Menge, 2);
    EXPECT_DOUBLE_EQ(bar.MengeN(30), 2);
}

TEST_P(BelegeTest, OneTimeCustomerIsCreatedOnceWithTheLowestGroupAndCountry) {
    RV_REQUIRE_DB(*t);
    // The higher number is inserted first in both tables, so taking the first row instead of the
    // lowest number would give 5 and 43 instead of 2 and 39.
    Exec(QStringLiteral("insert into Kundengruppen (Kundengruppe, Name_KG) values (5, 'Fünf')"));
    Exec(QStringLiteral("insert into Kundengruppen (Kundengruppe, Name_KG) values (2, 'Zwei')"));
    Exec(QStringLiteral("insert into Laender (Land, Name_LA) values (43, 'Österreich')"));
    Exec(QStringLiteral("insert into Laender (Land, Name_LA) values (39, 'Italien')"));

    // The repeated call for firm 3 must find the customer and add nothing; firm 4 needs one of its
    // own.
    EnsureEinmalkunde(3);
    EnsureEinmalkunde(3);
    EnsureEinmalkunde(4);
    TQuery q(Db(), QStringLiteral("select Firma, Name_KU, Preisliste, MWST, Skonto, Kundengruppe, Land from Kundenstamm where Kunde = 0 order by Firma"));
    QStringList rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(q.AsInteger(QStringLiteral("Firma")))
                    .arg(q.AsString(QStringLiteral("Name_KU")))
                    .arg(q.AsInteger(QStringLiteral("Preisliste")))
                    .arg(q.AsInteger(QStringLiteral("MWST")))
                    .arg(q.AsInteger(QStringLiteral("Skonto")))
                    .arg(q.AsInteger(QStringLiteral("Kundengruppe")))
                    .arg(q.AsInteger(QStringLiteral("Land")));
    // Comparing the whole list also checks the number of rows: a second customer for firm 3 would
    // show up as an extra entry.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("3 Einmalkunden Erfassung 1 1 0 2 39"), QStringLiteral("4 Einmalkunden Erfassung 1 1 0 2 39")}));
}

TEST_P(BelegeTest, OneTimeCustomerWithEmptyOrUnreadableTables) {
    RV_REQUIRE_DB(*t);
    // With no group and no country to choose from, the customer is still created, with 0 in both
    // columns.
    EnsureEinmalkunde(1);
    TQuery q(Db(), QStringLiteral("select Kundengruppe, Land from Kundenstamm where Firma = 1 and Kunde = 0"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kundengruppe")), 0);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Land")), 0);
    // Some databases refuse to drop a table while a select is still open on the connection.
    q.Close();

    Exec(QStringLiteral("drop table Kundengruppen"));
    // The expected prompt must be registered before the call that raises it. Answering it does not
    // end the matter: the exception still has to reach the caller.
    prompts->Expect(QStringLiteral("Kundengruppe für Nullkunde nicht gefunden!"), mrOk);
    EXPECT_ANY_THROW(EnsureEinmalkunde(2));
    Exec(QStringLiteral("drop table Laender"));
    EnsureEinmalkunde(1);  // exists: nothing is read
    // The single row is firm 1's: the failed call for firm 2 must leave nothing behind, and the
    // repeated call for firm 1 must add nothing.
    TQuery n(Db(), QStringLiteral("select count(*) as N from Kundenstamm"));
    n.Open();
    EXPECT_EQ(n.AsInteger(QStringLiteral("N")), 1);
}

// Two tills make the first sale of a new firm at the same moment: both sales are saved, with one one-time
// customer.
TEST_P(BelegeTest, TwoFirstSalesOfANewFirmAtOnceBothSucceedWithOneOneTimeCustomer) {
    RV_REQUIRE_DB(*t);
    constexpr int kFirmen = 40;
    // Both workstations walk through firms 10 to 49 in the same order, which gives 40 chances to
    // collide on a customer that does not exist yet.
    const QStringList errors = RunOnTwoWorkstations(*t, [&](QSqlDatabase& db, int workstation) {
        for (int firma = 10; firma < 10 + kFirmen; ++firma) {
            TTransaktion save(db);
            // The connection is passed on so that the customer is written in the transaction
            // opened on it, together with the key and the sale.
            EnsureEinmalkunde(firma, db);
            const int id = NextKey(db, QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen"));
            TQuery(db, QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen, Firma, Kunde, Kassa) "
                                      "values (:pid, :pfirma, 0, :pkasse)"))
                .Param(QStringLiteral("pid"), id)
                .Param(QStringLiteral("pfirma"), firma)
                .Param(QStringLiteral("pkasse"), workstation)
                .ExecSQL();
            save.Commit();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Each workstation saves one sale per firm, so 2 * 40 = 80 sales stand against 40 customers.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 2 * kFirmen);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm"), QStringLiteral("Kunde = 0 and Firma >= 10")), kFirmen);
}

TEST_P(BelegeTest, CollectiveRunsShareOneNumberAcrossFirms) {
    RV_REQUIRE_DB(*t);
    // Now() stands still while this object lives, so the stored Datum can be compared exactly at
    // the end.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(11, 0)));
    // Firms 1, 2 and 1 again must get 1, 2 and 3; counting per firm would give 1, 1 and 2. The
    // last run covers a single invoice, with equal bounds.
    EXPECT_EQ(WriteSammelfaktura(1, 20260101, 100, 120), 1);
    EXPECT_EQ(WriteSammelfaktura(2, 20260101, 1, 5), 2);
    EXPECT_EQ(WriteSammelfaktura(1, 20260101, 121, 121), 3);
    TQuery q(Db(), QStringLiteral("select Sammelfaktura, Firma, Periode, vonRechnung, bisRechnung, Datum from Sammelfakturen order by Sammelfaktura"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Firma")), 1);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Periode")), 20260101);
    EXPECT_EQ(q.AsInteger(QStringLiteral("vonRechnung")), 100);
    EXPECT_EQ(q.AsInteger(QStringLiteral("bisRechnung")), 120);
    EXPECT_EQ(q.AsDateTime(QStringLiteral("Datum")), Now());
}

// Runs each test of the fixture once per dialect; GetParam() in SetUp receives the value.
INSTANTIATE_TEST_SUITE_P(Dialekte, BelegeTest, AllDialects(), DialectParamName);

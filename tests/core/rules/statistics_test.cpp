/*
 * Books sales items into the monthly statistics of customers and articles and reads the rows back
 * from a real database, once for each SQL dialect. SetUp creates the schema and registers the
 * database as the main one, which is how UpdateKundenstatistik and UpdateArtikelstatistik find it
 * without a parameter. A test builds an item with Posten, sends it through Book to both functions
 * and checks the sums with Read. Settings in Session decide whether prices are gross and which
 * customer gets the row, so they must be set before the booking.
 */
#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/rules/statistics.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <type_traits>

// Customer and article cannot change places at a call site: the swapped calls do not compile.
static_assert(!std::is_invocable_v<decltype(&UpdateKundenstatistik), int, TArtikelNr, TKundenNr, const TStatistikPosten&, TKundenNr>);
static_assert(!std::is_invocable_v<decltype(&UpdateArtikelstatistik), int, TKundenNr, TArtikelNr, const TStatistikPosten&, TKundenNr>);
// Plain numbers and texts are refused too, so a caller has to name the kind of each key, as Book
// does.
static_assert(!std::is_invocable_v<decltype(&UpdateKundenstatistik), int, int, QString, const TStatistikPosten&, int>);
// The check above rests on this: an implicit conversion from int or QString would let unmarked
// values through again.
static_assert(!std::is_convertible_v<int, TKundenNr> && !std::is_convertible_v<QString, TArtikelNr>);

// The parameter is the SQL dialect; SetUp opens a database of its own for each test.
class StatisticsTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        // Leaves the fixture without a schema. Each test therefore begins with RV_REQUIRE_DB,
        // before it touches the database.
        if (!t->Available())
            return;
        CreateSchema(t->Db(), TDatenbankTeil::Haupt);
        SetMainDb(t->Db());
        // The same company number 1 is fixed in the inserts, in Read and in Book; changing it
        // means changing all of them.
        Session().CurrentFirma = 1;
    }
    void TearDown() override {
        // The database is released before the base class cleans up, the reverse of the order in
        // SetUp.
        t.reset();
        RvTest::TearDown();
    }
    QSqlDatabase& Db() { return t->Db(); }

    void Exec(const QString& sql) { TQuery(Db(), sql).ExecSQL(); }

    // The country links the customer to a row of Laender, and that row decides how revenue is
    // rounded.
    void Kunde(int kunde, int land) {
        TQuery(Db(), QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU, Land) values (1, :k, 'Kunde', :l)"))
            .Param(QStringLiteral("k"), kunde)
            .Param(QStringLiteral("l"), land)
            .ExecSQL();
    }
    void Land(int land, int rappen) {
        TQuery(Db(), QStringLiteral("insert into Laender (Land, Name_LA, RappenRundung) values (:l, 'Land', :r)"))
            .Param(QStringLiteral("l"), land)
            .Param(QStringLiteral("r"), rappen)
            .ExecSQL();
    }

    // found tells a missing row from one whose sums are zero.
    struct Row {
        double Menge = 0, Nettoerloes = 0, VariableKosten = 0;
        bool found = false;
    };
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // values are bound. The key is a QVariant because customers have numbers and articles have
    // texts.
    Row Read(const QString& table, const QString& keyColumn, const QVariant& key, int jahr, int monat) {
        TQuery q(Db(), QStringLiteral("select Menge, Nettoerloes, VariableKosten from ") + table + QStringLiteral(" where Firma = 1 and ") +
                           keyColumn + QStringLiteral(" = :k and Jahr = :j and Monat = :m"));
        q.Param(QStringLiteral("k"), key).Param(QStringLiteral("j"), jahr).Param(QStringLiteral("m"), monat).Open();
        Row r;
        if (q.IsEmpty())
            return r;
        r.found = true;
        r.Menge = q.AsFloat(QStringLiteral("Menge"));
        r.Nettoerloes = q.AsFloat(QStringLiteral("Nettoerloes"));
        r.VariableKosten = q.AsFloat(QStringLiteral("VariableKosten"));
        return r;
    }
    int Rows(const QString& table) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from ") + table);
        q.Open();
        return q.AsInteger(QStringLiteral("N"));
    }
    // Price and purchase price are per piece, the discount is in percent.
    static TStatistikPosten Posten(const QDate& d, double menge, double preis, double einkauf, double rabatt) {
        TStatistikPosten p;
        p.Datum = d;
        p.Menge = menge;
        p.Preis = preis;
        p.Einkaufspreis = einkauf;
        p.Rabatt = rabatt;
        return p;
    }
    // Books one item into both tables, as a sale does. Customer and article change places between
    // the two calls, and the recipient comes last in both.
    void Book(int kunde, const QString& artikel, const TStatistikPosten& p, int empfaenger) {
        UpdateKundenstatistik(1, TKundenNr(kunde), TArtikelNr(artikel), p, TKundenNr(empfaenger));
        UpdateArtikelstatistik(1, TArtikelNr(artikel), TKundenNr(kunde), p, TKundenNr(empfaenger));
    }

    std::unique_ptr<TTestDatabase> t;
};

TEST_P(StatisticsTest, MonthRowsAreCreatedThenAddedToAndCancellationsSubtract) {
    RV_REQUIRE_DB(*t);
    Book(5, QStringLiteral("A"), Posten(QDate(2026, 3, 10), 3, 10.0, 4.0, 0), 5);
    // The last day of March still adds to the March row, while the booking on 1 April opens a new
    // one.
    Book(5, QStringLiteral("A"), Posten(QDate(2026, 3, 31), 1, 10.0, 4.0, 0), 5);
    // Cancellation of 2 pieces at 10.00 with 10 % discount.
    Book(5, QStringLiteral("A"), Posten(QDate(2026, 3, 31), -2, 10.0, 4.0, 10), 5);
    Book(5, QStringLiteral("A"), Posten(QDate(2026, 4, 1), 1, 10.0, 4.0, 0), 5);

    const Row march = Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("A"), 2026, 3);
    EXPECT_DOUBLE_EQ(march.Menge, 2);
    // 3 and 1 pieces at 10.00 give 40.00; the cancellation takes off 2 x 10.00 less 10 %, which is
    // 18.00, leaving 22.00.
    EXPECT_DOUBLE_EQ(march.Nettoerloes, 40.0 - 18.0);
    // The discount does not touch the cost: 4 pieces at 4.00 less 2 at 4.00 leave 8.00.
    EXPECT_DOUBLE_EQ(march.VariableKosten, 16.0 - 8.0);
    const Row kunde = Read(QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), 5, 2026, 3);
    EXPECT_DOUBLE_EQ(kunde.Menge, 2);
    EXPECT_DOUBLE_EQ(kunde.Nettoerloes, 22.0);
    const Row april = Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("A"), 2026, 4);
    EXPECT_DOUBLE_EQ(april.Menge, 1);
    // Four bookings but two rows, one per month.
    EXPECT_EQ(Rows(QStringLiteral("Artikelstatistik")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Kundenstatistik")), 2);

    // The cancellation alone: Menge -2 and Nettoerloes -18.00.
    Book(6, QStringLiteral("B"), Posten(QDate(2026, 5, 2), -2, 10.0, 0, 10), 6);
    // A month may begin with a cancellation: the row is created with negative sums.
    const Row storno = Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("B"), 2026, 5);
    EXPECT_DOUBLE_EQ(storno.Menge, -2);
    EXPECT_DOUBLE_EQ(storno.Nettoerloes, -18.0);
}

TEST_P(StatisticsTest, GrossPricesAreMadeNetWithTheArticlesRateOfTheDay) {
    RV_REQUIRE_DB(*t);
    // With this setting the prices of an item count as gross, and purchase prices are converted as
    // well.
    Session().CurrentPreisart = 1;
    Exec(QStringLiteral("insert into Artikelstamm (Artikel, MWST) values ('W', 1)"));
    Exec(QStringLiteral("insert into Artikelstamm (Artikel, MWST) values ('OHNE', 0)"));
    TQuery(Db(), QStringLiteral("insert into MWST (Firma, GueltigAb, MWST_A, MWST_B, MWST_C, MWST_D) values (1, :d, 10, 13, 0, 0)"))
        .Param(QStringLiteral("d"), QDate(2020, 1, 1))
        .ExecSQL();
    // Both rates are valid from a date before June 2026; the one with the latest start not after
    // the booking date applies.
    TQuery(Db(), QStringLiteral("insert into MWST (Firma, GueltigAb, MWST_A, MWST_B, MWST_C, MWST_D) values (1, :d, 20, 13, 0, 0)"))
        .Param(QStringLiteral("d"), QDate(2026, 1, 1))
        .ExecSQL();
    Book(1, QStringLiteral("W"), Posten(QDate(2026, 6, 1), 2, 12.0, 6.0, 0), 1);
    const Row w = Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("W"), 2026, 6);
    // Class 1 uses MWST_A, here 20 %: 12.00 / 1.2 = 10.00, times 2 pieces. The cost follows the
    // same way: 6.00 / 1.2 = 5.00, times 2. In 2025 the rate is 10 %, so 11.00 becomes 10.00.
    EXPECT_DOUBLE_EQ(w.Nettoerloes, 20.0);
    EXPECT_DOUBLE_EQ(w.VariableKosten, 10.0);
    // An older date takes the rate then in force.
    Book(1, QStringLiteral("W"), Posten(QDate(2025, 6, 1), 1, 11.0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("W"), 2025, 6).Nettoerloes, 10.0);
    // No VAT class: the price stays as it is.
    Book(1, QStringLiteral("OHNE"), Posten(QDate(2026, 6, 1), 1, 12.0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("OHNE"), 2026, 6).Nettoerloes, 12.0);
}

TEST_P(StatisticsTest, RevenueIsRoundedToCentsAndToFiveCentsByTheRecipientsCountry) {
    RV_REQUIRE_DB(*t);
    // RappenRundung 2 rounds to five cents, 1 to single cents. Customer 10 lives in the first
    // country, customer 20 in the second.
    Land(1, 2);
    Land(2, 1);
    Kunde(10, 1);
    Kunde(20, 2);
    const struct {
        int empfaenger;
        double menge, preis, rabatt;
        double erloes;
    } cases[] = {
        {10, 1, 10.12, 0, 10.10},  // five cents
        {20, 1, 10.12, 0, 10.12},  // RappenRundung 1 leaves the cents
        {99, 1, 10.12, 0, 10.12},  // unknown customer: cents
        {20, 2, 10.0, 33.33, 13.33},  // 13.334 to the cent
        {20, 1, 0.125, 0, 0.12},   // a true half goes to the even cent
    };
    int n = 0;
    for (const auto& c : cases) {
        // A separate article for each case, R1 to R5, since bookings in the same month would add
        // up in one row.
        const QString a = QStringLiteral("R%1").arg(++n);
        // The purchase price 0.333 gives 0.33 for one piece and 0.67 for two (0.666). Customer 10
        // also gets 0.33, where five-cent rounding would give 0.35.
        Book(c.empfaenger, a, Posten(QDate(2026, 7, 1), c.menge, c.preis, 0.333, c.rabatt), c.empfaenger);
        const Row r = Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), a, 2026, 7);
        EXPECT_DOUBLE_EQ(r.Nettoerloes, c.erloes) << a.toStdString();
        // Cost is rounded to cents only, never to five cents.
        EXPECT_DOUBLE_EQ(r.VariableKosten, c.menge == 2 ? 0.67 : 0.33) << a.toStdString();
    }
}

TEST_P(StatisticsTest, CustomerRowGoesToTheInvoiceRecipientWhenSet) {
    RV_REQUIRE_DB(*t);
    Session().StatistikAufRechnungsempfaenger = true;
    // Customer 5 buys and customer 9 receives the invoice.
    Book(5, QStringLiteral("A"), Posten(QDate(2026, 8, 1), 1, 10.0, 0, 0), 9);
    EXPECT_FALSE(Read(QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), 5, 2026, 8).found);
    EXPECT_DOUBLE_EQ(Read(QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), 9, 2026, 8).Nettoerloes, 10.0);
    // The article row does not depend on the setting.
    EXPECT_DOUBLE_EQ(Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("A"), 2026, 8).Nettoerloes, 10.0);

    // The setting is read at each booking, so rows written earlier stay with customer 9.
    Session().StatistikAufRechnungsempfaenger = false;
    Book(5, QStringLiteral("A"), Posten(QDate(2026, 8, 2), 1, 10.0, 0, 0), 9);
    EXPECT_DOUBLE_EQ(Read(QStringLiteral("Kundenstatistik"), QStringLiteral("Kunde"), 5, 2026, 8).Nettoerloes, 10.0);
    // Both bookings fall in August and meet in the one article row: 10.00 + 10.00. Customer 5 has
    // only the second.
    EXPECT_DOUBLE_EQ(Read(QStringLiteral("Artikelstatistik"), QStringLiteral("Artikel"), QStringLiteral("A"), 2026, 8).Nettoerloes, 20.0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, StatisticsTest, AllDialects(), DialectParamName);

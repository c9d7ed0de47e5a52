/*
 * Exercises the query layer against real databases: parameter binding, field access, cursor
 * movement, error reporting, reuse of prepared statements and the width check on texts. QueryTest
 * runs on a private in-memory SQLite connection that is built up and torn down around each test,
 * while QueryDialectTest repeats its tests for the dialects that AllDialects() yields, each with
 * its own TTestDatabase. The usual path is a TQuery given its SQL, filled through chained Param
 * calls, then run with ExecSQL for writes or Open for reads. A TAnweisungsVorrat living on the
 * same connection changes where the prepared statement comes from, and its counter Wiederverwendet
 * shows whether one was taken over.
 */
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QSqlDatabase>

// Holds one named connection whose in-memory database exists only as long as that connection is
// open, so each test starts with an empty table T.
class QueryTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("query_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        // Datum is a text column, so the date comparisons below are text comparisons and work only
        // if stored and bound dates share one text form.
        TQuery(db, QStringLiteral("create table T (Firma integer, Name text, Datum text, Betrag double)")).ExecSQL();
    }
    void TearDown() override {
        db.close();
        // The member must let go of the connection first: Qt warns about removing a connection
        // that a QSqlDatabase object still refers to.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("query_test"));
        RvTest::TearDown();
    }
    QSqlDatabase db;
};

// Covers binding and reading together: rows go in through one reused insert, then one select is
// opened twice with a different firm.
TEST_F(QueryTest, NamedParametersRepeatedFieldsByNameAndDatesCompareInOneForm) {
    TQuery ins(db, QStringLiteral("insert into T (Firma, Name, Datum, Betrag) values (:pfirma, :pname, :pdatum, :pbetrag)"));
    const struct { int firma; const char* name; QDateTime datum; double betrag; } rows[] = {
        {1, "O'Brien", QDateTime(QDate(2023, 12, 24), QTime(15, 30)), 2.5},
        {1, "Müller", QDateTime(QDate(2023, 12, 23), QTime(9, 0)), 1.0},
        {2, "Andere", QDateTime(QDate(2023, 12, 24), QTime(0, 0)), 9.0},
    };
    // One parameter is named with its leading colon and the others without, so both spellings have
    // to reach the same placeholder.
    for (const auto& r : rows)
        ins.Param(QStringLiteral("pfirma"), r.firma).Param(QStringLiteral(":pname"), QString::fromUtf8(r.name))
            .Param(QStringLiteral("pdatum"), r.datum).Param(QStringLiteral("pbetrag"), r.betrag).ExecSQL();

    // A date parameter is the start of its day, so "from this day on" includes 00:00 of that day.
    TQuery q(db, QStringLiteral("select * from T where Datum >= :pvon and (Firma = :pfirma or :pfirma = 0) order by Datum"));
    // With pfirma 0 the second half of the condition, :pfirma = 0, is true for each row and the
    // firm filter drops out. The placeholder stands twice in the text but is set once.
    q.Param(QStringLiteral("pvon"), QDate(2023, 12, 24)).Param(QStringLiteral("pfirma"), 0).Open();
    QStringList names;
    // The column is called Name; asking for NAME checks that the lookup ignores case.
    for (; !q.Eof(); q.Next())
        names << q.AsString(QStringLiteral("NAME"));
    // Müller's row of the 23rd falls out, and 00:00 of the 24th sorts before 15:30.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Andere"), QStringLiteral("O'Brien")}));

    // Only the firm is set again, so pvon has to keep its value from the first run. Of firm 1's
    // two rows the one of the 23rd stays excluded, which leaves exactly one row.
    q.Param(QStringLiteral("pfirma"), 1).Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Name")), QStringLiteral("O'Brien"));
    EXPECT_EQ(q.AsDateTime(QStringLiteral("Datum")), QDateTime(QDate(2023, 12, 24), QTime(15, 30)));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Betrag")), 2.5);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// Each faulty statement must raise EDatenbankFehler containing SQLite's own wording, not just some
// general text.
TEST_F(QueryTest, ErrorsCarryTheDatabaseMessage) {
    struct Case { const char* sql; const char* fragment; };
    const Case cases[] = {
        {"select * from Fehlt", "no such table"},
        {"insert into T (Keine) values (1)", "no column"},
    };
    for (const Case& c : cases) {
        TQuery q(db, QString::fromLatin1(c.sql));
        try {
            q.ExecSQL();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const EDatenbankFehler& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.fragment))) << e.Message().toStdString();
        }
    }
    TQuery q(db, QStringLiteral("select Firma from T"));
    q.Open();
    EXPECT_THROW(q.Field(QStringLiteral("Unbekannt")), EDatenbankFehler);
    EXPECT_THROW(q.Field(QStringLiteral("Firma")), EDatenbankFehler);  // empty result: no current row
}

// Takes one TQuery through success, a key violation, success again and then a new SQL text.
TEST_F(QueryTest, OneStatementRunRepeatedlyBindsFreshValuesAndRecoversFromAFailure) {
    TQuery(db, QStringLiteral("create table U (Nr integer primary key, Name text)")).ExecSQL();
    TQuery ins(db, QStringLiteral("insert into U (Nr, Name) values (:pnr, :pname)"));
    ins.Param(QStringLiteral("pnr"), 1).Param(QStringLiteral("pname"), QStringLiteral("eins")).ExecSQL();
    // Binding is kept apart from the run, so the expectation below can be met only by ExecSQL
    // itself throwing.
    ins.Param(QStringLiteral("pnr"), 1).Param(QStringLiteral("pname"), QStringLiteral("doppelt"));
    EXPECT_THROW(ins.ExecSQL(), EDatenbankFehler);
    ins.Param(QStringLiteral("pnr"), 2).Param(QStringLiteral("pname"), QStringLiteral("zwei")).ExecSQL();
    // The new text names its placeholders in the opposite order, pname before pnr, so values must
    // follow the names and not the order in which they were set.
    ins.SetSQL(QStringLiteral("update U set Name = :pname where Nr = :pnr"));
    // ExecSQL returns the number of rows changed, here the single row with Nr 2.
    EXPECT_EQ(ins.Param(QStringLiteral("pnr"), 2).Param(QStringLiteral("pname"), QStringLiteral("ZWEI")).ExecSQL(), 1);

    TQuery q(db, QStringLiteral("select Name from U where Nr = :pnr"));
    // Asking for 1, 2 and 1 again would expose a value or result left over from the run before.
    // Reading "eins" also shows that the refused "doppelt" changed nothing.
    for (const auto& [nr, name] : {std::pair{1, "eins"}, std::pair{2, "ZWEI"}, std::pair{1, "eins"}}) {
        q.Param(QStringLiteral("pnr"), nr).Open();
        ASSERT_FALSE(q.IsEmpty()) << nr;
        EXPECT_EQ(q.AsString(QStringLiteral("Name")), QLatin1String(name)) << nr;
    }
}

// Carries only the dialect as its parameter; each test makes its own database from it.
class QueryDialectTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

// A row-by-row loop that writes on the same connection while it reads must still see every row.
TEST_P(QueryDialectTest, ReadingLoopSurvivesStatementsOnTheSameConnection) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    TQuery(db, QStringLiteral("create table Posten (Nr integer primary key, Wert integer)")).ExecSQL();
    TQuery(db, QStringLiteral("create table Log (Nr integer)")).ExecSQL();
    TQuery ins(db, QStringLiteral("insert into Posten (Nr, Wert) values (:pnr, 0)"));
    for (int i = 1; i <= 50; ++i)
        ins.Param(QStringLiteral("pnr"), i).ExecSQL();

    TQuery lesen(db, QStringLiteral("select Nr from Posten order by Nr"));
    int gelesen = 0;
    for (lesen.Open(); !lesen.Eof(); lesen.Next()) {
        const int nr = lesen.AsInteger(QStringLiteral("Nr"));
        TQuery(db, QStringLiteral("update Posten set Wert = :pnr where Nr = :pnr")).Param(QStringLiteral("pnr"), nr).ExecSQL();
        // This result stays open while the insert below runs, so a second reader is pending beside
        // the outer loop.
        TQuery log(db, QStringLiteral("select count(*) as N from Log"));
        log.Open();
        TQuery(db, QStringLiteral("insert into Log (Nr) values (:pnr)")).Param(QStringLiteral("pnr"), nr).ExecSQL();
        ++gelesen;
    }
    EXPECT_EQ(gelesen, 50);
    TQuery sum(db, QStringLiteral("select sum(Wert) as S from Posten"));
    sum.Open();
    // Wert starts at 0 and each row receives its own number, so 1 + 2 + ... + 50 = 1275 proves
    // that the updates arrived as well as the reads.
    EXPECT_EQ(sum.AsInteger(QStringLiteral("S")), 50 * 51 / 2);
}

// Inside a statement store, a statement ended by one TQuery is taken by the next of the same text on the
// connection: it runs with the new values, a value the new user leaves unset is empty (not the old one),
// a statement still in use is not shared. SQLite keeps the statements for the connection's next store (a
// till saving receipt after receipt prepares them once); on the servers they end with the store.
TEST_P(QueryDialectTest, AStatementStoreHandsPreparedStatementsOnWithoutTheirOldValues) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    TQuery(db, QStringLiteral("create table Posten (Nr integer, Name varchar(20), Menge integer)")).ExecSQL();
    const QString einfuegen = QStringLiteral("insert into Posten (Nr, Name, Menge) values (:pnr, :pname, :pmenge)");
    const QString lesen = QStringLiteral("select Name, Menge from Posten where Nr = :pnr");
    {
        // Declared before the transaction and the queries, so it is destroyed after them and can
        // still take back their statements.
        TAnweisungsVorrat vorrat(db);
        TTransaktion tr(db);
        // The temporary TQuery ends with this full expression, which frees its statement for the
        // next user.
        TQuery(db, einfuegen).Param(QStringLiteral("pnr"), 1).Param(QStringLiteral("pname"), QStringLiteral("Alt"))
            .Param(QStringLiteral("pmenge"), 7).ExecSQL();
        // pmenge is left unset on purpose: the 7 of the row before must not slip in, which the
        // IsNull check on `b` confirms.
        TQuery(db, einfuegen).Param(QStringLiteral("pnr"), 2).Param(QStringLiteral("pname"), QStringLiteral("Neu")).ExecSQL();
        EXPECT_EQ(vorrat.Wiederverwendet(), 1);
        {
            TQuery a(db, lesen);
            a.Param(QStringLiteral("pnr"), 1).Open();
            TQuery b(db, lesen);  // `a` still reads: `b` prepares its own
            b.Param(QStringLiteral("pnr"), 2).Open();
            // `a` is read only after `b` was opened; a shared statement would have moved `a` to
            // the other row.
            EXPECT_EQ(a.AsString(QStringLiteral("Name")), QStringLiteral("Alt"));
            EXPECT_EQ(a.AsInteger(QStringLiteral("Menge")), 7);
            EXPECT_EQ(b.AsString(QStringLiteral("Name")), QStringLiteral("Neu"));
            EXPECT_TRUE(b.IsNull(QStringLiteral("Menge")));
        }
        // Still 1, because `a` and `b` each had to prepare their own select.
        EXPECT_EQ(vorrat.Wiederverwendet(), 1);
        // Both readers have ended with their block, so `c` can take over one of their statements
        // and the counter rises to 2.
        TQuery c(db, lesen);
        c.Param(QStringLiteral("pnr"), 2).Open();
        EXPECT_EQ(c.AsString(QStringLiteral("Name")), QStringLiteral("Neu"));
        EXPECT_EQ(vorrat.Wiederverwendet(), 2);
        tr.Commit();
    }
    TAnweisungsVorrat danach(db);
    TQuery(db, lesen).Param(QStringLiteral("pnr"), 1).Open();
    // A new store counts from zero, so 1 on SQLite can only come from a select kept from the store
    // before.
    EXPECT_EQ(danach.Wiederverwendet(), GetParam() == TSqlDialect::SQLite ? 1 : 0);
}

// Statements kept from an earlier store are not taken once a table changed (a column added meanwhile is read
// by name), nor once their connection was closed: the reopened connection prepares anew and keeps again.
TEST_P(QueryDialectTest, KeptStatementsFollowTheTableAndTheConnection) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    const bool behalten = GetParam() == TSqlDialect::SQLite;
    TQuery(db, QStringLiteral("create table Posten (Nr integer, Name varchar(20))")).ExecSQL();
    TQuery(db, QStringLiteral("insert into Posten (Nr, Name) values (1, 'Eins')")).ExecSQL();
    // Uses the same SQL text on each call and ends its TQuery on return, so a second call within
    // one store can reuse the statement of the first.
    auto lies = [&db](const QString& feld) {
        TQuery q(db, QStringLiteral("select * from Posten where Nr = :pnr"));
        q.Param(QStringLiteral("pnr"), 1).Open();
        return q.IsEmpty() ? QStringLiteral("(leer)") : q.AsString(feld);
    };
    {
        TAnweisungsVorrat vorrat(db);
        EXPECT_EQ(lies(QStringLiteral("Name")), QStringLiteral("Eins"));
    }
    TQuery(db, QStringLiteral("alter table Posten add Menge integer")).ExecSQL();
    TQuery(db, QStringLiteral("update Posten set Menge = 7, Name = 'Neu'")).ExecSQL();
    {
        TAnweisungsVorrat vorrat(db);
        EXPECT_EQ(lies(QStringLiteral("Menge")), QStringLiteral("7"));
        EXPECT_EQ(lies(QStringLiteral("Name")), QStringLiteral("Neu"));
        // Two reads ran in this store: the first prepared anew, the second took that statement.
        EXPECT_EQ(vorrat.Wiederverwendet(), 1);  // what was kept before the table changed is not taken
    }
    // The rest concerns statements outliving their store, which only SQLite is expected to do.
    if (!behalten)
        return;
    db.close();
    ASSERT_TRUE(db.open());
    {
        TAnweisungsVorrat vorrat(db);
        EXPECT_EQ(lies(QStringLiteral("Menge")), QStringLiteral("7"));
        // One read and no reuse: nothing prepared before the close was taken.
        EXPECT_EQ(vorrat.Wiederverwendet(), 0);
    }
    TAnweisungsVorrat wieder(db);
    EXPECT_EQ(lies(QStringLiteral("Name")), QStringLiteral("Neu"));
    // The statement prepared in the previous block, after the reopening, was kept and is taken
    // here.
    EXPECT_EQ(wieder.Wiederverwendet(), 1);
}

// GoogleTest expands the suite when the program starts, so the TEST_P below this line is covered
// too.
INSTANTIATE_TEST_SUITE_P(Dialekte, QueryDialectTest, AllDialects(), DialectParamName);

// A text longer than its column's declared width is refused with a German message naming the field, on
// every database alike, whether written by a statement or by a data set; exactly the width fits, and a
// character outside the basic plane counts once.
TEST_P(QueryDialectTest, ATextLongerThanItsColumnIsRefusedNamingTheField) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateSchema(t.Db(), TDatenbankTeil::Haupt);
    const QString zuLang(10000, QLatin1Char('x'));
    // In UTF-16 this is 61 units, since the last character takes a surrogate pair. A check based
    // on QString::size() would wrongly refuse it.
    const QString genau = QString(59, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x8D\xB7");  // 60 characters
    // One way of writing a name; `schreiben` is called twice, with the overlong text and then with
    // the fitting one.
    struct Fall {
        const char* name;
        std::function<void(const QString& text)> schreiben;
    };
    // The order matters: the update needs the row that the insert case leaves behind, and the data
    // set then adds customer 2 beside it.
    const Fall faelle[] = {
        {"insert", [&](const QString& text) {
             TQuery(t.Db(), QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU) values (:pfirma, :pkunde, :pname)"))
                 .Param(QStringLiteral("pfirma"), 1).Param(QStringLiteral("pkunde"), 1).Param(QStringLiteral("pname"), text)
                 .ExecSQL();
         }},
        {"update", [&](const QString& text) {
             TQuery(t.Db(), QStringLiteral("update Kundenstamm set Markierung = 0, Name_KU = :pname where Kunde = (select max(Kunde) from Kundenstamm)"))
                 .Param(QStringLiteral("pname"), text).ExecSQL();
         }},
        {"Datenmenge", [&](const QString& text) {
             // The condition 1 = 0 fetches the columns without rows, enough for appending.
             TDataSet ds(t.Db(), QStringLiteral("select * from Kundenstamm where 1 = 0"));
             ds.SetUpdateTable(QStringLiteral("Kundenstamm"), {QStringLiteral("Firma"), QStringLiteral("Kunde")});
             ds.Open();
             ds.Append();
             ds.SetValue(QStringLiteral("Firma"), 1);
             ds.SetValue(QStringLiteral("Kunde"), 2);
             ds.SetValue(QStringLiteral("Name_KU"), text);
             try {
                 ds.Post();
             } catch (...) {
                 // Drops the pending row before passing the exception on, so the loop below still
                 // sees the original ETextZuLang.
                 ds.Cancel();
                 throw;
             }
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            f.schreiben(zuLang);
            ADD_FAILURE() << "a text of 10000 characters was stored";
        } catch (const ETextZuLang& e) {
            EXPECT_EQ(e.Message(), TextZuLangMeldung(QStringLiteral("Name_KU"), 10000, 60));
        }
        // Succeeds for the insert only if the refused attempt left no row, because Firma and Kunde
        // are the same both times.
        EXPECT_NO_THROW(f.schreiben(genau));
    }
    TQuery q(t.Db(), QStringLiteral("select Name_KU from Kundenstamm order by Kunde"));
    q.Open();
    for (; !q.Eof(); q.Next())
        EXPECT_EQ(q.AsString(QStringLiteral("Name_KU")), genau);
    q.Close();
    // A statement whose columns the program does not read itself: the servers refuse it (MariaDB in strict
    // mode), in German as well.
    if (GetParam() != TSqlDialect::SQLite) {
        // The doubled name has 120 characters and arises inside the database, so no bound value
        // shows its length beforehand.
        EXPECT_THROW(TQuery(t.Db(), QStringLiteral("insert into Kundenstamm (Firma, Kunde, Name_KU) select 3, 3, concat(Name_KU, Name_KU) "
                                                   "from Kundenstamm where Kunde = 1"))
                         .ExecSQL(),
                     ETextZuLang);
    }
}

#include "shell/sqlkonsole.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

// The console's check reads a text as its server reads it: where a comment, a quoted text or a name starts and
// ends is the server's rule of that dialect, and what the check cannot read for sure is refused. Each case: the
// dialect, the text ({NUL}, {SOH}, {DEL} stand for those characters), and what the check names ("" lets it pass).
namespace {

struct TLeseFall {
    TSqlDialect d;
    const char* sql;
    const char* genannt;
};

constexpr TSqlDialect P = TSqlDialect::PostgreSQL, M = TSqlDialect::MySQL, S = TSqlDialect::SQLite;

const TLeseFall kLeseFaelle[] = {
    // MariaDB takes "--" for a comment only before an ASCII blank or control character: behind a Unicode blank
    // (the server's lexer reads the next byte, a letter of a name to it) the lock is code
    {M, "select 1 --\u00a0, get_lock(concat(database(),'.','BarverkaeufeGastro'),0), sleep(25)", "GET_LOCK"},
    {M, "select 1 --\u3000, benchmark(300000000, md5('x'))", "BENCHMARK"},
    {M, "select 1 --\u2028, sleep(1)", "SLEEP"},
    {M, "select 1 --\t, get_lock('x', 0)", ""},
    {M, "select 1 --", ""},
    {M, "select 1 # , get_lock('x', 0)", ""},
    {P, "select 1 --\u00a0, pg_advisory_lock(1)", ""},
    // a line comment ends at a line feed, in PostgreSQL also at a carriage return
    {M, "select 1 -- x\r, get_lock('x', 0)", ""},
    {S, "select 1 -- x\r, load_extension('x')", ""},
    {P, "select 1 -- x\r, pg_advisory_lock(1)", "pg_advisory…"},
    // block comments nest in PostgreSQL only
    {M, "select 1 /* /* */ , get_lock('x', 0) */", "GET_LOCK"},
    {S, "select 1 /* /* */ , load_extension('x') */", "load_extension"},
    {P, "select 1 /* /* */ , pg_advisory_lock(1) */", ""},
    // MariaDB's executable comments: read as code, and refused whatever they hold, as the server's version
    // decides whether it runs them
    {M, "select 1 /*! , sleep(1) */", "SLEEP"},
    {M, "select 1 /*!99999 , 2 */", "/*!"},
    {M, "select 1 /*M!100000 , 2 */", "/*!"},
    {M, "select 1 /*!99999 # */, get_lock('x', 0) -- */\n", "/*!"},
    {M, "select 1 /*!99999 ' */, 2 #' */\n", "/*!"},
    // quotes: MariaDB's texts take a backslash, PostgreSQL's plain ones do not, its E'…' do
    {M, "select 'a\\' , sleep(1) -- '", ""},
    {M, "select \"a\\\" , sleep(1) -- \"", ""},
    {P, "select 'a\\' , pg_advisory_lock(1) -- '", "pg_advisory…"},
    {P, "select E'a\\' , pg_advisory_lock(1) -- '", ""},
    {P, "select \"a\"\" , pg_advisory_lock(1)\"", ""},
    // a character beyond ASCII is a letter of a name to every server: it starts no E'…' and no dollar quote
    {P, "select \u00a0E'\\' , pg_advisory_lock(1) -- '", "pg_advisory…"},
    {P, "select x\u00a0$a$ ' $a$, pg_advisory_lock(1) -- '", ""},
    {M, "select \u00a0sleep(1)", "SLEEP"},
    // what the servers' versions read apart, or a parameter that runs on past its name
    {P, "select 1$a$ ' $a$, pg_advisory_lock(1) -- '", "1$"},
    {P, "select 1e'x'", "1e"},
    {S, "select $a(/*) , load_extension('x') --*/", "$…"},
    {S, "select 1 /* offen", "/*"},
    {P, "select 'offen", "'"},
    {M, "select 1 {NUL}, sleep(1)", "U+0000"},
    {M, "select 1 -- x{NUL}, sleep(1)", "U+0000"},
    {P, "select 1 {SOH}", "U+0001"},
    {S, "select 1 {DEL}", "U+007F"},
    // quoted names are names
    {M, "select `sleep`(1)", "SLEEP"},
    {P, "select U&\"pg!005fadvisory!005flock\" UESCAPE '!'(1)", "pg_advisory…"},
    {S, "select [load_extension]('x')", "load_extension"},
    // what the deny-lists of MariaDB add: read locks of the tills' tables, waits, a transaction held open
    {M, "check table BarverkaeufeGastro", "CHECK TABLE"},
    {M, "checksum table BarverkaeufeGastro", "CHECKSUM TABLE"},
    {M, "handler BarverkaeufeGastro open", "HANDLER"},
    {M, "xa start 'x'", "XA"},
    {M, "select master_gtid_wait('0-1-100', 25)", "MASTER_GTID_WAIT"},
    {M, "select master_pos_wait('x', 4, 25)", "MASTER_GTID_WAIT"},
    {M, "do sleep(1)", "SLEEP"},
    // queries only
    {M, "analyze table Laender", "ANALYZE"},
    {M, "optimize table Laender", "OPTIMIZE"},
    {P, "insert into Laender values (1)", "INSERT"},
    {P, "vacuum Laender", "VACUUM"},
    {S, "pragma query_only = 0", "PRAGMA"},
    {S, "begin exclusive", "BEGIN"},
    {M, "kill 12", "KILL"},
    // and what stays readable
    {P, "(select 1) union (select 2)", ""},
    {M, "show tables", ""},
    {M, "describe Laender", ""},
    {P, "explain select * from Laender", ""},
    {S, "with t(x) as (values (1)) select x from t", ""},
    {M, "select 'get_lock(1)' as x, \"sleep(1)\" as y from Laender where Name_LA like '%--%'", ""},
};

QString Text(const char* sql) {
    return QString::fromUtf8(sql)
        .replace(QStringLiteral("{NUL}"), QString(QChar(0)))
        .replace(QStringLiteral("{SOH}"), QString(QChar(1)))
        .replace(QStringLiteral("{DEL}"), QString(QChar(0x7f)));
}

} // namespace

TEST(KonsolenLesung, EachDialectIsReadAsItsServerReadsIt) {
    for (const TLeseFall& f : kLeseFaelle) {
        SCOPED_TRACE(testing::Message() << DialectName(f.d) << ": " << f.sql);
        const std::optional<TKonsolenVerbot> v = KonsolenVerbot(Text(f.sql), f.d);
        if (*f.genannt) {
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->Name, QString::fromUtf8(f.genannt));
            EXPECT_TRUE(v->Meldung.startsWith(QStringLiteral("Die SQL-Konsole liest nur Daten!"))) << v->Meldung.toStdString();
        } else {
            EXPECT_FALSE(v.has_value()) << v->Name.toStdString();
        }
    }
}

// Every blank of Unicode (and the zero-width ones) after "--": a comment to PostgreSQL and SQLite, to MariaDB
// the start of a name, so what follows is code there.
TEST(KonsolenLesung, EveryUnicodeBlankAfterTwoDashesIsReadAsEachServerReadsIt) {
    QList<char16_t> leer{0x180e, 0x200b, 0x200c, 0x200d, 0x2060, 0xfeff};
    for (char32_t c = 0x80; c < 0x10000; ++c)
        if (!QChar::isSurrogate(c) && (QChar::isSpace(c) || QChar::category(c) == QChar::Separator_Space))
            leer << char16_t(c);
    ASSERT_GE(leer.size(), 20);
    for (const char16_t c : leer) {
        SCOPED_TRACE(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toStdString());
        const QString lock = QStringLiteral("select 1 --") + QChar(c) + QStringLiteral(", get_lock('x', 0), sleep(25)");
        const auto my = KonsolenVerbot(lock, TSqlDialect::MySQL);
        ASSERT_TRUE(my.has_value());
        EXPECT_EQ(my->Name, QStringLiteral("GET_LOCK"));
        EXPECT_FALSE(KonsolenVerbot(QStringLiteral("select 1 --") + QChar(c) + QStringLiteral(", pg_advisory_lock(1)"), TSqlDialect::PostgreSQL));
        EXPECT_FALSE(KonsolenVerbot(QStringLiteral("select 1 --") + QChar(c) + QStringLiteral(", load_extension('x')"), TSqlDialect::SQLite));
    }
}

// One statement in the server's reading: a ";" behind what one server takes for a comment is the end of the
// first statement for another.
TEST(KonsolenLesung, TheEndOfTheStatementIsTheServersToo) {
    const QString text = QStringLiteral("select 1 --") + QChar(0x00a0) + QStringLiteral("; select 2");
    EXPECT_EQ(EineAnweisung(text, TSqlDialect::MySQL), -1);
    EXPECT_EQ(EineAnweisung(text, TSqlDialect::PostgreSQL), text.size());
    EXPECT_EQ(EineAnweisung(text, TSqlDialect::SQLite), text.size());
    const QString cr = QStringLiteral("select 1 -- x\r; select 2");
    EXPECT_EQ(EineAnweisung(cr, TSqlDialect::PostgreSQL), -1);
    EXPECT_EQ(EineAnweisung(cr, TSqlDialect::MySQL), cr.size());
    EXPECT_EQ(EineAnweisung(QStringLiteral("select ';' ; -- x"), TSqlDialect::SQLite), 11);
    // what the check cannot read is not surely one statement
    EXPECT_EQ(EineAnweisung(QStringLiteral("select 'offen"), TSqlDialect::PostgreSQL), -1);
}

// PostgreSQL with its catalogue: a grammar word before "(" is checked as the call it is once a function of that
// name exists on the search path, and a name, operator or domain planted beside the catalogue is refused.
TEST(KonsolenLesung, PlantedFunctionsOperatorsAndDomainsArePostgresCallsToo) {
    TKonsolenKatalog k;
    k.Funktionen = {QStringLiteral("count"), QStringLiteral("generate_series")};
    k.Bekannt = k.Funktionen;
    k.Bekannt << QStringLiteral("first") << QStringLiteral("ordinality") << QStringLiteral("pg_sleep");
    k.Schluesselwoerter = {QStringLiteral("first"), QStringLiteral("next"), QStringLiteral("cube")};
    k.FremdeOperatoren = {QStringLiteral("===")};
    k.FremdeTypen = {QStringLiteral("rvk_domaene")};
    struct TFall {
        const char* sql;
        const char* genannt;
    };
    for (const TFall& f : std::initializer_list<TFall>{
             {"select first(Land) from Laender", "first"},
             {"select ordinality(1)", "ordinality"},
             {"select * from generate_series(1, 3) with ordinality as t(a, b)", ""},
             {"select Land from Laender order by Land fetch next (1) rows only", ""},
             {"select cube(1)", ""},
             {"select 1 === 2", "==="},
             {"select 1::rvk_domaene", "rvk_domaene"},
             {"select cast(1 as \"rvk_domaene\")", "\"rvk_domaene\""},
             {"select count(*) from Laender", ""},
             // a common table expression's columns are no call; a call in the select list is one
             {"with recursive t(n) as (select 1 union all select n + 1 from t) select count(*) from t", ""},
             {"with a as (select 1), b(x, y) as materialized (select 1, 2) select * from b", ""},
             {"select 1, t(2) as x", "t"},
         }) {
        SCOPED_TRACE(f.sql);
        const auto v = KonsolenVerbot(QString::fromUtf8(f.sql), TSqlDialect::PostgreSQL, &k);
        if (*f.genannt) {
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->Name, QString::fromUtf8(f.genannt));
        } else {
            EXPECT_FALSE(v.has_value()) << v->Name.toStdString();
        }
    }
    // MariaDB: a function loaded from a library, wherever it stands
    TKonsolenKatalog m;
    m.Bekannt = {QStringLiteral("lib_mysqludf_sys_info")};
    EXPECT_EQ(KonsolenVerbot(QStringLiteral("select LIB_MYSQLUDF_SYS_INFO()"), TSqlDialect::MySQL, &m)->Name, QStringLiteral("lib_mysqludf_sys_info"));
}

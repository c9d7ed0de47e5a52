#include "shell/sqlkonsole.h"

#include "core/data/query.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <span>

// ---- One statement ----

bool IstEineAnweisung(const QString& sql, TSqlDialect dialekt) { return EineAnweisung(sql, dialekt) >= 0; }

qsizetype EineAnweisung(const QString& s, TSqlDialect d) {
    const TKonsolenLesung l = LiesKonsolenText(s, d);
    if (!l.Unklar.isEmpty())
        return -1;  // not surely one statement
    qsizetype ende = -1;  // the ";" that ended the statement: only blanks and comments may follow
    for (const TKonsolenWort& w : l.Woerter) {
        if (ende >= 0)
            return -1;  // a second statement (an empty one too)
        if (w.Art == TKonsolenWort::TArt::Zeichen && w.Wert == QLatin1String(";"))
            ende = w.Anfang;
    }
    return ende >= 0 ? ende : s.size();
}

// ---- What the console refuses ----

namespace {

bool IstNamenszeichen(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// A quoted name as one word of the code: what would split it (blanks, dots, brackets) becomes "_", so a
// quoted "pg_catalog.lower" is never read as the catalogue's lower. PostgreSQL keeps a quoted name's
// capitals ("Lower" is another function than lower): such a name ends in "$", which no name of the
// server's catalogue does.
QString AlsEinName(const QString& name, TSqlDialect d) {
    QString wort;
    wort.reserve(name.size() + 1);
    for (const QChar c : name)
        wort += IstNamenszeichen(c) || c == QLatin1Char('$') ? c : QLatin1Char('_');
    if (d == TSqlDialect::PostgreSQL && name != name.toLower())
        wort += QLatin1Char('$');
    return wort.toLower();
}

// The statement as the server reads its words, one blank between them: comments and text literals are gone;
// names in lower case, quoted names as one word, numbers "0", PostgreSQL's dollar-quoted bodies as they stand
// (a body may be code: DO, a function) and MariaDB's executable comments as the code they are.
QString KonsolenCode(const TKonsolenLesung& l, TSqlDialect d) {
    QString out;
    for (const TKonsolenWort& w : l.Woerter) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        switch (w.Art) {
        case TKonsolenWort::TArt::Name: out += w.Wert; break;
        case TKonsolenWort::TArt::ZitierterName: out += AlsEinName(w.Wert, d); break;
        case TKonsolenWort::TArt::Text: out += w.Wert; break;
        case TKonsolenWort::TArt::Zahl: out += QLatin1Char('0'); break;
        case TKonsolenWort::TArt::Zeichen: out += w.Wert; break;
        }
    }
    return out;
}

// Why a text is refused, each with its message.
enum class TVerbotsArt {
    Dateien,  // reaches the server's files or programs, or switches the session
    Sperre,   // takes or holds a lock the saves of the other workstations wait for, or waits itself
    Text,     // runs a text as SQL, which this check cannot read
};

struct TVerbot {
    const char* Muster;  // a regular expression on the lower-case code
    const char* Name;    // what the message names
    TVerbotsArt Art = TVerbotsArt::Dateien;
};

// Statements by their first word, and functions and clauses wherever they stand.
constexpr TVerbot kPostgresVerbote[] = {
    {"^\\s*\\(*\\s*copy\\b", "COPY"},
    {"^\\s*do\\b", "DO", TVerbotsArt::Text},
    {"^\\s*load\\b", "LOAD"},
    {"^\\s*set\\b", "SET"},
    {"^\\s*alter\\s+system\\b", "ALTER SYSTEM"},
    {"\\bpg_read_file\\b", "pg_read_file"},
    {"\\bpg_read_binary_file\\b", "pg_read_binary_file"},
    {"\\bpg_stat_file\\b", "pg_stat_file"},
    {"\\bpg_ls_\\w*", "pg_ls_…"},
    {"\\bpg_file_\\w*", "pg_file_…"},
    {"\\bpg_logdir_ls\\b", "pg_logdir_ls"},
    {"\\blo_\\w+", "Large Objects (lo_…)"},
    {"\\blo(read|write)\\b", "Large Objects (loread/lowrite)"},
    {"\\bdblink\\w*", "dblink"},
    // these run a text as a statement, which this check cannot read
    {"\\b(query|cursor)_to_xml\\w*", "query_to_xml", TVerbotsArt::Text},
    {"\\bts_stat\\b", "ts_stat", TVerbotsArt::Text},
    {"\\bts_rewrite\\b", "ts_rewrite", TVerbotsArt::Text},
    {"\\bexecute\\b", "EXECUTE", TVerbotsArt::Text},
    {"\\bprepare\\b", "PREPARE", TVerbotsArt::Text},
    {"\\bdeallocate\\b", "DEALLOCATE", TVerbotsArt::Text},
    // the locks the saves take (a key's draw, a document number) or that hold rows and tables
    {"\\bpg_(try_)?advisory\\w*", "pg_advisory…", TVerbotsArt::Sperre},
    {"^\\s*lock\\b", "LOCK", TVerbotsArt::Sperre},
    {"\\bfor\\s+(no\\s+key\\s+)?update\\b", "FOR UPDATE", TVerbotsArt::Sperre},
    {"\\bfor\\s+(key\\s+)?share\\b", "FOR SHARE", TVerbotsArt::Sperre},
    // the console reads in a role of its own: nothing may switch back to the program's login
    {"\\bset_config\\b", "set_config"},
    {"^\\s*reset\\b", "RESET"},
    {"^\\s*discard\\b", "DISCARD"},
};
// The embedded database: a copy into a file of the text's choice, another file attached, a library loaded.
constexpr TVerbot kSqliteVerbote[] = {
    {"^\\s*vacuum\\b", "VACUUM"},
    {"^\\s*attach\\b", "ATTACH"},
    {"\\bload_extension\\b", "load_extension"},
};
constexpr TVerbot kMysqlVerbote[] = {
    {"\\binto\\s+outfile\\b", "INTO OUTFILE"},
    {"\\binto\\s+dumpfile\\b", "INTO DUMPFILE"},
    {"\\bload_file\\b", "LOAD_FILE"},
    {"^\\s*load\\s+data\\b", "LOAD DATA"},
    {"^\\s*load\\s+xml\\b", "LOAD XML"},
    {"^\\s*load\\b", "LOAD"},
    {"^\\s*(un)?install\\b", "INSTALL"},
    {"^\\s*set\\b", "SET"},
    {"\\bsys_(exec|eval)\\b", "sys_exec"},
    // dynamic SQL: the text it runs is no longer the one checked here
    {"\\bexecute\\b", "EXECUTE", TVerbotsArt::Text},
    {"\\bprepare\\b", "PREPARE", TVerbotsArt::Text},
    {"\\bdeallocate\\b", "DEALLOCATE", TVerbotsArt::Text},
    {"\\bnot\\s+atomic\\b", "BEGIN NOT ATOMIC", TVerbotsArt::Text},
    // named locks (the tills draw their keys under one), table, row and read locks, and a statement held open
    {"\\b(get|release|release_all|is_free|is_used)_locks?\\b", "GET_LOCK", TVerbotsArt::Sperre},
    {"^\\s*(un)?lock\\b", "LOCK", TVerbotsArt::Sperre},
    {"^\\s*flush\\b", "FLUSH", TVerbotsArt::Sperre},
    {"^\\s*backup\\b", "BACKUP LOCK", TVerbotsArt::Sperre},
    {"^\\s*check\\b", "CHECK TABLE", TVerbotsArt::Sperre},
    {"^\\s*checksum\\b", "CHECKSUM TABLE", TVerbotsArt::Sperre},
    {"^\\s*handler\\b", "HANDLER", TVerbotsArt::Sperre},
    {"^\\s*xa\\b", "XA", TVerbotsArt::Sperre},
    {"\\bfor\\s+update\\b", "FOR UPDATE", TVerbotsArt::Sperre},
    {"\\bfor\\s+share\\b", "FOR SHARE", TVerbotsArt::Sperre},
    {"\\block\\s+in\\s+share\\s+mode\\b", "LOCK IN SHARE MODE", TVerbotsArt::Sperre},
    {"\\bsleep\\b", "SLEEP", TVerbotsArt::Sperre},
    {"\\bbenchmark\\b", "BENCHMARK", TVerbotsArt::Sperre},
    {"\\bmaster_(gtid|pos)_wait\\b", "MASTER_GTID_WAIT", TVerbotsArt::Sperre},
    {"\\bwsrep_sync_wait\\w*", "WSREP_SYNC_WAIT", TVerbotsArt::Sperre},
};

// The first words of a query, by dialect.
const QSet<QString>& Abfragewoerter(TSqlDialect d) {
    static const QSet<QString> pg{QStringLiteral("select"), QStringLiteral("with"), QStringLiteral("values"), QStringLiteral("table"),
                                  QStringLiteral("explain"), QStringLiteral("show")};
    static const QSet<QString> my{QStringLiteral("select"), QStringLiteral("with"),    QStringLiteral("values"),
                                  QStringLiteral("show"),   QStringLiteral("explain"), QStringLiteral("describe"), QStringLiteral("desc")};
    static const QSet<QString> lite{QStringLiteral("select"), QStringLiteral("with"), QStringLiteral("values"), QStringLiteral("explain")};
    return d == TSqlDialect::PostgreSQL ? pg : d == TSqlDialect::MySQL ? my : lite;
}

// PostgreSQL's grammar words that stand before "(" without calling a function: subqueries and lists, the
// SQL forms the parser maps to the catalogue itself (coalesce, substring … from …), type names that take a
// length ("character varying(20)"), clauses ("fetch first (1) rows only"). Besides these the server's own
// key words count, as the catalogue on the connection names them. Either counts only while no function of
// that name is on the search path: then the name is checked as the call it may be.
const QSet<QString>& Grammatikwoerter() {
    static const QSet<QString> woerter = [] {
        QSet<QString> w;
        for (const char* s : {"select", "from", "where", "and", "or", "not", "as", "on", "using", "join", "lateral", "when", "then", "else",
                              "case", "by", "having", "union", "intersect", "except", "with", "recursive", "materialized", "is", "like",
                              "ilike", "similar", "between", "distinct", "limit", "offset", "fetch", "window", "partition", "range",
                              "rows", "groups", "only", "table", "returning", "into", "ordinality", "cube", "rollup", "sets", "zone",
                              "in", "exists", "any", "all", "some", "values", "row", "array", "over", "filter", "group", "for",
                              "explain", "cast", "coalesce", "nullif", "greatest", "least", "extract", "overlay", "position",
                              "substring", "trim", "treat", "normalize", "grouping", "xmlelement", "xmlforest", "xmlattributes",
                              "xmlconcat", "xmlparse", "xmlpi", "xmlroot", "xmlserialize", "xmlexists", "xmltable", "xmlnamespaces",
                              "columns", "current_time", "current_timestamp", "localtime", "localtimestamp", "varying", "decimal",
                              "dec", "float", "character", "char", "nchar", "national", "first", "next", "to", "overlaps", "escape",
                              "symmetric", "asymmetric", "leading", "trailing", "both"})
            w.insert(QString::fromLatin1(s));
        return w;
    }();
    return woerter;
}

TKonsolenVerbot Verbot(const TVerbot& v) {
    const QString name = QString::fromUtf8(v.Name);
    switch (v.Art) {
    case TVerbotsArt::Sperre: return {name, kKonsoleSperrt.arg(name)};
    case TVerbotsArt::Text: return {name, kKonsoleTextAlsSql.arg(name)};
    case TVerbotsArt::Dateien: break;
    }
    return {name, kKonsoleNurDaten.arg(name)};
}

bool IstZeichen(const TKonsolenWort& w, const char* z) { return w.Art == TKonsolenWort::TArt::Zeichen && w.Wert == QLatin1String(z); }
bool IstName(const TKonsolenWort& w) { return w.Art == TKonsolenWort::TArt::Name || w.Art == TKonsolenWort::TArt::ZitierterName; }
// How a name stands in the message: a quoted one in its quotes.
QString Genannt(const TKonsolenWort& w) {
    return w.Art == TKonsolenWort::TArt::ZitierterName ? QLatin1Char('"') + w.Wert + QLatin1Char('"') : w.Wert;
}

// A common table expression's name with its columns, "t(a, b) as (…)" after "with", "recursive" or ",": where
// the grammar wants a query's name, no call. Its closing bracket must be followed by "as" and an opening one
// (or "not"/"materialized"), which no call in a select list is.
bool CteSpalten(const QList<TKonsolenWort>& w, qsizetype i) {
    if (i == 0 || !(w[i - 1].Wert == QLatin1String("with") || w[i - 1].Wert == QLatin1String("recursive") || IstZeichen(w[i - 1], ",")))
        return false;
    int tiefe = 0;
    for (qsizetype k = i + 1; k < w.size(); ++k) {
        if (IstZeichen(w[k], "("))
            ++tiefe;
        else if (IstZeichen(w[k], ")") && --tiefe == 0) {
            if (k + 2 >= w.size() || w[k + 1].Art != TKonsolenWort::TArt::Name || w[k + 1].Wert != QLatin1String("as"))
                return false;
            const TKonsolenWort& n = w[k + 2];
            return IstZeichen(n, "(") || (n.Art == TKonsolenWort::TArt::Name && (n.Wert == QLatin1String("not") || n.Wert == QLatin1String("materialized")));
        }
        // only column names and commas stand in a CTE's list of columns
        else if (tiefe == 1 && !IstZeichen(w[k], ",") && !IstName(w[k]))
            return false;
    }
    return false;
}

// PostgreSQL: every name before "(" (with its "schema." parts) is a call, unless the catalogue allows it, or
// no function of that name exists and it is a grammar word or stands where only a type or an alias's columns
// can (after "as", "::" or ")"). A name the catalogue does not know is refused too: it is an alias's columns
// after a table's name or a function another schema will bring, and such a text is refused rather than a call
// let through. A name, operator or type planted beside the catalogue is refused wherever it stands.
std::optional<TKonsolenVerbot> PostgresAufrufe(const TKonsolenLesung& l, const TKonsolenKatalog& k) {
    const QList<TKonsolenWort>& w = l.Woerter;
    for (qsizetype i = 0; i < w.size(); ++i) {
        if (IstName(w[i]) && k.FremdeTypen.contains(w[i].Wert))
            return TKonsolenVerbot{Genannt(w[i]), kKonsoleFremd.arg(Genannt(w[i]))};
        if (w[i].Art == TKonsolenWort::TArt::Zeichen)
            for (const QString& op : k.FremdeOperatoren)
                if (w[i].Wert.contains(op))
                    return TKonsolenVerbot{op, kKonsoleFremd.arg(op)};
        if (!IstName(w[i]) || (i > 0 && IstZeichen(w[i - 1], ".")))
            continue;
        // the whole "schema.name"
        qsizetype ende = i;
        QStringList teile{w[i].Wert};
        QString genannt = Genannt(w[i]);
        while (ende + 2 < w.size() && IstZeichen(w[ende + 1], ".") && IstName(w[ende + 2])) {
            ende += 2;
            teile << w[ende].Wert;
            genannt += QLatin1Char('.') + Genannt(w[ende]);
        }
        if (ende + 1 >= w.size() || !IstZeichen(w[ende + 1], "("))
            continue;
        if (teile.size() > 1) {
            // only the catalogue's own, by its schema's name
            if (teile.size() == 2 && teile[0] == QLatin1String("pg_catalog") && k.Funktionen.contains(teile[1]))
                continue;
            return TKonsolenVerbot{genannt, kKonsoleFunktion.arg(genannt)};
        }
        const QString& name = teile[0];
        if (k.Funktionen.contains(name))
            continue;
        if (k.Bekannt.contains(name))
            return TKonsolenVerbot{genannt, kKonsoleFunktion.arg(genannt)};
        const bool grammatik = w[i].Art == TKonsolenWort::TArt::Name &&
                               (Grammatikwoerter().contains(name) || k.Schluesselwoerter.contains(name));
        const bool typOderSpalten = i > 0 && (w[i - 1].Wert == QLatin1String("as") || IstZeichen(w[i - 1], "::") || IstZeichen(w[i - 1], ")"));
        if (grammatik || typOderSpalten || CteSpalten(w, i))
            continue;
        return TKonsolenVerbot{genannt, kKonsoleFunktion.arg(genannt)};
    }
    return std::nullopt;
}

// MariaDB: a function loaded from a library (mysql.func) runs for every login; by its name, wherever it stands.
std::optional<TKonsolenVerbot> MariaAufrufe(const TKonsolenLesung& l, const TKonsolenKatalog& k) {
    for (const TKonsolenWort& w : l.Woerter)
        if (IstName(w) && k.Bekannt.contains(w.Wert.toLower()))
            return TKonsolenVerbot{Genannt(w), kKonsoleFremd.arg(Genannt(w))};
    return std::nullopt;
}

// The kind of statement: a query, by its first word after any opening brackets.
std::optional<TKonsolenVerbot> KeineAbfrage(const TKonsolenLesung& l, TSqlDialect d) {
    qsizetype i = 0;
    while (i < l.Woerter.size() && IstZeichen(l.Woerter[i], "(") && d != TSqlDialect::SQLite)
        ++i;
    if (i >= l.Woerter.size())
        return std::nullopt;  // an empty text; the server says so
    const TKonsolenWort& erstes = l.Woerter[i];
    if (erstes.Art == TKonsolenWort::TArt::Name && Abfragewoerter(d).contains(erstes.Wert))
        return std::nullopt;
    const QString genannt = erstes.Art == TKonsolenWort::TArt::Name ? erstes.Wert.toUpper() : Genannt(erstes);
    const QString weitere = d == TSqlDialect::PostgreSQL ? QStringLiteral(", TABLE, EXPLAIN, SHOW")
                            : d == TSqlDialect::MySQL    ? QStringLiteral(", SHOW, DESCRIBE, EXPLAIN")
                                                         : QStringLiteral(", EXPLAIN");
    return TKonsolenVerbot{genannt, kKonsoleNurAbfragen.arg(genannt, weitere)};
}

} // namespace

std::optional<TKonsolenVerbot> KonsolenVerbot(const QString& sql, TSqlDialect d, const TKonsolenKatalog* katalog) {
    const TKonsolenLesung l = LiesKonsolenText(sql, d);
    if (!l.Unklar.isEmpty())
        return TKonsolenVerbot{l.Unklar, kKonsoleUnklar.arg(l.Unklar)};
    const QString code = KonsolenCode(l, d);
    std::span<const TVerbot> verbote = d == TSqlDialect::PostgreSQL ? std::span<const TVerbot>(kPostgresVerbote)
                                       : d == TSqlDialect::MySQL    ? std::span<const TVerbot>(kMysqlVerbote)
                                                                    : std::span<const TVerbot>(kSqliteVerbote);
    for (const TVerbot& v : verbote) {
        const QRegularExpression muster(QString::fromLatin1(v.Muster), QRegularExpression::UseUnicodePropertiesOption);
        if (muster.match(code).hasMatch())
            return Verbot(v);
    }
    // What MariaDB runs of "/*! … */" depends on its version: the check reads it as code above, and refuses it.
    if (l.AusfuehrbarerKommentar)
        return TKonsolenVerbot{QStringLiteral("/*!"), kKonsoleUnklar.arg(QStringLiteral("/*!"))};
    if (katalog && d == TSqlDialect::PostgreSQL)
        if (auto v = PostgresAufrufe(l, *katalog))
            return v;
    if (katalog && d == TSqlDialect::MySQL)
        if (auto v = MariaAufrufe(l, *katalog))
            return v;
    return KeineAbfrage(l, d);
}

TKonsolenKatalog KonsolenKatalog(const QSqlDatabase& db) {
    TKonsolenKatalog k;
    switch (DialectOf(db)) {
    case TSqlDialect::SQLite: break;
    case TSqlDialect::PostgreSQL: {
        // F: every overload of the name the search path reaches is the catalogue's own and marked by the server as
        // neither changing nor waiting for anything (immutable or stable): the locks, the file functions, pg_sleep
        // and whatever an extension or a schema brings are volatile or not the catalogue's. A few volatile ones only
        // draw a random number or read the clock. B: every function name on the path. K: the key words. O and T:
        // operators and domains (whose checks run functions) on the path outside the catalogue.
        TQuery q(db, QStringLiteral(
                         "select 'F' as Art, p.proname as Name from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = "
                         "p.pronamespace where n.nspname = any (pg_catalog.current_schemas(true)) group by p.proname "
                         "having bool_and(n.nspname = 'pg_catalog' and (p.provolatile <> 'v' or p.proname in "
                         "('random', 'clock_timestamp', 'timeofday', 'gen_random_uuid'))) "
                         "union all select distinct 'B', p.proname from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = "
                         "p.pronamespace where n.nspname = any (pg_catalog.current_schemas(true)) "
                         "union all select 'K', word from pg_catalog.pg_get_keywords() "
                         "union all select distinct 'O', o.oprname from pg_catalog.pg_operator o join pg_catalog.pg_namespace n on n.oid = "
                         "o.oprnamespace where n.nspname = any (pg_catalog.current_schemas(true)) and n.nspname <> 'pg_catalog' "
                         "union all select distinct 'T', t.typname from pg_catalog.pg_type t join pg_catalog.pg_namespace n on n.oid = "
                         "t.typnamespace where n.nspname = any (pg_catalog.current_schemas(true)) and n.nspname <> 'pg_catalog' "
                         "and t.typtype = 'd'"));
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString art = q.AsString(QStringLiteral("Art")), name = q.AsString(QStringLiteral("Name"));
            (art == QLatin1String("F")   ? k.Funktionen
             : art == QLatin1String("B") ? k.Bekannt
             : art == QLatin1String("K") ? k.Schluesselwoerter
             : art == QLatin1String("O") ? k.FremdeOperatoren
                                         : k.FremdeTypen)
                .insert(name);
        }
        break;
    }
    case TSqlDialect::MySQL: {
        // The functions loaded from libraries run for every login without a right of their own. Where the program's
        // login may not read the list, the check goes by its words alone.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select name from mysql.func")))
            while (q.next())
                k.Bekannt.insert(q.value(0).toString().toLower());
        break;
    }
    }
    return k;
}

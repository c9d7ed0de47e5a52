#include "shell/sqlkonsole.h"

#include "core/data/query.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <span>

// ---- One statement ----

namespace {

bool IstNamenszeichen(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The end of a quoted text that starts at `i` with `zeichen`: the index after its closing quote, or the
// text's length when it never closes. A doubled quote stands for itself; with `backslash` a backslash
// takes the next character literally (MariaDB strings, PostgreSQL E'' strings).
qsizetype NachZitat(const QString& s, qsizetype i, QChar schluss, bool backslash) {
    for (++i; i < s.size(); ++i) {
        if (backslash && s[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (s[i] == schluss) {
            if (i + 1 < s.size() && s[i + 1] == schluss) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return s.size();
}

// A PostgreSQL dollar quote "$tag$ … $tag$" starting at `i`; -1 when `i` starts none ("$1" is a parameter).
qsizetype NachDollarZitat(const QString& s, qsizetype i) {
    qsizetype j = i + 1;
    while (j < s.size() && IstNamenszeichen(s[j]) && !(j == i + 1 && s[j].isDigit()))
        ++j;
    if (j >= s.size() || s[j] != QLatin1Char('$'))
        return -1;
    const QString marke = s.mid(i, j - i + 1);
    const qsizetype ende = s.indexOf(marke, j + 1);
    return ende < 0 ? s.size() : ende + marke.size();
}

// A block comment starting at `i` ("/*"): the index after it. PostgreSQL nests them.
qsizetype NachBlockkommentar(const QString& s, qsizetype i, bool verschachtelt) {
    int tiefe = 1;
    for (i += 2; i < s.size(); ++i) {
        if (verschachtelt && s[i] == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
            ++tiefe;
            ++i;
        } else if (s[i] == QLatin1Char('*') && i + 1 < s.size() && s[i + 1] == QLatin1Char('/')) {
            ++i;
            if (--tiefe == 0)
                return i + 1;
        }
    }
    return s.size();
}

} // namespace

bool IstEineAnweisung(const QString& sql, TSqlDialect dialekt) { return EineAnweisung(sql, dialekt) >= 0; }

qsizetype EineAnweisung(const QString& s, TSqlDialect d) {
    const bool mysql = d == TSqlDialect::MySQL;
    qsizetype ende = -1;  // the ";" that ended the statement: only blanks and comments may follow
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar n = i + 1 < s.size() ? s[i + 1] : QChar();
        // Comments. MariaDB takes "--" as a comment only before a blank, and runs the text of "/*!" and
        // "/*M!" as SQL: those are read as statement text here.
        const bool zeilenkommentar = (c == QLatin1Char('-') && n == QLatin1Char('-') &&
                                      (!mysql || i + 2 >= s.size() || s[i + 2].isSpace())) ||
                                     (mysql && c == QLatin1Char('#'));
        if (zeilenkommentar) {
            const qsizetype zeilenende = s.indexOf(QLatin1Char('\n'), i);
            i = zeilenende < 0 ? s.size() : zeilenende + 1;
            continue;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            const bool ausfuehrbar = mysql && (s.mid(i, 3) == QLatin1String("/*!") || s.mid(i, 4) == QLatin1String("/*M!"));
            if (!ausfuehrbar) {
                i = NachBlockkommentar(s, i, d == TSqlDialect::PostgreSQL);
                continue;
            }
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (ende >= 0)
            return -1;  // a second statement
        if (c == QLatin1Char(';')) {
            ende = i;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // PostgreSQL's E'…' takes backslash escapes, MariaDB's strings always do.
            const bool eString = d == TSqlDialect::PostgreSQL && i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IstNamenszeichen(s[i - 2]));
            i = NachZitat(s, i, c, mysql || eString);
            continue;
        }
        if (c == QLatin1Char('"')) {
            i = NachZitat(s, i, c, mysql);
            continue;
        }
        if (c == QLatin1Char('`') && d != TSqlDialect::PostgreSQL) {
            i = NachZitat(s, i, c, false);
            continue;
        }
        if (c == QLatin1Char('[') && d == TSqlDialect::SQLite) {
            const qsizetype zu = s.indexOf(QLatin1Char(']'), i + 1);
            i = zu < 0 ? s.size() : zu + 1;
            continue;
        }
        if (c == QLatin1Char('$') && d == TSqlDialect::PostgreSQL && (i == 0 || !IstNamenszeichen(s[i - 1]))) {
            const qsizetype nach = NachDollarZitat(s, i);
            if (nach >= 0) {
                i = nach;
                continue;
            }
        }
        ++i;
    }
    return ende >= 0 ? ende : s.size();
}

// ---- What the console refuses ----

namespace {

// PostgreSQL's U&"…" names: with the escape character `esc` (a backslash unless UESCAPE names another),
// esc XXXX and esc +XXXXXX stand for characters, a doubled esc for itself.
QString UnicodeName(const QString& roh, QChar esc) {
    QString out;
    for (qsizetype i = 0; i < roh.size(); ++i) {
        if (roh[i] != esc || i + 1 >= roh.size()) {
            out += roh[i];
            continue;
        }
        if (roh[i + 1] == esc) {
            out += esc;
            ++i;
            continue;
        }
        const bool lang = roh[i + 1] == QLatin1Char('+');
        const qsizetype stellen = lang ? 6 : 4;
        bool ok = false;
        const uint code = roh.mid(i + 1 + (lang ? 1 : 0), stellen).toUInt(&ok, 16);
        if (!ok || roh.mid(i + 1 + (lang ? 1 : 0), stellen).size() != stellen) {
            out += roh[i];
            continue;
        }
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        i += stellen + (lang ? 1 : 0);
    }
    return out;
}

// After a U&"…" name at `i`: blanks and comments, then "UESCAPE 'c'" where the text names another escape
// character. Gives that character and moves `i` past the clause; a backslash when there is none. A clause
// in any other form stays in the text, where the word UESCAPE is refused.
QChar UnicodeEscape(const QString& s, qsizetype& i) {
    qsizetype j = i;
    auto leer = [&] {
        for (;;) {
            while (j < s.size() && s[j].isSpace())
                ++j;
            if (s.mid(j, 2) == QLatin1String("--")) {
                const qsizetype z = s.indexOf(QLatin1Char('\n'), j);
                j = z < 0 ? s.size() : z + 1;
            } else if (s.mid(j, 2) == QLatin1String("/*")) {
                j = NachBlockkommentar(s, j, true);
            } else {
                return;
            }
        }
    };
    const QChar backslash = QLatin1Char('\\');
    leer();
    if (s.mid(j, 7).compare(QLatin1String("uescape"), Qt::CaseInsensitive) != 0 || (j + 7 < s.size() && IstNamenszeichen(s[j + 7])))
        return backslash;
    j += 7;
    leer();
    if (j >= s.size() || s[j] != QLatin1Char('\''))
        return backslash;
    const qsizetype ende = NachZitat(s, j, QLatin1Char('\''), false);
    QString zeichen = s.mid(j + 1, std::max<qsizetype>(0, ende - j - 2));
    zeichen.replace(QStringLiteral("''"), QStringLiteral("'"));
    if (zeichen.size() != 1 || ende > s.size() || s[ende - 1] != QLatin1Char('\''))
        return backslash;
    i = ende;
    return zeichen[0];
}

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
    return wort;
}

// The statement as the server reads its words: comments and text literals become blanks; quoted names,
// dollar-quoted bodies and MariaDB's executable comments ("/*! … */") count as code. Lower case.
QString KonsolenCode(const QString& s, TSqlDialect d) {
    const bool mysql = d == TSqlDialect::MySQL;
    QString out;
    bool inAusfuehrbar = false;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        const QChar n = i + 1 < s.size() ? s[i + 1] : QChar();
        if ((c == QLatin1Char('-') && n == QLatin1Char('-') && (!mysql || i + 2 >= s.size() || s[i + 2].isSpace())) ||
            (mysql && c == QLatin1Char('#'))) {
            const qsizetype zeilenende = s.indexOf(QLatin1Char('\n'), i);
            i = zeilenende < 0 ? s.size() : zeilenende + 1;
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            if (mysql && (s.mid(i, 3) == QLatin1String("/*!") || s.mid(i, 4) == QLatin1String("/*M!"))) {
                i += s[i + 2] == QLatin1Char('M') ? 4 : 3;
                while (i < s.size() && s[i].isDigit())
                    ++i;
                inAusfuehrbar = true;
                out += QLatin1Char(' ');
                continue;
            }
            i = NachBlockkommentar(s, i, d == TSqlDialect::PostgreSQL);
            out += QLatin1Char(' ');
            continue;
        }
        if (inAusfuehrbar && c == QLatin1Char('*') && n == QLatin1Char('/')) {
            inAusfuehrbar = false;
            i += 2;
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || (c == QLatin1Char('"') && mysql)) {
            const bool eString = d == TSqlDialect::PostgreSQL && i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IstNamenszeichen(s[i - 2]));
            i = NachZitat(s, i, c, mysql || eString);
            out += QLatin1Char(' ');
            continue;
        }
        if ((c == QLatin1Char('"') && !mysql) || (c == QLatin1Char('`') && d != TSqlDialect::PostgreSQL) ||
            (c == QLatin1Char('[') && d == TSqlDialect::SQLite)) {
            const QChar schluss = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype nach = c == QLatin1Char('[') ? (s.indexOf(schluss, i + 1) < 0 ? s.size() : s.indexOf(schluss, i + 1) + 1)
                                                         : NachZitat(s, i, schluss, false);
            QString name = s.mid(i + 1, std::max<qsizetype>(0, nach - i - 2));
            name.replace(QString(2, schluss), QString(schluss));
            const bool unicode = d == TSqlDialect::PostgreSQL && i >= 2 && s[i - 1] == QLatin1Char('&') &&
                                 (s[i - 2] == QLatin1Char('U') || s[i - 2] == QLatin1Char('u'));
            i = nach;
            if (unicode) {
                out.chop(2);  // the "U&" belongs to the name
                name = UnicodeName(name, UnicodeEscape(s, i));
            }
            out += QLatin1Char(' ') + AlsEinName(name, d) + QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('$') && d == TSqlDialect::PostgreSQL && (i == 0 || !IstNamenszeichen(s[i - 1]))) {
            const qsizetype nach = NachDollarZitat(s, i);
            if (nach >= 0) {
                // a body may be code (DO, a function): its words count
                const qsizetype markeEnde = s.indexOf(QLatin1Char('$'), i + 1);
                const qsizetype markeLaenge = markeEnde - i + 1;
                out += QLatin1Char(' ') + s.mid(markeEnde + 1, std::max<qsizetype>(0, nach - markeEnde - 1 - markeLaenge)) + QLatin1Char(' ');
                i = nach;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out.toLower();
}

// Why a text is refused, each with its message.
enum class TVerbotsArt {
    Dateien,  // reaches the server's files or programs, or switches the session
    Sperre,   // takes or holds a lock the saves of the other workstations wait for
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
    // a U&"…" name's escape clause in a form this check does not decode
    {"\\buescape\\b", "UESCAPE"},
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
    // named locks (the tills draw their keys under one), table and row locks, and a statement held open
    {"\\b(get|release|release_all|is_free|is_used)_locks?\\b", "GET_LOCK", TVerbotsArt::Sperre},
    {"^\\s*(un)?lock\\b", "LOCK", TVerbotsArt::Sperre},
    {"^\\s*flush\\b", "FLUSH", TVerbotsArt::Sperre},
    {"^\\s*backup\\b", "BACKUP LOCK", TVerbotsArt::Sperre},
    {"\\bfor\\s+update\\b", "FOR UPDATE", TVerbotsArt::Sperre},
    {"\\bfor\\s+share\\b", "FOR SHARE", TVerbotsArt::Sperre},
    {"\\block\\s+in\\s+share\\s+mode\\b", "LOCK IN SHARE MODE", TVerbotsArt::Sperre},
    {"\\bsleep\\b", "SLEEP", TVerbotsArt::Sperre},
};

// PostgreSQL's grammar words that stand before "(" without calling a function: subqueries and lists, the
// SQL forms the parser maps to the catalogue itself (coalesce, substring … from …), type names that take a
// length ("character varying(20)").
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

// The functions `code` (KonsolenCode's form, PostgreSQL) calls: every name or "schema.name" before "(",
// but a grammar word alone, and a name after "as", "::" (a type, an alias's columns) or ")" (an alias's
// columns). Any other name before "(" counts as a call, also where it is an alias's columns after a table
// name: such a text is refused rather than a call let through.
QStringList Funktionsaufrufe(const QString& code) {
    struct TWort {
        QString Text;
        bool Name;
    };
    QList<TWort> woerter;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype anfang = i;
            while (i < code.size() && (IstNamenszeichen(code[i]) || code[i] == QLatin1Char('$')))
                ++i;
            woerter.append({code.mid(anfang, i - anfang), true});
        } else if (c.isDigit()) {
            while (i < code.size() && (code[i].isLetterOrNumber() || code[i] == QLatin1Char('.') || code[i] == QLatin1Char('_')))
                ++i;
            woerter.append({QStringLiteral("0"), false});
        } else if (c == QLatin1Char(':') && i + 1 < code.size() && code[i + 1] == QLatin1Char(':')) {
            woerter.append({QStringLiteral("::"), false});
            i += 2;
        } else {
            woerter.append({QString(c), false});
            ++i;
        }
    }
    QStringList aufrufe;
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        if (!woerter[i].Name || (i > 0 && woerter[i - 1].Text == QLatin1String(".")))
            continue;
        // the whole "schema.name"
        qsizetype ende = i;
        QString name = woerter[i].Text;
        while (ende + 2 < woerter.size() && woerter[ende + 1].Text == QLatin1String(".") && woerter[ende + 2].Name) {
            ende += 2;
            name += QLatin1Char('.') + woerter[ende].Text;
        }
        if (ende + 1 >= woerter.size() || woerter[ende + 1].Text != QLatin1String("("))
            continue;
        const QString davor = i > 0 ? woerter[i - 1].Text : QString();
        if (davor == QLatin1String("as") || davor == QLatin1String("::") || davor == QLatin1String(")"))
            continue;
        if (ende == i && Grammatikwoerter().contains(name))
            continue;
        aufrufe << name;
    }
    return aufrufe;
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

} // namespace

std::optional<TKonsolenVerbot> KonsolenVerbot(const QString& sql, TSqlDialect d, const QSet<QString>* funktionen) {
    const QString code = KonsolenCode(sql, d);
    std::span<const TVerbot> verbote = d == TSqlDialect::PostgreSQL ? std::span<const TVerbot>(kPostgresVerbote)
                                       : d == TSqlDialect::MySQL    ? std::span<const TVerbot>(kMysqlVerbote)
                                                                    : std::span<const TVerbot>(kSqliteVerbote);
    for (const TVerbot& v : verbote) {
        const QRegularExpression muster(QString::fromLatin1(v.Muster), QRegularExpression::UseUnicodePropertiesOption);
        if (muster.match(code).hasMatch())
            return Verbot(v);
    }
    if (d == TSqlDialect::PostgreSQL && funktionen) {
        static const QString katalog = QStringLiteral("pg_catalog.");
        for (const QString& aufruf : Funktionsaufrufe(code)) {
            const QString name = aufruf.startsWith(katalog) ? aufruf.mid(katalog.size()) : aufruf;
            if (!funktionen->contains(name))
                return TKonsolenVerbot{aufruf, kKonsoleFunktion.arg(aufruf)};
        }
    }
    return std::nullopt;
}

QSet<QString> KonsolenFunktionen(const QSqlDatabase& db) {
    // Every overload of the name the search path reaches must be the catalogue's own and marked by the server
    // as neither changing nor waiting for anything (immutable or stable): the locks, the file functions,
    // pg_sleep and whatever an extension or a schema brings are volatile or not the catalogue's. A few
    // volatile ones only draw a random number or read the clock.
    TQuery q(db, QStringLiteral("select p.proname as Name from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
                                "where n.nspname = any (pg_catalog.current_schemas(true)) group by p.proname "
                                "having bool_and(n.nspname = 'pg_catalog' and (p.provolatile <> 'v' or p.proname in "
                                "('random', 'clock_timestamp', 'timeofday', 'gen_random_uuid')))"));
    QSet<QString> namen;
    for (q.Open(); !q.Eof(); q.Next())
        namen.insert(q.AsString(QStringLiteral("Name")));
    return namen;
}


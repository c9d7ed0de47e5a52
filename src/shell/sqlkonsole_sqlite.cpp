// SQLite's side of the console: the guard of its connections, and the reader that runs a select in a process of
// its own (the helper program "konsolenleser", src/konsolenleser.cpp). This file stands on Qt Core and SQLite
// alone, as the helper links it without the program's libraries.
#include "shell/sqlkonsole.h"
#include "shell/sqlkonsole_intern.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace konsole_intern;

// ---- What the console never shows ----

const QList<TGeheimeSpalten>& KonsolenGeheimnisse() {
    static const QList<TGeheimeSpalten> liste{
        {QStringLiteral("Angestellte"), {QStringLiteral("PIN"), QStringLiteral("PinHandySalz"), QStringLiteral("PinHandyHash")}},
        {QStringLiteral("Rechte"), {QStringLiteral("Passwort")}},
        {QStringLiteral("Einstellungen"), {QStringLiteral("WebShopPasswort")}},
        // the secret part of the names of the locks the tills draw their keys under (core/rules/identifiers.h)
        {QStringLiteral("Sperrnamen"), {QStringLiteral("Geheimnis")}},
    };
    return liste;
}

const TGeheimeSpalten* konsole_intern::GeheimeTabelle(const QString& tabelle) {
    for (const TGeheimeSpalten& g : KonsolenGeheimnisse())
        if (g.Tabelle.compare(tabelle, Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

bool konsole_intern::IstGeheim(const QString& tabelle, const QString& spalte) {
    const TGeheimeSpalten* g = GeheimeTabelle(tabelle);
    return g && g->Spalten.contains(spalte, Qt::CaseInsensitive);
}

// ---- SQLite's guard ----

namespace {

// The functions of SQLite's documentation that compute a value from their arguments: the core, date and time,
// aggregate, window, math and JSON functions. Left out are those that load a library (load_extension), reach
// a file (readfile, writefile, edit, sqlite_offset), write to the error log (sqlite_log), and those of the
// full-text and r-tree extensions, which take or return a pointer to the library's own structures
// (fts3_tokenizer, fts5, and the auxiliary functions whose argument is a table's hidden pointer column).
bool KonsolenFunktionErlaubt(const char* name) {
    static const QSet<QByteArray> erlaubt = [] {
        QSet<QByteArray> s;
        for (const char* f :
             {"abs", "changes", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
              "last_insert_rowid", "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif",
              "octet_length", "printf", "quote", "random", "randomblob", "replace", "round", "rtrim", "sign", "soundex",
              "sqlite_compileoption_get", "sqlite_compileoption_used", "sqlite_source_id", "sqlite_version", "substr", "substring",
              "total_changes", "trim", "typeof", "unhex", "unicode", "unlikely", "upper", "zeroblob",
              // date and time
              "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff", "current_date", "current_time",
              "current_timestamp",
              // aggregates and windows
              "avg", "count", "group_concat", "string_agg", "sum", "total", "row_number", "rank", "dense_rank", "percent_rank",
              "cume_dist", "ntile", "lag", "lead", "first_value", "last_value", "nth_value",
              // math
              "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees", "exp",
              "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt", "tan", "tanh",
              "trunc",
              // JSON
              "json", "jsonb", "json_array", "jsonb_array", "json_array_length", "json_error_position", "json_extract",
              "jsonb_extract", "json_insert", "jsonb_insert", "json_object", "jsonb_object", "json_patch", "jsonb_patch",
              "json_pretty", "json_remove", "jsonb_remove", "json_replace", "jsonb_replace", "json_set", "jsonb_set", "json_type",
              "json_valid", "json_quote", "json_group_array", "jsonb_group_array", "json_group_object", "jsonb_group_object", "->",
              "->>"})
            s.insert(QByteArray(f));
        return s;
    }();
    return name && erlaubt.contains(QByteArray(name).toLower());
}

// The function the guard refused while the last statement was prepared, for the console's message.
thread_local QByteArray t_verweigerteFunktion;

// SQLite has no logins: the console's connection gets a guard that SQLite asks while it prepares a statement.
// It refuses the secret columns (also those a "*" or a view reads), other database files, and every function
// that is not on the allow-list.
int KonsolenWaechter(void*, int aktion, const char* a, const char* b, const char*, const char*) {
    switch (aktion) {
    case SQLITE_READ:
        return a && b && IstGeheim(QString::fromUtf8(a), QString::fromUtf8(b)) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (KonsolenFunktionErlaubt(b))
            return SQLITE_OK;
        t_verweigerteFunktion = b ? QByteArray(b) : QByteArrayLiteral("?");
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

} // namespace

bool konsole_intern::SqliteWaechter(sqlite3* db) {
    if (sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_set_authorizer(db, &KonsolenWaechter, nullptr);
    // and below the guard, the library's own switches of the pointer and library doors
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    return true;
}

QByteArray konsole_intern::VerweigerteFunktion(bool vergessen) {
    const QByteArray f = t_verweigerteFunktion;
    if (vergessen)
        t_verweigerteFunktion.clear();
    return f;
}

// ---- The reader in a process of its own ----
//
// SQLite computes every value of a select in the memory of the process that runs it: "hex(zeroblob(100000000))"
// is 300 MB before its first row, a row of twenty such columns several GB. The console's select therefore runs
// in the helper program, which hands over only what the console shows: each value up to the cell limit with its
// whole length, rows up to the row and byte limits. The helper runs with a memory limit of its own; a select
// that needs more ends there, not in the program.
//
// In a rollback journal (a database in a network folder, where WAL cannot work) a reader holds a lock that a
// saving till waits for. The helper watches the database's pending lock, which a till takes when it waits to
// write (SQLite's file format puts it on a fixed byte), and gives way at once: a select that has handed over
// no row yet starts again once the till has saved; one that has ends there with its rows and says why.

namespace {

// What the helper writes, record by record, on its standard output (this machine's byte order).
enum TSatz : char {
    kSpalten = 'S',     // u32 count, then per column u32 length and the name in UTF-8
    kZeile = 'R',       // per column a kind (TWertArt) and its value
    kFehler = 'E',      // i32 SQLite's code, u32 length, the message in UTF-8; the end
    kEnde = 'F',        // u8 why it ended (TEnde); the end
};

// in a row: 0 NULL, 1 i64, 2 f64, 3 text (u32 length, UTF-8), 4 bytes (u32 length, bytes), 5 text cut and 6 bytes
// cut (u64 whole length in characters or bytes, u32 length, the beginning)
enum TWertArt : char { kNull = 0, kGanz = 1, kZahl = 2, kText = 3, kBytes = 4, kTextGekuerzt = 5, kBytesGekuerzt = 6 };

class TAusgabe {
public:
    ~TAusgabe() { Leeren(); }
    void Bytes(const void* p, size_t n) {
        m_puffer.append(static_cast<const char*>(p), qsizetype(n));
        if (m_puffer.size() > 1 << 20)
            Leeren();
    }
    template <typename T>
    void Zahl(T wert) {
        Bytes(&wert, sizeof wert);
    }
    void Zeichen(char c) { Bytes(&c, 1); }
    void Text(const char* p, size_t n) {
        Zahl<quint32>(quint32(n));
        Bytes(p, n);
    }
    void Leeren() {
        const char* p = m_puffer.constData();
        qsizetype rest = m_puffer.size();
        while (rest > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, p, size_t(rest));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);  // the program is gone
            p += n;
            rest -= n;
        }
        m_puffer.clear();
    }

private:
    QByteArray m_puffer;
};

qint64 JetztMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// SQLite's pending lock: a process that waits to write holds it; a reader that sees it gives way.
constexpr off_t kPendingByte = 0x40000000;

struct TWache {
    qint64 Schluss = 0;     // the time limit
    int Datei = -1;         // the database file, for the look at its locks (rollback journal only)
    qint64 Geschaut = 0;
    bool Schreiber = false; // a writer waits
};

// Whether another process waits to write: it holds the pending byte for writing.
bool SchreiberWartet(int datei) {
    struct flock l {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kPendingByte;
    l.l_len = 1;
    return ::fcntl(datei, F_GETLK, &l) == 0 && l.l_type == F_WRLCK;
}

int Fortschritt(void* p) {
    auto* w = static_cast<TWache*>(p);
    const qint64 jetzt = JetztMs();
    if (jetzt >= w->Schluss)
        return 1;
    if (w->Datei >= 0 && jetzt - w->Geschaut >= 10) {
        w->Geschaut = jetzt;
        if (SchreiberWartet(w->Datei)) {
            w->Schreiber = true;
            return 1;
        }
    }
    return 0;
}

// The characters (code points) of UTF-8 text, and where the first `n` of them end.
qint64 Zeichen(const unsigned char* p, qint64 bytes) {
    qint64 n = 0;
    for (qint64 i = 0; i < bytes; ++i)
        n += (p[i] & 0xC0) != 0x80;
    return n;
}
qint64 EndeNach(const unsigned char* p, qint64 bytes, qint64 n) {
    qint64 i = 0;
    for (qint64 gezaehlt = 0; i < bytes; ++i) {
        if ((p[i] & 0xC0) != 0x80 && gezaehlt++ == n)
            break;
    }
    return i;
}

[[noreturn]] void Fehler(TAusgabe& aus, int code, const QByteArray& meldung) {
    aus.Zeichen(kFehler);
    aus.Zahl<qint32>(code);
    aus.Text(meldung.constData(), size_t(meldung.size()));
    aus.Leeren();
    ::_exit(0);
}

[[noreturn]] void Ende(TAusgabe& aus, TKonsolenEnde warum) {
    aus.Zeichen(kEnde);
    aus.Zahl<quint8>(quint8(warum));
    aus.Leeren();
    ::_exit(0);
}

} // namespace

int konsole_intern::KonsolenLeser(int argc, char** argv) {
    if (argc < 8)
        return 2;
    const QByteArray datei(argv[1]);
    const qint64 zeilen = std::atoll(argv[2]), bytes = std::atoll(argv[3]), zelle = std::atoll(argv[4]),
                 zeilenbudget = std::atoll(argv[5]), zeitMs = std::atoll(argv[6]), speicherMb = std::atoll(argv[7]);
    TWache wache;
    wache.Schluss = JetztMs() + zeitMs;
    // its own memory limit (a lower one it inherited stays): SQLite says "out of memory" before the system does
    rlimit grenze{};
    if (::getrlimit(RLIMIT_AS, &grenze) == 0) {
        const rlim_t eigene = rlim_t(speicherMb) << 20;
        if (grenze.rlim_cur == RLIM_INFINITY || grenze.rlim_cur > eigene) {
            grenze.rlim_cur = eigene;
            ::setrlimit(RLIMIT_AS, &grenze);
        }
    }
    sqlite3_hard_heap_limit64(sqlite3_int64(speicherMb) << 19);  // half of it: the rest is the program's code and libraries
    QByteArray sql;
    for (char puffer[65536];;) {
        const ssize_t n = ::read(STDIN_FILENO, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sql.append(puffer, n);
    }
    TAusgabe aus;
    aus.Bytes("RVK1", 4);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(datei.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Fehler(aus, sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    sqlite3_busy_timeout(db, int(qMin<qint64>(zeitMs, 1 << 30)));
    {
        // a rollback journal: watch for a till that waits to write
        sqlite3_stmt* modus = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &modus, nullptr) == SQLITE_OK && sqlite3_step(modus) == SQLITE_ROW) {
            const char* m = reinterpret_cast<const char*>(sqlite3_column_text(modus, 0));
            if (m && qstricmp(m, "wal") != 0)
                wache.Datei = ::open(datei.constData(), O_RDONLY | O_CLOEXEC);  // kept open: closing it would drop SQLite's locks
        }
        sqlite3_finalize(modus);
    }
    if (!SqliteWaechter(db))
        Fehler(aus, sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    sqlite3_progress_handler(db, 1000, &Fortschritt, &wache);
    sqlite3_stmt* anweisung = nullptr;
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &anweisung, &rest) != SQLITE_OK) {
        const QByteArray funktion = VerweigerteFunktion(true);
        Fehler(aus, sqlite3_extended_errcode(db), funktion.isEmpty() ? QByteArray(sqlite3_errmsg(db)) : "function " + funktion + " refused");
    }
    if (!anweisung)
        Ende(aus, TKonsolenEnde::Fertig);  // nothing but comments
    if (!sqlite3_stmt_readonly(anweisung))
        Fehler(aus, SQLITE_READONLY, "statement writes");
    const int spalten = sqlite3_column_count(anweisung);
    aus.Zeichen(kSpalten);
    aus.Zahl<quint32>(quint32(spalten));
    for (int i = 0; i < spalten; ++i) {
        const char* name = sqlite3_column_name(anweisung, i);
        aus.Text(name ? name : "", name ? std::strlen(name) : 0);
    }
    aus.Leeren();
    // what a value takes in the program (as the program reckons it: a variant, a text's UTF-16 or the bytes)
    constexpr qint64 kVariante = 64;
    qint64 gelesen = 0, zusammen = 0;
    for (;;) {
        const int rc = sqlite3_step(anweisung);
        if (rc == SQLITE_DONE)
            Ende(aus, TKonsolenEnde::Fertig);
        if (rc != SQLITE_ROW) {
            if (wache.Schreiber) {
                wache.Schreiber = false;
                sqlite3_reset(anweisung);  // its read lock goes: the till saves
                if (gelesen > 0)
                    Ende(aus, TKonsolenEnde::Schreiber);
                // nothing handed over yet: once the till has saved, the select starts again
                while (SchreiberWartet(wache.Datei) && JetztMs() < wache.Schluss)
                    ::usleep(5000);
                if (JetztMs() >= wache.Schluss)
                    Fehler(aus, SQLITE_INTERRUPT, "interrupted");
                continue;
            }
            Fehler(aus, sqlite3_extended_errcode(db), sqlite3_errmsg(db));
        }
        if (gelesen >= zeilen || zusammen >= bytes)
            Ende(aus, TKonsolenEnde::Grenze);
        // the row's size as it would be shown, each value at most the cell limit: a row beyond the row's budget
        // ends the reading
        qint64 zeile = 48;
        for (int i = 0; i < spalten; ++i) {
            switch (sqlite3_column_type(anweisung, i)) {
            case SQLITE_TEXT: {
                const qint64 n = sqlite3_column_bytes(anweisung, i);
                zeile += kVariante + 2 * qMin(n, zelle * 2);
                break;
            }
            case SQLITE_BLOB:
                zeile += kVariante + qMin<qint64>(sqlite3_column_bytes(anweisung, i), zelle);
                break;
            default:
                zeile += kVariante;
            }
        }
        if (zeile > zeilenbudget)
            Ende(aus, TKonsolenEnde::Zeile);
        aus.Zeichen(kZeile);
        for (int i = 0; i < spalten; ++i) {
            switch (sqlite3_column_type(anweisung, i)) {
            case SQLITE_NULL:
                aus.Zeichen(kNull);
                break;
            case SQLITE_INTEGER:
                aus.Zeichen(kGanz);
                aus.Zahl<qint64>(sqlite3_column_int64(anweisung, i));
                break;
            case SQLITE_FLOAT:
                aus.Zeichen(kZahl);
                aus.Zahl<double>(sqlite3_column_double(anweisung, i));
                break;
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(anweisung, i));
                const qint64 n = sqlite3_column_bytes(anweisung, i);
                if (n > zelle) {
                    aus.Zeichen(kBytesGekuerzt);
                    aus.Zahl<quint64>(quint64(n));
                    aus.Text(p, size_t(zelle));
                } else {
                    aus.Zeichen(kBytes);
                    aus.Text(p, size_t(n));
                }
                break;
            }
            default: {
                const auto* p = sqlite3_column_text(anweisung, i);
                const qint64 n = sqlite3_column_bytes(anweisung, i);
                const qint64 zeichen = n > zelle ? Zeichen(p, n) : n;  // up to the limit in bytes it holds no more characters
                if (zeichen > zelle) {
                    aus.Zeichen(kTextGekuerzt);
                    aus.Zahl<quint64>(quint64(zeichen));
                    aus.Text(reinterpret_cast<const char*>(p), size_t(EndeNach(p, n, zelle)));
                } else {
                    aus.Zeichen(kText);
                    aus.Text(reinterpret_cast<const char*>(p), size_t(n));
                }
            }
            }
        }
        ++gelesen;
        zusammen += zeile;
    }
}

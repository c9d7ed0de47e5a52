#include "shell/sqlkonsole.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/zeilenleser.h"
#include "core/exceptions.h"
#include "shell/sqlkonsole_intern.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>

using namespace konsole_intern;

// ---- The limits of a select ----

namespace {

// The rows a console window shows and the bytes their values take: a table of the shop read whole (ten million
// receipt lines are 2 GB of values) would take the program's memory, and with it whatever its other windows hold
// unsaved. What the grid shows is for looking at; the DEP export reads its rows itself. One value is read up to
// the cell limit (a text of ten thousand characters is more than a grid's cell shows), one row up to its budget
// (a select of a thousand wide columns), so no single row takes the program's memory either.
constexpr int kZeilen = 100000;
constexpr qint64 kBytes = 64LL * 1024 * 1024;
constexpr int kZelle = 10000;
constexpr qint64 kZeilenbudget = 16LL * 1024 * 1024;
// What the helper that reads SQLite's selects may take: SQLite computes a value in the memory of the process
// that runs it, so a select of a value of hundreds of MB needs them there, and never in the program.
constexpr int kLeserSpeicherMb = 1024;
std::atomic<int> g_zeilen{0};
std::atomic<qint64> g_bytes{0};
std::atomic<int> g_zeitMs{0};
std::atomic<int> g_zelle{0};

} // namespace

int KonsolenZeilengrenze() { return g_zeilen.load() > 0 ? g_zeilen.load() : kZeilen; }
qint64 KonsolenBytegrenze() { return g_bytes.load() > 0 ? g_bytes.load() : kBytes; }
int KonsolenZeitgrenzeMs() { return g_zeitMs.load() > 0 ? g_zeitMs.load() : qMax(500, SperrWartezeit() * 1000 / 2); }
int KonsolenZellgrenze() { return g_zelle.load() > 0 ? g_zelle.load() : kZelle; }
qint64 KonsolenZeilenbudget() { return kZeilenbudget; }

void SetKonsolenGrenzen(int zeilen, qint64 bytes, int zeitMs, int zelle) {
    g_zeilen = qMax(0, zeilen);
    g_bytes = qMax<qint64>(0, bytes);
    g_zeitMs = qMax(0, zeitMs);
    g_zelle = qMax(0, zelle);
}

// ---- A value read in part ----

namespace {

QString Tausender(qint64 n) { return QLocale(QLocale::German).toString(n); }

QString GekuerztAlsText(const TGekuerzterWert& w) { return KonsolenWertText(w); }

void TypAnmelden() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { QMetaType::registerConverter<TGekuerzterWert, QString>(&GekuerztAlsText); });
}

} // namespace

QString KonsolenWertText(const TGekuerzterWert& w, int zeichen) {
    QString anfang = w.Anfang.toString();
    if (zeichen >= 0 && anfang.size() > zeichen)
        anfang.truncate(zeichen);
    const bool bytes = w.Anfang.typeId() == QMetaType::QByteArray;
    const QString laenge = w.Laenge < 0 ? QStringLiteral("mehr als %1").arg(Tausender(KonsolenZellgrenze())) : Tausender(w.Laenge);
    return anfang + kKonsoleGekuerzt.arg(laenge, bytes ? QStringLiteral("Bytes") : QStringLiteral("Zeichen"));
}

QString KonsolenAnzeige(const QVariant& wert, int zeichen) {
    if (wert.metaType() == QMetaType::fromType<TGekuerzterWert>())
        return KonsolenWertText(wert.value<TGekuerzterWert>(), zeichen);
    QString text = wert.toString();
    if (text.size() > zeichen)
        text = text.left(zeichen) + QStringLiteral("…");
    return text;
}

// ---- Reading ----

namespace {

// About what a value takes in the data set: the variant, and a text's or byte string's own memory.
qint64 Groesse(const QVariant& v) {
    constexpr qint64 kVariante = 32, kKopf = 32;
    switch (v.typeId()) {
    case QMetaType::QString: return kVariante + kKopf + 2 * qint64(v.toString().size());
    case QMetaType::QByteArray: return kVariante + kKopf + qint64(v.toByteArray().size());
    default:
        if (v.metaType() == QMetaType::fromType<TGekuerzterWert>())
            return kVariante + kKopf + Groesse(v.value<TGekuerzterWert>().Anfang);
        return kVariante;
    }
}

// The rows read, and how the reading ended.
struct TKonsolenZeilen {
    QStringList Felder;
    std::vector<QVariantList> Zeilen;
    TKonsolenEnde Ende = TKonsolenEnde::Fertig;
    bool WerteGekuerzt = false;
};

// MariaDB: a statement whose rows are left unread runs on, and its client would take every row before the
// connection closes. The console's own login ends it on a connection of its own (a login may end its own
// statements), so the server stops at once.
void MariaAbbrechen(const QSqlDatabase& konsole) {
    const QVariant h = konsole.driver() ? konsole.driver()->handle() : QVariant();
    MYSQL* verbindung = h.isValid() ? *static_cast<MYSQL* const*>(h.constData()) : nullptr;
    if (!verbindung)
        return;
    const unsigned long nummer = mysql_thread_id(verbindung);
    const QString name = konsole.connectionName() + QStringLiteral("_Abbruch");
    {
        QSqlDatabase abbruch = QSqlDatabase::cloneDatabase(konsole, name);
        if (abbruch.open())
            QSqlQuery(abbruch).exec(QStringLiteral("KILL QUERY %1").arg(nummer));
        abbruch.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// ---- The servers: the select asked for no more than the console shows ----
//
// The server computes the values; what it sends is all the program takes in. So the console wraps the text: each
// column that can be long (text, binary data, arrays, JSON, a decimal of many digits …) is asked for only up to the
// cell limit, with its whole length beside it, and (MariaDB) the rows up to the row limit. Columns of a fixed small
// size (numbers, dates, truth values) come as they are. The wrapping names only the catalogue's own functions and
// operators, so nothing planted on the search path runs in it; the text itself stands whole in brackets, as the
// server read and prepared it alone.

enum class TSpaltenArt { Klein, Text, Bytes, Dezimal };

struct TBeschreibung {
    QStringList Namen;
    QList<TSpaltenArt> Arten;
};

// Where a column of the text stands in the wrapped select's result: its value (or beginning) and its length.
struct TAbbildung {
    int Wert = 0;
    int Laenge = -1;  // -1: no length asked for (a small column, or too many columns for lengths)
    TSpaltenArt Art = TSpaltenArt::Klein;
};

struct TUmschlossen {
    QString Sql;
    QList<TAbbildung> Spalten;
    int Zeichen = 0;  // the cell limit of this select
};

PGconn* PgHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() && DialectOf(db) == TSqlDialect::PostgreSQL ? *static_cast<PGconn* const*>(h.constData()) : nullptr;
}
MYSQL* MyHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() && DialectOf(db) == TSqlDialect::MySQL ? *static_cast<MYSQL* const*>(h.constData()) : nullptr;
}

// PostgreSQL: the columns of the text PostgresEineAnweisung prepared (the unnamed statement).
std::optional<TBeschreibung> PgBeschreibung(const QSqlDatabase& konsole) {
    PGconn* c = PgHandle(konsole);
    if (!c)
        return std::nullopt;
    PGresult* r = PQdescribePrepared(c, "");
    std::optional<TBeschreibung> b;
    if (r && PQresultStatus(r) == PGRES_COMMAND_OK && PQnfields(r) > 0) {
        b.emplace();
        for (int i = 0; i < PQnfields(r); ++i) {
            b->Namen << QString::fromUtf8(PQfname(r, i));
            switch (PQftype(r, i)) {
            // bool, "char", int8, int2, int4, oid, float4, float8, money, date, time, timestamp, timestamptz, interval,
            // timetz, uuid
            case 16: case 18: case 20: case 21: case 23: case 26: case 700: case 701: case 790: case 1082: case 1083:
            case 1114: case 1184: case 1186: case 1266: case 2950:
                b->Arten << TSpaltenArt::Klein;
                break;
            case 17: b->Arten << TSpaltenArt::Bytes; break;
            case 1700: b->Arten << TSpaltenArt::Dezimal; break;
            default: b->Arten << TSpaltenArt::Text;
            }
        }
    }
    PQclear(r);
    return b;
}

// MariaDB: the columns of the text as the server prepares it (nothing of it runs).
std::optional<TBeschreibung> MariaBeschreibung(const QSqlDatabase& konsole, const QString& sql) {
    MYSQL* c = MyHandle(konsole);
    if (!c)
        return std::nullopt;
    MYSQL_STMT* st = mysql_stmt_init(c);
    if (!st)
        return std::nullopt;
    std::optional<TBeschreibung> b;
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(st, text.constData(), static_cast<unsigned long>(text.size())) == 0) {
        if (MYSQL_RES* meta = mysql_stmt_result_metadata(st)) {
            b.emplace();
            const unsigned int n = mysql_num_fields(meta);
            const MYSQL_FIELD* f = mysql_fetch_fields(meta);
            for (unsigned int i = 0; i < n; ++i) {
                b->Namen << QString::fromUtf8(f[i].name);
                switch (f[i].type) {
                case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONGLONG:
                case MYSQL_TYPE_YEAR: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
                case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: case MYSQL_TYPE_TIME: case MYSQL_TYPE_DATETIME:
                case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_NULL: case MYSQL_TYPE_BIT:
                    b->Arten << TSpaltenArt::Klein;
                    break;
                default:
                    b->Arten << (f[i].charsetnr == 63 ? TSpaltenArt::Bytes : TSpaltenArt::Text);
                }
            }
            mysql_free_result(meta);
        }
    }
    mysql_stmt_close(st);
    return b;
}

// Whether the text is a query the console can wrap (SHOW, EXPLAIN, DESCRIBE answer in few short rows of their own).
bool Umschliessbar(const TKonsolenLesung& l, TSqlDialect d) {
    for (const TKonsolenWort& w : l.Woerter) {
        if (w.Art == TKonsolenWort::TArt::Zeichen && w.Wert == QLatin1String("("))
            continue;
        if (w.Art != TKonsolenWort::TArt::Name)
            return false;
        return w.Wert == QLatin1String("select") || w.Wert == QLatin1String("with") || w.Wert == QLatin1String("values") ||
               (d == TSqlDialect::PostgreSQL && w.Wert == QLatin1String("table"));
    }
    return false;
}

// MariaDB reads no WITH inside brackets: a text that begins with WITH keeps its list of common tables in front,
// and only its query goes into the brackets. Where that query begins, or -1.
qsizetype NachDemWith(const TKonsolenLesung& l) {
    const QList<TKonsolenWort>& w = l.Woerter;
    const auto zeichen = [&](qsizetype i, const char* z) {
        return i < w.size() && w[i].Art == TKonsolenWort::TArt::Zeichen && w[i].Wert == QLatin1String(z);
    };
    const auto klammerEnde = [&](qsizetype i) {  // the index after the ")" that closes the "(" at i
        for (int tiefe = 0; i < w.size(); ++i) {
            if (zeichen(i, "("))
                ++tiefe;
            else if (zeichen(i, ")") && --tiefe == 0)
                return i + 1;
        }
        return qsizetype(-1);
    };
    qsizetype i = 1;
    if (i < w.size() && w[i].Art == TKonsolenWort::TArt::Name && w[i].Wert == QLatin1String("recursive"))
        ++i;
    for (;;) {
        if (i >= w.size() || (w[i].Art != TKonsolenWort::TArt::Name && w[i].Art != TKonsolenWort::TArt::ZitierterName))
            return -1;
        ++i;
        if (zeichen(i, "(") && (i = klammerEnde(i)) < 0)
            return -1;
        if (i >= w.size() || w[i].Art != TKonsolenWort::TArt::Name || w[i].Wert != QLatin1String("as"))
            return -1;
        if (!zeichen(++i, "(") || (i = klammerEnde(i)) < 0)
            return -1;
        if (!zeichen(i, ","))
            return i < w.size() ? w[i].Anfang : -1;
        ++i;
    }
}

QString PgAlias(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }
QString MyAlias(const QString& name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

// The text wrapped so the server sends no value beyond the cell limit, or nothing where it cannot be wrapped.
std::optional<TUmschlossen> Umschliessen(const QString& sql, TSqlDialect d, const TBeschreibung& b) {
    const TKonsolenLesung lesung = LiesKonsolenText(sql, d);
    if (!Umschliessbar(lesung, d))
        return std::nullopt;
    const bool pg = d == TSqlDialect::PostgreSQL;
    const int n = int(b.Namen.size());
    int lang = 0;
    for (TSpaltenArt a : b.Arten)
        lang += a != TSpaltenArt::Klein;
    TUmschlossen u;
    // a select of very many long columns gets less of each, so its row keeps within the row's budget
    u.Zeichen = int(qMin(qint64(KonsolenZellgrenze()), qMax(qint64(256), KonsolenZeilenbudget() / (4 * qMax(1, lang)))));
    // the servers' limit of a select's columns (PostgreSQL 1664): without room for the lengths, one character
    // more than the limit tells a cut value
    const bool laengen = n + lang <= 1600;
    const int zeichen = laengen ? u.Zeichen : u.Zeichen + 1;
    const QString k = QStringLiteral("rv_konsole_k");
    QStringList spalten, liste;
    for (int i = 0; i < n; ++i) {
        const QString s = k + QStringLiteral(".k%1").arg(i + 1);
        spalten << QStringLiteral("k%1").arg(i + 1);
        const QString alias = pg ? PgAlias(b.Namen[i]) : MyAlias(b.Namen[i]);
        TAbbildung a;
        a.Art = b.Arten[i];
        a.Wert = int(liste.size());
        QString laenge;
        switch (a.Art) {
        case TSpaltenArt::Klein:
            liste << s + QStringLiteral(" AS ") + alias;
            break;
        case TSpaltenArt::Text:
            liste << (pg ? QStringLiteral("pg_catalog.left(%1::pg_catalog.text, %2) AS %3") : QStringLiteral("LEFT(%1, %2) AS %3"))
                             .arg(s)
                             .arg(zeichen)
                             .arg(alias);
            laenge = pg ? QStringLiteral("pg_catalog.length(%1::pg_catalog.text)") : QStringLiteral("CHAR_LENGTH(%1)");
            break;
        case TSpaltenArt::Bytes:
            liste << (pg ? QStringLiteral("pg_catalog.substring(%1, 1, %2) AS %3") : QStringLiteral("LEFT(%1, %2) AS %3")).arg(s).arg(zeichen).arg(alias);
            laenge = pg ? QStringLiteral("pg_catalog.octet_length(%1)") : QStringLiteral("LENGTH(%1)");
            break;
        case TSpaltenArt::Dezimal:
            // a decimal keeps its type while it is short; one of more digits than the limit comes as its length
            liste << QStringLiteral("CASE WHEN pg_catalog.length(%1::pg_catalog.text) OPERATOR(pg_catalog.<=) %2 THEN %1 END AS %3")
                         .arg(s)
                         .arg(u.Zeichen)
                         .arg(alias);
            laenge = QStringLiteral("pg_catalog.length(%1::pg_catalog.text)").arg(s);
            break;
        }
        if (a.Art != TSpaltenArt::Klein && laengen) {
            a.Laenge = int(liste.size());
            liste << (a.Art == TSpaltenArt::Dezimal ? laenge : laenge.arg(s)) + QStringLiteral(" AS rv_laenge_%1").arg(i + 1);
        }
        u.Spalten << a;
    }
    const QString zeilen = QString::number(qint64(KonsolenZeilengrenze()) + 1);
    if (pg) {
        u.Sql = QStringLiteral("SELECT %1 FROM (\n%2\n) AS %3(%4) LIMIT %5")
                    .arg(liste.join(QStringLiteral(", ")), sql, k, spalten.join(QStringLiteral(", ")), zeilen);
        return u;
    }
    // MariaDB: the rows up to the limit too; the query in brackets with its LIMIT keeps its order
    const QString rest = QStringLiteral(" AS ((\n%1\n) LIMIT %2)\nSELECT %3 FROM %4");
    const QString cte = k + QLatin1Char('(') + spalten.join(QStringLiteral(", ")) + QLatin1Char(')');
    const bool mitWith = !lesung.Woerter.isEmpty() && lesung.Woerter.first().Art == TKonsolenWort::TArt::Name &&
                         lesung.Woerter.first().Wert == QLatin1String("with");
    if (!mitWith) {
        u.Sql = QStringLiteral("WITH ") + cte + rest.arg(sql, zeilen, liste.join(QStringLiteral(", ")), k);
        return u;
    }
    const qsizetype anfrage = NachDemWith(lesung);
    if (anfrage < 0)
        return std::nullopt;
    u.Sql = sql.left(anfrage).trimmed() + QStringLiteral(",\n") + cte + rest.arg(sql.mid(anfrage), zeilen, liste.join(QStringLiteral(", ")), k);
    return u;
}

// The rows of `sql` on a server's console connection, as many as the limits let in. A statement broken off is
// cancelled on the server: PostgreSQL's reader cancels it as it ends, MariaDB's is ended by KILL QUERY.
TKonsolenZeilen LiesServerZeilen(const QSqlDatabase& konsole, const QString& sql) {
    const TSqlDialect d = DialectOf(konsole);
    const std::optional<TBeschreibung> beschreibung = d == TSqlDialect::PostgreSQL ? PgBeschreibung(konsole) : MariaBeschreibung(konsole, sql);
    const std::optional<TUmschlossen> u = beschreibung ? Umschliessen(sql, d, *beschreibung) : std::nullopt;
    TKonsolenZeilen z;
    TZeilenLeser leser(konsole, u ? u->Sql : sql, TZeilenLeser::TParameter::Keine);
    leser.Ausfuehren();
    qint64 bytes = 0;
    const int zeilen = KonsolenZeilengrenze();
    const qint64 maxBytes = KonsolenBytegrenze();
    const int spalten = u ? int(u->Spalten.size()) : -1;
    while (leser.Naechste()) {
        if (qsizetype(z.Zeilen.size()) >= zeilen || bytes >= maxBytes) {
            z.Ende = TKonsolenEnde::Grenze;
            break;
        }
        const int n = spalten >= 0 ? spalten : leser.Spalten();
        // what the row takes as the server sent it: beyond the row's budget the reading ends
        qint64 roh = 48;
        for (int i = 0; i < leser.Spalten(); ++i)
            roh += 32 + (leser.Art(i) == TZeilenLeser::TArt::Text ? 2 * leser.Utf8(i).size() : 0);
        if (roh > KonsolenZeilenbudget()) {
            z.Ende = TKonsolenEnde::Zeile;
            break;
        }
        QVariantList zeile;
        zeile.reserve(n);
        qint64 groesse = 48;
        for (int i = 0; i < n; ++i) {
            const TAbbildung a = u ? u->Spalten[i] : TAbbildung{i, -1, TSpaltenArt::Klein};
            QVariant wert = leser.Art(a.Wert) == TZeilenLeser::TArt::Null ? QVariant() : leser.Wert(a.Wert);
            if (a.Art != TSpaltenArt::Klein) {
                const bool ohneLaenge = a.Laenge < 0;
                const qint64 laenge = ohneLaenge ? -1 : leser.Art(a.Laenge) == TZeilenLeser::TArt::Null ? 0 : leser.Ganz(a.Laenge);
                const qint64 gelesen = wert.typeId() == QMetaType::QByteArray ? wert.toByteArray().size() : wert.toString().size();
                if (laenge > u->Zeichen || (ohneLaenge && gelesen > u->Zeichen)) {
                    TGekuerzterWert g;
                    g.Anfang = wert.typeId() == QMetaType::QByteArray ? QVariant(wert.toByteArray().left(u->Zeichen))
                               : wert.isNull()                            ? QVariant(QString())
                                                                          : QVariant(wert.toString().left(u->Zeichen));
                    g.Laenge = laenge;
                    wert = QVariant::fromValue(g);
                    z.WerteGekuerzt = true;
                }
            }
            groesse += Groesse(wert);
            zeile << std::move(wert);
        }
        bytes += groesse;
        z.Zeilen.push_back(std::move(zeile));
    }
    if (u)
        z.Felder = beschreibung->Namen;
    else
        for (int i = 0; i < leser.Spalten(); ++i)
            z.Felder << leser.Spaltenname(i);
    if (z.Ende != TKonsolenEnde::Fertig && d == TSqlDialect::MySQL)
        MariaAbbrechen(konsole);
    return z;
}

// ---- SQLite: the helper program reads ----

QString LeserPfad() {
    static const QString name = QStringLiteral("konsolenleser");
    if (const QString gesetzt = qEnvironmentVariable("RV_KONSOLENLESER"); !gesetzt.isEmpty() && QFileInfo(gesetzt).isExecutable())
        return gesetzt;
    const QString neben = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(neben).isExecutable())
        return neben;
    throw EDatenbankFehler(QStringLiteral("Das Hilfsprogramm der SQL-Konsole \"%1\" fehlt neben dem Programm (%2).")
                               .arg(name, QDir::toNativeSeparators(neben)));
}

// The helper's output as it arrives: records taken off its front as soon as they are whole.
class TLeserAntwort {
public:
    explicit TLeserAntwort(int zelle) : m_zelle(zelle) {}
    // False once an end or an error was read (or the output is broken); the rows read stay in `z`.
    bool Nimm(const QByteArray& stueck, TKonsolenZeilen& z) {
        m_puffer += stueck;
        for (;;) {
            m_pos = 0;
            if (!m_kopf) {
                if (m_puffer.size() < 4)
                    return true;
                if (!m_puffer.startsWith("RVK1"))
                    return Kaputt();
                m_kopf = true;
                m_puffer.remove(0, 4);
            }
            if (m_puffer.isEmpty())
                return true;
            const char art = m_puffer[0];
            m_pos = 1;
            std::optional<bool> weiter;
            switch (art) {
            case 'S': weiter = Spalten(z); break;
            case 'R': weiter = Zeile(z); break;
            case 'E': weiter = Fehler(); break;
            case 'F': weiter = Ende(z); break;
            default: return Kaputt();
            }
            if (!weiter)
                return true;  // not whole yet
            m_puffer.remove(0, m_pos);
            if (!*weiter)
                return false;
        }
    }
    bool Beendet() const { return m_beendet; }
    const std::optional<QPair<int, QString>>& Meldung() const { return m_fehler; }
    bool IstKaputt() const { return m_kaputt; }

private:
    template <typename T>
    bool Lies(T& wert) {
        if (m_puffer.size() - m_pos < qsizetype(sizeof(T)))
            return false;
        std::memcpy(&wert, m_puffer.constData() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }
    bool LiesBytes(QByteArrayView& b, quint32 grenze) {
        quint32 n = 0;
        if (!Lies(n))
            return false;
        if (n > grenze) {
            m_kaputt = true;  // more than was asked for: the output is not the helper's
            return false;
        }
        if (m_puffer.size() - m_pos < qsizetype(n))
            return false;
        b = QByteArrayView(m_puffer.constData() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool Kaputt() {
        m_kaputt = true;
        return false;
    }
    std::optional<bool> Spalten(TKonsolenZeilen& z) {
        quint32 n = 0;
        if (!Lies(n))
            return std::nullopt;
        QStringList namen;
        for (quint32 i = 0; i < n; ++i) {
            QByteArrayView name;
            if (!LiesBytes(name, 1 << 20))
                return m_kaputt ? std::optional<bool>(false) : std::nullopt;
            namen << QString::fromUtf8(name);
        }
        z.Felder = namen;
        return true;
    }
    std::optional<bool> Zeile(TKonsolenZeilen& z) {
        QVariantList zeile;
        zeile.reserve(z.Felder.size());
        const quint32 grenze = quint32(m_zelle) * 4;
        for (qsizetype i = 0; i < z.Felder.size(); ++i) {
            char art = 0;
            if (!Lies(art))
                return std::nullopt;
            switch (art) {
            case 0: zeile << QVariant(QMetaType::fromType<QString>()); break;
            case 1: {
                qint64 w = 0;
                if (!Lies(w))
                    return std::nullopt;
                zeile << QVariant(qlonglong(w));
                break;
            }
            case 2: {
                double w = 0;
                if (!Lies(w))
                    return std::nullopt;
                zeile << QVariant(w);
                break;
            }
            case 3: case 4: case 5: case 6: {
                quint64 laenge = 0;
                if (art >= 5 && !Lies(laenge))
                    return std::nullopt;
                QByteArrayView b;
                if (!LiesBytes(b, grenze))
                    return m_kaputt ? std::optional<bool>(false) : std::nullopt;
                const QVariant wert = art == 3 || art == 5 ? QVariant(QString::fromUtf8(b)) : QVariant(b.toByteArray());
                if (art <= 4) {
                    zeile << wert;
                    break;
                }
                TGekuerzterWert g;
                g.Anfang = wert;
                g.Laenge = qint64(laenge);
                zeile << QVariant::fromValue(g);
                z.WerteGekuerzt = true;
                break;
            }
            default:
                return Kaputt();
            }
        }
        z.Zeilen.push_back(std::move(zeile));
        // more rows than the limit: the output is not the helper's
        return qsizetype(z.Zeilen.size()) <= qsizetype(KonsolenZeilengrenze()) ? true : Kaputt();
    }
    std::optional<bool> Fehler() {
        qint32 code = 0;
        QByteArrayView text;
        if (!Lies(code) || !LiesBytes(text, 1 << 20))
            return m_kaputt ? std::optional<bool>(false) : std::nullopt;
        m_fehler = qMakePair(int(code), QString::fromUtf8(text));
        m_beendet = true;
        return false;
    }
    std::optional<bool> Ende(TKonsolenZeilen& z) {
        quint8 warum = 0;
        if (!Lies(warum))
            return std::nullopt;
        z.Ende = static_cast<TKonsolenEnde>(warum);
        m_beendet = true;
        return false;
    }

    QByteArray m_puffer;
    qsizetype m_pos = 0;
    int m_zelle;
    bool m_kopf = false;
    bool m_beendet = false;
    bool m_kaputt = false;
    std::optional<QPair<int, QString>> m_fehler;
};

TKonsolenZeilen LiesSqliteZeilen(const QSqlDatabase& haupt, const QString& sql) {
    const QString datei = QFileInfo(haupt.databaseName()).absoluteFilePath();
    QProcess leser;
    leser.setProcessChannelMode(QProcess::SeparateChannels);
    leser.setStandardErrorFile(QProcess::nullDevice());
    const int zelle = KonsolenZellgrenze();
    leser.start(LeserPfad(), {QFile::decodeName(QFile::encodeName(datei)), QString::number(KonsolenZeilengrenze()),
                              QString::number(KonsolenBytegrenze()), QString::number(zelle), QString::number(KonsolenZeilenbudget()),
                              QString::number(KonsolenZeitgrenzeMs()), QString::number(kLeserSpeicherMb)});
    if (!leser.waitForStarted(10000))
        throw EDatenbankFehler(QStringLiteral("Das Hilfsprogramm der SQL-Konsole startet nicht: ") + leser.errorString());
    leser.write(sql.toUtf8());
    leser.closeWriteChannel();
    TKonsolenZeilen z;
    TLeserAntwort antwort(zelle);
    // its own time limit ends the select; the program waits a little longer for it, then ends it
    QDeadlineTimer frist(qint64(KonsolenZeitgrenzeMs()) + 10000);
    bool weiter = true;
    while (weiter && !frist.hasExpired()) {
        if (leser.bytesAvailable() == 0 && !leser.waitForReadyRead(100)) {
            if (leser.state() == QProcess::NotRunning && leser.bytesAvailable() == 0)
                break;
            continue;
        }
        weiter = antwort.Nimm(leser.readAll(), z);
    }
    if (leser.state() != QProcess::NotRunning) {
        leser.kill();
        leser.waitForFinished(5000);
    }
    if (antwort.Meldung())
        ThrowDatenbankFehler(QSqlError(QStringLiteral("Abfrage fehlgeschlagen"), antwort.Meldung()->second, QSqlError::StatementError,
                                       QString::number(antwort.Meldung()->first)),
                             QStringLiteral("Abfrage fehlgeschlagen"));
    if (antwort.IstKaputt())
        throw EDatenbankFehler(QStringLiteral("Das Hilfsprogramm der SQL-Konsole hat unlesbar geantwortet."));
    if (!antwort.Beendet()) {
        if (frist.hasExpired())
            throw EDatenbankFehler(QStringLiteral("interrupted"));
        // ended by the memory it may take (or a crash): the rows are not shown half
        throw ETestException(kKonsoleSpeicher.arg(kLeserSpeicherMb));
    }
    return z;
}

// Whether the error `e` that ended a reading after `ms` is the console's time limit: the servers' own words for
// it, or an end at the limit (a server speaking another language, a lock wait cut at the same time).
bool IstZeitgrenze(const EDatenbankFehler& e, qint64 ms) {
    const QString text = e.Message();
    return ms >= KonsolenZeitgrenzeMs() * 9 / 10 || text.contains(QLatin1String("statement timeout"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("max_statement_time"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("interrupted"), Qt::CaseInsensitive);
}

// SQLite's "out of memory" or "string or blob too big" in the helper: the select asks for more than the console
// gives it.
bool IstSpeichergrenze(const EDatenbankFehler& e) {
    const QString text = e.Message();
    return text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("string or blob too big"), Qt::CaseInsensitive);
}

QString Hinweis(const TKonsolenZeilen& z) {
    const QString n = Tausender(qint64(z.Zeilen.size()));
    QString hinweis;
    switch (z.Ende) {
    case TKonsolenEnde::Fertig: break;
    case TKonsolenEnde::Grenze: hinweis = kKonsoleErsteZeilen.arg(n); break;
    case TKonsolenEnde::Zeile: hinweis = kKonsoleZeileZuGross.arg(KonsolenZeilenbudget() >> 20).arg(n); break;
    case TKonsolenEnde::Schreiber: hinweis = kKonsoleKasseSpeichert.arg(n); break;
    }
    if (z.WerteGekuerzt)
        hinweis += (hinweis.isEmpty() ? QString() : QStringLiteral(" ")) + kKonsoleWerteGekuerzt.arg(Tausender(KonsolenZellgrenze()));
    return hinweis;
}

} // namespace

TKonsolenErgebnis OeffneKonsolenAbfrage(TDataSet& ds, const QString& sql, const QSqlDatabase& haupt) {
    TypAnmelden();
    ds.Close();
    // The data set lets go of the last console connection before it is replaced.
    ds.SetDatabase(haupt);
    QSqlDatabase konsole = OeffneKonsolenVerbindung(haupt);
    ds.SetDatabase(konsole);
    ds.SetUpdateDatabase(haupt);
    ds.SetSQL(sql);
    // The rows are in memory once they are read: the connection ends then, and with it its transaction and
    // every lock of its session (an advisory or named lock a text took past the word check), so the console
    // window that shows the result holds nothing another workstation waits for. The data set keeps the closed
    // connection, on which nothing runs again.
    struct TSchliessen {
        QSqlDatabase& Db;
        ~TSchliessen() { Db.close(); }
    } schliessen{konsole};
    QElapsedTimer uhr;
    uhr.start();
    try {
        TKonsolenZeilen z;
        if (DialectOf(konsole) == TSqlDialect::SQLite) {
            SqliteNurLesend(konsole, sql);
            konsole.close();  // the helper reads; the guarded connection has checked the text
            z = LiesSqliteZeilen(haupt, sql);
        } else {
            if (DialectOf(konsole) == TSqlDialect::PostgreSQL)
                PostgresEineAnweisung(konsole, sql);
            z = LiesServerZeilen(konsole, sql);
        }
        TKonsolenErgebnis e;
        e.Abgeschnitten = z.Ende != TKonsolenEnde::Fertig;
        e.WerteGekuerzt = z.WerteGekuerzt;
        e.Hinweis = Hinweis(z);
        ds.OpenRows(z.Felder, std::move(z.Zeilen));
        return e;
    } catch (const EDatenbankFehler& e) {
        if (const TGeheimeSpalten* g = VerweigerteGeheimnisse(e.Message())) {
            WriteProtokoll(ProtokollText(QStringLiteral("SQL Abfrage verweigert (geheime Spalten von %1)").arg(g->Tabelle)));
            throw ETestException(kKonsoleGeheim.arg(QStringLiteral("%1 (%2)").arg(g->Tabelle, g->Spalten.join(QStringLiteral(", ")))));
        }
        if (IstSpeichergrenze(e)) {
            WriteProtokoll(ProtokollText(QStringLiteral("SQL Abfrage abgebrochen (Speichergrenze)")));
            throw ETestException(kKonsoleSpeicher.arg(kLeserSpeicherMb));
        }
        if (IstZeitgrenze(e, uhr.elapsed())) {
            WriteProtokoll(ProtokollText(QStringLiteral("SQL Abfrage abgebrochen (Zeitgrenze)")));
            throw ETestException(kKonsoleZeit.arg(QLocale(QLocale::German).toString(KonsolenZeitgrenzeMs() / 1000.0, 'g', 3)));
        }
        throw;
    }
}

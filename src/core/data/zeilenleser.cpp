#include "core/data/zeilenleser.h"

#include "core/data/query.h"
#include "core/data/sqlitehandle.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <functional>
#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>
#include <vector>

namespace {

[[noreturn]] void SqliteFehler(sqlite3* db, const QString& was) {
    ThrowDatenbankFehler(QSqlError(was, QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                   QString::number(sqlite3_extended_errcode(db))),
                         was);
}

} // namespace


// ---- The servers' own client libraries ------------------------------------------------------------------------

// What a server's column is, as far as the values' types go.
enum class TServerTyp { Ganz, Zahl, Text, Datum, Zeit, Wahr, Bytes };

class TZeilenLeser::TServer {
public:
    virtual ~TServer() = default;
    void Binden(const QString& name, const QVariant& wert) {
        for (qsizetype i = 0; i < m_namen.size(); ++i)
            if (m_namen[i] == name)
                m_werte[static_cast<size_t>(i)] = wert;
    }
    virtual void Ausfuehren() = 0;
    virtual bool Naechste() = 0;
    int Spalten() const { return static_cast<int>(m_typen.size()); }
    QString Spaltenname(int spalte) const { return m_spaltennamen.value(spalte); }
    virtual bool Null(int spalte) const = 0;
    // The text the server sent for the column of the current row.
    virtual QByteArrayView Roh(int spalte) const = 0;
    TServerTyp Typ(int spalte) const { return m_typen[static_cast<size_t>(spalte)]; }
    virtual QByteArray Bytes(int spalte) const { return Roh(spalte).toByteArray(); }
    // A date or time column converted once for as long as its text stays the same: the lines of a closing all
    // carry its date.
    QVariant Zeitwert(int spalte, const std::function<QVariant(QByteArrayView)>& umwandeln) const {
        if (m_zeiten.size() < m_typen.size())
            m_zeiten.resize(m_typen.size());
        auto& [text, wert] = m_zeiten[static_cast<size_t>(spalte)];
        const QByteArrayView roh = Roh(spalte);
        if (!wert.isValid() || roh != text) {
            text = roh.toByteArray();
            wert = umwandeln(roh);
        }
        return wert;
    }

protected:
    // `sql` with its parameters (":pfirma") replaced by what `platzhalter` makes of their place (0, 1, ...);
    // a name used twice is one parameter. Quoted texts are left alone, and so is PostgreSQL's cast "::".
    QByteArray Parameter(const QString& sql, const std::function<QString(int)>& platzhalter) {
        QString out;
        out.reserve(sql.size());
        QChar quote;
        for (qsizetype i = 0; i < sql.size(); ++i) {
            const QChar c = sql[i];
            if (!quote.isNull()) {
                out += c;
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                quote = c;
                out += c;
                continue;
            }
            const bool name = c == QLatin1Char(':') && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
                              (i == 0 || sql[i - 1] != QLatin1Char(':'));
            if (!name) {
                out += c;
                continue;
            }
            qsizetype ende = i + 1;
            while (ende < sql.size() && (sql[ende].isLetterOrNumber() || sql[ende] == QLatin1Char('_')))
                ++ende;
            const QString n = sql.mid(i + 1, ende - i - 1);
            qsizetype nr = m_namen.indexOf(n);
            if (nr < 0) {
                nr = m_namen.size();
                m_namen << n;
            }
            out += platzhalter(static_cast<int>(nr));
            i = ende - 1;
        }
        m_werte.resize(static_cast<size_t>(m_namen.size()));
        return out.toUtf8();
    }
    // A parameter's value as the server reads it in text (null: a null QByteArray). Dates and times are the
    // wall-clock text the columns keep.
    static QByteArray Text(const QVariant& v) {
        if (!v.isValid() || v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        case QMetaType::Bool:
            return v.toBool() ? "1" : "0";
        case QMetaType::Double:
        case QMetaType::Float:
            return QByteArray::number(v.toDouble(), 'g', 17);
        default:
            return v.toString().toUtf8();
        }
    }

    QStringList m_namen;
    std::vector<QVariant> m_werte;
    QStringList m_spaltennamen;
    std::vector<TServerTyp> m_typen;
    mutable std::vector<std::pair<QByteArray, QVariant>> m_zeiten;
};

namespace {

[[noreturn]] void ServerFehler(const QString& text, const QString& was) {
    ThrowDatenbankFehler(QSqlError(was, text.trimmed(), QSqlError::StatementError), was);
}

// ---- PostgreSQL: libpq, text form, single-row mode.
class TPgLeser : public TZeilenLeser::TServer {
public:
    TPgLeser(PGconn* c, const QString& sql, bool parameter) : m_c(c) {
        m_sql = parameter ? Parameter(sql, [](int nr) { return QStringLiteral("$%1").arg(nr + 1); }) : sql.toUtf8();
    }
    ~TPgLeser() override { Beenden(); }

    void Ausfuehren() override {
        Beenden();
        std::vector<QByteArray> texte;
        std::vector<const char*> werte;
        for (const QVariant& v : m_werte)
            texte.push_back(Text(v));
        for (const QByteArray& t : texte)
            werte.push_back(t.isNull() ? nullptr : t.constData());
        OhneJit();
        if (!PQsendQueryParams(m_c, m_sql.constData(), static_cast<int>(werte.size()), nullptr, werte.data(), nullptr, nullptr, 0)) {
            const QString fehler = QString::fromUtf8(PQerrorMessage(m_c));
            JitZurueck();
            ServerFehler(fehler, QStringLiteral("Abfrage fehlgeschlagen"));
        }
        m_laeuft = true;
        PQsetSingleRowMode(m_c);
    }
    bool Naechste() override {
        Freigeben();
        if (!m_laeuft)
            return false;
        m_r = PQgetResult(m_c);
        if (!m_r) {
            m_laeuft = false;
            JitZurueck();
            return false;
        }
        const ExecStatusType st = PQresultStatus(m_r);
        if (m_typen.empty() && (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK))
            Spaltenlesen();
        if (st == PGRES_SINGLE_TUPLE)
            return true;
        const QString fehler = st == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(m_r));
        Beenden();
        if (!fehler.isEmpty())
            ServerFehler(fehler, QStringLiteral("Abfrage fehlgeschlagen"));
        return false;
    }
    bool Null(int spalte) const override { return PQgetisnull(m_r, 0, spalte); }
    QByteArrayView Roh(int spalte) const override { return QByteArrayView(PQgetvalue(m_r, 0, spalte), PQgetlength(m_r, 0, spalte)); }
    QByteArray Bytes(int spalte) const override {
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_r, 0, spalte)), &n);
        const QByteArray r(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return r;
    }

private:
    void Spaltenlesen() {
        for (int i = 0; i < PQnfields(m_r); ++i) {
            m_spaltennamen << QString::fromUtf8(PQfname(m_r, i));
            switch (PQftype(m_r, i)) {
            case 20: case 21: case 23: case 26: m_typen.push_back(TServerTyp::Ganz); break;
            case 700: case 701: case 1700: m_typen.push_back(TServerTyp::Zahl); break;
            case 16: m_typen.push_back(TServerTyp::Wahr); break;
            case 17: m_typen.push_back(TServerTyp::Bytes); break;
            case 1082: m_typen.push_back(TServerTyp::Datum); break;
            case 1114: case 1184: m_typen.push_back(TServerTyp::Zeit); break;
            default: m_typen.push_back(TServerTyp::Text); break;
            }
        }
    }
    void Freigeben() {
        if (m_r)
            PQclear(m_r);
        m_r = nullptr;
    }
    // A reading streams its rows once: compiling its expressions (the server's JIT, which it starts by the
    // plan's cost, so for a year of lines) costs more than it saves. Off while it runs: for its transaction
    // where one is open, else for the session until the reading ends, which sets back what was there.
    void OhneJit() {
        const bool transaktion = PQtransactionStatus(m_c) == PQTRANS_INTRANS;
        PGresult* r = PQexec(m_c, transaktion ? "select current_setting('jit', true), set_config('jit', 'off', true)"
                                              : "select current_setting('jit', true), set_config('jit', 'off', false)");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0) && !transaktion)
            m_jitVorher = QByteArray(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    void JitZurueck() {
        if (m_jitVorher.isEmpty() || PQtransactionStatus(m_c) != PQTRANS_IDLE)
            return;
        const char* wert[1] = {m_jitVorher.constData()};
        PQclear(PQexecParams(m_c, "select set_config('jit', $1, false)", 1, nullptr, wert, nullptr, nullptr, 0));
        m_jitVorher.clear();
    }
    // A reading given up before its end is cancelled, and its results are taken, so the connection is free
    // for the next statement.
    void Beenden() {
        Freigeben();
        if (!m_laeuft)
            return;
        if (PGcancel* c = PQgetCancel(m_c)) {
            char puffer[256];
            PQcancel(c, puffer, sizeof puffer);
            PQfreeCancel(c);
        }
        while (PGresult* r = PQgetResult(m_c))
            PQclear(r);
        m_laeuft = false;
        JitZurueck();
    }

    PGconn* m_c;
    QByteArray m_sql;
    QByteArray m_jitVorher;  // the session's setting while a reading outside a transaction runs
    PGresult* m_r = nullptr;
    bool m_laeuft = false;
};

// ---- MariaDB: the C client's text protocol, the rows taken as they come.
class TMyLeser : public TZeilenLeser::TServer {
public:
    TMyLeser(MYSQL* c, const QString& sql, bool parameter) : m_c(c) {
        m_sql = parameter ? Parameter(sql, [](int nr) { return QStringLiteral("\x01%1\x02").arg(nr); }) : sql.toUtf8();
        m_roh = !parameter;
    }
    ~TMyLeser() override { Beenden(); }

    void Ausfuehren() override {
        Beenden();
        // The values go into the statement as literals, each escaped by the client for the connection's
        // character set.
        QByteArray text = m_roh ? m_sql : QByteArray();
        if (!m_roh)
            text.reserve(m_sql.size() + 64);
        for (qsizetype i = 0; i < m_sql.size() && !m_roh; ++i) {
            if (m_sql[i] != '\x01') {
                text += m_sql[i];
                continue;
            }
            const qsizetype ende = m_sql.indexOf('\x02', i);
            const QByteArray wert = Text(m_werte[static_cast<size_t>(m_sql.mid(i + 1, ende - i - 1).toInt())]);
            if (wert.isNull()) {
                text += "NULL";
            } else {
                QByteArray puffer(wert.size() * 2 + 1, Qt::Uninitialized);
                const unsigned long n = mysql_real_escape_string(m_c, puffer.data(), wert.constData(), static_cast<unsigned long>(wert.size()));
                text += '\'';
                text += QByteArrayView(puffer.constData(), static_cast<qsizetype>(n));
                text += '\'';
            }
            i = ende;
        }
        if (mysql_real_query(m_c, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            ServerFehler(QString::fromUtf8(mysql_error(m_c)), QStringLiteral("Abfrage fehlgeschlagen"));
        m_res = mysql_use_result(m_c);
        if (!m_res)
            ServerFehler(QString::fromUtf8(mysql_error(m_c)), QStringLiteral("Abfrage fehlgeschlagen"));
        if (m_typen.empty()) {
            const unsigned int n = mysql_num_fields(m_res);
            const MYSQL_FIELD* f = mysql_fetch_fields(m_res);
            for (unsigned int i = 0; i < n; ++i) {
                m_spaltennamen << QString::fromUtf8(f[i].name);
                m_typen.push_back(Typ(f[i]));
            }
        }
    }
    bool Naechste() override {
        if (!m_res)
            return false;
        m_zeile = mysql_fetch_row(m_res);
        if (m_zeile) {
            m_laengen = mysql_fetch_lengths(m_res);
            return true;
        }
        const QString fehler = mysql_errno(m_c) ? QString::fromUtf8(mysql_error(m_c)) : QString();
        Beenden();
        if (!fehler.isEmpty())
            ServerFehler(fehler, QStringLiteral("Abfrage fehlgeschlagen"));
        return false;
    }
    bool Null(int spalte) const override { return m_zeile[spalte] == nullptr; }
    QByteArrayView Roh(int spalte) const override { return QByteArrayView(m_zeile[spalte], static_cast<qsizetype>(m_laengen[spalte])); }

private:
    static TServerTyp Typ(const MYSQL_FIELD& f) {
        switch (f.type) {
        case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            return TServerTyp::Ganz;
        case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE:
            return TServerTyp::Zahl;
        case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE:
            return TServerTyp::Datum;
        case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
            return TServerTyp::Zeit;
        case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING:
            return f.charsetnr == 63 ? TServerTyp::Bytes : TServerTyp::Text;
        default:
            return TServerTyp::Text;
        }
    }
    // The rest of a result is taken before the connection runs anything else.
    void Beenden() {
        if (!m_res)
            return;
        while (mysql_fetch_row(m_res))
            ;
        mysql_free_result(m_res);
        m_res = nullptr;
        m_zeile = nullptr;
    }

    MYSQL* m_c;
    QByteArray m_sql;
    bool m_roh = false;  // the text as it stands, without parameters
    MYSQL_RES* m_res = nullptr;
    MYSQL_ROW m_zeile = nullptr;
    unsigned long* m_laengen = nullptr;
};

std::unique_ptr<TZeilenLeser::TServer> ServerLeser(const QSqlDatabase& db, const QString& sql, bool parameter) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || !h.constData())
        return nullptr;
    const TSqlDialect d = DialectOf(db);
    if (d == TSqlDialect::PostgreSQL)
        if (PGconn* c = *static_cast<PGconn* const*>(h.constData()))
            return std::make_unique<TPgLeser>(c, sql, parameter);
    if (d == TSqlDialect::MySQL)
        if (MYSQL* c = *static_cast<MYSQL* const*>(h.constData()))
            return std::make_unique<TMyLeser>(c, sql, parameter);
    return nullptr;
}

template <typename T>
T Lies(QByteArrayView t) {
    T w{};
    std::from_chars(t.data(), t.data() + t.size(), w);
    return w;
}

QDateTime ServerZeit(QByteArrayView t) {
    // "2024-03-01 12:00:00[.123456][+01]": the wall-clock time; a zone the server adds is turned into local time
    QByteArray text = t.toByteArray();
    text.replace(' ', 'T');
    const qsizetype zone = std::max(text.lastIndexOf('+'), text.indexOf('-', 19));
    if (zone >= 19) {
        QByteArray mitZone = text;
        if (mitZone.size() - zone == 3)
            mitZone += ":00";
        return QDateTime::fromString(QString::fromLatin1(mitZone), Qt::ISODateWithMs).toLocalTime();
    }
    const qsizetype punkt = text.indexOf('.');
    if (punkt > 0 && text.size() - punkt > 4)
        text.truncate(punkt + 4);
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

} // namespace

TZeilenLeser::TZeilenLeser(const QSqlDatabase& db, const QString& sql, TParameter parameter) : m_q(db) {
    if (sqlite3* h = SqliteHandle(db)) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            SqliteFehler(h, QStringLiteral("Abfrage konnte nicht vorbereitet werden"));
        }
        return;
    }
    m_server = ServerLeser(db, sql, parameter == TParameter::Benannt);
    if (m_server)
        return;
    m_q.setForwardOnly(true);
    if (!m_q.prepare(sql))
        ThrowDatenbankFehler(m_q.lastError(), QStringLiteral("Abfrage konnte nicht vorbereitet werden"));
}

TZeilenLeser::~TZeilenLeser() { sqlite3_finalize(m_stmt); }

void TZeilenLeser::Binden(const QString& name, const QVariant& wert) {
    if (m_server) {
        m_server->Binden(name, wert);
        return;
    }
    if (!m_stmt) {
        m_q.bindValue(QLatin1Char(':') + name, wert);
        return;
    }
    // A statement that was read from takes new values only once it starts over.
    sqlite3_reset(m_stmt);
    const int i = sqlite3_bind_parameter_index(m_stmt, (QStringLiteral(":") + name).toUtf8().constData());
    if (i == 0)
        return;
    const QVariant v = SqliteValue(wert);
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        SqliteFehler(sqlite3_db_handle(m_stmt), QStringLiteral("Wert konnte nicht gebunden werden"));
}

void TZeilenLeser::Ausfuehren() {
    if (m_server) {
        m_server->Ausfuehren();
        return;
    }
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        return;
    }
    if (!m_q.exec())
        ThrowDatenbankFehler(m_q.lastError(), QStringLiteral("Abfrage fehlgeschlagen"));
}

bool TZeilenLeser::Naechste() {
    if (m_server)
        return m_server->Naechste();
    if (!m_stmt) {
        if (m_q.next())
            return true;
        if (m_q.lastError().isValid())
            ThrowDatenbankFehler(m_q.lastError(), QStringLiteral("Abfrage fehlgeschlagen"));
        return false;
    }
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        SqliteFehler(sqlite3_db_handle(m_stmt), QStringLiteral("Abfrage fehlgeschlagen"));
    }
}

int TZeilenLeser::Spalten() const {
    if (m_server)
        return m_server->Spalten();
    return m_stmt ? sqlite3_column_count(m_stmt) : m_q.record().count();
}

QString TZeilenLeser::Spaltenname(int spalte) const {
    if (m_server)
        return m_server->Spaltenname(spalte);
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, spalte)) : m_q.record().fieldName(spalte);
}

QVariant TZeilenLeser::Wert(int spalte) const {
    if (m_server) {
        if (m_server->Null(spalte))
            return QVariant(QMetaType::fromType<QString>());
        const QByteArrayView t = m_server->Roh(spalte);
        switch (m_server->Typ(spalte)) {
        case TServerTyp::Ganz: return QVariant(static_cast<qlonglong>(Lies<qint64>(t)));
        case TServerTyp::Zahl: return QVariant(Lies<double>(t));
        case TServerTyp::Wahr: return QVariant(t == "t" || t == "1" || t == "true");
        case TServerTyp::Datum:
            return m_server->Zeitwert(spalte, [](QByteArrayView roh) { return QVariant(QDate::fromString(QString::fromLatin1(roh), Qt::ISODate)); });
        case TServerTyp::Zeit: return m_server->Zeitwert(spalte, [](QByteArrayView roh) { return QVariant(ServerZeit(roh)); });
        case TServerTyp::Bytes: return QVariant(m_server->Bytes(spalte));
        case TServerTyp::Text: return QVariant(QString::fromUtf8(t));
        }
    }
    if (!m_stmt)
        return m_q.value(spalte);
    switch (sqlite3_column_type(m_stmt, spalte)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, spalte)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, spalte));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, spalte)), sqlite3_column_bytes(m_stmt, spalte)));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, spalte));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, spalte)));
    }
    }
}

double TZeilenLeser::Zahl(int spalte) const {
    if (m_server && !m_server->Null(spalte)) {
        const TServerTyp t = m_server->Typ(spalte);
        if (t == TServerTyp::Ganz || t == TServerTyp::Zahl)
            return Lies<double>(m_server->Roh(spalte));
    }
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, spalte)) {
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_column_int64(m_stmt, spalte));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, spalte);
        default:
            break;
        }
    }
    return Wert(spalte).toDouble();
}

qint64 TZeilenLeser::Ganz(int spalte) const {
    if (m_server && !m_server->Null(spalte) && m_server->Typ(spalte) == TServerTyp::Ganz)
        return Lies<qint64>(m_server->Roh(spalte));
    if (m_stmt && sqlite3_column_type(m_stmt, spalte) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, spalte);
    return Wert(spalte).toLongLong();
}

TZeilenLeser::TArt TZeilenLeser::Art(int spalte) const {
    if (m_server) {
        if (m_server->Null(spalte))
            return TArt::Null;
        switch (m_server->Typ(spalte)) {
        case TServerTyp::Ganz: return TArt::Ganz;
        case TServerTyp::Text: return TArt::Text;
        default: return TArt::Anders;
        }
    }
    if (!m_stmt)
        return TArt::Anders;
    switch (sqlite3_column_type(m_stmt, spalte)) {
    case SQLITE_NULL:
        return TArt::Null;
    case SQLITE_INTEGER:
        return TArt::Ganz;
    case SQLITE_TEXT:
        return TArt::Text;
    default:
        return TArt::Anders;
    }
}

QByteArrayView TZeilenLeser::Utf8(int spalte) const {
    if (m_server)
        return m_server->Roh(spalte);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, spalte));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, spalte));
}

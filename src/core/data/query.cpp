#include "core/data/query.h"

#include "core/data/database.h"
#include "core/data/schema.h"

#include <QHash>
#include <QRegularExpression>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <unordered_map>
#include <vector>

TSqlDialect DialectOf(const QSqlDatabase& db) {
    const QString d = db.driverName();
    if (d.startsWith(QLatin1String("QPSQL")))
        return TSqlDialect::PostgreSQL;
    if (d.startsWith(QLatin1String("QMYSQL")) || d.startsWith(QLatin1String("QMARIADB")))
        return TSqlDialect::MySQL;
    return TSqlDialect::SQLite;
}

QString SqliteDateTimeText(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QVariant SqliteValue(const QVariant& value) {
    // SQLite keeps date-times as text, so they compare correctly only in one canonical form; a date is
    // the start of its day.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(SqliteDateTimeText(value.toDateTime()));
    case QMetaType::QDate:
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString))
                              : QVariant(SqliteDateTimeText(QDateTime(value.toDate(), QTime(0, 0))));
    default:
        return value;
    }
}

namespace {

// Splits at `sep` outside parentheses and quotes.
QStringList SplitTopLevel(const QString& text, QChar sep) {
    QStringList out;
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == sep && depth == 0) {
            out << text.mid(start, i - start);
            start = i + 1;
        }
    }
    out << text.mid(start);
    return out;
}

// Where the top-level "where" of an update's set list begins (or the end).
int TopLevelWhere(const QString& text) {
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('w') || c == QLatin1Char('W')) &&
                 where.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch())
            return i;
    }
    return int(text.size());
}

// The declared width of a text column, and the column's name as the schema spells it (PostgreSQL gives
// the names folded to lower case); 0 for other columns and unknown tables.
int DeclaredWidth(const QString& table, QString& column, TDatenbankTeil teil) {
    for (const TDatenbankTeil t : {teil, teil == TDatenbankTeil::Haupt ? TDatenbankTeil::Lokal : teil}) {
        for (const QString& c : SchemaColumns(table, t)) {
            if (c.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            const QString type = SchemaColumnType(table, c, t);
            if (!type.startsWith(QLatin1String("Text("), Qt::CaseInsensitive))
                return 0;
            column = c;
            return type.mid(5, type.size() - 6).toInt();
        }
    }
    return 0;
}

struct TZuordnung {
    QString param, feld;
    int breite;
};

// Which bound parameters of an insert or update go into text columns of a declared width. Statements of
// other shapes give none; the servers still refuse what does not fit.
QList<TZuordnung> Breiten(const QString& sql, TDatenbankTeil teil) {
    static const QRegularExpression insert(
        QStringLiteral("^\\s*insert\\s+into\\s+(\\w+)\\s*\\(([^()]*)\\)\\s*values\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(QStringLiteral("^\\s*update\\s+(\\w+)\\s+set\\s+(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(QStringLiteral("^:(\\w+)$"));
    QList<QPair<QString, QString>> paare;  // column, expression
    QString table;
    if (const auto m = insert.match(sql); m.hasMatch()) {
        table = m.captured(1);
        const QStringList cols = SplitTopLevel(m.captured(2), QLatin1Char(','));
        const QStringList vals = SplitTopLevel(m.captured(3), QLatin1Char(','));
        if (cols.size() != vals.size())
            return {};
        for (int i = 0; i < cols.size(); ++i)
            paare.append({cols[i].trimmed(), vals[i].trimmed()});
    } else if (const auto u = update.match(sql); u.hasMatch()) {
        table = u.captured(1);
        const QString set = u.captured(2);
        for (const QString& part : SplitTopLevel(set.left(TopLevelWhere(set)), QLatin1Char(','))) {
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq > 0)
                paare.append({part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
        }
    } else {
        return {};
    }
    QList<TZuordnung> out;
    for (auto [column, expression] : paare) {
        const auto pm = param.match(expression);
        if (!pm.hasMatch())
            continue;
        column = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
        const int breite = DeclaredWidth(table, column, teil);
        if (breite > 0)
            out.append({QLatin1Char(':') + pm.captured(1), column, breite});
    }
    return out;
}

int Zeichen(const QString& text) {
    int n = int(text.size());
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

} // namespace

namespace {
struct TVorrat {
    QString verbindung;
    // Entries are moved, never copied: two copies of a QSqlQuery share one result set, so a pooled statement
    // reused through one copy would move the cursor of the other.
    struct TEintrag {
        TEintrag(QSqlQuery q, QSqlRecord r, QStringList g)
            : query(std::move(q)), record(std::move(r)), gebunden(std::move(g)) {}
        TEintrag(TEintrag&&) noexcept = default;
        TEintrag& operator=(TEintrag&&) noexcept = default;
        QSqlQuery query;
        QSqlRecord record;
        QStringList gebunden;
    };
    using TFrei = std::unordered_map<QString, std::vector<TEintrag>>;
    TFrei frei;
    int wiederverwendet = 0;
    bool behalten = false;  // an SQLite connection: the statements outlive the store (see below)
};
thread_local TVorrat* g_vorrat = nullptr;

// On SQLite the statements of a store are kept for its connection when the store ends, and the next store on
// that connection starts with them: a till that saves receipt after receipt prepares the statements of a save
// once, not once per receipt. A kept statement is only taken while it still belongs to the connection as it
// is now: the SQLite driver finalises every statement of a connection that is closed, so one that outlived a
// close (or its connection) has no handle left and is dropped. All are dropped when the schema changed
// meanwhile (a table altered, by any connection): SQLite prepares such a statement again by itself, but the
// driver would go on reading its rows with the old columns. The servers' drivers leave their statements
// unaware of a close, so there a store's statements end with it. A connection keeps a bounded number.
constexpr std::size_t kBehalteneAnweisungen = 256;
struct TBehalten {
    TVorrat::TFrei frei;
    qint64 schema = -1;  // PRAGMA schema_version when they were kept
};
thread_local std::unordered_map<QString, TBehalten> g_behalten;  // by connection name

qint64 SchemaStand(const QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA schema_version")) && q.next() ? q.value(0).toLongLong() : -1;
}

// Whether the driver has not finalised the statement: its connection has not been closed since.
bool HatHandle(const QSqlQuery& q) {
    const QSqlResult* r = q.result();
    if (!r || !q.driver())
        return false;
    const QVariant h = r->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0 && *static_cast<void* const*>(h.constData()) != nullptr;
}

bool GehoertZu(const QSqlQuery& q, const QSqlDatabase& db) { return q.driver() == db.driver() && HatHandle(q); }
} // namespace

TAnweisungsVorrat::TAnweisungsVorrat(const QSqlDatabase& db) {
    if (g_vorrat)
        return;
    g_vorrat = new TVorrat{db.connectionName(), {}, 0};
    g_vorrat->behalten = db.isOpen() && DialectOf(db) == TSqlDialect::SQLite;
    m_eigen = true;
    const auto it = g_behalten.find(db.connectionName());
    if (it == g_behalten.end())
        return;
    TBehalten alt = std::move(it->second);
    g_behalten.erase(it);
    if (!g_vorrat->behalten || alt.schema < 0 || alt.schema != SchemaStand(db))
        return;
    for (auto& [sql, eintraege] : alt.frei)
        for (TVorrat::TEintrag& e : eintraege)
            if (GehoertZu(e.query, db))
                g_vorrat->frei[sql].push_back(std::move(e));
}

TAnweisungsVorrat::~TAnweisungsVorrat() {
    if (!m_eigen)
        return;
    if (g_vorrat->behalten) {
        std::size_t n = 0;
        for (const auto& [sql, eintraege] : g_vorrat->frei)
            n += eintraege.size();
        // What other connections kept is dropped once they were closed.
        for (auto it = g_behalten.begin(); it != g_behalten.end();) {
            bool offen = false;
            for (const auto& [sql, eintraege] : it->second.frei)
                if (!eintraege.empty()) {
                    offen = HatHandle(eintraege.front().query);
                    break;
                }
            it = offen ? std::next(it) : g_behalten.erase(it);
        }
        const QSqlDatabase db = QSqlDatabase::database(g_vorrat->verbindung, false);
        if (n <= kBehalteneAnweisungen && db.isOpen())
            g_behalten[g_vorrat->verbindung] = TBehalten{std::move(g_vorrat->frei), SchemaStand(db)};
    }
    delete g_vorrat;
    g_vorrat = nullptr;
}

int TAnweisungsVorrat::Wiederverwendet() const { return g_vorrat ? g_vorrat->wiederverwendet : 0; }

void TQuery::Zuruecklegen() {
    if (!g_vorrat || !m_prepared || m_direct || m_db.connectionName() != g_vorrat->verbindung)
        return;
    if (m_query.isActive())
        m_query.finish();
    g_vorrat->frei[m_preparedSql].emplace_back(std::move(m_query), m_record, m_bound.keys());
    m_query = QSqlQuery();
    m_prepared = false;
}

TQuery::TQuery(const QSqlDatabase& db) : m_db(db), m_query(db) {}

TQuery::TQuery(const QSqlDatabase& db, const QString& sql) : m_db(db), m_query(db), m_sql(sql) {}

TQuery::~TQuery() {
    Close();
    Zuruecklegen();
}

void TQuery::SetSQL(const QString& sql) {
    Close();
    m_sql = sql;
    m_params.clear();
}

TQuery& TQuery::Param(const QString& name, const QVariant& value) {
    if (name.startsWith(QLatin1Char(':'))) {
        m_params.insert(name, value);
        return *this;
    }
    // Save loops set the same few names again and again: look the name up before building the ":name" key.
    for (auto it = m_params.begin(); m_params.size() <= 16 && it != m_params.end(); ++it) {
        if (QStringView(it.key()).mid(1) == name) {
            it.value() = value;
            return *this;
        }
    }
    m_params.insert(QLatin1Char(':') + name, value);
    return *this;
}

QString TextZuLangMeldung(const QString& feld, int laenge, int breite) {
    return QStringLiteral("Der Text für das Feld \"%1\" ist zu lang: %2 Zeichen, erlaubt sind höchstens %3.")
        .arg(feld)
        .arg(laenge)
        .arg(breite);
}

void ThrowDatenbankFehler(const QSqlError& e, const QString& fallback) {
    if (IstSperrFehler(e))
        throw EDatenbankGesperrt(kDatenbankGesperrt);
    // A statement the program's own check could not read (insert ... select): the server's refusal in the
    // user's words.
    const QString code = e.nativeErrorCode();
    if (code == QLatin1String("22001") || code == QLatin1String("1406")) {
        static const QRegularExpression spalte(QStringLiteral("column '([^']+)'"));
        const QRegularExpressionMatch m = spalte.match(e.databaseText());
        throw ETextZuLang(m.hasMatch() ? QStringLiteral("Der Text für das Feld \"%1\" ist zu lang.").arg(m.captured(1))
                                       : QStringLiteral("Ein Text ist zu lang für sein Feld (%1).").arg(e.databaseText().trimmed()));
    }
    QString msg = e.databaseText().trimmed();
    if (msg.isEmpty())
        msg = e.text().trimmed();
    if (msg.isEmpty())
        msg = fallback;
    // SQLite: SQLITE_CONSTRAINT_UNIQUE / _PRIMARYKEY (or the plain constraint code with its text);
    // PostgreSQL: unique_violation; MariaDB: ER_DUP_ENTRY.
    if (code == QLatin1String("2067") || code == QLatin1String("1555") || code == QLatin1String("23505") ||
        code == QLatin1String("1062") ||
        (code == QLatin1String("19") && (msg.contains(QLatin1String("UNIQUE constraint failed")) ||
                                         msg.contains(QLatin1String("PRIMARY KEY")))))
        throw EDoppelterSchluessel(msg);
    throw EDatenbankFehler(msg);
}

void TQuery::Fail(const QString& what) const { ThrowDatenbankFehler(m_query.lastError(), what); }

void TQuery::Prepare() {
    if (!m_db.isOpen())
        throw EDatenbankFehler(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    const bool direct = m_params.isEmpty();
    // Save loops run one statement many times with new values: the statement stays prepared for as long
    // as its text does, and only the values are bound anew.
    if (direct || !m_prepared || m_preparedSql != m_sql) {
        Zuruecklegen();
        m_record = QSqlRecord();
        m_prepared = false;
        m_breiten.clear();
        m_direct = direct;
        QStringList altGebunden;
        std::vector<TVorrat::TEintrag>* vorrat = nullptr;
        if (g_vorrat && !m_direct && m_db.connectionName() == g_vorrat->verbindung) {
            const auto it = g_vorrat->frei.find(m_sql);
            if (it != g_vorrat->frei.end() && !it->second.empty())
                vorrat = &it->second;
        }
        if (vorrat) {
            TVorrat::TEintrag e = std::move(vorrat->back());
            vorrat->pop_back();
            m_query = std::move(e.query);
            m_record = e.record;
            altGebunden = e.gebunden;
            ++g_vorrat->wiederverwendet;
        } else {
            m_query = QSqlQuery(m_db);
            // Routines read a result row by row and write on the same connection meanwhile. PostgreSQL streams
            // a forward-only result and drops its rest when the next statement runs, so there the whole result
            // is fetched first; SQLite and MySQL keep the rows apart from later statements.
            m_query.setForwardOnly(DialectOf(m_db) != TSqlDialect::PostgreSQL);
            if (m_direct)
                return;  // PostgreSQL cannot prepare DDL; a statement without parameters runs as it stands
            if (!m_query.prepare(m_sql))
                Fail(QStringLiteral("Abfrage konnte nicht vorbereitet werden: ") + m_sql);
        }
        m_prepared = true;
        // The statement's text columns are looked up once per text, as long as it stays prepared.
        thread_local QHash<QString, QList<TZuordnung>> cache;
        const bool lokal = m_db.connectionName() == LocalDb().connectionName();
        const QString key = (lokal ? QStringLiteral("L") : QStringLiteral("H")) + m_sql;
        auto it = cache.constFind(key);
        if (it == cache.cend())
            it = cache.insert(key, Breiten(m_sql, lokal ? TDatenbankTeil::Lokal : TDatenbankTeil::Haupt));
        m_breiten.clear();
        for (const TZuordnung& z : *it)
            m_breiten.append({z.param, z.feld, z.breite});
        m_preparedSql = m_sql;
        m_sqlite = DialectOf(m_db) == TSqlDialect::SQLite;
        m_bound.clear();
        // A kept statement forgets what its earlier user bound.
        for (const QString& name : altGebunden)
            if (!m_params.contains(name))
                m_query.bindValue(name, QVariant());
    }
    // A value bound before stays bound: only what changed since the last run is bound (and converted)
    // again, so a loop whose date or firm stays the same pays for it once.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        auto b = m_bound.find(it.key());
        if (b != m_bound.end() && b.value() == it.value() && b.value().typeId() == it.value().typeId())
            continue;
        m_query.bindValue(it.key(), m_sqlite ? SqliteValue(it.value()) : it.value());
        m_bound.insert(it.key(), it.value());
    }
}

bool TQuery::Run() {
    const bool ok = m_direct ? m_query.exec(m_sql) : m_query.exec();
    SperrWartenBeendet();
    if (ok)
        return true;
    m_prepared = false;  // prepare afresh next time: a failed statement may have left the handle unusable
    return false;
}

TQuery& TQuery::Open() {
    Prepare();
    if (!Run())
        Fail(QStringLiteral("Abfrage fehlgeschlagen: ") + m_sql);
    m_empty = !m_query.next();
    m_eof = m_empty;
    return *this;
}

void TQuery::PruefeTextbreiten() const {
    for (const TBreite& b : m_breiten) {
        const auto it = m_params.constFind(b.param);
        if (it == m_params.cend() || it->typeId() != QMetaType::QString)
            continue;
        const QString text = it->toString();
        if (text.size() > b.breite && Zeichen(text) > b.breite)
            throw ETextZuLang(TextZuLangMeldung(b.feld, Zeichen(text), b.breite));
    }
}

int TQuery::ExecSQL() {
    Prepare();
    PruefeTextbreiten();
    if (!Run())
        Fail(QStringLiteral("Anweisung fehlgeschlagen: ") + m_sql);
    const int n = m_query.numRowsAffected();
    m_eof = true;
    m_empty = true;
    return n;
}

void TQuery::Next() {
    if (m_eof)
        return;
    m_eof = !m_query.next();
}

void TQuery::Close() {
    if (m_query.isActive())
        m_query.finish();
    m_eof = true;
    m_empty = true;
}

const QSqlRecord& TQuery::Record() const {
    // The columns of a prepared statement stay the same from run to run: read them once (the servers'
    // drivers build them anew on every call).
    if (m_record.isEmpty() || m_direct)
        m_record = m_query.record();
    return m_record;
}

int TQuery::IndexOf(const QString& name) const {
    // Field names compare without case: PostgreSQL folds unquoted names to lower case.
    const int i = Record().indexOf(name);
    if (i < 0)
        throw EDatenbankFehler(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return i;
}

bool TQuery::HasField(const QString& name) const { return Record().indexOf(name) >= 0; }

QVariant TQuery::Field(const QString& name) const {
    const int i = IndexOf(name);
    if (m_eof)
        throw EDatenbankFehler(QStringLiteral("Kein aktueller Datensatz für Feld '%1'").arg(name));
    return m_query.value(i);
}

bool TQuery::IsNull(const QString& name) const { return Field(name).isNull(); }
QString TQuery::AsString(const QString& name) const { return Field(name).toString(); }
int TQuery::AsInteger(const QString& name) const { return static_cast<int>(Field(name).toLongLong()); }
qint64 TQuery::AsLargeInt(const QString& name) const { return Field(name).toLongLong(); }
double TQuery::AsFloat(const QString& name) const { return Field(name).toDouble(); }

bool TQuery::AsBoolean(const QString& name) const {
    const QVariant v = Field(name);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("-1") || s == QLatin1String("t");
    }
    return v.toLongLong() != 0;
}

QDateTime DateTimeFromVariant(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        // SQLite keeps date-times as ISO text.
        QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(v.toString(), Qt::ISODate), QTime(0, 0));
        return dt;
    }
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QDateTime TQuery::AsDateTime(const QString& name) const { return DateTimeFromVariant(Field(name)); }

QDate TQuery::AsDate(const QString& name) const { return AsDateTime(name).date(); }

int TQuery::RowsAffected() const { return m_query.numRowsAffected(); }

QVariant TQuery::LastInsertId() const { return m_query.lastInsertId(); }

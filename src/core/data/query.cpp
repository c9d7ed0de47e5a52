#include "core/data/query.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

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

TQuery::TQuery(const QSqlDatabase& db) : m_db(db), m_query(db) {}

TQuery::TQuery(const QSqlDatabase& db, const QString& sql) : m_db(db), m_query(db), m_sql(sql) {}

TQuery::~TQuery() { Close(); }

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

void TQuery::Fail(const QString& what) const {
    const QSqlError e = m_query.lastError();
    QString msg = e.databaseText().trimmed();
    if (msg.isEmpty())
        msg = e.text().trimmed();
    if (msg.isEmpty())
        msg = what;
    throw EDatenbankFehler(msg);
}

void TQuery::Prepare() {
    if (!m_db.isOpen())
        throw EDatenbankFehler(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    const bool direct = m_params.isEmpty();
    // Save loops run one statement many times with new values: the statement stays prepared for as long
    // as its text does, and only the values are bound anew.
    if (direct || !m_prepared || m_preparedSql != m_sql) {
        m_query = QSqlQuery(m_db);
        m_record = QSqlRecord();
        // Routines read a result row by row and write on the same connection meanwhile. PostgreSQL streams a
        // forward-only result and drops its rest when the next statement runs, so there the whole result
        // is fetched first; SQLite and MySQL keep the rows apart from later statements.
        m_query.setForwardOnly(DialectOf(m_db) != TSqlDialect::PostgreSQL);
        m_prepared = false;
        m_direct = direct;
        if (m_direct)
            return;  // PostgreSQL cannot prepare DDL; a statement without parameters runs as it stands
        if (!m_query.prepare(m_sql))
            Fail(QStringLiteral("Abfrage konnte nicht vorbereitet werden: ") + m_sql);
        m_prepared = true;
        m_preparedSql = m_sql;
        m_sqlite = DialectOf(m_db) == TSqlDialect::SQLite;
        m_bound.clear();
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
    if (m_direct ? m_query.exec(m_sql) : m_query.exec())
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

int TQuery::ExecSQL() {
    Prepare();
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

#include "core/data/zeilenleser.h"

#include "core/data/query.h"
#include "core/data/sqlitehandle.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

[[noreturn]] void SqliteFehler(sqlite3* db, const QString& was) {
    ThrowDatenbankFehler(QSqlError(was, QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                   QString::number(sqlite3_extended_errcode(db))),
                         was);
}

} // namespace

TZeilenLeser::TZeilenLeser(const QSqlDatabase& db, const QString& sql) : m_q(db) {
    if (sqlite3* h = SqliteHandle(db)) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            SqliteFehler(h, QStringLiteral("Abfrage konnte nicht vorbereitet werden"));
        }
        return;
    }
    m_q.setForwardOnly(true);
    if (!m_q.prepare(sql))
        ThrowDatenbankFehler(m_q.lastError(), QStringLiteral("Abfrage konnte nicht vorbereitet werden"));
}

TZeilenLeser::~TZeilenLeser() { sqlite3_finalize(m_stmt); }

void TZeilenLeser::Binden(const QString& name, const QVariant& wert) {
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
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        return;
    }
    if (!m_q.exec())
        ThrowDatenbankFehler(m_q.lastError(), QStringLiteral("Abfrage fehlgeschlagen"));
}

bool TZeilenLeser::Naechste() {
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

int TZeilenLeser::Spalten() const { return m_stmt ? sqlite3_column_count(m_stmt) : m_q.record().count(); }

QString TZeilenLeser::Spaltenname(int spalte) const {
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, spalte)) : m_q.record().fieldName(spalte);
}

QVariant TZeilenLeser::Wert(int spalte) const {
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
    if (m_stmt && sqlite3_column_type(m_stmt, spalte) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, spalte);
    return Wert(spalte).toLongLong();
}

TZeilenLeser::TArt TZeilenLeser::Art(int spalte) const {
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, spalte));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, spalte));
}

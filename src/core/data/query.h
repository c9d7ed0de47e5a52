#pragma once

#include "core/exceptions.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <stdexcept>

// The SQL dialects the program speaks: the embedded database and the two servers.
enum class TSqlDialect { SQLite, PostgreSQL, MySQL };

TSqlDialect DialectOf(const QSqlDatabase& db);

// A database error, carrying the database's own message.
class EDatenbankFehler : public EFehler {
public:
    using EFehler::EFehler;
};

// Another workstation held the lock a statement needed for longer than the wait allows.
class EDatenbankGesperrt : public EDatenbankFehler {
public:
    using EDatenbankFehler::EDatenbankFehler;
};

// A text longer than the declared width of its column: refused by the program on every database, before
// the database sees it, with a German message naming the field.
class ETextZuLang : public EDatenbankFehler {
public:
    using EDatenbankFehler::EDatenbankFehler;
};
QString TextZuLangMeldung(const QString& feld, int laenge, int breite);

// A row refused because its key or unique key is held by another row already (one another workstation
// may have stored meanwhile). Carries the database's own message; callers say what was doubled.
class EDoppelterSchluessel : public EDatenbankFehler {
public:
    using EDatenbankFehler::EDatenbankFehler;
};

// Throws the error of a statement: a lock held too long as EDatenbankGesperrt with the German message, a
// violated key as EDoppelterSchluessel, anything else as EDatenbankFehler with the database's own text (or `fallback` when it has none).
[[noreturn]] void ThrowDatenbankFehler(const QSqlError& error, const QString& fallback);

// SQLite keeps date-times as text "yyyy-MM-ddTHH:mm:ss.zzz" (local time); every bound date and date-time is
// written in this one form so that comparisons and ordering in SQL stay correct. Dates are midnight.
QString SqliteDateTimeText(const QDateTime& when);
QVariant SqliteValue(const QVariant& value);
// A date-time read from any of the three databases (SQLite gives text).
QDateTime DateTimeFromVariant(const QVariant& value);

// One query on one connection: parameters bound by name as the statements write them (":pfirma"), fields
// read by name, every error thrown as EDatenbankFehler with the database's message. Closed when it goes
// out of scope, so no caller can forget it.
class TQuery {
public:
    explicit TQuery(const QSqlDatabase& db);
    TQuery(const QSqlDatabase& db, const QString& sql);
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    void SetSQL(const QString& sql);
    const QString& SQL() const { return m_sql; }

    // name with or without the colon
    TQuery& Param(const QString& name, const QVariant& value);

    // Runs a statement that returns rows and stands on the first one.
    TQuery& Open();
    // Runs a statement without a result; returns the number of rows it touched.
    int ExecSQL();

    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return m_empty; }
    void Next();
    void Close();

    bool HasField(const QString& name) const;
    QVariant Field(const QString& name) const;
    bool IsNull(const QString& name) const;
    QString AsString(const QString& name) const;
    int AsInteger(const QString& name) const;
    qint64 AsLargeInt(const QString& name) const;
    double AsFloat(const QString& name) const;
    bool AsBoolean(const QString& name) const;
    QDateTime AsDateTime(const QString& name) const;
    QDate AsDate(const QString& name) const;

    int RowsAffected() const;
    QVariant LastInsertId() const;
    QSqlQuery& Raw() { return m_query; }

private:
    void Prepare();
    void Zuruecklegen();
    bool Run();
    void Fail(const QString& what) const;
    void PruefeTextbreiten() const;
    int IndexOf(const QString& name) const;
    const QSqlRecord& Record() const;

    QSqlDatabase m_db;
    QSqlQuery m_query;
    mutable QSqlRecord m_record;  // the columns of the prepared statement, read once
    QString m_sql;
    QVariantMap m_params;
    QVariantMap m_bound;  // what the prepared statement holds bound
    bool m_eof = true;
    bool m_empty = true;
    bool m_direct = false;
    bool m_prepared = false;
    bool m_sqlite = false;
    QString m_preparedSql;
    // The bound parameters of an insert or update that go into text columns of a declared width.
    struct TBreite {
        QString param;  // ":name"
        QString feld;
        int breite = 0;
    };
    QList<TBreite> m_breiten;
};

// While it lives, the statements that TQuery objects on its connection prepared are kept when those objects
// end, and the next TQuery of the same text on that connection takes one instead of preparing anew: a save
// that runs the shared routines row by row prepares each of their statements once. Values a taken statement
// had bound and its new user does not set are bound empty. One per thread at a time (an inner one does
// nothing); the connection stays open while it lives. Meant for the span of one transaction. On SQLite its
// statements outlive it: the connection's next store starts with them (a till prepares the statements of a
// save once, not once per receipt), unless the connection was closed or the schema changed meanwhile; on the
// servers they end with it.
class TAnweisungsVorrat {
public:
    explicit TAnweisungsVorrat(const QSqlDatabase& db);
    ~TAnweisungsVorrat();
    TAnweisungsVorrat(const TAnweisungsVorrat&) = delete;
    TAnweisungsVorrat& operator=(const TAnweisungsVorrat&) = delete;
    // How many statements were taken from the store instead of being prepared.
    int Wiederverwendet() const;

private:
    bool m_eigen = false;
};

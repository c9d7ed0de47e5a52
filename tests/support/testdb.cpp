/*
 * Creates an empty database for a test on SQLite, PostgreSQL or MySQL, opens further connections
 * to it from threads or other processes, and removes it at the end. The constructor does not
 * throw: a failure leaves a reason and a connection that is not open, which the test checks before
 * it uses the database. All connections derive their names from one unique name, by which the
 * destructor finds them again. The functions at the end read SQLite query plans and plant planner
 * statistics, so that tests can check how a statement reaches its rows.
 */
#include "support/testdb.h"

#include "core/data/database.h"

#include "core/clock.h"

#include <QDir>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace {
// Connections of a test stand for workstations: a busy machine must not turn another connection's write lock
// into a failure within the driver's default five seconds, as the program's own connections wait much longer.
const QString kSqliteWarten = QStringLiteral("QSQLITE_BUSY_TIMEOUT=120000");
} // namespace

// These names are also the first process argument, which OpenFromProcessArguments compares with
// them, so they have to stay distinct.
const char* DialectName(TSqlDialect d) {
    switch (d) {
    case TSqlDialect::SQLite: return "SQLite";
    case TSqlDialect::PostgreSQL: return "PostgreSQL";
    case TSqlDialect::MySQL: return "MySQL";
    }
    return "?";
}

void PrintTo(TSqlDialect d, std::ostream* os) { *os << DialectName(d); }

std::string DialectParamName(const ::testing::TestParamInfo<TSqlDialect>& info) { return DialectName(info.param); }

// Keys become lower case, and of a repeated key the last value counts. "Host=db port=5433 x =y"
// gives host and port only: "x" has no sign and "=y" no key. A value may contain further equals
// signs but no space, as the text is split there first.
QHash<QString, QString> TTestDatabase::ParseSettings(const QString& text) {
    QHash<QString, QString> out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.insert(part.left(eq).toLower(), part.mid(eq + 1));
    }
    return out;
}

namespace {
// Gives "rvt_" and 16 hexadecimal digits. The name goes unquoted into CREATE, SET and DROP
// statements, and OpenFromProcessArguments accepts only this form, so a change here needs its
// pattern changed too.
QString UniqueName() { return QStringLiteral("rvt_") + QUuid::createUuid().toString(QUuid::Id128).left(16); }

// Only registers and configures the connection. The caller opens it and can then read the reason
// for a failure from it.
QSqlDatabase Connect(TSqlDialect dialect, const QHash<QString, QString>& s, const QString& database, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect == TSqlDialect::PostgreSQL ? QStringLiteral("QPSQL")
                                                                                  : QStringLiteral("QMYSQL"),
                                                name);
    db.setHostName(s.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
    db.setPort(s.value(QStringLiteral("port")).toInt());
    db.setUserName(s.value(QStringLiteral("user")));
    db.setPassword(s.value(QStringLiteral("password")));
    db.setDatabaseName(database);
    // As the program's own connections: an update counts the rows it found, not only those it changed.
    if (dialect == TSqlDialect::MySQL)
        db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS"));
    return db;
}

// A further connection to a test database: SQLite's file, or the schema (PostgreSQL) or database (MariaDB)
// made for the test on the server.
QSqlDatabase OpenSqlite(const QString& file, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(kSqliteWarten);
    // A failure is not reported here; the caller sees it in isOpen() and lastError() of the
    // returned connection.
    db.open();
    return db;
}

QSqlDatabase OpenServer(TSqlDialect dialect, const QHash<QString, QString>& s, const QString& schema, const QString& name) {
    // MySQL takes the test's database directly when connecting. A PostgreSQL schema lies inside
    // the database called dbname, so the connection goes there first and the schema is chosen
    // afterwards.
    QSqlDatabase db = Connect(dialect, s, dialect == TSqlDialect::MySQL ? schema : s.value(QStringLiteral("dbname")), name);
    if (db.open()) {
        // The search path belongs to the session, so each new connection has to set it again or it
        // would not find the test's tables by their plain names.
        if (dialect == TSqlDialect::PostgreSQL)
            QSqlQuery(db).exec(QStringLiteral("SET search_path TO ") + schema);
        PrepareServerSession(db);
    }
    return db;
}
} // namespace

// The file name matters for SQLite only. Without one a temporary folder is made; a file the caller
// names is left in place at the end, since m_tempDir then stays empty.
TTestDatabase::TTestDatabase(TSqlDialect dialect, const QString& sqliteFile) : m_dialect(dialect) {
    m_connName = UniqueName();
    if (dialect == TSqlDialect::SQLite) {
        QString file = sqliteFile;
        if (file.isEmpty()) {
            QTemporaryDir dir;
            // The QTemporaryDir object ends with this block, before the database is opened. The
            // folder must outlive it, so the destructor of TTestDatabase removes it instead.
            dir.setAutoRemove(false);
            m_tempDir = dir.path();
            file = m_tempDir + QStringLiteral("/test.db");
        }
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connName);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(kSqliteWarten);
        if (!m_db.open())
            m_reason = m_db.lastError().text();
        return;
    }
    const char* var = dialect == TSqlDialect::PostgreSQL ? "RV_TEST_PG" : "RV_TEST_MYSQL";
    const QString env = qEnvironmentVariable(var);
    if (env.isEmpty()) {
        m_reason = QStringLiteral("%1 is not set: no %2 server for this test").arg(QLatin1String(var), QLatin1String(DialectName(dialect)));
        return;
    }
    m_settings = ParseSettings(env);
    m_schema = UniqueName();
    const QString base = m_settings.value(QStringLiteral("dbname"));
    if (dialect == TSqlDialect::PostgreSQL) {
        m_db = Connect(dialect, m_settings, base, m_connName);
        if (!m_db.open()) {
            m_reason = m_db.lastError().text();
            return;
        }
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("CREATE SCHEMA ") + m_schema) || !q.exec(QStringLiteral("SET search_path TO ") + m_schema)) {
            m_reason = q.lastError().text();
            // Closing makes Available() false, so a test does not run in the server's default
            // schema.
            m_db.close();
        } else {
            PrepareServerSession(m_db);
        }
        return;
    }
    {
        // The database must exist before a connection can name it, so a short-lived connection to
        // the configured one creates it. The block ends this handle and its query before
        // removeDatabase, which needs every use of the connection gone.
        QSqlDatabase admin = Connect(dialect, m_settings, base, m_connName + QStringLiteral("_admin"));
        if (!admin.open()) {
            m_reason = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE ") + m_schema + QStringLiteral(" CHARACTER SET utf8mb4")))
                m_reason = q.lastError().text();
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connName + QStringLiteral("_admin"));
    // m_db is still the default, invalid connection here, so Available() is false.
    if (!m_reason.isEmpty())
        return;
    m_db = Connect(dialect, m_settings, m_schema, m_connName);
    if (!m_db.open())
        m_reason = m_db.lastError().text();
    else
        PrepareServerSession(m_db);  // strict mode, as the program's own sessions
}

QSqlDatabase TTestDatabase::OpenSecondConnection() {
    QString name;
    {
        // Worker threads may call this at the same time, so the number and the list entry are
        // taken under one lock; the slower opening happens outside it. The first further
        // connection ends in "_2" (0 + 2), the next in "_3". The list never shrinks, so no number
        // comes twice.
        QMutexLocker lock(&m_mutex);
        name = m_connName + QStringLiteral("_%1").arg(m_extraConnections.size() + 2);
        m_extraConnections << name;
    }
    if (m_dialect == TSqlDialect::SQLite)
        return OpenSqlite(m_db.databaseName(), name);
    return OpenServer(m_dialect, m_settings, m_schema, name);
}

QStringList TTestDatabase::ProcessArguments() const {
    return {QLatin1String(DialectName(m_dialect)), m_dialect == TSqlDialect::SQLite ? m_db.databaseName() : m_schema};
}

QSqlDatabase TTestDatabase::OpenFromProcessArguments(const QStringList& args, const QString& connectionName) {
    // value() gives an empty string for a missing argument, which for a server then fails the
    // pattern below and yields an invalid connection.
    const QString dialekt = args.value(0), ziel = args.value(1);
    if (dialekt == QLatin1String(DialectName(TSqlDialect::SQLite)))
        return OpenSqlite(ziel, connectionName);
    // Only a name this class made goes into the statement that chooses the schema.
    if (!QRegularExpression(QStringLiteral("^rvt_[0-9a-f]+$")).match(ziel).hasMatch())
        return QSqlDatabase();
    // Any name other than those of SQLite and PostgreSQL is taken as MySQL.
    const TSqlDialect d = dialekt == QLatin1String(DialectName(TSqlDialect::PostgreSQL)) ? TSqlDialect::PostgreSQL : TSqlDialect::MySQL;
    return OpenServer(d, ParseSettings(qEnvironmentVariable(d == TSqlDialect::PostgreSQL ? "RV_TEST_PG" : "RV_TEST_MYSQL")), ziel,
                      connectionName);
}

// The order matters: the other connections close first, because an open transaction on one of them
// could hold locks the DROP waits for. The test's own connection then drops the schema or database
// and goes last.
TTestDatabase::~TTestDatabase() {
    for (const QString& n : m_extraConnections) {
        if (!QSqlDatabase::contains(n))
            continue;  // a worker thread removed its own
        // The false keeps Qt from opening a closed connection again just to close it.
        QSqlDatabase::database(n, false).close();
        QSqlDatabase::removeDatabase(n);
    }
    // The program opens connections of its own beside the test's and names them after it (the TSE journal's):
    // they end with the test, or a test program run as one process would hold one open per test it ran and a
    // shared server would run out of connections.
    for (const QString& n : QSqlDatabase::connectionNames()) {
        if (!n.startsWith(m_connName + QLatin1Char('_')) || m_extraConnections.contains(n))
            continue;
        {
            // The inner block ends this handle before removeDatabase is called for its name.
            QSqlDatabase db = QSqlDatabase::database(n, false);
            if (!db.isValid())
                continue;  // another thread's
            db.close();
        }
        QSqlDatabase::removeDatabase(n);
    }
    // SQLite has no schema name and skips this, as does a server connection that never opened.
    if (m_db.isOpen() && !m_schema.isEmpty()) {
        QSqlQuery q(m_db);
        if (m_dialect == TSqlDialect::PostgreSQL)
            q.exec(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
        else
            q.exec(QStringLiteral("DROP DATABASE ") + m_schema);
    }
    m_db.close();
    // The member is a handle too: it has to let go of the connection before the name can be
    // removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connName);
    if (!m_tempDir.isEmpty())
        QDir(m_tempDir).removeRecursively();
}

// The statement itself is not run. SQLite answers with one row per step, whose "detail" column
// holds the readable text.
QStringList SqlitePlan(const QSqlDatabase& db, const QString& sql, const QVariantMap& params) {
    TQuery q(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.Param(it.key(), it.value());
    QStringList out;
    for (q.Open(); !q.Eof(); q.Next())
        out << q.AsString(QStringLiteral("detail"));
    return out;
}

// For "Artikelstamm" the step "SCAN Artikelstamm" is returned, while "SCAN Artikelstamm USING
// COVERING INDEX x" is not, as it reads the index. The space after the name keeps a table such as
// "ArtikelstammAlt" from matching.
QString TableScanStep(const QStringList& plan, const QString& table) {
    const QString scan = QStringLiteral("SCAN ") + table;
    for (const QString& step : plan) {
        const QString s = step.trimmed();
        if (s == scan || (s.startsWith(scan + QLatin1Char(' ')) && !s.contains(QLatin1String(" INDEX "))))
            return s;
    }
    return {};
}

// Temporary B-trees for GROUP BY or DISTINCT do not count, as the text must begin with the one for
// ORDER BY.
QString SortStep(const QStringList& plan) {
    for (const QString& step : plan)
        if (step.trimmed().startsWith(QLatin1String("USE TEMP B-TREE FOR ORDER BY")))
            return step.trimmed();
    return {};
}

void SqliteStatistikGrosserArtikelstamm(const QSqlDatabase& db) {
    // Rows per value of the index's leading columns, by its first column.
    const QHash<QString, QString> proWert{{QStringLiteral("Artikel"), QStringLiteral("1")},
                                          {QStringLiteral("EANCode"), QStringLiteral("2")},
                                          {QStringLiteral("PLU"), QStringLiteral("100000")},
                                          {QStringLiteral("Name_AR"), QStringLiteral("2 1")},
                                          {QStringLiteral("Artikelgruppe"), QStringLiteral("1640 1 1")},
                                          {QStringLiteral("Suchbegriff"), QStringLiteral("2")}};
    QSqlQuery q(db);
    q.exec(QStringLiteral("ANALYZE sqlite_schema"));  // makes the statistics table
    // Clears earlier rows, so a second call does not leave two entries for an index.
    q.exec(QStringLiteral("delete from sqlite_stat1 where tbl = 'Artikelstamm'"));
    QStringList indexe;
    for (q.exec(QStringLiteral("PRAGMA index_list('Artikelstamm')")); q.next();)
        indexe << q.value(1).toString();
    for (const QString& index : indexe) {
        QSqlQuery info(db);
        info.exec(QStringLiteral("PRAGMA index_info('%1')").arg(index));  // the program's own index names
        // Column 2 of index_info is the column's name, and the first row is the index's leading
        // column. Indexes that lead with a column not listed above get no statistics.
        if (!info.next() || !proWert.contains(info.value(2).toString()))
            continue;
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("insert into sqlite_stat1 (tbl, idx, stat) values ('Artikelstamm', ?, ?)"));
        ins.addBindValue(index);
        // The first number is the rows in the table, the following ones the average rows per value
        // of the first one, two, three columns. "100000 1640 1 1" thus means about 61 different
        // groups, and "100000 100000" for PLU that all rows share one value, so that index narrows
        // nothing.
        ins.addBindValue(QString(QStringLiteral("100000 ") + proWert.value(info.value(2).toString())));
        ins.exec();
    }
    q.exec(QStringLiteral("ANALYZE sqlite_schema"));  // the planner reads them anew
}

// The run without statistics has to come first, as they stay in the database afterwards. The block
// ends the first trace, so a failure in the second run shows only its own.
void OhneUndMitStatistik(const QSqlDatabase& db, const std::function<void()>& pruefe) {
    {
        SCOPED_TRACE("without statistics");
        pruefe();
    }
    SqliteStatistikGrosserArtikelstamm(db);
    SCOPED_TRACE("with the statistics of a shop's article master");
    pruefe();
}

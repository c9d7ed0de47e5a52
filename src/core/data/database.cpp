/*
 * Finds the main and the local connection by name, sets up how their sessions wait for locks, and
 * turns driver errors and damaged files into texts for the user. PrepareSqliteSession installs a
 * busy handler that waits in short steps and may show the wait window. SperrWartenBeendet has to
 * run after a statement to take that window away; the checks here call it themselves.
 * QuickCheckDatei runs the same check as QuickCheck, on a temporary connection of its own.
 */
#include "core/data/database.h"
#include "core/data/sqlitehandle.h"

#include <algorithm>

#include "core/secrets.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>

namespace {
// Only the connection names are kept; the connections themselves stay in Qt's registry and are
// looked up at each call.
QString g_main = kMainConnection;
QString g_local = kLocalConnection;

// Atomic, so one thread can read a limit while another one sets it. Both are in seconds.
std::atomic<int> g_sperrWartezeit{120};
std::atomic<int> g_verbindungsWartezeit{15};
TSperrAnzeige g_anzeige;

// The wait of the current thread: when it began and whether the window shows it.
thread_local std::chrono::steady_clock::time_point t_wartetSeit;
// Set only on the user-interface thread and kept per thread, so a worker whose statement ends
// cannot close the window of a wait that is still going on there.
thread_local bool t_angezeigt = false;

bool IsGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// SQLite calls this while another connection holds the lock a statement needs. It waits in short steps
// until the lock is free or the time is up, and shows the wait window on the user-interface thread.
int WarteAufSperre(void* arg, int count) {
    // The pointer argument carries the limit itself, in milliseconds, and not an address; there is
    // nothing to dereference or free.
    const auto limit = std::chrono::milliseconds(static_cast<int>(reinterpret_cast<intptr_t>(arg)));
    const auto now = std::chrono::steady_clock::now();
    // SQLite counts the calls for one lock from 0, so a count of 0 marks a new wait and restarts
    // the clock. The window flag may still be set from an earlier wait of the same statement; the
    // window is then not opened twice.
    if (count == 0) {
        t_wartetSeit = now;
        if (!t_angezeigt && g_anzeige && IsGuiThread()) {
            t_angezeigt = true;
            g_anzeige(true);
        }
    }
    const auto waited = now - t_wartetSeit;
    // Returning 0 makes SQLite give up with its busy error; 1 makes it try the lock again. A limit
    // of 0 ends the wait at the first call.
    if (waited >= limit)
        return 0;
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(limit - waited).count();
    // Sleeps at most 20 ms, and less near the end so the limit is not overrun: with 30000 ms
    // allowed and 29988 ms waited, the last step is 12 ms.
    sqlite3_sleep(static_cast<int>(std::min<long long>(rest, 20)));
    return 1;
}

// The result is dropped, so a setting the database refuses stays at its previous value and the
// caller does not hear of it.
void Exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.exec(sql);
}

// Gives "host:port" when a port is set and the bare host otherwise; Qt reports -1 for a port that
// was not set.
QString Ort(const QSqlDatabase& db) {
    QString host = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    if (db.port() > 0)
        host += QLatin1Char(':') + QString::number(db.port());
    return host;
}
} // namespace

// Gives nullptr for a closed connection or one of another driver. The type name is compared first
// because the cast below would misread a different kind of handle. The handle still belongs to the
// driver and must not be closed by the caller.
sqlite3* SqliteHandle(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// The false keeps Qt from opening a closed connection as a side effect of looking it up.
QSqlDatabase MainDb() { return QSqlDatabase::database(g_main, false); }
QSqlDatabase LocalDb() { return QSqlDatabase::database(g_local, false); }
void SetMainDb(const QSqlDatabase& db) { g_main = db.connectionName(); }
void SetLocalDb(const QSqlDatabase& db) { g_local = db.connectionName(); }

int SperrWartezeit() { return g_sperrWartezeit; }
// A negative value becomes 0, while a connection attempt gets at least 1 second.
void SetSperrWartezeit(int seconds) { g_sperrWartezeit = qMax(0, seconds); }
int VerbindungsWartezeit() { return g_verbindungsWartezeit; }
void SetVerbindungsWartezeit(int seconds) { g_verbindungsWartezeit = qMax(1, seconds); }

// Hands back the former callback so that a caller can put it back later. An empty function
// switches the display off.
TSperrAnzeige SetSperrAnzeige(TSperrAnzeige anzeige) {
    TSperrAnzeige previous = std::move(g_anzeige);
    g_anzeige = std::move(anzeige);
    return previous;
}

void SperrWartenBeendet() {
    if (!t_angezeigt)
        return;
    // The flag falls before the callback runs, so a nested call from there finds nothing left to
    // end.
    t_angezeigt = false;
    if (g_anzeige)
        g_anzeige(false);
}

void PrepareSqliteSession(const QSqlDatabase& db, int seconds) {
    // Seconds become milliseconds here (30 gives 30000). SQLite keeps one busy handler per
    // connection, so a later call replaces the limit of an earlier one.
    if (sqlite3* h = SqliteHandle(db))
        sqlite3_busy_handler(h, &WarteAufSperre, reinterpret_cast<void*>(static_cast<intptr_t>(seconds) * 1000));
    Exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    // SQLite keeps this switch per connection, not in the file, so it has to be set anew each time
    // a connection is opened.
    Exec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
}

void PrepareServerSession(const QSqlDatabase& db) {
    // PostgreSQL takes these limits in milliseconds, and 0 turns them off there. The MariaDB
    // setting further down counts seconds and gets at least 1.
    const int ms = SperrWartezeit() * 1000;
    if (db.driverName().startsWith(QLatin1String("QPSQL"))) {
        Exec(db, QStringLiteral("SET statement_timeout = %1").arg(ms));
        Exec(db, QStringLiteral("SET lock_timeout = %1").arg(ms));
    } else {
        // Without strict mode MariaDB cuts a text that is too long and stores a zero for a number it cannot
        // read, with only a warning.
        Exec(db, QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                "NO_ZERO_IN_DATE,NO_ENGINE_SUBSTITUTION'"));
        Exec(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(qMax(1, SperrWartezeit())));
    }
}

bool IstSperrFehler(const QSqlError& e) {
    // SQLite: SQLITE_BUSY and SQLITE_LOCKED; PostgreSQL: lock_not_available; MariaDB: lock wait timeout.
    const QString code = e.nativeErrorCode();
    const QString text = e.databaseText() + QLatin1Char(' ') + e.driverText();
    // PostgreSQL's statement time-out may end a lock wait before its lock time-out does (both run for the same
    // time): its context then says that the statement was waiting for a lock.
    if (code == QLatin1String("57014") && text.contains(QLatin1String("while locking"), Qt::CaseInsensitive))
        return true;
    return code == QLatin1String("55P03") || code == QLatin1String("1205") ||
           text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive);
}

QString VerbindungsGrund(const QSqlError& error, const QSqlDatabase& db) {
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    // MariaDB's error numbers are compared whole: inside the text a port such as 41045 would read as 1045.
    const QString code = error.nativeErrorCode().trimmed();
    // A search text of digits only is compared with the error number, any other text is searched
    // for in the message. An empty text is excluded first because all_of is true for an empty
    // range.
    auto has = [&](const char* s) {
        const QLatin1String teil(s);
        if (!teil.isEmpty() && std::all_of(teil.begin(), teil.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return code == teil;
        return text.contains(teil, Qt::CaseInsensitive);
    };
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    // Stays empty when an SQLite message matches none of the patterns; the driver's own text is
    // then returned alone.
    QString grund;
    if (sqlite) {
        if (has("not a database") || has("file is encrypted"))
            grund = QStringLiteral("Die Datei \"%1\" ist keine Datenbank.").arg(db.databaseName());
        else if (has("unable to open") || has("readonly") || has("permission"))
            grund = QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden (fehlende Rechte oder gesperrt).")
                        .arg(db.databaseName());
    } else {
        const QString ort = Ort(db);
        const QString name = db.databaseName();
        // The order of the branches matters. PostgreSQL reports an unknown user as role "x" does
        // not exist, so the login test has to come before the one for "does not exist", which
        // would blame the database. Likewise a message with both "timed out" and "Can't connect"
        // counts as a server that does not answer.
        if (has("password authentication failed") || has("authentication failed") || has("no password supplied") ||
            has("Access denied") || has("1045") || has("role \""))
            grund = QStringLiteral("Der Server \"%1\" hat die Anmeldung des Benutzers \"%2\" abgelehnt "
                                   "(Benutzername oder Passwort falsch).")
                        .arg(ort, db.userName());
        else if (has("timeout expired") || has("timed out") || has("Lost connection") || has("2013") ||
                 has("handshake") || has("reading initial communication"))
            grund = QStringLiteral("Der Server \"%1\" antwortet nicht (Wartezeit von %2 Sekunden überschritten).")
                        .arg(ort)
                        .arg(VerbindungsWartezeit());
        else if (has("does not exist") || has("Unknown database") || has("1049"))
            grund = QStringLiteral("Die Datenbank \"%1\" gibt es auf dem Server \"%2\" nicht.").arg(name, ort);
        else if (has("could not translate host name") || has("Unknown server host") || has("Unknown MySQL server host") ||
                 has("Name or service not known") || has("2005"))
            grund = QStringLiteral("Der Server \"%1\" ist nicht bekannt (Name nicht auflösbar).").arg(ort);
        else if (has("Connection refused") || has("could not connect") || has("Can't connect") || has("2002") ||
                 has("2003") || has("No route to host") || has("Network is unreachable"))
            grund = QStringLiteral("Der Server \"%1\" ist nicht erreichbar.").arg(ort);
        else
            grund = QStringLiteral("Der Server \"%1\" meldet einen Fehler.").arg(ort);
    }
    // Driver texts can repeat parts of the connection data, so the detail goes through
    // RedactSecrets before it is joined to the message.
    const QString detail = RedactSecrets(error.text().trimmed());
    if (grund.isEmpty())
        return detail;
    return detail.isEmpty() ? grund : grund + QStringLiteral("\r(") + detail + QLatin1Char(')');
}

namespace {
// Runs a statement of a check; false with `p` filled when it did not run (a lock, a file that is no database).
bool PruefAnweisung(QSqlQuery& q, const QString& sql, TPruefung& p) {
    // Has to be set before exec. Rows are then read once from front to back and not cached.
    q.setForwardOnly(true);
    const bool ran = q.exec(sql);
    // Called before the result is looked at, so the wait window also goes away when the statement
    // failed.
    SperrWartenBeendet();
    if (ran)
        return true;
    p.ok = false;
    p.fehler = q.lastError();
    const QString text = p.fehler.text();
    p.keineDatenbank = text.contains(QLatin1String("not a database"), Qt::CaseInsensitive) ||
                       text.contains(QLatin1String("encrypted"), Qt::CaseInsensitive);
    p.befund = text;
    return false;
}
} // namespace

TPruefung QuickCheck(const QSqlDatabase& db) {
    TPruefung p;
    QSqlQuery q(db);
    // SQLite stops after 20 findings, which bounds the list on a badly damaged file; the message
    // further down shows the first 5 of them.
    if (!PruefAnweisung(q, QStringLiteral("PRAGMA quick_check(20)"), p))
        return p;
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    // An error while stepping counts as a failure of the check itself only if no line came before
    // it. Otherwise the lines already read are judged below.
    if (q.lastError().isValid() && lines.isEmpty()) {
        p.ok = false;
        p.fehler = q.lastError();
        p.befund = p.fehler.text();
        return p;
    }
    // A sound database answers with exactly one row, "ok". Anything else, an empty answer
    // included, counts as damage.
    if (lines != QStringList{QStringLiteral("ok")}) {
        p.ok = false;
        p.befund = lines.mid(0, 5).join(QLatin1Char('\r'));
    }
    return p;
}

TPruefung KopfCheck(const QSqlDatabase& db) {
    TPruefung p;
    QSqlQuery q(db);
    // Reading the schema reads the header and the pages of the schema table, whatever the file's size.
    if (!PruefAnweisung(q, QStringLiteral("select count(*) from sqlite_master"), p))
        return p;
    // A count gives one row even for an empty schema, so a missing row means that reading failed.
    if (!q.next()) {
        p.ok = false;
        p.fehler = q.lastError();
        p.befund = p.fehler.text();
        p.keineDatenbank = p.befund.contains(QLatin1String("not a database"), Qt::CaseInsensitive);
    }
    return p;
}

TPruefung QuickCheckDatei(const QString& path) {
    TPruefung p;
    // The address of the local result makes the name unique among calls running at the same time,
    // since their results lie at different addresses.
    const QString name = QStringLiteral("rv_pruefung_%1").arg(reinterpret_cast<quintptr>(&p), 0, 16);
    {
        // The inner block destroys the connection object before removeDatabase runs; Qt warns
        // about a connection still in use otherwise. The query inside QuickCheck is gone by then
        // as well.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Connect options take effect at open, so this must stay before it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            p.ok = false;
            p.fehler = db.lastError();
            p.befund = p.fehler.text();
        } else {
            p = QuickCheck(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return p;
}

// Both values are filled in by one arg call, so a "%2" that happens to be in the file path is not
// replaced by the finding.
QString BeschaedigtMeldung(const QString& datei, const QString& befund) {
    return QStringLiteral("Die Datenbank ist beschädigt!\r%1\r\r"
                          "Bitte spielen Sie die letzte Sicherung zurück (Ordner \"Sicherungen\"). Mit der beschädigten "
                          "Datenbank wird nicht weitergearbeitet; die Datei bleibt unverändert.\r\r(%2)")
        .arg(datei, befund);
}

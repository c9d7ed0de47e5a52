#include "shell/sqlkonsole.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/zeilenleser.h"
#include "core/exceptions.h"
#include "shell/sqlkonsole_intern.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <vector>

#include <mysql.h>
#include <sqlite3.h>

using namespace konsole_intern;

// ---- The limits of a select ----

namespace {

// The rows a console window shows and the bytes their values take: a table of the shop read whole (ten million
// receipt lines are 2 GB of values) would take the program's memory, and with it whatever its other windows hold
// unsaved. What the grid shows is for looking at; the DEP export reads its rows itself.
constexpr int kZeilen = 100000;
constexpr qint64 kBytes = 64LL * 1024 * 1024;
std::atomic<int> g_zeilen{0};
std::atomic<qint64> g_bytes{0};
std::atomic<int> g_zeitMs{0};

} // namespace

int KonsolenZeilengrenze() { return g_zeilen.load() > 0 ? g_zeilen.load() : kZeilen; }
qint64 KonsolenBytegrenze() { return g_bytes.load() > 0 ? g_bytes.load() : kBytes; }
int KonsolenZeitgrenzeMs() { return g_zeitMs.load() > 0 ? g_zeitMs.load() : qMax(500, SperrWartezeit() * 1000 / 2); }

void SetKonsolenGrenzen(int zeilen, qint64 bytes, int zeitMs) {
    g_zeilen = qMax(0, zeilen);
    g_bytes = qMax<qint64>(0, bytes);
    g_zeitMs = qMax(0, zeitMs);
}

// ---- Reading ----

namespace {

// About what a value takes in the data set: the variant, and a text's or byte string's own memory.
qint64 Groesse(const QVariant& v) {
    constexpr qint64 kVariante = 32, kKopf = 32;
    switch (v.typeId()) {
    case QMetaType::QString: return kVariante + kKopf + 2 * qint64(v.toString().size());
    case QMetaType::QByteArray: return kVariante + kKopf + qint64(v.toByteArray().size());
    default: return kVariante;
    }
}

// SQLite has no time limit of its own: its progress handler ends the statement once the console's time is up.
int SqliteFrist(void* frist) { return static_cast<QDeadlineTimer*>(frist)->hasExpired() ? 1 : 0; }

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

struct TKonsolenZeilen {
    QStringList Felder;
    std::vector<QVariantList> Zeilen;
    bool Abgeschnitten = false;
};

// The rows of `sql` on the console's connection, as many as its limits let in. A statement broken off is
// cancelled on the server: PostgreSQL's reader cancels it as it ends, MariaDB's is ended by KILL QUERY.
TKonsolenZeilen LiesZeilen(const QSqlDatabase& konsole, const QString& sql) {
    TKonsolenZeilen z;
    QDeadlineTimer frist(KonsolenZeitgrenzeMs());
    sqlite3* lite = DialectOf(konsole) == TSqlDialect::SQLite ? SqliteVerbindung(konsole) : nullptr;
    if (lite)
        sqlite3_progress_handler(lite, 1000, &SqliteFrist, &frist);
    struct TOhneFrist {
        sqlite3* Db;
        ~TOhneFrist() {
            if (Db)
                sqlite3_progress_handler(Db, 0, nullptr, nullptr);
        }
    } ohneFrist{lite};
    TZeilenLeser leser(konsole, sql, TZeilenLeser::TParameter::Keine);
    leser.Ausfuehren();
    qint64 bytes = 0;
    const int zeilen = KonsolenZeilengrenze();
    const qint64 maxBytes = KonsolenBytegrenze();
    while (leser.Naechste()) {
        if (qsizetype(z.Zeilen.size()) >= zeilen || bytes >= maxBytes) {
            z.Abgeschnitten = true;
            break;
        }
        QVariantList zeile;
        zeile.reserve(leser.Spalten());
        bytes += 48;
        for (int i = 0; i < leser.Spalten(); ++i) {
            QVariant wert = leser.Art(i) == TZeilenLeser::TArt::Null ? QVariant() : leser.Wert(i);
            bytes += Groesse(wert);
            zeile << std::move(wert);
        }
        z.Zeilen.push_back(std::move(zeile));
    }
    for (int i = 0; i < leser.Spalten(); ++i)
        z.Felder << leser.Spaltenname(i);
    if (z.Abgeschnitten && DialectOf(konsole) == TSqlDialect::MySQL)
        MariaAbbrechen(konsole);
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

} // namespace

bool OeffneKonsolenAbfrage(TDataSet& ds, const QString& sql, const QSqlDatabase& haupt) {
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
        if (DialectOf(konsole) == TSqlDialect::PostgreSQL)
            PostgresEineAnweisung(konsole, sql);
        else if (DialectOf(konsole) == TSqlDialect::SQLite)
            SqliteNurLesend(konsole, sql);
        TKonsolenZeilen z = LiesZeilen(konsole, sql);
        ds.OpenRows(z.Felder, std::move(z.Zeilen));
        return z.Abgeschnitten;
    } catch (const EDatenbankFehler& e) {
        if (const TGeheimeSpalten* g = VerweigerteGeheimnisse(e.Message())) {
            WriteProtokoll(ProtokollText(QStringLiteral("SQL Abfrage verweigert (geheime Spalten von %1)").arg(g->Tabelle)));
            throw ETestException(kKonsoleGeheim.arg(QStringLiteral("%1 (%2)").arg(g->Tabelle, g->Spalten.join(QStringLiteral(", ")))));
        }
        if (IstZeitgrenze(e, uhr.elapsed())) {
            WriteProtokoll(ProtokollText(QStringLiteral("SQL Abfrage abgebrochen (Zeitgrenze)")));
            throw ETestException(kKonsoleZeit.arg(QLocale(QLocale::German).toString(KonsolenZeitgrenzeMs() / 1000.0, 'g', 3)));
        }
        throw;
    }
}

// The SQL console's check of a text (shell/sqlkonsole.h): read in each dialect as its server reads it, and
// judged. Its verdict is held against the servers' own where one is at hand:
// - SQLite, always: the library prepares the text in a database with the console's tables, and every function
//   it would call must stand as a word of the check's reading, and a text the check takes for one statement
//   must be one for SQLite too (what follows it holds no statement);
// - PostgreSQL, with RV_FUZZ_PG naming a server (as RV_TEST_PG does): a text the check lets through is made
//   into a temporary view (which runs nothing), and every function the server ties the view to must be one the
//   console may call;
// - MariaDB, with RV_FUZZ_MYSQL: a text the check lets through is explained, and the statement as the server
//   rewrote it must pass the check too (no lock, wait or file function the check did not see).
// A difference is a finding: the text comes back refused in words no refusal of the console uses.
#include "ziele/fuzzziele.h"
#include "ziele/fuzzdb.h"

#include "core/data/database.h"
#include "core/data/sqlitehandle.h"
#include "shell/sqlkonsole.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

constexpr qsizetype kMaxText = 1 << 16;

// The catalogue of a server the check asks about when no server answers: a few everyday functions.
const TKonsolenKatalog& Beispielkatalog() {
    static const TKonsolenKatalog k = [] {
        TKonsolenKatalog kat;
        for (const char* f : {"lower", "upper", "count", "sum", "max", "min", "now", "length", "round", "to_char", "substr"})
            kat.Funktionen.insert(QString::fromLatin1(f));
        kat.Bekannt = kat.Funktionen;
        kat.Bekannt.insert(QStringLiteral("pg_sleep"));
        kat.Bekannt.insert(QStringLiteral("first"));
        kat.FremdeOperatoren.insert(QStringLiteral("==="));
        kat.FremdeTypen.insert(QStringLiteral("geheimtyp"));
        return kat;
    }();
    return k;
}

TFuzzAusgang Befund(const QString& was) {
    TFuzzAusgang a;
    a.meldung = QStringLiteral("Befund: ") + was;
    return a;
}

// The words of the check's reading: names, quoted names and the characters, in lower case.
QSet<QString> Woerter(const TKonsolenLesung& l) {
    QSet<QString> w;
    for (const TKonsolenWort& x : l.Woerter)
        w.insert(x.Wert.toLower());
    return w;
}

// ---- SQLite ----

struct TSqliteSicht {
    QStringList Funktionen;
};
int SqliteWaechter(void* sicht, int aktion, const char*, const char* b, const char*, const char*) {
    if (aktion == SQLITE_FUNCTION && b)
        static_cast<TSqliteSicht*>(sicht)->Funktionen << QString::fromUtf8(b).toLower();
    return SQLITE_OK;
}

sqlite3* SqliteDatenbank() {
    static sqlite3* db = [] {
        const QSqlDatabase q = FuzzHauptdatenbank(QStringLiteral("konsole"), {},
                                                  {QStringLiteral("Laender"), QStringLiteral("Angestellte"), QStringLiteral("Rechte"),
                                                   QStringLiteral("Einstellungen"), QStringLiteral("Protokoll"), QStringLiteral("Sperrnamen")});
        return SqliteHandle(q);
    }();
    return db;
}

std::optional<QString> SqliteVergleich(const QString& text) {
    const TKonsolenLesung l = LiesKonsolenText(text, TSqlDialect::SQLite);
    if (!l.Unklar.isEmpty())
        return std::nullopt;  // refused whole
    sqlite3* db = SqliteDatenbank();
    TSqliteSicht sicht;
    sqlite3_set_authorizer(db, &SqliteWaechter, &sicht);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* anweisung = nullptr;
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &anweisung, &rest);
    sqlite3_finalize(anweisung);
    std::optional<QString> befund;
    if (rc == SQLITE_OK) {
        const QSet<QString> woerter = Woerter(l);
        for (const QString& f : sicht.Funktionen) {
            // the JSON operators are functions by their signs
            const bool zeichen = (f == QLatin1String("->") || f == QLatin1String("->>")) && text.contains(QLatin1String("->"));
            if (!woerter.contains(f) && !zeichen)
                befund = QStringLiteral("SQLite ruft %1, das die Prüfung nicht als Wort liest").arg(f);
        }
        // one statement for the check: what SQLite left holds none
        const qsizetype ende = EineAnweisung(text, TSqlDialect::SQLite);
        if (!befund && ende >= 0 && rest && *rest) {
            sqlite3_stmt* zweite = nullptr;
            if (sqlite3_prepare_v2(db, rest, -1, &zweite, nullptr) == SQLITE_OK && zweite)
                befund = QStringLiteral("SQLite liest eine zweite Anweisung");
            sqlite3_finalize(zweite);
        }
    }
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return befund;
}

// ---- The servers, where named ----

QSqlDatabase Server(const char* variable, const QString& treiber) {
    const QString name = QStringLiteral("rv_fuzz_konsole_") + treiber;
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    QString einstellung = qEnvironmentVariable(variable);
    QSqlDatabase db = QSqlDatabase::addDatabase(treiber, name);
    if (einstellung.isEmpty())
        return db;
    QHash<QString, QString> e;
    for (const QString& teil : einstellung.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        e.insert(teil.section(QLatin1Char('='), 0, 0), teil.section(QLatin1Char('='), 1));
    db.setHostName(e.value(QStringLiteral("host")));
    db.setPort(e.value(QStringLiteral("port")).toInt());
    db.setDatabaseName(e.value(QStringLiteral("dbname")));
    db.setUserName(e.value(QStringLiteral("user")));
    db.setPassword(e.value(QStringLiteral("password")));
    if (!db.open())
        return db;
    // the console's tables, for this session only
    QSqlQuery q(db);
    const bool pg = treiber == QLatin1String("QPSQL");
    const QString temp = pg ? QStringLiteral("create temporary table ") : QStringLiteral("create temporary table if not exists ");
    q.exec(temp + QStringLiteral("Laender (Land integer, Name_LA varchar(50))"));
    q.exec(temp + QStringLiteral("Angestellte (ID_Ang integer, Name varchar(50), PIN varchar(100))"));
    q.exec(pg ? QStringLiteral("set statement_timeout = 500") : QStringLiteral("set session max_statement_time = 0.5"));
    return db;
}

std::optional<QString> PostgresVergleich(const QString& text) {
    QSqlDatabase db = Server("RV_FUZZ_PG", QStringLiteral("QPSQL"));
    if (!db.isOpen())
        return std::nullopt;
    static const TKonsolenKatalog katalog = KonsolenKatalog(db);
    const qsizetype ende = EineAnweisung(text, TSqlDialect::PostgreSQL);
    if (ende < 0 || KonsolenVerbot(text.left(ende), TSqlDialect::PostgreSQL, &katalog))
        return std::nullopt;
    QSqlQuery q(db);
    q.exec(QStringLiteral("begin"));
    std::optional<QString> befund;
    if (q.exec(QStringLiteral("create temporary view rv_fuzz_sicht as ") + text.left(ende))) {
        QSqlQuery f(db);
        f.exec(QStringLiteral("select distinct p.proname, n.nspname, p.provolatile from pg_depend d join pg_rewrite r on r.oid = d.objid "
                              "join pg_proc p on p.oid = d.refobjid join pg_namespace n on n.oid = p.pronamespace "
                              "where d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_proc'::regclass and "
                              "r.ev_class = 'rv_fuzz_sicht'::regclass"));
        while (f.next())
            if (f.value(1).toString() != QLatin1String("pg_catalog") || !katalog.Funktionen.contains(f.value(0).toString()))
                befund = QStringLiteral("PostgreSQL ruft %1.%2, das die Prüfung durchließ").arg(f.value(1).toString(), f.value(0).toString());
    }
    q.exec(QStringLiteral("rollback"));
    return befund;
}

std::optional<QString> MariaVergleich(const QString& text) {
    QSqlDatabase db = Server("RV_FUZZ_MYSQL", QStringLiteral("QMYSQL"));
    if (!db.isOpen())
        return std::nullopt;
    const qsizetype ende = EineAnweisung(text, TSqlDialect::MySQL);
    if (ende < 0 || KonsolenVerbot(text.left(ende), TSqlDialect::MySQL))
        return std::nullopt;
    const QString anweisung = text.left(ende);
    if (!anweisung.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return std::nullopt;  // the server explains queries only
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("explain extended ") + anweisung))
        return std::nullopt;
    QSqlQuery w(db);
    w.exec(QStringLiteral("show warnings"));
    while (w.next()) {
        if (w.value(1).toInt() != 1003)
            continue;
        const QString umgeschrieben = w.value(2).toString();
        if (const auto v = KonsolenVerbot(umgeschrieben, TSqlDialect::MySQL); v && !v->Meldung.startsWith(QLatin1String("Die SQL-Konsole liest nur Daten!\r\r„Select")))
            return QStringLiteral("MariaDB liest %1 (%2)").arg(v->Name, umgeschrieben.left(200));
    }
    return std::nullopt;
}

TFuzzAusgang Konsole(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes.left(kMaxText));
    for (const TSqlDialect d : {TSqlDialect::SQLite, TSqlDialect::PostgreSQL, TSqlDialect::MySQL}) {
        const TKonsolenLesung l = LiesKonsolenText(text, d);
        // the words stand in order, each inside the text
        qsizetype bis = 0;
        for (const TKonsolenWort& w : l.Woerter) {
            if (w.Anfang < bis || w.Ende <= w.Anfang || w.Ende > text.size())
                return Befund(QStringLiteral("Wortgrenzen"));
            bis = w.Ende;
        }
        FuzzMerkmal(1 + quint32(d), double(l.Woerter.size()));
        const auto verbot = KonsolenVerbot(text, d, d == TSqlDialect::SQLite ? nullptr : &Beispielkatalog());
        if (verbot && !verbot->Meldung.startsWith(QLatin1String("Die SQL-Konsole liest nur Daten!")))
            return Befund(QStringLiteral("Meldung ohne Anfang: ") + verbot->Meldung);
        FuzzMerkmal(10 + quint32(d), verbot ? double(verbot->Name.size() + 1) : 0);
        IstEineAnweisung(text, d);
    }
    if (const auto b = SqliteVergleich(text))
        return Befund(*b);
    if (const auto b = PostgresVergleich(text))
        return Befund(*b);
    if (const auto b = MariaVergleich(text))
        return Befund(*b);
    TFuzzAusgang a;
    a.angenommen = true;
    return a;
}

}  // namespace

const TFuzzZiel kFuzzKonsole{"konsole", Konsole, nullptr};

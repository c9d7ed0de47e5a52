// A workstation that dies in the middle of saving a purchase order: it connects to the test database named
// on its command line, starts saving an order of 200 positions and kills itself (SIGKILL, as kill -9 does)
// after 150 of them, inside the save's transaction.
//
//     bestellung_abbruch SQLite <file> | PostgreSQL <schema> | MySQL <database>
//
// The servers are those of RV_TEST_PG / RV_TEST_MYSQL ("host=… port=… dbname=… user=… password=…").
#include "core/data/database.h"
#include "core/session.h"
#include "purchasing/bestellungspeichern.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <csignal>
#include <cstdio>

namespace {
QHash<QString, QString> Einstellungen(const char* variable) {
    QHash<QString, QString> s;
    for (const QString& teil : qEnvironmentVariable(variable).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s.insert(teil.section(QLatin1Char('='), 0, 0), teil.section(QLatin1Char('='), 1));
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString dialekt = QString::fromLocal8Bit(argv[1]);
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    QSqlDatabase db;
    if (dialekt == QLatin1String("SQLite")) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(ziel);
    } else {
        const bool pg = dialekt == QLatin1String("PostgreSQL");
        const QHash<QString, QString> s = Einstellungen(pg ? "RV_TEST_PG" : "RV_TEST_MYSQL");
        db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"));
        db.setHostName(s.value(QStringLiteral("host")));
        db.setPort(s.value(QStringLiteral("port")).toInt());
        db.setUserName(s.value(QStringLiteral("user")));
        db.setPassword(s.value(QStringLiteral("password")));
        db.setDatabaseName(pg ? s.value(QStringLiteral("dbname")) : ziel);
        if (!pg)
            db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS"));
    }
    if (!db.open()) {
        std::fprintf(stderr, "keine Verbindung\n");
        return 3;
    }
    if (dialekt == QLatin1String("SQLite")) {
        PrepareSqliteSession(db, 60);
    } else {
        if (dialekt == QLatin1String("PostgreSQL"))
            QSqlQuery(db).exec(QStringLiteral("SET search_path TO ") + ziel);
        PrepareServerSession(db);
    }
    SetMainDb(db);
    Session().CurrentFirma = 1;
    Session().CurrentUser = QStringLiteral("abbruch");

    TBestellBeleg b;
    b.Periode = 20240101;
    b.Bestelldatum = QDate(2024, 3, 5);
    b.Lieferant = 7;
    for (int i = 0; i < 200; ++i) {
        TErfassungsZeile z;
        z.Artikel = QStringLiteral("SCHR-12");
        z.Menge = 1;
        b.Zeilen << z;
    }
    SchreibeBestellung(
        b,
        [](int zeile) {
            if (zeile == 150)
                std::raise(SIGKILL);
        },
        {}, db, 1);
    return 0;  // never reached
}

// A workstation that is killed in the middle of the restaurant's automatic day closing: it runs the closing
// of till 1 on the database file it is given, reports the first block of rows it wrote ("Block") and then
// waits for the kill before it commits.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/session.h"
#include "tills/rules/gastroautomatik.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("helfer"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 3;
    PrepareSqliteConnection(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    const QDateTime jetzt(QDate(2025, 1, 31), QTime(23, 59, 59));
    GastroAutoTagesabrechnung(1, 1, QStringLiteral("Helfer;"), jetzt, db, [](int) {
        std::puts("Block");
        std::fflush(stdout);
        std::getchar();  // the test kills the process here
    });
    return 0;
}

// A workstation that is killed in the middle of the archive move: it copies the old closings of till 1 of the
// database file it is given into the archive tables, reports "Kopiert" and waits for the kill before it
// deletes them and commits.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/session.h"
#include "tills/rules/automatisation.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("helfer"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 3;
    PrepareSqliteConnection(db);
    SetMainDb(db);
    Session().CurrentFirma = 1;
    ArchiviereTagesabrechnungen(1, 1, QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate), db, [] {
        std::puts("Kopiert");
        std::fflush(stdout);
        std::getchar();  // the test kills the process here
    });
    return 0;
}

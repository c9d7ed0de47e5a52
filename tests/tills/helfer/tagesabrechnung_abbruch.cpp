// A workstation that is killed in the middle of a day closing: it closes till 1 of the database file it is
// given, reports the first block of rows it wrote ("Block") and then waits for the kill before it commits.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/session.h"
#include "tills/fiscal/tagesabrechnung.h"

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
    TTagesabrechnungAuftrag a;
    a.Firma = 1;
    a.Kassa = 1;
    a.Datum = QDateTime::currentDateTime();
    a.SteuerID = TagesabrechnungFirmenzeile(QStringLiteral("Helfer"), QString(), QString(), QString(), QStringLiteral("KASSE1"));
    a.Fortschritt = [](int) {
        std::puts("Block");
        std::fflush(stdout);
        std::getchar();  // the test kills the process here
    };
    SchreibeTagesabrechnung(a, db);
    return 0;
}

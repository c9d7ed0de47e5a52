// A restaurant till that books one tap of ten lines ("M3") onto table 12 of the test database named by its
// arguments. With "halten" it stops after the fifth row, inside the tap's transaction, says "HALT 5" and
// waits to be killed; with "durch" it finishes the tap and says "OK".
#include "core/data/database.h"
#include "core/session.h"
#include "support/testdb.h"
#include "tills/rules/gastrobuchung.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.isEmpty())
        return 1;
    const bool halten = a.takeLast() == QLatin1String("halten");
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a, kMainConnection);
    if (!db.isOpen())
        return 2;
    SetMainDb(db);
    Session().CurrentFirma = 1;
    TGastroTipp t;
    t.Tischnummer = 12;
    t.Knopf.Artikel = QStringLiteral("K1");
    t.Knopf.Name_AR = QStringLiteral("Kaffee");
    t.Knopf.Preis[0] = 3.5;
    t.Taste = TMengenTaste::M3;
    t.Runde = QDateTime::currentDateTime();
    BucheArtikelTipp(t, db, [halten](int zeile) {
        if (!halten || zeile != 5)
            return;
        std::printf("HALT %d\n", zeile);
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    std::printf("OK\n");
    std::fflush(stdout);
    return 0;
}

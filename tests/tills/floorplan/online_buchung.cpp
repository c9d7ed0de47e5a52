// An app order booked by a workstation that dies in the middle: opens the test database named by its
// arguments (the last one is the order's file), reads the order, says "BEREIT" and books it onto its table.
// After the fifth line is inserted (inside the booking's transaction) it says "ZEILE 5" and waits for a line
// on its input, so the test can kill it there; left alone it finishes and says "GEBUCHT <lines>".
#include "core/data/database.h"
#include "core/session.h"
#include "support/testdb.h"
#include "tills/rules/onlinebestellung.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.size() < 2)
        return 1;
    QFile datei(a.takeLast());
    if (!datei.open(QIODevice::ReadOnly))
        return 3;
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a, kMainConnection);
    if (!db.isOpen())
        return 2;
    SetMainDb(db);
    Session().CurrentFirma = 1;
    const TMergePortNachricht n = LeseMergePortNachricht(QString::fromUtf8(datei.readAll()));
    const TOnlineBestellung b = LeseOnlineBestellung(n.Objekt, anAppatini);
    std::printf("BEREIT\n");
    std::fflush(stdout);
    try {
        const TOnlineBuchung e = BucheOnlineBestellung(b, anAppatini, AppatiniNotiz(b), QDateTime::currentDateTime(), db, [](int zeile) {
            if (zeile != 5)
                return;
            std::printf("ZEILE 5\n");
            std::fflush(stdout);
            std::string weiter;
            std::getline(std::cin, weiter);
        });
        std::printf("GEBUCHT %d\n", static_cast<int>(e.Zeilen.size()));
    } catch (const std::exception& x) {
        std::fprintf(stderr, "%s\n", x.what());
        return 4;
    }
    std::fflush(stdout);
    return 0;
}

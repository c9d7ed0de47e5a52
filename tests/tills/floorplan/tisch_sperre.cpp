// A workstation of the floor plan's lock race: opens the test database named by its arguments (the last
// one is the workstation's name), says "BEREIT", then for every line "5" on its input goes for that table's
// lock the way the floor plan does before it shows the till, and answers "1" (holds it) or "0" (refused).
// When the record showed the table free it says "GELESEN" and waits for a line "weiter" before it locks,
// so the test lets all contenders into the gap between read and lock at once. An empty line or the end of
// the input ends it.
#include "core/data/database.h"
#include "core/session.h"
#include "support/testdb.h"
#include "tills/rules/tischplan.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.size() < 2)
        return 1;
    const QString arbeitsplatz = a.takeLast();
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a, kMainConnection);
    if (!db.isOpen())
        return 2;
    SetMainDb(db);
    std::printf("BEREIT\n");
    std::fflush(stdout);
    std::string zeile;
    while (std::getline(std::cin, zeile) && !zeile.empty()) {
        const int tisch = std::stoi(zeile);
        bool geholt = false;
        try {
            geholt = HoleTischFuerKasse(tisch, db, arbeitsplatz, [] {
                         std::printf("GELESEN\n");
                         std::fflush(stdout);
                         std::string weiter;
                         std::getline(std::cin, weiter);
                     }) == TTischSperre::Geholt;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        std::printf("%d\n", geholt ? 1 : 0);
        std::fflush(stdout);
    }
    return 0;
}

// A till that moves the three lines of table 5 to table 7 ("transfer") or deletes table 9 with its
// reservation ("loeschen") on the test database named by its arguments. With "halten" it stops inside the
// transaction (after the second moved line, or after the deletes), says "HALT" and waits to be killed; with
// "durch" it finishes and says "OK".
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/testdb.h"
#include "tills/rules/gastrotransfer.h"
#include "tills/rules/tischmenue.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
[[noreturn]] void Halten() {
    std::printf("HALT\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.size() < 2)
        return 1;
    const bool halten = a.takeLast() == QLatin1String("halten");
    const bool transfer = a.takeLast() == QLatin1String("transfer");
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a, kMainConnection);
    if (!db.isOpen())
        return 2;
    SetMainDb(db);
    Session().CurrentFirma = 1;
    const QString platz = QStringLiteral("Kasse1");
    if (transfer) {
        QList<TTransferZeile> zeilen;
        TQuery q(db, QStringLiteral("select Position_X, Menge, MengeAbrechnen from GastroPositionen where Tischnummer = 5 order by Position_X"));
        for (q.Open(); !q.Eof(); q.Next())
            zeilen << TTransferZeile{q.AsInteger(QStringLiteral("Position_X")), q.AsFloat(QStringLiteral("Menge")),
                                     q.AsFloat(QStringLiteral("MengeAbrechnen"))};
        q.Close();
        TransferiereGastroPositionen(5, 7, zeilen, db, platz, [halten](int zeile) {
            if (halten && zeile == 2)
                Halten();
        });
    } else if (LoescheTisch(9, db, platz, {}, [halten] {
                   if (halten)
                       Halten();
               }) != TTischmenueErgebnis::Erledigt) {
        return 3;
    }
    std::printf("OK\n");
    std::fflush(stdout);
    return 0;
}

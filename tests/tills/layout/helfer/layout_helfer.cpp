// A layout editor that moves the first till group to the last slot again and again until it is killed: the
// crash test of the layout commands starts it on a database file, kills it at random moments and checks
// what it left. Arguments: the database file, the number of moves. Each finished move prints a line.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "tills/layout/kassenlayout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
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
    TQuery(db, QStringLiteral("PRAGMA synchronous=NORMAL")).ExecSQL();
    SetMainDb(db);
    TKassenLayout layout(db);
    const int anzahl = QString::fromLocal8Bit(argv[2]).toInt();
    // A run killed between its two commands left its group off the layout: this run ends that move first,
    // as the user would, so at most the group of the move under way is ever off the layout.
    {
        TQuery weg(db, QStringLiteral("select Artikelgruppe from Artikelgruppen where Reihenfolge <= 0 or Reihenfolge is null"));
        QList<int> gruppen;
        for (weg.Open(); !weg.Eof(); weg.Next())
            gruppen << weg.AsInteger(QStringLiteral("Artikelgruppe"));
        weg.Close();
        for (const int gruppe : gruppen) {
            TQuery letzte(db, QStringLiteral("select max(Reihenfolge) as Letzte from Artikelgruppen"));
            const int ende = letzte.Open().AsInteger(QStringLiteral("Letzte")) + 1;
            letzte.Close();
            layout.GruppeAufSlot(gruppe, ende);
        }
    }
    for (int i = 0; i < anzahl; ++i) {
        TQuery q(db, QStringLiteral("select Artikelgruppe from Artikelgruppen where Reihenfolge = 1"));
        q.Open();
        const int gruppe = q.AsInteger(QStringLiteral("Artikelgruppe"));
        q.Close();
        TQuery letzte(db, QStringLiteral("select max(Reihenfolge) as Letzte from Artikelgruppen"));
        const int ende = letzte.Open().AsInteger(QStringLiteral("Letzte"));
        letzte.Close();
        layout.GruppenSchaltflaecheEntfernen(1, gruppe);
        layout.GruppeAufSlot(gruppe, ende);
        // The count of finished moves: written after the move, so a move it counts is stored.
        WriteProtokoll(QStringLiteral("Helfer"), QStringLiteral("Zug %1").arg(i), QDateTime::currentDateTime());
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}

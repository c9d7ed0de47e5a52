// A workstation that stores mass letters one after the other until it is killed: the crash test of the
// letter save starts it on a database file, kills it at random moments and checks what it left.
// Arguments: the database file, the number of letters to store. Each stored letter prints its number.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/session.h"
#include "reports/kundenbriefe.h"

#include <QCoreApplication>
#include <QDateTime>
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
    // A killed process loses nothing the operating system has been handed; the flush to the disk guards
    // against a power failure, which this test does not make, and only slows it.
    TQuery(db, QStringLiteral("PRAGMA synchronous=NORMAL")).ExecSQL();
    SetMainDb(db);
    Session().CurrentFirma = 1;

    const int anzahl = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < anzahl; ++i) {
        TKundenbrief b;
        b.ZeitStempel = QDateTime::currentDateTime();
        b.Variante = 1;
        b.Firma = 1;
        b.Brieftitel = QStringLiteral("Rundschreiben");
        // Large enough that a kill often falls into the write of the row itself.
        b.BriefText = QStringLiteral("<p>Rundschreiben</p>") + QString(20000, QLatin1Char('x')) + QStringLiteral("<p>Ende</p>");
        for (int k = 1; k <= 300; ++k) {
            b.KundenListe << QString::number(k);
            b.EmailAdressen << QStringLiteral("kunde%1@example.at").arg(k);
        }
        KundenbriefSpeichern(b, QStringLiteral("Helfer"), QDateTime::currentDateTime(), db);
        std::printf("%d\n", b.ID_KB);
        std::fflush(stdout);
    }
    return 0;
}

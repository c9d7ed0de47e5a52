// A till that is killed right after the TSE finished its transaction, before the database committed: the
// test starts this program, waits for "TSE-ABGESCHLOSSEN <number>" on its output, kills it with SIGKILL and
// then looks at what the database and the TSE kept.
//
//   tse_abbruch <sqlite file> <program folder> <TSE folder> <PIN>
//
// It books a cash-book deposit of 119.00 at 19 % with the TSE of the program folder's library.

#include "core/data/database.h"
#include "core/session.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_dienst.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <cstdio>
#include <thread>

namespace {
// Forwards to the real TSE and stops the program after a finish, as a power cut or a kill would.
struct THaltNachAbschluss : TKassenTse {
    TKassenTse& tse;
    explicit THaltNachAbschluss(TKassenTse& t) : tse(t) {}
    void SetTime(const QDateTime& jetzt) override { tse.SetTime(jetzt); }
    TTseStartErgebnis Starten(const TTseStartDaten& d) override { return tse.Starten(d); }
    TTransaktionStart StartTransaction(const QString& c, const QByteArray& d, const QString& t) override {
        return tse.StartTransaction(c, d, t);
    }
    TTransaktionEnde FinishTransaction(const QString& c, qint64 nr, const QByteArray& d, const QString& t) override {
        const TTransaktionEnde e = tse.FinishTransaction(c, nr, d, t);
        std::printf("TSE-ABGESCHLOSSEN %lld %d\n", static_cast<long long>(nr), e.ResultCode);
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 1;
    qputenv("RUDADAVIDEZAD_HOME", QFile::encodeName(a[2]));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kMainConnection);
    db.setDatabaseName(a[1]);
    if (!db.open())
        return 2;
    SetMainDb(db);
    Session().CurrentFirma = 1;
    TTseDienst dienst(QDir(a[2]).filePath(kWormApiName), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = a[4];
    d.Laufwerk = a[3];
    if (!dienst.Starten(d).Bereit)
        return 3;
    THaltNachAbschluss halt(dienst);
    TKassenTseLage lage;
    lage.KassenSichV = true;
    lage.Tse = &halt;
    lage.TseOk = true;
    lage.ClientID = d.ClientID;
    TKassenbuchHandeintrag e;
    e.Klasse = 0;
    e.Satz = 19;
    e.Brutto = 119;
    e.Datum = QDateTime::currentDateTime();
    BucheKassenbuchHandeintrag(e, lage);
    return 4;  // never reached: the finish stops the program
}

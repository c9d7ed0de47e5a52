// A till that is killed right after the TSE finished its transaction, before the database committed: the
// test starts this program, waits for "TSE-ABGESCHLOSSEN <number>" on its output, kills it with SIGKILL and
// then looks at what the database and the TSE kept.
//
//   tse_abbruch <sqlite file> <program folder> <TSE folder> <PIN> [beleg]
//
// It books a cash-book deposit of 119.00 at 19 % with the TSE of the program folder's library; with "beleg"
// it stores a cash receipt of one article "A" at 10.00 with KassenSichV and the cash book on instead.

#include "core/data/database.h"
#include "core/session.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/rules/barverkaufspeichern.h"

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
    if (a.size() != 5 && !(a.size() == 6 && a[5] == QLatin1String("beleg")))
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
    if (a.size() == 6) {
        TBarverkaufBeleg b;
        b.Periode = 20240315;
        b.Erfassung = QDateTime::currentDateTime();
        b.Gesamtbetrag = 10;
        b.AngestellterNr = QStringLiteral("-1");
        ReadMwstSaetze(1, b.Erfassung, b.Saetze, db);
        TBonZeile z;
        z.Artikel = QStringLiteral("A");
        z.Menge = 1;
        z.Preis = 10;
        b.Zeilen = {z};
        TBelegSummen split;
        split.Gesamtbetrag = 10;
        split.MwstA = 1.6, split.NettoA = 8.4;
        TKassenEinstellungen e;
        e.Kassenbuch.sw_kassenbuch = true;
        e.KassenSichV.sw_kassensichv = true;
        e.KassenSichV.ed_kassenID2 = d.ClientID;
        TFiskalLaufzeit f;
        f.Tse = &halt;
        SpeichereBarverkauf(b, split, e, f, std::nullopt, db, 1);
        return 4;  // never reached
    }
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

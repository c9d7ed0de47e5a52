// A till of two RKSV cash boxes that stores signed receipts in turn until it is killed: the crash test of the
// signed save starts it on a database file, kills it at random moments and checks both chains.
// Arguments: the database file, the number of receipts to store. The signing tool is the one of the program
// folder; the AES key of the cash boxes comes in RV_RKSV_AES. Each stored receipt prints its number.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/numbering.h"
#include "core/session.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvsignatur.h"
#include "tills/fiscal/rksvwerkzeug.h"
#include "tills/rules/barverkaufspeichern.h"

#include <QCoreApplication>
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
    TSession& s = Session();
    s.CurrentFirma = 1;
    s.CurrentUser = QStringLiteral("Helfer");
    s.CurrentPreisart = 1;
    RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });

    const TRksvWerkzeug w;
    TKassenEinstellungen e;
    e.Rksv.sw_rksv2017 = true;
    e.Rksv.ed_benutzerschluessel = qEnvironmentVariable("RV_RKSV_AES");
    e.Rksv.ed_zda = w.ZdaID().Text;
    e.Rksv.ed_zertifikatseriennummerhex = w.ZertifikatseriennummerHex().Text;
    TFiskalLaufzeit f;
    f.KarteAktiv = true;
    f.Signaturzertifikat = w.Signaturzertifikat().Text;
    f.Zertifizierungsstellen = w.Zertifizierungsstellen().Text;
    if (e.Rksv.ed_zda.isEmpty() || f.Signaturzertifikat.isEmpty())
        return 4;

    TBarverkaufBeleg b;
    b.Periode = GetAktuellePeriode(baBarverkauf, 1, db);
    ReadMwstSaetze(1, QDateTime::currentDateTime(), b.Saetze, db);
    auto zeile = [](const char* artikel, double preis) {
        TBonZeile z;
        z.Artikel = QString::fromLatin1(artikel);
        z.Menge = 1;
        z.Preis = preis;
        return z;
    };
    const QList<TBonZeile> verkauf{zeile("A", 10), zeile("C", 2.5)}, start{zeile("C", 0), zeile("C", 0)};
    TBelegSummen umsatz;
    umsatz.Gesamtbetrag = 12.50;
    umsatz.MwstA = 2.00, umsatz.NettoA = 10.50;

    const int anzahl = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < anzahl; ++i) {
        e.Rksv.ed_kassenID = i % 2 == 0 ? QStringLiteral("KASSE1") : QStringLiteral("KASSE2");
        f.Startbeleg = !HatSignierteBelege(1, e.Rksv.ed_kassenID, TBonTabelle::Barverkaeufe, db);
        b.Zeilen = f.Startbeleg ? start : verkauf;
        const TBelegSummen split = f.Startbeleg ? TBelegSummen() : umsatz;
        b.Gesamtbetrag = split.Gesamtbetrag;
        b.Erfassung = QDateTime::currentDateTime();
        TTransaktion t(db);
        const TBarverkaufNummer n = SchreibeBarverkauf(b, split, e, f, db, 1);
        t.Commit();
        std::printf("%d\n", n.Nummer);
        std::fflush(stdout);
    }
    return 0;
}

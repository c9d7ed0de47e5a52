// A till that stores receipts one after the other until it is killed: the crash test of the receipt save
// starts it on a database file, kills it at random moments and checks what it left.
// Arguments: the database file, the number of receipts to store. Each stored receipt prints its number.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/identifiers.h"
#include "core/rules/numbering.h"
#include "core/session.h"
#include "tills/fiscal/kassenbuchbuchung.h"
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
    // A killed process loses nothing the operating system has been handed; the flush to the disk guards
    // against a power failure, which this test does not make, and only slows it.
    TQuery(db, QStringLiteral("PRAGMA synchronous=NORMAL")).ExecSQL();
    SetMainDb(db);
    TSession& s = Session();
    s.CurrentFirma = 1;
    s.CurrentUser = QStringLiteral("Helfer");
    s.CurrentPreisart = 1;
    s.LagerchronologieEnabled = true;
    // The cash book's posting: one row per VAT class with a net amount.
    RegisterKassenbuchShopEinnahme([](const TKassenbuchEinnahme& k, const QSqlDatabase& db) {
        const double netto[4] = {k.Summen.NettoA, k.Summen.NettoB, k.Summen.NettoC, k.Summen.NettoD};
        for (double n : netto) {
            if (n == 0)
                continue;
            TQuery q(db, QStringLiteral("insert into KassenbuchShop (Firma, ID_Kassenbuch, Periode, Belegnummer, Vorgang, "
                                        "EinnahmenBrutto, Zahlungsart) values (:f, :id, :p, :b, :v, :e, :z)"));
            q.Param(QStringLiteral("f"), k.Firma)
                .Param(QStringLiteral("id"), NextKey(db, QStringLiteral("KassenbuchShop"), QStringLiteral("ID_Kassenbuch")))
                .Param(QStringLiteral("p"), k.Periode)
                .Param(QStringLiteral("b"), QString::number(k.Belegnummer))
                .Param(QStringLiteral("v"), k.Vorgang)
                .Param(QStringLiteral("e"), n)
                .Param(QStringLiteral("z"), k.Zahlungsart)
                .ExecSQL();
        }
    });

    TBarverkaufBeleg b;
    b.Periode = GetAktuellePeriode(baBarverkauf, 1, db);
    ReadMwstSaetze(1, QDateTime::currentDateTime(), b.Saetze, db);
    auto zeile = [](const char* artikel, double menge, double preis) {
        TBonZeile z;
        z.Artikel = QString::fromLatin1(artikel);
        z.Menge = menge;
        z.Preis = preis;
        return z;
    };
    b.Zeilen = {zeile("A", 1, 10), zeile("B", 2, 5), zeile("C", 1, 2.5)};
    TBelegSummen split;
    split.Gesamtbetrag = 22.50;
    split.MwstA = 2.00, split.NettoA = 10.50;
    split.MwstB = 0.65, split.NettoB = 9.35;
    b.Gesamtbetrag = split.Gesamtbetrag;
    TKassenEinstellungen e;
    e.Kassenbuch.sw_kassenbuch = true;
    e.Einstellungen1.cb_statistik = true;

    const int anzahl = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < anzahl; ++i) {
        b.Erfassung = QDateTime::currentDateTime();
        TTransaktion t(db);
        const TBarverkaufNummer n = SchreibeBarverkauf(b, split, e, TFiskalLaufzeit(), db, 1);
        t.Commit();
        std::printf("%d\n", n.Nummer);
        std::fflush(stdout);
    }
    return 0;
}

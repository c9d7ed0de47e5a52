// A restaurant till that closes the order round "20250301120000000" of table 5 on the test database named by
// its arguments, with a TSE that always answers and the kitchen role on "Drucker1". Each ticket it prints is
// a line in "gedruckt.txt" of the program folder. The last argument names the point where it stops, says
// "HALT <point>" and waits to be killed ("nach_tse_start", "nach_tse", "nach_commit", "beim_druck"), or "durch": it closes the
// round and says "OK".
#include "core/data/database.h"
#include "core/paths.h"
#include "core/report/report.h"
#include "core/session.h"
#include "support/testdb.h"
#include "tills/rules/gastrorunde.h"

#include <QFile>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
struct THelferTse : TKassenTse {
    qint64 Nummer = 0;
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override {
        TTransaktionStart s;
        s.ResultCode = 0;
        s.TransactionNumber = ++Nummer;
        return s;
    }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray&, const QString&) override {
        TTransaktionEnde e;
        e.ResultCode = 0;
        return e;
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.isEmpty())
        return 1;
    const QString halt = a.takeLast();
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a, kMainConnection);
    if (!db.isOpen())
        return 2;
    SetMainDb(db);
    Session().CurrentFirma = 1;
    SetDruckerAusgabe([](const TReportDocument&, const TReport& r) {
        QFile f(ProgramPath(QStringLiteral("gedruckt.txt")));
        if (f.open(QIODevice::Append))
            f.write(r.PrinterName.toUtf8() + "\n");
    });
    THelferTse tse;
    TRundenEinstellungen e;
    e.sw_kassensichv = true;
    e.TseStatus = QStringLiteral("TSE OK");
    e.GastroTSE = &tse;
    e.Drucker.Slots[0].Drucker = QStringLiteral("Drucker1");
    TRundenAbschluss abschluss;
    abschluss.Abbruchpunkt = [halt](const QString& punkt) {
        if (punkt != halt)
            return;
        std::printf("HALT %s\n", qPrintable(punkt));
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    };
    abschluss.Schliessen(5, QStringLiteral("20250301120000000"), e, db);
    std::printf("OK\n");
    std::fflush(stdout);
    return 0;
}

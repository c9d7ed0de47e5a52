// A restaurant till that settles table 12 in cash ("BAR", 10.50 shown, period 20250101) on the test database
// named by its arguments, with the TSE on. The last argument names the point where it stops, says "HALT
// <point>" and waits to be killed: "in_transaktion" (the TSE has signed, the receipt's rows are written, the
// commit has not come) or "vor_druck" (committed, the receipt not yet printed); "durch" settles and says "OK".
#include "core/data/database.h"
#include "core/prompts.h"
#include "core/session.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "tills/fiscal/kassentse.h"
#include "tills/restaurant/gastroabrechnung.h"

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
void Halt(const QString& punkt) {
    std::printf("HALT %s\n", qPrintable(punkt));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

struct THelferTse : TKassenTse {
    QString halt;
    void SetTime(const QDateTime&) override {}
    TTseStartErgebnis Starten(const TTseStartDaten&) override { return {}; }
    TTransaktionStart StartTransaction(const QString&, const QByteArray&, const QString&) override { return {7, 1710495000, 0}; }
    TTransaktionEnde FinishTransaction(const QString&, qint64, const QByteArray&, const QString&) override {
        if (halt == QLatin1String("in_transaktion"))
            Halt(halt);
        return {0, 3, QStringLiteral("U0lH"), 1710495001};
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
    ScriptedPrompts antworten;
    antworten.AllowMessages();
    SetPromptService(&antworten);
    THelferTse tse;
    tse.halt = halt;
    TGastroAbrechnungsOptionen o;
    o.sw_kassensichv = true;
    o.ed_kassenID2 = QStringLiteral("KASSE1");
    o.sw_kassenbuchg = true;
    TGastroAbrechnung b;
    b.Tischnummer = 12;
    b.Periode = QStringLiteral("20250101");
    b.Gesamtbetrag = 10.50;
    TGastroFiskal f;
    f.Tse = &tse;
    TGastroAbrechnungsHooks h;
    h.DruckeBon = [halt](const TGastroBonDruck&) {
        if (halt == QLatin1String("vor_druck"))
            Halt(halt);
    };
    const bool ok = AbrechneTisch(b, o, f, h, db, 1).Gespeichert;
    std::printf(ok ? "OK\n" : "FEHLER\n");
    std::fflush(stdout);
    return ok ? 0 : 3;
}

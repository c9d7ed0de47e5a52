// The print-job server of one workstation ("Server1") on the test database named by its arguments, with the
// TSE on, running one tick over the jobs there. The last argument names the point where it stops, says
// "HALT <point>" and waits to be killed: "nach_uebernahme" (the job is taken, nothing settled),
// "in_transaktion" (the bill's rows are written and signed, the commit has not come) or "nach_rechnung" (the
// bill is stored, the job not yet written back); "durch" runs the tick and says "OK".
#include "core/prompts.h"
#include "gastro_helfer.h"
#include "support/testsupport.h"
#include "tills/restaurant/gastrodruckserver.h"
#include "tills/rules/gastrorechnung.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString halt;
    QSqlDatabase db = OeffneHelferDb(app.arguments(), halt);
    if (!db.isOpen())
        return 2;
    Session().CurrentPreisart = 1;
    ScriptedPrompts antworten;
    SetPromptService(&antworten);  // the server never asks: any prompt fails the helper
    THaltTse tse;
    tse.halt = halt;
    TGastroStornoLage lage;
    lage.O.sw_kassensichv = true;
    lage.O.ed_kassenID2 = QStringLiteral("KASSE1");
    lage.O.sw_kassenbuchg = true;
    lage.Fiskal.Tse = &tse;
    GastroRechnungLage = [&lage] { return lage; };
    TDruckserverLage l;
    l.Firma = 1;
    l.KassenID = QStringLiteral("KASSE1");
    l.Kasse = lage;
    TDruckserverHooks h;
    h.Abbruchpunkt = [halt](const QString& punkt) {
        if (punkt == halt)
            Halt(halt);
    };
    TDruckserver server(db, QStringLiteral("Server1"));
    QStringList protokoll;
    server.Tick(l, h, protokoll);
    std::printf(protokoll.isEmpty() ? "OK\n" : "FEHLER %s\n", qPrintable(protokoll.join(QLatin1Char('|'))));
    std::fflush(stdout);
    return protokoll.isEmpty() ? 0 : 3;
}

// A restaurant till that settles table 12 in cash ("BAR", 10.50 shown, period 20250101) on the test database
// named by its arguments, with the TSE on. The last argument names the point where it stops, says "HALT
// <point>" and waits to be killed: "in_transaktion" (the TSE has signed, the receipt's rows are written, the
// commit has not come) or "vor_druck" (committed, the receipt not yet printed); "durch" settles and says "OK".
// With a debit card and a surcharge of 1.8 % (a line of 0.189): "beim_terminal" (the terminal takes the
// payment) and "aufschlag_in_transaktion" (no terminal; the surcharge line and the rows are written, the
// commit has not come). "teilung": the waiter unticks every line for a split bill, then the till dies.
#include "core/prompts.h"
#include "gastro_helfer.h"
#include "support/testsupport.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/kartenterminal.h"
#include "tills/rules/gastroabrechnung.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString halt;
    QSqlDatabase db = OeffneHelferDb(app.arguments(), halt);
    if (!db.isOpen())
        return 2;
    ScriptedPrompts antworten;
    antworten.AllowMessages();
    SetPromptService(&antworten);
    if (halt == QLatin1String("teilung")) {
        UpdateAbrechnungsmengeNull(12, db);
        Halt(halt);
    }
    const bool karte = halt == QLatin1String("beim_terminal") || halt == QLatin1String("aufschlag_in_transaktion");
    THaltTse tse;
    tse.halt = halt;
    TGastroAbrechnungsOptionen o;
    o.sw_kassensichv = true;
    o.ed_kassenID2 = QStringLiteral("KASSE1");
    o.sw_kassenbuchg = true;
    if (karte) {
        o.AufschlagBankomatkarte = 1.8;
        o.TerminalZvt = halt == QLatin1String("beim_terminal");
        RegisterKartenbruecke([halt](const TKartenzahlung&) -> TKartenErgebnis { Halt(halt); });
    }
    TGastroAbrechnung b;
    b.Knopf = karte ? TGastroZahlknopf::Bankomat : TGastroZahlknopf::Bar;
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

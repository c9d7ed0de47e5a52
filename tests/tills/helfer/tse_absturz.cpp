// A till that stores German receipts one after the other until it is killed: the crash test of the TSE journal
// starts it, kills it (SIGKILL) at a random moment and starts it again.
//
//   tse_absturz <database arguments> <TSE library> <TSE folder> <PIN> <shop|gastro>
//
// "shop": cash sales of one article "A" at 12.37 through the retail till's save, client id "KASSE1".
// "gastro": the settlement of table 12 (a beer at 4.00 and a soup at 6.50, keyed again when the table is
// empty) in cash through the restaurant's save, client id "GASTRO1". Both with the TSE of the folder (the
// software TSE's library) and the cash book on. It says "BEREIT" once its TSE runs and what the run before
// left is settled, and "OK" after each receipt committed.
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "gastro_helfer.h"
#include "support/rulesdb.h"
#include "support/testsupport.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/fiscal/tse_journal.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/gastroabrechnung.h"

#include <QGuiApplication>

namespace {

bool Laden(TKassenTse& tse, const QSqlDatabase& db) {
    TBarverkaufBeleg b;
    b.Periode = 20240315;
    b.Erfassung = QDateTime::currentDateTime();
    b.Gesamtbetrag = 12.37;
    b.AngestellterNr = QStringLiteral("-1");
    ReadMwstSaetze(1, b.Erfassung, b.Saetze, db);
    TBonZeile z;
    z.Artikel = QStringLiteral("A");
    z.Menge = 1;
    z.Preis = 12.37;
    b.Zeilen = {z};
    TBelegSummen split;
    split.Gesamtbetrag = 12.37;
    split.MwstA = 1.98, split.NettoA = 10.39;
    TKassenEinstellungen e;
    e.Kassenbuch.sw_kassenbuch = true;
    e.KassenSichV.sw_kassensichv = true;
    e.KassenSichV.ed_kassenID2 = QStringLiteral("KASSE1");
    TFiskalLaufzeit f;
    f.Tse = &tse;
    return SpeichereBarverkauf(b, split, e, f, std::nullopt, db, 1).Gespeichert;
}

bool Tisch(TKassenTse& tse, const QSqlDatabase& db) {
    if (CountRows(db, QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12")) == 0) {
        // the waiter keys both lines at once
        TTransaktion t(db);
        int pos = 0;
        for (auto [artikel, preis] : {std::pair{"BIER", 4.00}, {"SUPPE", 6.50}})
            InsertRow(db, QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", ++pos}, {"Artikel", artikel},
                                                               {"Preis", preis}, {"PreisOriginal", preis}, {"Menge", 1.0},
                                                               {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}, {"Gesamt", preis},
                                                               {"ZeitStempel", QDateTime::currentDateTime()}});
        t.Commit();
    }
    TGastroAbrechnungsOptionen o;
    o.sw_kassensichv = true;
    o.ed_kassenID2 = QStringLiteral("GASTRO1");
    o.sw_kassenbuchg = true;
    TGastroAbrechnung b;
    b.Knopf = TGastroZahlknopf::Bar;
    b.Tischnummer = 12;
    b.Periode = QStringLiteral("20250101");
    b.Gesamtbetrag = 10.50;
    TGastroFiskal f;
    f.Tse = &tse;
    return AbrechneTisch(b, o, f, {}, db, 1).Gespeichert;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList a = app.arguments();
    if (a.size() < 6)
        return 1;
    const QString art = a.takeLast();
    const QString pin = a.takeLast();
    const QString ordner = a.takeLast();
    const QString bibliothek = a.takeLast();
    QString leer;
    a << QStringLiteral("-");
    QSqlDatabase db = OeffneHelferDb(a, leer);
    if (!db.isOpen())
        return 2;
    ScriptedPrompts antworten;
    antworten.AllowMessages();
    SetPromptService(&antworten);
    const bool shop = art == QLatin1String("shop");
    TTseDienst tse(bibliothek, [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = shop ? QStringLiteral("KASSE1") : QStringLiteral("GASTRO1");
    d.Pin = pin;
    d.Laufwerk = ordner;
    const TTseStartErgebnis start = tse.Starten(d);
    if (!start.Bereit) {
        std::fprintf(stderr, "%s\n", qPrintable(start.Meldung));
        return 3;
    }
    // as the tills at their start: what the killed run left is settled, after its commit still under way
    const TTseKlaerung k = KlaereTseBeimStart(tse, d.ClientID, db);
    if (!k.Fehler.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(k.Fehler.join(QLatin1Char('\n'))));
        return 5;
    }
    std::printf("BEREIT\n");
    std::fflush(stdout);
    for (;;) {
        if (!(shop ? Laden(tse, db) : Tisch(tse, db))) {
            for (const PromptRequest& m : antworten.seen)
                std::fprintf(stderr, "%s\n", qPrintable(m.text));
            return 4;
        }
        std::printf("OK\n");
        std::fflush(stdout);
    }
}

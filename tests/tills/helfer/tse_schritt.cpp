// A till that records one TSE transaction of a kind (tse_vorgang.h) with the software TSE and stops at a step
// of it, so the test kills it there (SIGKILL):
//
//   tse_schritt <database arguments> <TSE library> <TSE folder> <PIN> <till> <kind> <step> [artikel=A] [tisch=N]
//               [runde=<stamp>] [uhr=<ISO date and time>]
//
// It starts its TSE as a till starts it, for the client of the kind and till ("KASSE<n>", "GASTRO<n>"), and
// settles what the run before left; then it runs the kind. At the step (tse_vorgang.h kSchritte) it says
// "HALT <step>" and waits to be killed; with the step "durch" it runs to the end and says "OK", with "start" it
// only starts and says "BEREIT". The options name the article, the table and the round (tse_vorgang.h) and the
// till's clock (a fixed time, as the generator of till days keeps it). Exit 3: the TSE did not start, 5: the
// settling failed, 4: the kind failed.
#include "gastro_helfer.h"
#include "tse_vorgang.h"

#include "core/prompts.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>
#include <memory>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    // the options follow the step
    QMap<QString, QString> optionen;
    const qsizetype i = a.indexOf(QRegularExpression(QStringLiteral("^(durch|start|vor_start|nach_start|vor_ende|nach_ende|nach_commit)$")));
    if (i < 0 || i < 7)
        return 1;
    for (const QString& o : a.mid(i + 1))
        optionen.insert(o.section(QLatin1Char('='), 0, 0), o.section(QLatin1Char('='), 1));
    a = a.mid(0, i + 1);
    std::unique_ptr<FixedClock> uhr;
    if (optionen.contains(QStringLiteral("uhr")))
        uhr = std::make_unique<FixedClock>(QDateTime::fromString(optionen.value(QStringLiteral("uhr")), Qt::ISODate));
    const QString schritt = a.takeLast();
    const QString art = a.takeLast();
    const int kassa = a.takeLast().toInt();
    const QString pin = a.takeLast();
    const QString ordner = a.takeLast();
    const QString bibliothek = a.takeLast();
    QString leer;
    a << QStringLiteral("-");
    QSqlDatabase db = OeffneHelferDb(a, leer);
    if (!db.isOpen() || !tsevorgang::kArten.contains(art) || kassa <= 0)
        return 2;
    ScriptedPrompts antworten;
    antworten.AllowMessages();
    SetPromptService(&antworten);
    TTseDienst tse(bibliothek, [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = tsevorgang::Client(art, kassa);
    d.Pin = pin;
    d.Laufwerk = ordner;
    const TTseStartErgebnis start = tse.Starten(d);
    if (!start.Bereit) {
        std::fprintf(stderr, "%s\n", qPrintable(start.Meldung));
        return 3;
    }
    if (const QStringList f = tsevorgang::Start(tse, d.ClientID, db); !f.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(f.join(QLatin1Char('\n'))));
        return 5;
    }
    if (schritt == QLatin1String("start")) {
        std::printf("BEREIT\n");
        std::fflush(stdout);
        return 0;
    }
    const auto halt = [](const QString& s) { Halt(s); };
    tsevorgang::TVorgang v;
    v.Art = art;
    v.Kassa = kassa;
    v.Artikel = optionen.value(QStringLiteral("artikel"), v.Artikel);
    v.Tisch = optionen.value(QStringLiteral("tisch")).toInt();
    v.Runde = optionen.value(QStringLiteral("runde"));
    tsevorgang::THaltTse halttse(tse, schritt, halt, db);
    // the round stores its order outside the finish's transaction: its commit is the round close's own step
    if (art == QLatin1String("runde") && schritt == QLatin1String("nach_commit"))
        v.NachCommit = [&schritt] { Halt(schritt); };
    if (!tsevorgang::Ausfuehren(v, halttse, db)) {
        for (const PromptRequest& m : antworten.seen)
            std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return 4;
    }
    std::printf("OK\n");
    std::fflush(stdout);
    return 0;
}

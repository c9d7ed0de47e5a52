// An article import of the wizard on the test database named by its arguments, from the file given after
// them. With "halten" it stops inside the import's transaction once five rows are written, says "HALT" and
// waits to be killed; with "durch" it finishes and says "OK".
#include "core/data/database.h"
#include "core/rules/datenaustausch.h"
#include "core/session.h"
#include "exchange/importassistent.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
class THaltNachFuenf final : public TFortschritt {
public:
    explicit THaltNachFuenf(bool halten) : m_halten(halten) {}
    void Start(const QString&) override {}
    void Status(const QString&) override {}
    void Total(int) override {}
    void Finish() override {}
    void Step(int fertig) override {
        if (!m_halten || fertig < 5)
            return;
        std::printf("HALT\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }

private:
    bool m_halten;
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    a.removeFirst();
    if (a.size() < 2)
        return 1;
    const bool halten = a.takeLast() == QLatin1String("halten");
    const QString datei = a.takeLast();
    QSqlDatabase db = TTestDatabase::OpenFromProcessArguments(a, kMainConnection);
    if (!db.isOpen())
        return 2;
    SetMainDb(db);
    ScriptedPrompts antworten;
    antworten.AllowMessages();
    Session().CurrentFirma = 1;
    Session().UserRights[brArtikeldaten] = true;
    Session().CurrentSessionId = QStringLiteral("ABBRUCH");
    THaltNachFuenf fortschritt(halten);
    TImportassistentAuftrag auftrag = ImportassistentAusSession(false);
    auftrag.Datei = datei;
    auftrag.Vorlageartikel = QStringLiteral("VORLAGE");
    auftrag.Zuordnung = {{QStringLiteral("Artikel"), 0}, {QStringLiteral("Name_AR"), 1}, {QStringLiteral("Lagerbestand"), 2}};
    auftrag.Fortschritt = &fortschritt;
    if (!ArtikelimportAssistent(auftrag, db).Ausgefuehrt)
        return 3;
    std::printf("OK\n");
    std::fflush(stdout);
    return 0;
}

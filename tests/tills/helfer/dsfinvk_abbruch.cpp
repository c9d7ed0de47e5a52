// A workstation exporting DSFinV-K files, for the export's crash and disk tests. Arguments: the database
// file and the number of progress steps still to report. It exports the closings of March 2024 of till 1
// into the folder RV_DSFINVK_ORDNER again and again, alternating the till id KASSE1 / KASSE2 so that two
// exports differ in every file, and reports each step of 1,000 lines on its own line (after counting it in
// the file RV_DSFINVK_ZAEHLER) until the steps are done; the test kills it somewhere in between.
// With RV_DSFINVK_GRENZE set, it exports once with no file allowed to grow beyond that many bytes (a full
// disk as the writer sees it: the write fails part-way) and prints the message of the run.
#include "core/data/database.h"
#include "core/data/dm_datenbank.h"
#include "core/exceptions.h"
#include "core/rules/datenaustausch.h"
#include "dsfinvk_abbruch.h"
#include "tills/fiscal/dsfinvk.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <csignal>
#include <exception>
#include <cstdio>
#include <sys/resource.h>

namespace {

class TSchritte : public TFortschritt {
public:
    explicit TSchritte(int rest) : m_rest(rest) {}
    void Start(const QString&) override {}
    void Status(const QString&) override {}
    void Total(int) override {}
    void Step(int) override {
        QFile z(qEnvironmentVariable("RV_DSFINVK_ZAEHLER"));
        if (z.open(QIODevice::Append)) {
            z.write("1");
            z.close();
        }
        std::puts("Schritt");
        std::fflush(stdout);
        --m_rest;
    }
    void Finish() override {}
    int Rest() const { return m_rest; }

private:
    int m_rest;
};

TDsfinvAuftrag Auftrag(int lauf) {
    return DsfinvkAbbruchAuftrag(qEnvironmentVariable("RV_DSFINVK_ORDNER"), lauf % 2 ? QStringLiteral("KASSE2") : QStringLiteral("KASSE1"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("helfer"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 3;
    PrepareSqliteConnection(db);

    if (qEnvironmentVariableIsSet("RV_DSFINVK_GRENZE")) {
        const rlim_t grenze = qEnvironmentVariable("RV_DSFINVK_GRENZE").toULongLong();
        std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead of ending the process
        const rlimit r{grenze, grenze};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            return 4;
        try {
            SchreibeDsfinvExport(Auftrag(0), db);
            std::puts("fertig");
            return 0;
        } catch (const EDatencheck& e) {
            std::puts(e.Message().toUtf8().constData());
            return 1;
        } catch (const std::exception& e) {
            std::puts(e.what());
            return 5;
        }
    }

    TSchritte schritte(QByteArray(argv[2]).toInt());
    for (int lauf = 0; schritte.Rest() > 0; ++lauf) {
        TDsfinvAuftrag a = Auftrag(lauf);
        a.Fortschritt = &schritte;
        SchreibeDsfinvExport(a, db);
    }
    return 0;
}

// The program's maintenance page running one select of the SQL console, as a user runs it, in a process of its own
// so the test can start it under an address-space limit: a test database of its own (the dialect's test server or
// an SQLite file), the page at 1024 × 768 on the offscreen platform, the text typed, "Select ausführen", the page
// drawn (the grid's column sizing and its cells). Prints one line each: "zeilen <n>", "zelle <what the first cell
// shows>", "hinweis <the page's note>", "meldung <a message box>" and "spitze_mb <the process's peak resident
// memory>". Exit 0 once the page was drawn, 77 without a test server.
// Arguments: the dialect (0 SQLite, 1 PostgreSQL, 2 MariaDB) and the select.
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/application.h"
#include "shell/frm_wartungen.h"
#include "shell/sqlkonsole.h"
#include "support/rulesdb.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class TMeldungen : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest& r) override {
        std::printf("meldung %s\n", QString(r.text).replace(QLatin1Char('\r'), QLatin1Char(' ')).toUtf8().constData());
        return PromptAnswer{mrOk, QString()};
    }
};

double SpitzeMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RV_KONSOLENLESER"))
        qputenv("RV_KONSOLENLESER", RV_KONSOLENLESER_PATH);
    if (argc < 3)
        return 2;
    QTemporaryDir einstellungen;
    PrepareTestSettingsStore(einstellungen.path());
    TApplication app(argc, argv);
    NameTestApplication();
    TempProgramFolder ordner;
    TMeldungen meldungen;
    SetPromptService(&meldungen);
    const auto d = static_cast<TSqlDialect>(QString::fromLocal8Bit(argv[1]).toInt());
    TTestDatabase tdb(d);
    if (!tdb.Available()) {
        std::printf("ohne %s\n", tdb.Unavailable().toUtf8().constData());
        return 77;
    }
    CreateRulesTables(tdb.Db());
    for (int land = 1; land <= 10; ++land)
        InsertRow(tdb.Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), land}, {QStringLiteral("Name_LA"), QStringLiteral("L%1").arg(land)}});
    SetMainDb(tdb.Db());
    GrantAllRights();
    Session().CurrentUser = QStringLiteral("Administrator");
    int ergebnis = 0;
    {
        Tfrm_wartungen form;
        form.resize(1024, 740);
        form.ZeigeSeite(QStringLiteral("ts_sql"));
        form.show();
        form.me_befehl->setPlainText(QString::fromLocal8Bit(argv[2]));
        form.btn_ausfuehrenClick();
        app.processEvents();
        const QPixmap bild = form.grab();  // painted as on the screen: sizing and cells
        ergebnis = bild.isNull() ? 1 : 0;
        std::printf("zeilen %d\n", form.qry_ausfuehren->Active() ? form.qry_ausfuehren->RecordCount() : -1);
        const QAbstractItemModel* m = form.gr_sql->model();
        const QString zelle = m && m->rowCount() > 0 ? m->index(0, 0).data().toString() : QString();
        std::printf("zelle %s\n", zelle.toUtf8().constData());
        std::printf("hinweis %s\n", form.lbl_zeilen->text().toUtf8().constData());
    }
    std::printf("spitze_mb %.0f\n", SpitzeMb());
    std::fflush(stdout);
    SetPromptService(nullptr);
    return ergebnis;
}

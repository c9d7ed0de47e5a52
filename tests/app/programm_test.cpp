#include "app/programm.h"
#include "core/data/einstellungen.h"
#include "core/startup.h"
#include "shell/erststart.h"
#include "shell/frm_hauptfenster.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTableView>
#include <QToolButton>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

class StartupOrderTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        ClearInstances(true);
    }
    void TearDown() override {
        for (QObject* o : owned)
            delete o;
        ClearInstances(true);
        RvTest::TearDown();
    }
    void RegisterRecorder(const QString& name) {
        RegisterInstance(name, [this, name] {
            created.append(name);
            auto* o = new QObject();
            owned.append(o);
            return o;
        });
    }
    QStringList created;
    QList<QObject*> owned;
};

TEST_F(StartupOrderTest, CreatesEveryRegisteredInstanceInTheFixedOrderAndCountsTheSplashTo21) {
    QStringList all = EarlyInstanceOrder() + SplashInstanceOrder();
    all.removeAll(QString());
    for (const QString& n : all)
        RegisterRecorder(n);

    QList<QPair<int, int>> progress;  // position, instances created so far
    int splashStartedAfter = -1;
    ASSERT_TRUE(CreateStartupInstances([&] { splashStartedAfter = created.size(); },
                                       [&](int pos) { progress.append({pos, static_cast<int>(created.size())}); }));
    EXPECT_EQ(created, all);
    EXPECT_EQ(created.first(), QStringLiteral("frm_hauptfenster"));
    EXPECT_EQ(splashStartedAfter, EarlyInstanceOrder().size());
    ASSERT_EQ(progress.size(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(progress[i].first, i + 1);
    // Position 9 follows 8 without a creation between them; 21 comes right after the article list picker.
    EXPECT_EQ(progress[8].second, progress[7].second);
    EXPECT_EQ(created.at(progress[20].second - 1), QStringLiteral("frm_artikelliste"));
    EXPECT_EQ(created.at(progress[0].second - 1), QStringLiteral("dm_datenbank"));
}

TEST_F(StartupOrderTest, MissingRetailTillModuleStopsWithThePrinterMessage) {
    for (const QString& n : EarlyInstanceOrder())
        RegisterRecorder(n);
    RegisterInstance(QStringLiteral("dm_barverkaeufe"), []() -> QObject* { throw std::runtime_error("no printer"); });
    RegisterRecorder(QStringLiteral("dm_datenbank"));
    prompts->Expect(QStringLiteral("Das Programm benötigt einen Drucker damit es funktionieren kann!\rRichten Sie bitte "
                                   "einen Drucker im Drucksystem CUPS ein"));
    bool splash = false;
    EXPECT_FALSE(CreateStartupInstances([&] { splash = true; }, {}));
    EXPECT_EQ(created, (QStringList{QStringLiteral("frm_hauptfenster"), QStringLiteral("frm_intro")}));
    EXPECT_FALSE(splash);
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_FALSE(prompts->seen.first().text.contains(QStringLiteral("Windows")));
}

// The real program, started as its own process.
class ProgramProcessTest : public RvTest {
protected:
    QProcessEnvironment Env() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("RUDADAVIDEZAD_HOME"), home->path());
        env.insert(QStringLiteral("RUDADAVIDEZAD_PROMPTS"), QStringLiteral("console"));
        env.insert(QStringLiteral("RUDADAVIDEZAD_SMOKE"), QStringLiteral("1"));
        env.insert(QStringLiteral("TMPDIR"), lockDir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), lockDir.path());
        return env;
    }
    int Run(QProcess& p, const QStringList& args = {}) {
        p.setProcessEnvironment(Env());
        p.start(QStringLiteral(RV_PROGRAM_PATH), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    }
    QTemporaryDir lockDir;
};

TEST_F(ProgramProcessTest, SecondStartIsRefusedAndACrashedFirstInstanceDoesNotBlock) {
    // While an instance of the program runs, a second start is refused.
    QProcess first;
    QProcessEnvironment env = Env();
    env.remove(QStringLiteral("RUDADAVIDEZAD_SMOKE"));
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(RV_PROGRAM_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    // Wait until the first instance holds its lock: the lock file appears once it took it.
    const QString lockPath = QDir(lockDir.path()).filePath(QStringLiteral("tarnix-%1.lock").arg(getuid()));
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(lockPath) && !deadline.hasExpired())
        first.waitForFinished(20);
    ASSERT_TRUE(QFile::exists(lockPath));

    QProcess second;
    EXPECT_NE(Run(second), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("Programm läuft bereits !")));

    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    first.waitForFinished();
    EXPECT_TRUE(QFile::exists(lockPath));  // the crashed run left its lock behind

    QProcess third;
    EXPECT_EQ(Run(third), 0) << third.readAllStandardError().toStdString();
    EXPECT_FALSE(QString::fromLocal8Bit(third.readAllStandardError()).contains(QStringLiteral("läuft bereits")));
}

// A program folder made by hand has no templates: the first start brings the shipped ones, so labels and
// documents print. The built program finds them beside itself.
TEST_F(ProgramProcessTest, TheFirstStartInstallsTheShippedTemplatesIntoANewProgramFolder) {
    ASSERT_FALSE(QFileInfo::exists(home->file(QStringLiteral("Reports"))));
    QProcess p;
    EXPECT_EQ(Run(p), 0) << p.readAllStandardError().toStdString();
    for (const char* ordner : {"Reports", "Reports_Original"})
        for (const char* datei : {"Lieferschein.rtm", "Rechnung.rtm", "ArtikelEtiketten.rtm", "Mahnung.rtm"}) {
            const QString pfad = home->file(QString::fromLatin1(ordner) + QLatin1Char('/') + QString::fromLatin1(datei));
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
            QFile quelle(QStringLiteral(RV_SOURCE_DIR "/") + QString::fromLatin1(ordner) + QLatin1Char('/') + QString::fromLatin1(datei));
            ASSERT_TRUE(quelle.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), quelle.readAll()) << pfad.toStdString();
        }
}

// The install rules put the program and its templates where an installed program looks for them.
TEST_F(ProgramProcessTest, AnInstalledProgramFindsItsTemplatesBelowThePrefix) {
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (cmake.isEmpty())
        GTEST_SKIP() << "cmake is not installed";
    QTemporaryDir prefix;
    QProcess install;
    install.start(cmake, {QStringLiteral("--install"), QFileInfo(QStringLiteral(RV_PROGRAM_PATH)).absolutePath(),
                          QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString programm = QDir(prefix.path()).filePath(QStringLiteral("bin/rudadavidezad"));
    ASSERT_TRUE(QFileInfo(programm).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(QDir(prefix.path()).filePath(QStringLiteral("share/rudadavidezad/Reports_Original/Rechnung.rtm"))));
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(programm, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(home->file(QStringLiteral("Reports/Rechnung.rtm"))));
    EXPECT_TRUE(QFileInfo::exists(home->file(QStringLiteral("Reports_Original/ArtikelEtiketten.rtm"))));
}

TEST_F(ProgramProcessTest, SmokeStartSucceedsInBothSettingsModes) {
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("true")}}) {
        QProcess p;
        EXPECT_EQ(Run(p, args), 0) << p.readAllStandardError().toStdString();
    }
}

TEST_F(ProgramProcessTest, ClosingTheMainWindowWithTheSettingsFormOpenEndsTheRunOnce) {
    // Portable mode keeps the form settings in the program folder; the automatic backup is on.
    {
        QSettings ini(home->file(QStringLiteral("Einstellungen.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Tfrm_wartungen/cb_automatischsichern.checked"), true);
    }
    // A database whose first-run choices were taken: a new one would ask them, in portable mode too.
    CreateDatabaseFile(home->file(QStringLiteral("RudadaVidezad.db")), vwFaktura);
    {
        TTestDatabase db(TSqlDialect::SQLite, home->file(QStringLiteral("RudadaVidezad.db")));
        MarkErsteEinstellungenGetroffen(db.Db());
    }
    QProcess p;
    QProcessEnvironment env = Env();
    env.insert(QStringLiteral("RUDADAVIDEZAD_SMOKE"), QStringLiteral("2"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RV_PROGRAM_PATH), {QStringLiteral("true")});
    const bool beendet = p.waitForFinished(60000);
    if (!beendet) {
        p.kill();
        p.waitForFinished();
    }
    ASSERT_TRUE(beendet) << "the program kept running after its main window closed";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    // The close ran once: one archive in the day's folder, and the database was closed, not left to the exit.
    QStringList archive;
    for (const QString& tag : QDir(home->file(QStringLiteral("Sicherungen"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& a : QDir(home->file(QStringLiteral("Sicherungen/") + tag)).entryList(QDir::Files))
            archive << tag + QLatin1Char('/') + a;
    EXPECT_EQ(archive.size(), 1) << archive.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFile::exists(home->file(QStringLiteral("RudadaVidezad.db"))));
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("RudadaVidezad.db-wal"))));
    EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("RudadaVidezad_Lokal.db-wal"))));
}

// The program speaks German whatever the system's locale: the main window's calendar names December and
// Monday in German, and window captions are the forms' own.
TEST_F(StartupOrderTest, TheProgramSetsAGermanLocaleAndLeavesWindowCaptionsAlone) {
    const QLocale vorher;
    QLocale::setDefault(QLocale::c());  // as under LANG=C
    ConfigureApplication();
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    {
        Tfrm_hauptfenster w;
        w.mc_hauptfenster->setSelectedDate(QDate(2024, 12, 16));
        w.mc_hauptfenster->setCurrentPage(2024, 12);
        auto* monat = w.mc_hauptfenster->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(monat, nullptr);
        EXPECT_EQ(monat->text(), QStringLiteral("Dezember"));
        auto* tage = w.mc_hauptfenster->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(tage, nullptr);
        QStringList kopf;
        for (int spalte = 0; spalte < tage->model()->columnCount(); ++spalte)
            kopf << tage->model()->index(0, spalte).data().toString();
        // the short German day names of the locale data, Monday first
        EXPECT_EQ(kopf.mid(kopf.size() - 7), (QStringList{QStringLiteral("Mo."), QStringLiteral("Di."), QStringLiteral("Mi."),
                                                          QStringLiteral("Do."), QStringLiteral("Fr."), QStringLiteral("Sa."),
                                                          QStringLiteral("So.")}));
    }
    // the toolkit's own buttons and dialogs (colour, file and print dialogs) say "Abbrechen", never "Cancel"
    {
        QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(knoepfe.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    }
    // A display name would be appended to every window caption by the window system.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QLocale::setDefault(vorher);
}

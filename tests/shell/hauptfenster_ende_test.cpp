#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/startup.h"
#include "shell/frm_hauptfenster.h"
#include "shell/hauptfenster_ende.h"
#include "shell/sicherung.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

namespace {
QStringList Dateien(const QString& ordner) { return QDir(ProgramPath(ordner)).entryList(QDir::Files | QDir::Hidden); }

void Datei(const QString& relativ, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(ProgramPath(relativ)).path());
    QFile f(ProgramPath(relativ));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QStringList Protokoll(QSqlDatabase& db) {
    QStringList zeilen;
    TQuery q(db, QStringLiteral("select Aufzeichnung from Protokoll order by DatumZeit"));
    for (q.Open(); !q.Eof(); q.Next())
        zeilen << q.AsString(QStringLiteral("Aufzeichnung"));
    return zeilen;
}
} // namespace

// The end of a run: weekday backup, connections, shut-down request.
class HauptfensterEndeTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
        umgebung.VerbindungenSchliessen = [this] { ++geschlossen; };
        umgebung.Herunterfahren = [this](bool force) {
            herunterfahren << force;
            return true;
        };
    }
    void TearDown() override {
        SetMainDb(QSqlDatabase());
        t.reset();
        RvTest::TearDown();
    }
    // The working database in the program folder, in the journal mode the program runs it in.
    void Arbeitsdatenbank() {
        t = std::make_unique<TTestDatabase>(TSqlDialect::SQLite, ProgramPath(QStringLiteral("RudadaVidezad.db")));
        CreateSchema(t->Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t->Db());
        TQuery(t->Db(), QStringLiteral("PRAGMA journal_mode=WAL")).Open();
        SetMainDb(t->Db());
    }

    std::unique_ptr<TTestDatabase> t;
    TEndeUmgebung umgebung;
    int geschlossen = 0;
    QList<bool> herunterfahren;
};

TEST_F(HauptfensterEndeTest, WednesdayBackupReplacesOnlyThatDaysArchiveAfterTheNewOneExists) {
    Arbeitsdatenbank();
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(18, 5)));  // a Wednesday
    Datei(QStringLiteral("Sicherungen/Mittwoch/RudadaVidezad280220241700.cab"), "letzte Woche");
    Datei(QStringLiteral("Sicherungen/Dienstag/RudadaVidezad050320241700.cab"), "gestern");
    Session().AutoBackupEnabled = true;

    RunHauptfensterEnde(umgebung);

    EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Mittwoch")), QStringList{"RudadaVidezad060320241805.cab"});
    EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Dienstag")), QStringList{"RudadaVidezad050320241700.cab"});
    EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Dienstag", "Mittwoch"}));  // no work folder left behind
    EXPECT_EQ(geschlossen, 1);
    EXPECT_TRUE(herunterfahren.isEmpty());
    EXPECT_TRUE(Protokoll(t->Db()).isEmpty());
}

// A database emptied (as a migration from a wrong source once left it) is backed up too, but its archive
// never takes the place of the day's previous one, which may be the last good backup.
TEST_F(HauptfensterEndeTest, TheBackupOfAnEmptiedDatabaseNeverReplacesTheDaysArchive) {
    Arbeitsdatenbank();
    for (const char* tabelle : {"Firmenstamm", "Einstellungen", "Rechte"})
        TQuery(t->Db(), QStringLiteral("delete from ") + QLatin1String(tabelle)).ExecSQL();
    EXPECT_TRUE(DatenbankGeleert(t->Db()));
    Datei(QStringLiteral("Sicherungen/Mittwoch/RudadaVidezad280220241700.cab"), "letzte Woche");
    Session().AutoBackupEnabled = true;
    {
        FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(18, 5)));  // a Wednesday
        RunHauptfensterEnde(umgebung);
    }
    EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Mittwoch")),
              (QStringList{"RudadaVidezad060320241805.cab", "RudadaVidezad280220241700.cab"}));
    const QStringList log = Protokoll(t->Db());
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first(), QStringLiteral("Automatische Sicherung: die Datenbank ist leer, die vorige Sicherung in Mittwoch "
                                          "bleibt erhalten."));

    // Once the database holds its rows again, the next Wednesday's backup replaces the day's archives.
    InitializeNewDatabase(t->Db());
    EXPECT_FALSE(DatenbankGeleert(t->Db()));
    {
        FixedClock uhr(QDateTime(QDate(2024, 3, 13), QTime(18, 5)));
        RunHauptfensterEnde(umgebung);
    }
    EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Mittwoch")), QStringList{"RudadaVidezad130320241805.cab"});
}

TEST_F(HauptfensterEndeTest, FailingBackupIsLoggedKeepsTheDaysArchiveAndTheRunStillEnds) {
    // The main connection works, but its database is no file the backup can copy.
    t = std::make_unique<TTestDatabase>(TSqlDialect::SQLite, QStringLiteral(":memory:"));
    CreateSchema(t->Db(), TDatenbankTeil::Haupt);
    SetMainDb(t->Db());
    FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(18, 5)));
    Datei(QStringLiteral("Sicherungen/Mittwoch/RudadaVidezad280220241700.cab"), "letzte Woche");
    Session().AutoBackupEnabled = true;
    Session().ShutdownRequested = true;
    prompts->Expect(kAutoSicherungNichtAusgefuehrt);

    RunHauptfensterEnde(umgebung);

    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_TRUE(prompts->seen.first().text.contains(QStringLiteral("Die Datenbankdatei wurde nicht gefunden")));
    EXPECT_TRUE(prompts->seen.first().text.contains(QStringLiteral("Mittwoch")));
    EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Mittwoch")), QStringList{"RudadaVidezad280220241700.cab"});
    const QStringList log = Protokoll(t->Db());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Fehler autom. Sicherung: Die Datenbankdatei wurde nicht gefunden")))
        << log.first().toStdString();
    EXPECT_LE(log.first().size(), 150);
    EXPECT_EQ(geschlossen, 1);
    EXPECT_EQ(herunterfahren, QList<bool>{false});

    // Without any database the backup fails too, its log row is lost, and the run ends all the same.
    SetMainDb(QSqlDatabase());
    prompts->Expect(kAutoSicherungNichtAusgefuehrt);
    RunHauptfensterEnde(umgebung);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(geschlossen, 2);
    EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Mittwoch")), QStringList{"RudadaVidezad280220241700.cab"});
}

// A run whose database never answered (the server refused the login, the start stopped before any connection):
// the automatic backup does not run, leaves no file (no empty dump in "Sicherungen", nothing in the day's
// folder) and says so at the end of the run, and in the text log since no database takes the log row.
TEST_F(HauptfensterEndeTest, ABackupThatDidNotRunLeavesNoFileAndTheEndOfTheRunSaysSo) {
    struct Fall {
        const char* name;
        bool server;
        bool vorige;  // the weekday folder holds last week's archive
    };
    for (const Fall& f : {Fall{"Server, Anmeldung abgelehnt", true, true}, Fall{"eingebettet, ohne Verbindung", false, true},
                          Fall{"Server, noch nie gesichert", true, false}}) {
        SCOPED_TRACE(f.name);
        TempProgramFolder ordner;
        Session().ClientServerMode = f.server;
        Session().SqlDatabaseName = QStringLiteral("Laden");
        if (f.vorige)
            Datei(QStringLiteral("Sicherungen/Mittwoch/Laden280220241700.cab"), "letzte Woche");
        if (f.server) {
            // the connection the start made and the server refused: never open
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("abgelehnt"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(1);
            db.setDatabaseName(QStringLiteral("Laden"));
            EXPECT_FALSE(db.open());
            SetMainDb(db);
        } else {
            Datei(QStringLiteral("RudadaVidezad.db"), "");
            SetMainDb(QSqlDatabase());
        }
        Session().AutoBackupEnabled = true;
        prompts->seen.clear();
        prompts->Expect(kAutoSicherungNichtAusgefuehrt);
        {
            FixedClock uhr(QDateTime(QDate(2024, 3, 6), QTime(18, 5)));
            RunHauptfensterEnde(umgebung);
        }
        EXPECT_EQ(prompts->Remaining(), 0);
        ASSERT_EQ(prompts->seen.size(), 1);
        // only an archive that is there is named as the one that stays
        EXPECT_EQ(prompts->seen.first().text.contains(QStringLiteral("Mittwoch")), f.vorige) << prompts->seen.first().text.toStdString();
        EXPECT_EQ(Dateien(QStringLiteral("Sicherungen")), QStringList());
        EXPECT_EQ(Dateien(QStringLiteral("Sicherungen/Mittwoch")), f.vorige ? QStringList{"Laden280220241700.cab"} : QStringList());
        EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  f.vorige ? QStringList{"Mittwoch"} : QStringList());
        EXPECT_TRUE(QString::fromLatin1(LiesDatei(ProgramPath(QStringLiteral("LogMergePort.log")))).contains(QStringLiteral("Fehler autom. Sicherung")));
        SetMainDb(QSqlDatabase());
        QSqlDatabase::removeDatabase(QStringLiteral("abgelehnt"));
        Session().ClientServerMode = false;
    }
}

TEST_F(HauptfensterEndeTest, TheSystemCloseShutsBothConnections) {
    Arbeitsdatenbank();
    TTestDatabase lokal(TSqlDialect::SQLite, ProgramPath(QStringLiteral("RudadaVidezad_Lokal.db")));
    SetLocalDb(lokal.Db());
    RunHauptfensterEnde();
    EXPECT_FALSE(t->Db().isOpen());
    EXPECT_FALSE(lokal.Db().isOpen());
    // The last connection of a database in WAL mode leaves it whole in its file.
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("RudadaVidezad.db-wal"))));
    SetLocalDb(QSqlDatabase());
}

TEST_F(HauptfensterEndeTest, ShutdownRunsTheInstallationsCommandWithoutAShell) {
    // A stand-in for the machine's shut-down command records how it was called.
    const QString aufruf = ProgramPath(QStringLiteral("aufruf.txt"));
    Datei(QStringLiteral("herunterfahren.sh"), "#!/bin/sh\nprintf '%s|' \"$@\" > \"$RV_AUFRUF\"\nexit \"$RV_ERGEBNIS\"\n");
    QFile::setPermissions(ProgramPath(QStringLiteral("herunterfahren.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("RV_AUFRUF", aufruf.toLocal8Bit());
    auto konfiguration = [](const QString& normal, const QString& erzwungen) {
        QSettings ini(InstallationsKonfiguration(), QSettings::IniFormat);
        ini.clear();
        if (!normal.isNull())
            ini.setValue(QStringLiteral("System/Herunterfahren"), normal);
        if (!erzwungen.isNull())
            ini.setValue(QStringLiteral("System/HerunterfahrenErzwungen"), erzwungen);
    };
    const QString skript = ProgramPath(QStringLiteral("herunterfahren.sh"));
    struct Fall {
        const char* name;
        QString normal, erzwungen;
        bool force;
        const char* ergebnis;
        bool erwartet;
        QString argumente;  // null: not started
    };
    const Fall faelle[] = {
        {"no command configured", QString(), QString(), false, "0", false, QString()},
        {"command accepted", skript + QStringLiteral(" --poweroff \"a b;rm -rf x\""), QString(), false, "0", true,
         QStringLiteral("--poweroff|a b;rm -rf x|")},
        {"command refused", skript + QStringLiteral(" --poweroff"), QString(), false, "1", false, QStringLiteral("--poweroff|")},
        {"forced uses its own command", skript + QStringLiteral(" normal"), skript + QStringLiteral(" hart"), true, "0", true,
         QStringLiteral("hart|")},
        {"forced without its own command", skript + QStringLiteral(" normal"), QString(), true, "0", true, QStringLiteral("normal|")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(aufruf);
        konfiguration(f.normal, f.erzwungen);
        qputenv("RV_ERGEBNIS", f.ergebnis);
        EXPECT_EQ(ShutdownWindows(f.force), f.erwartet);
        QFile datei(aufruf);
        if (f.argumente.isNull()) {
            EXPECT_FALSE(datei.exists());
        } else {
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(datei.readAll()), f.argumente);
        }
    }
    qunsetenv("RV_AUFRUF");
    qunsetenv("RV_ERGEBNIS");
}

TEST_F(HauptfensterEndeTest, ClosingTheMainWindowRunsTheCloseOnceAndEndsTheRunWithAFormStillOpen) {
    ClearInstances(true);
    {
        Tfrm_hauptfenster w;
        w.Ende = umgebung;
        QSignalSpy ende(&w, &Tfrm_hauptfenster::ProgrammEnde);
        QDialog einstellungen;
        einstellungen.setObjectName(QStringLiteral("frm_einstellungen"));
        w.show();
        einstellungen.show();
        Session().ShutdownRequested = true;
        w.close();
        w.close();
        EXPECT_EQ(geschlossen, 1);
        EXPECT_EQ(herunterfahren, QList<bool>{false});
        EXPECT_EQ(ende.count(), 1);
        EXPECT_FALSE(w.isVisible());
    }
    ClearInstances(true);
}

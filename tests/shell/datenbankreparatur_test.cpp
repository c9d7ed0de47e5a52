/*
 * Runs the repair on a real SQLite file in the program folder, where JETCOMP is absent, a small
 * shell script or the real compaction program. Datenbank() builds the file, makes its connection
 * the main one and fills the two callbacks through which the repair closes and reopens it. The
 * closing callback also hashes the file, and the tests compare the file with that hash, count
 * callbacks and backups, and look for the messages shown. Datenbank() has to run before
 * DatenbankReparieren, because the path and both callbacks come from it.
 */
#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "shell/datenbankreparatur.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// "Datenbank reparieren" on the working file of the database in use.
class DatenbankreparaturTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // The result messages are not scripted with Expect; the tests look for them afterwards
        // with SawText.
        prompts->AllowMessages();
    }
    void TearDown() override {
        // The main connection is a handle on the connection held by t, so it is let go before t is
        // destroyed.
        SetMainDb(QSqlDatabase());
        t.reset();
        RvTest::TearDown();
    }
    // The database named `name` in the program folder, in the program's journal mode, with `zeilen` rows of
    // which all but `bleiben` are deleted again (their pages stay free in the file).
    void Datenbank(const QString& name, int zeilen = 0, int bleiben = 0) {
        Session().JetDatabaseName = name;
        datei = ProgramPath(name + QStringLiteral(".db"));
        t = std::make_unique<TTestDatabase>(TSqlDialect::SQLite, datei);
        CreateSchema(t->Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t->Db());
        TQuery(t->Db(), QStringLiteral("PRAGMA journal_mode=WAL")).Open();
        TQuery(t->Db(), QStringLiteral("create table Ballast (Nr integer primary key, Text varchar(250))")).ExecSQL();
        // One transaction around the inserts; otherwise each of up to 6000 rows would be committed
        // on its own.
        TQuery(t->Db(), QStringLiteral("begin")).ExecSQL();
        TQuery ins(t->Db(), QStringLiteral("insert into Ballast (Nr, Text) values (:pnr, :ptext)"));
        for (int i = 0; i < zeilen; ++i)
            ins.Param(QStringLiteral("pnr"), i).Param(QStringLiteral("ptext"), QString(200, QLatin1Char('x'))).ExecSQL();
        TQuery(t->Db(), QStringLiteral("commit")).ExecSQL();
        // Nr counts from 0, so the bound is also the number of rows left: with 6000 and 120, rows
        // 120 to 5999 go and 120 stay.
        TQuery(t->Db(), QStringLiteral("delete from Ballast where Nr >= :pn")).Param(QStringLiteral("pn"), bleiben).ExecSQL();
        // Moves everything from the write-ahead log into the main file, so the size of the .db
        // file alone describes the database.
        TQuery(t->Db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).Open();
        SetMainDb(t->Db());
        // Closes first and hashes second: closing the last connection brings what is still in the
        // write-ahead log into the file, so the hash is the state a failed repair has to leave
        // behind.
        verbindung.Schliessen = [this] {
            ++geschlossen;
            t->Db().close();
            beimSchliessen = Hash();  // the start of the repair is logged before
        };
        verbindung.Oeffnen = [this] {
            ++geoeffnet;
            t->Db().open();
        };
    }
    // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value.
    // If the file cannot be opened, the test fails and the hash is that of no data.
    QByteArray Hash() const {
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // A missing folder gives an empty list and so counts as 0 backups.
    int Sicherungen() const {
        return QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList({QStringLiteral("*.cab")}, QDir::Files).size();
    }
    // A compaction program of the test's own in the program folder.
    void Programm(const QByteArray& skript) {
        QFile f(ProgramPath(QStringLiteral("JETCOMP")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(skript);
        f.close();
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<TTestDatabase> t;
    QString datei;
    TReparaturVerbindung verbindung;
    int geschlossen = 0, geoeffnet = 0;
    // Hash of the file just after the repair closed it; stays empty if the repair never closes it.
    QByteArray beimSchliessen;
};

TEST_F(DatenbankreparaturTest, MissingCompactionProgramLeavesTheFileUntouchedAndReopens) {
    Datenbank(QStringLiteral("RudadaVidezad"), 50, 50);
    prompts->Expect(QStringLiteral("Achtung Datenbank muß vorher unbedingt gesichert werden!"), mrYes);
    DatenbankReparieren(verbindung);

    // With no JETCOMP in the folder the code is -1; a program that ran reports its own exit code,
    // such as 7 in the next test.
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler bei Datenbankreparatur:Fehlercode -1")));
    EXPECT_EQ(Hash(), beimSchliessen);
    EXPECT_EQ(geschlossen, 1);
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_TRUE(t->Db().isOpen());
    EXPECT_EQ(Sicherungen(), 1);  // the backup comes before the compaction
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("RudadaVidezadR.db"))));
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("RudadaVidezadOOO.db"))));
}

TEST_F(DatenbankreparaturTest, CompactionProgramGetsTheCommandLineTwiceAndNoPassword) {
    Datenbank(QStringLiteral("RudadaVidezad"));
    SetDatenbankPasswort(QStringLiteral("geheim-123"));
    const QString protokoll = ProgramPath(QStringLiteral("aufrufe.txt"));
    qputenv("RV_AUFRUFE", protokoll.toLocal8Bit());
    // Each run adds two lines to the file named in RV_AUFRUFE: the arguments, each followed by a
    // bar, and the password found in the environment. Exit code 7 makes each call a failure.
    Programm("#!/bin/sh\nprintf '%s|' \"$@\" >> \"$RV_AUFRUFE\"\necho >> \"$RV_AUFRUFE\"\necho \"pw=$JETCOMP_PASSWORT\" >> \"$RV_AUFRUFE\"\nexit 7\n");
    prompts->Expect(QStringLiteral("Achtung"), mrYes);
    DatenbankReparieren(verbindung);
    // The variable belongs to the whole test process, so it is taken away again once the script
    // has run.
    qunsetenv("RV_AUFRUFE");

    EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler bei Datenbankreparatur:Fehlercode 7")));
    QFile f(protokoll);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString src = QStringLiteral("-src:") + QFileInfo(datei).absoluteFilePath();
    const QString dest = QStringLiteral("-dest:") + QFileInfo(ProgramPath(QStringLiteral("RudadaVidezadR.db"))).absoluteFilePath();
    // Two calls are expected, the first with -v3 and the second without. The password shows up
    // only in the pw lines, so it travels in the environment and not among the arguments.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(),
              QString(QStringLiteral("-v3|") + src + QLatin1Char('|') + dest + QStringLiteral("|\npw=geheim-123\n") + src +
                      QLatin1Char('|') + dest + QStringLiteral("|\npw=geheim-123\n"))
                  .toStdString());
    EXPECT_EQ(Hash(), beimSchliessen);
    EXPECT_EQ(geoeffnet, 1);
}

TEST_F(DatenbankreparaturTest, CompactionShrinksTheFileOfTheSlotInUseKeepsEveryRowAndTheOldFile) {
    // A database of another slot than the first: the repair works on the file the settings name.
    // Ballast well beyond the size of the schema, so the halving does not hang on how many pages the tables
    // and indexes of a new database take.
    Datenbank(QStringLiteral("Filiale"), 6000, 120);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_JETCOMP_PATH), ProgramPath(QStringLiteral("JETCOMP"))));
    const qint64 vorher = QFileInfo(datei).size();
    prompts->Expect(QStringLiteral("Achtung"), mrYes);
    DatenbankReparieren(verbindung);

    EXPECT_TRUE(prompts->SawText(QStringLiteral("Datenbank wurde repariert!")));
    // The rows hold about 6000 * 200 = 1,200,000 characters before the delete and 24,000 after it,
    // so half the old size is an easy bound once the free pages are gone.
    EXPECT_LT(QFileInfo(datei).size(), vorher / 2);
    // The file from before lives on under the OOO name. It has plenty of free pages, so the entry
    // logged at the start does not make it grow.
    EXPECT_EQ(QFileInfo(ProgramPath(QStringLiteral("FilialeOOO.db"))).size(), vorher);
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("FilialeR.db"))));
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("RudadaVidezad.db"))));
    ASSERT_TRUE(t->Db().isOpen());
    TQuery anzahl(t->Db(), QStringLiteral("select count(*) as N from Ballast"));
    anzahl.Open();
    EXPECT_EQ(anzahl.AsInteger(QStringLiteral("N")), 120);
    // SQLite answers with the single row "ok" when it finds no damage.
    TQuery pruefung(t->Db(), QStringLiteral("PRAGMA integrity_check"));
    pruefung.Open();
    EXPECT_EQ(pruefung.Raw().value(0).toString(), QStringLiteral("ok"));
    TQuery einstellungen(t->Db(), QStringLiteral("select WebShopServerName from Einstellungen"));
    einstellungen.Open();
    EXPECT_EQ(einstellungen.AsString(QStringLiteral("WebShopServerName")), kDatenbankVersion);
}

TEST_F(DatenbankreparaturTest, NoStartsNothingAndAServerDatabaseHasNoFileToRepair) {
    Datenbank(QStringLiteral("RudadaVidezad"));
    prompts->Expect(QStringLiteral("Achtung"), mrNo);
    DatenbankReparieren(verbindung);
    EXPECT_EQ(geschlossen, 0);
    EXPECT_EQ(Sicherungen(), 0);
    // The entry exists although the answer was No, so the start is logged whatever the user
    // decides.
    TQuery log(t->Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
    log.Open();
    EXPECT_EQ(log.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Datenbankreparatur wurde gestartet!"));

    // No question is scripted for this second call: server mode has to end it with a message, and
    // the count of closings stays 0 over both calls.
    Session().ClientServerMode = true;
    DatenbankReparieren(verbindung);
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Eine Serverdatenbank wird vom Datenbankserver gewartet.")));
    EXPECT_EQ(geschlossen, 0);
}

TEST_F(DatenbankreparaturTest, ADamagedCopyNeverTakesTheWorkingName) {
    Datenbank(QStringLiteral("RudadaVidezad"));
    // The program "succeeds" but leaves a file that is no database under the copy's name.
    Programm("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -dest:*) printf 'kaputt' > \"${a#-dest:}\";; esac; done\nexit 0\n");
    prompts->Expect(QStringLiteral("Achtung"), mrYes);
    DatenbankReparieren(verbindung);

    // Only the start of the message is compared, because the program itself ended with code 0 and
    // the failure lies in the file it left.
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Fehler bei Datenbankreparatur:")));
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Datenbank wurde repariert!")));
    EXPECT_EQ(Hash(), beimSchliessen);
    EXPECT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("RudadaVidezadR.db"))));
    EXPECT_EQ(geoeffnet, 1);
}

/*
 * Makes real backups and opens them again, to show that an archive holds a usable database and
 * that a failed run leaves nothing behind. BackupTest works on a SQLite file in the program
 * folder, unpacks the archives with gcab and queries the copy on a connection of its own.
 * ServerBackupTest does the same for PostgreSQL and MySQL dumps, partly with shell scripts
 * standing in for the dump tools. The tests change state of the whole process, such as the main
 * connection, the session, PATH and the umask. What a test changes in PATH or the umask it puts
 * back itself, before its later checks.
 */
#include "core/rules/backup.h"
#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dateirechte.h"
#include "core/data/dm_datenbank.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/data/query.h"
#include "core/session.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {
struct ProcessResult {
    // Stays -1 unless the process ended normally, so a crash cannot be taken for exit code 0.
    int exitCode = -1;
    QString out;
};

// Unlike the helper of the report tests this one also returns the exit code, and it appends the
// error output to the standard output so that a failed check can show the tool's message.
ProcessResult RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

// A file that cannot be opened gives empty bytes, the same as an empty file; where that matters
// the test checks for existence too.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Works for SQLite alone, as it reads sqlite_master. The names come sorted, so two lists can be
// compared directly.
QStringList Tables(QSqlDatabase& db) {
    QStringList out;
    TQuery q(db, QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    for (q.Open(); !q.Eof(); q.Next())
        out << q.AsString(QStringLiteral("name"));
    return out;
}

// Opens a SQLite file on a connection of its own for the duration of `check`.
void WithSqlite(const QString& file, const std::function<void(QSqlDatabase&)>& check) {
    // The address of the argument makes the connection name, which keeps it apart from the main
    // connection.
    const QString name = QStringLiteral("pruefung_") + QString::number(reinterpret_cast<quintptr>(&file));
    {
        // The handle lives in a block of its own because Qt wants no QSqlDatabase object left on a
        // connection when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        check(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns the messages without time and user, so a test can compare the texts alone.
QStringList ProtokollTexte(QSqlDatabase& db) {
    QStringList out;
    TQuery q(db, QStringLiteral("select Aufzeichnung from Protokoll"));
    for (q.Open(); !q.Eof(); q.Next())
        out << q.AsString(QStringLiteral("Aufzeichnung"));
    return out;
}

// Stand-ins for pg_dump and mysqldump in `bin`, each running `script`.
bool LegeDumpWerkzeugeAn(const QTemporaryDir& bin, const QString& script) {
    // The same script is stored under both names, so a test need not know which tool the dialect
    // under test calls.
    for (const QString& tool : {QStringLiteral("pg_dump"), QStringLiteral("mysqldump")}) {
        QFile f(bin.filePath(tool));
        if (!f.open(QIODevice::WriteOnly) || f.write(script.toUtf8()) < 0)
            return false;
        // Closing writes the buffered script to disk before anything tries to run it.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return true;
}

} // namespace

// Fixture for the SQLite backups: a small database in the program folder serves as main
// connection, and `target` is the folder the archives go to.
class BackupTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        // This name begins the archive names the tests expect, and it matches the database file
        // created next.
        Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
        t = std::make_unique<TTestDatabase>(TSqlDialect::SQLite, ProgramPath(QStringLiteral("RudadaVidezad.db")));
        QSqlDatabase& db = t->Db();
        // In the journal mode the program runs its file in: with WAL the latest commits live in the -wal
        // file, so a backup that copied the database file alone would miss them.
        PrepareSqliteConnection(db);
        // AutoBackupDatenbank writes its failures into Protokoll, so the table has to exist even
        // though the backup itself does not need it.
        TQuery(db, QStringLiteral("create table Protokoll (DatumZeit timestamp, Aufzeichnung varchar(255), Benutzer varchar(50))")).ExecSQL();
        TQuery(db, QStringLiteral("create table Artikelstamm (Artikel varchar(15) primary key, Name_AR varchar(50))")).ExecSQL();
        // Starts empty; the tests for a damaged file and for a concurrent writer fill it.
        TQuery(db, QStringLiteral("create table Buchungen (Nr integer primary key, Wert varchar(40))")).ExecSQL();
        TQuery(db, QStringLiteral("insert into Artikelstamm values ('A1', 'Grüner Tee')")).ExecSQL();
        // The backup functions take no connection as argument, so the test database has to be made
        // the main one.
        SetMainDb(db);
        ASSERT_TRUE(QDir().mkpath(target.path()));
    }
    void TearDown() override {
        // The database goes first, since its file lies in the program folder that the base class
        // provides.
        t.reset();
        RvTest::TearDown();
    }

    // What the backup leaves in the program folder besides the database itself.
    QStringList Leftovers() {
        // The journal, -wal and -shm files belong to the open database and come and go with it, so
        // they do not count. Subfolders are not listed either.
        QStringList files = QDir(home->path()).entryList(QDir::Files);
        files.removeAll(QStringLiteral("RudadaVidezad.db"));
        files.removeAll(QStringLiteral("RudadaVidezad.db-journal"));
        files.removeAll(QStringLiteral("RudadaVidezad.db-wal"));
        files.removeAll(QStringLiteral("RudadaVidezad.db-shm"));
        return files;
    }

    // Extracts the archive and returns the path of the one file it holds.
    QString Extract(const QString& archive, QTemporaryDir& into) {
        // Lists the archive before unpacking it: one line of output stands for one file. The
        // checks are EXPECTs because ASSERT cannot be used in a function that returns a value.
        const ProcessResult list = RunTool(QStringLiteral("gcab"), {QStringLiteral("-t"), archive});
        EXPECT_EQ(list.exitCode, 0) << list.out.toStdString();
        const QStringList names = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(names.size(), 1) << list.out.toStdString();
        const ProcessResult x = RunTool(QStringLiteral("gcab"), {QStringLiteral("-x"), QStringLiteral("-C"), into.path(), archive});
        EXPECT_EQ(x.exitCode, 0) << x.out.toStdString();
        // An empty listing gives an empty path instead of reading past the end of the list.
        return names.isEmpty() ? QString() : into.filePath(names.first().trimmed());
    }

    // Held by pointer so that a test can close the database early, as the compaction test below
    // does.
    std::unique_ptr<TTestDatabase> t;
    QTemporaryDir target;
};

TEST_F(BackupTest, ArchiveIsNamedByTheMinuteAndHoldsAWorkingCopyOfTheDatabase) {
    // The seconds do not enter the name: day, month, year, hour and minute of this time make
    // 241220231530.
    const QDateTime zeit(QDate(2023, 12, 24), QTime(15, 30, 42));
    EXPECT_TRUE(BackupDatenbankSilent(target.path(), zeit));

    const QString archive = target.filePath(QStringLiteral("RudadaVidezad241220231530.cab"));
    ASSERT_TRUE(QFileInfo::exists(archive));
    // The archive is the one file in the target, so no scratch file was left beside it.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("RudadaVidezad241220231530.cab")});
    EXPECT_EQ(Leftovers(), QStringList());

    QTemporaryDir out;
    const QString copy = Extract(archive, out);
    // The copy inside the archive carries the database name with an "S" appended.
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("RudadaVidezadS.db"));
    const QStringList expected = Tables(t->Db());
    WithSqlite(copy, [&](QSqlDatabase& db) {
        EXPECT_EQ(Tables(db), expected);
        TQuery q(db, QStringLiteral("select Name_AR from Artikelstamm where Artikel = 'A1'"));
        q.Open();
        EXPECT_EQ(q.AsString(QStringLiteral("Name_AR")), QStringLiteral("Grüner Tee"));
    });
}

TEST_F(BackupTest, SecondBackupInTheSameMinuteFailsAndKeepsTheFirst) {
    const QDateTime zeit(QDate(2023, 12, 24), QTime(15, 30));
    ASSERT_TRUE(BackupDatenbankSilent(target.path(), zeit));
    const QString archive = target.filePath(QStringLiteral("RudadaVidezad241220231530.cab"));
    const QByteArray first = ReadBytes(archive);

    // Changes the content, so that an archive written over the first would differ from it in its
    // bytes.
    TQuery(t->Db(), QStringLiteral("insert into Artikelstamm values ('A2', 'geändert')")).ExecSQL();
    // 15:30:59 still falls into the minute 15:30 and therefore gives the same archive name.
    EXPECT_FALSE(BackupDatenbankSilent(target.path(), zeit.addSecs(59)));
    EXPECT_EQ(ReadBytes(archive), first);
    EXPECT_EQ(Leftovers(), QStringList());

    // The program folder itself as the target: the archive lands there and nothing else stays behind.
    EXPECT_TRUE(BackupDatenbankSilent(home->path(), zeit));
    // The same minute is no obstacle here, because the name is taken in the other folder and not
    // in this one.
    EXPECT_EQ(Leftovers(), QStringList{QStringLiteral("RudadaVidezad241220231530.cab")});
}

// A backup cut off half way (the program killed, the power gone) leaves scratch files; the next backup
// removes them, and a database that happens to carry the copy's name is never touched.
TEST_F(BackupTest, TheNextBackupRemovesWhatACutBackupLeftAndTouchesNoOtherDatabase) {
    // A backup killed during VACUUM INTO leaves SQLite's journal (or log) of the copy beside it.
    const QStringList reste = {ProgramPath(QStringLiteral("RudadaVidezad241220231529.0123456789ab.tmp")),
                               ProgramPath(QStringLiteral("RudadaVidezadS.fedcba987654.tmp")),
                               ProgramPath(QStringLiteral("RudadaVidezadS.fedcba987654.tmp-journal")),
                               ProgramPath(QStringLiteral("RudadaVidezadS.0a1b2c3d4e5f.tmp-wal")),
                               ProgramPath(QStringLiteral("RudadaVidezadS.0a1b2c3d4e5f.tmp-shm")),
                               target.filePath(QStringLiteral("RudadaVidezad241220231529.cab.00112233aabb.tmp"))};
    // The files get some content, as a run that was cut off would leave them.
    for (const QString& f : reste) {
        QFile d(f);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("halb");
    }
    // Has the very name of the copy inside the archive, but without the hexadecimal part and the
    // .tmp ending that mark a scratch file.
    const QString filiale = ProgramPath(QStringLiteral("RudadaVidezadS.db"));
    {
        QFile d(filiale);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("die Datenbank der Filiale S");
    }
    // Two files that resemble scratch files by their ending alone: a .tmp without the database
    // name, and the journal of another database.
    const QString fremd = target.filePath(QStringLiteral("notizen.tmp"));
    const QString fremdesJournal = ProgramPath(QStringLiteral("Filiale.db-journal"));
    for (const QString& f : {fremd, fremdesJournal}) {
        QFile d(f);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(BackupDatenbankSilent(target.path(), QDateTime(QDate(2023, 12, 24), QTime(15, 30))));
    for (const QString& f : reste)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(ReadBytes(filiale), QByteArray("die Datenbank der Filiale S"));
    EXPECT_TRUE(QFileInfo::exists(fremd));
    EXPECT_TRUE(QFileInfo::exists(fremdesJournal));
    // entryList sorts by name, so "Filiale" comes first. Both files were put there by the test
    // itself.
    EXPECT_EQ(Leftovers(), (QStringList{QStringLiteral("Filiale.db-journal"), QStringLiteral("RudadaVidezadS.db")}));
    // The archive holds the shop's data: its owner's only.
    EXPECT_EQ(QFile::permissions(target.filePath(QStringLiteral("RudadaVidezad241220231530.cab"))) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

// A damaged database gives no archive that would pass for a backup.
TEST_F(BackupTest, ADamagedDatabaseGivesNoArchive) {
    // 300 rows of 38 characters give the table more than 11,000 bytes of text, so there is real
    // content to damage.
    for (int i = 0; i < 300; ++i)
        TQuery(t->Db(), QStringLiteral("insert into Buchungen (Nr, Wert) values (:n, :w)"))
            .Param(QStringLiteral("n"), i).Param(QStringLiteral("w"), QString(38, QLatin1Char('w'))).ExecSQL();
    qint64 seite = 0, groesse = 0;
    {
        // Page size and root page together tell where in the file the table begins.
        TQuery q(t->Db(), QStringLiteral("PRAGMA page_size"));
        q.Open();
        groesse = q.Raw().value(0).toLongLong();
        TQuery r(t->Db(), QStringLiteral("select rootpage from sqlite_master where name = 'Buchungen'"));
        r.Open();
        seite = r.AsLargeInt(QStringLiteral("rootpage"));
    }
    const QString file = t->Db().databaseName();
    // The connection is closed while the file is overwritten, so SQLite keeps no sound copy of the
    // page in its cache.
    t->Db().close();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1: with pages of 4096 bytes, page 5 begins at 4 × 4096 = 16384.
        // The first 8 bytes of the page stay as they are, and the write ends exactly at the page's
        // end, so the neighbouring pages are untouched.
        ASSERT_TRUE(f.seek((seite - 1) * groesse + 8));
        f.write(QByteArray(int(groesse) - 8, '\x07'));
    }
    ASSERT_TRUE(t->Db().open());
    // Damage is reported by an exception, unlike a taken archive name or a missing folder, for
    // which the function returns false.
    EXPECT_THROW(BackupDatenbankSilent(target.path(), QDateTime(QDate(2023, 12, 24), QTime(15, 30))), ETestException);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(BackupTest, MissingTargetFolderFailsAndTheAutomaticBackupLogsIt) {
    // Holds Now() at this minute until the end of the test, so the archive name checked at the end
    // is known.
    FixedClock clock(QDateTime(QDate(2023, 12, 24), QTime(15, 30)));
    const QString missing = target.filePath(QStringLiteral("gibt-es-nicht"));
    EXPECT_FALSE(BackupDatenbankSilent(missing, Now()));
    // A missing folder is not created on the way, so a mistyped path does not go unnoticed.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(Leftovers(), QStringList());

    // This call gives the test no result to check; the failure shows as one entry in the log
    // table.
    AutoBackupDatenbank(missing);
    EXPECT_EQ(ProtokollTexte(t->Db()), QStringList{QStringLiteral("Sicherungskopie konnte nicht erstellt werden!")});

    // A blank target means "Sicherungen" in the program folder, which the backup does not create.
    EXPECT_FALSE(BackupDatenbankSilent(QStringLiteral("  "), Now()));
    ASSERT_TRUE(QDir(home->path()).mkdir(QStringLiteral("Sicherungen")));
    // A null string means the same as the blanks above. The failed attempts in this minute left no
    // file that would block the name.
    EXPECT_TRUE(BackupDatenbankSilent(QString(), Now()));
    EXPECT_TRUE(QFileInfo::exists(ProgramPath(QStringLiteral("Sicherungen/RudadaVidezad241220231530.cab"))));
}

TEST_F(BackupTest, NetworkDatabaseIsCopiedFromItsFolder) {
    QTemporaryDir share;
    {
        // The block ends this database object before the backup reads the file.
        TTestDatabase net(TSqlDialect::SQLite, share.filePath(QStringLiteral("RudadaVidezad.db")));
        TQuery(net.Db(), QStringLiteral("create table NurImNetz (x integer)")).ExecSQL();
    }
    // Before the main connection is open the file is found by the settings.
    SetMainDb(QSqlDatabase());
    Session().NetworkDatabase = true;
    Session().NetworkDatabaseFolder = share.path();
    // The path is made of the network folder and the database name from the session, with ".db"
    // added.
    EXPECT_EQ(BackupQuellDatei(), share.filePath(QStringLiteral("RudadaVidezad.db")));
    ASSERT_TRUE(BackupDatenbankSilent(target.path(), QDateTime(QDate(2024, 5, 6), QTime(7, 8))));
    QTemporaryDir out;
    const QString copy = Extract(target.filePath(QStringLiteral("RudadaVidezad060520240708.cab")), out);
    // The table NurImNetz exists in the network file alone, so finding just this one shows that
    // the local database was not the one copied.
    WithSqlite(copy, [](QSqlDatabase& db) { EXPECT_EQ(Tables(db), QStringList{QStringLiteral("NurImNetz")}); });
}

// Runs a writer in a second thread while three backups are made, then checks each copy for damage
// and for half-written transactions.
TEST_F(BackupTest, BackupWhileAnotherConnectionWritesIsAConsistentDatabase) {
    const QString file = t->Db().databaseName();
    // Both are used by the two threads at the same time, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    QString writerError;
    std::thread writer([&] {
        const QString name = QStringLiteral("schreiber");
        {
            // The connection is opened inside the thread because Qt allows a connection to be used
            // just in the thread that created it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            // Lets the writer wait up to 20 seconds for a lock instead of failing at once when the
            // backup holds the file.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
            if (!db.open()) {
                writerError = db.lastError().text();
                return;
            }
            QSqlQuery q(db);
            int nr = 0;
            while (!stop) {
                // Ten rows per transaction: a copy of a committed state holds a multiple of ten.
                bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                // The first error ends the loop; `ok` then also keeps the COMMIT from running, and
                // the batch is rolled back.
                for (int i = 0; ok && i < 10; ++i)
                    ok = q.exec(QStringLiteral("insert into Buchungen (Nr, Wert) values (%1, '%2')")
                                    .arg(++nr)
                                    .arg(QString(30, QLatin1Char('x'))));
                ok = ok && q.exec(QStringLiteral("COMMIT"));
                if (!ok) {
                    writerError = q.lastError().text();
                    q.exec(QStringLiteral("ROLLBACK"));
                    break;
                }
                ++batches;
            }
            // The query lets go of its statement before the connection is closed; the connection
            // is removed after the block has destroyed both objects.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });

    // Waits for 20 batches, or 200 rows, so that the backups meet a writer in full swing. A writer
    // that failed ends the wait, which would otherwise go on for ever.
    while (batches < 20 && writerError.isEmpty())
        std::this_thread::yield();
    QStringList archives;
    for (int minute = 0; minute < 3; ++minute) {
        // Each round takes a minute of its own, since a second archive of the same minute would be
        // refused.
        const QDateTime zeit(QDate(2024, 2, 29), QTime(23, minute));
        EXPECT_TRUE(BackupDatenbankSilent(target.path(), zeit));
        archives << target.filePath(QStringLiteral("RudadaVidezad") + BackupZeitText(zeit) + QStringLiteral(".cab"));
    }
    stop = true;
    // Once the thread has ended, its error text can be read without a second thread writing to it.
    writer.join();
    EXPECT_EQ(writerError, QString());
    EXPECT_GE(batches.load(), 20);

    for (const QString& archive : archives) {
        QTemporaryDir out;
        const QString copy = Extract(archive, out);
        WithSqlite(copy, [](QSqlDatabase& db) {
            // SQLite's own check of the file structure returns the single row "ok" when it finds
            // nothing wrong.
            TQuery check(db, QStringLiteral("PRAGMA integrity_check"));
            check.Open();
            EXPECT_EQ(check.Field(QStringLiteral("integrity_check")).toString(), QStringLiteral("ok"));
            TQuery n(db, QStringLiteral("select count(*) as N, coalesce(max(Nr), 0) as M from Buchungen"));
            n.Open();
            // A count that is no multiple of ten would mean that part of a transaction was copied.
            EXPECT_EQ(n.AsInteger(QStringLiteral("N")) % 10, 0);
            // Numbers run from 1 without gaps, so 250 committed rows have 250 as their highest
            // number; a lost row would make the two differ. coalesce turns the null of an empty
            // table into 0.
            EXPECT_EQ(n.AsInteger(QStringLiteral("N")), n.AsInteger(QStringLiteral("M")));
        });
    }
}

// Compacting swaps a new file in for the database: it keeps the rights the file had (a database shared in a
// folder keeps its group), whatever a run's own files get.
TEST_F(BackupTest, TheCompactedDatabaseKeepsTheRightsOfTheFile) {
    const QString datei = target.filePath(QStringLiteral("Geteilt.db"));
    WithSqlite(datei, [](QSqlDatabase& db) { TQuery(db, QStringLiteral("create table T (A integer)")).ExecSQL(); });
    // Read and write for owner and group, 0660 in octal.
    const QFileDevice::Permissions rechte = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(datei, rechte));
    // Under this mask a newly created file would lose the group's rights, so they survive only if
    // the compaction sets them again.
    const mode_t vorher = ::umask(077);
    KomprimiereDatenbankdatei(datei);
    ::umask(vorher);
    // Qt also reports the rights of the current user, which were not part of the value set above,
    // so they are masked out.
    EXPECT_EQ(QFileInfo(datei).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), rechte);
}

// A database an older version left readable to others, with its old archives: the connect narrows them to
// their owner (SchuetzeDatenbankDateien), and what is copied from the database afterwards, a new archive and
// the compacted file, is its owner's alone as well.
TEST_F(BackupTest, ADatabaseOthersCouldReadIsNarrowedAndItsBackupsAndCopiesFollow) {
    const mode_t vorher = ::umask(022);  // an older version's files
    const QString datenbank = ProgramPath(QStringLiteral("RudadaVidezad.db"));
    const QString ordner = ProgramPath(QStringLiteral("Sicherungen"));
    // The subfolder shows that the narrowing reaches below the first level.
    ASSERT_TRUE(QDir().mkpath(ordner + QStringLiteral("/Montag")));
    SchreibeDatei(ordner + QStringLiteral("/Montag/RudadaVidezad010120241200.cab"), "alt");
    // Returns the rights as the octal number known from chmod, or -1 when the file is not there,
    // which matches none of the expected values.
    auto modus = [](const QString& pfad) {
        struct stat st {};
        return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    ::chmod(QFile::encodeName(datenbank).constData(), 0644);
    ::chmod(QFile::encodeName(ordner).constData(), 0755);
    ::umask(vorher);
    // Makes sure the wide rights are really in place, as the checks below would otherwise prove
    // nothing.
    ASSERT_EQ(modus(datenbank), 0644);

    // The returned list names what was changed; the text for the log is made from it further down.
    const QStringList eingeschraenkt = SchuetzeDatenbankDateien(datenbank);
    EXPECT_TRUE(eingeschraenkt.contains(datenbank));
    EXPECT_EQ(modus(datenbank), 0600);
    EXPECT_EQ(modus(ordner), 0700);
    EXPECT_EQ(modus(ordner + QStringLiteral("/Montag")), 0700);
    EXPECT_EQ(modus(ordner + QStringLiteral("/Montag/RudadaVidezad010120241200.cab")), 0600);
    EXPECT_TRUE(DateischutzProtokollText(eingeschraenkt).contains(QStringLiteral("RudadaVidezad.db")));
    // With nothing left to narrow the list is empty, so a later connect has nothing to report.
    EXPECT_TRUE(SchuetzeDatenbankDateien(datenbank).isEmpty());  // once is enough

    // what follows from it, under the mask the program runs with (the compaction keeps the file's rights)
    const mode_t maske = ::umask(077);
    ASSERT_TRUE(BackupDatenbankSilent(target.path(), QDateTime(QDate(2024, 2, 1), QTime(9, 0))));
    const QStringList archive = QDir(target.path()).entryList({QStringLiteral("*.cab")}, QDir::Files);
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(modus(target.filePath(archive.first())), 0600);
    // Closes the connection before the compaction puts a new file in the place of the database.
    t.reset();
    KomprimiereDatenbankdatei(datenbank);
    ::umask(maske);
    EXPECT_EQ(modus(datenbank), 0600);
}

// ---- Server databases ----

class ServerBackupTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {
protected:
    // Without a reachable server the set-up stops early; the tests begin with RV_REQUIRE_DB for
    // that reason and must not touch the tables before it.
    void SetUp() override {
        RvTest::SetUp();
        t = std::make_unique<TTestDatabase>(GetParam());
        if (!t->Available())
            return;
        QSqlDatabase& db = t->Db();
        TQuery(db, QStringLiteral("create table Protokoll (DatumZeit timestamp, Aufzeichnung varchar(255), Benutzer varchar(50))")).ExecSQL();
        TQuery(db, QStringLiteral("create table Kundenstamm (Kunde integer, Name_KU varchar(50))")).ExecSQL();
        TQuery(db, QStringLiteral("insert into Kundenstamm values (7, 'Gasthof Zur Linde')")).ExecSQL();
        SetMainDb(db);
        // Switches the automatic backup to the server path, which takes the database name from the
        // session.
        Session().ClientServerMode = true;
        Session().SqlDatabaseName = db.databaseName();
        // The server's dump is written to this folder before it is packed, so it has to be there.
        QDir().mkpath(ProgramPath(QStringLiteral("Sicherungen")));
    }
    void TearDown() override {
        t.reset();
        RvTest::TearDown();
    }
    std::unique_ptr<TTestDatabase> t;
    QTemporaryDir target;
};

TEST_P(ServerBackupTest, DumpIsPackedIntoTheTargetAndTheServerFilesAreRemoved) {
    RV_REQUIRE_DB(*t);
    FixedClock clock(QDateTime(QDate(2023, 12, 24), QTime(15, 30)));
    AutoBackupDatenbank(target.path());
    // A successful run writes nothing to the log.
    EXPECT_EQ(ProtokollTexte(t->Db()), QStringList());

    const QString name = Session().SqlDatabaseName;
    const QString archive = target.filePath(name + QStringLiteral("241220231530.cab"));
    ASSERT_TRUE(QFileInfo::exists(archive));
    // The dump was an intermediate step and is gone once the archive stands in the target.
    EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList(QDir::Files), QStringList());

    QTemporaryDir out;
    ASSERT_EQ(RunTool(QStringLiteral("gcab"), {QStringLiteral("-x"), QStringLiteral("-C"), out.path(), archive}).exitCode, 0);
    const QByteArray dump = ReadBytes(out.filePath(name + QStringLiteral("S.bak")));
    // PostgreSQL folds unquoted names to lower case, so the table name is compared without regard
    // to case; the row's text is compared exactly.
    EXPECT_TRUE(dump.toLower().contains("kundenstamm"));
    EXPECT_TRUE(dump.contains("Gasthof Zur Linde"));
}

TEST_P(ServerBackupTest, ConnectionSecretsAndTheNameTravelOutsideTheCommandLine) {
    RV_REQUIRE_DB(*t);
    // A stand-in dump tool earlier in the PATH records what it was given.
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("aufruf.txt"));
    // The script notes each argument and the three environment variables, then writes a small file
    // where --file= or --result-file= points, so that the backup finds a dump and runs to its end.
    const QString script = QStringLiteral(
                               "#!/bin/sh\n"
                               "for a in \"$@\"; do echo \"ARG:$a\"; done > '%1'\n"
                               "echo \"PGPASSWORD:$PGPASSWORD\" >> '%1'\necho \"PGDATABASE:$PGDATABASE\" >> '%1'\n"
                               "echo \"MYSQL_PWD:$MYSQL_PWD\" >> '%1'\n"
                               "for a in \"$@\"; do case \"$a\" in --file=*) echo dump > \"${a#--file=}\";; "
                               "--result-file=*) echo dump > \"${a#--result-file=}\";; esac; done\n")
                               .arg(log);
    ASSERT_TRUE(LegeDumpWerkzeugeAn(bin, script));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
    FixedClock clock(QDateTime(QDate(2023, 12, 24), QTime(15, 30)));
    AutoBackupDatenbank(target.path());
    qputenv("PATH", oldPath);

    const QString calls = QString::fromUtf8(ReadBytes(log));
    const QString password = t->Db().password();
    const QStringList args = calls.split(QLatin1Char('\n')).filter(QStringLiteral("ARG:"));
    ASSERT_FALSE(args.isEmpty()) << calls.toStdString();
    for (QString a : args) {
        // Takes off the four characters "ARG:" and leaves the argument as the tool received it.
        a.remove(0, 4);
        if (a.startsWith(QStringLiteral("--user=")))
            continue;  // the test server's user and password happen to be alike
        // Covers the password as an argument of its own, as the value after an equals sign, and
        // any option that begins with --password.
        EXPECT_FALSE(a == password || a.endsWith(QLatin1Char('=') + password) || a.startsWith(QStringLiteral("--password")))
            << a.toStdString();
    }
    if (GetParam() == TSqlDialect::PostgreSQL) {
        EXPECT_TRUE(calls.contains(QStringLiteral("PGPASSWORD:") + password));
        EXPECT_TRUE(calls.contains(QStringLiteral("PGDATABASE:") + t->Db().databaseName()));
        // For PostgreSQL the name travels in PGDATABASE, so it must not turn up as an argument as
        // well.
        for (const QString& a : args)
            EXPECT_NE(a, QStringLiteral("ARG:") + t->Db().databaseName());
    } else {
        EXPECT_TRUE(calls.contains(QStringLiteral("MYSQL_PWD:") + password));
        // The name follows "--", so the tool cannot take it for an option.
        ASSERT_GE(args.size(), 2);
        // The last two arguments have to be "--" and the name, in this order.
        EXPECT_EQ(args.at(args.size() - 2), QStringLiteral("ARG:--"));
        EXPECT_EQ(args.last(), QStringLiteral("ARG:") + t->Db().databaseName());
    }
    EXPECT_TRUE(QFileInfo::exists(target.filePath(Session().SqlDatabaseName + QStringLiteral("241220231530.cab"))));
}

// The dump lies in "Sicherungen" while the backup runs: it is its owner's from the first byte, whatever the
// session's default rights, also when the tool writes it.
TEST_P(ServerBackupTest, TheDumpIsTheOwnersOnlyWhileTheToolWritesIt) {
    RV_REQUIRE_DB(*t);
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("modus.txt"));
    // Writes the dump as a real tool would and then records the rights of the file, before the
    // program gets a chance to change them afterwards.
    const QString script = QStringLiteral(
                               "#!/bin/sh\n"
                               "for a in \"$@\"; do case \"$a\" in --file=*) f=\"${a#--file=}\";; --result-file=*) f=\"${a#--result-file=}\";; esac; done\n"
                               "echo dump > \"$f\"\nstat -c %a \"$f\" > '%1'\n")
                               .arg(log);
    ASSERT_TRUE(LegeDumpWerkzeugeAn(bin, script));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
    // Under this mask a file the tool creates would be readable to others with mode 644, so the
    // expected 600 has to come from the program.
    const mode_t umaskVorher = ::umask(022);
    const QString dump = ProgramPath(QStringLiteral("Sicherungen/probe.bak"));
    DumpServerDatenbank(t->Db(), dump);
    ::umask(umaskVorher);
    qputenv("PATH", oldPath);
    EXPECT_EQ(ReadBytes(log).trimmed(), QByteArray("600"));
    EXPECT_EQ(QFileInfo(dump).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST_P(ServerBackupTest, FailuresAreLoggedAndANameThatIsNoPlainNameIsRefused) {
    RV_REQUIRE_DB(*t);
    // A name with path parts and an SQL statement in it: it must neither lead out of the folder
    // nor reach the server.
    Session().SqlDatabaseName = QStringLiteral("../../etc/x; drop table Kundenstamm");
    AutoBackupDatenbank(target.path());
    Session().SqlDatabaseName = t->Db().databaseName();
    // The dump tool fails: its message reaches the log, cut to 150 characters.
    QDir(ProgramPath(QStringLiteral("Sicherungen"))).removeRecursively();
    // With the folder gone there is no place for the dump, so this second run fails for a
    // different reason than the first.
    AutoBackupDatenbank(target.path());

    const QStringList log = ProtokollTexte(t->Db());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("Fehler autom. SQL-Serversicherung: Ungültiger Datenbankname")));
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("Fehler autom. SQL-Serversicherung: ")));
    EXPECT_LE(log.at(1).size(), 150);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList());
    TQuery still(t->Db(), QStringLiteral("select count(*) as N from Kundenstamm"));
    still.Open();
    // The table still holds its one row, so the statement hidden in the name was not carried out.
    EXPECT_EQ(still.AsInteger(QStringLiteral("N")), 1);
}

// A dump that did not run leaves no file: not when the connection is not open (a server that refused the
// login), not when the tool cannot be started, fails in the middle or writes nothing; and a dump an earlier
// run left is no backup of now either. The reason is there for the caller.
TEST_P(ServerBackupTest, ADumpThatDidNotRunLeavesNoFile) {
    RV_REQUIRE_DB(*t);
    struct Fall {
        const char* name;
        const char* werkzeug;  // the stand-in dump tool's script; empty: no tool in the PATH; "-": the real one
        // False stands for a main connection that was never opened.
        bool verbunden;
    };
    const Fall faelle[] = {
        {"Verbindung nicht offen", "-", false},
        {"Werkzeug fehlt", "", true},
        {"Werkzeug bricht ab",
         "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --file=*) f=\"${a#--file=}\";; --result-file=*) f=\"${a#--result-file=}\";; "
         "esac; done\necho 'CREATE TABLE halb' > \"$f\"\necho 'Verbindung verloren' >&2\nexit 1\n",
         true},
        {"Werkzeug schreibt nichts", "#!/bin/sh\nexit 0\n", true},
    };
    const QString name = Session().SqlDatabaseName;
    const QString dump = ProgramPath(QStringLiteral("Sicherungen/") + name + QStringLiteral(".bak"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each round starts with an old dump in place; if it survived a failed run it could be
        // packed as if it were new.
        SchreibeDatei(dump, "die Sicherung eines früheren Laufs");
        QTemporaryDir bin;
        const QByteArray oldPath = qgetenv("PATH");
        if (QString::fromLatin1(f.werkzeug) != QLatin1String("-")) {
            if (*f.werkzeug) {
                ASSERT_TRUE(LegeDumpWerkzeugeAn(bin, QString::fromLatin1(f.werkzeug)));
            }
            // The PATH holds this folder alone, so an empty folder means that no dump tool can be
            // found. The scripts get by with the shell's built-in commands and name /bin/sh in
            // full.
            qputenv("PATH", bin.path().toLocal8Bit());
        }
        // A clone takes over the connection's settings but is not open, which is the state after a
        // refused login.
        QSqlDatabase geschlossen = QSqlDatabase::cloneDatabase(t->Db(), QStringLiteral("geschlossen"));
        SetMainDb(f.verbunden ? t->Db() : geschlossen);
        AutoBackupDatenbank(target.path());
        SetMainDb(t->Db());
        // The handle has to let go of the connection before removeDatabase; the main connection
        // was switched back just above for the same reason.
        geschlossen = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("geschlossen"));
        qputenv("PATH", oldPath);

        // Hidden files are listed too, so a scratch file with a leading dot would also be found.
        EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The automatic backup does not throw in these cases; the caller learns the reason from
        // here.
        EXPECT_FALSE(AutoBackupFehler().isEmpty());
    }
    // the direct call says why, and leaves nothing either
    QTemporaryDir bin;
    ASSERT_TRUE(LegeDumpWerkzeugeAn(bin, QStringLiteral("#!/bin/sh\necho 'Zugriff verweigert' >&2\nexit 2\n")));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    try {
        DumpServerDatenbank(t->Db(), dump);
        // Reached when no exception came, which would mean that exit code 2 of the tool went
        // unnoticed.
        ADD_FAILURE() << "the failed dump was not reported";
    } catch (const std::exception& e) {
        // What the tool wrote to its error output has to be part of the message, so that the user
        // learns the cause.
        EXPECT_TRUE(ExceptionMessage(e).contains(QStringLiteral("Zugriff verweigert"))) << ExceptionMessage(e).toStdString();
    }
    qputenv("PATH", oldPath);
    EXPECT_FALSE(QFileInfo::exists(dump));
    EXPECT_EQ(QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// SQLite is left out because it has no server and no dump tool; its backups are covered by
// BackupTest.
INSTANTIATE_TEST_SUITE_P(Server, ServerBackupTest, ::testing::Values(TSqlDialect::PostgreSQL, TSqlDialect::MySQL),
                         DialectParamName);

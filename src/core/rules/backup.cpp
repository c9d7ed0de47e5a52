#include "core/rules/backup.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <libgcab.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

QString DatabaseName() {
    const QString name = Session().JetDatabaseName.trimmed();
    return name.isEmpty() ? QStringLiteral("RudadaVidezad") : name;
}

// The extension of the live database file (".db"), which the scratch copy keeps.
QString DatabaseExt() {
    const QString suffix = QFileInfo(BackupQuellDatei()).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

QString TargetFolder(const QString& zielOrdner) {
    QString folder = zielOrdner.trimmed();
    if (folder.isEmpty())
        folder = ProgramPath(QStringLiteral("Sicherungen"));
    return folder;
}

// What SQLite keeps beside a database file while it writes it (VACUUM INTO writes the scratch copy this
// way); a backup cut off in the middle leaves them behind.
const char* const kSqliteBeidateien[] = {"-journal", "-wal", "-shm"};

// Removes the files given at construction, and SQLite's files beside each, when it goes out of scope;
// errors are ignored.
class TAufraeumen {
public:
    explicit TAufraeumen(QStringList files) : m_files(std::move(files)) {}
    ~TAufraeumen() {
        for (const QString& f : m_files) {
            QFile::remove(f);
            for (const char* beidatei : kSqliteBeidateien)
                QFile::remove(f + QLatin1String(beidatei));
        }
    }

private:
    QStringList m_files;
};

// A free file name in `folder` for an archive being built; never the name of the finished archive, so a
// backup never writes over an archive of the same minute.
QString BuildPath(const QString& folder, const QString& base) {
    return QDir(folder).filePath(base + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                                 QStringLiteral(".tmp"));
}

// Copies the built archive into the target folder under its final name; never replaces a file there. The
// copy is made under a scratch name and given its final name only once it is complete and of the built
// size, so a cut copy is never taken for an archive.
bool CopyIntoTarget(const QString& built, const QString& zielOrdner, const QString& archiveName) {
    const QDir target(zielOrdner);
    if (!target.exists())
        return false;
    const QString destination = target.filePath(archiveName);
    if (QFileInfo::exists(destination))
        return false;
    const QString scratch = BuildPath(zielOrdner, archiveName);
    TAufraeumen cleanup({scratch});
    if (!QFile::copy(built, scratch))
        return false;
    if (QFileInfo(scratch).size() != QFileInfo(built).size())
        throw ETestException(QStringLiteral("Die Sicherung wurde nicht vollständig kopiert: ") + destination);
    // The archive holds the whole database: only the owner reads it.
    MakePrivate(scratch);
    if (QFileInfo::exists(destination) || !QFile::rename(scratch, destination))
        return false;
    return true;
}

// A copy that is no sound database is no backup.
void CheckCopy(const QString& copy) {
    const TPruefung p = QuickCheckDatei(copy);
    if (!p.ok)
        throw ETestException(QStringLiteral("Die Sicherungskopie der Datenbank ist beschädigt; es wurde keine Sicherung "
                                            "angelegt.\r(") +
                             p.befund + QLatin1Char(')'));
}

// A consistent copy of the live SQLite database into `scratch`, from a read-only connection of its own: it
// sees the last committed state, whatever other connections are writing.
void CopySqliteDatabase(const QString& source, const QString& scratch) {
    if (!QFileInfo(source).isFile())
        throw ETestException(QStringLiteral("Die Datenbankdatei wurde nicht gefunden: ") + source);
    // VACUUM INTO writes into an empty file as it finds it: one that only its owner may read
    QFile::remove(scratch);
    if (!CreatePrivateFile(scratch))
        throw ETestException(QStringLiteral("Die Kopie der Datenbank kann nicht angelegt werden: ") + scratch);
    const QString name = QStringLiteral("rv_backup_") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=60000"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("VACUUM INTO :pziel"))) {
                error = q.lastError().text();
            } else {
                q.bindValue(QStringLiteral(":pziel"), scratch);
                if (!q.exec())
                    error = q.lastError().text();
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty()) {
        QFile::remove(scratch);
        throw ETestException(QStringLiteral("Die Datenbank konnte nicht kopiert werden: ") + error);
    }
}

bool BackupEmbedded(const QString& zielOrdner, const QDateTime& zeit) {
    const QString folder = TargetFolder(zielOrdner);
    RemoveBackupLeftovers({folder});
    const QString name = DatabaseName();
    // The copy keeps the name "<name>S.db" inside the archive, but is made under a scratch name of its
    // own: a database that happens to be called "<name>S" lies beside it in the program folder.
    const QString scratch = BuildPath(ProgramFolder(), name + QStringLiteral("S"));
    const QString archiveName = name + BackupZeitText(zeit) + QStringLiteral(".cab");
    const QString built = BuildPath(ProgramFolder(), name + BackupZeitText(zeit));
    TAufraeumen cleanup({scratch, built});

    CopySqliteDatabase(BackupQuellDatei(), scratch);
    CheckCopy(scratch);
    WriteCabArchive(built, scratch, name + QStringLiteral("S") + DatabaseExt());
    return CopyIntoTarget(built, folder, archiveName);
}

// The server database's name as it appears in the backup file names: letters, digits, "_", "-", "." only,
// so it can never leave the "Sicherungen" folder.
QString ServerSicherungsName() {
    QString name = Session().SqlDatabaseName.trimmed();
    if (name.isEmpty())
        name = MainDb().databaseName();
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    if (!safe.match(name).hasMatch() || name.contains(QLatin1String("..")))
        throw ETestException(QStringLiteral("Ungültiger Datenbankname für die Sicherung: ") + name);
    return name;
}

QString ServerSicherungsOrdner() { return ProgramPath(QStringLiteral("Sicherungen")); }

void CheckGError(gboolean ok, GError* error, const QString& what) {
    if (ok)
        return;
    QString reason = what;
    if (error) {
        reason += QStringLiteral(": ") + QString::fromUtf8(error->message);
        g_error_free(error);
    }
    throw ETestException(reason);
}

} // namespace

QString BackupZeitText(const QDateTime& when) { return when.toString(QStringLiteral("ddMMyyyyHHmm")); }

void RemoveBackupLeftovers(const QStringList& zielOrdner) {
    // Only names the backup itself makes: "<anything>.<12 hex digits>.tmp", and what SQLite writes beside
    // such a file ("….tmp-journal", "….tmp-wal", "….tmp-shm").
    static const QRegularExpression scratch(QStringLiteral("^.+\\.[0-9a-f]{12}\\.tmp(-journal|-wal|-shm)?$"));
    QStringList folders = {ProgramFolder(), ProgramPath(QStringLiteral("Sicherungen"))};
    for (const QString& f : zielOrdner)
        folders << TargetFolder(f);
    folders.removeDuplicates();
    for (const QString& folder : folders)
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.tmp"), QStringLiteral("*.tmp-*")},
                                                             QDir::Files | QDir::Hidden))
            if (scratch.match(f.fileName()).hasMatch())
                QFile::remove(f.filePath());
}

QString BackupQuellDatei() {
    // The file the main connection has open, when it is the embedded database.
    const QSqlDatabase db = MainDb();
    if (db.isValid() && DialectOf(db) == TSqlDialect::SQLite && !db.databaseName().isEmpty() &&
        db.databaseName() != QLatin1String(":memory:"))
        return db.databaseName();
    const QString file = DatabaseName() + QStringLiteral(".db");
    const TSession& s = Session();
    if (s.NetworkDatabase && !s.NetworkDatabaseFolder.trimmed().isEmpty())
        return QDir(s.NetworkDatabaseFolder.trimmed()).filePath(file);
    return ProgramPath(file);
}

void WriteCabArchive(const QString& archive, const QString& file, const QString& nameInArchive) {
    WriteCabArchive(archive, {{file, nameInArchive}});
}

void WriteCabArchive(const QString& archive, const QList<QPair<QString, QString>>& files, bool privat) {
    for (const auto& f : files)
        if (!QFileInfo(f.first).isFile())
            throw ETestException(QStringLiteral("Die zu sichernde Datei wurde nicht gefunden: ") + f.first);
    GError* error = nullptr;
    QList<GFile*> sources;
    QList<GCabFile*> entries;
    GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    GCabCabinet* cabinet = gcab_cabinet_new();
    GFile* target = g_file_new_for_path(QFile::encodeName(archive).constData());
    GFileOutputStream* stream = nullptr;
    auto release = [&] {
        if (stream)
            g_object_unref(stream);
        g_object_unref(target);
        g_object_unref(cabinet);
        g_object_unref(folder);
        for (GCabFile* e : entries)
            g_object_unref(e);
        for (GFile* f : sources)
            g_object_unref(f);
    };
    try {
        for (const auto& f : files) {
            sources << g_file_new_for_path(QFile::encodeName(f.first).constData());
            entries << gcab_file_new_with_file(f.second.toUtf8().constData(), sources.last());
            CheckGError(gcab_folder_add_file(folder, entries.last(), FALSE, nullptr, &error), error, QStringLiteral("Archiv"));
        }
        CheckGError(gcab_cabinet_add_folder(cabinet, folder, &error), error, QStringLiteral("Archiv"));
        stream = g_file_replace(target, nullptr, FALSE, privat ? G_FILE_CREATE_PRIVATE : G_FILE_CREATE_NONE, nullptr, &error);
        CheckGError(stream != nullptr, error, QStringLiteral("Das Archiv kann nicht angelegt werden"));
        CheckGError(gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, &error), error,
                    QStringLiteral("Das Archiv kann nicht geschrieben werden"));
        CheckGError(g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, &error), error,
                    QStringLiteral("Das Archiv kann nicht geschrieben werden"));
    } catch (...) {
        release();
        QFile::remove(archive);
        throw;
    }
    release();
}

bool BackupDatenbankSilent(const QString& zielOrdner, const QDateTime& zeit) { return BackupEmbedded(zielOrdner, zeit); }

bool PackSqlServerBackup(const QString& zielOrdner) {
    const QString folder = TargetFolder(zielOrdner);
    const QString name = ServerSicherungsName();
    const QDir sicherungen(ServerSicherungsOrdner());
    RemoveBackupLeftovers({folder});
    const QString dump = sicherungen.filePath(name + QStringLiteral(".bak"));
    const QString scratch = BuildPath(sicherungen.path(), name + QStringLiteral("S"));
    const QString stamp = BackupZeitText(Now());
    const QString built = BuildPath(sicherungen.path(), name + stamp);
    TAufraeumen cleanup({scratch, dump, built});

    if (!QFile::copy(dump, scratch))
        throw ETestException(QStringLiteral("Die Sicherungsdatei kann nicht kopiert werden: ") + dump);
    if (QFileInfo(scratch).size() == 0)
        throw ETestException(QStringLiteral("Die Sicherungsdatei ist leer: ") + dump);
    WriteCabArchive(built, scratch, name + QStringLiteral("S.bak"));
    return CopyIntoTarget(built, folder, name + stamp + QStringLiteral(".cab"));
}

void KomprimiereDatenbankdatei(const QString& datei) {
    const QFileInfo info(datei);
    if (!info.isFile())
        throw ETestException(QStringLiteral("Die Datenbankdatei wurde nicht gefunden: ") + datei);
    // A log beside the file belongs to a connection that still has it open: it must not be swapped under it.
    for (const char* beidatei : {"-wal", "-journal"})
        if (QFileInfo::exists(datei + QLatin1String(beidatei)))
            throw ETestException(QStringLiteral("Die Datenbank wird noch von einem anderen Programm verwendet."));
    const QString endung = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString kopie = info.dir().filePath(info.completeBaseName() + QStringLiteral("R") + endung);
    const QString alt = info.dir().filePath(info.completeBaseName() + QStringLiteral("OOO") + endung);
    TAufraeumen cleanup({kopie});
    CopySqliteDatabase(info.absoluteFilePath(), kopie);
    const TPruefung p = QuickCheckDatei(kopie);
    if (!p.ok)
        throw ETestException(BeschaedigtMeldung(kopie, p.befund));
    // the copy takes the working file's place: it keeps the rights the file had
    QFile::setPermissions(kopie, QFileInfo(datei).permissions());
    for (const char* beidatei : {"", "-wal", "-shm"})
        QFile::remove(alt + QLatin1String(beidatei));
    // A second name for the old file costs no space; a copy only where the file system has no links.
    std::error_code fehler;
    std::filesystem::create_hard_link(QFile::encodeName(datei).toStdString(), QFile::encodeName(alt).toStdString(), fehler);
    if (fehler && !QFile::copy(datei, alt))
        throw ETestException(QStringLiteral("Datenbank ") + info.fileName() + QStringLiteral(" konnte nicht umbenannt werden!"));
    // rename(2) replaces the working file in one step.
    if (std::rename(QFile::encodeName(kopie).constData(), QFile::encodeName(datei).constData()) != 0)
        throw ETestException(QStringLiteral("Datenbank ") + QFileInfo(kopie).fileName() + QStringLiteral(" konnte nicht umbenannt werden!"));
}

void DumpServerDatenbank(const QSqlDatabase& db, const QString& file) {
    // A dump that did not run leaves no file: the tool writes under a scratch name, which becomes the dump's
    // name only once the tool has finished well and written something.
    QFile::remove(file);  // an earlier run's dump is no backup of now
    if (!db.isOpen())
        throw ETestException(QStringLiteral("Die Datenbank ist nicht verbunden; es wurde keine Sicherung angelegt."));
    const QString dir = QFileInfo(file).absolutePath();
    if (!QFileInfo(dir).isDir())
        throw ETestException(QStringLiteral("Der Sicherungsordner fehlt: ") + dir);
    const QString scratch = BuildPath(dir, QFileInfo(file).fileName());
    TAufraeumen cleanup({scratch});
    // the tools write into the file as they find it: the dump is its owner's from the first byte
    if (!CreatePrivateFile(scratch))
        throw ETestException(QStringLiteral("Die Sicherungsdatei kann nicht angelegt werden: ") + file);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString program;
    QStringList args;
    switch (DialectOf(db)) {
    case TSqlDialect::PostgreSQL: {
        program = QStringLiteral("pg_dump");
        // Everything that names the database travels in the environment, where pg_dump takes it literally.
        if (!db.hostName().isEmpty())
            env.insert(QStringLiteral("PGHOST"), db.hostName());
        if (db.port() > 0)
            env.insert(QStringLiteral("PGPORT"), QString::number(db.port()));
        env.insert(QStringLiteral("PGUSER"), db.userName());
        env.insert(QStringLiteral("PGDATABASE"), db.databaseName());
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
        QString schema;
        {
            TQuery q(db, QStringLiteral("select current_schema() as S"));
            q.Open();
            schema = q.AsString(QStringLiteral("S"));
        }
        QString pattern = schema;
        pattern.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        args << QStringLiteral("--no-password") << QStringLiteral("--format=plain")
             << QStringLiteral("--file=") + scratch << QStringLiteral("--schema=\"") + pattern + QLatin1Char('"');
        break;
    }
    case TSqlDialect::MySQL:
        program = QStringLiteral("mysqldump");
        env.insert(QStringLiteral("MYSQL_PWD"), db.password());
        if (!db.hostName().isEmpty())
            args << QStringLiteral("--host=") + db.hostName();
        if (db.port() > 0)
            args << QStringLiteral("--port=") + QString::number(db.port());
        if (!db.userName().isEmpty())
            args << QStringLiteral("--user=") + db.userName();
        // "--" ends the options: the database name is taken as a name whatever it looks like.
        args << QStringLiteral("--single-transaction") << QStringLiteral("--result-file=") + scratch << QStringLiteral("--")
             << db.databaseName();
        break;
    case TSqlDialect::SQLite:
        throw ETestException(QStringLiteral("Keine Serverdatenbank."));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(30000))
        throw ETestException(program + QStringLiteral(" konnte nicht gestartet werden: ") + process.errorString());
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished(5000);
        throw ETestException(program + QStringLiteral(" wurde nach 300 Sekunden abgebrochen."));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw ETestException(program + QStringLiteral(": ") + message);
    }
    if (QFileInfo(scratch).size() == 0)
        throw ETestException(program + QStringLiteral(" hat nichts geschrieben; es wurde keine Sicherung angelegt."));
    // rename(2) puts the finished dump in place in one step, over a dump an earlier run left.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(file).constData()) != 0)
        throw ETestException(QStringLiteral("Die Sicherungsdatei kann nicht angelegt werden: ") + file);
}

namespace {
QString& AutoBackupGrund() {
    static QString grund;
    return grund;
}
} // namespace

QString AutoBackupFehler() { return AutoBackupGrund(); }

void AutoBackupDatenbank(const QString& zielOrdner) {
    AutoBackupGrund().clear();
    if (!Session().ClientServerMode) {
        try {
            if (!BackupDatenbankSilent(zielOrdner, Now())) {
                AutoBackupGrund() = QStringLiteral("Sicherungskopie konnte nicht erstellt werden!");
                WriteProtokoll(AutoBackupGrund());
            }
        } catch (const std::exception& e) {
            AutoBackupGrund() = ExceptionMessage(e);
            throw;
        }
        return;
    }
    try {
        const QString name = ServerSicherungsName();
        DumpServerDatenbank(MainDb(), QDir(ServerSicherungsOrdner()).filePath(name + QStringLiteral(".bak")));
        if (!PackSqlServerBackup(zielOrdner)) {
            AutoBackupGrund() = QStringLiteral("Sicherungskopie konnte nicht erstellt werden!");
            WriteProtokoll(AutoBackupGrund());
        }
    } catch (const std::exception& e) {
        AutoBackupGrund() = ExceptionMessage(e);
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler autom. SQL-Serversicherung: ") + ExceptionMessage(e)));
    }
}

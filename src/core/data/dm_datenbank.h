#pragma once

#include "core/data/datenbankpruefung.h"
#include "core/data/query.h"

#include <QPointer>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <map>
#include <memory>
#include <optional>

class TDataSet;
struct TSession;

// The standard ports of the two kinds of server, which an empty port field stands for.
constexpr int kPostgresStandardport = 5432;
constexpr int kMariaDbStandardport = 3306;

// The client/server fields of the settings form, read by the start-up and the database switch.
struct TServerEinstellungen {
    int Servertyp = 1;          // 0 MariaDB/MySQL, 1 PostgreSQL
    // 0 the operating-system account (PostgreSQL; MariaDB takes user and password), 1 user and password,
    // 2 own connection text
    int Authentifizierung = 1;
    QString Servername;         // host; "host:port" as older settings have it
    int Port = -1;              // the port field; -1: the port of "host:port", else the kind's standard port
    QString Benutzer;
    QString Passwort;  // kept in the secret store under kServerPasswortKey, never in the settings store
    QString Verbindungszeichenfolge;  // "key=value;key=value" (host, port, database, user, password)
    // The password of the own connection text when the text names none (kept in the secret store under
    // kVerbindungsPasswortKey, never in the settings store).
    QString Verbindungspasswort;
    // The database a MySQL server is reached under at start-up; the database switch uses SqlDatabaseName.
    QString MySqlStartDatenbank = QStringLiteral("RudadaVidezad");
};

// The server as "host:port" for whoever takes one text (the waiter phones' bridge): the port field wins over a
// port the server name carries; without either the name as it stands.
QString ServerMitPort(const TServerEinstellungen& server);

enum class TVerbindungsAnlass { Start, Wechsel };

// What happens when the main database does not exist (the embedded file is missing, the server database
// holds no table): made silently (first run of the installation, tests), made only when the user agrees
// (a later start: all numbering begins anew), or never (the database switch).
enum class TNeueDatenbank { Anlegen, Fragen, Nie };

// Why the last ConnectMain failed.
enum class TVerbindungsFehler {
    Keiner,
    Verbindung,      // no connection (server, folder, rights, missing database), with its reason
    Abgelehnt,       // the database is missing and the user chose not to make a new one
    Leer,            // the embedded file has 0 bytes
    KeineDatenbank,  // the file is not a database
    Beschaedigt,     // the quick check found damage
    Version,         // the database carries another version stamp (or none)
    Spalten,         // the schema upkeep failed on an open connection
};

// What goes into the driver's setters for one connection. Nothing typed by a user is ever pasted into a
// connection text.
struct TVerbindungsDaten {
    QString Treiber;  // QSQLITE, QPSQL, QMYSQL
    QString Datenbank;  // file path for SQLite
    QString Host;
    int Port = -1;
    QString Benutzer;
    QString Passwort;
    QString Optionen;  // driver options (time-outs)
    bool Netzordner = false;
};

inline const QString kMainDbFile = QStringLiteral("RudadaVidezad.db");
inline const QString kLocalDbFile = QStringLiteral("RudadaVidezad_Lokal.db");
inline const QString kVerbindungFehlt = QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden !");
inline const QString kLokaleVerbindungFehlt =
    QStringLiteral("Die Verbindung zur lokalen Datenbank konnte nicht hergestellt werden !");

TVerbindungsDaten MainConnectionData(const TSession& s, const TServerEinstellungen& server, TVerbindungsAnlass anlass);
TVerbindungsDaten LocalConnectionData(bool fallback = false);
// The scratch file holds the rows one workstation is keying, so no two workstations may share it: it lies
// beside the program unless the program folder is a share other workstations may run the program from (or
// `fallback`: the program folder cannot take it); then it lies in the user's own data folder.
QString LocalDbPath(bool fallback, bool programmordnerImNetz);
// Whether a file-system type (as the system names it: "nfs4", "cifs", "fuse.sshfs" ...) is a share of
// another machine.
bool IsNetworkFileSystem(const QByteArray& typ);
bool ProgramFolderOnShare();

// The own connection text without its password part ("Password=…", "PWD=…"), as the settings store keeps
// it; `password` receives the password, `hadPassword` whether the text named one.
QString OwnConnectionTextWithoutPassword(const QString& text, QString* password = nullptr, bool* hadPassword = nullptr);
// The text as the settings form shows it in memory: the stored text with the secret password put back.
QString OwnConnectionTextWithPassword(const QString& text, const QString& password);
// Sets up (or replaces) the named connection from `d` without opening it.
QSqlDatabase ApplyConnectionData(const QString& connectionName, const TVerbindungsDaten& d);

// How the program runs an embedded database on a connection: the session settings of the main connection
// (PrepareSqliteSession with the lock wait) and the WAL journal (the rollback journal in a network folder,
// `wal` false). Tests and benchmarks run their files the same way.
void PrepareSqliteConnection(const QSqlDatabase& db, bool wal = true);

// The text of a shared statement of the database module for the kind of database `db` is, also without the
// module: the rules run on connections of their own (a test, a second workstation) and take the statements
// the module's dialect switch would give that kind. Throws for an unknown name.
QString SharedSqlFor(const QString& name, const QSqlDatabase& db);

// The database module: the main connection Datenbank_Verbindung, the local scratch connection
// Datenbank_Verbindung_Lokal, the shared statements by name and the few data sets with handlers of their own.
class Tdm_datenbank : public QObject {
    Q_OBJECT
public:
    explicit Tdm_datenbank(QObject* parent = nullptr);
    ~Tdm_datenbank() override;

    QSqlDatabase Datenbank_Verbindung() const;
    QSqlDatabase Datenbank_Verbindung_Lokal() const;

    // The client/server settings; the start-up and the database switch fill them from the settings form.
    TServerEinstellungen Server;

    // Closes and reopens the main connection for the session's database selection. Before anything is
    // written, the database is checked: an empty or foreign file, damage and another version stamp are
    // reported and the database is closed untouched. An embedded file always has its header and schema read;
    // SQLite's quick check of every page runs as DatenbankPruefEntscheidung decides (after a run that did
    // not end cleanly, on the maintenance form's request, at the first start of a day), and the decision
    // goes to the activity log. A missing database is made as `neu` says. Then the journal mode is set,
    // missing tables and columns are added and the dialect texts follow the database kind; an embedded file
    // is marked as in use until its connection is closed in order. On failure the message is shown,
    // LastFailure() tells why and false is returned; at the database switch the previous database is
    // connected again.
    bool ConnectMain(TVerbindungsAnlass anlass = TVerbindungsAnlass::Start,
                     TNeueDatenbank neu = TNeueDatenbank::Anlegen);
    // Opens the local scratch database in the program folder (created when missing), else the fallback.
    bool ConnectLocal();
    void CloseConnections();
    // Whether the last ConnectMain made the database it connected (a missing file, an empty server database).
    bool NeuAngelegt() const { return m_neuAngelegt; }
    // Why the last connect failed (driver text with secrets blanked), for the caller's log.
    const QString& LastError() const { return m_lastError; }
    TVerbindungsFehler LastFailure() const { return m_failure; }

    // 0: texts of the embedded database, 1: texts of the server the main connection speaks; then
    // AddMissingColumns. Any other value does nothing.
    void SwitchSqlDialect(int servertyp);
    int CurrentDialectChoice() const { return m_dialectChoice; }
    // Adds the columns of newer program versions; returns the numbers of the statements it ran.
    QList<int> AddMissingColumns();

    bool HasArtikelstammChanged();
    bool HasStuecklistenChanged();

    // The shared statements by name ("qry_login"), as the dialect switch set them.
    QString Sql(const QString& name) const;
    bool HasSql(const QString& name) const;
    bool IsLocalSql(const QString& name) const;
    // A later module adds its shared statement, or one with texts per dialect.
    void RegisterSql(const QString& name, const QString& text, bool local = false);
    void RegisterSqlVariants(const QString& name, const QString& sqlite, const QString& postgres, const QString& mysql);

    // The shared data sets that carry handlers of their own (qry_einstellungen, qry_protokoll,
    // qry_lagerchronologieaktualisieren), on the right connection, closed.
    TDataSet* DataSet(const QString& name);

private:
    struct TVarianten {
        QString sqlite, postgres, mysql;
    };
    void CreateNewDatabase(const QSqlDatabase& db, bool main);
    bool OpenMain(const TVerbindungsDaten& d, TNeueDatenbank neu);
    bool Fail(TVerbindungsFehler failure, const QString& message, const QString& detail = QString());
    // Closes the main connection; an embedded file loses the marker of its run.
    void SchliesseHaupt();
    void MarkiereOffen(const QString& datei);
    void ReconnectPrevious(const TVerbindungsDaten& d, int dialectChoice);
    void SetDialectTexts(int servertyp);
    bool ChangedSince(const QString& queryName, QDateTime& stamp);

    QHash<QString, QString> m_sql;
    QHash<QString, TVarianten> m_variants;
    QSet<QString> m_local;
    std::map<QString, std::unique_ptr<TDataSet>> m_datasets;
    int m_dialectChoice = 0;
    bool m_neuAngelegt = false;
    QString m_lastError;
    TVerbindungsFehler m_failure = TVerbindungsFehler::Keiner;
    std::optional<TVerbindungsDaten> m_connected;  // what the open main connection was made from
    std::optional<TPruefEntscheidung> m_pruefung;  // how the embedded file being connected was checked
    QString m_markierteDatei;                      // the embedded file this run marked as in use
};

extern QPointer<Tdm_datenbank> dm_datenbank;

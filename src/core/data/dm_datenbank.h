#pragma once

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

class TDataSet;
struct TSession;

// The client/server fields of the settings form, read by the start-up and the database switch.
struct TServerEinstellungen {
    int Servertyp = 1;          // 0 MySQL/MariaDB, 1 the SQL server (PostgreSQL here)
    int Authentifizierung = 0;  // 0 the operating-system account, 1 user and password, 2 own connection text
    QString Servername;         // host, optionally "host:port"
    QString Benutzer;
    QString Passwort;  // kept in the secret store under kServerPasswortKey, never in the settings store
    QString Verbindungszeichenfolge;  // "key=value;key=value" (host, port, database, user, password)
    // The database a MySQL server is reached under at start-up; the database switch uses SqlDatabaseName.
    QString MySqlStartDatenbank = QStringLiteral("RudadaVidezad");
};

enum class TVerbindungsAnlass { Start, Wechsel };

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
// Sets up (or replaces) the named connection from `d` without opening it.
QSqlDatabase ApplyConnectionData(const QString& connectionName, const TVerbindungsDaten& d);

// How the program runs an embedded database on a connection: WAL journal (the rollback journal in a
// network folder, `wal` false), synchronous=FULL, foreign keys on. Tests run their files the same way.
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

    // Closes and reopens the main connection for the session's database selection. A missing embedded
    // database file is created with the complete schema. On failure the message is shown and false
    // returned. Afterwards the dialect texts follow the database kind and missing columns are added.
    bool ConnectMain(TVerbindungsAnlass anlass = TVerbindungsAnlass::Start);
    // Opens the local scratch database in the program folder (created when missing), else the fallback.
    bool ConnectLocal();
    void CloseConnections();
    // Why the last connect failed (driver text with secrets blanked), for the caller's log.
    const QString& LastError() const { return m_lastError; }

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
    bool ChangedSince(const QString& queryName, QDateTime& stamp);

    QHash<QString, QString> m_sql;
    QHash<QString, TVarianten> m_variants;
    QSet<QString> m_local;
    std::map<QString, std::unique_ptr<TDataSet>> m_datasets;
    int m_dialectChoice = 0;
    QString m_lastError;
};

extern QPointer<Tdm_datenbank> dm_datenbank;

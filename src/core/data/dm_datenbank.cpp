#include "core/data/dm_datenbank.h"

#include "core/startup.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dateirechte.h"
#include "core/data/datenbankpruefung.h"
#include "core/data/einstellungen.h"
#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/data/protokoll.h"
#include "core/data/schema.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/data/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <optional>


RV_INSTANZ(Tdm_datenbank, dm_datenbank);

namespace {
// Statements of the main connection wait SperrWartezeit() for a lock or an answer; the local scratch
// database, which no other workstation shares, waits less.
constexpr int kLocalTimeoutSeconds = 30;

QString SqliteOptions(int seconds) { return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(seconds * 1000); }

void SplitHostPort(const QString& text, QString& host, int& port) {
    host = text.trimmed();
    port = -1;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && host.indexOf(QLatin1Char(':')) == colon) {  // not an IPv6 address
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            port = p;
            host = host.left(colon);
        }
    }
}

// The own connection text is split into its parts, each of which goes to its setter; keys the program
// does not know are ignored rather than passed on.
void ApplyOwnConnectionText(const QString& text, TVerbindungsDaten& d) {
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("host") || key == QLatin1String("server") || key == QLatin1String("data source"))
            SplitHostPort(value, d.Host, d.Port);
        else if (key == QLatin1String("port"))
            d.Port = value.toInt();
        else if (key == QLatin1String("database") || key == QLatin1String("dbname") || key == QLatin1String("initial catalog"))
            d.Datenbank = value;
        else if (key == QLatin1String("user") || key == QLatin1String("uid") || key == QLatin1String("user id"))
            d.Benutzer = value;
        else if (key == QLatin1String("password") || key == QLatin1String("pwd")) {
            d.Passwort = value;
            RegisterSecretValue(value);
        }
    }
}

void Exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw EDatenbankFehler(q.lastError().text());
}

// The shared statements whose text does not depend on the database kind.
const std::initializer_list<std::pair<const char*, const char*>> kSharedSql = {
    // probes of the schema upkeep: no row, every column
    {"qry_barverkaeufefelder", "select * from Barverkaeufe where 1=0"},
    {"qry_barverkaeufefelderGastro", "select * from BarverkaeufeGastro where 1=0"},
    {"qry_artikelstammfelder", "select * from Artikelstamm where 1=0"},
    {"qry_artikelgruppenfelder", "select * from Artikelgruppen where 1=0"},
    {"qry_einstellungenfelder", "select * from Einstellungen where 1=0"},
    // session and administration
    {"qry_login", "select Login from Rechte where Type = 'Administrator'"},
    // The password is compared in code against its stored hash, never in SQL.
    {"qry_anmelden", "select * from Rechte where Benutzer=:puser"},
    {"qry_user", "select * from Rechte order by Benutzer"},
    {"qry_firmen", "select * from Firmenstamm order by Firma"},
    {"qry_benutzerfilter",
     "Select ' Alle Benutzer' as Benutzer from Rechte Union select Benutzer from Rechte where Type <> 'Administrator' order by Benutzer"},
    {"qry_einstellungen", "select * from Einstellungen"},
    {"qry_protokoll", "select * from Protokoll where 1= 2"},
    {"qry_protokoll_loeschen", "delete from Protokoll where DatumZeit <:pdatum"},
    {"qry_firma_setzen", "select * from Firmenstamm"},
    {"qry_mwst_setzen", "select * from MWST"},
    {"qry_land_setzen", "select * from Laender"},
    {"qry_ArtikelAenderung", "Select Max(Benutzerdatum) as MaxBenutzerdatum from Artikelstamm"},
    {"qry_StuecklistenAenderung", "Select Max(Benutzerdatum) as MaxBenutzerdatum from Stuecklisten"},
    // start-up housekeeping
    {"qry_druckauftraegeloeschen", "delete from DruckAuftraege where Datum < :pDatum"},
    {"qry_reservierungen_aelter_loeschen", "delete from Reservierungen where Tag < :pdatum"},
    // An empty slot counts as 0: a single null would otherwise make the whole stock null.
    {"qry_lagerabgleich",
     "update Artikelstamm set Lagerbestand = Coalesce(Lager1,0) + Coalesce(Lager2,0) + Coalesce(Lager3,0) + "
     "Coalesce(Lager4,0) + Coalesce(Lager5,0) + Coalesce(Lager6,0) + Coalesce(Lager7,0) + Coalesce(Lager8,0) + "
     "Coalesce(Lager9,0) + Coalesce(Lager10,0) + Coalesce(Lager11,0) + Coalesce(Lager12,0) + Coalesce(Lager13,0) + "
     "Coalesce(Lager14,0) + Coalesce(Lager15,0) + Coalesce(Lager16,0) + Coalesce(Lager17,0) + Coalesce(Lager18,0) + "
     "Coalesce(Lager19,0) + Coalesce(Lager20,0) + Coalesce(Lager21,0) + Coalesce(Lager22,0) + Coalesce(Lager23,0) + "
     "Coalesce(Lager24,0) + Coalesce(Lager25,0) + Coalesce(Lager26,0) + Coalesce(Lager27,0) + Coalesce(Lager28,0) + "
     "Coalesce(Lager29,0) + Coalesce(Lager30,0) where ID_GS is not null and ID_GS >= 0"},
    // article group by name (imports): the name is upper-cased by the database on both sides, so the
    // comparison follows one rule whatever letters the name holds
    {"qry_artikelgruppemitnamen",
     "select * from Artikelgruppen where Upper(Name_AG) = Upper(:pargruppebez) order by Artikelgruppe"},
    // a zero store row for every store and stock-keeping article that has none
    {"qry_artikellagerorteanlegen",
     "insert into Lagerstamm (LagerortID, Artikel, Lager1, Lager2, Lager3, Lager4, Lager5, Lager6, Lager7, Lager8, "
     "Lager9, Lager10, Lager11, Lager12, Lager13, Lager14, Lager15, Lager16, Lager17, Lager18, Lager19, Lager20, "
     "Lager21, Lager22, Lager23, Lager24, Lager25, Lager26, Lager27, Lager28, Lager29, Lager30, Lagerbestand, "
     "Mindestbestand, Benutzer, Benutzerdatum) select O.LagerortID, A.Artikel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
     "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', :pjetzt from Lagerorte O, Artikelstamm A where "
     "A.Lagerfuehrung = 1 and not exists (select 1 from Lagerstamm L where L.LagerortID = O.LagerortID and L.Artikel "
     "= A.Artikel)"},
    // stock history writer
    {"qry_lagerchronologieaktualisieren", "Select * from LagerChronologie where 1 = 0"},
    // tills
    {"qry_VorherigerBelegShopFuellen",
     "select * from Barverkaeufe where JWSString <> '' and JWSString <> 'A' order by ID_Barverkaufspositionen desc limit 1"},
    {"qry_VorherigerBelegGastroFuellen",
     "select * from BarverkaeufeGastro where JWSString <> '' and JWSString <> 'A' order by ID_Barverkaufspositionen desc limit 1"},
    {"qry_nichteinkommensteuerpflichtigeaufMwStD", "update Artikelstamm set MwSt = 4 where NichtSteuerpflichtig = 1"},
    {"qry_mobileserveraktiviert", "Update Einstellungen set ServerFuerMobileKasseAktiv =1"},
    {"qry_mobileserverdeaktiviert", "Update Einstellungen set ServerFuerMobileKasseAktiv = 0"},
    // address labels
    {"qry_adressetikettkunde",
     "select Kundenstamm.* , Firmenstamm.Name_FI, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, Firmenstamm.Ort_FI, "
     "Laender.Name_LA from Kundenstamm,Firmenstamm,Laender where Kundenstamm.Firma =:pfirma and Kundenstamm.Kunde "
     "=:pkunde and Firmenstamm.Firma = Kundenstamm.Firma and Laender.Land = Kundenstamm.Land"},
};

// The statements whose text differs per database kind: embedded, PostgreSQL, MySQL. The one place of
// these texts: the module's dialect switch and the rules running on a connection of their own read them.
struct TDialektText {
    const char* name;
    const char* sqlite;
    const char* postgres;
    const char* mysql;
};
// Only five-digit serials count: a code with letters there cannot collide with an internal number. The rows
// belong to the session `psession`.
const TDialektText kDialektSql[] = {
    {"qry_EanInHT",
     "Insert into Hilfstabelle (I1, BenutzerSession) Select Cast(Substr(EanCode,8,5) as Integer) as I1, :psession from Artikelstamm where "
     "Length(EanCode) = 13 and Substr(EanCode,8,5) glob '[0-9][0-9][0-9][0-9][0-9]'",
     "Insert into Hilfstabelle (I1, BenutzerSession) Select Cast(Substring(EanCode,8,5) as Int) as I1, :psession from Artikelstamm where "
     "Char_Length(EanCode) = 13 and Substring(EanCode,8,5) ~ '^[0-9]{5}$'",
     "Insert into Hilfstabelle (I1, BenutzerSession) Select Cast(Substring(EanCode,8,5) as Signed) as I1, :psession from Artikelstamm where "
     "Char_Length(EanCode) = 13 and Substring(EanCode,8,5) regexp '^[0-9]{5}$'"},
    // The one-time customer of a firm. Two tills making the first sale of a new firm at once both insert
    // it: the second finds the row instead of failing on the key (and, on PostgreSQL, spoiling its save).
    {"qry_Null_Kunde_Anlegen",
     "insert into Kundenstamm (Firma, Kunde, Name_KU, Zusatzname_KU, Suchbegriff, Preisliste, MWST, Rabatt, Zahlschein, "
     "Skonto, Mahnung, Skontotage, Skontoprozent, Nettotage, Markierung, Kundengruppe, Land) values (:pfirma, 0, "
     "'Einmalkunden Erfassung', '', '', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, :pgruppe, :pland) on conflict do nothing",
     "insert into Kundenstamm (Firma, Kunde, Name_KU, Zusatzname_KU, Suchbegriff, Preisliste, MWST, Rabatt, Zahlschein, "
     "Skonto, Mahnung, Skontotage, Skontoprozent, Nettotage, Markierung, Kundengruppe, Land) values (:pfirma, 0, "
     "'Einmalkunden Erfassung', '', '', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, :pgruppe, :pland) on conflict do nothing",
     "insert into Kundenstamm (Firma, Kunde, Name_KU, Zusatzname_KU, Suchbegriff, Preisliste, MWST, Rabatt, Zahlschein, "
     "Skonto, Mahnung, Skontotage, Skontoprozent, Nettotage, Markierung, Kundengruppe, Land) values (:pfirma, 0, "
     "'Einmalkunden Erfassung', '', '', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, :pgruppe, :pland) on duplicate key update "
     "Kunde = Kunde"},
};
} // namespace

QString ServerMitPort(const TServerEinstellungen& server) {
    if (server.Port <= 0)
        return server.Servername.trimmed();
    QString host;
    int port = -1;
    SplitHostPort(server.Servername, host, port);
    return host + QLatin1Char(':') + QString::number(server.Port);
}

TVerbindungsDaten MainConnectionData(const TSession& s, const TServerEinstellungen& server, TVerbindungsAnlass anlass) {
    TVerbindungsDaten d;
    if (!s.ClientServerMode) {
        d.Treiber = QStringLiteral("QSQLITE");
        const QString name = (s.JetDatabaseName.trimmed().isEmpty() ? QStringLiteral("RudadaVidezad") : s.JetDatabaseName.trimmed()) +
                             QStringLiteral(".db");
        if (s.NetworkDatabase) {
            d.Netzordner = true;
            d.Datenbank = QDir(s.NetworkDatabaseFolder).filePath(name);
        } else {
            d.Datenbank = ProgramFolder() + name;
        }
        d.Optionen = SqliteOptions(SperrWartezeit());
        return d;
    }
    const bool mysql = server.Servertyp == 0;
    d.Treiber = mysql ? QStringLiteral("QMYSQL") : QStringLiteral("QPSQL");
    // CLIENT_FOUND_ROWS: an update counts the rows it found, as on the other databases, so that a data set
    // can tell a row that vanished from one written back unchanged.
    // A server that accepts the connection but never answers is given up after VerbindungsWartezeit();
    // statements may run for SperrWartezeit().
    d.Optionen = mysql ? QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2;"
                                        "CLIENT_FOUND_ROWS")
                             .arg(VerbindungsWartezeit())
                             .arg(qMax(SperrWartezeit(), VerbindungsWartezeit()) + 5)
                       : QStringLiteral("connect_timeout=%1").arg(VerbindungsWartezeit());
    SplitHostPort(server.Servername, d.Host, d.Port);
    if (server.Port > 0)
        d.Port = server.Port;
    const int auth = anlass == TVerbindungsAnlass::Start ? server.Authentifizierung : 1;
    if (mysql && auth != 2) {
        d.Datenbank = anlass == TVerbindungsAnlass::Start ? server.MySqlStartDatenbank : s.SqlDatabaseName.trimmed();
        d.Benutzer = server.Benutzer.trimmed();
        d.Passwort = server.Passwort.trimmed();
        return d;
    }
    d.Datenbank = s.SqlDatabaseName.trimmed();
    if (auth == 2) {
        d.Host.clear();
        d.Port = -1;
        d.Datenbank.clear();
        ApplyOwnConnectionText(server.Verbindungszeichenfolge.trimmed(), d);
        if (d.Passwort.isEmpty() && !server.Verbindungspasswort.isEmpty()) {
            d.Passwort = server.Verbindungspasswort;
            RegisterSecretValue(d.Passwort);
        }
    } else if (auth == 1) {
        d.Benutzer = server.Benutzer.trimmed();
        d.Passwort = server.Passwort.trimmed();  // empty: no password is given at all
    }
    // auth 0: the operating-system account of the user, as the driver finds it
    return d;
}

namespace {
bool IsPasswordKey(const QString& part) {
    const QString key = part.left(part.indexOf(QLatin1Char('='))).trimmed().toLower();
    return part.contains(QLatin1Char('=')) && (key == QLatin1String("password") || key == QLatin1String("pwd"));
}
} // namespace

QString OwnConnectionTextWithoutPassword(const QString& text, QString* password, bool* hadPassword) {
    QStringList kept;
    bool had = false;
    QString pw;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        if (IsPasswordKey(part)) {
            had = true;
            pw = part.mid(part.indexOf(QLatin1Char('=')) + 1).trimmed();
            continue;
        }
        kept << part;
    }
    if (password)
        *password = pw;
    if (hadPassword)
        *hadPassword = had;
    return kept.join(QLatin1Char(';'));
}

QString OwnConnectionTextWithPassword(const QString& text, const QString& password) {
    bool had = false;
    OwnConnectionTextWithoutPassword(text, nullptr, &had);
    if (had || password.isEmpty())
        return text;
    QString out = text.trimmed();
    if (!out.isEmpty() && !out.endsWith(QLatin1Char(';')))
        out += QLatin1Char(';');
    return out + QStringLiteral("Password=") + password;
}

TVerbindungsDaten LocalConnectionData(bool fallback) {
    TVerbindungsDaten d;
    d.Treiber = QStringLiteral("QSQLITE");
    d.Optionen = SqliteOptions(kLocalTimeoutSeconds);
    d.Datenbank = LocalDbPath(fallback, ProgramFolderOnShare());
    return d;
}

QString LocalDbPath(bool fallback, bool programmordnerImNetz) {
    if (!fallback && !programmordnerImNetz)
        return ProgramFolder() + kLocalDbFile;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(kLocalDbFile);
}

bool IsNetworkFileSystem(const QByteArray& typ) {
    static const QSet<QByteArray> netz{"nfs",       "nfs4",      "cifs",       "smb",           "smb2",
                                       "smb3",      "smbfs",     "ncpfs",      "afs",           "9p",
                                       "ceph",      "glusterfs", "lustre",     "davfs",         "fuse.sshfs",
                                       "fuse.smbnetfs", "fuse.davfs2", "fuse.glusterfs", "fuse.cephfs", "fuse.rclone"};
    return netz.contains(typ.toLower());
}

bool ProgramFolderOnShare() { return IsNetworkFileSystem(QStorageInfo(ProgramFolder()).fileSystemType()); }

QSqlDatabase ApplyConnectionData(const QString& connectionName, const TVerbindungsDaten& d) {
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase old = QSqlDatabase::database(connectionName, false);
        old.close();
        if (old.driverName() != d.Treiber) {
            old = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }
    QSqlDatabase db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                             : QSqlDatabase::addDatabase(d.Treiber, connectionName);
    db.setDatabaseName(d.Datenbank);
    db.setHostName(d.Host);
    db.setPort(d.Port);
    db.setUserName(d.Benutzer);
    db.setPassword(d.Passwort);
    db.setConnectOptions(d.Optionen);
    RegisterSecretValue(d.Passwort);
    return db;
}

QString SharedSqlFor(const QString& name, const QSqlDatabase& db) {
    for (const TDialektText& t : kDialektSql) {
        if (name != QLatin1String(t.name))
            continue;
        switch (DialectOf(db)) {
        case TSqlDialect::SQLite: return QString::fromUtf8(t.sqlite);
        case TSqlDialect::PostgreSQL: return QString::fromUtf8(t.postgres);
        case TSqlDialect::MySQL: return QString::fromUtf8(t.mysql);
        }
    }
    for (const auto& [n, text] : kSharedSql)
        if (name == QLatin1String(n))
            return QString::fromUtf8(text);
    throw EDatenbankFehler(QStringLiteral("Abfrage '%1' ist nicht bekannt").arg(name));
}

Tdm_datenbank::Tdm_datenbank(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm_datenbank"));
    dm_datenbank = this;
    for (const auto& [name, text] : kSharedSql)
        m_sql.insert(QString::fromUtf8(name), QString::fromUtf8(text));
    // Texts that differ per database kind; SwitchSqlDialect copies the matching one into the statement.
    for (const TDialektText& t : kDialektSql)
        RegisterSqlVariants(QString::fromLatin1(t.name), QString::fromUtf8(t.sqlite), QString::fromUtf8(t.postgres),
                            QString::fromUtf8(t.mysql));
}

Tdm_datenbank::~Tdm_datenbank() {
    m_datasets.clear();
}

QSqlDatabase Tdm_datenbank::Datenbank_Verbindung() const { return QSqlDatabase::database(kMainConnection, false); }
QSqlDatabase Tdm_datenbank::Datenbank_Verbindung_Lokal() const { return QSqlDatabase::database(kLocalConnection, false); }

void Tdm_datenbank::RegisterSql(const QString& name, const QString& text, bool local) {
    m_sql.insert(name, text);
    if (local)
        m_local.insert(name);
}

void Tdm_datenbank::RegisterSqlVariants(const QString& name, const QString& sqlite, const QString& postgres,
                                        const QString& mysql) {
    m_variants.insert(name, TVarianten{sqlite, postgres, mysql});
    if (!m_sql.contains(name))
        m_sql.insert(name, m_dialectChoice == 0 ? sqlite : postgres);
}

QString Tdm_datenbank::Sql(const QString& name) const {
    const auto it = m_sql.constFind(name);
    if (it == m_sql.cend())
        throw EDatenbankFehler(QStringLiteral("Abfrage '%1' ist nicht bekannt").arg(name));
    return *it;
}

bool Tdm_datenbank::HasSql(const QString& name) const { return m_sql.contains(name); }
bool Tdm_datenbank::IsLocalSql(const QString& name) const { return m_local.contains(name); }

void Tdm_datenbank::SetDialectTexts(int servertyp) {
    const bool mysql = DialectOf(MainDb()) == TSqlDialect::MySQL;
    for (auto it = m_variants.cbegin(); it != m_variants.cend(); ++it)
        m_sql.insert(it.key(), servertyp == 0 ? it->sqlite : (mysql ? it->mysql : it->postgres));
    m_dialectChoice = servertyp;
}

void Tdm_datenbank::SwitchSqlDialect(int servertyp) {
    if (servertyp != 0 && servertyp != 1)
        return;
    SetDialectTexts(servertyp);
    AddMissingColumns();
}

QList<int> Tdm_datenbank::AddMissingColumns() { return ::AddMissingColumns(MainDb()); }

bool Tdm_datenbank::ChangedSince(const QString& queryName, QDateTime& stamp) {
    TQuery q(MainDb(), Sql(queryName));
    q.Open();
    if (q.IsEmpty() || q.IsNull(QStringLiteral("MaxBenutzerdatum")))
        return false;
    const QDateTime value = q.AsDateTime(QStringLiteral("MaxBenutzerdatum"));
    // The stamp starts at 0, the day zero of the program's date-times.
    const QDateTime last = stamp.isValid() ? stamp : SerialToDateTime(0.0);
    if (!value.isValid() || value <= last)
        return false;
    stamp = value;
    return true;
}

bool Tdm_datenbank::HasArtikelstammChanged() {
    return ChangedSince(QStringLiteral("qry_ArtikelAenderung"), Session().LastArtikelstammChange);
}

bool Tdm_datenbank::HasStuecklistenChanged() {
    return ChangedSince(QStringLiteral("qry_StuecklistenAenderung"), Session().LastStuecklistenChange);
}

TDataSet* Tdm_datenbank::DataSet(const QString& name) {
    auto it = m_datasets.find(name);
    if (it != m_datasets.end()) {
        if (!it->second->Active())
            it->second->SetDatabase(IsLocalSql(name) ? LocalDb() : MainDb());
        return it->second.get();
    }
    auto ds = std::make_unique<TDataSet>(IsLocalSql(name) ? LocalDb() : MainDb(), Sql(name));
    ds->setObjectName(name);
    if (name == QLatin1String("qry_einstellungen")) {
        ds->SetUpdateTable(QStringLiteral("Einstellungen"));
        // The table keeps its single row: an insert through this data set is dropped without a word.
        ds->BeforeInsert = [](TDataSet&) { throw EAbort(); };
    } else if (name == QLatin1String("qry_protokoll")) {
        ds->SetUpdateTable(QStringLiteral("Protokoll"));
    } else if (name == QLatin1String("qry_lagerchronologieaktualisieren")) {
        ds->SetUpdateTable(QStringLiteral("LagerChronologie"));
        ds->BeforePost = [](TDataSet& row) {
            try {
                StampBenutzer(row, Session().CurrentUser, Now());
            } catch (...) {
                // a missing stamp never stops the stock history
            }
        };
    }
    TDataSet* out = ds.get();
    m_datasets.emplace(name, std::move(ds));
    return out;
}

void Tdm_datenbank::CreateNewDatabase(const QSqlDatabase& db, bool main) {
    // Tables and first rows in one transaction where the database allows it: tables without the settings
    // row would fail the version check for good.
    std::optional<TTransaktion> tr;
    if (DialectOf(db) != TSqlDialect::MySQL)
        tr.emplace(db);
    CreateSchema(db, main ? TDatenbankTeil::Haupt : TDatenbankTeil::Lokal);
    if (main)
        InitializeNewDatabase(db);
    if (tr)
        tr->Commit();
}

namespace {
// The journal is a property of the file: switching it writes. It is set only once the database has passed
// its checks. WAL lets the tills read while a save writes; on a network folder the shared memory that WAL
// needs does not exist, so a database there keeps the rollback journal.
void SetJournalMode(const QSqlDatabase& db, bool wal) {
    Exec(db, wal ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA journal_mode=DELETE"));
}

// An empty database on a server is what its administrator made for the program: nothing is missing, it only
// waits to be set up.
const char* const kLeereServerdatenbankFrage =
    "Die Datenbank \"%1\" auf dem Server %2 ist leer.\r\r"
    "Soll sie jetzt für das Programm eingerichtet werden? Danach wählen Sie Land und Verwendung.";

const char* const kNeueDatenbankFrage =
    "Die Datenbank \"%1\" wurde nicht gefunden.\r\r"
    "Soll eine neue, leere Datenbank angelegt werden?\r"
    "Alle Daten beginnen dann von vorne, auch die Nummerierung der Rechnungen, Lieferscheine und Kassenbelege.\r\r"
    "Fehlt die Datenbank unerwartet, wählen Sie \"Nein\" und spielen Sie die letzte Sicherung zurück.";

} // namespace

void PrepareSqliteConnection(const QSqlDatabase& db, bool wal) {
    PrepareSqliteSession(db, SperrWartezeit());
    SetJournalMode(db, wal);
}

void Tdm_datenbank::SchliesseHaupt() {
    QSqlDatabase db = QSqlDatabase::database(kMainConnection, false);
    if (db.isValid())
        db.close();
    // Closed in order: the next start need not read the whole file for this run's sake.
    if (!m_markierteDatei.isEmpty())
        MarkiereDatenbankGeschlossen(m_markierteDatei);
    m_markierteDatei.clear();
}

bool Tdm_datenbank::Fail(TVerbindungsFehler failure, const QString& message, const QString& detail) {
    m_failure = failure;
    m_lastError = RedactSecrets(detail.isEmpty() ? message : detail);
    SchliesseHaupt();
    if (!message.isEmpty())
        ShowMessage(message);
    return false;
}

bool Tdm_datenbank::OpenMain(const TVerbindungsDaten& d, TNeueDatenbank neu) {
    QSqlDatabase db = ApplyConnectionData(kMainConnection, d);
    SetMainDb(db);
    const bool embedded = d.Treiber == QLatin1String("QSQLITE");
    auto verbindung = [&](const QString& grund) {
        return Fail(TVerbindungsFehler::Verbindung, kVerbindungFehlt + QStringLiteral("\r\r") + grund, grund);
    };
    auto darfAnlegen = [&](const QString& was) {
        switch (neu) {
        case TNeueDatenbank::Anlegen: return true;
        case TNeueDatenbank::Nie: verbindung(QStringLiteral("Die Datenbank \"%1\" gibt es nicht.").arg(was)); return false;
        case TNeueDatenbank::Fragen:
            if (AskYesNo(QString::fromUtf8(kNeueDatenbankFrage).arg(was)))
                return true;
            Fail(TVerbindungsFehler::Abgelehnt, QString(), QStringLiteral("Die Datenbank \"%1\" fehlt.").arg(was));
            return false;
        }
        return false;
    };

    if (embedded) {
        const QFileInfo file(d.Datenbank);
        // SQLite would not create the folder; a missing network folder is a failed connection.
        if (!file.absoluteDir().exists())
            return verbindung(QStringLiteral("Der Ordner \"%1\" der Datenbank existiert nicht.").arg(file.absolutePath()));
        if (!file.exists()) {
            if (!darfAnlegen(d.Datenbank))
                return false;
            // The file holds the shop's data: only its owner reads it, unless other workstations share it.
            if (!d.Netzordner)
                CreatePrivateFile(d.Datenbank);
            try {
                if (!db.open())
                    throw EDatenbankFehler(db.lastError().text());
                PrepareSqliteSession(db, SperrWartezeit());
                SetJournalMode(db, !d.Netzordner);
                CreateNewDatabase(db, true);
            } catch (const std::exception& e) {
                db.close();
                QFile::remove(d.Datenbank);  // a half-made file would pass for a database next time
                return verbindung(ExceptionMessage(e));
            }
            m_neuAngelegt = true;
            return true;
        }
        // An empty or unreadable file is never taken for a missing one: it stays as it is, to be restored.
        if (file.size() == 0)
            return Fail(TVerbindungsFehler::Leer,
                        QStringLiteral("Die Datenbankdatei \"%1\" ist leer (0 Byte) und enthält keine Daten.\r\r"
                                       "Sie wurde nicht verändert. Bitte spielen Sie die letzte Sicherung zurück "
                                       "(Ordner \"Sicherungen\").")
                            .arg(d.Datenbank));
        if (!file.isReadable())
            return verbindung(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden (fehlende Rechte).").arg(d.Datenbank));
        if (!db.open())
            return verbindung(VerbindungsGrund(db.lastError(), db));
        PrepareSqliteSession(db, SperrWartezeit());
        const TPruefEntscheidung entscheidung = DatenbankPruefEntscheidung(d.Datenbank, Date());
        const TPruefung p = entscheidung.Vollstaendig ? QuickCheck(db) : KopfCheck(db);
        if (IstSperrFehler(p.fehler))
            throw EDatenbankGesperrt(kDatenbankGesperrt);
        if (p.keineDatenbank)
            return Fail(TVerbindungsFehler::KeineDatenbank,
                        QStringLiteral("Die Datei \"%1\" ist keine Datenbank dieses Programms oder nicht lesbar.\r\r"
                                       "Sie wurde nicht verändert. Bitte spielen Sie die letzte Sicherung zurück "
                                       "(Ordner \"Sicherungen\").")
                            .arg(d.Datenbank),
                        p.befund);
        if (!p.ok)
            return Fail(TVerbindungsFehler::Beschaedigt, BeschaedigtMeldung(d.Datenbank, p.befund), p.befund);
        if (entscheidung.Vollstaendig)
            MerkeVollePruefung(d.Datenbank, Date());
        m_pruefung = entscheidung;
    } else {
        if (!db.open())
            return verbindung(VerbindungsGrund(db.lastError(), db));
        PrepareServerSession(db);
    }

    // Only reads until the database has shown that it is one of this program's version.
    const QStringList missing = MissingTables(db, TDatenbankTeil::Haupt);
    if (missing.size() == SchemaTables(TDatenbankTeil::Haupt).size() && !embedded) {
        // An empty server database, made by its administrator for the program: set up, never reported missing.
        const QString server = d.Port > 0 ? QStringLiteral("%1:%2").arg(d.Host).arg(d.Port) : d.Host;
        switch (neu) {
        case TNeueDatenbank::Anlegen: break;
        case TNeueDatenbank::Nie:
            return verbindung(QStringLiteral("Die Datenbank \"%1\" ist leer. Eine leere Datenbank wird beim Programmstart "
                                             "eingerichtet, nicht beim Datenbankwechsel.").arg(d.Datenbank));
        case TNeueDatenbank::Fragen:
            if (!AskYesNo(QString::fromUtf8(kLeereServerdatenbankFrage).arg(d.Datenbank, server)))
                return Fail(TVerbindungsFehler::Abgelehnt, QString(),
                            QStringLiteral("Die leere Datenbank \"%1\" wurde nicht eingerichtet.").arg(d.Datenbank));
            break;
        }
        CreateNewDatabase(db, true);
        m_neuAngelegt = true;
        return true;
    }
    if (!CheckVersionStamp()) {
        m_failure = TVerbindungsFehler::Version;
        m_lastError = kVersionFalschMeldung;
        return false;
    }
    if (embedded)
        SetJournalMode(db, !d.Netzordner);
    // A database of an older program gets the tables added since.
    if (!missing.isEmpty())
        CreateSchema(db, TDatenbankTeil::Haupt);
    return true;
}

void Tdm_datenbank::ReconnectPrevious(const TVerbindungsDaten& d, int dialectChoice) {
    QSqlDatabase db = ApplyConnectionData(kMainConnection, d);
    SetMainDb(db);
    if (!db.open())
        return;
    if (d.Treiber == QLatin1String("QSQLITE")) {
        PrepareSqliteSession(db, SperrWartezeit());
        MarkiereOffen(d.Datenbank);
    } else {
        PrepareServerSession(db);
    }
    SetDialectTexts(dialectChoice);
    m_connected = d;
}

void Tdm_datenbank::MarkiereOffen(const QString& datei) {
    MarkiereDatenbankOffen(datei);
    m_markierteDatei = datei;
}

bool Tdm_datenbank::ConnectMain(TVerbindungsAnlass anlass, TNeueDatenbank neu) {
    m_lastError.clear();
    m_failure = TVerbindungsFehler::Keiner;
    m_neuAngelegt = false;
    m_pruefung.reset();
    const std::optional<TVerbindungsDaten> previous =
        QSqlDatabase::database(kMainConnection, false).isOpen() ? m_connected : std::nullopt;
    const int previousDialect = m_dialectChoice;
    for (auto& [name, ds] : m_datasets)
        if (!IsLocalSql(name))
            ds->Close();
    SchliesseHaupt();
    m_connected.reset();

    const TVerbindungsDaten d = MainConnectionData(Session(), Server, anlass);
    bool ok = false;
    try {
        ok = OpenMain(d, neu);
    } catch (const std::exception& e) {
        // A lock held by another workstation, a statement of the checks that failed: nothing was changed.
        const bool gesperrt = dynamic_cast<const EDatenbankGesperrt*>(&e) != nullptr;
        ok = Fail(TVerbindungsFehler::Verbindung,
                  gesperrt ? kDatenbankGesperrt : kVerbindungFehlt + QStringLiteral("\r\r") + RedactSecrets(ExceptionMessage(e)),
                  ExceptionMessage(e));
    }
    if (ok) {
        // The dialect texts follow the database now connected, at the database switch as well: texts of the
        // other kind would fail on it.
        try {
            SwitchSqlDialect(Session().ClientServerMode ? 1 : 0);
        } catch (const std::exception& e) {
            // The connection is open; what failed is adding a column, and that is what the user is told.
            const QString text = RedactSecrets(ExceptionMessage(e));
            ok = Fail(TVerbindungsFehler::Spalten,
                      QStringLiteral("Die fehlenden Tabellenspalten konnten nicht angelegt werden !\r\r") + text, text);
        }
    }
    if (ok) {
        m_connected = d;
        // Keys a newer program declares; a key that stored rows break is reported to the user, not forced,
        // and the program works on without it. An index that only speeds up reads is just logged.
        try {
            for (const TSchluesselBericht& b : AddMissingIndexes(QSqlDatabase::database(kMainConnection, false))) {
                WriteProtokoll(ProtokollText(QStringLiteral("Fehler Datenbankschlüssel: ") +
                                             QString(b.Meldung()).replace(QLatin1Char('\r'), QLatin1Char(' '))));
                if (b.eindeutig)
                    ShowMessage(b.Meldung());
            }
        } catch (const std::exception& e) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Datenbankschlüssel: ") + ExceptionMessage(e)));
        }
        if (d.Treiber == QLatin1String("QSQLITE"))
            MarkiereOffen(d.Datenbank);
        // What the start checked and why, now that the log can be written.
        if (m_pruefung)
            WriteProtokoll(ProtokollText(PruefProtokollText(*m_pruefung)));
        // An older version left the file (and its copies), the mail PDFs, the logs and the settings readable
        // to every user of the machine.
        QStringList eingeschraenkt =
            d.Treiber == QLatin1String("QSQLITE") && !d.Netzordner ? SchuetzeDatenbankDateien(d.Datenbank) : QStringList();
        eingeschraenkt += SchuetzeProgrammDateien(Session().BackupFolder);
        if (!eingeschraenkt.isEmpty())
            WriteProtokoll(ProtokollText(DateischutzProtokollText(eingeschraenkt)));
        // Values older databases lack are filled in once the columns and the dialect texts are there.
        RunDatenpflege(QSqlDatabase::database(kMainConnection, false));
        return true;
    }
    // A database switch that cannot use the chosen database goes back to the one in use before.
    if (anlass == TVerbindungsAnlass::Wechsel && previous)
        ReconnectPrevious(*previous, previousDialect);
    return false;
}

bool Tdm_datenbank::ConnectLocal() {
    for (auto& [name, ds] : m_datasets)
        if (IsLocalSql(name))
            ds->Close();
    for (bool fallback : {false, true}) {
        const TVerbindungsDaten d = LocalConnectionData(fallback);
        QSqlDatabase db = ApplyConnectionData(kLocalConnection, d);
        SetLocalDb(db);
        const QFileInfo file(d.Datenbank);
        const bool isNew = !file.exists();
        if (!file.absoluteDir().exists())
            continue;
        if (isNew)
            CreatePrivateFile(d.Datenbank);
        else if (const QStringList e = SchuetzeDatenbankDateien(d.Datenbank); !e.isEmpty() && MainDb().isOpen())
            WriteProtokoll(ProtokollText(DateischutzProtokollText(e)));
        if (!db.open())
            continue;
        try {
            PrepareSqliteSession(db, kLocalTimeoutSeconds);
            SetJournalMode(db, true);
            if (isNew)
                CreateNewDatabase(db, false);
            else if (!MissingTables(db, TDatenbankTeil::Lokal).isEmpty())
                CreateSchema(db, TDatenbankTeil::Lokal);
            return true;
        } catch (const EDatenbankFehler& e) {
            m_lastError = RedactSecrets(e.Message());
            db.close();
            if (isNew)
                QFile::remove(d.Datenbank);
        }
    }
    ShowMessage(kLokaleVerbindungFehlt);
    return false;
}

void Tdm_datenbank::CloseConnections() {
    for (auto& [name, ds] : m_datasets)
        ds->Close();
    SchliesseHaupt();
    QSqlDatabase::database(kLocalConnection, false).close();
    m_connected.reset();
}

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/dm_datenbank.h"
#include "core/data/einstellungen.h"
#include "core/paths.h"
#include "core/data/schema.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/data/datalayer_support.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSqlError>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <iostream>
#include <tuple>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// The connection data is what reaches the driver's setters; no connection text is ever built from input.
TEST(MainConnectionDataTest, EachDatabaseSelectionGoesToTheSetters) {
    TempProgramFolder home;
    TSession s;
    s.JetDatabaseName = QStringLiteral("RudadaVidezad");
    s.SqlDatabaseName = QStringLiteral("Filiale2");
    TServerEinstellungen server;
    server.Servername = QStringLiteral(" dbhost:5433 ");
    server.Benutzer = QStringLiteral(" kasse ");
    server.Passwort = QStringLiteral(" p;w=x ");
    server.MySqlStartDatenbank = QStringLiteral("rv_fest");

    struct Case {
        const char* name;
        bool clientServer;
        int servertyp, auth;
        TVerbindungsAnlass anlass;
        const char* treiber;
        const char* host;
        int port;
        const char* db;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"PostgreSQL mit Benutzer", true, 1, 1, TVerbindungsAnlass::Start, "QPSQL", "dbhost", 5433, "Filiale2", "kasse", "p;w=x"},
        {"PostgreSQL Betriebssystemkonto", true, 1, 0, TVerbindungsAnlass::Start, "QPSQL", "dbhost", 5433, "Filiale2", "", ""},
        {"PostgreSQL Wechsel nimmt Benutzer", true, 1, 0, TVerbindungsAnlass::Wechsel, "QPSQL", "dbhost", 5433, "Filiale2", "kasse", "p;w=x"},
        {"PostgreSQL eigene Zeichenfolge", true, 1, 2, TVerbindungsAnlass::Start, "QPSQL", "andere", 6000, "Zentrale", "sa", "geh;eim"},
        {"MySQL Start feste Datenbank", true, 0, 1, TVerbindungsAnlass::Start, "QMYSQL", "dbhost", 5433, "rv_fest", "kasse", "p;w=x"},
        {"MySQL Wechsel", true, 0, 1, TVerbindungsAnlass::Wechsel, "QMYSQL", "dbhost", 5433, "Filiale2", "kasse", "p;w=x"},
        // MariaDB knows no operating-system login here: user and password, as before
        {"MariaDB Betriebssystemkonto", true, 0, 0, TVerbindungsAnlass::Start, "QMYSQL", "dbhost", 5433, "rv_fest", "kasse", "p;w=x"},
        {"MariaDB eigene Zeichenfolge", true, 0, 2, TVerbindungsAnlass::Start, "QMYSQL", "andere", 6000, "Zentrale", "sa", "geh;eim"},
    };
    for (const Case& c : cases) {
        s.ClientServerMode = c.clientServer;
        server.Servertyp = c.servertyp;
        server.Authentifizierung = c.auth;
        // Unknown keys of the own text are dropped, not passed on; a password may hold any character but ";".
        server.Verbindungszeichenfolge = QStringLiteral("Server=andere;Port=6000;Database=Zentrale;UID=sa;PWD=geh;eim;sslmode=disable");
        const TVerbindungsDaten d = MainConnectionData(s, server, c.anlass);
        EXPECT_EQ(d.Treiber, QLatin1String(c.treiber)) << c.name;
        EXPECT_EQ(d.Host, QLatin1String(c.host)) << c.name;
        EXPECT_EQ(d.Port, c.port) << c.name;
        EXPECT_EQ(d.Datenbank, QLatin1String(c.db)) << c.name;
        EXPECT_EQ(d.Benutzer, QLatin1String(c.user)) << c.name;
        if (c.auth == 2)
            EXPECT_EQ(d.Passwort, QStringLiteral("geh")) << c.name;  // ";" ends a part of the text
        else
            EXPECT_EQ(d.Passwort, QLatin1String(c.password)) << c.name;
        EXPECT_FALSE(d.Optionen.contains(QStringLiteral("sslmode"))) << c.name;
    }

    // The port field wins over a port in the server name; without either the driver takes the kind's own.
    server.Authentifizierung = 1;
    for (const int typ : {0, 1}) {
        server.Servertyp = typ;
        server.Servername = QStringLiteral("dbhost:5433");
        server.Port = 6543;
        EXPECT_EQ(MainConnectionData(s, server, TVerbindungsAnlass::Start).Port, 6543) << typ;
        EXPECT_EQ(MainConnectionData(s, server, TVerbindungsAnlass::Start).Host, QStringLiteral("dbhost")) << typ;
        server.Servername = QStringLiteral("dbhost");
        server.Port = -1;
        EXPECT_EQ(MainConnectionData(s, server, TVerbindungsAnlass::Start).Port, -1) << typ;
    }
    // The waiter phones' bridge takes the server as one text: the port of the field goes into it.
    for (const auto& [name, port, text] : {std::tuple{"dbhost:5433", 6543, "dbhost:6543"}, std::tuple{"dbhost", 6543, "dbhost:6543"},
                                           std::tuple{"dbhost:5433", -1, "dbhost:5433"}, std::tuple{" dbhost ", -1, "dbhost"}}) {
        server.Servername = QString::fromLatin1(name);
        server.Port = port;
        EXPECT_EQ(ServerMitPort(server), QString::fromLatin1(text)) << name << " " << port;
    }
    server.Port = -1;

    // An own text stored without its password gets the one of the secret store; a password in the text wins.
    s.ClientServerMode = true;
    server.Servertyp = 1;
    server.Authentifizierung = 2;
    server.Verbindungspasswort = QStringLiteral("aus-dem-Tresor");
    server.Verbindungszeichenfolge = QStringLiteral("Server=andere;Database=Zentrale;UID=sa");
    EXPECT_EQ(MainConnectionData(s, server, TVerbindungsAnlass::Start).Passwort, QStringLiteral("aus-dem-Tresor"));
    server.Verbindungszeichenfolge = QStringLiteral("Server=andere;PWD=im-Text;Database=Zentrale");
    EXPECT_EQ(MainConnectionData(s, server, TVerbindungsAnlass::Start).Passwort, QStringLiteral("im-Text"));
    QString pw;
    EXPECT_EQ(OwnConnectionTextWithoutPassword(server.Verbindungszeichenfolge, &pw), QStringLiteral("Server=andere;Database=Zentrale"));
    EXPECT_EQ(pw, QStringLiteral("im-Text"));

    s.ClientServerMode = false;
    TVerbindungsDaten d = MainConnectionData(s, server, TVerbindungsAnlass::Start);
    EXPECT_EQ(d.Treiber, QStringLiteral("QSQLITE"));
    EXPECT_EQ(d.Datenbank, ProgramFolder() + QStringLiteral("RudadaVidezad.db"));
    EXPECT_FALSE(d.Netzordner);
    s.NetworkDatabase = true;
    s.NetworkDatabaseFolder = QStringLiteral("/mnt/server/daten");
    d = MainConnectionData(s, server, TVerbindungsAnlass::Start);
    EXPECT_EQ(d.Datenbank, QStringLiteral("/mnt/server/daten/RudadaVidezad.db"));
    EXPECT_TRUE(d.Netzordner);
    EXPECT_EQ(LocalConnectionData().Datenbank, ProgramFolder() + QStringLiteral("RudadaVidezad_Lokal.db"));
}

using ScratchFileTest = RvTest;

TEST_F(ScratchFileTest, TheScratchFileStaysWithTheWorkstationWhenTheProgramFolderIsAShare) {
    // Two workstations running the program from one share would key into one scratch table.
    struct TFall {
        const char* typ;
        bool netz;
    } faelle[] = {{"ext4", false}, {"xfs", false}, {"btrfs", false}, {"tmpfs", false}, {"overlay", false}, {"vfat", false},
                  {"nfs", true},   {"nfs4", true}, {"cifs", true},   {"smb3", true},  {"fuse.sshfs", true}, {"9p", true},
                  {"NFS4", true}};
    for (const TFall& f : faelle)
        EXPECT_EQ(IsNetworkFileSystem(QByteArray(f.typ)), f.netz) << f.typ;

    QTemporaryDir benutzerdaten;  // the user's own data folder, apart from the program folder
    const QString eigen = benutzerdaten.path();
    qputenv("XDG_DATA_HOME", eigen.toLocal8Bit());
    const QString imNetz = LocalDbPath(false, true);
    EXPECT_FALSE(imNetz.startsWith(ProgramFolder())) << imNetz.toStdString();
    EXPECT_TRUE(imNetz.startsWith(eigen)) << imNetz.toStdString();
    EXPECT_TRUE(imNetz.endsWith(QStringLiteral("/RudadaVidezad_Lokal.db")));
    EXPECT_TRUE(QFileInfo(imNetz).absoluteDir().exists());  // ready for the new file
    EXPECT_EQ(LocalDbPath(true, false), imNetz);
    EXPECT_EQ(LocalDbPath(false, false), ProgramFolder() + QStringLiteral("RudadaVidezad_Lokal.db"));
    qunsetenv("XDG_DATA_HOME");
}

// The reason of a failed connection: MariaDB's error numbers count only as the error's own number, never as
// digits inside the text, where a port such as 41045 would read as "access denied" (1045).
TEST(VerbindungsGrundTest, ErrorNumbersCountOnlyAsTheErrorsOwnNumber) {
    struct Fall {
        const char* treiber;
        QString text, nummer, erwartet;
    };
    const Fall faelle[] = {
        {"QPSQL", QStringLiteral("connection to server at \"127.0.0.1\", port 41045 failed: Connection refused"), QString(),
         QStringLiteral("ist nicht erreichbar")},
        {"QMYSQL", QStringLiteral("Can't connect to server on '127.0.0.1' (111) port 41045"), QStringLiteral("2002"),
         QStringLiteral("ist nicht erreichbar")},
        {"QMYSQL", QStringLiteral("Access denied for user 'rv'"), QStringLiteral("1045"), QStringLiteral("hat die Anmeldung")},
        {"QMYSQL", QStringLiteral("the server closed the link"), QStringLiteral("1045"), QStringLiteral("hat die Anmeldung")},
        {"QMYSQL", QStringLiteral("Unknown database 'rv_1049'"), QStringLiteral("1049"), QStringLiteral("gibt es auf dem Server")},
        {"QMYSQL", QStringLiteral("error 10490 at port 1049"), QStringLiteral("9999"), QStringLiteral("meldet einen Fehler")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        const QString name = QStringLiteral("grund_%1").arg(QLatin1String(f.treiber));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(f.treiber), name);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(41045);
            const QSqlError e(f.text, QString(), QSqlError::ConnectionError, f.nummer);
            EXPECT_TRUE(VerbindungsGrund(e, db).contains(f.erwartet)) << VerbindungsGrund(e, db).toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

class DmDatenbankTest : public RvTest {
protected:
    void TearDown() override {
        dm.reset();
        QSqlDatabase::database(kMainConnection, false).close();
        QSqlDatabase::database(kLocalConnection, false).close();
        RvTest::TearDown();
    }
    std::unique_ptr<Tdm_datenbank> dm = std::make_unique<Tdm_datenbank>();
};

TEST_F(DmDatenbankTest, IsAStartUpInstanceAndKnowsItsStatementsByName) {
    dm.reset();
    QObject* o = CreateRegisteredInstance(QStringLiteral("dm_datenbank"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o, dm_datenbank);
    EXPECT_EQ(o->objectName(), QStringLiteral("dm_datenbank"));
    EXPECT_EQ(dm_datenbank->Sql(QStringLiteral("qry_login")), QStringLiteral("select Login from Rechte where Type = 'Administrator'"));
    EXPECT_EQ(dm_datenbank->Sql(QStringLiteral("qry_protokoll_loeschen")), QStringLiteral("delete from Protokoll where DatumZeit <:pdatum"));
    EXPECT_FALSE(dm_datenbank->Sql(QStringLiteral("qry_anmelden")).contains(QStringLiteral("Passwort")));
    EXPECT_THROW(dm_datenbank->Sql(QStringLiteral("qry_gibtsnicht")), EDatenbankFehler);
    dm_datenbank->RegisterSql(QStringLiteral("qry_neu"), QStringLiteral("select 1"), true);
    EXPECT_TRUE(dm_datenbank->IsLocalSql(QStringLiteral("qry_neu")));
    delete o;
    EXPECT_EQ(dm_datenbank, nullptr);
}

TEST_F(DmDatenbankTest, AMissingNetworkFolderIsAFailedConnectionWithItsMessage) {
    Session().NetworkDatabase = true;
    Session().NetworkDatabaseFolder = home->file(QStringLiteral("gibtsnicht"));
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    prompts->Expect(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden !"));
    EXPECT_FALSE(dm->ConnectMain());
    EXPECT_FALSE(dm->Datenbank_Verbindung().isOpen());
    EXPECT_EQ(prompts->seen.size(), 1);
    EXPECT_FALSE(QDir(home->file(QStringLiteral("gibtsnicht"))).exists());
}

class DmDatenbankDialektTest : public DmDatenbankTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(DmDatenbankDialektTest, ChangeTestsSeeOnlyALaterStampAndIgnoreAnEmptyTable) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    for (const char* table : {"Artikelstamm", "Stuecklisten"})
        Exec(t.Db(), QStringLiteral("create table %1 (Artikel varchar(15), Benutzerdatum %2)").arg(QLatin1String(table), DateTimeType(GetParam())));
    SetMainDb(t.Db());
    struct Probe {
        const char* table;
        std::function<bool()> changed;
        QDateTime& stamp;
    };
    const Probe probes[] = {
        {"Artikelstamm", [&] { return dm->HasArtikelstammChanged(); }, Session().LastArtikelstammChange},
        {"Stuecklisten", [&] { return dm->HasStuecklistenChanged(); }, Session().LastStuecklistenChange},
    };
    const QDateTime t1(QDate(2023, 5, 1), QTime(8, 0)), t2(QDate(2023, 5, 1), QTime(8, 1));
    for (const Probe& p : probes) {
        const QString table = QLatin1String(p.table);
        EXPECT_FALSE(p.changed()) << p.table;  // no row: the maximum is null
        EXPECT_FALSE(p.stamp.isValid()) << p.table;
        Exec(t.Db(), QStringLiteral("insert into %1 (Artikel) values ('ohne Stempel')").arg(table));
        EXPECT_FALSE(p.changed()) << p.table;
        TQuery(t.Db(), QStringLiteral("insert into %1 (Artikel, Benutzerdatum) values ('A', :p)").arg(table)).Param(QStringLiteral("p"), t1).ExecSQL();
        EXPECT_TRUE(p.changed()) << p.table;  // the first call after start-up sees any stamped row
        EXPECT_EQ(p.stamp, t1) << p.table;
        EXPECT_FALSE(p.changed()) << p.table;
        TQuery(t.Db(), QStringLiteral("update %1 set Benutzerdatum = :p").arg(table)).Param(QStringLiteral("p"), t2).ExecSQL();
        EXPECT_TRUE(p.changed()) << p.table;
        EXPECT_EQ(p.stamp, t2) << p.table;
    }
}

TEST_P(DmDatenbankDialektTest, SharedDataSetsCarryTheirHandlers) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateEinstellungen(t.Db(), false);
    Exec(t.Db(), QStringLiteral("create table LagerChronologie (Artikel varchar(15), Menge double precision, Benutzer varchar(50), Benutzerdatum %1)")
                     .arg(DateTimeType(GetParam())));
    SetMainDb(t.Db());
    Session().CurrentUser = QString(55, QLatin1Char('k'));
    FixedClock clock(QDateTime(QDate(2023, 12, 24), QTime(11, 0)));

    // The settings row is never inserted through its data set: the append is dropped without a word.
    TDataSet* e = dm->DataSet(QStringLiteral("qry_einstellungen"));
    e->Open();
    e->Append();
    EXPECT_EQ(e->State(), dsBrowse);
    EXPECT_EQ(Count(t.Db(), QStringLiteral("Einstellungen")), 0);
    e->Close();

    // Rows of the stock history are stamped when posted.
    TDataSet* l = dm->DataSet(QStringLiteral("qry_lagerchronologieaktualisieren"));
    EXPECT_EQ(l, dm->DataSet(QStringLiteral("qry_lagerchronologieaktualisieren")));
    l->Open();
    l->Append();
    l->SetValue(QStringLiteral("Artikel"), QStringLiteral("4711"));
    l->SetValue(QStringLiteral("Menge"), -2.0);
    l->Post();
    l->Close();
    TQuery q(t.Db(), QStringLiteral("select * from LagerChronologie"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Benutzer")), QString(50, QLatin1Char('k')));
    EXPECT_EQ(q.AsDateTime(QStringLiteral("Benutzerdatum")), Now());
}

// With the complete schema: a new embedded database, the dialect texts run on every database, failures of
// the column upkeep are reported as what they are.
TEST_F(DmDatenbankTest, ANewEmbeddedDatabaseGetsEveryTableAndTheVersionStamp) {
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    ASSERT_FALSE(QFile::exists(home->file(QStringLiteral("RudadaVidezad.db"))));
    ASSERT_TRUE(dm->ConnectMain()) << dm->LastError().toStdString();
    ASSERT_TRUE(dm->ConnectLocal()) << dm->LastError().toStdString();
    // The shop's data is readable by the account that runs the program only.
    for (const char* name : {"RudadaVidezad.db", "RudadaVidezad_Lokal.db"}) {
        const QString file = home->file(QLatin1String(name));
        EXPECT_TRUE(QFile::exists(file)) << name;
        EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                              QFileDevice::WriteOther),
                  QFileDevice::Permissions()) << name;
    }
    EXPECT_EQ(MainDb().connectionName(), kMainConnection);
    EXPECT_EQ(LocalDb().connectionName(), kLocalConnection);
    EXPECT_EQ(MissingTables(MainDb(), TDatenbankTeil::Haupt), QStringList());
    EXPECT_EQ(MissingTables(LocalDb(), TDatenbankTeil::Lokal), QStringList());
    EXPECT_TRUE(CheckVersionStamp());
    for (const QSqlDatabase& db : {MainDb(), LocalDb()}) {
        TQuery j(db, QStringLiteral("PRAGMA journal_mode"));
        j.Open();
        EXPECT_EQ(j.Raw().value(0).toString(), QStringLiteral("wal"));
        TQuery s(db, QStringLiteral("PRAGMA synchronous"));
        s.Open();
        EXPECT_EQ(s.Raw().value(0).toInt(), 2);  // FULL
    }
    // The next start opens the same file and finds nothing to add.
    TQuery(MainDb(), QStringLiteral("update Einstellungen set KassenIDS = 'bleibt'")).ExecSQL();
    ASSERT_TRUE(dm->ConnectMain());
    EXPECT_EQ(dm->AddMissingColumns(), QList<int>());
    TEinstellungen e;
    ReadEinstellungen(e);
    EXPECT_EQ(e.KassenIDS, QStringLiteral("bleibt"));
    EXPECT_TRUE(prompts->seen.isEmpty());
}

// A database file an older version left readable to every user of the machine is narrowed to its owner
// when it is opened, and the activity log says so; a database shared in a network folder is left to the share.
TEST_F(DmDatenbankTest, ADatabaseFileOthersCouldReadIsNarrowedToItsOwnerAndTheLogSaysSo) {
    const QString datei = home->file(QStringLiteral("RudadaVidezad.db"));
    {
        TTestDatabase t(TSqlDialect::SQLite, datei);
        ASSERT_TRUE(t.Available());
        CreateSchema(t.Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t.Db());
    }
    ASSERT_TRUE(QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    ASSERT_TRUE(dm->ConnectMain()) << dm->LastError().toStdString();
    EXPECT_EQ(QFile::permissions(datei) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(datei) & QFileDevice::WriteOwner);
    TQuery q(MainDb(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'Für andere lesbar%'"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_TRUE(q.AsString(QStringLiteral("Aufzeichnung")).contains(QStringLiteral("RudadaVidezad.db")));
    q.Close();
    // the next start finds nothing to narrow and says nothing
    ASSERT_TRUE(dm->ConnectMain());
    TQuery n(MainDb(), QStringLiteral("select count(*) as n from Protokoll where Aufzeichnung like 'Für andere lesbar%'"));
    n.Open();
    EXPECT_EQ(n.AsInteger(QStringLiteral("n")), 1);
}

// The version check reads the stamp only: an older database of this version, whose settings row lacks the
// columns added at connect time, passes it and then gets them.
TEST_F(DmDatenbankTest, AnOlderDatabaseOfThisVersionGetsItsMissingColumnsAfterTheCheck) {
    {
        TTestDatabase t(TSqlDialect::SQLite, home->file(QStringLiteral("RudadaVidezad.db")));
        ASSERT_TRUE(t.Available());
        CreateSchema(t.Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t.Db());
        for (const char* c : {"RKSVS", "KassenIDS", "RKSVG", "KassenIDG"})
            Exec(t.Db(), QStringLiteral("alter table Einstellungen drop column %1").arg(QLatin1String(c)));
    }
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    ASSERT_TRUE(dm->ConnectMain()) << dm->LastError().toStdString();
    EXPECT_TRUE(prompts->seen.isEmpty());
    TQuery q(MainDb(), QStringLiteral("select KassenIDG from Einstellungen"));
    EXPECT_NO_THROW(q.Open());
}

// An older database whose serial numbers hold one number twice for an article: the connect tells the user
// which, logs it and goes on without the key; once cleaned up, the next connect adds it.
TEST_F(DmDatenbankTest, AnOlderDatabaseGetsTheSerialNumbersKeyOrSaysWhichNumbersAreDoubled) {
    {
        TTestDatabase t(TSqlDialect::SQLite, home->file(QStringLiteral("RudadaVidezad.db")));
        ASSERT_TRUE(t.Available());
        CreateSchema(t.Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t.Db());
        Exec(t.Db(), QStringLiteral("drop index ix_Seriennummern_2"));
        for (int i = 0; i < 2; ++i)
            Exec(t.Db(), QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('A1', 'SN-1')"));
    }
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    prompts->Expect(QStringLiteral("A1 / SN-1 (2-mal)"));
    ASSERT_TRUE(dm->ConnectMain()) << dm->LastError().toStdString();
    EXPECT_EQ(prompts->Remaining(), 0);
    TQuery log(MainDb(), QStringLiteral("select count(*) as n from Protokoll where Aufzeichnung like 'Fehler Datenbankschlüssel: %'"));
    log.Open();
    EXPECT_EQ(log.AsInteger(QStringLiteral("n")), 1);

    Exec(MainDb(), QStringLiteral("delete from Seriennummern where rowid = (select max(rowid) from Seriennummern)"));
    prompts->seen.clear();
    ASSERT_TRUE(dm->ConnectMain());
    EXPECT_TRUE(prompts->seen.isEmpty());
    EXPECT_THROW(Exec(MainDb(), QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('A1', 'SN-1')")),
                 EDoppelterSchluessel);
}

TEST_F(DmDatenbankTest, AFailingColumnAdditionIsReportedAsSuchNotAsAFailedConnection) {
    {
        TTestDatabase t(TSqlDialect::SQLite, home->file(QStringLiteral("RudadaVidezad.db")));
        ASSERT_TRUE(t.Available());
        CreateSchema(t.Db(), TDatenbankTeil::Haupt);
        // A view in place of the table: the probe reads it, but no column can be added to it.
        Exec(t.Db(), QStringLiteral("drop table Einstellungen"));
        Exec(t.Db(), QStringLiteral("create view Einstellungen as select 1 as ArtikelPreisart, '01.09.2023' as WebShopServerName"));
        // What an older program left: the settings columns of newer versions are still to come.
        Exec(t.Db(), QStringLiteral("alter table Barverkaeufe drop column JWSString"));
    }
    Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    prompts->Expect(QStringLiteral("Die fehlenden Tabellenspalten konnten nicht angelegt werden !"));
    EXPECT_FALSE(dm->ConnectMain());
    ASSERT_EQ(prompts->seen.size(), 1);
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden !")));
    EXPECT_FALSE(dm->LastError().isEmpty());
    EXPECT_TRUE(prompts->seen.first().text.endsWith(dm->LastError()));
}

TEST_P(DmDatenbankDialektTest, DialectTextsFollowTheServerKindAndRunOnTheirDatabase) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateSchema(t.Db(), TDatenbankTeil::Haupt);
    InitializeNewDatabase(t.Db());
    SetMainDb(t.Db());
    const int kind = GetParam() == TSqlDialect::SQLite ? 0 : 1;

    dm->SwitchSqlDialect(kind);
    const QString ean = dm->Sql(QStringLiteral("qry_EanInHT"));
    EXPECT_EQ(ean.contains(QStringLiteral("Substr(")), kind == 0);
    EXPECT_EQ(ean.contains(QStringLiteral("Signed")), GetParam() == TSqlDialect::MySQL);

    // The value 2 touches neither the texts nor the columns.
    dm->SwitchSqlDialect(kind == 0 ? 1 : 0);
    const QString other = dm->Sql(QStringLiteral("qry_EanInHT"));
    Exec(t.Db(), QStringLiteral("alter table Einstellungen drop column KassenIDG"));
    dm->SwitchSqlDialect(2);
    EXPECT_EQ(dm->Sql(QStringLiteral("qry_EanInHT")), other);
    {
        TQuery still(t.Db(), QStringLiteral("select * from Einstellungen where 1=0"));
        still.Open();
        EXPECT_FALSE(still.HasField(QStringLiteral("KassenIDG")));  // no column upkeep for 2
    }
    dm->SwitchSqlDialect(kind);
    EXPECT_EQ(dm->Sql(QStringLiteral("qry_EanInHT")), ean);
    TQuery probe(t.Db(), QStringLiteral("select * from Einstellungen where 1=0"));
    probe.Open();
    EXPECT_TRUE(probe.HasField(QStringLiteral("KassenIDG")));  // 0 and 1 end with the column upkeep

    Exec(t.Db(), QStringLiteral("insert into Artikelstamm (Artikel, EANCode, Lagerfuehrung) values ('A1', '9001234512345', 1)"));
    Exec(t.Db(), QStringLiteral("insert into Artikelstamm (Artikel, EANCode, Lagerfuehrung) values ('A2', '123', 1)"));
    Exec(t.Db(), QStringLiteral("insert into Artikelstamm (Artikel, EANCode, Lagerfuehrung) values ('A3', '9001234500042', 0)"));
    TQuery(t.Db(), dm->Sql(QStringLiteral("qry_EanInHT"))).Param(QStringLiteral("psession"), QStringLiteral("123456789012345")).ExecSQL();
    TQuery h(t.Db(), QStringLiteral("select I1 from Hilfstabelle order by I1"));
    h.Open();
    QList<int> serials;
    for (; !h.Eof(); h.Next())
        serials << h.AsInteger(QStringLiteral("I1"));
    EXPECT_EQ(serials, (QList<int>{50004, 51234}));  // characters 8 to 12 of the 13-digit codes

    Exec(t.Db(), QStringLiteral("insert into Lagerorte (LagerortID, Name_LG) values (1, 'Haupt')"));
    Exec(t.Db(), QStringLiteral("insert into Lagerorte (LagerortID, Name_LG) values (2, 'Filiale')"));
    for (int run = 0; run < 2; ++run)  // the second run finds every pair already there
        TQuery(t.Db(), dm->Sql(QStringLiteral("qry_artikellagerorteanlegen"))).Param(QStringLiteral("pjetzt"), Now()).ExecSQL();
    TQuery l(t.Db(), QStringLiteral("select LagerortID, Artikel, Lagerbestand from Lagerstamm order by LagerortID, Artikel"));
    l.Open();
    QStringList pairs;
    for (; !l.Eof(); l.Next())
        pairs << QStringLiteral("%1/%2/%3").arg(l.AsInteger(QStringLiteral("LagerortID"))).arg(l.AsString(QStringLiteral("Artikel"))).arg(l.AsFloat(QStringLiteral("Lagerbestand")));
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("1/A1/0"), QStringLiteral("1/A2/0"), QStringLiteral("2/A1/0"), QStringLiteral("2/A2/0")}));

    TQuery g(t.Db(), dm->Sql(QStringLiteral("qry_artikelgruppemitnamen")));
    g.Param(QStringLiteral("pargruppebez"), QStringLiteral("ALLGEMEIN")).Open();
    EXPECT_FALSE(g.IsEmpty());
}

// A database of its own on the test server, made with the complete schema and dropped at the end.
class TServerDatenbank {
public:
    // `leer`: as its administrator makes one for the program, without a table.
    explicit TServerDatenbank(TSqlDialect d, bool leer = false) : m_dialect(d) {
        const QString env = qEnvironmentVariable(d == TSqlDialect::PostgreSQL ? "RV_TEST_PG" : "RV_TEST_MYSQL");
        if (env.isEmpty())
            return;
        settings = TTestDatabase::ParseSettings(env);
        name = QStringLiteral("rvt_dm_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        Admin(QStringLiteral("CREATE DATABASE ") + name);
        available = leer;
        if (leer)
            return;
        QSqlDatabase db = Open(QStringLiteral("rvt_dm_neu"), name);
        CreateSchema(db, TDatenbankTeil::Haupt);
        InitializeNewDatabase(db);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rvt_dm_neu"));
        available = true;
    }
    // Clean-up never throws: an exception from a destructor ends the whole test program. The test's own
    // connections to the database go first, so the drop needs to end no session of another role (the
    // server's autovacuum, say); a database that still cannot be dropped is only reported.
    ~TServerDatenbank() {
        if (name.isEmpty())
            return;
        for (const QString& c : QSqlDatabase::connectionNames())
            if (QSqlDatabase::database(c, false).databaseName() == name)
                QSqlDatabase::database(c, false).close();
        const QString drop = QStringLiteral("DROP DATABASE IF EXISTS ") + name;
        QString fehler;
        for (int versuch = 0; versuch < 5; ++versuch) {
            try {
                Admin(drop);
                return;
            } catch (const std::exception& e) {
                fehler = ExceptionMessage(e);  // a session still ending: the next try finds it gone
            }
        }
        std::cerr << "test database " << name.toStdString() << " left behind: " << fehler.toStdString() << std::endl;
    }
    QString Host() const { return settings.value(QStringLiteral("host")) + QLatin1Char(':') + settings.value(QStringLiteral("port")); }
    // The settings form's connection to this database: the kind, server and port apart, user and password.
    void Eintragen(TServerEinstellungen& server) const {
        server.Servertyp = m_dialect == TSqlDialect::MySQL ? 0 : 1;
        server.Authentifizierung = 1;
        server.Servername = settings.value(QStringLiteral("host"));
        server.Port = settings.value(QStringLiteral("port")).toInt();
        server.Benutzer = settings.value(QStringLiteral("user"));
        server.Passwort = settings.value(QStringLiteral("password"));
        server.MySqlStartDatenbank = name;
    }
    QHash<QString, QString> settings;
    QString name;
    bool available = false;

private:
    QSqlDatabase Open(const QString& connection, const QString& database) {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect == TSqlDialect::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"), connection);
        db.setHostName(settings.value(QStringLiteral("host")));
        db.setPort(settings.value(QStringLiteral("port")).toInt());
        db.setUserName(settings.value(QStringLiteral("user")));
        db.setPassword(settings.value(QStringLiteral("password")));
        db.setDatabaseName(database);
        db.open();
        return db;
    }
    void Admin(const QString& sql) {
        {
            QSqlDatabase db = Open(QStringLiteral("rvt_dm_admin"), settings.value(QStringLiteral("dbname")));
            TQuery(db, sql).ExecSQL();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rvt_dm_admin"));
    }
    TSqlDialect m_dialect;
};

TEST_P(DmDatenbankDialektTest, TheLastSignedReceiptSkipsUnsignedRowsMarkedA) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    CreateSchema(t.Db(), TDatenbankTeil::Haupt);
    SetMainDb(t.Db());
    dm->SwitchSqlDialect(GetParam() == TSqlDialect::SQLite ? 0 : 1);
    for (const auto& [table, query] : {std::pair{"Barverkaeufe", "qry_VorherigerBelegShopFuellen"},
                                       std::pair{"BarverkaeufeGastro", "qry_VorherigerBelegGastroFuellen"}}) {
        const QString insert = QStringLiteral("insert into %1 (ID_Barverkaufspositionen, JWSString) values (:pid, :pjws)")
                                   .arg(QLatin1String(table));
        Exec(t.Db(), QStringLiteral("insert into %1 (ID_Barverkaufspositionen) values (1)").arg(QLatin1String(table)));
        TQuery(t.Db(), insert).Param(QStringLiteral("pid"), 2).Param(QStringLiteral("pjws"), QStringLiteral("eyJzaWc")).ExecSQL();
        TQuery(t.Db(), insert).Param(QStringLiteral("pid"), 3).Param(QStringLiteral("pjws"), QString(QLatin1String(""))).ExecSQL();
        // a receipt of before the signing columns: the column default marks it unsigned
        Exec(t.Db(), QStringLiteral("insert into %1 (ID_Barverkaufspositionen) values (4)").arg(QLatin1String(table)));
        TQuery q(t.Db(), dm->Sql(QLatin1String(query)));
        q.Open();
        ASSERT_FALSE(q.IsEmpty()) << table;
        EXPECT_EQ(q.AsInteger(QStringLiteral("ID_Barverkaufspositionen")), 2) << table;
        q.Next();
        EXPECT_TRUE(q.Eof()) << table;
    }
}

TEST_P(DmDatenbankDialektTest, AServerDatabaseIsReachedThroughTheSettersAndChecked) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "server connections only";
    TServerDatenbank server(GetParam());
    if (!server.available)
        GTEST_SKIP() << "no test server named";
    const bool mysql = GetParam() == TSqlDialect::MySQL;
    Session().ClientServerMode = true;
    Session().SqlDatabaseName = server.name;
    dm->Server.Servertyp = mysql ? 0 : 1;
    dm->Server.Authentifizierung = 1;
    dm->Server.Servername = server.Host();
    dm->Server.Benutzer = server.settings.value(QStringLiteral("user"));
    dm->Server.Passwort = server.settings.value(QStringLiteral("password"));
    dm->Server.MySqlStartDatenbank = mysql ? server.name : QStringLiteral("gibtsnicht");
    ASSERT_TRUE(dm->ConnectMain()) << dm->LastError().toStdString();
    EXPECT_EQ(DialectOf(MainDb()), GetParam());
    EXPECT_EQ(dm->Sql(QStringLiteral("qry_EanInHT")).contains(QStringLiteral("Signed")), mysql);
    EXPECT_TRUE(CheckVersionStamp());
    ASSERT_TRUE(dm->ConnectMain(TVerbindungsAnlass::Wechsel)) << dm->LastError().toStdString();
    EXPECT_EQ(MainDb().databaseName(), server.name);

    // A row that vanished under an edit is reported, on MySQL as well.
    TDataSet ds(MainDb(), QStringLiteral("select * from Artikelgruppen where Artikelgruppe = 1"));
    ds.SetUpdateTable(QStringLiteral("Artikelgruppen"), {QStringLiteral("Artikelgruppe")});
    ds.Open();
    ASSERT_FALSE(ds.IsEmpty());
    // Another workstation wrote the same value meanwhile: the row is found, though nothing changes.
    TQuery(MainDb(), QStringLiteral("update Artikelgruppen set Name_AG = 'Getränke' where Artikelgruppe = 1")).ExecSQL();
    ds.Edit();
    ds.SetValue(QStringLiteral("Name_AG"), QStringLiteral("Getränke"));
    EXPECT_NO_THROW(ds.Post());
    TQuery(MainDb(), QStringLiteral("delete from Artikelgruppen where Artikelgruppe = 1")).ExecSQL();
    ds.Edit();
    ds.SetValue(QStringLiteral("Name_AG"), QStringLiteral("weg"));
    EXPECT_THROW(ds.Post(), EDatenbankFehler);
    ds.Cancel();

    dm->Server.Passwort = QStringLiteral("falsch-Passwort-123");
    prompts->Expect(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden !"));
    EXPECT_FALSE(dm->ConnectMain());
    EXPECT_FALSE(dm->LastError().isEmpty());
    EXPECT_FALSE(dm->LastError().contains(QStringLiteral("falsch-Passwort-123")));
    dm->CloseConnections();
}

// An empty database on the server is what its administrator made for the program: the start offers to set it
// up (never calling it missing or pointing to a backup), makes it on "Ja" with its first-run choices still to
// come, leaves it empty on "Nein"; the database switch never sets one up.
TEST_P(DmDatenbankDialektTest, AnEmptyServerDatabaseIsOfferedForSetUpNotCalledMissing) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "server connections only";
    TServerDatenbank server(GetParam(), true);
    if (!server.available)
        GTEST_SKIP() << "no test server named";
    Session().ClientServerMode = true;
    Session().SqlDatabaseName = server.name;
    server.Eintragen(dm->Server);
    const QString frage = QStringLiteral("Die Datenbank \"%1\" auf dem Server %2:%3 ist leer.")
                              .arg(server.name, server.settings.value(QStringLiteral("host")), server.settings.value(QStringLiteral("port")));

    prompts->Expect(QStringLiteral("Eine leere Datenbank wird beim Programmstart eingerichtet"));
    EXPECT_FALSE(dm->ConnectMain(TVerbindungsAnlass::Wechsel, TNeueDatenbank::Nie));
    EXPECT_EQ(prompts->Remaining(), 0);

    prompts->Expect(frage, mrNo);
    EXPECT_FALSE(dm->ConnectMain(TVerbindungsAnlass::Start, TNeueDatenbank::Fragen));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(dm->LastFailure(), TVerbindungsFehler::Abgelehnt);
    EXPECT_FALSE(dm->NeuAngelegt());
    for (const PromptRequest& r : prompts->seen)
        for (const char* falsch : {"nicht gefunden", "Sicherung", "fehlt"})
            EXPECT_FALSE(r.text.contains(QLatin1String(falsch))) << r.text.toStdString();
    EXPECT_EQ(prompts->seen.last().kind, PromptRequest::Question);

    prompts->Expect(frage, mrYes);
    ASSERT_TRUE(dm->ConnectMain(TVerbindungsAnlass::Start, TNeueDatenbank::Fragen)) << dm->LastError().toStdString();
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(dm->NeuAngelegt());
    EXPECT_TRUE(MissingTables(MainDb(), TDatenbankTeil::Haupt).isEmpty());
    EXPECT_EQ(ReadErsteEinstellungen(MainDb()), TErsteEinstellungenStand::Offen);
    // set up once: the next start finds a database of the program and asks nothing
    ASSERT_TRUE(dm->ConnectMain(TVerbindungsAnlass::Start, TNeueDatenbank::Fragen));
    EXPECT_FALSE(dm->NeuAngelegt());
    dm->CloseConnections();
}

// Files and folders an older version left readable to every user of the machine (0644, 0755): the start
// narrows to their owner what the program wrote, on every kind of database, and says so once in the activity
// log. In the backup folder the owner chose only the program's archives are narrowed; the folder itself and
// the owner's other files in it stay as they are.
TEST_P(DmDatenbankDialektTest, WhatAnOlderVersionLeftReadableIsNarrowedAtTheStartAndLogged) {
    std::unique_ptr<TServerDatenbank> server;
    if (GetParam() == TSqlDialect::SQLite) {
        TTestDatabase t(TSqlDialect::SQLite, home->file(QStringLiteral("RudadaVidezad.db")));
        ASSERT_TRUE(t.Available());
        CreateSchema(t.Db(), TDatenbankTeil::Haupt);
        InitializeNewDatabase(t.Db());
        Session().JetDatabaseName = QStringLiteral("RudadaVidezad");
    } else {
        server = std::make_unique<TServerDatenbank>(GetParam());
        if (!server->available)
            GTEST_SKIP() << "no test server named";
        const bool mysql = GetParam() == TSqlDialect::MySQL;
        Session().ClientServerMode = true;
        Session().SqlDatabaseName = server->name;
        dm->Server.Servertyp = mysql ? 0 : 1;
        dm->Server.Authentifizierung = 1;
        dm->Server.Servername = server->Host();
        dm->Server.Benutzer = server->settings.value(QStringLiteral("user"));
        dm->Server.Passwort = server->settings.value(QStringLiteral("password"));
        dm->Server.MySqlStartDatenbank = server->name;
    }
    QTemporaryDir gewaehlt;  // the backup folder the owner chose, outside the program folder
    ASSERT_TRUE(gewaehlt.isValid());
    const QString einstellungen = NativeSettingsFile();
    OpenProgramSettings()->setValue(QStringLiteral("Tfrm_wartungen/ed_sicherungsort.text"), gewaehlt.path());
    // the exports an older version left beside itself: the console's text export, the DEP export, the tax
    // adviser's files, the day closings' and the reports' PDFs, the day revenues, the macro workbook
    const QStringList dateien{home->file(QStringLiteral("EMAILS/RechnungNr_17.pdf")), home->file(QStringLiteral("EMAILS/RechNr_4.pdf")),
                              home->file(QStringLiteral("Einstellungen.ini")), home->file(QStringLiteral("LogMergePort.log")),
                              home->file(QStringLiteral("Sicherungen/Montag/RudadaVidezad010120241200.cab")),
                              home->file(QStringLiteral("Sicherungen/DEP_131.csv")), home->file(QStringLiteral("Sonstiges/SMExport.TXT")),
                              home->file(QStringLiteral("Steuerberater/Startbeleg.txt")),
                              home->file(QStringLiteral("Tagesabrechnungen/Tagesabrechnung_1.pdf")),
                              home->file(QStringLiteral("PDF-Ausdrucke/Rechnung_17.pdf")), home->file(QStringLiteral("Export/Tagesabrechnungen.xlsx")),
                              home->file(QStringLiteral("MakroVorlageKopie.xlsm")),
                              gewaehlt.filePath(QStringLiteral("RudadaVidezad241220231530.cab")),
                              gewaehlt.filePath(QStringLiteral("Einstellungen.reg")), einstellungen};
    const QStringList ordner{home->file(QStringLiteral("EMAILS")), home->file(QStringLiteral("Sicherungen")),
                             home->file(QStringLiteral("Sicherungen/Montag")), home->file(QStringLiteral("Steuerberater")),
                             home->file(QStringLiteral("Tagesabrechnungen")), home->file(QStringLiteral("PDF-Ausdrucke")),
                             home->file(QStringLiteral("Export")), QFileInfo(einstellungen).absolutePath()};
    // the program folder itself (what lies in it of another kind, a shipped sound, keeps its rights)
    const QString programmordner = QDir::cleanPath(ProgramFolder());
    const QString klang = home->file(QStringLiteral("Sonstiges/bestellung.wav"));
    const QString fremd = gewaehlt.filePath(QStringLiteral("Urlaub.jpg"));
    for (const QString& d : dateien + QStringList{fremd, klang}) {
        if (!QFile::exists(d))
            SchreibeDatei(d, "alt");
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0644), 0) << d.toStdString();
    }
    for (const QString& o : ordner + QStringList{gewaehlt.path(), programmordner, home->file(QStringLiteral("Sonstiges"))})
        ASSERT_EQ(::chmod(QFile::encodeName(o).constData(), 0755), 0) << o.toStdString();
    auto modus = [](const QString& pfad) {
        struct stat st {};
        return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };

    Session().BackupFolder = gewaehlt.path();
    ASSERT_TRUE(dm->ConnectMain()) << dm->LastError().toStdString();
    for (const QString& d : dateien)
        EXPECT_EQ(modus(d), 0600) << d.toStdString();
    for (const QString& o : ordner)
        EXPECT_EQ(modus(o), 0700) << o.toStdString();
    EXPECT_EQ(modus(gewaehlt.path()), 0755);
    EXPECT_EQ(modus(fremd), 0644);
    EXPECT_EQ(modus(programmordner), 0700);
    EXPECT_EQ(modus(klang), 0644);
    EXPECT_EQ(modus(home->file(QStringLiteral("Sonstiges"))), 0755);
    auto zeilen = [] {
        TQuery q(MainDb(), QStringLiteral("select Aufzeichnung from Protokoll where Aufzeichnung like 'Für andere lesbar%'"));
        QStringList texte;
        for (q.Open(); !q.Eof(); q.Next())
            texte << q.AsString(QStringLiteral("Aufzeichnung"));
        return texte;
    };
    const QStringList log = zeilen();
    ASSERT_EQ(log.size(), 1);
    static const QRegularExpression anzahl(QStringLiteral("\\((\\d+)\\): "));
    EXPECT_GE(anzahl.match(log.first()).captured(1).toInt(), int(dateien.size() + ordner.size() + 1)) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("EMAILS"))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("Programmordner"))) << log.first().toStdString();
    // the next start finds nothing left to narrow and says nothing
    ASSERT_TRUE(dm->ConnectMain());
    EXPECT_EQ(zeilen().size(), 1);
    dm->CloseConnections();
}

namespace {
// A port on loopback that takes connections (the kernel completes them) but never says a word.
class TStummerServer {
public:
    TStummerServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~TStummerServer() { Schliessen(); }
    void Schliessen() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int port = 0;

private:
    int m_fd = -1;
};
} // namespace

// Every failed connection says why, names the server and keeps the password out of the text; a server
// that takes the connection but never answers is given up after the connect wait.
TEST_P(DmDatenbankDialektTest, AFailedServerConnectionSaysWhyAndNamesTheServer) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "server connections only";
    TServerDatenbank server(GetParam());
    if (!server.available)
        GTEST_SKIP() << "no test server named";
    const bool mysql = GetParam() == TSqlDialect::MySQL;
    SetVerbindungsWartezeit(1);
    struct Zurueck { ~Zurueck() { SetVerbindungsWartezeit(15); } } zurueck;
    TStummerServer stumm;
    ASSERT_GT(stumm.port, 0);
    TStummerServer geschlossen;  // a port nobody listens on any more
    const int freierPort = geschlossen.port;
    geschlossen.Schliessen();

    const QString passwort = server.settings.value(QStringLiteral("password"));
    struct Fall {
        const char* name;
        QString servername, passwort, datenbank;
        QString grund;
    };
    const Fall faelle[] = {
        {"falsches Passwort", server.Host(), QStringLiteral("falsch-Passwort-123"), server.name,
         QStringLiteral("Der Server \"%1\" hat die Anmeldung des Benutzers").arg(server.Host())},
        {"stummer Server", QStringLiteral("127.0.0.1:%1").arg(stumm.port), passwort, server.name,
         QStringLiteral("Der Server \"127.0.0.1:%1\" antwortet nicht").arg(stumm.port)},
        {"kein Server", QStringLiteral("127.0.0.1:%1").arg(freierPort), passwort, server.name,
         QStringLiteral("Der Server \"127.0.0.1:%1\" ist nicht erreichbar.").arg(freierPort)},
        {"keine Datenbank", server.Host(), passwort, QStringLiteral("rvt_gibtsnicht"),
         QStringLiteral("Die Datenbank \"rvt_gibtsnicht\" gibt es auf dem Server \"%1\" nicht.").arg(server.Host())},
    };
    Session().ClientServerMode = true;
    dm->Server.Servertyp = mysql ? 0 : 1;
    dm->Server.Authentifizierung = 1;
    dm->Server.Benutzer = server.settings.value(QStringLiteral("user"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Session().SqlDatabaseName = f.datenbank;
        dm->Server.Servername = f.servername;
        dm->Server.Passwort = f.passwort;
        prompts->seen.clear();
        prompts->Expect(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden !\r\r") + f.grund);
        QElapsedTimer uhr;
        uhr.start();
        EXPECT_FALSE(dm->ConnectMain(TVerbindungsAnlass::Wechsel));
        // Far below the statement wait of two minutes: the connect wait of one second applies.
        EXPECT_LT(uhr.elapsed(), 30000);
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(dm->LastFailure(), TVerbindungsFehler::Verbindung);
        ASSERT_FALSE(prompts->seen.isEmpty());
        EXPECT_FALSE(prompts->seen.first().text.contains(QStringLiteral("falsch-Passwort-123")));
        EXPECT_FALSE(dm->LastError().contains(QStringLiteral("falsch-Passwort-123")));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, DmDatenbankDialektTest, AllDialects(), DialectParamName);

#include "core/clock.h"
#include "core/data/einstellungen.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/angestelltenpin.h"
#include "shell/angestellte.h"
#include "shell/dm_upgrade.h"
#include "shell/frm_datenbankupgrade.h"
#include "shell/sicherung.h"
#include "shell/upgrade.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

// The migration from an older database of the same kind into the working database.
class UpgradeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        GrantAllRights();
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        quelle = std::make_unique<TTestDatabase>(GetParam());
        ASSERT_TRUE(quelle->Available()) << quelle->Unavailable().toStdString();
        CreateRulesTables(quelle->Db());
        QSqlDatabase& q = quelle->Db();
        // An older program version: no restaurant object types (so its floor objects refer to none), an
        // article table of few columns, a rights table that knows two rights only.
        if (GetParam() == TSqlDialect::PostgreSQL)
            TQuery(q, QStringLiteral("alter table GastroObjekte drop constraint fk_GastroObjekte_1")).ExecSQL();
        else if (GetParam() == TSqlDialect::MySQL)
            TQuery(q, QStringLiteral("alter table GastroObjekte drop foreign key fk_GastroObjekte_1")).ExecSQL();
        for (const char* t : {"GastroObjektTypen", "Artikelstamm", "Rechte"})
            TQuery(q, QStringLiteral("drop table ") + QString::fromLatin1(t)).ExecSQL();
        TQuery(q, QStringLiteral("create table Artikelstamm (Artikel varchar(15) primary key, Name_AR varchar(50), "
                                 "Preis1 numeric(19,4), Einheit varchar(200))")).ExecSQL();
        TQuery(q, QStringLiteral("create table Rechte (Benutzer varchar(50), Passwort varchar(255), Type varchar(50), "
                                 "Login integer, DatenLoeschen integer)")).ExecSQL();
        // The old table is wider than the program's: its value is written past the program's own width check.
        QSqlQuery alt(q);
        alt.prepare(QStringLiteral("insert into Artikelstamm (Artikel, Name_AR, Preis1, Einheit) values (?, ?, ?, ?)"));
        for (const QVariant& v : {QVariant(QStringLiteral("A1")), QVariant(QStringLiteral("Apfel")), QVariant(1.25),
                                  QVariant(QString(30, QLatin1Char('x')))})
            alt.addBindValue(v);
        ASSERT_TRUE(alt.exec()) << alt.lastError().text().toStdString();
        InsertRow(q, QStringLiteral("Rechte"),
                  {{QStringLiteral("Benutzer"), QStringLiteral("Administrator")}, {QStringLiteral("Passwort"), QString()},
                   {QStringLiteral("Type"), QStringLiteral("Administrator")}, {QStringLiteral("Login"), 0},
                   {QStringLiteral("DatenLoeschen"), 1}});
        InsertRow(q, QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("Österreich")}});
        InsertRow(q, QStringLiteral("Angestellte"),
                  {{QStringLiteral("ID_Ang"), 7}, {QStringLiteral("Name"), QStringLiteral("Maria")},
                   {QStringLiteral("BenutzerLogin"), QStringLiteral("Maria")}, {QStringLiteral("PIN"), QStringLiteral("4711")}});
        InsertRow(q, QStringLiteral("Einstellungen"), {{QStringLiteral("WebShopServerName"), QStringLiteral("01.01.2020")}});
        for (int id : {1, 2})
            InsertRow(q, QStringLiteral("Barverkaeufe"),
                      {{QStringLiteral("ID_Barverkaufspositionen"), id}, {QStringLiteral("Firma"), 1},
                       {QStringLiteral("Erfassung"), QDateTime(QDate(2020, 1, id), QTime(9, 0))}});

        // The working database: rows the migration replaces and a table it keeps.
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 9}, {QStringLiteral("Name_LA"), QStringLiteral("ALT")}});
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{QStringLiteral("WebShopServerName"), kVersionsdatum}});
        InsertRow(Db(), QStringLiteral("Hilfstabelle"), {{QStringLiteral("I1"), 5}});
    }
    void TearDown() override {
        quelle.reset();
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // Every row of the tables a failed migration must leave alone, as text.
    QString Stand() {
        QString stand;
        for (const char* t : {"Laender", "Einstellungen", "Hilfstabelle", "Artikelstamm", "Angestellte", "Barverkaeufe", "Rechte"}) {
            QSqlQuery r(Db());
            r.exec(QStringLiteral("select * from ") + QString::fromLatin1(t));
            while (r.next())
                for (int i = 0; i < r.record().count(); ++i)
                    stand += r.value(i).toString() + QLatin1Char('|');
            stand += QLatin1Char('\n');
        }
        return stand;
    }
    // Every row of every table of the working database, as text: what "row for row unchanged" compares.
    QString Inhalt() {
        QString inhalt;
        for (const QString& t : SchemaTables(TDatenbankTeil::Haupt)) {
            QStringList zeilen;
            QSqlQuery r(Db());
            r.exec(QStringLiteral("select * from ") + t);
            while (r.next()) {
                QString zeile;
                for (int i = 0; i < r.record().count(); ++i)
                    zeile += r.value(i).toString() + QLatin1Char('|');
                zeilen << zeile;
            }
            zeilen.sort();
            inhalt += t + QLatin1Char(':') + zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        return inhalt;
    }
    // The bytes of the working database's file (SQLite), empty on the servers.
    QByteArray Bytes() {
        if (GetParam() != TSqlDialect::SQLite)
            return {};
        QFile f(Db().databaseName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The new databases a migration made beside the working one, still there.
    QStringList Uebrig() {
        if (GetParam() == TSqlDialect::SQLite) {
            const QFileInfo datei(Db().databaseName());
            return datei.dir().entryList({datei.fileName() + QStringLiteral(".upgrade.*")}, QDir::Files);
        }
        const QString muster = GetParam() == TSqlDialect::PostgreSQL ? QStringLiteral("current_schema() || '!_upg!_%'")
                                                                     : QStringLiteral("concat(database(), '!_upg!_%')");
        TQuery q(Db(), QStringLiteral("select schema_name as n from information_schema.schemata where schema_name like ") +
                           muster + QStringLiteral(" escape '!'"));
        QStringList uebrig;
        for (q.Open(); !q.Eof(); q.Next())
            uebrig << q.AsString(QStringLiteral("n"));
        return uebrig;
    }
    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<TTestDatabase> quelle;
};

TEST_P(UpgradeTest, CopiesEveryTableByColumnNamesWithDefaultsAndTheVersionStamp) {
    QStringList tabellen;
    TUpgradeAnzeige anzeige;
    anzeige.Tabelle = [&](const QString& c) { tabellen << c; };
    int gesichert = 0;
    const TUpgradeErgebnis e = FuehreUpgradeAus(quelle->Db(), Db(), anzeige, false, [&] {
        // the backup comes before anything is changed
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"), QStringLiteral("Name_LA = 'ALT'")), 1);
        ++gesichert;
    });
    EXPECT_TRUE(e.Erfolgreich) << e.Protokoll.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gesichert, 1);
    ASSERT_EQ(e.Protokoll.size(), 1);
    EXPECT_TRUE(e.Protokoll[0].startsWith(QStringLiteral("XXXXXX")));
    EXPECT_TRUE(e.Protokoll[0].contains(QStringLiteral("GastroObjektTypen")));
    EXPECT_EQ(tabellen.size(), 54);  // the 53 tables, then the swap
    EXPECT_EQ(tabellen.first(), QStringLiteral("Firmenstamm"));
    EXPECT_EQ(Uebrig(), QStringList());

    TEinstellungen einstellungen;
    ReadEinstellungen(einstellungen);
    EXPECT_EQ(einstellungen.WebShopServerName, kVersionsdatum);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Einstellungen")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"), QStringLiteral("Name_LA = 'ALT'")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Hilfstabelle")), 1);  // not part of the migration
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 2);

    // The old article lacks the till columns: they start with the new-row defaults; a value longer than the
    // column keeps the default too.
    TQuery a(Db(), QStringLiteral("select * from Artikelstamm where Artikel = 'A1'"));
    a.Open();
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_EQ(a.AsString(QStringLiteral("Name_AR")), QStringLiteral("Apfel"));
    EXPECT_DOUBLE_EQ(a.AsFloat(QStringLiteral("Preis1")), 1.25);
    EXPECT_EQ(a.AsInteger(QStringLiteral("ButtonFarbe")), 192 + 192 * 256 + 192 * 65536);
    EXPECT_EQ(a.AsInteger(QStringLiteral("Aktiv")), 1);
    EXPECT_EQ(a.AsInteger(QStringLiteral("ReihenfolgeInGruppe")), -1);
    EXPECT_EQ(a.AsDateTime(QStringLiteral("Anlagedatum")), Now());

    // A right the old database does not know is not granted.
    TQuery r(Db(), QStringLiteral("select * from Rechte where Type = 'Administrator'"));
    r.Open();
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.AsInteger(QStringLiteral("DatenLoeschen")), 1);
    EXPECT_EQ(r.AsInteger(QStringLiteral("Kundenbriefe")), 0);
    EXPECT_EQ(r.AsInteger(QStringLiteral("Benutzerrechte")), 0);

    // The employee's PIN of the old database arrives as a hash and still logs in.
    TQuery pin(Db(), QStringLiteral("select PIN, PinHandySalz, PinHandyHash, PinHandyVerfahren, PinHandyRunden from Angestellte where ID_Ang = 7"));
    pin.Open();
    EXPECT_NE(pin.AsString(QStringLiteral("PIN")), QStringLiteral("4711"));
    // and with the phones' form of it, made from the number while it is known, in the slow form
    const THandyPin handy{pin.AsString(QStringLiteral("PinHandySalz")), pin.AsString(QStringLiteral("PinHandyHash")),
                          pin.AsString(QStringLiteral("PinHandyVerfahren")), pin.AsInteger(QStringLiteral("PinHandyRunden"))};
    EXPECT_FALSE(HandyPinVeraltet(handy));
    EXPECT_TRUE(HandyPinPasst(QStringLiteral("4711"), handy));
    EXPECT_FALSE(HandyPinPasst(QStringLiteral("4712"), handy));
    EXPECT_EQ(PruefeAngestelltenPin(QStringLiteral("Maria"), QStringLiteral("4711"), Db()), 7);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Datenbankupgrade wurde ausgeführt'")), 1);
}

TEST_P(UpgradeTest, ATableThatCannotComeOverLeavesTheWorkingDatabaseAsItWas) {
    // An old country table without a key holds one country twice: the working table's key refuses it.
    TQuery(quelle->Db(), QStringLiteral("drop table Laender")).ExecSQL();
    TQuery(quelle->Db(), QStringLiteral("create table Laender (Land integer, Name_LA varchar(50))")).ExecSQL();
    for (int i = 0; i < 2; ++i)
        InsertRow(quelle->Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
    const QString vorher = Stand();
    for (const bool ohneTransaktionen : {false, true}) {
        SCOPED_TRACE(ohneTransaktionen);
        const TUpgradeErgebnis e = FuehreUpgradeAus(quelle->Db(), Db(), {}, ohneTransaktionen);
        EXPECT_FALSE(e.Erfolgreich);
        EXPECT_TRUE(e.Protokoll.join(QLatin1Char('\n')).contains(QStringLiteral("XXXXXXLaender: ")));
        EXPECT_EQ(Stand(), vorher);
        EXPECT_EQ(Uebrig(), QStringList());
    }
}

// An empty database and one of another program are refused before anything happens, naming what they lack:
// no backup, no new database, not a byte of the working database changed (not even the log).
TEST_P(UpgradeTest, ASourceThatIsNoDatabaseOfTheProgramIsRefusedBeforeAnythingIsTouched) {
    TTestDatabase leer(GetParam());
    ASSERT_TRUE(leer.Available());
    TTestDatabase fremd(GetParam());
    ASSERT_TRUE(fremd.Available());
    TQuery(fremd.Db(), QStringLiteral("create table Kunden (Nummer integer, Name varchar(50))")).ExecSQL();
    TQuery(fremd.Db(), QStringLiteral("create table Laender (Land integer)")).ExecSQL();
    InsertRow(fremd.Db(), QStringLiteral("Kunden"),
              {{QStringLiteral("Nummer"), 1}, {QStringLiteral("Name"), QStringLiteral("Huber")}});
    // an older database of the program that lost its rights table
    TQuery(quelle->Db(), QStringLiteral("drop table Rechte")).ExecSQL();
    // an empty file, chosen as the old database whatever kind the working one is
    const QString leereDatei = home->file(QStringLiteral("Leer.db"));
    {
        QFile f(leereDatei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TUpgradeQuelle datei;
    datei.Datei = leereDatei;
    {
        QSqlDatabase leerDatei = RichteQuelleEin(datei, QStringLiteral("upgrade_test_leer"));
        ASSERT_TRUE(leerDatei.open());
        const QString alle = QStringLiteral("Firmenstamm, Einstellungen, Rechte, Laender, MWST, "
                                            "Artikelstamm, Kundenstamm, Artikelpositionen");
        const struct {
            const char* name;
            QSqlDatabase db;
            QString fehlt;
        } faelle[] = {
            {"empty file", leerDatei, alle},
            {"empty", leer.Db(), alle},
            {"another program's", fremd.Db(),
             QStringLiteral(
                 "Firmenstamm, Einstellungen, Rechte, MWST, Artikelstamm, Kundenstamm, Artikelpositionen")},
            {"without rights", quelle->Db(), QStringLiteral("Rechte")},
        };
        const QString inhalt = Inhalt();
        const QByteArray bytes = Bytes();
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.name);
            int gesichert = 0;
            const TUpgradeErgebnis e = FuehreUpgradeAus(f.db, Db(), {}, false, [&] { ++gesichert; });
            EXPECT_FALSE(e.Erfolgreich);
            EXPECT_EQ(e.Protokoll,
                      QStringList{
                          QStringLiteral("XXXXXX") +
                          QStringLiteral("Die alte Datenbank ist keine Datenbank dieses Programms: es fehlen "
                                         "die Tabellen ") +
                          f.fehlt + QLatin1Char('.')});
            EXPECT_EQ(gesichert, 0);
            EXPECT_EQ(Inhalt(), inhalt);
            EXPECT_EQ(Bytes(), bytes);
            EXPECT_EQ(Uebrig(), QStringList());
        }
        leerDatei.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("upgrade_test_leer"));
    EXPECT_EQ(QFileInfo(leereDatei).size(), 0);
}

// A backup that fails stops the migration before the working database is touched.
TEST_P(UpgradeTest, WithoutABackupNothingHappens) {
    const QString inhalt = Inhalt();
    const TUpgradeErgebnis e = FuehreUpgradeAus(quelle->Db(), Db(), {}, false, [] { throw ETestException(kSicherungFehlt); });
    EXPECT_FALSE(e.Erfolgreich);
    ASSERT_EQ(e.Protokoll.size(), 1);
    EXPECT_TRUE(e.Protokoll[0].contains(kSicherungFehlt)) << e.Protokoll[0].toStdString();
    EXPECT_EQ(Inhalt(), inhalt);
    EXPECT_EQ(Uebrig(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, UpgradeTest, AllDialects(), DialectParamName);

TEST(UpgradeRegeln, TablesDefaultsAndValues) {
    // Both lists name 53 tables of the schema, each once.
    QStringList schema = SchemaTables(TDatenbankTeil::Haupt);
    QStringList kopiert;
    for (const TUpgradeTabelle& t : UpgradeKopierReihenfolge())
        kopiert << t.Tabelle;
    for (const QStringList& liste : {UpgradeLoeschReihenfolge(), kopiert}) {
        EXPECT_EQ(liste.size(), 53);
        EXPECT_EQ(QSet<QString>(liste.begin(), liste.end()).size(), 53);
        for (const QString& t : liste)
            EXPECT_TRUE(schema.contains(t)) << t.toStdString();
    }
    EXPECT_EQ(QSet<QString>(kopiert.begin(), kopiert.end()),
              QSet<QString>(UpgradeLoeschReihenfolge().begin(), UpgradeLoeschReihenfolge().end()));

    const QDateTime jetzt(QDate(2024, 6, 15), QTime(10, 30));
    const QVariantMap sk = NeueZeileVorgaben(QStringLiteral("Sonderkonditionen"), jetzt, SchemaColumns(QStringLiteral("Sonderkonditionen")));
    EXPECT_EQ(sk.value(QStringLiteral("BisDatum")).toDateTime(), QDateTime(QDate(2024, 6, 15).addDays(36500), QTime(0, 0)));
    EXPECT_EQ(sk.value(QStringLiteral("Prioritaet")).toInt(), 1);
    // Only columns the target has.
    EXPECT_TRUE(NeueZeileVorgaben(QStringLiteral("Artikelstamm"), jetzt, {QStringLiteral("Artikel")}).keys() ==
                QStringList{QStringLiteral("Artikel")});

    struct Fall {
        QVariant wert;
        const char* typ;
        bool passt;
        QVariant ergebnis;
    };
    for (const Fall& f : {Fall{QStringLiteral("12"), "Long", true, 12LL}, Fall{2.5, "Long", false, {}},
                          Fall{QStringLiteral("abc"), "Double", false, {}}, Fall{true, "Yes/No", true, 1},
                          Fall{70000, "smallInt", false, {}}, Fall{QStringLiteral("zu lang"), "Text(3)", false, {}},
                          Fall{QStringLiteral("2020-01-02T03:04:05.000"), "Date/Time", true,
                               QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))},
                          Fall{QVariant(), "Long", true, QVariant()}}) {
        SCOPED_TRACE(std::string(f.typ) + " " + f.wert.toString().toStdString());
        QVariant ergebnis;
        EXPECT_EQ(PasstInSpalte(f.wert, QString::fromLatin1(f.typ), ergebnis), f.passt);
        if (f.passt) {
            EXPECT_EQ(ergebnis, f.ergebnis);
        }
    }
}

// The form: connecting and starting, and who may.
class FrmDatenbankupgradeTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        GrantAllRights();
        ziel = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateRulesTables(ziel->Db());
        InsertRow(ziel->Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 9}, {QStringLiteral("Name_LA"), QStringLiteral("ALT")}});
        SetMainDb(ziel->Db());
        Session().CommandLineIniMode = true;
    }
    void TearDown() override {
        delete form.data();
        SetMainDb(QSqlDatabase());
        ziel.reset();
        RvTest::TearDown();
    }
    std::unique_ptr<TTestDatabase> ziel;
    QPointer<Tfrm_datenbankupgrade> form;
};

TEST_F(FrmDatenbankupgradeTest, StartingBeforeConnectingChangesNothing) {
    form = new Tfrm_datenbankupgrade();
    prompts->Expect(QStringLiteral("Upgrade und damit Datenbank überschreiben wirklich starten?"), mrYes);
    prompts->Expect(kQuelleFehlt);
    form->btn_alleClick();
    EXPECT_EQ(CountRows(ziel->Db(), QStringLiteral("Laender")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_F(FrmDatenbankupgradeTest, ConnectsAnOldDatabaseFileAndRunsTheUpgrade) {
    // The old database: an embedded database file of the program.
    const QString alt = home->file(QStringLiteral("Alt.db"));
    {
        TTestDatabase quelle(TSqlDialect::SQLite, alt);
        CreateRulesTables(quelle.Db());
        InsertRow(quelle.Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
        InsertRow(quelle.Db(), QStringLiteral("Einstellungen"), {{QStringLiteral("WebShopServerName"), QStringLiteral("01.01.2020")}});
    }
    form = new Tfrm_datenbankupgrade();
    EXPECT_FALSE(form->pnl_import->isEnabled());
    form->ed_accessdatenbank->setText(home->file(QStringLiteral("fehlt.db")));
    prompts->Expect(kQuelleNichtGefunden);
    form->btn_initialisierenClick();
    // A file that is no database of the program.
    QFile kaputt(home->file(QStringLiteral("kaputt.mdb")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("keine Datenbank");
    kaputt.close();
    form->ed_accessdatenbank->setText(kaputt.fileName());
    prompts->Expect(kQuelleNichtVerbunden);
    form->btn_initialisierenClick();
    EXPECT_FALSE(form->pnl_import->isEnabled());

    form->ed_accessdatenbank->setText(QLatin1Char('"') + alt + QLatin1Char('"'));
    prompts->Expect(QStringLiteral("Datenbankverbindung zur Quelle steht!"));
    form->btn_initialisierenClick();
    EXPECT_TRUE(form->pnl_import->isEnabled());
    prompts->Expect(QStringLiteral("Upgrade und damit Datenbank überschreiben wirklich starten?"), mrYes);
    prompts->Expect(QStringLiteral("Datenbank-Upgrade wurde durchgeführt."));
    form->btn_alleClick();
    EXPECT_EQ(CountRows(ziel->Db(), QStringLiteral("Laender"), QStringLiteral("Name_LA = 'AT'")), 1);
    EXPECT_EQ(CountRows(ziel->Db(), QStringLiteral("Laender")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);
    // the working database was backed up before: its archive holds the country the migration replaced
    const QStringList archive = QDir(ProgramPath(QStringLiteral("Sicherungen"))).entryList({QStringLiteral("*.cab")}, QDir::Files);
    EXPECT_EQ(archive.size(), 1) << archive.join(QLatin1Char(' ')).toStdString();
}

// The acceptance of the connect step: an empty file and the database of another program are no source, and
// the working database stays the same to the byte.
TEST_F(FrmDatenbankupgradeTest, AnEmptyFileOrAnotherProgramsDatabaseIsRefusedAtTheConnect) {
    const QString leer = home->file(QStringLiteral("Leer.db"));
    {
        QFile f(leer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString fremd = home->file(QStringLiteral("Fremd.db"));
    {
        TTestDatabase andere(TSqlDialect::SQLite, fremd);
        TQuery(andere.Db(), QStringLiteral("create table Notizen (Text varchar(200))")).ExecSQL();
        InsertRow(andere.Db(), QStringLiteral("Notizen"), {{QStringLiteral("Text"), QStringLiteral("Einkaufsliste")}});
    }
    QFile arbeit(ziel->Db().databaseName());
    ASSERT_TRUE(arbeit.open(QIODevice::ReadOnly));
    const QByteArray vorher = arbeit.readAll();
    arbeit.close();

    form = new Tfrm_datenbankupgrade();
    for (const QString& datei : {leer, fremd}) {
        SCOPED_TRACE(datei.toStdString());
        form->ed_accessdatenbank->setText(datei);
        prompts->Expect(kQuelleNichtVerbunden + QStringLiteral("\r\rDie alte Datenbank ist keine Datenbank dieses Programms: "
                                                                "es fehlen die Tabellen Firmenstamm"));
        form->btn_initialisierenClick();
        EXPECT_FALSE(form->pnl_import->isEnabled());
        prompts->Expect(QStringLiteral("Upgrade und damit Datenbank überschreiben wirklich starten?"), mrYes);
        prompts->Expect(kQuelleFehlt);
        form->btn_alleClick();
    }
    EXPECT_EQ(prompts->Remaining(), 0);
    ASSERT_TRUE(arbeit.open(QIODevice::ReadOnly));
    EXPECT_EQ(arbeit.readAll(), vorher);
    EXPECT_EQ(QFileInfo(leer).size(), 0);  // the empty source stays empty too
}

TEST_F(FrmDatenbankupgradeTest, OnlyTheAdministratorGetsTheForm) {
    Session().UserRights[brBenutzerrechte] = false;
    prompts->Expect(QStringLiteral("Diese Funktion darf nur der Administrator ausführen!"));
    OeffneDatenbankupgrade(nullptr);
    EXPECT_FALSE(frm_datenbankupgrade);
    form = new Tfrm_datenbankupgrade();
    EXPECT_THROW(form->btn_initialisierenClick(), ETestException);
}

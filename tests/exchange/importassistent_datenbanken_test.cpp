// The import wizards' sources with tables of their own: Access database files, Word documents and ODBC
// data sources, read against their real counterparts (MDB Tools' programs, files Microsoft Access wrote,
// documents LibreOffice wrote, Debian's SQLite and PostgreSQL ODBC drivers).
#include "exchange/importassistent.h"
#include "exchange/importassistent_dbtest.h"
#include "exchange/importassistent_hilfen.h"
#include "exchange/importassistent_datenbanken.h"
#include "exchange/importassistent_word.h"

#include "exchange/exchange_instances.h"
#include "exchange/frm_importassistent.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/startup.h"
#include "support/jetdatei.h"
#include "support/rulesdb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

QByteArray Datei(const QString& pfad) {
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
    return f.readAll();
}
QByteArray Fixture(const char* name) { return Datei(QStringLiteral(RV_IMPORTASSISTENT_DIR "/") + QLatin1String(name)); }
QString AccessDaten(const char* name) { return QStringLiteral(RV_SOURCE_DIR "/tests/data/access/") + QLatin1String(name); }

using namespace importhilfen;

// The rows of artikel.csv and word.html, as an Access database keeps them: a currency, a double, a long and
// a date column; and the customers of word.html with a Yes/No column.
QByteArray AccessFixture(TJetVersion version = TJetVersion::Jet4) {
    TJetTabelle artikel{QStringLiteral("Artikel"),
                        {{"Artikel", "Text(15)"}, {"Name_AR", "Text(50)"}, {"Preis1", "Currency"}, {"Lagerbestand", "Double"},
                         {"HilfString1", "Text(100)"}, {"HilfDouble1", "Long"}, {"Anlagedatum", "Date/Time"}},
                        {{"A100", "Schraube M8", 1.5, 10.0, "Eisenwaren", 5, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                         {"A101", "Mutter M8", 0.2, 0.0, "Eisenwaren", 0, QVariant()},
                         {"A102", "Dübel 8 mm", 1234.5, 3.0, QVariant(), 2, QDateTime(QDate(2024, 3, 15), QTime(10, 30))}}};
    TJetTabelle kunden{QStringLiteral("Kunden"),
                       {{"Name_KU", "Text(50)"}, {"Strasse_Hnr", "Text(50)"}, {"PLZ", "Text(10)"}, {"Ort", "Text(50)"},
                        {"Rabatt", "Double"}, {"Stammkunde", "Yes/No"}},
                       {{"Bäckerei Größl", "Hauptstraße 5", "8010", "Graz", 2.5, true},
                        {"Café Süß & Co", "Am Ölberg 1", "1010", "Wien", 0.0, false}}};
    return SchreibeJetDatei({artikel, kunden}, version);
}

QString Programm(const QString& name, const QStringList& argumente) {
    QProcess p;
    p.start(name, argumente);
    EXPECT_TRUE(p.waitForFinished(30000)) << name.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << name.toStdString() << " " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// ---- Access ----

// The test writer's file is what MDB Tools' own programs read: tables, types, and every value.
class AccessDatei : public RvTest {};

TEST_F(AccessDatei, TheTestWritersFilesReadBackThroughMdbTools) {
    for (const auto& [version, endung, kennung] : {std::tuple{TJetVersion::Jet4, "mdb", "JET4"}, std::tuple{TJetVersion::Ace12, "accdb", "ACE12"}}) {
        const QString d = home->file(QStringLiteral("artikel.") + QLatin1String(endung));
        SchreibeDatei(d, AccessFixture(version));
        EXPECT_EQ(Programm(QStringLiteral("mdb-ver"), {d}).trimmed(), QLatin1String(kennung));
        EXPECT_EQ(Programm(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), d}).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{"Artikel", "Kunden"}));
        EXPECT_EQ(Programm(QStringLiteral("mdb-export"), {QStringLiteral("-T"), QStringLiteral("%d.%m.%Y %H:%M"), d, QStringLiteral("Artikel")}),
                  QStringLiteral("Artikel,Name_AR,Preis1,Lagerbestand,HilfString1,HilfDouble1,Anlagedatum\n"
                                 "\"A100\",\"Schraube M8\",1.5000,10,\"Eisenwaren\",5,\"01.03.2024 00:00\"\n"
                                 "\"A101\",\"Mutter M8\",0.2000,0,\"Eisenwaren\",0,\n"
                                 "\"A102\",\"Dübel 8 mm\",1234.5000,3,,2,\"15.03.2024 10:30\"\n"));
        EXPECT_EQ(Programm(QStringLiteral("mdb-export"), {d, QStringLiteral("Kunden")}),
                  QStringLiteral("Name_KU,Strasse_Hnr,PLZ,Ort,Rabatt,Stammkunde\n"
                                 "\"Bäckerei Größl\",\"Hauptstraße 5\",\"8010\",\"Graz\",2.5,1\n"
                                 "\"Café Süß & Co\",\"Am Ölberg 1\",\"1010\",\"Wien\",0,0\n"));
    }
}

// Files Microsoft Access wrote (Jet 3 and Jet 4) give the values mdb-export shows, typed.
TEST_F(AccessDatei, FilesOfMicrosoftAccessReadAsMdbExportShowsThem) {
    const QString jet3 = AccessDaten("testodbc.mdb");
    EXPECT_EQ(AccessTabellen(TAccessQuelle{jet3, {}}), QStringList{"FPdev"});
    const QStringList csv = Programm(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-Q"), jet3, QStringLiteral("FPdev")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList gelesen;
    QList<TAccessSpalte> spalten;
    LiesAccessTabellen(TAccessQuelle{jet3, {}}, {QStringLiteral("fpdev")}, [&](const QString&, const QList<TAccessSpalte>& s) { spalten = s; },
                       [&](const QString&, int, const QVariantList& w) {
                           EXPECT_EQ(w.at(0).typeId(), QMetaType::LongLong);
                           gelesen << w.at(0).toString() + QLatin1Char(',') + w.at(1).toString() + QLatin1Char(',') + w.at(2).toString();
                       });
    ASSERT_EQ(spalten.size(), 3);
    EXPECT_EQ(spalten.at(0).Name, QStringLiteral("id"));
    EXPECT_EQ(spalten.at(0).Typ, QStringLiteral("Long Integer"));
    EXPECT_EQ(gelesen, csv);

    const QString jet4 = AccessDaten("Monitor.mdb");
    QVariantList zeile;
    LiesAccessTabellen(TAccessQuelle{{}, Datei(jet4)}, {QStringLiteral("Monitor_Authenticate")}, {},
                       [&](const QString&, int, const QVariantList& w) { zeile = w; });
    // mdb-export: 1,1234567890,"12345678",33600,"nobody@sunnyline.co.za",1,1,1,1,0,"06/17/00 20:36:24","Example ..."
    ASSERT_EQ(zeile.size(), 12);
    EXPECT_EQ(zeile.at(0), QVariant(1LL));
    EXPECT_DOUBLE_EQ(zeile.at(1).toDouble(), 1234567890.0);
    EXPECT_EQ(zeile.at(2), QVariant(QStringLiteral("12345678")));
    EXPECT_EQ(zeile.at(5), QVariant(true));
    EXPECT_EQ(zeile.at(9), QVariant(false));
    EXPECT_EQ(zeile.at(10), QVariant(QDateTime(QDate(2000, 6, 17), QTime(20, 36, 24))));
    EXPECT_EQ(zeile.at(11).toString().left(17), QStringLiteral("Example Circuit A"));
}

TEST_F(AccessDatei, DamagedOrStrangeFilesAreRefusedWithAGermanMessage) {
    const QByteArray gut = AccessFixture();
    TAccessGrenzen kurz;
    kurz.MaxZeichen = 10;
    struct Fall {
        const char* name;
        QByteArray bytes;
        QString tabelle;
        TAccessGrenzen grenzen;
        QString meldung;
    } faelle[] = {
        {"leer", QByteArray(), "Artikel", {}, AccessNichtLesbarText()},
        {"Text", QByteArray("keine Datenbank, nur Text"), "Artikel", {}, AccessNichtLesbarText()},
        {"nur der Kopf", gut.left(4096), "Artikel", {}, QStringLiteral("Das Verzeichnis der Tabellen der Access-Datenbank ist nicht lesbar.")},
        {"Tabelle fehlt", gut, "Lieferanten", {}, QStringLiteral("Die Access-Datenbank enthält keine Tabelle „Lieferanten“.")},
        {"Text zu lang", gut, "Artikel", kurz, QStringLiteral("Tabelle „Artikel“, Zeile 1, Feld 2: der Text ist länger als 10 Zeichen")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        int zeilen = 0;
        EXPECT_EQ(Refusal([&] { LiesAccessTabellen(TAccessQuelle{{}, f.bytes}, {f.tabelle}, {}, [&](const QString&, int, const QVariantList&) { ++zeilen; }, f.grenzen); }),
                  f.meldung);
    }
    // Every page cut off after the catalog: each damaged file is read or refused, never a crash of the program.
    for (int seiten = 3; seiten * 4096 < gut.size(); ++seiten) {
        const QString m = Refusal([&] { LiesAccessTabellen(TAccessQuelle{{}, gut.left(seiten * 4096)}, {QStringLiteral("Kunden")}, {}, {}); });
        EXPECT_TRUE(m == QStringLiteral("<accepted>") || m.contains(QStringLiteral("Access-Datenbank"))) << m.toStdString();
    }
}

// ---- One file in every new format gives the values of the text file ----

TEST(ImportassistentDatenbankquellen, AccessAndWordGiveTheValuesOfTheTextFile) {
    const TGelesen text = Lies(Fixture("artikel.csv"), TImportQuellformat::Csv);
    QList<QVariantMap> erwartet;
    for (const TImportQuellzeile& z : text.Zeilen)
        erwartet << ImportWerte(z, NachNamen(text.Spalten), Artikeltypen());
    ASSERT_EQ(erwartet.size(), 3);
    TImportQuellOptionen access;
    access.TabellenName = QStringLiteral("artikel");  // letter case aside
    struct Fall {
        const char* name;
        QByteArray bytes;
        TImportQuellformat format;
        TImportQuellOptionen optionen;
    } faelle[] = {{"Access .mdb", AccessFixture(), TImportQuellformat::Access, access},
                  {"Access .accdb", AccessFixture(TJetVersion::Ace12), TImportQuellformat::Access, access},
                  {"Word .doc", Fixture("word.doc"), TImportQuellformat::Word, {}},
                  {"Word .docx", Fixture("word.docx"), TImportQuellformat::Word, {}}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TGelesen g = Lies(f.bytes, f.format, f.optionen);
        EXPECT_EQ(g.Spalten, text.Spalten);
        QList<QVariantMap> werte;
        for (const TImportQuellzeile& z : g.Zeilen)
            werte << ImportWerte(z, NachNamen(g.Spalten), Artikeltypen());
        EXPECT_EQ(werte, erwartet);
    }
    EXPECT_EQ(ImportQuellformatVonDatei(QStringLiteral("ALT.MDB")), TImportQuellformat::Access);
    EXPECT_EQ(ImportQuellformatVonDatei(QStringLiteral("neu.accdb")), TImportQuellformat::Access);
    EXPECT_EQ(ImportQuellformatVonDatei(QStringLiteral("liste.docx")), TImportQuellformat::Word);
}

TEST(ImportassistentDatenbankquellen, EachTableOfAWordDocumentIsAChoice) {
    for (const char* datei : {"word.doc", "word.docx"}) {
        SCOPED_TRACE(datei);
        TImportQuellOptionen o;
        o.Tabelle = 2;
        const TGelesen kunden = Lies(Fixture(datei), TImportQuellformat::Word, o);
        EXPECT_EQ(kunden.Spalten, (QStringList{"Name_KU", "Strasse_Hnr", "PLZ", "Ort", "Rabatt"}));
        ASSERT_EQ(kunden.Zeilen.size(), 2);
        EXPECT_EQ(kunden.Zeilen.at(1).Zellen, (QVariantList{"Café Süß & Co", "Am Ölberg 1", "1010", "Wien", "0"}));
        // Without a title row the first row is data, the columns Feld1..
        o.Titelzeile = false;
        const TGelesen ohne = Lies(Fixture(datei), TImportQuellformat::Word, o);
        EXPECT_EQ(ohne.Spalten.first(), QStringLiteral("Feld1"));
        EXPECT_EQ(ohne.Zeilen.size(), 3);
        o.Tabelle = 3;
        EXPECT_EQ(Refusal([&] { Lies(Fixture(datei), TImportQuellformat::Word, o); }),
                  QStringLiteral("Das Word-Dokument enthält nur 2 Tabellen, nicht Tabelle 3."));
    }
    // A cell spanning columns keeps the columns in line; a table in a cell is that cell's text.
    const QByteArray docx = Fixture("word.docx");
    EXPECT_EQ(Refusal([&] { Lies(docx.left(docx.size() / 2), TImportQuellformat::Word); }),
              QStringLiteral("Die Datei ist kein lesbares Word-Dokument (.docx)."));
    const QByteArray doc = Fixture("word.doc");
    EXPECT_EQ(Refusal([&] { Lies(doc.left(1024), TImportQuellformat::Word); }), QStringLiteral("Die Datei ist kein lesbares Word-Dokument (.doc)."));
    EXPECT_EQ(Refusal([&] { Lies("Nur ein Text.", TImportQuellformat::Word); }), QStringLiteral("Die Datei ist kein Word-Dokument (.doc, .docx)."));
}

// ---- ODBC ----

// The test's own ODBC configuration (never the machine's files): Debian's SQLite and PostgreSQL drivers and
// the data source "Lager" on an SQLite file the tests write. One folder for the whole run: the driver manager
// keeps what it read of its configuration files.
const QString& OdbcOrdner() {
    static const QString ordner = [] {
        const QString o = QDir::temp().filePath(QStringLiteral("rv_odbc_test_%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(o);
        SchreibeDatei(o + QStringLiteral("/odbcinst.ini"),
                      "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n\n"
                      "[PostgreSQL Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n");
        SchreibeDatei(o + QStringLiteral("/odbc.ini"), "[Lager]\nDriver=SQLite3\nDatabase=" + o.toUtf8() + "/quelle.db\n");
        qputenv("ODBCSYSINI", o.toUtf8());
        qputenv("ODBCINI", (o + QStringLiteral("/odbc.ini")).toUtf8());
        return o;
    }();
    return ordner;
}
// The SQLite file of the data source "Lager", new for each test.
QString OdbcDaten() {
    const QString d = OdbcOrdner() + QStringLiteral("/quelle.db");
    QFile::remove(d);
    return d;
}

class TOdbcKonfiguration {
public:
    ~TOdbcKonfiguration() { QFile::remove(OdbcOrdner() + QStringLiteral("/quelle.db")); }
};

// A data source of the test's own configuration.
class OdbcQuelle : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        daten = OdbcDaten();
        konfiguration = std::make_unique<TOdbcKonfiguration>();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("odbc_fixture"));
            db.setDatabaseName(daten);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("create table \"Artikel liste\" (Artikel varchar(15), Name_AR varchar(50), Preis1 numeric(10,2), "
                                              "Lagerbestand double, HilfString1 varchar(100), HilfDouble1 integer, Anlagedatum timestamp)")));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into \"Artikel liste\" values ('A100', 'Schraube M8', 1.5, 10, 'Eisenwaren', 5, '2024-03-01 00:00:00'), "
                                              "('A101', 'Mutter M8', 0.2, 0, 'Eisenwaren', 0, null), "
                                              "('A102', 'Dübel 8 mm', 1234.5, 3, null, 2, '2024-03-15 10:30:00')")));
            ASSERT_TRUE(q.exec(QStringLiteral("create table Kunden (Name_KU varchar(50), Strasse_Hnr varchar(50), PLZ varchar(10), Ort varchar(50), "
                                              "Rabatt double)")));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into Kunden values ('Bäckerei Größl', 'Hauptstraße 5', '8010', 'Graz', 2.5), "
                                              "('Café Süß & Co', 'Am Ölberg 1', '1010', 'Wien', 0)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("odbc_fixture"));
    }
    void TearDown() override {
        konfiguration.reset();
        RvTest::TearDown();
    }
    QString daten;
    std::unique_ptr<TOdbcKonfiguration> konfiguration;
};

TEST_F(OdbcQuelle, ADataSourceByNameOrConnectionTextListsItsTablesAndGivesTheTextFilesValues) {
    const TGelesen text = Lies(Fixture("artikel.csv"), TImportQuellformat::Csv);
    QList<QVariantMap> erwartet;
    for (const TImportQuellzeile& z : text.Zeilen)
        erwartet << ImportWerte(z, NachNamen(text.Spalten), Artikeltypen());
    for (const QString& quelle : QStringList{QStringLiteral("Lager"), QStringLiteral("DRIVER={SQLite3};Database=") + daten}) {
        SCOPED_TRACE(quelle.toStdString());
        const TOdbcQuelle q{quelle, {}};
        EXPECT_EQ(OdbcTabellen(q), (QStringList{"Artikel liste", "Kunden"}));
        TGelesen g;
        LiesOdbcImport(q, QStringLiteral("Artikel liste"), [&](const QStringList& s) { g.Spalten = s; }, [&](const TImportQuellzeile& z) { g.Zeilen << z; });
        EXPECT_EQ(g.Spalten, text.Spalten);
        QList<QVariantMap> werte;
        for (const TImportQuellzeile& z : g.Zeilen)
            werte << ImportWerte(z, NachNamen(g.Spalten), Artikeltypen());
        EXPECT_EQ(werte, erwartet);
    }
    // A name the source does not list never reaches a statement.
    EXPECT_EQ(Refusal([&] { LiesOdbcImport(TOdbcQuelle{QStringLiteral("Lager"), {}}, QStringLiteral("Kunden; drop table Kunden"), {}, {}); }),
              QStringLiteral("Die ODBC-Datenquelle enthält keine Tabelle „Kunden; drop table Kunden“."));
    EXPECT_EQ(OdbcTabellen(TOdbcQuelle{QStringLiteral("Lager"), {}}).size(), 2);
}

TEST_F(OdbcQuelle, TheConnectionTextCarriesNoOptionsOfTheUserAndThePasswordIsASecret) {
    EXPECT_EQ(OdbcVerbindungstext({QStringLiteral("Lager"), QStringLiteral("ge;heim}x")}), QStringLiteral("Lager;PWD={ge;heim}}x}"));
    EXPECT_EQ(OdbcVerbindungstext({QStringLiteral("DSN=Lager;UID=anna;"), {}}), QStringLiteral("Lager;UID=anna"));
    EXPECT_EQ(Refusal([] { OdbcVerbindungstext({QStringLiteral("Lager]"), {}}); }),
              QStringLiteral("Der Name der ODBC-Datenquelle darf die Zeichen ; { } [ ] = nicht enthalten."));
    EXPECT_TRUE(Refusal([] { OdbcTabellen({QStringLiteral("GibtEsNicht"), {}}); }).startsWith(QStringLiteral("Die ODBC-Datenquelle kann nicht geöffnet werden: ")));
    // PostgreSQL's driver against the loopback server, with a wrong password: the refusal does not show it.
    const QByteArray pg = qgetenv("RV_TEST_PG");
    if (pg.isEmpty())
        GTEST_SKIP() << "RV_TEST_PG not set";
    QString verbindung = QStringLiteral("DRIVER={PostgreSQL Unicode}");
    for (const QString& teil : QString::fromUtf8(pg).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = teil.section(QLatin1Char('='), 0, 0);
        const QString wert = teil.section(QLatin1Char('='), 1);
        if (name == QLatin1String("host"))
            verbindung += QStringLiteral(";SERVER=") + wert;
        else if (name == QLatin1String("port"))
            verbindung += QStringLiteral(";PORT=") + wert;
        else if (name == QLatin1String("dbname"))
            verbindung += QStringLiteral(";DATABASE=") + wert;
        else if (name == QLatin1String("user"))
            verbindung += QStringLiteral(";UID=") + wert;
    }
    const QString m = Refusal([&] { OdbcTabellen({verbindung, QStringLiteral("Falsch-Passwort-4711")}); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Die ODBC-Datenquelle kann nicht geöffnet werden: "))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("Falsch-Passwort-4711"))) << m.toStdString();
    const QString zweite = Refusal([&] { OdbcTabellen({verbindung + QStringLiteral(";PWD={Noch-ein-Kennwort}"), {}}); });
    EXPECT_FALSE(RedactSecrets(QStringLiteral("x Noch-ein-Kennwort y")).contains(QStringLiteral("Noch-ein-Kennwort")));
    EXPECT_FALSE(zweite.contains(QStringLiteral("Noch-ein-Kennwort")));
}

// ---- Into the masters, on every database ----

class ImportDatenbankquellen : public ImportDbTest {
protected:
    void SetUp() override {
        ImportDbTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Name_KU", "Vorlage"}, {"Kundengruppe", 3}, {"Land", 40}});
        odbc = OdbcDaten();
        konfiguration = std::make_unique<TOdbcKonfiguration>();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("odbc_fixture"));
        db.setDatabaseName(odbc);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table Kunden (Name_KU varchar(50), Strasse_Hnr varchar(50), PLZ varchar(10), Ort varchar(50), Rabatt double)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into Kunden values ('Bäckerei Größl', 'Hauptstraße 5', '8010', 'Graz', 2.5), "
                                          "('Café Süß & Co', 'Am Ölberg 1', '1010', 'Wien', 0)")));
        ASSERT_TRUE(q.exec(QStringLiteral("create table Artikel (Artikel varchar(15), Name_AR varchar(50), Preis1 double, Anlagedatum timestamp)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into Artikel values ('A101', 'Mutter M8', 0.2, null), ('A102', 'Dübel 8 mm', 1234.5, '2024-03-15 10:30:00')")));
        db.close();
    }
    void TearDown() override {
        QSqlDatabase::removeDatabase(QStringLiteral("odbc_fixture"));
        konfiguration.reset();
        ImportDbTest::TearDown();
    }
    QVariant Wert(const QString& tabelle, const QString& schluessel, const QString& wert, const QString& spalte) {
        TQuery q(Db(), QStringLiteral("select * from ") + tabelle + QStringLiteral(" where ") + schluessel + QStringLiteral(" = :p"));
        q.Param(QStringLiteral("p"), wert).Open();
        return q.IsEmpty() ? QVariant() : q.Field(spalte);
    }
    struct Quelle {
        const char* name;
        TImportQuellformat format;
        QString datei;
        QString tabelleName;
        int tabelle;
    };
    QList<Quelle> Quellen(bool kunden) {
        const QString mdb = home->file(QStringLiteral("daten.mdb"));
        SchreibeDatei(mdb, AccessFixture());
        const QString doc = home->file(QStringLiteral("word.doc"));
        SchreibeDatei(doc, Fixture("word.doc"));
        const QString docx = home->file(QStringLiteral("word.docx"));
        SchreibeDatei(docx, Fixture("word.docx"));
        const QString tabelle = kunden ? QStringLiteral("Kunden") : QStringLiteral("Artikel");
        return {{"Access", TImportQuellformat::Access, mdb, tabelle, 1},
                {"Word .doc", TImportQuellformat::Word, doc, {}, kunden ? 2 : 1},
                {"Word .docx", TImportQuellformat::Word, docx, {}, kunden ? 2 : 1},
                {"ODBC", TImportQuellformat::Odbc, QStringLiteral("DRIVER={SQLite3};Database=") + odbc, tabelle, 1}};
    }
    TImportassistentAuftrag Auftrag(const Quelle& q, bool kunden, const QStringList& nur) {
        TImportassistentAuftrag a = ImportassistentAusSession(kunden);
        a.Datei = q.datei;
        a.Format = q.format;
        a.Optionen.TabellenName = q.tabelleName;
        a.Optionen.Tabelle = q.tabelle;
        a.Vorlageartikel = QStringLiteral("VORLAGE");
        a.Zuordnung = NachNamen(ImportassistentQuellSpalten(a), nur);
        return a;
    }
    std::unique_ptr<TOdbcKonfiguration> konfiguration;
    QString odbc;
};

TEST_P(ImportDatenbankquellen, ArticlesAndCustomersOfEverySourceArriveWithTheirValues) {
    for (const Quelle& q : Quellen(false)) {
        SCOPED_TRACE(q.name);
        TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel <> 'VORLAGE'")).ExecSQL();
        // An article of the source that exists already is not written over.
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "A101"}, {"Name_AR", "Alt"}, {"Artikelgruppe", 7}});
        const TImportassistentErgebnis e = ArtikelimportAssistent(Auftrag(q, false, {"Artikel", "Name_AR", "Preis1", "Anlagedatum"}), Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(e.Vorhanden, 1);
        EXPECT_EQ(Wert("Artikelstamm", "Artikel", "A101", "Name_AR").toString(), QStringLiteral("Alt"));
        EXPECT_EQ(Wert("Artikelstamm", "Artikel", "A102", "Name_AR").toString(), QStringLiteral("Dübel 8 mm"));
        EXPECT_DOUBLE_EQ(Wert("Artikelstamm", "Artikel", "A102", "Preis1").toDouble(), 1234.5);
        EXPECT_EQ(DateTimeFromVariant(Wert("Artikelstamm", "Artikel", "A102", "Anlagedatum")), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        EXPECT_EQ(Wert("Artikelstamm", "Artikel", "A102", "BenutzerSession").toString(), QStringLiteral("SITZUNG42"));
    }
    int kunde = 0;
    for (const Quelle& q : Quellen(true)) {
        SCOPED_TRACE(q.name);
        const TImportassistentErgebnis e = KundenimportAssistent(Auftrag(q, true, {"Name_KU", "Strasse_Hnr", "PLZ", "Ort", "Rabatt"}), Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(e.Angefuegt, 2);
        const QString erster = QString::number(++kunde);
        const QString zweiter = QString::number(++kunde);
        EXPECT_EQ(Wert("Kundenstamm", "Kunde", erster, "Name_KU").toString(), QStringLiteral("Bäckerei Größl"));
        EXPECT_EQ(Wert("Kundenstamm", "Kunde", erster, "Strasse_Hnr").toString(), QStringLiteral("Hauptstraße 5"));
        EXPECT_DOUBLE_EQ(Wert("Kundenstamm", "Kunde", erster, "Rabatt").toDouble(), 2.5);
        EXPECT_EQ(Wert("Kundenstamm", "Kunde", zweiter, "Ort").toString(), QStringLiteral("Wien"));
        EXPECT_EQ(Wert("Kundenstamm", "Kunde", zweiter, "Rechnungsempfaenger").toInt(), kunde);
        EXPECT_EQ(Wert("Kundenstamm", "Kunde", zweiter, "Kundengruppe").toInt(), 3);
    }
}

// A damaged source imports nothing and says why.
TEST_P(ImportDatenbankquellen, ADamagedSourceImportsNothing) {
    const QString mdb = home->file(QStringLiteral("kaputt.mdb"));
    SchreibeDatei(mdb, AccessFixture().left(3 * 4096));
    const QString docx = home->file(QStringLiteral("kaputt.docx"));
    SchreibeDatei(docx, Fixture("word.docx").left(2000));
    const Quelle faelle[] = {{"Access", TImportQuellformat::Access, mdb, QStringLiteral("Kunden"), 1},
                             {"Word", TImportQuellformat::Word, docx, {}, 2},
                             {"ODBC", TImportQuellformat::Odbc, QStringLiteral("DRIVER={SQLite3};Database=") + odbc, QStringLiteral("Lieferanten"), 1}};
    for (const Quelle& q : faelle) {
        SCOPED_TRACE(q.name);
        TImportassistentAuftrag a = ImportassistentAusSession(true);
        a.Datei = q.datei;
        a.Format = q.format;
        a.Optionen.TabellenName = q.tabelleName;
        a.Optionen.Tabelle = q.tabelle;
        a.Zuordnung = {{"Name_KU", 0}};
        const TImportassistentErgebnis e = KundenimportAssistent(a, Db());
        EXPECT_FALSE(e.Ausgefuehrt);
        ASSERT_FALSE(e.Fehler.isEmpty());
        EXPECT_FALSE(e.Fehler.first().isEmpty());
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Kundenstamm")), 1);
    }
}

// The form: the Access file's tables to pick from, the chosen one's columns mapped by their names.
TEST_P(ImportDatenbankquellen, TheFormListsTheTablesOfAnAccessFileAndImportsTheOneChosen) {
    RegisterExchangeInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelimport")));
    ASSERT_TRUE(frm_artikelimport);
    Tfrm_artikelimport& f = *frm_artikelimport;
    const QString d = home->file(QStringLiteral("Lager 2024.mdb"));
    SchreibeDatei(d, AccessFixture());
    f.ed_datei->setText(d);
    f.cb_format->setCurrentIndex(int(TImportQuellformat::Access));
    EXPECT_TRUE(f.cb_tabelle->isEnabled());
    EXPECT_FALSE(f.ed_kennwort->isEnabled());
    f.btn_spaltenClick();
    ASSERT_EQ(f.cb_tabelle->count(), 2);
    EXPECT_EQ(f.cb_tabelle->currentText(), QStringLiteral("Artikel"));
    ASSERT_EQ(f.gr_zuordnung->rowCount(), 7);
    EXPECT_EQ(qobject_cast<QComboBox*>(f.gr_zuordnung->cellWidget(2, 1))->currentText(), QStringLiteral("Preis1"));
    f.ed_artikel->setText(QStringLiteral("VORLAGE"));
    f.btn_calculateClick();
    EXPECT_EQ(f.me_errors->count(), 0);
    EXPECT_EQ(f.gr_kunden->rowCount(), 3);
    EXPECT_DOUBLE_EQ(Wert("Artikelstamm", "Artikel", "A100", "Lagerbestand").toDouble(), 15);  // 10 and HilfDouble1 5
    // The other table: its own columns.
    f.cb_tabelle->setCurrentIndex(1);
    Q_EMIT f.cb_tabelle->activated(1);
    EXPECT_EQ(f.gr_zuordnung->rowCount(), 6);
    f.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ImportDatenbankquellen, AllDialects(), DialectParamName);

}  // namespace

#include "ziele/korpus_test.h"

TEST(ImportDatenbankenFuzzKorpus, AccessFilesAndWordDocumentsAreReadOrRefusedWithTheirMessage) {
    SpieleKorpusAb(kFuzzImportAccess);
    SpieleKorpusAb(kFuzzImportWord);
}

#include "core/clock.h"
#include "core/data/einstellungen.h"
#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

QStringList ColumnsOf(QSqlDatabase& db, const QString& table) {
    TQuery q(db, QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
    q.Open();
    QStringList out;
    const QSqlRecord r = q.Raw().record();
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

QStringList Lower(QStringList l) {
    for (QString& s : l)
        s = s.toLower();
    return l;
}

void Exec(QSqlDatabase& db, const QString& sql) { TQuery(db, sql).ExecSQL(); }

int Count(QSqlDatabase& db, const QString& sql) {
    TQuery q(db, sql);
    q.Open();
    return q.AsInteger(QStringLiteral("n"));
}

// The tables an older installation has before any column addition: every column the additions bring is
// missing. Each receipt table holds one row so that the memo defaults can be seen on existing rows.
void CreateOldDatabase(QSqlDatabase& db) {
    Exec(db, QStringLiteral("create table Barverkaeufe (ID_Barverkaufspositionen integer)"));
    Exec(db, QStringLiteral("create table BarverkaeufeGastro (ID_Barverkaufspositionen integer)"));
    Exec(db, QStringLiteral("create table Artikelstamm (Artikel varchar(15))"));
    Exec(db, QStringLiteral("create table Artikelgruppen (Artikelgruppe integer)"));
    Exec(db, QStringLiteral("create table Artikelpositionen (ID_Artikelpositionen integer)"));
    Exec(db, QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen) values (9)"));
    Exec(db, QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen) values (7)"));
    Exec(db, QStringLiteral("insert into BarverkaeufeGastro (ID_Barverkaufspositionen) values (8)"));
    Exec(db, QStringLiteral("create table GastroObjekte (Tischnummer integer)"));
    Exec(db, QStringLiteral("create table Angestellte (ID_Ang integer)"));
    Exec(db, QStringLiteral("create table DruckAuftraege (ID integer)"));
}

} // namespace

class SchemaTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(SchemaTest, NewDatabasesHaveEveryTableWithEveryColumnInOrder) {
    TTestDatabase haupt(GetParam());
    RV_REQUIRE_DB(haupt);
    TTestDatabase lokal(GetParam());
    RV_REQUIRE_DB(lokal);

    const struct {
        TTestDatabase* db;
        TDatenbankTeil teil;
    } cases[] = {{&haupt, TDatenbankTeil::Haupt}, {&lokal, TDatenbankTeil::Lokal}};
    for (const auto& c : cases) {
        QSqlDatabase& db = c.db->Db();
        EXPECT_EQ(MissingTables(db, c.teil), SchemaTables(c.teil));
        CreateSchema(db, c.teil);
        EXPECT_TRUE(MissingTables(db, c.teil).isEmpty());
        for (const QString& table : SchemaTables(c.teil)) {
            SCOPED_TRACE(table.toStdString());
            // PostgreSQL reports the folded names; the program reads fields without regard to case.
            EXPECT_EQ(Lower(ColumnsOf(db, table)), Lower(SchemaColumns(table, c.teil)));
        }
        // A second run finds nothing to do and leaves the tables alone.
        EXPECT_NO_THROW(CreateSchema(db, c.teil));
    }
    // Only the local scratch tables live in the local database, with their own Artikelpositionen.
    EXPECT_EQ(SchemaTables(TDatenbankTeil::Lokal),
              (QStringList{QStringLiteral("Artikelpositionen"), QStringLiteral("ArtikelpositionMerken"),
                           QStringLiteral("ElPayDrucktext")}));
    EXPECT_TRUE(SchemaColumns(QStringLiteral("Artikelpositionen"), TDatenbankTeil::Lokal).contains(QStringLiteral("Gesamt")));
    EXPECT_FALSE(SchemaColumns(QStringLiteral("Artikelpositionen")).contains(QStringLiteral("Gesamt")) &&
                 SchemaColumns(QStringLiteral("Artikelpositionen")).contains(QStringLiteral("ID_Artikelposition")));
    EXPECT_TRUE(SchemaColumns(QStringLiteral("Artikelpositionen")).contains(QStringLiteral("Rechnung_nr")));
}

TEST_P(SchemaTest, NewMainDatabaseCarriesTheVersionStampAndTheAdministrator) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
    InitializeNewDatabase(db);  // again: nothing doubles

    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Einstellungen")), 1);
    TQuery e(db, QStringLiteral("select * from Einstellungen"));
    e.Open();
    EXPECT_EQ(e.AsString(QStringLiteral("WebShopServerName")), QStringLiteral("01.09.2023"));
    EXPECT_EQ(e.AsInteger(QStringLiteral("RKSVS")), 0);
    EXPECT_EQ(e.AsInteger(QStringLiteral("ArtikelPreisart")), 0);

    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Rechte")), 1);
    TQuery r(db, QStringLiteral("select * from Rechte where Type = 'Administrator'"));
    r.Open();
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.AsString(QStringLiteral("Benutzer")), QStringLiteral("Administrator"));
    EXPECT_EQ(r.AsInteger(QStringLiteral("Login")), 0);
    EXPECT_FALSE(r.IsNull(QStringLiteral("Passwort")));
    EXPECT_EQ(r.AsString(QStringLiteral("Passwort")), QString());
    int rights = 0;
    for (const QString& c : SchemaColumns(QStringLiteral("Rechte"))) {
        if (c == QLatin1String("Benutzer") || c == QLatin1String("Passwort") || c == QLatin1String("Type") ||
            c == QLatin1String("Login"))
            continue;
        EXPECT_EQ(r.AsInteger(c), 1) << c.toStdString();
        ++rights;
    }
    EXPECT_EQ(rights, 33);

    // The rows the first-run set-up edits, and one number series per kind for firm 1.
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Artikelgruppen where Artikelgruppe = 1 and Name_AG = 'Allgemein'")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Firmenstamm where Firma = 1")), 1);
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Laender")), 1);
    // the one row of the restaurant's change stamps, without which no kitchen monitor reloads
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Aenderungen")), 1);
    TQuery m(db, QStringLiteral("select * from MWST"));
    m.Open();
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MWST_A")), 19.0);
    EXPECT_EQ(m.AsDate(QStringLiteral("GueltigAb")), QDate(2000, 1, 1));
    for (const QString& s : {QStringLiteral("LieferscheinNummern"), QStringLiteral("AuftragsNummern"),
                             QStringLiteral("BarverkaufNummernGastro"), QStringLiteral("BestellNummern")}) {
        EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from ") + s + QStringLiteral(" where Firma = 1 and Periode = 20260309")), 1)
            << s.toStdString();
    }
}

TEST_P(SchemaTest, NewRowsTakeTheStatedDefaults) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    Exec(db, QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen) values (1)"));
    Exec(db, QStringLiteral("insert into Angebotspositionen (ID_Artikelpositionen) values (1)"));
    Exec(db, QStringLiteral("insert into Artikelstamm (Artikel) values ('A1')"));

    TQuery b(db, QStringLiteral("select * from Barverkaeufe"));
    b.Open();
    EXPECT_EQ(b.AsString(QStringLiteral("JWSString")), QStringLiteral("A"));
    EXPECT_EQ(b.AsInteger(QStringLiteral("KartenBelegNr")), -1);
    EXPECT_EQ(b.AsString(QStringLiteral("Hinweis")), QString());
    EXPECT_FALSE(b.IsNull(QStringLiteral("Hinweis")));

    TQuery a(db, QStringLiteral("select * from Angebotspositionen"));
    a.Open();
    EXPECT_EQ(a.AsString(QStringLiteral("BenutzerSession")), QStringLiteral("NOSESSION"));
    EXPECT_EQ(a.AsInteger(QStringLiteral("Status")), 0);
    EXPECT_DOUBLE_EQ(a.AsFloat(QStringLiteral("Menge")), 0.0);
    EXPECT_EQ(a.AsDate(QStringLiteral("Angebotsdatum")), QDate::currentDate());
    const QDateTime erfasst = a.AsDateTime(QStringLiteral("Erfassungzeit"));
    EXPECT_GE(erfasst, before);
    EXPECT_LE(erfasst, QDateTime::currentDateTime().addSecs(2));
    if (GetParam() == TSqlDialect::SQLite) {
        // The database's own default writes the one canonical text form, so it sorts with bound values.
        TQuery raw(db, QStringLiteral("select Erfassungzeit as z from Angebotspositionen"));
        raw.Open();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                        .match(raw.Field(QStringLiteral("z")).toString())
                        .hasMatch())
            << raw.Field(QStringLiteral("z")).toString().toStdString();
        EXPECT_EQ(raw.Field(QStringLiteral("z")).toString().left(16), SqliteDateTimeText(erfasst).left(16));
    }

    // Print jobs are numbered by the database, in the order they arrive.
    Exec(db, QStringLiteral("insert into DruckAuftraege (DruckFormular) values (1)"));
    Exec(db, QStringLiteral("insert into DruckAuftraege (DruckFormular) values (2)"));
    TQuery j(db, QStringLiteral("select ID, DruckFormular from DruckAuftraege order by ID"));
    j.Open();
    const int first = j.AsInteger(QStringLiteral("ID"));
    EXPECT_EQ(j.AsInteger(QStringLiteral("DruckFormular")), 1);
    j.Next();
    EXPECT_GT(j.AsInteger(QStringLiteral("ID")), first);
    EXPECT_EQ(j.AsInteger(QStringLiteral("DruckFormular")), 2);

    TQuery s(db, QStringLiteral("select * from Artikelstamm"));
    s.Open();
    EXPECT_EQ(s.AsInteger(QStringLiteral("ButtonFarbe")), 12632256);
    EXPECT_EQ(s.AsInteger(QStringLiteral("ReihenfolgeInGruppe")), -1);
    EXPECT_EQ(s.AsInteger(QStringLiteral("Aktiv")), 1);
    EXPECT_EQ(s.AsInteger(QStringLiteral("Exportiert")), 0);
    EXPECT_DOUBLE_EQ(s.AsFloat(QStringLiteral("UmrechnungAEHinWEH")), 1.0);
}

TEST_P(SchemaTest, KeysRefuseDuplicates) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    const struct {
        const char* first;
        const char* duplicate;
        const char* distinct;
    } cases[] = {
        {"insert into Rechte (Benutzer, Type) values ('Anna', 'Benutzer')",
         "insert into Rechte (Benutzer, Type) values ('Anna', 'Benutzer')",
         "insert into Rechte (Benutzer, Type) values ('Berta', 'Benutzer')"},
        {"insert into RechnungsNummern (Firma, Periode, Letzte_RE_Nummer) values (1, 20260101, 0)",
         "insert into RechnungsNummern (Firma, Periode, Letzte_RE_Nummer) values (1, 20260101, 5)",
         "insert into RechnungsNummern (Firma, Periode, Letzte_RE_Nummer) values (2, 20260101, 0)"},
        {"insert into Barverkaeufe (ID_Barverkaufspositionen) values (10)",
         "insert into Barverkaeufe (ID_Barverkaufspositionen) values (10)",
         "insert into Barverkaeufe (ID_Barverkaufspositionen) values (11)"},
        {"insert into Kundenstamm (Firma, Kunde) values (1, 0)", "insert into Kundenstamm (Firma, Kunde) values (1, 0)",
         "insert into Kundenstamm (Firma, Kunde) values (2, 0)"},
        // a restaurant line number exists once per table
        {"insert into GastroPositionen (Tischnummer, Position_X) values (12, 1)",
         "insert into GastroPositionen (Tischnummer, Position_X) values (12, 1)",
         "insert into GastroPositionen (Tischnummer, Position_X) values (13, 1)"},
        // a till's fiscal identity is kept once per kind of till and till number
        {"insert into Kassenidentitaeten (Kassenart, Kassa, TseClientID) values ('S', 2, 'KASSE2')",
         "insert into Kassenidentitaeten (Kassenart, Kassa, TseClientID) values ('S', 2, 'KASSE9')",
         "insert into Kassenidentitaeten (Kassenart, Kassa, TseClientID) values ('G', 2, 'KASSE2')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Exec(db, QString::fromLatin1(c.first));
        // every database's refusal is known as a doubled key, whatever its own words
        EXPECT_THROW(Exec(db, QString::fromLatin1(c.duplicate)), EDoppelterSchluessel);
        EXPECT_NO_THROW(Exec(db, QString::fromLatin1(c.distinct)));
    }
    // The archive of receipts has the same columns in the same order, so whole rows move with "select *".
    Exec(db, QStringLiteral("insert into BarverkaeufeShopVerschieben select * from Barverkaeufe"));
    Exec(db, QStringLiteral("insert into Barverkaeufe select * from BarverkaeufeShopVerschieben where ID_Barverkaufspositionen = 99"));
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from BarverkaeufeShopVerschieben")), 2);
}

// An older database gets the keys a newer program declares; one its rows already break is reported with
// the doubled values instead of stopping the connect, and comes once they are cleaned up.
TEST_P(SchemaTest, AnOlderDatabaseGetsItsUniqueKeysUnlessItsRowsBreakThem) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    EXPECT_TRUE(AddMissingIndexes(db).isEmpty());  // a new database has them all
    Exec(db, GetParam() == TSqlDialect::MySQL ? QStringLiteral("drop index ix_Seriennummern_2 on Seriennummern")
                                              : QStringLiteral("drop index ix_Seriennummern_2"));
    for (const char* nr : {"SN-1", "SN-1", "SN-1", "SN-2"})
        Exec(db, QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('A1', '%1')").arg(QLatin1String(nr)));
    Exec(db, QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('B2', 'SN-2')"));

    const QList<TSchluesselBericht> berichte = AddMissingIndexes(db);
    ASSERT_EQ(berichte.size(), 1);
    EXPECT_EQ(berichte[0].table, QStringLiteral("Seriennummern"));
    EXPECT_EQ(berichte[0].columns, (QStringList{QStringLiteral("Artikel"), QStringLiteral("Seriennummer")}));
    EXPECT_EQ(berichte[0].doppelt, QStringList{QStringLiteral("A1 / SN-1 (3-mal)")});
    EXPECT_TRUE(berichte[0].Meldung().contains(QStringLiteral("A1 / SN-1 (3-mal)"))) << berichte[0].Meldung().toStdString();
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Seriennummern")), 5);  // nothing was removed

    Exec(db, QStringLiteral("delete from Seriennummern where Seriennummer = 'SN-1'"));
    Exec(db, QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('A1', 'SN-1')"));
    EXPECT_TRUE(AddMissingIndexes(db).isEmpty());
    EXPECT_THROW(Exec(db, QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('A1', 'SN-2')")),
                 EDoppelterSchluessel);
    EXPECT_NO_THROW(Exec(db, QStringLiteral("insert into Seriennummern (Artikel, Seriennummer) values ('C3', 'SN-2')")));
    EXPECT_TRUE(AddMissingIndexes(db).isEmpty());
}

// An index an older program declared over fewer columns is made anew with the schema's columns; a unique key
// is never rebuilt, and an index as declared is left alone.
TEST_P(SchemaTest, AnOlderDatabaseGetsItsIndexesWithTheColumnsTheSchemaDeclares) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    const auto spalten = [&db](const char* index) {
        QStringList out;
        for (const QString& s : ExistingIndexColumns(db).value(QString::fromLatin1(index).toLower()))
            out << s.toLower();
        return out;
    };
    const QStringList lieferschein{"firma", "periode_ls", "lieferschein_nr", "lieferdatum"};
    ASSERT_EQ(spalten("ix_Artikelpositionen_1"), lieferschein);
    const bool mysql = GetParam() == TSqlDialect::MySQL;
    Exec(db, mysql ? QStringLiteral("drop index ix_Artikelpositionen_1 on Artikelpositionen") : QStringLiteral("drop index ix_Artikelpositionen_1"));
    Exec(db, QStringLiteral("create index ix_Artikelpositionen_1 on Artikelpositionen (Firma, Periode_ls, Lieferschein_nr)"));
    Exec(db, QStringLiteral("insert into Artikelpositionen (ID_Artikelpositionen, Firma, Periode_ls, Lieferschein_nr) values (1, 1, 2024, 7)"));
    EXPECT_TRUE(AddMissingIndexes(db).isEmpty());
    EXPECT_EQ(spalten("ix_Artikelpositionen_1"), lieferschein);
    EXPECT_EQ(spalten("ix_Seriennummern_2"), (QStringList{"artikel", "seriennummer"}));
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Artikelpositionen where Lieferschein_nr = 7")), 1);
    // A second connect finds nothing to do.
    EXPECT_TRUE(AddMissingIndexes(db).isEmpty());
    EXPECT_EQ(spalten("ix_Artikelpositionen_1"), lieferschein);
}

// The TSE records of an older database were keyed by client and transaction only, so a second TSE's
// transaction 1 under the same client could not be stored beside the first one's: the connect adds the TSE's
// serial to the rows and to the key, and the rows stored before stay as they were.
TEST_P(SchemaTest, AnOlderDatabasesTseRecordsAreKeyedByTheTseSerialAsWell) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    const bool mysql = GetParam() == TSqlDialect::MySQL;
    for (const char* tabelle : {"TseBestellungen", "TseBelegabbrueche"}) {
        SCOPED_TRACE(tabelle);
        const QString name = QString::fromLatin1(tabelle);
        Exec(db, QStringLiteral("create table %1 (ID integer primary key, Firma integer, ClientID varchar(100), Transaktion bigint, "
                                "Erfassung %2, JWSString %3)")
                     .arg(name, mysql ? QStringLiteral("datetime") : QStringLiteral("timestamp"), mysql ? QStringLiteral("text") : QStringLiteral("text")));
        Exec(db, QStringLiteral("create unique index ix_%1_1 on %1 (ClientID, Transaktion)").arg(name));
        Exec(db, QStringLiteral("insert into %1 (ID, Firma, ClientID, Transaktion, JWSString) values (1, 1, 'KASSE1', 1, 'alt')").arg(name));
    }
    AddMissingColumns(db);
    for (const TSchluesselBericht& b : AddMissingIndexes(db))
        ADD_FAILURE() << b.Meldung().toStdString();
    for (const char* tabelle : {"TseBestellungen", "TseBelegabbrueche"}) {
        SCOPED_TRACE(tabelle);
        const QString name = QString::fromLatin1(tabelle);
        QStringList spalten;
        for (const QString& s : ExistingIndexColumns(db).value(QStringLiteral("ix_%1_1").arg(name).toLower()))
            spalten << s.toLower();
        EXPECT_EQ(spalten, (QStringList{"clientid", "transaktion", "tseseriennummer"}));
        EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from %1 where JWSString = 'alt' and TseSeriennummer is null").arg(name)), 1);
        // the second TSE's transaction 1 of the same client stands beside the first one's, once
        Exec(db, QStringLiteral("insert into %1 (ID, Firma, ClientID, Transaktion, TseSeriennummer) values (2, 1, 'KASSE1', 1, 'B2')").arg(name));
        EXPECT_THROW(Exec(db, QStringLiteral("insert into %1 (ID, Firma, ClientID, Transaktion, TseSeriennummer) values (3, 1, 'KASSE1', 1, "
                                             "'B2')")
                                  .arg(name)),
                     EDoppelterSchluessel);
    }
    EXPECT_TRUE(AddMissingIndexes(db).isEmpty());
}

TEST_P(SchemaTest, MappedTypesKeepTheValuesTheProgramStores) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    const TSqlDialect d = GetParam();
    Exec(db, QStringLiteral("create table Typen (t %1, m %2, l %3, s %4, f %5, z %6, b %7, g %8)")
                 .arg(MapAccessType(QStringLiteral("Text(50)"), d), MapAccessType(QStringLiteral("Memo"), d),
                      MapAccessType(QStringLiteral("Long"), d), MapAccessType(QStringLiteral("smallInt"), d),
                      MapAccessType(QStringLiteral("Double"), d), MapAccessType(QStringLiteral("Date/Time"), d),
                      MapAccessType(QStringLiteral("BigInt"), d), MapAccessType(QStringLiteral("Yes/No"), d)));
    const QString text50 = QString(48, QLatin1Char('x')) + QStringLiteral("€ä");
    const QString memo = QString(100000, QLatin1Char('m'));
    const QDateTime when(QDate(2026, 2, 28), QTime(23, 59, 58, 123));
    TQuery ins(db, QStringLiteral("insert into Typen (t, m, l, s, f, z, b, g) values (:t, :m, :l, :s, :f, :z, :b, :g)"));
    ins.Param(QStringLiteral("t"), text50).Param(QStringLiteral("m"), memo).Param(QStringLiteral("l"), 2147483647);
    ins.Param(QStringLiteral("s"), -17).Param(QStringLiteral("f"), 0.1).Param(QStringLiteral("z"), when);
    ins.Param(QStringLiteral("b"), qint64(1) << 40).Param(QStringLiteral("g"), -1);
    ins.ExecSQL();
    TQuery q(db, QStringLiteral("select * from Typen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("t")), text50);
    EXPECT_EQ(q.AsString(QStringLiteral("m")), memo);
    EXPECT_EQ(q.AsInteger(QStringLiteral("l")), 2147483647);
    EXPECT_EQ(q.AsInteger(QStringLiteral("s")), -17);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("f")), 0.1);
    EXPECT_EQ(q.AsDateTime(QStringLiteral("z")), when);
    EXPECT_EQ(q.AsLargeInt(QStringLiteral("b")), qint64(1) << 40);
    EXPECT_EQ(q.AsInteger(QStringLiteral("g")), -1);

    EXPECT_THROW(MapAccessType(QStringLiteral("Hyperlink"), d), EDatenbankFehler);
    EXPECT_THROW(MapAccessType(QStringLiteral("Text(300)"), d), EDatenbankFehler);
}

TEST_P(SchemaTest, AddMissingColumnsBringsAnOldDatabaseUpToDate) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateOldDatabase(db);
    Exec(db, QStringLiteral("create table Einstellungen (ArtikelPreisart integer)"));
    Exec(db, QStringLiteral("insert into Einstellungen (ArtikelPreisart) values (1)"));
    Exec(db, QStringLiteral("create table KassenbuchShop (Firma integer, ID_Kassenbuch integer)"));

    QList<int> all;
    for (int i = 1; i <= 43; ++i)
        all << i;
    // The closings' moment in both receipt tables, the TSE record in the retail cash book, the markers of a
    // retail receipt line and the till of a retail cash-book row; the archives and the restaurant's cash book
    // this old file does not have, so the schema makes them whole. The stock each line of both tills took.
    // Who closed a day, in both tills' receipt rows. What each line took from its article's collective articles.
    // The restaurant till 1's KassenSichV switch and TSE client id.
    all << 44 << 46 << 48 << 52 << 54 << 58 << 59 << 61 << 63 << 64 << 67 << 68 << 71 << 73 << 81 << 82;
    EXPECT_EQ(AddMissingColumns(db), all);
    for (const char* sql : {"select KassenbuchBis from Barverkaeufe", "select KassenbuchBis from BarverkaeufeGastro",
                            "select JWSString from KassenbuchShop", "select Info from Barverkaeufe", "select Kassa from KassenbuchShop",
                            "select LagerMenge from Barverkaeufe", "select LagerMenge from BarverkaeufeGastro",
                            "select AbschlussBedienerID, AbschlussBediener from Barverkaeufe",
                            "select AbschlussBedienerID, AbschlussBediener from BarverkaeufeGastro",
                            "select SammelLagerMengen from Barverkaeufe", "select SammelLagerMengen from BarverkaeufeGastro"})
        EXPECT_NO_THROW(TQuery(db, QString::fromLatin1(sql)).Open()) << sql;
    // An older file is not yet marked as having its invoice sums complete: the upkeep looks through it once.
    TQuery e(db, QStringLiteral("select RechnungssummenErgaenzt from Einstellungen"));
    e.Open();
    EXPECT_TRUE(e.IsNull(QStringLiteral("RechnungssummenErgaenzt")));
    // Nor does it record first-run choices: an older database is asked unless an older version asked it.
    EXPECT_EQ(ReadErsteEinstellungen(db), TErsteEinstellungenStand::Aelter);

    // Memo columns read "A" in rows that existed before (the tills skip such receipts as unsigned);
    // the others are empty.
    for (const QString& table : {QStringLiteral("Barverkaeufe"), QStringLiteral("BarverkaeufeGastro")}) {
        TQuery q(db, QStringLiteral("select * from ") + table);
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        for (const QString& c : {QStringLiteral("Signaturzertifikat"), QStringLiteral("Zertifizierungsstellen"),
                                 QStringLiteral("JWSSignatur"), QStringLiteral("JWSString")})
            EXPECT_EQ(q.AsString(c), QStringLiteral("A")) << table.toStdString() << "." << c.toStdString();
        EXPECT_TRUE(q.IsNull(QStringLiteral("Umsatzzaehler")));
        EXPECT_TRUE(q.IsNull(QStringLiteral("KassenID")));
    }
    TQuery g(db, QStringLiteral("select * from BarverkaeufeGastro"));
    g.Open();
    EXPECT_EQ(g.AsString(QStringLiteral("OCRText")), QStringLiteral("A"));
    EXPECT_EQ(g.AsString(QStringLiteral("QRData")), QStringLiteral("A"));
    EXPECT_TRUE(g.IsNull(QStringLiteral("QRData3")));
    // The added text columns take their full width.
    Exec(db, QStringLiteral("update BarverkaeufeGastro set QRData3 = '%1'").arg(QString(255, QLatin1Char('q'))));
    Exec(db, QStringLiteral("update Einstellungen set KassenIDG = '%1'").arg(QString(100, QLatin1Char('k'))));
    Exec(db, QStringLiteral("update Einstellungen set ZdaIDS = '%1'").arg(QString(100, QLatin1Char('z'))));

    EXPECT_TRUE(AddMissingColumns(db).isEmpty());
}

// An older database made the RKSV turnover counter 32 bits wide: the upgrade widens it in place, the rows
// keep their counters, and a counter beyond 2^31 cents (21 million euros) is stored as it is.
TEST_P(SchemaTest, AddMissingColumnsWidensTheTurnoverCounter) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateOldDatabase(db);
    Exec(db, QStringLiteral("create table Einstellungen (ArtikelPreisart integer)"));
    Exec(db, QStringLiteral("alter table Barverkaeufe add Umsatzzaehler integer"));
    Exec(db, QStringLiteral("update Barverkaeufe set Umsatzzaehler = 2147483647"));
    AddMissingColumns(db);
    TQuery q(db, QStringLiteral("select Umsatzzaehler from Barverkaeufe"));
    q.Open();
    EXPECT_EQ(q.AsLargeInt(QStringLiteral("Umsatzzaehler")), 2147483647);
    q.Close();
    const qint64 gross = (qint64(1) << 40) + 17;
    TQuery u(db, QStringLiteral("update Barverkaeufe set Umsatzzaehler = :z"));
    u.Param(QStringLiteral("z"), gross).ExecSQL();
    TQuery g(db, QStringLiteral("select Umsatzzaehler from Barverkaeufe"));
    g.Open();
    EXPECT_EQ(g.AsLargeInt(QStringLiteral("Umsatzzaehler")), gross);
    // A new database has the wide column from the start.
    TTestDatabase neu(GetParam());
    CreateSchema(neu.Db(), TDatenbankTeil::Haupt);
    TQuery n(neu.Db(), QStringLiteral("insert into Barverkaeufe (ID_Barverkaufspositionen, Umsatzzaehler) values (1, :z)"));
    n.Param(QStringLiteral("z"), gross).ExecSQL();
    TQuery r(neu.Db(), QStringLiteral("select Umsatzzaehler from Barverkaeufe"));
    r.Open();
    EXPECT_EQ(r.AsLargeInt(QStringLiteral("Umsatzzaehler")), gross);
}

// An older database keeps an offer line's designation in 50 characters: the upgrade widens the column to the
// 255 of every other document line, keeping what is stored, so a long designation is stored whole.
TEST_P(SchemaTest, AddMissingColumnsWidensTheOfferLinesDesignation) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateOldDatabase(db);
    Exec(db, QStringLiteral("create table Einstellungen (ArtikelPreisart integer)"));
    Exec(db, QStringLiteral("create table Angebotspositionen (ID_Artikelpositionen integer, ArtikelName varchar(50))"));
    Exec(db, QStringLiteral("insert into Angebotspositionen (ID_Artikelpositionen, ArtikelName) values (1, 'Treppengeländer')"));
    AddMissingColumns(db);
    const QString lang = QString(40, QLatin1Char('x')) + QStringLiteral(" Treppengeländer ") + QString(198, QLatin1Char('y'));
    ASSERT_EQ(lang.size(), 255);
    TQuery u(db, QStringLiteral("insert into Angebotspositionen (ID_Artikelpositionen, ArtikelName) values (2, :n)"));
    u.Param(QStringLiteral("n"), lang).ExecSQL();
    TQuery q(db, QStringLiteral("select ArtikelName from Angebotspositionen order by ID_Artikelpositionen"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("ArtikelName")), QStringLiteral("Treppengeländer"));
    q.Next();
    EXPECT_EQ(q.AsString(QStringLiteral("ArtikelName")), lang);
    q.Close();
    AddMissingColumns(db);  // a second upkeep finds it wide
    // A new database has the wide column from the start.
    TTestDatabase neu(GetParam());
    CreateSchema(neu.Db(), TDatenbankTeil::Haupt);
    TQuery n(neu.Db(), QStringLiteral("insert into Angebotspositionen (ID_Artikelpositionen, ArtikelName) values (1, :n)"));
    n.Param(QStringLiteral("n"), lang).ExecSQL();
    TQuery r(neu.Db(), QStringLiteral("select ArtikelName from Angebotspositionen"));
    r.Open();
    EXPECT_EQ(r.AsString(QStringLiteral("ArtikelName")), lang);
}

// An older file whose change-stamp row is missing gets it from the upkeep after the connect, once.
TEST_P(SchemaTest, TheUpkeepGivesAnOlderFileItsOneChangeStampRow) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
    Exec(db, QStringLiteral("delete from Aenderungen"));
    RunDatenpflege(db);
    RunDatenpflege(db);
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Aenderungen")), 1);
}

// A new database carries one floor-plan object type per tile picture, so the first table can be made; an older
// file whose type table came over empty gets them from the upkeep, and a table with types of its own is left alone.
TEST_P(SchemaTest, ANewDatabaseAndAnEmptyTypeTableGetTheNineObjectTypes) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
    auto typen = [&db] {
        QStringList out;
        TQuery q(db, QStringLiteral("select ID_TypNr, Bezeichnung, Bild from GastroObjektTypen order by ID_TypNr"));
        for (q.Open(); !q.Eof(); q.Next())
            out << QStringLiteral("%1 %2 %3").arg(q.AsInteger(QStringLiteral("ID_TypNr"))).arg(q.AsString(QStringLiteral("Bezeichnung")))
                       .arg(q.AsInteger(QStringLiteral("Bild")));
        return out;
    };
    const QStringList erwartet{QStringLiteral("1 Tisch 1"),   QStringLiteral("2 Barhocker 2"), QStringLiteral("3 Zimmer 3"),
                               QStringLiteral("4 Person 4"),  QStringLiteral("5 Abfall 5"),    QStringLiteral("6 Werbung 6"),
                               QStringLiteral("7 Personal 7"), QStringLiteral("8 Billard 8"),  QStringLiteral("9 Kegeln 9")};
    EXPECT_EQ(typen(), erwartet);
    InitializeNewDatabase(db);
    EXPECT_EQ(typen(), erwartet);

    Exec(db, QStringLiteral("delete from GastroObjektTypen"));
    RunDatenpflege(db);
    RunDatenpflege(db);
    EXPECT_EQ(typen(), erwartet);

    Exec(db, QStringLiteral("delete from GastroObjektTypen"));
    Exec(db, QStringLiteral("insert into GastroObjektTypen (ID_TypNr, Bezeichnung, Bild) values (40, 'Stammtisch', 1)"));
    RunDatenpflege(db);
    EXPECT_EQ(typen(), QStringList{QStringLiteral("40 Stammtisch 1")});
}

TEST_P(SchemaTest, AddMissingColumnsRunsOnlyWhatIsMissing) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
    EXPECT_TRUE(AddMissingColumns(db).isEmpty());

    Exec(db, QStringLiteral("alter table Einstellungen drop column KassenIDG"));
    EXPECT_EQ(AddMissingColumns(db), QList<int>{26});
    EXPECT_TRUE(Lower(ColumnsOf(db, QStringLiteral("Einstellungen"))).contains(QStringLiteral("kassenidg")));
    TQuery e(db, QStringLiteral("select KassenIDG from Einstellungen"));
    e.Open();
    EXPECT_TRUE(e.IsNull(QStringLiteral("KassenIDG")));  // added without a default
    EXPECT_TRUE(AddMissingColumns(db).isEmpty());
}

// A database of an older program, whose settings row is its one till's copy, gets the table of the other
// tills' fiscal identities at connect, with its rows untouched.
TEST_P(SchemaTest, AnOlderDatabaseGetsTheTableOfTheTillsIdentitiesAndKeepsItsSettingsRow) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    InitializeNewDatabase(db);
    Exec(db, QStringLiteral("drop table Kassenidentitaeten"));
    Exec(db, QStringLiteral("update Einstellungen set KassenSichVS = 1, TseClientIDS = 'KASSE1'"));
    EXPECT_EQ(MissingTables(db, TDatenbankTeil::Haupt), QStringList{QStringLiteral("Kassenidentitaeten")});
    CreateSchema(db, TDatenbankTeil::Haupt);
    EXPECT_TRUE(MissingTables(db, TDatenbankTeil::Haupt).isEmpty());
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Kassenidentitaeten")), 0);
    EXPECT_EQ(Count(db, QStringLiteral("select count(*) as n from Einstellungen where KassenSichVS = 1 and TseClientIDS = 'KASSE1'")), 1);
}

TEST_P(SchemaTest, ASchemaCutOffHalfWayLeavesNoTableBehind) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    if (t.Dialect() == TSqlDialect::MySQL)
        GTEST_SKIP() << "MySQL commits every table definition at once";
    QSqlDatabase& db = t.Db();
    // An object of another kind under the name of the last table: everything before it is made first.
    const QString last = SchemaTables(TDatenbankTeil::Haupt).last();
    if (t.Dialect() == TSqlDialect::SQLite) {
        Exec(db, QStringLiteral("create table rv_hilf (x integer)"));
        Exec(db, QStringLiteral("create index %1 on rv_hilf (x)").arg(last));
    } else {
        Exec(db, QStringLiteral("create sequence %1").arg(last));
    }
    EXPECT_THROW(CreateSchema(db, TDatenbankTeil::Haupt), EDatenbankFehler);
    EXPECT_FALSE(TTransaktion::InTransaction(db));
    EXPECT_EQ(MissingTables(db, TDatenbankTeil::Haupt).size(), SchemaTables(TDatenbankTeil::Haupt).size());
}

TEST_P(SchemaTest, AFailingAdditionReportsItsOwnDatabaseError) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateOldDatabase(db);
    // A view shows the columns but cannot take a new one: statement 23 is the first to fail.
    Exec(db, QStringLiteral("create table EinstellungenAlt (ArtikelPreisart integer)"));
    Exec(db, QStringLiteral("create view Einstellungen as select ArtikelPreisart from EinstellungenAlt"));

    const auto additions = SpaltenErgaenzungen();
    const QString failing = SpaltenErgaenzungStatement(additions.at(22), GetParam());
    ASSERT_EQ(additions.at(22).nr, 23);
    ASSERT_EQ(additions.at(22).column, QStringLiteral("RKSVS"));
    try {
        AddMissingColumns(db);
        FAIL() << "no error";
    } catch (const EDatenbankFehler& e) {
        QSqlQuery direct(db);
        EXPECT_FALSE(direct.exec(failing));
        const QString own = direct.lastError().databaseText().trimmed();
        EXPECT_FALSE(own.isEmpty());
        EXPECT_EQ(e.Message(), own);
        EXPECT_FALSE(e.Message().contains(QStringLiteral("Verbindung")));
    }
    // The additions before it stay.
    EXPECT_TRUE(Lower(ColumnsOf(db, QStringLiteral("Artikelgruppen"))).contains(QStringLiteral("exportiert")));
}

TEST_P(SchemaTest, TableNamesKeepTheirSpellingWhereTheServerTellsCaseApart) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    // A table spelled otherwise is another table on MariaDB, the same one elsewhere.
    Exec(db, QStringLiteral("create table auftragsnummern (Firma integer)"));
    EXPECT_EQ(MissingTables(db, TDatenbankTeil::Haupt).contains(QStringLiteral("AuftragsNummern")),
              GetParam() == TSqlDialect::MySQL);
    if (GetParam() != TSqlDialect::MySQL)
        return;
    Exec(db, QStringLiteral("drop table auftragsnummern"));
    CreateSchema(db, TDatenbankTeil::Haupt);
    TQuery q(db, QStringLiteral("select table_name as t from information_schema.tables where table_schema = database()"));
    QStringList names;
    for (q.Open(); !q.Eof(); q.Next())
        names << q.AsString(QStringLiteral("t"));
    names.sort();
    QStringList expected = SchemaTables(TDatenbankTeil::Haupt);
    expected.sort();
    EXPECT_EQ(names, expected);
}

// The planner's statistics are made anew only outside a transaction: inside one MariaDB would end it, so
// there nothing happens and the caller's rows stay the caller's to take back.
TEST_P(SchemaTest, PlannerStatisticsAreMadeOnlyOutsideATransaction) {
    TTestDatabase t(GetParam());
    RV_REQUIRE_DB(t);
    QSqlDatabase& db = t.Db();
    CreateSchema(db, TDatenbankTeil::Haupt);
    // What tells that the statistics of Artikelgruppen were made: SQLite's table of them, PostgreSQL's row
    // count of the table (-1 until analysed), MariaDB's count of the session's ANALYZE statements.
    auto stand = [&db, d = GetParam()]() -> double {
        QSqlQuery q(db);
        switch (d) {
        case TSqlDialect::SQLite:
            q.exec(QStringLiteral("select count(*) from sqlite_master where name = 'sqlite_stat1'"));
            if (!q.next() || q.value(0).toInt() == 0)
                return 0;
            q.exec(QStringLiteral("select count(*) from sqlite_stat1 where tbl = 'Artikelgruppen'"));
            break;
        case TSqlDialect::PostgreSQL:
            q.exec(QStringLiteral("select reltuples from pg_class where oid = to_regclass('artikelgruppen')"));
            break;
        case TSqlDialect::MySQL:
            q.exec(QStringLiteral("show session status like 'Com_analyze'"));
            return q.next() ? q.value(1).toDouble() : -1;
        }
        return q.next() ? q.value(0).toDouble() : -1;
    };
    const double vorher = stand();
    {
        TTransaktion tr(db);
        Exec(db, QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (7, 'Werkzeug')"));
        RefreshPlannerStatistics(db);
        EXPECT_TRUE(TTransaktion::InTransaction(db));
        EXPECT_EQ(stand(), vorher);
        tr.Rollback();
    }
    TQuery n(db, QStringLiteral("select count(*) as N from Artikelgruppen"));
    n.Open();
    EXPECT_EQ(n.AsInteger(QStringLiteral("N")), 0);
    n.Close();
    Exec(db, QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (7, 'Werkzeug')"));
    RefreshPlannerStatistics(db);
    EXPECT_GT(stand(), vorher);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SchemaTest, AllDialects(), DialectParamName);

// "Menge1" .. "Menge30", "MWSTABetrag" .. "MWSTDBetrag", "Betrag_Verminderung_1" .. "_3" as the index writes runs.
QStringList ExpandRun(const QString& first, QString last) {
    if (last.startsWith(QLatin1Char('_')))
        last = first.left(first.lastIndexOf(QLatin1Char('_'))) + last;
    int p = 0;
    while (p < first.size() && p < last.size() && first[p] == last[p])
        ++p;
    while (p > 0 && first[p - 1].isDigit())
        --p;
    int s = 0;
    while (s < first.size() - p && s < last.size() - p && first[first.size() - 1 - s] == last[last.size() - 1 - s])
        ++s;
    while (s > 0 && first[first.size() - s].isDigit())
        --s;
    const QString a = first.mid(p, first.size() - p - s), b = last.mid(p, last.size() - p - s);
    const QString prefix = first.left(p), suffix = first.right(s);
    QStringList out;
    bool ok1 = false, ok2 = false;
    const int from = a.toInt(&ok1), to = b.toInt(&ok2);
    if (ok1 && ok2) {
        for (int i = from; i <= to; ++i)
            out << prefix + QString::number(i) + suffix;
    } else if (a.size() == 1 && b.size() == 1) {
        for (QChar c = a[0]; c <= b[0]; c = QChar(c.unicode() + 1))
            out << prefix + c + suffix;
    }
    return out;
}

// The schema holds every table and every column of the index, spelled as the index spells them, and
// nothing the index does not name.
TEST(SchemaIndexTest, EveryIndexedTableAndColumnIsInTheSchema) {
    RV_REQUIRE_SHARED();
    QFile f(SharedDir() + QStringLiteral("/schema-index.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));

    static const QRegularExpression head(QStringLiteral("^## (\\S+) \\((main|local)\\)"));
    static const QRegularExpression col(QStringLiteral("^- `([^`]+)`"));
    static const QRegularExpression inlineRun(QStringLiteral("^(\\w+) \\.\\. (\\w+)$"));
    static const QRegularExpression lineRun(QStringLiteral("^- `(\\w+)` \\| \\.\\. `(\\w+)`"));
    static const QRegularExpression anyRun(QStringLiteral("`(\\w+)`? ?\\|? ?\\.\\. ?`?(\\w+)`"));
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

    QString table;
    TDatenbankTeil teil = TDatenbankTeil::Haupt;
    QString section;
    int tables = 0, columns = 0;
    auto checkSection = [&] {
        // every column of the schema is named in its table's section (archives repeat their live table)
        if (table.isEmpty() || table.endsWith(QLatin1String("Verschieben")))
            return;
        QStringList named;
        for (auto it = anyRun.globalMatch(section); it.hasNext();) {
            const auto m = it.next();
            named << ExpandRun(m.captured(1), m.captured(2));
        }
        // Columns of this program in a listed table: the retail till's fiscal identity beside RKSVS and KassenIDS,
        // the mark of the completed invoice sums.
        static const QStringList eigene = {QStringLiteral("Einstellungen.KassenSichVS"), QStringLiteral("Einstellungen.TseClientIDS"),
                                           QStringLiteral("Einstellungen.ZertifikatSeriennummerS"),
                                           QStringLiteral("Einstellungen.ZertifikatSeriennummerHexS"), QStringLiteral("Einstellungen.ZdaIDS"),
                                           QStringLiteral("Einstellungen.RechnungssummenErgaenzt"),
                                           // stored documents: the order position a row fulfils, the invoice's recipient
                                           QStringLiteral("Artikelpositionen.ID_Auftragsposition_merken"),
                                           QStringLiteral("Artikelpositionen.Empfaenger_MWST"),
                                           QStringLiteral("Artikelpositionen.Empfaenger_Land"),
                                           // the holder of a restaurant table's lock
                                           QStringLiteral("GastroObjekte.GesperrtVon"), QStringLiteral("GastroObjekte.GesperrtSeit"),
                                           // the session whose scratch row it is
                                           QStringLiteral("Hilfstabelle.BenutzerSession"),
                                           // the phones' form of an employee's PIN
                                           QStringLiteral("Angestellte.PinHandySalz"), QStringLiteral("Angestellte.PinHandyHash"),
                                           QStringLiteral("Angestellte.PinHandyVerfahren"), QStringLiteral("Angestellte.PinHandyRunden"),
                                           // the print-job server working on a job, and why a job failed
                                           QStringLiteral("DruckAuftraege.Arbeitsplatz"), QStringLiteral("DruckAuftraege.Fehler"),
                                           // the cash book a closing counted, the TSE record of a cash movement
                                           QStringLiteral("Barverkaeufe.KassenbuchBis"), QStringLiteral("BarverkaeufeGastro.KassenbuchBis"),
                                           QStringLiteral("KassenbuchShop.JWSString"), QStringLiteral("KassenbuchGastro.JWSString"),
                                           // the till whose drawer a cash-book row moved
                                           QStringLiteral("KassenbuchShop.Kassa"), QStringLiteral("KassenbuchGastro.Kassa"),
                                           // the keyed line's markers of a retail receipt line
                                           QStringLiteral("Barverkaeufe.Info"),
                                           // what a receipt line took from stock
                                           QStringLiteral("Barverkaeufe.LagerMenge"), QStringLiteral("BarverkaeufeGastro.LagerMenge"),
                                           QStringLiteral("BarverkaeufeShopVerschieben.LagerMenge"),
                                           QStringLiteral("BarverkaeufeGastroVerschieben.LagerMenge"),
                                           // what a receipt line took from each collective article
                                           QStringLiteral("Barverkaeufe.SammelLagerMengen"), QStringLiteral("BarverkaeufeGastro.SammelLagerMengen"),
                                           QStringLiteral("BarverkaeufeShopVerschieben.SammelLagerMengen"),
                                           QStringLiteral("BarverkaeufeGastroVerschieben.SammelLagerMengen"),
                                           // who closed a day
                                           QStringLiteral("Barverkaeufe.AbschlussBedienerID"), QStringLiteral("Barverkaeufe.AbschlussBediener"),
                                           QStringLiteral("BarverkaeufeGastro.AbschlussBedienerID"),
                                           QStringLiteral("BarverkaeufeGastro.AbschlussBediener"),
                                           QStringLiteral("BarverkaeufeShopVerschieben.AbschlussBedienerID"),
                                           QStringLiteral("BarverkaeufeShopVerschieben.AbschlussBediener"),
                                           QStringLiteral("BarverkaeufeGastroVerschieben.AbschlussBedienerID"),
                                           QStringLiteral("BarverkaeufeGastroVerschieben.AbschlussBediener"),
                                           // whether the database's first-run choices were taken
                                           QStringLiteral("Einstellungen.ErsteEinstellungen"),
                                           // the restaurant till 1's KassenSichV switch and TSE client id
                                           QStringLiteral("Einstellungen.KassenSichVG"), QStringLiteral("Einstellungen.TseClientIDG")};
        const QStringList schema = SchemaColumns(table, teil);
        for (const QString& c : schema) {
            if (c == QLatin1String("ID") && schema.size() == 1)
                continue;  // the one column of a table the index knows only by name
            if (eigene.contains(table + QLatin1Char('.') + c))
                continue;
            EXPECT_TRUE(section.contains(QLatin1Char('`') + c + QLatin1Char('`')) || named.contains(c))
                << table.toStdString() << "." << c.toStdString() << " is not in the index";
        }
    };
    for (const QString& line : lines) {
        const QRegularExpressionMatch h = head.match(line);
        if (h.hasMatch()) {
            checkSection();
            table = h.captured(1);
            teil = h.captured(2) == QLatin1String("local") ? TDatenbankTeil::Lokal : TDatenbankTeil::Haupt;
            section.clear();
            ++tables;
            EXPECT_TRUE(SchemaTables(teil).contains(table)) << table.toStdString();
            continue;
        }
        section += line + QLatin1Char('\n');
        const QRegularExpressionMatch c = col.match(line);
        if (!c.hasMatch() || table.isEmpty() || line.contains(QStringLiteral("not stored")))
            continue;
        QStringList names;
        const QString name = c.captured(1);
        const QRegularExpressionMatch r1 = inlineRun.match(name);
        const QRegularExpressionMatch r2 = lineRun.match(line);
        if (r1.hasMatch())
            names = ExpandRun(r1.captured(1), r1.captured(2));
        else if (r2.hasMatch() && !line.contains(QStringLiteral(", `")))
            names = ExpandRun(r2.captured(1), r2.captured(2));
        else if (ident.match(name).hasMatch())
            names << name;
        const QStringList schema = SchemaColumns(table, teil);
        for (const QString& n : names) {
            ++columns;
            EXPECT_TRUE(schema.contains(n, Qt::CaseSensitive)) << table.toStdString() << "." << n.toStdString();
        }
    }
    checkSection();
    EXPECT_EQ(tables, 64);
    EXPECT_GT(columns, 900);
    // The spelling of a table's first mention wins.
    EXPECT_TRUE(SchemaColumns(QStringLiteral("Artikelpositionen"), TDatenbankTeil::Lokal).contains(QStringLiteral("ArtikelName")));
    EXPECT_TRUE(SchemaColumns(QStringLiteral("AngeboteVorlagen")).contains(QStringLiteral("Artikelname")));
    EXPECT_TRUE(SchemaColumns(QStringLiteral("Lagerorte")).contains(QStringLiteral("benutzer")));
    EXPECT_TRUE(SchemaColumns(QStringLiteral("Artikelstamm")).contains(QStringLiteral("Beschreibung_AR_s")));
    EXPECT_FALSE(SchemaColumns(QStringLiteral("Artikelstamm")).contains(QStringLiteral("Beschreibung_AR_g")));
    EXPECT_EQ(SchemaColumnType(QStringLiteral("Einstellungen"), QStringLiteral("KassenIDG")), QStringLiteral("Text(100)"));
}

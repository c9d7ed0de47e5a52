/*
 * Moves article groups and articles between a shop's database and an SQLite transfer file, and
 * from one server database to another, and checks what arrives, what is refused and which flags
 * change. A test usually fills the file through one TVerteiler, lets it go, reopens the same path
 * and imports. The fixture gives each test the same two groups and three articles, so the expected
 * counts follow from those rows. Refusals are checked twice: by the message in the result and by
 * the shop's rows, which must be as before. The form test drives the same export and import
 * through its buttons.
 */
#include "exchange/artikelverteilung.h"

#include "exchange/exchange_instances.h"
#include "exchange/frm_artikelverteilung.h"

#include "core/data/schema.h"
#include "core/data/transaction.h"
#include "core/rules/datenaustausch.h"
#include "core/session.h"
#include "core/startup.h"
#include "support/rulesdb.h"
#include "ziele/korpus_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QUuid>
#include <optional>

namespace {

// The transfer file of a test, closed and removed with it.
class TVerteiler {
public:
    // The connection name is the same for each object, so two of them must not live at once. This
    // is why the tests put them in blocks of their own before they reopen the path. With anlegen
    // true the tables are there to be filled straight away; false opens a file that already
    // exists.
    TVerteiler(const QString& datei, bool anlegen) : m_name(QStringLiteral("verteiler_test")) {
        db = OeffneArtikelverteilungDatei(datei, m_name, anlegen);
    }
    // The order matters: Qt wants no live handle on a connection when it is removed by name.
    // Assigning an empty QSqlDatabase drops the member's handle first, because the member itself
    // is destroyed only after this body has run. The file stays on disk for the next object to
    // open.
    ~TVerteiler() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db;

private:
    QString m_name;
};

// Collects the first column of each row as text, in the order the query gives. Callers therefore
// put an "order by" into the statement when they compare more than one row.
QStringList Schluessel(const QSqlDatabase& db, const QString& sql) {
    TQuery q(db, sql);
    QStringList s;
    for (q.Open(); !q.Eof(); q.Next())
        s << q.Raw().value(0).toString();
    return s;
}

class ArtikelverteilungDb : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip raised inside the base SetUp only leaves that function, so this one has to stop
        // by itself before it touches a database that may not be there.
        if (IsSkipped())
            return;
        Session().UserRights[brArtikeldaten] = true;
        prompts->AllowMessages();
        // The Exportiert flags are the point of these rows: group 1 and the articles A1 and A2
        // carry 0 and count as changed, group 2 and A3 carry 1 and count as already exported. The
        // counts in the tests below rest on this split.
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Weine"}, {"Exportiert", 0}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Säfte"}, {"Exportiert", 1}});
        for (const QString& a : {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}) {
            const QString name = QStringLiteral("Artikel ") + a;
            const int exportiert = a == QLatin1String("A3") ? 1 : 0;
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{"Artikel", a}, {"Name_AR", name}, {"Artikelgruppe", 1}, {"Preis1", 5.5}, {"Lagerbestand", 3.0},
                       {"Exportiert", exportiert}, {"Anlagedatum", QDateTime(QDate(2024, 2, 1), QTime(8, 30))}});
        }
        datei = home->file(QStringLiteral("Artikelverteilen.db"));
    }

    QString datei;
};

TEST_P(ArtikelverteilungDb, ChangedRowsGoIntoTheFileAndExactlyTheyAreFlagged) {
    {
        TVerteiler v(datei, true);
        const TVerteilungsErgebnis e = ArtikelverteilungExportieren(vuGeaenderte, Db(), v.db);
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.toStdString();
        EXPECT_EQ(Schluessel(v.db, QStringLiteral("select Artikelgruppe from Artikelgruppen order by 1")), QStringList{"1"});
        EXPECT_EQ(Schluessel(v.db, QStringLiteral("select Artikel from Artikelstamm order by 1")), (QStringList{"A1", "A2"}));
        EXPECT_EQ(Schluessel(v.db, QStringLiteral("select Name_AR from Artikelstamm where Artikel = 'A2'")), QStringList{"Artikel A2"});
    }
    // All three are flagged now: A1 and A2 by this export, A3 from the start. Together with the
    // file's content, which lacks A3, this shows that the rows written and the rows newly flagged
    // are the same.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Exportiert = 1")), 3);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Exportiert = 1")), 2);

    // Nothing changed since: an empty file.
    {
        TVerteiler v(datei, true);
        ASSERT_TRUE(ArtikelverteilungExportieren(vuGeaenderte, Db(), v.db).Ausgefuehrt);
        // The path still held A1 and A2 from the first export, so a count of 0 also shows that old
        // rows do not survive into a new export.
        EXPECT_EQ(CountRows(v.db, QStringLiteral("Artikelstamm")), 0);
    }
    // All rows: the flags stay as they are.
    TQuery(Db(), QStringLiteral("update Artikelstamm set Exportiert = 0 where Artikel = 'A2'")).ExecSQL();
    {
        TVerteiler v(datei, true);
        // A2 was just set back to 0. An export of all rows carries 3 articles and 2 groups
        // whatever their flags are, and the count of one unflagged article after it shows that A2
        // was not flagged on the way.
        const TVerteilungsErgebnis e = ArtikelverteilungExportieren(vuAlle, Db(), v.db);
        ASSERT_TRUE(e.Ausgefuehrt);
        EXPECT_EQ(e.Artikel, 3);
        EXPECT_EQ(e.Gruppen, 2);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Exportiert = 0")), 1);
}

TEST_P(ArtikelverteilungDb, ImportOverwritesTheCarriedColumnsAndKeepsTheOthers) {
    {
        TVerteiler v(datei, true);
        InsertRow(v.db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 9}, {"Name_AG", "Neu"}, {"Reihenfolge", 4}, {"Exportiert", 0}});
        // A1 exists in the shop and is to be overwritten, while B7 further down is new there and
        // is to be inserted. The file also holds a size barcode of its own for A1, which must not
        // reach the shop.
        InsertRow(v.db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", "A1"}, {"Name_AR", "Überschrieben"}, {"Artikelgruppe", 9}, {"Preis1", 7.25}, {"Lagerbestand", 9.0},
                   {"EANCode1", "0000"}, {"Exportiert", 0}, {"Anlagedatum", QDateTime(QDate(2024, 3, 1), QTime(12, 0))}});
        InsertRow(v.db, QStringLiteral("Artikelstamm"), {{"Artikel", "B7"}, {"Name_AR", "Neu im Ziel"}, {"Artikelgruppe", 9}});
    }
    // Gives A1 values in columns that the import does not carry. If the import replaced the whole
    // row instead of updating it, both would be lost.
    TQuery(Db(), QStringLiteral("update Artikelstamm set EANCode1 = '4711', Lager2 = 6 where Artikel = 'A1'")).ExecSQL();
    {
        TVerteiler v(datei, false);
        const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db());
        ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.toStdString();
        // Updated and inserted articles count alike: A1 and B7 make 2.
        EXPECT_EQ(e.Artikel, 2);
    }
    TQuery q(Db(), QStringLiteral("select * from Artikelstamm where Artikel = 'A1'"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Name_AR")), QStringLiteral("Überschrieben"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Lagerbestand")), 9);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis1")), 7.25);
    EXPECT_EQ(q.AsDateTime(QStringLiteral("Anlagedatum")), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    EXPECT_EQ(q.AsInteger(QStringLiteral("Exportiert")), 0);
    // Size barcodes and size stocks are no part of the carried columns.
    EXPECT_EQ(q.AsString(QStringLiteral("EANCode1")), QStringLiteral("4711"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Lager2")), 6);
    q.Close();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe = 9 and Name_AG = 'Neu' and Reihenfolge = 4")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'B7'")), 1);
}

// A transfer file written elsewhere may hold texts in its number columns (SQLite keeps what it is given): they
// are read as every import reads numbers, and one that cannot be read is refused naming article and column
// before the shop's database is touched.
TEST_P(ArtikelverteilungDb, TextsInTheNumberColumnsOfATransferFileAreReadAsWrittenOrRefused) {
    // A comma followed by two digits is read as the decimal sign, so "12,50" becomes 12.5. With
    // both signs present the last one is the decimal sign, so "1,234.56" becomes 1234.56. A lone
    // comma before three digits could mean 1.234 or 1234 and is refused instead of guessed.
    const struct {
        const char* preis;
        const char* bestand;
        std::optional<double> preisWert;  // none: refused
        const char* meldung;
    } faelle[] = {
        {"12,50", "7", 12.5, nullptr},
        {"1,234.56", "1.5", 1234.56, nullptr},
        {"1,234", "1", std::nullopt, "Übertragungsdatei, Artikelstamm A1, Spalte Preis1: „1,234“ ist mehrdeutig"},
        {"zwölf", "1", std::nullopt, "Übertragungsdatei, Artikelstamm A1, Spalte Preis1: „zwölf“ ist keine Zahl"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.preis);
        QFile::remove(datei);
        // The name differs from case to case because the shop's database lives on through the
        // loop. With one fixed name, a refused case would find the name left by the accepted case
        // before it and could not tell whether its own row had been written.
        const QString name = QStringLiteral("Preis ") + QString::fromUtf8(f.preis);
        {
            TVerteiler v(datei, true);
            InsertRow(v.db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Weine"}, {"Exportiert", 0}});
            InsertRow(v.db, QStringLiteral("Artikelstamm"), {{"Artikel", "A1"}, {"Name_AR", name}, {"Artikelgruppe", 1}});
            // The row is inserted first and the numbers follow as bound strings, so that SQLite
            // receives text. It keeps text that does not look like a number even in a numeric
            // column, which is how "12,50" gets into the file as written.
            TQuery u(v.db, QStringLiteral("update Artikelstamm set Preis1 = :p, Lagerbestand = :b where Artikel = 'A1'"));
            u.Param(QStringLiteral("p"), QString::fromUtf8(f.preis)).Param(QStringLiteral("b"), QString::fromUtf8(f.bestand)).ExecSQL();
        }
        TVerteiler v(datei, false);
        const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db());
        TQuery q(Db(), QStringLiteral("select Preis1, Lagerbestand, Name_AR from Artikelstamm where Artikel = 'A1'"));
        q.Open();
        if (f.preisWert) {
            ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.toStdString();
            EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis1")), *f.preisWert);
            // The stored value must not be text any more: what reaches the shop is the number that
            // was read, not the string from the file.
            EXPECT_NE(q.Raw().value(0).typeId(), QMetaType::QString);
            EXPECT_EQ(q.AsString(QStringLiteral("Name_AR")), name);
        } else {
            EXPECT_FALSE(e.Ausgefuehrt);
            EXPECT_TRUE(e.Fehler.startsWith(QString::fromUtf8(f.meldung))) << e.Fehler.toStdString();
            // The article's name comes from the same row as the unreadable price, so an unchanged
            // name shows that no part of the row was booked.
            EXPECT_NE(q.AsString(QStringLiteral("Name_AR")), name);
        }
    }
}

// Writes to the transfer file from a connection of its own (waiting for no lock) as soon as the shop's write
// transaction is open: a file still being read then refuses the write.
class TDateiSchreiber : public TFortschritt {
public:
    // Copies of a QSqlDatabase refer to the same connection. The member can therefore tell whether
    // a transaction is open on the very connection the import writes through.
    TDateiSchreiber(const QString& datei, QSqlDatabase haupt) : m_datei(datei), m_haupt(haupt) {}
    void Start(const QString&) override { Pruefen(); }
    void Status(const QString&) override {}
    void Total(int) override {}
    void Step(int) override { Pruefen(); }
    void Finish() override {}
    // Two flags keep two outcomes apart: Versucht false means that no call came while a
    // transaction was open, Geschrieben false after an attempt means that the file could not be
    // opened or refused the update.
    bool Versucht = false;
    bool Geschrieben = false;

private:
    void Pruefen() {
        // Start and Step both lead here, so calls before the transaction are passed over and the
        // first one inside it makes the single attempt. Further attempts would only repeat the
        // result.
        if (Versucht || !TTransaktion::InTransaction(m_haupt))
            return;
        Versucht = true;
        const QString name = QStringLiteral("verteiler_schreiber");
        {
            QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            w.setDatabaseName(m_datei);
            // With no busy timeout a locked file fails the update at once. With a waiting time the
            // attempt could outlast a short read and succeed although the file was still in use.
            w.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            if (w.open())
                Geschrieben = QSqlQuery(w).exec(QStringLiteral("update Artikelstamm set Name_AR = 'Später'"));
            w.close();
        }
        // Stands outside the inner block so that the handle w is gone before its connection is
        // removed.
        QSqlDatabase::removeDatabase(name);
    }
    QString m_datei;
    QSqlDatabase m_haupt;
};

TEST_P(ArtikelverteilungDb, TheFileIsReadWholeBeforeTheShopsTransactionBegins) {
    {
        TVerteiler v(datei, true);
        InsertRow(v.db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 9}, {"Name_AG", "Neu"}, {"Exportiert", 0}});
        // Numbers are padded to two digits with a zero, giving the keys N01 to N30. All 30 carry
        // the name "Neu", which is what the writer's update replaces in the file.
        for (int i = 1; i <= 30; ++i)
            InsertRow(v.db, QStringLiteral("Artikelstamm"),
                      {{"Artikel", QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'))}, {"Name_AR", "Neu"}, {"Artikelgruppe", 9}, {"Preis1", 1.5}});
    }
    TVerteiler v(datei, false);
    TDateiSchreiber schreiber(datei, Db());
    const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db(), -1, &schreiber);
    ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.toStdString();
    EXPECT_TRUE(schreiber.Versucht);
    // the file was no longer in use while the shop's transaction ran, and what was booked is what was read
    EXPECT_TRUE(schreiber.Geschrieben);
    EXPECT_EQ(e.Gruppen, 1);
    EXPECT_EQ(e.Artikel, 30);
    // By now the file says "Später" in each article. Thirty rows named "Neu" in the shop show that
    // the import booked what it had read earlier and did not go back to the file.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Name_AR = 'Neu' and Artikelgruppe = 9")), 30);
}

TEST_P(ArtikelverteilungDb, AFileLackingAnArticleColumnIsRefusedBeforeAnythingIsWritten) {
    {
        // A file of an older installation: its articles lack "Gebraucht", its groups a column the main database has.
        QSqlDatabase roh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verteiler_roh"));
        roh.setDatabaseName(datei);
        ASSERT_TRUE(roh.open());
        QStringList artikel, gruppen;
        // Both lists come from the program's own column lists less one name, so the file stays one
        // column short when columns are added later. The raw connection is used because the tables
        // must have this shape rather than the one made for a new transfer file.
        for (const QString& s : ArtikelverteilungSpalten())
            if (s != QLatin1String("Gebraucht"))
                artikel << s;
        for (const QString& s : SchemaColumns(QStringLiteral("Artikelgruppen")))
            if (s != QLatin1String("Reihenfolge"))
                gruppen << s;
        TQuery(roh, QStringLiteral("create table Artikelstamm (") + artikel.join(QStringLiteral(", ")) + QLatin1Char(')')).ExecSQL();
        TQuery(roh, QStringLiteral("create table Artikelgruppen (") + gruppen.join(QStringLiteral(", ")) + QLatin1Char(')')).ExecSQL();
        TQuery(roh, QStringLiteral("insert into Artikelgruppen (Artikelgruppe, Name_AG) values (5, 'Alt')")).ExecSQL();
        TQuery(roh, QStringLiteral("insert into Artikelstamm (Artikel, Name_AR) values ('Z1', 'Alt')")).ExecSQL();
        roh.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verteiler_roh"));
    TVerteiler v(datei, false);
    const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db());
    EXPECT_FALSE(e.Ausgefuehrt);
    // The group table lacks a column as well, but the refusal names the article column. The two
    // counts after it are the fixture's own rows, so neither group 5 nor article Z1 was booked.
    EXPECT_EQ(e.Fehler, QStringLiteral("In der Tabelle Artikelstamm der Übertragungsdatei fehlt die Spalte Gebraucht."));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen")), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 3);
}

// A transfer file from elsewhere is checked before it is read: a view in the place of a table (here one that
// never ends), a trigger or a damaged file is refused with its reason, within the time limit and before the
// shop's database is touched.
TEST_P(ArtikelverteilungDb, ATransferFileWithViewsTriggersOrDamageIsRefusedBeforeItIsRead) {
    QStringList spalten;
    // Builds the select list of the view below: the running number n appears as Artikel and the
    // other columns are null. The view thus has the same column names as the real table, and a
    // check of column names alone would not notice it.
    for (const QString& s : ArtikelverteilungSpalten())
        spalten << (s == QLatin1String("Artikel") ? QStringLiteral("n as Artikel") : QStringLiteral("null as ") + s);
    QStringList gruppen = SchemaColumns(QStringLiteral("Artikelgruppen"));
    struct TFall {
        const char* name;
        QStringList sql;
        QString meldung;
    };
    // Apart from the one thing it is refused for, a case keeps to the expected shape as far as it
    // can. The trigger case has both tables with full column lists, so the trigger is left as the
    // reason.
    const TFall faelle[] = {
        {"endlose Sicht",
         {QStringLiteral("create table Artikelgruppen (") + gruppen.join(QStringLiteral(", ")) + QLatin1Char(')'),
          QStringLiteral("create view Artikelstamm as with recursive r(n) as (select 1 union all select n + 1 from r) select ") +
              spalten.join(QStringLiteral(", ")) + QStringLiteral(" from r")},
         QStringLiteral("Die Übertragungsdatei enthält die Sicht \"Artikelstamm\" und wird nicht gelesen.")},
        {"Trigger",
         {QStringLiteral("create table Artikelgruppen (") + gruppen.join(QStringLiteral(", ")) + QLatin1Char(')'),
          QStringLiteral("create table Artikelstamm (") + ArtikelverteilungSpalten().join(QStringLiteral(", ")) + QLatin1Char(')'),
          QStringLiteral("create trigger t after update on Artikelgruppen begin delete from Artikelstamm; end")},
         QStringLiteral("Die Übertragungsdatei enthält den Trigger \"t\" und wird nicht gelesen.")},
        {"fehlende Tabelle",
         {QStringLiteral("create table Artikelgruppen (") + gruppen.join(QStringLiteral(", ")) + QLatin1Char(')')},
         QStringLiteral("In der Übertragungsdatei ist Artikelstamm keine Tabelle.")},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(datei);
        {
            QSqlDatabase roh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verteiler_roh"));
            roh.setDatabaseName(datei);
            ASSERT_TRUE(roh.open());
            for (const QString& sql : f.sql)
                TQuery(roh, sql).ExecSQL();
            roh.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("verteiler_roh"));
        TVerteiler v(datei, false);
        // The last argument is the time limit in seconds. It keeps the endless view from hanging
        // the test run should the import ever start to read it.
        const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db(), -1, nullptr, 20);
        EXPECT_FALSE(e.Ausgefuehrt);
        EXPECT_EQ(e.Fehler, f.meldung);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 3);

    // A file overwritten in its middle fails the integrity check.
    QFile::remove(datei);
    {
        TVerteiler v(datei, true);
        ASSERT_TRUE(ArtikelverteilungExportieren(vuAlle, Db(), v.db).Ausgefuehrt);
    }
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Makes sure the 600 bytes written from offset 4096 end at 4696, inside the file. The
        // damage then changes content and not length, and the beginning of the file, by which
        // SQLite knows its own files, stays whole.
        ASSERT_GT(f.size(), 8192);
        f.seek(4096);  // the second page's header
        f.write(QByteArray(600, '\x5a'));
    }
    {
        TVerteiler v(datei, false);
        const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db());
        EXPECT_FALSE(e.Ausgefuehrt);
        EXPECT_TRUE(e.Fehler.startsWith(QStringLiteral("Die Übertragungsdatei ist beschädigt"))) << e.Fehler.toStdString();
    }

    // A sound file beyond the time limit is broken off, and nothing of it is written.
    QFile::remove(datei);
    {
        TVerteiler v(datei, true);
        ASSERT_TRUE(ArtikelverteilungExportieren(vuAlle, Db(), v.db).Ausgefuehrt);
        // Renames the shop's articles after the export, so the file still holds the old names. Any
        // article booked in spite of the limit would lower the count of "vorher" below 3.
        TQuery(Db(), QStringLiteral("update Artikelstamm set Name_AR = 'vorher'")).ExecSQL();
        // A limit of 0 seconds is used up at once, so the test needs no large file. The later
        // import without a limit of its own runs on the same connection, which shows that nothing
        // of the limit stays attached to it.
        const TVerteilungsErgebnis e = ArtikelverteilungImportieren(v.db, Db(), -1, nullptr, 0);
        EXPECT_FALSE(e.Ausgefuehrt);
        EXPECT_EQ(e.Fehler, QStringLiteral("Die Übertragungsdatei konnte nicht in 0 Sekunden gelesen werden; der Import wurde abgebrochen."));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Name_AR = 'vorher'")), 3);
        // the limit ends with the import: the file reads again
        EXPECT_TRUE(ArtikelverteilungImportieren(v.db, Db()).Ausgefuehrt);
    }
}

TEST_P(ArtikelverteilungDb, TheFormImportsOnlyWithTheRightAndReportsNoSuccessAfterAFailure) {
    RegisterExchangeInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelverteilung")));
    ASSERT_TRUE(frm_artikelverteilung);
    Tfrm_artikelverteilung& f = *frm_artikelverteilung;
    f.btn_exportierenClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Artikelgruppen und Artikeln befinden sich in Datei")));
    EXPECT_TRUE(QFile::exists(ArtikelverteilungDatei()));

    Session().UserRights[brArtikeldaten] = false;
    // Empties the shop so that the two clicks can be told apart by counting: 0 articles after the
    // refused import, 2 after the permitted one. A3 was flagged as exported from the start and is
    // not among them.
    TQuery(Db(), QStringLiteral("delete from Artikelstamm")).ExecSQL();
    f.btn_importierenClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 0);

    Session().UserRights[brArtikeldaten] = true;
    f.btn_importierenClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("Artikel und Gruppen erfolgreich importiert.")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 2);

    // A file that is no database: the copier's message, no success.
    prompts->seen.clear();
    SchreibeDatei(ArtikelverteilungDatei(), "kein SQLite");
    f.btn_importierenClick();
    // The prompts seen so far were cleared just before. Otherwise the success message of the
    // import above would still be found here.
    EXPECT_FALSE(prompts->SawText(QStringLiteral("erfolgreich")));
    f.close();
    // No event loop runs in the test, so deletions posted while the form closed are carried out by
    // hand. The reference f must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Artikelverteilung, TheServerTargetIsCheckedInOrder) {
    // An empty message means the target is accepted. Blanks around a name do not count: a server
    // name of one blank is treated as missing, and " Zentrale " is still recognised as the source
    // database.
    struct Fall {
        bool server;
        const char* servername;
        const char* ziel;
        const char* meldung;
    } faelle[] = {
        {false, "host", "filiale", "Diese Modul ist nur für SQL Server Datenbanken!"},
        {true, " ", "filiale", "Sie müssen einen Servernamen hinterlegen!"},
        {true, "host", "", "Sie müssen eine Zieldatenbank hinterlegen!"},
        {true, "host", " Zentrale ", "Die Zieldatenbank darf nicht die Quelldatenbank sein!"},
        {true, "host", "zentrale", ""},  // letter case counts
        {true, "host", "filiale", ""},
    };
    for (const Fall& f : faelle) {
        TVerteilungsziel z;
        z.Servername = QLatin1String(f.servername);
        z.Datenbank = QLatin1String(f.ziel);
        EXPECT_EQ(PruefeVerteilungsziel(z, f.server, QStringLiteral("Zentrale")), QString::fromUtf8(f.meldung)) << f.ziel;
    }
}

TEST_P(ArtikelverteilungDb, TheServerDistributionWritesEveryRowIntoTheTarget) {
    TTestDatabase ziel(GetParam());
    RV_REQUIRE_DB(ziel);
    CreateRulesTables(ziel.Db());
    // A2 already exists in the target with another name, a size barcode and the flag 1. The
    // distribution has to update the name, leave the barcode alone and bring the flag to 0, the
    // value A2 has in the source.
    InsertRow(ziel.Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "A2"}, {"Name_AR", "Alt"}, {"EANCode2", "8888"}, {"Exportiert", 1}});
    const TVerteilungsErgebnis e = ArtikelverteilungAnServer(Db(), ziel.Db());
    ASSERT_TRUE(e.Ausgefuehrt) << e.Fehler.toStdString();
    EXPECT_EQ(e.Artikel, 3);
    EXPECT_EQ(Schluessel(ziel.Db(), QStringLiteral("select Artikel from Artikelstamm order by Artikel")), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(CountRows(ziel.Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'A2' and Name_AR = 'Artikel A2' and EANCode2 = '8888' and Exportiert = 0")), 1);
    EXPECT_EQ(CountRows(ziel.Db(), QStringLiteral("Artikelgruppen")), 2);
    // The source's flags are not touched.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Exportiert = 0")), 2);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelverteilungDb, AllDialects(), DialectParamName);

// The target's password is handed to the driver as it is: a ";" in it is no separator of settings.
TEST(Artikelverteilung, APasswordWithASemicolonStillConnects) {
    const QString text = QProcessEnvironment::systemEnvironment().value(QStringLiteral("RV_TEST_MYSQL"));
    if (text.isEmpty())
        GTEST_SKIP() << "RV_TEST_MYSQL is not set";
    TTestDatabase haupt(TSqlDialect::MySQL);
    RV_REQUIRE_DB(haupt);
    const auto s = TTestDatabase::ParseSettings(text);
    // The random part keeps runs that share a server from colliding over the same user. The name
    // comes to 16 characters, six of prefix and ten hexadecimal digits.
    const QString benutzer = QStringLiteral("rv_vt_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString passwort = QStringLiteral("ge;heim=1 x");
    // The test's own constant names: nothing from outside goes into the statement.
    TQuery(haupt.Db(), QStringLiteral("create user '") + benutzer + QStringLiteral("'@'%' identified by '") + passwort + QStringLiteral("'")).ExecSQL();
    TVerteilungsziel z;
    z.Servername = s.value(QStringLiteral("host")) + QLatin1Char(':') + s.value(QStringLiteral("port"));
    z.Datenbank = QStringLiteral("information_schema");  // open to every user
    z.Benutzer = benutzer;
    z.Passwort = passwort;
    // The result is kept and judged only after the user has been dropped. A failed connection then
    // does not leave the user behind on the server.
    bool offen = false;
    {
        QSqlDatabase ziel = VerteilungszielVerbindung(z, haupt.Db(), QStringLiteral("verteilung_ziel_test"));
        EXPECT_EQ(ziel.password(), passwort);
        offen = ziel.open();
        ziel.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verteilung_ziel_test"));
    TQuery(haupt.Db(), QStringLiteral("drop user '") + benutzer + QStringLiteral("'@'%'")).ExecSQL();
    EXPECT_TRUE(offen);
}

}  // namespace

// Transfer files over the fuzz target: the seeds (files of the program's own export) are imported, every input
// that once broke the reader is imported or refused with nothing booked.
TEST(FuzzKorpus, TransferFilesAreImportedOrRefusedWithNothingBooked) {
    TempProgramFolder ordner;
    SpieleKorpusAb(kFuzzArtikelverteilung);
}

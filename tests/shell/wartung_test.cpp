/*
 * Drives the maintenance functions and the SQL console against a real database of each dialect,
 * then checks some of their rules without one. A test inserts rows, calls the function and counts
 * what is left in the live tables, the archive tables and the log table Protokoll. Dialogs are
 * scripted: the expected questions and their answers are queued before the call, and an empty
 * queue afterwards shows that each was asked. The fixture grants every right and stops the clock
 * at a fixed day, so age limits can be tested to the day. Tests that withdraw a right do so near
 * their end, because the session stays without it.
 */
#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/datenbankpruefung.h"
#include "core/data/query.h"
#include "core/data/schema.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/utils.h"
#include "core/settingsstore.h"
#include "shell/sqlkonsole.h"
#include "shell/wartung.h"
#include "shelltest.h"
#include "support/konsolensperre.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <vector>

namespace {
// Without an hour the time is midnight. The export test relies on this, since a timestamp at
// midnight is written there as a bare date.
QDateTime Tag(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
// The day on which all age limits here are reckoned: ten years back is 15 June 2014, 61 days back
// is 15 April 2024. Moving it shifts the limits, and the fixed receipt dates in the tests would no
// longer lie one day to either side of them.
const QDate kHeute(2024, 6, 15);
} // namespace

// The work of the maintenance pages on every database kind.
class WartungTest : public RulesDbTest {
protected:
    // Held from SetUp until the fixture object is destroyed after the test, as QLockFile gives up
    // its lock in its destructor. It stays null on SQLite.
    std::unique_ptr<QLockFile> konsolenSperre;
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches a session or database that was not set up.
        if (IsSkipped())
            return;
        if (GetParam() != TSqlDialect::SQLite)
            konsolenSperre = KonsolenLoginSperre();
        // Tests start with every right and take single ones away, so a refusal can be traced to
        // the one right that was withdrawn.
        GrantAllRights();
        uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(10, 0)));
        Session().JetDatabaseName = QStringLiteral("Testdatenbank");  // no compaction after the archive moves
    }
    // Undoes SetUp in reverse order: the fixed clock goes first, then the base class cleans up.
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // Inserts one receipt line. Without a closing time Tagesabrechnung is null, which makes it an
    // open receipt. The same helper fills the live, the gastro and the archive tables because
    // their columns agree. Other tests depend on the fixed values: the article is "A" plus the id,
    // the quantity 1.5 and the price 2.25.
    void Bon(int id, const QDateTime& erfassung, const QDateTime& abrechnung = QDateTime(), int status = 1,
             const QString& tabelle = QStringLiteral("Barverkaeufe")) {
        InsertRow(Db(), tabelle,
                  {{QStringLiteral("ID_Barverkaufspositionen"), id}, {QStringLiteral("Firma"), 1},
                   {QStringLiteral("Erfassung"), erfassung}, {QStringLiteral("Status"), status},
                   {QStringLiteral("Tagesabrechnung"), abrechnung.isValid() ? QVariant(abrechnung) : QVariant()},
                   {QStringLiteral("Artikel"), QStringLiteral("A%1").arg(id)}, {QStringLiteral("Menge"), 1.5},
                   {QStringLiteral("Preis"), 2.25}});
    }
    std::unique_ptr<FixedClock> uhr;
};

// The rows are January to March 2023 and December 2022, the date is 15 March 2023. Three rows go
// and March stays whole, although half of it lies before the date. December 2022 guards the
// comparison across the year: its month 12 is greater than 3, so testing year and month separately
// would keep it.
TEST_P(WartungTest, StatisticsGoByMonthAndOnlyBeforeTheMonthOfTheDate) {
    for (const int monat : {1, 2, 3})
        InsertRow(Db(), QStringLiteral("Artikelstatistik"),
                  {{QStringLiteral("Firma"), 1}, {QStringLiteral("Artikel"), QStringLiteral("A1")},
                   {QStringLiteral("Jahr"), 2023}, {QStringLiteral("Monat"), monat}});
    InsertRow(Db(), QStringLiteral("Artikelstatistik"),
              {{QStringLiteral("Firma"), 1}, {QStringLiteral("Artikel"), QStringLiteral("A1")},
               {QStringLiteral("Jahr"), 2022}, {QStringLiteral("Monat"), 12}});
    EXPECT_EQ(LoescheAltdaten(TAltdaten::Artikelstatistik, QDate(2023, 3, 15), kHeute), 3);
    TQuery rest(Db(), QStringLiteral("select Jahr, Monat from Artikelstatistik"));
    rest.Open();
    // Year and month are folded into one number, 2023 * 100 + 3 = 202303, so a single comparison
    // checks both.
    EXPECT_EQ(rest.AsInteger(QStringLiteral("Jahr")) * 100 + rest.AsInteger(QStringLiteral("Monat")), 202303);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstatistik")), 1);
}

// The typed date is today itself, which would take in every row here. What survives is therefore
// held back by the keeping time and not by the date.
TEST_P(WartungTest, ReceiptsAndInvoicesInsideTheKeepingTimeStayWhateverDateIsTyped) {
    // Receipts in the live table and the archive, ten years and a day back and inside the ten years.
    Bon(1, Tag(2014, 6, 14, 9));
    // Ten years back from the fixed day is 15 June 2014. Receipt 1 lies one day before that and
    // goes, receipt 2 one day after it and stays.
    Bon(2, Tag(2014, 6, 16, 9));
    Bon(3, Tag(2014, 6, 14, 9), {}, 1, QStringLiteral("BarverkaeufeShopVerschieben"));
    Bon(4, Tag(2020, 1, 1, 9), {}, 1, QStringLiteral("BarverkaeufeShopVerschieben"));
    // Document rows: a delivery note and an invoice of 2015, an invoice of 2013.
    auto pos = [&](int id, int status, const QDateTime& liefer, const QDateTime& rechnung) {
        // The status tells the kinds of rows apart, and a delivery note has no invoice date. Only
        // the columns that matter to the clean-up are filled.
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{QStringLiteral("ID_Artikelpositionen"), id}, {QStringLiteral("Firma"), 1}, {QStringLiteral("Status"), status},
                   {QStringLiteral("Lieferdatum"), liefer}, {QStringLiteral("Rechnungsdatum"), rechnung}});
    };
    // Gone after the clean-up although it is only nine years old: with no invoice date the ten
    // years do not hold it. Row 2 has the same delivery date but was invoiced, and stays.
    pos(1, 40, Tag(2015, 3, 1), QDateTime());
    pos(2, 50, Tag(2015, 3, 1), Tag(2015, 3, 2));
    pos(3, 55, Tag(2013, 3, 1), Tag(2013, 3, 2));
    pos(4, 50, Tag(2013, 3, 1), Tag(2016, 3, 2));  // invoiced late: its invoice counts

    // The messages of the next two calls are not scripted one by one; this test judges them by the
    // rows they leave.
    prompts->AllowMessages();
    LoescheAltdaten(TAltdaten::ShopBons, kHeute, kHeute);
    LoescheAltdaten(TAltdaten::Artikelpositionen, kHeute, kHeute);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen = 2")), 1);
    // One call for ShopBons cleans the live table and the archive alike: archived receipt 3 of
    // 2014 goes, receipt 4 of 2020 stays.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeShopVerschieben")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen")), 2);
    // The total of 2 above and this list together prove that exactly rows 2 and 4 are left, so 1
    // and 3 are gone.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("ID_Artikelpositionen in (2, 4)")), 2);
}

// The limit for the second question lies between 359 and 360 days: at 360 one question is enough,
// at 359 the second is asked. The pairs 400 and 10 stand well to either side of it.
TEST_P(WartungTest, TheCleanUpCommandAsksByTheAgeOfTheDateAndLogsTheDateAsTyped) {
    struct Fall {
        int tageZurueck;
        bool zweiteFrage;
    };
    for (const Fall f : {Fall{360, false}, Fall{359, true}, Fall{400, false}, Fall{10, true}}) {
        SCOPED_TRACE(f.tageZurueck);
        // Written without leading zeros on purpose. 360 days back gives "21.6.2023", and the log
        // entry must repeat just that text, so a date formatted anew as "21.06.2023" would fail
        // the check below.
        const QString text = kHeute.addDays(-f.tageZurueck).toString(QStringLiteral("d.M.yyyy"));
        // Questions are queued in the order in which the command asks them: the general one, the
        // one about recent data if due, then the closing message.
        prompts->Expect(QStringLiteral("Kundenstatistik wirklich löschen ?"), mrYes);
        if (f.zweiteFrage)
            prompts->Expect(QStringLiteral("Kundenstatistiken die nicht älter als ein Jahr sind\rwirklich löschen?"), mrYes);
        prompts->Expect(QStringLiteral("Daten wurden gelöscht."));
        AltdatenLoeschen(TAltdaten::Kundenstatistik, text);
        // Checked in every round, so a question left unasked is reported for its own age and
        // cannot slip into the next round's queue.
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                            QStringLiteral("Aufzeichnung = 'Kundenstatistik älter als %1 wurden gelöscht'").arg(text)),
                  1);
    }
    // An invalid date stops before any question; No to the first question logs nothing.
    prompts->Expect(QStringLiteral("kein gültiges Datum!"));
    // February 2024 has 29 days, so this text has the right form but names no day.
    AltdatenLoeschen(TAltdaten::Kundenstatistik, QStringLiteral("31.02.2024"));
    prompts->Expect(QStringLiteral("Bestellungen wirklich löschen ?"), mrNo);
    AltdatenLoeschen(TAltdaten::Bestellungen, QStringLiteral("01.01.2020"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Bestellungen%'")), 0);
    EXPECT_EQ(prompts->Remaining(), 0);

    // No dialog is queued for the call that follows: the missing right has to stop the command
    // with an exception, not with a question.
    Session().UserRights[brDatenLoeschen] = false;
    EXPECT_THROW(AltdatenLoeschen(TAltdaten::Kundenstatistik, QStringLiteral("01.01.2020")), ETestException);
}

// Twelve closings lie before the date, yet only ten move: they go in whole rounds of ten, and the
// two newest stay in the live table. The next test shows that eleven are still too few.
TEST_P(WartungTest, TheSpeedUpMovesWholeRoundsOfTenClosingsAndTheReturnBringsAllBack) {
    // 12 closings before the date (with a receipt and a cash-book row each), one after it and an open receipt.
    for (int i = 1; i <= 12; ++i) {
        // Each receipt is taken at 9:00 and closed at 22:00 of its own day, so every receipt forms
        // a closing of its own. The cash-book row at 12:00 falls between the two, which decides
        // how many of those rows move.
        Bon(i, Tag(2023, 1, i, 9), Tag(2023, 1, i, 22));
        InsertRow(Db(), QStringLiteral("KassenbuchShop"),
                  {{QStringLiteral("Firma"), 1}, {QStringLiteral("ID_Kassenbuch"), i}, {QStringLiteral("Datum"), Tag(2023, 1, i, 12)}});
    }
    Bon(13, Tag(2024, 5, 1, 9), Tag(2024, 5, 1, 22));
    // Older than all the others but never closed. It has to stay in the live table, since only
    // receipts that belong to a closing are moved.
    Bon(14, Tag(2022, 12, 1, 9), {}, 0);
    const QDateTime datum = Tag(2024, 1, 1);
    // With one receipt in each closing, the 10 returned equals both the closings and the receipts
    // moved.
    EXPECT_EQ(VerschiebeTagesabrechnungen(TKassenArt::Shop, datum, nullptr), 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeShopVerschieben")), 10);
    // 14 receipts less the 10 moved leaves 11 and 12 of the short round, 13 after the date and the
    // open 14.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 4);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen in (11, 12, 13, 14)")), 4);
    // Cash-book rows move by their own date before the boundary closing's time: the day of closing 11 too.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShopVerschieben")), 11);
    // The archived rows keep their values.
    TQuery archiv(Db(), QStringLiteral("select Artikel, Menge, Preis from BarverkaeufeShopVerschieben where ID_Barverkaufspositionen = 3"));
    // One moved row is read back in full, because the counts above would not notice values lost or
    // swapped between columns on the way.
    archiv.Open();
    EXPECT_EQ(archiv.AsString(QStringLiteral("Artikel")), QStringLiteral("A3"));
    EXPECT_DOUBLE_EQ(archiv.AsFloat(QStringLiteral("Preis")), 2.25);

    // With the newest closings left only one short round remains: nothing more moves.
    EXPECT_EQ(VerschiebeTagesabrechnungen(TKassenArt::Shop, datum, nullptr), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 4);

    // The return takes no date and empties the archive: 4 + 10 receipts make 14 again, and the one
    // cash-book row left plus the 11 moved make 12.
    HoleTagesabrechnungenZurueck(TKassenArt::Shop);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Barverkaeufe")), 14);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop")), 12);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeShopVerschieben")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShopVerschieben")), 0);
}

// Eleven closings move nothing, and a twelfth sets off a round of ten. The rows are put in and
// counted in the gastro tables alone, so a move that worked on the shop tables would return 0 in
// both calls.
TEST_P(WartungTest, ElevenClosingsMoveNothingAndTheGastroTillUsesItsOwnTables) {
    for (int i = 1; i <= 11; ++i)
        Bon(i, Tag(2023, 2, i, 9), Tag(2023, 2, i, 22), 1, QStringLiteral("BarverkaeufeGastro"));
    EXPECT_EQ(VerschiebeTagesabrechnungen(TKassenArt::Gastro, Tag(2024, 1, 1), nullptr), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 11);
    Bon(12, Tag(2023, 2, 12, 9), Tag(2023, 2, 12, 22), 1, QStringLiteral("BarverkaeufeGastro"));
    EXPECT_EQ(VerschiebeTagesabrechnungen(TKassenArt::Gastro, Tag(2024, 1, 1), nullptr), 10);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastroVerschieben")), 10);
}

TEST_P(WartungTest, TheSpeedUpCommandRefusesRecentDatesAndUnchosenTills) {
    for (int i = 1; i <= 12; ++i)
        Bon(i, Tag(2023, 1, i, 9), Tag(2023, 1, i, 22));
    // Collects the progress texts the command reports through its callback, so the last of them
    // can be compared after the run.
    QStringList vorgang;
    auto merken = [&](const QString& t) { vorgang << t; };
    prompts->Expect(QStringLiteral("bitte wählen Sie die Kassenart zuerst aus!"));
    // The date is 90 days back and would be accepted, so the refusal can come only from the till
    // that was not chosen (-1).
    KasseBeschleunigen(-1, kHeute.addDays(-90), false, nullptr, merken);
    prompts->Expect(QStringLiteral("Sie dürfen nur Tagesabrechnungen die schon älter als 2 Monate sind verschieben!"));
    // Exactly 60 days back is still refused; the call further down with 61 days, 15 April 2024,
    // goes through. Till 0 is the shop till, as its moves land in BarverkaeufeShopVerschieben.
    KasseBeschleunigen(0, kHeute.addDays(-60), false, nullptr, merken);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeShopVerschieben")), 0);

    prompts->Expect(QStringLiteral("Beschleunigung wirklich starten?"), mrYes);
    prompts->Expect(QStringLiteral("Kasse wurde erfolgreich beschleunigt."));
    // All twelve closings of January 2023 lie before this date, so one round of ten is moved here
    // too.
    KasseBeschleunigen(0, kHeute.addDays(-61), true, nullptr, merken);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeShopVerschieben")), 10);
    EXPECT_EQ(vorgang.last(), QStringLiteral("Beschleunigung erfolgreich abgeschlossen"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Kasse wurde beschleunigt.'")), 1);
    EXPECT_EQ(prompts->Remaining(), 0);

    Session().UserRights[brDatenLoeschen] = false;
    // Bringing closings back needs the same right as deleting old data, although it deletes no
    // receipts for good.
    EXPECT_THROW(TagesabrechnungenZurueckholen(0, false, nullptr, merken), ETestException);
}

TEST_P(WartungTest, ConsoleSelectsCannotWriteAndCommandsNeedTheAdministrator) {
    TDataSet ds(Db());
    SqlAbfrageOeffnen(ds, QStringLiteral("select * from Protokoll"));
    EXPECT_TRUE(ds.Active());
    // Even a plain read leaves an entry with its full text in the log.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'SQL Abfrage: select * from Protokoll'")), 1);

    // A writing statement run as a select is no query: refused before it is sent, and it changes nothing.
    InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
    // The exception type matters: the console's own check throws ETestException, while an error
    // from the database arrives as EDatenbankFehler.
    EXPECT_THROW(SqlAbfrageOeffnen(ds, QStringLiteral("delete from Laender")), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 1);
    // The connection writes again afterwards.
    InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 2}, {QStringLiteral("Name_LA"), QStringLiteral("DE")}});

    // Changing commands hang on this right, which stands for the administrator. The refused delete
    // leaves both rows in place; with the right back, the command returns the number of rows it
    // changed.
    Session().UserRights[brBenutzerrechte] = false;
    EXPECT_THROW(SqlBefehlAusfuehren(QStringLiteral("delete from Laender")), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 2);
    Session().UserRights[brBenutzerrechte] = true;
    EXPECT_EQ(SqlBefehlAusfuehren(QStringLiteral("delete from Laender where Land = 2")), 1);
    // The pattern would also match the delete refused above, so a count of 1 shows that only the
    // command that ran was logged under this heading.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'SQL Befehl: delete from Laender%'")), 1);
}

// The acceptance of the console: a text of more than one statement never runs, and the connection the
// select runs on would refuse it (and any writing statement) by itself.
TEST_P(WartungTest, TheConsoleSelectRunsOneStatementOnAConnectionThatCannotWrite) {
    for (int land : {1, 2})
        InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), land}, {QStringLiteral("Name_LA"), QStringLiteral("L%1").arg(land)}});
    TDataSet ds(Db());
    // The commit in the middle would end a read-only transaction, and the delete would then run
    // outside it. Protection that lasts for a single transaction is therefore not enough.
    const QString angriff = QStringLiteral("select 1; commit; delete from Laender");
    // Written as try and catch because EXPECT_THROW cannot look at the message, and here the
    // reason given matters as much as the refusal.
    try {
        SqlAbfrageOeffnen(ds, angriff);
        ADD_FAILURE() << "two statements were run";
    } catch (const ETestException& e) {
        EXPECT_EQ(e.Message(), kNurEineAnweisung);
    }
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 2);

    // Below the text's check: the connection itself takes neither a second statement nor a write, and no
    // earlier text can switch its session to writing.
    const char* rueckschalten = GetParam() == TSqlDialect::SQLite       ? "PRAGMA query_only = 0"
                                : GetParam() == TSqlDialect::PostgreSQL ? "set session characteristics as transaction read write"
                                                                        : "set session transaction read write";
    // The first two texts hold several statements, with and without the commit; the last is a
    // single write. Each has to fail on the connection itself.
    for (const QString& sql : {angriff, QStringLiteral("select 1; delete from Laender"), QStringLiteral("delete from Laender")}) {
        SCOPED_TRACE(sql.toStdString());
        try {
            // OeffneKonsolenAbfrage is called directly, past the check of the text that
            // SqlAbfrageOeffnen makes. The switch to writing is repeated before each text, so
            // every one of them meets a session on which it was just tried.
            OeffneKonsolenAbfrage(ds, QString::fromLatin1(rueckschalten), Db());
        } catch (const EDatenbankFehler&) {
            // a statement without a result may fail to open; what counts is the next one
        }
        // Here the error has to be EDatenbankFehler: this time the database refuses, not the check
        // of the text.
        EXPECT_THROW(OeffneKonsolenAbfrage(ds, sql, Db()), EDatenbankFehler);
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender")), 2);
    }

    // Quotes and comments may hold a ";".
    SqlAbfrageOeffnen(ds, QStringLiteral("select ';' as x -- ; delete from Laender\n ; /* fertig; */"));
    // Of the semicolons in that text one stands in a literal and two in comments. The one that
    // counts comes after the line break, and only a comment follows it, so the whole is still one
    // statement and gives one row.
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.AsString(QStringLiteral("x")), QStringLiteral(";"));
    // The data set goes back to the working connection first, so that it no longer uses the
    // console's connection when that is closed.
    ds.SetDatabase(Db());
    SchliesseKonsolenVerbindung(Db());
}

// The console reads data only: what would reach the server's files or start a program is refused before it
// is sent, also with a login that has the rights (the test server's MariaDB login holds FILE), and the
// message names it. Words inside text literals are data and stay readable.
TEST_P(WartungTest, TheConsoleRefusesTheServersFileAndProgramFunctions) {
    if (GetParam() == TSqlDialect::SQLite)
        GTEST_SKIP() << "the embedded database has no server files or programs";
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // A temporary directory is open to its owner only. The server may run under another account,
    // and if it could not write here, the missing file would prove nothing about the console.
    QFile::setPermissions(ordner.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString spur = ordner.filePath(QStringLiteral("spur.txt"));
    // Genannt is the piece of text the refusal has to name. Where a whole family of functions is
    // barred it is only their common beginning, such as "pg_ls_" or "lo_".
    struct TFall {
        QString Sql;
        QString Genannt;
    };
    std::vector<TFall> faelle;
    if (GetParam() == TSqlDialect::PostgreSQL)
        faelle = {
            {QStringLiteral("copy (select 1) to program 'touch %1'").arg(spur), QStringLiteral("COPY")},
            {QStringLiteral("COPY Laender TO '%1'").arg(spur), QStringLiteral("COPY")},
            {QStringLiteral("/* x */ copy Laender from '/etc/hostname'"), QStringLiteral("COPY")},
            {QStringLiteral("select pg_read_file('/etc/hostname') as x"), QStringLiteral("pg_read_file")},
            {QStringLiteral("select \"pg_read_file\"('/etc/hostname')"), QStringLiteral("pg_read_file")},
            {QStringLiteral("select U&\"\\0070g_read_file\"('/etc/hostname')"), QStringLiteral("pg_read_file")},
            {QStringLiteral("select pg_catalog.pg_ls_dir('.')"), QStringLiteral("pg_ls_")},
            {QStringLiteral("select lo_import('/etc/hostname')"), QStringLiteral("lo_")},
            {QStringLiteral("select lo_export(1, '%1')").arg(spur), QStringLiteral("lo_")},
            {QStringLiteral("do $$ begin execute 'copy (select 1) to program ''touch %1'''; end $$").arg(spur), QStringLiteral("DO")},
            {QStringLiteral("select query_to_xml('select pg_read_file(''/etc/hostname'')', true, false, '')"), QStringLiteral("query_to_xml")},
        };
    else
        faelle = {
            {QStringLiteral("select 'x' into outfile '%1'").arg(spur), QStringLiteral("INTO OUTFILE")},
            {QStringLiteral("select 'x' /*!50000 into */ outfile '%1'").arg(spur), QStringLiteral("INTO OUTFILE")},
            {QStringLiteral("select 'x' INTO\n DUMPFILE '%1'").arg(spur), QStringLiteral("INTO DUMPFILE")},
            {QStringLiteral("select load_file('/etc/hostname') as x"), QStringLiteral("LOAD_FILE")},
            {QStringLiteral("select LOAD_FILE /* */ ('/etc/hostname') as x"), QStringLiteral("LOAD_FILE")},
            {QStringLiteral("load data infile '/etc/hostname' into table Laender"), QStringLiteral("LOAD DATA")},
            {QStringLiteral("set global general_log_file = '%1'").arg(spur), QStringLiteral("SET")},
        };
    TDataSet ds(Db());
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Sql.toStdString());
        // Three outcomes are told apart: the statement ran, the console refused it, or the
        // database answered. Only the second is right; an error from the server also fails,
        // because the text should not have been sent at all.
        try {
            SqlAbfrageOeffnen(ds, f.Sql);
            ADD_FAILURE() << "was run";
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die SQL-Konsole liest nur Daten!"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(f.Genannt)) << e.Message().toStdString();
        } catch (const EDatenbankFehler& e) {
            ADD_FAILURE() << "reached the server: " << e.Message().toStdString();
        }
        // Checked after every statement, so a file that does turn up is reported under the text
        // that made it.
        EXPECT_FALSE(QFile::exists(spur));
    }
    // At least one refusal is logged per case. The lower bound leaves room for more entries than
    // cases.
    EXPECT_GE(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'SQL Abfrage verweigert%'")),
              static_cast<int>(faelle.size()));

    // The same words as data, and ordinary reads, still run.
    SqlAbfrageOeffnen(ds, QStringLiteral("select 'copy to program, pg_read_file, into outfile, load_file' as x"));
    // The row comes back although its text names four barred things, since all of them stand
    // inside one literal.
    ASSERT_EQ(ds.RecordCount(), 1);
    SqlAbfrageOeffnen(ds, QStringLiteral("select * from Laender where Name_LA <> 'load data'"));
    EXPECT_TRUE(ds.Active());
    ds.SetDatabase(Db());
    SchliesseKonsolenVerbindung(Db());
}

// The live mode writes the grid's edits on the working connection, for the administrator only, and logs
// each of them.
TEST_P(WartungTest, LiveEditsOfTheConsoleAreTheAdministratorsAndAreLogged) {
    InsertRow(Db(), QStringLiteral("Laender"), {{QStringLiteral("Land"), 1}, {QStringLiteral("Name_LA"), QStringLiteral("AT")}});
    InsertRow(Db(), QStringLiteral("Angestellte"), {{QStringLiteral("ID_Ang"), 1}, {QStringLiteral("PIN"), QStringLiteral("alt")}});
    TDataSet ds(Db());
    // The hook checks the right and writes the log entry before a row is saved. An exception from
    // it stops the Post, and a data set opened without it would save its edits unchecked and
    // unlogged.
    ds.BeforePost = [](TDataSet& row) { SqlZeileVorDemSpeichern(row); };
    SqlAbfrageOeffnen(ds, QStringLiteral("select * from Laender"));
    ds.Edit();
    ds.SetValue(QStringLiteral("Name_LA"), QStringLiteral("Österreich"));
    ds.Post();
    // Read back with a query of its own on the working connection, so the new name must have
    // reached the table and not just the data set's row.
    TQuery q(Db(), QStringLiteral("select Name_LA from Laender where Land = 1"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Name_LA")), QStringLiteral("Österreich"));
    // (PostgreSQL reports the column names in lower case)
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("upper(Aufzeichnung) = upper('SQL Änderung Laender: Name_LA = Österreich')")), 1);

    // the PIN itself is no column the console shows; a column named like a secret is logged without its value
    EXPECT_THROW(SqlAbfrageOeffnen(ds, QStringLiteral("select * from Angestellte")), ETestException);
    SqlAbfrageOeffnen(ds, QStringLiteral("select ID_Ang, PinHandyVerfahren from Angestellte"));
    ds.Edit();
    ds.SetValue(QStringLiteral("PinHandyVerfahren"), QStringLiteral("neu-4711"));
    ds.Post();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("upper(Aufzeichnung) = upper('SQL Änderung Angestellte: PinHandyVerfahren = ***')")), 1);
    // Searches the whole log for the new value, so it may not turn up in an entry of another kind
    // either, such as the one for the select.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%neu-4711%'")), 0);

    // Without the right the select still opens and the row can be edited; the refusal comes at the
    // Post, and the table keeps the earlier name.
    Session().UserRights[brBenutzerrechte] = false;
    SqlAbfrageOeffnen(ds, QStringLiteral("select * from Laender"));
    ds.Edit();
    ds.SetValue(QStringLiteral("Name_LA"), QStringLiteral("Austria"));
    EXPECT_THROW(ds.Post(), ETestException);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Laender"), QStringLiteral("Name_LA = 'Österreich'")), 1);
    // Drops the refused edit before the data set is moved back to the working connection.
    ds.Cancel();
    ds.SetDatabase(Db());
    SchliesseKonsolenVerbindung(Db());
}

TEST_P(WartungTest, TheDepExportWritesEveryReceiptNewestFirstInTheFileFormat) {
    // Receipt 1 carries a time of day, receipt 2 is taken at midnight. Receipt 2 is the newer and
    // must come first in the file, although it was inserted last.
    Bon(1, Tag(2024, 3, 4, 9), Tag(2024, 3, 4, 22));
    Bon(2, Tag(2024, 3, 5), Tag(2024, 3, 5, 22));
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Hinweis = 'Storno \"alt\"' where ID_Barverkaufspositionen = 2")).ExecSQL();
    // a text the spreadsheet that opens the file would run as a formula
    TQuery(Db(), QStringLiteral("update Barverkaeufe set Hinweis = :p where ID_Barverkaufspositionen = 1"))
        .Param(QStringLiteral("p"), QStringLiteral("=cmd|' /C calc'!A0"))
        .ExecSQL();
    // The grid shows what the console's row limit lets in; the file holds every receipt line.
    SetKonsolenGrenzen(1, 0);
    // Lifts the limits again however the test ends. A failed ASSERT returns from the function at
    // once, and the limit of one row would otherwise stay in force for the tests that follow.
    struct TGrenzen {
        ~TGrenzen() { SetKonsolenGrenzen(0, 0); }
    } grenzen;
    TDataSet ds(Db());
    EXPECT_TRUE(SqlAbfrageOeffnen(ds, DepExportSql(false)));
    // Two receipts exist and the limit lets in one, so the export below cannot have taken its two
    // lines from this data set.
    EXPECT_EQ(ds.RecordCount(), 1);
    const QString datei = DepExportPfad();
    // The result counts receipt lines without the title, hence 2 here against three lines in the
    // file.
    ASSERT_EQ(SchreibeDep131Export(false, datei), 2);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QString inhalt = QStringDecoder("windows-1252").decode(bytes);
    const QStringList zeilen = inhalt.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // An ASSERT, as the lines are indexed from 0 to 2 below and a shorter file would be read past
    // its end.
    ASSERT_EQ(zeilen.size(), 3);
    const QStringList titel = zeilen[0].split(QLatin1Char(';'));
    EXPECT_EQ(titel.size(), SchemaColumns(QStringLiteral("Barverkaeufe")).size());
    // Finds a field by its title and not by a fixed position, ignoring case because the dialects
    // report names differently. Splitting at every semicolon suffices, as no value compared here
    // holds one. An unknown column gives "<fehlt>", which fails the comparison with a readable
    // text.
    auto feld = [&](int zeile, const char* spalte) {
        for (int i = 0; i < titel.size(); ++i)
            if (titel[i].compare(QLatin1String(spalte), Qt::CaseInsensitive) == 0)
                return zeilen[zeile].split(QLatin1Char(';'))[i];
        return QStringLiteral("<fehlt>");
    };
    EXPECT_EQ(feld(1, "ID_Barverkaufspositionen"), QStringLiteral("2"));  // newest first
    // A time of midnight is left out, any other is written with seconds, as receipt 1 shows with
    // 09:00:00.
    EXPECT_EQ(feld(1, "Erfassung"), QStringLiteral("05.03.2024"));
    EXPECT_EQ(feld(2, "Erfassung"), QStringLiteral("04.03.2024 09:00:00"));
    // Numbers have a decimal comma, no padding zeros and no quotes: 2.25 becomes 2,25 and 1.5
    // becomes 1,5. Texts are put in quotes.
    EXPECT_EQ(feld(1, "Preis"), QStringLiteral("2,25"));
    EXPECT_EQ(feld(1, "Menge"), QStringLiteral("1,5"));
    // A quote inside a text is doubled and the whole is enclosed, so Storno "alt" is written as
    // "Storno ""alt""".
    EXPECT_EQ(feld(1, "Hinweis"), QStringLiteral("\"Storno \"\"alt\"\"\""));
    // The apostrophe put before the equals sign makes a spreadsheet take the field as text and not
    // as a formula.
    EXPECT_EQ(feld(2, "Hinweis"), QStringLiteral("\"'=cmd|' /C calc'!A0\""));
    EXPECT_EQ(feld(1, "Artikel"), QStringLiteral("\"A2\""));

    // A data set's rows written as the DEP export writes them, without a title line.
    const QString export_ = QDir(ProgramPath(QStringLiteral("Sonstiges"))).filePath(QStringLiteral("SMExport.TXT"));
    // Only one line this time: the data set still holds the single row that the limit let in.
    EXPECT_EQ(SchreibeTextExport(ds, QStringLiteral("Barverkaeufe"), export_, false), 1);

    // Nothing to export, no file.
    QFile::remove(datei);
    SqlAbfrageOeffnen(ds, DepExportSql(true));
    // With true the two receipts in Barverkaeufe do not count and nothing is found. The earlier
    // file was removed beforehand, so a file at that path would have to come from this call.
    EXPECT_EQ(SchreibeDep131Export(true, datei), 0);
    EXPECT_FALSE(QFile::exists(datei));
    Session().UserRights[brSQL_Ausfuehren] = false;
    EXPECT_THROW(SchreibeDep131Export(false, datei), ETestException);
}

// Runs every TEST_P of the fixture once per dialect. GoogleTest combines tests and parameters at
// start-up, so the database check defined further down is covered as well.
INSTANTIATE_TEST_SUITE_P(Dialekte, WartungTest, AllDialects(), DialectParamName);

// Pure rules: no database.
// "Datenbank prüfen" reads every page of the embedded file: a sound one counts as checked today, so today's
// starts read only its header, version and tables; a damaged one is reported and the next start checks it
// in full. Only with the backup right; a server database has no file to check.
TEST_P(WartungTest, TheDatabaseCheckOfTheMaintenanceFormDecidesTheNextStartsCheck) {
    RV_REQUIRE_DB(*tdb);
    if (GetParam() != TSqlDialect::SQLite) {
        // On a server the command ends with this message, and the rest of the test, which needs a
        // database file, is left out.
        prompts->Expect(QStringLiteral("Eine Serverdatenbank prüft ihr Datenbankserver."));
        DatenbankPruefen(Db());
        EXPECT_EQ(prompts->Remaining(), 0);
        return;
    }
    // For SQLite the database name is the path of its file, and the date of the last full check is
    // looked up under that path.
    const QString datei = Db().databaseName();
    prompts->Expect(kDatenbankInOrdnung);
    DatenbankPruefen(Db());
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(LetzteVollePruefung(datei), kHeute);
    EXPECT_FALSE(DatenbankPruefEntscheidung(datei, kHeute).Vollstaendig);

    // A file with a damaged page of serial numbers.
    QTemporaryDir dir;
    const QString kaputt = dir.filePath(QStringLiteral("Kaputt.db"));
    MitDatei(kaputt, [](QSqlDatabase& db) {
        Sql(db, QStringLiteral("create table Seriennummern (Artikel varchar(15), Seriennummer varchar(200))"));
        // One transaction around the 400 inserts: without it SQLite would commit, and write to
        // disk, after each row.
        Sql(db, QStringLiteral("begin"));
        for (int i = 0; i < 400; ++i)
            Sql(db, QStringLiteral("insert into Seriennummern values ('A1', 'SN-%1')").arg(i, 6, 10, QLatin1Char('0')));
        Sql(db, QStringLiteral("commit"));
    });
    ZerstoereSeite(kaputt, QStringLiteral("Seriennummern"));
    // Marks the damaged file as fully checked today. Without further events the next start would
    // then skip the full check, so the demand for one seen below can come only from the check in
    // between.
    MerkeVollePruefung(kaputt, kHeute);
    MitDatei(kaputt, [this](QSqlDatabase& db) {
        prompts->Expect(QStringLiteral("Die Datenbank ist beschädigt!"));
        DatenbankPruefen(db);
        EXPECT_EQ(prompts->Remaining(), 0);
    });
    // The message has to name the damaged file, which is not the database the session works on.
    EXPECT_TRUE(prompts->seen.last().text.contains(kaputt));
    const TPruefEntscheidung naechsterStart = DatenbankPruefEntscheidung(kaputt, kHeute);
    EXPECT_TRUE(naechsterStart.Vollstaendig);
    // The reason is checked too, as a full check could be due on other grounds than the damage
    // found here.
    EXPECT_EQ(naechsterStart.Grund, QStringLiteral("in den Wartungen angefordert"));

    Session().UserRights[brDatenbank_Sichern] = false;
    EXPECT_THROW(DatenbankPruefen(Db()), ETestException);
}

// The name comes back in the spelling of the schema: "protokoll" gives "Protokoll". A join, a
// grouping, an unknown table and a statement that is no select give none.
TEST(WartungRegeln, SimpleSelectsNameTheirTableOthersNone) {
    struct Fall {
        const char* sql;
        const char* tabelle;
    };
    for (const Fall f : {Fall{"select * from protokoll", "Protokoll"},
                         Fall{"SELECT Name, Ort FROM Angestellte WHERE Name like 'M%' ORDER BY Name", "Angestellte"},
                         Fall{"select * from Barverkaeufe b join Artikelstamm a on a.Artikel = b.Artikel", ""},
                         Fall{"select count(*) from Protokoll group by Benutzer", ""},
                         Fall{"select * from GibtEsNicht", ""}, Fall{"delete from Protokoll", ""}}) {
        SCOPED_TRACE(f.sql);
        EXPECT_EQ(SqlTabelle(QString::fromLatin1(f.sql)), QString::fromLatin1(f.tabelle));
    }
}

// Where one statement ends, in each dialect's own quoting and comments.
TEST(WartungRegeln, AConsoleTextIsOneStatementUnlessASemicolonOutsideQuotesAndCommentsIsFollowed) {
    // The three flags hold the expected answer for each dialect, since the same characters can be
    // one statement in one and two in another.
    struct Fall {
        const char* sql;
        bool sqlite, postgres, mysql;
    };
    // After the closing semicolon only blanks and comments may follow, so even "select 1;;" is
    // refused everywhere. Take 'a\'; delete from t; ' as an example: for SQLite and PostgreSQL the
    // backslash is an ordinary character, the literal ends right after it and the delete is a
    // second statement. MariaDB reads \' as a quote inside the text, so the literal runs on to the
    // last quote and one statement remains.
    const Fall faelle[] = {
        {"select * from Protokoll", true, true, true},
        {"select * from Protokoll ; -- fertig\n  ", true, true, true},
        {"select 1; commit; delete from Laender", false, false, false},
        {"select 1;;", false, false, false},
        {"select ';' as x, 'a'';' as y", true, true, true},
        {"select \"a;b\" from t", true, true, true},
        {"select 1 /* ; */", true, true, true},
        {"select 1; /* x */ select 2", false, false, false},
        {"select 1 -- ; delete\n", true, true, true},
        {"select 1 --; delete from t", true, true, false},          // MariaDB: "--" needs a blank
        {"select 1 # ; delete from t", false, false, true},         // MariaDB's "#" comment
        {"select 1 /*! ; delete from t */", true, true, false},     // MariaDB runs "/*!" text
        {"select 'a\\'; delete from t; '", false, false, true},   // MariaDB's backslash escape
        {"select E'\\'; delete from t'", false, true, true},      // PostgreSQL's E'' string
        {"select $$;$$, $q$ ; $q$", false, true, false},            // PostgreSQL's dollar quotes
        {"select $1; delete from t", false, false, false},          // a parameter, not a quote
        {"select `a;b` from t", true, false, true},
        {"select [a;b] from t", true, false, false},
        {"select 1 /* /* ; */ ; */", false, true, false},           // PostgreSQL nests block comments
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sql);
        const QString sql = QString::fromUtf8(f.sql);
        EXPECT_EQ(IstEineAnweisung(sql, TSqlDialect::SQLite), f.sqlite);
        EXPECT_EQ(IstEineAnweisung(sql, TSqlDialect::PostgreSQL), f.postgres);
        EXPECT_EQ(IstEineAnweisung(sql, TSqlDialect::MySQL), f.mysql);
    }
}

TEST(WartungRegeln, DatesAndTheirQuestions) {
    // Day, month, year is the only order taken. Blanks around the text and single digits are
    // allowed, and a year of two digits falls in this century: "1.2.23" is 1 February 2023. The
    // form with the year first is refused.
    EXPECT_EQ(DatumAusText(QStringLiteral("15.03.2023")), QDate(2023, 3, 15));
    EXPECT_EQ(DatumAusText(QStringLiteral(" 1.2.23 ")), QDate(2023, 2, 1));
    EXPECT_FALSE(DatumAusText(QStringLiteral("2023-03-15")).isValid());
    // The bare rules behind the two commands tested above, with the same limits: the second
    // question ends at 360 days, the speed-up is allowed from 61.
    EXPECT_FALSE(BrauchtZweiteFrage(kHeute.addDays(-360), kHeute));
    EXPECT_TRUE(BrauchtZweiteFrage(kHeute.addDays(-359), kHeute));
    EXPECT_FALSE(BeschleunigenErlaubt(kHeute.addDays(-60), kHeute));
    EXPECT_TRUE(BeschleunigenErlaubt(kHeute.addDays(-61), kHeute));
    // The archive tables are twins of the live tables.
    for (TKassenArt art : {TKassenArt::Shop, TKassenArt::Gastro}) {
        // Rows travel between each pair of tables in both directions. A column added to only one
        // of the two would have no counterpart, and this comparison catches it.
        const TKassenTabellen t = KassenTabellen(art);
        EXPECT_EQ(SchemaColumns(t.belege), SchemaColumns(t.belegeArchiv));
        EXPECT_EQ(SchemaColumns(t.kassenbuch), SchemaColumns(t.kassenbuchArchiv));
    }
}

// A plain fixture without a parameter: the settings do not depend on the database, so the test
// runs once and not per dialect.
class EinstellungenSicherungTest : public RvTest {};

TEST_F(EinstellungenSicherungTest, TheBackupLeavesSecretsOutAndTheRestoreBringsTheRestBack) {
    GrantAllRights();
    {
        // The block ends the life of the settings object. QSettings writes pending changes when it
        // is destroyed, so the values are stored before the backup reads them.
        auto store = OpenProgramSettings();
        store->setValue(QStringLiteral("Tfrm_wartungen/ed_sicherungsort.text"), QStringLiteral("/tmp/x"));
        // The password and the PIN go in under ordinary form keys; the values are distinctive so
        // that a search of the raw file can find them.
        store->setValue(QStringLiteral("Tfrm_mail/ed_passwort.text"), QStringLiteral("geheim123"));
        store->setValue(QStringLiteral("Tfrm_kasse/ed_pin.text"), QStringLiteral("60831"));
    }
    const QString ordner = home->path();
    EXPECT_EQ(SichereEinstellungen(ordner), 0);
    EXPECT_EQ(SichereEinstellungen(ordner), 0);  // an older backup is replaced
    QFile datei(EinstellungenDatei(ordner));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray inhalt = datei.readAll();
    // The ordinary value is looked for as well, since an empty backup would also contain no
    // secrets.
    EXPECT_TRUE(inhalt.contains("/tmp/x"));
    EXPECT_FALSE(inhalt.contains("geheim123"));
    EXPECT_FALSE(inhalt.contains("60831"));

    // The live value is changed after the backup. Otherwise the comparison after the restore would
    // hold even if nothing had been loaded.
    OpenProgramSettings()->setValue(QStringLiteral("Tfrm_wartungen/ed_sicherungsort.text"), QStringLiteral("/anders"));
    EXPECT_EQ(LadeEinstellungen(ordner), 0);
    EXPECT_EQ(OpenProgramSettings()->value(QStringLiteral("Tfrm_wartungen/ed_sicherungsort.text")).toString(), QStringLiteral("/tmp/x"));

    // Both directions need this right: the backup as well as the restore is refused without it.
    Session().UserRights[brBenutzerrechte] = false;
    EXPECT_THROW(SichereEinstellungen(ordner), ETestException);
    EXPECT_THROW(LadeEinstellungen(ordner), ETestException);
}

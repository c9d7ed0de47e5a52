// The restaurant's nightly steps on a database of the parameter's dialect: their order by the calendar, an
// error ending the run, the record that keeps a second run of the day from repeating a step, the day closing
// claimed in its own transaction, and the month receipt's table that holds guests' lines.

#include "core/clock.h"
#include "core/data/dm_datenbank.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/rules/gastroautomatik.h"

#include <QMutex>
#include <QProcess>

namespace {

// Drives RunGastroAutomatik with steps that merely write their name, folder and date into lauf, so
// a test can compare the order of a whole night as a list of strings. The rows in Protokoll and
// the returned TGastroAutomatikLauf show how the run ended. The day closing is also tested for
// real: BeanspruecheAutomatikSchritt claims the day, GastroAutoTagesabrechnung closes the open
// receipts, and AutomatikSchrittErledigt tells whether the claim was committed. Beleg and Offen
// supply and count the open receipts for this.
class GastroAutomatikTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)));
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                                 {"MWST_C", 10.7}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Gasthaus"}, {"Strasse_FI", "Gasse 1"}, {"PLZ_FI", "1010"},
                                                        {"Ort_FI", "Wien"}});
    }
    // The fixed clock goes before the base class clears up, the reverse of the order in SetUp.
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // Steps that only say that they ran.
    TGastroAutomatikSchritte Schritte() {
        // Each step notes its arguments as well, so a wrong folder, table or date fails the
        // comparison just as a wrong order does.
        TGastroAutomatikSchritte s;
        s.Tagesabrechnung = [this] { lauf << QStringLiteral("Tagesabrechnung"); };
        s.JournalTag = [this](const QString& ordner, const QDate& tag) {
            lauf << QStringLiteral("JournalTag ") + ordner + QLatin1Char(' ') + tag.toString(Qt::ISODate);
        };
        s.JournalMonat = [this](const QString& ordner, const QDate& tag) {
            lauf << QStringLiteral("JournalMonat ") + ordner + QLatin1Char(' ') + tag.toString(Qt::ISODate);
        };
        s.Monatsbeleg = [this](const QString& ordner, const QString& tisch, const QDate& tag) {
            lauf << QStringLiteral("Monatsbeleg ") + ordner + QLatin1Char(' ') + tisch + QLatin1Char(' ') + tag.toString(Qt::ISODate);
        };
        return s;
    }
    // "J" and "M" are markers for the two folders; nothing is written there, they just come back
    // in the texts of lauf. The options name no table for the month receipt, yet 999 appears in
    // the expected texts.
    static TGastroAutomatikOptionen Alles() {
        TGastroAutomatikOptionen o;
        o.Tagesabrechnung = o.JournalTag = o.JournalMonat = o.Monatsbeleg = o.Herunterfahren = true;
        o.PdfArtikeljournal = QStringLiteral("J");
        o.PdfMonatsbeleg = QStringLiteral("M");
        return o;
    }
    int Fehlerzeilen() {
        return CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Fehler Automatisation Gastrokasse%'"));
    }
    // Status 0 and closing number 0 mark a receipt as not yet closed, which is what Offen counts.
    // The running m_id keeps the row ids distinct.
    void Beleg(int nummer, const QDateTime& erfassung, int kassa = 1) {
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
                  {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", 1}, {"Periode_bv", 2025}, {"Barverkauf_nr", nummer}, {"Position_X", 1},
                   {"Kassa", kassa}, {"Erfassung", erfassung}, {"Status", 0}, {"TagesabrechnungNummer", 0}, {"BarBetrag", 12.5},
                   {"Zahlungsart", 0}});
    }
    int Offen() { return CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")); }

    std::unique_ptr<FixedClock> uhr;
    QStringList lauf;
    int m_id = 0;
};

TEST_P(GastroAutomatikTest, TheStepsRunInTheirOrderOnTheDaysTheyAreFor) {
    struct TFall {
        const char* fall;
        QDate tag;
        bool tagesabrechnung, journalTag, journalMonat, monatsbeleg;
        QStringList erwartet;
    };
    // The month steps depend on the real end of the month: with the month receipt switched on, 30
    // January gives none because the month has 31 days, while 30 April does. 28 February counts in
    // 2025 but not in 2024, where the 29th takes its place.
    const TFall faelle[] = {
        {"last day of a 31-day month", QDate(2025, 1, 31), true, true, false, true,
         {"Tagesabrechnung", "JournalTag J 2025-01-31", "Monatsbeleg M 999 2025-01-31"}},
        {"the 30th of that month", QDate(2025, 1, 30), true, true, false, true, {"Tagesabrechnung", "JournalTag J 2025-01-30"}},
        {"28 February of a common year", QDate(2025, 2, 28), false, false, true, true,
         {"JournalMonat J 2025-02-28", "Monatsbeleg M 999 2025-02-28"}},
        {"28 February of a leap year", QDate(2024, 2, 28), false, false, true, true, {}},
        {"29 February of a leap year", QDate(2024, 2, 29), false, false, true, true,
         {"JournalMonat J 2024-02-29", "Monatsbeleg M 999 2024-02-29"}},
        {"every step on a month's end", QDate(2025, 4, 30), true, true, true, true,
         {"Tagesabrechnung", "JournalTag J 2025-04-30", "JournalMonat J 2025-04-30", "Monatsbeleg M 999 2025-04-30"}},
    };
    // The cases share one database, and a journal or month receipt once done is not repeated for
    // its day. They work side by side because each case has a date of its own; a new case with a
    // date already used could find its steps done.
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.fall);
        lauf.clear();
        TGastroAutomatikOptionen o = Alles();
        o.Tagesabrechnung = f.tagesabrechnung;
        o.JournalTag = f.journalTag;
        o.JournalMonat = f.journalMonat;
        o.Monatsbeleg = f.monatsbeleg;
        const TGastroAutomatikLauf r = RunGastroAutomatik(o, f.tag, 1, 1, Schritte(), Db());
        EXPECT_EQ(lauf, f.erwartet);
        // This holds for 28 February 2024 too, where no step is due: a night without work still
        // ends with the switch-off.
        EXPECT_TRUE(r.Herunterfahren);
        EXPECT_TRUE(r.Hinweise.isEmpty());
    }
    EXPECT_EQ(Fehlerzeilen(), 0);
}

TEST_P(GastroAutomatikTest, OnlyTheDailyJournalArmsNothing) {
    TGastroAutomatikOptionen o;
    o.JournalTag = true;
    o.Herunterfahren = true;
    EXPECT_FALSE(GastroAutomatisationScharf(o));
    // The loop goes over pointers to members, so each of the three options is set alone on a fresh
    // copy of o. Each must arm the automation by itself, while the daily journal together with the
    // switch-off does not.
    for (bool TGastroAutomatikOptionen::*haken : {&TGastroAutomatikOptionen::Tagesabrechnung, &TGastroAutomatikOptionen::Monatsbeleg,
                                                  &TGastroAutomatikOptionen::JournalMonat}) {
        TGastroAutomatikOptionen mit = o;
        mit.*haken = true;
        EXPECT_TRUE(GastroAutomatisationScharf(mit));
    }
}

TEST_P(GastroAutomatikTest, AnErrorEndsTheRunWithOneLogRowAndNoSwitchOff) {
    TGastroAutomatikSchritte s = Schritte();
    // The step notes its name before it throws, so lauf shows that it was reached. The month
    // receipt, also due on 31 January, must be missing after it.
    s.JournalTag = [this](const QString&, const QDate&) {
        lauf << QStringLiteral("JournalTag");
        throw ETestException(QStringLiteral("Ablageort existiert nicht: J"));
    };
    const TGastroAutomatikLauf r = RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, s, Db());
    EXPECT_EQ(lauf, (QStringList{QStringLiteral("Tagesabrechnung"), QStringLiteral("JournalTag")}));
    EXPECT_FALSE(r.Herunterfahren);
    EXPECT_EQ(Fehlerzeilen(), 1);
    // The exception's text follows the fixed prefix without a separator, so the expected row reads
    // "GastrokasseAblageort". Fehlerzeilen relies on the same prefix.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"),
                        QStringLiteral("Aufzeichnung = 'Fehler Automatisation GastrokasseAblageort existiert nicht: J'")),
              1);
    // the failed journal is not recorded as done: the next run of the day writes it
    lauf.clear();
    RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, Schritte(), Db());
    EXPECT_TRUE(lauf.contains(QStringLiteral("JournalTag J 2025-01-31")));
}

TEST_P(GastroAutomatikTest, ASecondRunOfTheDayRepeatsNoStep) {
    RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, Schritte(), Db());
    lauf.clear();
    RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, Schritte(), Db());
    // the day closing claims its day itself; the files and the month receipt are not made again
    EXPECT_EQ(lauf, QStringList{QStringLiteral("Tagesabrechnung")});
    // another till of the firm has its own steps
    lauf.clear();
    RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 2, Schritte(), Db());
    // All four steps are due on 31 January, so the second till runs all four although the first
    // has finished its own.
    EXPECT_EQ(lauf.size(), 4);
}

TEST_P(GastroAutomatikTest, AStepWithoutAJobIsLoggedAndNotTakenForDone) {
    TGastroAutomatikSchritte s = Schritte();
    // An empty function stands for a step nobody has supplied. Unlike a step that throws, it does
    // not stop the run: it leaves a log row, the step stays open for the day, and the switch-off
    // is still granted.
    s.JournalTag = nullptr;
    const TGastroAutomatikLauf r = RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, s, Db());
    EXPECT_FALSE(lauf.join(QLatin1Char('|')).contains(QLatin1String("JournalTag")));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like 'Automatisation: JournalTag ist nicht verf%'")),
              1);
    EXPECT_FALSE(AutomatikSchrittErledigt(1, 1, kSchrittJournalTag, QDate(2025, 1, 31), Db()));
    EXPECT_TRUE(r.Herunterfahren);
}

TEST_P(GastroAutomatikTest, TheMonthReceiptLeavesATableWithGuestsLinesAlone) {
    // One line on table 999 is enough to hold the month receipt back.
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 999}, {"Position_X", 1}, {"Artikel", "COLA"}, {"Preis", 3.5},
                                                         {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0}});
    const TGastroAutomatikLauf r = RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, Schritte(), Db());
    EXPECT_FALSE(lauf.join(QLatin1Char('|')).contains(QLatin1String("Monatsbeleg")));
    const QString text = kMonatsbelegTischBelegt.arg(QStringLiteral("999"));
    // The same text goes to the caller as a hint and into the log. It does not count as an error,
    // so the switch-off stays allowed.
    EXPECT_EQ(r.Hinweise, QStringList{text});
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = '%1'").arg(text)), 1);
    EXPECT_TRUE(r.Herunterfahren);
    // once the table is free the month receipt of that day is still made
    TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
    lauf.clear();
    RunGastroAutomatik(Alles(), QDate(2025, 1, 31), 1, 1, Schritte(), Db());
    EXPECT_TRUE(lauf.contains(QStringLiteral("Monatsbeleg M 999 2025-01-31")));
}

TEST_P(GastroAutomatikTest, TheDayClosingRunsOnceADayAndACutOffClosingRunsAgain) {
    const QDateTime abends(QDate(2025, 1, 31), QTime(23, 59, 59));
    // The two receipts fall at 22:59:59 and 23:29:59, both before the closing time of 23:59:59.
    Beleg(1, abends.addSecs(-3600));
    Beleg(2, abends.addSecs(-1800));
    const QString zeile = GastroFirmenzeile(1, QStringLiteral("KASSE1"), Db());
    // The firm's row supplies name, street, postcode and town; the third field stays empty but
    // keeps its semicolon, so the fields after it do not move.
    EXPECT_TRUE(zeile.startsWith(QStringLiteral("Gasthaus;Gasse 1;;1010 Wien;"))) << zeile.toStdString();

    // a closing cut off before its commit leaves neither the closing nor its record
    {
        // The claim is written inside the caller's transaction. The rollback therefore takes it
        // back, and the day can be claimed again; a claim committed on its own would block the day
        // without a closing.
        TTransaktion t(Db());
        ASSERT_TRUE(BeanspruecheAutomatikSchritt(1, 1, kSchrittTagesabrechnung, abends.date(), Db()));
        t.Rollback();
    }
    EXPECT_FALSE(AutomatikSchrittErledigt(1, 1, kSchrittTagesabrechnung, abends.date(), Db()));

    const std::optional<TTagesabrechnung> erste = GastroAutoTagesabrechnung(1, 1, zeile, abends, Db());
    ASSERT_TRUE(erste);
    EXPECT_EQ(erste->Nummer, 1);
    EXPECT_EQ(Offen(), 0);
    EXPECT_TRUE(AutomatikSchrittErledigt(1, 1, kSchrittTagesabrechnung, abends.date(), Db()));

    // a restart or a second workstation the same day closes nothing more
    Beleg(3, abends);
    // The time is 23:59:49 of the same day, whose claim is already committed. The call returns no
    // closing, and receipt 3 stays open.
    EXPECT_FALSE(GastroAutoTagesabrechnung(1, 1, zeile, abends.addSecs(-10), Db()));
    EXPECT_EQ(Offen(), 1);
    // the next day's alarm closes the receipt left
    const std::optional<TTagesabrechnung> zweite = GastroAutoTagesabrechnung(1, 1, zeile, abends.addDays(1), Db());
    ASSERT_TRUE(zweite);
    EXPECT_EQ(zweite->Nummer, 2);
    EXPECT_EQ(Offen(), 0);
}

TEST_P(GastroAutomatikTest, TwoWorkstationsClaimingADayGetItOnce) {
    QList<bool> erhalten;
    QMutex sperre;
    // The function runs once for each workstation, on a connection of its own. Both write to the
    // list erhalten, which is why the mutex guards it.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int) {
        TTransaktion t(db);
        // The result tells whether this workstation made the claim. The one that comes second gets
        // false and not an error, and it commits its transaction as well.
        const bool mein = BeanspruecheAutomatikSchritt(1, 1, kSchrittTagesabrechnung, QDate(2025, 1, 31), db);
        t.Commit();
        const QMutexLocker l(&sperre);
        erhalten << mein;
    });
    // An error on either side would leave the list incomplete, so it is reported before the
    // results are counted.
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(erhalten.size(), 2);
    EXPECT_EQ(erhalten.count(true), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroAutomatik")), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroAutomatikTest, AllDialects(), DialectParamName);

class GastroAutomatikAbbruchTest : public RvTest {};

// A workstation killed (SIGKILL) in the automatic day closing after it claimed the day and wrote the first
// rows: after the restart the day is neither closed nor recorded, and the next run closes it once.
TEST_F(GastroAutomatikAbbruchTest, AKilledClosingIsRunAgainOnce) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    const QDateTime abends(QDate(2025, 1, 31), QTime(23, 59, 59));
    // The times run from 22:53:20 to 22:58:19, so all 300 receipts lie before the closing.
    for (int n = 1; n <= 300; ++n)
        InsertRow(db, QStringLiteral("BarverkaeufeGastro"),
                  {{"ID_Barverkaufspositionen", n}, {"Firma", 1}, {"Periode_bv", 2025}, {"Barverkauf_nr", n}, {"Kassa", 1},
                   {"Erfassung", abends.addSecs(-4000 + n)}, {"Status", 0}, {"TagesabrechnungNummer", 0}});
    // The helper gets the database as a file name. The name is read and the connection closed
    // first, so that the helper works on the file without this process holding it.
    const QString datei = db.databaseName();
    db.close();

    QProcess helfer;
    helfer.start(QStringLiteral(RV_GASTROAUTOMATIK_ABBRUCH), {datei});
    ASSERT_TRUE(helfer.waitForStarted(10000));
    ASSERT_TRUE(helfer.waitForReadyRead(30000));
    // The helper reports this line when it has reached the middle of the closing; killing it
    // earlier would prove nothing about a half-written one.
    EXPECT_EQ(helfer.readLine().trimmed(), QByteArray("Block"));
    helfer.kill();
    helfer.waitForFinished(10000);

    ASSERT_TRUE(db.open());
    // Opening again makes a new SQLite connection, and settings made on the old one do not carry
    // over.
    PrepareSqliteConnection(db);
    // SQLite drops what the killed process had not committed, so all 300 receipts are open again
    // and none is left half closed.
    EXPECT_EQ(CountRows(db, QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 0")), 300);
    EXPECT_FALSE(AutomatikSchrittErledigt(1, 1, kSchrittTagesabrechnung, abends.date(), db));
    const std::optional<TTagesabrechnung> r = GastroAutoTagesabrechnung(1, 1, QStringLiteral("Gasthaus;"), abends, db);
    ASSERT_TRUE(r);
    // Number 1 shows that the killed attempt used up no closing number.
    EXPECT_EQ(r->Nummer, 1);
    EXPECT_EQ(r->Zeilen, 300);
    EXPECT_TRUE(AutomatikSchrittErledigt(1, 1, kSchrittTagesabrechnung, abends.date(), db));
    EXPECT_FALSE(GastroAutoTagesabrechnung(1, 1, QStringLiteral("Gasthaus;"), abends, db));
    // Every receipt belongs to closing 1, so the refused second call changed none of them.
    EXPECT_EQ(CountRows(db, QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Status = 1 and TagesabrechnungNummer = 1")), 300);
}

} // namespace

// The automation's rules: which tasks the daily alarm runs in which order, and the move of old closings into
// the archive tables (bound, firm and till, one transaction, a workstation killed in the middle).
#include "core/clock.h"
#include "core/data/dm_datenbank.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/rules/automatisation.h"

#include <QProcess>

namespace {

using A = TAutoAufgabe;

TEST(Automatisation, TasksRunInTheirOrderOnTheirDays) {
    TAutomatisationsOptionen alle;
    alle.Tagesabrechnung = alle.JournalTag = alle.JournalMonat = alle.Monatsbeleg = alle.Sicherung = alle.Archivierung = alle.Herunterfahren = true;
    TAutomatisationsOptionen nurJournal;
    nurJournal.JournalTag = true;
    TAutomatisationsOptionen nurHerunterfahren;
    nurHerunterfahren.Herunterfahren = true;
    struct {
        const char* fall;
        TAutomatisationsOptionen o;
        QDate tag;
        QList<A> erwartet;
    } const faelle[] = {
        // 31 January 2024 is a Wednesday: month end without the backup.
        {"all, 31 January", alle, QDate(2024, 1, 31),
         {A::Tagesabrechnung, A::JournalTag, A::JournalMonat, A::Monatsbeleg, A::Archivierung, A::Herunterfahren}},
        // 31 March 2024 is a Sunday and a month end: everything.
        {"all, Sunday 31 March", alle, QDate(2024, 3, 31),
         {A::Tagesabrechnung, A::JournalTag, A::JournalMonat, A::Monatsbeleg, A::Sicherung, A::Archivierung, A::Herunterfahren}},
        {"all, an ordinary Sunday", alle, QDate(2024, 3, 17), {A::Tagesabrechnung, A::JournalTag, A::Sicherung, A::Herunterfahren}},
        {"all, an ordinary weekday", alle, QDate(2024, 3, 15), {A::Tagesabrechnung, A::JournalTag, A::Herunterfahren}},
        {"29 February of a leap year is month end", alle, QDate(2024, 2, 29),
         {A::Tagesabrechnung, A::JournalTag, A::JournalMonat, A::Monatsbeleg, A::Archivierung, A::Herunterfahren}},
        {"28 February of a leap year is not", alle, QDate(2024, 2, 28), {A::Tagesabrechnung, A::JournalTag, A::Herunterfahren}},
        {"only the daily journal", nurJournal, QDate(2024, 1, 31), {A::JournalTag}},
        {"only the switch-off runs nothing", nurHerunterfahren, QDate(2024, 1, 31), {}},
        {"nothing ticked", TAutomatisationsOptionen{}, QDate(2024, 1, 31), {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(AutomatisationsAufgaben(f.o, f.tag), f.erwartet);
        EXPECT_EQ(AutomatisationScharf(f.o), !f.erwartet.isEmpty());
    }
}

TEST(Automatisation, AlarmTimeAndFileNames) {
    const QDateTime morgens(QDate(2024, 1, 31), QTime(8, 0));
    EXPECT_EQ(NaechsteAlarmzeit(morgens, QTime(23, 59, 59)), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
    EXPECT_EQ(NaechsteAlarmzeit(morgens, QTime(8, 0)), morgens);
    EXPECT_EQ(NaechsteAlarmzeit(morgens, QTime(7, 59)), QDateTime(QDate(2024, 2, 1), QTime(7, 59)));

    EXPECT_EQ(JournalTagDatei(QStringLiteral("\"/ablage\""), QDate(2024, 1, 31)), QStringLiteral("/ablage/Artikeljournal_31.01.2024.pdf"));
    EXPECT_EQ(JournalMonatDatei(QStringLiteral("/ablage"), QDate(2024, 1, 31)), QStringLiteral("/ablage/Artikeljournal_Januar.pdf"));
    EXPECT_EQ(MonatsbelegDatei(QStringLiteral("/ablage"), QDate(2024, 3, 31)), QStringLiteral("/ablage/Monatsbeleg_März.pdf"));
}

// Every tenth closing date from the oldest is a bound, the newest never: 25 dates move those before the 21st,
// fewer than 12 nothing.
TEST(Automatisation, ArchiveBound) {
    const auto daten = [](int n) {
        QList<QDateTime> l;
        for (int i = 0; i < n; ++i)
            l << QDateTime(QDate(2022, 1, 1).addDays(i), QTime(18, 0));
        return l;
    };
    struct {
        int n;
        int grenze;  // index of the bound, -1 none
    } const faelle[] = {{0, -1}, {1, -1}, {2, -1}, {11, -1}, {12, 10}, {21, 10}, {22, 20}, {25, 20}, {31, 20}, {32, 30}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.n);
        const QList<QDateTime> l = daten(f.n);
        EXPECT_EQ(ArchivGrenze(l), f.grenze < 0 ? QDateTime() : l.at(f.grenze));
    }
}

const QDate kHeute(2024, 1, 31);

class ArchivTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(kHeute, QTime(23, 59, 59)));
    }
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // One closing of two rows per date, `alt` days before today.
    void Abschluss(int alt, int kassa = 1, int firma = 1) {
        const QDateTime wann(kHeute.addDays(-alt), QTime(18, 0));
        for (int p = 1; p <= 2; ++p)
            InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                      {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", firma}, {"Periode_bv", 2024}, {"Barverkauf_nr", m_id}, {"Position_X", p},
                       {"Kassa", kassa}, {"Erfassung", wann.addSecs(-3600)}, {"Status", 1}, {"TagesabrechnungNummer", alt},
                       {"Tagesabrechnung", wann}, {"BarBetrag", 10.0}});
        InsertRow(Db(), QStringLiteral("KassenbuchShop"), {{"Firma", firma}, {"ID_Kassenbuch", ++m_kb}, {"Datum", wann.addSecs(-3600)},
                                                           {"EinnahmenBrutto", 10.0}, {"Zahlungsart", 0}});
    }
    int Live(const QString& wo = QStringLiteral("1 = 1")) { return CountRows(Db(), QStringLiteral("Barverkaeufe"), wo); }
    int Archiv(const QString& wo = QStringLiteral("1 = 1")) { return CountRows(Db(), QStringLiteral("BarverkaeufeShopVerschieben"), wo); }

    std::unique_ptr<FixedClock> uhr;
    int m_id = 0;
    int m_kb = 0;
};

// 25 closing dates older than 370 days move those before the 21st, with the cash book before it; the
// newer closings, other tills, other firms and open receipts stay.
TEST_P(ArchivTest, MovesTheClosingsBeforeTheBoundOfThisFirmAndTill) {
    for (int i = 0; i < 25; ++i)
        Abschluss(400 - i);  // 400 .. 376 days old
    for (int alt : {300, 10})
        Abschluss(alt);
    Abschluss(500, 2);     // another till
    Abschluss(500, 1, 2);  // another firm
    InsertRow(Db(), QStringLiteral("Barverkaeufe"), {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", 1}, {"Kassa", 1}, {"Status", 0},
                                                     {"Erfassung", QDateTime(kHeute.addDays(-450), QTime(9, 0))}, {"Barverkauf_nr", m_id}});
    const int vorher = Live();

    const TArchivErgebnis r = ArchiviereTagesabrechnungen(1, 1, kHeute, Db());
    const QDateTime grenze(kHeute.addDays(-380), QTime(18, 0));  // the 21st date
    EXPECT_EQ(r.Grenze, grenze);
    EXPECT_EQ(r.Belegzeilen, 40);
    EXPECT_EQ(Archiv(), 40);
    EXPECT_EQ(Live() + Archiv(), vorher);
    // Exactly the closings before the bound, each wholly in one place.
    {
        TQuery q(Db(), QStringLiteral("select count(*) as N from BarverkaeufeShopVerschieben where Tagesabrechnung >= :g or Firma <> 1 or "
                                      "Kassa <> 1 or Status <> 1"));
        q.Param(QStringLiteral("g"), grenze).Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 0);
    }
    {
        TQuery q(Db(), QStringLiteral("select count(*) as N from Barverkaeufe where Firma = 1 and Kassa = 1 and Status = 1 and "
                                      "Tagesabrechnung < :g"));
        q.Param(QStringLiteral("g"), grenze).Open();
        EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 0);
    }
    EXPECT_EQ(Live(QStringLiteral("Kassa = 2")), 2);
    EXPECT_EQ(Live(QStringLiteral("Firma = 2")), 2);
    EXPECT_EQ(Live(QStringLiteral("Status = 0")), 1);
    // The cash book of the firm before the bound; another firm's stays.
    // The 20 dates before the bound, the bound's day before its closing time and till 2's row of the firm.
    EXPECT_EQ(r.Kassenbuchzeilen, 22);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShopVerschieben")), 22);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShop"), QStringLiteral("Firma = 2")), 1);

    // Again: the archived closings no longer count, 5 older dates remain: nothing moves.
    const TArchivErgebnis zweiter = ArchiviereTagesabrechnungen(1, 1, kHeute, Db());
    EXPECT_FALSE(zweiter.Grenze.isValid());
    EXPECT_EQ(Archiv(), 40);
}

TEST_P(ArchivTest, FewerThanTwelveOldDatesMoveNothing) {
    for (int i = 0; i < 11; ++i)
        Abschluss(400 - i);
    const TArchivErgebnis r = ArchiviereTagesabrechnungen(1, 1, kHeute, Db());
    EXPECT_EQ(r.Belegzeilen, 0);
    EXPECT_EQ(Archiv(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShopVerschieben")), 0);
}

// A failure between copy and delete takes the copies back: no closing is live and archived at once.
TEST_P(ArchivTest, AFailureLeavesEveryClosingLive) {
    for (int i = 0; i < 25; ++i)
        Abschluss(400 - i);
    const int vorher = Live();
    EXPECT_THROW(ArchiviereTagesabrechnungen(1, 1, kHeute, Db(), [] { throw ETestException(QStringLiteral("Platte voll")); }),
                 ETestException);
    EXPECT_FALSE(TTransaktion::InTransaction(Db()));
    EXPECT_EQ(Live(), vorher);
    EXPECT_EQ(Archiv(), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("KassenbuchShopVerschieben")), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArchivTest, AllDialects(), DialectParamName);

// A workstation killed (SIGKILL) after it copied the closings into the archive and before it deleted them:
// every closing is still live and none archived; the next run moves them.
TEST(ArchivAbbruch, AKilledWorkstationLeavesEveryClosingLiveOrArchived) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    int id = 0;
    for (int i = 0; i < 25; ++i)
        for (int p = 1; p <= 20; ++p) {
            ++id;
            InsertRow(db, QStringLiteral("Barverkaeufe"),
                      {{"ID_Barverkaufspositionen", id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", id}, {"Position_X", p}, {"Kassa", 1},
                       {"Status", 1}, {"TagesabrechnungNummer", i + 1}, {"Tagesabrechnung", QDateTime(kHeute.addDays(-400 + i), QTime(18, 0))},
                       {"Erfassung", QDateTime(kHeute.addDays(-400 + i), QTime(9, 0))}});
        }
    const QString datei = db.databaseName();
    db.close();

    QProcess helfer;
    helfer.start(QStringLiteral(RV_ARCHIV_ABBRUCH), {datei, kHeute.toString(Qt::ISODate)});
    ASSERT_TRUE(helfer.waitForStarted(10000));
    ASSERT_TRUE(helfer.waitForReadyRead(30000));
    EXPECT_EQ(helfer.readLine().trimmed(), QByteArray("Kopiert"));
    helfer.kill();
    helfer.waitForFinished(10000);

    ASSERT_TRUE(db.open());
    PrepareSqliteConnection(db);
    EXPECT_EQ(CountRows(db, QStringLiteral("Barverkaeufe")), 500);
    EXPECT_EQ(CountRows(db, QStringLiteral("BarverkaeufeShopVerschieben")), 0);
    const TArchivErgebnis r = ArchiviereTagesabrechnungen(1, 1, kHeute, db);
    EXPECT_EQ(r.Belegzeilen, 400);
    EXPECT_EQ(CountRows(db, QStringLiteral("Barverkaeufe")) + CountRows(db, QStringLiteral("BarverkaeufeShopVerschieben")), 500);
    EXPECT_EQ(CountRows(db, QStringLiteral("Barverkaeufe"), QStringLiteral("ID_Barverkaufspositionen in (select ID_Barverkaufspositionen from "
                                                                            "BarverkaeufeShopVerschieben)")),
              0);
}

} // namespace

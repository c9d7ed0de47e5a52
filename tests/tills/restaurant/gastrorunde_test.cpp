// Leaving the table: the order round's TSE order, its tickets with their records and reprint, and the till's
// close path; bill splitting at the till. The rule runs on SQLite, PostgreSQL and MariaDB; the tickets go to a
// recording printer, to CUPS names that do not exist, and to the PDF printer read back with pdftotext; one
// round is recorded by the software TSE and its signature checked with OpenSSL.

#include "../../core/report/report_test_util.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/report/report_template.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/gastroteilung.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_teilung.h"
#include "tills/tsetest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

namespace {

// Seventeen digits, year down to milliseconds, for the local time the fixed clock in SetUp shows
// (12:00:00.000). The till test compares it with the stamp the form takes from that clock, so the
// two must be changed together.
const QString kRunde = QStringLiteral("20250301120000000");

// Fixture around one table (number 5) and one set of options. Tests put order lines straight into
// GastroPositionen, change `e`, call Schliessen and then look at three places: the calls recorded
// in `tse`, the jobs in `gedruckt` and the rows of GastroBonDrucke. GoogleTest builds a new
// fixture for each test, so changed options do not leak between tests, but the cases looped over
// inside one test share everything and must reset what they depend on.
class GastroRundeTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function. Without this check the
        // inserts below would run although the base gave up.
        if (IsSkipped())
            return;
        // 12:00 local time in UTC+1
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone(3600)));
        Session().CurrentPreisart = 1;
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                                 {"MWST_C", 0.0}, {"MWST_D", 0.0}});
        // StartZeitUnix begins at 0 so that a test can see the close fill it in.
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 5}, {"Titel", "Tisch 5"}, {"StartZeitUnix", 0}});
        // The groups are chosen for the ticket options: SUPPE and SALAT share one, STEAK has its
        // own. Three kitchen lines therefore give two tickets when cut per group and three when
        // cut per line, and the two options can be told apart.
        Artikel(QStringLiteral("SUPPE"), QStringLiteral("Vorspeise"));
        Artikel(QStringLiteral("STEAK"), QStringLiteral("Hauptspeise"));
        Artikel(QStringLiteral("SALAT"), QStringLiteral("Vorspeise"));
        Artikel(QStringLiteral("COLA"), QString());
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        for (const char* v : {"EpsonKuechenBon.rtm", "EpsonSchankBon.rtm", "EpsonGebaeckBon.rtm"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(v), ReportTemplatePath(QLatin1String(v)));
        e.sw_kassensichv = true;
        // The blanks around the status and the till ID are deliberate. The close still has to see
        // a ready TSE and send the client ID as "KASSE1".
        e.TseStatus = QStringLiteral(" TSE OK ");
        e.GastroTSE = &tse;
        e.ed_kassenID2 = QStringLiteral(" KASSE1 ");
        for (int i = 0; i < 3; ++i)
            e.Drucker.Slots[i].Drucker = QStringLiteral("Drucker%1").arg(i + 1);
        // The values are zero-based indices into Slots, so 1 stands for Drucker2 and 2 for
        // Drucker3. Tests that take the kitchen printer away therefore change Slots[0].
        e.Drucker.Rollen = {0, 0, 1, 2, 0};  // kitchen slot 1, bar slot 2, pastry slot 3
        // Takes the place of the real print output and keeps the former one for TearDown. A
        // printer named "Tot" throws before anything is noted, so `gedruckt` holds accepted jobs
        // only.
        vorher = SetDruckerAusgabe([this](const TReportDocument& doc, const TReport& r) {
            if (r.PrinterName == QLatin1String("Tot"))
                throw EReportFehler(QStringLiteral("Der Drucker hat den Auftrag abgelehnt."));
            QStringList texte;
            for (int p = 0; p < doc.pages.size(); ++p)
                texte << doc.Texts(p);
            // One entry per job, in the form "Drucker1|text text", with the texts of all pages
            // joined by blanks. GedrucktAuf relies on the bar after the printer name.
            gedruckt << r.PrinterName + QLatin1Char('|') + texte.join(QLatin1Char(' '));
        });
    }
    // The print output is put back first because the lambda captures this fixture. The form and
    // the data module go next, while the clock and the database of the base class are still there.
    void TearDown() override {
        SetDruckerAusgabe(vorher);
        delete frm_barverkauf_g;
        delete dm_barverkaeufe_g;
        uhr.reset();
        RulesDbTest::TearDown();
    }
    // The article's own price is 1.0 and its name is just its key, both unlike the order lines. An
    // expected "Cola" at 3.20 can therefore only have come from the line, not from the article.
    // Sonstiges5 holds the group that cuts the kitchen tickets.
    void Artikel(const QString& artikel, const QString& gruppe) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", artikel}, {"Name_AR", artikel}, {"Preis1", 1.0}, {"MWST", 1}, {"Sonstiges5", gruppe}});
    }
    enum TArt { Kueche, Schank, Gebaeck };
    // Inserts a line without going through the till. Exactly one of the three flags is set, and it
    // decides which ticket the line belongs to. MengeAbrechnen starts equal to Menge, which means
    // the line is fully ticked for settlement.
    void Zeile(int pos, const QString& artikel, const QString& name, double menge, double preis, TArt art, const QString& runde = kRunde) {
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", 5}, {"Position_X", pos}, {"Artikel", artikel}, {"ArtikelName", name}, {"Menge", menge},
                   {"MengeAbrechnen", menge}, {"Preis", preis}, {"Rabatt", 0.0}, {"Gesamt", menge * preis}, {"IstKuechenArtikel", art == Kueche ? 1 : 0},
                   {"IstSchankArtikel", art == Schank ? 1 : 0}, {"IstGebaeckArtikel", art == Gebaeck ? 1 : 0},
                   {"ZeitStempel", Now()}, {"ZeitStempelString", runde}, {"KuechenInfo", QString()}});
    }
    // An empty condition counts all ticket records. In the Status column the tests meet 0 for a
    // ticket still to print, 2 for one whose printing was begun and not finished, and 1 for one
    // that was printed.
    int Bons(const QString& where) { return CountRows(Db(), QStringLiteral("GastroBonDrucke"), where); }
    // Returns the texts in print order without the printer's name. Including the bar in the
    // comparison keeps a name from matching a longer one that begins the same way.
    QStringList GedrucktAuf(const QString& drucker) const {
        QStringList l;
        for (const QString& g : gedruckt)
            if (g.startsWith(drucker + QLatin1Char('|')))
                l << g.mid(drucker.size() + 1);
        return l;
    }

    std::unique_ptr<FixedClock> uhr;
    TAufzeichnendeTse tse;
    TRundenEinstellungen e;
    // Keeps a started TSE transaction from one call to the next. A retry has to go through the
    // same object, or it would start a second transaction.
    TRundenAbschluss abschluss;
    QStringList gedruckt;
    TDruckerAusgabe vorher;
};

// The order text has one entry per line, quantity;"name";price, with two decimals and a point,
// joined by a bare carriage return. Only lines of the closed round with a positive quantity appear
// in these cases; a storno or an older round leaves the text empty.
TEST_P(GastroRundeTest, TheOrderTextOfTheRoundGoesToTheTse) {
    const struct {
        const char* name;
        QList<std::tuple<QString, double, double, QString>> zeilen;  // name, quantity, price, round
        // A double quote inside the name comes out as three. The name Bier "Spezial" therefore
        // ends in four: three for its own last quote and one that closes the field.
        const char* text;  // empty: no TSE transaction
    } faelle[] = {
        {"two lines", {{"Cola", 1, 3.2, kRunde}, {"Wasser", 1, 2.5, kRunde}}, "1;\"Cola\";3.20\r1;\"Wasser\";2.50"},
        {"quotes in the name", {{"Bier \"Spezial\"", 1, 4, kRunde}}, "1;\"Bier \"\"\"Spezial\"\"\"\";4.00"},
        {"only a storno line", {{"Cola", -1, 3.2, kRunde}}, ""},
        {"lines of an earlier round only", {{"Cola", 1, 3.2, QStringLiteral("20250301110000000")}}, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // All cases close the same round on the same table. Lines, ticket records, start time and
        // transaction number must go, otherwise a ticket printed in one case would count as
        // printed in the next.
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from GastroBonDrucke")).ExecSQL();
        TQuery(Db(), QStringLiteral("update GastroObjekte set StartZeitUnix = 0, Transaktionsnummer = 0")).ExecSQL();
        tse.Aufrufe.clear();
        gedruckt.clear();
        int pos = 0;
        for (const auto& [name, menge, preis, runde] : f.zeilen)
            Zeile(++pos, QStringLiteral("COLA"), name, menge, preis, Schank, runde);
        const TRundenErgebnis r = abschluss.Schliessen(5, kRunde, e, Db());
        const QString text = QString::fromUtf8(f.text);
        EXPECT_EQ(r.Bestelltext, text);
        EXPECT_EQ(r.TseAufgezeichnet, !text.isEmpty());
        if (text.isEmpty()) {
            EXPECT_TRUE(tse.Aufrufe.isEmpty());
        } else {
            // One start and one finish. The start carries the type but no data; the order text is
            // handed over with the finish.
            ASSERT_EQ(tse.Aufrufe.size(), 2);
            EXPECT_EQ(tse.Aufrufe[0].ClientID, QStringLiteral("KASSE1"));
            EXPECT_EQ(tse.Aufrufe[0].Typ, QStringLiteral("Bestellung-V1"));
            EXPECT_TRUE(tse.Aufrufe[0].Daten.isEmpty());
            EXPECT_EQ(tse.Abschluesse(), QStringList{QStringLiteral("Bestellung-V1|") + text});
        }
        // a round without ordered lines prints no ticket either
        EXPECT_EQ(GedrucktAuf(QStringLiteral("Drucker2")).size(), text.isEmpty() ? 0 : 1);
        // the table's order start is recorded whenever the table has lines, as true UTC seconds: 11:00 UTC
        TGastroObjektDaten t;
        ReadGastroObjektDaten(5, t, Db());
        EXPECT_EQ(t.StartZeitUnix, QDateTime(QDate(2025, 3, 1), QTime(11, 0), QTimeZone::utc()).toSecsSinceEpoch());
    }
}

// The TSE comes before the tickets: when it refuses, the exception leaves Schliessen with nothing
// printed and no ticket record. The second call uses the same `abschluss` and the same round,
// which is what lets it carry on with the open transaction.
TEST_P(GastroRundeTest, ATseThatRefusesStopsTheCloseAndTheRetryFinishesTheStartedTransaction) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    // The code the TSE returns is appended to the message, hence the 3 at the end of the expected
    // text.
    tse.FinishCode = 3;
    try {
        abschluss.Schliessen(5, kRunde, e, Db());
        FAIL() << "no exception";
    } catch (const ETestException& x) {
        EXPECT_EQ(QString::fromUtf8(x.what()), QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!3"));
    }
    EXPECT_TRUE(gedruckt.isEmpty());
    EXPECT_EQ(Bons(QString()), 0);  // nothing of the close is kept
    // the retry ends the transaction it started, with no second start
    tse.FinishCode = 0;
    const TRundenErgebnis r = abschluss.Schliessen(5, kRunde, e, Db());
    EXPECT_TRUE(r.TseAufgezeichnet);
    QStringList arten;
    for (const auto& a : tse.Aufrufe)
        arten << a.Art + QString::number(a.Transaktion);
    // Each entry is the kind of call plus the transaction number passed to it. A start has none
    // yet and shows -1; both finishes name transaction 1, so the retry did not open another.
    EXPECT_EQ(arten, (QStringList{QStringLiteral("start-1"), QStringLiteral("finish1"), QStringLiteral("finish1")}));
    EXPECT_EQ(GedrucktAuf(QStringLiteral("Drucker1")).size(), 1);
    EXPECT_EQ(Bons(QStringLiteral("Status = 1")), 1);

    // a start that fails never reaches the finish
    TRundenAbschluss zweiter;
    tse.Aufrufe.clear();
    tse.StartCode = 5;
    // At this point the new round has no line yet. Whether the call throws is left open here, but
    // it must not reach the TSE: the single recorded call expected below belongs to the second
    // attempt, made after the line exists.
    try {
        zweiter.Schliessen(5, QStringLiteral("20250301130000000"), e, Db());
    } catch (const ETestException&) {
    }
    Zeile(2, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche, QStringLiteral("20250301130000000"));
    EXPECT_THROW(zweiter.Schliessen(5, QStringLiteral("20250301130000000"), e, Db()), ETestException);
    ASSERT_EQ(tse.Aufrufe.size(), 1);
    EXPECT_EQ(tse.Aufrufe[0].Art, QStringLiteral("start"));
}

// A TSE that is not ready is treated differently from one that fails during the call. The round
// closes and prints as usual, the TSE is not called at all, and the reason goes into Protokoll
// together with the status text.
TEST_P(GastroRundeTest, ATseNotReadyClosesTheRoundUnrecordedAndLogsIt) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    e.TseStatus = QStringLiteral("TSE NICHT OK");
    const TRundenErgebnis r = abschluss.Schliessen(5, kRunde, e, Db());
    EXPECT_FALSE(r.TseAufgezeichnet);
    EXPECT_TRUE(tse.Aufrufe.isEmpty());
    EXPECT_EQ(r.Gedruckt, 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung like '%nicht mit der TSE aufgezeichnet: TSE NICHT OK%'")), 1);
}

TEST_P(GastroRundeTest, TheTicketOptionsCutTheRoundIntoTickets) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 19, Kueche);
    Zeile(3, QStringLiteral("SALAT"), QStringLiteral("Salat"), 1, 5, Kueche);
    Zeile(4, QStringLiteral("COLA"), QStringLiteral("Cola"), 1, 3.2, Schank);
    // The article is COLA, yet the line has to land on the pastry ticket under the name Kipferl.
    // The flag and the name stored in the line count, not the article.
    Zeile(5, QStringLiteral("COLA"), QStringLiteral("Kipferl"), 1, 1.2, Gebaeck);
    const struct {
        const char* name;
        bool gruppe, einzel, monitor, trotzdem;
        int kueche, schank;
    } faelle[] = {
        {"one ticket", false, false, false, false, 1, 1},
        {"one per line", false, true, false, false, 3, 1},
        {"per group wins over per line", true, true, false, false, 2, 1},
        {"kitchen monitor: no kitchen ticket", false, false, true, false, 0, 1},
        {"kitchen monitor, tickets as well", false, false, true, true, 1, 1},
    };
    int runde = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // each case its own round
        const QString stempel = QStringLiteral("2025030112000%1").arg(++runde) + QStringLiteral("000");
        // Moves the same five lines into the new round instead of inserting them again. They print
        // once more because a ticket record counts for its own round only.
        TQuery(Db(), QStringLiteral("update GastroPositionen set ZeitStempelString = :s")).Param(QStringLiteral("s"), stempel).ExecSQL();
        gedruckt.clear();
        // All four options are set in each case, so none carries over from the case before.
        e.KuechenbonJeGruppe = f.gruppe;
        e.EinzelKuechenbon = f.einzel;
        e.Kuechenmonitor = f.monitor;
        e.BonsTrotzdemDrucken = f.trotzdem;
        abschluss.Schliessen(5, stempel, e, Db());
        const QStringList kueche = GedrucktAuf(QStringLiteral("Drucker1"));
        EXPECT_EQ(kueche.size(), f.kueche) << gedruckt.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(GedrucktAuf(QStringLiteral("Drucker2")).size(), f.schank);
        EXPECT_EQ(GedrucktAuf(QStringLiteral("Drucker3")).size(), 1);
        for (const QString& k : kueche)
            EXPECT_FALSE(k.contains(QLatin1String("Cola")) || k.contains(QLatin1String("Kipferl")));
        if (f.gruppe) {
            // Hauptspeise first: each group ticket lists its group's lines only
            EXPECT_TRUE(kueche[0].contains(QLatin1String("Steak")) && !kueche[0].contains(QLatin1String("Suppe"))) << kueche[0].toStdString();
            EXPECT_TRUE(kueche[1].contains(QLatin1String("Suppe")) && kueche[1].contains(QLatin1String("Salat")));
        }
    }
}

// Three closes of one round: the first prints the soup, the second only the steak added since, the
// third nothing. That makes two kitchen tickets in total.
TEST_P(GastroRundeTest, ARoundsTicketsPrintOnce) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    abschluss.Schliessen(5, kRunde, e, Db());
    // the same round closed again (a second close, or the tickets a settlement printed): only new lines print
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 19, Kueche);
    abschluss.Schliessen(5, kRunde, e, Db());
    abschluss.Schliessen(5, kRunde, e, Db());
    const QStringList kueche = GedrucktAuf(QStringLiteral("Drucker1"));
    ASSERT_EQ(kueche.size(), 2);
    EXPECT_TRUE(kueche[0].contains(QLatin1String("Suppe")));
    EXPECT_TRUE(kueche[1].contains(QLatin1String("Steak")) && !kueche[1].contains(QLatin1String("Suppe")));
}

// Printing comes after the TSE, so a printer failure no longer undoes the close. It shows up as a
// message in NichtGedruckt and as an open ticket record that keeps its error text.
TEST_P(GastroRundeTest, ATicketThePrinterDidNotTakeStaysRecordedAndIsPrintedLater) {
    const struct {
        const char* name;
        QString drucker;
    } faelle[] = {
        {"printer refuses the job", QStringLiteral("Tot")},
        {"role without printer", QString()},
    };
    int runde = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString stempel = QStringLiteral("2025030112000%1").arg(++runde) + QStringLiteral("000");
        Zeile(runde, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche, stempel);
        // Slots[0] serves the kitchen role. It is set anew in each case because the case before
        // ended with a working Drucker1.
        e.Drucker.Slots[0].Drucker = f.drucker;
        gedruckt.clear();
        const TRundenErgebnis r = abschluss.Schliessen(5, stempel, e, Db());
        EXPECT_TRUE(r.TseAufgezeichnet);  // the round is closed
        ASSERT_EQ(r.NichtGedruckt.size(), 1);
        EXPECT_TRUE(r.NichtGedruckt[0].startsWith(QStringLiteral("Küchenbon nicht gedruckt"))) << r.NichtGedruckt[0].toStdString();
        const QList<TOffenerBon> offen = OffeneBons(Db());
        ASSERT_EQ(offen.size(), 1);
        EXPECT_EQ(offen[0].Runde, stempel);
        EXPECT_EQ(offen[0].Art, TBonArt::Kueche);
        EXPECT_FALSE(offen[0].Fehler.isEmpty());
        // the floor plan's opening prints it on the printer the role has now, once
        e.Drucker.Slots[0].Drucker = QStringLiteral("Drucker1");
        QStringList nicht;
        // The return value is the number of tickets printed now. The second call has to return 0,
        // since the first one marked the ticket as done.
        EXPECT_EQ(DruckeOffeneBons(&e.Drucker, &nicht, Db()), 1);
        EXPECT_TRUE(nicht.isEmpty());
        EXPECT_EQ(DruckeOffeneBons(&e.Drucker, &nicht, Db()), 0);
        ASSERT_EQ(GedrucktAuf(QStringLiteral("Drucker1")).size(), 1);
        EXPECT_TRUE(GedrucktAuf(QStringLiteral("Drucker1"))[0].contains(QLatin1String("Suppe")));
        EXPECT_TRUE(OffeneBons(Db()).isEmpty());
    }
}

TEST_P(GastroRundeTest, TicketsInterruptedOnThisWorkstationAreTakenBackAndOthersLeftAlone) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    // the close stops while printing
    abschluss.Abbruchpunkt = [](const QString& punkt) {
        if (punkt == QLatin1String("beim_druck"))
            throw std::runtime_error("Abbruch");
    };
    EXPECT_THROW(abschluss.Schliessen(5, kRunde, e, Db()), std::runtime_error);
    EXPECT_EQ(Bons(QStringLiteral("Status = 2")), 1);
    // another workstation's opening does not print what this one is printing
    EXPECT_EQ(DruckeOffeneBons(&e.Drucker, nullptr, Db(), QStringLiteral("andere")), 0);
    EXPECT_EQ(DruckeOffeneBons(&e.Drucker, nullptr, Db()), 1);
    EXPECT_EQ(GedrucktAuf(QStringLiteral("Drucker1")).size(), 1);
}

#ifdef RV_GASTRO_RUNDE
// A till killed at a fail point of the close: every line stays on the table, and the kitchen ticket comes out
// exactly once, by the till or by the recovery at the next opening of the floor plan.
TEST_P(GastroRundeTest, AKilledCloseLosesNoTicketAndPrintsNoneTwice) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 19, Kueche);
    // The first three names are points at which the helper program stops and waits to be killed.
    // "durch" lets it run to its end as the comparison.
    for (const char* punkt : {"nach_tse", "nach_commit", "beim_druck", "durch"}) {
        SCOPED_TRACE(punkt);
        // Clears the ticket records of the previous pass, since the same two lines are closed
        // again. The helper's print file is removed for the same reason.
        TQuery(Db(), QStringLiteral("delete from GastroBonDrucke")).ExecSQL();
        QFile::remove(ProgramPath(QStringLiteral("gedruckt.txt")));
        gedruckt.clear();
        QProcess helfer;
        // The helper is a process of its own that works on this test's database through the
        // arguments passed. Killing it ends it without any destructor or cleanup running, which an
        // exception inside this process could not show.
        helfer.start(QStringLiteral(RV_GASTRO_RUNDE), tdb->ProcessArguments() << QLatin1String(punkt));
        ASSERT_TRUE(helfer.waitForStarted(10000));
        QByteArray gelesen;
        // Reads until a whole line has arrived, because the output may come in pieces. The loop
        // also ends when nothing arrives for 60 seconds or the helper exits, and the comparison
        // below then fails.
        while (!gelesen.contains('\n') && helfer.waitForReadyRead(60000))
            gelesen += helfer.readAll();
        const bool durch = QLatin1String(punkt) == QLatin1String("durch");
        ASSERT_EQ(gelesen.trimmed(), durch ? QByteArray("OK") : QByteArray("HALT ") + punkt) << helfer.readAllStandardError().toStdString();
        if (!durch)
            helfer.kill();
        // The helper must be gone before the recovery starts, so that the two never print at the
        // same time.
        ASSERT_TRUE(helfer.waitForFinished(30000));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 5")), 2);
        // Both lines are kitchen lines and share one ticket, so one record is expected wherever
        // the helper stopped. The recovery below prints from that record.
        ASSERT_EQ(Bons(QString()), 1);
        DruckeOffeneBons(&e.Drucker, nullptr, Db());
        QFile f(ProgramPath(QStringLiteral("gedruckt.txt")));
        // A helper stopped before its printer may have left no file; that counts as zero tickets.
        const int vomHelfer = f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
        // Only the sum matters, for example 0 + 1 when the helper was stopped before printing and
        // 1 + 0 when it ran through. A sum of 0 would be a lost ticket, 2 a double one.
        EXPECT_EQ(vomHelfer + GedrucktAuf(QStringLiteral("Drucker1")).size(), 1);
        EXPECT_TRUE(OffeneBons(Db()).isEmpty());
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroRundeTest, AllDialects(), DialectParamName);

// ---- on SQLite: the software TSE, real printers, the till --------------------------------------------------

// The till shows its amounts as a German till does.
class GastroRundeSqliteTest : public GastroRundeTest {
protected:
    // The locale is set before the base SetUp and reset after the base TearDown, so the forms live
    // and die under the same one. Expected amounts such as "19,00" depend on it.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        GastroRundeTest::SetUp();
    }
    void TearDown() override {
        GastroRundeTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }
};

TEST_P(GastroRundeSqliteTest, TheSoftwareTseSignsTheOrderAndTheTicketIsAPdf) {
    RV_REQUIRE_TOOL("pdftotext");
    SetDruckerAusgabe(vorher);  // the real printers from here
    TseBibliothekBereitstellen();
    const QString ordner = home->file(QStringLiteral("tse"));
    TseEinrichten(ordner);
    TTseDienst echt(WormApiDatei(), [] { return QStringList(); });
    TTseStartDaten d;
    d.ClientID = QStringLiteral("KASSE1");
    d.Pin = QString::fromLatin1(kTestTsePin);
    d.Laufwerk = ordner;
    ASSERT_TRUE(echt.Starten(d).Bereit);
    // From here the close talks to the software TSE instead of the recording one, so `tse.Aufrufe`
    // says nothing in this test.
    e.GastroTSE = &echt;
    e.Drucker.Slots[0].Drucker = kPdfDateiDrucker;
    e.Drucker.Slots[1].Drucker = QStringLiteral("RV_Drucker_gibt_es_nicht");  // CUPS knows no such printer
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Gulaschsuppe"), 1, 4.5, Kueche);
    Zeile(2, QStringLiteral("COLA"), QStringLiteral("Cola"), 1, 3.2, Schank);
    // Discards the PDF paths collected so far. The list taken after the close then holds the files
    // of this close alone.
    TakeReportPdfDrucke();
    const TRundenErgebnis r = abschluss.Schliessen(5, kRunde, e, Db());
    ASSERT_TRUE(r.TseAufgezeichnet);
    EXPECT_EQ(r.Bestelltext, QStringLiteral("1;\"Gulaschsuppe\";4.50\r1;\"Cola\";3.20"));
    // Rebuilds the signed log message from its parts: the transaction number from the start;
    // counter, time and signature from the finish; client ID, type and order text as sent. It
    // verifies only if these bytes match what the TSE signed. Without openssl on the machine, the
    // ticket checks below still run.
    if (ProgrammVorhanden(QStringLiteral("openssl"))) {
        EXPECT_TRUE(OpenSslPrueftTseSignatur(TseLognachricht(true, r.Tse.Start.TransactionNumber, r.Tse.Ende.SignatureCounter,
                                                             r.Tse.Ende.LogTime, "KASSE1", "Bestellung-V1", r.Bestelltext.toUtf8()),
                                             r.Tse.Ende.Signature, echt.PublicKey()));
    }
    const QStringList pdfs = TakeReportPdfDrucke();
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(QFileInfo(pdfs[0]).fileName(), QStringLiteral("Küchenbon Tisch 5.pdf"));  // the ticket's name as it is
    const QString text = PdfText(pdfs[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("Bestellung für Küche")) && text.contains(QLatin1String("Tisch 5")) && text.contains(QLatin1String("Gulaschsuppe")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Cola")));
    // the bar ticket for the printer CUPS does not know stays to print
    ASSERT_EQ(r.NichtGedruckt.size(), 1);
    EXPECT_TRUE(r.NichtGedruckt[0].startsWith(QStringLiteral("Schankbon nicht gedruckt")));
    // Bonart 3 is the bar ticket. Status 0 keeps it in the list that DruckeOffeneBons works
    // through.
    EXPECT_EQ(Bons(QStringLiteral("Bonart = 3 and Status = 0")), 1);
    for (const QString& f : pdfs)
        QFile::remove(f);
}

TEST_P(GastroRundeSqliteTest, TheTillStaysOpenOnATseErrorAndClosesTheRoundOnTheRetry) {
    // This line is stamped one minute before the table is opened, so it belongs to an earlier
    // round. It must appear neither in the order text nor on the ticket.
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche, QStringLiteral("20250301115900000"));
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->RundenOptionen = e;
    kasse->Drucker = e.Drucker;
    // Opening the table fixes the round stamp from the clock. Lines inserted afterwards with the
    // same stamp belong to the round this form will close.
    kasse->OeffneTisch(5, QStringLiteral("Tisch 5"));
    EXPECT_EQ(kasse->RundenZeitStempelString(), kRunde);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 19, Kueche);
    kasse->show();
    tse.FinishCode = 7;
    // The message has to be announced before the click that brings it up.
    prompts->Expect(QStringLiteral("TSE-Transaktion abschließen fehlgeschlagen!7"));
    kasse->btn_schliessen->click();
    EXPECT_TRUE(kasse->isVisible());
    EXPECT_TRUE(gedruckt.isEmpty());
    tse.FinishCode = 0;
    kasse->btn_schliessen->click();
    EXPECT_FALSE(kasse->isVisible());
    EXPECT_EQ(kasse->result(), QDialog::Accepted);
    // The same text appears twice because the refused finish is recorded as well, and the retry
    // sends the order again unchanged.
    EXPECT_EQ(tse.Abschluesse(), (QStringList{QStringLiteral("Bestellung-V1|1;\"Steak\";19.00"), QStringLiteral("Bestellung-V1|1;\"Steak\";19.00")}));
    const QStringList kueche = GedrucktAuf(QStringLiteral("Drucker1"));
    ASSERT_EQ(kueche.size(), 1);
    EXPECT_FALSE(kueche[0].contains(QLatin1String("Suppe")));  // an earlier round's line is not printed again
    EXPECT_TRUE(kasse->LetzteRunde.Kachel.HatPositionen);
}

TEST_P(GastroRundeSqliteTest, BillSplittingTicksLinesAndTheSettlementKeepsTheRest) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 19, Kueche);
    Zeile(3, QStringLiteral("COLA"), QStringLiteral("Cola"), 3, 3.2, Schank);  // from a phone: three at once
    TQuery(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 1 where Position_X = 3")).ExecSQL();
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->RundenOptionen = e;
    kasse->Drucker = e.Drucker;
    kasse->OeffneTisch(5, QStringLiteral("Tisch 5"));
    kasse->Teilung()->btn_uebernehmen->click();  // "Nichts anhak."
    EXPECT_EQ(kasse->Teilung()->btn_uebernehmen->text(), QStringLiteral("Nichts anhak."));
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("0,00"));
    QTableView* grid = kasse->Positionen()->gr_barverkauf;
    // Row 1 is the second line, the steak. After everything was unticked, the double click makes
    // it the only ticked line, so the total is its price of 19,00.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    kasse->gr_barverkaufDblClick();
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("19,00"));
    // one of the three colas is paid as well
    TQuery(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 1 where Position_X = 3")).ExecSQL();
    // Takes the settled quantity off each line and removes lines that reach zero. Soup 1 - 0 stays
    // at 1, steak 1 - 1 disappears, cola 3 - 1 leaves 2.
    kasse->ReduceBestellmengen(5);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Position_X = 2")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Position_X = 1 and Menge = 1")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Position_X = 3 and Menge = 2")), 1);
    // a double click on a ticked line unticks it; "Alles anhaken" ticks every line
    grid->setCurrentIndex(grid->model()->index(1, 0));
    kasse->gr_barverkaufDblClick();
    // A double click switches between nothing and the line's whole quantity. The second click ends
    // at 2, the quantity left after the settlement rather than the original 3, and the third goes
    // back to 0.
    kasse->gr_barverkaufDblClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Position_X = 3 and MengeAbrechnen = 2")), 1);
    kasse->gr_barverkaufDblClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Position_X = 3 and MengeAbrechnen = 0")), 1);
    kasse->Teilung()->btn_allesabrechnen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = Menge")), 2);
    // a line another till removed meanwhile: the tick says so instead of failing silently
    TQuery(Db(), QStringLiteral("delete from GastroPositionen where Position_X = 1")).ExecSQL();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    prompts->Expect(QStringLiteral("inzwischen geändert oder gelöscht"));
    kasse->Teilung()->btn_abrplus->click();
    EXPECT_EQ(prompts->Remaining(), 0);
    // the close ticks the lines left unpaid again for the next guest
    kasse->Teilung()->btn_uebernehmen->click();
    kasse->btn_schliessen->click();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = Menge")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen")), 1);
}

// A tap on a line's "Abr" box ticks it as "+" does and a second tap unticks it as "-"; a tap elsewhere on the
// line only selects it.
TEST_P(GastroRundeSqliteTest, ATapOnTheAbrBoxTicksAndUnticksItsLine) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 2, 19, Kueche);
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(5, QStringLiteral("Tisch 5"));
    kasse->show();
    // Lets the window finish its layout. visualRect only gives usable positions for the clicks
    // once the grid has its geometry.
    QApplication::processEvents();
    kasse->Teilung()->btn_uebernehmen->click();  // "Nichts anhak."
    QTableView* grid = kasse->Positionen()->gr_barverkauf;
    // Clicks the middle of a cell through the viewport, the way a finger or mouse would, instead
    // of calling the handler. The ASSERT leaves only this lambda, not the test.
    auto tippe = [grid](int zeile, int spalte) {
        const QRect r = grid->visualRect(grid->model()->index(zeile, spalte));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    };
    // Looks up which row shows the steak instead of assuming an order. With two lines, 1 - steak
    // is the other one.
    const int steak = dm_barverkaeufe_g->tbl_barverkauferfassen->Zeile(0).Position_X == 2 ? 0 : 1;
    tippe(steak, TGastroPositionenModell::Abr);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Position_X = 2 and MengeAbrechnen = 2")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = 0")), 1);
    // One tap ticks the whole quantity, not a single piece: 2 x 19 = 38,00.
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("38,00"));
    EXPECT_EQ(grid->model()->index(steak, TGastroPositionenModell::Abr).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    tippe(steak, TGastroPositionenModell::Abr);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = 0")), 2);
    EXPECT_EQ(kasse->Kopf()->ed_gesamtbetrag->text(), QStringLiteral("0,00"));
    // The soup is unticked at this point. If a tap on its name ticked it, only one line would be
    // left at 0.
    tippe(1 - steak, TGastroPositionenModell::ArtikelName);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = 0")), 2);
    kasse->Teilung()->btn_allesabrechnen->click();
    kasse->btn_schliessen->click();
}

TEST_P(GastroRundeSqliteTest, TheGridSortsByAColumnTitle) {
    Zeile(1, QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 1, 4.5, Kueche);
    Zeile(2, QStringLiteral("STEAK"), QStringLiteral("Steak"), 1, 19, Kueche);
    Zeile(3, QStringLiteral("COLA"), QStringLiteral("Cola"), 1, 3.2, Schank);
    auto* kasse = new Tfrm_barverkauf_g;
    kasse->OeffneTisch(5, QStringLiteral("Tisch 5"));
    // Changed in the database after the form has loaded its lines. The sorted grid shows the new
    // value, so a click on a title reads the lines again.
    TQuery(Db(), QStringLiteral("update GastroPositionen set MengeAbrechnen = 0 where Position_X = 2")).ExecSQL();
    TGastroPositionenModell* m = dm_barverkaeufe_g->tbl_barverkauferfassen;
    kasse->gr_barverkaufTitleBtnClick(TGastroPositionenModell::Abr);
    // The sort text has two blanks before ASC and one before DESC. The comparison is exact, so the
    // spacing matters.
    EXPECT_EQ(m->Sort, QStringLiteral("MengeAbrechnen  ASC"));
    EXPECT_EQ(m->Zeile(0).Position_X, 2);  // lowest settle quantity first
    kasse->gr_barverkaufTitleBtnClick(TGastroPositionenModell::Abr);
    EXPECT_EQ(m->Sort, QStringLiteral("MengeAbrechnen DESC"));
    EXPECT_EQ(m->Zeile(2).Position_X, 2);
    // Another column starts ascending again, whatever the direction of the one before. By price
    // the cola at 3.20 comes first, and the second click brings up the steak at 19.
    kasse->gr_barverkaufTitleBtnClick(TGastroPositionenModell::Preis);
    EXPECT_EQ(m->Sort, QStringLiteral("Preis  ASC"));
    EXPECT_EQ(m->Zeile(0).Position_X, 3);
    kasse->gr_barverkaufTitleBtnClick(TGastroPositionenModell::Preis);
    EXPECT_EQ(m->Zeile(0).Position_X, 2);
}

// Needs no database: both functions only turn text into text. NaechsteGastroSortierung works out
// the sort after a click, GastroSortierungSql makes the order by clause from it.
TEST(GastroSortierung, TitleClicksToggleAndOnlyGridFieldsReachTheStatement) {
    const struct {
        const char* aktuell;
        const char* feld;
        const char* neu;
    } klicks[] = {
        {"", "WirdAbgerechnet", "MengeAbrechnen  ASC"},
        {"MengeAbrechnen  ASC", "WirdAbgerechnet", "MengeAbrechnen DESC"},
        {"MengeAbrechnen DESC", "WirdAbgerechnet", "MengeAbrechnen  ASC"},
        {"ArtikelName DESC", "ZeitStempel", "ZeitStempel  ASC"},
        {"ArtikelName  ASC", "ArtikelName", "ArtikelName DESC"},
        {"ArtikelName  ASC", "Preis", "Preis  ASC"},
    };
    for (const auto& k : klicks)
        EXPECT_EQ(NaechsteGastroSortierung(QLatin1String(k.aktuell), QLatin1String(k.feld)), QLatin1String(k.neu)) << k.aktuell << " + " << k.feld;
    // Position_X always follows as the second key, so lines with equal values keep a fixed order.
    // Field names are matched without regard to case and written in their own spelling: "menge"
    // becomes Menge.
    EXPECT_EQ(GastroSortierungSql(QStringLiteral("Preis DESC")), QStringLiteral(" order by Preis desc, Position_X"));
    EXPECT_EQ(GastroSortierungSql(QStringLiteral("menge  ASC")), QStringLiteral(" order by Menge, Position_X"));
    // A text that is not a grid field followed by a direction is dropped whole and the lines are
    // ordered by position alone. That includes "Preis", a valid field with no direction.
    for (const char* fremd : {"", "1; drop table GastroPositionen  ASC", "Passwort DESC", "Preis"})
        EXPECT_EQ(GastroSortierungSql(QLatin1String(fremd)), QStringLiteral(" order by Position_X")) << fremd;
}

// Only the tests declared under GastroRundeSqliteTest run here. Those of the base fixture are not
// repeated, although the class inherits from it.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroRundeSqliteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

}  // namespace

/*
 * Checks that moving ticked lines from one restaurant table to another happens completely or not
 * at all. The tests of single moves write lines with Zeile, take a Raster as the till's grid would
 * show it, hand that to TransferiereGastroPositionen and then read back the tables, the change
 * stamps and the log. The Raster has to be taken before another writer's change is simulated,
 * because the move compares it with the stored lines. A completed move sets the stamps to the
 * fixed clock, while a refused or failed one leaves them at their old value.
 */
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/data/query.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"
#include "tills/rules/gastrotransfer.h"

#include <QSet>
#include <algorithm>

// Moving lines between tables on a database of the parameter's dialect: tables 5 (the source), 7 (the
// target) and 8, the change-stamp row, the clock at 01.03.2025 12:00.
class GastroTransferTest : public RulesDbTest {
protected:
    const QDateTime kJetzt{QDate(2025, 3, 1), QTime(12, 0)};
    // Older than the clock on purpose: a stamp that still reads this value shows that no move was
    // completed.
    const QDateTime kAlt{QDate(2025, 1, 1), QTime(8, 0)};
    // The workstation on whose behalf the moves run; a lock on the target held under this name
    // does not count as foreign.
    const QString kHier = QStringLiteral("Kasse1");

    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip in the base class only ends the base's own SetUp, so without this check the rest
        // would go on to use the database of a skipped test.
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", kAlt}, {"ZeitStempelSchank", kAlt}, {"ZeitStempelGebaeck", kAlt}});
        for (int t : {5, 7, 8})
            InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Ort", 1}, {"Gesperrt", 0}});
    }
    void TearDown() override {
        // After a skipped SetUp the pointer is still empty, and reset does nothing then.
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // A line as a writer leaves it; `abrechnen` is its tick (the quantity the next settlement bills).
    void Zeile(int tisch, int pos, const QString& artikel, double menge = 1, double abrechnen = 1) {
        // The price, the kitchen note and the old stamps are marks that have to arrive unchanged
        // on the target. The note contains the article, so a note that ended up on the wrong line
        // would be noticed.
        InsertRow(Db(), QStringLiteral("GastroPositionen"),
                  {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel}, {"Preis", 2.5}, {"Menge", menge},
                   {"MengeAbrechnen", abrechnen}, {"KuechenInfo", QString(QStringLiteral("ohne ") + artikel)},
                   {"ZeitStempel", kAlt}, {"ZeitStempelString", QStringLiteral("20250101080000000")}});
    }
    // The till's grid: the table's lines as they stand now.
    QList<TTransferZeile> Raster(int tisch, const QSqlDatabase* db = nullptr) {
        QList<TTransferZeile> r;
        // A caller on another thread passes its own connection, since Qt allows a connection to be
        // used only in the thread that created it.
        TQuery q(db ? *db : Db(), QStringLiteral("select Position_X, Menge, MengeAbrechnen from GastroPositionen where Tischnummer = :t "
                                                 "order by Position_X"));
        for (q.Param(QStringLiteral("t"), tisch).Open(); !q.Eof(); q.Next())
            r << TTransferZeile{q.AsInteger(QStringLiteral("Position_X")), q.AsFloat(QStringLiteral("Menge")),
                                q.AsFloat(QStringLiteral("MengeAbrechnen"))};
        return r;
    }
    // "article@position" of the table's lines in number order.
    QStringList Belegung(int tisch) {
        QStringList r;
        TQuery q(Db(), QStringLiteral("select Artikel, Position_X from GastroPositionen where Tischnummer = :t order by Position_X"));
        for (q.Param(QStringLiteral("t"), tisch).Open(); !q.Eof(); q.Next())
            r << q.AsString(QStringLiteral("Artikel")) + QLatin1Char('@') + QString::number(q.AsInteger(QStringLiteral("Position_X")));
        return r;
    }
    QStringList Protokoll() {
        QStringList r;
        // The query has no order, so the sequence of several entries is open; the tests expect one
        // entry at most.
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (q.Open(); !q.Eof(); q.Next())
            r << q.AsString(QStringLiteral("Aufzeichnung"));
        return r;
    }
    // The three stamps stand in one row and must agree. The move has to touch all of them,
    // whichever monitor a moved line belongs to.
    void ErwarteStempel(const QDateTime& wann) {
        EXPECT_EQ(GetZeitStempelKueche(Db()), wann);
        EXPECT_EQ(GetZeitStempelSchank(Db()), wann);
        TQuery q(Db(), QStringLiteral("select ZeitStempelGebaeck from Aenderungen"));
        q.Open();
        EXPECT_EQ(q.AsDateTime(QStringLiteral("ZeitStempelGebaeck")), wann);
    }

    // Fixes the time from SetUp to TearDown, so a new stamp can be compared with kJetzt exactly.
    std::unique_ptr<FixedClock> uhr;
};

// Source 5 holds A@1 B@2 C@4 D@5 (a gap at 3); B and D are unticked and stay where they are.
TEST_P(GastroTransferTest, TickedLinesFollowTheTargetsHighestNumberInSourceOrder) {
    struct Fall {
        const char* name;
        QList<int> ziel;  // the numbers the target holds already
        QStringList erwartet;
    };
    const QList<Fall> faelle = {
        {"empty target", {}, {"A@1", "C@2"}},
        {"target up to 7 with gaps", {2, 7}, {"Z@2", "Z@7", "A@8", "C@9"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Both cases share one database, so the lines of the first have to go before the second
        // starts.
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        Zeile(5, 1, QStringLiteral("A"));
        Zeile(5, 2, QStringLiteral("B"), 1, 0);
        Zeile(5, 4, QStringLiteral("C"), 2, 2);
        Zeile(5, 5, QStringLiteral("D"), 1, 0);
        for (int p : f.ziel)
            Zeile(7, p, QStringLiteral("Z"));
        // the grid sorted by another column: the order on the target is still the source's
        QList<TTransferZeile> raster = Raster(5);
        // A move that simply followed the grid would put C before A on the target.
        std::reverse(raster.begin(), raster.end());

        // Numbering goes on after the highest number of the target and does not fill its gaps:
        // with 2 and 7 taken, A gets 8 and C gets 9. An empty target starts at 1, and the gap in
        // the source is not carried over, so C changes from 4 to 2.
        const TTransferErgebnis e = TransferiereGastroPositionen(5, 7, raster, Db(), kHier);
        EXPECT_TRUE(e.Verschoben);
        EXPECT_EQ(Belegung(7), f.erwartet);
        // The lines left behind keep their numbers; the source is not renumbered.
        EXPECT_EQ(Belegung(5), QStringList({"B@2", "D@5"}));
        // One entry for each moved line; the unticked ones do not appear.
        EXPECT_EQ(e.Nummern.size(), 2);
    }
    // every other column travels with the line
    TQuery q(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 7 and Artikel = 'C'"));
    // This is the C line of the last case, written with quantity and tick both at 2, so that they
    // differ from Zeile's defaults of 1.
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MengeAbrechnen")), 2.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 2.5);
    EXPECT_EQ(q.AsString(QStringLiteral("KuechenInfo")), QStringLiteral("ohne C"));
    // The line keeps its own stamp; only the row in Aenderungen gets the time of the move.
    EXPECT_EQ(q.AsString(QStringLiteral("ZeitStempelString")), QStringLiteral("20250101080000000"));
    // the kitchen, bar and pastry monitors all reload
    ErwarteStempel(kJetzt);
}

TEST_P(GastroTransferTest, NothingTickedMovesNothingButStillStamps) {
    Zeile(5, 1, QStringLiteral("A"), 1, 0);
    Zeile(5, 2, QStringLiteral("B"), 1, 0);
    const TTransferErgebnis e = TransferiereGastroPositionen(5, 7, Raster(5), Db(), kHier);
    // Verschoben says that the move was not refused, not that a line changed its table; the empty
    // Nummern tells the two apart.
    EXPECT_TRUE(e.Verschoben);
    EXPECT_TRUE(e.Nummern.isEmpty());
    EXPECT_EQ(Belegung(5), QStringList({"A@1", "B@2"}));
    EXPECT_TRUE(Belegung(7).isEmpty());
    ErwarteStempel(kJetzt);
}

TEST_P(GastroTransferTest, AFailureInTheMiddlePutsEveryLineBackAndIsLogged) {
    for (int p = 1; p <= 3; ++p)
        Zeile(5, p, QStringLiteral("L%1").arg(p));
    Zeile(7, 1, QStringLiteral("Z"));
    try {
        // The callback is called during the move with the number of the line. Throwing at 2 of 3
        // lines interrupts a move that has begun but is not finished.
        TransferiereGastroPositionen(5, 7, Raster(5), Db(), kHier, [](int zeile) {
            if (zeile == 2)
                throw EDatenbankFehler(QStringLiteral("Schreibfehler"));
        });
        ADD_FAILURE() << "the failed move reported success";
    } catch (const EDatenbankFehler& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("Schreibfehler"));
    }
    EXPECT_EQ(Belegung(5), QStringList({"L1@1", "L2@2", "L3@3"}));
    EXPECT_EQ(Belegung(7), QStringList({"Z@1"}));
    // The stamps belong to the same unit as the lines, so the monitors are not told to reload
    // after a failed move.
    ErwarteStempel(kAlt);
    // The entry survives although the move was undone, so it must not be written as part of what
    // is rolled back.
    EXPECT_EQ(Protokoll(), QStringList({"Fehler Gastroartikeltransfer Schreibfehler"}));
}

// A line the grid shows but another writer changed meanwhile stops the whole move.
TEST_P(GastroTransferTest, ASourceLineChangedMeanwhileRefusesTheMove) {
    struct Fall {
        const char* name;
        const char* aenderung;
    };
    const QList<Fall> faelle = {
        {"quantity changed", "update GastroPositionen set Menge = 3 where Tischnummer = 5 and Position_X = 2"},
        {"tick changed", "update GastroPositionen set MengeAbrechnen = 0 where Tischnummer = 5 and Position_X = 2"},
        {"settled meanwhile", "delete from GastroPositionen where Tischnummer = 5 and Position_X = 2"},
        {"moved by another till", "update GastroPositionen set Tischnummer = 8 where Tischnummer = 5 and Position_X = 2"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
        for (int p = 1; p <= 3; ++p)
            Zeile(5, p, QStringLiteral("L%1").arg(p));
        // Taken before the change, so the grid passed to the move is out of date by exactly one
        // line.
        const QList<TTransferZeile> raster = Raster(5);
        TQuery(Db(), QString::fromLatin1(f.aenderung)).ExecSQL();
        // Read after the change: the refused move must leave the other writer's work in place, not
        // restore the state the grid shows.
        const QStringList vorher = Belegung(5);
        EXPECT_THROW(TransferiereGastroPositionen(5, 7, raster, Db(), kHier), ETestException);
        EXPECT_EQ(Belegung(5), vorher);
        EXPECT_TRUE(Belegung(7).isEmpty());
        const QStringList log = Protokoll();
        // An ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().startsWith(QStringLiteral("Fehler Gastroartikeltransfer Die Position 2 von Tisch 5"))) << log.first().toStdString();
    }
    // The stamps are not reset between the cases, so this one check covers all four of them.
    ErwarteStempel(kAlt);
}

TEST_P(GastroTransferTest, ATargetHeldBySomeoneElseRefuses) {
    Zeile(5, 1, QStringLiteral("A"));
    // a phone's lock names no workstation, another till's names its own
    for (const QVariant& halter : {QVariant(QString()), QVariant(QStringLiteral("Kasse2"))}) {
        SCOPED_TRACE(halter.toString().toStdString());
        TQuery(Db(), QStringLiteral("update GastroObjekte set Gesperrt = 1, GesperrtVon = :v where Tischnummer = 7"))
            .Param(QStringLiteral("v"), halter)
            .ExecSQL();
        // A held target is reported through the result, not by an exception as with a changed
        // line, so callers have to look at Verschoben.
        EXPECT_FALSE(TransferiereGastroPositionen(5, 7, Raster(5), Db(), kHier).Verschoben);
        EXPECT_EQ(Belegung(5), QStringList({"A@1"}));
        ErwarteStempel(kAlt);
    }
    // this workstation's own lock is no obstacle
    TQuery(Db(), QStringLiteral("update GastroObjekte set GesperrtVon = 'Kasse1' where Tischnummer = 7")).ExecSQL();
    // The table is still locked from the loop above; only the holder's name has changed.
    EXPECT_TRUE(TransferiereGastroPositionen(5, 7, Raster(5), Db(), kHier).Verschoben);
    EXPECT_EQ(Belegung(7), QStringList({"A@1"}));
    // a target that is gone, or the source itself, moves nothing
    EXPECT_THROW(TransferiereGastroPositionen(7, 99, Raster(7), Db(), kHier), ETestException);
    // Source and target being equal is an error even though table 7 exists and its lock belongs to
    // this workstation.
    EXPECT_THROW(TransferiereGastroPositionen(7, 7, Raster(7), Db(), kHier), ETestException);
    EXPECT_EQ(Belegung(7), QStringList({"A@1"}));
}

// The till moves two lines a hundred times while a phone keys a hundred lines onto the target with its own
// MAX+1 statements: every line arrives once, and no move is split.
TEST_P(GastroTransferTest, APhoneKeyingOntoTheTargetDuringMovesLosesNoLine) {
    constexpr int kRunden = 100;
    // Both workers run the same function, each on its own connection: number 1 plays the till and
    // the other one the phone.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int ws) {
        for (int i = 0; i < kRunden; ++i) {
            if (ws == 1) {
                TGastroZeile z;
                z.Tischnummer = 5;
                z.Artikel = QStringLiteral("KASSE");
                // Quantity and tick are equal, so both lines count as ticked and leave table 5
                // again in the same round.
                z.Menge = z.MengeAbrechnen = 1;
                QList<TGastroZeile> zwei{z, z};
                InsertGastroZeilen(zwei, db);
                // The grid has to be read through the worker's connection; Raster would otherwise
                // fall back to the one of the test itself.
                const TTransferErgebnis e = TransferiereGastroPositionen(5, 7, Raster(5, &db), db, kHier);
                // The two new numbers have to be neighbours. If the phone got a line in between,
                // they would be something like 8 and 10, and the move would have been visible half
                // done.
                if (!e.Verschoben || e.Nummern.size() != 2 || e.Nummern[1].second != e.Nummern[0].second + 1)
                    throw EFehler(QStringLiteral("move %1 split or refused").arg(i));
                continue;
            }
            PhoneKeysLine(db, 7);
        }
    });
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 5")), 0);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 7 and Artikel = 'KASSE'")), 2 * kRunden);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 7 and Artikel = 'PHONE'")), kRunden);
    // Counting rows alone would not reveal two lines with the same number. 200 lines from the till
    // and 100 from the phone need 300 different numbers, so one number given twice would bring the
    // count to 299.
    TQuery q(Db(), QStringLiteral("select count(distinct Position_X) as N from GastroPositionen where Tischnummer = 7"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 3 * kRunden);
    // A move that failed and was repeated later would still have left an entry here.
    EXPECT_TRUE(Protokoll().isEmpty());
}

TEST(GastroTransferTexte, MessagesNameTheObjectKind) {
    EXPECT_EQ(TransferHinweis(1), QStringLiteral("Tisch"));
    EXPECT_EQ(TransferHinweis(2), QStringLiteral("Barhocker"));
    EXPECT_EQ(TransferHinweis(3), QStringLiteral("Zimmer"));
    // A kind outside 1 to 3 gives an empty text and not an error, and TransferFrage has to cope
    // with that.
    EXPECT_EQ(TransferHinweis(4), QString());
    EXPECT_EQ(TransferDenselbenMeldung(QStringLiteral("Tisch")), QStringLiteral("Sie können nicht auf denselben Tisch transferieren!"));
    // big tiles carry no hint: nothing between the line break and " Nr. "
    EXPECT_EQ(TransferFrage(QString(), 12), QStringLiteral("Artikeln transferieren nach\r\n Nr. 12"));
}

// Locking and numbering depend on the database, so the whole fixture runs once for each dialect.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroTransferTest, AllDialects(), DialectParamName);

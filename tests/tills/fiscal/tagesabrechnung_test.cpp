/*
 * Checks the day closing of a till by storing receipts and cash rows, running the closing
 * functions and reading the stored rows back. The first fixture supplies a database, a fixed clock
 * and helpers: Beleg and Kassenzeile insert rows, Auftrag builds the order for
 * SchreibeTagesabrechnung, and Zeilen fetches what the closing left in Barverkaeufe. Its tests
 * cover numbering per till and firm, cash figures, a failure halfway, two workstations at once,
 * the cash-out and renumbering. The second fixture takes no dialect; it holds the text and date
 * rules and a test that kills a helper process in the middle of a closing.
 */
#include "core/clock.h"
#include "core/data/dm_datenbank.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/abrechnungslisten.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tagesabrechnung.h"

#include <QMap>
#include <QProcess>
#include <QSet>

// The day closing on a database of the parameter's dialect: firm 1 with the rates A 19, B 7, C 10.7, D 0 and
// a fixed clock (15.03.2024 18:00); receipts stored as the till stores them, one row per position.
class TagesabrechnungTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip raised in the base SetUp ends only that method, so it has to be asked for here
        // before Db() is used.
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kJetzt);
        for (int firma : {1, 2})
            InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", firma}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                                     {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    }
    // This runs after a skipped SetUp too, when uhr is still empty; reset on an empty pointer does
    // nothing. The clock goes before the base is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // Status 0 with TagesabrechnungNummer 0 is what makes a row open. Entnahme5 and Einlage9 start
    // at 7 so that a test can see the closing clear them; with 0 the check would prove nothing. A
    // caller on a second workstation passes its own connection in db, otherwise the row goes
    // through the fixture's connection.
    void Beleg(int nummer, const QDateTime& erfassung, int kassa = 1, int positionen = 2, int firma = 1, const QSqlDatabase* db = nullptr) {
        for (int p = 1; p <= positionen; ++p)
            InsertRow(db ? *db : Db(), QStringLiteral("Barverkaeufe"),
                      {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", firma}, {"Periode_bv", 2024}, {"Barverkauf_nr", nummer}, {"Position_X", p},
                       {"Kassa", kassa}, {"Erfassung", erfassung}, {"Status", 0}, {"TagesabrechnungNummer", 0}, {"BarBetrag", 10.0},
                       {"Zahlungsart", 0}, {"Entnahme5", 7.0}, {"Einlage9", 7.0}});
    }
    // Writes one cash book row. Zahlungsart 0 is cash and 1 is card; tabelle switches to the
    // archive table KassenbuchShopVerschieben. No Vorgang is set, so tests that depend on it
    // insert their rows themselves.
    void Kassenzeile(const QDateTime& datum, double ein, double aus, int zahlungsart = 0,
                     const QString& tabelle = QStringLiteral("KassenbuchShop"), int firma = 1) {
        InsertRow(Db(), tabelle, {{"Firma", firma}, {"ID_Kassenbuch", ++m_kb}, {"Datum", datum}, {"EinnahmenBrutto", ein},
                                  {"AusgabenBrutto", aus}, {"Zahlungsart", zahlungsart}, {"Belegnummer", QStringLiteral("h")}});
    }
    // Closes as of kJetzt, so 18:00 is the moment expected in each closed row. Fortschritt stays
    // unset, and a closing has to work without it.
    static TTagesabrechnungAuftrag Auftrag(int kassa = 1, int firma = 1) {
        TTagesabrechnungAuftrag a;
        a.Firma = firma;
        a.Kassa = kassa;
        a.Datum = kJetzt;
        a.SteuerID = TagesabrechnungFirmenzeile(QStringLiteral("Firma"), QStringLiteral("Gasse 1"), QStringLiteral("1010 Wien"),
                                                QStringLiteral("FN 1"), QStringLiteral("KASSE1"));
        return a;
    }
    // Zeilen fills this by position, so the order of the fields must match the order of the
    // columns read there. Swapping two fields of the same type would still compile and mix up the
    // values.
    struct TZeile {
        int Nummer, Status, Abrechnung, Seq, SteuerIDNr;
        QString SteuerID;
        QDateTime Datum;
        double Anfang, Entnahme, Einlage, Entnahme5, Einlage9;
    };
    // Reads firm 1 only, in storing order, so rows of firm 2 never show up here. A test that wants
    // to see what another connection left can pass it in db.
    QList<TZeile> Zeilen(int kassa, const QSqlDatabase* db = nullptr) {
        QList<TZeile> l;
        TQuery q(db ? *db : Db(), QStringLiteral("select * from Barverkaeufe where Kassa = :k and Firma = 1 order by ID_Barverkaufspositionen"));
        q.Param(QStringLiteral("k"), kassa);
        for (q.Open(); !q.Eof(); q.Next())
            l.append({q.AsInteger(QStringLiteral("Barverkauf_nr")), q.AsInteger(QStringLiteral("Status")),
                      q.AsInteger(QStringLiteral("TagesabrechnungNummer")), q.AsInteger(QStringLiteral("SeqNoTransaction")),
                      q.AsInteger(QStringLiteral("SteuerIDNr")), q.AsString(QStringLiteral("SteuerID")),
                      q.AsDateTime(QStringLiteral("Tagesabrechnung")), q.AsFloat(QStringLiteral("Anfangsbestand")),
                      q.AsFloat(QStringLiteral("Entnahme1")), q.AsFloat(QStringLiteral("Einlage1")), q.AsFloat(QStringLiteral("Entnahme5")),
                      q.AsFloat(QStringLiteral("Einlage9"))});
        return l;
    }

    static inline const QDateTime kJetzt = QDateTime(QDate(2024, 3, 15), QTime(18, 0));
    static inline const QDateTime kMorgens = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
    std::unique_ptr<FixedClock> uhr;
    // Running keys for Barverkaeufe and for the cash book tables. They are not reset when a test
    // empties a table, so keys stay unique within one test.
    int m_id = 0;
    int m_kb = 0;
};

TEST_P(TagesabrechnungTest, EveryOpenRowOfTheTillGetsTheClosing) {
    // Receipt 18 is stored first but dated a minute after 17, so storing order and time order
    // differ.
    Beleg(18, kMorgens.addSecs(60));
    Beleg(17, kMorgens);
    Beleg(19, kMorgens.addSecs(120), 1, 3);
    Beleg(5, kMorgens, 2);

    const TTagesabrechnung r = SchreibeTagesabrechnung(Auftrag(), Db());
    EXPECT_EQ(r.Nummer, 1);
    // Receipts 18 and 17 have two rows each and 19 has three: 2 + 2 + 3 = 7. The two rows of till
    // 2 are not counted.
    EXPECT_EQ(r.Zeilen, 7);
    const QList<TZeile> z = Zeilen(1);
    ASSERT_EQ(z.size(), 7);
    for (const TZeile& x : z) {
        SCOPED_TRACE(x.Nummer);
        EXPECT_EQ(x.Status, 1);
        EXPECT_EQ(x.Abrechnung, 1);
        EXPECT_EQ(x.Seq, 17);  // first and last receipt by time, not by storing order
        EXPECT_EQ(x.SteuerIDNr, 19);
        EXPECT_EQ(x.SteuerID, QStringLiteral("Firma;Gasse 1;;1010 Wien;DE;FN 1;KASSE1;"));
        EXPECT_EQ(x.Datum, kJetzt);
        EXPECT_EQ(x.Entnahme5, 0);  // the further withdrawal and deposit columns are cleared
        EXPECT_EQ(x.Einlage9, 0);
    }
    // Till 2 stays open; each till counts its own closings (the Z_NR of its exports), as does another firm.
    ASSERT_EQ(Zeilen(2).size(), 2);
    EXPECT_EQ(Zeilen(2).first().Status, 0);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 2, Db()), 1);
    EXPECT_EQ(SchreibeTagesabrechnung(Auftrag(2), Db()).Nummer, 1);
    // One row for till 1 of firm 2. Firm 1 has already used number 1 on its till 1, yet this
    // closing gets 1 as well.
    Beleg(1, kMorgens, 1, 1, 2);
    EXPECT_EQ(SchreibeTagesabrechnung(Auftrag(1, 2), Db()).Nummer, 1);
    // A till without open rows writes nothing and uses no number.
    EXPECT_EQ(SchreibeTagesabrechnung(Auftrag(), Db()).Nummer, 0);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 1, Db()), 2);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 2, Db()), 2);
}

// Closings stored while the tills of a firm drew from one series (till 1: 1 and 3, till 2: 2 and 4) keep
// their numbers; each till counts on from its own highest, so its next closings follow without a gap.
TEST_P(TagesabrechnungTest, EachTillCountsOnFromItsOwnStoredClosings) {
    const struct {
        int beleg, kassa, abrechnung;
    } gespeichert[] = {{1, 1, 1}, {2, 2, 2}, {3, 1, 3}, {4, 2, 4}};
    // The division is in whole numbers: receipts 1 and 2 fall three days before kMorgens, receipts
    // 3 and 4 two days before.
    for (const auto& g : gespeichert)
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", g.beleg},
                   {"Kassa", g.kassa}, {"Erfassung", kMorgens.addDays(-3 + g.beleg / 3)}, {"Status", 1},
                   {"TagesabrechnungNummer", g.abrechnung}, {"Tagesabrechnung", kMorgens.addDays(-3 + g.beleg / 3)}});
    // Till 1 has 3 as its highest number and goes on with 4; till 2 has 4 and goes on with 5, then
    // 6. A count over the whole firm would have given till 2 a 6 straight after a 5 for till 1.
    Beleg(10, kMorgens, 1);
    Beleg(11, kMorgens, 2);
    EXPECT_EQ(SchreibeTagesabrechnung(Auftrag(1), Db()).Nummer, 4);
    EXPECT_EQ(SchreibeTagesabrechnung(Auftrag(2), Db()).Nummer, 5);
    Beleg(12, kMorgens.addSecs(60), 2);
    EXPECT_EQ(SchreibeTagesabrechnung(Auftrag(2), Db()).Nummer, 6);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 1, Db()), 5);
    // none
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 3, Db()), 1);
}

TEST_P(TagesabrechnungTest, TheCashValuesCountEveryCashRowOnce) {
    Beleg(1, kMorgens);
    Kassenzeile(kMorgens.addDays(-2), 100, 0);                                   // opening level
    Kassenzeile(kMorgens.addDays(-3), 30, 0, 0, QStringLiteral("KassenbuchShopVerschieben"));  // archived: opening level
    Kassenzeile(kMorgens.addSecs(-1), 5, 0);                                     // the second before the first receipt
    Kassenzeile(kMorgens, 10, 0);                                                // the first receipt's own posting
    Kassenzeile(kMorgens.addSecs(3600), 0, 4);                                   // a withdrawal during the day
    Kassenzeile(kMorgens.addSecs(3600), 50, 0, 1);                               // card: never cash
    Kassenzeile(kMorgens.addSecs(3600), 70, 0, 0, QStringLiteral("KassenbuchShop"), 2);  // another firm
    const TTagesabrechnung r = SchreibeTagesabrechnung(Auftrag(), Db());
    // The border is the time of the first open receipt. Cash rows before it make the opening
    // level, archive included: 100 + 30 + 5 = 135. A row at exactly that time already belongs to
    // the day, so the 10 is a deposit and is not counted in the opening level too.
    EXPECT_DOUBLE_EQ(r.Kasse.Anfangsbestand, 135);
    EXPECT_DOUBLE_EQ(r.Kasse.Einlagen, 10);
    EXPECT_DOUBLE_EQ(r.Kasse.Entnahmen, 4);
    // Each row of the closing carries the same three cash values, not just the first one.
    for (const TZeile& x : Zeilen(1)) {
        EXPECT_DOUBLE_EQ(x.Anfang, 135);
        EXPECT_DOUBLE_EQ(x.Einlage, 10);
        EXPECT_DOUBLE_EQ(x.Entnahme, 4);
    }
}

// The opening cash typed after the day's first sale ("Anfangsbestand" on the page, "Einlage" at the employee
// login) is the cash the day began with, not a deposit; other deposits stay deposits and the cash the till
// should hold is the same either way.
TEST_P(TagesabrechnungTest, OpeningCashTypedAfterTheFirstSaleIsTheOpeningCash) {
    Beleg(1, kMorgens);
    // Kassenzeile leaves Vorgang out, and here it decides whether an amount is opening cash or a
    // deposit.
    const auto eintrag = [this](const QDateTime& datum, double ein, const QString& vorgang) {
        InsertRow(Db(), QStringLiteral("KassenbuchShop"), {{"Firma", 1}, {"ID_Kassenbuch", ++m_kb}, {"Datum", datum}, {"EinnahmenBrutto", ein},
                                                           {"AusgabenBrutto", 0.0}, {"Zahlungsart", 0}, {"Belegnummer", QStringLiteral("h")},
                                                           {"Vorgang", vorgang}});
    };
    // In each case the sale brings 10 and the typed amount is 50. Before the first sale it is
    // opening cash by its time. After it, only the texts "Anfangsbestand" and "Einlage" move it
    // there, giving 50 and 10; "Privateinlage" stays a deposit, giving 0 and 60.
    const struct {
        const char* name;
        QDateTime datum;
        QString vorgang;
        double anfang, einlagen;
    } faelle[] = {
        {"typed before the first sale", kMorgens.addSecs(-600), QStringLiteral("Anfangsbestand"), 50, 10},
        {"typed after it on the page", kMorgens.addSecs(600), QStringLiteral("Anfangsbestand"), 50, 10},
        {"typed after it at the login", kMorgens.addSecs(600), QStringLiteral("Einlage"), 50, 10},
        {"another deposit after it", kMorgens.addSecs(600), QStringLiteral("Privateinlage"), 0, 60},
    };
    const auto leeren = [this] { TQuery(Db(), QStringLiteral("delete from KassenbuchShop")).ExecSQL(); };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        leeren();
        eintrag(kMorgens, 10, QStringLiteral("Kassenverkauf"));
        eintrag(f.datum, 50, f.vorgang);
        // Called directly with the time of the first receipt as the border, so the split is tested
        // without writing a closing. The receipt stays open for the stored check at the end.
        const TKassenblock k = KassenblockAb(kMorgens, TAbrechnungsKasse::Shop, 1, Db());
        EXPECT_DOUBLE_EQ(k.Anfangsbestand, f.anfang);
        EXPECT_DOUBLE_EQ(k.Einlagen, f.einlagen);
        EXPECT_DOUBLE_EQ(k.Anfangsbestand + k.Einlagen - k.Entnahmen, 60);
    }
    // and the closing stores it so
    leeren();
    eintrag(kMorgens, 10, QStringLiteral("Kassenverkauf"));
    eintrag(kMorgens.addSecs(600), 50, QStringLiteral("Anfangsbestand"));
    SchreibeTagesabrechnung(Auftrag(), Db());
    for (const TZeile& x : Zeilen(1)) {
        EXPECT_DOUBLE_EQ(x.Anfang, 50);
        EXPECT_DOUBLE_EQ(x.Einlage, 10);
    }
}

TEST_P(TagesabrechnungTest, AFailureInTheMiddleClosesNothing) {
    // More rows than one block, so the failure comes after rows were already written.
    for (int n = 1; n <= 130; ++n)
        Beleg(n, kMorgens.addSecs(n));
    TTagesabrechnungAuftrag a = Auftrag();
    // The callback throws from inside the closing, so the exception has to pass through
    // SchreibeTagesabrechnung and undo the rows written so far.
    a.Fortschritt = [](int) { throw ETestException(QStringLiteral("Verbindung verloren")); };
    EXPECT_THROW(SchreibeTagesabrechnung(a, Db()), ETestException);
    for (const TZeile& x : Zeilen(1))
        ASSERT_EQ(x.Status, 0) << x.Nummer;
    // The number must be undone together with the rows, or the next closing would leave a gap.
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 1, Db()), 1);
    a.Fortschritt = {};
    // The same order without the callback succeeds: 130 receipts of two rows are 260, so no row
    // was lost or left closed by the failed attempt.
    EXPECT_EQ(SchreibeTagesabrechnung(a, Db()).Zeilen, 260);
}

TEST_P(TagesabrechnungTest, TwoWorkstationsClosingAtOnceNeverShareANumber) {
    // Different tills: two numbers. The same till: one closes it, the other finds nothing left open.
    for (bool gleicheKasse : {false, true}) {
        SCOPED_TRACE(gleicheKasse ? "same till" : "two tills");
        // Emptying the table removes the closings of the first round, so numbering begins at 1
        // again in the second.
        TQuery(Db(), QStringLiteral("delete from Barverkaeufe")).ExecSQL();
        for (int n = 1; n <= 40; ++n) {
            Beleg(n, kMorgens.addSecs(n), 1);
            Beleg(100 + n, kMorgens.addSecs(n), 2);
        }
        // 0 is a valid result meaning nothing was open, so -1 marks a workstation that never got
        // as far as storing a number. Each workstation writes only its own element.
        int nummern[2] = {-1, -1};
        const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
            // Workstations 1 and 2.
            nummern[platz - 1] = SchreibeTagesabrechnung(Auftrag(gleicheKasse ? 1 : platz), db).Nummer;
        });
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
        QSet<int> abrechnungen;
        for (int kassa : {1, 2})
            for (const TZeile& x : Zeilen(kassa))
                abrechnungen << x.Abrechnung;
        if (gleicheKasse) {
            // Which workstation wins is open, so the two numbers are compared as a set: one gets
            // 1, the other 0.
            EXPECT_EQ(QSet<int>({nummern[0], nummern[1]}), QSet<int>({0, 1}));
            EXPECT_EQ(abrechnungen, QSet<int>({0, 1}));  // till 1 closed whole under number 1, till 2 open
        } else {
            // each till its own first closing
            EXPECT_EQ(nummern[0], 1);
            EXPECT_EQ(nummern[1], 1);
            EXPECT_EQ(abrechnungen, QSet<int>({1}));
            for (int kassa : {1, 2}) {
                // The rows of one till must all carry one number; two numbers would mean the
                // closing had been split.
                QSet<int> jeKasse;
                for (const TZeile& x : Zeilen(kassa))
                    jeKasse << x.Abrechnung;
                EXPECT_EQ(jeKasse.size(), 1) << kassa;
            }
        }
    }
}

// A receipt saved by the other workstation while this one closes the till is in the closing with all its
// rows or stays open with all of them, whichever way the two interleave.
TEST_P(TagesabrechnungTest, AReceiptSavedDuringAClosingIsInItOrOpenWhole) {
    for (int n = 1; n <= 20; ++n)
        Beleg(n, kMorgens.addSecs(n), 1, 3);
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
        if (platz == 1) {
            SchreibeTagesabrechnung(Auftrag(), db);
            return;
        }
        for (int n = 21; n <= 60; ++n) {
            // All three rows of a receipt are committed together through this workstation's
            // connection. Without the shared transaction the closing could see some of the rows
            // and leave the others open.
            TTransaktion t(db);
            Beleg(n, kMorgens.addSecs(n), 1, 3, 1, &db);
            t.Commit();
        }
    });
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    QMap<int, QSet<int>> zustand;  // receipt -> the closing numbers of its rows
    for (const TZeile& x : Zeilen(1)) {
        // Status and number must change together: a closed row without a number, or an open row
        // with one, is an error.
        EXPECT_EQ(x.Status != 0, x.Abrechnung != 0) << x.Nummer;
        zustand[x.Nummer] << x.Abrechnung;
    }
    ASSERT_EQ(zustand.size(), 60);
    for (auto it = zustand.cbegin(); it != zustand.cend(); ++it) {
        EXPECT_EQ(it.value().size(), 1) << "receipt " << it.key() << " is half closed";
        // Receipts 1 to 20 were stored before either workstation started, so they must be in the
        // closing. For 21 to 60 both outcomes are right, depending on timing.
        if (it.key() <= 20) {
            EXPECT_EQ(it.value(), QSet<int>{1}) << it.key();
        }
    }
}

TEST_P(TagesabrechnungTest, TheCashOutWithdrawsTheWholeLevel) {
    // A level of 0 books nothing. A negative level is booked as well: 0 - 15 = -15 is stored as a
    // withdrawal of -15, and -15 - (-15) brings the level back to 0.
    const struct {
        const char* fall;
        double ein, aus;
        int zeilen;
    } faelle[] = {{"level 0", 20, 20, 0}, {"level 80", 100, 20, 1}, {"negative level", 0, 15, 1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TQuery(Db(), QStringLiteral("delete from KassenbuchShop")).ExecSQL();
        Kassenzeile(kMorgens.addDays(-1), f.ein, 0);
        Kassenzeile(kMorgens, 0, f.aus);
        // If card takings counted as cash, the level would be 999 too high in each case.
        Kassenzeile(kMorgens, 999, 0, 1);  // card
        const double stand = f.ein - f.aus;
        EXPECT_DOUBLE_EQ(BucheKassenleerung(1, Db()), stand);
        TQuery q(Db(), QStringLiteral("select * from KassenbuchShop where Vorgang = 'Entnahme'"));
        q.Open();
        int n = 0;
        for (; !q.Eof(); q.Next(), ++n) {
            EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenBrutto")), stand);
            // Net equals gross and the contained tax is 0, since taking cash out of the till
            // carries no tax.
            EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("AusgabenNetto")), stand);
            EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("EnthalteneVorsteuer")), 0);
            EXPECT_EQ(q.AsInteger(QStringLiteral("Zahlungsart")), 0);
        }
        EXPECT_EQ(n, f.zeilen);
        EXPECT_DOUBLE_EQ(ReadKassenstandShop(1, Db()), 0);
    }
}

// Runs each TEST_P of the fixture once per dialect, including the renumbering test defined further
// down; the position of this line does not matter.
INSTANTIATE_TEST_SUITE_P(Dialekte, TagesabrechnungTest, AllDialects(), DialectParamName);

// For tests that need no dialect parameter. The one that uses a database creates its own.
class TagesabrechnungRegelTest : public RvTest {};

TEST_F(TagesabrechnungRegelTest, TheFirmLineHasSevenFieldsWithoutSemicolons) {
    const struct {
        const char *firma, *strasse, *ort, *nummer, *kasse, *zeile;
    } faelle[] = {
        {"Firma", "Gasse 1", "1010 Wien", "FN 1", "KASSE1", "Firma;Gasse 1;;1010 Wien;DE;FN 1;KASSE1;"},
        {" Mayr; Söhne ", "Weg;2", ";", "", " K2 ", "Mayr Söhne;Weg2;;;DE;;K2;"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TagesabrechnungFirmenzeile(QString::fromUtf8(f.firma), QString::fromUtf8(f.strasse), QString::fromUtf8(f.ort),
                                             QString::fromUtf8(f.nummer), QString::fromUtf8(f.kasse)),
                  QString::fromUtf8(f.zeile));
    // The name alone has 300 characters, but the finished line is cut to 254.
    const QString lang = TagesabrechnungFirmenzeile(QString(300, QLatin1Char('x')), QString(), QString(), QString(), QString());
    EXPECT_EQ(lang.size(), 254);
}

TEST_F(TagesabrechnungRegelTest, TheClosingDate) {
    const QDateTime jetzt(QDate(2024, 3, 15), QTime(18, 5, 7));
    EXPECT_EQ(TagesabrechnungsDatum(TAbrechnungsDatumArt::Aktuell, jetzt), jetzt);
    // Yesterday and a chosen day come back as midnight; only the current date keeps its time of
    // day.
    EXPECT_EQ(TagesabrechnungsDatum(TAbrechnungsDatumArt::Gestern, jetzt), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    EXPECT_EQ(TagesabrechnungsDatum(TAbrechnungsDatumArt::Waehlbar, jetzt, QDate(2024, 3, 1)), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(TagesabrechnungsDatum(TAbrechnungsDatumArt::Waehlbar, jetzt), jetzt);  // the dialog closed without a date
}

// A workstation killed (SIGKILL) after it wrote the first block of a closing, before its commit: every row
// stays open and the number unused; the next closing takes them all.
TEST_F(TagesabrechnungRegelTest, AKilledWorkstationLeavesTheDayOpen) {
    TTestDatabase tdb(TSqlDialect::SQLite);
    RV_REQUIRE_DB(tdb);
    QSqlDatabase& db = tdb.Db();
    CreateRulesTables(db);
    for (int n = 1; n <= 300; ++n)
        InsertRow(db, QStringLiteral("Barverkaeufe"),
                  {{"ID_Barverkaufspositionen", n}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", n}, {"Kassa", 1},
                   {"Erfassung", QDateTime(QDate(2024, 3, 15), QTime(9, 0)).addSecs(n)}, {"Status", 0}, {"TagesabrechnungNummer", 0}});
    const QString datei = db.databaseName();
    // The helper opens the same file in its own process, so this connection is closed first.
    db.close();

    QProcess helfer;
    helfer.start(QStringLiteral(RV_TAGESABRECHNUNG_ABBRUCH), {datei});
    ASSERT_TRUE(helfer.waitForStarted(10000));
    // The helper's output is the signal that it is inside the closing. Killing it earlier could
    // hit it before any row was written, and the test would pass without proving anything.
    ASSERT_TRUE(helfer.waitForReadyRead(30000));
    EXPECT_EQ(helfer.readLine().trimmed(), QByteArray("Block"));
    helfer.kill();
    // The process has to be gone before the file is opened again, since its locks on the database
    // end with it.
    helfer.waitForFinished(10000);

    ASSERT_TRUE(db.open());
    // The connection was closed and opened anew, so its settings have to be made again.
    PrepareSqliteConnection(db);
    EXPECT_EQ(CountRows(db, QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 0")), 300);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 1, db), 1);
    TTagesabrechnungAuftrag a;
    a.Firma = 1, a.Kassa = 1, a.Datum = QDateTime(QDate(2024, 3, 15), QTime(18, 0));
    const TTagesabrechnung r = SchreibeTagesabrechnung(a, db);
    EXPECT_EQ(r.Nummer, 1);
    EXPECT_EQ(r.Zeilen, 300);
    EXPECT_EQ(CountRows(db, QStringLiteral("Barverkaeufe"), QStringLiteral("Status = 1 and TagesabrechnungNummer = 1")), 300);
}

// Renumbering: each till's closings 1, 2, 3 … by closing date, one number per closing (a closing of the till
// at the same moment as its one before shares it), other firms untouched; an administrator's work, logged.
TEST_P(TagesabrechnungTest, RenumberingNumbersEachTillsClosingsByDate) {
    // Inserts a row that is already closed, using one time for both receipt and closing. The old
    // numbers are deliberately out of date order, such as 7 for the oldest closing of till 1.
    auto abgerechnet = [this](int nummer, int kassa, const QDateTime& wann, int abrechnung, int firma = 1) {
        InsertRow(Db(), QStringLiteral("Barverkaeufe"),
                  {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", firma}, {"Periode_bv", 2024}, {"Barverkauf_nr", nummer}, {"Kassa", kassa},
                   {"Erfassung", wann}, {"Status", 1}, {"TagesabrechnungNummer", abrechnung}, {"Tagesabrechnung", wann}});
    };
    abgerechnet(1, 1, kMorgens.addDays(-2), 7);
    abgerechnet(2, 1, kMorgens.addDays(-2), 7);
    abgerechnet(3, 2, kMorgens.addDays(-1), 3);          // till 2, a day later
    abgerechnet(4, 1, kMorgens.addDays(-1).addSecs(60), 1);  // till 1, the same day, later
    abgerechnet(5, 2, kMorgens, 2);
    abgerechnet(6, 1, kMorgens, 2);                       // the same moment as till 2's closing
    abgerechnet(9, 1, kMorgens, 42, 2);                   // another firm
    Beleg(10, kJetzt);                                    // open

    // Without this right the call must throw; the numbers are changed only after it is granted.
    Session().UserRights[brBenutzerrechte] = false;
    EXPECT_THROW(NummeriereTagesabrechnungen(1, TAbrechnungsKasse::Shop, Db()), ETestException);
    Session().UserRights[brBenutzerrechte] = true;
    // Firm 1 has six closed rows in five closings: three on till 1 and two on till 2. Receipts 1
    // and 2 belong to the same one.
    EXPECT_EQ(NummeriereTagesabrechnungen(1, TAbrechnungsKasse::Shop, Db()), 5);
    auto nummer = [this](int beleg, int firma = 1) {
        TQuery q(Db(), QStringLiteral("select TagesabrechnungNummer from Barverkaeufe where Barverkauf_nr = :n and Firma = :f"));
        q.Param(QStringLiteral("n"), beleg).Param(QStringLiteral("f"), firma).Open();
        return q.AsInteger(QStringLiteral("TagesabrechnungNummer"));
    };
    // till 1: receipts 1 and 2, 4, 6; till 2: 3, 5
    const int erwartet[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {10, 0}};
    for (const auto& e : erwartet)
        EXPECT_EQ(nummer(e[0]), e[1]) << e[0];
    EXPECT_EQ(nummer(9, 2), 42);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 1, Db()), 4);
    EXPECT_EQ(NextTagesabrechnungNummerShop(1, 2, Db()), 3);
    // Two calls were made but one entry is expected, so the refused call must not leave one.
    TQuery p(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung like 'Tagesabrechnungen Nummernvergabe%'"));
    p.Open();
    EXPECT_EQ(p.AsInteger(QStringLiteral("N")), 1);
}

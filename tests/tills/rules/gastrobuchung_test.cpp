/*
 * Checks how restaurant order lines are booked, priced, taxed, discounted, billed, deleted and
 * locked, by calling the booking and table rules and then reading the rows back with plain SQL.
 * Lines reach GastroPositionen in two ways: Tipp goes through BucheArtikelTipp, while Zeile writes
 * the row directly, past the booking rule, as another device would. Sums, tiles and discounts are
 * then computed from those shared rows, mostly on table 12, so loops that run several cases empty
 * the table before the next one. The last tests let two workstations, or a helper process, write
 * at the same time and count what is left.
 */
#include "core/clock.h"
#include "core/exceptions.h"
#include "core/data/query.h"
#include "core/rules/kassenartikel.h"
#include "support/rulesdb.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrotisch.h"

#include <QLocale>
#include <QProcess>
#include <QSet>
#include <cmath>
#include <functional>
#include <limits>

// The restaurant's order lines on a database of the parameter's dialect: firm 1 with the rates A 20 %,
// B 10 %, C 13 %, D 0 %, the change-stamp row, table 12 on the floor plan, the clock at 01.03.2025
// 12:00:00.123.
class GastroBuchungTest : public RulesDbTest {
protected:
    // The 123 milliseconds are there on purpose: the text stamp of a line must carry them
    // (20250301120000123). Comparisons through Qt::ISODate drop them and check whole seconds only.
    const QDateTime kRunde{QDate(2025, 3, 1), QTime(12, 0, 0, 123)};

    // The base must run first because it provides the database that the inserts below write to.
    // After these rows each test can rely on valid VAT rates, one Aenderungen row and a table 12
    // that holds a credit of 50.00 but has no start yet.
    void SetUp() override {
        RulesDbTest::SetUp();
        // A skip raised in the base's SetUp only leaves that function, so this one has to ask and
        // stop by itself. The clock then stays unset, which TearDown copes with.
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(kRunde);
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 20.0}, {"MWST_B", 10.0},
                                                 {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        // All three stamps start two months before kRunde. A stamp still dated 1 January 2025
        // after a booking therefore proves that this monitor was not told to reload.
        InsertRow(Db(), QStringLiteral("Aenderungen"), {{"ZeitStempelKueche", QDateTime(QDate(2025, 1, 1), QTime(8, 0))},
                                                        {"ZeitStempelSchank", QDateTime(QDate(2025, 1, 1), QTime(8, 0))},
                                                        {"ZeitStempelGebaeck", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
        InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 12}, {"Ort", 1}, {"Titel", "Fenster"}, {"Gesperrt", 0},
                                                          {"Guthaben", 50.0}, {"GuthabenAktiv", 1}});
    }
    // The fixed clock goes before the base tears down, the reverse of SetUp. Resetting an empty
    // pointer does nothing, so a skipped test passes through here as well.
    void TearDown() override {
        uhr.reset();
        RulesDbTest::TearDown();
    }

    // Builds a button whose first three price levels rise by one, so the price tells which level
    // was used: 3.50 gives 3.50, 4.50 and 5.50. Levels four to six stay at 0. Preis[0] is level 1.
    static TArtikelDatenX Knopf(const QString& artikel, double preis1, int mwst = 1) {
        TArtikelDatenX k;
        k.Artikel = artikel;
        k.Name_AR = QStringLiteral("Name ") + artikel;
        k.Einheit = QStringLiteral("Stk");
        k.MWST = mwst;
        k.Preis = {preis1, preis1 + 1, preis1 + 2, 0, 0, 0};
        k.Einkaufspreis = 1.0;
        return k;
    }
    // Adds the article master row that the sums and the table discount look up. The values 1 to 4
    // of mwst stand for the classes A to D; rabattfaehig 0 keeps a line out of the table discount,
    // and hauptnummer "1" is used below to mark an article out of house.
    void Artikel(const QString& artikel, int mwst, int rabattfaehig = 1, const QString& hauptnummer = QString()) {
        InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", artikel}, {"Name_AR", QString(QStringLiteral("Name ") + artikel)},
                                                         {"MWST", mwst}, {"Rabattfaehig", rabattfaehig}, {"Hauptnummer", hauptnummer}});
    }
    // A line as another writer (a phone) leaves it.
    void Zeile(int tisch, int pos, const QString& artikel, double preis, double menge = 1, const QString& markierung = QString(),
               double abrechnen = -1) {
        // A negative abrechnen means "bill the whole quantity", which leaves 0 free to say that a
        // line is unticked. Gesamt, PreisOriginal and ZeitStempelString are not filled here, so
        // tests that need them have to go through the booking rule or set them afterwards.
        InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", tisch}, {"Position_X", pos}, {"Artikel", artikel},
                                                             {"Preis", preis}, {"Menge", menge},
                                                             {"MengeAbrechnen", abrechnen < 0 ? menge : abrechnen},
                                                             {"Rabatt", 0.0}, {"Markierung", markierung}, {"ZeitStempel", kRunde}});
    }
    // Sends one tap on table 12 through the booking rule. The blanks around the employee's name
    // are deliberate, as the stored line must hold "Anna" without them. In the cases below a count
    // is passed only with the key M4; the others leave it at 0.
    TGastroTippErgebnis Tipp(TMengenTaste taste, const TArtikelDatenX& k, int preisstufe = 1, int anzahl = 0, double rabatt = 0) {
        TGastroTipp t;
        t.Tischnummer = 12;
        t.Knopf = k;
        t.Angestellter = QStringLiteral("  Anna  ");
        t.Taste = taste;
        t.Anzahl = anzahl;
        t.Preisstufe = preisstufe;
        t.Runde = kRunde;
        t.TischRabatt = rabatt;
        return BucheArtikelTipp(t, Db());
    }
    int Zeilen(int tisch = 12) { return CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(tisch)); }

    std::unique_ptr<FixedClock> uhr;
};

// One tap with M2 must give five separate rows of quantity 1 rather than one row of quantity 5, so
// that each unit can be billed, marked or deleted alone.
TEST_P(GastroBuchungTest, ATapKeysOneLinePerUnitStampedWithTheRound) {
    Artikel(QStringLiteral("K1"), 1);
    TArtikelDatenX k = Knopf(QStringLiteral("K1"), 3.50);
    k.IstKuechenArtikel = 1;
    const TGastroTippErgebnis e = Tipp(TMengenTaste::M2, k);
    EXPECT_EQ(e.Anzahl, 5);

    TQuery q(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 12 order by Position_X"));
    // Serves as the expected position and as the row counter at once: positions must run from 1
    // without a gap.
    int erwartet = 1;
    for (q.Open(); !q.Eof(); q.Next(), ++erwartet) {
        SCOPED_TRACE(erwartet);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), erwartet);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 1.0);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MengeAbrechnen")), 1.0);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis")), 3.50);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("PreisOriginal")), 3.50);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), 3.50);
        EXPECT_EQ(q.AsString(QStringLiteral("Markierung")), QStringLiteral("N"));
        EXPECT_EQ(q.AsString(QStringLiteral("ZeitStempelString")), QStringLiteral("20250301120000123"));
        EXPECT_EQ(q.AsDateTime(QStringLiteral("ZeitStempel")).toString(Qt::ISODateWithMs), kRunde.toString(Qt::ISODateWithMs));
        EXPECT_EQ(q.AsString(QStringLiteral("Angestellter")), QStringLiteral("Anna"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("IstKuechenArtikel")), 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Erledigt")), 0);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Abrechnen")), 0);
    }
    // Starting at 1 and going up once per row, the counter ends at 6 after five rows. Without this
    // check the loop would also pass on an empty table, since none of its expectations would run.
    EXPECT_EQ(erwartet, 6);
    // the kitchen monitor reloads, the bar monitor has nothing new
    EXPECT_EQ(GetZeitStempelKueche(Db()).toString(Qt::ISODate), kRunde.toString(Qt::ISODate));
    EXPECT_EQ(GetZeitStempelSchank(Db()).date(), QDate(2025, 1, 1));

    // The minus key adds a sixth line instead of changing one of the five. Its sign sits in the
    // quantities and in Gesamt (-3.50), while Preis stays at a positive 3.50.
    const TGastroTippErgebnis minus = Tipp(TMengenTaste::MMinus, k);
    EXPECT_EQ(minus.Vorzeichen, -1);
    TQuery m(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 12 and Position_X = 6"));
    m.Open();
    ASSERT_FALSE(m.IsEmpty());
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("Menge")), -1.0);
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("MengeAbrechnen")), -1.0);
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("Preis")), 3.50);
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("Gesamt")), -3.50);
}

// A count of 0 or below books nothing and raises no error, since it comes from a dialog that was
// left. A count above 99 is refused with a message, and again no row is written: 99 gives 99
// lines, 100 gives none.
TEST_P(GastroBuchungTest, TheCountOfATapIsBounded) {
    const struct {
        TMengenTaste taste;
        int anzahl;
        int zeilen;
        bool abgelehnt;
    } faelle[] = {
        {TMengenTaste::M1, 0, 1, false},   {TMengenTaste::M3, 0, 10, false},  {TMengenTaste::M4, 3, 3, false},
        {TMengenTaste::M4, 0, 0, false},   // cancelled count dialog
        {TMengenTaste::M4, -5, 0, false},  {TMengenTaste::M4, 99, 99, false}, {TMengenTaste::M4, 100, 0, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.anzahl);
        // Each case counts all lines of table 12, so the rows of the case before have to go first.
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        if (f.abgelehnt) {
            try {
                Tipp(f.taste, Knopf(QStringLiteral("K1"), 2.0), 1, f.anzahl);
                // Reached only when no exception came. Without it, a count of 100 that booked
                // nothing silently would pass the row check below.
                ADD_FAILURE() << "a count of " << f.anzahl << " was booked";
            } catch (const ETestException& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Bitte eine Menge von 1 bis 99 eingeben!"));
            }
        } else {
            Tipp(f.taste, Knopf(QStringLiteral("K1"), 2.0), 1, f.anzahl);
        }
        EXPECT_EQ(Zeilen(), f.zeilen);
    }
    // an empty button books nothing
    EXPECT_EQ(Tipp(TMengenTaste::M1, Knopf(QStringLiteral("-1"), 2.0)).Anzahl, 0);
}

TEST_P(GastroBuchungTest, PricesFollowTheLevelAndTheQuantityBreak) {
    const struct {
        double schwelle1;
        int stufe;
        double preis2;
        double erwartet;
    } faelle[] = {
        {1, 1, 4.50, 3.15},  // 90 % of 3.50 from one unit on
        {2, 1, 4.50, 3.50},  // a unit keyed at the till never reaches 2
        {0, 2, 4.50, 4.50},
        {0, 2, 0.00, 0.00},  // level 2 without a price keys 0
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        // Only the first quantity break is set, with its threshold from the case and a reduction
        // of 10 percent. Index 1 of Preis is level 2. In the two level 2 cases the threshold is 0,
        // and the price must come out unreduced: 4.50, not 4.05.
        TArtikelDatenX k = Knopf(QStringLiteral("K1"), 3.50);
        k.Preis[1] = f.preis2;
        k.Menge_Verminderung[0] = f.schwelle1;
        k.Betrag_Verminderung[0] = 10;
        const TGastroTippErgebnis e = Tipp(TMengenTaste::M1, k, f.stufe);
        ASSERT_EQ(e.Zeilen.size(), 1);
        // The price is checked twice, in the returned line and in the stored row, because a caller
        // may show the first while the bill is computed from the second. The tolerance is needed
        // as 3.50 less 10 percent has no exact binary form.
        EXPECT_NEAR(e.Zeilen[0].Preis, f.erwartet, 1e-9);
        TQuery q(Db(), QStringLiteral("select Preis from GastroPositionen"));
        q.Open();
        EXPECT_NEAR(q.AsFloat(QStringLiteral("Preis")), f.erwartet, 1e-9);
    }
    // without a button the article master gives the prices; an unknown article leaves them cleared
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "M1"}, {"Preis1", 8.0}, {"Menge_Verminderung_1", 1.0},
                                                     {"Betrag_Verminderung_1", 25.0}, {"Einkaufspreis", 2.0}});
    // The same record serves both calls below. The first must fill it from the master, 8.00 less
    // 25 percent giving 6.00; the second asks for an article that does not exist and must wipe
    // that 6.00, or a stale price would end up on a line.
    TPreisDaten p;
    DetermineArtikelPreise(nullptr, QStringLiteral("M1"), 1, p, Db());
    EXPECT_DOUBLE_EQ(p.PreisVermindert[0], 6.0);
    EXPECT_DOUBLE_EQ(p.Einkaufspreis, 2.0);
    EXPECT_EQ(p.Preisliste, -1);
    DetermineArtikelPreise(nullptr, QStringLiteral("FEHLT"), 1, p, Db());
    EXPECT_DOUBLE_EQ(p.PreisVermindert[0], 0.0);
}

TEST_P(GastroBuchungTest, TableSums) {
    Artikel(QStringLiteral("A"), 1);
    Artikel(QStringLiteral("B"), 2);
    Artikel(QStringLiteral("H"), 1, 1, QStringLiteral("1"));  // marked out of house
    // Each case gives the lines and the kind of sum, then the expected amounts. Two lines of 10.00
    // gross at 20 percent hold 20.00 * 20 / 120 = 3.33 VAT and 16.67 net. Without VAT, 12.00 in
    // class A and 11.00 in class B shrink to 10.00 each. Out of house, the 11.00 of H is taxed in
    // class B although its master row says A.
    const struct {
        const char* fall;
        QList<std::pair<QString, double>> zeilen;
        // The five values are, in order: with VAT, out of house, the class it leads to, the
        // rounding mode and gross prices. Mode 1 rounds only the total: 20.02 is shown as 20.00,
        // yet VAT and net are still 3.34 and 16.68, which add up to 20.02. Mode 2 rounds the
        // amounts themselves: 1.22 becomes 1.20, made of 1.00 net and 0.20 VAT.
        TTischSummenArt art;
        double gesamt, mwstA, mwstB, nettoA, nettoB;
    } faelle[] = {
        {"gross, with VAT", {{"A", 10.0}, {"A", 10.0}}, {true, false, 0, 0, true}, 20.00, 3.33, 0, 16.67, 0},
        {"five cents on the total", {{"A", 10.0}, {"A", 10.02}}, {true, false, 0, 1, true}, 20.00, 3.34, 0, 16.68, 0},
        {"five cents up", {{"A", 10.0}, {"A", 10.03}}, {true, false, 0, 1, true}, 20.05, 3.34, 0, 16.69, 0},
        {"net prices, with VAT", {{"B", 10.0}}, {true, false, 0, 0, false}, 11.00, 0, 1.00, 0, 10.00},
        // 10 % of 1.85 is 0.185 exactly: the VAT of the shop's receipt and of the restaurant's printed lines
        {"net prices, half a cent", {{"B", 1.85}}, {true, false, 0, 0, false}, 2.03, 0, 0.18, 0, 1.85},
        {"gross, without VAT", {{"A", 12.0}, {"B", 11.0}}, {false, false, 0, 0, true}, 20.00, 0, 0, 10.00, 10.00},
        {"net, without VAT", {{"A", 10.0}, {"B", 5.0}}, {false, false, 0, 0, false}, 15.00, 0, 0, 10.00, 5.00},
        {"out of house into B", {{"H", 11.0}, {"A", 12.0}}, {true, true, 1, 0, true}, 23.00, 2.00, 1.00, 10.00, 10.00},
        {"every amount to five cents", {{"A", 1.22}}, {true, false, 0, 2, true}, 1.20, 0.20, 0, 1.00, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        int pos = 0;
        for (const auto& [artikel, preis] : f.zeilen)
            Zeile(12, ++pos, artikel, preis);
        TBelegSummen s;
        ComputeTischSummen(12, f.art, s, Db());
        EXPECT_TRUE(s.HatPositionen);
        EXPECT_NEAR(s.Gesamtbetrag, f.gesamt, 1e-9);
        EXPECT_NEAR(s.MwstA, f.mwstA, 1e-9);
        EXPECT_NEAR(s.MwstB, f.mwstB, 1e-9);
        EXPECT_NEAR(s.NettoA, f.nettoA, 1e-9);
        EXPECT_NEAR(s.NettoB, f.nettoB, 1e-9);
    }
    // A table without lines: all zero, also over what the record held before.
    TBelegSummen leer;
    // The nines stand for the sums of a table read earlier. They must be overwritten even though
    // table 13 gives no row to add up.
    leer.Gesamtbetrag = leer.MwstA = leer.NettoB = 9;
    ComputeTischSummen(13, {}, leer, Db());
    EXPECT_FALSE(leer.HatPositionen);
    EXPECT_EQ(leer.Gesamtbetrag + leer.MwstA + leer.NettoB, 0.0);
}

TEST_P(GastroBuchungTest, LinesAreTaxedAtTheRatesOfTheirOrderTime) {
    // From 1 February 2025 class A falls to 10 percent, while the fixture's 20 percent stays valid
    // before that day. The clock stands in March, so a rule that took today's rate would tax both
    // lines at 10 percent.
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2025, 2, 1)}, {"MWST_A", 10.0}, {"MWST_B", 10.0},
                                             {"MWST_C", 13.0}, {"MWST_D", 0.0}});
    Artikel(QStringLiteral("A"), 1);
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 1}, {"Artikel", "A"}, {"Preis", 11.0},
                                                         {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0},
                                                         {"ZeitStempel", QDateTime(QDate(2025, 2, 15), QTime(20, 0))}});
    InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", 12}, {"Position_X", 2}, {"Artikel", "A"}, {"Preis", 12.0},
                                                         {"Menge", 1.0}, {"MengeAbrechnen", 1.0}, {"Rabatt", 0.0},
                                                         {"ZeitStempel", QDateTime(QDate(2025, 1, 15), QTime(20, 0))}});
    TBelegSummen s;
    ComputeTischSummen(12, {}, s, Db());
    // The February line of 11.00 splits into 10.00 and 1.00 at 10 percent, the January line of
    // 12.00 into 10.00 and 2.00 at 20 percent. With the lower rate for both, the VAT would be
    // about 2.09 instead of 3.00.
    EXPECT_NEAR(s.MwstA, 1.00 + 2.00, 1e-9);
    EXPECT_NEAR(s.NettoA, 20.00, 1e-9);
    // the class's amounts split by the rate each line was taxed at, for the receipt's rows and the TSE's slots
    ASSERT_EQ(s.Teile.size(), 2);
    // Both parts belong to class A and differ only in their rate. Together they make up the 3.00
    // VAT and 20.00 net checked above, so nothing is lost or counted twice by the split.
    EXPECT_EQ(s.Teile[0].Klasse, 1);
    EXPECT_DOUBLE_EQ(s.Teile[0].Satz, 10.0);
    EXPECT_NEAR(s.Teile[0].Mwst, 1.00, 1e-9);
    EXPECT_NEAR(s.Teile[0].Netto, 10.00, 1e-9);
    EXPECT_EQ(s.Teile[1].Klasse, 1);
    EXPECT_DOUBLE_EQ(s.Teile[1].Satz, 20.0);
    EXPECT_NEAR(s.Teile[1].Mwst, 2.00, 1e-9);
    EXPECT_NEAR(s.Teile[1].Netto, 10.00, 1e-9);
}

// Every writer of order lines goes through the booking rule: a value no document may carry is refused there,
// naming the line, and the batch writes nothing. Lines other devices wrote are found before they are used.
TEST_P(GastroBuchungTest, OrderLinesBeyondTheBoundsOfTheDocumentsAreRefusedNamingTheLine) {
    // This line stays through all cases. It takes position 1, so a batch of two gets the positions
    // 2 and 3, which is why every refusal below names position 3. It also fixes the expected
    // counts: 3 rows after a stored batch, 1 after a refused one.
    Zeile(12, 1, QStringLiteral("A"), 4.00);
    const double inf = std::numeric_limits<double>::infinity();
    // meldung is only compared as the beginning of the message. Price, quantity and line amount
    // have separate limits: a price of 600000000 fits alone, but times 2 it makes 1200000000,
    // beyond the largest amount a line may reach.
    const struct {
        const char* name;
        double menge, preis, rabatt;
        const char* meldung;  // empty: stored
    } faelle[] = {
        {"the largest price", 1, 999999999.0, 0, ""},
        {"a negative line", -1, 999999999.0, 0, ""},
        {"NaN", 1, std::nan(""), 0, "Position 3: Der Preis ist keine gültige Zahl."},
        {"plus infinity", 1, inf, 0, "Position 3: Der Preis ist keine gültige Zahl."},
        {"minus infinity", 1, -inf, 0, "Position 3: Der Preis ist keine gültige Zahl."},
        {"1e308", 1, 1e308, 0, "Position 3: Der Preis"},
        {"sixteen nines", 1, 9999999999999999.0, 0, "Position 3: Der Preis"},
        {"a quantity of 1e10", 1e10, 1.0, 0, "Position 3: Die Menge"},
        {"a line no total can hold", 2, 600000000.0, 0, "Position 3: Der Zeilenbetrag"},
        {"an infinite discount", 1, 4.0, inf, "Position 3: Der Rabatt ist keine gültige Zahl."},
        {"a price before the manual change of NaN", 1, -1, 0, "Position 3: Der Preis ist keine gültige Zahl."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QList<TGastroZeile> zeilen(2);
        for (TGastroZeile& z : zeilen) {
            z.Tischnummer = 12;
            z.Artikel = QStringLiteral("A");
            z.Menge = z.MengeAbrechnen = f.menge;
            z.Preis = z.PreisOriginal = f.preis;
            z.Rabatt = f.rabatt;
        }
        // A price of -1 is a marker of this table and not a value under test. The second line then
        // gets a valid Preis of 4.00 and a PreisOriginal that is not a number, which shows that
        // both price fields are checked.
        if (f.preis == -1) {
            zeilen[1].Preis = 4.0;
            zeilen[1].PreisOriginal = std::nan("");
        }
        zeilen[0].Preis = zeilen[0].PreisOriginal = 1.0;  // the first of the batch fits: it is not stored either
        zeilen[0].Menge = zeilen[0].MengeAbrechnen = 1;
        zeilen[0].Rabatt = 0;
        // A stored batch is counted and then removed down to position 1, so that the next case
        // again starts with one line and gets the same position numbers.
        if (!*f.meldung) {
            InsertGastroZeilen(zeilen, Db());
            EXPECT_EQ(Zeilen(), 3);
            TQuery(Db(), QStringLiteral("delete from GastroPositionen where Position_X > 1")).ExecSQL();
            continue;
        }
        try {
            InsertGastroZeilen(zeilen, Db());
            ADD_FAILURE() << "stored";
        } catch (const ETestException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(f.meldung))) << e.what();
        }
        // The first line of each refused batch is valid. Still finding one row shows that it was
        // not kept when the second one failed.
        EXPECT_EQ(Zeilen(), 1);
    }
    EXPECT_TRUE(GastroTischBetraegeFehler(12, QString(), Db()).isEmpty());
    // a phone's line: its quantity to bill, a round of its own
    Zeile(12, 7, QStringLiteral("A"), 4.00, 1, QString(), 5e9);
    // Zeile leaves the text stamp unset, so the line gets its round here. Its quantity is a
    // harmless 1; only the quantity to bill, 5e9, is out of bounds.
    TQuery(Db(), QStringLiteral("update GastroPositionen set ZeitStempelString = 'R2' where Position_X = 7")).ExecSQL();
    // With a round given, only that round's lines are examined: R1 does not see the bad line, R2
    // does. The empty text further down checks the whole table.
    EXPECT_TRUE(GastroTischBetraegeFehler(12, QStringLiteral("R1"), Db()).isEmpty());
    EXPECT_TRUE(GastroTischBetraegeFehler(12, QStringLiteral("R2"), Db()).startsWith(QStringLiteral("Position 7: Die Menge")));
    EXPECT_TRUE(GastroTischBetraegeFehler(12, QString(), Db()).startsWith(QStringLiteral("Position 7: Die Menge")));
}

// The floor plan's build shows what a table owes, also when a till died in the middle of a split bill and left
// its lines unticked; it writes nothing.
TEST_P(GastroBuchungTest, TheFloorPlansTileShowsWhatAnUnfinishedSplitLeftOpen) {
    // The tile's text follows the default locale, so the decimal comma expected below needs the
    // German one. The default holds for the whole process and must be put back at the end, or
    // later tests would format their numbers differently.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Artikel(QStringLiteral("A"), 1);
    // Both lines have 0 to bill. The tile must count their ordered quantity instead: 7.50 + 4.40 =
    // 11.90 with gross prices, and with net prices 20 percent more, 14.28.
    Zeile(12, 1, QStringLiteral("A"), 7.50, 1, QString(), 0);
    Zeile(12, 2, QStringLiteral("A"), 4.40, 1, QString(), 0);
    for (bool brutto : {true, false}) {
        TTischSummenArt art;
        art.Bruttopreise = brutto;
        const TTischKachelStand k = ReadTischKachelStand(12, art, QString(), Db());
        EXPECT_EQ(k.Text, brutto ? QStringLiteral("€11,90") : QStringLiteral("€14,28"));
        EXPECT_EQ(k.Farbe, kKachelFarbeBelegt);
    }
    // Reading the tile leaves the lines unticked. RefreshTischKachelStand, tested further down,
    // shows amounts in the same way but ticks the lines again.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = 0")), 2);
    QLocale::setDefault(QLocale::c());
}

TEST_P(GastroBuchungTest, TheFastTotalRefusesNetPrices) {
    Zeile(12, 1, QStringLiteral("A"), 1.22);
    Zeile(12, 2, QStringLiteral("A"), 1.22, 1, QString(), 0);  // not billed now
    TBelegSummen s;
    // A value no sum here would give, set to show whether the fast total touches the net amounts.
    s.NettoA = 7;
    EXPECT_TRUE(ComputeTischSummeFast(12, 2, true, s, Db()));
    EXPECT_NEAR(s.Gesamtbetrag, 1.20, 1e-9);
    EXPECT_TRUE(s.HatPositionen);
    EXPECT_EQ(s.NettoA, 7);  // the fast total leaves the net amounts
    TBelegSummen vorher = s;
    // With net prices the total needs VAT added, which the fast way does not do. It answers false
    // and leaves the record as it was, so a caller has to look at the result before using the old
    // sums, and take ComputeTischSummen instead.
    EXPECT_FALSE(ComputeTischSummeFast(12, 0, false, s, Db()));
    EXPECT_EQ(s.Gesamtbetrag, vorher.Gesamtbetrag);
    EXPECT_EQ(s.HatPositionen, vorher.HatPositionen);
}

TEST_P(GastroBuchungTest, LineAmountsAndTheWalkInCustomersRounding) {
    // Only mode 2 rounds a line to five cents: 1.22 goes down to 1.20 and 1.23 up to 1.25. Modes 1
    // and 7 leave 1.23 alone. The discount is taken from the whole line before rounding to the
    // cent: 3 * 3.33 = 9.99, less 10 percent 8.991, stored as 8.99.
    const struct {
        double preis, menge, rabatt;
        int modus;
        double betrag;
    } faelle[] = {{1.22, 1, 0, 2, 1.20}, {1.23, 1, 0, 2, 1.25}, {1.23, 1, 0, 1, 1.23}, {1.23, 1, 0, 7, 1.23},
                  {3.33, 3, 10, 0, 8.99}, {2.5, -1, 0, 0, -2.5}};
    for (const auto& f : faelle)
        EXPECT_NEAR(GastroZeilenBetrag(f.preis, f.menge, f.rabatt, f.modus), f.betrag, 1e-9) << f.preis << " mode " << f.modus;

    EXPECT_EQ(GastroRappenRundung(1, Db()), 0);  // no walk-in customer
    // The mode is found by way of customer 0 of the firm and the country in that customer's row.
    // Both rows are needed; before they existed the answer was 0, which means no five-cent
    // rounding.
    InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 41}, {"RappenRundung", 2}});
    InsertRow(Db(), QStringLiteral("Kundenstamm"), {{"Firma", 1}, {"Kunde", 0}, {"Land", 41}});
    EXPECT_EQ(GastroRappenRundung(1, Db()), 2);
}

TEST_P(GastroBuchungTest, TheTableDiscountReachesEveryDiscountableLine) {
    Artikel(QStringLiteral("R"), 1, 1);
    Artikel(QStringLiteral("X"), 1, 0);
    Zeile(12, 1, QStringLiteral("R"), 10.0);  // a phone's line without discount
    Zeile(12, 2, QStringLiteral("X"), 10.0);
    // The discount is written to every line for display, but into Rabatt only where the article
    // allows it. That is why GespeicherterTischRabatt can give 10 back even though X is sold at
    // full price.
    ApplyTischRabatt(12, 10, Db());
    EXPECT_DOUBLE_EQ(GespeicherterTischRabatt(12, Db()), 10.0);
    // a tap with the sale's discount: the new lines take it at once
    Tipp(TMengenTaste::M1, Knopf(QStringLiteral("R"), 5.0), 1, 0, 10);
    TQuery q(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 12 order by Position_X"));
    q.Open();
    // Rows in order of position: R at 10.00 less 10 percent, X unchanged, and the tapped R at 5.00
    // less 10 percent. Their amounts, 9.00 + 10.00 + 4.50, make the 23.50 of the sum below.
    const struct {
        double rabatt, gesamt;
    } erwartet[] = {{10, 9.00}, {0, 10.00}, {10, 4.50}};
    for (const auto& e : erwartet) {
        ASSERT_FALSE(q.Eof());
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("RabattFuerAnzeige")), 10.0);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Rabatt")), e.rabatt);
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Gesamt")), e.gesamt);
        q.Next();
    }
    TBelegSummen s;
    ComputeTischSummen(12, {}, s, Db());
    EXPECT_NEAR(s.Gesamtbetrag, 23.50, 1e-9);
}

TEST_P(GastroBuchungTest, TheTipIsALineOfItsOwnInTheTipsVatClass) {
    Session().CurrentUser = QStringLiteral("tester");
    // No article TRINKGELD exists yet, so the call has to create it before it can write the line.
    // The price is 10 percent of the 45.00 passed in, that is 4.50.
    EXPECT_TRUE(AddTrinkgeldPosition(12, 45.00, 10, kRunde, Db()));
    TQuery a(Db(), QStringLiteral("select * from Artikelstamm where Artikel = 'TRINKGELD'"));
    a.Open();
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_EQ(a.AsInteger(QStringLiteral("MWST")), 4);
    TQuery z(Db(), QStringLiteral("select * from GastroPositionen where Tischnummer = 12"));
    z.Open();
    ASSERT_FALSE(z.IsEmpty());
    // The name is checked at its beginning and its end only, which leaves open how the percentage
    // is formatted in between.
    EXPECT_TRUE(z.AsString(QStringLiteral("ArtikelName")).startsWith(QStringLiteral("Trinkgeld 10")));
    EXPECT_TRUE(z.AsString(QStringLiteral("ArtikelName")).endsWith(QStringLiteral(" %")));
    EXPECT_DOUBLE_EQ(z.AsFloat(QStringLiteral("Preis")), 4.50);
    EXPECT_EQ(z.AsInteger(QStringLiteral("MwStSatz")), 4);
    EXPECT_EQ(z.AsString(QStringLiteral("ZeitStempelString")), QStringLiteral("20250301120000123"));
    // the sums book it into class D, as the receipt row does
    TBelegSummen s;
    // Class D is taxed at 0 percent in the fixture, so the tip's net amount equals the total.
    ComputeTischSummen(12, {}, s, Db());
    EXPECT_NEAR(s.NettoD, 4.50, 1e-9);
    EXPECT_NEAR(s.Gesamtbetrag, 4.50, 1e-9);
    // a second tip uses the article made by the first
    EXPECT_TRUE(AddTrinkgeldPosition(12, 10.00, 5, kRunde, Db()));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 1);
    EXPECT_EQ(Zeilen(), 2);
}

TEST_P(GastroBuchungTest, DeletingALineKeepsTheRuleForRestrictedWaiters) {
    Artikel(QStringLiteral("K"), 1);
    // The bar flag makes the deletion move the bar monitor's stamp, checked below. The PLU has to
    // come back in the result, because the line it was found through is gone by then.
    TQuery(Db(), QStringLiteral("update Artikelstamm set IstSchankArtikel = 1, PLU = 1001 where Artikel = 'K'")).ExecSQL();
    Zeile(12, 1, QStringLiteral("K"), 3.0, 1, QString());            // from an earlier opening
    Zeile(12, 2, QStringLiteral("K"), 3.0, 1, QStringLiteral("N"));  // keyed now
    // The two employees differ only in KassaEingeschraenkt, so that flag alone decides. A
    // restricted one may delete a line only while it carries the mark "N". The blanks in the name
    // must not reach the log.
    TAngestellteDaten eingeschraenkt;
    eingeschraenkt.Gefunden = true;
    eingeschraenkt.Name = QStringLiteral(" Berta ");
    eingeschraenkt.KassaEingeschraenkt = true;
    TAngestellteDaten voll = eingeschraenkt;
    voll.KassaEingeschraenkt = false;

    try {
        LoescheGastroZeile(12, 1, eingeschraenkt, true, Db());
        ADD_FAILURE() << "a restricted waiter deleted an older line";
    } catch (const ETestException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Sie dürfen nur neue Bonierungen löschen!"));
    }
    EXPECT_EQ(Zeilen(), 2);

    const TGeloeschteZeile neu = LoescheGastroZeile(12, 2, eingeschraenkt, true, Db());
    EXPECT_TRUE(neu.Geloescht);
    EXPECT_EQ(neu.PLU, 1001);
    EXPECT_EQ(GetZeitStempelSchank(Db()).toString(Qt::ISODate), kRunde.toString(Qt::ISODate));
    EXPECT_TRUE(LoescheGastroZeile(12, 1, voll, true, Db()).Geloescht);
    // Deleting a line that is no longer there raises no error, as another till may have been
    // quicker. The empty Artikel tells the caller that nothing was found.
    EXPECT_TRUE(LoescheGastroZeile(12, 1, voll, true, Db()).Artikel.isEmpty());  // gone already
    EXPECT_EQ(Zeilen(), 0);
    TQuery p(Db(), QStringLiteral("select Aufzeichnung from Protokoll order by Aufzeichnung"));
    p.Open();
    ASSERT_FALSE(p.IsEmpty());
    EXPECT_EQ(p.AsString(QStringLiteral("Aufzeichnung")), QStringLiteral("Artikel Gastrokasse K gelöscht.Angestellter Berta/Tisch 12"));
    // the next line takes the number of the deleted highest line again
    EXPECT_EQ(NextPositionsNummer(12, Db()), 1);
}

TEST_P(GastroBuchungTest, TableRecordStartCreditAndReduction) {
    // The record is reused for several reads. The old title set here must vanish when table 99 is
    // not found, and Ort must become -1, so that no data of another table is shown.
    TGastroObjektDaten d;
    d.Titel = QStringLiteral("alt");
    ReadGastroObjektDaten(99, d, Db());
    EXPECT_FALSE(d.Gefunden);
    EXPECT_EQ(d.Ort, -1);
    EXPECT_TRUE(d.Titel.isEmpty());
    ReadGastroObjektDaten(12, d, Db());
    EXPECT_TRUE(d.Gefunden);
    EXPECT_EQ(d.Titel, QStringLiteral("Fenster"));
    EXPECT_TRUE(d.GuthabenAktiv);

    EXPECT_TRUE(IsTischStartMissing(QStringLiteral("99"), Db()));
    // A start counts as missing in two cases: table 99 has no row, and table 12 has one without a
    // start time. Writing 0 for both values, as done below, brings table 12 back to that state.
    EXPECT_TRUE(IsTischStartMissing(QStringLiteral("12"), Db()));
    SetTischStart(QStringLiteral("12"), 7, 1740830400, Db());
    EXPECT_FALSE(IsTischStartMissing(QStringLiteral("12"), Db()));
    ReadGastroObjektDaten(12, d, Db());
    EXPECT_EQ(d.StartZeitUnix, 1740830400);
    EXPECT_EQ(d.Transaktionsnummer, 7);
    SetTischStart(QStringLiteral("12"), 0, 0, Db());
    EXPECT_TRUE(IsTischStartMissing(QStringLiteral("12"), Db()));
    EXPECT_THROW(SetTischStart(QStringLiteral("zwölf"), 0, 0, Db()), ETestException);

    // 50.00 less 80.00 leaves -30.00. Only a table without a row is refused, since the debit would
    // otherwise be lost without a word.
    DebitGuthaben(12, 80.0, Db());  // no lower bound
    ReadGastroObjektDaten(12, d, Db());
    EXPECT_DOUBLE_EQ(d.Guthaben, -30.0);
    try {
        DebitGuthaben(99, 1.0, Db());
        ADD_FAILURE() << "a table without a row was debited";
    } catch (const ETestException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Gastroobjekt für Guthaben abbuchen nicht gefunden!"));
    }

    Zeile(12, 1, QStringLiteral("A"), 1.0, 3, QString(), 1);
    Zeile(12, 2, QStringLiteral("A"), 1.0, 2, QString(), 2);
    // Takes the billed quantity off each line: 3 ordered and 1 billed leaves 2, while 2 ordered
    // and 2 billed leaves nothing, and that row is deleted. The quantity to bill of the remaining
    // line stays at 1.
    ReduceTischBestellmengen(12, Db());
    TQuery q(Db(), QStringLiteral("select Position_X, Menge, MengeAbrechnen from GastroPositionen"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsInteger(QStringLiteral("Position_X")), 1);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("MengeAbrechnen")), 1.0);
    EXPECT_EQ(Zeilen(), 1);
}

TEST_P(GastroBuchungTest, TheTileShowsTheOpenAmountAndTicksEveryLineAgain) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Artikel(QStringLiteral("A"), 1);
    Zeile(12, 1, QStringLiteral("A"), 10.00, 1, QString(), 0);  // left unticked by a bill split
    Zeile(12, 2, QStringLiteral("A"), 2.50);
    // The unticked 10.00 counts along with the 2.50, so the tile shows 12.50, or 15.00 when 20
    // percent is added to net prices. Table 13 has no lines and gives a zero amount in the other
    // colour.
    const struct {
        int tisch;
        bool bruttopreise;
        QString text;
        int farbe;
    } faelle[] = {{12, true, QStringLiteral("€12,50"), 0x0000FF}, {12, false, QStringLiteral("€15,00"), 0x0000FF},
                  {13, true, QStringLiteral("€0,00"), 10083581}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        TTischSummenArt art;
        art.Bruttopreise = f.bruttopreise;
        const TTischKachelStand k = RefreshTischKachelStand(f.tisch, art, QString(), Db());
        EXPECT_EQ(k.Text, f.text);
        EXPECT_EQ(k.Farbe, f.farbe);
    }
    // The refresh has set the quantity to bill back to the ordered one on both lines, including
    // the one that began at 0.
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("MengeAbrechnen = Menge")), 2);
    QLocale::setDefault(QLocale::c());
}

// The table-wide statements touch the one table (or till) they name and nothing else.
TEST_P(GastroBuchungTest, TableStatementsKeepToTheirTable) {
    // The condition is counted on table 12 after the call. None of the first three conditions
    // holds for the rows as inserted, so the call itself must bring it about. For the monitor,
    // position 1 passes in any state and only position 2 has to be done.
    const struct {
        const char* name;
        std::function<void()> lauf;
        const char* bedingung12;  // what holds for the two lines of table 12 afterwards
        int zeilen12;
    } faelle[] = {
        {"ticked again", [&] { UpdateAbrechnungsmenge(12, Db()); }, "MengeAbrechnen = Menge", 2},
        {"unticked", [&] { UpdateAbrechnungsmengeNull(12, Db()); }, "MengeAbrechnen = 0", 2},
        {"marks emptied", [&] { MarkierungAufLeer(12, Db()); }, "Markierung = ''", 2},
        {"done on the monitor", [&] { MarkiereErledigt(12, 2, Db()); }, "Erledigt = 2 or Position_X = 1", 2},
        {"emptied", [&] { TischLeeren(12, Db()); }, "1 = 1", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        for (int tisch : {12, 13})
            for (int pos : {1, 2})
                InsertRow(Db(), QStringLiteral("GastroPositionen"), {{"Tischnummer", tisch}, {"Position_X", pos}, {"Menge", 3.0},
                                                                     {"MengeAbrechnen", 1.0}, {"Markierung", "N"}, {"Erledigt", 0}});
        f.lauf();
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = 12 and (%1)").arg(QLatin1String(f.bedingung12))),
                  f.zeilen12);
        // Table 13 started with the same two lines. Both must still hold every starting value,
        // which fails if a statement lost its condition on the table number.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"),
                            QStringLiteral("Tischnummer = 13 and MengeAbrechnen = 1 and Markierung = 'N' and Erledigt = 0")), 2);
    }
    for (int nr : {-3, -4, 17})
        InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"), {{"ID_Barverkaufspositionen", 100 + nr}, {"Barverkauf_nr", nr}});
    // Till 3 keeps its interim bill under the number -3. Only that row may go; the one of till 4
    // and the real receipt 17 stay.
    DeleteProformaGastro(3, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro")), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("BarverkaeufeGastro"), QStringLiteral("Barverkauf_nr = -3")), 0);
    TQuery(Db(), QStringLiteral("update GastroObjekte set Geblockt = 1")).ExecSQL();
    UnblockTisch(12, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Geblockt = 0")), 1);
    // Table 12 is already free from the call before, so freeing all tables must now bring the
    // count to 2.
    InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", 14}, {"Geblockt", 1}});
    UnblockAlleTische(Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Geblockt = 0")), 2);
}

TEST_P(GastroBuchungTest, ChangeStampsNeedTheirRow) {
    // Whole seconds without milliseconds, because the stamp read back is compared exactly and not
    // as text.
    const QDateTime t(QDate(2025, 3, 1), QTime(13, 5, 7));
    SetZeitStempelKueche(t, Db());
    SetZeitStempelGebaeck(t, Db());
    EXPECT_EQ(GetZeitStempelKueche(Db()), t);
    EXPECT_EQ(GetZeitStempelSchank(Db()).date(), QDate(2025, 1, 1));
    TQuery(Db(), QStringLiteral("delete from Aenderungen")).ExecSQL();
    // The setter only updates and does not create the row. Without it the call has no effect, and
    // the getter answers with an invalid time that callers have to expect.
    SetZeitStempelSchank(t, Db());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Aenderungen")), 0);
    EXPECT_FALSE(GetZeitStempelSchank(Db()).isValid());
}

TEST_P(GastroBuchungTest, ALockHasExactlyOneWinnerAndNamesItsHolder) {
    constexpr int kRunden = 200;
    // Table 12 comes from SetUp and is left out, so each number from 1 to 200 has exactly one row.
    for (int t = 1; t <= kRunden; ++t)
        if (t != 12)
            InsertRow(Db(), QStringLiteral("GastroObjekte"), {{"Tischnummer", t}, {"Gesperrt", 0}});
    // One list per workstation, so the two never append to the same list. They are read only after
    // both have finished.
    QList<int> gewonnen[2];
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int ws) {
        for (int t = 1; t <= kRunden; ++t)
            if (LockTisch(t, db, QStringLiteral("Kasse%1").arg(ws)))
                gewonnen[ws - 1] << t;
    });
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    QSet<int> alle;
    for (const auto& l : gewonnen)
        for (int t : l) {
            EXPECT_FALSE(alle.contains(t)) << "table " << t << " locked twice";
            alle.insert(t);
        }
    // Together with the check for duplicates this proves exactly one winner per table: a table
    // both lost would make the set smaller than 200.
    EXPECT_EQ(alle.size(), kRunden);
    // a locked table is not won again; the start-up of one workstation frees only its own locks
    EXPECT_FALSE(LockTisch(12, Db(), QStringLiteral("Kasse3")));
    // The result is the number of locks freed, which must match what the first workstation won.
    // The two counts that follow differ only in the holder, so they also show that no lock under
    // another name remains.
    EXPECT_EQ(UnlockEigeneTische(Db(), QStringLiteral("Kasse1")), gewonnen[0].size());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Gesperrt = 1 and GesperrtVon = 'Kasse2'")),
              gewonnen[1].size());
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroObjekte"), QStringLiteral("Gesperrt = 1")), gewonnen[1].size());
    // Frees the table without asking for a holder, so a table that Kasse2 may have won can be
    // locked by Kasse3 next.
    UnlockTisch(12, Db());
    EXPECT_TRUE(LockTisch(12, Db(), QStringLiteral("Kasse3")));
    EXPECT_FALSE(LockTisch(99999, Db()));  // no such table
}

// The till keys 50 taps while a phone writes 50 lines with its own MAX+1 statements onto the same table.
TEST_P(GastroBuchungTest, ATillAndAPhoneWritingOneTableLoseNoLine) {
    // Workstation 1 books through the rule and workstation 2 writes as the phone does. Both look
    // for the next free position on table 12, so they can pick the same number at the same moment.
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int ws) {
        for (int i = 0; i < 50; ++i) {
            if (ws == 1) {
                TGastroTipp t;
                t.Tischnummer = 12;
                t.Knopf = Knopf(QStringLiteral("KASSE"), 2.0);
                t.Runde = kRunde;
                BucheArtikelTipp(t, db);
                continue;
            }
            PhoneKeysLine(db, 12);
        }
    });
    ASSERT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Zeilen(), 100);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("GastroPositionen"), QStringLiteral("Artikel = 'KASSE'")), 50);
    TQuery q(Db(), QStringLiteral("select count(distinct Position_X) as N from GastroPositionen where Tischnummer = 12"));
    q.Open();
    // 100 rows alone would not rule out a number given twice; 100 different positions do.
    EXPECT_EQ(q.AsInteger(QStringLiteral("N")), 100);
}

#ifdef RV_GASTRO_HELFER
// A till process stopped inside a tap of ten lines and killed there leaves none of them; one left to finish
// leaves all ten.
TEST_P(GastroBuchungTest, AKilledTapLeavesNoneOrAllOfItsLines) {
    for (const bool halten : {true, false}) {
        SCOPED_TRACE(halten);
        TQuery(Db(), QStringLiteral("delete from GastroPositionen")).ExecSQL();
        QProcess helfer;
        // The helper gets the connection details of this test's database, so its lines land in the
        // table counted below.
        helfer.start(QStringLiteral(RV_GASTRO_HELFER),
                     tdb->ProcessArguments() << (halten ? QStringLiteral("halten") : QStringLiteral("durch")));
        ASSERT_TRUE(helfer.waitForStarted(10000));
        QByteArray gelesen;
        // Output may arrive in pieces, so reading goes on until a line is complete. If nothing
        // comes for 30 seconds the loop ends, and the comparison below fails with the helper's
        // error output.
        while (!gelesen.contains('\n') && helfer.waitForReadyRead(30000))
            gelesen += helfer.readAll();
        if (halten) {
            ASSERT_EQ(gelesen.trimmed(), QByteArray("HALT 5")) << helfer.readAllStandardError().toStdString();
            // At this point the helper has reported that it stands in the middle of its ten lines.
            // Killing it before that report could hit a moment when nothing had been written yet,
            // and the test would prove nothing.
            helfer.kill();
        }
        // The process must be gone before the rows are counted, as its unfinished transaction is
        // only given up once its connection has ended.
        ASSERT_TRUE(helfer.waitForFinished(30000));
        if (!halten) {
            ASSERT_EQ(gelesen.trimmed(), QByteArray("OK")) << helfer.readAllStandardError().toStdString();
        }
        EXPECT_EQ(Zeilen(), halten ? 0 : 10);
    }
}
#endif

// Runs each test above once per dialect, with the dialect in the test's name.
INSTANTIATE_TEST_SUITE_P(Dialekte, GastroBuchungTest, AllDialects(), DialectParamName);

/*
 * Checks the sums over open receipts, one closing, a list of closings and one payment kind against
 * receipts written straight into the till tables. Each test builds TBeleg values, stores them
 * through Speichere and compares the totals with amounts worked out by hand. As Speichere repeats
 * the header amounts on every position row, a query that simply added up rows would come out too
 * high. Amounts are often powers of two, so a wrong total shows which receipts were counted or
 * missed.
 */
#include "support/rulesdb.h"
#include "tills/fiscal/abrechnungssummen.h"

#include <QTime>

// Receipts of firm 1 stored as the till stores them: one row per position, the header amounts repeated.
class AbrechnungssummenTest : public RulesDbTest {
protected:
    struct TBeleg {
        int Kassa = 1;
        int Nummer = 1;
        int Zahlungsart = 0;
        double Betrag = 0;                   // gross, all in class A unless Klassen says otherwise
        int Positionen = 1;
        int Status = 0;                      // 0 open, 1 closed
        int Abrechnung = 0;                  // closing number
        QDateTime Tagesabrechnung;           // closing date
        QDateTime Erfassung = kErfassung;
        int Firma = 1;
        std::array<double, 8> Klassen{};  // VAT A..D, net A..D
    };
    // Writes one row per position. The rows of a receipt differ in ID and Artikel alone, so a
    // receipt of 12.5 with three positions puts 37.5 into the column although it was sold once.
    // The table follows from kasse, and m_id keeps counting across calls, so IDs never repeat
    // within a test.
    void Speichere(const TBeleg& b, TAbrechnungsKasse kasse = TAbrechnungsKasse::Shop) {
        for (int p = 0; p < b.Positionen; ++p) {
            QVariantMap z{{"ID_Barverkaufspositionen", ++m_id}, {"Firma", b.Firma}, {"Periode_bv", 2024}, {"Barverkauf_nr", b.Nummer},
                          {"Kassa", b.Kassa}, {"Erfassung", b.Erfassung}, {"Status", b.Status}, {"TagesabrechnungNummer", b.Abrechnung},
                          {"Zahlungsart", b.Zahlungsart}, {"BarBetrag", b.Betrag}, {"Artikel", QStringLiteral("P%1").arg(p)}};
            // An open receipt has no closing date, so the column is left out of the insert instead
            // of being given an invalid date.
            if (b.Tagesabrechnung.isValid())
                z.insert(QStringLiteral("Tagesabrechnung"), b.Tagesabrechnung);
            // Names and Klassen are paired by index, so both must keep the same order: Klassen[4]
            // lands in NettoABetrag.
            const char* spalten[] = {"MWSTABetrag", "MWSTBBetrag", "MWSTCBetrag", "MWSTDBetrag",
                                     "NettoABetrag", "NettoBBetrag", "NettoCBetrag", "NettoDBetrag"};
            for (std::size_t i = 0; i < 8; ++i)
                z.insert(QLatin1String(spalten[i]), b.Klassen[i]);
            InsertRow(Db(), BelegTabelle(kasse), z);
        }
    }
    // Uses two positions on purpose: every test built on it would see doubled amounts if the rows
    // of a receipt were not collapsed.
    static TBeleg Abgerechnet(int nummer, double betrag, int abrechnung, const QDateTime& wann, int zahlungsart = 0, int kassa = 1) {
        TBeleg b;
        b.Nummer = nummer, b.Betrag = betrag, b.Abrechnung = abrechnung, b.Tagesabrechnung = wann, b.Zahlungsart = zahlungsart;
        b.Status = 1, b.Kassa = kassa, b.Positionen = 2;
        return b;
    }
    // Starts from a default filter, which has the boxes ticked, and unticks the given kinds. The
    // kind itself is the index into Angehakt, so it must lie within that array.
    static TZahlartFilter Ohne(std::initializer_list<int> arten) {
        TZahlartFilter f;
        for (int a : arten)
            f.Angehakt[static_cast<std::size_t>(a)] = false;
        return f;
    }
    // Leaves the till range at its defaults; a test that cares about tills sets VonKassa and
    // BisKassa afterwards.
    static TAbrechnungsListenFilter Liste(const QDate& von, const QDate& bis, TZahlartFilter z = {}) {
        TAbrechnungsListenFilter f;
        f.Firma = 1, f.Von = von, f.Bis = bis, f.Zahlarten = z;
        return f;
    }

    static inline const QDateTime kErfassung = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5));
    static inline const QDateTime kAbend = QDateTime(QDate(2024, 3, 15), QTime(20, 0));
    int m_id = 0;
};

TEST_P(AbrechnungssummenTest, EveryReceiptCountsOnceWhateverItsPositionsOrTwins) {
    // Two receipts of the same second and amount are two sales; the positions of one receipt are one.
    TBeleg a;
    // The expected 29.2 is 12.5 + 12.5 + 4.2. Dropping b as a duplicate of a would give 16.7, and
    // adding up rows would give 79.2.
    a.Nummer = 17, a.Betrag = 12.5, a.Positionen = 3;
    TBeleg b = a;
    b.Nummer = 18;
    TBeleg karte = a;
    karte.Nummer = 19, karte.Zahlungsart = 1, karte.Betrag = 4.2, karte.Positionen = 1;
    for (const TBeleg& x : {a, b, karte})
        Speichere(x);
    EXPECT_DOUBLE_EQ(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Shop, Db()), 29.2);

    for (TBeleg x : {a, b, karte}) {
        // x is a copy, so the open receipts stay as stored. Adding 100 gives the closed ones
        // numbers of their own, 117 to 119, so that they are not taken for the same receipts.
        x.Nummer += 100, x.Status = 1, x.Abrechnung = 4, x.Tagesabrechnung = kAbend;
        // Three receipts with these values give 3 × 1.9 = 5.7 tax and 3 × 10 = 30 net, again once
        // per receipt and not per position.
        x.Klassen = {1.9, 0, 0, 0, 10, 0, 0, 0};
        Speichere(x);
    }
    const TAbrechnungSummen s = SumTagesabrechnung(1, 1, 4, TZahlartFilter::Alle(), TAbrechnungsKasse::Shop, Db());
    EXPECT_DOUBLE_EQ(s.Gesamtbetrag, 29.2);
    EXPECT_DOUBLE_EQ(s.MwstA, 5.7);
    EXPECT_DOUBLE_EQ(s.NettoA, 30);
    // Barzahlungen is expected to stay 0 here although 25 of the total was paid in cash; the cash
    // share comes from SumTagesabrechnungZahlart on the next line.
    EXPECT_EQ(s.Barzahlungen, 0);
    EXPECT_DOUBLE_EQ(SumTagesabrechnungZahlart(1, 1, kAbend, 0, TAbrechnungsKasse::Shop, Db()), 25);
    // The open receipts are still the first three only.
    EXPECT_DOUBLE_EQ(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Shop, Db()), 29.2);
}

TEST_P(AbrechnungssummenTest, ThePaymentKindBoxesFilterEverySumButTheSumPerKind) {
    // One closed and one open receipt of every kind 0..6, amount 1, 2, 4, … so each sum names its kinds.
    for (int art = 0; art <= 6; ++art) {
        // Closed receipts take numbers 1 to 7 and open ones 20 to 26, so the two groups never
        // share a number.
        Speichere(Abgerechnet(art + 1, 1 << art, 1, kAbend, art));
        TBeleg offen;
        offen.Nummer = art + 20, offen.Zahlungsart = art, offen.Betrag = 1 << art;
        Speichere(offen);
    }
    // All seven kinds add up to 127. Without kind 0 that leaves 126, and without kinds 3 and 6 it
    // is 127 - 8 - 64 = 55.
    const struct {
        const char* fall;
        TZahlartFilter filter;
        double summe;
    } faelle[] = {
        {"all ticked", TZahlartFilter::Alle(), 127},
        {"none ticked", TZahlartFilter::Keine(), 0},
        {"cash unticked", Ohne({0}), 126},
        {"chip and cheque unticked", Ohne({3, 6}), 55},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_DOUBLE_EQ(SumOffeneBons(1, 1, f.filter, TAbrechnungsKasse::Shop, Db()), f.summe);
        EXPECT_DOUBLE_EQ(SumTagesabrechnung(1, 1, 1, f.filter, TAbrechnungsKasse::Shop, Db()).Gesamtbetrag, f.summe);
        EXPECT_DOUBLE_EQ(SumTagesabrechnungen(Liste(kAbend.date(), kAbend.date(), f.filter), TAbrechnungsKasse::Shop, Db()).Gesamtbetrag,
                         f.summe);
    }
    for (int art = 0; art <= 6; ++art)
        EXPECT_DOUBLE_EQ(SumTagesabrechnungZahlart(1, 1, kAbend, art, TAbrechnungsKasse::Shop, Db()), 1 << art);
    // The closing is found by its exact time: one second later nothing matches, and the sum is 0
    // instead of an error.
    EXPECT_EQ(SumTagesabrechnungZahlart(1, 1, kAbend.addSecs(1), 0, TAbrechnungsKasse::Shop, Db()), 0);
}

TEST_P(AbrechnungssummenTest, TheListOfClosingsTakesItsDaysTillsAndFirm) {
    const QDate von(2024, 3, 1), bis(2024, 3, 15);
    // Lies on a day and till inside the range, so the firm is the one thing that keeps its 256
    // out.
    TBeleg andereFirma = Abgerechnet(9, 256, 9, kAbend);
    andereFirma.Firma = 2;
    const TBeleg belege[] = {
        Abgerechnet(1, 1, 1, QDateTime(von, QTime(0, 0))),                  // first moment of the range
        Abgerechnet(2, 2, 2, QDateTime(bis, QTime(23, 59, 59))),            // last second of the range
        Abgerechnet(3, 4, 3, QDateTime(bis.addDays(1), QTime(0, 0))),       // the day after
        Abgerechnet(4, 8, 4, QDateTime(von.addDays(-1), QTime(23, 59, 59))),  // the day before
        Abgerechnet(5, 16, 5, kAbend, 0, 2),                               // another till
        Abgerechnet(6, 32, 6, kAbend, 0, 3),
        andereFirma,
    };
    for (const TBeleg& b : belege)
        Speichere(b);
    TBeleg offen;
    // Has no closing date, so its 64 must not appear in any list.
    offen.Nummer = 7, offen.Betrag = 64;
    Speichere(offen);

    const struct {
        const char* fall;
        int vonKassa, bisKassa;
        double summe;
    } faelle[] = {{"all tills", 0, 32767, 1 + 2 + 16 + 32}, {"till 1", 1, 1, 3}, {"tills 2 to 3", 2, 3, 48}, {"till 4", 4, 4, 0}};
    // Till 1 gives 1 + 2 = 3, which shows that both ends of the day range count in full; tills 2
    // to 3 give 16 + 32 = 48, so both till limits are inclusive too.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TAbrechnungsListenFilter filter = Liste(von, bis);
        filter.VonKassa = f.vonKassa, filter.BisKassa = f.bisKassa;
        EXPECT_DOUBLE_EQ(SumTagesabrechnungen(filter, TAbrechnungsKasse::Shop, Db()).Gesamtbetrag, f.summe);
    }
}

TEST_P(AbrechnungssummenTest, ClassSumsAreRoundedToCents) {
    TBeleg a = Abgerechnet(1, 0.1, 1, kAbend);
    a.Klassen = {0.01, 0.02, 0.03, 0.04, 0.1, 0.2, 0.3, 0.4};
    TBeleg b = a;
    b.Nummer = 2, b.Betrag = 0.2;
    Speichere(a);
    Speichere(b);
    const TAbrechnungSummen s = SumTagesabrechnung(1, 1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Shop, Db());
    // Same order as ist below. The total is 0.1 + 0.2, and each class value is doubled because
    // both receipts carry it.
    const double erwartet[] = {0.3, 0.02, 0.04, 0.06, 0.08, 0.2, 0.4, 0.6, 0.8};
    const double ist[] = {s.Gesamtbetrag, s.MwstA, s.MwstB, s.MwstC, s.MwstD, s.NettoA, s.NettoB, s.NettoC, s.NettoD};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(ist[i], erwartet[i]) << i;  // exactly the cent value, not 0.30000000000000004
}

// The restaurant's "RFID" button books kind 6; its takings belong in the closing although the restaurant
// shows no filter box for them.
TEST_P(AbrechnungssummenTest, TheRestaurantCountsItsChipPayments) {
    for (int art : {0, 6}) {
        TBeleg b;
        b.Nummer = art + 1, b.Zahlungsart = art, b.Betrag = 5;
        Speichere(b, TAbrechnungsKasse::Gastro);
    }
    EXPECT_DOUBLE_EQ(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Gastro, Db()), 10);
    // The same query on the shop side finds nothing, so the two kinds of till keep their receipts
    // apart.
    EXPECT_DOUBLE_EQ(SumOffeneBons(1, 1, TZahlartFilter::Alle(), TAbrechnungsKasse::Shop, Db()), 0);
}

// Runs every test above once for each dialect that AllDialects() supplies, so the sums must agree
// on all of them.
INSTANTIATE_TEST_SUITE_P(Dialekte, AbrechnungssummenTest, AllDialects(), DialectParamName);

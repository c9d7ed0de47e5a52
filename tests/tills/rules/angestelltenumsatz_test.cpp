/*
 * Tests the turnover per employee and payment kind, once for the open receipts of a till and once
 * for a single daily closing. Beleg writes the receipts, the function under test groups them, and
 * Text turns the result into lines that can be compared as one list.
 */
#include "support/rulesdb.h"
#include "tills/rules/angestelltenumsatz.h"

// Restaurant receipts stored one row per position, each row with the receipt's amount.
class AngestelltenumsatzTest : public RulesDbTest {
protected:
    // Rows of one receipt differ only in their ID. A status other than 0 also fills in the closing
    // time; with 0 it stays null, as for a receipt not yet closed.
    void Beleg(int nummer, int angNr, const QString& name, int zahlungsart, double betrag, int positionen, int status = 0, int abrechnung = 0,
               int kassa = 1) {
        for (int p = 0; p < positionen; ++p)
            InsertRow(Db(), QStringLiteral("BarverkaeufeGastro"),
                      {{"ID_Barverkaufspositionen", ++m_id}, {"Firma", 1}, {"Periode_bv", 2024}, {"Barverkauf_nr", nummer}, {"Kassa", kassa},
                       {"Erfassung", kZeit}, {"Status", status}, {"TagesabrechnungNummer", abrechnung}, {"AngNr", angNr},
                       {"Angestellte", name}, {"Zahlungsart", zahlungsart}, {"BarBetrag", betrag},
                       {"Tagesabrechnung", status ? QVariant(kAbend) : QVariant()}});
    }
    // Yields lines such as "2 Eva BARZAHLUNG 20.2", so values and row order are checked together.
    static QStringList Text(const QList<TAngestelltenUmsatz>& l) {
        QStringList out;
        for (const TAngestelltenUmsatz& z : l)
            out << QStringLiteral("%1 %2 %3 %4").arg(z.AngNr).arg(z.Angestellte, z.ArtZahlung).arg(z.Umsatz);
        return out;
    }
    static inline const QDateTime kZeit = QDateTime(QDate(2024, 3, 15), QTime(12, 0));
    static inline const QDateTime kAbend = QDateTime(QDate(2024, 3, 15), QTime(22, 0));
    // Counts on across calls, so row IDs stay unique within a test.
    int m_id = 0;
};

TEST_P(AngestelltenumsatzTest, EveryReceiptCountsOnceForItsEmployeeAndKind) {
    // Two receipts of the same second and amount are two sales; the positions of one receipt are one.
    Beleg(1, 2, QStringLiteral("Eva"), 0, 10.1, 3);
    Beleg(2, 2, QStringLiteral("Eva"), 0, 10.1, 1);
    Beleg(3, 2, QStringLiteral("Eva"), 1, 7.5, 2);
    Beleg(4, 1, QStringLiteral("Max"), 0, 3.3, 1);
    Beleg(5, 1, QStringLiteral("Max"), 0, 99, 1, 1, 4);  // closed
    Beleg(6, 1, QStringLiteral("Max"), 0, 50, 1, 0, 0, 2);  // another till
    // Eva's cash is 10.1 + 10.1 = 20.2; adding up rows would give 40.4, and merging equal receipts
    // 10.1. Max comes first by employee number although he was entered later.
    EXPECT_EQ(Text(AngestellteHeute(1, 1, Db())),
              (QStringList{QStringLiteral("1 Max BARZAHLUNG 3.3"), QStringLiteral("2 Eva BARZAHLUNG 20.2"), QStringLiteral("2 Eva EC-CARD 7.5")}));
}

TEST_P(AngestelltenumsatzTest, TheTakingsOfOneClosing) {
    Beleg(1, 1, QStringLiteral("Max"), 0, 4, 2, 1, 4);
    Beleg(2, 1, QStringLiteral("Max"), 5, 6, 1, 1, 4);
    Beleg(3, 1, QStringLiteral("Max"), 0, 8, 1, 1, 5);
    Beleg(4, 1, QStringLiteral("Max"), 0, 1, 1);
    // Only closing 4 counts: the 8 belongs to closing 5 and the 1 is still open. Kind 5 appears as
    // SONSTIGES.
    const QList<TAngestelltenUmsatz> l = AngestellteTagesabrechnung(1, 1, 4, Db());
    EXPECT_EQ(Text(l), (QStringList{QStringLiteral("1 Max BARZAHLUNG 4"), QStringLiteral("1 Max SONSTIGES 6")}));
    // Ends the test before l[0] is read from an empty list.
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l[0].Tagesabrechnung, kAbend);
    EXPECT_EQ(l[0].TagesabrechnungNummer, 4);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AngestelltenumsatzTest, AllDialects(), DialectParamName);

// What a storno and the receipts of a change of the payment kind say of the receipt they stand for, read from
// their remark on every database: the cancelled receipt's time from its table or, for the shop, its archive.

#include "support/rulesdb.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/belegbezug.h"

namespace {

class BelegBezugTest : public RulesDbTest {
protected:
    static constexpr int kPeriode = 20260101;
    void Beleg(const QString& tabelle, int nummer, const QDateTime& zeit, const QString& hinweis = QString()) {
        InsertRow(Db(), tabelle, {{"ID_Barverkaufspositionen", nummer * 10}, {"Firma", 1}, {"Periode_bv", kPeriode}, {"Barverkauf_nr", nummer},
                                  {"Position_X", 1}, {"Erfassung", zeit}, {"Hinweis", hinweis}});
    }
    static QString Nummer(int n) { return QStringLiteral("Re-Nr.: ") + QString::number(n); }
};

TEST_P(BelegBezugTest, TheRemarkNamesTheReceiptAndItsTime) {
    const QDateTime frueh(QDate(2026, 12, 15), QTime(9, 5, 30));
    Beleg(QStringLiteral("Barverkaeufe"), 17, frueh);
    Beleg(QStringLiteral("Barverkaeufe"), 18, frueh.addSecs(600), kStornoHinweis + QStringLiteral("17"));
    Beleg(QStringLiteral("Barverkaeufe"), 21, frueh);
    Beleg(QStringLiteral("Barverkaeufe"), 22, frueh.addSecs(900), kStornoHinweis + QStringLiteral("21"));
    Beleg(QStringLiteral("Barverkaeufe"), 23, frueh.addSecs(900), kErsatzHinweis + QStringLiteral("21"));
    // a receipt closed and moved into the archive before its storno was printed again
    Beleg(QStringLiteral("BarverkaeufeShopVerschieben"), 5, frueh.addDays(-400));
    Beleg(QStringLiteral("BarverkaeufeGastro"), 17, frueh.addSecs(60));

    using A = TBelegBezug::TArt;
    const struct {
        TBonTabelle tabelle;
        const char* hinweis;
        A art;
        int nummer;
        QDateTime zeit;
        int ersetzt;
        const char* titel;
        const char* text;
    } faelle[] = {
        {TBonTabelle::Barverkaeufe, "", A::Keiner, 0, {}, 0, "", ""},
        {TBonTabelle::Barverkaeufe, "Storno von Barverkauf Nr. 17", A::Storno, 17, frueh, 0, "STORNO",
         "Storno zu Re-Nr.: 17 vom 15.12.2026 09:05"},
        {TBonTabelle::Barverkaeufe, "Storno von Barverkauf Nr. 21", A::Storno, 21, frueh, 23, "STORNO",
         "Storno zu Re-Nr.: 21 vom 15.12.2026 09:05\nZahlungsart geändert, ersetzt durch Re-Nr.: 23"},
        {TBonTabelle::Barverkaeufe, "Ersatz für Barverkauf Nr. 21", A::Ersatz, 21, frueh, 0, "ERSATZBELEG",
         "Ersatz für Re-Nr.: 21 vom 15.12.2026 09:05\nZahlungsart geändert"},
        {TBonTabelle::Barverkaeufe, "Storno von Barverkauf Nr. 5", A::Storno, 5, frueh.addDays(-400), 0, "STORNO",
         "Storno zu Re-Nr.: 5 vom 10.11.2025 09:05"},
        // a receipt gone altogether is named without a time
        {TBonTabelle::Barverkaeufe, "Storno von Barverkauf Nr. 99", A::Storno, 99, {}, 0, "STORNO", "Storno zu Re-Nr.: 99"},
        // the restaurant reads its own table
        {TBonTabelle::BarverkaeufeGastro, "Storno von Barverkauf Nr. 17", A::Storno, 17, frueh.addSecs(60), 0, "STORNO",
         "Storno zu Re-Nr.: 17 vom 15.12.2026 09:06"},
        // remarks that name no receipt
        {TBonTabelle::Barverkaeufe, "Storno von Barverkauf Nr. x", A::Keiner, 0, {}, 0, "", ""},
        {TBonTabelle::Barverkaeufe, "Lieferung an Tür 3", A::Keiner, 0, {}, 0, "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.hinweis);
        const TBelegBezug b = LiesBelegBezug(f.tabelle, 1, kPeriode, QString::fromUtf8(f.hinweis), Db());
        EXPECT_EQ(b.Art, f.art);
        EXPECT_EQ(b.Nummer, f.nummer);
        EXPECT_EQ(b.Erfassung, f.zeit);
        EXPECT_EQ(b.ErsetztDurch, f.ersetzt);
        EXPECT_EQ(BelegBezugTitel(b), QString::fromUtf8(f.titel));
        EXPECT_EQ(b.Art == A::Keiner ? QString() : BelegBezugText(b, Nummer), QString::fromUtf8(f.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialekte, BelegBezugTest, AllDialects(), DialectParamName);

}  // namespace

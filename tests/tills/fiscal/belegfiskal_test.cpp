#include "core/exceptions.h"
#include "core/rules/datenaustausch.h"
#include "tills/fiscal/abrechnungssummen.h"
#include "tills/fiscal/belegfiskal.h"

#include <gtest/gtest.h>

namespace {
TMwstSaetze Saetze(double a, double b, double c, double d) {
    TMwstSaetze s;
    s.Gefunden = true;
    s.MWST_A = a, s.MWST_B = b, s.MWST_C = c, s.MWST_D = d;
    return s;
}
TBelegSummen Summen(double mwstA, double nettoA, double mwstB, double nettoB, double mwstC = 0, double nettoC = 0,
                    double mwstD = 0, double nettoD = 0) {
    TBelegSummen s;
    s.MwstA = mwstA, s.NettoA = nettoA, s.MwstB = mwstB, s.NettoB = nettoB;
    s.MwstC = mwstC, s.NettoC = nettoC, s.MwstD = mwstD, s.NettoD = nettoD;
    s.Gesamtbetrag = mwstA + nettoA + mwstB + nettoB + mwstC + nettoC + mwstD + nettoD;
    return s;
}
} // namespace

// One payment kind per receipt: what moved cash through the drawer. The shop's credit note (5) is paid out in
// cash; the restaurant's kind 5 is "SONST", no cash.
TEST(Belegfiskal, CashIsCashAndTheShopsCreditNoteIsPaidInCash) {
    const struct {
        TAbrechnungsKasse kasse;
        int zahlungsart;
        bool bar;
    } faelle[] = {
        {TAbrechnungsKasse::Shop, 0, true},    {TAbrechnungsKasse::Shop, 1, false},  {TAbrechnungsKasse::Shop, 2, false},
        {TAbrechnungsKasse::Shop, 4, false},   {TAbrechnungsKasse::Shop, 5, true},   {TAbrechnungsKasse::Shop, 6, false},
        {TAbrechnungsKasse::Gastro, 0, true},  {TAbrechnungsKasse::Gastro, 5, false}, {TAbrechnungsKasse::Gastro, 1, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(IstBarzahlung(f.kasse, f.zahlungsart), f.bar) << static_cast<int>(f.kasse) << "/" << f.zahlungsart;
}

TEST(Belegfiskal, TheProcessDataOfATseReceipt) {
    const struct {
        const char* name;
        TBelegSummen summen;
        TMwstSaetze saetze;
        double gesamt;
        int zahlungsart;
        const char* erwartet;
    } faelle[] = {
        {"cash in A and B", Summen(1.90, 10.00, 0.35, 5.00), Saetze(19, 7, 10.7, 0), 17.25, 0,
         "Beleg^11.90_5.35_0.00_0.00_0.00^17.25:Bar"},
        {"card", Summen(1.90, 10.00, 0, 0), Saetze(19, 7, 10.7, 0), 11.90, 1, "Beleg^11.90_0.00_0.00_0.00_0.00^11.90:Unbar"},
        {"C at the average rate 10.7", Summen(0, 0, 0, 0, 0.29, 2.71), Saetze(19, 7, 10.7, 0), 3.00, 0,
         "Beleg^0.00_0.00_3.00_0.00_0.00^3.00:Bar"},
        {"C at 5.5", Summen(0, 0, 0, 0, 0.10, 1.90), Saetze(19, 7, 5.5, 0), 2.00, 0, "Beleg^0.00_0.00_0.00_2.00_0.00^2.00:Bar"},
        {"C and D at the zero rate add up", Summen(0, 0, 0, 0, 0, 4.00, 0, 1.50), Saetze(19, 7, 0, 0), 5.50, 0,
         "Beleg^0.00_0.00_0.00_0.00_5.50^5.50:Bar"},
        // No amount is left out: C and D at one average rate share its slot.
        {"C and D of one average rate add up", Summen(0, 0, 0, 0, 0.29, 2.71, 0.10, 0.90), Saetze(19, 7, 10.7, 10.7), 4.00, 0,
         "Beleg^0.00_0.00_4.00_0.00_0.00^4.00:Bar"},
        // A class without a slot is refused only when it carries an amount.
        {"C at 16 % without an amount", Summen(1.90, 10.00, 0, 0), Saetze(19, 7, 16, 0), 11.90, 0,
         "Beleg^11.90_0.00_0.00_0.00_0.00^11.90:Bar"},
        // The shop's credit note is paid out in cash: the TSE signs the cash that left the drawer.
        {"a credit note", Summen(-1.90, -10.00, 0, 0), Saetze(19, 7, 10.7, 0), -11.90, 5, "Beleg^-11.90_0.00_0.00_0.00_0.00^-11.90:Bar"},
        {"an invoice", Summen(1.90, 10.00, 0, 0), Saetze(19, 7, 10.7, 0), 11.90, 4, "Beleg^11.90_0.00_0.00_0.00_0.00^11.90:Unbar"},
        {"nothing", Summen(0, 0, 0, 0), Saetze(19, 7, 10.7, 0), 0, 0, "Beleg^0.00_0.00_0.00_0.00_0.00^0.00:Bar"},
        // A customer's country rounds the amount to pay to five cents, the VAT keeps cents: the rounding is
        // signed at 0 %, so the amounts still make the payment.
        {"rounded up to five cents", Summen(7.29, 38.34, 0, 0), Saetze(19, 7, 10.7, 0), 45.65, 0,
         "Beleg^45.63_0.00_0.00_0.00_0.02^45.65:Bar"},
        {"rounded down to five cents", Summen(1.60, 8.42, 0.02, 0.28), Saetze(19, 7, 10.7, 0), 10.30, 1,
         "Beleg^10.02_0.30_0.00_0.00_-0.02^10.30:Unbar"},
        {"a credit note rounded to five cents", Summen(-1.60, -8.42, 0, 0), Saetze(19, 7, 10.7, 0), -10.00, 5,
         "Beleg^-10.02_0.00_0.00_0.00_0.02^-10.00:Bar"},
        // A difference no rounding to five cents makes is none: it is not hidden under 0 %.
        {"no rounding", Summen(1.60, 8.42, 0, 0), Saetze(19, 7, 10.7, 0), 10.50, 0, "Beleg^10.02_0.00_0.00_0.00_0.00^10.50:Bar"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(TseProzessdaten(f.summen, f.saetze, f.gesamt, IstBarzahlung(TAbrechnungsKasse::Shop, f.zahlungsart)),
                  QString::fromLatin1(f.erwartet));
    }
}

// A receipt sold without VAT ("ohne USt.") keeps what its lines were charged in their classes, with no VAT: it
// was charged at 0 %, and so it is signed, whatever rate its classes have (6.00 of beer in class A was signed in
// the slot of 19 %). A class whose rate has no slot is no refusal here: nothing was charged at that rate.
TEST(Belegfiskal, AReceiptWithoutVatSignsAllItsClassesAtZeroPercent) {
    const auto ohneUst = [](TBelegSummen s) {
        s.OhneUst = true;
        return s;
    };
    const struct {
        const char* name;
        TBelegSummen summen;
        TMwstSaetze saetze;
        double gesamt;
        int zahlungsart;
        const char* erwartet;
    } faelle[] = {
        {"A and B", ohneUst(Summen(0, 6.00, 0, 2.00)), Saetze(19, 7, 10.7, 0), 8.00, 0, "Beleg^0.00_0.00_0.00_0.00_8.00^8.00:Bar"},
        {"its storno", ohneUst(Summen(0, -6.00, 0, -2.00)), Saetze(19, 7, 10.7, 0), -8.00, 1, "Beleg^0.00_0.00_0.00_0.00_-8.00^-8.00:Unbar"},
        {"class D at 5.5 %", ohneUst(Summen(0, 0, 0, 0, 0, 0, 0, 3.00)), Saetze(16, 5, 10.7, 5.5), 3.00, 0,
         "Beleg^0.00_0.00_0.00_0.00_3.00^3.00:Bar"},
        {"class C at 16 %", ohneUst(Summen(0, 0, 0, 0, 0, 10.00)), Saetze(19, 7, 16, 0), 10.00, 0, "Beleg^0.00_0.00_0.00_0.00_10.00^10.00:Bar"},
        {"rounded to five cents", ohneUst(Summen(0, 6.02, 0, 0)), Saetze(19, 7, 10.7, 0), 6.00, 0, "Beleg^0.00_0.00_0.00_0.00_6.00^6.00:Bar"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(TseProzessdaten(f.summen, f.saetze, f.gesamt, IstBarzahlung(TAbrechnungsKasse::Shop, f.zahlungsart)),
                  QString::fromLatin1(f.erwartet));
    }
}

// An amount at a rate the process data have no slot for is never signed left out (10,00 in class C at 16 %
// was signed as "Beleg^0.00_0.00_0.00_0.00_0.00^10.00:Bar"): the receipt is refused.
TEST(Belegfiskal, AnAmountWithoutASlotRefusesTheReceipt) {
    const struct {
        const char* name;
        TBelegSummen summen;
        TMwstSaetze saetze;
        const char* meldung;
    } faelle[] = {
        {"C at 16 %", Summen(0, 0, 0, 0, 1.38, 8.62), Saetze(19, 7, 16, 0), "Ein Betrag zum Steuersatz 16 % kann in der TSE nicht aufgezeichnet werden!"},
        {"D at 13 %", Summen(1.90, 10.00, 0, 0, 0, 0, 0.12, 0.88), Saetze(19, 7, 10.7, 13), "Steuersatz 13 %"},
        {"D at 10,5 %", Summen(0, 0, 0, 0, 0, 0, -0.95, -9.05), Saetze(19, 7, 0, 10.5), "Steuersatz 10,5 %"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            TseProzessdaten(f.summen, f.saetze, f.summen.Gesamtbetrag, true);
            ADD_FAILURE() << "signed";
        } catch (const ETestException& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(f.meldung))) << e.Message().toStdString();
        }
    }
}

TEST(Belegfiskal, TheTseCodeCarriesItsFieldsWhereTheReceiptReadsThem) {
    EXPECT_EQ(TseZeitText(0), QStringLiteral("1970-01-01T00:00:00.000Z"));
    EXPECT_EQ(TseZeitText(1710495000), QStringLiteral("2024-03-15T09:30:00.000Z"));
    const TTseQrDaten daten{QStringLiteral("KASSE1"), QStringLiteral("Beleg^1.00_0.00_0.00_0.00_0.00^1.00:Bar"), 17, 99, 1710495000,
                            1710495002, QStringLiteral("ecdsa-plain-SHA384"), QStringLiteral("U0lH"), QStringLiteral("UFVC")};
    const QString qr = TseQrText(daten);
    EXPECT_TRUE(qr.startsWith(QStringLiteral("V0;KASSE1;Kassenbeleg-V1;")));
    // A cash movement's code names the type its transaction was finished with.
    EXPECT_TRUE(TseQrText(daten, QStringLiteral("SonstigerVorgang")).startsWith(QStringLiteral("V0;KASSE1;SonstigerVorgang;Beleg^")));
    // The receipt layout reads transaction, counter, start, end and signature by their field numbers.
    EXPECT_EQ(GetCsvField(false, 5, qr, QLatin1Char(';')), QStringLiteral("17"));
    EXPECT_EQ(GetCsvField(false, 6, qr, QLatin1Char(';')), QStringLiteral("99"));
    EXPECT_EQ(GetCsvField(false, 7, qr, QLatin1Char(';')), QStringLiteral("2024-03-15T09:30:00.000Z"));
    EXPECT_EQ(GetCsvField(false, 8, qr, QLatin1Char(';')), QStringLiteral("2024-03-15T09:30:02.000Z"));
    EXPECT_EQ(GetCsvField(false, 9, qr, QLatin1Char(';')), QStringLiteral("ecdsa-plain-SHA384"));
    EXPECT_EQ(GetCsvField(false, 11, qr, QLatin1Char(';')), QStringLiteral("U0lH"));
    EXPECT_EQ(GetCsvField(false, 12, qr, QLatin1Char(';')), QStringLiteral("UFVC"));
}

TEST(Belegfiskal, WithoutTheirDevicesNothingIsSigned) {
    RegisterRksvSignierer({});
    RegisterRksvCodes({});
    EXPECT_FALSE(SignRksvBeleg(TRksvSignierAuftrag()).Ok);
    EXPECT_TRUE(RksvQrText(QStringLiteral("a.b.c")).isEmpty());
    EXPECT_TRUE(RksvOcrText(QStringLiteral("a.b.c")).isEmpty());
    for (const char* s : {"", " ", "A", " A "})
        EXPECT_TRUE(IstUnsigniert(QString::fromLatin1(s))) << s;
    EXPECT_FALSE(IstUnsigniert(QStringLiteral("eyJ.x.y")));
    EXPECT_DOUBLE_EQ(KlassenBrutto(1.674, 8.33), 10.00);
}

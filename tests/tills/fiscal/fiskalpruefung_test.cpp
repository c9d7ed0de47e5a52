#include "support/rulesdb.h"
#include "tills/fiscal/fiskalpruefung.h"
#include "tills/fiscal/kassentse.h"
#include "tills/fiscal/tse_prozessdaten.h"

#include <gtest/gtest.h>

namespace {
TMwstSaetze Saetze(double a, double b, double c, double d) {
    TMwstSaetze s;
    s.Gefunden = true;
    s.MWST_A = a, s.MWST_B = b, s.MWST_C = c, s.MWST_D = d;
    return s;
}
} // namespace

TEST(Fiskalpruefung, TheVatOrderOfEachRegulation) {
    const struct {
        double a, b, c, d;
        bool rksvStopp, tseStopp;
    } faelle[] = {
        {20, 10, 13, 0, false, true},   // the Austrian order
        {20, 13, 10, 0, true, true},    // B and C swapped
        {20, 10, 13, 5, false, true},   // a 5 % rate is taken as it is
        {5, 10, 13, 0, false, true},
        {19, 7, 10.7, 0, true, false},  // the German order, C the average rate
        {19, 7, 0, 0, true, false},
        {16, 5, 10.7, 0, false, false}, // the reduced rates of 2020 (and a 5 % rate)
        {19, 7, 0, 5, false, true},     // D not 0
        {19, 10, 13, 0, true, true},
        {0, 0, 0, 0, true, true},       // no rates at all
    };
    for (const auto& f : faelle) {
        const TMwstSaetze s = Saetze(f.a, f.b, f.c, f.d);
        const std::optional<QString> rksv = PruefeMwstReihenfolgeRksv(s);
        const std::optional<QString> tse = PruefeMwstReihenfolgeKassenSichV(s);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(f.a).arg(f.b).arg(f.c).arg(f.d).toStdString());
        EXPECT_EQ(rksv.has_value(), f.rksvStopp);
        EXPECT_EQ(tse.has_value(), f.tseStopp);
        if (rksv) {
            EXPECT_TRUE(rksv->startsWith(kMwstRksvFalsch + QStringLiteral("\r")));
        }
        if (tse) {
            EXPECT_TRUE(tse->startsWith(kMwstKassenSichVFalsch + QStringLiteral("\r")));
        }
    }
}

// A TSE till sells only with rates whose every class has its slot in the process data; the German order of
// the classes alone let 19, 7, 16, 0 pass, and then class C's amounts were signed as nothing.
TEST(Fiskalpruefung, EveryClassOfATseTillHasItsSlot) {
    const struct {
        double a, b, c, d;
        const char* refusal;  // nullptr: accepted
    } faelle[] = {
        {19, 7, 10.7, 0, nullptr},
        {19, 7, 5.5, 0, nullptr},
        {19, 7, 0, 0, nullptr},
        {16, 5, 10.7, 0, nullptr},
        {19, 7, 10.7, 10.7, nullptr},
        {19, 7, 16, 0, "MwSt C (16 %): Ein Betrag zum Steuersatz 16 % kann in der TSE nicht aufgezeichnet werden!"},
        {19, 7, 10.7, 5, "MwSt D (5 %)"},
        {19, 7, 9.5, 0, "MwSt C (9,5 %)"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(f.a).arg(f.b).arg(f.c).arg(f.d).toStdString());
        const std::optional<QString> r = PruefeTseSaetze(Saetze(f.a, f.b, f.c, f.d));
        ASSERT_EQ(r.has_value(), f.refusal != nullptr);
        if (r) {
            EXPECT_TRUE(r->startsWith(QLatin1String(f.refusal))) << r->toStdString();
        }
    }
}

TEST(Fiskalpruefung, OneRegulationAtATime) {
    EXPECT_FALSE(PruefeFiskalModus(false, false));
    EXPECT_FALSE(PruefeFiskalModus(true, false));
    EXPECT_FALSE(PruefeFiskalModus(false, true));
    EXPECT_EQ(PruefeFiskalModus(true, true), kRksvUndKassenSichV);
}

TEST(Fiskalpruefung, WithoutSigningToolNothingIsReady) {
    RegisterRksvKartenpruefung({});
    TRksvKartendaten bisher;
    bisher.ZertifikatSeriennummer = QStringLiteral("123");
    const TRksvKartenpruefung p = CheckRksvKarte(bisher);
    EXPECT_FALSE(p.Bereit);
    EXPECT_EQ(p.Meldung, kKeineRksvSignatur);
    EXPECT_EQ(p.Karte.ZertifikatSeriennummer, QStringLiteral("123"));  // what the till had stays
}

class FiskalpruefungDbTest : public RulesDbTest {};

TEST_P(FiskalpruefungDbTest, ASigningTillServesOneFirm) {
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Eins"}});
    EXPECT_FALSE(PruefeEineFirma(kTseNurEineFirma, Db()));
    InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 2}, {"Name_FI", "Zwei"}});
    EXPECT_EQ(PruefeEineFirma(kTseNurEineFirma, Db()), kTseNurEineFirma);
    EXPECT_EQ(PruefeEineFirma(kRksvNurEineFirma, Db()), kRksvNurEineFirma);
}

// The rates in force at the start decide, not those of a set that is no longer or not yet valid.
TEST_P(FiskalpruefungDbTest, TheTseChecksTheRatesInForce) {
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2020, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                             {"MWST_C", 16.0}, {"MWST_D", 0.0}});
    InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2024, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                             {"MWST_C", 10.7}, {"MWST_D", 0.0}});
    EXPECT_TRUE(PruefeTseSaetzeAm(1, QDateTime(QDate(2023, 6, 1), QTime(12, 0)), Db()).has_value());
    EXPECT_FALSE(PruefeTseSaetzeAm(1, QDateTime(QDate(2024, 6, 1), QTime(12, 0)), Db()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FiskalpruefungDbTest, AllDialects(), DialectParamName);

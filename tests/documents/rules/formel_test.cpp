#include "core/exceptions.h"
#include "documents/rules/formel.h"
#include "documents/rules/groessenaufteilung.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(Formel, LinesLoseTheirCommentsAndJoinIntoOneExpression) {
    const QStringList zeilen{QStringLiteral("2,5 * 4 // Breite"), QStringLiteral("+ 1 // Zuschlag"), QStringLiteral("// nur Notiz"),
                             QStringLiteral("  ")};
    EXPECT_EQ(FormelAusdruck(zeilen), QStringLiteral("2,5 * 4+ 1"));
    EXPECT_DOUBLE_EQ(BerechneFormel(FormelAusdruck(zeilen)), 11.0);
    EXPECT_EQ(FormelAusdruck({QString()}), QString());
}

TEST(Formel, ValuesOfValidExpressions) {
    struct TFall {
        const char* ausdruck;
        double wert;
    };
    const TFall faelle[] = {
        {"2^3", 8},           {"2 * 3^2", 18},        {"2^(3)", 8},          {"4^-1", 0.25},         {"4^(-0,5)", 0.5},
        {"1,2e3", 1200},      {"1,5E-1", 0.15},       {"10 - 4 - 3", 3},     {"12 / 3 / 2", 2},      {"-2 * 3 + 1", -5},
        {"-2^2", -4},         {"(-2)^3", -8},         {"(-2)^2", 4},         {"0^2", 0},             {"(1 + 2) * 3", 9},
        {"SQRT(16)", 4},      {"abs(0-3)", 3},        {"sgn(0-5)", -1},      {"sign(0)", 0},         {"ln(exp(2))", 2},
        {"h(0)", 1},          {"heaviside(0-1)", 0},  {"cos(0)", 1},         {"sin(0)", 0},          {"tg(0)", 0},
        {"ctg(1)", 1 / std::tan(1.0)}, {"arcsin(1)", M_PI / 2}, {"arccos(1)", 0}, {"arctg(1)", M_PI / 4}, {"arcctg(1)", M_PI / 4},
        {"sh(0)", 0},         {"ch(0)", 1},           {"th(0)", 0},          {"cth(1)", 1 / std::tanh(1.0)},
    };
    for (const TFall& f : faelle)
        EXPECT_NEAR(BerechneFormel(QString::fromUtf8(f.ausdruck)), f.wert, 1e-12) << f.ausdruck;
}

TEST(Formel, InvalidExpressionsGiveTheFormulaMessage) {
    for (const char* ausdruck : {"2^(1+1)", "", "2 +", "(2", "2)", "x", "breite * 2", "sqrt 4", "2,5,1", "1e", "3 / 0",
                                 "sqrt(0-1)", "ln(0)", "(-8)^(0,5)", "0^(-1)", "2 ** 3", "2.5"}) {
        try {
            BerechneFormel(QString::fromUtf8(ausdruck));
            ADD_FAILURE() << "accepted: " << ausdruck;
        } catch (const ETestException& e) {
            EXPECT_EQ(ExceptionMessage(e), kFormelFehler) << ausdruck;
        }
    }
    EXPECT_EQ(kFormelFehler, QStringLiteral("Ein Fehler ist in der Formel.\rBitte ändern Sie diese und versuchen Sie es erneut!"));
}

// The evaluation recurses per parenthesis and function: a formula of thousands would exhaust the stack.
TEST(Formel, LengthAndNestingAreBoundedWithTheFormulaMessage) {
    const auto klammern = [](int tiefe, const QString& auf) -> QString {
        return auf.repeated(tiefe) + QStringLiteral("2") + QString(tiefe, QLatin1Char(')'));
    };
    EXPECT_DOUBLE_EQ(BerechneFormel(klammern(kFormelMaxTiefe, QStringLiteral("("))), 2);
    EXPECT_DOUBLE_EQ(BerechneFormel(klammern(kFormelMaxTiefe, QStringLiteral("abs("))), 2);
    EXPECT_DOUBLE_EQ(BerechneFormel(QStringLiteral("1") + QStringLiteral(" +1").repeated((kFormelMaxZeichen - 1) / 2)),
                     1 + (kFormelMaxZeichen - 1) / 2);
    const QStringList zuviel{klammern(kFormelMaxTiefe + 1, QStringLiteral("(")),
                             klammern(kFormelMaxTiefe + 1, QStringLiteral("sqrt(")), klammern(200000, QStringLiteral("(")),
                             QStringLiteral("1") + QStringLiteral("+1").repeated(kFormelMaxZeichen / 2)};
    for (const QString& ausdruck : zuviel) {
        try {
            BerechneFormel(ausdruck);
            ADD_FAILURE() << "accepted: " << ausdruck.left(40).toStdString();
        } catch (const ETestException& e) {
            EXPECT_EQ(ExceptionMessage(e), kFormelFehler);
        }
    }
}

TEST(Groessenaufteilung, SplitFollowsStockAndHandsTheRestRoundFromTheStart) {
    struct TFall {
        int gesamt;
        std::array<double, 3> lager;
        int start;
        std::array<double, 3> erwartet;
    };
    const TFall faelle[] = {
        {10, {6, 3, 1}, 0, {6, 3, 1}},
        {5, {6, 3, 1}, 0, {4, 1, 0}},
        {5, {6, 3, 1}, 2, {3, 1, 1}},
        {5, {6, 3, 1}, 4, {4, 1, 0}},  // sizes 4 and 5 have no stock: the round goes on to size 1
        {3, {2.9, 1.5, 0.5}, 0, {2, 1, 0}},  // only whole pieces count
        // stock below zero hands out nothing and takes nothing from the others: never a quantity below 0
        {4, {6, -3, 1}, 0, {4, 0, 0}},
        {7, {6, -3, 1}, 0, {6, 0, 1}},
        {2, {-0.5, 1, 1}, 0, {0, 1, 1}},
    };
    for (const TFall& f : faelle) {
        TGroessenArray lager{};
        std::copy(f.lager.begin(), f.lager.end(), lager.begin());
        const TGroessenArray m = TeileGroessenAuf(f.gesamt, lager, f.start);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(m[i], f.erwartet[i]) << f.gesamt << " start " << f.start << " size " << i + 1;
        for (int i = 3; i < 30; ++i)
            EXPECT_DOUBLE_EQ(m[i], 0);
    }
    TGroessenArray lager{};
    lager[0] = 2.9;
    lager[1] = 1.5;
    lager[2] = -4;
    EXPECT_EQ(GanzeLagersumme(lager), 3);
    EXPECT_EQ(AusgebbarerBestand(-4), 0);
    EXPECT_EQ(AusgebbarerBestand(2.9), 2);
}

} // namespace

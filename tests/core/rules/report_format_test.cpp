/*
 * Checks the text that format masks produce for numbers, dates and database values, with German
 * separators throughout. A table of mask, value and expected text drives the FormatFloat test; two
 * plain tests cover ZahlMitStellen, which takes a count of decimals instead of a mask, and
 * FormatReportValue, which handles numbers, dates and plain text. Each test passes its own locale
 * in, so the machine's regional settings don't decide the result.
 */
#include "core/rules/report_format.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Both strings are UTF-8, since some masks and results hold a euro sign; the test decodes the mask
// and compares the result byte for byte.
struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, GermanSeparators) {
    const FloatCase& c = GetParam();
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, de).toStdString(), std::string(c.expected))
        << c.format << " " << c.value;
}

// Semicolons split a mask into positive, negative and zero sections. The section follows the
// rounded value: 0.001 under "0.00;(0.00);'null'" becomes 0.00 and prints null. A negative section
// brings its own sign, so -2 gives "(2,00)"; without one a minus is put in front. A leading comma
// turns on grouping, and a mask without a 0 before the point prints 0.5 as ",50".
INSTANTIATE_TEST_SUITE_P(
    Formate, FormatFloatTest,
    ::testing::Values(FloatCase{",0.00;-,0.00", 1234567.891, "1.234.567,89"},
                      FloatCase{",0.00;-,0.00", -1234.5, "-1.234,50"},
                      FloatCase{",0.00;-,0.00", 0, "0,00"},
                      FloatCase{",0.00;-,0.00", -0.001, "0,00"},  // rounds to zero: no minus sign
                      // the exact binary value rounds as RoundToCents rounds it: 2.675 and 0.075 lie below the
                      // half, 0.125 is one and goes to the even cent
                      FloatCase{",0.00;-,0.00", 2.675, "2,67"},
                      FloatCase{",0.00;-,0.00", 0.075, "0,07"},
                      FloatCase{",0.00;-,0.00", 0.125, "0,12"},
                      FloatCase{",0.00;-,0.00", -0.375, "-0,38"},
                      FloatCase{"0.000", 1.0005, "1,000"},
                      FloatCase{",0.00;-,0.00", 999.999, "1.000,00"},
                      FloatCase{"0.00%", 20, "20,00%"},            // the percent sign only prints
                      FloatCase{",0.00%;-,0.00%", -7.5, "-7,50%"},
                      FloatCase{"00000000000", 4711, "00000004711"},
                      FloatCase{",.00 €;-,0.00 €", 0.5, ",50 €"},
                      FloatCase{",.00 €;-,0.00 €", 1299, "1.299,00 €"},
                      FloatCase{"0.##", 3.1, "3,1"},
                      FloatCase{"0", -3.6, "-4"},
                      FloatCase{"0.00;(0.00);'null'", 0.001, "null"},
                      FloatCase{"0.00;(0.00)", -2, "(2,00)"},
                      FloatCase{"#,##0.00", 1234.5, "1.234,50"},
                      FloatCase{",0.00", -1234.5, "-1.234,50"},
                      FloatCase{",0.00;-,0.00", -0.005, "-0,01"},
                      FloatCase{"0.000", 12.3456, "12,346"},
                      FloatCase{",0", 1234567, "1.234.567"}));

// The grids' amounts round as the reports and RoundToCents do, on the exact binary value.
TEST(ZahlMitStellenTest, GridAmountsRoundByTheRuleOfTheAmounts) {
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ZahlMitStellen(0.075, 2, de), QStringLiteral("0,07"));
    EXPECT_EQ(ZahlMitStellen(0.125, 2, de), QStringLiteral("0,12"));  // a true half goes to the even cent
    EXPECT_EQ(ZahlMitStellen(1234.665, 2, de), QStringLiteral("1.234,66"));  // just below the half
    EXPECT_EQ(ZahlMitStellen(-2.675, 2, de), QStringLiteral("-2,67"));
    EXPECT_EQ(ZahlMitStellen(12.3456, 1, de), QStringLiteral("12,3"));
}

TEST(FormatReportValueTest, DatesNumbersAndTextFromTheDatabase) {
    const QLocale de(QLocale::German, QLocale::Germany);
    // Month 3 and minute 7 differ, so "hh:mm" would show 09:03 if mm were taken for the month.
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 3));
    EXPECT_EQ(FormatReportValue(when, QStringLiteral("dd.mm.yyyy"), de), QStringLiteral("05.03.2026"));
    EXPECT_EQ(FormatReportValue(when, QStringLiteral("d.m.yy hh:nn:ss"), de), QStringLiteral("5.3.26 09:07:03"));
    EXPECT_EQ(FormatReportValue(when, QStringLiteral("hh:mm"), de), QStringLiteral("09:07"));  // minutes after hours
    EXPECT_EQ(FormatReportValue(QDate(2026, 12, 24), QString(), de), QStringLiteral("24.12.2026"));
    // SQLite hands dates and amounts back as text; the element's format still applies.
    EXPECT_EQ(FormatReportValue(QStringLiteral("2026-03-05T00:00:00.000"), QStringLiteral("dd.mm.yyyy"), de),
              QStringLiteral("05.03.2026"));
    // The point in the text is the decimal sign even under the German locale, which uses it for
    // grouping.
    EXPECT_EQ(FormatReportValue(QStringLiteral("12.5"), QStringLiteral(",0.00;-,0.00"), de), QStringLiteral("12,50"));
    EXPECT_EQ(FormatReportValue(42, QString(), de), QStringLiteral("42"));
    EXPECT_EQ(FormatReportValue(1234.5, QString(), de), QStringLiteral("1234,5"));
    // A null value prints as empty text, not as "0,00".
    EXPECT_EQ(FormatReportValue(QVariant(), QStringLiteral("0.00"), de), QString());
    // Text that is no number passes through a numeric mask unchanged.
    EXPECT_EQ(FormatReportValue(QStringLiteral("Wien"), QStringLiteral("0.00"), de), QStringLiteral("Wien"));
}

}  // namespace

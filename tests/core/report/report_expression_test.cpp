/*
 * Runs report expressions through EvaluateReportExpression at and just past their limits: nesting
 * depth, source length and length of the resulting text. The rows of one table go through
 * Auswerten, which folds value and refusal into a single string, so one prefix comparison covers
 * both outcomes.
 */
#include "core/report/report_expression.h"
#include "core/report/report_template.h"

#include <gtest/gtest.h>

namespace {

// 614,400 characters: one copy stays below a megabyte, while Lang + Lang would give 1,228,800 and
// must be refused.
const QString kLang(600 * 1024, QLatin1Char('x'));

// The value, or the message of the refusal.
QString Auswerten(const QString& ausdruck) {
    try {
        // Lang and Betrag are the known names; for another name found stays false, whatever value
        // is returned with it.
        return EvaluateReportExpression(ausdruck, [](const QString& name, bool& found) -> QVariant {
                   found = name == QLatin1String("Lang") || name == QLatin1String("Betrag");
                   return name == QLatin1String("Lang") ? QVariant(kLang) : QVariant(2.5);
               })
            .toString();
    } catch (const EReportFehler& e) {
        return e.Message();
    }
}

TEST(ReportExpression, LengthNestingAndTextsStayWithinTheirLimits) {
    const auto klammern = [](int tiefe) -> QString {
        return QString(tiefe, QLatin1Char('(')) + QStringLiteral("Betrag") + QString(tiefe, QLatin1Char(')'));
    };
    // The rows sit on both sides of a limit. A 1 followed by 2047 times +1 has 4095 characters,
    // the space makes it 4096, and the sum is 2048; 2048 times +1 gives 4097. 64 minus signs
    // cancel in pairs and leave 1.
    const struct {
        const char* fall;
        QString ausdruck;
        QString ergebnis;  // the value, or the start of the message
    } faelle[] = {
        {"64 parentheses", klammern(64), QStringLiteral("2.5")},
        {"65 parentheses", klammern(65), QStringLiteral("Der Ausdruck \"") + klammern(65).left(80) + QChar(0x2026) +
                                              QStringLiteral("\" ist fehlerhaft: Klammern, Funktionen und Vorzeichen sind tiefer als 64 Ebenen verschachtelt")},
        {"64 signs", QString(64, QLatin1Char('-')) + QStringLiteral("1"), QStringLiteral("1")},
        {"65 signs", QString(65, QLatin1Char('-')) + QStringLiteral("1"), QStringLiteral("Der Ausdruck \"")},
        {"65 functions", QStringLiteral("Trim(").repeated(65) + QStringLiteral("Betrag") + QString(65, QLatin1Char(')')),
         QStringLiteral("Der Ausdruck \"")},
        {"4096 characters", QStringLiteral("1") + QStringLiteral("+1").repeated(2047) + QStringLiteral(" "), QStringLiteral("2048")},
        {"4097 characters", QStringLiteral("1") + QStringLiteral("+1").repeated(2048),
         QStringLiteral("Der Ausdruck \"") + QString(QStringLiteral("1") + QStringLiteral("+1").repeated(2048)).left(80) + QChar(0x2026) +
             QStringLiteral("\" ist zu lang (höchstens ")},
        {"a text of one field", QStringLiteral("Lang"), kLang},
        {"a text over a megabyte", QStringLiteral("Lang + Lang"), QStringLiteral("Der Ausdruck \"Lang + Lang\" ist fehlerhaft: sein Text wäre länger als")},
        {"a character beyond the basic plane", QStringLiteral("Betrag \U0001F600"),
         QStringLiteral("Der Ausdruck \"Betrag \U0001F600\" ist fehlerhaft: unerwartetes Zeichen \"\U0001F600\"")},
    };
    for (const auto& f : faelle) {
        const QString ergebnis = Auswerten(f.ausdruck);
        // Comparing only the start lets a row leave out the tail of a message. left(300) keeps the
        // output short when the long text fails.
        EXPECT_TRUE(ergebnis.startsWith(f.ergebnis)) << f.fall << ": " << ergebnis.left(300).toStdString();
    }
}

}  // namespace

#pragma once

// What the day and Z reports of either till print, read back from their PDF with pdftotext (PdfText of
// tests/core/report/report_test_util.h) and checked as an auditor adds them up.

#include "core/rules/prices.h"

#include <QLatin1String>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

// A report over a cash receipt whose class is 6,62 and which was paid 6,60 (rounded to five cents) beside a
// card receipt of 11,90 (`text`: the PDF's text, simplified). The cash receipt's class, its rounding and the
// payment kind's total add up column by column, the rounding stands on one row, the sums of the sales are what
// was paid (net and VAT adding up to it); where the report prints its cash block, its cash sales are the
// cash paid and its "Kassensoll" is its figures. `kassenblock` tells whether the cash block was printed. Call
// it under ASSERT_NO_FATAL_FAILURE: a report without its sums of the sales stops the test.
inline void PruefeFuenfCentRundung(const QString& text, bool& kassenblock) {
    kassenblock = false;
    const auto zahl = [](const QString& z) { return QLocale(QLocale::German).toDouble(z); };
    const QString b = QStringLiteral("(-?[0-9.]+,[0-9]{2})");
    EXPECT_TRUE(text.contains(QLatin1String("5,56 1,06 6,62 Rundung -0,02 -0,02 5,54 1,06 6,60"))) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("Rundung")), 1) << "the card receipt was not rounded";
    const QRegularExpression summen(QStringLiteral("Summen Verkauf: ") + b + QLatin1Char(' ') + b + QLatin1Char(' ') + b);
    const auto s = summen.match(text);
    ASSERT_TRUE(s.hasMatch()) << text.toStdString();
    EXPECT_DOUBLE_EQ(zahl(s.captured(1)), 15.54);
    EXPECT_DOUBLE_EQ(zahl(s.captured(2)), 2.96);
    EXPECT_DOUBLE_EQ(zahl(s.captured(3)), 18.50) << "what was paid";
    const QRegularExpression kasse(QStringLiteral("Anfangsbestand: ") + b + QStringLiteral(" Entnahmen: ") + b + QStringLiteral(" Einlagen: ") + b +
                                   QStringLiteral(" Barverkauf: ") + b + QStringLiteral(" Kassensoll: ") + b);
    const auto k = kasse.match(text);
    kassenblock = k.hasMatch();
    if (!kassenblock)
        return;
    EXPECT_DOUBLE_EQ(zahl(k.captured(4)), 6.60) << "the cash paid";
    EXPECT_DOUBLE_EQ(RoundToCents(zahl(k.captured(1)) - zahl(k.captured(2)) + zahl(k.captured(3)) + zahl(k.captured(4))), zahl(k.captured(5)));
}

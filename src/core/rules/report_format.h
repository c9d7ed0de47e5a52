#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// Display formats as the templates and handlers write them, with the locale's separators:
//   numbers: sections "positive;negative;zero"; "0" a digit, "#" an optional digit, "." the decimal point,
//            "," anywhere asks for thousands separators; everything else ("%", "€", "-") prints as written,
//            text in quotes too. Without a negative section a minus sign goes in front.
//   dates:   d dd ddd dddd, m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn (minutes), s ss.
// Numbers round on their exact binary value as RoundToCents rounds amounts (halves to the even neighbour):
// 0.075 with two decimals shows as 0,07, and a printed amount is what the program stores.
QString FormatFloat(const QString& format, double value, const QLocale& locale = QLocale());
// A number with `stellen` decimals in the locale's form, thousands separators included, rounded by the same
// rule: the amounts and prices of the grids.
QString ZahlMitStellen(double wert, int stellen = 2, const QLocale& locale = QLocale());
QString FormatDateTimeText(const QString& format, const QDateTime& value, const QLocale& locale = QLocale());

// A value as an element prints it: numbers and dates by the format; without one numbers in the locale's
// plain form and dates as "dd.MM.yyyy".
QString FormatReportValue(const QVariant& value, const QString& format, const QLocale& locale = QLocale());

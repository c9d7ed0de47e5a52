#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// Display formats as the templates and handlers write them, with the locale's separators:
//   numbers: sections "positive;negative;zero"; "0" a digit, "#" an optional digit, "." the decimal point,
//            "," anywhere asks for thousands separators; everything else ("%", "€", "-") prints as written,
//            text in quotes too. Without a negative section a minus sign goes in front.
//   dates:   d dd ddd dddd, m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn (minutes), s ss.
QString FormatFloat(const QString& format, double value, const QLocale& locale = QLocale());
QString FormatDateTimeText(const QString& format, const QDateTime& value, const QLocale& locale = QLocale());

// A value as an element prints it: numbers and dates by the format; without one numbers in the locale's
// plain form and dates as "dd.MM.yyyy".
QString FormatReportValue(const QVariant& value, const QString& format, const QLocale& locale = QLocale());

/*
 * Turns report values into text by format patterns. FormatReportValue chooses by the value's type:
 * numbers go to FormatFloat, dates to FormatDateTimeText, and text is tried as a number and then
 * as a date. FormatFloat splits the pattern into sections for positive, negative and zero values,
 * picks one and lets FormatSection fill its placeholders. Rounding goes through RoundToDecimals,
 * both for the digits printed and for the decision whether a value counts as zero, so the two
 * cannot disagree about a section's precision.
 */
#include "core/rules/report_format.h"

#include "core/rules/prices.h"

#include <QDateTime>
#include <cmath>

namespace {

// Splits at ';' outside quotes.
QStringList Sections(const QString& f) {
    // The quotes stay in the pieces because FormatSection still needs them to tell literal text
    // from placeholders. At least one piece comes back, even for an empty pattern, so callers may
    // read the first without checking.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : f) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Works on the absolute value and never writes a minus itself; the sign is the caller's business.
// In a locale with a point for groups and a comma for decimals, '#,##0.00' turns 1234.5 into
// 1.234,50.
QString FormatSection(const QString& f, double value, const QLocale& loc) {
    // Where the number goes: the run from the first to the last placeholder character.
    int first = -1, last = -1;
    // Zeros demand a digit and hashes only allow one; they are counted separately on the decimal
    // side because their sum sets the rounding and the zeros alone set the minimum length.
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool thousands = false, seenPoint = false;
    QChar quote;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
            if (c == QLatin1Char('.'))
                seenPoint = true;
            else if (c == QLatin1Char(','))
                thousands = true;
            else if (c == QLatin1Char('0'))
                (seenPoint ? decZeros : intZeros)++;
            else if (seenPoint)
                decHashes++;
        }
    }
    // Copies pattern text without its quotes; a quote character of the other kind inside a quoted
    // run is kept.
    auto literal = [&](int from, int to) {
        QString out;
        QChar q;
        for (int i = from; i < to; ++i) {
            const QChar c = f[i];
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                else
                    out += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                q = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    // A section without placeholders prints just its text, which lets a zero section show a word
    // or a dash instead of a number.
    if (first < 0)
        return literal(0, f.size());

    const int decimals = decZeros + decHashes;
    // The rounding of the amounts themselves (RoundToCents), on the exact binary value: what prints is what
    // is stored, 0.075 shows as 0,07.
    const double rounded = RoundToDecimals(std::fabs(value), decimals);
    QString digits = QString::number(rounded, 'f', decimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decPart = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    // Only decimals allowed by a hash may vanish: '0.0#' first turns 2.5 into 2.50, then into 2.5,
    // while 2.00 stops at 2.0.
    while (decPart.size() > decZeros && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // Without a zero before the point the leading 0 is dropped, so '#.00' shows 0.5 as .50, with
    // the locale's decimal sign.
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (thousands && intPart.size() > 3) {
        const QString sep = loc.groupSeparator();
        QString grouped;
        int n = 0;
        // Counts from the right and sets a separator after every third digit, except in front of
        // the first: 123456 gets one, not two.
        for (int i = intPart.size() - 1; i >= 0; --i) {
            grouped.prepend(intPart[i]);
            if (++n % 3 == 0 && i > 0)
                grouped.prepend(sep);
        }
        intPart = grouped;
    }
    QString number = intPart;
    if (!decPart.isEmpty())
        number += loc.decimalPoint() + decPart;
    return literal(0, first) + number + literal(last + 1, f.size());
}

// With two decimals 0.004 rounds to 0 and counts as zero, while 0.006 becomes 0.01 and does not.
bool IsZeroAt(const QString& f, double v) {
    // Whether the value prints as zero at the section's precision decides the zero section.
    int decimals = 0;
    bool point = false;
    for (QChar c : f) {
        if (c == QLatin1Char('.'))
            point = true;
        else if (point && (c == QLatin1Char('0') || c == QLatin1Char('#')))
            ++decimals;
    }
    return RoundToDecimals(std::fabs(v), decimals) == 0;
}

}  // namespace

QString FormatFloat(const QString& format, double value, const QLocale& locale) {
    // Without a pattern the number appears with up to 15 significant digits and no group
    // separators, on a copy of the locale so the caller's stays unchanged.
    if (format.isEmpty()) {
        QLocale loc = locale;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(value, 'g', 15);
    }
    const QStringList s = Sections(format);
    // The zero section receives 0 rather than the value, so a tiny remainder cannot show up even
    // if that section has more decimals than the first.
    if (s.size() >= 3 && !s[2].isEmpty() && IsZeroAt(s[0], value))
        return FormatSection(s[2], 0, locale);
    // A negative value that rounds to zero falls through to the first section, so -0.004 under
    // '0.00' prints without a minus.
    if (value < 0 && !IsZeroAt(s[0], value)) {
        // A negative section must show the sign in its own way: '0.00;(0.00)' puts -2.5 in
        // brackets. Without one, the minus goes in front of the whole text, literals included.
        if (s.size() >= 2 && !s[1].isEmpty())
            return FormatSection(s[1], value, locale);
        return QStringLiteral("-") + FormatSection(s[0], value, locale);
    }
    return FormatSection(s[0], value, locale);
}

// Rounding first leaves the locale only the digits to write, and since a rounded zero has no sign,
// -0.001 with two decimals shows no minus.
QString ZahlMitStellen(double wert, int stellen, const QLocale& locale) {
    return locale.toString(RoundToDecimals(wert, stellen), 'f', stellen);
}

// Reads the pattern as runs of one letter, ignoring case; the length of a run selects the form, as
// d, dd, ddd and dddd give day number, padded number, short and long name. Other characters are
// copied.
QString FormatDateTimeText(const QString& f, const QDateTime& v, const QLocale& loc) {
    QString out;
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i].toLower();
        if (f[i] == QLatin1Char('"') || f[i] == QLatin1Char('\'')) {
            const QChar q = f[i++];
            while (i < f.size() && f[i] != q)
                out += f[i++];
            // Steps over the closing quote; if there is none, the index is already past the end
            // and the outer loop stops.
            ++i;
            continue;
        }
        const int n = (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y') ||
                       c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s'))
                          ? run(c)
                          : 0;
        if (n == 0) {
            out += f[i++];
            continue;
        }
        const QDate d = v.date();
        const QTime t = v.time();
        auto pad = [](int x, int w) { return QString::number(x).rightJustified(w, QLatin1Char('0')); };
        if (c == QLatin1Char('d')) {
            out += n == 1 ? QString::number(d.day())
                   : n == 2 ? pad(d.day(), 2)
                   : n == 3 ? loc.dayName(d.dayOfWeek(), QLocale::ShortFormat)
                            : loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (c == QLatin1Char('m') && afterHour && n <= 2) {
            // One or two m after an hour mean minutes, and clearing the flag makes the next m a
            // month again: 'hh:mm dd.mm' at 14:05 on 3 March gives 14:05 03.03.
            out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            out += n == 1 ? QString::number(d.month())
                   : n == 2 ? pad(d.month(), 2)
                   : n == 3 ? loc.monthName(d.month(), QLocale::ShortFormat)
                            : loc.monthName(d.month(), QLocale::LongFormat);
        } else if (c == QLatin1Char('y')) {
            out += n <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
        } else if (c == QLatin1Char('h')) {
            out += n == 1 ? QString::number(t.hour()) : pad(t.hour(), 2);
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
        } else if (c == QLatin1Char('s')) {
            out += n == 1 ? QString::number(t.second()) : pad(t.second(), 2);
        }
        i += n;
    }
    return out;
}

QString FormatReportValue(const QVariant& value, const QString& format, const QLocale& locale) {
    // A database null prints as nothing, not as 0 or an empty date.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatFloat(format, value.toDouble(), locale);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Whole numbers without a pattern skip FormatFloat, whose 15 significant digits could not
        // show every long number in full.
        if (format.isEmpty())
            return value.toString();
        return FormatFloat(format, value.toDouble(), locale);
    case QMetaType::QDate:
        return FormatDateTimeText(format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format,
                                  QDateTime(value.toDate(), QTime(0, 0)), locale);
    case QMetaType::QDateTime:
        return FormatDateTimeText(format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format, value.toDateTime(),
                                  locale);
    default:
        break;
    }
    const QString s = value.toString();
    if (!format.isEmpty()) {
        // Text from a database that holds a number or a date still follows the element's format.
        bool ok = false;
        // This conversion reads the C notation whatever the locale: "12.5" is a number, "12,5" is
        // not. It comes before the date attempt, so text of digits alone is treated as a number.
        const double d = s.toDouble(&ok);
        if (ok)
            return FormatFloat(format, d, locale);
        if (format.contains(QLatin1Char('y'), Qt::CaseInsensitive) || format.contains(QLatin1Char('d'))) {
            // Tries a time with milliseconds, then without, then a bare day taken as midnight.
            // Text that matches none of them is returned as it stands.
            QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
            if (!dt.isValid())
                dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid()) {
                const QDate date = QDate::fromString(s, Qt::ISODate);
                if (date.isValid())
                    dt = QDateTime(date, QTime(0, 0));
            }
            if (dt.isValid())
                return FormatDateTimeText(format, dt, locale);
        }
    }
    return s;
}

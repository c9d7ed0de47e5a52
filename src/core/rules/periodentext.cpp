/*
 * Converts a period between its stored eight digits and the day a user reads or types, checking
 * the calendar both ways: digits that form no day are printed unchanged, and such text gives
 * nullopt.
 */
#include "core/rules/periodentext.h"

#include "core/rules/numbering.h"

#include <QDate>

QString PeriodeText(int periode) {
    // 20240303 / 10000 gives 2024, 202403 % 100 gives 3 and 20240303 % 100 gives 3.
    const QDate tag(periode / 10000, periode / 100 % 100, periode % 100);
    return periode > 0 && tag.isValid() ? tag.toString(QStringLiteral("dd.MM.yyyy")) : QString::number(periode);
}

std::optional<int> PeriodeAusText(const QString& text) {
    const QString t = text.trimmed();
    QDate tag = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!tag.isValid() && t.size() == 8)
        tag = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (!tag.isValid())
        return std::nullopt;
    return PeriodeAusDatum(tag);
}

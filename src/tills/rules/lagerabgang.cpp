/*
 * Writes the stock withdrawals of a receipt line as text and reads that text back, one article per
 * text line.
 */
#include "tills/rules/lagerabgang.h"

#include <QStringList>

QString SammelLagerText(const QList<TSammelAbgang>& sammel) {
    // Never a null string: the database would store NULL, which marks a line of an older program.
    QString text = QStringLiteral("");
    for (const TSammelAbgang& s : sammel) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        // 17 significant digits bring back exactly the same double.
        text += s.Artikel + QLatin1Char('\t') + QString::number(s.Menge, 'g', 17);
    }
    return text;
}

std::optional<QList<TSammelAbgang>> SammelLagerAusWert(const QVariant& wert) {
    if (!wert.isValid() || wert.isNull())
        return std::nullopt;
    QList<TSammelAbgang> sammel;
    for (const QString& zeile : wert.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The last tab separates, so a tab inside the article number survives; a line without
        // number or tab is skipped.
        const qsizetype tab = zeile.lastIndexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        sammel << TSammelAbgang{zeile.left(tab), zeile.mid(tab + 1).toDouble()};
    }
    return sammel;
}

#include "exchange/xmlwerte.h"

#include "core/rules/prices.h"

#include <cmath>

QString XmlZahl(double wert, int stellen) {
    QString text = QString::number(wert, 'f', stellen);
    bool null = true;
    for (const QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            null = false;
    if (null && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

QString XmlBetrag(double wert) { return XmlZahl(RoundToCents(wert), 2); }

QString XmlDatum(const QDate& datum) { return datum.toString(QStringLiteral("yyyy-MM-dd")); }


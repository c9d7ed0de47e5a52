#pragma once

#include <QDate>
#include <QString>

// Values as the e-invoices write them: numbers with a point and no thousands separator, dates as ISO dates.

// An amount rounded to cents (RoundToCents), two decimals; never "-0.00".
QString XmlBetrag(double wert);
// A number with `stellen` decimals as the value stands (quantities, unit prices), never "-0.0000".
QString XmlZahl(double wert, int stellen);
// "YYYY-MM-DD"
QString XmlDatum(const QDate& datum);

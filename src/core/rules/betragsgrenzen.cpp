#include "core/rules/betragsgrenzen.h"

#include "core/exceptions.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"

#include <QLocale>
#include <cmath>

namespace {

enum TArt { Stueck, Geld };

QString Zahl(double wert, TArt art) {
    const QLocale deutsch(QLocale::German);
    // A huge value in full would be a line of three hundred digits.
    if (std::fabs(wert) >= 1e15)
        return deutsch.toString(wert, 'g', 6);
    return FormatFloat(art == Geld ? QStringLiteral(",0.00") : QStringLiteral(",0.##"), wert, deutsch);
}

// The message for one value, empty when it fits. Money is compared in cents, as it is stored and printed.
QString Fehler(int position, const QString& was, double wert, double grenze, TArt art) {
    const QString vorne = QStringLiteral("Position %1: ").arg(position) + was;
    if (!std::isfinite(wert))
        return vorne + QStringLiteral(" ist keine gültige Zahl.");
    const double betrag = art == Geld ? RoundToCents(std::fabs(wert)) : std::fabs(wert);
    if (betrag <= grenze)
        return QString();
    return vorne + QLatin1Char(' ') + Zahl(wert, art) +
           QStringLiteral(" liegt außerhalb des erlaubten Bereichs von -%1 bis %1.").arg(Zahl(grenze, art));
}

} // namespace

QString PositionsbetraegeFehler(int position, const TPositionsbetraege& w) {
    QString f = Fehler(position, QStringLiteral("Die Menge"), w.Menge, kGroessteMenge, Stueck);
    for (std::size_t i = 0; f.isEmpty() && i < w.Groessen.size(); ++i)
        f = Fehler(position, QStringLiteral("Die Menge der Größe %1").arg(i + 1), w.Groessen[i], kGroessteMenge, Stueck);
    if (f.isEmpty())
        f = Fehler(position, QStringLiteral("Der Preis"), w.Preis, kGroessterPreis, Geld);
    if (f.isEmpty())
        f = Fehler(position, QStringLiteral("Der Rabatt"), w.Rabatt, kGroessterPreis, Stueck);
    if (f.isEmpty())
        f = Fehler(position, QStringLiteral("Der Einkaufspreis"), w.Einkaufspreis, kGroessterPreis, Geld);
    if (f.isEmpty()) {
        // Quantity and price within their bounds can still make a line no total can hold.
        const double zeile = w.Zeile ? *w.Zeile : w.Menge * w.Preis * (100.0 - w.Rabatt) / 100.0;
        f = Fehler(position, QStringLiteral("Der Zeilenbetrag"), zeile, kGroessterZeilenbetrag, Geld);
    }
    return f;
}

void PruefePositionsbetraege(int position, const TPositionsbetraege& werte) {
    const QString f = PositionsbetraegeFehler(position, werte);
    if (!f.isEmpty())
        throw ETestException(f);
}

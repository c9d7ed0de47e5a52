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

// Whether a value fits its bound. Money is compared in cents, as it is stored and printed.
bool Passt(double wert, double grenze, TArt art) {
    if (!std::isfinite(wert))
        return false;
    const double betrag = art == Geld ? RoundToCents(std::fabs(wert)) : std::fabs(wert);
    return betrag <= grenze;
}

// The message for a value that does not fit: a save checks every line, so a message is only worded for a
// value out of bounds.
QString Fehler(int position, const QString& was, double wert, double grenze, TArt art) {
    const QString vorne = QStringLiteral("Position %1: ").arg(position) + was;
    if (!std::isfinite(wert))
        return vorne + QStringLiteral(" ist keine gültige Zahl.");
    return vorne + QLatin1Char(' ') + Zahl(wert, art) +
           QStringLiteral(" liegt außerhalb des erlaubten Bereichs von -%1 bis %1.").arg(Zahl(grenze, art));
}

} // namespace

QString PositionsbetraegeFehler(int position, const TPositionsbetraege& w) {
    if (!Passt(w.Menge, kGroessteMenge, Stueck))
        return Fehler(position, QStringLiteral("Die Menge"), w.Menge, kGroessteMenge, Stueck);
    for (std::size_t i = 0; i < w.Groessen.size(); ++i)
        if (!Passt(w.Groessen[i], kGroessteMenge, Stueck))
            return Fehler(position, QStringLiteral("Die Menge der Größe %1").arg(i + 1), w.Groessen[i], kGroessteMenge, Stueck);
    if (!Passt(w.Preis, kGroessterPreis, Geld))
        return Fehler(position, QStringLiteral("Der Preis"), w.Preis, kGroessterPreis, Geld);
    if (!Passt(w.Rabatt, kGroessterPreis, Stueck))
        return Fehler(position, QStringLiteral("Der Rabatt"), w.Rabatt, kGroessterPreis, Stueck);
    if (!Passt(w.Einkaufspreis, kGroessterPreis, Geld))
        return Fehler(position, QStringLiteral("Der Einkaufspreis"), w.Einkaufspreis, kGroessterPreis, Geld);
    // Quantity and price within their bounds can still make a line no total can hold.
    const double zeile = w.Zeile ? *w.Zeile : w.Menge * w.Preis * (100.0 - w.Rabatt) / 100.0;
    if (!Passt(zeile, kGroessterZeilenbetrag, Geld))
        return Fehler(position, QStringLiteral("Der Zeilenbetrag"), zeile, kGroessterZeilenbetrag, Geld);
    return QString();
}

void PruefePositionsbetraege(int position, const TPositionsbetraege& werte) {
    const QString f = PositionsbetraegeFehler(position, werte);
    if (!f.isEmpty())
        throw ETestException(f);
}

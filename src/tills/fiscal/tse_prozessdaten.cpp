/*
 * Turns amounts, order lines, times and signature data into the exact texts a TSE signs and a
 * receipt prints. The functions keep no state and can be called in any order. Receipt, order and
 * QR texts are built from small shared formatters, so an amount or a time looks the same wherever
 * it appears. The slot lookup decides where a VAT class's amount belongs among the five receipt
 * amounts, and the rate check runs that same lookup over all four classes.
 */
#include "tills/fiscal/tse_prozessdaten.h"

#include "core/rules/report_format.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace {
// Rates are doubles, so a computed 10.7 may differ in its last bits; the tolerance absorbs that
// and still keeps 10.7 and 10.71 apart.
bool GleicherSatz(double a, double b) { return std::abs(a - b) < 1e-9; }
} // namespace

QString TseProzesstyp(TTseProcessType typ) {
    switch (typ) {
    case ptKassenbeleg: return QStringLiteral("Kassenbeleg-V1");
    case ptBestellung: return QStringLiteral("Bestellung-V1");
    case ptSonstigerVorgang: return QStringLiteral("SonstigerVorgang");
    }
    return {};
}

QString TseBetrag(double betrag) {
    const double cent = RoundToCents(betrag);
    // A tiny negative such as -0.001 can round to negative zero, which equals 0 in the comparison
    // but would print with a minus sign.
    return QString::number(cent == 0 ? 0.0 : cent, 'f', 2);
}

QString TseBelegProzessdaten(const TTseBetraege& betraege, double gesamt, bool bar) {
    QStringList teile;
    // The array order is the written order, so it must stay that of TTseSlot. 11.90 at the general
    // rate, paid in cash, gives "Beleg^11.90_0.00_0.00_0.00_0.00^11.90:Bar". The total is written
    // as passed, not summed here.
    for (double b : betraege)
        teile << TseBetrag(b);
    return QStringLiteral("Beleg^") + teile.join(QLatin1Char('_')) + QLatin1Char('^') + TseBetrag(gesamt) + QLatin1Char(':') +
           (bar ? QStringLiteral("Bar") : QStringLiteral("Unbar"));
}

std::optional<TTseSlot> TseSlotDerKlasse(int klasse, const TMwstSaetze& saetze) {
    switch (klasse) {
    case 0: return tsAllgemein;
    case 1: return tsErmaessigt;
    case 2:
    case 3: {
        const double satz = klasse == 2 ? saetze.MWST_C : saetze.MWST_D;
        if (GleicherSatz(satz, 10.7))
            return tsDurchschnitt107;
        if (GleicherSatz(satz, 5.5))
            return tsDurchschnitt55;
        if (GleicherSatz(satz, 0))
            return tsNull;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString TseOhnePlatz(double satz) {
    return QStringLiteral("Ein Betrag zum Steuersatz %1 % kann in der TSE nicht aufgezeichnet werden!").arg(QLocale(QLocale::German).toString(satz));
}

std::optional<QString> PruefeTseSaetze(const TMwstSaetze& saetze) {
    for (int klasse = 0; klasse < 4; ++klasse) {
        if (TseSlotDerKlasse(klasse, saetze))
            continue;
        // Classes 0 and 1 have a slot at any rate, so only 2 (C) or 3 (D) gets this far.
        const double satz = klasse == 2 ? saetze.MWST_C : saetze.MWST_D;
        return QStringLiteral("MwSt %1 (%2 %): ").arg(QLatin1Char(char('A' + klasse))).arg(QLocale(QLocale::German).toString(satz)) +
               TseOhnePlatz(satz) + QStringLiteral("\rDie Prozessdaten der TSE kennen nur die Durchschnittssätze 10,7 % und 5,5 % und 0 %.");
    }
    return std::nullopt;
}

QString TseBestellProzessdaten(const QList<TTseBestellzeile>& zeilen) {
    const QLocale c = QLocale::c();
    QStringList texte;
    for (const TTseBestellzeile& z : zeilen) {
        QString name = z.Name;
        name.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
        texte << FormatFloat(QStringLiteral("#.##;-#.##"), RoundToCents(z.Menge), c) + QStringLiteral(";\"") + name +
                     QStringLiteral("\";") + TseBetrag(z.Preis);
    }
    return texte.join(QLatin1Char('\r'));
}

QString TseZeitText(qint64 unixZeit) {
    // The input has whole seconds, so the milliseconds are constant: 0 gives
    // "1970-01-01T00:00:00.000Z".
    return QDateTime::fromSecsSinceEpoch(unixZeit, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".000Z");
}

QString TseQrText(const TTseQrDaten& d, const QString& prozesstyp) {
    QString key = d.PublicKey;
    key.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Fields are told apart by position alone, so an empty one still keeps its place between two
    // semicolons.
    const QStringList felder = {QStringLiteral("V0"),
                                d.ClientID,
                                prozesstyp.isEmpty() ? TseProzesstyp(ptKassenbeleg) : prozesstyp,
                                d.Prozessdaten,
                                QString::number(d.Transaktion),
                                QString::number(d.Signaturzaehler),
                                TseZeitText(d.Startzeit),
                                TseZeitText(d.Logzeit),
                                d.Algorithmus,
                                QStringLiteral("unixTime"),
                                d.Signatur,
                                key};
    return felder.join(QLatin1Char(';'));
}

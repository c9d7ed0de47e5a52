// Stand-in for the certified scale module of the retail till ("Waage"): a simulator, not a calibrated
// scale. The till starts it and then reads the key "ed_gewichtwaage_Value" of the exchange file "Waage.txt"
// beside it (section [Tfrm_barverkauf]): a weight in kilograms with "." as the decimal separator, or a
// negative status code of the scale protocol. The module opens no serial port; its switches say what the
// scale "answers":
//
//   Gewicht=0.512      the weight (kilograms, not negative); 1.000 when no switch is set
//   Status=-3          a status code instead of a weight (-1 to -6)
//   Rohwert=-0.250     a module that misbehaves: the text is written as it stands, whatever it is
//   Antwort=keine      the scale does not answer: the file is left as it is
//   Exitcode=N         the module ends with N (after writing what the other switches say)
//
// Exit codes besides the switch: 0 written (or no answer), 2 invalid switch, 3 the file cannot be written.

#include "steuerung.h"
#include "waage_datei.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const TSteuerung steuerung(QStringLiteral("Waage"), QStringLiteral("WAAGE"));
    bool ok = true;
    const int exitcode = steuerung.Ganzzahl(QStringLiteral("Exitcode"), 0, &ok);
    if (!ok)
        return Meldung(2, QStringLiteral("Exitcode ist keine Zahl"));

    QString wert;
    if (steuerung.Text(QStringLiteral("Antwort"), QString()) == QLatin1String("keine"))
        return exitcode;
    if (const auto roh = steuerung.Wert(QStringLiteral("Rohwert")); roh && !roh->isEmpty()) {
        wert = *roh;
    } else if (const auto status = steuerung.Wert(QStringLiteral("Status")); status && !status->isEmpty()) {
        const int code = status->toInt(&ok);
        if (!ok || code < -6 || code > -1)
            return Meldung(2, QStringLiteral("Status muss -1 bis -6 sein: ") + *status);
        wert = QString::number(code);
    } else {
        QString text = steuerung.Text(QStringLiteral("Gewicht"), QStringLiteral("1.000"));
        const double gewicht = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // A scale never reports a negative weight as a number: that is status -4.
        if (!ok || gewicht < 0)
            return Meldung(2, QStringLiteral("Gewicht muss eine Zahl ab 0 sein: ") + text);
        wert = QString::number(gewicht, 'f', 3);
    }

    if (!SchreibeWaageWert(QStringLiteral("ed_gewichtwaage_Value"), wert))
        return Meldung(3, QStringLiteral("Waage.txt nicht schreibbar"));
    return exitcode;
}

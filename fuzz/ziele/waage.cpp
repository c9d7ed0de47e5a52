#include "ziele/fuzzziele.h"

#include "core/paths.h"
#include "tills/rules/waage.h"
#include "tills/rules/waagedatei.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

void Schreibe(const QString& datei, const QByteArray& bytes) {
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// "Waage.txt" as the scale module and its checksum tool left it, read as the till reads it after each: the
// checksum, then the weight (after which the till writes the file back with the weight key 0), judged under
// both protocols. The file the till wrote back must hand the module the serial settings it read, unchanged.
TFuzzAusgang Antwort(const QByteArray& bytes) {
    const QString datei = ProgramPath(QStringLiteral("Waage.txt"));
    Schreibe(datei, bytes);
    TWaageDatei waage;
    waage.Dateiname = datei;
    const TWaageModul modul(waage, ProgramFolder());
    if (const auto summe = modul.ReadWaageChecksumme())
        FuzzMerkmal(1, double(*summe));
    const TWaageWerte vorher = waage.Lesen();
    const std::optional<double> gewicht = modul.ReadWaageGewicht();
    if (gewicht) {
        FuzzMerkmal(2, *gewicht);
        for (const int protokoll : {wpEcrPosnet, wpDollarSamsung})
            FuzzMerkmal(3 + protokoll, WaageStatusMeldung(protokoll, *gewicht).size());
    }
    TWaageWerte erwartet = vorher;
    erwartet.Gewicht = 0;
    erwartet.OhneGewicht = false;
    if (!(waage.Lesen() == erwartet)) {
        std::fprintf(stderr, "Waage.txt written back with other values than were read\n");
        std::abort();
    }
    TFuzzAusgang a;
    a.angenommen = true;
    return a;
}

}  // namespace

// Every file is read: what cannot be read takes its default with a line in the activity log.
const TFuzzZiel kFuzzWaage{"waage", Antwort, nullptr};

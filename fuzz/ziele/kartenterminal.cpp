#include "ziele/fuzzziele.h"

#include "core/paths.h"
#include "core/session.h"
#include "tills/rules/zvtbruecke.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

// The settings store as the card-terminal program left it (portable mode: "Einstellungen.ini" in the program
// folder), read back as the bridge reads it after the program ran: whether the exchange group is there, the
// program it would start and whether that may run, the result text and the card slip. Then the next request is
// written into the same store, after which the answers of this one must read empty: a till must never show
// the result or print the slip of a payment before.
TFuzzAusgang Ergebnis(const QByteArray& bytes) {
    // The store of portable mode, for this reading only: a test replaying inputs keeps its session.
    struct TPortabel {
        bool vorher = Session().CommandLineIniMode;
        TPortabel() { Session().CommandLineIniMode = true; }
        ~TPortabel() { Session().CommandLineIniMode = vorher; }
    } portabel;
    const QString datei = ProgramPath(QStringLiteral("Einstellungen.ini"));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
        // Qt keeps a store it has read and reads it again only when its size or time changed: every input
        // gets a time of its own, so none is read from what the input before left.
        static qint64 uhr = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
        uhr += 1000;
        f.setFileTime(QDateTime::fromMSecsSinceEpoch(uhr), QFileDevice::FileModificationTime);
    }
    TFuzzAusgang a;
    IsZvtInstalled();
    PruefeZvtStartProgramm(ReadZvtStartProgram());
    FuzzMerkmal(1, ReadZvtErgebnisText().size());
    FuzzMerkmal(2, ReadZvtDrucktext().size());
    if (!WriteZvtZahlung(1250, QStringLiteral("LAN"), QStringLiteral("192.168.0.20"), false, 1, 20007)) {
        a.meldung = QStringLiteral("Die Anfrage an das Zahlungsterminal konnte nicht gespeichert werden!");
        return a;
    }
    if (!ReadZvtErgebnisText().isEmpty() || !ReadZvtDrucktext().isEmpty()) {
        std::fprintf(stderr, "the answers of the request before are still in the store\n");
        std::abort();
    }
    a.angenommen = true;
    return a;
}

}  // namespace

// The store cannot take the next request: the payment is refused before anything reaches the terminal.
const TFuzzZiel kFuzzKartenterminal{"kartenterminal", Ergebnis,
                                    "^Die Anfrage an das Zahlungsterminal konnte nicht gespeichert werden!$"};

#include "tills/retail/rksvsonderbelegdialog.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/retail/rksvbild.h"

#include <QFileInfo>
#include <QLineEdit>

bool KassenIdSperren(QLineEdit* kassenId, const std::function<void()>& speichern) {
    return KassenIdSperren(kassenId->text(), kassenId->isEnabled(), [kassenId](bool frei) { kassenId->setEnabled(frei); }, speichern);
}

void SonderbelegErstellt(const TSonderbeleg& beleg, const QString& jws, int faktor, const std::function<void()>& steuerberater) {
    switch (beleg.Art) {
    case sbStart:
        SchreibeRksvQrBild(jws, StartbelegBild(), faktor);
        if (AskYesNo(QStringLiteral("Startbeleg wurde erstellt!\r\rFür die Registrierung braucht der Steuerberater die Kassen ID, die "
                                    "Seriennummer und den AES-Schlüssel.\rDiese jetzt in Dateien für den Steuerberater schreiben?")) &&
            steuerberater)
            steuerberater();
        break;
    case sbJahr: {
        const QString bild = JahresbelegBild(Now());
        SchreibeRksvQrBild(jws, bild, faktor);
        ShowMessage(QStringLiteral("Jahresbeleg wurde erstellt!\r\rIm Ordner ") + ProgramFolder() + QStringLiteral("Sicherungen/\r") +
                    QStringLiteral("finden Sie die Datei ") + QFileInfo(bild).fileName() + QStringLiteral("\r") +
                    QStringLiteral("Diese einfach dem Steuerberater mailen."));
        break;
    }
    default: ShowMessage(beleg.Name + QStringLiteral(" wurde erstellt.")); break;
    }
}

void SteuerberaterDateienSchreiben(const TSteuerberaterDaten& daten) {
    if (daten.AesSchluessel.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Die Karte wurde noch nicht gelesen: es gibt noch keinen AES-Schlüssel der Kasse!"));
        return;
    }
    QString ordner = SteuerberaterOrdner();
    if (!InputQuery(QStringLiteral("Dateien für Steuerberater"), QStringLiteral("In diesen Ordner schreiben:"), ordner))
        return;
    TSteuerberaterDaten d = daten;
    if (d.Startbeleg.isEmpty() && QFileInfo::exists(StartbelegBild()))
        d.Startbeleg = StartbelegBild();
    try {
        SchreibeSteuerberaterDateien(ordner, d);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return;
    }
    WriteProtokoll(ProtokollText(QStringLiteral("Dateien für Steuerberater geschrieben: ") + ordner.trimmed()));
    ShowMessage(kSteuerberaterHinweis.arg(ordner.trimmed()));
}

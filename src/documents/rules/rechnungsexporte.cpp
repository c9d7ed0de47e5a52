/*
 * Keeps the one set of export functions that gets registered and that callers read back, empty
 * until then. It also settles which folder invoice PDFs go to and words the message shown when
 * that folder cannot be used.
 */
#include "documents/rules/rechnungsexporte.h"

#include "core/paths.h"
#include "core/rules/checks.h"

#include <QDir>

namespace {

TRechnungsexporte& Exporte() {
    static TRechnungsexporte e;
    return e;
}

} // namespace

void RegisterRechnungsexporte(TRechnungsexporte exporte) { Exporte() = std::move(exporte); }
const TRechnungsexporte& Rechnungsexporte() { return Exporte(); }

QString RechnungsablageOrdner(const QString& einstellung) {
    const QString ordner = StripQuotes(einstellung.trimmed()).trimmed();
    // The proposed folder steps in when trimming and unquoting leave nothing, so a setting of mere
    // spaces counts as empty.
    return ordner.isEmpty() ? ProgramFolder() + kRechnungsablageVorschlag : ordner;
}

QString PdfAblageFehltText(const QString& ordner) {
    const QString wo = QStringLiteral("Die PDF-Ablage wird in der Belegerfassung auf der Seite Rechnung unter \"Einstellungen\" "
                                      "bei \"PDF-Ablage\" festgelegt.");
    if (ordner.trimmed().isEmpty())
        return QStringLiteral("Pfad für PDF-Ablage existiert nicht!\r\rEs ist keine PDF-Ablage eingestellt. ") + wo;
    return QStringLiteral("Pfad für PDF-Ablage existiert nicht!\r\rDer Ordner \"%1\" kann nicht angelegt werden. ")
               .arg(QDir::toNativeSeparators(ordner)) +
           wo;
}

/*
 * Settles which printer, paper and bin a document can really use, and prints a customer's address
 * label with that result. PruefeDruckerwahl compares a choice with a catalogue of what is
 * available; the catalogue is a set of functions, so the check itself does not depend on the print
 * system. PrintAdressetikette joins the parts: stored or given settings, check against the system
 * catalogue, notes to the log, then the report.
 */
#include "core/report/druckerwahl.h"

#include "core/data/protokoll.h"
#include "core/report/report.h"
#include "core/report/rp_adressetiketten.h"
#include "core/settingsstore.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <QSettings>

namespace {
// The settings form's section in the settings store, where its label printer choosers are kept.
const QString kEinstellungenSektion = QStringLiteral("Tfrm_einstellungen");

// Empty, blank and "Default" in any case mean the same here, so the checks below skip the lookup
// for all three.
bool IstStandard(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() || n.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
}

bool EnthaeltOhneGross(const QStringList& liste, const QString& name) {
    for (const QString& s : liste)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

QString DruckerFehltText(const QString& drucker) {
    if (ReportDruckerVorhanden(drucker))
        return {};
    const QString wer = IstStandard(drucker) ? QStringLiteral("Es ist kein Standarddrucker eingerichtet.")
                                             : QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(drucker.trimmed());
    // arg() applies to this literal only, not to the text in front of it, so a printer name that
    // happens to contain "%1" is left alone.
    return wer + QStringLiteral("\rDer Beleg wurde nicht gespeichert. Wählen Sie als Drucker \"%1\" oder versenden Sie "
                                "den Beleg per E-Mail.\r")
                     .arg(kPdfDateiDrucker) +
           kDruckerEinrichten;
}

QString DruckerVorschlag(const QString& gewaehlt) {
    // An unusable choice still stands while the system has some printer; only with none at all
    // does the PDF target replace it.
    if (ReportDruckerVorhanden(gewaehlt) || !QPrinterInfo::availablePrinterNames().isEmpty())
        return gewaehlt;
    return kPdfDateiDrucker;
}

TDruckerKatalog TDruckerKatalog::System() {
    TDruckerKatalog k;
    // The functions query the system at each call and capture nothing, so the catalogue can be
    // copied freely and holds no stale lists.
    k.Drucker = [] { return ReportPrinterNames(); };
    k.Papiere = [](const QString& drucker) {
        // Names as the choosers show them and the short keys ("A4", "Letter"), as the engine takes both.
        const QPrinterInfo info = IstStandard(drucker) ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(drucker);
        QStringList out;
        for (const QPageSize& s : info.supportedPageSizes())
            out << s.name() << s.key();
        return out;
    };
    k.Zufuhren = [](const QString& drucker) { return ReportBinNames(drucker); };
    return k;
}

TDruckerwahl PruefeDruckerwahl(const TDruckerwahl& wahl, const TDruckerKatalog& katalog, QStringList* hinweise) {
    TDruckerwahl out = wahl;
    auto hinweis = [hinweise](const QString& text) {
        if (hinweise)
            *hinweise << text;
    };
    // The printer comes first because paper and bin are looked up at out.Drucker, after any
    // replacement: if the chosen printer is gone, its paper "A5" must exist at the default printer
    // to be kept. Printer and bin names must match exactly, paper names in any case.
    if (!IstStandard(out.Drucker) && !katalog.Drucker().contains(out.Drucker)) {
        hinweis(QStringLiteral("Drucker \"%1\" nicht gefunden: der Standarddrucker wird verwendet.").arg(out.Drucker));
        out.Drucker = QStringLiteral("Default");
    }
    const QString papier = out.Papier.trimmed();
    if (!IstStandard(papier) && papier.compare(QLatin1String("Custom"), Qt::CaseInsensitive) != 0 &&
        !EnthaeltOhneGross(katalog.Papiere(out.Drucker), papier)) {
        hinweis(QStringLiteral("Papier \"%1\" am Drucker \"%2\" nicht gefunden: das Papier der Vorlage wird verwendet.")
                    .arg(out.Papier, out.Drucker));
        out.Papier = QStringLiteral("Default");
    }
    if (!IstStandard(out.Zufuhr) && !katalog.Zufuhren(out.Drucker).contains(out.Zufuhr)) {
        hinweis(QStringLiteral("Papierzufuhr \"%1\" am Drucker \"%2\" nicht gefunden: die Standardzufuhr wird verwendet.")
                    .arg(out.Zufuhr, out.Drucker));
        out.Zufuhr = QStringLiteral("Default");
    }
    return out;
}

TEtikettendrucker GespeicherterEtikettendrucker() {
    TEtikettendrucker d;
    const auto store = OpenProgramSettings();
    store->beginGroup(kEinstellungenSektion);
    // The initial values of the struct serve as fallback for keys that were never stored.
    d.Drucker = store->value(QStringLiteral("cb_drucker_ett.currentText"), d.Drucker).toString();
    d.Papier = store->value(QStringLiteral("cb_papier_ett.currentText"), d.Papier).toString();
    d.Zufuhr = store->value(QStringLiteral("cb_zufuhr_ett.currentText"), d.Zufuhr).toString();
    return d;
}

bool PrintAdressetikette(int firma, int kunde, const TEtikettendrucker& drucker, const QSqlDatabase& db) {
    Trp_adressetiketten etikett;
    // Leaves before the template is loaded, so an unknown customer costs no printer query and no
    // log entry.
    if (!etikett.OpenKunde(db, firma, kunde))
        return false;
    etikett.LoadTemplate();
    TReport& r = etikett.rp_adressetiketten;
    QStringList hinweise;
    const TDruckerwahl wahl = PruefeDruckerwahl({drucker.Drucker, drucker.Papier, drucker.Zufuhr}, TDruckerKatalog::System(), &hinweise);
    // Logged before printing, so the replacements are on record even if Print throws.
    for (const QString& h : hinweise)
        WriteProtokoll(ProtokollText(h));
    r.PrinterName = wahl.Drucker;
    r.PaperName = wahl.Papier;
    r.BinName = wahl.Zufuhr;
    r.Copies = 1;
    r.DeviceType = TReportDevice::Printer;
    r.Print();
    return true;
}

#include "masterdata/adressetikette.h"

#include "core/report/rp_adressetiketten.h"
#include "core/settingsstore.h"

#include <QSettings>

bool PrintAdressetikette(int firma, int kunde, const QSqlDatabase& db, const std::function<void(TReport&)>& ausgabe) {
    Trp_adressetiketten etikette;
    if (!etikette.OpenKunde(db, firma, kunde))
        return false;
    etikette.LoadTemplate();
    TReport& rp = etikette.rp_adressetiketten;
    // The settings form keeps the label printer with its other stored controls.
    auto store = OpenProgramSettings();
    store->beginGroup(QStringLiteral("Tfrm_einstellungen"));
    rp.PrinterName = store->value(QStringLiteral("cb_drucker_ett.currentText"), QStringLiteral("Default")).toString();
    rp.PaperName = store->value(QStringLiteral("cb_papier_ett.currentText"), QStringLiteral("Custom")).toString();
    rp.BinName = store->value(QStringLiteral("cb_zufuhr_ett.currentText"), QStringLiteral("Default")).toString();
    store->endGroup();
    rp.Copies = 1;
    rp.DeviceType = TReportDevice::Printer;
    if (ausgabe)
        ausgabe(rp);
    rp.Print();
    return true;
}

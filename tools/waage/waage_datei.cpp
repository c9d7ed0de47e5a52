/*
 * Sets one key of the INI file through a short-lived QSettings.
 */
#include "waage_datei.h"

#include "steuerung.h"

#include <QDir>
#include <QSettings>

bool SchreibeWaageWert(const QString& schluessel, const QString& wert) {
    QSettings datei(QDir(TSteuerung::Ordner()).filePath(QStringLiteral("Waage.txt")), QSettings::IniFormat);
    datei.setValue(QStringLiteral("Tfrm_barverkauf/") + schluessel, wert);
    // setValue only buffers, so without this status() would miss a failed write.
    datei.sync();
    return datei.status() == QSettings::NoError;
}

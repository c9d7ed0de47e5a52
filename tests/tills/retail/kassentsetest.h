#pragma once

#include "core/secrets.h"
#include "core/settingsstore.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/tsetest.h"

#include <QSettings>

// A till whose next opening starts the software TSE: the library in the program folder, a TSE set up in its
// folder "tse", KassenSichV on with that mount path and the admin PIN in the secret store. The TSE folder.
inline QString KasseMitSoftwareTse(const QString& programmordner) {
    TseBibliothekBereitstellen();
    const QString ordner = QDir(programmordner).filePath(QStringLiteral("tse"));
    TseEinrichten(ordner);
    auto s = OpenProgramSettings();
    s->setValue(kKassenSektion + QStringLiteral("/sw_kassensichv.checked"), true);
    s->setValue(kKassenSektion + QStringLiteral("/ed_laufwerk.text"), ordner);
    s->sync();
    WriteSecret(QStringLiteral("Barverkauf/TsePin"), QString::fromLatin1(kTestTsePin));
    return ordner;
}

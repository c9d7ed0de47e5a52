#include "core/settingsstore.h"

#include "core/paths.h"
#include "core/session.h"

#include <QSettings>

std::unique_ptr<QSettings> OpenSettingsStore(bool useRegistry, const QString& iniFileName) {
    if (!useRegistry && !iniFileName.isEmpty())
        return std::make_unique<QSettings>(iniFileName, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RudadaVidezad"),
                                       QStringLiteral("RudadaVidezad"));
}

std::unique_ptr<QSettings> OpenProgramSettings() {
    const bool portable = Session().CommandLineIniMode;
    return OpenSettingsStore(!portable, portable ? ProgramPath(QStringLiteral("Einstellungen.ini")) : QString());
}

bool IsPortableModeArgument(const QStringList& arguments) {
    if (arguments.size() < 2)
        return false;
    const QString& first = arguments.at(1);
    return first == QLatin1String("TRUE") || first == QLatin1String("True") || first == QLatin1String("true");
}

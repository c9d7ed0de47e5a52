#include "core/settingsstore.h"

#include "core/paths.h"
#include "core/session.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
std::unique_ptr<QSettings> NativeStore() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RudadaVidezad"),
                                       QStringLiteral("RudadaVidezad"));
}
} // namespace

std::unique_ptr<QSettings> OpenSettingsStore(bool useRegistry, const QString& iniFileName) {
    auto store = !useRegistry && !iniFileName.isEmpty() ? std::make_unique<QSettings>(iniFileName, QSettings::IniFormat) : NativeStore();
    // The settings name servers, users and folders of the shop: the file is made readable by its owner
    // only, and every later save keeps those rights.
    const QString file = store->fileName();
    if (!file.isEmpty() && !QFileInfo::exists(file) && QDir().mkpath(QFileInfo(file).absolutePath()))
        CreatePrivateFile(file);
    return store;
}

std::unique_ptr<QSettings> OpenProgramSettings() {
    const bool portable = Session().CommandLineIniMode;
    return OpenSettingsStore(!portable, portable ? ProgramPath(QStringLiteral("Einstellungen.ini")) : QString());
}

QString NativeSettingsFile() { return NativeStore()->fileName(); }

bool IsPortableModeArgument(const QStringList& arguments) {
    if (arguments.size() < 2)
        return false;
    const QString& first = arguments.at(1);
    return first == QLatin1String("TRUE") || first == QLatin1String("True") || first == QLatin1String("true");
}

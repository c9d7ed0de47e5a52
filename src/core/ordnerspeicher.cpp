#include "core/ordnerspeicher.h"

#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QUuid>

QString FolderSettingsFile() {
    return ProgramPath(Session().CommandLineIniMode ? QStringLiteral("Einstellungen.ini") : QStringLiteral("Datenbank.ini"));
}

std::unique_ptr<QSettings> OpenFolderSettings() { return OpenSettingsStore(false, FolderSettingsFile()); }

QString ProgramFolderId() {
    const QString key = QStringLiteral("Programm/Kennung");
    auto store = OpenFolderSettings();
    QString id = store->value(key).toString().trimmed();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::Id128);
        store->setValue(key, id);
        store->sync();
    }
    return id;
}

namespace {
QString OrdnerSchluessel(const char* name) {
    const QString key = QStringLiteral("Datenbank/") + ProgramFolderId() + QLatin1Char('/') + QLatin1String(name);
    RegisterSecretKey(key);
    return key;
}
} // namespace

QString ServerPasswortKey() { return OrdnerSchluessel("ServerPasswort"); }
QString VerbindungsPasswortKey() { return OrdnerSchluessel("VerbindungPasswort"); }

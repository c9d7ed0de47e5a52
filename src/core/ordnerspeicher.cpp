#include "core/ordnerspeicher.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QUuid>

namespace {
const QString kKennung = QStringLiteral("Programm/Kennung");
} // namespace

QString FolderSettingsFile() {
    return ProgramPath(Session().CommandLineIniMode ? QStringLiteral("Einstellungen.ini") : QStringLiteral("Datenbank.ini"));
}

std::unique_ptr<QSettings> OpenFolderSettings() { return OpenSettingsStore(false, FolderSettingsFile()); }

QString FolderSettingsCopyFile() { return LetzteGuteKopie(FolderSettingsFile()); }

QString FolderIdIn(const QString& datei) {
    const TEinstellungsdatei stand = PruefeEinstellungsdatei(datei);
    if (stand != TEinstellungsdatei::Ganz && stand != TEinstellungsdatei::OhneSiegel)
        return {};
    return OpenSettingsStore(false, datei)->value(kKennung).toString().trimmed();
}

QString ProgramFolderId() {
    auto store = OpenFolderSettings();
    QString id = store->value(kKennung).toString().trimmed();
    if (!id.isEmpty())
        return id;
    const QString datei = FolderSettingsFile();
    if (store->status() != QSettings::NoError || !DarfEinstellungsdateiSchreiben(datei))
        throw ETestException(QStringLiteral("Die Einstellungsdatei des Programmordners kann nicht gelesen werden:\r") + datei);
    // The secrets of the folder are stored under the id its settings had: a file that lost it takes it back
    // from the last good copy.
    id = FolderIdIn(FolderSettingsCopyFile());
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::Id128);
    store->setValue(kKennung, id);
    store->sync();
    if (store->status() != QSettings::NoError || FolderIdIn(datei) != id)
        throw ETestException(QStringLiteral("Die Kennung des Programmordners kann nicht gespeichert werden:\r") + datei);
    SichereOrdnerEinstellungen();
    return id;
}

bool SichereOrdnerEinstellungen() {
    const QString datei = FolderSettingsFile();
    const QString kopie = FolderSettingsCopyFile();
    QByteArray text;
    switch (PruefeEinstellungsdatei(datei, &text)) {
    case TEinstellungsdatei::Ganz:
        break;
    case TEinstellungsdatei::OhneSiegel:
        // An older version's file: sealed now, so that a later cut is told from it.
        if (PruefeEinstellungsdatei(kopie) == TEinstellungsdatei::Ganz || !SchreibeEinstellungsdatei(datei, Versiegelt(text)))
            return false;
        break;
    default:
        return false;
    }
    const QString bisher = FolderIdIn(kopie);
    if (!bisher.isEmpty() && FolderIdIn(datei) != bisher)
        return false;
    const QByteArray versiegelt = Versiegelt(text);
    QByteArray alt;
    if (PruefeEinstellungsdatei(kopie, &alt) == TEinstellungsdatei::Ganz && Versiegelt(alt) == versiegelt)
        return true;
    return SchreibeEinstellungsdatei(kopie, versiegelt);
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

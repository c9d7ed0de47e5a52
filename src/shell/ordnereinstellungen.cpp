#include "shell/ordnereinstellungen.h"

#include "core/data/dm_datenbank.h"
#include "core/ordnerspeicher.h"
#include "core/paths.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const QString kFormular = QStringLiteral("Tfrm_einstellungen/");
const QString kErsterStart = QStringLiteral("Programm/ErsterStart");
} // namespace

const QStringList& OrdnerEinstellungen() {
    static const QStringList werte = [] {
        QStringList l;
        for (const char* c : {"sw_client_server.checked", "rg_servertyp.itemIndex", "rg_sqlserverauthentifizierung.itemIndex",
                              "ed_servername.text", "ed_port.text", "ed_benutzer.text", "ed_connection.text",
                              "ed_netzlaufwerkordner.text", "rg_mehrbenutzer_access.itemIndex"})
            l << QString::fromLatin1(c);
        for (int n = 1; n <= 10; ++n)
            l << QStringLiteral("ed_menue%1.text").arg(n) << QStringLiteral("ed_datenbank%1.text").arg(n);
        return l;
    }();
    return werte;
}

bool UebernimmAlteOrdnerEinstellungen() {
    if (Session().CommandLineIniMode || QFileInfo::exists(FolderSettingsFile()))
        return false;
    auto benutzer = OpenProgramSettings();
    QStringList schluessel;
    for (const QString& wert : OrdnerEinstellungen())
        if (benutzer->contains(kFormular + wert))
            schluessel << kFormular + wert;
    if (benutzer->contains(kErsterStart))
        schluessel << kErsterStart;
    if (schluessel.isEmpty())
        return false;
    // Only a folder the older version worked in: its database, or the scratch file every connection keeps.
    QString name = benutzer->value(kFormular + QStringLiteral("ed_datenbank1.text")).toString().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("RudadaVidezad");
    if (!QFileInfo::exists(ProgramPath(name + QStringLiteral(".db"))) && !QFileInfo::exists(ProgramPath(kLocalDbFile)))
        return false;
    {
        auto ordner = OpenFolderSettings();
        for (const QString& k : schluessel)
            ordner->setValue(k, benutzer->value(k));
        ordner->sync();
        if (ordner->status() != QSettings::NoError)
            return false;
    }
    for (const QString& k : schluessel)
        benutzer->remove(k);
    benutzer->sync();
    for (const auto& [alt, neu] : {std::pair{kServerPasswortKey, ServerPasswortKey()},
                                   std::pair{kVerbindungsPasswortKey, VerbindungsPasswortKey()}}) {
        const QString wert = ReadSecret(alt);
        if (!wert.isEmpty() && WriteSecret(neu, wert))
            DeleteSecret(alt);
    }
    return true;
}

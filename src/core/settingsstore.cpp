#include "core/settingsstore.h"

#include "core/paths.h"
#include "core/session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>

namespace {
std::unique_ptr<QSettings> NativeStore() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RudadaVidezad"),
                                       QStringLiteral("RudadaVidezad"));
}

const QByteArray kSiegel = QByteArrayLiteral("; Pruefsumme ");

QByteArray Pruefsumme(const QByteArray& daten) { return QCryptographicHash::hash(daten, QCryptographicHash::Sha256).toHex(); }

// Splits a file's bytes into its text and its seal: Ganz, OhneSiegel or Beschaedigt (Leer for blanks only).
TEinstellungsdatei Siegel(const QByteArray& daten, QByteArray* text) {
    if (daten.trimmed().isEmpty()) {
        if (text)
            *text = QByteArray();
        return TEinstellungsdatei::Leer;
    }
    qsizetype ende = daten.size();
    if (daten.endsWith('\n'))
        --ende;
    const qsizetype anfang = daten.lastIndexOf('\n', ende - 1) + 1;
    const QByteArray zeile = daten.mid(anfang, ende - anfang);
    if (!zeile.startsWith(kSiegel)) {
        if (text)
            *text = daten;
        return TEinstellungsdatei::OhneSiegel;
    }
    const QByteArray inhalt = daten.left(anfang);
    if (text)
        *text = inhalt;
    return zeile.mid(kSiegel.size()).trimmed() == Pruefsumme(inhalt) ? TEinstellungsdatei::Ganz
                                                                   : TEinstellungsdatei::Beschaedigt;
}

QMutex& SperrenMutex() {
    static QMutex m;
    return m;
}
QSet<QString>& Gesperrt() {
    static QSet<QString> dateien;
    return dateien;
}
QString Schluessel(const QString& datei) { return QFileInfo(datei).absoluteFilePath(); }

// The ini text of a map as the toolkit's own ini format writes it, so that every reader of ini files (and an
// older version of the program) reads the same values: written through a scratch file of the toolkit.
bool IniText(const QSettings::SettingsMap& map, QByteArray& ini) {
    QTemporaryFile t;
    if (!t.open())
        return false;
    t.close();
    {
        QSettings s(t.fileName(), QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    QFile f(t.fileName());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ini = f.readAll();
    QFile::remove(t.fileName() + QStringLiteral(".lock"));
    return true;
}

bool LiesVersiegelt(QIODevice& device, QSettings::SettingsMap& map) {
    QByteArray text;
    if (Siegel(device.readAll(), &text) == TEinstellungsdatei::Beschaedigt)
        return false;  // nothing of a damaged file is taken for a setting
    QTemporaryFile t;
    if (!t.open() || t.write(text) != text.size())
        return false;
    t.close();
    QSettings s(t.fileName(), QSettings::IniFormat);
    for (const QString& key : s.allKeys())
        map.insert(key, s.value(key));
    const bool ok = s.status() == QSettings::NoError;
    QFile::remove(t.fileName() + QStringLiteral(".lock"));
    return ok;
}

bool SchreibeVersiegelt(QIODevice& device, const QSettings::SettingsMap& map) {
    auto* datei = qobject_cast<QFileDevice*>(&device);
    if (datei && !DarfEinstellungsdateiSchreiben(datei->fileName()))
        return false;
    QByteArray ini;
    if (!IniText(map, ini))
        return false;
    if (datei)
        datei->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray daten = Versiegelt(ini);
    return device.write(daten) == daten.size();
}

QSettings::Format VersiegeltesFormat() {
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), LiesVersiegelt, SchreibeVersiegelt);
    return format;
}
} // namespace

std::unique_ptr<QSettings> OpenSettingsStore(bool useRegistry, const QString& iniFileName) {
    if (!useRegistry && !iniFileName.isEmpty()) {
        // The folder of a portable program may not exist yet when the first form stores its place.
        QDir().mkpath(QFileInfo(iniFileName).absolutePath());
        auto store = std::make_unique<QSettings>(iniFileName, VersiegeltesFormat());
        store->setAtomicSyncRequired(true);
        return store;
    }
    auto store = NativeStore();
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

TEinstellungsdatei PruefeEinstellungsdatei(const QString& datei, QByteArray* inhalt) {
    if (inhalt)
        inhalt->clear();
    const QFileInfo info(datei);
    if (!info.exists() && !info.isSymLink())
        return TEinstellungsdatei::Fehlt;
    // The owner's read right counts, not whether this process could read anyway (an administrator can).
    if (!info.isFile() || !(info.permissions() & QFileDevice::ReadOwner))
        return TEinstellungsdatei::Unlesbar;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return TEinstellungsdatei::Unlesbar;
    const QByteArray daten = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return TEinstellungsdatei::Unlesbar;
    return Siegel(daten, inhalt);
}

QByteArray Versiegelt(const QByteArray& ini) {
    QByteArray text = ini;
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    return text + kSiegel + Pruefsumme(text) + '\n';
}

bool SchreibeEinstellungsdatei(const QString& datei, const QByteArray& inhalt) {
    if (!QDir().mkpath(QFileInfo(datei).absolutePath()))
        return false;
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(inhalt) != inhalt.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QString LetzteGuteKopie(const QString& datei) { return datei + QStringLiteral(".sicherung"); }

bool DarfEinstellungsdateiSchreiben(const QString& datei) {
    {
        const QMutexLocker lock(&SperrenMutex());
        if (Gesperrt().contains(Schluessel(datei)))
            return false;
    }
    switch (PruefeEinstellungsdatei(datei)) {
    case TEinstellungsdatei::Fehlt:
    case TEinstellungsdatei::Ganz:
        return true;
    case TEinstellungsdatei::Leer:
    case TEinstellungsdatei::OhneSiegel:
        // an older version's file, or a new one; not one whose folder had sealed settings before
        return PruefeEinstellungsdatei(LetzteGuteKopie(datei)) != TEinstellungsdatei::Ganz;
    case TEinstellungsdatei::Beschaedigt:
    case TEinstellungsdatei::Unlesbar:
        break;
    }
    return false;
}

void SperreEinstellungsdatei(const QString& datei, bool gesperrt) {
    const QMutexLocker lock(&SperrenMutex());
    if (gesperrt)
        Gesperrt().insert(Schluessel(datei));
    else
        Gesperrt().remove(Schluessel(datei));
}

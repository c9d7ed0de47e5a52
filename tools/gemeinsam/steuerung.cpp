/*
 * Looks up the switches of a simulated device and offers two helpers for writing files and
 * reporting errors. The constructor fixes the variable prefix and opens the control file if there
 * is one; Text and Ganzzahl both go through Wert, which asks the environment before that file, and
 * fall back to the caller's default.
 */
#include "steuerung.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

TSteuerung::TSteuerung(const QString& programmName, const QString& praefix)
    : m_praefix(QStringLiteral("RV_") + praefix + QLatin1Char('_')),
      m_datei(QDir(Ordner()).filePath(programmName + QStringLiteral("_Steuerung.ini"))) {
    if (QFileInfo(m_datei).isFile())
        m_ini = std::make_unique<QSettings>(m_datei, QSettings::IniFormat);
}

TSteuerung::~TSteuerung() = default;

QString TSteuerung::Ordner() {
    // The folder of the path the program was started by, not of the file a link points to: a stand-in linked
    // into a program folder works on that folder's files.
    const QString aufruf = QCoreApplication::arguments().value(0);
    if (aufruf.contains(QLatin1Char('/')))
        return QFileInfo(aufruf).absolutePath();
    return QCoreApplication::applicationDirPath();
}

std::optional<QString> TSteuerung::Wert(const QString& schluessel) const {
    // Prefix "ZVT" and key "Ergebnis" give RV_ZVT_ERGEBNIS.
    const QByteArray name = (m_praefix + schluessel.toUpper()).toLocal8Bit();
    // A variable that is set but empty still hides the key in the control file, so Text and
    // Ganzzahl then return their default.
    if (qEnvironmentVariableIsSet(name.constData()))
        return qEnvironmentVariable(name.constData()).trimmed();
    if (m_ini && m_ini->contains(schluessel))
        return m_ini->value(schluessel).toString().trimmed();
    return std::nullopt;
}

QString TSteuerung::Text(const QString& schluessel, const QString& vorgabe) const {
    const auto wert = Wert(schluessel);
    return wert && !wert->isEmpty() ? *wert : vorgabe;
}

int TSteuerung::Ganzzahl(const QString& schluessel, int vorgabe, bool* ok) const {
    if (ok)
        *ok = true;
    const auto wert = Wert(schluessel);
    // A missing or empty switch is no error: `ok` stays true.
    if (!wert || wert->isEmpty())
        return vorgabe;
    bool gelesen = false;
    const int zahl = wert->toInt(&gelesen);
    if (!gelesen && ok)
        *ok = false;
    return gelesen ? zahl : vorgabe;
}

QString TSteuerung::Datei() const { return m_datei; }

bool SchreibeDateiAtomar(const QString& pfad, const QByteArray& inhalt, bool privat) {
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return false;
    // Permissions are set before any content is written, so private data never sits in a file with
    // wider access.
    if (privat && !datei.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        datei.cancelWriting();
        return false;
    }
    if (datei.write(inhalt) != inhalt.size()) {
        datei.cancelWriting();
        return false;
    }
    // The target is replaced only here; after the early exits an existing file keeps its old
    // content.
    return datei.commit();
}

int Meldung(int code, const QString& text) {
    QTextStream(stderr) << QFileInfo(QCoreApplication::applicationFilePath()).fileName() << ": " << text
                        << Qt::endl;
    return code;
}

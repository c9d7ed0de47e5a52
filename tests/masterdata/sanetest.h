#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// SANE as a test sets it up: SANE_CONFIG_DIR points at a folder of its own whose dll.conf names only
// `backends` (the "test" backend of sane-backends gives pictures without a device) and whose test.conf holds
// `test` (options of that backend, one "name value" a line). The old value comes back at the end.
class SaneKonfiguration {
public:
    explicit SaneKonfiguration(const QByteArray& backends, const QByteArray& test = QByteArray()) {
        m_vorher = qgetenv("SANE_CONFIG_DIR");
        m_hatteVorher = qEnvironmentVariableIsSet("SANE_CONFIG_DIR");
        Schreibe(QStringLiteral("dll.conf"), backends + '\n');
        Schreibe(QStringLiteral("test.conf"), "number_of_devices 2\nresolution 50\ntest-picture \"Color pattern\"\n" + test + '\n');
        qputenv("SANE_CONFIG_DIR", m_dir.path().toLocal8Bit());
    }
    ~SaneKonfiguration() {
        if (m_hatteVorher)
            qputenv("SANE_CONFIG_DIR", m_vorher);
        else
            qunsetenv("SANE_CONFIG_DIR");
    }
    QString Pfad() const { return m_dir.path(); }

private:
    void Schreibe(const QString& name, const QByteArray& inhalt) {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(inhalt);
    }
    QTemporaryDir m_dir;
    QByteArray m_vorher;
    bool m_hatteVorher = false;
};

#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// SANE as a test sets it up: its dll.conf names only `backends` (the "test" backend of sane-backends gives
// pictures without a device) and its test.conf holds `test` (options of that backend, one "name value" a
// line). SANE reads SANE_CONFIG_DIR once per process and the files at every start, so all tests share one
// folder and each rewrites the files; at the end no backend is left configured.
class SaneKonfiguration {
public:
    explicit SaneKonfiguration(const QByteArray& backends, const QByteArray& test = QByteArray()) {
        Schreibe(QStringLiteral("dll.conf"), backends + '\n');
        Schreibe(QStringLiteral("test.conf"), "number_of_devices 2\nresolution 50\ntest-picture \"Color pattern\"\n" + test + '\n');
    }
    ~SaneKonfiguration() { Schreibe(QStringLiteral("dll.conf"), QByteArray()); }

private:
    static QTemporaryDir& Ordner() {
        static QTemporaryDir dir;
        static const bool gesetzt = [] {
            qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
            return true;
        }();
        Q_UNUSED(gesetzt);
        return dir;
    }
    static void Schreibe(const QString& name, const QByteArray& inhalt) {
        QFile f(Ordner().filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(inhalt);
    }
};

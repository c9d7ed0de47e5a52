#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the tests of the stand-ins share: a folder that stands for the program folder with copies of the
// tools in it, a runner for outside programs (OpenSSL, tar, zbarimg) and a few conversions.

// The built tool `name` (file name in the build folder, as CMake gives it to the test).
QString WerkzeugDatei(const QString& name);

class TWerkzeugOrdner {
public:
    // Copies the named tools into a fresh folder.
    explicit TWerkzeugOrdner(const QStringList& werkzeuge = {});
    QString Pfad() const { return m_dir.path(); }
    QString Datei(const QString& name) const;
    bool Schreiben(const QString& name, const QByteArray& inhalt) const;
    QByteArray Lesen(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

struct TLauf {
    int code = -1;
    QByteArray ausgabe, fehler;
};

// Runs `programm` (searched in PATH when it has no folder) and waits for it; exit code -1 when it could not
// be started or crashed.
TLauf Starten(const QString& programm, const QStringList& argumente, const QByteArray& eingabe = {},
              const QMap<QString, QString>& umgebung = {});
bool ProgrammDa(const QString& name);

// The environment of this process plus `werte`.
QProcessEnvironment Umgebung(const QMap<QString, QString>& werte);

// The first line of a text file without its line end, as the till reads an answer file.
QString ErsteZeile(const QString& datei);

// ECDSA signature R || S (two halves of equal length) as DER, the form "openssl dgst -verify" reads.
QByteArray RsAlsDer(const QByteArray& rs);
QByteArray Hex(const QByteArray& bytes);

// Checks the signature R || S over `daten` with the openssl command line ("openssl dgst <hash> -verify"),
// against the public key of the certificate `zertifikatDer`; the files go into `ordner`.
bool OpenSslPrueftSignatur(const QString& ordner, const QByteArray& zertifikatDer, const QByteArray& daten,
                           const QByteArray& rs, const QString& hash);

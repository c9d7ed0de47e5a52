/*
 * Builds a throwaway certificate chain by running the openssl command line three times in one
 * directory. The extension file is written first, then come the self-signed CA, the server's key
 * and request, and the signing of that request. The steps hand results on only as files with fixed
 * relative names, so their order matters and each run needs the same working directory.
 */
#include "support/testzertifikat.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

bool Openssl(const QStringList& argumente, const QString& ordner, QString& fehler) {
    QProcess p;
    p.setWorkingDirectory(ordner);
    p.start(QStringLiteral("openssl"), argumente);
    // A program that could not be started also ends up here, since waitForFinished then returns
    // false; the message then has no error output after the colon. Otherwise the wait ends after
    // 60 seconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        fehler = QStringLiteral("openssl %1: %2").arg(argumente.value(0), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

}  // namespace

bool ErzeugeTestZertifikate(const QString& o, QString& fehler, const QString& namen) {
    QFile ext(o + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        fehler = QStringLiteral("server.ext: ") + ext.errorString();
        return false;
    }
    ext.write("subjectAltName=" + (namen.isEmpty() ? QByteArray("IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost") : namen.toUtf8()) +
              "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the buffered text, which the separate openssl process must find on disk.
    ext.close();
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1")};
    return Openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=RudadaVidezad Test-CA"), QStringLiteral("-addext"),
                                   QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                   QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   o, fehler) &&
           Openssl(QStringList{QStringLiteral("req")} + ec +
                       QStringList{QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                   QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                   o, fehler) &&
           Openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"), QStringLiteral("-CA"),
                    QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext")},
                   o, fehler);
}

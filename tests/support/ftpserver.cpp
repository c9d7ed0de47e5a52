#include "support/ftpserver.h"

#include "support/testzertifikat.h"

#include <QDir>
#include <QFile>

TFtpTestServer::TFtpTestServer() : TFtpTestServer(TOptionen{}) {}

TFtpTestServer::TFtpTestServer(const TOptionen& o) {
    QDir(m_ordner.path()).mkpath(QStringLiteral("home/BEST"));
    QStringList args{QStringLiteral("--root"), Wurzel(), QStringLiteral("--user"), o.Benutzer, QStringLiteral("--password"), o.Passwort};
    if (o.Stumm)
        args << QStringLiteral("--silent");
    if (o.Tls) {
        if (!ErzeugeTestZertifikate(m_ordner.path(), m_fehler))
            return;
        args << QStringLiteral("--tls") << m_ordner.filePath(QStringLiteral("server.pem")) << m_ordner.filePath(QStringLiteral("server.key"));
    }
    m_dienst = std::make_unique<TTestDienst>(QStringLiteral("ftp_testserver.py"), args);
}

TFtpTestServer::~TFtpTestServer() = default;

QString TFtpTestServer::Wurzel() const { return m_ordner.filePath(QStringLiteral("home")); }

QString TFtpTestServer::CaDatei() const { return m_ordner.filePath(QStringLiteral("ca.pem")); }

QByteArray TFtpTestServer::Datei(const QString& pfad) const {
    QFile f(QDir(Wurzel()).filePath(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TFtpTestServer::Vorhanden(const QString& pfad) const { return QFile::exists(QDir(Wurzel()).filePath(pfad)); }

QStringList TFtpTestServer::Befehle() const {
    QFile f(m_ordner.filePath(QStringLiteral("befehle.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

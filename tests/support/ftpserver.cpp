#include "support/ftpserver.h"

#include <QDir>
#include <QFile>

TFtpTestServer::TFtpTestServer() : TFtpTestServer(TOptionen{}) {}

TFtpTestServer::TFtpTestServer(const TOptionen& o) {
    QDir(m_ordner.path()).mkpath(QStringLiteral("home/BEST"));
    // Debian's interpreter, where the package puts pyftpdlib; another python3 on the PATH may lack it.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    QStringList args{QStringLiteral(RV_TESTSUPPORT_DIR "/ftp_testserver.py"), QStringLiteral("--root"), Wurzel(),
                     QStringLiteral("--user"), o.Benutzer, QStringLiteral("--password"), o.Passwort};
    if (o.Stumm)
        args << QStringLiteral("--silent");
    m_prozess = std::make_unique<QProcess>();
    m_prozess->setProcessChannelMode(QProcess::SeparateChannels);
    m_prozess->start(python, args);
    if (!m_prozess->waitForStarted(10000)) {
        m_fehler = QStringLiteral("python3 startet nicht");
        return;
    }
    QByteArray zeile;
    while (!zeile.contains('\n')) {
        if (!m_prozess->waitForReadyRead(20000)) {
            m_fehler = QString::fromLocal8Bit(m_prozess->readAllStandardError()).trimmed();
            if (m_fehler.isEmpty())
                m_fehler = QStringLiteral("keine Antwort");
            return;
        }
        zeile += m_prozess->readAllStandardOutput();
    }
    if (zeile.startsWith("READY "))
        m_port = zeile.mid(6).trimmed().toInt();
    else
        m_fehler = QString::fromLocal8Bit(zeile + m_prozess->readAllStandardError()).trimmed();
}

TFtpTestServer::~TFtpTestServer() {
    if (m_prozess && m_prozess->state() != QProcess::NotRunning) {
        m_prozess->closeWriteChannel();
        if (!m_prozess->waitForFinished(5000)) {
            m_prozess->kill();
            m_prozess->waitForFinished(5000);
        }
    }
}

QString TFtpTestServer::Wurzel() const { return m_ordner.filePath(QStringLiteral("home")); }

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

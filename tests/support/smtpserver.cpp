#include "support/smtpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

TSmtpTestServer::TSmtpTestServer() : TSmtpTestServer(TOptionen{}) {}

TSmtpTestServer::TSmtpTestServer(const TOptionen& o) {
    // Debian's interpreter, where the package puts aiosmtpd; another python3 on the PATH may lack it.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    QStringList args{QStringLiteral(RV_TESTSUPPORT_DIR "/smtp_testserver.py"), QStringLiteral("--store"), m_ordner.path()};
    if (!o.Tls.isEmpty())
        args << QStringLiteral("--tls") << o.Tls;
    if (!o.Benutzer.isEmpty())
        args << QStringLiteral("--user") << o.Benutzer << QStringLiteral("--password") << o.Passwort;
    if (o.AnmeldungNoetig)
        args << QStringLiteral("--auth-required");
    if (o.StummNachDaten)
        args << QStringLiteral("--silent-after-data");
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
}

TSmtpTestServer::~TSmtpTestServer() {
    if (m_prozess && m_prozess->state() != QProcess::NotRunning) {
        m_prozess->closeWriteChannel();
        if (!m_prozess->waitForFinished(5000)) {
            m_prozess->kill();
            m_prozess->waitForFinished(5000);
        }
    }
}

QString TSmtpTestServer::Zertifikat() const { return m_ordner.filePath(QStringLiteral("cert.pem")); }

int TSmtpTestServer::AnzahlMails() const {
    return int(QDir(m_ordner.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

QJsonObject TSmtpTestServer::Mail(int n) const {
    QFile f(m_ordner.filePath(QStringLiteral("%1.json").arg(n)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QByteArray TSmtpTestServer::Anlage(int n, int k) const {
    QFile f(m_ordner.filePath(QStringLiteral("%1_%2.bin").arg(n).arg(k)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray TSmtpTestServer::Rohdaten(int n) const {
    QFile f(m_ordner.filePath(QStringLiteral("%1.eml").arg(n)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/*
 * Turns the options into arguments for one of two Python server scripts and hands them to a
 * TTestDienst. The home folder and, with Tls, the certificates must exist in the temporary folder
 * before that service is created. Afterwards the queries read the folder directly, stored files
 * from "home" and commands from "befehle.log", so none of them goes over FTP.
 */
#include "support/ftpserver.h"

#include "support/testzertifikat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

TFtpTestServer::TFtpTestServer() : TFtpTestServer(TOptionen{}) {}

TFtpTestServer::TFtpTestServer(const TOptionen& o) : m_vsftpd(o.Vsftpd) {
    QDir(m_ordner.path()).mkpath(QStringLiteral("home/BEST"));
    QStringList args{QStringLiteral("--root"), Wurzel(), QStringLiteral("--password"), o.Passwort};
    if (!o.Vsftpd)
        args << QStringLiteral("--user") << o.Benutzer;
    if (o.Stumm)
        args << QStringLiteral("--silent");
    if (o.NurLesen)
        args << QStringLiteral("--read-only");
    for (const QString& a : o.Ablehnungen)
        args << QStringLiteral("--refusal") << a;
    if (o.Tls) {
        // Returning here leaves m_dienst null: Laeuft() is false, Port() is 0 and Fehler() gives
        // m_fehler.
        if (!ErzeugeTestZertifikate(m_ordner.path(), m_fehler, o.ZertifikatFuer))
            return;
        args << QStringLiteral("--tls") << m_ordner.filePath(QStringLiteral("server.pem")) << m_ordner.filePath(QStringLiteral("server.key"));
    }
    m_dienst = std::make_unique<TTestDienst>(o.Vsftpd ? QStringLiteral("vsftpd_testserver.py") : QStringLiteral("ftp_testserver.py"), args);
}

TFtpTestServer::~TFtpTestServer() = default;

QString TFtpTestServer::Wurzel() const { return m_ordner.filePath(QStringLiteral("home")); }

QString TFtpTestServer::CaDatei() const { return m_ordner.filePath(QStringLiteral("ca.pem")); }

// An empty stored file and a missing one look the same here; Vorhanden() tells them apart.
QByteArray TFtpTestServer::Datei(const QString& pfad) const {
    QFile f(QDir(Wurzel()).filePath(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TFtpTestServer::Vorhanden(const QString& pfad) const { return QFile::exists(QDir(Wurzel()).filePath(pfad)); }

QStringList TFtpTestServer::Befehle() const {
    QFile f(m_ordner.filePath(QStringLiteral("befehle.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!m_vsftpd)
        return zeilen;
    // vsftpd's log: ... FTP command: Client "127.0.0.1", "STOR x"
    static const QRegularExpression befehl(QStringLiteral("FTP command: Client \"[^\"]*\", \"(.*)\"$"));
    // Log lines that don't match are dropped. The greedy group runs to the last quote of the line,
    // so a command holding quotes itself stays whole.
    QStringList befehle;
    for (const QString& zeile : zeilen)
        if (const QRegularExpressionMatch m = befehl.match(zeile); m.hasMatch())
            befehle << m.captured(1);
    return befehle;
}

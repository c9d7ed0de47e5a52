/*
 * Runs a Python mail server as a child process for one test and reads back what it stored. The
 * constructor turns the options into command line arguments. The script and the readers share a
 * temporary folder, and the readers look into it afresh on each call, so they also see mails that
 * arrived since the last one.
 */
#include "support/smtpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

TSmtpTestServer::TSmtpTestServer() : TSmtpTestServer(TOptionen{}) {}

TSmtpTestServer::TSmtpTestServer(const TOptionen& o) {
    QStringList args{QStringLiteral("--store"), m_ordner.path()};
    if (!o.Tls.isEmpty())
        args << QStringLiteral("--tls") << o.Tls;
    if (!o.Benutzer.isEmpty())
        args << QStringLiteral("--user") << o.Benutzer << QStringLiteral("--password") << o.Passwort;
    if (o.AnmeldungNoetig)
        args << QStringLiteral("--auth-required");
    if (o.StummNachDaten)
        args << QStringLiteral("--silent-after-data");
    if (!o.Ablehnung.isEmpty())
        args << QStringLiteral("--refusal") << o.Ablehnung;
    // These follow Ablehnung on the command line, so that one stands first when both are given.
    for (const QString& a : o.Ablehnungen)
        args << QStringLiteral("--refusal") << a;
    m_dienst = std::make_unique<TTestDienst>(QStringLiteral("smtp_testserver.py"), args);
}

// Members end in reverse order of declaration: first the process, then the folder it writes to.
TSmtpTestServer::~TSmtpTestServer() = default;

QString TSmtpTestServer::Zertifikat() const { return m_ordner.filePath(QStringLiteral("cert.pem")); }

int TSmtpTestServer::AnzahlMails() const {
    return int(QDir(m_ordner.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

// A number without a file gives an empty object, as does content that is not JSON.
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

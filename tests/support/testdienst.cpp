/*
 * Starts a Python script as a child process and waits until it reports its port. The constructor
 * blocks until then and leaves either a port or an error text, which the owner checks. The
 * destructor ends the script by closing its standard input.
 */
#include "support/testdienst.h"

#include <QFile>

TTestDienst::TTestDienst(const QString& skript, const QStringList& argumente) {
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    m_prozess = std::make_unique<QProcess>();
    m_prozess->setProcessChannelMode(QProcess::SeparateChannels);
    m_prozess->start(python, QStringList{QStringLiteral(RV_TESTSUPPORT_DIR "/") + skript} + argumente);
    if (!m_prozess->waitForStarted(10000)) {
        m_fehler = QStringLiteral("python3 startet nicht");
        return;
    }
    QByteArray zeile;
    // The line may arrive in pieces, so they are collected up to the line break; the 20 seconds
    // apply to each piece. A script that ends early also lands in the branch below, with its error
    // output as the reason.
    while (!zeile.contains('\n')) {
        if (!m_prozess->waitForReadyRead(20000)) {
            m_fehler = QString::fromLocal8Bit(m_prozess->readAllStandardError()).trimmed();
            if (m_fehler.isEmpty())
                m_fehler = QStringLiteral("keine Antwort");
            return;
        }
        zeile += m_prozess->readAllStandardOutput();
    }
    // "READY 40123" gives 40123, the text from position 6 on.
    if (zeile.startsWith("READY "))
        m_port = zeile.mid(6).trimmed().toInt();
    else
        m_fehler = QString::fromLocal8Bit(zeile + m_prozess->readAllStandardError()).trimmed();
}

TTestDienst::~TTestDienst() {
    if (m_prozess && m_prozess->state() != QProcess::NotRunning) {
        m_prozess->closeWriteChannel();
        // A script that does not end within five seconds is killed, so it cannot outlive the test.
        if (!m_prozess->waitForFinished(5000)) {
            m_prozess->kill();
            m_prozess->waitForFinished(5000);
        }
    }
}

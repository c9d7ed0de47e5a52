/*
 * Accepts secure websocket connections and records the token, path and texts of each, while only
 * the newest connection serves as the client for sending and closing. The constructor makes the
 * certificates and starts listening; Bereit() tells whether that worked. Everything runs on the
 * caller's event loop, so the lists grow only while events are processed, which the two wait
 * methods do.
 */
#include "support/hubstub.h"

#include "support/testzertifikat.h"

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// The condition is tested before the deadline, so one that already holds succeeds even with 0 ms.
bool Warte(const std::function<bool()>& fertig, int ms) {
    QDeadlineTimer frist(ms);
    while (!fertig()) {
        if (frist.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

}  // namespace

THubStub::THubStub() {
    if (!m_ordner.isValid()) {
        m_fehler = QStringLiteral("kein Ordner");
        return;
    }
    m_bereit = Erzeuge(m_ordner.path());
}

THubStub::~THubStub() {
    if (m_server)
        m_server->close();
}

bool THubStub::Erzeuge(const QString& o) {
    if (!ErzeugeTestZertifikate(o, m_fehler))
        return false;

    QFile schluessel(o + QStringLiteral("/server.key"));
    if (!schluessel.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificateChain(QSslCertificate::fromPath(o + QStringLiteral("/server.pem")));
    // The key is read from the open file, and QSsl::Ec has to match the kind of key in server.key.
    ssl.setPrivateKey(QSslKey(&schluessel, QSsl::Ec, QSsl::Pem));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);  // the client shows no certificate
    m_server = new QWebSocketServer(QStringLiteral("hubstub"), QWebSocketServer::SecureMode, this);
    m_server->setSslConfiguration(ssl);
    connect(m_server, &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QWebSocket* s = m_server->nextPendingConnection()) {
            s->setParent(this);
            ++Verbindungen;
            // Percent escapes are decoded: "a%2Fb" is kept as "a/b". A connection without a token
            // adds an empty string, which keeps Tokens and Pfade at the same index.
            Tokens << QUrlQuery(s->requestUrl()).queryItemValue(QStringLiteral("accesstoken"), QUrl::FullyDecoded);
            Pfade << s->requestUrl().path();
            if (m_client)
                m_client->deleteLater();
            m_client = s;
            connect(s, &QWebSocket::textMessageReceived, this, [this](const QString& text) { Empfangen << text; });
        }
    });
    // Port 0 lets the system choose a free port, which Port() reports afterwards.
    if (!m_server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        m_fehler = m_server->errorString();
        return false;
    }
    return true;
}

quint16 THubStub::Port() const { return m_server ? m_server->serverPort() : 0; }

QString THubStub::Host() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

QString THubStub::CaDatei() const { return m_ordner.path() + QStringLiteral("/ca.pem"); }

bool THubStub::Verbunden() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }

void THubStub::Senden(const QString& text, int frames) {
    if (!m_client)
        return;
    const qint64 bytes = text.toUtf8().size();
    // The size is in UTF-8 bytes, rounded up: 10 bytes in 3 frames give (10 + 2) / 3 = 4, so 4, 4
    // and 2. Short texts may need fewer frames than asked: 4 bytes in 3 give size 2, so two
    // frames. For one frame, bytes + 1 holds the whole text.
    m_client->setOutgoingFrameSize(static_cast<quint64>(std::max<qint64>(1, frames > 1 ? (bytes + frames - 1) / frames : bytes + 1)));
    m_client->sendTextMessage(text);
    m_client->flush();
}

void THubStub::Trennen() {
    if (m_client)
        m_client->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("stub"));
}

// Verbindungen never goes down, so after a drop the test waits for a count one higher; Verbunden()
// rules out a connection that has already closed.
bool THubStub::WarteAufVerbindungen(int anzahl, int ms) {
    return Warte([this, anzahl] { return Verbindungen >= anzahl && Verbunden(); }, ms);
}

bool THubStub::WarteAufEmpfangen(int anzahl, int ms) {
    return Warte([this, anzahl] { return Empfangen.size() >= anzahl; }, ms);
}

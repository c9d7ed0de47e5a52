#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWebSocket;
class QWebSocketServer;

// The online-order hub for the tests: a secure websocket server on 127.0.0.1 on a free port, with a test
// certificate authority and a server certificate made with OpenSSL when it starts (the client trusts the CA
// through its setting, nothing is accepted blindly). It keeps every text it receives and the access token of
// every connection, and sends texts whole or cut into frames.
class THubStub : public QObject {
    Q_OBJECT
public:
    THubStub();
    ~THubStub() override;

    bool Bereit() const { return m_bereit; }
    const QString& Fehler() const { return m_fehler; }
    quint16 Port() const;
    // "127.0.0.1:<port>", the host setting of the floor plan
    QString Host() const;
    QString CaDatei() const;

    QStringList Empfangen;  // texts from the client, in order
    QStringList Tokens;     // the accesstoken of each connection
    QStringList Pfade;      // the path of each connection
    int Verbindungen = 0;   // connections accepted so far
    bool Verbunden() const;

    // Sends `text` to the connected client in `frames` frames (1: one frame).
    void Senden(const QString& text, int frames = 1);
    // Drops the client's connection.
    void Trennen();

    // Event-driven waits (no sleeps): until the condition holds or the time is up.
    bool WarteAufVerbindungen(int anzahl, int ms = 10000);
    bool WarteAufEmpfangen(int anzahl, int ms = 10000);

private:
    bool Erzeuge(const QString& ordner);
    QTemporaryDir m_ordner;
    QWebSocketServer* m_server = nullptr;
    QPointer<QWebSocket> m_client;
    bool m_bereit = false;
    QString m_fehler;
};

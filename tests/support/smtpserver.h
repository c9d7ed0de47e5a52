#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include "support/testdienst.h"
#include <memory>

// A real mail server on loopback for one test (tests/support/smtp_testserver.py on Debian's
// python3-aiosmtpd), started on a free port when the object is made and ended with it. It stores what it
// receives; Mail(n) is the n-th mail (1-based) as the server's MIME parser read it: "mail_from", "rcpt_tos",
// "from", "to", "bcc", "subject", "text", "attachments" [{"filename", "content_type", "file"}], "tls",
// "authenticated".
class TSmtpTestServer {
public:
    struct TOptionen {
        // "", "starttls" (required), "starttls-offered" (offered, not required) or "implicit"; a self-signed
        // certificate for localhost is made with openssl
        QString Tls;
        QString Benutzer, Passwort;  // the one login the server takes (none when empty)
        bool AnmeldungNoetig = false;
        bool StummNachDaten = false;  // takes the mail data and never answers again
        QString Ablehnung;            // the answer to a refused login, "{user}" and "{password}" as sent
        // more answers, one refused login after the other, with the forms of tests/support/anmeldung_zitate.py
        QStringList Ablehnungen;
    };
    TSmtpTestServer();
    explicit TSmtpTestServer(const TOptionen& optionen);
    ~TSmtpTestServer();

    bool Laeuft() const { return m_dienst->Port() > 0; }
    QString Fehler() const { return m_dienst->Fehler(); }  // why it does not run
    int Port() const { return m_dienst->Port(); }
    QString Zertifikat() const;                   // the server's certificate (PEM) to trust
    int AnzahlMails() const;
    QJsonObject Mail(int n) const;
    QByteArray Anlage(int n, int k) const;        // the k-th attachment's bytes (1-based)
    QByteArray Rohdaten(int n) const;             // the mail as received

private:
    QTemporaryDir m_ordner;
    std::unique_ptr<TTestDienst> m_dienst;
};

// Skips the test with the reason when the mail server cannot run here (python3-aiosmtpd not installed).
#define RV_REQUIRE_SMTP(server)                                                                                       \
    do {                                                                                                              \
        if (!(server).Laeuft())                                                                                       \
            GTEST_SKIP() << "the test mail server does not run (install python3-aiosmtpd, scripts/deps.sh): "        \
                         << (server).Fehler().toStdString();                                                          \
    } while (0)

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include "support/testdienst.h"
#include <memory>

// A real FTP server on loopback for one test (tests/support/ftp_testserver.py on Debian's python3-pyftpdlib, or
// with Vsftpd Debian's vsftpd through tests/support/vsftpd_testserver.py), started on a free port when the
// object is made and ended with it. One user may log in; its home holds the folder "BEST". Datei("BEST/x") is
// what the server stored; Befehle() every command it received (pyftpdlib: the password of PASS included, what
// went over the wire; vsftpd writes "PASS <password>"). With Tls it speaks explicit FTPS; its certificate is
// signed by a CA made by OpenSSL at the start (CaDatei()), which the client has to be given.
class TFtpTestServer {
public:
    struct TOptionen {
        QString Benutzer = QStringLiteral("kunde");
        QString Passwort = QStringLiteral("geheim");
        bool Stumm = false;  // takes connections and never answers
        // explicit FTPS (AUTH TLS) with a certificate of a test CA made at the start, required for the login
        // and the data; without it the server speaks plain FTP only
        bool Tls = false;
        // the certificate names another server (openssl's form, "DNS:ftp.example"); empty: 127.0.0.1 and localhost
        QString ZertifikatFuer;
        bool NurLesen = false;  // refuses every upload
        // a wrong password answered "530 <text>", one refused login after the other, the login quoted back in the
        // forms of tests/support/anmeldung_zitate.py ("{password}", "{b64}", "{plain_b64}" …); pyftpdlib only
        QStringList Ablehnungen;
        // vsftpd in place of pyftpdlib. Without privileges it knows only the anonymous login: Benutzer must be
        // "anonymous" (the password is checked all the same), and the login starts in the home without a
        // chroot, so the folder is "BEST", not "/BEST". It stores type A uploads as received.
        bool Vsftpd = false;
    };
    TFtpTestServer();
    explicit TFtpTestServer(const TOptionen& optionen);
    ~TFtpTestServer();

    bool Laeuft() const { return m_dienst && m_dienst->Port() > 0; }
    QString Fehler() const { return m_dienst ? m_dienst->Fehler() : m_fehler; }
    int Port() const { return m_dienst ? m_dienst->Port() : 0; }
    QString Wurzel() const;                        // the user's home on the server's side
    QByteArray Datei(const QString& pfad) const;   // relative to the home; empty when missing
    bool Vorhanden(const QString& pfad) const;
    QStringList Befehle() const;
    QString CaDatei() const;  // the test CA that signed the server's certificate (with Tls)

private:
    QTemporaryDir m_ordner;
    std::unique_ptr<TTestDienst> m_dienst;
    QString m_fehler;  // why the certificates could not be made
    bool m_vsftpd = false;
};

// Skips the test with the reason when the FTP server cannot run here (python3-pyftpdlib not installed).
#define RV_REQUIRE_FTP(server)                                                                                        \
    do {                                                                                                              \
        if (!(server).Laeuft())                                                                                       \
            GTEST_SKIP() << "the test FTP server does not run (install python3-pyftpdlib, vsftpd: scripts/deps.sh): " \
                         << (server).Fehler().toStdString();                                                          \
    } while (0)

#include "core/rules/ftp.h"
#include "support/ftpserver.h"
#include "support/testsupport.h"
#include "support/testzertifikat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace {

// A file to upload and the access to the loopback server of the test.
class FtpTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        datei = dir.filePath(QStringLiteral("1F_BESTELLUNG_20240305_101500.BES"));
        Schreiben("K;LI-Nummer;7;\r\nA;SCHR-12;2,500;\r\n");
    }
    void Schreiben(const QByteArray& inhalt) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    // FTPS with the test CA for a server with TLS; plain FTP, confirmed, for one without.
    static TFtpZugang Zugang(const TFtpTestServer& server, const TFtpTestServer::TOptionen& o = {}) {
        TFtpZugang z;
        z.Host = QStringLiteral("127.0.0.1");
        z.Port = server.Port();
        z.Benutzer = o.Benutzer;
        z.Passwort = o.Passwort;
        z.Wartezeit = 5;
        z.Verschluesselt = o.Tls;
        z.KlartextBestaetigt = !o.Tls;
        if (o.Tls)
            z.Zertifikate = server.CaDatei();
        if (o.Vsftpd)
            z.Ordner = QStringLiteral("BEST");  // no chroot without privileges: the folder from the login's start
        return z;
    }
    // FTPS against pyftpdlib and against vsftpd
    static QList<TFtpTestServer::TOptionen> FtpsServer() {
        TFtpTestServer::TOptionen py;
        py.Tls = true;
        TFtpTestServer::TOptionen vs = py;
        vs.Vsftpd = true;
        vs.Benutzer = QStringLiteral("anonymous");
        return {py, vs};
    }
    static const char* Name(const TFtpTestServer::TOptionen& o) { return o.Vsftpd ? "vsftpd" : "pyftpdlib"; }
    static int Stelle(const QStringList& befehle, const QString& anfang) {
        for (int i = 0; i < befehle.size(); ++i)
            if (befehle[i].startsWith(anfang))
                return i;
        return -1;
    }
    TFtpErgebnis Hochladen(const TFtpZugang& z) {
        protokoll.clear();
        return FtpHochladen(z, datei, [this](const QString& zeile) { protokoll << zeile; });
    }

    QTemporaryDir dir;
    QString datei;
    QStringList protokoll;
};

TEST_F(FtpTest, TheFileGoesIntoTheFolderInActiveModeAsTextAndTheProtocolHidesThePassword) {
    TFtpTestServer::TOptionen o;
    o.Passwort = QStringLiteral("ge@h/eim 1");  // characters an address would read as its own parts
    TFtpTestServer server(o);
    RV_REQUIRE_FTP(server);
    const TFtpErgebnis e = Hochladen(Zugang(server, o));
    ASSERT_TRUE(e.Gesendet) << e.Meldung.toStdString();
    EXPECT_TRUE(e.Meldung.isEmpty());
    // Type A: the file's CR LF lines went over the wire as CR LF, each once, and the server stored them with
    // its own line ends (a stray CR would show as "\r\n" here).
    EXPECT_EQ(server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")), QByteArray("K;LI-Nummer;7;\nA;SCHR-12;2,500;\n"));

    // What went over the wire: the whole password, the absolute folder, active mode, type A, the bare name.
    const QStringList befehle = server.Befehle();
    EXPECT_TRUE(befehle.contains(QStringLiteral("PASS ge@h/eim 1")));
    EXPECT_TRUE(befehle.contains(QStringLiteral("CWD /BEST")));
    EXPECT_TRUE(befehle.contains(QStringLiteral("TYPE A")));
    EXPECT_TRUE(befehle.contains(QStringLiteral("STOR 1F_BESTELLUNG_20240305_101500.BES")));
    EXPECT_FALSE(befehle.filter(QRegularExpression(QStringLiteral("^(EPRT|PORT) "))).isEmpty()) << befehle.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(befehle.filter(QRegularExpression(QStringLiteral("^(EPSV|PASV)"))).isEmpty());
    EXPECT_TRUE(befehle.filter(QStringLiteral("APPE")).isEmpty());

    // The transfer protocol shows the exchange, never the password.
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Gesendet: PASS ***")));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Gesendet: USER kunde")));
    EXPECT_FALSE(protokoll.filter(QStringLiteral("226")).isEmpty());
    EXPECT_TRUE(protokoll.filter(QStringLiteral("ge@h/eim")).isEmpty()) << protokoll.join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpTest, ASecondUploadReplacesTheFileAndAFolderOfTheLoginIsRelative) {
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    ASSERT_TRUE(Hochladen(Zugang(server)).Gesendet);
    Schreiben("A;NEU;1,000;\r\n");
    ASSERT_TRUE(Hochladen(Zugang(server)).Gesendet);
    EXPECT_EQ(server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")).trimmed(), QByteArray("A;NEU;1,000;"));

    TFtpZugang z = Zugang(server);
    z.Ordner.clear();  // the folder the login starts in
    ASSERT_TRUE(Hochladen(z).Gesendet);
    EXPECT_TRUE(server.Vorhanden(QStringLiteral("1F_BESTELLUNG_20240305_101500.BES")));
}

TEST_F(FtpTest, NothingTypedChangesTheServerTheFileGoesTo) {
    TFtpTestServer::TOptionen o;
    o.Benutzer = QStringLiteral("einkauf@evil.example");
    TFtpTestServer server(o);
    RV_REQUIRE_FTP(server);
    // A user with "@" is a user of this server.
    TFtpErgebnis e = Hochladen(Zugang(server, o));
    ASSERT_TRUE(e.Gesendet) << e.Meldung.toStdString();
    EXPECT_TRUE(server.Befehle().contains(QStringLiteral("USER einkauf@evil.example")));

    struct Fall {
        const char* host;
        const char* ordner;
        const char* benutzer;
        const char* grund;
    } faelle[] = {
        {"evil.example@127.0.0.1", "/BEST", nullptr, "kein gültiger FTP-Host"},
        {"127.0.0.1/BEST", "/BEST", nullptr, "kein gültiger FTP-Host"},
        {"127.0.0.1:2121", "/BEST", nullptr, "kein gültiger FTP-Host"},
        {"", "/BEST", nullptr, "kein gültiger FTP-Host"},
        {"127.0.0.1", "/BEST\r\nDELE x", nullptr, "Steuerzeichen"},
        {"127.0.0.1", "/BEST", "kunde\r\nDELE x", "Steuerzeichen"},
        // A folder is only ever a folder of this server: "@", "//" and "?" stay in the one change of folder.
        {"127.0.0.1", "//evil.example/BEST", nullptr, "Ablageort \"//evil.example/BEST\" ist auf dem FTP-Server nicht vorhanden"},
        {"127.0.0.1", "/BEST/@evil.example?x#y", nullptr, "nicht vorhanden"},
    };
    for (const Fall& f : faelle) {
        TFtpZugang z = Zugang(server, o);
        z.Host = QString::fromUtf8(f.host);
        z.Ordner = QString::fromUtf8(f.ordner);
        if (f.benutzer)
            z.Benutzer = QString::fromUtf8(f.benutzer);
        e = Hochladen(z);
        EXPECT_FALSE(e.Gesendet) << f.host << " " << f.ordner;
        EXPECT_TRUE(e.Verbindungsfehler) << f.host << " " << f.ordner;
        EXPECT_TRUE(e.Meldung.startsWith(kFtpVerbindungsfehler)) << e.Meldung.toStdString();
        EXPECT_TRUE(e.Meldung.contains(QString::fromUtf8(f.grund))) << e.Meldung.toStdString();
    }
    const QStringList befehle = server.Befehle();
    EXPECT_TRUE(befehle.contains(QStringLiteral("CWD //evil.example/BEST")));
    EXPECT_TRUE(befehle.contains(QStringLiteral("CWD /BEST/@evil.example?x#y")));
    EXPECT_TRUE(befehle.filter(QStringLiteral("DELE")).isEmpty());
    EXPECT_EQ(befehle.filter(QStringLiteral("STOR")).size(), 1);  // only the first upload
}

TEST_F(FtpTest, RefusedLoginAndMissingFolderSayWhy) {
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    TFtpZugang z = Zugang(server);
    z.Passwort = QStringLiteral("falsch-Kw-7");
    TFtpErgebnis e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Verbindungsfehler);
    EXPECT_EQ(e.Meldung, kFtpVerbindungsfehler + QStringLiteral("\r\rDer FTP-Server hat die Anmeldung mit Benutzer und Passwort abgelehnt."));
    EXPECT_TRUE(protokoll.filter(QStringLiteral("falsch-Kw-7")).isEmpty());

    z = Zugang(server);
    z.Ordner = QStringLiteral("/FEHLT");
    e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("Der Ablageort \"/FEHLT\" ist auf dem FTP-Server nicht vorhanden")));

    // With FTPS chosen, a server without TLS gets neither the login nor the file.
    z = Zugang(server);
    z.Verschluesselt = true;
    e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Verbindungsfehler);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("bietet keine verschlüsselte Verbindung (FTPS) an"))) << e.Meldung.toStdString();
    EXPECT_TRUE(server.Befehle().filter(QStringLiteral("PASS")).size() == 2);  // the refused login and the missing folder only
}

TEST_F(FtpTest, ADeadOrSilentServerEndsWithAGermanMessage) {
    int totePort = 0;
    {
        TFtpTestServer weg;
        RV_REQUIRE_FTP(weg);
        totePort = weg.Port();
    }
    TFtpZugang z;
    z.Host = QStringLiteral("127.0.0.1");
    z.Port = totePort;
    z.Wartezeit = 1;
    TFtpErgebnis e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Verbindungsfehler);
    EXPECT_EQ(e.Meldung, kFtpVerbindungsfehler + QStringLiteral("\r\rDer FTP-Server 127.0.0.1:%1 ist nicht erreichbar.").arg(totePort));

    TFtpTestServer::TOptionen o;
    o.Stumm = true;
    TFtpTestServer stumm(o);
    RV_REQUIRE_FTP(stumm);
    z.Port = stumm.Port();
    e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Verbindungsfehler);
    EXPECT_EQ(e.Meldung, kFtpVerbindungsfehler +
                             QStringLiteral("\r\rDer FTP-Server 127.0.0.1:%1 antwortet nicht (Zeitüberschreitung nach 1 Sekunden).")
                                 .arg(stumm.Port()));
}

TEST_F(FtpTest, FtpsIsTheDefaultAndDeliversTheFileWithTlsBeforeTheLogin) {
    EXPECT_TRUE(TFtpZugang{}.Verschluesselt);
    EXPECT_FALSE(TFtpZugang{}.KlartextBestaetigt);
    // an order file's CR LF lines, with bytes a text conversion must leave alone
    static const char roh[] = "K;LI-Nummer;7;\r\nA;SCHR\0-12;\xe4\xfc\xff;2,500;\r\n\r\nT;\x01\x7f;\r\n";
    const QByteArray inhalt(roh, sizeof roh - 1);
    Schreiben(inhalt);
    for (const TFtpTestServer::TOptionen& o : FtpsServer()) {
        SCOPED_TRACE(Name(o));
        TFtpTestServer server(o);
        RV_REQUIRE_FTP(server);
        const TFtpErgebnis e = Hochladen(Zugang(server, o));
        ASSERT_TRUE(e.Gesendet) << e.Meldung.toStdString() << "\n" << protokoll.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(e.Meldung.isEmpty());
        // vsftpd stores type A as received: the file byte for byte; pyftpdlib with the line ends of its system
        const QByteArray gespeichert = server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES"));
        EXPECT_EQ(gespeichert, o.Vsftpd ? inhalt : QByteArray(inhalt).replace("\r\n", "\n"));

        // AUTH TLS first, user and password only inside the encrypted connection, the data protected too (PROT P)
        // and taken passively, the end of the transfer confirmed
        const QStringList befehle = server.Befehle();
        ASSERT_FALSE(befehle.isEmpty());
        EXPECT_EQ(befehle.first(), QStringLiteral("AUTH TLS")) << befehle.join(QLatin1Char('|')).toStdString();
        EXPECT_LT(Stelle(befehle, QStringLiteral("USER ")), Stelle(befehle, QStringLiteral("PASS ")));
        EXPECT_LT(Stelle(befehle, QStringLiteral("PBSZ 0")), Stelle(befehle, QStringLiteral("PROT P")));
        EXPECT_LT(Stelle(befehle, QStringLiteral("PROT P")), Stelle(befehle, QStringLiteral("STOR ")));
        EXPECT_GT(Stelle(befehle, QStringLiteral("PROT P")), 0);
        EXPECT_FALSE(befehle.filter(QRegularExpression(QStringLiteral("^(EPSV|PASV)"))).isEmpty());
        EXPECT_TRUE(befehle.filter(QRegularExpression(QStringLiteral("^(EPRT|PORT) "))).isEmpty());
        EXPECT_TRUE(befehle.contains(QStringLiteral("TYPE A")));
        EXPECT_TRUE(protokoll.contains(QStringLiteral("Empfangen: 230 Login successful."))) << protokoll.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(protokoll.filter(QRegularExpression(QStringLiteral("^Empfangen: 226"))).isEmpty());
        EXPECT_TRUE(protokoll.contains(QStringLiteral("Gesendet: PASS ***")));
        EXPECT_TRUE(protokoll.filter(QStringLiteral("geheim")).isEmpty());
    }
}

// The certificate is checked before anything of the login goes out: one not signed by the CA the client trusts,
// one of another server.
TEST_F(FtpTest, FtpsRefusesAWrongCertificateBeforeTheLogin) {
    QTemporaryDir andere;
    QString fehler;
    ASSERT_TRUE(ErzeugeTestZertifikate(andere.path(), fehler)) << fehler.toStdString();
    struct Fall {
        const char* name;
        const char* zertifikatFuer;  // the names of the server's certificate; null: 127.0.0.1
        int ca;                      // 0: the system's store, 1: another CA, 2: the server's CA
    } faelle[] = {
        {"the system's store only", nullptr, 0},
        {"another CA", nullptr, 1},
        {"a certificate of another server", "DNS:ftp.example,DNS:localhost.example", 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TFtpTestServer::TOptionen o;
        o.Tls = true;
        o.ZertifikatFuer = f.zertifikatFuer ? QString::fromUtf8(f.zertifikatFuer) : QString();
        TFtpTestServer server(o);
        RV_REQUIRE_FTP(server);
        TFtpZugang z = Zugang(server, o);
        z.Zertifikate = f.ca == 0 ? QString() : f.ca == 1 ? andere.filePath(QStringLiteral("ca.pem")) : server.CaDatei();
        const TFtpErgebnis e = Hochladen(z);
        EXPECT_FALSE(e.Gesendet);
        EXPECT_TRUE(e.Verbindungsfehler);
        EXPECT_TRUE(e.Meldung.startsWith(kFtpVerbindungsfehler)) << e.Meldung.toStdString();
        EXPECT_TRUE(e.Meldung.contains(QStringLiteral("Zertifikat des FTP-Servers 127.0.0.1:%1 ist nicht vertrauenswürdig").arg(server.Port())))
            << e.Meldung.toStdString();
        EXPECT_EQ(server.Befehle(), QStringList{QStringLiteral("AUTH TLS")});
        EXPECT_TRUE(protokoll.filter(QStringLiteral("USER")).isEmpty());
    }
}

// Over FTPS a refused login and a refused upload end as failures, never as sent.
TEST_F(FtpTest, OverFtpsARefusedLoginOrUploadIsAFailure) {
    for (TFtpTestServer::TOptionen o : FtpsServer()) {
        SCOPED_TRACE(Name(o));
        {
            TFtpTestServer server(o);
            RV_REQUIRE_FTP(server);
            TFtpZugang z = Zugang(server, o);
            z.Passwort = QStringLiteral("falsch-Kw-7");
            const TFtpErgebnis e = Hochladen(z);
            EXPECT_FALSE(e.Gesendet);
            EXPECT_TRUE(e.Verbindungsfehler);
            EXPECT_EQ(e.Meldung, kFtpVerbindungsfehler + QStringLiteral("\r\rDer FTP-Server hat die Anmeldung mit Benutzer und Passwort abgelehnt."));
            EXPECT_EQ(Stelle(server.Befehle(), QStringLiteral("AUTH TLS")), 0);
            EXPECT_TRUE(server.Befehle().filter(QStringLiteral("STOR")).isEmpty());
            EXPECT_TRUE(protokoll.filter(QStringLiteral("falsch-Kw-7")).isEmpty());
        }
        o.NurLesen = true;
        TFtpTestServer server(o);
        RV_REQUIRE_FTP(server);
        const TFtpErgebnis e = Hochladen(Zugang(server, o));
        EXPECT_FALSE(e.Gesendet);
        EXPECT_FALSE(e.Verbindungsfehler);  // the login and the folder were fine
        EXPECT_TRUE(e.Meldung.startsWith(QStringLiteral("Fehler bei FTP Übertragung!\r\rDer FTP-Server hat die Datei abgelehnt: 55")))
            << e.Meldung.toStdString();
        EXPECT_FALSE(server.Befehle().filter(QStringLiteral("STOR ")).isEmpty());
        EXPECT_FALSE(server.Vorhanden(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")));
    }
}

TEST_F(FtpTest, PlainFtpSendsOnlyWhenTheWarningWasConfirmed) {
    TFtpTestServer server;  // plain FTP only
    RV_REQUIRE_FTP(server);
    // (FTPS, the default, against this server is refused: RefusedLoginAndMissingFolderSayWhy)
    TFtpZugang z = Zugang(server);
    TFtpErgebnis e;
    // plain FTP not confirmed: no connection at all
    const int vorher = static_cast<int>(server.Befehle().size());
    z.Verschluesselt = false;
    z.KlartextBestaetigt = false;
    e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Meldung.endsWith(kFtpKlartextNichtBestaetigt)) << e.Meldung.toStdString();
    EXPECT_TRUE(protokoll.isEmpty());
    EXPECT_EQ(server.Befehle().size(), vorher);
    EXPECT_FALSE(server.Vorhanden(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")));

    // confirmed: it goes
    z.KlartextBestaetigt = true;
    e = Hochladen(z);
    EXPECT_TRUE(e.Gesendet) << e.Meldung.toStdString();
    EXPECT_TRUE(server.Vorhanden(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")));
}

TEST_F(FtpTest, AFileThatCannotBeReadIsNotOffered) {
    TFtpTestServer server;
    RV_REQUIRE_FTP(server);
    const TFtpErgebnis e = FtpHochladen(Zugang(server), dir.filePath(QStringLiteral("fehlt.BES")));
    EXPECT_FALSE(e.Gesendet);
    EXPECT_FALSE(e.Verbindungsfehler);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("kann nicht gelesen werden")));
    EXPECT_TRUE(server.Befehle().isEmpty());
}

}  // namespace

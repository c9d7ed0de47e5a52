#include "core/rules/ftp.h"
#include "support/ftpserver.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <curl/curl.h>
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
        return z;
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
    const QByteArray gespeichert = server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES"));
    EXPECT_EQ(QString::fromLatin1(gespeichert).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("K;LI-Nummer;7;"), QStringLiteral("A;SCHR-12;2,500;")}));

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
    z.Passwort = QStringLiteral("falsch");
    TFtpErgebnis e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Verbindungsfehler);
    EXPECT_EQ(e.Meldung, kFtpVerbindungsfehler + QStringLiteral("\r\rDer FTP-Server hat die Anmeldung mit Benutzer und Passwort abgelehnt."));
    EXPECT_TRUE(protokoll.filter(QStringLiteral("falsch")).isEmpty());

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

TEST_F(FtpTest, FtpsIsTheDefaultAndSwitchesToTlsBeforeTheLogin) {
    EXPECT_TRUE(TFtpZugang{}.Verschluesselt);
    EXPECT_FALSE(TFtpZugang{}.KlartextBestaetigt);
    TFtpTestServer::TOptionen o;
    o.Tls = true;
    TFtpTestServer server(o);
    RV_REQUIRE_FTP(server);
    const auto stelle = [&](const QStringList& befehle, const QString& anfang) {
        for (int i = 0; i < befehle.size(); ++i)
            if (befehle[i].startsWith(anfang))
                return i;
        return -1;
    };

    // The server's certificate is checked: without its CA (the system's store only) the login never goes out.
    TFtpZugang z = Zugang(server, o);
    z.Zertifikate.clear();
    TFtpErgebnis e = Hochladen(z);
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Verbindungsfehler);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("Zertifikat des FTP-Servers"))) << e.Meldung.toStdString();
    EXPECT_EQ(server.Befehle(), QStringList{QStringLiteral("AUTH TLS")});

    // With the CA: AUTH TLS comes first, user and password only inside the encrypted connection, the data
    // protected too (PROT P) and taken passively.
    e = Hochladen(Zugang(server, o));
    const QStringList befehle = server.Befehle().mid(1);
    ASSERT_FALSE(befehle.isEmpty());
    EXPECT_EQ(befehle.first(), QStringLiteral("AUTH TLS")) << befehle.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(stelle(befehle, QStringLiteral("AUTH TLS")), stelle(befehle, QStringLiteral("USER ")));
    EXPECT_LT(stelle(befehle, QStringLiteral("USER ")), stelle(befehle, QStringLiteral("PASS ")));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Empfangen: 230 Login successful."))) << protokoll.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(stelle(befehle, QStringLiteral("PROT P")), 0);
    EXPECT_FALSE(befehle.filter(QRegularExpression(QStringLiteral("^(EPSV|PASV)"))).isEmpty());
    EXPECT_TRUE(befehle.filter(QRegularExpression(QStringLiteral("^(EPRT|PORT) "))).isEmpty());
    // The libcurl of Debian 12 (7.88) starts the data connection's TLS on the control connection: the server
    // drops it and nothing arrives; the upload then fails with a message, never as sent.
    if (!e.Gesendet && curl_version_info(CURLVERSION_NOW)->version_num < 0x080000) {
        EXPECT_FALSE(e.Meldung.isEmpty());
        EXPECT_FALSE(server.Vorhanden(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")));
        GTEST_SKIP() << "libcurl " << curl_version_info(CURLVERSION_NOW)->version
                     << " cannot protect an FTP data connection with TLS (curl issue 10666): " << e.Meldung.toStdString();
    }
    ASSERT_TRUE(e.Gesendet) << e.Meldung.toStdString() << "\n" << protokoll.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(server.Datei(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")).contains("A;SCHR-12;2,500;"));
    EXPECT_LT(stelle(befehle, QStringLiteral("PROT P")), stelle(befehle, QStringLiteral("STOR ")));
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

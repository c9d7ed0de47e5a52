#include "core/rules/smtp.h"
#include "core/secrets.h"
#include "support/smtpserver.h"
#include "support/testsupport.h"

#include <QUrl>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

// Shared by the tests that talk to a server. The base class supplies home, the directory that
// takes the attachment.
class SmtpTest : public RvTest {
protected:
    // A PDF-like attachment with every byte value, so a single changed byte shows.
    QString Anlage() {
        QByteArray daten("%PDF-1.4\n");
        // 7 and 256 have no common factor, so any 256 consecutive rounds give each byte value
        // once; 3000 rounds run through the cycle more than eleven times. Zero bytes, line breaks
        // and values above 127 all occur, the ones a text conversion would damage.
        for (int i = 0; i < 3000; ++i)
            daten += char(i * 7 % 256);
        // The ending matters: the first test expects the content type application/pdf for this
        // name.
        QFile f(home->file(QStringLiteral("LieferscheinNr_15.pdf")));
        f.open(QIODevice::WriteOnly);
        f.write(daten);
        anlage = daten;
        // The file closes when f leaves scope, which flushes the bytes before a caller can use the
        // returned path.
        return f.fileName();
    }
    // Every call writes the attachment again with the same bytes, so a test may call this
    // repeatedly and still compare with the fixture's copy.
    TSmtpMail Mail() {
        TSmtpMail m;
        m.Von = QStringLiteral("office@velmar.at");
        m.An = QStringLiteral("kunde@example.at");
        // Two addresses in one string, so a mail has three recipients in all: this pair and the
        // one in An.
        m.Bcc = QStringLiteral("archiv@velmar.at, buchhaltung@velmar.at");
        m.Betreff = QStringLiteral("Lieferschein Nr. 15 – Grüße aus Graz");
        // In SMTP a line holding a single dot ends the mail data. The sender has to double that
        // dot and the receiver has to remove the extra one; otherwise the text would break off
        // before the closing greeting.
        m.Text = QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei der Lieferschein.\n.\nMit freundlichen Grüßen");
        m.Anhaenge = {Anlage()};
        return m;
    }
    // The defaults describe the plain case: no encryption and no login. It needs a server that is
    // already running, since the port is read from it.
    static TSmtpKonto Konto(const TSmtpTestServer& server, TSmtpVerschluesselung v = TSmtpVerschluesselung::Keine,
                            const QString& benutzer = QString(), const QString& passwort = QString()) {
        TSmtpKonto k;
        k.Server = QStringLiteral("127.0.0.1");
        // The account holds the port as text, because service names such as "smtp" are valid there
        // as well.
        k.Port = QString::number(server.Port());
        k.Verschluesselung = v;
        k.Benutzer = benutzer;
        k.Passwort = passwort;
        // Names the server's own certificate as acceptable. Without it a TLS connection fails, as
        // the case with the cleared list further down shows.
        k.Zertifikate = server.Zertifikat();
        return k;
    }
    QByteArray anlage;
};

TEST_F(SmtpTest, AMailArrivesWholeOverEveryKindOfConnection) {
    // One round of the test: tls is what the server offers, v is what the account asks for, and
    // the two may differ.
    struct Fall {
        const char* name;
        QString tls;
        TSmtpVerschluesselung v;
        bool anmeldung;
    };
    const Fall faelle[] = {
        {"plain", QString(), TSmtpVerschluesselung::Keine, false},
        // no encryption chosen, but a login: the connection is switched to TLS first
        {"SslNone, login, STARTTLS offered", QStringLiteral("starttls-offered"), TSmtpVerschluesselung::Keine, true},
        {"STARTTLS, login", QStringLiteral("starttls"), TSmtpVerschluesselung::StartTls, true},
        {"TLS, login", QStringLiteral("implicit"), TSmtpVerschluesselung::Tls, true},
    };
    for (const Fall& f : faelle) {
        TSmtpTestServer::TOptionen o;
        o.Tls = f.tls;
        // Without a login user and password stay empty in the options, and the same empty values
        // go to Konto below.
        if (f.anmeldung) {
            o.Benutzer = QStringLiteral("velmar");
            o.Passwort = QStringLiteral("Geheim-4711");
            o.AnmeldungNoetig = true;
        }
        TSmtpTestServer server(o);
        RV_REQUIRE_SMTP(server);
        QStringList protokoll;
        const TSmtpErgebnis e = SmtpSenden(Konto(server, f.v, o.Benutzer, o.Passwort), Mail(),
                                           [&](const QString& z) { protokoll << z; });
        // Stops here on failure, because the checks that follow read a mail the server would not
        // have.
        ASSERT_TRUE(e.Gesendet) << f.name << ": " << e.Meldung.toStdString();
        ASSERT_EQ(server.AnzahlMails(), 1) << f.name;
        const QJsonObject m = server.Mail(1);
        EXPECT_EQ(m[QLatin1String("mail_from")].toString(), QStringLiteral("office@velmar.at")) << f.name;
        // These are the envelope's recipients, not the header's: first An, then the BCC addresses
        // in their given order. This is the one place where the BCC addresses may appear.
        EXPECT_EQ(m[QLatin1String("rcpt_tos")].toArray().toVariantList(),
                  (QVariantList{QStringLiteral("kunde@example.at"), QStringLiteral("archiv@velmar.at"),
                                QStringLiteral("buchhaltung@velmar.at")}))
            << f.name;
        EXPECT_EQ(m[QLatin1String("from")].toString(), QStringLiteral("office@velmar.at"));
        EXPECT_EQ(m[QLatin1String("to")].toString(), QStringLiteral("kunde@example.at"));
        EXPECT_TRUE(m[QLatin1String("bcc")].isNull());  // BCC addresses are never named in the mail
        EXPECT_EQ(m[QLatin1String("subject")].toString(), QStringLiteral("Lieferschein Nr. 15 – Grüße aus Graz"));
        EXPECT_FALSE(m[QLatin1String("date")].toString().isEmpty());
        // The line breaks come back as CRLF and possibly with an extra one at the end, so both are
        // evened out before comparing. The single dot must still be there.
        EXPECT_EQ(m[QLatin1String("text")].toString().replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed(),
                  QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei der Lieferschein.\n.\nMit freundlichen Grüßen"));
        const QJsonArray anlagen = m[QLatin1String("attachments")].toArray();
        ASSERT_EQ(anlagen.size(), 1) << f.name;
        EXPECT_EQ(anlagen[0].toObject()[QLatin1String("filename")].toString(), QStringLiteral("LieferscheinNr_15.pdf"));
        EXPECT_EQ(anlagen[0].toObject()[QLatin1String("content_type")].toString(), QStringLiteral("application/pdf"));
        EXPECT_EQ(server.Anlage(1, 1), anlage) << f.name;
        // TLS is expected whenever the server offers it in these cases, so the second one proves
        // the switch although its account says Keine.
        EXPECT_EQ(m[QLatin1String("tls")].toBool(), !f.tls.isEmpty()) << f.name;
        EXPECT_EQ(m[QLatin1String("authenticated")].toBool(), f.anmeldung) << f.name;

        // the protocol lines of the completed requests, as the dialog shows them
        EXPECT_TRUE(protokoll.contains(QStringLiteral("RequestDone Rq=0 Error=0"))) << protokoll.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(protokoll.contains(QStringLiteral("RequestDone Rq=10 Error=0")));
        // The list's contains compares whole entries, so this line must be present exactly in the
        // cases with a login and absent in the plain one.
        EXPECT_EQ(protokoll.contains(QStringLiteral("RequestDone Rq=11 Error=0")), f.anmeldung) << f.name;
        // Three is also the number of recipients in Mail: one in An and two in Bcc.
        EXPECT_EQ(protokoll.count(QStringLiteral("RequestDone Rq=4 Error=0")), 3);
        EXPECT_TRUE(protokoll.contains(QStringLiteral("RequestDone Rq=5 Error=0")));
        EXPECT_EQ(protokoll.last(), QStringLiteral("RequestDone Rq=6 Error=0"));
        for (const QString& z : protokoll)
            EXPECT_FALSE(z.contains(QStringLiteral("Geheim"))) << z.toStdString();
    }
}

// A server that offers no encryption never sees user or password, and gets no mail either.
TEST_F(SmtpTest, ALoginNeverTravelsUnencrypted) {
    // Tls stays unset, so no encryption is on offer. AnmeldungNoetig stays unset too, which is why
    // the second sending below can succeed without a login.
    TSmtpTestServer::TOptionen o;
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("Geheim-4711");
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    QStringList protokoll;
    const TSmtpErgebnis e = SmtpSenden(Konto(server, TSmtpVerschluesselung::Keine, o.Benutzer, o.Passwort), Mail(),
                                       [&](const QString& z) { protokoll << z; });
    EXPECT_FALSE(e.Gesendet);
    EXPECT_EQ(e.Meldung, QStringLiteral("Die Email wurde nicht versendet!\r\r") +
                             kSmtpNurVerschluesselt.arg(QStringLiteral("127.0.0.1:%1").arg(server.Port())));
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("\"SSL/TLS\""))) << e.Meldung.toStdString();
    EXPECT_EQ(server.AnzahlMails(), 0);
    // The Error part is left off and the lines are joined into one text, so a request is found
    // whether it succeeded or failed.
    for (const char* nie : {"RequestDone Rq=11", "RequestDone Rq=2", "RequestDone Rq=5"})
        EXPECT_FALSE(protokoll.join(QLatin1Char('|')).contains(QLatin1String(nie))) << protokoll.join(QLatin1Char('|')).toStdString();

    // Without a login the plain road stays open.
    EXPECT_TRUE(SmtpSenden(Konto(server, TSmtpVerschluesselung::Keine), Mail()).Gesendet);
    // Counts both attempts: nothing from the first, one mail from the second.
    EXPECT_EQ(server.AnzahlMails(), 1);
}

// A server that takes the mail data and then never answers again costs one wait, not a second one for the
// closing QUIT. The bound leaves a second of room; a second full wait would take three more.
TEST_F(SmtpTest, AServerSilentAfterTheDataCostsOneWait) {
    TSmtpTestServer::TOptionen o;
    o.StummNachDaten = true;
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    TSmtpKonto k = Konto(server, TSmtpVerschluesselung::Keine);
    // Seconds, while the clock below gives milliseconds: 3 here corresponds to the lower bound of
    // 3000.
    k.Verbindungswartezeit = 3;
    QStringList protokoll;
    QElapsedTimer uhr;
    // Started after the server is up, so the time the server needs to start does not count.
    uhr.start();
    const TSmtpErgebnis e = SmtpSenden(k, Mail(), [&](const QString& z) { protokoll << z; });
    const qint64 ms = uhr.elapsed();
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("Der Mailserver 127.0.0.1:%1 antwortet nicht.").arg(server.Port())))
        << e.Meldung.toStdString();
    // The lower bound proves that the wait really took place and the sending did not fail early
    // for another reason. Two waits would need at least 6000 ms and so break the upper bound.
    EXPECT_GE(ms, 3000);
    EXPECT_LT(ms, 5000) << "the QUIT after the data waited a second time";
}

TEST_F(SmtpTest, ARefusedLoginIsSaidAndNeverShowsThePassword) {
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls");
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("richtig-123");
    // With a login required, the refusal also ends the sending. Where this option is unset, the
    // mail goes out despite a refused login, as a later test shows.
    o.AnmeldungNoetig = true;
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    QStringList protokoll;
    const TSmtpErgebnis e = SmtpSenden(Konto(server, TSmtpVerschluesselung::StartTls, o.Benutzer, QStringLiteral("falsch-Passwort-9")),
                                       Mail(), [&](const QString& z) { protokoll << z; });
    EXPECT_FALSE(e.Gesendet);
    EXPECT_TRUE(e.AnmeldungAbgelehnt);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("Der Mailserver hat die Anmeldung mit Benutzer und Passwort abgelehnt.")))
        << e.Meldung.toStdString();
    EXPECT_FALSE(e.Meldung.contains(QStringLiteral("falsch-Passwort-9")));
    // 535 is the SMTP reply code for rejected credentials; the protocol line carries the server's
    // code and not its text.
    EXPECT_TRUE(protokoll.contains(QStringLiteral("RequestDone Rq=11 Error=535"))) << protokoll.join(QLatin1Char('|')).toStdString();
    // Looks for the first part of the password only, so a shortened form would be noticed as well.
    EXPECT_FALSE(protokoll.join(QLatin1Char('|')).contains(QStringLiteral("falsch")));
    EXPECT_EQ(server.AnzahlMails(), 0);
    // the password is a secret of the run from now on: no log can show it
    EXPECT_FALSE(RedactSecrets(QStringLiteral("Passwort falsch-Passwort-9 abgelehnt")).contains(QStringLiteral("falsch-Passwort-9")));
}

// A server that quotes the refused credentials encoded: in base64 (the password alone, and the AUTH PLAIN form
// with the user) or percent-encoded. The message shows none of them, nor the password itself.
TEST_F(SmtpTest, ARefusalQuotingTheCredentialsEncodedShowsThemNowhere) {
    // The exclamation mark matters: percent-encoding turns it into %21, so the encoded form
    // differs from the password itself.
    const QString passwort = QStringLiteral("Falsch987x!");
    const QByteArray plain = QByteArray("\0velmar\0") + passwort.toUtf8();
    for (const char* ablehnung : {"535 credentials {password_b64} rejected", "535 5.7.8 AUTH {plain_b64} refused",
                                  "535 login {password_url} refused"}) {
        // Names the current refusal in every failure message of this round.
        SCOPED_TRACE(ablehnung);
        TSmtpTestServer::TOptionen o;
        o.Tls = QStringLiteral("starttls");
        o.Benutzer = QStringLiteral("velmar");
        o.Passwort = QStringLiteral("richtig-123");
        o.AnmeldungNoetig = true;
        o.Ablehnung = QString::fromLatin1(ablehnung);
        TSmtpTestServer server(o);
        RV_REQUIRE_SMTP(server);
        QStringList protokoll;
        const TSmtpErgebnis e = SmtpSenden(Konto(server, TSmtpVerschluesselung::StartTls, o.Benutzer, passwort), Mail(),
                                           [&](const QString& z) { protokoll << z; });
        EXPECT_FALSE(e.Gesendet);
        EXPECT_TRUE(e.AnmeldungAbgelehnt);
        // The mask has to be there. It shows that the server's answer reached the message and was
        // masked, not simply left out.
        EXPECT_TRUE(e.Meldung.contains(QStringLiteral("***"))) << e.Meldung.toStdString();
        // All forms are checked in every round, not just the one that this round's refusal quotes.
        for (const QString& form : {passwort, QString::fromLatin1(passwort.toUtf8().toBase64()), QString::fromLatin1(plain.toBase64()),
                                    QString::fromLatin1(QUrl::toPercentEncoding(passwort))}) {
            EXPECT_FALSE(e.Meldung.contains(form)) << e.Meldung.toStdString();
            EXPECT_FALSE(protokoll.join(QLatin1Char('|')).contains(form));
        }
    }
}

// The server knows a user but does not insist on a login. After the refusal the mail is still
// delivered, unauthenticated, over the connection already switched to TLS.
TEST_F(SmtpTest, ARefusedLoginDoesNotStopAServerThatNeedsNone) {
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls-offered");
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("richtig-123");
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    const TSmtpErgebnis e = SmtpSenden(Konto(server, TSmtpVerschluesselung::Keine, o.Benutzer, QStringLiteral("falsch-Kw-7")), Mail());
    EXPECT_TRUE(e.Gesendet) << e.Meldung.toStdString();
    // Gesendet and AnmeldungAbgelehnt can both be true, so a caller must not read the refused
    // login as a failed sending.
    EXPECT_TRUE(e.AnmeldungAbgelehnt);
    ASSERT_EQ(server.AnzahlMails(), 1);
    EXPECT_FALSE(server.Mail(1)[QLatin1String("authenticated")].toBool());
    EXPECT_TRUE(server.Mail(1)[QLatin1String("tls")].toBool());
}

TEST_F(SmtpTest, FailuresOfTheConnectionAreSaidInGerman) {
    // Borrows the port of a server that ends with the inner block. Nothing should be listening
    // there when the first case connects.
    int freierPort = 0;
    {
        TSmtpTestServer weg;
        RV_REQUIRE_SMTP(weg);
        freierPort = weg.Port();
    }
    TSmtpTestServer ohneTls;
    RV_REQUIRE_SMTP(ohneTls);
    TSmtpTestServer::TOptionen tls;
    tls.Tls = QStringLiteral("implicit");
    TSmtpTestServer mitTls(tls);
    RV_REQUIRE_SMTP(mitTls);

    struct Fall {
        const char* name;
        TSmtpKonto konto;
        QString meldung;
    };
    // Each account starts as a working one for its server and has one thing changed, so a case can
    // fail for that reason only.
    TSmtpKonto nichtDa = Konto(ohneTls);
    nichtDa.Port = QString::number(freierPort);
    TSmtpKonto keinStartTls = Konto(ohneTls, TSmtpVerschluesselung::StartTls);
    TSmtpTestServer anderer(tls);  // only for its certificate, which is not the one mitTls shows
    RV_REQUIRE_SMTP(anderer);
    TSmtpKonto fremdesZertifikat = Konto(mitTls, TSmtpVerschluesselung::Tls);
    fremdesZertifikat.Zertifikate = anderer.Zertifikat();
    TSmtpKonto systemZertifikate = Konto(mitTls, TSmtpVerschluesselung::Tls);
    // With no certificate named in the account, the server's self-signed one is not accepted.
    systemZertifikate.Zertifikate.clear();
    TSmtpKonto ungueltig = Konto(ohneTls);
    // A path and a query do not belong in a server name, so this counts as no valid name at all.
    ungueltig.Server = QStringLiteral("mail.example.at/pfad?x=1");
    TSmtpKonto portFalsch = Konto(ohneTls);
    portFalsch.Port = QStringLiteral("fünfundzwanzig");
    const Fall faelle[] = {
        {"server not running", nichtDa, QStringLiteral("Der Mailserver 127.0.0.1:%1 ist nicht erreichbar.").arg(freierPort)},
        {"no STARTTLS", keinStartTls, QStringLiteral("bietet keine verschlüsselte Verbindung (STARTTLS) an.")},
        {"untrusted certificate", fremdesZertifikat, QStringLiteral("Zertifikat des Mailservers")},
        {"self-signed certificate", systemZertifikate, QStringLiteral("Zertifikat des Mailservers")},
        {"no server name", ungueltig, QStringLiteral("Es ist kein gültiger SMTP-Server angegeben.")},
        {"bad port", portFalsch, QStringLiteral("Der Port \"fünfundzwanzig\" ist ungültig.")},
    };
    // The opening sentence is common to all failures; only the reason after it differs by case.
    for (const Fall& f : faelle) {
        const TSmtpErgebnis e = SmtpSenden(f.konto, Mail());
        EXPECT_FALSE(e.Gesendet) << f.name;
        EXPECT_TRUE(e.Meldung.startsWith(QStringLiteral("Die Email wurde nicht versendet!\r\r"))) << f.name;
        EXPECT_TRUE(e.Meldung.contains(f.meldung)) << f.name << ": " << e.Meldung.toStdString();
    }
    // Neither server may have received a mail from any of the six attempts.
    EXPECT_EQ(ohneTls.AnzahlMails() + mitTls.AnzahlMails(), 0);

    TSmtpMail ohneAnlage = Mail();
    // A path in the test directory that no one has written. The account itself works, so the
    // unreadable attachment is the only cause of the message.
    ohneAnlage.Anhaenge = {home->file(QStringLiteral("fehlt.pdf"))};
    const TSmtpErgebnis e = SmtpSenden(Konto(ohneTls), ohneAnlage);
    EXPECT_TRUE(e.Meldung.contains(QStringLiteral("kann nicht gelesen werden"))) << e.Meldung.toStdString();
}

TEST_F(SmtpTest, HeaderValuesCannotAddHeadersOrRecipients) {
    TSmtpTestServer server;
    RV_REQUIRE_SMTP(server);
    TSmtpMail m = Mail();
    // With the BCC field empty, any BCC entry or second recipient could only come from the
    // subject.
    m.Bcc.clear();
    // Holds both kinds of line break. Each becomes a single space, CRLF included, so the rest
    // stays visible as subject text.
    m.Betreff = QStringLiteral("Rechnung\r\nBcc: fremd@example.com\nCc: fremd@example.com");
    ASSERT_TRUE(SmtpSenden(Konto(server), m).Gesendet);
    const QJsonObject mail = server.Mail(1);
    EXPECT_TRUE(mail[QLatin1String("bcc")].isNull());
    EXPECT_EQ(mail[QLatin1String("subject")].toString(), QStringLiteral("Rechnung Bcc: fremd@example.com Cc: fremd@example.com"));
    EXPECT_EQ(mail[QLatin1String("rcpt_tos")].toArray().size(), 1);
    // Looks at the raw mail, where an added header line would show directly.
    EXPECT_FALSE(server.Rohdaten(1).contains("\r\nCc:"));
}

TEST(SmtpRegeln, RecipientsAndPorts) {
    const std::pair<QStringList, QStringList> faelle[] = {
        {{"a@x.at", ""}, {"a@x.at"}},
        {{" a@x.at ; ", "b@x.at,c@x.at"}, {"a@x.at", "b@x.at", "c@x.at"}},
        {{"\"Huber, Karl\" <k@x.at>", ""}, {"\"Huber, Karl\" <k@x.at>"}},
        {{"", ",;, "}, {}},
    };
    for (const auto& [eingabe, erwartet] : faelle)
        EXPECT_EQ(SmtpEmpfaenger(eingabe[0], eingabe[1]), erwartet) << eingabe.join(QLatin1Char('|')).toStdString();
    // 0 stands for an invalid port. Service names ignore case; a number must lie within 1 to 65535
    // and carry no sign, so "70000" and "+25" both give 0. "pop3" is a real service name but not
    // one for sending mail.
    const std::pair<const char*, int> ports[] = {{"smtp", 25}, {"SMTP", 25}, {"submission", 587}, {"smtps", 465},
                                                 {"2525", 2525}, {"0", 0}, {"70000", 0}, {"+25", 0}, {"pop3", 0}, {"", 0}};
    for (const auto& [port, nummer] : ports)
        EXPECT_EQ(SmtpPortNummer(QString::fromLatin1(port)), nummer) << port;
}

} // namespace

#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/ftp.h"
#include "core/rules/smtp.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "support/anmeldung_zitate.h"
#include "support/ftpserver.h"
#include "support/rulesdb.h"
#include "support/smtpserver.h"
#include "support/testdb.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QUrl>

// What the program writes where a person reads it afterwards (the activity log, the text log
// "LogMergePort.log", the error box) never shows a secret, however a server, a library or the program put it:
// a value named in JSON, XML, brackets or quotes, and what a login typed quoted back by the server.
namespace {

struct TFall {
    const char* text;      // the message as it comes
    const char* geheim;    // what must not show
    const char* getippt;   // typed at a login while the message is made ("": nothing typed)
    const char* bleibt;    // a part of the message that must stay readable
};

const TFall kFaelle[] = {
    {"Antwort des Shops: {\"user\":\"kasse\",\"password\":\"Xy9!k\"}", "Xy9!k", "", "\"user\":\"kasse\""},
    {"Konfiguration <Zugang><Benutzer>kasse</Benutzer><Passwort>Xy9!k</Passwort></Zugang>", "Xy9!k", "", "<Benutzer>kasse</Benutzer>"},
    {"Kennwort (ab12) falsch", "ab12", "", "falsch"},
    {"Der Server meldet: Passwort \u201Eab12\u201C abgelehnt", "ab12", "", "abgelehnt"},
    {"Passwort Geheim123x", "Geheim123x", "", "Passwort"},
    // what the server made of a mistyped password it was sent
    {"535 5.7.8 Login mit Geheim123x abgelehnt", "Geheim123x", "Geheim123x", "abgelehnt"},
    {"FATAL: Anmeldung fehlgeschlagen (shop/Geheim123x)", "Geheim123x", "Geheim123x", "(shop/"},
    {"Anmeldung fehlgeschlagen (shop/kurz)", "kurz", "kurz", "(shop/"},
    {"Login mit wort abgelehnt", "wort", "wort", "abgelehnt"},
    // encoded: base64 as a mail server quotes the credentials it refused (AUTH LOGIN, AUTH PLAIN "\0user\0password"),
    // in both alphabets, and percent-encoded as a URL or form carries it; a short one too
    {"535 credentials RmFsc2NoOTg3eA== rejected", "RmFsc2NoOTg3eA==", "Falsch987x", "rejected"},
    {"535 5.7.8 AUTH PLAIN AHZlbG1hcgBGYWxzY2g5ODd4 refused", "AHZlbG1hcgBGYWxzY2g5ODd4", "Falsch987x", "refused"},
    {"535 credentials YWJjZA== rejected", "YWJjZA==", "abcd", "rejected"},
    {"Antwort: R2VoZWltPj4+P3g= ungueltig", "R2VoZWltPj4+P3g=", "Geheim>>>?x", "ungueltig"},
    {"Antwort: R2VoZWltPj4-P3g ungueltig", "R2VoZWltPj4-P3g", "Geheim>>>?x", "ungueltig"},
    {"GET /api?user=kasse&kw=Gehe%20im%26%3Dx 401", "Gehe%20im%26%3Dx", "Gehe im&=x", "user=kasse"},
    {"POST zugang=Falsch%39%38%37x abgelehnt", "Falsch%39%38%37x", "Falsch987x", "abgelehnt"},
};

class SchwaerzungTest : public RulesDbTest {};

TEST_P(SchwaerzungTest, TheLogsAndTheErrorBoxShowNoSecretInAnyPhrasing) {
    prompts->AllowMessages();
    const QString textlog = ProgramPath(QStringLiteral("LogMergePort.log"));
    for (const TFall& f : kFaelle) {
        const QString text = QString::fromUtf8(f.text);
        const QString geheim = QString::fromUtf8(f.geheim);
        TQuery(Db(), QStringLiteral("delete from Protokoll")).ExecSQL();
        QFile::remove(textlog);
        {
            const TVersuchsGeheimnis getippt{QString::fromUtf8(f.getippt)};
            WriteProtokoll(text);
            ASSERT_EQ(WriteMergePortLog(text), 0);
            HandleApplicationError(ETestException(text));
        }
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        q.Open();
        ASSERT_FALSE(q.Eof()) << f.text;
        const QString protokoll = q.AsString(QStringLiteral("Aufzeichnung"));
        const QString datei = QString::fromLatin1(LiesDatei(textlog));
        ASSERT_FALSE(prompts->seen.isEmpty());
        const QString box = prompts->seen.last().text;
        for (const auto& [wo, geschrieben] : {std::pair{"Protokoll", protokoll}, std::pair{"LogMergePort.log", datei},
                                              std::pair{"Fehlermeldung", box}}) {
            EXPECT_FALSE(geschrieben.contains(geheim)) << wo << ": " << geschrieben.toStdString();
            EXPECT_TRUE(geschrieben.contains(QString::fromUtf8(f.bleibt))) << wo << ": " << geschrieben.toStdString();
            EXPECT_TRUE(geschrieben.contains(QStringLiteral("***"))) << wo << ": " << geschrieben.toStdString();
        }
    }
    // Words that only look like base64 or a URL, and the base64 of a text without a secret, stay as they are.
    {
        const TVersuchsGeheimnis getippt{QStringLiteral("Falsch987x")};
        for (const char* bleibt : {"Datenbankverbindung zum Server 127.0.0.1:5432 hergestellt", "Rabatt 10% auf Artikel A-100+B/2",
                                   "Antwort SGFsbG8gV2VsdA== erhalten", "https://shop.example/api?seite=2&anzahl=50"})
            EXPECT_EQ(RedactSecrets(QString::fromUtf8(bleibt)), QString::fromUtf8(bleibt));
    }
    // The attempts are over: what they typed is text again ("kurz" in a later message is not blanked).
    EXPECT_EQ(RedactSecrets(QStringLiteral("Anmeldung fehlgeschlagen (shop/kurz)")), QStringLiteral("Anmeldung fehlgeschlagen (shop/kurz)"));
}

// A generator over what a server may quote: passwords of several lengths (so each stands at every place of a
// base64 group, alone and inside the AUTH PLAIN, HTTP and authorization forms with users of one to six
// characters), in every encoding, framed by marks that are themselves base64 or URL characters. Nothing lets five
// bytes of the password be read back (ZeigtGeheimnis decodes every run on its own), and the frame's words stay.
// Then each text cut at every place inside its encoded part, as a line cut short before it was blanked: still
// nothing readable.
// The escapes of a percent-encoded text in lower case ("%c3%a4"), as some servers write them.
QByteArray KleineEscapes(QByteArray text) {
    for (qsizetype i = text.indexOf('%'); i >= 0 && i + 2 < text.size(); i = text.indexOf('%', i + 1)) {
        text[i + 1] = char(std::tolower(static_cast<unsigned char>(text[i + 1])));
        text[i + 2] = char(std::tolower(static_cast<unsigned char>(text[i + 2])));
    }
    return text;
}

TEST(SchwaerzungGenerator, EveryEncodingAndFramingOfAKnownSecretIsBlankedAndItsNeighboursStay) {
    // Secrets stay registered for the whole run, so these are the generator's own: a secret another test of the
    // process registered that begins with one of them and goes on into a frame's word (the mail and FTP tests'
    // "… r" beside the frame " rejected") would rightly take that word with it.
    const QStringList passwoerter{QStringLiteral("abcd"), QStringLiteral("Mv4#Tq8!p"), QStringLiteral("Mv4#Tq8!äp3/"),
                                  QStringLiteral("Falsch987x!"), QStringLiteral("ge7heim wo5rt+1"), QStringLiteral("Kenn9wort_2024-x")};
    struct TRahmen {
        const char* Vor;
        const char* Nach;
    };
    const TRahmen rahmen[] = {{"535 ", " rejected"}, {"input=", "."}, {"-", "-"}, {"(", ")"}, {"\"", "\""}, {"<", ">"},
                              {"token:", ";"},      {"x", "y"},         {"/", "+"}, {"=", "&"}, {"", ""}};
    for (const QString& passwort : passwoerter) {
        RegisterSecretValue(passwort);
        const QByteArray pw = passwort.toUtf8();
        QList<QByteArray> kodiert;
        for (const auto art : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding})
            for (const auto ende : {QByteArray::KeepTrailingEquals, QByteArray::OmitTrailingEquals}) {
                kodiert << pw.toBase64(art | ende);
                for (const QByteArray& benutzer : {QByteArray("v"), QByteArray("ve"), QByteArray("vel"), QByteArray("velm"),
                                                   QByteArray("velma"), QByteArray("velmar")}) {
                    kodiert << QByteArray(QByteArray(1, '\0') + benutzer + QByteArray(1, '\0') + pw).toBase64(art | ende);
                    kodiert << QByteArray(benutzer + ':' + pw).toBase64(art | ende);
                    kodiert << QByteArray(QByteArray("admin") + QByteArray(1, '\0') + benutzer + QByteArray(1, '\0') + pw).toBase64(art | ende);
                }
            }
        kodiert << pw.toHex() << pw.toHex().toUpper() << QByteArray(QByteArray(1, '\0') + "velmar" + QByteArray(1, '\0') + pw).toHex()
                << QUrl::toPercentEncoding(passwort) << KleineEscapes(QUrl::toPercentEncoding(passwort))
                << QUrl::toPercentEncoding(passwort, "!#/").replace("%20", "+") << pw;
        for (const QByteArray& k : kodiert)
            for (const TRahmen& r : rahmen) {
                const QString vor = QString::fromUtf8(r.Vor), nach = QString::fromUtf8(r.Nach);
                const QString text = QStringLiteral("Antwort ") + vor + QString::fromUtf8(k) + nach + QStringLiteral(" Ende");
                const QString aus = RedactSecrets(text);
                ASSERT_FALSE(ZeigtGeheimnis(aus, passwort)) << text.toStdString() << " -> " << aus.toStdString();
                EXPECT_TRUE(aus.startsWith(QStringLiteral("Antwort ") + vor)) << text.toStdString() << " -> " << aus.toStdString();
                EXPECT_TRUE(aus.endsWith(nach + QStringLiteral(" Ende"))) << text.toStdString() << " -> " << aus.toStdString();
                // cut in three frames (the others frame it alike); a plain secret cut short is told from a word
                // only where it begins a word of its own
                if (&r != &rahmen[0] && &r != &rahmen[2] && &r != &rahmen[7])
                    continue;
                if (k.startsWith(pw.left(5)) && !vor.isEmpty() && vor.back().isLetterOrNumber())
                    continue;
                for (qsizetype schnitt = 8 + vor.size(); schnitt < text.size() - 5; ++schnitt) {
                    const QString geschnitten = RedactSecrets(text.left(schnitt));
                    ASSERT_FALSE(ZeigtGeheimnis(geschnitten, passwort)) << text.left(schnitt).toStdString() << " -> "
                                                                       << geschnitten.toStdString();
                }
            }
    }
    // the log cuts after blanking: no cut leaves a beginning of the secret either
    const QString lang = QString(140, QLatin1Char('x')) + QStringLiteral(" AUTH ") +
                         QString::fromLatin1(QByteArray(QByteArray(1, '\0') + "velmar" + QByteArray(1, '\0') + QByteArray("Falsch987x!")).toBase64());
    for (qsizetype n = 0; n < 30; ++n)
        EXPECT_FALSE(ZeigtGeheimnis(ProtokollText(lang.mid(n)), QStringLiteral("Falsch987x!")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, SchwaerzungTest, AllDialects(), DialectParamName);

// A mail server and an FTP server on loopback that refuse the login and quote it back, each time in another of
// the forms and framings of AnmeldungsZitate (tests/support/anmeldung_zitate.py writes them, independently of the
// program): what the program shows (the message box), logs (the activity log, as the mail dialog and the order's
// upload log it) and keeps (every file of its folder, the transfer's protocol lines) never lets the password be
// read back, and the server's words around it stay.
class ZitierteAnmeldungTest : public RulesDbTest {
protected:
    // Everything the program made of one refusal: the message, the protocol lines, the log, the files.
    // `zitiert`: where the server's answer shows (the message, or the protocol's line of it).
    void Pruefe(const QString& passwort, const QString& meldung, const QStringList& protokoll, const QString& zitiert, const QString& bleibt,
                const char* zitat) {
        SCOPED_TRACE(zitat);
        EXPECT_FALSE(ZeigtGeheimnis(meldung, passwort)) << meldung.toStdString();
        EXPECT_TRUE(zitiert.contains(bleibt)) << zitiert.toStdString();
        for (const QString& z : protokoll)
            EXPECT_FALSE(ZeigtGeheimnis(z, passwort)) << z.toStdString();
        for (const PromptRequest& r : prompts->seen)
            EXPECT_FALSE(ZeigtGeheimnis(r.text, passwort)) << r.text.toStdString();
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        q.Open();
        for (; !q.Eof(); q.Next())
            EXPECT_FALSE(ZeigtGeheimnis(q.AsString(QStringLiteral("Aufzeichnung")), passwort)) << q.AsString(QStringLiteral("Aufzeichnung")).toStdString();
        for (QDirIterator it(home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString datei = it.next();
            EXPECT_FALSE(ZeigtGeheimnis(QString::fromUtf8(LiesDatei(datei)), passwort)) << datei.toStdString();
        }
    }
};

TEST_P(ZitierteAnmeldungTest, AMailServerQuotingTheRefusedLoginInTwentyFourFormsShowsThePasswordNowhere) {
    TSmtpTestServer::TOptionen o;
    o.Tls = QStringLiteral("starttls");
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("richtig-123");
    o.AnmeldungNoetig = true;
    for (const TAnmeldungsZitat& z : AnmeldungsZitate())
        o.Ablehnungen << QStringLiteral("535 5.7.8 ") + QString::fromUtf8(z.Text);
    TSmtpTestServer server(o);
    RV_REQUIRE_SMTP(server);
    prompts->AllowMessages();
    // the password stands at every place of a base64 group in the AUTH PLAIN and HTTP forms of the user "velmar";
    // a mail server answers in ASCII only
    const QString passwort = QStringLiteral("Qx7#Zw9!k2/ r");
    TSmtpKonto konto;
    konto.Server = QStringLiteral("127.0.0.1");
    konto.Port = QString::number(server.Port());
    konto.Verschluesselung = TSmtpVerschluesselung::StartTls;
    konto.Benutzer = o.Benutzer;
    konto.Passwort = passwort;
    konto.Zertifikate = server.Zertifikat();
    TSmtpMail mail;
    mail.Von = QStringLiteral("office@velmar.at");
    mail.An = QStringLiteral("kunde@example.at");
    mail.Betreff = QStringLiteral("Rechnung");
    mail.Text = QStringLiteral("Anbei.");
    for (const TAnmeldungsZitat& z : AnmeldungsZitate()) {
        QStringList protokoll;
        const TSmtpErgebnis e = SmtpSenden(konto, mail, [&](const QString& zeile) { protokoll << zeile; });
        ASSERT_FALSE(e.Gesendet);
        ASSERT_TRUE(e.AnmeldungAbgelehnt) << e.Meldung.toStdString();
        // as the mail dialog shows and logs it
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Emailversand: ") + QString(e.Meldung).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        MessageDlg(e.Meldung, mtError, mbOK);
        Pruefe(passwort, e.Meldung, protokoll, e.Meldung, QString::fromUtf8(z.Bleibt), z.Text);
    }
    EXPECT_EQ(server.AnzahlMails(), 0);
}

TEST_P(ZitierteAnmeldungTest, AnFtpServerQuotingTheRefusedLoginInTwentyFourFormsShowsThePasswordNowhere) {
    TFtpTestServer::TOptionen o;
    o.Benutzer = QStringLiteral("velmar");
    o.Passwort = QStringLiteral("richtig-123");
    for (const TAnmeldungsZitat& z : AnmeldungsZitate())
        o.Ablehnungen << QString::fromUtf8(z.Text);
    TFtpTestServer server(o);
    RV_REQUIRE_FTP(server);
    prompts->AllowMessages();
    const QString datei = home->file(QStringLiteral("1F_BESTELLUNG_20240305_101500.BES"));
    SchreibeDatei(datei, "K;LI-Nummer;7;\r\n");
    const QString passwort = QStringLiteral("Qx7#Zw9!äk2/ r");
    TFtpZugang zugang;
    zugang.Host = QStringLiteral("127.0.0.1");
    zugang.Port = server.Port();
    zugang.Benutzer = o.Benutzer;
    zugang.Passwort = passwort;
    zugang.Wartezeit = 5;
    zugang.Verschluesselt = false;
    zugang.KlartextBestaetigt = true;
    for (const TAnmeldungsZitat& z : AnmeldungsZitate()) {
        QStringList protokoll;
        const TFtpErgebnis e = FtpHochladen(zugang, datei, [&](const QString& zeile) { protokoll << zeile; });
        ASSERT_FALSE(e.Gesendet);
        // as the order's save shows and logs it
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler Bestellung FTP: Bestellung 1: ") + QString(e.Meldung).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        MessageDlg(e.Meldung, mtError, mbOK);
        // the message says that the login was refused; the server's words are the protocol's
        QString antwort;
        for (const QString& zeile : protokoll)
            if (zeile.startsWith(QStringLiteral("Empfangen: 530")))
                antwort = zeile;
        EXPECT_FALSE(antwort.isEmpty()) << protokoll.join(QLatin1Char('\n')).toStdString();
        Pruefe(passwort, e.Meldung, protokoll, antwort, QString::fromUtf8(z.Bleibt), z.Text);
    }
    EXPECT_FALSE(server.Vorhanden(QStringLiteral("BEST/1F_BESTELLUNG_20240305_101500.BES")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ZitierteAnmeldungTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

// After a refused login the server's own words stay as they are: the program knows the password it sent (the
// server password is a secret of the run), and its message says "Passwort falsch", not "Passwort ***"; MariaDB's
// "(using password: YES)" stays too. Against the real servers, with a wrong password.
class AnmeldungsMeldungTest : public RvTest, public ::testing::WithParamInterface<TSqlDialect> {};

TEST_P(AnmeldungsMeldungTest, ARefusedLoginSaysPasswortFalschAndBlanksOnlyThePassword) {
    const auto einstellungen = TTestDatabase::ParseSettings(qEnvironmentVariable(GetParam() == TSqlDialect::PostgreSQL ? "RV_TEST_PG" : "RV_TEST_MYSQL"));
    if (einstellungen.isEmpty())
        GTEST_SKIP() << "no test server";
    // (the tests of this program type wrong passwords other than the plain word "falsch", which would be a secret
    // of the run then and rightly blanked)
    ASSERT_EQ(RedactSecrets(QStringLiteral("Passwort falsch")), QStringLiteral("Passwort falsch"));
    const QString passwort = QStringLiteral("Falsch-Kennwort-77");
    RegisterSecretValue(passwort);
    const QString name = QStringLiteral("rv_anmeldung_falsch");
    QString grund;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(GetParam() == TSqlDialect::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"), name);
        db.setHostName(einstellungen.value(QStringLiteral("host")));
        db.setPort(einstellungen.value(QStringLiteral("port")).toInt());
        db.setDatabaseName(einstellungen.value(QStringLiteral("dbname")));
        db.setUserName(einstellungen.value(QStringLiteral("user")));
        db.setPassword(passwort);
        ASSERT_FALSE(db.open());
        // as the start shows it in its message and status line
        grund = RedactSecrets(VerbindungsGrund(db.lastError(), db));
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_TRUE(grund.contains(QStringLiteral("(Benutzername oder Passwort falsch)."))) << grund.toStdString();
    EXPECT_FALSE(grund.contains(QStringLiteral("Passwort ***"))) << grund.toStdString();
    EXPECT_FALSE(grund.contains(passwort));
    if (GetParam() == TSqlDialect::MySQL) {
        EXPECT_TRUE(grund.contains(QStringLiteral("(using password: YES)"))) << grund.toStdString();
    }
    // and the text as a log line and an error box show it the same way
    EXPECT_TRUE(ProtokollText(grund).contains(QStringLiteral("Passwort falsch")));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AnmeldungsMeldungTest, ::testing::Values(TSqlDialect::PostgreSQL, TSqlDialect::MySQL), DialectParamName);

} // namespace

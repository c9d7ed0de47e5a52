#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/rules/utils.h"
#include "core/secrets.h"
#include "support/rulesdb.h"

#include <QFile>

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

INSTANTIATE_TEST_SUITE_P(Dialekte, SchwaerzungTest, AllDialects(), DialectParamName);

} // namespace

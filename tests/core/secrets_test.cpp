#include "core/settingsstore.h"
#include "core/secrets.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

class SecretsTest : public RvTest {
protected:
    void TearDown() override {
        DeleteSecret(kDatenbankPasswortKey);
        DeleteSecret(QStringLiteral("Test/Smtp"));
        RvTest::TearDown();
    }
};

TEST_F(SecretsTest, DatabasePasswordDefaultsToTheOldTextAndIsStoredOnlyForItsUser) {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a keyring service may answer here; this test checks the file store";
    EXPECT_EQ(DatenbankPasswort(), QStringLiteral("lumbrix"));

    ASSERT_TRUE(SetDatenbankPasswort(QStringLiteral("NeuesPasswort1")));
    ASSERT_TRUE(WriteSecret(QStringLiteral("Test/Smtp"), QStringLiteral("smtp-geheim")));
    EXPECT_EQ(DatenbankPasswort(), QStringLiteral("NeuesPasswort1"));
    EXPECT_EQ(ReadSecret(QStringLiteral("Test/Smtp")), QStringLiteral("smtp-geheim"));
    EXPECT_EQ(ReadSecret(QStringLiteral("Test/Fehlt"), QStringLiteral("vorgabe")), QStringLiteral("vorgabe"));

    // Only the owner may read the file, and the folder it lies in.
    const QFileInfo file(SecretFilePath());
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(QFile::exists(SecretFilePath() + QStringLiteral(".neu")));

    // Nothing of it reaches the settings store.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RudadaVidezad"), QStringLiteral("RudadaVidezad"));
    for (const QString& key : store.allKeys())
        EXPECT_NE(store.value(key).toString(), QStringLiteral("NeuesPasswort1")) << key.toStdString();

    ASSERT_TRUE(DeleteSecret(kDatenbankPasswortKey));
    EXPECT_EQ(DatenbankPasswort(), QStringLiteral("lumbrix"));
    EXPECT_EQ(ReadSecret(QStringLiteral("Test/Smtp")), QStringLiteral("smtp-geheim"));  // the others stay
}

TEST_F(SecretsTest, RedactionBlanksPasswordPairsAndKnownSecrets) {
    WriteSecret(QStringLiteral("Test/Smtp"), QStringLiteral("Fobrat2023"));
    const struct { const char* in; const char* out; } cases[] = {
        {"Provider=SQLOLEDB.1;User ID=sa;Password=tolmanek3;Initial Catalog=X", "Provider=SQLOLEDB.1;User ID=sa;Password=***;Initial Catalog=X"},
        {"host=db password='a b c' dbname=x", "host=db password=*** dbname=x"},
        {"UID=sa;PWD=geheim", "UID=sa;PWD=***"},
        {"Passwort: xyz", "Passwort: ***"},
        {"SMTP-Anmeldung mit Fobrat2023 abgelehnt", "SMTP-Anmeldung mit *** abgelehnt"},
        {"Fehler Rechnungspeicherung: Schlüssel doppelt", "Fehler Rechnungspeicherung: Schlüssel doppelt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // One secret inside another: neither leaves a readable rest, whichever was registered first.
    RegisterSecretValue(QStringLiteral("KopfTeil"));
    RegisterSecretValue(QStringLiteral("KopfTeilStueck99"));
    RegisterSecretValue(QStringLiteral("Stueck99"));
    EXPECT_EQ(RedactSecrets(QStringLiteral("Anmeldung KopfTeilStueck99 / KopfTeil")), QStringLiteral("Anmeldung *** / ***"));
}

// A short secret (a TSE PIN of five digits) is blanked where it stands as a value, never inside an order
// number or an amount: the log stays true and the stars do not show where the PIN's digits are.
TEST_F(SecretsTest, ShortSecretsAreBlankedOnlyAsWholeValues) {
    RegisterSecretValue(QStringLiteral("48213"));
    const struct { const char* in; const char* out; } cases[] = {
        {"Druckauftrag 48213", "Druckauftrag 48213"},
        {"Beleg 1482130 über 48213,00", "Beleg 1482130 über 48213,00"},
        {"Bestellung 48213-A", "Bestellung 48213-A"},
        {"TSE-PIN 48213 abgelehnt", "TSE-PIN *** abgelehnt"},
        {"PIN: 48213", "PIN: ***"},
        {"Passwort 48213", "Passwort ***"},
        {"pin=48213;puk=1", "pin=***;puk=***"},
        {"Anmeldung: 48213", "Anmeldung: ***"},
        {"Wert=48213", "Wert=***"},
        {"Wert=482139", "Wert=482139"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A value named as a secret is blanked however the text puts it, whether or not the program knows the value.
TEST_F(SecretsTest, TheValueAfterASecretWordIsBlankedInEveryPhrasing) {
    const struct { const char* in; const char* out; } cases[] = {
        {"Kennwort \u201Eab12\u201C", "Kennwort ***"},
        {"Kennwort \u201Eab12\u201D abgelehnt", "Kennwort *** abgelehnt"},
        {"Passwort \u00BBXy9!k\u00AB falsch", "Passwort *** falsch"},
        {"Passwort \u00ABXy9!k\u00BB falsch", "Passwort *** falsch"},
        {"PIN \u201A4711\u2018", "PIN ***"},
        {"PIN \u201C4711\u201D", "PIN ***"},
        {"Passwort 'Xy 9!k' abgelehnt", "Passwort *** abgelehnt"},
        {"Passwort \"Xy 9!k\" abgelehnt", "Passwort *** abgelehnt"},
        {"Anmeldung mit 'Xy9!k'", "Anmeldung mit ***"},
        {"SMTP-Anmeldung mit \u201EXy9!k\u201C abgelehnt", "SMTP-Anmeldung mit ***"
         " abgelehnt"},
        {"Login mit \"Xy9!k\" fehlgeschlagen", "Login mit *** fehlgeschlagen"},
        {"Passwort ist Xy9!k", "Passwort ist ***"},
        {"Das Kennwort lautet Sommer2024.", "Das Kennwort lautet ***"},
        {"Passwort ist 'geheim'", "Passwort ist ***"},
        {"Passwort mit 'Xy9!k' gesetzt", "Passwort mit *** gesetzt"},
        {"PASS ab12", "PASS ***"},
        {"> USER kasse\r\n> PASS ab12\r\n", "> USER kasse\r\n> PASS ***\r\n"},
        {"PASSWORT: Xy9!k", "PASSWORT: ***"},
        {"KENNWORT = Xy9!k; Server x", "KENNWORT = ***; Server x"},
        {"Datenbankpasswort=abc123 host=x", "Datenbankpasswort=*** host=x"},
        {"TSE-PIN: 12345, PUK: 987654", "TSE-PIN: ***, PUK: ***"},
        {"token=eyJhbGciOi", "token=***"},
        {"Passwort: 'ab12", "Passwort: ***"},  // a line cut inside the quote
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The value of a secret in a structured text (JSON, also escaped inside another text; XML with or without a
// namespace, CDATA), in brackets of any kind, and a bare value that looks like one after the word or after
// "Login mit".
TEST_F(SecretsTest, TheValueIsBlankedInJsonXmlBracketsAndBareForms) {
    const struct { const char* in; const char* out; } cases[] = {
        {"{\"password\":\"Xy9!k\"}", "{\"password\":***}"},
        {"{\"user\": \"shop\", \"password\": \"Xy9!k\", \"port\": 5432}", "{\"user\": \"shop\", \"password\": ***, \"port\": 5432}"},
        {"{\"db_password\":\"Xy9!k\"}", "{\"db_password\":***}"},
        {"{\"pin\":4711}", "{\"pin\":***}"},
        {"{'pwd': 'Xy9!k'}", "{'pwd': ***}"},
        {"{\"password\":\"a\\\"b,c\"}", "{\"password\":***}"},
        {"Antwort: {\\\"token\\\":\\\"eyJ0eXAi\\\"}", "Antwort: {\\\"token\\\":***}"},
        {"<Passwort>Xy9!k</Passwort>", "<Passwort>***</Passwort>"},
        {"<login><user>shop</user><password>Xy9 !k</password></login>", "<login><user>shop</user><password>***</password></login>"},
        {"<ns:Kennwort typ=\"klar\">Xy9!k</ns:Kennwort>", "<ns:Kennwort typ=\"klar\">***</ns:Kennwort>"},
        {"<Passwort><![CDATA[a<b>c]]></Passwort>", "<Passwort>***</Passwort>"},
        {"<Login Passwort=\"Xy9!k\"/>", "<Login Passwort=***/>"},
        {"Kennwort (ab12) falsch", "Kennwort *** falsch"},
        {"Kennwort [ab12] falsch", "Kennwort *** falsch"},
        {"PIN {4711}", "PIN ***"},
        {"Passwort <Xy9!k> abgelehnt", "Passwort *** abgelehnt"},
        {"Kennwort (ab(12)) falsch", "Kennwort *** falsch"},
        {"Passwort Geheim123x", "Passwort ***"},
        {"Passwort Geheim123x abgelehnt", "Passwort *** abgelehnt"},
        {"(Passwort Xy9!k)", "(Passwort ***)"},
        {"pwd=ab)cd;uid=sa", "pwd=***;uid=sa"},
        {"Passwort mit Geheim123x gesetzt", "Passwort mit *** gesetzt"},
        {"Login mit Geheim123x abgelehnt", "Login mit *** abgelehnt"},
        {"Anmeldung mit Xy9!k fehlgeschlagen", "Anmeldung mit *** fehlgeschlagen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// What a login typed is a secret while the attempt runs, wherever a server's answer quotes it (a short one
// where it stands as the password: after "Login mit", as the second half of "(user/password)"); afterwards a
// mistyped value (the user's name typed into the password field) is ordinary text again.
TEST_F(SecretsTest, WhatALoginTypedIsBlankedWhileTheAttemptRuns) {
    const struct { const char* getippt; const char* in; const char* out; } cases[] = {
        {"Geheim123x", "Login mit Geheim123x abgelehnt", "Login mit *** abgelehnt"},
        {"Geheim123x", "FATAL: Anmeldung fehlgeschlagen (shop/Geheim123x)", "FATAL: Anmeldung fehlgeschlagen (shop/***)"},
        {"Geheim123x", "Passwort Geheim123x", "Passwort ***"},
        {"Geheimwort", "Benutzer kasse: Geheimwort ungültig", "Benutzer kasse: *** ungültig"},
        {"kurz", "Anmeldung fehlgeschlagen (shop/kurz)", "Anmeldung fehlgeschlagen (shop/***)"},
        {"kurz", "Login mit kurz abgelehnt", "Login mit *** abgelehnt"},
        {"kurz", "Bestellung kurz/lang (shop)", "Bestellung kurz/lang (shop)"},
    };
    for (const auto& c : cases) {
        const TVersuchsGeheimnis getippt{QString::fromUtf8(c.getippt)};
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    {
        const TVersuchsGeheimnis getippt{QStringLiteral("Administrator")};
        EXPECT_EQ(RedactSecrets(QStringLiteral("Login Benutzer: Administrator")), QStringLiteral("Login Benutzer: ***"));
    }
    EXPECT_EQ(RedactSecrets(QStringLiteral("Login Benutzer: Administrator")), QStringLiteral("Login Benutzer: Administrator"));
    // A secret of the run stays one after an attempt typed it as well.
    RegisterSecretValue(QStringLiteral("Lauf-Geheimnis-1"));
    { const TVersuchsGeheimnis getippt{QStringLiteral("Lauf-Geheimnis-1")}; }
    EXPECT_EQ(RedactSecrets(QStringLiteral("Lauf-Geheimnis-1")), QStringLiteral("***"));
}

// Ordinary log texts that merely mention a secret, or hold a word that looks like one, stay as they are.
TEST_F(SecretsTest, OrdinaryLogTextStaysReadable) {
    const char* const texte[] = {
        "PIN gesperrt nach 3 falschen Eingaben für 60 s: Kasse Freigabe Storno, Benutzer anna",
        "Anmeldung an der Kasse fehlgeschlagen: Benutzer anna",
        "Login Benutzer: Administrator",
        "Passwort ist falsch",
        "Das Kennwort ist abgelaufen.",
        "Kennwort wurde geändert",
        "Passwortänderung für Benutzer anna",
        "Passwort mit Sonderzeichen gesetzt",
        "Angestellte: Pinter wurde gelöscht",
        "Artikel Spinat 3 kg, Pinnwand 12,50",
        "Kasse Freigabe Kellnerschloss: Anna Berger",
        "SQL Abfrage: select Name, PIN from Angestellte",
        "Anmeldung mit Benutzer 'anna' abgelehnt",
        "Fehler Rechnungspeicherung: Schlüssel doppelt",
        "Bon 4711 bezahlt, Pass-Nummer fehlt",
        "Die Anmeldung ist vorübergehend gesperrt.",
        "Passwort falsch",
        "Das Passwort ist zu kurz (mindestens 8 Zeichen).",
        "PIN gesperrt (3 Versuche)",
        "Kennwort wurde geändert (Benutzer anna)",
        "PIN-Eingabe (Kellner 3)",
        "password authentication failed for user \"shop\"",
        "<Benutzer>anna</Benutzer><Passwort/>",
        "{\"user\":\"anna\",\"passwordHint\":\"Hund\"}",
        "</Passwort> fehlt",
    };
    for (const char* t : texte)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(t)), QString::fromUtf8(t)) << t;
}

// A secret file cut by one byte: reading reports it once; writing a new secret first keeps the damaged file
// under a name of its own and reports that, then stores the new secret; nothing else is lost without a word.
TEST_F(SecretsTest, ADamagedSecretFileIsKeptAsideAndReportedBeforeANewSecretIsWritten) {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a keyring service may answer here; this test checks the file store";
    ASSERT_TRUE(WriteSecret(QStringLiteral("Test/Smtp"), QStringLiteral("smtp-geheim")));
    ASSERT_TRUE(SetDatenbankPasswort(QStringLiteral("NeuesPasswort1")));
    QByteArray ganz;
    {
        QFile f(SecretFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ganz = f.readAll();
        ASSERT_TRUE(f.resize(ganz.size() - 1));
    }
    const QByteArray beschaedigt = ganz.left(ganz.size() - 1);

    prompts->Expect(QStringLiteral("ist beschädigt und kann nicht gelesen werden"));
    EXPECT_EQ(ReadSecret(QStringLiteral("Test/Smtp"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(ReadSecret(QStringLiteral("Test/Smtp"), QStringLiteral("-")), QStringLiteral("-"));  // said once
    EXPECT_FALSE(DeleteSecret(QStringLiteral("Test/Smtp")));
    EXPECT_EQ(prompts->Remaining(), 0);

    prompts->Expect(QStringLiteral("wurde unverändert aufbewahrt als"));
    ASSERT_TRUE(WriteSecret(QStringLiteral("Test/Ftp"), QStringLiteral("ftp-geheim")));
    EXPECT_EQ(prompts->Remaining(), 0);
    const QDir ordner = QFileInfo(SecretFilePath()).dir();
    const QStringList aufbewahrt = ordner.entryList({QStringLiteral("geheim.json.beschaedigt-*")}, QDir::Files);
    ASSERT_EQ(aufbewahrt.size(), 1);
    QFile kopie(ordner.filePath(aufbewahrt.first()));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), beschaedigt);
    EXPECT_TRUE(prompts->seen.last().text.contains(aufbewahrt.first()));
    EXPECT_EQ(ReadSecret(QStringLiteral("Test/Ftp")), QStringLiteral("ftp-geheim"));
    DeleteSecret(QStringLiteral("Test/Ftp"));
}

// Secrets stored in an earlier run are blanked in log texts from the start of the run, also those of
// settings that are not in use.
TEST_F(SecretsTest, StoredSecretsAreBlankedFromTheStartOfTheRun) {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a keyring service may answer here; this test checks the file store";
    // What an earlier run stored, never read or written in this one.
    QDir().mkpath(QFileInfo(SecretFilePath()).absolutePath());
    {
        QFile f(SecretFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"Mail/SmtpPasswort":"Vorlauf-Kennwort-77","Tse/Pin":"98127345"})");
    }
    // Worded so that nothing names them as secrets: only knowing the values blanks them.
    const QString text = QStringLiteral("SMTP-Server meldet Vorlauf-Kennwort-77 ungültig, Karte 98127345");
    EXPECT_EQ(RedactSecrets(text), text);
    RegisterStoredSecrets();
    EXPECT_EQ(RedactSecrets(text), QStringLiteral("SMTP-Server meldet *** ungültig, Karte ***"));
}

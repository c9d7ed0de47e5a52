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
        {"pin=48213;puk=1", "pin=***;puk=1"},
        {"Anmeldung: 48213", "Anmeldung: ***"},
        {"Wert=48213", "Wert=***"},
        {"Wert=482139", "Wert=482139"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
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
    const QString text = QStringLiteral("SMTP-Anmeldung mit Vorlauf-Kennwort-77 abgelehnt, PIN 98127345");
    EXPECT_EQ(RedactSecrets(text), text);
    RegisterStoredSecrets();
    EXPECT_EQ(RedactSecrets(text), QStringLiteral("SMTP-Anmeldung mit *** abgelehnt, PIN ***"));
}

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
    RegisterSecretValue(QStringLiteral("Kopf"));
    RegisterSecretValue(QStringLiteral("KopfStueck99"));
    RegisterSecretValue(QStringLiteral("Stueck99"));
    EXPECT_EQ(RedactSecrets(QStringLiteral("Anmeldung KopfStueck99 / Kopf")), QStringLiteral("Anmeldung *** / ***"));
}

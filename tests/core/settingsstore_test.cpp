#include "core/settingsstore.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSettings>

// The settings name the shop's servers, users and folders: the store's file is readable by its owner only,
// in the user's store as in portable mode, and stays so after every save.
TEST(SettingsStoreTest, TheSettingsFileIsTheOwnersOnly) {
    TempProgramFolder home;
    for (const bool portable : {true, false}) {
        SCOPED_TRACE(portable ? "portabel" : "Benutzer");
        QString file;
        {
            auto store = OpenSettingsStore(!portable, portable ? home.file(QStringLiteral("Einstellungen.ini")) : QString());
            file = store->fileName();
        }
        QFile::remove(file);
        for (int i = 0; i < 2; ++i) {
            auto store = OpenSettingsStore(!portable, portable ? home.file(QStringLiteral("Einstellungen.ini")) : QString());
            store->setValue(QStringLiteral("Tfrm_einstellungen/ed_servername.text"), QStringLiteral("db%1").arg(i));
            store->sync();
            EXPECT_EQ(store->status(), QSettings::NoError);
        }
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        EXPECT_EQ(OpenSettingsStore(!portable, portable ? home.file(QStringLiteral("Einstellungen.ini")) : QString())
                      ->value(QStringLiteral("Tfrm_einstellungen/ed_servername.text")),
                  QStringLiteral("db1"));
    }
}

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's real settings store stays untouched: every native store of this run lives in a temp folder.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RudadaVidezad"));
    QApplication::setOrganizationName(QStringLiteral("RudadaVidezad"));
    QApplication::setApplicationDisplayName(QStringLiteral("VELMAR SAMMELFAKTURA"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

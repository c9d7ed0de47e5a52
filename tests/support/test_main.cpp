#include "core/ui/application.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main of the tests of forms and widgets: the program's own application object on the offscreen
// platform, so an exception that leaves a slot reaches the error service as in the program.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef RV_KONSOLENLESER_PATH
    if (qEnvironmentVariableIsEmpty("RV_KONSOLENLESER"))
        qputenv("RV_KONSOLENLESER", RV_KONSOLENLESER_PATH);
#endif
    QTemporaryDir settingsHome;
    PrepareTestSettingsStore(settingsHome.path());

    TApplication app(argc, argv);
    NameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

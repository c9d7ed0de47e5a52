#include "support/testsupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main of the tests of the libraries without widgets (data and rules): a console application, so a
// rule that reaches for the user interface fails to link or to run here.
int main(int argc, char** argv) {
    QTemporaryDir settingsHome;
    PrepareTestSettingsStore(settingsHome.path());

    QCoreApplication app(argc, argv);
    NameTestApplication();
    ::testing::InitGoogleTest(&argc, argv);
    GiveEachTestItsOwnUserStores(settingsHome.path());
    return RUN_ALL_TESTS();
}

// The program's proposed folders are made at their first use; any other folder is the user's and never made.

#include "core/paths.h"
#include "core/programmordner.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

class Programmordner : public RvTest {};

TEST_F(Programmordner, TheProposedFoldersAreMadeAtTheirFirstUseOthersNever) {
    const QStringList vorschlaege{QStringLiteral("Tagesabrechnungen"), QStringLiteral("Finanzpruefung")};
    const QString eigener = ProgramFolder() + QStringLiteral("Tagesabrechnungen");
    ASSERT_FALSE(QFileInfo::exists(eigener));
    EXPECT_TRUE(ProgrammordnerAnlegen(eigener, vorschlaege));
    EXPECT_TRUE(QFileInfo(eigener).isDir());
    EXPECT_TRUE(ProgrammordnerAnlegen(QStringLiteral("\"") + ProgramFolder() + QStringLiteral("Finanzpruefung/\""), vorschlaege));
    EXPECT_TRUE(QFileInfo(ProgramFolder() + QStringLiteral("Finanzpruefung")).isDir());

    // a folder typed by hand, also below the program folder, must exist
    const QStringList fremde{ProgramFolder() + QStringLiteral("Tagesabrechnung"), ProgramFolder() + QStringLiteral("../Tagesabrechnungen")};
    for (const QString& fremd : fremde) {
        EXPECT_FALSE(ProgrammordnerAnlegen(fremd, vorschlaege)) << fremd.toStdString();
        EXPECT_FALSE(QFileInfo::exists(fremd)) << fremd.toStdString();
    }
    QTemporaryDir anderswo;
    ASSERT_TRUE(anderswo.isValid());
    EXPECT_TRUE(ProgrammordnerAnlegen(anderswo.path(), vorschlaege));  // an existing folder is simply there
    EXPECT_FALSE(ProgrammordnerAnlegen(QStringLiteral("  "), vorschlaege));
}

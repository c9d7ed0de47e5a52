#include "core/paths.h"
#include "core/report/report_files.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class ReportInstallTest : public RvTest {};

// A new program folder gets every shipped template and its original; later starts bring only what is
// missing and never touch a template the user changed.
TEST_F(ReportInstallTest, ANewProgramFolderGetsTheShippedTemplatesAndAChangedOneStays) {
    QTemporaryDir geliefert;
    for (const char* datei : {"Reports/Lieferschein.rtm", "Reports/Rechnung.rtm", "Reports_Original/Lieferschein.rtm",
                              "Reports_Original/Rechnung.rtm"})
        SchreibeDatei(QDir(geliefert.path()).filePath(QString::fromLatin1(datei)), QByteArray("geliefert ") + datei);
    QFile::setPermissions(QDir(geliefert.path()).filePath(QStringLiteral("Reports/Rechnung.rtm")), QFileDevice::ReadOwner);

    EXPECT_EQ(InstallShippedReports(geliefert.path()), 4);
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports/Lieferschein.rtm"))), QByteArray("geliefert Reports/Lieferschein.rtm"));
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports_Original/Rechnung.rtm"))),
              QByteArray("geliefert Reports_Original/Rechnung.rtm"));
    // The user edits his copy, also of a file the installation keeps read-only.
    EXPECT_TRUE(QFileInfo(ProgramPath(QStringLiteral("Reports/Rechnung.rtm"))).isWritable());

    SchreibeDatei(ProgramPath(QStringLiteral("Reports/Rechnung.rtm")), "vom Benutzer");
    QFile::remove(ProgramPath(QStringLiteral("Reports/Lieferschein.rtm")));
    EXPECT_EQ(InstallShippedReports(geliefert.path()), 1);
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports/Rechnung.rtm"))), QByteArray("vom Benutzer"));
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports/Lieferschein.rtm"))), QByteArray("geliefert Reports/Lieferschein.rtm"));
    EXPECT_EQ(InstallShippedReports(QString()), 0);
}
} // namespace

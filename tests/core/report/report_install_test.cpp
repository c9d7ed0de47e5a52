#include "core/paths.h"
#include "core/report/report_files.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class ReportInstallTest : public RvTest {};

// A new program folder gets every shipped layout, its working copy and its reference copy; later starts bring
// only what is missing and never touch a working copy the user changed.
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
// An update installed in place brings new shipped layouts: they replace the reference copies in
// Reports_Original and every working copy in Reports the user never changed; a working copy he edited stays his.
TEST_F(ReportInstallTest, NewOriginalsReplaceTheOldOnesAndEveryTemplateTheUserNeverChanged) {
    QTemporaryDir alt, neu;
    for (const char* datei : {"EpsonBon.rtm", "EpsonBonGastro.rtm", "Rechnung.rtm"})
        for (const char* ordner : {"Reports/", "Reports_Original/"}) {
            SchreibeDatei(QDir(alt.path()).filePath(QLatin1String(ordner) + QLatin1String(datei)), QByteArray("alt ") + datei);
            SchreibeDatei(QDir(neu.path()).filePath(QLatin1String(ordner) + QLatin1String(datei)),
                          QByteArray(datei) == "Rechnung.rtm" ? QByteArray("alt ") + datei : QByteArray("neu ") + datei);
        }
    ASSERT_EQ(InstallShippedReports(alt.path()), 6);
    SchreibeDatei(ProgramPath(QStringLiteral("Reports/EpsonBonGastro.rtm")), "vom Benutzer");
    // the shipped copies as an installation leaves them, read-only
    QFile::setPermissions(ProgramPath(QStringLiteral("Reports/EpsonBon.rtm")), QFileDevice::ReadOwner);

    // EpsonBon was never edited, so its working and reference copies are both renewed; EpsonBonGastro was
    // edited, so only its reference copy is; Rechnung ships as it was, so nothing of it is written
    EXPECT_EQ(InstallShippedReports(neu.path()), 3);
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports/EpsonBon.rtm"))), QByteArray("neu EpsonBon.rtm"));
    EXPECT_TRUE(QFileInfo(ProgramPath(QStringLiteral("Reports/EpsonBon.rtm"))).isWritable());
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports_Original/EpsonBon.rtm"))), QByteArray("neu EpsonBon.rtm"));
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports/EpsonBonGastro.rtm"))), QByteArray("vom Benutzer"));
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports_Original/EpsonBonGastro.rtm"))), QByteArray("neu EpsonBonGastro.rtm"));
    EXPECT_EQ(LiesDatei(ProgramPath(QStringLiteral("Reports/Rechnung.rtm"))), QByteArray("alt Rechnung.rtm"));
    EXPECT_EQ(InstallShippedReports(neu.path()), 0);
}
} // namespace

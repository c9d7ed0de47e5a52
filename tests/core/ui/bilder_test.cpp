/*
 * Checks that a picture from the archive folder is shrunk to fit its box but never enlarged, and
 * that a path leading out of the folder loads nothing.
 */
#include "core/ui/bilder.h"
#include "core/paths.h"
#include "support/testsupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace {
class BilderTest : public RvTest {};

TEST_F(BilderTest, APictureIsSizedToItsBoxAndNeverReadFromOutsideTheArchive) {
    const QString archive = ProgramPath(QStringLiteral("BilderArchiv"));
    QDir().mkpath(archive);
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(archive + QStringLiteral("/bild.png")));
    ASSERT_TRUE(img.save(ProgramPath(QStringLiteral("geheim.png"))));

    QLabel big, small;
    big.move(10, 20);
    LoadPictureScaled(QStringLiteral("bild.png"), &big, 256, 193);
    // The tighter side decides: 256/400 = 0.64 against 193/200 = 0.965, so 200 * 0.64 gives a
    // height of 128.
    EXPECT_EQ(big.size(), QSize(256, 128));
    EXPECT_TRUE(big.hasScaledContents());
    EXPECT_EQ(big.pos(), QPoint(10, 20));
    LoadPictureScaled(QStringLiteral("bild.png"), &small, 500, 300);
    EXPECT_EQ(small.size(), QSize(400, 200));
    EXPECT_FALSE(small.hasScaledContents());

    // The target is a real picture, and the label still holds the previous one, so an empty pixmap
    // means refused and cleared.
    LoadPictureScaled(QStringLiteral("../geheim.png"), &small, 500, 300);
    EXPECT_TRUE(small.pixmap().isNull());
}
} // namespace

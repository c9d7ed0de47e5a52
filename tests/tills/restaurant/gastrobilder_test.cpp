// The pictures of order lines on the kitchen, bar and pastry tickets: where the file is looked for, what a
// phone may not name, and how the picture is fitted into the ticket's box.

#include "core/paths.h"
#include "core/report/report.h"
#include "core/report/report_template.h"
#include "support/testsupport.h"
#include "tills/restaurant/gastrobilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

class GastroBilderTest : public RvTest {
protected:
    void SetUp() override {
        RvTest::SetUp();
        rp.SetTemplate(ParseReportTemplate(QByteArrayLiteral(R"(<report><page paper="A4"/><band kind="detail" height="60">
            <image name="im_fax" width="62" height="47"/></band></report>)"),
                                           QStringLiteral("t.rtm")));
        ASSERT_TRUE(QDir().mkpath(GastroFaxeOrdner()));
    }
    static void Bild(const QString& datei, int breite, int hoehe) {
        QImage bild(breite, hoehe, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        ASSERT_TRUE(bild.save(datei, "PNG"));
    }
    TReportElement& Fax() { return rp.Element(QStringLiteral("im_fax")); }
    TReport rp;
};

TEST_F(GastroBilderTest, APictureIsFittedIntoTheBoxKeepingItsAspect) {
    const struct {
        int breite, hoehe;
        double erwarteteBreite, erwarteteHoehe;
    } faelle[] = {
        {40, 30, 40, 30},    // fits: its own size
        {62, 47, 62, 47},    // exactly the box
        {200, 100, 62, 31},  // wider than the box
        {100, 300, 16, 47},  // taller: 47 / 3 = 15.67
        {63, 10, 62, 10},    // one pixel too wide
    };
    for (const auto& f : faelle) {
        const QString name = QStringLiteral("fax_%1x%2.png").arg(f.breite).arg(f.hoehe);
        Bild(QDir(GastroFaxeOrdner()).filePath(name), f.breite, f.hoehe);
        LoadReportPictureScaled(name, Fax(), 62, 47);
        ASSERT_FALSE(Fax().Image().isNull()) << name.toStdString();
        EXPECT_EQ(Fax().Image().size(), QSize(f.breite, f.hoehe));
        EXPECT_DOUBLE_EQ(Fax().Width(), f.erwarteteBreite) << name.toStdString();
        EXPECT_DOUBLE_EQ(Fax().Height(), f.erwarteteHoehe) << name.toStdString();
    }
}

TEST_F(GastroBilderTest, QuotedNamesAndTheProgramFolderAreFoundAndNothingOutside) {
    Bild(QDir(GastroFaxeOrdner()).filePath(QStringLiteral("tisch12.png")), 40, 30);
    Bild(ProgramPath(QStringLiteral("beiprogramm.png")), 20, 10);
    Bild(QDir(GastroFaxeOrdner()).filePath(QStringLiteral("beiprogramm.png")), 30, 10);
    for (const QString& name : {QStringLiteral("\"tisch12.png\""), QStringLiteral("tisch12.png"), QStringLiteral(" tisch12.png ")}) {
        LoadReportPictureScaled(name, Fax(), 62, 47);
        EXPECT_EQ(Fax().Image().size(), QSize(40, 30)) << name.toStdString();
    }
    // beside the program comes first
    LoadReportPictureScaled(QStringLiteral("beiprogramm.png"), Fax(), 62, 47);
    EXPECT_EQ(Fax().Image().size(), QSize(20, 10));

    // a file outside both folders, named by path, by "..", absolute or through a link, is never read
    QTemporaryDir draussen;
    const QString fremd = QDir(draussen.path()).filePath(QStringLiteral("fremd.png"));
    Bild(fremd, 10, 10);
    Bild(ProgramPath(QStringLiteral("oben.png")), 10, 10);
    ASSERT_TRUE(QFile::link(fremd, QDir(GastroFaxeOrdner()).filePath(QStringLiteral("link.png"))));
    const QString schlecht[] = {fremd,
                                QStringLiteral("\"") + fremd + QStringLiteral("\""),
                                QStringLiteral("../oben.png"),
                                QStringLiteral("..\\oben.png"),
                                QStringLiteral("GastroFaxe/tisch12.png"),
                                QStringLiteral("C:\\fremd.png"),
                                QStringLiteral("link.png")};
    for (const QString& name : schlecht) {
        Bild(QDir(GastroFaxeOrdner()).filePath(QStringLiteral("tisch12.png")), 40, 30);
        LoadReportPictureScaled(QStringLiteral("tisch12.png"), Fax(), 62, 47);
        LoadReportPictureScaled(name, Fax(), 62, 47);
        EXPECT_TRUE(Fax().Image().isNull()) << name.toStdString();
        EXPECT_TRUE(GastroBildPfad(name).isEmpty()) << name.toStdString();
    }
}

TEST_F(GastroBilderTest, NothingToLoadLeavesTheImageEmpty) {
    Bild(QDir(GastroFaxeOrdner()).filePath(QStringLiteral("ok.png")), 40, 30);
    QFile kaputt(QDir(GastroFaxeOrdner()).filePath(QStringLiteral("kaputt.png")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("\x89PNG\r\n\x1a\nnot really");
    kaputt.close();
    const struct {
        const char* name;
        int breite, hoehe;
    } faelle[] = {{"", 62, 47}, {"\"\"", 62, 47}, {"   ", 62, 47}, {"ok.png", 0, 47}, {"ok.png", 62, 0}, {"ok.png", -5, 47},
                  {"fehlt.png", 62, 47}, {"kaputt.png", 62, 47}};
    for (const auto& f : faelle) {
        LoadReportPictureScaled(QStringLiteral("ok.png"), Fax(), 62, 47);
        ASSERT_FALSE(Fax().Image().isNull());
        LoadReportPictureScaled(QString::fromLatin1(f.name), Fax(), f.breite, f.hoehe);
        EXPECT_TRUE(Fax().Image().isNull()) << f.name << " " << f.breite << "x" << f.hoehe;
    }
    // the ticket still prints, without a picture
    const auto doc = rp.Prepare();
    ASSERT_TRUE(doc);
    for (const TDrawItem& it : doc->pages[0].items)
        EXPECT_NE(it.kind, TDrawItem::Image);
}

}  // namespace

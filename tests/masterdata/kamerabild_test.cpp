#include "masterdata/kamerabild.h"

#include "core/exceptions.h"
#include "sanetest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sane/sane.h>

namespace {

// The picture SANE's own command-line frontend reads with the same configuration, as the reference.
QImage Scanimage(const QString& geraet) {
    QProcess p;
    p.start(QStringLiteral("scanimage"), {QStringLiteral("-d"), geraet, QStringLiteral("--mode"), QStringLiteral("Color"),
                                          QStringLiteral("--format=pnm")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage::fromData(p.readAllStandardOutput(), "PPM");
}

// The largest difference of one colour channel between two pictures of one size (16-bit samples may be cut
// to 8 bits by rounding or by dropping the low byte).
int Abstand(const QImage& a, const QImage& b) {
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            d = std::max({d, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return d;
}

} // namespace

TEST(Kamera, AMissingLibraryIsNoCamera) { EXPECT_EQ(TKamera::Laden("libsane-gibt-es-nicht.so.1"), nullptr); }

// The test backend's colour picture in each way a source can send colour (8 and 16 bits interleaved, three
// passes) comes out as scanimage reads it.
TEST(Kamera, ThePictureOfEachColourFormatIsTheOneScanimageReads) {
    const bool scanimage = !QStandardPaths::findExecutable(QStringLiteral("scanimage")).isEmpty();
    const struct {
        const char* name;
        QByteArray test;
    } faelle[] = {{"8 bits", "mode Color\ndepth 8"}, {"16 bits", "mode Color\ndepth 16"}, {"three passes", "mode Color\nthree-pass true"}};
    for (const auto& f : faelle) {
        SaneKonfiguration sane("test", f.test);
        const std::unique_ptr<TKamera> kamera = TKamera::Laden();
        if (!kamera)
            GTEST_SKIP() << "SANE (libsane.so.1) is not installed";
        const QList<TBildquelle> quellen = kamera->Quellen();
        ASSERT_EQ(quellen.size(), 2) << f.name;
        EXPECT_EQ(quellen.first().Name, QStringLiteral("test:0"));
        EXPECT_TRUE(quellen.first().Bezeichnung.endsWith(QStringLiteral("(test:0)"))) << quellen.first().Bezeichnung.toStdString();
        const QImage bild = kamera->Erfassen(QStringLiteral("test:0"));
        // 80 x 100 mm at 50 dpi
        EXPECT_EQ(bild.size(), QSize(157, 196)) << f.name;
        if (!scanimage)
            continue;
        const QImage referenz = Scanimage(QStringLiteral("test:0"));
        ASSERT_EQ(referenz.size(), bild.size()) << f.name;
        EXPECT_LE(Abstand(bild, referenz), f.test.contains("16") ? 1 : 0) << f.name;
    }
}

TEST(Kamera, AnUnknownSourceIsAnErrorWithSanesReason) {
    SaneKonfiguration sane("test");
    const std::unique_ptr<TKamera> kamera = TKamera::Laden();
    if (!kamera)
        GTEST_SKIP() << "SANE (libsane.so.1) is not installed";
    EXPECT_THROW(kamera->Erfassen(QStringLiteral("gibtsnicht:0")), ETestException);
}

// Grey sources: one bit (a set bit is black), 8 and 16 bits; lines padded beyond their pixels; frames that do
// not make a picture.
TEST(Kamera, GreyAndBrokenFramesBecomeThePictureTheyDescribe) {
    const auto rahmen = [](int format, int tiefe, int pixel, int zeilenbytes, const QByteArray& daten) {
        TKamerarahmen r;
        r.Format = format;
        r.Tiefe = tiefe;
        r.Pixel = pixel;
        r.Zeilenbytes = zeilenbytes;
        r.Daten = daten;
        return r;
    };
    const quint16 hell = 0xC0FF;
    QByteArray sechzehn(reinterpret_cast<const char*>(&hell), 2);
    sechzehn += QByteArray(2, '\0');
    const struct {
        const char* name;
        QList<TKamerarahmen> rahmen;
        QSize groesse;
        QList<int> grau;  // the first line's grey values
    } faelle[] = {
        {"1 bit", {rahmen(SANE_FRAME_GRAY, 1, 3, 1, QByteArray("\xA0\x40", 2))}, {3, 2}, {0, 255, 0}},
        {"8 bits padded", {rahmen(SANE_FRAME_GRAY, 8, 2, 3, QByteArray("\x10\x20\xFF\x30\x40\xFF", 6))}, {2, 2}, {0x10, 0x20}},
        {"16 bits", {rahmen(SANE_FRAME_GRAY, 16, 2, 4, sechzehn)}, {2, 1}, {0xC0, 0}},
        {"half a line", {rahmen(SANE_FRAME_GRAY, 8, 4, 4, QByteArray("\x01\x02", 2))}, {}, {}},
        {"line shorter than its pixels", {rahmen(SANE_FRAME_RGB, 8, 4, 4, QByteArray(8, '\x01'))}, {}, {}},
        {"unknown depth", {rahmen(SANE_FRAME_GRAY, 4, 2, 1, QByteArray(2, '\x01'))}, {}, {}},
        {"two passes only", {rahmen(SANE_FRAME_RED, 8, 1, 1, "a"), rahmen(SANE_FRAME_GREEN, 8, 1, 1, "b")}, {}, {}},
        {"no frame", {}, {}, {}},
    };
    for (const auto& f : faelle) {
        const QImage bild = KamerabildAusRahmen(f.rahmen);
        EXPECT_EQ(bild.isNull() ? QSize() : bild.size(), f.groesse) << f.name;
        for (int x = 0; x < f.grau.size() && !bild.isNull(); ++x)
            EXPECT_EQ(bild.pixel(x, 0), qRgb(f.grau[x], f.grau[x], f.grau[x])) << f.name << " x=" << x;
    }
}

// A backend that reads in a thread of its own cancels that thread, asynchronously, in the read that hands over
// the frame's last bytes. Cancelled while it frees its buffer, the thread keeps the allocator's lock and the
// program hangs; so the last bytes are taken only after the reader has ended by itself. A reader that waits
// to be cancelled delays the picture by about a second, no more.
TEST(Kamera, TheLastBytesOfAFrameWaitForTheBackendsReaderToEnd) {
    const std::unique_ptr<TKamera> kamera = TKamera::Laden(RV_SANE_FADEN);
    ASSERT_TRUE(kamera);
    using Zaehler = int (*)();
    const auto abgebrochen = reinterpret_cast<Zaehler>(dlsym(dlopen(RV_SANE_FADEN, RTLD_NOW | RTLD_NOLOAD), "faden_abgebrochen"));
    ASSERT_NE(abgebrochen, nullptr);
    for (const char* quelle : {"faden:0", "faden:1"}) {
        const int vorher = abgebrochen();
        QElapsedTimer uhr;
        uhr.start();
        const QImage bild = kamera->Erfassen(QString::fromLatin1(quelle));
        EXPECT_EQ(bild.size(), QSize(16, 4)) << quelle;
        EXPECT_EQ(bild.pixel(15, 3), qRgb(252, 252, 252)) << quelle;  // the last byte arrived
        EXPECT_EQ(abgebrochen(), vorher) << quelle << ": the reader was cancelled inside its closing step";
        EXPECT_LT(uhr.elapsed(), 3000) << quelle;
    }
}

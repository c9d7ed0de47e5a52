#include "masterdata/artikelbilder.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

class ArtikelbilderTest : public RvTest {
protected:
    QString Bild(const QString& pfad, int breite = 40, int hoehe = 30) {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QImage bild(breite, hoehe, QImage::Format_RGB32);
        bild.fill(Qt::red);
        EXPECT_TRUE(bild.save(pfad));
        return pfad;
    }
};

TEST_F(ArtikelbilderTest, APictureInsideTheArchiveIsStoredByItsBareName) {
    const QString archiv = ProgramPath(QStringLiteral("BilderArchiv"));
    const QString drinnen = Bild(archiv + QStringLiteral("/bild.jpg"));
    const QString unterordner = Bild(archiv + QStringLiteral("/alt/bild.jpg"));
    const QString draussen = Bild(home->file(QStringLiteral("Fotos/bild.png")));
    EXPECT_EQ(ArtikelBildpfad(drinnen), QStringLiteral("bild.jpg"));
    EXPECT_EQ(ArtikelBildpfad(unterordner), QFileInfo(unterordner).absoluteFilePath());
    EXPECT_EQ(ArtikelBildpfad(draussen), QFileInfo(draussen).absoluteFilePath());
    // A path that reaches the archive through ".." is inside it too.
    EXPECT_EQ(ArtikelBildpfad(archiv + QStringLiteral("/alt/../bild.jpg")), QStringLiteral("bild.jpg"));
}

TEST_F(ArtikelbilderTest, ImportedPicturesGetASafeNameInsideTheArchive) {
    const struct {
        const char* artikelname;
        const char* datei;
    } faelle[] = {
        {"Bier 0,5l", "Bier 0_5l.bmp"},
        {"../../etc/passwd", "______etc_passwd.bmp"},
        {"C:\\Windows\\x", "C__Windows_x.bmp"},
        {"Äpfel-Mix_1", "Äpfel-Mix_1.bmp"},
        {"  ", "Artikel.bmp"},
        {"///", "Artikel.bmp"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ArtikelBilddateiname(QString::fromUtf8(f.artikelname)), QString::fromUtf8(f.datei)) << f.artikelname;
    EXPECT_EQ(ArtikelBilddateiname(QString(300, QLatin1Char('x'))).size(), 104);

    // A large picture is made to fit 256 x 193, a small one keeps its size.
    const QString gross = Bild(home->file(QStringLiteral("gross.png")), 512, 256);
    EXPECT_EQ(ImportiereArtikelbild(gross, QStringLiteral("../Wein/Rot")), QStringLiteral("___Wein_Rot.bmp"));
    const QImage gespeichert(ProgramPath(QStringLiteral("BilderArchiv/___Wein_Rot.bmp")));
    EXPECT_EQ(gespeichert.size(), QSize(256, 128));
    const QString klein = Bild(home->file(QStringLiteral("klein.png")), 40, 30);
    EXPECT_EQ(ImportiereArtikelbild(klein, QStringLiteral("Klein")), QStringLiteral("Klein.bmp"));
    EXPECT_EQ(QImage(ProgramPath(QStringLiteral("BilderArchiv/Klein.bmp"))).size(), QSize(40, 30));
    EXPECT_TRUE(QDir(home->path()).entryList({QStringLiteral("*.bmp")}).isEmpty());

    QFile kaputt(home->file(QStringLiteral("kaputt.jpg")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    kaputt.close();
    EXPECT_THROW(ImportiereArtikelbild(kaputt.fileName(), QStringLiteral("X")), ETestException);
}

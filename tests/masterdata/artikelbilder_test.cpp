#include "masterdata/artikelbilder.h"

#include "core/exceptions.h"
#include "core/paths.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QImage>

class ArtikelbilderTest : public RulesDbTest {
protected:
    QString Bild(const QString& pfad, int breite = 40, int hoehe = 30) {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QImage bild(breite, hoehe, QImage::Format_RGB32);
        bild.fill(Qt::red);
        EXPECT_TRUE(bild.save(pfad));
        return pfad;
    }
};

TEST_P(ArtikelbilderTest, APictureInsideTheArchiveIsStoredByItsBareName) {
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

TEST_P(ArtikelbilderTest, ImportedPicturesGetASafeNameInsideTheArchive) {
    RV_REQUIRE_DB(*tdb);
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
    EXPECT_EQ(ImportiereArtikelbild(gross, QStringLiteral("../Wein/Rot"), QStringLiteral("1"), Db()), QStringLiteral("___Wein_Rot.bmp"));
    const QImage gespeichert(ProgramPath(QStringLiteral("BilderArchiv/___Wein_Rot.bmp")));
    EXPECT_EQ(gespeichert.size(), QSize(256, 128));
    const QString klein = Bild(home->file(QStringLiteral("klein.png")), 40, 30);
    EXPECT_EQ(ImportiereArtikelbild(klein, QStringLiteral("Klein"), QStringLiteral("2"), Db()), QStringLiteral("Klein.bmp"));
    EXPECT_EQ(QImage(ProgramPath(QStringLiteral("BilderArchiv/Klein.bmp"))).size(), QSize(40, 30));
    EXPECT_TRUE(QDir(home->path()).entryList({QStringLiteral("*.bmp")}).isEmpty());

    QFile kaputt(home->file(QStringLiteral("kaputt.jpg")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    kaputt.close();
    EXPECT_THROW(ImportiereArtikelbild(kaputt.fileName(), QStringLiteral("X"), QStringLiteral("3"), Db()), ETestException);
}

// Two articles of one name ("Rotwein"): the second one's import never replaces the first one's picture, and
// neither does a file of that name that belongs to no article of this program. An article's own picture is
// replaced by its new import.
TEST_P(ArtikelbilderTest, APictureNameTwoArticlesWouldShareNeverOverwritesTheOthersPicture) {
    RV_REQUIRE_DB(*tdb);
    const QString rot = Bild(home->file(QStringLiteral("rot.png")), 30, 20);
    const QString blau = Bild(home->file(QStringLiteral("blau.png")), 20, 30);
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "10"}, {"Name_AR", "Rotwein"}});
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "11"}, {"Name_AR", "Rotwein"}});
    const auto bildpfad = [&](const char* artikel, const QString& name) {
        TQuery(Db(), QStringLiteral("update Artikelstamm set Bildpfad = :b where Artikel = :a"))
            .Param(QStringLiteral("b"), name).Param(QStringLiteral("a"), QString::fromLatin1(artikel)).ExecSQL();
    };
    const QString erstes = ImportiereArtikelbild(rot, QStringLiteral("Rotwein"), QStringLiteral("10"), Db());
    EXPECT_EQ(erstes, QStringLiteral("Rotwein.bmp"));
    bildpfad("10", erstes);
    const QString zweites = ImportiereArtikelbild(blau, QStringLiteral("Rotwein"), QStringLiteral("11"), Db());
    EXPECT_EQ(zweites, QStringLiteral("Rotwein_2.bmp"));
    bildpfad("11", zweites);
    EXPECT_EQ(QImage(ProgramPath(QStringLiteral("BilderArchiv/Rotwein.bmp"))).size(), QSize(30, 20));  // the first one's stays
    EXPECT_EQ(QImage(ProgramPath(QStringLiteral("BilderArchiv/Rotwein_2.bmp"))).size(), QSize(20, 30));

    // each article replaces its own picture
    EXPECT_EQ(ImportiereArtikelbild(blau, QStringLiteral("Rotwein"), QStringLiteral("10"), Db()), QStringLiteral("Rotwein.bmp"));
    EXPECT_EQ(QImage(ProgramPath(QStringLiteral("BilderArchiv/Rotwein.bmp"))).size(), QSize(20, 30));
    EXPECT_EQ(ImportiereArtikelbild(rot, QStringLiteral("Rotwein"), QStringLiteral("11"), Db()), QStringLiteral("Rotwein_2.bmp"));

    // a file of the archive no article names (a picture of the tills' buttons) is no article's to replace
    Bild(ProgramPath(QStringLiteral("BilderArchiv/Kaffee.bmp")), 5, 5);
    InsertRow(Db(), QStringLiteral("Artikelstamm"), {{"Artikel", "12"}, {"Name_AR", "Kaffee"}});
    EXPECT_EQ(ImportiereArtikelbild(rot, QStringLiteral("Kaffee"), QStringLiteral("12"), Db()), QStringLiteral("Kaffee_2.bmp"));
    EXPECT_EQ(QImage(ProgramPath(QStringLiteral("BilderArchiv/Kaffee.bmp"))).size(), QSize(5, 5));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, ArtikelbilderTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

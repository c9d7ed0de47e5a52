#include "support/testsupport.h"
#include "tills/retail/bildershow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A random source that plays back a fixed sequence (wrapping), so a test knows which positions are drawn.
TZufall Folge(QList<int> werte) {
    auto i = std::make_shared<int>(0);
    return [werte, i](int anzahl) { return werte.at((*i)++ % werte.size()) % anzahl; };
}

void Bild(const QString& pfad, const QColor& farbe = Qt::red) {
    QImage b(8, 6, QImage::Format_RGB32);
    b.fill(farbe);
    ASSERT_TRUE(b.save(pfad));
}

class BildershowTest : public RvTest {
protected:
    QString Ordner(const QString& name, const QStringList& bilder) {
        const QString o = home->file(name);
        QDir().mkpath(o);
        for (const QString& b : bilder)
            Bild(o + QLatin1Char('/') + b);
        return o;
    }
};

TEST_F(BildershowTest, TheFolderListsOnlyReadablePictureFormatsAndANewFolderReplacesTheList) {
    const QString o = Ordner(QStringLiteral("bilder"), {QStringLiteral("b.png"), QStringLiteral("a.jpg")});
    QFile text(o + QStringLiteral("/liesmich.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
    text.close();
    QDir().mkpath(o + QStringLiteral("/unter.png"));
    EXPECT_EQ(BilderImOrdner(o), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));

    TBilderliste l;
    ASSERT_TRUE(l.OrdnerLaden(o + QStringLiteral("/")));
    EXPECT_EQ(l.Ordner(), o) << "kept without a trailing separator";
    // A folder without pictures is refused and the list stays as it was.
    const QString leer = Ordner(QStringLiteral("leer"), {});
    EXPECT_FALSE(l.OrdnerLaden(leer));
    EXPECT_EQ(l.Ordner(), o);
    EXPECT_EQ(l.Dateien().size(), 2);
    EXPECT_EQ(KeineBilderText(leer), leer + QStringLiteral("\rDer gewählte Ordner enthält keine Bilder die unterstützt werden!"));
    EXPECT_EQ(StandardBilderordner(), home->file(QStringLiteral("PICSHOW")));
}

TEST_F(BildershowTest, ThePictureAfterTheOneShownIsNeverTheSameWithTwoOrMore) {
    // One picture: always that one, without drawing.
    TBilderliste eins(Folge({5}));
    ASSERT_TRUE(eins.OrdnerLaden(Ordner(QStringLiteral("eins"), {QStringLiteral("x.png")})));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(eins.Naechstes().endsWith(QStringLiteral("/x.png")));
        eins.Gezeigt();
    }
    // Three pictures and a source that keeps drawing the one shown last: it draws again.
    TBilderliste drei(Folge({1, 1, 1, 2, 2, 0}));
    ASSERT_TRUE(drei.OrdnerLaden(Ordner(QStringLiteral("drei"), {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")})));
    QStringList gezeigt;
    for (int i = 0; i < 3; ++i) {
        drei.Naechstes();
        drei.Gezeigt();
        gezeigt << drei.GezeigteDatei();
    }
    EXPECT_EQ(gezeigt, (QStringList{QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("a.png")}));
    EXPECT_EQ(NaechstesBild(0, -1, Folge({0})), -1);
}

TEST_F(BildershowTest, TheTransitionOrderCyclesDrawsOrKeepsTheStandard) {
    const struct {
        TStilfolge folge;
        int aktuell;
        int erwartet;
    } faelle[] = {
        {TStilfolge::Reihenfolge, 0, 1}, {TStilfolge::Reihenfolge, 7, 0}, {TStilfolge::Reihenfolge, -1, 0},
        {TStilfolge::Zufaellig, 3, 3},   {TStilfolge::Standard, 4, 4},     {TStilfolge::Standard, -1, 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(NaechsterStil(f.folge, f.aktuell, 8, Folge({3})), f.erwartet) << int(f.folge) << " " << f.aktuell;
    // "nach Reihenfolge" visits every style before the first comes back.
    QList<int> besucht;
    int s = 0;
    for (int i = 0; i < 8; ++i)
        besucht << (s = NaechsterStil(TStilfolge::Reihenfolge, s, 8, Folge({0})));
    EXPECT_EQ(besucht, (QList<int>{1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST_F(BildershowTest, APictureNameNeverLeadsOutOfItsFolder) {
    const QString o = Ordner(QStringLiteral("show"), {QStringLiteral("gut.png")});
    Bild(home->file(QStringLiteral("geheim.png")));
    ASSERT_TRUE(QFile::link(home->file(QStringLiteral("geheim.png")), o + QStringLiteral("/verweis.png")));
    EXPECT_EQ(BildPfad(o, QStringLiteral("gut.png")), o + QStringLiteral("/gut.png"));
    for (const char* name : {"../geheim.png", "..", "/etc/passwd", "sub/../../geheim.png", "..\\geheim.png", "verweis.png", "fehlt.png", ""})
        EXPECT_TRUE(BildPfad(o, QString::fromUtf8(name)).isEmpty()) << name;
    // The link is listed with the folder but never read through.
    TBilderliste l(Folge({1}));
    ASSERT_TRUE(l.OrdnerLaden(o));
    EXPECT_TRUE(l.Dateien().contains(QStringLiteral("verweis.png")));
    EXPECT_TRUE(l.Naechstes().isEmpty());
    l.Verwerfen();
    EXPECT_EQ(l.Dateien(), QStringList{QStringLiteral("gut.png")});
}

} // namespace

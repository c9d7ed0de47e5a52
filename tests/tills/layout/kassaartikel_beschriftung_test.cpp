// The layout editor with the long group and article names of a real menu and shop, on a laptop's and a small
// screen and at its first size: every button's caption wraps between words or shrinks, and its lines fit.

#include "editortest.h"

#include "support/fenstergeometrie.h"

namespace {

class KassaartikelBeschriftungTest : public EditorTest {};

TEST_P(KassaartikelBeschriftungTest, LongNamesWrapBetweenWordsAtEachScreenSize) {
    const QStringList gruppen{QStringLiteral("Speisen"), QStringLiteral("Getränke"), QStringLiteral("Geschenkpapier"),
                              QStringLiteral("Mineralwässer und Fruchtsäfte"), QStringLiteral("Hauptspeisenempfehlungen")};
    for (int i = 0; i < gruppen.size(); ++i)
        Gruppe(10 + i, gruppen[i], i + 1);
    const QStringList artikel{QStringLiteral("Mineralwasser prickelnd"), QStringLiteral("Geschenkpapier Weihnachten"),
                              QStringLiteral("Apfelsaft gespritzt"), QStringLiteral("Donaudampfschifffahrtskapitänsteller"),
                              QStringLiteral("Wiener Schnitzel vom Kalb mit Erdäpfelsalat")};
    for (int i = 0; i < artikel.size(); ++i)
        Kassenartikel(QStringLiteral("L%1").arg(i + 1), 10, i + 1,
                      {{"Buttontext1", artikel[i]}, {"Name_AR", artikel[i]}, {"IstFavorit", 1}, {"Favoritenreihenfolge", i + 1}});
    Tfrm_kassaartikel* e = Editor();
    QApplication::processEvents();
    for (int seite = 0; seite < 2; ++seite) {
        if (seite == 1)
            e->Gruppen[0]->click();  // the group's page after the favourites
        for (const fenstergeometrie::TFenstergroesse& g : fenstergeometrie::kFenstergroessen) {
            if (g.groesse.isValid())
                e->resize(g.groesse);
            QApplication::processEvents();
            QApplication::processEvents();
            QStringList fehler = fenstergeometrie::WortBrueche(e);
            for (TGlasKnopf* k : e->findChildren<TGlasKnopf*>())
                if (k->isVisible())
                    if (const QString f = fenstergeometrie::Abgeschnitten(k); !f.isEmpty())
                        fehler << f;
            EXPECT_TRUE(fehler.isEmpty()) << g.name << ", page " << seite << ":\n" << fehler.join(QLatin1Char('\n')).toStdString();
        }
    }
    EXPECT_EQ(e->Gruppen[3]->text(), QStringLiteral("Mineralwässer und Fruchtsäfte"));
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, KassaartikelBeschriftungTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

/*
 * Checks the group and article buttons of the sale page: the position arithmetic, the captions,
 * paging, the favourites page and the queries that fill the pages. Rows go into the group and
 * article tables before Zeige opens the till, since the buttons are filled from the database. The
 * tests then click or page and read caption, hint and colour from the buttons. A page holds 6
 * groups or 28 articles, and the position fields show the first position of the current page.
 */
#include "barverkaufstest.h"

#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/glasknopf.h"
#include "tills/rules/kassenknoepfe.h"
#include "tills/retail/panel_knoepfe.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The group and article buttons of the sale page: which row lands on which button, paging, colours.
class KassenknoepfeTest : public BarverkaufTest {
protected:
    // The last parameter decides whether the group counts as a till group; passing 0 makes a row
    // that must stay off the buttons.
    void Gruppe(int nr, const QString& name, int reihenfolge, int kassa = 1) {
        InsertRow(Db(), QStringLiteral("Artikelgruppen"),
                  {{"Artikelgruppe", nr}, {"Name_AG", name}, {"Reihenfolge", reihenfolge}, {"IstKassaGruppe", kassa}});
    }
    void Kassenartikel(const QString& nr, int gruppe, int reihenfolge, QVariantMap extra = {}) {
        // Values given in extra win over the defaults: value() returns the stored entry if the key
        // exists, even an empty text, and the default otherwise. The position is different, as the
        // parameter overwrites an entry of that name.
        extra.insert(QStringLiteral("IstKassaArtikel"), extra.value(QStringLiteral("IstKassaArtikel"), 1));
        extra.insert(QStringLiteral("ReihenfolgeInGruppe"), reihenfolge);
        extra.insert(QStringLiteral("Buttontext1"), extra.value(QStringLiteral("Buttontext1"), nr));
        Artikel(nr, 1, extra);
        // The group is set in a second statement, after Artikel has made the row, so the wanted
        // group holds whatever the row was created with.
        TQuery q(Db(), QStringLiteral("update Artikelstamm set Artikelgruppe = :g where Artikel = :a"));
        q.Param(QStringLiteral("g"), gruppe).Param(QStringLiteral("a"), nr).ExecSQL();
    }
    TKnopfPanel& P() { return kasse->Knoepfe(); }
    // B and G count from 1, like the positions in the tables, while the arrays count from 0: B(28)
    // reads Artikel[27]. Valid are 1 to 28 here and 1 to 6 for G.
    TGlasKnopf* B(int i) { return P().Artikel[i - 1]; }
    TGlasKnopf* G(int i) { return P().Gruppen[i - 1]; }
};

TEST(Kassenknoepfe, PositionsLandOnTheirSlots) {
    // A slot is the position wrapped to the page size, counted from 1. Position 29 gives (29 - 1)
    // % 6 + 1 = 5 for groups and (29 - 1) % 28 + 1 = 1 for articles; 84 is the last slot of a page
    // for both.
    const struct {
        int reihenfolge, gruppe, artikel;
    } faelle[] = {{1, 1, 1}, {5, 5, 5}, {6, 6, 6}, {7, 1, 7}, {12, 6, 12}, {28, 4, 28}, {29, 5, 1}, {56, 2, 28}, {84, 6, 28}};
    for (const auto& f : faelle) {
        EXPECT_EQ(GruppenSlot(f.reihenfolge), f.gruppe) << f.reihenfolge;
        EXPECT_EQ(ArtikelSlot(f.reihenfolge), f.artikel) << f.reihenfolge;
    }
    // A blank first text gives way to the article's name, then its number: an article never looks like an empty slot.
    const struct {
        // The two texts are joined by a line feed and a carriage return, in that order. A second
        // text of blanks adds no second line, and the fallback to name or number replaces the
        // first text alone.
        const char *text1, *text2, *name, *artikel, *caption;
    } texte[] = {
        {"Kaffee", "   ", "Verlängerter", "K1", "Kaffee"},
        {"Kaffee", "gross", "Verlängerter", "K1", "Kaffee\n\rgross"},
        {"", "", "Verlängerter", "K1", "Verlängerter"},
        {"  ", "gross", "Verlängerter", "K1", "Verlängerter\n\rgross"},
        {"", "", " ", "K1", "K1"},
        {"", "", "", "", ""},
    };
    // The table holds UTF-8 bytes, so the umlaut in the name needs fromUtf8 on both sides of the
    // comparison.
    for (const auto& t : texte)
        EXPECT_EQ(KnopfText(QString::fromUtf8(t.text1), QString::fromUtf8(t.text2), QString::fromUtf8(t.name), QString::fromUtf8(t.artikel)),
                  QString::fromUtf8(t.caption))
            << t.text1 << "|" << t.text2;
}

// An article made in the article master (no button text) sells from a button that shows its name.
TEST_P(KassenknoepfeTest, AnArticleWithoutButtonTextShowsItsName) {
    // Both articles are favourites because the till opens on the favourites page; their favourite
    // positions 1 and 2 put them on B(1) and B(2). The empty Buttontext1 survives the helper,
    // since its key is present.
    Kassenartikel(QStringLiteral("S1"), 1, 1, {{"Buttontext1", ""}, {"IstFavorit", 1}, {"Favoritenreihenfolge", 1}});
    Kassenartikel(QStringLiteral("S2"), 1, 2, {{"Buttontext1", " "}, {"Buttontext2", "gross"}, {"IstFavorit", 1}, {"Favoritenreihenfolge", 2}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set Name_AR = 'Schnitzel Wiener Art' where Artikel = 'S1'")).ExecSQL();
    Zeige();
    EXPECT_EQ(B(1)->text(), QStringLiteral("Schnitzel Wiener Art"));
    EXPECT_FALSE(B(1)->Leer());
    EXPECT_EQ(B(2)->text(), QStringLiteral("S2\n\rgross"));
}

TEST_P(KassenknoepfeTest, GroupsAndArticlesLandOnTheirButtons) {
    // Position 7 is the first slot of the second page. The hidden group at position 8 would take
    // the slot beside it, which must therefore stay empty.
    Gruppe(10, QStringLiteral("Getränke"), 7);
    Gruppe(11, QStringLiteral("versteckt"), 8, 0);
    Gruppe(12, QStringLiteral("Speisen"), 2);
    Kassenartikel(QStringLiteral("W28"), 10, 28, {{"ButtonFarbe", 0x0000FF}});
    Kassenartikel(QStringLiteral("W29"), 10, 29, {{"Buttontext2", "0,5 l"}});
    Kassenartikel(QStringLiteral("WX"), 10, 3, {{"IstKassaArtikel", 0}});
    // A position below 1 belongs to no page, so this article must not turn up on a button.
    Kassenartikel(QStringLiteral("WN"), 10, -1);
    // Two articles on one position: the one whose search word sorts last stays.
    Kassenartikel(QStringLiteral("WA"), 10, 4, {{"Suchbegriff", "AAA"}});
    Kassenartikel(QStringLiteral("WB"), 10, 4, {{"Suchbegriff", "BBB"}});
    Zeige();
    // The first page of groups: position 2 on bg_2; position 7 is on the next page.
    EXPECT_EQ(G(2)->text(), QStringLiteral("Speisen"));
    // The caption is for the user; the hint carries the key, here the group number and for
    // articles the article number.
    EXPECT_EQ(G(2)->Hint, QStringLiteral("12"));
    EXPECT_TRUE(G(1)->Leer());
    // Red marks the current choice: the favourites at opening, and the group button once it is
    // clicked.
    EXPECT_EQ(P().FavoritenFarbe(), QColor(Qt::red));
    P().btn_artikelgruppe_downClick();
    EXPECT_EQ(P().ed_gruppeposition->text(), QStringLiteral("7"));
    EXPECT_EQ(G(1)->text(), QStringLiteral("Getränke"));
    EXPECT_TRUE(G(2)->Leer());  // not a till group
    // Paging the groups resets the colours.
    EXPECT_EQ(P().FavoritenFarbe(), QColor(Qt::yellow));

    G(1)->click();
    EXPECT_EQ(G(1)->BackColor(), QColor(Qt::red));
    EXPECT_EQ(P().l_bar_artikel->text(), QStringLiteral("AGR Getränke"));
    EXPECT_EQ(B(28)->Hint, QStringLiteral("W28"));
    EXPECT_EQ(B(28)->BackColor(), QColor(255, 0, 0));  // ButtonFarbe keeps red in the low byte
    EXPECT_EQ(B(4)->Hint, QStringLiteral("WB"));
    EXPECT_TRUE(B(3)->Leer());
    EXPECT_TRUE(B(1)->Leer());
    // A misplaced article could land on a slot nobody expects, so the whole page is searched and
    // not just the slot its position names.
    for (const TGlasKnopf* b : P().Artikel) {
        EXPECT_NE(b->Hint, QStringLiteral("WX"));
        EXPECT_NE(b->Hint, QStringLiteral("WN"));
    }
    // Position 29 opens the next page on b_1, with its two-line caption and its article's snapshot.
    P().btn_artikel_downClick();
    EXPECT_EQ(P().ed_artikelposition->text(), QStringLiteral("29"));
    EXPECT_EQ(B(1)->Hint, QStringLiteral("W29"));
    EXPECT_EQ(B(1)->text(), QStringLiteral("W29\n\r0,5 l"));
    EXPECT_EQ(B(1)->Artikeldaten.Artikel, QStringLiteral("W29"));
    // Past the last page the till shows the last page again.
    P().btn_artikel_downClick();
    EXPECT_EQ(P().ed_artikelposition->text(), QStringLiteral("29"));
    EXPECT_EQ(B(1)->Hint, QStringLiteral("W29"));
    // Groups obey the same limit: no till group lies beyond position 12, so the page starting at 7
    // stays.
    P().btn_artikelgruppe_downClick();
    EXPECT_EQ(P().ed_gruppeposition->text(), QStringLiteral("7"));
    // Without the limit an empty page is shown.
    kasse->Einstellungen3().cb_argr_scrollbegraenzer->setChecked(false);
    P().btn_artikel_downClick();
    // Pages start 28 apart: 1, 29, 57.
    EXPECT_EQ(P().ed_artikelposition->text(), QStringLiteral("57"));
    EXPECT_TRUE(B(1)->Leer());
    // Up from the first page stays on position 1.
    P().btn_artikel_upClick();
    P().btn_artikel_upClick();
    P().btn_artikel_upClick();
    // From 57 the three steps lead to 29, to 1 and then nowhere, so the position never drops below
    // 1.
    EXPECT_EQ(P().ed_artikelposition->text(), QStringLiteral("1"));
}

TEST_P(KassenknoepfeTest, FavouritesHaveAPageOfTheirOwn) {
    // Positions 30 and 2 both fall on slot 2, F1 on the second page and F2 on the first, so one
    // button tells the two pages apart. The positions inside the group, 1 and 2, must play no
    // part.
    Kassenartikel(QStringLiteral("F1"), 1, 1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 30}});
    Kassenartikel(QStringLiteral("F2"), 1, 2, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 2}});
    // A favourite position alone is not enough: without the flag the article stays off the page
    // and slot 3 is empty.
    Kassenartikel(QStringLiteral("F3"), 1, 3, {{"IstFavorit", 0}, {"Favoritenreihenfolge", 3}});
    Zeige();
    EXPECT_EQ(P().l_bar_artikel->text(), QStringLiteral("Artikel in Favoriten"));
    // The favourites page is marked by a special Tag on the field that otherwise goes with the
    // article group.
    EXPECT_EQ(P().ed_vonartikelgruppe->property("Tag").toInt(), kFavoritenTag);
    EXPECT_EQ(B(2)->Hint, QStringLiteral("F2"));
    EXPECT_TRUE(B(3)->Leer());
    P().btn_artikel_downClick();
    EXPECT_EQ(B(2)->Hint, QStringLiteral("F1"));
    EXPECT_EQ(P().l_bar_artikel->text(), QStringLiteral("Favoriten"));
}

TEST_P(KassenknoepfeTest, EachPageReadsItsPositionsThroughAnIndex) {
    if (GetParam() != TSqlDialect::SQLite)
        GTEST_SKIP() << "the query plan is read on the embedded database";
    // SQLite describes the plan without running the query, so no articles are needed. The detail
    // texts of its steps are gathered one per line; the values bound are those of a first page,
    // positions 1 to 28 of group 1.
    auto plan = [this](const QString& sql) {
        TQuery q(Db(), QStringLiteral("explain query plan ") + sql);
        q.Param(QStringLiteral("pvonartikelgruppe"), 1).Param(QStringLiteral("pbisartikelgruppe"), 1)
            .Param(QStringLiteral("pvonreihenfolge"), 1).Param(QStringLiteral("pbisreihenfolge"), 28);
        QString text;
        for (q.Open(); !q.Eof(); q.Next())
            text += q.AsString(QStringLiteral("detail")) + QLatin1Char('\n');
        return text;
    };
    // One step with USING INDEX is enough to pass. The plan itself is the failure message, so a
    // changed query or a dropped index shows what the database does instead.
    EXPECT_TRUE(plan(ArtikelSeiteSql(true)).contains(QLatin1String("USING INDEX"))) << plan(ArtikelSeiteSql(true)).toStdString();
    EXPECT_TRUE(plan(FavoritenSeiteSql()).contains(QLatin1String("USING INDEX"))) << plan(FavoritenSeiteSql()).toStdString();
    EXPECT_TRUE(plan(GruppenSeiteSql()).contains(QLatin1String("USING INDEX"))) << plan(GruppenSeiteSql()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassenknoepfeTest, AllDialects(), DialectParamName);

} // namespace

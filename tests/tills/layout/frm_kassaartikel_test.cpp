#include "editortest.h"

#include "core/paths.h"
#include "core/startup.h"
#include "tills/layout/frm_artikelgruppezuordnen.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/layout/layout_instances.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class KassaartikelTest : public EditorTest {
protected:
    void Grundlayout() {
        Gruppe(10, QStringLiteral("Getränke"), 1);
        Gruppe(11, QStringLiteral("Speisen"), 2);
        Gruppe(12, QStringLiteral("Desserts"), 3);
        Kassenartikel(QStringLiteral("Cola"), 10, 1, {{"Buttontext2", "0,5 l"}, {"ButtonFarbe", 0x0000FF}});
        Kassenartikel(QStringLiteral("Wasser"), 10, 2, {{"Buttontext2", "   "}, {"IstFavorit", 1}, {"Favoritenreihenfolge", 1}});
        Kassenartikel(QStringLiteral("Schnitzel"), 11, 1);
    }
};

TEST_P(KassaartikelTest, TheEditorShowsTheLayoutAndItsPages) {
    Grundlayout();
    Tfrm_kassaartikel* e = Editor();
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Kassenartikel anlegen"));
    EXPECT_EQ(e->Gruppen[0]->text(), QStringLiteral("Getränke"));
    EXPECT_EQ(e->Gruppen[0]->Hint, QStringLiteral("10"));
    EXPECT_EQ(e->Gruppen[5]->Hint, QStringLiteral("-1"));
    // Opened on the favourites page.
    EXPECT_EQ(e->bar_artikel->text(), QStringLiteral("Artikel in Favoriten"));
    EXPECT_EQ(e->bg_alle->BackColor(), QColor(Qt::red));
    EXPECT_EQ(e->Artikel[0]->Hint, QStringLiteral("Wasser"));
    EXPECT_EQ(e->Artikel[0]->text(), QStringLiteral("Wasser"));  // blanks in text 2: one line

    e->Gruppen[0]->click();
    EXPECT_EQ(e->bar_artikel->text(), QStringLiteral("Artikel zu Artikelgruppe Getränke"));
    EXPECT_EQ(e->Gruppen[0]->BackColor(), QColor(Qt::red));
    EXPECT_EQ(e->bg_alle->BackColor(), QColor(Qt::yellow));
    // Two lines, the carriage return never drawn.
    EXPECT_EQ(e->Artikel[0]->text(), QStringLiteral("Cola\n0,5 l"));
    EXPECT_EQ(e->Artikel[0]->BackColor(), QColor(255, 0, 0));
    for (int i = 2; i < kLayoutArtikel; ++i)
        EXPECT_EQ(e->Artikel[i]->Hint, QStringLiteral("-1")) << i;

    e->Gruppen[7]->click();  // an empty group button
    EXPECT_EQ(e->bar_artikel->text(), QStringLiteral("Artikel zu Artikelgruppe "));
    EXPECT_EQ(e->Artikel[0]->Hint, QStringLiteral("-1"));
    e->bg_alle->click();
    EXPECT_EQ(e->bar_artikel->text(), QStringLiteral("Favoriten"));
}

TEST_P(KassaartikelTest, GroupCommandsEndOnTheSlotTheyChanged) {
    Grundlayout();
    Gruppe(20, QStringLiteral("keine Kassa"), 7, 0);
    Tfrm_kassaartikel* e = Editor();
    // No group slot chosen: only the message.
    e->mnu_schaltflaecheweggrClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("keine gültige Gruppe!")));
    EXPECT_EQ(Gruppenslots().value(10), 1);

    Druecke(e->Gruppen[0]);
    EXPECT_EQ(e->SelectedGruppenSlot, 1);
    e->mnu_schaltflaecheweggrClick();
    EXPECT_EQ(Gruppenslots(), (QMap<int, int>{{10, -1}, {11, 1}, {12, 2}, {20, 7}}));
    // Slot 1 selected with its new group's articles.
    EXPECT_EQ(e->Gruppen[0]->text(), QStringLiteral("Speisen"));
    EXPECT_EQ(e->Gruppen[0]->BackColor(), QColor(Qt::red));
    EXPECT_EQ(e->bar_artikel->text(), QStringLiteral("Artikel zu Artikelgruppe Speisen"));
    EXPECT_EQ(e->Artikel[0]->Hint, QStringLiteral("Schnitzel"));

    Druecke(e->Gruppen[1]);
    e->mnu_schaltflaecheneugrClick();
    EXPECT_EQ(Gruppenslots(), (QMap<int, int>{{10, -1}, {11, 1}, {12, 3}, {20, 7}}));
    EXPECT_TRUE(e->Gruppen[1]->Leer());
    EXPECT_EQ(e->Gruppen[2]->text(), QStringLiteral("Desserts"));

    Druecke(e->Gruppen[2]);
    e->mnu_gruppeentfernenClick();
    EXPECT_EQ(Gruppenslots().value(12), -1);
    EXPECT_TRUE(e->Gruppen[2]->Leer());
    EXPECT_EQ(e->bar_artikel->text(), QStringLiteral("Artikel zu Artikelgruppe "));
}

TEST_P(KassaartikelTest, ArticleCommandsCheckTheirSlotsFirst) {
    Grundlayout();
    Tfrm_kassaartikel* e = Editor();
    e->SelectedArtikelSlot = 0;
    e->mnu_artikelentfernenClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("kein Schaltfläche gewählt!\r\rversuchen sie es nochmals")));
    // An empty group button has no page to put an article on.
    Druecke(e->Gruppen[5]);
    e->Gruppen[5]->click();
    Druecke(e->Artikel[0]);
    e->mnu_artikelzuordnenClick();
    EXPECT_TRUE(prompts->SawText(QStringLiteral("keine gültige Gruppenschaltfläche rechts gewählt!")));
    EXPECT_EQ(frm_artikelzuordnen, nullptr);

    // "Artikel entfernen" on the favourites page takes only the favourite slot.
    Druecke(e->bg_alle);
    e->bg_alle->click();
    Druecke(e->Artikel[0]);
    e->mnu_artikelentfernenClick();
    EXPECT_EQ(Favslot(QStringLiteral("Wasser")), -1);
    EXPECT_EQ(Slot(QStringLiteral("Wasser")), 2);
    EXPECT_EQ(Spalte(QStringLiteral("Wasser"), QStringLiteral("IstFavorit")).toInt(), 1);
    EXPECT_TRUE(e->Artikel[0]->Leer());

    // "Schaltfläche einfügen" on a group page shifts that group only and shows the page again.
    Druecke(e->Gruppen[0]);
    e->Gruppen[0]->click();
    Druecke(e->Artikel[0]);
    e->mnu_schaltflaecheneuarClick();
    EXPECT_EQ(Slot(QStringLiteral("Cola")), 2);
    EXPECT_EQ(Slot(QStringLiteral("Wasser")), 3);
    EXPECT_EQ(Slot(QStringLiteral("Schnitzel")), 1);
    EXPECT_EQ(e->Artikel[1]->Hint, QStringLiteral("Cola"));
    EXPECT_TRUE(e->Artikel[0]->Leer());
}

// A missing or broken picture leaves its button without one, and says nothing; unticked, none is loaded.
TEST_P(KassaartikelTest, PicturesThatCannotBeReadLeaveTheButtonEmpty) {
    QImage bild(8, 8, QImage::Format_RGB32);
    bild.fill(Qt::green);
    QDir().mkpath(ProgramPath(QStringLiteral("BilderArchiv")));
    ASSERT_TRUE(bild.save(ProgramPath(QStringLiteral("BilderArchiv/gut.png"))));
    SchreibeDatei(ProgramPath(QStringLiteral("BilderArchiv/kaputt.png")), QByteArray("kein Bild"));
    Kassenartikel(QStringLiteral("Gut"), 1, -1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 1}, {"BildAufKasse", 1}, {"BildPfad", "gut.png"}});
    Kassenartikel(QStringLiteral("Kaputt"), 1, -1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 2}, {"BildAufKasse", 1}, {"BildPfad", "\"kaputt.png\""}});
    Kassenartikel(QStringLiteral("Fehlt"), 1, -1, {{"IstFavorit", 1}, {"Favoritenreihenfolge", 3}, {"BildAufKasse", 1}, {"BildPfad", "fehlt.png"}});
    Tfrm_kassaartikel* e = Editor();
    EXPECT_TRUE(e->Artikel[0]->HasPicture());
    EXPECT_FALSE(e->Artikel[1]->HasPicture());
    EXPECT_FALSE(e->Artikel[2]->HasPicture());
    EXPECT_EQ(e->Artikel[2]->Hint, QStringLiteral("Fehlt"));
    EXPECT_TRUE(prompts->seen.isEmpty());

    Tfrm_kassaartikel* ohne = new Tfrm_kassaartikel;
    ohne->cb_artikelbilder->setChecked(false);
    ohne->show();
    EXPECT_FALSE(ohne->Artikel[0]->HasPicture());
}

// The selection belongs to each editor; a new editor starts on the article slot pressed last.
TEST_P(KassaartikelTest, EveryEditorKeepsItsOwnSelection) {
    Grundlayout();
    QPointer<Tfrm_kassaartikel> a = Editor();
    QPointer<Tfrm_kassaartikel> b = Editor();
    Druecke(a->Gruppen[0]);
    Druecke(a->Artikel[4]);
    Druecke(b->Gruppen[1]);
    Druecke(b->Artikel[6]);
    EXPECT_EQ(a->SelectedGruppenSlot, 1);
    EXPECT_EQ(a->SelectedArtikelSlot, 5);
    EXPECT_EQ(b->SelectedGruppenSlot, 2);
    b->close();
    Tfrm_kassaartikel* c = Editor();
    EXPECT_EQ(c->SelectedArtikelSlot, 7);
    EXPECT_EQ(c->SelectedGruppenSlot, 0);
}

// The tills open the editor modally through its opener and go on once it is closed.
TEST_P(KassaartikelTest, TheOpenerShowsTheEditorModallyForTheTills) {
    RegisterLayoutInstances();
    bool gesehen = false;
    ImDialog([&](QWidget* w) {
        auto* e = qobject_cast<Tfrm_kassaartikel*>(w);
        gesehen = e != nullptr;
        if (e)
            e->btn_cancel->click();
        else if (w)
            w->close();
    });
    EXPECT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_kassaartikel"), QStringLiteral("modal")));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(frm_kassaartikel, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, KassaartikelTest, AllDialects(), DialectParamName);

} // namespace

#include "editortest.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/ui/titelleiste.h"
#include "tills/layout/frm_artikelgruppezuordnen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The group dialog, opened by the editor's "Gruppe zuordnen" on a slot; each step runs while it is open.
class GruppezuordnenTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        Gruppe(10, QStringLiteral("Kuchen"), 1);
        Gruppe(11, QStringLiteral("Torten"), 2);
        Gruppe(40, QStringLiteral("keine Kassa"), -1, 0);
        editor = Editor();
    }
    void Zuordnen(int slot, std::function<void(Tfrm_artikelgruppezuordnen&)> schritt) {
        Druecke(editor->Gruppen[slot - 1]);
        InDialog<Tfrm_artikelgruppezuordnen>(schritt);
        editor->mnu_gruppezuordnenClick();
    }
    Tfrm_kassaartikel* editor = nullptr;
};

// A new group named and then "Schliessen": kept off the layout; the group that was on the button comes back.
TEST_P(GruppezuordnenTest, ANewGroupIsKeptAndThePreviousGroupReturns) {
    Zuordnen(1, [&](Tfrm_artikelgruppezuordnen& d) {
        // one "Abbrechen" (the pending change), one button that closes; the whole title in view
        int abbrechen = 0;
        for (const QPushButton* b : d.findChildren<QPushButton*>())
            abbrechen += b->text().startsWith(QStringLiteral("Abbr"));
        EXPECT_EQ(abbrechen, 1);
        EXPECT_EQ(d.BitBtn1->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(d.btn_cancel->text(), QStringLiteral("Schliessen"));
        EXPECT_GE(d.width(), TitelleistenBreite(d.windowTitle()));
        EXPECT_EQ(d.tbl_artikelgruppen->AsInteger(QStringLiteral("Artikelgruppe")), 10);  // the slot's group
        EXPECT_EQ(Gruppenslots().value(10), -1);
        d.btn_neu->click();
        // The highest number of all groups, till groups or not, plus 1.
        EXPECT_EQ(d.tbl_artikelgruppen->AsInteger(QStringLiteral("Artikelgruppe")), 41);
        QTest::keyClicks(d.ed_namegruppe, QStringLiteral("Strudel"));
        EXPECT_EQ(d.bg_1->text(), QStringLiteral("Strudel"));
        d.btn_cancel->click();
    });
    EXPECT_EQ(Gruppenslots().value(41), 0);
    TQuery q(Db(), QStringLiteral("select * from Artikelgruppen where Artikelgruppe = 41"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("Name_AG")), QStringLiteral("Strudel"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("IstKassaGruppe")), 1);
    q.Close();
    EXPECT_EQ(Gruppenslots().value(10), 1);
    EXPECT_EQ(editor->Gruppen[0]->text(), QStringLiteral("Kuchen"));
    EXPECT_EQ(editor->Gruppen[0]->Hint, QStringLiteral("10"));
    EXPECT_EQ(editor->Gruppen[0]->BackColor(), QColor(Qt::red));
    EXPECT_EQ(editor->bar_artikel->text(), QStringLiteral("Artikel zu Artikelgruppe Kuchen"));
}

TEST_P(GruppezuordnenTest, AnAssignedGroupMovesToTheSlot) {
    Zuordnen(5, [&](Tfrm_artikelgruppezuordnen& d) {
        EXPECT_EQ(d.tbl_artikelgruppen->State(), dsInsert);  // an empty button starts a new group
        d.BitBtn1->click();
        ASSERT_TRUE(d.tbl_artikelgruppen->Locate(QStringLiteral("Artikelgruppe"), 11));
        d.btn_uebergeben->click();
    });
    EXPECT_EQ(Gruppenslots().value(11), 5);
    EXPECT_EQ(editor->Gruppen[4]->text(), QStringLiteral("Torten"));
    EXPECT_EQ(editor->Gruppen[4]->BackColor(), QColor(Qt::red));
    // The button of its old slot is left as it was.
    EXPECT_EQ(editor->Gruppen[1]->Hint, QStringLiteral("11"));
}

// Without the article right nothing is stored and the previous group still returns at close.
TEST_P(GruppezuordnenTest, ARefusedAssignmentKeepsThePreviousGroup) {
    Session().UserRights[brArtikeldaten] = false;
    Zuordnen(1, [&](Tfrm_artikelgruppezuordnen& d) {
        ASSERT_TRUE(d.tbl_artikelgruppen->Locate(QStringLiteral("Artikelgruppe"), 11));
        d.btn_uebergeben->click();
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!")));
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(Gruppenslots().value(10), 1);
    EXPECT_EQ(Gruppenslots().value(11), 2);
    EXPECT_EQ(editor->Gruppen[0]->Hint, QStringLiteral("10"));
}

TEST_P(GruppezuordnenTest, DeletingAGroupNeedsTheRightAndNoArticles) {
    Kassenartikel(QStringLiteral("K1"), 11, 1);
    Kassenartikel(QStringLiteral("K2"), 11, 2);
    Gruppe(12, QStringLiteral("leer"), 0);
    Zuordnen(3, [&](Tfrm_artikelgruppezuordnen& d) {
        d.BitBtn1->click();
        ASSERT_TRUE(d.tbl_artikelgruppen->Locate(QStringLiteral("Artikelgruppe"), 11));
        try {
            d.btn_loeschenClick();
            ADD_FAILURE() << "deleted a group in use";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Die Artikelgruppe wird von 2 Artikeln verwendet und kann nicht gelöscht werden."));
        }
        ASSERT_TRUE(d.tbl_artikelgruppen->Locate(QStringLiteral("Artikelgruppe"), 12));
        Session().UserRights[brArtikeldaten] = false;
        d.btn_loeschen->click();
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe = 12")), 1);
        Session().UserRights[brArtikeldaten] = true;
        prompts->Expect(QStringLiteral("Artikelgruppe wirklich löschen ?"), mrYes);
        d.btn_loeschen->click();
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe = 12")), 0);
    });
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Artikelgruppe: 12 wurde gelöscht'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe = 11")), 1);
}

// A number another workstation stored after "neue Gruppe" drew it: the new group takes the next free one.
TEST_P(GruppezuordnenTest, TwoNewGroupsGetDistinctNumbers) {
    Zuordnen(4, [&](Tfrm_artikelgruppezuordnen& d) {
        EXPECT_EQ(d.tbl_artikelgruppen->AsInteger(QStringLiteral("Artikelgruppe")), 41);
        Gruppe(41, QStringLiteral("von nebenan"), 0);
        QTest::keyClicks(d.ed_namegruppe, QStringLiteral("Strudel"));
        d.btn_uebergeben->click();
    });
    TQuery q(Db(), QStringLiteral("select Artikelgruppe, Reihenfolge from Artikelgruppen where Name_AG = 'Strudel'"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Artikelgruppe")), 42);
    EXPECT_EQ(q.AsInteger(QStringLiteral("Reihenfolge")), 4);
    q.Close();
    EXPECT_EQ(editor->Gruppen[3]->Hint, QStringLiteral("42"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GruppezuordnenTest, AllDialects(), DialectParamName);

} // namespace

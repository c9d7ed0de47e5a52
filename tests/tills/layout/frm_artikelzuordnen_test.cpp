#include "editortest.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/ui/titelleiste.h"
#include "core/settingsstore.h"
#include "core/uebergabe.h"
#include "tills/layout/artikelzuordnung.h"
#include "tills/layout/frm_artikelzuordnen.h"
#include "tills/layout/layout_instances.h"
#include "tills/rules/kassenknoepfe.h"
#include "tills/retail/glasknopf.h"
#include "core/ui/fenstergrid.h"
#include "support/fenstergeometrie.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QSettings>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// The article dialog, opened by the editor's "Artikel zuordnen" on a slot; each step runs while it is open.
class ArtikelzuordnenTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        Gruppe(10, QStringLiteral("Kuchen"), 1);
        Kassenartikel(QStringLiteral("Torte"), 10, 1, {{"Preis1", 2.5}, {"ButtonFarbe", 0x00FF00}, {"Buttontext2", "Sacher"}});
        editor = Editor();
        Druecke(editor->Gruppen[0]);
        editor->Gruppen[0]->click();
    }
    void TearDown() override {
        uhr.reset();
        EditorTest::TearDown();
    }
    // "Artikel zuordnen" on article slot `slot` of the group page; `schritt` works in the open dialog.
    void Zuordnen(int slot, std::function<void(Tfrm_artikelzuordnen&)> schritt) {
        Druecke(editor->Artikel[slot - 1]);
        InDialog<Tfrm_artikelzuordnen>(schritt);
        editor->mnu_artikelzuordnenClick();
    }
    static void Tippe(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QStringList Protokoll() {
        QStringList l;
        TQuery q(Db(), QStringLiteral("select * from Protokoll"));
        for (q.Open(); !q.Eof(); q.Next())
            l << q.AsString(QStringLiteral("Aufzeichnung"));
        return l;
    }

    std::unique_ptr<FixedClock> uhr;
    Tfrm_kassaartikel* editor = nullptr;
};

TEST_P(ArtikelzuordnenTest, ANewArticleGetsItsNumberTextsAndSlot) {
    FesterZufall();
    Zuordnen(2, [](Tfrm_artikelzuordnen& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Artikel der Schaltfläche zuordnen"));
        EXPECT_EQ(d.tbl_artikeln->State(), dsInsert);  // an empty button opens on a new article
        Tippe(d.ed_buttontext1, QStringLiteral("Apfelstrudel"));
        Tippe(d.ed_buttontext2, QStringLiteral("warm"));
        d.btn_uebergeben->click();
    });
    const QString nr = QStringLiteral("ApfelwarmQQQQQ");
    ASSERT_TRUE(Spalte(nr, QStringLiteral("Artikel")).isValid());
    EXPECT_EQ(nr.size(), 14);
    EXPECT_EQ(Spalte(nr, QStringLiteral("Suchbegriff")).toString(), QStringLiteral("Apfelstrudel warm"));
    EXPECT_EQ(Spalte(nr, QStringLiteral("Name_AR")).toString(), QStringLiteral("Apfelstrudel warm"));
    EXPECT_EQ(Spalte(nr, QStringLiteral("HandyButtontext1")).toString(), QStringLiteral("Apfels"));
    EXPECT_EQ(Spalte(nr, QStringLiteral("HandyButtontext2")).toString(), QStringLiteral("warm"));
    EXPECT_EQ(Spalte(nr, QStringLiteral("Exportiert")).toInt(), 0);
    EXPECT_EQ(Spalte(nr, QStringLiteral("benutzer")).toString(), QStringLiteral("tester"));
    EXPECT_EQ(Spalte(nr, QStringLiteral("Artikelgruppe")).toInt(), 10);
    EXPECT_EQ(Slot(nr), 2);
    EXPECT_EQ(Spalte(nr, QStringLiteral("ButtonFarbe")).toInt(), 12632256);
    EXPECT_EQ(Spalte(nr, QStringLiteral("Mindestbestand")).toDouble(), 1.0);
    EXPECT_EQ(editor->Artikel[1]->Hint, nr);
    EXPECT_EQ(editor->Artikel[1]->text(), QStringLiteral("Apfelstrudel\nwarm"));
}

// Both texts blank or no article right: nothing written, the dialog stays, and closing it puts the previous
// article back, since nothing was assigned.
// The delivery platforms' fields with their notes, and the whole title in view.
TEST_P(ArtikelzuordnenTest, TheDeliveryFieldsShowTheirNotes) {
    Zuordnen(2, [](Tfrm_artikelzuordnen& d) {
        QStringList texte;
        for (const QLabel* l : d.findChildren<QLabel*>())
            texte << l->text();
        for (const QString& notiz : {QStringLiteral("Bild-URL Adresse für Lieferando,Mjam usw."),
                                     QStringLiteral("Allergene z.B. AEDL für Lieferando usw."),
                                     QStringLiteral("Artikelnummer bei Lieferando bzw. Appatini")})
            EXPECT_TRUE(texte.contains(notiz)) << notiz.toStdString();
        // The PLU note points left at its field, on the field's own line.
        const QLabel* plu = nullptr;
        for (const QLabel* l : d.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("<--   für PLU Bonierungen auf der Gastronomie-Kasse"))
                plu = l;
        ASSERT_NE(plu, nullptr);
        d.layout()->activate();
        const QRect feld(d.DBEdit2->mapTo(&d, QPoint(0, 0)), d.DBEdit2->size());
        const QRect notiz(plu->mapTo(&d, QPoint(0, 0)), plu->size());
        EXPECT_GE(notiz.left(), feld.right());
        EXPECT_TRUE(notiz.top() < feld.bottom() && feld.top() < notiz.bottom());
        EXPECT_GE(d.width(), TitelleistenBreite(d.windowTitle()));
    });
}

TEST_P(ArtikelzuordnenTest, ARefusedAssignmentKeepsThePreviousArticle) {
    const struct {
        const char* name;
        bool recht;
        QString text1, text2;
        QString meldung;
    } faelle[] = {
        {"both texts blank", true, QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("Feld Text 1 und Text 2 sind leer!")},
        {"no right", false, QStringLiteral("Torte neu"), QString(), QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Session().UserRights[brArtikeldaten] = f.recht;
        const int artikel = CountRows(Db(), QStringLiteral("Artikelstamm"));
        Zuordnen(1, [&](Tfrm_artikelzuordnen& d) {
            EXPECT_EQ(d.tbl_artikeln->AsString(QStringLiteral("Artikel")), QStringLiteral("Torte"));
            EXPECT_EQ(Slot(QStringLiteral("Torte")), -1);  // taken off while the dialog is open
            Tippe(d.ed_buttontext1, f.text1);
            Tippe(d.ed_buttontext2, f.text2);
            try {
                d.btn_uebergebenClick();
            } catch (const ETestException& e) {
                EXPECT_EQ(e.Message(), f.meldung);
            }
            if (f.recht)
                EXPECT_FALSE(prompts->SawText(f.meldung));
            else
                EXPECT_TRUE(prompts->SawText(f.meldung));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), artikel);
        });
        EXPECT_EQ(Slot(QStringLiteral("Torte")), 1);
        EXPECT_EQ(Spalte(QStringLiteral("Torte"), QStringLiteral("Buttontext1")).toString(), QStringLiteral("Torte"));
        EXPECT_EQ(editor->Artikel[0]->Hint, QStringLiteral("Torte"));
        EXPECT_EQ(editor->Artikel[0]->text(), QStringLiteral("Torte\nSacher"));
        EXPECT_EQ(editor->Artikel[0]->BackColor(), QColor(0, 255, 0));
    }
}

TEST_P(ArtikelzuordnenTest, SavingLogsChangedPricesAndCopiesAFirstPrice) {
    Zuordnen(1, [](Tfrm_artikelzuordnen& d) {
        d.tbl_artikeln->Edit();
        d.tbl_artikeln->SetValue(QStringLiteral("Preis1"), 2.8);
        d.btn_uebergeben->click();
    });
    EXPECT_DOUBLE_EQ(Spalte(QStringLiteral("Torte"), QStringLiteral("Preis1")).toDouble(), 2.8);
    EXPECT_TRUE(Protokoll().contains(QStringLiteral("Artikel: Torte Preis1 2,50>2,80"))) << Protokoll().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Slot(QStringLiteral("Torte")), 1);

    FesterZufall();
    Zuordnen(3, [](Tfrm_artikelzuordnen& d) {
        Tippe(d.ed_buttontext1, QStringLiteral("Krapfen"));
        d.tbl_artikeln->SetValue(QStringLiteral("Preis1"), 12.0);
        d.Preis1Verlassen();
        for (const char* p : {"Preis2", "Preis3", "Preis4", "Preis5", "Preis6"})
            EXPECT_DOUBLE_EQ(d.tbl_artikeln->AsFloat(QLatin1String(p)), 12.0) << p;
        d.tbl_artikeln->SetValue(QStringLiteral("Preis1"), 13.0);
        d.Preis1Verlassen();
        EXPECT_DOUBLE_EQ(d.tbl_artikeln->AsFloat(QStringLiteral("Preis2")), 12.0);
        d.cb_nichtsteuerpflichtig->click();
        d.btn_uebergeben->click();
    });
    const QString nr = QStringLiteral("KrapfQQQQQ");
    EXPECT_DOUBLE_EQ(Spalte(nr, QStringLiteral("Preis1")).toDouble(), 13.0);
    EXPECT_DOUBLE_EQ(Spalte(nr, QStringLiteral("Preis6")).toDouble(), 12.0);
    EXPECT_EQ(Spalte(nr, QStringLiteral("MWST")).toInt(), 4);
}

// The searches take the typed text literally; "Alle" lists every article, the letters only till articles.
TEST_P(ArtikelzuordnenTest, SearchesMatchTheTypedTextLiterally) {
    Kassenartikel(QStringLiteral("P1"), 10, -1, {{"Suchbegriff", "A%B"}, {"Buttontext1", "A%B"}});
    Kassenartikel(QStringLiteral("P2"), 10, -1, {{"Suchbegriff", "AXB"}, {"Buttontext1", "AXB"}});
    Kassenartikel(QStringLiteral("P3"), 10, -1, {{"Suchbegriff", "A_C"}, {"EANCode", "9001_1"}});
    Kassenartikel(QStringLiteral("P4"), 10, -1, {{"Suchbegriff", "ANDERS"}, {"IstKassaArtikel", 0}, {"EANCode", "90011"}});
    QVariantMap p;
    const QString b = KassenartikelSuche(TArtikelSuche::Suchbegriff, QStringLiteral("A%"), p);
    TQuery q(Db(), QStringLiteral("select Artikel from Artikelstamm where ") + b);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    QStringList gefunden;
    for (q.Open(); !q.Eof(); q.Next())
        gefunden << q.AsString(QStringLiteral("Artikel"));
    EXPECT_EQ(gefunden, QStringList{QStringLiteral("P1")});

    Zuordnen(2, [&](Tfrm_artikelzuordnen& d) {
        d.Buchstaben[0]->click();  // "A": till articles whose search word starts with A
        EXPECT_EQ(d.Liste->RowCount(), 3);
        d.Buchstaben.last()->click();  // "Alle"
        EXPECT_EQ(d.Liste->RowCount(), 5);
        d.ed_artikelsuchex->setText(QStringLiteral("P_"));
        EXPECT_EQ(d.Liste->RowCount(), 0);
        // A new row without a number is dropped by the search, silently.
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm")), 5);
    });
}

TEST_P(ArtikelzuordnenTest, DeletingAnArticleNeedsTheRightAndAYes) {
    Kassenartikel(QStringLiteral("Alt"), 10, -1);
    Session().UserRights[brArtikeldaten] = false;
    Zuordnen(2, [&](Tfrm_artikelzuordnen& d) {
        d.BitBtn1->click();  // drop the new row
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("Alt")}));
        ASSERT_EQ(d.tbl_artikeln->AsString(QStringLiteral("Artikel")), QStringLiteral("Alt"));
        d.btn_loeschen->click();
        EXPECT_TRUE(prompts->SawText(QStringLiteral("Sie haben nicht die Berechtigung")));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'Alt'")), 1);
        Session().UserRights[brArtikeldaten] = true;
        prompts->Expect(QStringLiteral("Artikel wirklich löschen ?"), mrYes);
        d.btn_loeschen->click();
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'Alt'")), 0);
    });
    EXPECT_TRUE(Protokoll().contains(QStringLiteral("Artikel: Alt wurde gelöscht")));
}

// The dialog's "Abbrechen" closes it; the row's own "Abbrechen" shows only while a new article or a change
// is pending, so with nothing pending the user sees one "Abbrechen".
TEST_P(ArtikelzuordnenTest, TheRowsAbbrechenShowsOnlyWhileAChangeIsPending) {
    Kassenartikel(QStringLiteral("Alt"), 10, -1);
    Zuordnen(2, [&](Tfrm_artikelzuordnen& d) {
        auto abbrechen = [&d] {
            int n = 0;
            for (QPushButton* b : d.findChildren<QPushButton*>())
                n += b->isVisibleTo(&d) && b->text() == QStringLiteral("Abbrechen");
            return n;
        };
        EXPECT_EQ(d.tbl_artikeln->State(), dsInsert);  // an empty button opens on a new row
        EXPECT_EQ(abbrechen(), 2);
        d.BitBtn1->click();
        EXPECT_EQ(abbrechen(), 1);
        EXPECT_TRUE(d.btn_cancel->isVisibleTo(&d));
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("Alt")}));
        EXPECT_EQ(abbrechen(), 1);
        Tippe(d.ed_buttontext1, QStringLiteral("Neu"));
        EXPECT_EQ(abbrechen(), 2);
        d.BitBtn1->click();
        EXPECT_EQ(abbrechen(), 1);
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Alt"));
    });
}

// A number that already exists is refused with a German message; the dialog stays with the new row.
TEST_P(ArtikelzuordnenTest, AGeneratedNumberThatExistsIsRefused) {
    FesterZufall();
    Kassenartikel(QStringLiteral("ApfelwarmQQQQQ"), 10, -1);
    Zuordnen(2, [&](Tfrm_artikelzuordnen& d) {
        Tippe(d.ed_buttontext1, QStringLiteral("Apfelstrudel"));
        Tippe(d.ed_buttontext2, QStringLiteral("warm"));
        try {
            d.btn_uebergebenClick();
            ADD_FAILURE() << "stored twice";
        } catch (const ETestException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Die Artikelnummer ApfelwarmQQQQQ ist bereits vergeben."));
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.tbl_artikeln->State(), dsInsert);
    });
    EXPECT_EQ(Slot(QStringLiteral("ApfelwarmQQQQQ")), -1);
}

// An article of another group put on a group page moves into the page's group; the log names the move.
TEST_P(ArtikelzuordnenTest, AnArticleOfAnotherGroupMovesIntoThePage) {
    Kassenartikel(QStringLiteral("Fremd"), 20, 5);
    Zuordnen(2, [](Tfrm_artikelzuordnen& d) {
        d.BitBtn1->click();
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("Fremd")}));
        d.btn_uebergeben->click();
    });
    EXPECT_EQ(Spalte(QStringLiteral("Fremd"), QStringLiteral("Artikelgruppe")).toInt(), 10);
    EXPECT_EQ(Slot(QStringLiteral("Fremd")), 2);
    EXPECT_TRUE(Protokoll().contains(QStringLiteral("Artikel: Fremd Artikelgruppe 20>10"))) << Protokoll().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(editor->Artikel[1]->Hint, QStringLiteral("Fremd"));
}

// Moving an article on one workstation: "Artikel zuordnen" on another slot of its page puts it there; its old
// button is empty at once, so removing that button or the new one finds the layout as shown and no other
// workstation is blamed.
TEST_P(ArtikelzuordnenTest, AnArticleMovedToAnotherSlotLeavesItsOldButtonEmpty) {
    Zuordnen(3, [](Tfrm_artikelzuordnen& d) {
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("Torte")}));
        d.btn_uebergeben->click();
    });
    EXPECT_EQ(Slot(QStringLiteral("Torte")), 3);
    EXPECT_EQ(editor->Artikel[2]->Hint, QStringLiteral("Torte"));
    EXPECT_EQ(editor->Artikel[0]->Hint, QStringLiteral("-1"));
    EXPECT_TRUE(editor->Artikel[0]->text().isEmpty());

    const QString andererPlatz = QStringLiteral("an einem anderen Arbeitsplatz");
    Druecke(editor->Artikel[0]);
    editor->mnu_artikelentfernenClick();
    EXPECT_EQ(Slot(QStringLiteral("Torte")), 3);
    Druecke(editor->Artikel[2]);
    editor->mnu_artikelentfernenClick();
    EXPECT_FALSE(prompts->SawText(andererPlatz));
    EXPECT_EQ(Slot(QStringLiteral("Torte")), -1);
    EXPECT_EQ(editor->Artikel[2]->Hint, QStringLiteral("-1"));
}

// The proposed Text 1 of an article without button text stays in the fields while a search keeps its row
// selected, and the assignment stores it.
TEST_P(ArtikelzuordnenTest, AProposedTextSurvivesASearchThatKeepsItsRow) {
    Kassenartikel(QStringLiteral("LEER"), 10, -1, {{"Suchbegriff", "LEER"}, {"Buttontext1", ""}, {"Name_AR", "Leer"}});
    Zuordnen(2, [](Tfrm_artikelzuordnen& d) {
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("LEER")}));
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Leer"));
        d.Buchstaben[11]->click();  // "L": the row stays the selected one
        EXPECT_EQ(d.grid->CurrentKey(), QVariantList{QStringLiteral("LEER")});
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Leer"));
        d.btn_uebergeben->click();
    });
    EXPECT_FALSE(prompts->SawText(QStringLiteral("Feld Text 1 und Text 2 sind leer!")));
    EXPECT_EQ(Spalte(QStringLiteral("LEER"), QStringLiteral("Buttontext1")).toString(), QStringLiteral("Leer"));
    EXPECT_EQ(Slot(QStringLiteral("LEER")), 2);
    EXPECT_EQ(editor->Artikel[1]->text(), QStringLiteral("Leer"));
}

// An article from the article master has no button text: the dialog proposes its name, which the assignment
// stores, so its button says what it sells.
TEST_P(ArtikelzuordnenTest, AnArticleWithoutButtonTextGetsItsNameProposed) {
    Kassenartikel(QStringLiteral("KS"), 10, -1, {{"Buttontext1", ""}, {"Name_AR", "Kaiserschmarrn"}});
    Zuordnen(2, [](Tfrm_artikelzuordnen& d) {
        d.BitBtn1->click();
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("KS")}));
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Kaiserschmarrn"));
        d.btn_uebergeben->click();
    });
    EXPECT_EQ(Spalte(QStringLiteral("KS"), QStringLiteral("Buttontext1")).toString(), QStringLiteral("Kaiserschmarrn"));
    EXPECT_EQ(Slot(QStringLiteral("KS")), 2);
    EXPECT_EQ(editor->Artikel[1]->text(), QStringLiteral("Kaiserschmarrn"));
}

// An article of the article master (no till article yet, no button text) put on a button of a group page or
// of the favourites page: the list names it, the row clicked is the one in the fields, and the assignment
// makes it a till article, so both tills and the editor show it on that button.
TEST_P(ArtikelzuordnenTest, AMasterArticleAssignedToAButtonSellsFromIt) {
    const struct {
        const char* nr;
        bool favorit;
    } faelle[] = {{"MILCH", false}, {"SEIFE", true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nr);
        const QString nr = QLatin1String(f.nr);
        Kassenartikel(nr, 10, -1, {{"Buttontext1", ""}, {"Name_AR", nr.toLower()}, {"IstKassaArtikel", 0}});
        if (f.favorit) {
            Druecke(editor->bg_alle);
            editor->bg_alle->click();
        }
        Zuordnen(3, [&](Tfrm_artikelzuordnen& d) {
            // an empty button opens on a new article: no row of the list stands for it
            EXPECT_EQ(d.tbl_artikeln->State(), dsInsert);
            EXPECT_EQ(d.grid->CurrentRow(), -1);
            const int zeile = d.Liste->RowOfKey({nr});
            ASSERT_GE(zeile, 0);
            EXPECT_EQ(d.Liste->data(d.Liste->index(zeile, 0)).toString(), nr.toLower());
            d.grid->SelectRow(zeile);  // the user clicks its row
            EXPECT_EQ(d.tbl_artikeln->AsString(QStringLiteral("Artikel")), nr);
            EXPECT_EQ(d.ed_buttontext1->text(), nr.toLower());
            d.btn_uebergeben->click();
        });
        EXPECT_EQ(Spalte(nr, QStringLiteral("IstKassaArtikel")).toInt(), 1);
        EXPECT_EQ(editor->Artikel[2]->Hint, nr);
        const QList<TKnopfBelegung> seite = f.favorit ? LeseFavoritenSeite(1, false, Db()) : LeseArtikelSeite(1, 10, 10, false, Db());
        const auto knopf = std::find_if(seite.begin(), seite.end(), [&](const TKnopfBelegung& k) { return k.Hint == nr; });
        ASSERT_NE(knopf, seite.end());
        EXPECT_EQ(knopf->Slot, 3);
        EXPECT_EQ(knopf->Text, nr.toLower());
        EXPECT_EQ(knopf->Daten.Artikel, nr);
    }
    // A new editor reads the same buttons.
    auto* zweiter = Editor();
    EXPECT_EQ(zweiter->Artikel[2]->Hint, QStringLiteral("SEIFE"));
    Druecke(zweiter->Gruppen[0]);
    zweiter->Gruppen[0]->click();
    EXPECT_EQ(zweiter->Artikel[2]->Hint, QStringLiteral("MILCH"));
}

// The fields always show the row the list shows selected: a letter shows its first article, a store stands
// on the stored one, a click on a row loads it.
TEST_P(ArtikelzuordnenTest, TheFieldsShowTheRowTheListSelects) {
    Kassenartikel(QStringLiteral("K1"), 10, -1, {{"Suchbegriff", "KAKAO"}, {"Buttontext1", "Kakao"}});
    Kassenartikel(QStringLiteral("K2"), 10, -1, {{"Suchbegriff", "KEKS"}, {"Buttontext1", "Keks"}});
    auto gezeigt = [](Tfrm_artikelzuordnen& d) {
        const QVariantList key = d.grid->CurrentKey();
        return key.isEmpty() ? QString() : key.first().toString();
    };
    Kassenartikel(QStringLiteral("LEER"), 10, -1, {{"Suchbegriff", "LEER"}, {"Buttontext1", ""}, {"Name_AR", "Leer"}});
    Zuordnen(2, [&](Tfrm_artikelzuordnen& d) {
        d.Buchstaben.last()->click();  // "Alle": its first row in the fields, as the list names it
        ASSERT_GE(d.grid->CurrentRow(), 0);
        EXPECT_EQ(d.tbl_artikeln->AsString(QStringLiteral("Artikel")), gezeigt(d));
        EXPECT_EQ(d.ed_buttontext1->text(), d.Liste->data(d.Liste->index(d.grid->CurrentRow(), 0)).toString());
        d.grid->SelectRow(d.Liste->RowOfKey({QStringLiteral("LEER")}));
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Leer"));  // proposed
        d.Buchstaben[10]->click();  // "K"
        EXPECT_EQ(d.Liste->RowCount(), 2);
        EXPECT_EQ(gezeigt(d), QStringLiteral("K1"));
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Kakao"));
        d.grid->SelectRow(1);
        EXPECT_EQ(d.ed_buttontext1->text(), QStringLiteral("Keks"));
        // a change stored by clicking another row: the list stays on the row clicked
        d.tbl_artikeln->Edit();
        d.tbl_artikeln->SetValue(QStringLiteral("Preis1"), 1.5);
        d.grid->SelectRow(0);
        EXPECT_EQ(gezeigt(d), QStringLiteral("K1"));
        EXPECT_EQ(d.tbl_artikeln->AsString(QStringLiteral("Artikel")), QStringLiteral("K1"));
        d.btn_uebergeben->click();
    });
    EXPECT_DOUBLE_EQ(Spalte(QStringLiteral("K2"), QStringLiteral("Preis1")).toDouble(), 1.5);
    EXPECT_EQ(Slot(QStringLiteral("K1")), 2);
    EXPECT_EQ(Slot(QStringLiteral("K2")), -1);
    // an article only looked at keeps its blank button text
    EXPECT_EQ(Spalte(QStringLiteral("LEER"), QStringLiteral("Buttontext1")).toString(), QString());
}

// The article master hands the deposit article to the open dialog only.
TEST_P(ArtikelzuordnenTest, TheDepositArticleComesFromTheArticleMaster) {
    RegisterLayoutInstances();
    Zuordnen(1, [](Tfrm_artikelzuordnen& d) {
        EXPECT_EQ(UebergebeArtikel(akPfandartikel, {QStringLiteral("Pfand"), QStringLiteral("Flaschenpfand")}),
                  TUebergabeErgebnis::Uebernommen);
        EXPECT_EQ(d.ed_pfandartikel->text(), QStringLiteral("Pfand"));
        d.btn_uebergeben->click();
    });
    EXPECT_EQ(Spalte(QStringLiteral("Torte"), QStringLiteral("Pfandartikel")).toString(), QStringLiteral("Pfand"));
    EXPECT_EQ(UebergebeArtikel(akPfandartikel, {QStringLiteral("Pfand"), QString()}), TUebergabeErgebnis::Abgelehnt);
}

// The custom colours of the colour choice are kept from one opening to the next.
TEST_P(ArtikelzuordnenTest, TheCustomColoursAreKeptWithTheDialog) {
    // Chosen while the dialog is open (opening restores what an earlier dialog kept).
    Zuordnen(2, [](Tfrm_artikelzuordnen&) { QColorDialog::setCustomColor(0, QColor(1, 2, 3)); });
    EXPECT_TRUE(OpenProgramSettings()->contains(QStringLiteral("Tfrm_artikelzuordnen/ColorDialog1.CustomColors")));
    QColorDialog::setCustomColor(0, Qt::white);
    Zuordnen(3, [](Tfrm_artikelzuordnen&) { EXPECT_EQ(QColorDialog::customColor(0), QColor(1, 2, 3)); });
}

// The colour field shows the button as the till will: a name of 40 characters wraps between its words, in its
// colour, and no word is cut at the field's edges.
TEST_P(ArtikelzuordnenTest, TheColourFieldShowsALongNameAsTheButtonWill) {
    const QString name = QStringLiteral("Bio-Vollmilch frisch 3,8% Fett Glasfl 1L");
    ASSERT_EQ(name.size(), 40);
    Kassenartikel(QStringLiteral("BM"), 10, -1, {{"Buttontext1", name}, {"ButtonFarbe", 0x0000FF}});
    Zuordnen(2, [&](Tfrm_artikelzuordnen& d) {
        d.BitBtn1->click();
        d.ZeileGewaehlt(d.Liste->RowOfKey({QStringLiteral("BM")}));
        ASSERT_EQ(d.btn_farbe->text(), name);
        EXPECT_TRUE(fenstergeometrie::Abgeschnitten(d.btn_farbe).isEmpty()) << fenstergeometrie::Abgeschnitten(d.btn_farbe).toStdString();
        EXPECT_TRUE(fenstergeometrie::WortGebrochen(d.btn_farbe).isEmpty()) << fenstergeometrie::WortGebrochen(d.btn_farbe).toStdString();
        EXPECT_EQ(d.btn_farbe->BackColor(), QColor(255, 0, 0)) << "the article's colour (a TColor is blue-green-red)";
        d.btn_cancel->click();
    });
}

INSTANTIATE_TEST_SUITE_P(Dialekte, ArtikelzuordnenTest, AllDialects(), DialectParamName);

} // namespace

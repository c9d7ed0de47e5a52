/*
 * Opens the article master form on a database seeded with six articles in three groups, drives it
 * through its widgets and slots, and checks the fields shown as well as the rows stored. SetUp
 * seeds, Oeffne opens the form and keeps it in a QPointer, Liste and Aktuell read the grid's model
 * and the current record back, and TearDown deletes a form that is still alive. A prompt is queued
 * on prompts before the click that raises it. The caller code in Session() and the registered
 * hand-over targets are shared state, so the targets are cleared before and after each test.
 */
#include "masterdata/frm_artikelstammdaten.h"
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include "core/paths.h"
#include "support/hilfeseiten.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "masterdata/artikelstamm.h"
#include "masterdata/masterdata_instances.h"
#include "support/rulesdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
// A widget released with deleteLater is destroyed once its DeferredDelete event is delivered, and
// the tests run no event loop of their own after a close. This delivers those events for every
// object of the thread, after which the QPointer to a closed form reads null.
void Loeschen() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

// The article master on an embedded database with a few articles; every prompt is scripted.
class FrmArtikelstammdatenTest : public RulesDbTest {
protected:
    // Without a database nothing is seeded or configured here; the tests guard themselves with
    // RV_REQUIRE_DB as their first step.
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        // The expected texts such as "9,90" need the decimal comma of this locale, so it is set
        // before a form is opened. It is process-wide, which is why TearDown puts the C locale
        // back.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        GrantAllRights();
        ClearUebergabeZiele();
        // Inserted as 3, 1, 2, so the order of insertion differs from the order of the numbers.
        // The group 1 expected for a new article is therefore the lowest number and not the first
        // row written.
        for (int g : {3, 1, 2})
            InsertRow(Db(), QStringLiteral("Artikelgruppen"),
                      {{QStringLiteral("Artikelgruppe"), g}, {QStringLiteral("Name_AG"), QStringLiteral("Gruppe %1").arg(g)}});
        // The search terms hold an apostrophe and a percent sign, and "50 MARKE" sits beside
        // "50%MARKE": a search for "50%" finds one article if the sign is a plain character, and
        // two if it acts as a wildcard.
        struct Zeile {
            const char* nr;
            const char* name;
            const char* such;
            int gruppe;
            double bestand, minimum;
        } zeilen[] = {
            {"4711", "Schraube", "SCHRAUBE", 1, 2, 5},   {"4712", "Mutter", "MUTTER", 1, 9, 5},
            {"0815", "O'Neil Bier", "O'NEIL", 2, 0, 0},  {"50", "Rabattmarke", "50%MARKE", 2, 1, 0},
            {"51", "Fünfziger", "50 MARKE", 3, 1, 0},    {"A1", "Apfel", "APFEL", 3, 3, 1},
        };
        // The names are read as UTF-8 because of the ü in one of them; the other texts are ASCII.
        // The barcode is 900 followed by the number, so 4711 gets 9004711 and A1 gets 900A1, which
        // the barcode test relies on.
        for (const Zeile& z : zeilen)
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{QStringLiteral("Artikel"), QString::fromLatin1(z.nr)}, {QStringLiteral("Name_AR"), QString::fromUtf8(z.name)},
                       {QStringLiteral("Suchbegriff"), QString::fromLatin1(z.such)}, {QStringLiteral("Artikelgruppe"), z.gruppe},
                       {QStringLiteral("Lagerbestand"), z.bestand}, {QStringLiteral("Mindestbestand"), z.minimum},
                       {QStringLiteral("Lagerfuehrung"), 1}, {QStringLiteral("Preis1"), 10.0},
                       {QStringLiteral("EANCode"), QString(QStringLiteral("900") + QString::fromLatin1(z.nr))}});
    }
    // The form goes first, while the database it reads from still exists; the base class ends
    // last. A form that closed itself has already set the QPointer to null and is not deleted
    // twice.
    void TearDown() override {
        if (form)
            delete form.data();
        // The targets are lambdas that capture locals of the test body by reference. Those locals
        // are gone by now, so a target left registered would write to dead objects in the next
        // test.
        ClearUebergabeZiele();
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    // Opens the form the way a caller does, with the caller's code and the article to stand on.
    // The defaults mean no caller and no particular article.
    Tfrm_artikelstammdaten* Oeffne(TAufrufKontext code = akKeiner, const QString& artikel = QString()) {
        form = OeffneArtikelstamm(code, artikel);
        return form;
    }
    // The article numbers in the order of the model's rows, so one comparison covers filter and
    // sort together. The form must be open.
    QStringList Liste() {
        QStringList out;
        for (int r = 0; r < form->m_artikel->RowCount(); ++r)
            out << form->m_artikel->Value(r, QStringLiteral("Artikel")).toString();
        return out;
    }
    // Taken from the dataset and not from the grid, so a test can tell the current record apart
    // from the row the grid stands on.
    QString Aktuell() { return form->tbl_artikeln->AsString(QStringLiteral("Artikel")); }
    // Turns null by itself when the form is destroyed, which is how the tests see that closing
    // really released it.
    QPointer<Tfrm_artikelstammdaten> form;
};


// Help: the bill of materials has its own topic, every other page the article's; the browser setting opens
// the start page.
TEST_P(FrmArtikelstammdatenTest, HelpOpensThePagesTopicOrTheStartPage) {
    RV_REQUIRE_DB(*tdb);
    THilfeSeitenTest hilfe({"index", "140", "490"});
    Oeffne();
    Session().HelpInBrowser = false;
    form->btn_helpClick();
    form->pc_artikeln->setCurrentWidget(form->ts_stuecklisten);
    form->btn_helpClick();
    // The bill of materials page is still the current one here, yet the start page is expected:
    // the browser setting takes precedence over the page's topic.
    Session().HelpInBrowser = true;
    form->btn_helpClick();
    EXPECT_EQ(hilfe.geoeffnet, (QStringList{QStringLiteral("140.html"), QStringLiteral("490.html"), QStringLiteral("index.html")}));
}

TEST_P(FrmArtikelstammdatenTest, OpensOnTheArticlesByNameAndStandsOnTheCallersNumber) {
    RV_REQUIRE_DB(*tdb);
    // The number arrives with a blank on either side, and the form still has to find 4712.
    Oeffne(akLieferschein, QStringLiteral(" 4712 "));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ARTIKELSTAMMDATEN"));
    // A caller code shows the hand-over button. Opened without one, the form hides it, as the test
    // of the main window's commands checks.
    EXPECT_FALSE(form->btn_uebergeben->isHidden());
    // The order of the names: Apfel, Fünfziger, Mutter, O'Neil Bier, Rabattmarke, Schraube.
    EXPECT_EQ(Liste(), (QStringList{"A1", "51", "4712", "0815", "50", "4711"}));
    EXPECT_EQ(Aktuell(), QStringLiteral("4712"));
    EXPECT_EQ(form->ed_name->text(), QStringLiteral("Mutter"));
    EXPECT_EQ(form->pc_artikeln->currentWidget(), form->ts_artikeln);
    // The stock cell is yellow where a stock-kept article is below its minimum.
    const int schraube = form->m_artikel->RowOfKey({QStringLiteral("4711")});
    const int mutter = form->m_artikel->RowOfKey({QStringLiteral("4712")});
    // 4711 has 2 in stock against a minimum of 5. 4712 has 9 against 5, and there the model must
    // return no background at all, not merely another colour.
    EXPECT_EQ(form->m_artikel->index(schraube, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(form->m_artikel->index(mutter, 4).data(Qt::BackgroundRole).isValid());
}

TEST_P(FrmArtikelstammdatenTest, HandOverWritesOnlyWhenTheCallerTakesItThenClosesAndResetsTheCode) {
    RV_REQUIRE_DB(*tdb);
    // A stand-in for the delivery-note page of the document editor: it takes an article only while its
    // entry page is shown.
    QWidget editor;
    QLineEdit* ed_artikel_ls = MakeEdit(&editor, "ed_artikel_ls");
    QLineEdit* ed_artikel_ls_name = MakeEdit(&editor, "ed_artikel_ls_name");
    // Captured by reference below, so changing it later changes the answer of the target already
    // registered.
    bool eingabeSeite = false;
    // The target's return value decides what the form does: false leaves the form open and the
    // caller code in place, true closes the form and resets the code to akKeiner.
    RegisterArtikelZiel(akLieferschein, [&](const TArtikelUebergabe& a) {
        if (!eingabeSeite)
            return false;
        ed_artikel_ls->setFocus();
        ed_artikel_ls->setText(a.Artikel);
        ed_artikel_ls_name->setText(a.Name);
        return true;
    });
    Oeffne(akLieferschein, QStringLiteral("4711"));
    form->btn_uebergebenClick();
    // Delivers pending deletions before the form is checked. Without this a form that had closed
    // by mistake would still be there and pass the next assertion.
    Loeschen();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ed_artikel_ls->text().isEmpty());
    EXPECT_EQ(Session().AufrufKontext, akLieferschein);

    eingabeSeite = true;
    form->btn_uebergebenClick();
    Loeschen();
    EXPECT_FALSE(form);
    EXPECT_EQ(ed_artikel_ls->text(), QStringLiteral("4711"));
    EXPECT_EQ(ed_artikel_ls_name->text(), QStringLiteral("Schraube"));
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

TEST_P(FrmArtikelstammdatenTest, HandOverWithoutTheRightDropsTheEditAndHandsNothing) {
    RV_REQUIRE_DB(*tdb);
    int uebergeben = 0;
    // Counts the calls and returns true for each, so the target itself never refuses and a count
    // of 0 proves that it was not reached.
    RegisterArtikelZiel(akArtikelEtiketten, [&](const TArtikelUebergabe&) { return ++uebergeben > 0; });
    Session().UserRights[brArtikeldaten] = false;
    Oeffne(akArtikelEtiketten, QStringLiteral("4711"));
    // Typing puts the dataset into edit state, and it is this pending change that makes the
    // missing right matter.
    QTest::keyClicks(form->ed_name, QStringLiteral("X"));
    EXPECT_EQ(form->tbl_artikeln->State(), dsEdit);
    prompts->Expect(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!\r\rÄnderungen wurden zurückgesetzt!"));
    // The refused change is rolled back, the field shows "Schraube" again and the form stays open
    // on the same article, so the second click starts from an unedited record.
    form->btn_uebergebenClick();
    EXPECT_EQ(uebergeben, 0);
    EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
    EXPECT_EQ(form->ed_name->text(), QStringLiteral("Schraube"));
    // Without typing the hand-over works without the right.
    form->btn_uebergebenClick();
    EXPECT_EQ(uebergeben, 1);
}

TEST_P(FrmArtikelstammdatenTest, SearchByGroupAndPrefixTakesTheTextLiterally) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    // Setting the text filters at once, without the search button. A lower-case "o'" finds
    // "O'NEIL", so case is ignored and the apostrophe does not end the text of the query.
    form->ed_artikelsuche->setText(QStringLiteral("o'"));
    EXPECT_EQ(Liste(), QStringList{QStringLiteral("0815")});
    form->ed_artikelsuche->setText(QStringLiteral("50%"));
    EXPECT_EQ(Liste(), QStringList{QStringLiteral("50")});
    // No search term starts with a percent sign, so the list is empty; as a wildcard it would show
    // all six articles.
    form->ed_artikelsuche->setText(QStringLiteral("%"));
    EXPECT_TRUE(Liste().isEmpty());
    // The letters count from 1, so 13 is M, and MUTTER is the one search term that starts with it.
    form->BuchstabeClick(13);  // "M"
    EXPECT_EQ(Liste(), QStringList{QStringLiteral("4712")});
    // Group 3 with an empty text: all of group 3.
    form->ed_artikelsuche->clear();
    // The group is picked by its stored number and not by its position. Choosing it from code is
    // followed by the search button, which applies the filter.
    form->ed_artikelgruppe->setCurrentIndex(form->ed_artikelgruppe->findData(3));
    form->btn_artikelsucheClick();
    EXPECT_EQ(Liste(), (QStringList{"A1", "51"}));
    form->btn_alleClick();
    EXPECT_EQ(form->ed_artikelgruppe->currentText(), QStringLiteral("Alle Gruppen"));
    EXPECT_EQ(Liste().size(), 6);
}

// The EAN search shows the articles whose barcode starts with the code as typed. A code of digits is read
// from the barcode's index (SQLite's plan, with the statistics of a shop's master and without), never by
// walking the master; the range it reads by holds exactly the codes of the prefix on every database.
TEST_P(FrmArtikelstammdatenTest, EanSearchFindsTheCodesOfThePrefixThroughTheBarcodeIndex) {
    RV_REQUIRE_DB(*tdb);
    // These codes lie around the edges of the ranges below: 9010 directly after the codes starting
    // with 9009, 899 before those starting with 9, and two with characters that could be taken for
    // pattern signs.
    for (const char* code : {"9009", "90099", "9010", "899", "9!1", "9%2"})
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{QStringLiteral("Artikel"), QString(QStringLiteral("E") + QString::fromLatin1(code))},
                   {QStringLiteral("Name_AR"), QString(QStringLiteral("Code ") + QString::fromLatin1(code))},
                   {QStringLiteral("EANCode"), QString::fromLatin1(code)}});
    Oeffne();
    // For "9009" the range runs from 9009 up to but without 901, so 9009 and 90099 are in it and
    // 9010 is not. For "90047" it holds 9004711 and 9004712.
    const struct {
        const char* code;
        QStringList artikel;  // by number: the databases sort names with their own rules
    } faelle[] = {
        {"9004711", {"4711"}},
        {"90047", {"4711", "4712"}},
        {"9009", {"E9009", "E90099"}},  // up to "901", which is not in it
        {"99", {}},
        {"9", {"0815", "4711", "4712", "50", "51", "A1", "E9!1", "E9%2", "E9009", "E90099", "E9010"}},
        {"900A", {"A1"}},   // not digits: the pattern alone
        {"9%", {"E9%2"}},   // wildcards are characters of the code
        {"9!", {"E9!1"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        form->EanCodeFiltern(QString::fromLatin1(f.code));
        QStringList liste = Liste();
        liste.sort();
        EXPECT_EQ(liste, f.artikel);
    }
    if (tdb->Dialect() != TSqlDialect::SQLite)
        return;  // the plans are SQLite's
    OhneUndMitStatistik(Db(), [this] {
        // One complete code and one shorter prefix. Neither matches an article, which does not
        // matter because the plan is checked and not the result.
        for (const char* code : {"4006381333931", "4006381"}) {
            form->EanCodeFiltern(QString::fromLatin1(code));
            // The plan is asked for the statement and parameters the model itself uses for its
            // first page, so it describes the query behind the grid and not a copy of it.
            const QStringList plan = SqlitePlan(Db(), form->m_artikel->PageStatement(0), form->m_artikel->FilterParams());
            EXPECT_EQ(TableScanStep(plan, QStringLiteral("Artikelstamm")).toStdString(), "") << plan.join(QLatin1Char('\n')).toStdString();
            // Both bounds have to be used on the index. SQLite prints a lower bound as ">?" even
            // where the bound itself is included, as the hit on exactly 9009 requires.
            EXPECT_TRUE(plan.join(QLatin1Char(' ')).contains(QLatin1String("(EANCode>? AND EANCode<?)")))
                << plan.join(QLatin1Char('\n')).toStdString();
        }
    });
}

TEST_P(FrmArtikelstammdatenTest, TitleClicksSortAndKeepTheCurrentArticle) {
    RV_REQUIRE_DB(*tdb);
    Oeffne(akKeiner, QStringLiteral("0815"));
    auto* kopf = form->gr_artikeln->horizontalHeader();
    // The header's signal is emitted directly, so no mouse position is needed. The first click on
    // a column sorts ascending and the next ones alternate; the expected string has two blanks
    // before ASC.
    Q_EMIT kopf->sectionClicked(2);
    EXPECT_EQ(form->m_artikel->Sort(), QStringLiteral("Artikel  ASC"));
    // The numbers are text and sort as text: 0815 comes first and A1 last.
    EXPECT_EQ(Liste().first(), QStringLiteral("0815"));
    Q_EMIT kopf->sectionClicked(2);
    EXPECT_EQ(form->m_artikel->Sort(), QStringLiteral("Artikel DESC"));
    EXPECT_EQ(Liste().first(), QStringLiteral("A1"));
    Q_EMIT kopf->sectionClicked(2);
    EXPECT_EQ(form->m_artikel->Sort(), QStringLiteral("Artikel  ASC"));
    // Sorting must not move the user to another article: the record is still 0815, and the grid's
    // row has followed it to the top.
    EXPECT_EQ(Aktuell(), QStringLiteral("0815"));
    EXPECT_EQ(form->gr_artikeln->CurrentRow(), 0);
}

TEST_P(FrmArtikelstammdatenTest, NewArticleTakesTheFirstGroupFillsFieldsAndIsSavedIntoTheList) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    // A search that would hide the new article, since "Neuer Artikel" does not start with m.
    // Starting a new record clears it, so the saved article can appear in the list.
    form->ed_artikelsuche->setText(QStringLiteral("m"));
    form->btn_neuClick();
    EXPECT_TRUE(form->ed_artikelsuche->text().isEmpty());
    EXPECT_EQ(form->tbl_artikeln->State(), dsInsert);
    EXPECT_EQ(form->tbl_artikeln->AsInteger(QStringLiteral("Artikelgruppe")), 1);
    EXPECT_EQ(form->lcb_artikelgruppe->currentText(), QStringLiteral("Gruppe 1"));
    QTest::keyClicks(form->ed_nummer, QStringLiteral("9999"));
    QTest::keyClicks(form->ed_name, QStringLiteral("Neuer Artikel"));
    // keyClicks does not move the focus, so the exit slot is called by hand; it fills the empty
    // search term from the name.
    form->ed_nameExit();
    EXPECT_EQ(form->ed_suchbegriff->text(), QStringLiteral("Neuer Artikel"));
    // a price is typed as a user does: into the field entered (a field not entered shows its cents)
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The array counts from 0 while the columns count from 1: PreisFelder[2] is stored in Preis3
    // and PreisFelder[1] in Preis2, as the last check of the test shows.
    form->PreisFelder[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->PreisFelder[2], QStringLiteral("7"));
    form->DBEdit4->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBEdit4, QStringLiteral("9,90"));
    form->DBEdit4Exit();
    // The 9,90 typed into DBEdit4 shows in PreisFelder[1], while the 7 typed earlier into
    // PreisFelder[2] is kept and gains its cents.
    EXPECT_EQ(form->PreisFelder[1]->text(), QStringLiteral("9,90"));
    EXPECT_EQ(form->PreisFelder[2]->text(), QStringLiteral("7,00"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
    EXPECT_EQ(Aktuell(), QStringLiteral("9999"));
    EXPECT_TRUE(Liste().contains(QStringLiteral("9999")));
    EXPECT_EQ(form->m_artikel->Value(form->gr_artikeln->CurrentRow(), QStringLiteral("Artikel")).toString(),
              QStringLiteral("9999"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = '9999' and Preis2 = 9.9 and Preis3 = 7")), 1);
}

// A price shows its cents whenever it is not being typed in (on opening, after leaving the field, after saving
// and on opening again), while what is typed stays as typed: the field shows the value's own places on entering,
// so a typed 5 is 5, never 0,005 or 3,95. A quantity keeps the shortest form throughout.
TEST_P(FrmArtikelstammdatenTest, PricesShowTheirCentsExceptWhileTyped) {
    RV_REQUIRE_DB(*tdb);
    struct TFall {
        double gespeichert;
        const char* geladen;   // shown on opening
        const char* betreten;  // shown on entering the field
        const char* getippt;
        const char* verlassen; // shown after leaving it, after saving and on opening again
        double gesichert;
    };
    // Two places are a minimum and not a rounding: 0,1 becomes 0,10, but 3,999 stays 3,999 and is
    // stored that way.
    const TFall faelle[] = {
        {3.9, "3,90", "3,9", "5", "5,00", 5.0},
        {0, "0,00", "0", "12,5", "12,50", 12.5},
        {10, "10,00", "10", "3,999", "3,999", 3.999},
        {2.5, "2,50", "2,5", "0,1", "0,10", 0.1},
        {7, "7,00", "7", "abc", "7,00", 7.0},  // no number: the stored price stays
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.getippt);
        // Written before the form opens, so the form loads it. Preis2 is the column behind
        // PreisFelder[1], and the stock of 2.5 is the quantity that must stay "2,5".
        TQuery u(Db(), QStringLiteral("update Artikelstamm set Preis2 = :p, Lagerbestand = 2.5 where Artikel = '4712'"));
        u.Param(QStringLiteral("p"), f.gespeichert).ExecSQL();
        Oeffne(akKeiner, QStringLiteral("4712"));
        // Entering and leaving a field depend on focus events, which need an active window.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QLineEdit* preis = form->PreisFelder[1];
        EXPECT_EQ(preis->text(), QString::fromUtf8(f.geladen));
        EXPECT_EQ(form->ed_lagerbestand->text(), QStringLiteral("2,5"));
        // Entering by Tab selects the whole text, so the first key typed replaces the old price.
        // Without the selection a 5 would be added to "3,9".
        preis->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(preis->text(), QString::fromUtf8(f.betreten));
        EXPECT_EQ(preis->selectedText(), preis->text());
        QTest::keyClicks(preis, QString::fromUtf8(f.getippt));
        EXPECT_EQ(preis->text(), QString::fromUtf8(f.getippt));
        // Moving the focus is what ends the typing: the text is parsed and shown with its cents,
        // or falls back to the stored 7,00 after "abc".
        form->ed_lagerort->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(preis->text(), QString::fromUtf8(f.verlassen));
        form->btn_uebernehmenClick();
        EXPECT_EQ(form->tbl_artikeln->State(), dsBrowse);
        EXPECT_EQ(preis->text(), QString::fromUtf8(f.verlassen));
        TQuery q(Db(), QStringLiteral("select Preis2 from Artikelstamm where Artikel = '4712'"));
        q.Open();
        EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Preis2")), f.gesichert);
        // The form is deleted so that the next one has to load the price from the database and
        // cannot show a text left in the field.
        delete form.data();
        Oeffne(akKeiner, QStringLiteral("4712"));
        EXPECT_EQ(form->PreisFelder[1]->text(), QString::fromUtf8(f.verlassen));
        delete form.data();
    }
}

TEST_P(FrmArtikelstammdatenTest, MovingToAnotherArticleStoresTheEditedOne) {
    RV_REQUIRE_DB(*tdb);
    Oeffne(akKeiner, QStringLiteral("4711"));
    QTest::keyClicks(form->ed_lagerort, QStringLiteral("Regal 4"));
    // Selecting another row posts the pending edit without a save click, and exactly one log entry
    // is written for the changed article.
    form->gr_artikeln->SelectRow(form->m_artikel->RowOfKey({QStringLiteral("A1")}));
    EXPECT_EQ(Aktuell(), QStringLiteral("A1"));
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = '4711' and Lagerort = 'Regal 4'")), 1);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Protokoll"), QStringLiteral("Aufzeichnung = 'Artikel: 4711'")), 1);
}

TEST_P(FrmArtikelstammdatenTest, RecordCopyAsksAndLeavesTheBarcodesEmpty) {
    RV_REQUIRE_DB(*tdb);
    Oeffne(akKeiner, QStringLiteral("4711"));
    prompts->Expect(QStringLiteral("Aktuellen Datensatz kopieren ?"), mrOk);
    form->nav_datenClick(TDatenNavigator::nbKopieren);
    EXPECT_EQ(form->tbl_artikeln->State(), dsInsert);
    EXPECT_EQ(form->ed_name->text(), QStringLiteral("Schraube"));
    // The number is copied along with the name; the barcode is the field that is emptied.
    // Cancelling drops the copy and returns to the original article.
    EXPECT_EQ(form->ed_nummer->text(), QStringLiteral("4711"));
    EXPECT_TRUE(form->ed_eancode->text().isEmpty());
    form->btn_cancelClick();
    EXPECT_EQ(Aktuell(), QStringLiteral("4711"));
}

TEST_P(FrmArtikelstammdatenTest, GroupPageNumbersNewGroupsAndRefusesToDeleteTheLastOne) {
    RV_REQUIRE_DB(*tdb);
    Oeffne();
    form->pc_artikeln->setCurrentWidget(form->ts_artikelgruppen);
    EXPECT_EQ(form->btn_neu->text(), QStringLiteral("neue Gruppe"));
    form->btn_neuClick();
    // The next number after the seeded groups 1 to 3.
    EXPECT_EQ(form->ed_gruppennummer->text(), QStringLiteral("4"));
    QTest::keyClicks(form->ed_gruppenname, QStringLiteral("Neu"));
    form->btn_uebernehmenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen"), QStringLiteral("Artikelgruppe = 4 and Name_AG = 'Neu'")), 1);
    EXPECT_GE(form->ed_artikelgruppe->findText(QStringLiteral("Neu")), 0);
    // The new group has no articles: it can go; a group with articles cannot.
    prompts->Expect(QStringLiteral("Artikelgruppe wirklich löschen ?"), mrYes);
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen")), 3);
    // Each seeded group has two articles, so whichever comes first cannot be deleted. All three
    // groups must still be there afterwards.
    form->tbl_artikelgruppen->First();
    prompts->Expect(QStringLiteral("enthält noch Artikel"));
    form->btn_loeschenClick();
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelgruppen")), 3);
    // The size stock page has no records of its own.
    form->pc_artikeln->setCurrentWidget(form->ts_zusatzdaten);
    prompts->Expect(QStringLiteral("Wechseln sie zuerst in die Lasche Artikeldaten!"));
    form->btn_neuClick();
}

TEST_P(FrmArtikelstammdatenTest, ClosingStoresThePendingEditAndReleasesOnlyAHiddenRestaurantTill) {
    RV_REQUIRE_DB(*tdb);
    // Never shown, so it counts as hidden. The form finds it by its object name and releases it on
    // closing, hence it is allocated with new and not deleted by the test.
    auto* verborgen = new QWidget;
    verborgen->setObjectName(QStringLiteral("frm_barverkauf_g"));
    QPointer<QWidget> till = verborgen;
    Oeffne(akSeriennummern, QStringLiteral("A1"));
    QTest::keyClicks(form->ed_lagerort, QStringLiteral("Keller"));
    form->close();
    Loeschen();
    EXPECT_FALSE(form);
    EXPECT_FALSE(till);
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelstamm"), QStringLiteral("Artikel = 'A1' and Lagerort = 'Keller'")), 1);

    // A till on screen stays.
    QWidget sichtbar;
    sichtbar.setObjectName(QStringLiteral("frm_barverkauf_g"));
    // This one lives on the stack and is visible. Were the closing form to release it as well, it
    // would delete an object that was not allocated with new.
    sichtbar.show();
    Oeffne();
    form->close();
    Loeschen();
    EXPECT_TRUE(sichtbar.isVisible());
}

TEST_P(FrmArtikelstammdatenTest, TheMainWindowsCommandsOpenTheMasterForms) {
    RV_REQUIRE_DB(*tdb);
    // OpenRegisteredForm finds a form by its class name, so the registration has to come first.
    RegisterMasterdataInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelstammdaten")));
    // The form was opened by name, so its pointer is taken from the global variable. Keeping it in
    // the fixture lets TearDown delete it.
    form = frm_artikelstammdaten;
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->btn_uebergeben->isHidden());
    EXPECT_TRUE(HasFormOpener(QStringLiteral("Tfrm_kundenstammdaten")));
    // Other subsystems open it as a picker.
    delete form.data();
    // The picker passes code and number on: the form stands on 51, and the caller code stays in
    // the session while the form is open.
    ASSERT_TRUE(OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akAuswertungArtikel, QStringLiteral("51")));
    form = frm_artikelstammdaten;
    EXPECT_EQ(Aktuell(), QStringLiteral("51"));
    EXPECT_EQ(Session().AufrufKontext, akAuswertungArtikel);
}

INSTANTIATE_TEST_SUITE_P(Eingebettet, FrmArtikelstammdatenTest, AllDialects(), DialectParamName);

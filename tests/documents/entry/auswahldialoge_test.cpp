#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/errors.h"
#include "documents/entry/positionsfelder.h"
#include "documents/entry/frm_artikelliste.h"
#include "documents/entry/frm_formel.h"
#include "documents/entry/frm_groessenauswahl.h"
#include "documents/entry/frm_vorlagenauswahl.h"
#include "editor_formtest.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLocale>
#include <QTest>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QSpinBox>

namespace {

// The editor's delivery-note page with a confirmed header as the target of the pickers.
class AuswahldialogeTest : public EditorFormTest {
protected:
    struct TZeile {
        QString artikel;
        double menge, preis;
        bool operator==(const TZeile& o) const { return artikel == o.artikel && menge == o.menge && qAbs(preis - o.preis) < 1e-9; }
    };
    QList<TZeile> Eintraege() {
        QList<TZeile> z;
        for (const TErfassungsZeile& e : LeseErfassungsZeilen())
            z << TZeile{e.Artikel, e.Menge, e.Preis};
        return z;
    }
    void TearDown() override {
        SetRandomSource({});
        EditorFormTest::TearDown();
    }
};

TEST_P(AuswahldialogeTest, PickerFillsTheEmptyRowThenAppendsAndExpandsBillsOfMaterials) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    Artikel("P1", "Set", {{"Preis1", 50.0}, {"Preis2", 50.0}, {"Preis3", 50.0}, {"Lagerbestand", 10.0}});
    Artikel("T1", "Teil eins", {{"Preis1", 7.0}, {"Preis2", 7.0}, {"Preis3", 7.0}});
    Artikel("T2", "Teil zwei", {{"Preis1", 9.0}, {"Preis2", 9.0}, {"Preis3", 9.0}});
    InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", "P1"}, {"Subartikel", "T1"}, {"Menge", 2.0}, {"ProzBetragVonArtikel", 0.0}});
    InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", "P1"}, {"Subartikel", "T2"}, {"Menge", 0.5}, {"ProzBetragVonArtikel", 10.0}});
    Zeige();
    KopfOk(QStringLiteral("11"));  // level 1, no discount
    Tfrm_artikelliste liste(form);
    liste.FillArtikelliste();
    liste.FillStueckliste();
    ASSERT_EQ(liste.qry_stuecklisten->rowCount(), 1);
    // Ticks and quantities through the grid's cells, as a user sets them.
    auto setze = [](TPickListe* l, const QString& artikel, double menge) {
        const int zeile = l->ZeileVon(artikel);
        ASSERT_GE(zeile, 0) << artikel.toStdString();
        EXPECT_TRUE(l->setData(l->index(zeile, 0), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(l->setData(l->index(zeile, 1), QLocale().toString(menge), Qt::EditRole));
    };
    setze(liste.qry_artikelliste, QStringLiteral("A1"), 2);
    setze(liste.qry_artikelliste, QStringLiteral("A3"), 3);
    setze(liste.qry_stuecklisten, QStringLiteral("P1"), 4);
    Session().AufrufKontext = akLieferschein;
    liste.btn_uebergebenClick();

    EXPECT_EQ(Eintraege(), (QList<TZeile>{{QStringLiteral("A3"), 3, 2}, {QStringLiteral("A1"), 2, 10}, {QStringLiteral("P1"), 4, 50},
                                          {QStringLiteral("T1"), 8, 7}, {QStringLiteral("T2"), 2, 5}}));
    // The list goes by name: Dichtring (A3) before Schraube (A1); the empty current row took the first.
    for (TPickListe* l : {liste.qry_artikelliste, liste.qry_stuecklisten})
        for (int zeile = 0; zeile < l->rowCount(); ++zeile) {
            EXPECT_EQ(l->data(l->index(zeile, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked) << zeile;
            EXPECT_EQ(l->data(l->index(zeile, 1), Qt::EditRole).toDouble(), 1.0);
        }
    EXPECT_EQ(Session().AufrufKontext, akKeiner);

    // Without a target the picker only closes and keeps its ticks.
    liste.qry_artikelliste->setData(liste.qry_artikelliste->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    Session().AufrufKontext = akKeiner;
    liste.btn_uebergebenClick();
    EXPECT_EQ(liste.qry_artikelliste->Angehakt().size(), 1);
    EXPECT_EQ(Eintraege().size(), 5);
}

TEST_P(AuswahldialogeTest, PickerSearchesByContainedTextAndSortsByTitle) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    Artikel("X9", "Alt", {{"Aktiv", 0}});
    TPickListe liste;
    liste.Fuellen(false, 1, 32767, true);
    EXPECT_EQ(liste.rowCount(), 3);  // the inactive article is not listed
    EXPECT_EQ(liste.data(liste.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("Kleinteile"));
    struct TFall {
        const char* text;
        bool nachNummer;
        QStringList artikel;
    };
    // The text is found anywhere in the field, letter case ignored; its LIKE wildcards match only themselves.
    for (const TFall& f : {TFall{"UTTER", false, {"A2"}}, TFall{"a", true, {"A3", "A2", "A1"}}, TFall{"3", true, {"A3"}},
                           TFall{"%", false, {}}, TFall{"_", true, {}}}) {
        liste.Filtern(QString::fromLatin1(f.text), f.nachNummer);
        QStringList gefunden;
        for (int i = 0; i < liste.rowCount(); ++i)
            gefunden << liste.Artikel(i);
        EXPECT_EQ(gefunden, f.artikel) << f.text;
    }
    liste.Filtern(QString(), false);

    // Every column the title offers sorts, in the database; the group by its name, then the article's name.
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Beschläge"}});
    TQuery(Db(), QStringLiteral("update Artikelstamm set Artikelgruppe = 2, Sonstiges1 = 'b' where Artikel = 'A1'")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Artikelstamm set Sonstiges1 = 'c' where Artikel = 'A2'")).ExecSQL();
    TQuery(Db(), QStringLiteral("update Artikelstamm set Sonstiges1 = 'a' where Artikel = 'A3'")).ExecSQL();
    liste.Fuellen(false, 1, 32767, true);
    auto reihe = [&] {
        QStringList out;
        for (int i = 0; i < liste.rowCount(); ++i)
            out << liste.Artikel(i);
        return out.join(QLatin1Char(' '));
    };
    const struct {
        int spalte;
        const char *auf, *ab;
    } sortierungen[] = {
        {2, "A1 A2 A3", "A3 A2 A1"},  // number
        {3, "A3 A2 A1", "A1 A2 A3"},  // Dichtring, Mutter, Schraube
        {4, "A1 A3 A2", "A2 A3 A1"},  // Beschläge before Kleinteile, within a group by name
        {5, "A3 A1 A2", "A2 A1 A3"},  // Sonstiges 1
        {8, "A3 A2 A1", "A1 A2 A3"},  // Preis 1: 2, 5, 10
        {10, "A3 A2 A1", "A1 A2 A3"}, // Preis 3: 2, 5, 8
    };
    for (const auto& f : sortierungen) {
        SCOPED_TRACE(f.spalte);
        EXPECT_TRUE(liste.Sortieren(f.spalte));
        EXPECT_FALSE(liste.Absteigend());
        EXPECT_EQ(reihe().toStdString(), f.auf);
        EXPECT_TRUE(liste.Sortieren(f.spalte));
        EXPECT_TRUE(liste.Absteigend());
        EXPECT_EQ(reihe().toStdString(), f.ab);
    }
    // Tick and quantity are no order: the list stays as it is.
    EXPECT_FALSE(liste.Sortieren(0));
    EXPECT_FALSE(liste.Sortieren(1));
    EXPECT_EQ(reihe().toStdString(), "A1 A2 A3");
    liste.Fuellen(false, 1, 1, false);  // a group choice leaves prices empty
    EXPECT_EQ(liste.data(liste.index(0, 8), Qt::EditRole).toDouble(), 0.0);
}

// The pick lists over a shop's master: the range of all groups is a test of each row, never the way in, so a
// page comes through the index of the list's order and not from sorting the whole master, whether the
// database has its statistics or not. Articles outside the group range and inactive ones stay out on every
// database.
TEST_P(AuswahldialogeTest, PickerReadsItsPagesThroughTheIndexOfItsOrder) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Sets"}});
    const struct {
        const char* artikel;
        int gruppe, aktiv;
    } weitere[] = {{"G0", 0, 1}, {"G9", 32768, 1}, {"B1", 2, 1}, {"B2", 2, 0}, {"S0", 0, 1}};
    for (const auto& w : weitere)
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", w.artikel}, {"Name_AR", QStringLiteral("Zubehör %1").arg(QLatin1String(w.artikel))},
                   {"Artikelgruppe", w.gruppe}, {"Aktiv", w.aktiv}});
    for (const char* eltern : {"B1", "B2", "S0"})
        InsertRow(Db(), QStringLiteral("Stuecklisten"), {{"Artikel", eltern}, {"Subartikel", "A1"}, {"Menge", 1.0}});
    auto artikel = [](TPickListe& l) {
        QStringList out;
        for (int i = 0; i < l.rowCount(); ++i)
            out << l.Artikel(i);
        return out;
    };
    TPickListe liste, stuecklisten;
    liste.Fuellen(false, 1, 32767, true);
    EXPECT_EQ(artikel(liste), (QStringList{QStringLiteral("A3"), QStringLiteral("A2"), QStringLiteral("A1"), QStringLiteral("B1")}));
    stuecklisten.Fuellen(true, 1, 32767, true);
    EXPECT_EQ(artikel(stuecklisten), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    stuecklisten.Fuellen(true, 1, 1, false);
    EXPECT_TRUE(artikel(stuecklisten).isEmpty());
    liste.Fuellen(false, 2, 2, false);
    EXPECT_EQ(artikel(liste), QStringList{QStringLiteral("B1")});
    if (tdb->Dialect() != TSqlDialect::SQLite)
        return;  // the plans are SQLite's

    OhneUndMitStatistik(Db(), [this] {
        const struct {
            const char* was;
            bool stuecklisten;
            int von, bis, sortSpalte;
        } faelle[] = {{"all groups", false, 1, 32767, -1}, {"one group", false, 2, 2, -1},     {"by number", false, 1, 32767, 2},
                      {"one group by name", false, 2, 2, 3}, {"bills of materials", true, 1, 32767, -1}};
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.was);
            TPickListe l;
            l.Fuellen(f.stuecklisten, f.von, f.bis, true);
            if (f.sortSpalte >= 0)
                l.Sortieren(f.sortSpalte);
            const QStringList plan = SqlitePlan(Db(), l.Fenster()->PageStatement(0), l.Fenster()->FilterParams());
            EXPECT_EQ(TableScanStep(plan, QStringLiteral("Artikelstamm")).toStdString(), "") << plan.join(QLatin1Char('\n')).toStdString();
            // The parents of bills of materials are few: they are sorted, the articles never are.
            if (!f.stuecklisten) {
                EXPECT_EQ(SortStep(plan).toStdString(), "") << plan.join(QLatin1Char('\n')).toStdString();
            }
        }
    });
}

// The list is a window over SQL: ticks live beside it, so they outlast scrolling far, a search that hides
// the ticked row and a new order; the hand-over takes them in the list's order. A refill (a group choice,
// "Liste neu füllen", changed master data) starts a new choice: the ticks of rows it no longer shows would
// otherwise be handed over unseen.
TEST_P(AuswahldialogeTest, PickerTicksSurviveScrollingSearchingAndSortingButNotARefill) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Massenware"}});
    for (int i = 0; i < 150; ++i)
        InsertRow(Db(), QStringLiteral("Artikelstamm"),
                  {{"Artikel", QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'))},
                   {"Name_AR", QStringLiteral("Masse %1").arg(i, 3, 10, QLatin1Char('0'))}, {"Artikelgruppe", 2}, {"Aktiv", 1}});
    TPickListe liste;
    liste.Fenster()->SetPageSize(20);
    liste.Fuellen(false, 1, 32767, true);
    ASSERT_EQ(liste.rowCount(), 153);
    EXPECT_LE(liste.Fenster()->PagesRead(), 1);  // nothing beyond what was shown
    const int m120 = liste.ZeileVon(QStringLiteral("M120"));
    ASSERT_GE(m120, 0);
    liste.setData(liste.index(m120, 0), Qt::Checked, Qt::CheckStateRole);
    liste.setData(liste.index(m120, 1), 5.0, Qt::EditRole);
    liste.Anhaken(QStringLiteral("A1"), true, 2);
    EXPECT_LT(liste.Fenster()->PagesRead(), 4);

    liste.Filtern(QStringLiteral("masse 1"), false);  // hides A1
    EXPECT_EQ(liste.rowCount(), 50);
    liste.Sortieren(2);
    liste.Sortieren(2);  // descending by number: M149 first
    EXPECT_EQ(liste.Artikel(0), QStringLiteral("M149"));
    const int zeile = liste.ZeileVon(QStringLiteral("M120"));
    EXPECT_EQ(liste.data(liste.index(zeile, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(liste.data(liste.index(zeile, 1), Qt::EditRole).toDouble(), 5.0);

    const QList<TPickZeile> wahl = liste.Angehakt();
    ASSERT_EQ(wahl.size(), 2);
    EXPECT_EQ(wahl[0].Artikel, QStringLiteral("M120"));  // shown, so in list order
    EXPECT_EQ(wahl[0].Menge, 5.0);
    EXPECT_EQ(wahl[1].Artikel, QStringLiteral("A1"));  // hidden by the search, still ticked
    EXPECT_EQ(wahl[1].Menge, 2.0);
    liste.Zuruecksetzen();
    EXPECT_TRUE(liste.Angehakt().isEmpty());

    liste.Anhaken(QStringLiteral("M120"), true, 5);
    liste.Fuellen(false, 2, 2, false);
    EXPECT_TRUE(liste.Angehakt().isEmpty());
    const int neu = liste.ZeileVon(QStringLiteral("M120"));
    EXPECT_EQ(liste.data(liste.index(neu, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(liste.data(liste.index(neu, 1), Qt::EditRole).toDouble(), 1.0);
}

// The picker form: choosing a group refills both lists and so clears their ticks; F5 opens the group list;
// the quantity cell offers "0" to "9" and takes a typed quantity in German notation.
TEST_P(AuswahldialogeTest, PickerFormGroupChoiceClearsTicksAndTheQuantityOffersZeroToNine) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Kleinteile"}});
    Tfrm_artikelliste f;
    f.show();
    QApplication::processEvents();
    ASSERT_GT(f.qry_artikelliste->rowCount(), 0);
    const QModelIndex menge = f.qry_artikelliste->index(0, 1);
    f.gr_artikelliste->setCurrentIndex(menge);
    f.gr_artikelliste->edit(menge);
    QApplication::processEvents();
    auto* box = f.gr_artikelliste->findChild<QComboBox*>(QStringLiteral("ed_mengenauswahl"));
    ASSERT_NE(box, nullptr);
    QStringList angebot;
    for (int i = 0; i < box->count(); ++i)
        angebot << box->itemText(i);
    EXPECT_EQ(angebot, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    box->setEditText(QStringLiteral("2,5"));
    f.gr_artikelliste->itemDelegateForColumn(1)->setModelData(box, f.qry_artikelliste, menge);
    f.qry_artikelliste->setData(f.qry_artikelliste->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(f.qry_artikelliste->Angehakt().size(), 1);
    EXPECT_DOUBLE_EQ(f.qry_artikelliste->Angehakt().first().Menge, 2.5);

    f.ed_artikelgruppe_au->setFocus();
    QTest::keyClick(f.ed_artikelgruppe_au, Qt::Key_F5);
    EXPECT_TRUE(f.ed_artikelgruppe_au->view()->isVisible());
    f.ed_artikelgruppe_au->hidePopup();
    f.ed_artikelgruppe_au->setCurrentIndex(1);  // "Kleinteile"
    f.ed_artikelgruppe_auCloseUp();
    EXPECT_TRUE(f.qry_artikelliste->Angehakt().isEmpty());
    f.close();
}

TEST_P(AuswahldialogeTest, TillHandOverIsAllOrNothing) {
    RV_REQUIRE_DB(*tdb);
    TDataSet verkauf(LocalDb(), QStringLiteral("select * from Artikelpositionen"));
    verkauf.SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelposition")});
    int id = 1;
    verkauf.OnNewRecord = [&id](TDataSet& d) { d.SetValue(QStringLiteral("ID_Artikelposition"), id++); };
    verkauf.Open();
    RegisterBarverkaufZiel({[&] { return &verkauf; }, [] { return QStringLiteral("0"); }, [] { return false; }});
    TPickZeile a;
    a.Auswahl = true;
    a.Artikel = QStringLiteral("A1");
    a.Menge = 2;
    TPickZeile fehlt = a;
    fehlt.Artikel = QStringLiteral("ZZ9");
    prompts->Expect(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    EXPECT_FALSE(UebergibArtikelauswahl(akBarverkauf, {a, fehlt}, {}));
    EXPECT_EQ(verkauf.RecordCount(), 0);
    EXPECT_TRUE(UebergibArtikelauswahl(akBarverkauf, {a}, {}));
    ASSERT_EQ(verkauf.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(verkauf.AsFloat(QStringLiteral("Preis")), 10.0);
    EXPECT_DOUBLE_EQ(verkauf.AsFloat(QStringLiteral("Gesamt")), 20.0);
    RegisterBarverkaufZiel({});
}

TEST_P(AuswahldialogeTest, SizeDialogSplitsByStockAndHandsTheSizesOver) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Bez1", "S"}, {"Bez2", "M"}, {"Bez3", "L"}});
    Artikel("G1", "Hemd", {{"Preis1", 20.0}, {"Preis2", 20.0}, {"Preis3", 20.0}, {"ID_GS", 1}, {"Lager1", 6.0}, {"Lager2", 3.0},
                           {"Lager3", 1.0}, {"Lagerbestand", 10.0}});
    Zeige();
    KopfOk(QStringLiteral("11"));
    Tfrm_groessenauswahl d(form);
    d.ed_artikel->setText(QStringLiteral("G1"));
    d.ed_ID_GS->setText(QStringLiteral("1"));
    d.ed_lagerort->setText(QStringLiteral("-17"));
    d.FormShow();
    EXPECT_EQ(d.l[0]->text(), QStringLiteral("Bestand: 6"));
    EXPECT_EQ(d.l[3]->text(), QString());  // no name, no stock line

    struct TFall {
        int gesamt, start;
        std::array<int, 3> erwartet;
    };
    for (const TFall& f : {TFall{10, 0, {6, 3, 1}}, TFall{5, 0, {4, 1, 0}}, TFall{5, 2, {3, 1, 1}}}) {
        SetRandomSource([s = f.start] { return static_cast<quint32>(s); });
        d.ed_gesamt->setValue(f.gesamt);
        d.btn_aufteilungClick();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.ed_menge[i]->value(), f.erwartet[i]) << f.gesamt << " from " << f.start;
        EXPECT_EQ(d.ed_gesamt->value(), f.gesamt);
    }
    prompts->Expect(QStringLiteral("Lagerbestand zu klein!\rSoll vorhandener Lagerbestand übergeben werden?"), mrYes);
    d.ed_gesamt->setValue(12);
    d.btn_aufteilungClick();
    EXPECT_EQ(d.SumMengen(), 10);

    d.ClearMengen();
    d.ed_menge[0]->setValue(2);
    d.ed_menge[1]->setValue(1);
    d.ed_gesamt->setValue(4);
    prompts->Expect(QStringLiteral("Gesamtmenge ist nicht die Summe der Einzelmengen!"));
    d.btn_uebergebenClick();
    d.ed_gesamt->setValue(3);
    Session().AufrufKontext = akLieferschein;
    tabelle->Edit();
    tabelle->SetValue(QStringLiteral("Artikel"), QStringLiteral("G1"));
    form->Seite(baLieferschein).felder->Lesen();
    d.btn_uebergebenClick();
    ASSERT_EQ(tabelle->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Menge")), 3.0);
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Menge1")), 2.0);
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Menge2")), 1.0);
    EXPECT_EQ(tabelle->AsString(QStringLiteral("Zusatztext1")), QStringLiteral("2 x S\r1 x M\r"));
    EXPECT_DOUBLE_EQ(tabelle->AsFloat(QStringLiteral("Gesamt")), 60.0);  // priced by the page's quantity exit
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
}

// A size whose stock is below zero hands nothing out, neither in the split nor when the too small stock is
// taken over, and no size quantity below 0 can be typed for a sale (a purchase order keeps the range).
TEST_P(AuswahldialogeTest, SizeDialogHandsOutOnlyPositiveStockAndNoQuantityBelowZero) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Bez1", "S"}, {"Bez2", "M"}, {"Bez3", "L"}});
    Artikel("G1", "Hemd", {{"Preis1", 20.0}, {"ID_GS", 1}, {"Lager1", 6.0}, {"Lager2", -3.0}, {"Lager3", 1.0}, {"Lagerbestand", 4.0}});
    Tfrm_groessenauswahl d;
    d.ed_artikel->setText(QStringLiteral("G1"));
    d.ed_ID_GS->setText(QStringLiteral("1"));
    d.ed_lagerort->setText(QStringLiteral("-17"));
    Session().AufrufKontext = akRechnung;
    d.FormShow();
    SetRandomSource([] { return 0u; });
    d.ed_gesamt->setValue(4);
    d.btn_aufteilungClick();
    EXPECT_EQ((std::array<int, 3>{d.ed_menge[0]->value(), d.ed_menge[1]->value(), d.ed_menge[2]->value()}), (std::array<int, 3>{4, 0, 0}));
    prompts->Expect(QStringLiteral("Lagerbestand zu klein!\rSoll vorhandener Lagerbestand übergeben werden?"), mrYes);
    d.ed_gesamt->setValue(9);
    d.btn_aufteilungClick();
    EXPECT_EQ((std::array<int, 3>{d.ed_menge[0]->value(), d.ed_menge[1]->value(), d.ed_menge[2]->value()}), (std::array<int, 3>{6, 0, 1}));

    d.ed_menge[1]->setValue(-2);
    EXPECT_EQ(d.ed_menge[1]->value(), 0);
    EXPECT_GE(d.ed_gesamt->minimum(), 0);
    Session().AufrufKontext = akBestellung;
    d.FormShow();
    d.ed_menge[1]->setValue(-2);
    EXPECT_EQ(d.ed_menge[1]->value(), -2);
    Session().AufrufKontext = akKeiner;
}

// The order fulfilment shows the dialog for its order row: the sizes go into that row's part-delivery
// columns, the editor's entry tables stay untouched.
TEST_P(AuswahldialogeTest, SizeDialogHandsTheSizesIntoTheOrderFulfilmentRow) {
    RV_REQUIRE_DB(*tdb);
    InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 1}, {"Bez1", "S"}, {"Bez2", "M"}, {"Bez3", "L"}});
    Artikel("G1", "Hemd", {{"Preis1", 20.0}, {"ID_GS", 1}, {"Lager1", 6.0}, {"Lager2", 3.0}, {"Lagerbestand", 9.0}});
    InsertRow(Db(), QStringLiteral("Artikelpositionen"), {{"ID_Artikelpositionen", 7}, {"Firma", 1}, {"Artikel", "G1"}, {"Menge", 5.0},
                                                          {"Status", 20}, {"Zusatztext1u", "alt"}});
    TDataSet auftrag(Db(), QStringLiteral("select * from Artikelpositionen where ID_Artikelpositionen = 7"));
    auftrag.SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});
    auftrag.Open();
    tabelle->Oeffnen();

    Tfrm_groessenauswahl d;
    d.qry_auftraege_uebersicht_details = &auftrag;
    d.ed_artikel->setText(QStringLiteral("G1"));
    d.ed_ID_GS->setText(QStringLiteral("1"));
    d.ed_lagerort->setText(QStringLiteral("-17"));
    d.FormShow();
    d.ed_menge[0]->setValue(2);
    d.ed_menge[1]->setValue(1);
    d.ed_gesamt->setValue(3);
    Session().AufrufKontext = akLsErstellen;
    d.btn_uebergebenClick();

    EXPECT_EQ(auftrag.State(), dsBrowse);  // posted
    TQuery q(Db(), QStringLiteral("select * from Artikelpositionen where ID_Artikelpositionen = 7"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("LS_RE_TeilMenge")), 3.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge1u")), 2.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge2u")), 1.0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge3u")), 0.0);
    EXPECT_EQ(q.AsString(QStringLiteral("Zusatztext1u")), QStringLiteral("2 x S\r1 x M\r"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 5.0);  // the ordered quantity stays
    EXPECT_EQ(tabelle->RecordCount(), 0);

    // Without the fulfilment's row the dialog writes nothing.
    d.qry_auftraege_uebersicht_details = nullptr;
    d.ed_menge[0]->setValue(1);
    d.ed_gesamt->setValue(2);
    Session().AufrufKontext = akLsErstellen;
    d.btn_uebergebenClick();
    q.Close();
    q.Open();
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("LS_RE_TeilMenge")), 3.0);
}

TEST_P(AuswahldialogeTest, FormulaDialogTakesTheValueAndPricesTheRow) {
    RV_REQUIRE_DB(*tdb);
    TErfassungsTabelle angebot(baAngebot, QStringLiteral("tbl_angeboterfassen"));
    angebot.OnNewRecord = [&angebot](TDataSet&) { angebot.NeueZeile(); };
    angebot.Oeffnen();
    angebot.Append();
    angebot.SetValue(QStringLiteral("Artikel"), QStringLiteral("A1"));
    angebot.SetValue(QStringLiteral("Preis"), 10.0);
    angebot.SetValue(QStringLiteral("Formel"), QStringLiteral("2,5 * 4 // Breite\n+ 1 // Zuschlag"));
    angebot.Post();
    QPointer<Tfrm_formel> d = new Tfrm_formel(&angebot);
    d->btn_calculateClick();
    EXPECT_EQ(d->ed_ergebnis->text().trimmed(), QStringLiteral("11,00"));
    d->btn_uebernehmenClick();
    EXPECT_DOUBLE_EQ(angebot.AsFloat(QStringLiteral("Menge")), 11.0);
    EXPECT_DOUBLE_EQ(angebot.AsFloat(QStringLiteral("Gesamt")), 110.0);

    d = new Tfrm_formel(&angebot);
    d->me_formel->setPlainText(QStringLiteral("2^(1+1)"));
    prompts->Expect(QStringLiteral("Ein Fehler ist in der Formel.\rBitte ändern Sie diese und versuchen Sie es erneut!"));
    RunGuarded([&] { d->btn_uebernehmenClick(); });
    EXPECT_DOUBLE_EQ(angebot.AsFloat(QStringLiteral("Menge")), 11.0);
    d->me_formel->setPlainText(QString());
    d->btn_uebernehmenClick();
    EXPECT_DOUBLE_EQ(angebot.AsFloat(QStringLiteral("Menge")), 0.0);
}

TEST_P(AuswahldialogeTest, TemplatePickerSkipsDeletedArticlesAndKeepsLayoutRows) {
    RV_REQUIRE_DB(*tdb);
    auto vorlage = [&](int id, const char* artikel, double menge) {
        InsertRow(Db(), QStringLiteral("AngeboteVorlagen"),
                  {{"ID_Artikelposition", id}, {"VorlagenTitel", "Bad"}, {"Artikel", artikel}, {"Artikelname", artikel}, {"Menge", menge},
                   {"Kopftext", "Kopf"}, {"AngebotsTitel", "Badsanierung"}});
    };
    vorlage(1, "WEG", 1);
    vorlage(2, "A2", 3);
    vorlage(3, "Teilsumme", 0);
    TErfassungsTabelle angebot(baAngebot, QStringLiteral("tbl_angeboterfassen"));
    angebot.OnNewRecord = [&angebot](TDataSet&) { angebot.NeueZeile(); };
    QString kopf;
    TVorlagenZiel ziel;
    ziel.Tabelle = &angebot;
    ziel.KopfOk = [&] {
        angebot.Oeffnen();
        angebot.Leeren();
        angebot.Append();
        angebot.Post();
        return true;
    };
    ziel.Kopf = [&](const QString& titel, const QString& k, const QString&, const QString& angebotstitel) {
        kopf = titel + QLatin1Char('|') + k + QLatin1Char('|') + angebotstitel;
    };
    QPointer<Tfrm_vorlagenauswahl> d = new Tfrm_vorlagenauswahl(ziel);
    ASSERT_EQ(d->gr_angebotvorlage->rowCount(), 1);
    prompts->Expect(QStringLiteral("Artikel: WEG existiert nicht und\rwird deshalb ausgelassen!"));
    d->btn_uebergebenClick();
    EXPECT_EQ(kopf, QStringLiteral("Bad|Kopf|Badsanierung"));
    const auto zeilen = LeseErfassungsZeilen();
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_EQ(zeilen[0].Artikel, QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(zeilen[0].Menge, 3.0);
    EXPECT_EQ(zeilen[1].Artikel, QStringLiteral("Teilsumme"));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AuswahldialogeTest, AllDialects(), DialectParamName);

} // namespace

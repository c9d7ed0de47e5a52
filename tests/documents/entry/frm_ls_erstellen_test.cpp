#include "core/clock.h"
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include "core/paths.h"
#include "support/hilfeseiten.h"
#include "core/uebergabe.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/belegausgabe.h"
#include "documents/entry/documents_instances.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/entry/frm_groessenauswahl.h"
#include "documents/entry/frm_ls_erstellen.h"
#include "documents/rules/editor_testdaten.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// The fulfilment form on an order of customer 10: A1 5 pieces (2 of them delivered and invoiced) and the
// sized article G1 (3 pieces: 1 of size 1, 2 of size 2).
class FrmLsErstellenTest : public EditorDbTest {
protected:
    void SetUp() override {
        EditorDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        Session().CurrentUser = QStringLiteral("tester");
        Session().CurrentFirma = 1;
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Groessenschemas"), {{"ID_GS", 7}, {"Name_GS", "Hemden"}, {"Bez1", "S"}, {"Bez2", "M"}});
        Artikel("G1", "Hemd", {{"Preis1", 8.0}, {"ID_GS", 7}, {"Lagerbestand", 20.0}});
        TAuftragBeleg b;
        b.Periode = kPeriode;
        b.Auftragsdatum = QDate(2024, 3, 5);
        b.Kunde = 10;
        b.Rechnungsempfaenger = 20;
        b.Auswahl = 1;
        TErfassungsZeile a1 = Zeile("A1", 5, 10);
        TErfassungsZeile g1 = Zeile("G1", 3, 8);
        g1.Mengen[0] = 1;
        g1.Mengen[1] = 2;
        b.Zeilen = {a1, g1};
        auftrag = SchreibeAuftrag(b, {}, Db(), 1);
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"ID_Artikelpositionen", 900}, {"Firma", 1}, {"Periode_ls", kPeriode}, {"Lieferschein_nr", 5}, {"Periode_re", kPeriode},
                   {"Rechnung_nr", 6}, {"Periode_au_merken", kPeriode}, {"Auftrag_nr_merken", auftrag}, {"Artikel", "A1"},
                   {"Menge", 2.0}, {"Status", 50}});
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, [](const TAusgabeAuftrag&) { return true; });
        form = new Tfrm_ls_erstellen;
        form->Firma = 1;
        form->Periode = kPeriode;
        form->Auftrag = auftrag;
        form->show();
    }
    void TearDown() override {
        delete form.data();
        RegisterAusgabe(TAusgabeRoutine::PrintLieferschein, {});
        ClearErfassungsdienste();
        ClearUebergabeZiele();
        RegisterAuftragOpener(QStringLiteral("Tfrm_ls_erstellen"), {});
        EditorDbTest::TearDown();
    }
    QString Zelle(int zeile, int spalte) const { return form->gr_auswahl->item(zeile, spalte)->text(); }
    int GespeicherteAuswahl() {
        return CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Auftrag_nr = %1 and LS_RE_TeilMenge <> 0").arg(auftrag));
    }

    int auftrag = 0;
    QPointer<Tfrm_ls_erstellen> form;
};


// The fulfilment form and its size dialog share the topic 270; the browser setting opens the start page.
TEST_P(FrmLsErstellenTest, HelpOfTheFormAndOfTheSizeDialogOpensTheirTopicOrTheStartPage) {
    RV_REQUIRE_DB(*tdb);
    THilfeSeitenTest hilfe({"index", "270"});
    Tfrm_groessenauswahl groessen;
    for (const bool browser : {false, true}) {
        Session().HelpInBrowser = browser;
        form->btn_helpClick();
        groessen.btn_helpClick();
    }
    EXPECT_EQ(hilfe.geoeffnet, (QStringList{QStringLiteral("270.html"), QStringLiteral("270.html"), QStringLiteral("index.html"),
                                            QStringLiteral("index.html")}));
}

TEST_P(FrmLsErstellenTest, ShowsTheAmountsPrefillsTheRemainderAndTheFillToolsChangeOnlyTheForm) {
    RV_REQUIRE_DB(*tdb);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lieferscheine und Rechnungen erstellen"));
    ASSERT_EQ(form->gr_auswahl->rowCount(), 2);
    EXPECT_EQ(form->gr_auswahl->horizontalHeaderItem(2)->text(), QStringLiteral("ber. geliefert"));
    // the order's line is designated "A1" (the fixture's rows name themselves by their article)
    EXPECT_EQ((QStringList{Zelle(0, 0), Zelle(0, 1), Zelle(0, 2), Zelle(0, 3), Zelle(0, 4), Zelle(0, 5), Zelle(0, 7)}),
              (QStringList{QStringLiteral("3,00"), QStringLiteral("5,00"), QStringLiteral("2,00"), QStringLiteral("2,00"),
                           QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("Huber GmbH")}));
    EXPECT_EQ(form->ed_datum_ls->date(), Date());
    EXPECT_EQ(form->ed_lagerort->text(), QStringLiteral("-1"));

    form->btn_menge_null->click();
    EXPECT_EQ(Zelle(0, 0), QStringLiteral("0,00"));
    EXPECT_EQ(Zelle(1, 0), QStringLiteral("0,00"));
    form->btn_menge_fuellen->click();
    EXPECT_EQ(Zelle(0, 0), QStringLiteral("3,00"));
    EXPECT_EQ(Zelle(1, 0), QStringLiteral("3,00"));
    form->gr_auswahl->item(0, 0)->setText(QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(form->Positionen[0].TeilMenge, 1.5);
    EXPECT_EQ(GespeicherteAuswahl(), 0);  // nothing written before a create command
}

// "Menge wählen" is keyed like a spreadsheet: the first digit typed on a row replaces the quantity shown,
// from whichever cell of the row the user stands on, and Enter takes it; no F2 first.
TEST_P(FrmLsErstellenTest, TheChosenQuantityIsTypedOverWithoutF2) {
    RV_REQUIRE_DB(*tdb);
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const struct {
        int zeile, spalte;
        const char* eingabe;
        double menge;
        const char* zelle;
    } faelle[] = {{0, 0, "2,5", 2.5, "2,50"}, {1, 4, "1", 1, "1,00"}, {0, 7, "4", 4, "4,00"}};
    for (const auto& f : faelle) {
        form->gr_auswahl->setFocus();
        form->gr_auswahl->setCurrentCell(f.zeile, f.spalte);
        // The keys go where the focus is: the first one opens the cell's editor.
        for (const QChar c : QString::fromUtf8(f.eingabe))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, form->gr_auswahl) << f.eingabe;
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(form->Positionen[f.zeile].TeilMenge, f.menge) << f.eingabe;
        EXPECT_EQ(Zelle(f.zeile, 0), QString::fromUtf8(f.zelle)) << f.eingabe;
        EXPECT_EQ(QApplication::focusWidget(), form->gr_auswahl) << f.eingabe;
    }
    EXPECT_EQ(GespeicherteAuswahl(), 0);
}

TEST_P(FrmLsErstellenTest, SizeChoiceOfADoubleClickStaysInTheFormAndTheDeliveryNoteStoresIt) {
    RV_REQUIRE_DB(*tdb);
    form->gr_auswahl->setCurrentCell(1, 4);
    bool gezeigt = false;
    QTimer::singleShot(0, [&] {
        Tfrm_groessenauswahl* d = frm_groessenauswahl;
        if (!d || !d->isVisible())
            return;
        gezeigt = true;
        d->ed_menge[0]->setValue(0);
        d->ed_menge[1]->setValue(2);
        d->ed_gesamt->setValue(2);
        d->btn_uebergeben->click();
        if (d->isVisible())
            d->close();
    });
    form->gr_auswahlDblClick();
    ASSERT_TRUE(gezeigt);
    EXPECT_DOUBLE_EQ(form->Positionen[1].TeilMenge, 2);
    EXPECT_DOUBLE_EQ(form->Positionen[1].TeilMengen[1], 2);
    EXPECT_EQ(Zelle(1, 0), QStringLiteral("2,00"));
    EXPECT_EQ(GespeicherteAuswahl(), 0);

    form->Positionen[0].TeilMenge = 0;
    QStringList status;
    form->Status = [&](const QString& s) { status << s; };
    prompts->Expect(QStringLiteral("Lieferschein von Auftrag %1 erstellen?").arg(auftrag), mrYes);
    form->btn_lieferscheinClick();
    EXPECT_EQ(status, QStringList{QStringLiteral("Transaktion erfolgreich")});
    TQuery q(Db(), QStringLiteral("select Artikel, Menge, Menge1, Menge2 from Artikelpositionen where Lieferschein_nr = 1"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.AsString(QStringLiteral("Artikel")), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge")), 2);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge1")), 0);
    EXPECT_DOUBLE_EQ(q.AsFloat(QStringLiteral("Menge2")), 2);
    EXPECT_EQ(GespeicherteAuswahl(), 1);  // the command stored the choice it used
    EXPECT_FALSE(form && form->isVisible());
}

// The fixture's A1: 5 ordered, 2 delivered and invoiced. On the "Lieferschein erstellen" path "LS+Rechn." with
// the whole 5 chosen would deliver 7: the form asks first, naming ordered, delivered and chosen; "Nein" makes
// nothing and keeps the form open, "Ja" makes the documents as chosen.
TEST_P(FrmLsErstellenTest, MoreThanIsLeftToDeliverIsAskedFirst) {
    RV_REQUIRE_DB(*tdb);
    form->btn_rechnung->setEnabled(false);  // as the order overview's "Lieferschein erstellen" opens it
    RegisterRechnungsausgabe([](const TRechnungsausgabeAuftrag&, const QSqlDatabase&) { return QString(); });
    form->Positionen[0].TeilMenge = 5;
    form->Positionen[1].TeilMenge = 0;
    const QString zeile = QStringLiteral("A1: bestellt 5, bereits geliefert 2, bereits verrechnet 2, gewählt 5");
    for (const int antwort : {int(mrNo), int(mrYes)}) {
        prompts->Expect(QStringLiteral("Lieferschein und Rechnung von Auftrag %1 erstellen?").arg(auftrag), mrYes);
        prompts->Expect(zeile, antwort);
        form->btn_teil_ls_reClick();
        ASSERT_EQ(prompts->Remaining(), 0);
        EXPECT_TRUE(prompts->seen.last().text.endsWith(QStringLiteral("Trotzdem Lieferschein und Rechnung erstellen?")));
        EXPECT_EQ(CountRows(Db(), QStringLiteral("Artikelpositionen"), QStringLiteral("Lieferschein_nr = 1 and Rechnung_nr <> 0")),
                  antwort == mrYes ? 1 : 0);
        EXPECT_EQ(bool(form) && form->isVisible(), antwort == mrNo);
    }
    RegisterRechnungsausgabe({});
}

TEST_P(FrmLsErstellenTest, ADeletedArticleIsNamedAndNoChoiceIsRefused) {
    RV_REQUIRE_DB(*tdb);
    TQuery(Db(), QStringLiteral("delete from Artikelstamm where Artikel = 'A1'")).ExecSQL();
    form->gr_auswahl->setCurrentCell(0, 4);
    prompts->Expect(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    form->gr_auswahlDblClick();

    form->btn_menge_null->click();
    prompts->Expect(QStringLiteral("Rechnung von Auftrag"), mrYes);
    EXPECT_THROW(form->btn_rechnungClick(), ETestException);
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_TRUE(form->isVisible());
}

// The column "Bezeichnung" names a position as the order does: its own designation where the line has one,
// else the article master's name.
TEST_P(FrmLsErstellenTest, EachPositionShowsTheDesignationOfItsOrderLine) {
    RV_REQUIRE_DB(*tdb);
    const QString eigene = QStringLiteral("Schraube M8 verzinkt, Sonderlänge 120 mm nach Zeichnung 4711-B");
    TQuery u(Db(), QStringLiteral("update Artikelpositionen set ArtikelName = :pname where Auftrag_nr = :pauftrag and Artikel = 'A1' "
                                  "and Status in (0, 1)"));
    u.Param(QStringLiteral("pname"), eigene).Param(QStringLiteral("pauftrag"), auftrag).ExecSQL();
    TQuery(Db(), QStringLiteral("update Artikelpositionen set ArtikelName = '' where Artikel = 'G1'")).ExecSQL();
    delete form.data();
    form = new Tfrm_ls_erstellen;
    form->Firma = 1;
    form->Periode = kPeriode;
    form->Auftrag = auftrag;
    form->show();
    ASSERT_EQ(form->gr_auswahl->rowCount(), 2);
    EXPECT_EQ(Zelle(0, 5), eigene);
    EXPECT_EQ(Zelle(1, 5), QStringLiteral("Hemd"));
}

TEST_P(FrmLsErstellenTest, TheEditorsInstancesRegisterTheOrderOpener) {
    RV_REQUIRE_DB(*tdb);
    RegisterAuftragOpener(QStringLiteral("Tfrm_ls_erstellen"), {});
    EXPECT_FALSE(OpenAuftragsform(QStringLiteral("Tfrm_ls_erstellen"), TAuftragAufruf{1, kPeriode, auftrag, azRechnung}));
    RegisterDocumentsInstances();
    bool gezeigt = false;
    int versuche = 0;
    QTimer warte;
    QObject::connect(&warte, &QTimer::timeout, [&] {
        Tfrm_ls_erstellen* neu = frm_ls_erstellen;
        if (neu && neu != form && neu->isVisible()) {
            warte.stop();
            gezeigt = true;
            EXPECT_FALSE(neu->btn_lieferschein->isEnabled());
            EXPECT_TRUE(neu->btn_rechnung->isEnabled());
            EXPECT_EQ(neu->gr_auswahl->rowCount(), 2);
            neu->BitBtn1->click();
        } else if (++versuche > 250) {
            warte.stop();
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        }
    });
    warte.start(20);
    EXPECT_TRUE(OpenAuftragsform(QStringLiteral("Tfrm_ls_erstellen"), TAuftragAufruf{1, kPeriode, auftrag, azRechnung}));
    EXPECT_TRUE(gezeigt);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmLsErstellenTest, AllDialects(), DialectParamName);

} // namespace

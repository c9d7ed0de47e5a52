#include "core/data/query.h"
#include "core/ui/datensteuerung.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegbetraege.h"
#include "documents/entry/frm_formel.h"
#include "editor_formtest.h"
#include "masterdata/stammdaten.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>

namespace {

// The editor with the offer module's entry table (pseudo codes pass its check, the markup is calculated), an
// offer period 20240101 whose last number is 7 and two text blocks.
class AngebotsseiteTest : public EditorFormTest {
protected:
    void SetUp() override {
        EditorFormTest::SetUp();
        if (!tdb->Available())
            return;
        Session().CurrentSessionId = QStringLiteral("S-77");
        InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 7}});
        InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Einleitung"}, {"B_Text", "<p>Sehr geehrte</p>"}});
        InsertRow(Db(), QStringLiteral("Textbausteine"), {{"Baustein", "Garantie"}, {"B_Text", "<p>2 Jahre</p>"}});
        angebot = std::make_unique<TErfassungsTabelle>(baAngebot, QStringLiteral("tbl_angeboterfassen"));
        TErfassungsTabelle* p = angebot.get();
        p->FreieArtikelcodes = {kTextbaustein, kTeilsumme, kNeueSeite};
        p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
        p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
        p->AfterPost = [p](TDataSet&) { p->ZeigeSummen(); };
        p->AddCalculatedField(QStringLiteral("UeEKPR"), [](const TDataSet& d) {
            return AufschlagAufEinkauf(d.AsFloat(QStringLiteral("Preis")), d.AsFloat(QStringLiteral("Rabatt")),
                                       d.AsFloat(QStringLiteral("Einkaufspreis")));
        });
        RegisterAusgabe(TAusgabeRoutine::PrintAngebot, [this](const TAusgabeAuftrag& a) {
            drucke << a;
            return CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = %1").arg(a.Nummer)) > 0;
        });
    }
    void TearDown() override {
        if (form)
            delete form.data();
        angebot.reset();
        RegisterAusgabe(TAusgabeRoutine::PrintAngebot, {});
        EditorFormTest::TearDown();
    }

    void KopfOkAn(const QString& kunde = QStringLiteral("10")) {
        form->btn_angebotClick();
        AnSeite()->ed_kunde_an->setText(kunde);
        AnSeite()->ed_kunde_anExit();
        AnSeite()->btn_kopfok_stammkunde_anClick();
        ASSERT_TRUE(AnSeite()->pnl_fuss_an->isEnabled());
    }
    // One position keyed through the fields into the current row.
    void PositionAn(const QString& artikel, const QString& menge = QString()) {
        if (!angebot->Active())
            return;
        if (angebot->State() != dsEdit && angebot->State() != dsInsert)
            angebot->Edit();
        AnSeite()->ed_artikel_an->setText(artikel);
        AnSeite()->ed_artikel_an->textEdited(artikel);
        AnSeite()->ed_artikel_anExit();
        if (menge.isEmpty())
            return;
        AnSeite()->ed_menge_an->setText(menge);
        AnSeite()->ed_menge_an->textEdited(menge);
        AnSeite()->ed_menge_anExit();
    }
    // The articles of the entry rows in their order.
    QStringList Artikelfolge() {
        QStringList s;
        TQuery q(lokal->Db(), QStringLiteral("select Artikel from Artikelpositionen order by ID_Artikelposition"));
        for (q.Open(); !q.Eof(); q.Next())
            s << q.AsString(QStringLiteral("Artikel"));
        return s;
    }
    int LetzteNummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_AN_Nummer from Angebotsnummern where Firma = 1"));
        q.Open();
        return q.AsInteger(QStringLiteral("Letzte_AN_Nummer"));
    }
    QStringList Gespeichert() {
        QStringList s;
        TQuery q(Db(), QStringLiteral("select * from Angebotspositionen order by ID_Artikelpositionen"));
        for (q.Open(); !q.Eof(); q.Next())
            s << QStringLiteral("%1/%2/%3/%4/%5/%6")
                     .arg(q.AsInteger(QStringLiteral("Angebot_nr")))
                     .arg(q.AsInteger(QStringLiteral("Position_X")))
                     .arg(q.AsString(QStringLiteral("Artikel")))
                     .arg(q.AsFloat(QStringLiteral("Menge")))
                     .arg(q.AsInteger(QStringLiteral("Status")))
                     .arg(q.AsString(QStringLiteral("BenutzerSession")));
        return s;
    }

    std::unique_ptr<TErfassungsTabelle> angebot;
    QList<TAusgabeAuftrag> drucke;
};

TEST_P(AngebotsseiteTest, ConfirmationRefusesWithoutRightOrPeriodAndOpensANewOffer) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_angebotClick();
    EXPECT_EQ(AnSeite()->btn_kopfok_stammkunde_an->text(), QStringLiteral("Angebot erfassen"));
    AnSeite()->ed_kunde_an->setText(QStringLiteral("11"));
    AnSeite()->ed_kunde_anExit();
    EXPECT_EQ(AnSeite()->ed_rechnungsempfaenger_an->text(), QStringLiteral("20"));

    // Without the right nothing happens, not even a message; the template picker's flag is cleared.
    Session().UserRights[brAN_Erfassung] = false;
    AnSeite()->OfferHeaderAccepted = true;
    AnSeite()->btn_kopfok_stammkunde_anClick();
    EXPECT_TRUE(AnSeite()->pnl_kopf_an->isEnabled());
    EXPECT_FALSE(AnSeite()->OfferHeaderAccepted);
    Session().UserRights[brAN_Erfassung] = true;

    TQuery(Db(), QStringLiteral("delete from Angebotsnummern")).ExecSQL();
    prompts->Expect(QStringLiteral("Es wurde keine Angebot-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                   "Angebots-Periode."));
    AnSeite()->OfferHeaderAccepted = true;
    AnSeite()->btn_kopfok_stammkunde_anClick();
    EXPECT_TRUE(AnSeite()->pnl_kopf_an->isEnabled());
    EXPECT_FALSE(AnSeite()->pnl_details_an->isEnabled());
    EXPECT_FALSE(AnSeite()->OfferHeaderAccepted);
    InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 7}});

    form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_an"))->setPlainText(QStringLiteral("Wir bieten an:"));
    AnSeite()->ed_angebotgueltigbis->setText(QStringLiteral("30 Tage"));
    AnSeite()->OfferHeaderAccepted = true;
    AnSeite()->btn_kopfok_stammkunde_anClick();
    EXPECT_TRUE(AnSeite()->OfferHeaderAccepted);  // the picker may load its template
    EXPECT_FALSE(AnSeite()->pnl_kopf_an->isEnabled());
    EXPECT_TRUE(AnSeite()->pnl_fuss_an->isEnabled());
    EXPECT_EQ(AnSeite()->ed_periode_an->currentText(), QString::number(kPeriode));
    EXPECT_EQ(AnSeite()->ed_angebot_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(AnSeite()->re_kopftext_an->toPlainText(), QStringLiteral("Wir bieten an:"));
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 1);
    EXPECT_EQ(AnSeite()->lbl_gesamtnetto->text(), QStringLiteral("0,00"));

    // "Neu/Abbruch" opens the header again; the validity text stays for the next offer.
    AnSeite()->btn_cancel_anClick();
    EXPECT_TRUE(AnSeite()->pnl_kopf_an->isEnabled());
    EXPECT_FALSE(AnSeite()->pnl_details_an->isEnabled());
    EXPECT_EQ(AnSeite()->ed_angebotgueltigbis->text(), QStringLiteral("30 Tage"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsseiteTest, PseudoCodesAreNamedWithoutLookUpInAnyCaseAndArticlesArePriced) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkAn();
    struct Fall {
        const char* getippt;
        const char* artikel;
        const char* name;
    };
    const Fall faelle[] = {
        {"TEILSUMME", "TEILSUMME", "Teilsumme"},
        {" teilsumme ", "TEILSUMME", "Teilsumme"},
        {"NeueSeite", "NEUESEITE", "neue Seite"},
    };
    for (const Fall& f : faelle) {
        PositionAn(QString::fromUtf8(f.getippt), QStringLiteral("3"));
        EXPECT_EQ(angebot->AsString(QStringLiteral("Artikel")), QString::fromUtf8(f.artikel)) << f.getippt;
        EXPECT_EQ(angebot->AsString(QStringLiteral("ArtikelName")), QString::fromUtf8(f.name)) << f.getippt;
        EXPECT_DOUBLE_EQ(angebot->AsFloat(QStringLiteral("Preis")), 0.0) << f.getippt;  // no price either
        if (angebot->State() != dsBrowse)
            angebot->Post();
    }
    // A real article is looked up and priced for the customer (level 2, 5 % discount).
    PositionAn(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_EQ(angebot->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Schraube"));
    EXPECT_EQ(angebot->AsString(QStringLiteral("Einheit")), QStringLiteral("Stk"));
    EXPECT_DOUBLE_EQ(angebot->AsFloat(QStringLiteral("Gesamt")), 8.55);
    EXPECT_EQ(AnSeite()->ed_UeEKPR->text(), QLocale().toString(AufschlagAufEinkauf(9.0, 5.0, 4.0), 'f', 1));
    // The grid shows the markup beside the price.
    QStringList titel;
    const QAbstractItemModel* m = AnSeite()->gr_artikelpositionen_an->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (!AnSeite()->gr_artikelpositionen_an->isColumnHidden(c))
            titel << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(titel.contains(QStringLiteral("ÜEPR%"))) << titel.join(QLatin1Char(',')).toStdString();
    prompts->Expect(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    PositionAn(QStringLiteral("XYZ"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsseiteTest, TextBlockOnTheSecondOfFiveBecomesTheThirdAndOnTheBlankLastRowTakesIt) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkAn();
    PositionAn(QStringLiteral("A1"), QStringLiteral("1"));
    for (const char* a : {"A2", "A3", "A1", "A2"}) {
        AnSeite()->btn_neuepositionClick();
        PositionAn(QString::fromLatin1(a), QStringLiteral("1"));
    }
    ASSERT_EQ(Artikelfolge(), (QStringList{"A1", "A2", "A3", "A1", "A2"}));
    QList<int> ids;
    TQuery q(lokal->Db(), QStringLiteral("select ID_Artikelposition from Artikelpositionen order by ID_Artikelposition"));
    for (q.Open(); !q.Eof(); q.Next())
        ids << q.AsInteger(QStringLiteral("ID_Artikelposition"));

    angebot->MoveTo(1);
    AnSeite()->gr_textbausteine->selectRow(1);  // "Garantie"
    AnSeite()->gr_textbausteineDblClick();
    EXPECT_EQ(Artikelfolge(), (QStringList{"A1", "A2", "TEXTBAUSTEIN", "A3", "A1", "A2"}));
    TQuery neu(lokal->Db(), QStringLiteral("select ID_Artikelposition, Artikel, ArtikelName, Baustein from Artikelpositionen "
                                           "order by ID_Artikelposition"));
    QList<int> neueIds;
    for (neu.Open(); !neu.Eof(); neu.Next()) {
        neueIds << neu.AsInteger(QStringLiteral("ID_Artikelposition"));
        if (neu.AsString(QStringLiteral("Artikel")) == kTextbaustein) {
            EXPECT_EQ(neu.AsString(QStringLiteral("ArtikelName")), QStringLiteral("Garantie"));
            EXPECT_EQ(neu.AsString(QStringLiteral("Baustein")), QStringLiteral("Garantie"));
        }
    }
    EXPECT_EQ(neueIds, (QList<int>{ids[0], ids[1], ids[1] + 1, ids[2] + 1, ids[3] + 1, ids[4] + 1}));
    EXPECT_EQ(angebot->RecNo(), 1);  // back on the position it was inserted after

    // On the blank last row the block takes that row and a new blank row follows.
    AnSeite()->btn_neuepositionClick();
    ASSERT_EQ(Artikelfolge().last(), QString());
    AnSeite()->gr_textbausteine->selectRow(0);
    AnSeite()->gr_textbausteineDblClick();
    EXPECT_EQ(Artikelfolge(), (QStringList{"A1", "A2", "TEXTBAUSTEIN", "A3", "A1", "A2", "TEXTBAUSTEIN", ""}));

    // Subtotal and page break after the current position, then on to a blank last row.
    angebot->MoveTo(0);
    AnSeite()->btn_zwischensummeClick();
    angebot->MoveTo(0);
    AnSeite()->btn_neueseiteClick();
    EXPECT_EQ(Artikelfolge(), (QStringList{"A1", "NEUESEITE", "TEILSUMME", "A2", "TEXTBAUSTEIN", "A3", "A1", "A2", "TEXTBAUSTEIN", ""}));
    EXPECT_EQ(angebot->RecNo(), angebot->RecordCount() - 1);
    angebot->MoveTo(2);
    EXPECT_EQ(angebot->AsString(QStringLiteral("ArtikelName")), QStringLiteral("Zwischensumme hier anzeigen"));
    EXPECT_EQ(angebot->AsString(QStringLiteral("Text")), QStringLiteral("Teilsumme: "));
}

TEST_P(AngebotsseiteTest, DoubleClickOnATextBlockRowOpensTheEditorHookAndF5TheFormula) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkAn();
    AnSeite()->gr_textbausteine->selectRow(0);
    AnSeite()->gr_textbausteineDblClick();
    angebot->MoveTo(0);
    AnSeite()->TextbausteinBearbeiten = nullptr;  // without the text-block tab's editor the command says so
    prompts->Expect(kNichtVerfuegbar);
    AnSeite()->gr_artikelpositionen_anDblClick();
    int bearbeitet = -1;
    AnSeite()->TextbausteinBearbeiten = [&](int row) { bearbeitet = row; };
    AnSeite()->gr_artikelpositionen_anDblClick();
    EXPECT_EQ(bearbeitet, 0);
    angebot->MoveTo(1);  // the blank row: no text block, no editor
    bearbeitet = -1;
    AnSeite()->gr_artikelpositionen_anDblClick();
    EXPECT_EQ(bearbeitet, -1);

    MitDialog([&] { EXPECT_TRUE(AnSeite()->ed_menge_anKeyDown(Qt::Key_F5)); }, [](QDialog* d) {
        EXPECT_TRUE(qobject_cast<Tfrm_formel*>(d));
        d->reject();
    });
    EXPECT_FALSE(AnSeite()->ed_menge_anKeyDown(Qt::Key_F6));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsseiteTest, SaveStoresCountsAndOrdinalsAndResetsThePage) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkAn();
    AnSeite()->ed_angebotstitel->setText(QStringLiteral("Stiegengeländer"));
    AnSeite()->ed_angebotgueltigbis->setText(QStringLiteral("31.03.2024"));
    PositionAn(QStringLiteral("A1"), QStringLiteral("2"));
    for (const char* a : {"", "TEILSUMME", "A2", "NEUESEITE", "A3"}) {
        angebot->Append();
        angebot->Post();
        if (*a)
            PositionAn(QString::fromLatin1(a), a[0] == 'A' ? QStringLiteral("1") : QString());
        if (angebot->State() != dsBrowse)
            angebot->Post();
    }
    ASSERT_EQ(Artikelfolge(), (QStringList{"A1", "", "TEILSUMME", "A2", "NEUESEITE", "A3"}));

    prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_angebot_nur_speichern);
    TQuery q(Db(), QStringLiteral("select * from Angebotspositionen order by Position_X"));
    QList<int> positionen, teilsummen, seiten;
    for (q.Open(); !q.Eof(); q.Next()) {
        positionen << q.AsInteger(QStringLiteral("Position_X"));
        teilsummen << q.AsInteger(QStringLiteral("TeilsummenIndikator"));
        seiten << q.AsInteger(QStringLiteral("NeueseiteIndikator"));
        EXPECT_EQ(q.AsString(QStringLiteral("BenutzerSession")), QStringLiteral("NOSESSION"));
        EXPECT_EQ(q.AsInteger(QStringLiteral("Angebot_nr")), 8);
        EXPECT_EQ(q.AsInteger(QStringLiteral("Status")), 10);
        EXPECT_EQ(q.AsString(QStringLiteral("AngebotsTitel")), QStringLiteral("Stiegengeländer"));
        EXPECT_EQ(q.AsString(QStringLiteral("AngebotGueltigBis")), QStringLiteral("31.03.2024"));
    }
    EXPECT_EQ(positionen, (QList<int>{1, 3, 4, 5, 6}));
    EXPECT_EQ(teilsummen, (QList<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(seiten, (QList<int>{0, 0, 0, 1, 1}));
    EXPECT_TRUE(drucke.isEmpty());
    // The page is reset for the next offer.
    EXPECT_TRUE(AnSeite()->pnl_kopf_an->isEnabled());
    EXPECT_FALSE(AnSeite()->pnl_fuss_an->isEnabled());
    EXPECT_EQ(AnSeite()->lbl_modus_an->text(), QStringLiteral("Erfassung"));
    EXPECT_EQ(AnSeite()->ed_angebot_nummer->currentText(), QStringLiteral("0"));
    EXPECT_EQ(CountRows(lokal->Db(), QStringLiteral("Artikelpositionen")), 0);
    EXPECT_EQ(form->Status(1), QStringLiteral("Transaktion erfolgreich: Angebot Nr. 8 gespeichert"));

    // F8 on the entry tab prints the next offer.
    KopfOkAn(QStringLiteral("20"));
    PositionAn(QStringLiteral("A3"), QStringLiteral("2"));
    AnSeite()->ed_artikel_an->setFocus();
    QTest::keyClick(AnSeite()->ed_artikel_an, Qt::Key_F8);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_EQ(drucke[0].Nummer, 9);
    EXPECT_TRUE(drucke[0].Drucken);
    EXPECT_EQ(LetzteNummer(), 9);
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsseiteTest, PreviewLeavesNumbersAndStoredOffersAsTheyWereInNewAndChangeMode) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOkAn();
    PositionAn(QStringLiteral("A1"), QStringLiteral("2"));
    prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_angebot_nur_speichern);
    const QStringList vorher = Gespeichert();
    ASSERT_EQ(LetzteNummer(), 8);

    // A new offer previewed: nothing stays, the page keeps its rows and shows the number it would get.
    KopfOkAn();
    PositionAn(QStringLiteral("A2"), QStringLiteral("3"));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_vorschau_an);
    ASSERT_EQ(drucke.size(), 1);
    EXPECT_TRUE(drucke[0].EigeneVorschau);
    EXPECT_EQ(drucke[0].Nummer, 9);
    EXPECT_EQ(Gespeichert(), vorher);
    EXPECT_EQ(LetzteNummer(), 8);
    EXPECT_FALSE(AnSeite()->pnl_kopf_an->isEnabled());
    EXPECT_EQ(AnSeite()->ed_angebot_nummer->currentText(), QStringLiteral("9"));
    prompts->Expect(QStringLiteral("verworfen"), mrYes);
    AnSeite()->btn_cancel_anClick();

    // The stored offer reopened for change, changed and previewed: still stored as it was.
    ASSERT_TRUE(AnSeite()->LadeAngebot(kPeriode, 8, false));
    EXPECT_EQ(AnSeite()->lbl_modus_an->text(), QStringLiteral("AN Änderung"));
    EXPECT_EQ(AnSeite()->ed_kunde_an->text(), QStringLiteral("10"));
    EXPECT_EQ(AnSeite()->ed_angebot_nummer->currentText(), QStringLiteral("8"));
    AnSeite()->btn_kopfok_stammkunde_anClick();
    ASSERT_TRUE(AnSeite()->pnl_details_an->isEnabled());
    EXPECT_FALSE(AnSeite()->ed_angebot_nummer->isEnabled());
    EXPECT_EQ(Artikelfolge(), (QStringList{"A1", ""}));
    PositionAn(QStringLiteral("A3"), QStringLiteral("5"));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_vorschau_an);
    ASSERT_EQ(drucke.size(), 2);
    EXPECT_EQ(drucke[1].Nummer, 8);
    EXPECT_EQ(Gespeichert(), vorher);
    EXPECT_EQ(LetzteNummer(), 8);

    // Saved, the change replaces the stored rows under the same number.
    prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_angebot_nur_speichern);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = 8")), 2);
    EXPECT_EQ(LetzteNummer(), 8);

    // "AN Duplikat" saves a copy under the next free number and leaves offer 8 as it was.
    ASSERT_TRUE(AnSeite()->LadeAngebot(kPeriode, 8, true));
    EXPECT_EQ(AnSeite()->lbl_modus_an->text(), QStringLiteral("AN Duplikat"));
    AnSeite()->btn_kopfok_stammkunde_anClick();
    ASSERT_TRUE(AnSeite()->pnl_details_an->isEnabled());
    EXPECT_EQ(AnSeite()->ed_angebot_nummer->currentText(), QStringLiteral("0"));
    prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_angebot_nur_speichern);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = 8")), 2);
    EXPECT_EQ(CountRows(Db(), QStringLiteral("Angebotspositionen"), QStringLiteral("Angebot_nr = 9")), 2);

    prompts->Expect(QStringLiteral("keine Daten für Änderung gefunden!"));
    EXPECT_FALSE(AnSeite()->LadeAngebot(kPeriode, 55, false));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsseiteTest, OneTimeOfferTakesTheTitleAndValidityOfItsPanelAndReloadsAsOneTime) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->btn_angebotClick();
    AnSeite()->sw_einmalkunde_an->setChecked(true);
    AnSeite()->ed_einmalkunde_an->setText(QStringLiteral("Max Muster"));
    AnSeite()->ed_ort_an->setText(QStringLiteral("Graz"));
    AnSeite()->ed_angebotstitel->setText(QStringLiteral("falscher Titel"));
    AnSeite()->ed_angebotstitel_eku->setText(QStringLiteral("Carport"));
    AnSeite()->ed_angebotgueltigbisEKU->setText(QStringLiteral("14 Tage"));
    AnSeite()->btn_kopfok_stammkunde_anClick();
    ASSERT_TRUE(AnSeite()->pnl_details_an->isEnabled());
    PositionAn(QStringLiteral("A1"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(angebot->AsFloat(QStringLiteral("Preis")), 10.0);  // the first level of no customer
    prompts->Expect(QStringLiteral("Angebot wurde gespeichert."));
    AnSeite()->btn_angebotdruckenClick(AnSeite()->btn_angebot_nur_speichern);
    TQuery q(Db(), QStringLiteral("select * from Angebotspositionen"));
    q.Open();
    EXPECT_EQ(q.AsInteger(QStringLiteral("Kunde")), 0);
    EXPECT_EQ(q.AsString(QStringLiteral("Name_EKU")), QStringLiteral("Max Muster"));
    EXPECT_EQ(q.AsString(QStringLiteral("AngebotsTitel")), QStringLiteral("Carport"));
    EXPECT_EQ(q.AsString(QStringLiteral("AngebotGueltigBis")), QStringLiteral("14 Tage"));

    AnSeite()->sw_einmalkunde_an->setChecked(false);
    ASSERT_TRUE(AnSeite()->LadeAngebot(kPeriode, 8, false));
    EXPECT_TRUE(AnSeite()->sw_einmalkunde_an->isChecked());
    EXPECT_EQ(AnSeite()->ed_einmalkunde_an->text(), QStringLiteral("Max Muster"));
    EXPECT_EQ(AnSeite()->ed_ort_an->text(), QStringLiteral("Graz"));
    EXPECT_EQ(AnSeite()->ed_angebotstitel_eku->text(), QStringLiteral("Carport"));
    EXPECT_EQ(AnSeite()->ed_angebotgueltigbis->text(), QStringLiteral("14 Tage"));
    EXPECT_EQ(prompts->Remaining(), 0);
}

TEST_P(AngebotsseiteTest, GridColoursMarkPseudoRowsAndTheMarkup) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    struct Fall {
        const char* artikel;
        const char* feld;
        double wert;
        bool markiert;
        QColor hintergrund, schrift;
    };
    const QColor cyan(0, 255, 255), blau(216, 228, 248), gelb(255, 255, 0), gruen(0, 128, 0), rot(255, 0, 0);
    const Fall faelle[] = {
        {"A1", "UeEKPR", 12.5, false, QColor(), gruen},
        {"A1", "UeEKPR", 0.0, false, QColor(), gruen},
        {"A1", "UeEKPR", -5.0, false, QColor(), rot},
        {"A1", "Menge", -5.0, false, QColor(), QColor()},
        {"TEXTBAUSTEIN", "Menge", 0.0, false, cyan, QColor()},
        {"TEXTBAUSTEIN", "UeEKPR", -100.0, false, cyan, cyan},  // written in its background: not visible
        {" teilsumme", "ArtikelName", 0.0, false, blau, QColor()},
        {"NEUESEITE", "UeEKPR", 0.0, false, gelb, gelb},
        {"NEUESEITE", "UeEKPR", 0.0, true, gelb, QColor()},  // the selection's colours
    };
    for (const Fall& f : faelle) {
        QColor hintergrund, schrift;
        AnSeite()->gr_artikelpositionen_anGetCellParams(QString::fromLatin1(f.artikel), QString::fromLatin1(f.feld), f.wert, f.markiert,
                                                   hintergrund, schrift);
        EXPECT_EQ(hintergrund, f.hintergrund) << f.artikel << " " << f.feld;
        EXPECT_EQ(schrift, f.schrift) << f.artikel << " " << f.feld << " " << f.wert;
    }
    AnSeite()->ed_UeEKPR->setText(QLocale().toString(-5.0, 'f', 1));
    EXPECT_EQ(AnSeite()->ed_UeEKPR->palette().color(QPalette::Text), rot);
    AnSeite()->ed_UeEKPR->setText(QLocale().toString(3.0, 'f', 1));
    EXPECT_EQ(AnSeite()->ed_UeEKPR->palette().color(QPalette::Text), gruen);
}

TEST_P(AngebotsseiteTest, MailAndTranslationTabsHoldTheirDefaultsInEveryLanguage) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    struct Fall {
        const char* name;
        const char* text;  // the whole text, or its beginning for the bodies
    };
    const Fall faelle[] = {
        {"ed_subject_an", "Angebot von Firma Velmar KG"},
        {"ed_subject_an_n", "Angebot von Firma Velmar KG"},
        {"ed_subject_an_e", "Offer of company Velmar KG"},
        {"ed_subject_an_f", "Offre de compagnie Velmar KG"},
        {"ed_subject_an_s", "Oferta de la compañía Velmar KG"},
        {"me_body_an", "Hiermit übersenden wir ihnen das Angebot zu\nihrer Anfrage.\n\nmfg.\n\nVelmar KG"},
        {"me_body_an_n", "Hiermit übersenden wir ihnen das Angebot zu\nihrer Anfrage.\n\nmfg.\n\nVelmar KG"},
        {"me_body_an_e", "Hereby we send you the offer to your inquiry. \n\nbest regards\n\nVelmar KG"},
        {"me_body_an_f", "Par ceci nous vous envoyons l'offre à votre enquête. \n\nmeilleur salue\n\nVelmar KG"},
        {"me_body_an_s", "Por este medio le enviamos la oferta a su investigación. \n\nrecuerdos\n\n\nVelmar KG"},
        {"ed_angebotsnummerreport_an", "Angebot Nr."},
        {"ed_angebotsnummerreport_an_e", "Offer Nr."},
        {"ed_angebotsnummerreport_an_f", "Offre Nr."},
        {"ed_angebotsnummerreport_an_s", "Oferta Nr."},
        {"ed_angebotsnummerreport_an_n", "Angebot Nr."},
        {"ed_angebotsdatumreport_an_f", "Offre d'ordre:"},
        {"ed_angebotsdatumreport_an_s", "Oferta orden:"},
        {"ed_angebotfuerreport_an_e", "Offer for:"},
        {"ed_angebotfuerreport_an_f", "Offre pour:."},
        {"ed_angebotgueltig", "Angebot gültig bis: "},
        {"ed_angebotgueltig_s", "Angebot gültig bis: "},
    };
    for (const Fall& f : faelle) {
        QWidget* w = form->findChild<QWidget*>(QLatin1String(f.name));
        ASSERT_TRUE(w) << f.name;
        EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("ts_email_an"))->isAncestorOf(w) || form->findChild<QWidget*>(QStringLiteral("ts_uebersetzungen_an"))->isAncestorOf(w)) << f.name;
        const QString text = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text() : static_cast<QPlainTextEdit*>(w)->toPlainText();
        EXPECT_EQ(text, QString::fromUtf8(f.text)) << f.name;
    }
    form->btn_franzoesisch->setChecked(true);
    form->btn_franzoesischClick();
    QString betreff;
    form->GetMailSubject(baAngebot, form->GetBelegSprache(), betreff);
    EXPECT_EQ(betreff, QStringLiteral("Offre de compagnie Velmar KG"));
    EXPECT_EQ(AnSeite()->ed_anzahl_an->value(), 1);
    EXPECT_TRUE(AnSeite()->cb_firmenkopf_an->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Dialekte, AngebotsseiteTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace

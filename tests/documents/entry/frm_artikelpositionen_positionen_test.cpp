#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/angebotspeichern.h"
#include "documents/rules/belegbetraege.h"
#include "documents/rules/rechnungspeichern.h"
#include "documents/entry/frm_kopftext.h"
#include "documents/entry/frm_texteerfassen.h"
#include "editor_formtest.h"
#include "support/fenstergeometrie.h"
#include "support/hilfeseiten.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTextEdit>

namespace {

// The editor with the entry tables of the four document pages side by side (all on the one local table),
// order and offer periods, and outputs that print nothing, so every save ends without a printer.
class PositionenTest : public EditorFormTest {
protected:
    void SetUp() override {
        EditorFormTest::SetUp();
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("AuftragsNummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AT_Nummer", 0}});
        InsertRow(Db(), QStringLiteral("Angebotsnummern"), {{"Firma", 1}, {"Periode", kPeriode}, {"Letzte_AN_Nummer", 0}});
        for (auto [art, name] : {std::pair{baRechnung, "tbl_rechnungerfassen"}, std::pair{baAuftrag, "tbl_auftragerfassen"},
                                 std::pair{baAngebot, "tbl_angeboterfassen"}}) {
            auto t = std::make_unique<TErfassungsTabelle>(art, QString::fromLatin1(name));
            TErfassungsTabelle* p = t.get();
            if (art == baAngebot) {
                p->FreieArtikelcodes = {kTextbaustein, kTeilsumme, kNeueSeite};
                p->AddCalculatedField(QStringLiteral("UeEKPR"), [](const TDataSet& d) {
                    return AufschlagAufEinkauf(d.AsFloat(QStringLiteral("Preis")), d.AsFloat(QStringLiteral("Rabatt")),
                                               d.AsFloat(QStringLiteral("Einkaufspreis")));
                });
            }
            p->OnNewRecord = [p](TDataSet&) { p->NeueZeile(); };
            p->BeforePost = [p](TDataSet&) { p->PruefeZeile(); };
            p->AfterPost = [p](TDataSet&) { p->ZeigeSummen(); };
            tabellen.push_back(std::move(t));
        }
        RegisterRechnungsausgabe([](const TRechnungsausgabeAuftrag&, const QSqlDatabase&) { return QString(); });
        for (TAusgabeRoutine r : {TAusgabeRoutine::PrintLieferschein, TAusgabeRoutine::PrintAuftrag, TAusgabeRoutine::PrintAngebot})
            RegisterAusgabe(r, [](const TAusgabeAuftrag&) { return true; });
    }
    void TearDown() override {
        if (form)
            delete form.data();
        tabellen.clear();
        RegisterRechnungsausgabe({});
        for (TAusgabeRoutine r : {TAusgabeRoutine::PrintAuftrag, TAusgabeRoutine::PrintAngebot})
            RegisterAusgabe(r, {});
        EditorFormTest::TearDown();
    }

    // The page's "+ Position".
    QPushButton* Plus(TBelegArt art) const {
        const char* name = art == baLieferschein ? "btn_plus_ls"
                           : art == baRechnung   ? "btn_plus_re"
                           : art == baAuftrag    ? "BitBtn2"
                                                 : "btn_neueposition";
        auto* b = form->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    static QWidget* Fokus() { return QApplication::focusWidget(); }
    static void Tippe(const QString& text) {
        if (QWidget* w = Fokus())
            QTest::keyClicks(w, text);
        else
            ADD_FAILURE() << "no field has the focus";
    }
    static void Taste(int key) {
        if (QWidget* w = Fokus())
            QTest::keyClick(w, static_cast<Qt::Key>(key));
        else
            ADD_FAILURE() << "no field has the focus";
    }
    // Tab until `ziel` has the focus; false when it is not on the keyboard's way.
    static bool TabBis(QWidget* ziel) {
        for (int i = 0; i < 12 && Fokus() != ziel; ++i)
            Taste(Qt::Key_Tab);
        return Fokus() == ziel;
    }
    // The page shown by its button and its header confirmed for customer 10 with the keyboard.
    void KopfPerTastatur(TBelegArt art) {
        TBelegSeite& s = form->Seite(art);
        // A dialog that closed hands the activation back to the editor.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        s.btn_seite->click();
        s.ed_kunde->setFocus();
        Tippe(QStringLiteral("10"));
        ASSERT_TRUE(TabBis(s.btn_kopfok_stammkunde));
        Taste(Qt::Key_Space);
        ASSERT_TRUE(s.pnl_fuss->isEnabled());
        ASSERT_EQ(Fokus(), s.ed_artikel);
    }
    // One position typed into the focused article field: article, quantity, on to "+ Position".
    void PositionPerTastatur(TBelegArt art, const QString& artikel, const QString& menge) {
        TBelegSeite& s = form->Seite(art);
        ASSERT_EQ(Fokus(), s.ed_artikel);
        Tippe(artikel);
        ASSERT_TRUE(TabBis(s.ed_menge));
        Tippe(menge);
        ASSERT_TRUE(TabBis(Plus(art)));
    }
    // The editor shown, the delivery-note and order pages set to save without printing.
    void ZeigeOhneDruck() {
        Zeige();
        LsSeite()->rg_auswahl_ls->SetItemIndex(2);  // "Hand-LS (kein Druck)"
        LsSeite()->rg_auswahl_lsClick();
        AuSeite()->rg_auswahl_au->SetItemIndex(1);  // save without printing
        AuSeite()->rg_auswahl_auClick();
    }
    QStringList Lokal() {
        QStringList zeilen;
        TQuery q(lokal->Db(), QStringLiteral("select Artikel from Artikelpositionen order by ID_Artikelposition"));
        for (q.Open(); !q.Eof(); q.Next())
            zeilen << q.AsString(QStringLiteral("Artikel")).trimmed();
        return zeilen;
    }

    std::vector<std::unique_ptr<TErfassungsTabelle>> tabellen;
};

struct TSeitenFall {
    TBelegArt art;
    const char* gespeichert;  // the stored rows of the document, in their order
};

const TSeitenFall kSeiten[] = {
    {baLieferschein, "select Artikel, Menge from Artikelpositionen where Lieferschein_nr > 0 order by Position_X"},
    {baRechnung, "select Artikel, Menge from Artikelpositionen where Rechnung_nr > 0 and Status = 50 order by Position_X"},
    {baAuftrag, "select Artikel, Menge from Artikelpositionen where Auftrag_nr > 0 and Lieferschein_nr = 0 order by Position_X"},
    {baAngebot, "select Artikel, Menge from Angebotspositionen where Angebot_nr > 0 order by Position_X"},
};

// On every page three positions are keyed with the keyboard alone (article, Tab, quantity, Tab to "+ Position",
// Space) and saved with F8 without a printer.
TEST_P(PositionenTest, EveryPageKeysThreePositionsByKeyboardAndSavesThem) {
    RV_REQUIRE_DB(*tdb);
    ZeigeOhneDruck();
    for (const TSeitenFall& f : kSeiten) {
        SCOPED_TRACE(form->Seite(f.art).Name.toStdString());
        KopfPerTastatur(f.art);
        PositionPerTastatur(f.art, QStringLiteral("A1"), QStringLiteral("2"));
        Taste(Qt::Key_Space);
        PositionPerTastatur(f.art, QStringLiteral("A2"), QStringLiteral("3"));
        Taste(Qt::Key_Space);
        PositionPerTastatur(f.art, QStringLiteral("A3"), QStringLiteral("4"));
        EXPECT_EQ(Lokal(), (QStringList{"A1", "A2", "A3"}));
        Taste(Qt::Key_F8);

        QStringList gespeichert;
        TQuery q(Db(), QString::fromLatin1(f.gespeichert));
        for (q.Open(); !q.Eof(); q.Next())
            gespeichert << q.AsString(QStringLiteral("Artikel")).trimmed() + QLatin1Char('/') + QString::number(q.AsFloat(QStringLiteral("Menge")));
        EXPECT_EQ(gespeichert, (QStringList{"A1/2", "A2/3", "A3/4"}));
        EXPECT_TRUE(form->Seite(f.art).pnl_kopf->isEnabled());  // saved and reset for the next document
        EXPECT_TRUE(Lokal().isEmpty());
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

// On every page a unit price typed over the article's (49,99) stays when the cursor merely passes the
// quantity without changing it, also after another field of the row was edited, and is stored and saved as
// typed; a changed quantity reads the price of the quantity again.
TEST_P(PositionenTest, PassingAnUnchangedQuantityKeepsATypedPriceAChangedOneReadsItAgain) {
    RV_REQUIRE_DB(*tdb);
    ZeigeOhneDruck();
    const TSeitenFall gespeichert[] = {
        {baLieferschein, "select Preis from Artikelpositionen where Lieferschein_nr > 0 order by Position_X"},
        {baRechnung, "select Preis from Artikelpositionen where Rechnung_nr > 0 and Status = 50 order by Position_X"},
        {baAuftrag, "select Preis from Artikelpositionen where Auftrag_nr > 0 and Lieferschein_nr = 0 order by Position_X"},
        {baAngebot, "select Preis from Angebotspositionen where Angebot_nr > 0 order by Position_X"},
    };
    const auto ueberschreibe = [](QWidget* feld, const QString& text) {
        feld->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Tippe(text);
    };
    for (const TSeitenFall& f : gespeichert) {
        TBelegSeite& s = form->Seite(f.art);
        SCOPED_TRACE(s.Name.toStdString());
        KopfPerTastatur(f.art);
        Tippe(QStringLiteral("A1"));
        ASSERT_TRUE(TabBis(s.ed_menge));
        Taste(Qt::Key_Tab);
        TErfassungsTabelle* t = form->Tabelle(f.art);
        ASSERT_TRUE(t);
        const double listenpreis = t->AsFloat(QStringLiteral("Preis"));
        EXPECT_GT(listenpreis, 0);
        ueberschreibe(s.ed_einzelpreis, QStringLiteral("49,99"));
        ueberschreibe(s.ed_text, QStringLiteral("Sonderpreis"));  // the row is being edited again
        s.ed_menge->setFocus();
        s.ed_text->setFocus();  // through the quantity and out, nothing changed
        EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Preis")), 49.99);
        EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Gesamt")), RoundToCents(49.99 * (100 - t->AsFloat(QStringLiteral("Rabatt"))) / 100));
        EXPECT_EQ(s.ed_einzelpreis->currentText(), QStringLiteral("49,99"));
        // the same quantity typed again changes nothing either
        ueberschreibe(s.ed_menge, QStringLiteral("1"));
        s.ed_text->setFocus();
        EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Preis")), 49.99);
        // a second position with a changed quantity reads the price of that quantity
        Plus(f.art)->click();
        ASSERT_EQ(Fokus(), s.ed_artikel);
        Tippe(QStringLiteral("A1"));
        ASSERT_TRUE(TabBis(s.ed_menge));
        Taste(Qt::Key_Tab);
        ueberschreibe(s.ed_einzelpreis, QStringLiteral("49,99"));
        ueberschreibe(s.ed_menge, QStringLiteral("2"));
        s.ed_text->setFocus();
        EXPECT_DOUBLE_EQ(t->AsFloat(QStringLiteral("Preis")), listenpreis);
        Taste(Qt::Key_F8);
        QList<double> preise;
        TQuery q(Db(), QString::fromLatin1(f.gespeichert));
        for (q.Open(); !q.Eof(); q.Next())
            preise << q.AsFloat(QStringLiteral("Preis"));
        EXPECT_EQ(preise, (QList<double>{49.99, listenpreis}));
        EXPECT_TRUE(s.pnl_kopf->isEnabled());  // saved
    }
}

// A line's designation is as long as the column its document is stored in: on every page a 200-character
// designation pasted over the article's name is kept whole and stored whole. A text longer than the field is
// taken as far as it fits and the user is told how much was left out, typing stops at the field's end, and a
// purchase order's designation (50 in its table) says so at 50.
TEST_P(PositionenTest, ADesignationAsLongAsItsColumnIsKeyedAndStoredOnEveryPage) {
    RV_REQUIRE_DB(*tdb);
    ZeigeOhneDruck();
    const QString anfang = QStringLiteral("Treppengeländer mit Handlauf aus Eiche, geölt, beidseitig montiert, ");
    const QString lang = anfang + QString(200 - anfang.size(), QLatin1Char('x'));
    ASSERT_EQ(lang.size(), 200);
    auto einfuegen = [](QLineEdit* feld, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        feld->setFocus();
        feld->selectAll();
        feld->paste();
        QApplication::processEvents();
    };
    for (const TSeitenFall& f : kSeiten) {
        SCOPED_TRACE(form->Seite(f.art).Name.toStdString());
        TBelegSeite& s = form->Seite(f.art);
        KopfPerTastatur(f.art);
        Tippe(QStringLiteral("A1"));
        ASSERT_TRUE(TabBis(s.ed_menge));
        Tippe(QStringLiteral("2"));
        EXPECT_FALSE(s.ed_artikel_name->text().isEmpty());  // the master's name first
        einfuegen(s.ed_artikel_name, lang);
        EXPECT_EQ(s.ed_artikel_name->text(), lang);
        // 300 characters: the first 255 stay, the user is told
        prompts->Expect(QStringLiteral("Der eingefügte Text ist zu lang für das Feld „Bezeichnung“ (höchstens 255 Zeichen): die letzten 45 "
                                       "Zeichen wurden nicht übernommen."));
        einfuegen(s.ed_artikel_name, lang + QString(100, QLatin1Char('z')));
        EXPECT_EQ(prompts->Remaining(), 0);
        EXPECT_EQ(s.ed_artikel_name->text(), lang + QString(55, QLatin1Char('z')));
        QTest::keyClick(s.ed_artikel_name, Qt::Key_End);
        QTest::keyClicks(s.ed_artikel_name, QStringLiteral("q"));  // a key beyond the end is refused without a word
        EXPECT_EQ(s.ed_artikel_name->text().size(), 255);
        einfuegen(s.ed_artikel_name, lang);
        s.ed_menge->setFocus();
        ASSERT_TRUE(TabBis(Plus(f.art)));
        Taste(Qt::Key_F8);
        const QString tabelle = f.art == baAngebot ? QStringLiteral("Angebotspositionen") : QStringLiteral("Artikelpositionen");
        TQuery q(Db(), QStringLiteral("select ArtikelName from ") + tabelle + QStringLiteral(" where Artikel = 'A1' order by ") +
                           (f.art == baAngebot ? QStringLiteral("ID_Artikelpositionen") : QStringLiteral("ID_Artikelpositionen")) +
                           QStringLiteral(" desc"));
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.AsString(QStringLiteral("ArtikelName")), lang);
        TQuery(Db(), QStringLiteral("delete from ") + tabelle).ExecSQL();
    }
    TBelegSeite& be = form->Seite(baBestellung);
    prompts->Expect(QStringLiteral("Der eingefügte Text ist zu lang für das Feld „Bezeichnung“ (höchstens 50 Zeichen)"));
    be.ed_artikel_name->setText(QStringLiteral("Handlauf"));
    einfuegen(be.ed_artikel_name, lang.left(60));
    EXPECT_EQ(prompts->Remaining(), 0);
    EXPECT_EQ(be.ed_artikel_name->text(), lang.left(50));
}

// Every page's positions grid shows quantities and amounts with two places and the decimal comma, the values
// of the row as stored: a keyed position, and the new row "+ Position" opens, whose zeros come as integers.
TEST_P(PositionenTest, ThePositionsGridShowsQuantitiesAndAmountsWithTwoPlaces) {
    RV_REQUIRE_DB(*tdb);
    ZeigeOhneDruck();
    for (const TSeitenFall& f : kSeiten) {
        SCOPED_TRACE(form->Seite(f.art).Name.toStdString());
        KopfPerTastatur(f.art);
        PositionPerTastatur(f.art, QStringLiteral("A1"), QStringLiteral("3"));
        Taste(Qt::Key_Space);
        TBelegSeite& s = form->Seite(f.art);
        TErfassungsTabelle* t = FindErfassungsTabelle(f.art);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->RecordCount(), 2);
        const QAbstractItemModel* m = s.gr_artikelpositionen->model();
        auto zelle = [&](int zeile, const QString& feld) {
            const int spalte = t->FieldNames().indexOf(feld);
            EXPECT_GE(spalte, 0) << feld.toStdString();
            EXPECT_FALSE(s.gr_artikelpositionen->isColumnHidden(spalte)) << feld.toStdString();
            return m->index(zeile, spalte).data().toString();
        };
        QStringList felder{QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Gesamt")};
        if (s.ed_rabatt)
            felder << QStringLiteral("Rabatt");
        if (s.ed_einkaufspreis)
            felder << QStringLiteral("Einkaufspreis");
        for (int zeile : {0, 1})
            for (const QString& feld : felder) {
                const double wert = m->index(zeile, t->FieldNames().indexOf(feld)).data(Qt::EditRole).toDouble();
                EXPECT_EQ(zelle(zeile, feld), QLocale().toString(wert, 'f', 2)) << zeile << " " << feld.toStdString();
            }
        // the keyed row (customer 10: price level 2) and the new row's zeros, which come as integers
        EXPECT_EQ(zelle(0, QStringLiteral("Menge")), QStringLiteral("3,00"));
        EXPECT_EQ(zelle(0, QStringLiteral("Preis")), QStringLiteral("9,00"));
        EXPECT_EQ(zelle(1, QStringLiteral("Preis")), QStringLiteral("0,00"));
        EXPECT_EQ(zelle(1, QStringLiteral("Gesamt")), QStringLiteral("0,00"));
        // on a 1024 px screen every column is in view with its title and values whole (even columns put the
        // total behind a scroll bar and cut the article's name)
        form->resize(1024, kBildschirmHoehe);
        QApplication::processEvents();
        EXPECT_EQ(fenstergeometrie::RasterFehler(s.gr_artikelpositionen).join(QLatin1Char('\n')).toStdString(), "");
        // the current line's total beside the fields reads as the grid does (it showed "0" and "9.75")
        const char* summenfeld = f.art == baLieferschein ? "DBEdit9" : f.art == baAuftrag ? "DBEdit5" : f.art == baAngebot ? "DBEdit8" : nullptr;
        if (summenfeld) {
            const auto* summe = s.pnl_details->findChild<QLabel*>(QString::fromLatin1(summenfeld));
            ASSERT_TRUE(summe) << summenfeld;
            EXPECT_EQ(summe->text(), zelle(t->RecNo(), QStringLiteral("Gesamt")));
        }
        // a value that comes as text, as a database may hand a decimal over (the new row is the current one)
        ASSERT_EQ(t->RecNo(), 1);
        if (t->State() == dsBrowse)
            t->Edit();
        t->SetValue(QStringLiteral("Preis"), QStringLiteral("3.9"));
        EXPECT_EQ(zelle(1, QStringLiteral("Preis")), QStringLiteral("3,90"));
        t->SetValue(QStringLiteral("Preis"), 0.0);
        t->Post();
        // the article column keeps its text
        EXPECT_EQ(zelle(0, QStringLiteral("Artikel")).trimmed(), QStringLiteral("A1"));
        prompts->Expect(QStringLiteral("Sollen diese Positionen verworfen werden?"), mrYes);
        s.btn_cancel->click();
        EXPECT_EQ(prompts->Remaining(), 0);
    }
}

// One editor window keys document after document: after a save the next header starts a document whose
// positions are saved as well, whether F8 comes from "+ Position", from the quantity still being typed, or the
// print button is clicked.
TEST_P(PositionenTest, DocumentAfterDocumentInOneWindowAreAllSaved) {
    RV_REQUIRE_DB(*tdb);
    ZeigeOhneDruck();
    enum TSpeichern { F8NachPlus, F8InDerMenge, Knopf, F8ImArtikel };
    for (const TSeitenFall& f : kSeiten) {
        SCOPED_TRACE(form->Seite(f.art).Name.toStdString());
        TBelegSeite& s = form->Seite(f.art);
        QStringList erwartet;
        const QString artikel[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A1")};
        for (TSpeichern weg : {F8NachPlus, F8InDerMenge, Knopf, F8ImArtikel}) {
            SCOPED_TRACE(int(weg));
            KopfPerTastatur(f.art);
            ASSERT_EQ(Fokus(), s.ed_artikel);
            Tippe(artikel[weg]);
            if (weg == F8ImArtikel) {
                // The quantity of a new row is 1: the article alone is a position.
                Taste(Qt::Key_F8);
                erwartet << artikel[weg] + QStringLiteral("/1");
            } else {
                ASSERT_TRUE(TabBis(s.ed_menge));
                Tippe(QString::number(weg + 2));
                erwartet << artikel[weg] + QLatin1Char('/') + QString::number(weg + 2);
            }
            if (weg == F8NachPlus) {
                ASSERT_TRUE(TabBis(Plus(f.art)));
                Taste(Qt::Key_F8);
            } else if (weg == F8InDerMenge) {
                Taste(Qt::Key_F8);
            } else if (weg == Knopf) {
                s.btn_drucken->click();
            }
            erwartet.sort();
            QStringList gespeichert;
            TQuery q(Db(), QString::fromLatin1(f.gespeichert));
            for (q.Open(); !q.Eof(); q.Next())
                gespeichert << q.AsString(QStringLiteral("Artikel")).trimmed() + QLatin1Char('/') +
                                   QString::number(q.AsFloat(QStringLiteral("Menge")));
            gespeichert.sort();
            EXPECT_EQ(gespeichert, erwartet);
            ASSERT_TRUE(s.pnl_kopf->isEnabled());
            EXPECT_TRUE(Lokal().isEmpty());
        }
    }
    EXPECT_FALSE(prompts->SawText(QStringLiteral("keine gültigen Artikelpositionen")));
    EXPECT_EQ(prompts->Remaining(), 0);
}

// A double-click in the article list fills the blank row "+ Position" left, or adds a row; a keyed line is
// never written over.
TEST_P(PositionenTest, AnArticleFromTheListFillsTheBlankRowOrAppendsOne) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    for (const TSeitenFall& f : kSeiten) {
        SCOPED_TRACE(form->Seite(f.art).Name.toStdString());
        TBelegSeite& s = form->Seite(f.art);
        if (f.art != baLieferschein)
            prompts->Expect(QStringLiteral("verworfen"), mrYes);  // the page before left its rows
        KopfPerTastatur(f.art);
        const QString gewaehlt = form->qry_artikeln->Value(0, QStringLiteral("Artikel")).toString().trimmed();
        ASSERT_FALSE(gewaehlt.isEmpty());
        auto doppelklick = [&] {
            s.gr_artikeln->SelectRow(0);
            s.gr_artikeln->doubleClicked(s.gr_artikeln->model()->index(0, 0));
        };
        // The blank row of the confirmation takes the article.
        doppelklick();
        TabBis(s.ed_menge);
        EXPECT_EQ(Lokal(), QStringList{gewaehlt});
        // A keyed line is kept and the article goes into a new row, also when the line is still being typed.
        Tippe(QStringLiteral("5"));
        doppelklick();
        TabBis(s.ed_menge);
        EXPECT_EQ(Lokal(), (QStringList{gewaehlt, gewaehlt}));
        // "+ Position" leaves a blank row at the end, which the next article fills.
        TabBis(Plus(f.art));
        Taste(Qt::Key_Space);
        doppelklick();
        TabBis(s.ed_menge);
        EXPECT_EQ(Lokal(), (QStringList{gewaehlt, gewaehlt, gewaehlt}));
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

// "Neu/Abbruch" with keyed positions asks first on every page: "Nein" keeps the document as it is, "Ja"
// drops its positions and starts again, and the next header has nothing left to ask about.
TEST_P(PositionenTest, NeuAbbruchAsksBeforeItDropsKeyedPositions) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    for (const TSeitenFall& f : kSeiten) {
        SCOPED_TRACE(form->Seite(f.art).Name.toStdString());
        TBelegSeite& s = form->Seite(f.art);
        KopfPerTastatur(f.art);
        // With only the blank row of the confirmation nothing is asked.
        s.btn_cancel->click();
        EXPECT_TRUE(s.pnl_kopf->isEnabled());
        KopfPerTastatur(f.art);
        PositionPerTastatur(f.art, QStringLiteral("A1"), QStringLiteral("2"));
        Taste(Qt::Key_Space);
        Tippe(QStringLiteral("A2"));  // a second line still being typed

        prompts->Expect(QStringLiteral("Sollen diese Positionen verworfen werden?"), mrNo);
        s.btn_cancel->click();
        EXPECT_FALSE(s.pnl_kopf->isEnabled());
        EXPECT_TRUE(s.pnl_fuss->isEnabled());
        TabBis(s.ed_menge);
        EXPECT_EQ(Lokal(), (QStringList{"A1", "A2"}));

        prompts->Expect(QStringLiteral("Sollen diese Positionen verworfen werden?"), mrYes);
        s.btn_cancel->click();
        EXPECT_TRUE(s.pnl_kopf->isEnabled());
        EXPECT_FALSE(s.pnl_fuss->isEnabled());
        EXPECT_TRUE(Lokal().isEmpty());
        EXPECT_EQ(prompts->Remaining(), 0);
    }
}

// The text dialog of a button: `text` handed over, or the dialog closed without handing over.
void TextDialog(QPushButton* knopf, const QString& erwartet, const QString& text, bool uebergeben) {
    ASSERT_TRUE(knopf);
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        auto* k = qobject_cast<Tfrm_kopftext*>(QApplication::activeModalWidget());
        if (!k)
            return;
        gesehen = true;
        EXPECT_EQ(k->rt_text->toPlainText(), erwartet);
        k->rt_text->setPlainText(text);
        (uebergeben ? k->btn_uebergeben : k->btn_close)->click();
    });
    knopf->click();
    EXPECT_TRUE(gesehen) << knopf->objectName().toStdString();
}

// "Kopf" and "Abschl." of the invoice and offer footers edit the texts of the document being written, which
// the save stores with every row; the settings' buttons edit the proposal of the language shown; "Zusatztext"
// of the invoice edits the extra text of the current position, stored with it.
TEST_P(PositionenTest, HeadAndClosingTextsOfTheDocumentAreEditedAndStored) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    struct TFall {
        TBelegArt art;
        const char *kopf, *fuss, *kopfSetzen, *fussSetzen, *vorschlag, *gespeichert;
    };
    const TFall faelle[] = {
        {baRechnung, "btn_kopftext_re", "btn_fusstext_re", "btn_kopftextsetzen_re", "btn_fusstextsetzen_re", "re",
         "select Kopftext, Fusstext, Zusatztext1 from Artikelpositionen where Rechnung_nr > 0 and Status = 50"},
        {baAngebot, "btn_kopftext_an", "btn_fusstext_an", "btn_kopftextsetzen_an", "btn_fusstextsetzen_an", "an",
         "select Kopftext, Fusstext, Zusatztext1 from Angebotspositionen where Angebot_nr > 0"},
    };
    m_dialogErwartet = true;
    auto knopf = [this](const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); };
    auto memo = [this](const QString& name) { return form->findChild<QTextEdit*>(name); };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.kopf);
        const QString seite = QString::fromLatin1(f.vorschlag);
        // The proposal of the language shown: "Frei" changes only its own.
        memo(QStringLiteral("re_kopftextvorschlag_") + seite)->setPlainText(QStringLiteral("Guten Tag"));
        form->btn_frei->setChecked(true);
        form->btn_freiClick();
        TextDialog(knopf(f.kopfSetzen), QString(), QStringLiteral("Hallo"), true);
        TextDialog(knopf(f.fussSetzen), QString(), QStringLiteral("Tschüss"), false);
        EXPECT_EQ(memo(QStringLiteral("re_kopftextvorschlag_") + seite + QStringLiteral("_n"))->toPlainText(), QStringLiteral("Hallo"));
        EXPECT_EQ(memo(QStringLiteral("re_fusstextvorschlag_") + seite + QStringLiteral("_n"))->toPlainText(), QString());
        EXPECT_EQ(memo(QStringLiteral("re_kopftextvorschlag_") + seite)->toPlainText(), QStringLiteral("Guten Tag"));
        form->btn_deutsch->setChecked(true);
        form->btn_deutschClick();

        // The document's texts start from the proposals and are changed only by a hand-over.
        KopfPerTastatur(f.art);
        PositionPerTastatur(f.art, QStringLiteral("A1"), QStringLiteral("2"));
        TextDialog(knopf(f.kopf), QStringLiteral("Guten Tag"), QStringLiteral("Sehr geehrte Damen und Herren,"), true);
        TextDialog(knopf(f.fuss), QString(), QStringLiteral("wird verworfen"), false);
        TextDialog(knopf(f.fuss), QString(), QStringLiteral("Zahlbar sofort.\nDanke!"), true);
        if (f.art == baRechnung) {
            bool gesehen = false;
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<Tfrm_texteerfassen*>(QApplication::activeModalWidget());
                if (!d)
                    return;
                gesehen = true;
                d->rt_text->setPlainText(QStringLiteral("Farbe: RAL 9010"));
                d->btn_close->click();
            });
            knopf("btn_zusatz_re")->click();
            EXPECT_TRUE(gesehen);
            EXPECT_EQ(form->focusWidget(), form->Seite(f.art).ed_text);
        }
        form->Seite(f.art).btn_drucken->click();

        TQuery q(Db(), QString::fromLatin1(f.gespeichert));
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.AsString(QStringLiteral("Kopftext")), QStringLiteral("Sehr geehrte Damen und Herren,"));
        EXPECT_EQ(q.AsString(QStringLiteral("Fusstext")), QStringLiteral("Zahlbar sofort.\nDanke!"));
        if (f.art == baRechnung) {
            EXPECT_TRUE(q.AsString(QStringLiteral("Zusatztext1")).contains(QStringLiteral("RAL 9010")));
        }
    }
    m_dialogErwartet = false;
    EXPECT_EQ(prompts->Remaining(), 0);
}

// Every help button of the pages opens its topic; those that may use the browser open the start page when
// "HelpInBrowser" is on, those that only ever had their topic open it in any case.
TEST_P(PositionenTest, HelpButtonsOpenTheirPagesTopicAndHonourHelpInBrowser) {
    RV_REQUIRE_DB(*tdb);
    struct TFall {
        const char* knopf;
        int thema;
        bool browser;  // the start page when HelpInBrowser is on
    };
    const TFall faelle[] = {
        {"btn_help_re", 70, true},     {"SpeedButton5", 250, true},   {"SpeedButton1", 110, true},   {"SpeedButton6", 260, true},
        {"SpeedButton2", 230, true},   {"SpeedButton8", 240, true},   {"btn_help_au", 90, true},     {"SpeedButton4", 270, true},
        {"SpeedButton3", 280, true},   {"btn_help_an", 300, false},   {"SpeedButton9", 310, false},  {"SpeedButton10", 320, false},
        {"SpeedButton11", 330, false}, {"SpeedButton14", 470, false}, {"SpeedButton16", 470, false}, {"SpeedButton17", 470, false},
        {"SpeedButton18", 470, false},
    };
    THilfeSeitenTest browser({"index", "70", "90", "110", "230", "240", "250", "260", "270", "280", "300", "310", "320", "330", "470"});
    Zeige();
    for (bool imBrowser : {false, true}) {
        Session().HelpInBrowser = imBrowser;
        for (const TFall& f : faelle) {
            auto* knopf = form->findChild<QAbstractButton*>(QLatin1String(f.knopf));
            ASSERT_TRUE(knopf) << f.knopf;
            browser.geoeffnet.clear();
            knopf->click();
            const QString erwartet = imBrowser && f.browser ? QStringLiteral("index.html") : QStringLiteral("%1.html").arg(f.thema);
            EXPECT_EQ(browser.geoeffnet, QStringList{erwartet}) << f.knopf << " HelpInBrowser " << imBrowser;
        }
    }
    EXPECT_EQ(prompts->Remaining(), 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Dialekte, PositionenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);


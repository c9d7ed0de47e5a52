#include "core/clock.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/settingsstore.h"
#include "core/uebergabe.h"
#include "documents/entry/documents_instances.h"
#include "documents/rules/belegtexte.h"
#include "editor_formtest.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSettings>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextEdit>

namespace {

using FrmArtikelpositionenTest = EditorFormTest;

// Every showing puts all five pages into "Erfassung" with the header open, on the delivery-note page.
TEST_P(FrmArtikelpositionenTest, ShowingPreparesEveryPageForANewDocument) {
    RV_REQUIRE_DB(*tdb);
    FixedClock uhr(QDateTime(QDate(2024, 3, 5), QTime(9, 41)));
    Session().UserRights[brRE_Erfassung] = false;
    Session().CurrentPreisart = 1;
    Zeige();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("LIEFERSCHEIN ERFASSEN"));
    EXPECT_EQ(form->nb_1->currentWidget()->objectName(), QStringLiteral("Lieferschein"));
    EXPECT_TRUE(form->btn_lieferschein->isChecked());
    EXPECT_FALSE(form->btn_rechnung->isEnabled());
    EXPECT_FALSE(ReSeite()->btn_rzl_export->isEnabled());  // exports invoice data: needs the invoice right
    EXPECT_EQ(form->ed_firma->text(), QStringLiteral("1"));
    EXPECT_EQ(form->lbl_artart->text(), QStringLiteral("Gesamt Brutto"));
    EXPECT_EQ(form->Status(0), QStringLiteral("     Tag - Uhrzeit  05.03.2024  09:41"));
    EXPECT_EQ(form->Status(2), QStringLiteral("Summe"));
    for (TBelegArt art : {baLieferschein, baRechnung, baAuftrag, baAngebot, baBestellung}) {
        const TBelegSeite& s = form->Seite(art);
        EXPECT_EQ(s.lbl_modus->text(), QStringLiteral("Erfassung")) << s.Name.toStdString();
        EXPECT_TRUE(s.pnl_kopf->isEnabled()) << s.Name.toStdString();
        EXPECT_FALSE(s.pnl_details->isEnabled()) << s.Name.toStdString();
        EXPECT_FALSE(s.pnl_fuss->isEnabled()) << s.Name.toStdString();
        EXPECT_EQ(s.ed_datum->date(), QDate(2024, 3, 5));
        EXPECT_EQ(s.pc->currentWidget(), s.ts_erfassung);
    }
    EXPECT_EQ(LsSeite()->ed_lieferschein_nummer->currentText(), QStringLiteral("0"));
    EXPECT_TRUE(LsSeite()->sw_zahlschein->isHidden());
    EXPECT_EQ(ReUebersicht()->cb_jahr_re->itemText(0), QStringLiteral("2024"));
    EXPECT_EQ(ReUebersicht()->cb_jahr_re->count(), 10);
    EXPECT_EQ(BeSeite()->ed_zahlungsart->currentText(), QStringLiteral("keine Zahlungsart"));
    EXPECT_TRUE(form->fl_emailpdfs.endsWith(QLatin1String("EMAILS")));
    EXPECT_TRUE(ReSeite()->ed_pdf_ablage_faktura->text().endsWith(QLatin1String("Rechnungen_PDF")));
    // the pickers list the firm's active customers (not the one-time customer) and the active articles
    EXPECT_EQ(form->qry_kunden->RowCount(), 3);
    EXPECT_EQ(form->qry_artikeln->RowCount(), 3);
    LsSeite()->ed_kundensuche->setText(QStringLiteral("hu"));
    EXPECT_EQ(form->qry_kunden->RowCount(), 1);  // bound prefix of Suchbegriff: "HUBER"
    LsSeite()->ed_kundensuche->setText(QStringLiteral("%"));
    EXPECT_EQ(form->qry_kunden->RowCount(), 0);  // taken literally
}

TEST_P(FrmArtikelpositionenTest, PageButtonsShowTheirPageAndTheirCommandsSayTheyAreNotAvailableYet) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    struct Fall {
        const char* knopf;
        const char* seite;
        const char* titel;
    } faelle[] = {{"btn_rechnung", "Rechnung", "RECHNUNG ERFASSEN"},
                  {"btn_auftrag", "Auftrag", "AUFTRAG ERFASSEN"},
                  {"btn_angebot", "Angebot", "ANGEBOT ERFASSEN"},
                  {"btn_bestellungen", "Bestellung", "BESTELLUNG ERFASSEN"},
                  {"btn_lieferschein", "Lieferschein", "LIEFERSCHEIN ERFASSEN"}};
    for (const Fall& f : faelle) {
        ASSERT_TRUE(form->ZeigeSeite(QLatin1String(f.knopf)));
        EXPECT_EQ(form->nb_1->currentWidget()->objectName(), QLatin1String(f.seite));
        EXPECT_EQ(form->windowTitle(), QLatin1String(f.titel));
    }
    form->ZeigeSeite(QStringLiteral("btn_bestellungen"));
    prompts->Expect(QStringLiteral("noch nicht verfügbar"));
    form->Seite(baBestellung).btn_kopfok_stammkunde->click();
    EXPECT_EQ(prompts->Remaining(), 0);

    // The invoice button keeps valid dates of the collective run and replaces only invalid ones.
    Sammelfaktura()->ed_datum_re_sa->setText(QStringLiteral("01.02.2024"));
    Sammelfaktura()->ed_vondatum_sa->setText(QStringLiteral("kein Datum"));
    form->btn_rechnungClick();
    EXPECT_EQ(Sammelfaktura()->ed_datum_re_sa->text(), QStringLiteral("01.02.2024"));
    EXPECT_EQ(Sammelfaktura()->ed_vondatum_sa->text(), Date().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(Sammelfaktura()->rg_datumsfilter_sa->ItemIndex(), 0);
    EXPECT_EQ(Sammelfaktura()->btn_faktura_starten->text(), QStringLiteral("F a k t u r a      s t a r t e n"));
}

TEST_P(FrmArtikelpositionenTest, LanguageButtonsShowOneLanguageOfEveryTranslationControl) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    auto zu = [this](const char* name) { return form->findChild<QWidget*>(QLatin1String(name)); };
    form->btn_franzoesisch->click();
    EXPECT_EQ(form->GetBelegSprache(), 2);
    for (const char* name : {"ed_lieferscheinnummerreport_ls_f", "ed_subject_ls_f", "me_body_au_f", "ed_mwstreport_f",
                             "ed_angebotgueltig_f", "ed_subject_be_f"})
        EXPECT_FALSE(zu(name)->isHidden()) << name;
    for (const char* name : {"ed_lieferscheinnummerreport_ls", "ed_lieferscheinnummerreport_ls_e", "ed_subject_ls_n",
                             "ed_mwstreport", "ed_subject_be"})
        EXPECT_TRUE(zu(name)->isHidden()) << name;
    form->ShowSprachFelder(0);
    EXPECT_FALSE(zu("ed_subject_be")->isHidden());
    EXPECT_FALSE(zu("me_body_be")->isHidden());
    EXPECT_TRUE(zu("me_body_be_f")->isHidden());
    form->ShowSprachFelder(9);  // outside 1..4: German
    EXPECT_FALSE(zu("ed_seitereport")->isHidden());

    struct Sprache {
        QPushButton* knopf;
        TBelegSprache sprache;
    } sprachen[] = {{form->btn_deutsch, 0}, {form->btn_englisch, 1}, {form->btn_spanisch, 3}, {form->btn_frei, 4}};
    for (const Sprache& s : sprachen) {
        s.knopf->click();
        EXPECT_EQ(form->GetBelegSprache(), s.sprache);
    }

    QString text = QStringLiteral("bleibt");
    form->GetMailSubject(baBarverkauf, 1, text);
    EXPECT_EQ(text, QStringLiteral("bleibt"));
    form->GetMailSubject(baLieferschein, 7, text);
    EXPECT_EQ(text, QStringLiteral("Lieferschein von Firma Velmar KG"));
    form->GetMailSubject(baLieferschein, 1, text);
    EXPECT_EQ(text, QStringLiteral("Shipping notes from company Velmar KG"));
    form->GetMailBody(baLieferschein, 0, text);
    EXPECT_EQ(text.split(QLatin1Char('\n')).first(), QStringLiteral("Hiermit übersenden wir ihnen den Lieferschein zu"));
}

// Every field of the five translation tabs carries a German label that says what it translates: never the
// name of a control, never empty, and no two fields of a tab alike.
TEST_P(FrmArtikelpositionenTest, TranslationTabsLabelTheirFieldsInGermanByWhatTheyTranslate) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    QSet<QString> namen;
    for (const QObject* o : form->findChildren<QObject*>())
        if (!o->objectName().isEmpty())
            namen << o->objectName();
    struct TFall {
        const char* tab;
        int mindestens;  // fields the tab has at least
        const char* beispiel;
    } const faelle[] = {
        {"ts_uebersetzung_ls", 16, "Spalte Artikelbezeichnung"}, {"ts_uebersetzung_r", 29, "Netto (Summen)"},
        {"ts_uebersetzungen_au", 2, "Auftragsdatum"},            {"ts_uebersetzungen_an", 4, "Angebot gültig bis"},
        {"ts_uebersetzungen_be", 5, "Lieferadresse"},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.tab);
        auto* tab = form->findChild<QWidget*>(QLatin1String(f.tab));
        ASSERT_NE(tab, nullptr);
        QStringList beschriftungen;
        for (const QLabel* l : tab->findChildren<QLabel*>()) {
            const QString text = l->text();
            if (text == QLatin1String("?"))
                continue;
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_FALSE(namen.contains(text) || text.contains(QLatin1Char('_'))) << text.toStdString();
            EXPECT_FALSE(beschriftungen.contains(text)) << "twice: " << text.toStdString();
            beschriftungen << text;
        }
        EXPECT_GE(beschriftungen.size(), f.mindestens);
        EXPECT_TRUE(beschriftungen.contains(QString::fromUtf8(f.beispiel))) << beschriftungen.join(QLatin1String(" | ")).toStdString();
    }
}

// A new firm's invoice settings hold no sample business values: the recipient's order reference and the
// FatturaPA province start empty, the accounts keep their defaults; a value the firm stored stays.
TEST_P(FrmArtikelpositionenTest, ANewFirmsInvoiceTabHoldsNoSampleOrderNumber) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    TRechnungsSeite* re = ReSeite();
    for (QLineEdit* e : {re->ed_xml_orderid, re->ed_xml_orderbeschreibung, re->ed_provinze})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << ": " << e->text().toStdString();
    EXPECT_EQ(re->ed_GegenKontoInland->text(), QStringLiteral("4120"));
    form->close();
    delete form.data();

    auto store = OpenProgramSettings();
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_xml_orderid.text"), QStringLiteral("4500012345"));
    store->setValue(kBelegEditorSektion + QStringLiteral("/ed_provinze.text"), QStringLiteral("BZ"));
    store->sync();
    Zeige();
    EXPECT_EQ(ReSeite()->ed_xml_orderid->text(), QStringLiteral("4500012345"));
    EXPECT_EQ(ReSeite()->ed_provinze->text(), QStringLiteral("BZ"));
    EXPECT_TRUE(ReSeite()->ed_xml_orderbeschreibung->text().isEmpty());
}

// The editor keeps its texts where the caption and text service reads them without the window.
TEST_P(FrmArtikelpositionenTest, TheTextsTheUserEditsReachTheTextServiceWhenTheEditorCloses) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    form->findChild<QLineEdit*>(QStringLiteral("ed_subject_ls_e"))->setText(QStringLiteral("Your delivery"));
    form->findChild<QLineEdit*>(QStringLiteral("ed_lieferscheinnummerreport_ls_s"))->setText(QStringLiteral("Albarán Nr."));
    form->findChild<QPlainTextEdit*>(QStringLiteral("me_body_au"))->setPlainText(QStringLiteral("Guten Tag"));
    form->findChild<QTextEdit*>(QStringLiteral("re_kopftextvorschlag_li_e"))->setPlainText(QStringLiteral("Dear customer,"));
    LsEinstellungen()->cb_lieferscheinbetraegeanzeigen->setChecked(false);
    LsEinstellungen()->ed_bearbeiter_ls->setText(QStringLiteral("Frau Lang"));
    form->close();
    EXPECT_EQ(TBelegTexte(1).MailBetreff(baLieferschein), QStringLiteral("Your delivery"));
    EXPECT_EQ(TBelegTexte(3).Text(QStringLiteral("ed_lieferscheinnummerreport_ls")), QStringLiteral("Albarán Nr."));
    EXPECT_EQ(TBelegTexte(0).MailText(baAuftrag), QStringLiteral("Guten Tag"));
    EXPECT_EQ(TBelegTexte(1).KopftextVorschlag(baLieferschein), QStringLiteral("Dear customer,"));
    EXPECT_EQ(TBelegTexte(2).MailBetreff(baLieferschein), QStringLiteral("Bon de livraison de la compagnie Velmar KG"));
    const TBelegSeitenOptionen o = ReadBelegSeitenOptionen(baLieferschein);
    EXPECT_FALSE(o.BetraegeAnzeigen);
    EXPECT_EQ(o.Bearbeiter, QStringLiteral("Frau Lang"));

    // a new editor shows what was stored
    delete form.data();
    Zeige();
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("ed_subject_ls_e"))->text(), QStringLiteral("Your delivery"));
}

TEST_P(FrmArtikelpositionenTest, UnitPriceListHoldsThePriceLevelsAndTheirQuantityBreaks) {
    RV_REQUIRE_DB(*tdb);
    Artikel("B1", "Bolzen", {{"Preis1", 10.0}, {"Betrag_Verminderung_1", 10.0}, {"Menge_Verminderung_1", 5.0}});
    Artikel("B0", "Gratis");
    Zeige();
    const QDateTime tag(QDate(2024, 3, 5), QTime(0, 0));
    auto liste = [this] {
        QStringList l;
        for (int i = 0; i < LsSeite()->ed_einzelpreis_ls->count(); ++i)
            l << LsSeite()->ed_einzelpreis_ls->itemText(i);
        return l;
    };
    form->FillEinzelpreisListe(baLieferschein, QStringLiteral("B1"), 5, tag);
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("10,00"), QStringLiteral("9,00")}));
    form->FillEinzelpreisListe(baLieferschein, QStringLiteral("B1"), 1, tag);
    EXPECT_EQ(liste(), QStringList{QStringLiteral("10,00")});
    form->FillEinzelpreisListe(baLieferschein, QStringLiteral("B0"), 5, tag);
    EXPECT_TRUE(liste().isEmpty());
    form->FillEinzelpreisListe(baAuftrag, QStringLiteral("B1"), 5, tag);
    EXPECT_EQ(form->Seite(baAuftrag).ed_einzelpreis->count(), 2);
}

TEST_P(FrmArtikelpositionenTest, F8AndF9ActOnlyWhereTheirFieldsAreOpen) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    int gespeichert = 0;
    form->Seite(baLieferschein).Speichern = [&](QObject*) { ++gespeichert; };
    QTest::keyClick(LsSeite()->ed_kunde_ls, Qt::Key_F8);
    EXPECT_EQ(gespeichert, 0);  // header still open
    KopfOk();
    LsSeite()->pc_erfassung->setCurrentWidget(LsSeite()->ts_einstellungen_ls);
    LsEinstellungen()->cb_drucker_ls->setFocus();
    QTest::keyClick(LsEinstellungen()->cb_drucker_ls, Qt::Key_F8);
    EXPECT_EQ(gespeichert, 0);  // not the entry tab
    LsSeite()->pc_erfassung->setCurrentWidget(LsSeite()->ts_lieferschein);
    LsSeite()->ed_artikel_ls->setFocus();
    QTest::keyClick(LsSeite()->ed_artikel_ls, Qt::Key_F8);
    EXPECT_EQ(gespeichert, 1);
    QTest::keyClick(LsSeite()->ed_artikel_ls, Qt::Key_F9);
    EXPECT_TRUE(LsSeite()->ed_lieferschein_nummer->hasFocus());

    form->btn_auftragClick();
    form->EnablePositionen(baAuftrag);
    form->Seite(baAuftrag).ed_artikel->setFocus();
    // Entering the number field proposes the next free number of the period, which "0" is not.
    prompts->Expect(QStringLiteral("Periode existiert nicht!"));
    QTest::keyClick(form->Seite(baAuftrag).ed_artikel, Qt::Key_F9);
    EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("ed_auftrag_nummer"))->hasFocus());
}

TEST_P(FrmArtikelpositionenTest, ClosingForgetsTheCallerCodeAndStopsTheClock) {
    RV_REQUIRE_DB(*tdb);
    Zeige();
    KopfOk();
    Session().AufrufKontext = akLieferschein;
    form->close();
    EXPECT_EQ(Session().AufrufKontext, akKeiner);
    EXPECT_FALSE(tabelle->Active());
    EXPECT_FALSE(form->ti_1->isActive());
}

TEST(FrmArtikelpositionenFarben, ColourNamesOfTheMenus) {
    EXPECT_EQ(Tfrm_artikelpositionen::GetFarbName(QColor()), QStringLiteral("Automatic"));
    EXPECT_EQ(Tfrm_artikelpositionen::GetFarbName(QColor(0x80, 0, 0)), QStringLiteral("Maroon"));
    EXPECT_EQ(Tfrm_artikelpositionen::GetFarbName(QColor(Qt::black)), QStringLiteral("Black"));
}

// The main window's "Lieferscheine" command opens the editor on its page through the registered opener.
TEST_P(FrmArtikelpositionenTest, TheRegisteredOpenerShowsTheEditorOnTheWantedPage) {
    RV_REQUIRE_DB(*tdb);
    RegisterDocumentsInstances();
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_angebot")));
    form = frm_artikelpositionen;
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->nb_1->currentWidget()->objectName(), QStringLiteral("Angebot"));
    EXPECT_TRUE(form->btn_angebot->isChecked());
    ASSERT_TRUE(OpenRegisteredForm(QStringLiteral("Tfrm_artikelpositionen"), QStringLiteral("btn_lieferschein")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("LIEFERSCHEIN ERFASSEN"));
}

// A page added later (the purchase order, a till's hand-over) is a class of its own that registers by being
// made: the frame runs it through its hooks beside the others, with no edit of the frame or another page.
class TProbeTeil : public TEditorSeite {
public:
    using TEditorSeite::TEditorSeite;
    QStringList rufe;
    void Vorbereiten() override { rufe << QStringLiteral("Vorbereiten"); }
    void Neubeginn() override { rufe << QStringLiteral("Neubeginn"); }
    void ListenGeoeffnet() override { rufe << QStringLiteral("ListenGeoeffnet"); }
    void SeiteGezeigt(TBelegArt kind) override { rufe << QStringLiteral("SeiteGezeigt %1").arg(int(kind)); }
    bool Taste(int key) override {
        rufe << QStringLiteral("Taste %1").arg(key);
        return key == Qt::Key_F11;
    }
    std::optional<bool> KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) override {
        if (code != akArtikelimport)
            return std::nullopt;
        rufe << QStringLiteral("Kunde %1").arg(kunde.Kunde);
        return true;
    }
    void Schliessen() override { rufe << QStringLiteral("Schliessen"); }
};

TEST_P(FrmArtikelpositionenTest, APartMadeOnTheFrameIsRunThroughEveryHookBesideThePages) {
    RV_REQUIRE_DB(*tdb);
    form = new Tfrm_artikelpositionen();
    auto* probe = new TProbeTeil(*form);
    Zeige();
    EXPECT_EQ(probe->rufe, (QStringList{QStringLiteral("Vorbereiten"), QStringLiteral("Neubeginn"), QStringLiteral("ListenGeoeffnet")}));

    probe->rufe.clear();
    ASSERT_TRUE(form->ZeigeSeite(QStringLiteral("btn_auftrag")));
    EXPECT_EQ(probe->rufe, QStringList{QStringLiteral("SeiteGezeigt %1").arg(int(baAuftrag))});
    EXPECT_EQ(form->nb_1->currentWidget()->objectName(), QStringLiteral("Auftrag"));

    // A key no page takes reaches the new part; the part's answer is the frame's.
    probe->rufe.clear();
    EXPECT_TRUE(form->FormKeyDown(Qt::Key_F11));
    EXPECT_FALSE(form->FormKeyDown(Qt::Key_F10));
    EXPECT_EQ(probe->rufe, (QStringList{QStringLiteral("Taste %1").arg(int(Qt::Key_F11)), QStringLiteral("Taste %1").arg(int(Qt::Key_F10))}));

    // A customer for a caller code of the new part goes to it and to no page; one of a page's codes does not.
    probe->rufe.clear();
    TKundeUebergabe kunde;
    kunde.Firma = 1;
    kunde.Kunde = 10;
    EXPECT_TRUE(form->UebernimmKunde(akArtikelimport, kunde));
    EXPECT_TRUE(LsSeite()->ed_kunde_ls->text().isEmpty());
    form->UebernimmKunde(akAuftrag, kunde);
    EXPECT_EQ(probe->rufe, QStringList{QStringLiteral("Kunde 10")});

    probe->rufe.clear();
    form->close();
    EXPECT_EQ(probe->rufe, QStringList{QStringLiteral("Schliessen")});
}

INSTANTIATE_TEST_SUITE_P(Dialekte, FrmArtikelpositionenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);

} // namespace
